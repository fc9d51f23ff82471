#pragma once
// The movie export: CExport, the one entry every export of a movie goes
// through, and CExportEngine, which runs it on the calling thread. A run
// binds an exporter (given, or made by the request's factory), checks and
// completes what it reports about itself, asks for the file when none is
// given, then walks the range frame by frame: the frame's sound is mixed
// (pull mixdown, one buffer per frame, resampled when the exporter wants
// another rate), its picture rendered by the video engine into the frame
// pool "Export", and both handed to the exporter. Progress goes to the
// request's user interface (or the main window's status line), Escape
// cancels, a volume that fills ends the run with 0x80040007. A run that
// fails or is cancelled leaves no file of its own behind; the project's
// state (frame rate, flags, marked range, play mode) is as before.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/export/export_params.h"
#include "engine/video/export/user_interface_callback.h"
#include "engine/video/export/video_export.h"
#include "platform/base/hresult.h"

struct IQZVideoAllocator;
struct IQZStillExport;
struct PlayListEntry;
class PullMixdown;
class ExportDvSmartCopy;
class ExportMpegSmartRender;
class CSmartCopier;
struct ExportSegmentAnalysis;

namespace movie_export {

// Results of a run besides the exporter's own.
inline constexpr HRESULT kExportResultPending = static_cast<HRESULT>(0x8000000A);
inline constexpr HRESULT kExportNotSurround = static_cast<HRESULT>(0x8004000B);
inline constexpr HRESULT kExportSurroundMismatch = static_cast<HRESULT>(0x8004000C);
inline constexpr HRESULT kExportResampleNeeds16Bit = static_cast<HRESULT>(0x8004000D);

// Export flag bits the engine reads besides those of export_params.h.
inline constexpr uint64_t kExportVideoPassFlag = 1ull << 0;
inline constexpr uint64_t kExportAudioPassFlag = 1ull << 1;
inline constexpr uint64_t kExportMonoLeft = 1ull << 13;
inline constexpr uint64_t kExportMonoRight = 1ull << 14;
inline constexpr uint64_t kExportSingleFrame = 1ull << 20;
inline constexpr uint64_t kExportStatusFromExporter = 1ull << 23;
inline constexpr uint64_t kExportZazuMode = 1ull << 24;
inline constexpr uint64_t kExportNoAspectPush = 1ull << 25;
inline constexpr uint64_t kExportNoOutputFile = 1ull << 36;
inline constexpr uint64_t kExportKeepSplitterSize = 1ull << 35;  // an exporter's own splitter keeps its size
inline constexpr uint64_t kExportKeepReaderFormats = 1ull << 29;
// Exporter flag of an exporter whose settings were given whole (direct, or by its status).
inline constexpr uint32_t kExporterConfigured = 0x20000;
inline constexpr uint64_t kExportWithChapters = 1ull << 41;  // the movie's chapter markers go to the exporter
inline constexpr uint64_t kExportFileToClipboard = 1ull << 9;  // the finished file goes on the clipboard
inline constexpr uint64_t kExportNoFolderShown = 1ull << 46;

// String ids of the run's messages.
inline constexpr long kStringExportTitle = 402;
inline constexpr long kStringOnlyForMovies = 1509;
inline constexpr long kStringMixingDown = 1544;
inline constexpr long kStringFileExistsOverwrite = 1642;
inline constexpr long kStringOverwrite = 1643;
inline constexpr long kStringCancel = 1583;
inline constexpr long kStringCannotDeleteFile = 4838;
inline constexpr long kStringDiskFull = 5656;
inline constexpr long kStringSmartRenderFailed = 5405;
inline constexpr long kStringVideoCodecFailed = 7360;
inline constexpr long kStringAudioCodecFailed = 7361;
inline constexpr long kStringSurroundNotReady = 6569;
inline constexpr long kStringResampleNeeds16Bit = 7753;
inline constexpr long kStringGapsInMovie = 8984;
inline constexpr long kStringIgnore = 1089;
inline constexpr long kStringJumpToGap = 9032;

// Property word bit of an exporter that shows the run's progress itself
// once it was given the user interface (IQZStatus::SetNotify).
inline constexpr uint32_t kExportPropertyOwnProgress = 0x8000;

// The power settings an export holds while it runs: the screen stays on and
// the system awake. The default asks the desktop's screen saver; a desktop
// without one is "not available" (logged once) and the export goes on.
class IExportPowerSaving {
public:
    virtual ~IExportPowerSaving() = default;
    virtual void Suspend() = 0;
    virtual void Restore() = 0;
};
// Installs the power control (null: the desktop's). The caller keeps ownership.
void SetExportPowerSaving(IExportPowerSaving* control);

// The shut-down after an export (the request's shut-down mode: 1 after a
// success, 2 after a failure, 3 always): the main window's countdown and the
// power-off, installed by the application. Without one the run logs that the
// shut-down is not available.
using ExportShutDown = int (*)();
void SetExportShutDown(ExportShutDown shutDown);
// The installed shut-down, or null.
ExportShutDown InstalledExportShutDown();

// Opening the finished file of an export with the desktop (the program
// option word's bit 0x1000): the argument vector {"xdg-open", file}, started
// without a shell; true when it ran. Installed by the application; without
// one the run logs that opening the file is not available.
using ExportFileOpener = bool (*)(const std::vector<std::string>& argv);
void SetExportFileOpener(ExportFileOpener opener);
// Whether a run with these settings, its result and files, the exporter's
// kind and channels opens its file: exactly one file of a run that succeeded
// and was not cancelled, the option bit on, no device transfer and no
// shut-down, export flags 0, 1, 6 and 7 clear, and a kind whose files a
// desktop plays (wave only with at most two channels).
bool ShouldOpenExportedFile(const TExportEngineSettings& settings, int32_t programOptions, size_t files,
                            bool cancelled, uint32_t exporterKind, uint32_t channels);

// The linear resampler of the export's sound: 16-bit stereo (or 5.1 as three
// pairs) from the project's rate to the exporter's, in 16.16 fixed point,
// gathering exactly one video frame's samples at a time.
class CExportAudioResampler {
public:
    // E_FAIL for a sample size other than 16, channels other than 2 or 6, or
    // a rate or frame rate not above 0.
    HRESULT Init(int32_t sourceRate, int32_t exportRate, double frameRate, int32_t sampleSize, int32_t channels);
    // One mixed buffer: negative for bad arguments or state, 1 while the frame
    // is not complete, 0 when it is.
    HRESULT Process(const int16_t* input, int32_t bytes);
    // The frame when complete (its samples: GetFrameSize), else null / 0.
    const int16_t* HasFrame() const;
    int32_t GetFrameSize() const;
    // Hands the frame out: the samples beyond it move to the front.
    void NextFrame();
    double GetRatio() const { return ratio_; }
    int64_t GetTotal() const { return total_; }
    uint32_t GetStep() const { return step_; }

private:
    struct PairState {
        int32_t fraction = 0x10000;
        int16_t lastLeft = 0;
        int16_t lastRight = 0;
    };
    int32_t Interpolate(PairState& pair, const int16_t* input, int32_t inputFrames, int16_t* output, int32_t stride);

