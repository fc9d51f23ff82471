#pragma once
// The writer of QZV files: every frame compressed to JPEG (whole, or as two
// fields), PCM audio in chunks between them, the frame table kept in memory
// and appended at the close, when the headers are rewritten with the final
// counts.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/export/export_file_splitter.h"
#include "engine/video/export/sub_file_writer.h"
#include "engine/video/qzv/qzv_format.h"
#include "engine/video/qzv/qzv_frame_table.h"
#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/base/wintypes.h"
#include "platform/image/mem_jpeg.h"
#include "platform/riff/riff64.h"

namespace qzv {

inline constexpr HRESULT QZV_E_NOT_WRITING = static_cast<HRESULT>(0x80040001);  // no file open
inline constexpr HRESULT QZV_E_CANCELLED = static_cast<HRESULT>(0x80040006);    // the settings dialog was cancelled
inline constexpr HRESULT QZV_E_WRITE_FAILED = static_cast<HRESULT>(0x80040007);  // the disk refused a chunk

// Units of frame positions.
inline constexpr int kPosUnitSeconds = 1;
inline constexpr int kPosUnitMillis = 2;
inline constexpr int kPosUnitTenThousandths = 3;  // 10,000 per second
inline constexpr int kPosUnitFrames = 4;
inline constexpr int kPosUnitFrameNumber = 5;
// Conversions at the frame rate; 0 for an unknown unit or a rate below 1, the
// largest value on overflow.
int64_t PosToFrames(int unit, int64_t position, double frameRate, double roundMode);
int64_t FramesToPos(int unit, int64_t frames, double frameRate);
int64_t FramesToSamples(int64_t frames, double frameRate, uint32_t sampleRate, double roundMode);

// Frame-rate jitter correction (settings option bit 1): when the capture
// clock runs ahead of the frames by more than the insert threshold for the
// countdown's frames, the difference is inserted as repeated frames; a frame
// arriving more than the drop threshold ahead of the clock is dropped.
inline constexpr uint32_t kOptionDriftCorrection = 1;
inline constexpr uint32_t kOptionJitterCorrection = 2;
inline constexpr double kJitterInsertThreshold = 1.0;  // frames
inline constexpr double kJitterDropThreshold = 1.0;    // frames
inline constexpr int kJitterCountdown = 3;             // frames

// How long the disk took per frame against the frame's duration.
struct DiskTiming {
    double loadSum = 0;    // sum of write time / frame duration
    int peakPercent = 0;   // since the last trace of a slow frame
    int64_t frames = 0;    // frames measured
};

// The items of GetModuleInfo; `mask` asks for them (0: 127) and returns
// those filled.
inline constexpr uint32_t kModuleInfoType = 1, kModuleInfoCapabilities = 2, kModuleInfoSize = 4,
                          kModuleInfoFrameRate = 8, kModuleInfoInterlace = 16, kModuleInfoAudio = 64,
                          kModuleInfoDescription = 128, kModuleInfoExtension = 256, kModuleInfoAspect = 0x200;
struct QzvModuleInfo {
    uint32_t mask = 0;
    uint32_t exportType = 0;
    uint32_t capabilities = 0;
    int32_t width = 0;
    int32_t height = 0;
    double frameRate = 0;
    uint32_t interlace = 0;  // 2: odd lines first, 1: even lines first
    WaveFormat audioFormat{};
    double aspectRatio = 0;
    char extension[8] = {};
    char description[256] = {};
};

// SetStatus flags.
inline constexpr uint32_t kStatusPauseValue = 2;
inline constexpr uint32_t kStatusResetSettings = 0x100000;

// One setting exchanged with the export's configuration by GetSettings.
inline constexpr uint32_t kSettingSize = 256;         // value1 × value2
inline constexpr uint32_t kSettingFrameRate = 512;    // number
inline constexpr uint32_t kSettingAspectRatio = 1024; // number
inline constexpr uint32_t kSettingAudioMode = 2048;   // value1: 0 with audio, 1 video only
inline constexpr uint32_t kSettingFieldMode = 4096;   // value1: 0 to 2
inline constexpr uint32_t kSettingNone = 8192;        // nothing to set: reads give zeros
inline constexpr uint32_t kSettingCheck = 1, kSettingRead = 8, kSettingStore = 16;
struct QzvSettingExchange {
    uint32_t settingClass = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    double number = 0;
};

// The settings dialog's control state record: its length (20), then one
// byte per control group, record byte n at `bytes[n - 4]`: 0 enabled and
// shown, 2 hidden, 1 and any other value disabled and shown.
inline constexpr uint8_t kQzvControlEnabled = 0;
inline constexpr uint8_t kQzvControlDisabled = 1;
inline constexpr uint8_t kQzvControlHidden = 2;
inline constexpr int kQzvStateResolution = 4;
inline constexpr int kQzvStateResolutionButton = 5;
inline constexpr int kQzvStateFrameRate = 6;
inline constexpr int kQzvStateFrameRateButton = 7;
inline constexpr int kQzvStateInterlace = 8;
inline constexpr int kQzvStateNoAudio = 12;
inline constexpr int kQzvStateSampleRate = 13;
inline constexpr int kQzvStateSampleRateButton = 14;
inline constexpr int kQzvStateChannels = 15;
inline constexpr int kQzvStateAudioEncoder = 16;
inline constexpr int kQzvStateJitterCorrection = 17;
inline constexpr int kQzvStateDriftCorrection = 18;
struct QzvSettingsDialogState {
    uint32_t size = 20;
    uint8_t bytes[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kQzvControlHidden, 0, 0, 0};

