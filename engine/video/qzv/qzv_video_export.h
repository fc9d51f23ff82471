#pragma once
// The QZV writer as a built-in exporter: IQZVideoExport, its settings by
// group (IQZExportSettings), its split files (IQZExportFileSplitter), its
// settings record as status (IQZStatus) and the frame layouts it takes
// (IQZColorFormatSupport) over one CJpegVideoExport. The private settings
// block is the writer's 136-byte settings record.

#include <atomic>
#include <string>

#include "engine/video/export/video_export.h"
#include "engine/video/qzv/qzv_writer.h"

namespace qzv {

class CQzvVideoExport final : public VideoExport,
                              public IQZExportSettings,
                              public IQZExportFileSplitter,
                              public IQZStatus,
                              public IQZColorFormatSupport {
public:
    // A new exporter with one reference.
    static CQzvVideoExport* Create();

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return VideoExport::AddRef(); }
    ULONG Release() override { return VideoExport::Release(); }

    // A project or wave source takes the settings dialog (S_FALSE when it
    // is cancelled); a settings block of the writer's size is taken as it is.
    HRESULT SetSource(const void* source, uint32_t size, uint32_t option, uint32_t exporterFlags,
                      PrivateBlockDescriptor* block) override;
    HRESULT GetSubObjects(void*, uint32_t) override { return E_FAIL; }
    HRESULT GetExportInfo(MediaFormatInfo* info, PrivateBlockDescriptor* block) override;
    // The frames' layout comes from the video format (RGB24, YV12 or YUY2).
    HRESULT InitWriter(const char* fileName, const BITMAPINFOHEADER* video, int64_t frames,
                       const AudioWaveFormat* audio, uint32_t exporterFlags) override;
    HRESULT CloseWriter() override;
    // Unit 5: the frame's number places it (lost frames become repeats).
    HRESULT WriteVideoFrame(uint32_t unit, int64_t frame, const void* bitmap, uint32_t* bytesWritten,
                            uint32_t flags) override;
    HRESULT WriteAudioBuffer(uint32_t unit, int64_t position, const void* samples, uint32_t count,
                             uint32_t* bytesWritten, uint32_t flags) override;
    // Opens the last file written in the player.
    HRESULT ShowResult() override;

    HRESULT DoWithSettings(ExportFormatSettings* settings, uint32_t code) override;
    HRESULT ShowSettingsDialog(void* parent, void* block, uint32_t size, uint32_t reserved) override;

    HRESULT SetSplitSize(uint64_t bytes, uint32_t mode) override;
    HRESULT ClearFiles() override;
    HRESULT GetSplitSize(uint64_t* bytes) override;
    HRESULT SplitNow() override;
    HRESULT GetFileCount(uint32_t* count) override;
    HRESULT GetFileInfo(uint32_t index, uint64_t* size, char* name, uint32_t* length) override;

    // The writer's status: the 64-bit size is its {size, reserved} pair.
    HRESULT GetStatus(void* block, int64_t* size, uint32_t flags) override;
    HRESULT SetStatus(const void* block, int64_t size, uint32_t flags) override;
    // RGB24, YV12 and YUY2.
    HRESULT IsColorFormatSupported(GUID subtype, int32_t width, uint32_t flags) override;

    CJpegVideoExport& Writer() { return writer_; }

private:
    CQzvVideoExport() : VideoExport(0) {}
    ~CQzvVideoExport() override = default;

    CJpegVideoExport writer_;
};

}  // namespace qzv
