#pragma once
// C1394Export: the built-in DV exporter. It takes the engine's 24-bit BGR
// frames (two half-frames a frame in field-rate mode) and 16-bit PCM, and
// writes a DV AVI file through the platform's video writer: "dvsd" video of
// the chosen standard and shape with the sound beside it. Frames already
// coded as DV (a smart copy of unchanged material) go into the file as they
// are. Each file it finishes is listed for the play-out to a device.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/export/compressed_video_export.h"
#include "engine/video/export/still_export.h"
#include "engine/video/export/video_export.h"
#include "engine/video/readers/reader_wrapper.h"

namespace plat::media {
class VideoWriter;
}

// The exporter's settings record (IQZStatus): 12 bytes.
struct DVStatusRecord {
    uint32_t tag;   // 8
    uint32_t size;  // 12
    uint32_t flags;
};
static_assert(sizeof(DVStatusRecord) == 12);

inline constexpr uint32_t kDvFlagNoAudio = 0x04;
inline constexpr uint32_t kDvFlagSmartRender = 0x08;
inline constexpr uint32_t kDvFlagReferences = 0x10;  // only together with smart render
inline constexpr uint32_t kDvFlagToDevice = 0x20;
inline constexpr uint32_t kDvFlagNtsc = 0x40;
inline constexpr uint32_t kDvFlagWide = 0x100;

// The encoder settings blob of SetSource's private block: 20 bytes.
struct DVEncoderSettings {
    uint32_t dvFormat;      // 2007: DVSD
    uint32_t resolution;    // 2012: full size
    uint32_t videoFormat;   // 2000 NTSC, 2001 PAL
    uint32_t exporterFlags;
    uint32_t statusFlags;
};
static_assert(sizeof(DVEncoderSettings) == 20);
inline constexpr uint32_t kDvEncoderFormatDvsd = 2007;
inline constexpr uint32_t kDvEncoderResolutionFull = 2012;
inline constexpr uint32_t kDvEncoderNtsc = 2000;
inline constexpr uint32_t kDvEncoderPal = 2001;

// Exporter flag: the engine delivers two half-frames, one per field, a DV frame.
inline constexpr uint32_t kDvExporterFieldRate = 0x2000;
// IQZParameter: output to the DV device after rendering (one byte, 0 or 1).
inline constexpr uint32_t kDvParamToDevice = 27;
// The settings dialog's status record parameter codes of SetStatus.
inline constexpr uint32_t kDvStatusFromDevicePage = 0x34;

// The DV export settings dialog: edits the status flags; false on cancel.
// Until the dialog is installed, asking for it logs that it is not available
// and answers as a cancel.
using DvSettingsDialog = bool (*)(uint32_t* flags);
void SetDvSettingsDialog(DvSettingsDialog dialog);

