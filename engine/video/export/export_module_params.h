#pragma once
// What the program and its exporter modules exchange beyond the exporter
// contract: the modules' settings block (SetSource's private block), their
// parameter of the last failure's text, and the code of a full volume.

#include <cstdint>

#include "platform/base/hresult.h"

// SetSource's private block of the FFmpeg modules.
struct ExportModuleSettings {
    int32_t quality;  // the encoder's constant-quality value (H.264: CRF); -1 the module's default
    char preset[28];  // the H.264 speed preset; empty the module's default
};
static_assert(sizeof(ExportModuleSettings) == 32);

// IQZParameter id: the text of the exporter's last failure (type text).
inline constexpr uint32_t kExporterParamLastError = 0x7001;

// IQZParameter id: the run failed; CloseWriter then drops the unfinished
// file instead of finishing it (an old file of the name stays as it was).
inline constexpr uint32_t kExporterParamAbort = 0x7002;

// A write refused because the volume is full or the file too large.
inline constexpr HRESULT kExportModuleDiskFull = static_cast<HRESULT>(0x80040007);
