#pragma once
// CPictureExport: the built-in exporter that writes frames as still pictures
// (Windows bitmap or JPEG files). Here it comes into being with its settings;
// writing belongs to the export framework, and until that is part of the
// program every writing operation answers "not implemented".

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

class CPictureExport final : public VideoExport, public IQZStatus, public IQZExportSettings {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return VideoExport::AddRef(); }
    ULONG Release() override { return VideoExport::Release(); }

    // IQZVideoExport: the export framework's; not implemented yet.
    HRESULT SetSource(const void*, uint32_t, uint32_t, uint32_t, PrivateBlockDescriptor*) override { return E_NOTIMPL; }
    HRESULT GetSubObjects(void*, uint32_t) override { return E_NOTIMPL; }
    HRESULT GetExportInfo(MediaFormatInfo*, PrivateBlockDescriptor*) override { return E_NOTIMPL; }
    HRESULT InitWriter(const char*, const BITMAPINFOHEADER*, int64_t, const AudioWaveFormat*, uint32_t) override {
        return E_NOTIMPL;
    }
    HRESULT CloseWriter() override { return E_NOTIMPL; }
    HRESULT WriteVideoFrame(uint32_t, int64_t, const void*, uint32_t*, uint32_t) override { return E_NOTIMPL; }
    HRESULT WriteAudioBuffer(uint32_t, int64_t, const void*, uint32_t, uint32_t*, uint32_t) override {
        return E_NOTIMPL;
    }
    HRESULT WriteFrameData(uint32_t, int64_t, const void*, uint32_t, uint32_t) override { return E_NOTIMPL; }
    HRESULT ShowResult() override { return E_NOTIMPL; }

    // IQZStatus: the PictureExportSettings record, whole.
    HRESULT GetStatus(void* block, int64_t* size, uint32_t flags) override;
    HRESULT SetStatus(const void* block, int64_t size, uint32_t flags) override;

    // IQZExportSettings: the export framework's; not implemented yet.
    HRESULT DoWithSettings(ExportFormatSettings*, uint32_t) override { return E_NOTIMPL; }
    HRESULT ShowSettingsDialog(void*, void*, uint32_t, uint32_t) override { return E_NOTIMPL; }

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