    uint8_t Get(int n) const { return n >= 4 && n < 20 ? bytes[n - 4] : kQzvControlEnabled; }
    void Set(int n, uint8_t value) {
        if (n >= 4 && n < 20) bytes[n - 4] = value;
    }
};
// The dialog's default (the audio encoder button hidden), and the writer's
// when it is given no state record (the two correction boxes hidden too).
inline QzvSettingsDialogState DefaultQzvDialogState() { return {}; }
inline QzvSettingsDialogState WriterDefaultQzvDialogState() {
    QzvSettingsDialogState state;
    state.Set(kQzvStateJitterCorrection, kQzvControlHidden);
    state.Set(kQzvStateDriftCorrection, kQzvControlHidden);
    return state;
}
static_assert(sizeof(QzvSettingsDialogState) == 20);
// The writer's settings dialog, shown by the engine's dialogs above it. The
// head-less default shows nothing and answers Cancel.
class IQzvWriterSettingsDialog {
public:
    virtual ~IQzvWriterSettingsDialog() = default;
    // Runs the dialog on the settings: 1 for OK (the settings changed in place),
    // 2 for Cancel, anything else a failure.
    virtual int Run(QzvExportSettings* /*settings*/, const QzvSettingsDialogState& /*state*/) { return 2; }
};
// The installed dialog, or the default.
IQzvWriterSettingsDialog& QzvWriterSettingsDialog();
// Null restores the default. The caller keeps ownership.
void SetQzvWriterSettingsDialog(IQzvWriterSettingsDialog* dialog);

// The export framework's external preview of a file being written (the
// host opens it in a viewer). Without one the preview is not available
// (E_NOTIMPL).
using QzvExternalPreview = HRESULT (*)(const std::string& path);
void SetQzvExternalPreview(QzvExternalPreview preview);

// "QZV Export: …" with the video and audio parts of the settings, cut to `size`.
void DescribeQzvExport(const QzvExportSettings& settings, char* destination, size_t size);
// 0 for RGB24, YV12 and YUY2 frames, else 1.
HRESULT IsColorFormatSupported(const GUID& subtype);

class CJpegVideoExport {
public:
    CJpegVideoExport() : settings_(DefaultExportSettings()) {}
    CJpegVideoExport(const CJpegVideoExport&) = delete;
    CJpegVideoExport& operator=(const CJpegVideoExport&) = delete;
    // An open file is closed (and finished) first.
    ~CJpegVideoExport();

