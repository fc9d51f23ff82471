#pragma once
// What the program and its exporter modules exchange beyond the exporter
// contract: the modules' settings block (SetSource's private block), their
// parameter of the last failure's text, and the code of a full volume.

#include <cstdint>
#include <cstring>

#include "platform/base/hresult.h"

// SetSource's private block of the FFmpeg modules.
struct ExportModuleSettings {
    int32_t quality;  // the encoder's constant-quality value (H.264: CRF); -1 the module's default
    char preset[28];  // the H.264 speed preset; empty the module's default
};
static_assert(sizeof(ExportModuleSettings) == 32);

// The settings blob of the FFmpeg modules (IQZStatus's GetStatus and
// SetStatus): what the preset writes with, and the settings block. A preset
// whose codecs the module cannot write is refused, never written otherwise.
struct ExportModuleStatus {
    uint32_t magic;          // kExportModuleStatusMagic
    char videoCodec[16];     // FFmpeg's encoder names; empty: none
    char audioCodec[16];
    ExportModuleSettings settings;
};
static_assert(sizeof(ExportModuleStatus) == 68);
inline constexpr uint32_t kExportModuleStatusMagic = 0x4D465A51;  // "QZFM"

// A stored blob taken as the modules' settings: false for another size or
// magic word; the texts are terminated whatever the bytes held.
inline bool ReadExportModuleStatus(const void* block, int64_t size, ExportModuleStatus* out) {
    if (block == nullptr || out == nullptr || size != static_cast<int64_t>(sizeof(ExportModuleStatus))) return false;
    std::memcpy(out, block, sizeof *out);
    out->videoCodec[sizeof out->videoCodec - 1] = '\0';
    out->audioCodec[sizeof out->audioCodec - 1] = '\0';
    out->settings.preset[sizeof out->settings.preset - 1] = '\0';
    return out->magic == kExportModuleStatusMagic;
}

// SetStatus's flag: back to the module's defaults (the block is not read).
inline constexpr uint32_t kExportModuleStatusReset = 0x100000;

// IQZParameter id: the text of the exporter's last failure (type text).
inline constexpr uint32_t kExporterParamLastError = 0x7001;

// IQZParameter id: the run failed; CloseWriter then drops the unfinished
// file instead of finishing it (an old file of the name stays as it was).
inline constexpr uint32_t kExporterParamAbort = 0x7002;

// IQZParameter id (integer): how the H.264 modules (MP4, MOV) write the
// pictures: 0 progressive (the default), 1 interlaced with the top field
// first, 2 with the bottom field first, 3 as the host answers for the movie.
// The module reports the field order, so the engine renders two fields a
// frame; other modules write progressive pictures only (E_INVALIDARG).
inline constexpr uint32_t kExporterParamFieldOrder = 0x7003;
inline constexpr uint32_t kExportFieldsProgressive = 0;
inline constexpr uint32_t kExportFieldsTopFirst = 1;
inline constexpr uint32_t kExportFieldsBottomFirst = 2;
inline constexpr uint32_t kExportFieldsAsHost = 3;

// A write refused because the volume is full or the file too large.
inline constexpr HRESULT kExportModuleDiskFull = static_cast<HRESULT>(0x80040007);