    int32_t channels_ = 0;
    double ratio_ = 0.0;
    uint32_t step_ = 0;
    double samplesPerFrame_ = 0.0;
    std::vector<int16_t> output_;
    int32_t filled_ = 0;
    int32_t nextFrameSize_ = 0;
    int64_t framesDone_ = 0;
    int64_t total_ = 0;
    PairState pairs_[3];
};

// Where a run spent its time, in seconds: mixing (and resampling) the sound,
// rendering the pictures, and the exporter's encoding and writing of both.
struct ExportTimes {
    double calcAudio = 0.0;
    double render = 0.0;
    double encode = 0.0;
    double combineHalf = 0.0;  // interleaving the two fields of an interlaced export
};

class CExportEngine {
public:
    CExportEngine();
    ~CExportEngine();
    CExportEngine(const CExportEngine&) = delete;
    CExportEngine& operator=(const CExportEngine&) = delete;

    // One export; 0 or a negative result. The engine can run any number of
    // exports one after another.
    HRESULT Run(const TExportEngineSettings& settings);
    // After a run that did not fail (E_FAIL otherwise).
    HRESULT GetFileCount(uint32_t* count) const;
    HRESULT GetFileName(uint32_t index, char* buffer, uint32_t size) const;
    HRESULT GetRange(int64_t* start, int64_t* length) const;

