#pragma once
// CPictureExport: the built-in exporter that writes a rendered frame as a
// still picture, a Windows bitmap or a JPEG file, at the project's fitted
// size (or 176 x 144). It writes no sound; every frame written goes to the
// same file, so the file holds the last one. A picture is written beside
// the target first and takes the target's name only when it is complete, so
// an old file of that name stays until then; a failed write is reported
// (0x80040007 when the disk is full), never taken for a success.

#include <cstdint>
#include <string>

#include "engine/video/export/video_export.h"

// The exporter's settings, which its status operations copy in and out whole.
#pragma pack(push, 1)
struct PictureExportSettings {
    uint32_t firstWord;    // 4
    uint32_t reserved1;
    uint32_t pictureKind;  // low byte 59: Windows bitmap files, 60: JPEG files
    int32_t width;
    int32_t height;
    uint32_t reserved2;
    double aspectRatio;    // display aspect ratio of the pictures
    int32_t jpegQuality;   // -1: the JPEG writer's default
    uint32_t reserved3;
};
#pragma pack(pop)
static_assert(sizeof(PictureExportSettings) == 40);

inline constexpr uint32_t kPictureKindBitmap = 59;
inline constexpr uint32_t kPictureKindJpeg = 60;
inline constexpr uint32_t kPictureKindSmallBitmap = 65;  // 176 x 144
inline constexpr uint32_t kPictureKindSmallJpeg = 66;
// The format code of the pictures in the export info, and the properties:
// one frame, no sound.
inline constexpr uint32_t kPictureExportProperties = 0x100004;

class CPictureExport final : public VideoExport, public IQZStatus, public IQZExportSettings {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return VideoExport::AddRef(); }
    ULONG Release() override { return VideoExport::Release(); }

    // IQZVideoExport. InitWriter takes the picture format in the low byte of
    // its flags (the rest are the caller's options; 0 keeps the exporter's
    // own format) and refuses a format it cannot write; WriteVideoFrame takes a 24-bit bitmap whose rows follow
    // its 40-byte header.
    HRESULT SetSource(const void*, uint32_t, uint32_t, uint32_t, PrivateBlockDescriptor*) override { return S_OK; }
    HRESULT GetSubObjects(void*, uint32_t) override { return S_OK; }
    HRESULT GetExportInfo(MediaFormatInfo* info, PrivateBlockDescriptor* block) override;
    HRESULT InitWriter(const char* fileName, const BITMAPINFOHEADER* video, int64_t frames,
                       const AudioWaveFormat* audio, uint32_t flags) override;
    HRESULT CloseWriter() override { return S_OK; }
    HRESULT WriteVideoFrame(uint32_t unit, int64_t frame, const void* bitmap, uint32_t* bytesWritten,
                            uint32_t flags) override;
    HRESULT WriteAudioBuffer(uint32_t, int64_t, const void*, uint32_t, uint32_t* bytesWritten, uint32_t) override {
        if (bytesWritten != nullptr) *bytesWritten = 0;
        return S_OK;
    }
    HRESULT WriteFrameData(uint32_t, int64_t, const void*, uint32_t, uint32_t) override { return E_FAIL; }
    HRESULT ShowResult() override { return E_FAIL; }

    // IQZStatus: the PictureExportSettings record, whole.
    HRESULT GetStatus(void* block, int64_t* size, uint32_t flags) override;
    HRESULT SetStatus(const void* block, int64_t size, uint32_t flags) override;

    // IQZExportSettings: the size (0x100) and aspect ratio (0x400) to check,
    // get or set, and the capability words (0x2000); the dialog is not this
    // exporter's (E_FAIL).
    HRESULT DoWithSettings(ExportFormatSettings* settings, uint32_t code) override;
    HRESULT ShowSettingsDialog(void*, void*, uint32_t, uint32_t) override { return E_FAIL; }

    const PictureExportSettings& Settings() const { return settings_; }
    const std::string& OutputFileName() const { return fileName_; }

private:
    friend IQZVideoExport* CreatePictureExport();
// The same, reset to the picture kind (kPictureKindBitmap, kPictureKindJpeg):
// the export module's bitmap class is this exporter for Windows bitmaps.
IQZVideoExport* CreatePictureExportOfKind(uint32_t kind);
    friend IQZVideoExport* CreatePictureExportOfKind(uint32_t kind);
    CPictureExport();
    ~CPictureExport() override = default;
    // The defaults, then the kind (0: JPEG) and the current project's fitted size.
    void ResetSettings(uint32_t kind);

    PictureExportSettings settings_{};
    std::string fileName_;  // empty until the writer is started
};

// A new picture exporter's IQZVideoExport holding one reference, or null
// when it cannot be made. The export-by-type table and the device transfer
// know still-picture exports by this factory's address.
IQZVideoExport* CreatePictureExport();
// The same, reset to the picture kind (kPictureKindBitmap, kPictureKindJpeg):
// the export module's bitmap class is this exporter for Windows bitmaps.
IQZVideoExport* CreatePictureExportOfKind(uint32_t kind);