    // Creates the file (replacing one of that name) with its header chunks
    // and an empty frames list. `pictureCompression` is the layout of the
    // frames to come: 0 for 24-bit RGB bitmaps, "YV12" for planar YUV
    // (whole frames only), "YUY2" for packed YUV (frames or fields; the
    // header then records the YUV family as "YV12").
    // E_INVALIDARG for settings that do not pass IsValidExportSettings.
    HRESULT InitWriter(const std::string& path, const QzvExportSettings& settings, uint32_t pictureCompression = 0);
    // One frame of the settings' size: a 24-bit bitmap (bottom-up for a
    // positive height, top-down for a negative one), YV12 planes or packed
    // YUY2; a format other than the file's so far becomes the file's (the
    // headers rewritten at once; YV12 only for whole frames). The
    // caller's header is never changed. A chunk the disk refused is taken
    // back out of the file: QZV_E_WRITE_FAILED, and the file stays whole.
    HRESULT WriteVideoFrame(const vidcraft::image::MemJpegDibHeader* header, const uint8_t* pixels);
    // A captured frame with its number on the capture clock. Frames lost
    // since the previous one become repeated entries of the previous
    // picture; frames lost just before the first picture of a file that
    // continues a split become copies of that picture at the start of its
    // table. The first frame of a write gets no copies, whatever its number.
    HRESULT WriteVideoFrameAt(int64_t frameNumber, const vidcraft::image::MemJpegDibHeader* header,
                              const uint8_t* pixels);
    // A frame at a position in a unit: the step from the previous frame
    // (in frames, rounded) decides how many frames were lost, which become
    // repeated entries as for WriteVideoFrameAt. A unit other than the
    // previous frame's counts as a step of 0. With the jitter correction on,
    // the position is first shifted by the frames inserted and dropped so
    // far, and the frame may be dropped (S_OK, nothing written) or preceded
    // by inserted repeats.
    HRESULT WriteVideoFrameAtPosition(int unit, int64_t position, const vidcraft::image::MemJpegDibHeader* header,
                                      const uint8_t* pixels);
    // Whole sample blocks in the settings' audio format, as one chunk.
    HRESULT WriteAudioBuffer(const uint8_t* data, uint32_t bytes);
    // Ends the frames list, appends both tables, rewrites the headers and
    // syncs the data. A table the disk cannot take costs the last frames
    // (with the audio written after them) until it fits. The first failure
    // of these steps is the result.
    HRESULT CloseWriter();

    // Files begun from now on have every frame's data scrambled with the
    // writer's fixed value, recorded in the file (header flag 2).
    void SetScrambled(bool scrambled) { scrambled_ = scrambled; }
    // Files with audio begun from now on get a level file beside them
    // ("clip.qzv" gets "clip_qzv.H0"), fed with every audio buffer written
    // and cut to the file's audio length at its close. Only 16-bit audio is
    // measured; for other sample sizes no level file is made.
    void SetWriteLevelFile(bool on) { wantLevels_ = on; }
    // The level meter that the level file's peaks are also sent to (not owned).
    void SetLevelStatusSink(video_export::ILevelStatusSink* sink) { levelSink_ = sink; }
    // Files that could pass this size (0: no limit) with their next frame
    // (counted as half again the largest so far) and their table continue in
    // the next numbered file ("name_001.qzv", …): each a complete QZV file.
    // A file always takes at least one frame.
    void SetSplitSize(uint64_t bytes) { splitter_.SetSplitSize(bytes); }
    // Finishes the current file after its last frame and continues in the
    // next numbered one. Audio written beyond the video's end moves there
    // exactly, as its first chunk. Without a next name or file the current
    // file is still finished (the tail audio dropped), the writer is left
    // without a file and the error is the result.
    HRESULT SplitNow();
    // Files finished by a split from now on get their tables at the next
    // CloseWriter (or when the writer is destroyed), not at the split: a
    // capture is not held up by them. Until then they stay marked as being
    // written. A file with a write error is finished at once.
    void SetDeferSplitTables(bool defer) { deferTables_ = defer; }
    // The files written since InitWriter, the first one first.
    const std::vector<std::string>& Files() const { return files_; }