    bool Cancelled() const { return cancelled_; }
    // The text of the last run's failure (the exporter's reason where it gave one).
    const std::string& FailureText() const { return failureText_; }
    // Pictures of unchanged MPEG objects the exporter copied inside the frame loop.
    int64_t MpegCopiedFrames() const { return mpegCopied_; }
    // A DV export with references: the list of the movie's pieces (kept
    // until the next run, with the sound file it names), and the frames only
    // listed, not written; null and 0 without references.
    CSmartCopier* DvReferences() const { return dvReferences_.get(); }
    int64_t DvReferencedFrames() const { return dvReferenced_; }
    // Pictures the last run had the video engine render.
    int64_t RenderedFrames() const { return renderedFrames_; }
    // Pieces the last run's whole-movie MPEG copy handed to the exporter (0: the frame loop ran).
    int32_t SmartCopySegments() const { return smartCopySegments_; }
    const ExportTimes& Times() const { return times_; }
    int64_t FramesWritten() const { return framesWritten_; }
    // The settings the run used, with the chosen file name.
    const TExportEngineSettings& Settings() const { return settings_; }

private:
    void Reset();
    void BindExporter();
    void Prepare();
    void PrepareSettingsOldWay();
    void CheckExporterInfo();
    void DetermineRange();
    void PushAspectRatio();
    void HintForGapsWhileExporting();
    void SetMaxFileSize();
    void PrepareResampler();
    void StartExport();
    void AllocateVideoBuffers();
    void EndExport();
    void FinishExport();
    void OpenExportedFile();
    void ReleaseAll();
    void ShowResultMessage();
    void OpenProgress();
    void CloseProgress();
    void StepProgress();
    void RunFrameLoop();
    // The whole movie copied from unchanged MPEG sources instead of the frame loop.
    void RunMpegSmartCopy(const ExportSegmentAnalysis& analysis);
    // After a failure: the exporter drops its unfinished file.
    void DropWriter();
    // A DV export with references (export_dv_references.cpp): the copier
    // set up and the sound exported first into its own file.
    void PrepareDvReferences();
    void ExportDvReferenceSound(const std::string& soundFile);
    // The frame only listed as a piece of its source: true when no picture is to be written.
    bool ListDvReferenceFrame(int64_t position);
    void NoteDvRenderedFrame(int64_t position);
    void InitWriter();
    void CloseWriter();
    void CheckSplit();
    void AfterFrame();
    void StartNextFile();
    void StepWriteVideoFrame(int64_t frameIndex, int64_t position);
    // A frame of an unchanged still picture, its picture rendered once for
    // all the frames that show it; false when the frame is to be rendered.
    bool StepWriteStill(int64_t frameIndex, int64_t position);
    void RenderPicture(uint8_t* pixels, int64_t position, const char* where);
    const int16_t* MixFrameAudio(int32_t samples, int32_t* count);
    void WriteAudio(int16_t* buffer, int32_t count, int64_t position);
    HRESULT CheckCancel();
    void CheckAudioModeForExporter();
    uint32_t GetFrameRequestFlags() const;
    bool Flag(uint64_t bit) const { return (settings_.exportFlags & bit) != 0; }
    void RemoveOwnFiles();
    // Steps of the run beside the frame loop (export_engine_steps.cpp).
    void SetReaderColorFormats();
    void RestoreReaderColorFormats();
    void WriteChapterInfo();
    void ForgetChapters();
    void ConnectExporterProgress();
    void RecordUsage();
    void HandOutputToClipboard();
    void TransferToDevice();
    std::vector<std::string> SplitterFiles() const;
    uint8_t* FrameTarget();
    std::string ExporterFailureText() const;

