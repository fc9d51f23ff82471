#pragma once
// CExportProxy: an exporter that stands in front of another one and forwards
// every call of the eight export interfaces to it, so that a caller keeps one
// object while the exporter behind it changes (SetExporter). It offers only
// the interfaces the current target has; a call through an interface the
// target lacks answers E_FAIL.

#include <atomic>
#include <cstdint>

#include "engine/video/export/video_export.h"

class CExportProxy : public IQZVideoExport,
                     public IQZStatus,
                     public IQZExportSettings,
                     public IQZExportFileSplitter,
                     public IQZParameter,
                     public IQZColorFormatSupport,
                     public IQZCaptureVideoExportProxy,
                     public IQZBitrateInfoAndControl {
public:
    // A new proxy without a target, with one reference (null without memory).
    static CExportProxy* Create();

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG Release() override;

    // IQZVideoExport
    HRESULT SetSource(const void* source, uint32_t size, uint32_t option, uint32_t exporterFlags,
                      PrivateBlockDescriptor* block) override;
    HRESULT GetSubObjects(void* proposal, uint32_t reserved) override;
    HRESULT GetExportInfo(MediaFormatInfo* info, PrivateBlockDescriptor* block) override;
    HRESULT InitWriter(const char* fileName, const BITMAPINFOHEADER* video, int64_t frames,
                       const AudioWaveFormat* audio, uint32_t exporterFlags) override;
    HRESULT CloseWriter() override;
    HRESULT WriteVideoFrame(uint32_t unit, int64_t frame, const void* bitmap, uint32_t* bytesWritten,
                            uint32_t flags) override;
    HRESULT WriteAudioBuffer(uint32_t unit, int64_t position, const void* samples, uint32_t count,
                             uint32_t* bytesWritten, uint32_t flags) override;
    HRESULT WriteFrameData(uint32_t unit, int64_t frame, const void* data, uint32_t size, uint32_t flags) override;
    HRESULT ShowResult() override;
    // IQZStatus
    HRESULT GetStatus(void* block, int64_t* size, uint32_t flags) override;
    HRESULT SetStatus(const void* block, int64_t size, uint32_t flags) override;
    HRESULT SetNotify(const void* block) override;
    HRESULT GetDiagnostic(int32_t item, void* data, int32_t size) override;
    // IQZExportSettings
    HRESULT DoWithSettings(ExportFormatSettings* settings, uint32_t code) override;
    HRESULT ShowSettingsDialog(void* parent, void* block, uint32_t size, uint32_t reserved) override;
    // IQZExportFileSplitter
    HRESULT SetSplitSize(uint64_t bytes, uint32_t mode) override;
    HRESULT ClearFiles() override;
    HRESULT GetSplitSize(uint64_t* bytes) override;
    HRESULT SplitNow() override;
    HRESULT GetFileCount(uint32_t* count) override;
    HRESULT GetFileInfo(uint32_t index, uint64_t* size, char* name, uint32_t* length) override;
    // IQZParameter
    HRESULT GetParameter(uint32_t id, uint32_t* type, void* value, uint32_t* size, uint32_t flags) override;
    HRESULT SetParameter(uint32_t id, uint32_t type, const void* value, uint32_t size, uint32_t flags) override;
    // IQZColorFormatSupport
    HRESULT IsColorFormatSupported(GUID subtype, int32_t width, uint32_t flags) override;
    // IQZCaptureVideoExportProxy: SetExporter changes the target (S_OK, also
    // for null: then there is none); the rest is forwarded.
    HRESULT SetExporter(IQZVideoExport* exporter, uint32_t reserved) override;
    HRESULT GetVideoRate(double* rate, uint32_t reserved) override;
    HRESULT GetAudioRate(double* rate, uint32_t reserved) override;
    HRESULT GetStartTime(int64_t* time, uint32_t reserved) override;
    HRESULT GetDuration(int64_t* duration, uint32_t reserved) override;
    HRESULT SetTolerances(int32_t first, int32_t second, uint32_t reserved) override;
    HRESULT GetTolerances(int32_t* first, int32_t* second, uint32_t reserved) override;
    // IQZBitrateInfoAndControl
    HRESULT GetBitrate(uint32_t* current, uint32_t* defaultValue, uint32_t* minimum, uint32_t* maximum,
                       uint32_t code) override;
    HRESULT SetBitrateControl(uint32_t value, uint32_t code) override;

protected:
    CExportProxy() = default;
    virtual ~CExportProxy();
    // Releases and clears every target pointer.
    void ReleaseTarget();

private:
    std::atomic<int32_t> refs_{1};
    IQZVideoExport* export_ = nullptr;
    IQZStatus* status_ = nullptr;
    IQZExportSettings* settings_ = nullptr;
    IQZExportFileSplitter* splitter_ = nullptr;
    IQZParameter* parameter_ = nullptr;
    IQZColorFormatSupport* colour_ = nullptr;
    IQZCaptureVideoExportProxy* capture_ = nullptr;
    IQZBitrateInfoAndControl* bitrate_ = nullptr;
};