class C1394Export final : public VideoExport,
                          public IQZStatus,
                          public IQZExportSettings,
                          public IQZCompressedVideoExport,
                          public IQZParameter,
                          public IQZStillExport,
                          public VideoExportList {
public:
    // A new exporter with one reference.
    static C1394Export* Create();

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return VideoExport::AddRef(); }
    ULONG Release() override { return VideoExport::Release(); }

    // IQZVideoExport
    HRESULT SetSource(const void* source, uint32_t size, uint32_t option, uint32_t exporterFlags,
                      PrivateBlockDescriptor* block) override;
    HRESULT GetSubObjects(void*, uint32_t) override { return S_OK; }
    HRESULT GetExportInfo(MediaFormatInfo* info, PrivateBlockDescriptor* block) override;
    HRESULT InitWriter(const char* fileName, const BITMAPINFOHEADER* video, int64_t frames,
                       const AudioWaveFormat* audio, uint32_t exporterFlags) override;
    HRESULT CloseWriter() override;
    HRESULT WriteVideoFrame(uint32_t unit, int64_t frame, const void* bitmap, uint32_t* bytesWritten,
                            uint32_t flags) override;
    HRESULT WriteAudioBuffer(uint32_t unit, int64_t position, const void* samples, uint32_t count,
                             uint32_t* bytesWritten, uint32_t flags) override;
    HRESULT WriteFrameData(uint32_t, int64_t, const void*, uint32_t, uint32_t) override { return S_OK; }

    // IQZStatus: the DVStatusRecord.
    HRESULT GetStatus(void* block, int64_t* size, uint32_t flags) override;
    HRESULT SetStatus(const void* block, int64_t size, uint32_t flags) override;
    HRESULT SetNotify(const void*) override { return S_FALSE; }

    // IQZExportSettings
    HRESULT DoWithSettings(ExportFormatSettings* settings, uint32_t code) override;
    HRESULT ShowSettingsDialog(void* parent, void* block, uint32_t size, uint32_t reserved) override;

    // IQZCompressedVideoExport
    HRESULT WriteCompressedFrame(const CompressedFrameRequest* request, uint32_t* bytesWritten) override;
    HRESULT CanPassThrough(IUnknown* source) override;
    HRESULT EnableCompressedInput(uint32_t type, const void* value, uint32_t reserved) override;
    HRESULT DisableCompressedInput() override;

    // IQZParameter: 27 (to the device), and the program's own 0x7001 (the
    // last failure's text) and 0x7002 (abort: CloseWriter drops the file).
    HRESULT GetParameter(uint32_t id, uint32_t* type, void* value, uint32_t* size, uint32_t flags) override;
    HRESULT SetParameter(uint32_t id, uint32_t type, const void* value, uint32_t size, uint32_t flags) override;

    // IQZStillExport: the picture kept, each frame of it written as WriteVideoFrame writes.
    HRESULT SetStillPicture(uint32_t unit, int64_t count, const void* bitmap, uint32_t reserved) override;
    HRESULT WriteStillFrame(uint32_t unit, int64_t index, uint32_t* bytesWritten, uint32_t flags) override;

    // VideoExportList: kind 0, the finished files in the order written.
    HRESULT GetCount(uint32_t kind, uint32_t* count) override;
    HRESULT GetItem(uint32_t kind, uint32_t index, SourceVideoStream* record) override;

    uint32_t StatusFlags() const { return status_.flags; }
    // DV frames handed to the file so far (copied ones included).
    int64_t FramesWritten() const { return frames_; }

private:
    C1394Export();
    ~C1394Export() override;

    void ResetToDefaults();
    void ApplyFlagsRule();
    bool Ntsc() const { return (status_.flags & kDvFlagNtsc) != 0; }
    bool Wide() const { return (status_.flags & kDvFlagWide) != 0; }
    int Height() const { return Ntsc() ? 480 : 576; }
    double FrameRate() const;
    HRESULT Failed(HRESULT hr, const std::string& text);
    HRESULT WriterFailed(int code, const std::string& text);
    // Hands one whole frame (bottom-up rows) to the writer.
    HRESULT PutFrame(const uint8_t* rows);
    void CountBytes(uint32_t* bytesWritten);
    void Drop();

    DVStatusRecord status_{};
    std::unique_ptr<plat::media::VideoWriter> writer_;
    std::string fileName_;
    int64_t frames_ = 0;
    std::unique_ptr<DVEncoderSettings> blob_;
    bool pairFlag_ = false;
    std::vector<uint8_t> interleave_;  // field-rate mode: the frame being put together
    AudioWaveFormat audioFormat_{};
    bool withAudio_ = false;
    uint32_t exporterFlags_ = 0;
    int64_t runningSize_ = 0;
    CodedStreamInfo compressedInput_{};
    bool compressedOn_ = false;
    bool copyBranch_ = false;  // compressed input was on at InitWriter: coded frames are taken
    bool aborted_ = false;     // the run failed: CloseWriter drops the file
    std::vector<SourceVideoStream> files_;
    std::vector<uint8_t> still_;  // the still picture's bitmap, header and rows
    std::string lastError_;
};

// The DV exporter factory: a new exporter with one reference.
IQZVideoExport* Create1394ExportObject();