    TExportEngineSettings settings_{};
    ProjektInfo* project_ = nullptr;
    IQZVideoExport* exporter_ = nullptr;
    video_export::IQZUserInterfaceCallback* ui_ = nullptr;
    IQZExportSettings* exportSettings_ = nullptr;
    IQZParameter* parameter_ = nullptr;
    IQZStatus* status_ = nullptr;
    IQZFrameBufferProvider* frameBuffers_ = nullptr;
    IQZExportFileSplitter* splitter_ = nullptr;  // an exporter that splits its files itself
    IQZStillExport* still_ = nullptr;             // an exporter that writes a still picture again itself
    const PlayListEntry* stillObject_ = nullptr;  // the still picture the exporter holds
    bool stillRefused_ = false;                   // ... or does not want to
    bool exporterShowsProgress_ = false;  // the exporter took the progress over
    bool readerFormatsSet_ = false;
    bool chaptersGiven_ = false;  // the exporter holds this run's chapter list
    MediaFormatInfo info_{};
    int32_t width_ = 0;
    int32_t height_ = 0;
    int64_t rangeStart_ = -1;
    int64_t rangeLength_ = -1;
    bool rangeSet_ = false;
    std::vector<uint8_t> videoBuffer_;  // the 40-byte header and the bottom-up rows
    std::vector<uint8_t> secondField_;  // the second field's rows of an interlaced export
    IQZVideoAllocator* allocator_ = nullptr;
    std::unique_ptr<PullMixdown> mixdown_;
    std::unique_ptr<CExportAudioResampler> resampler_;
    std::unique_ptr<ExportDvSmartCopy> dvCopy_;  // a DV export with smart render, while its file is open
    std::unique_ptr<ExportMpegSmartRender> mpegCopy_;  // a partly unchanged MPEG movie, while its file is open
    int64_t mpegCopied_ = 0;
    std::unique_ptr<CSmartCopier> dvReferences_;
    int64_t dvReferenced_ = 0;
    int64_t renderedFrames_ = 0;
    int32_t smartCopySegments_ = 0;
    std::vector<int16_t> audioBuffer_;  // one frame's mixed sound, for the mono conversion
    uint64_t maxFileSize_ = 0;
    bool cancelled_ = false;
    bool writerOpen_ = false;
    bool progressOpen_ = false;
    bool exportStarted_ = false;
    bool failedWithMessage_ = false;  // the user was told already
    bool writerFailed_ = false;       // an exporter call failed
    bool outputExisted_ = false;      // the current file was there before the run
    std::string outputFileName_;
    uint64_t byteCounter_ = 0;
    int64_t framesWritten_ = 0;
    bool splitRequest_ = false;
    int32_t spaceCountdown_ = 0;
    int64_t currentPosition_ = 0;
    HRESULT result_ = kExportResultPending;
    std::string failureText_;
    std::vector<std::string> outputFiles_;
    ExportTimes times_;
    // The project's state the run changes and gives back.
    uint32_t savedProjectFlags_ = 0;
    double savedFrameRate_ = 0.0;
};

// The one entry of every export: a movie, its sound alone, or one picture.
// A request without picture (export flag 16, or a fixed sound format in the
// record, as the audio export and the device presets give) runs as a
// sound-only export (export_driver.h); every other request runs the engine.
class CExport {
public:
    CExport() = default;
    virtual ~CExport() = default;
    CExport(const CExport&) = delete;
    CExport& operator=(const CExport&) = delete;

    // Runs the request; 0 or a negative HRESULT. The request receives the
    // file that was written (or chosen).
    virtual HRESULT Export(TExportParams* params);
    // The same for a request the caller keeps as it is.
    HRESULT Export(const TExportParams& params);
    // Valid after a run that did not fail (E_FAIL otherwise).
    virtual HRESULT GetFileCount(uint32_t* count) const;
    virtual HRESULT GetFileName(uint32_t index, char* buffer, uint32_t size) const;
    virtual HRESULT GetRange(int64_t* start, int64_t* length) const;
    const CExportEngine& Engine() const { return engine_; }

private:
    CExportEngine engine_;
    bool ok_ = false;
    bool soundOnly_ = false;      // the last run was a sound-only export
    std::string soundFile_;       // its file (empty for a measuring run)
    int64_t soundStart_ = 0;
    int64_t soundLength_ = 0;
};

}  // namespace movie_export