    // The settings the next InitWriter(path) uses; E_FAIL for invalid ones
    // or while writing.
    const QzvExportSettings& Settings() const { return settings_; }
    HRESULT SetSettings(const QzvExportSettings& settings);
    HRESULT InitWriter(const std::string& path, uint32_t pictureCompression = 0) {
        return InitWriter(path, QzvExportSettings(settings_), pictureCompression);
    }
    // The settings from a source file's header (size, rate, quality, whole
    // frames, audio or not, 4/3), or, without one, from the settings dialog:
    // S_OK, QZV_E_CANCELLED or the dialog's failure. E_FAIL while writing.
    HRESULT SetSource(const QzvHeader* source);
    // The settings dialog on a copy of the settings: S_OK after OK (the
    // settings taken), S_FALSE after Cancel, E_FAIL otherwise. A state
    // record counts only with its size 20; by default the encoder button and
    // both correction boxes are hidden.
    HRESULT ShowSettingsDialog(const QzvSettingsDialogState* state);
    HRESULT GetModuleInfo(QzvModuleInfo* info) const;
    // The current file in the external preview: its result, E_FAIL while no
    // file is written.
    HRESULT ShowExternalPreview() const;
    // The settings record exchanged as status: without a destination the
    // descriptor becomes {136, 0}; otherwise it must be that (E_INVALIDARG)
    // and the record is copied out. E_FAIL for a negative kind.
    HRESULT GetStatus(void* destination, uint32_t descriptor[2], int32_t kind) const;
    // With kStatusPauseValue the source is one 32-bit value (length 4): low
    // byte 1 pauses, anything else resumes. With kStatusResetSettings the
    // settings go back to their defaults. Otherwise a settings record of 136
    // bytes (E_INVALIDARG for another length or a reserved value) that must
    // be valid (E_FAIL). Settings are not changed while a file is written.
    HRESULT SetStatus(const void* source, uint32_t length, uint32_t reserved, uint32_t flags);
    // One setting by class (`request` & 0xFFF00) and operation (the low
    // byte): kSettingCheck answers S_OK for a valid value in the record and
    // S_FALSE for an invalid one, kSettingRead fills the record, and
    // kSettingStore checks and takes the value (S_FALSE, nothing taken, when
    // invalid; E_FAIL while writing). The class is written into the record.
    // E_FAIL for another class or operation, E_POINTER without a record.
    HRESULT GetSettings(QzvSettingExchange* record, uint32_t request);
    // While paused frames and audio are accepted and dropped.
    void SetPaused(bool paused) { paused_ = paused; }
    bool IsPaused() const { return paused_; }
    const DiskTiming& DiskTimingStats() const { return diskTiming_; }
    int64_t JitterInsertedFrames() const { return jitterInserted_; }
    int64_t JitterDroppedFrames() const { return jitterDropped_; }
    // The split size and the files written, for the export to read back.
    video_export::CExportFileSplitter& Splitter() { return splitter_; }

    bool IsWriting() const { return file_.IsOpen(); }
    const QzvHeader& Header() const { return header_; }
    const CQZVFrameTable& Table() const { return table_; }

private:
    HRESULT WriteChunk(const uint8_t* bytes, size_t size);
    HRESULT WriteFrame(const vidcraft::image::MemJpegDibHeader* header, const uint8_t* pixels);
    void MeasureDiskTime(DWORD ms);
    HRESULT EncodeFields(const vidcraft::image::MemJpegDibHeader* header, const uint8_t* pixels);
    bool RewriteHeaders();
    bool AppendTables();
    void DropLastFrame();
    HRESULT SplitIfDue();
    void InsertStartFrames();
    bool JitterDrops(int unit, int64_t* position, int64_t* step);
    void SetHeaderCounts();
    HRESULT CloseWithTableDeferred();
    HRESULT WriteDeferredTables();
    bool CutAudioAtVideoEnd(std::vector<uint8_t>* moved, uint64_t* movedStart);
    void Reset();

    plat::File file_;
    plat::R64ListChunk* form_ = nullptr;
    plat::R64ListChunk* frames_ = nullptr;
    QzvExportSettings settings_{};
    QzvHeader header_{};
    CQZVFrameTable table_;
    vidcraft::image::MemJpegContext* jpeg_ = nullptr;
    std::vector<uint8_t> chunk_;        // a field frame or an audio chunk being built
    std::vector<uint8_t> fieldPixels_;  // one field picture, top row first
    uint64_t writePos_ = 0;
    uint64_t audioSamples_ = 0;
    bool writeError_ = false;
    bool scrambled_ = false;
    int64_t lastFrameNumber_ = -1;  // of the capture clock; -1 before the first frame
    int64_t startFramesLost_ = 0;
    std::vector<std::string> files_;
    uint32_t pictureCompression_ = 0;  // of the frames the caller gives
    bool wantLevels_ = false;
    video_export::ILevelStatusSink* levelSink_ = nullptr;
    bool deferTables_ = false;
    struct DeferredFile {
        plat::File file;
        CQZVFrameTable table;
        QzvHeader header;  // with its counts and the table's position
    };
    std::vector<DeferredFile> deferred_;
    bool paused_ = false;
    int prevUnit_ = 0;  // 0 before the first frame of a write
    int64_t prevPos_ = 0;
    bool jitterStarted_ = false;
    uint32_t jitterStartMs_ = 0;
    int jitterCountdown_ = 0;
    int64_t jitterInserted_ = 0;
    int64_t jitterDropped_ = 0;
    DiskTiming diskTiming_;
    video_export::CExportFileSplitter splitter_;
    std::unique_ptr<video_export::CSubFileWriter> levels_;  // the current file's level file, when one is made
};

}  // namespace qzv
