/*
 * Runs a movie export from the choice of exporter to the finished files. CExport sends sound-only
 * requests to a run of their own and the others to CExportEngine::Run, which binds, prepares,
 * starts and writes in a fixed order. A failing step throws CInfoException; Run turns it into
 * result_, so success, failure and cancel share one path that restores the project and releases
 * the interfaces. The frame loop pulls mixed sound, tries the ways of copying a picture before
 * rendering it, and writes the picture before its sound. CExportAudioResampler stands between
 * mixdown and writer when the sample rates differ.
 */
#include "export/export_engine.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "core/dialogs/info_exception.h"
#include "core/dialogs/requester_questions.h"
#include "core/files/path_helpers_names.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "engine/audio/play/mixdown_pull.h"
#include "engine/audio/play/play_transport.h"
#include "engine/audio/play/play_unit.h"
#include "engine/video/export/export_bounce_log.h"
#include "engine/video/export/export_checks.h"
#include "engine/video/export/export_helpers.h"
#include "engine/video/export/export_module_params.h"
#include "engine/video/export/export_project_checks.h"
#include "engine/video/export/export_user_interface.h"
#include "engine/video/export/still_export.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/frames/video_frame.h"
#include "engine/video/frames/video_frame_format.h"
#include "engine/video/render/video_engine.h"
#include "export/export_driver.h"
#include "export/dv_smart_copier.h"
#include "export/export_dv_smart_copy.h"
#include "export/export_mpeg_smart_render.h"
#include "export/export_segments.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/editing/gap_detection.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/projects/project_save_services.h"
#include "model/records/program_settings.h"
#include "platform/audio/screen_saver.h"
#include "platform/base/media_subtypes.h"
#include "platform/ui/message_queue.h"

namespace movie_export {

namespace {

constexpr const char* kPrefix = "ExportEngine: ";
// Project flags of a running export.
constexpr uint32_t kProjectExporting = 0x8000;
// Cleared when an export starts. They are saved together with the exporting bit, so EndExport can
// bring back the state from before the run.
constexpr uint32_t kProjectExportCleared = 0x10000 | 0x20000;
constexpr uint32_t kProjectExportFlags = kProjectExporting | kProjectExportCleared;
// Property word bits of the exporter's format record.
constexpr uint32_t kPropertySingleFrame = 0x100000;
// The free space a frame needs before the next check.
constexpr int64_t kSpaceNeed = 20ll << 20;
// CheckSplit asks for a new file when less than this is left below the limit: with a limit of 100
// MiB, once more than 90 MiB are written.
constexpr uint64_t kSplitReserve = 10ull << 20;
// IQZParameter's switch of a 5.1 exporter to stereo.
constexpr uint32_t kParamSwitch51ToStereo = 36;

// Ends the current step with a result code and an optional reason; an empty text goes to the
// exception as null. Run is where these exceptions end. RunFrameLoop catches them on the way only
// to put the project back, and then throws them again.
[[noreturn]] void Throw(HRESULT hr, const std::string& text = {}) {
    CInfoException e(hr, text.empty() ? nullptr : text.c_str());
    TraceLine("%s(%d): CInfoException created/thrown: 0x%.8x\n", "vidx_export", __LINE__, static_cast<unsigned>(hr));
    throw e;
}
void Check(HRESULT hr, const std::string& text = {}) {
    if (FAILED(hr)) Throw(hr, text);
}

// The desktop's screen saver, asked once per export; "not available" once per run of the program.
class DesktopPowerSaving final : public IExportPowerSaving {
public:
    void Suspend() override {
        if (inhibit_.Request("Exporting a movie")) return;
        // exchange gives false to the first failing call only, so the log gets this line once
        // however many exports follow.
        if (!noted_.exchange(true))
            TraceLine("%skeeping the screen on is not available: %s\n", kPrefix, inhibit_.WhyNot().c_str());
    }
    void Restore() override { inhibit_.Release(); }

private:
    plat::audio::ScreenSaverInhibit inhibit_;
    std::atomic<bool> noted_{false};
};

// Not owned; null selects the desktop's control. It has to stay the same through an export,
// because Suspend and Restore each look it up again and would otherwise reach two different
// objects.
IExportPowerSaving* g_power = nullptr;
std::atomic<ExportShutDown> g_shutDown{nullptr};
std::atomic<ExportFileOpener> g_fileOpener{nullptr};

IExportPowerSaving& PowerSaving() {
    static DesktopPowerSaving desktop;
    return g_power != nullptr ? *g_power : desktop;
}

// The mask bit alone is not enough: an exporter may set it and still leave fields at zero. The
// sample width is not looked at here; PrepareResampler tests it when it matters.
bool IsCompleteAudio(const MediaFormatInfo& info) {
    return (info.mask & kFormatGroupAudio) != 0 && info.audioFormatTag != 0 && info.audioChannels != 0 &&
           info.audioSamplesPerSecond != 0 && info.audioAverageBytesPerSecond != 0 && info.audioBlockAlign != 0;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The folder part of a path ("." for a bare name).
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // A slash at position 0 would leave an empty folder name, so "/movie.mpg" lies in "/".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string WithExtension(const std::string& path, const std::string& extension) {
    if (extension.empty()) return path;
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot counts only behind the last slash. With the extension "mpg", "/a/film.old" becomes
    // "/a/film.mpg", while "/a.b/film" keeps its folder's dot and becomes "/a.b/film.mpg".
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? path.substr(0, dot) : path;
    return stem + "." + extension;
}

double SecondsSince(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Paint messages only, as any long loop on the user-interface thread does.
void PumpPaintMessages() {
    MSG m;
    // The filter takes WM_PAINT alone, so clicks and keys stay in the queue and start nothing in
    // the middle of a frame. The bound of 64 keeps a window that repaints itself without end from
    // holding up the export.
    for (int i = 0; i < 64 && PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i) DispatchMessage(&m);
}

}  // namespace

void SetExportPowerSaving(IExportPowerSaving* control) { g_power = control; }
void SetExportShutDown(ExportShutDown shutDown) { g_shutDown.store(shutDown); }
ExportShutDown InstalledExportShutDown() { return g_shutDown.load(); }
void SetExportFileOpener(ExportFileOpener opener) { g_fileOpener.store(opener); }

// Decides from its arguments and two flag words alone and changes nothing. A run that was split,
// cancelled, silent, nested or marked as a pass does not open its result, nor does one followed by
// a transfer or a shutdown. Past these tests the exporter kind decides, and a WAV file is opened
// only with up to two channels.
bool ShouldOpenExportedFile(const TExportEngineSettings& settings, int32_t programOptions, size_t files,
                            bool cancelled, uint32_t exporterKind, uint32_t channels) {
    if (files != 1 || cancelled || (programOptions & kProgramOptionOpenExportedFile) == 0) return false;
    if (settings.transferMode != 0 || settings.shutDownMode != 0) return false;
    constexpr uint64_t kPassesSilentNested = kExportVideoPassFlag | kExportAudioPassFlag | kExportSilent | kExportNested;
    if ((settings.exportFlags & kPassesSilentNested) != 0) return false;
    switch (exporterKind) {
        case 1: case 2: case 32: case 64: case 256: case 4096: case 0x8000: case 0x10000: case 0x40000:
        case 0x80000: case 0x2000000: case 0xB000000:
            return true;
        case kExportFormatWav:
            return channels <= 2;
        default:
            return false;
    }
}

// --- CExportAudioResampler ----------------------------------------------------

HRESULT CExportAudioResampler::Init(int32_t sourceRate, int32_t exportRate, double frameRate, int32_t sampleSize,
                                    int32_t channels) {
    TraceLine("Video export resampling init: lSrcSampleRate=%d, lExportSampleRate=%d, double dExportFrameRate=%.3f, "
              "iSampleSize=%d, iChannels=%d\n",
              sourceRate, exportRate, frameRate, sampleSize, channels);
    // Emptied before the checks, so a refused Init leaves an object that Process and HasFrame turn
    // down by their test for an empty buffer.
    output_.clear();
    if (sampleSize != 16 || (channels != 2 && channels != 6) || sourceRate <= 0 || exportRate <= 0 ||
        !(frameRate > 0.0))
        return E_FAIL;
    // ratio_ is output samples per input sample. step_ is the reverse in 16.16 fixed point: how
    // far the input moves for one output sample. From 44100 to 48000 Hz the ratio is about 1.088
    // and the step is 65536 * 44100 / 48000 = 60211 after truncation, a little under one input
    // sample.
    ratio_ = static_cast<double>(exportRate) / static_cast<double>(sourceRate);
    step_ = static_cast<uint32_t>(65536.0 / ratio_);
    // Usually not a whole number: 44100 Hz at 29.97 frames/s give about 1471.47 samples a frame.
    // NextFrame spreads the fraction over the frames.
    samplesPerFrame_ = exportRate / frameRate;
    if (!(ratio_ > 0.0) || !(samplesPerFrame_ > 0.0)) return E_FAIL;
    channels_ = channels;
    // Room for one frame and one mixed buffer beyond it.
    const size_t frames = static_cast<size_t>(samplesPerFrame_ + 1) * 4 + 16;
    output_.assign(frames * static_cast<size_t>(channels), 0);
    filled_ = 0;
    framesDone_ = 0;
    total_ = 0;
    // The first frame's size, rounded to nearest: 1471.47 becomes 1471.
    nextFrameSize_ = static_cast<int32_t>(samplesPerFrame_ + 0.5);
    for (PairState& pair : pairs_) pair = PairState{};
    return S_OK;
}

// Linear interpolation for one left/right pair. pair.fraction is the 16.16 position between the
// last and the current input frame; from 0x10000 on, the next input frame is due. With a step of
// 60211 and a fraction of 0, the first output is the last frame itself and the second lies
// 60211/65536 of the way to the current one. Then the sum 120422 passes 65536, one input frame is
// taken, and 54886 remains. The state stays in pair, so consecutive buffers join without a jump.
int32_t CExportAudioResampler::Interpolate(PairState& pair, const int16_t* input, int32_t inputFrames,
                                           int16_t* output, int32_t stride) {
    // stride in samples between frames; the pair's left sample at [0], right at [1].
    int32_t produced = 0;
    int32_t at = -1;  // the current input frame, -1 before the first
    int16_t currentLeft = pair.lastLeft, currentRight = pair.lastRight;
    // What is left of output_ behind filled_. Process raises filled_ only after its last pair, so
    // each pair of a 5.1 buffer sees the same room.
    const int32_t room = static_cast<int32_t>(output_.size() / static_cast<size_t>(channels_)) - filled_;
    for (;;) {
        while (pair.fraction >= 0x10000) {
            pair.fraction -= 0x10000;
            // Before the first input frame of this call there is nothing to move up: last still
            // holds the end of the previous buffer, which the new first frame is interpolated
            // from.
            if (at >= 0) {
                pair.lastLeft = currentLeft;
                pair.lastRight = currentRight;
            }
            ++at;
            if (at >= inputFrames) {
                pair.fraction += 0x10000;  // not consumed: the next call starts on its first frame
                return produced;
            }
            currentLeft = input[static_cast<size_t>(at) * static_cast<size_t>(stride)];
            currentRight = input[static_cast<size_t>(at) * static_cast<size_t>(stride) + 1];
        }
        if (produced >= room) return produced;
        const int32_t f = pair.fraction;
        const auto dl = static_cast<int16_t>(currentLeft - pair.lastLeft);
        const auto dr = static_cast<int16_t>(currentRight - pair.lastRight);
        // Halfway, with a fraction of 0x8000, a last value of 1000 and a current one of 2000 give
        // 1000 + (1000 * 32768 >> 16) = 1500.
        output[static_cast<size_t>(produced) * static_cast<size_t>(stride)] =
            static_cast<int16_t>(pair.lastLeft + ((dl * f) >> 16));
        output[static_cast<size_t>(produced) * static_cast<size_t>(stride) + 1] =
            static_cast<int16_t>(pair.lastRight + ((dr * f) >> 16));
        pair.fraction += static_cast<int32_t>(step_);
        ++produced;
    }
}

// Takes one mixed buffer and answers 1 when more input is needed or 0 when a frame is ready. It
// refuses input while a finished frame waits, so NextFrame has to be called between a ready frame
// and the next Process.
HRESULT CExportAudioResampler::Process(const int16_t* input, int32_t bytes) {
    if (input == nullptr || bytes <= 0 || output_.empty() || !(ratio_ > 0.0) || !(samplesPerFrame_ > 0.0) ||
        filled_ >= nextFrameSize_)
        return E_FAIL;
    // Two bytes a sample. Bytes that do not fill a whole sample frame are ignored.
    const int32_t inputFrames = bytes / (2 * channels_);
    int16_t* out = output_.data() + static_cast<size_t>(filled_) * static_cast<size_t>(channels_);
    int32_t produced = 0;
    if (channels_ == 2) {
        produced = Interpolate(pairs_[0], input, inputFrames, out, 2);
    } else {
        // The three pairs got equal states in Init and see the same number of input frames, so
        // they produce equal counts and the last count stands for all of them.
        for (int p = 0; p < 3; ++p) produced = Interpolate(pairs_[p], input + 2 * p, inputFrames, out + 2 * p, 6);
    }
    filled_ += produced;
    return filled_ < nextFrameSize_ ? 1 : 0;
}

// The pointer leads into output_ and holds GetFrameSize() sample frames until NextFrame moves the
// rest forward.
const int16_t* CExportAudioResampler::HasFrame() const {
    return !output_.empty() && filled_ >= nextFrameSize_ ? output_.data() : nullptr;
}

int32_t CExportAudioResampler::GetFrameSize() const { return filled_ >= nextFrameSize_ ? nextFrameSize_ : 0; }

// Drops the finished frame and sets the size of the following one. It counts the frame as
// delivered without testing that it was complete, so it belongs after a HasFrame that gave a
// pointer.
void CExportAudioResampler::NextFrame() {
    const int32_t size = nextFrameSize_;
    if (filled_ > size) {
        // Samples beyond the frame already belong to the next one. The two areas can overlap,
        // hence memmove.
        std::memmove(output_.data(), output_.data() + static_cast<size_t>(size) * static_cast<size_t>(channels_),
                     static_cast<size_t>(filled_ - size) * static_cast<size_t>(channels_) * sizeof(int16_t));
        filled_ -= size;
    } else {
        filled_ = 0;
    }
    ++framesDone_;
    total_ += size;
    // The size comes from the exact end of the next frame minus what was delivered, so rounding
    // errors do not add up. At 1471.47 samples a frame the sizes run 1471, 1472, 1471, and the
    // total stays within half a sample of the exact value.
    nextFrameSize_ = static_cast<int32_t>((framesDone_ + 1) * samplesPerFrame_ - static_cast<double>(total_) + 0.5);
}

// --- CExportEngine ------------------------------------------------------------

CExportEngine::CExportEngine() { Reset(); }

// Normally finds nothing to do, because Run has released everything and set the pointers to null.
CExportEngine::~CExportEngine() { ReleaseAll(); }

// Sets the results and counters of a run back so that one engine can export repeatedly. The
// interface pointers are not touched here: ReleaseAll at the end of the previous Run has cleared
// them.
void CExportEngine::Reset() {
    ClearExportEngineSettings(&settings_);
    info_ = MakeFormatRequest(kFormatGroupsAll);
    result_ = kExportResultPending;
    rangeStart_ = rangeLength_ = -1;
    rangeSet_ = false;
    cancelled_ = false;
    framesWritten_ = 0;
    dvReferences_.reset();
    dvReferenced_ = 0;
    mpegCopy_.reset();
    mpegCopied_ = 0;
    renderedFrames_ = 0;
    smartCopySegments_ = 0;
    byteCounter_ = 0;
    outputFileName_.clear();
    outputFiles_.clear();
    failureText_.clear();
    failedWithMessage_ = false;
    writerFailed_ = false;
    times_ = ExportTimes{};
}

// What follows the try block happens after success, failure and cancel alike, and its order
// matters: the project's flags go back first, the files of a failed run are removed while the
// splitter can still name them, and the interfaces are released after the message that may need
// the run's data.
HRESULT CExportEngine::Run(const TExportEngineSettings& settings) {
    PowerSaving().Suspend();
    Reset();
    CopyExportEngineSettings(&settings_, &settings);
    const auto started = std::chrono::steady_clock::now();
    try {
        // The order is fixed: Prepare works with the pointers that BindExporter fetched, and
        // StartExport allocates buffers by the picture size that Prepare read.
        BindExporter();
        Prepare();
        StartExport();
        OpenProgress();
        TraceLine("%sexport started (%s)\n", kPrefix, outputFileName_.c_str());
        // Unchanged MPEG material that the exporter copies replaces the frame loop.
        const ExportSegmentAnalysis analysis =
            Flag(kExportNoVideo) || Flag(kExportSingleFrame)
                ? ExportSegmentAnalysis{}
                : AnalyseExportRange(project_, rangeStart_, rangeLength_, exporter_, info_);
        // In mode 1 the MPEG copy writes the whole movie and no frame loop runs. In any other mode
        // the loop decides frame by frame what can be copied.
        if (analysis.mode == 1) {
            RunMpegSmartCopy(analysis);
        } else {
            // Has to come before the loop: InitWriter sets up the DV copy only when there are no
            // DV references.
            PrepareDvReferences();
            RunFrameLoop();
        }
        CloseProgress();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // The length of the written movie for the log: 250 frames at 25 frames/s are 10.0 seconds.
        const double length = info_.frameRate > 0.0 ? static_cast<double>(framesWritten_) / info_.frameRate : 0.0;
        TraceLine("%sexport finished successful (Dur=%.1fs/ExpLen=%.1fs%s)\n", kPrefix, seconds, length, "");
        // Still inside the try block, so an exception from these last steps makes the whole run
        // count as failed.
        FinishExport();
        result_ = S_OK;
    } catch (const CInfoException& e) {
        result_ = e.GetResult();
        if (e.GetInfo() != nullptr) failureText_ = e.GetInfo();
        e.LogContext(3, "ExportEngine: export finished");
        if (result_ == video_export::kExportCancelledByUser) cancelled_ = true;
    }
    // Open only after a failure or cancel; the successful way has closed it above.
    if (progressOpen_) CloseProgress();
    EndExport();
    PowerSaving().Restore();
    // Needs outputFiles_ and the splitter, so it stands before ReleaseAll.
    if (FAILED(result_)) RemoveOwnFiles();
    ShowResultMessage();
    ReleaseAll();
    const int32_t mode = settings_.shutDownMode;
    // Mode 1 shuts down after a success, mode 2 after a failure and mode 3 after either. settings_
    // can still be read here because ReleaseAll leaves it alone.
    if ((mode == 1 && SUCCEEDED(result_)) || (mode == 2 && FAILED(result_)) || mode == 3) {
        if (ExportShutDown shutDown = g_shutDown.load()) {
            shutDown();
        } else {
            TraceLine("%sshutting the computer down after an export is not available\n", kPrefix);
        }
    }
    return result_;
}

// Fetches everything the run holds by reference: the exporter, the user interface and the
// exporter's optional interfaces. It also settles which configuration flags apply, since later
// steps trust Flag() without asking again which interfaces exist.
void CExportEngine::BindExporter() {
    const bool direct = Flag(kExportDirect);
    if (direct && settings_.exporter == nullptr) Throw(E_FAIL, "direct export without an exporter");
    if (direct && (Flag(kExportStatusFromExporter) || Flag(kExportZazuMode)))
        Throw(E_FAIL, "direct export with a configuration of its own");
    project_ = settings_.project;
    if (project_ == nullptr) Throw(E_INVALIDARG, "no project");
    if (project_->pi_Type != PI_TYPE_VIRTUAL) {
        if (!Flag(kExportSilent)) ShowMessageID(kStringOnlyForMovies, MB_OK);
        // Keeps ShowResultMessage from opening a second box for the same failure.
        failedWithMessage_ = true;
        Throw(E_INVALIDARG, LoadStringLogged(kStringOnlyForMovies));
    }
    // An exporter from the caller gets a reference of the run's own, while the one a factory made
    // is taken over as it comes. Either way the run holds one reference, which ReleaseAll gives
    // back.
    if (settings_.exporter != nullptr) {
        exporter_ = settings_.exporter;
        exporter_->AddRef();
    } else {
        if (settings_.exporterFactory == nullptr) Throw(E_INVALIDARG, "no exporter and no factory");
        exporter_ = settings_.exporterFactory();
        if (exporter_ == nullptr) {
            // The module pool has logged why; the user learns that this export cannot run.
            if (!Flag(kExportSilent))
                ShowMessageText("This export is not available: its export module could not be loaded.", MB_OK);
            failedWithMessage_ = true;
            Throw(E_POINTER, "the exporter's factory made none");
        }
    }
    // The project knows its exporter for the run (the host object answers it to modules).
    video_export::SetProjectCurrentExporter(project_, exporter_);
    // A user interface from the caller is shared by reference; otherwise the run makes its own on
    // top of the global one. ReleaseAll releases whichever it is.
    if (settings_.userInterface != nullptr) {
        ui_ = settings_.userInterface;
        ui_->AddRef();
    } else {
        video_export::CGlobalUserInterface& global = video_export::GlobalUserInterface();
        global.AddRef();
        ui_ = new video_export::CExportUserInterface(&global);
    }
    // The results are not tested: by COM's rules a pointer stays null when the exporter lacks the
    // interface, and later steps test the pointer. Each interface that is found carries a
    // reference which ReleaseAll returns.
    exporter_->QueryInterface(IID_IQZExportSettings, reinterpret_cast<void**>(&exportSettings_));
    exporter_->QueryInterface(IID_IQZParameter, reinterpret_cast<void**>(&parameter_));
    exporter_->QueryInterface(IID_IQZStatus, reinterpret_cast<void**>(&status_));
    exporter_->QueryInterface(IID_IQZFrameBufferProvider, reinterpret_cast<void**>(&frameBuffers_));
    exporter_->QueryInterface(IID_IQZExportFileSplitter, reinterpret_cast<void**>(&splitter_));
    exporter_->QueryInterface(IID_IQZStillExport, reinterpret_cast<void**>(&still_));
    // What the exporter was configured by: given whole, or through its status.
    if (direct) settings_.exporterFlags |= kExporterConfigured;
    // Comes after the direct case on purpose of effect: without a status interface the exporter
    // does not count as configured, not even in a direct export.
    if (status_ == nullptr) {
        settings_.exportFlags &= ~kExportStatusFromExporter;
        settings_.exporterFlags &= ~kExporterConfigured;
    } else if (Flag(kExportStatusFromExporter)) {
        settings_.exporterFlags |= kExporterConfigured;
    }
    // With the flag gone, DetermineRange treats the run like one without that mode.
    if (exportSettings_ == nullptr) settings_.exportFlags &= ~kExportZazuMode;
}

// The steps build on each other. The output name is settled first because SetMaxFileSize needs it;
// the exporter's format comes before the range, whose single-frame length depends on the frame
// rate; and the range comes before the gap check that searches it. The project is marked as
// exporting only afterwards, in StartExport.
void CExportEngine::Prepare() {
    // Tested again in CheckExporterInfo, because the exporter's own properties can switch off
    // sound or pictures too.
    if (Flag(kExportNoAudio) && Flag(kExportNoVideo)) Throw(E_INVALIDARG, "neither sound nor pictures to export");
    outputFileName_.clear();
    if (!Flag(kExportNoOutputFile)) {
        outputFileName_ = settings_.fileName;
        // A number is added only when the wanted name is taken; a free name stays as the caller
        // gave it.
        if (Flag(kExportNumberedName) && !outputFileName_.empty() && FileExists(outputFileName_))
            Check(video_export::MakeNumberedFileName(&outputFileName_, false), "no free numbered name");
        // A direct export skips this step and with it the file dialog, so it must bring its own
        // file name.
        if (!Flag(kExportDirect)) PrepareSettingsOldWay();
        if (outputFileName_.empty()) Throw(E_INVALIDARG, "no output file");
        const std::string folder = FolderOf(outputFileName_);
        if (!video_export::IsExistingFolder(folder.c_str())) {
            if (!video_export::CreateExportFolder(folder.c_str())) Throw(E_FAIL, FormatText("Path ('%s') not exists!", folder.c_str()));
            TraceLine("%spath ('%s') had not been exist -> created\n", kPrefix, folder.c_str());
        }
    }
    CheckExporterInfo();
    DetermineRange();
    PushAspectRatio();
    SetReaderColorFormats();
    HintForGapsWhileExporting();
    SetMaxFileSize();
    PrepareResampler();
    WriteChapterInfo();
    video_export::StartBouncePerformanceLog(project_);
}

// Gives the movie to the exporter and, when the caller named no file, asks the user for one. The
// dialog comes back until a usable name is chosen; closing it ends the run as a cancel.
void CExportEngine::PrepareSettingsOldWay() {
    const HRESULT set = exporter_->SetSource(project_, sizeof(ProjektInfo), settings_.sourceOption,
                                            settings_.exporterFlags, nullptr);
    if (FAILED(set)) {
        // Lets ShowResultMessage name the file and the exporter's reason; without this mark it
        // stays silent for codes that have no text of their own.
        writerFailed_ = true;
        std::string why = ExporterFailureText();
        Throw(set, why.empty() ? "the exporter refused the movie" : why);
    }
    // S_FALSE is a success code and passes the FAILED test above, so a cancel in the exporter's
    // own dialog has to be caught apart.
    if (set == S_FALSE) Throw(video_export::kExportCancelledByUser, "CExportEngine::PrepareSettingsOldWay: user cancel");
    if (!outputFileName_.empty()) return;
    std::string extension = settings_.title;
    // The title field serves as the extension when it is filled; otherwise the exporter is asked
    // for its own.
    if (extension.empty()) {
        MediaFormatInfo info = MakeFormatRequest(kFormatGroupExtension);
        // strnlen bounds the read, so an extension that fills the whole field without a closing
        // zero is taken correctly.
        if (SUCCEEDED(exporter_->GetExportInfo(&info, nullptr)) && (info.mask & kFormatGroupExtension) != 0)
            extension.assign(info.extension, strnlen(info.extension, sizeof info.extension));
    }
    std::string name = std::filesystem::path(project_->pi_FileName).filename().string();
    if (name.empty()) name = "Movie";
    name = WithExtension(name, extension);
    std::string folder = ProjectLookupServices().GetFolderByType(7, project_);
    for (;;) {
        std::string path;
        if (ProjektSaveServices().ShowFileDialogById(path, kStringExportTitle, folder, name, settings_.fileFilterId,
                                                     kFileDialogSave) != 1)
            Throw(video_export::kExportCancelledByUser, "CExportEngine::PrepareSettingsOldWay: user cancel");
        // Applied again to what the user typed, so the test for an existing file sees the final
        // name: "film.avi" becomes "film.mpg" for an "mpg" exporter.
        path = WithExtension(path, extension);
        // Kept for another round of the loop, so the dialog opens again with the folder and name
        // just entered.
        folder = FolderOf(path);
        name = std::filesystem::path(path).filename().string();
        if (FileExists(path)) {
            const std::string question =
                FormatText(LoadStringLogged(kStringFileExistsOverwrite).c_str(), ShortenPath(path, 40, false).c_str());
            if (AskTwoButtonsSecondDefault(question.c_str(), kStringOverwrite, kStringCancel, 0) != 1) continue;
            // The old file stays until the new one is complete; it must be a
            // file that a finished export can take the place of.
            struct stat st {};
            if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(folder.c_str(), W_OK) != 0) {
                ShowMessageID(kStringCannotDeleteFile, MB_OK);
                continue;
            }
        }
        outputFileName_ = path;
        // CExport::Export reads the name back from the settings and hands it to its caller.
        CopyPathField(settings_.fileName, sizeof settings_.fileName, path.c_str());
        return;
    }
}

// Reads the exporter's format into info_, fills what it left out with values the rest of the run
// can rely on, and throws when a needed value is missing or out of range. The exporter's
// properties are added to the caller's flags.
void CExportEngine::CheckExporterInfo() {
    info_ = MakeFormatRequest(kFormatGroupsAll);
    HRESULT hr = exporter_->GetExportInfo(&info_, nullptr);
    if (Flag(kExportDirect) && FAILED(hr)) Throw(hr, "the exporter gives no format");
    // An exporter without a complete sound format is offered 16-bit stereo PCM at the project's
    // rate, at 48000 Hz with 4 bytes a block and 192000 bytes a second, and is then asked for its
    // format again.
    if (FAILED(hr) || !IsCompleteAudio(info_)) {
        AudioWaveFormat proposal{1, 2, static_cast<uint32_t>(project_->pi_Periods),
                                 static_cast<uint32_t>(project_->pi_Periods) * 4u, 4, 16, 0};
        Check(exporter_->GetSubObjects(&proposal, 0), "the exporter takes no sound format");
        info_ = MakeFormatRequest(kFormatGroupsAll);
        Check(exporter_->GetExportInfo(&info_, nullptr), "the exporter gives no format");
    }
    width_ = info_.frame[2] - info_.frame[0];
    height_ = info_.frame[3] - info_.frame[1];
    if ((info_.mask & kFormatGroupProperties) == 0) Throw(E_FAIL, "the exporter gives no properties");
    // Sound that is still incomplete is no failure: the export goes on without it, provided there
    // are pictures.
    if (!IsCompleteAudio(info_)) {
        settings_.exportFlags |= kExportNoAudio;
    } else {
        Check(video_export::CheckAudioAc3(exporter_, settings_.exporterFlags), "CExportEngine::CheckAudioAc3 failed!");
        // Has to come before the gaps below are filled, because it may read info_ anew and would
        // wipe the filled-in values.
        CheckAudioModeForExporter();
    }
    const bool audioOnly = (info_.properties & kExportPropertyAudioOnly) != 0 || Flag(kExportNoVideo);
    if ((info_.mask & kFormatGroupAspect) != 0) {
        // Written as a negated range so that a NaN is refused as well.
        if (!(info_.aspectRatio >= 0.1 && info_.aspectRatio <= 10.0)) Throw(E_FAIL, "aspect ratio out of range");
    } else if (audioOnly || (info_.mask & kFormatGroupFrame) == 0) {
        info_.aspectRatio = 1.0;
    } else {
        // A frame without an aspect ratio: square pixels.
        info_.aspectRatio = height_ > 0 ? static_cast<double>(width_) / height_ : 1.0;
    }
    if ((info_.mask & kFormatGroupFrameRate) != 0) {
        if (!(info_.frameRate >= 0.00001 && info_.frameRate <= 100.0)) Throw(E_FAIL, "frame rate out of range");
    } else if (audioOnly) {
        // Sound alone still needs a frame rate, since it paces the frame loop: 25 makes blocks of
        // a twenty-fifth of a second.
        info_.frameRate = 25.0;
    } else {
        Throw(E_FAIL, "the exporter gives no frame rate");
    }
    if ((info_.mask & kFormatGroupFieldOrder) != 0) {
        if (info_.fieldOrder > 2) Throw(E_FAIL, "unknown field order");
    } else {
        info_.fieldOrder = 0;
        info_.mask |= kFormatGroupFieldOrder;
    }
    // These properties only add restrictions; a flag the caller has set is not taken back here.
    if ((info_.properties & kPropertySingleFrame) != 0) settings_.exportFlags |= kExportSingleFrame;
    if ((info_.properties & kExportPropertyNoAudio) != 0) settings_.exportFlags |= kExportNoAudio;
    if ((info_.properties & kExportPropertyAudioOnly) != 0) settings_.exportFlags |= kExportNoVideo;
    if (Flag(kExportNoAudio) && Flag(kExportNoVideo)) Throw(E_FAIL, "neither sound nor pictures to export");
    if (!Flag(kExportNoVideo) && (width_ <= 0 || height_ <= 0)) Throw(E_FAIL, "the exporter gives no picture size");
}

// Settles on one or two channels. One channel is made from the stereo mix in WriteAudio; six are
// accepted only as a starting point for the switch to stereo.
void CExportEngine::CheckAudioModeForExporter() {
    const uint16_t channels = info_.audioChannels;
    if (channels == 1 || channels == 2) return;
    if (channels != 6) Throw(E_FAIL, "Check surround compatibility - VIP <-> Exporter: unknown channel count");
    // The arrangement's mixdown is stereo: a 5.1 exporter must switch to stereo.
    if (parameter_ == nullptr) Throw(kExportSurroundMismatch, "the exporter wants 5.1 sound and cannot switch to stereo");
    const int32_t one = 1;
    // A refusal is only logged. What counts is the format read again below, so an exporter that
    // ends up with one or two channels passes in any case.
    if (FAILED(parameter_->SetParameter(kParamSwitch51ToStereo, kParameterInteger, &one, sizeof one, 0)))
        TraceLine("%s SetParameter(PAI_ENC_SWITCH_51_TO_STEREO) failed!\n", "Check surround compatibility - VIP <-> Exporter:");
    info_ = MakeFormatRequest(kFormatGroupsAll);
    Check(exporter_->GetExportInfo(&info_, nullptr), "the exporter gives no format");
    if (info_.audioChannels != 1 && info_.audioChannels != 2)
        Throw(kExportSurroundMismatch, "the exporter wants 5.1 sound and cannot switch to stereo");
}

// Sets the start and length of the export in samples of the project's rate, not of the exporter's.
// A negative start or a length of zero or less ends the run, whichever way the range was found.
void CExportEngine::DetermineRange() {
    int64_t start = 0, length = 0;
    if (Flag(kExportSingleFrame)) {
        // The picture at the play cursor: one frame's samples.
        start = GetPlayCursorPosition(project_);
        // One sample short of a frame: 48000 Hz at 25 frames/s give 1919. The frame loop makes one
        // pass for it, which covers 1920 samples, and then ends.
        length = info_.frameRate > 0.0 ? static_cast<int64_t>(project_->pi_Periods / info_.frameRate - 1.0) : 0;
    } else if (settings_.rangeMode == kExportRangeAsk) {
        const bool doNotAsk = Flag(kExportDirect) || Flag(kExportZazuMode) || Flag(kExportSilent);
        video_export::AskExportRange(project_, &start, &length, doNotAsk);
    } else if (settings_.rangeMode == kExportRangeExplicit) {
        start = settings_.rangeStart;
        length = settings_.rangeLength;
    } else {
        start = 0;
        length = GetEndOfLastObject(project_, 0);
    }
    if (start < 0 || length <= 0) Throw(E_FAIL, "No valid bouncing range!");
    rangeStart_ = start;
    rangeLength_ = length;
    rangeSet_ = true;
}

// Warns of stretches without a picture inside the range, once the range is known and before
// anything is written. Silent, sound-only and single-picture runs are not asked.
void CExportEngine::HintForGapsWhileExporting() {
    if (Flag(kExportSilent) || Flag(kExportNoVideo) || Flag(kExportSingleFrame)) return;
    const GapResult gaps = CountGapsInProject(project_, kMaterialVisual, static_cast<int32_t>(rangeStart_),
                                              static_cast<int32_t>(rangeStart_ + rangeLength_));
    if (gaps.gr_Count <= 0) return;
    std::string title = std::filesystem::path(project_->pi_FileName).stem().string();
    // This is where the longest gap starts, not how long it is. The cast keeps the product in 64
    // bits: in 32 bits it would overflow from sample 2147484 on, under a minute into a 48000 Hz
    // movie.
    const int64_t longestMs = static_cast<int64_t>(gaps.gr_LongestStart) * 1000 / std::max(project_->pi_Periods, 1);
    const std::string text = FormatText(LoadStringLogged(kStringGapsInMovie).c_str(), title.c_str(), gaps.gr_Count,
                                        video_export::FormatMillisecondsHMS(longestMs).c_str(),
                                        LoadStringLogged(kStringIgnore).c_str(), LoadStringLogged(kStringJumpToGap).c_str(),
                                        LoadStringLogged(kStringCancel).c_str());
    const int answer = AskThreeButtonsRemembered(text.c_str(), kStringIgnore, kStringCancel, kStringJumpToGap,
                                                 "HintForGapsWhileExporting", nullptr, 0);
    // Only answer 1 lets the export go on. Any other ends it as a cancel by the user, and answer 5
    // first moves the play cursor to the gap so that it can be looked at.
    if (answer == 1) return;
    if (answer == 5) SetPlayCursorKeepingRange(project_, gaps.gr_LongestStart);
    Throw(video_export::kExportCancelledByUser, "the movie has sections without a picture");
}

// Tells the exporter the project's aspect ratio if it says that it accepts one. A failure is
// logged and the export goes on with the exporter's own value.
void CExportEngine::PushAspectRatio() {
    if (Flag(kExportNoAspectPush) || exportSettings_ == nullptr) return;
    ExportFormatSettings caps = MakeFormatSettings();
    caps.groups = kSettingsGroupCapabilities;
    if (FAILED(exportSettings_->DoWithSettings(&caps, kSettingsGroupCapabilities | kSettingsGet))) {
        TraceLine("%s %s (aspect ratio)\n", kPrefix, "Cannot push film settings to exporter");
        return;
    }
    if ((caps.capabilities[0] & kCapabilityAcceptsAspect) == 0) return;
    ExportFormatSettings aspect = MakeFormatSettings();
    aspect.groups = kSettingsGroupAspect;
    aspect.aspectRatio = project_->pi_AspectRatio;
    if (FAILED(exportSettings_->DoWithSettings(&aspect, kSettingsGroupAspect | kSettingsSet)))
        TraceLine("%s %s (aspect ratio)\n", kPrefix, "Cannot push film settings to exporter");
}

// Works out the size limit of a file, where 0 stands for no limit, and starts the list of written
// files with the first name.
void CExportEngine::SetMaxFileSize() {
    if (Flag(kExportNoOutputFile)) return;
    if (outputFileName_.empty()) Throw(E_FAIL, "no output file");
    // A negative answer is turned into 0 before the cast, which would otherwise make it a huge
    // limit.
    uint64_t limit = static_cast<uint64_t>(std::max<int64_t>(video_export::GetMaxFileSizeOfPath(outputFileName_.c_str()), 0));
    if (info_.formatCode == 1 || info_.formatCode == kExportFormatWav) limit = std::min<uint64_t>(limit, 2000000000ull);
    // The caller's limit can replace a missing one or lower an existing one, but not raise it: 4
    // GB by the path and 1 GB by the caller give 1 GB.
    if (settings_.maxFileSize != 0 && (limit == 0 || settings_.maxFileSize < limit)) limit = settings_.maxFileSize;
    maxFileSize_ = limit;
    TraceLine("%sMax file size = %u\n", kPrefix, static_cast<unsigned>(limit));
    outputFiles_.assign(1, outputFileName_);
    // An exporter that splits its files itself is given the limit; its list is the run's.
    if (splitter_ != nullptr && !Flag(kExportKeepSplitterSize)) splitter_->SetSplitSize(limit, 0);
    byteCounter_ = 0;
    // Zero makes the first CheckSplit look at the free space at once instead of waiting for a
    // countdown.
    spaceCountdown_ = 0;
}

void CExportEngine::PrepareResampler() {
    const int32_t exportRate = static_cast<int32_t>(info_.audioSamplesPerSecond);
    // Without a resampler MixFrameAudio passes the mixed samples through unchanged, which is right
    // when both rates agree.
    if (Flag(kExportNoAudio) || exportRate == project_->pi_Periods) {
        resampler_.reset();
        return;
    }
    if (info_.audioBitsPerSample != 16)
        Throw(kExportResampleNeeds16Bit, "16 != ex_Vsi.vsi_wBitsPerSample -> no resampling");
    if (resampler_ == nullptr) resampler_ = std::make_unique<CExportAudioResampler>();
    // A mono exporter is resampled in stereo as well; WriteAudio folds the two channels
    // afterwards.
    if (FAILED(resampler_->Init(project_->pi_Periods, exportRate, info_.frameRate, 16,
                                info_.audioChannels == 6 ? 6 : 2)))
        Throw(E_FAIL, "the resampler cannot be set up");
}

// Stops playback and marks the project and the program as exporting. EndExport undoes the marks.
void CExportEngine::StartExport() {
    if (IsPlayingNow(nullptr, 0)) {
        StopPlaybackNow(0);
        // Playback gets up to ten waits of 100 ms, about a second, to come to rest before the
        // export gives up.
        for (int waited = 0; waited < 1000 && IsPlayingNow(nullptr, 0); waited += 100)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (IsPlayingNow(nullptr, 0)) Throw(E_FAIL, "CExportEngine::IsPlayingAndStopIt failed");
    }
    savedProjectFlags_ = project_->pi_Flags & kProjectExportFlags;
    project_->pi_Flags = (project_->pi_Flags & ~kProjectExportCleared) | kProjectExporting;
    video_export::SetExportRunning(true);
    // Set before the allocation below, which can throw: EndExport then knows that there are marks
    // to take back.
    exportStarted_ = true;
    AllocateVideoBuffers();
}

void CExportEngine::AllocateVideoBuffers() {
    if (Flag(kExportNoVideo)) return;
    // Rows are padded to a multiple of four bytes, as a Windows bitmap needs: a width of 722 has
    // 2166 bytes of pixels and a row of 2168.
    const uint32_t row = (static_cast<uint32_t>(width_) * 3 + 3) & ~3u;
    // Header and pixels lie in one block, because the exporter gets a single pointer to the header
    // and finds the pixels right behind it.
    videoBuffer_.assign(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(row) * static_cast<size_t>(height_), 0);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width_;
    // A positive height means bottom-up rows; RenderPicture turns top-down frames to match.
    header.biHeight = height_;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = 0;
    header.biSizeImage = row * static_cast<uint32_t>(height_);
    std::memcpy(videoBuffer_.data(), &header, sizeof header);
    // An interlaced export renders its second field apart.
    if (info_.fieldOrder == 1 || info_.fieldOrder == 2)
        secondField_.assign(static_cast<size_t>(row) * static_cast<size_t>(height_), 0);
    allocator_ = CreateVideoAllocator("Export");
    if (allocator_ == nullptr) Throw(E_OUTOFMEMORY, "no frame pool");
}

// Can be called in any state: the first part suits a run that never started, and the flag lets the
// second part happen once per StartExport. Of the project's flags only the saved export bits are
// put back, so changes to other flags made during the run are kept.
void CExportEngine::EndExport() {
    // Also after a run that failed in its preparation.
    RestoreReaderColorFormats();
    if (project_ != nullptr) video_export::EndBouncePerformanceLog(project_);
    if (!exportStarted_) return;
    exportStarted_ = false;
    if (project_ != nullptr)
        project_->pi_Flags = (project_->pi_Flags & ~kProjectExportFlags) | savedProjectFlags_;
    video_export::SetExportRunning(false);
}

void CExportEngine::FinishExport() {
    // The run's files are complete: nothing of them is removed any more.
    if (splitter_ != nullptr) outputFiles_ = SplitterFiles();
    for (const std::string& file : outputFiles_) TraceLine("%swritten: %s\n", kPrefix, file.c_str());
    // A sound pass writes no usage record; the steps below still run for it.
    if (!Flag(kExportAudioPassFlag)) RecordUsage();
    HandOutputToClipboard();
    TransferToDevice();
    OpenExportedFile();
}

void CExportEngine::OpenExportedFile() {
    const int32_t options = ProgramSettingsSnapshot().ProgramOptions;
    if (!ShouldOpenExportedFile(settings_, options, outputFiles_.size(), cancelled_, info_.formatCode,
                                info_.audioChannels))
        return;
    // Read once into a local, so that the pointer tested is also the pointer called even if
    // another thread installs a new opener.
    ExportFileOpener opener = g_fileOpener.load();
    if (opener == nullptr) {
        TraceLine("%sopening the exported file is not available (%s)\n", kPrefix, outputFiles_.front().c_str());
        return;
    }
    // The file as one argument of the desktop's opener, never through a shell.
    if (!opener({"xdg-open", outputFiles_.front()}))
        TraceLine("%sthe exported file could not be opened (%s)\n", kPrefix, outputFiles_.front().c_str());
}

void CExportEngine::RemoveOwnFiles() {
    // The file being written went with its writer; the finished parts of a
    // split go now. A file that was there before the run is never among them.
    for (size_t i = 0; i + 1 < outputFiles_.size(); ++i) {
        // The loop's bound leaves out the last name, which is the file being written. Adding to i
        // instead of subtracting from size() keeps an empty list from wrapping round. The
        // error_code form of remove reports a failure without throwing.
        std::error_code ec;
        if (std::filesystem::remove(outputFiles_[i], ec))
            TraceLine("%sremoved the part of the failed export: %s\n", kPrefix, outputFiles_[i].c_str());
    }
    // An exporter that split itself closed its parts: every one after the first goes.
    if (splitter_ != nullptr) {
        const std::vector<std::string> parts = SplitterFiles();
        for (size_t i = 1; i < parts.size(); ++i) {
            std::error_code ec;
            if (std::filesystem::remove(parts[i], ec))
                TraceLine("%sremoved the part of the failed export: %s\n", kPrefix, parts[i].c_str());
        }
    }
}

// Gives back what the run holds and sets each pointer to null, so a second call does nothing. The
// copy helpers go first because they work with the exporter, and the exporter goes last.
void CExportEngine::ReleaseAll() {
    dvCopy_.reset();
    mpegCopy_.reset();
    mixdown_.reset();
    resampler_.reset();
    videoBuffer_.clear();
    videoBuffer_.shrink_to_fit();
    secondField_.clear();
    secondField_.shrink_to_fit();
    audioBuffer_.clear();
    if (allocator_ != nullptr) allocator_->Release();
    allocator_ = nullptr;
    if (exportSettings_ != nullptr) exportSettings_->Release();
    exportSettings_ = nullptr;
    if (parameter_ != nullptr) parameter_->Release();
    parameter_ = nullptr;
    if (status_ != nullptr) {
        // The callback is taken out before the release, as the exporter may live on through the
        // caller's reference and must not report to an engine that has finished.
        status_->SetNotify(nullptr);
        status_->Release();
    }
    status_ = nullptr;
    exporterShowsProgress_ = false;
    if (frameBuffers_ != nullptr) frameBuffers_->Release();
    frameBuffers_ = nullptr;
    if (splitter_ != nullptr) splitter_->Release();
    splitter_ = nullptr;
    if (still_ != nullptr) still_->Release();
    still_ = nullptr;
    stillObject_ = nullptr;
    ForgetChapters();
    if (ui_ != nullptr) ui_->Release();
    ui_ = nullptr;
    // Cleared only if this run's exporter is still the registered one, so an entry made by someone
    // else in the meantime stays.
    if (project_ != nullptr && exporter_ != nullptr &&
        video_export::GetProjectCurrentExporter(project_) == exporter_)
        video_export::SetProjectCurrentExporter(project_, nullptr);
    if (exporter_ != nullptr) exporter_->Release();
    exporter_ = nullptr;
}

// Asks the exporter for the reason of its last failure. The text is empty when it has no parameter
// interface, refuses the question or answers with something other than text, and callers then fall
// back on a general wording.
std::string CExportEngine::ExporterFailureText() const {
    if (parameter_ == nullptr) return {};
    char text[512] = {};
    uint32_t type = 0, size = sizeof text;
    if (FAILED(parameter_->GetParameter(kExporterParamLastError, &type, text, &size, 0)) || type != kParameterText)
        return {};
    // Ends the text even if the exporter filled the buffer to its last byte.
    text[sizeof text - 1] = '\0';
    return text;
}

void CExportEngine::ShowResultMessage() {
    if (Flag(kExportSilent) || SUCCEEDED(result_) || failedWithMessage_) return;
    long id = 0;
    // Compared as unsigned because these codes have the top bit set and are negative as an
    // HRESULT.
    switch (static_cast<uint32_t>(result_)) {
        case 0x80040007: id = kStringDiskFull; break;
        case 0x80040009: id = kStringSmartRenderFailed; break;
        case 0x8004000F: id = kStringVideoCodecFailed; break;
        case 0x80040010: id = kStringAudioCodecFailed; break;
        case 0x8004000B:
        case 0x8004000C: id = kStringSurroundNotReady; break;
        case 0x8004000D: id = kStringResampleNeeds16Bit; break;
        default: break;
    }
    if (id != 0) {
        ShowMessageID(id, MB_OK);
        return;
    }
    // A cancel says nothing; a failure of the exporter names the file and the reason.
    if (result_ == video_export::kExportCancelledByUser || !writerFailed_) return;
    const std::string text = FormatText("The export into the file\n'%s'\nfailed: %s", outputFileName_.c_str(),
                                        failureText_.empty() ? "the exporter gave no reason" : failureText_.c_str());
    ShowMessageText(text.c_str(), MB_OK);
}

// Opens the progress display, unless the run is to show none. Cancelling does not depend on it:
// CheckCancel asks the user interface in either case.
void CExportEngine::OpenProgress() {
    if (Flag(kExportNoProgress) || Flag(kExportQuiet)) return;
    if (ui_ == nullptr) Throw(E_FAIL, "no user interface");
    ConnectExporterProgress();
    std::string text = settings_.statusText;
    if (text.empty()) text = LoadStringLogged(kStringMixingDown);
    // The display counts milliseconds of the movie, so 480000 samples at 48000 Hz make a total of
    // 10000. StepProgress reports in the same unit.
    const int64_t total = rangeLength_ * 1000 / std::max(project_->pi_Periods, 1);
    ui_->OpenProgress(text.c_str(), 0, static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)));
    // Takes back a failure that RunFrameLoop may have left in a shared user interface, which could
    // otherwise stop this run at its first CheckCancel.
    HRESULT clear = S_OK;
    ui_->SetMode(video_export::kUiModeSetContinueResult, &clear, sizeof clear);
    progressOpen_ = true;
}

void CExportEngine::CloseProgress() {
    if (!progressOpen_) return;
    // Cleared first, so Run can call this again after an error without refreshing twice.
    progressOpen_ = false;
    if (ui_ != nullptr) ui_->Refresh();
}

void CExportEngine::StepProgress() {
    if (!progressOpen_ || ui_ == nullptr || exporterShowsProgress_) return;
    const int64_t done = (currentPosition_ - rangeStart_) * 1000 / std::max(project_->pi_Periods, 1);
    ui_->SetProgress(static_cast<int32_t>(std::min<int64_t>(done, INT32_MAX)));
}

HRESULT CExportEngine::CheckCancel() {
    if (ui_ == nullptr) return S_OK;
    HRESULT hr = ui_->CheckContinue();
    // 1 is a success code for FAILED, so it is turned into the cancel code before the test below.
    if (hr == 1) hr = video_export::kExportCancelledByUser;
    if (FAILED(hr)) {
        cancelled_ = hr == video_export::kExportCancelledByUser;
        return hr;
    }
    return S_OK;
}

// The video engine renders an export's frame as the preview's: no request flags.
uint32_t CExportEngine::GetFrameRequestFlags() const { return 0; }

// Opens the writer for outputFileName_, at the start of the loop and again for every further file
// of a split. The copy helpers are made anew each time, because the exporter has to learn about
// coded input before it opens.
void CExportEngine::InitWriter() {
    const bool withAudio = !Flag(kExportNoAudio) && IsCompleteAudio(info_);
    const AudioWaveFormat audio = FormatInfoAudio(info_);
    // The expected number of pictures: 480000 samples at 48000 Hz and 25 frames/s give 250. It is
    // worked out from the whole range, also for a later part of a split.
    const int64_t frames = static_cast<int64_t>(static_cast<double>(rangeLength_) * info_.frameRate /
                                                std::max(project_->pi_Periods, 1));
    // Without a picture buffer the header is null, which tells the exporter that no video comes
    // and keeps both copy helpers off.
    const auto* header = videoBuffer_.empty() ? nullptr : reinterpret_cast<const BITMAPINFOHEADER*>(videoBuffer_.data());
    // Has to be asked before the writer creates the file; DropWriter uses the answer to leave a
    // file alone that was there before.
    outputExisted_ = FileExists(outputFileName_);
    // A new file holds no still picture yet.
    stillObject_ = nullptr;
    // Unchanged DV material is copied: the exporter takes coded frames only when told before it opens.
    dvCopy_ = header != nullptr && dvReferences_ == nullptr ? ExportDvSmartCopy::Start(exporter_, info_, outputFileName_)
                                                            : nullptr;
    // Unchanged MPEG objects of a movie not copied whole: their pictures are copied frame by frame.
    mpegCopy_.reset();
    mpegCopy_ = header != nullptr && dvCopy_ == nullptr
                    ? ExportMpegSmartRender::Start(exporter_, info_, project_, rangeStart_, rangeLength_)
                    : nullptr;
    const HRESULT hr = exporter_->InitWriter(outputFileName_.c_str(), header, frames, withAudio ? &audio : nullptr,
                                             settings_.exporterFlags);
    if (FAILED(hr)) {
        writerFailed_ = true;
        Throw(hr, ExporterFailureText());
    }
    // Set only after success, so CloseWriter and DropWriter leave a writer alone that did not
    // open.
    writerOpen_ = true;
    spaceCountdown_ = 0;
}

void CExportEngine::CloseWriter() {
    if (!writerOpen_) return;
    // Cleared before the call: if closing throws, DropWriter finds nothing open and does not close
    // a second time.
    writerOpen_ = false;
    const HRESULT hr = exporter_->CloseWriter();
    // The user can still cancel while the exporter finishes its file, so this is not treated as a
    // failure of the writer.
    if (hr == video_export::kExportCancelledByUser) {
        cancelled_ = true;
        Throw(hr, "user cancel");
    }
    if (FAILED(hr)) {
        writerFailed_ = true;
        Throw(hr, ExporterFailureText());
    }
}

// Runs before a frame is written and only notes the wish for a new file. AfterFrame acts on it
// once the sound is written too, so a frame's picture and sound end up in the same file.
void CExportEngine::CheckSplit() {
    splitRequest_ = false;
    if (Flag(kExportNoOutputFile)) return;
    // The free space is not looked up for every frame: the check receives the countdown by address
    // and sets when the next one is due.
    if (--spaceCountdown_ <= 0) {
        const HRESULT space = video_export::CheckOutputDiskSpace(outputFileName_.c_str(), &spaceCountdown_, kSpaceNeed);
        if (space == video_export::kExportDiskFull) Throw(space, "not enough space on the output volume");
    }
    // An exporter with its own splitter is left to split by itself. A limit of 0 never asks for a
    // new file.
    if (splitter_ == nullptr && maxFileSize_ != 0 && byteCounter_ + kSplitReserve > maxFileSize_) splitRequest_ = true;
}

void CExportEngine::AfterFrame() {
    if (splitRequest_) StartNextFile();
    video_export::LogBounceObjectProgress(project_, currentPosition_);
}

// Closes the full file and goes on in one with a numbered name. The size count starts at zero
// again, while the frame loop's position in the movie runs on.
void CExportEngine::StartNextFile() {
    byteCounter_ = 0;
    CloseWriter();
    std::string next = outputFileName_;
    Check(video_export::MakeNumberedFileName(&next, false), "no free numbered name for the next part");
    outputFileName_ = next;
    // Listed before the writer opens. If opening fails, the finished part is no longer the last
    // entry, and RemoveOwnFiles takes it away with the other parts.
    outputFiles_.push_back(next);
    // The references of the finished file end there; the next file's begin.
    if (dvReferences_ != nullptr) {
        dvReferences_->FinishSegments(project_);
        dvReferences_->SetOutputFile(next.c_str());
    }
    InitWriter();
}

// Gives the sound of one frame, straight from the mixdown or by way of the resampler. The result
// points into a buffer of one of them, so it has to be written before the next frame is fetched.
// count is in the exporter's samples, while samples is in the project's.
const int16_t* CExportEngine::MixFrameAudio(int32_t samples, int32_t* count) {
    if (resampler_ == nullptr) {
        const int16_t* mixed = mixdown_->Next(samples);
        if (mixed == nullptr) Throw(E_FAIL, "the mixdown failed");
        *count = samples;
        return mixed;
    }
    // One mixed buffer may not fill a resampled frame, so mixing goes on until it does. Surplus
    // samples wait in the resampler for the next frame.
    while (resampler_->HasFrame() == nullptr) {
        const int16_t* mixed = mixdown_->Next(samples);
        if (mixed == nullptr) Throw(E_FAIL, "the mixdown failed");
        // Two bytes for each sample of each channel. The answer 1, "more input needed", is no
        // failure.
        if (FAILED(resampler_->Process(mixed, samples * 2 * mixdown_->Channels()))) Throw(E_FAIL, "resampling failed");
    }
    *count = resampler_->GetFrameSize();
    return resampler_->HasFrame();
}

void CExportEngine::WriteAudio(int16_t* buffer, int32_t count, int64_t position) {
    if (info_.audioChannels == 1) {
        // The stereo mix written as one channel, in place.
        for (int32_t i = 0; i < count; ++i) {
            // Both values are read before the result is stored, and index i never runs ahead of 2
            // * i, so folding in place destroys nothing that is still needed. The 32-bit sum
            // cannot overflow: 30000 and 30000 add up to 60000 and give 30000.
            const int32_t left = buffer[2 * i], right = buffer[2 * i + 1];
            buffer[i] = static_cast<int16_t>(Flag(kExportMonoLeft)    ? left
                                             : Flag(kExportMonoRight) ? right
                                                                      : (left + right) >> 1);
        }
    }
    uint32_t bytes = 0;
    const uint32_t pass = Flag(kExportAudioPassFlag) ? kExportAnalysisPass : 0;
    const auto encodeStart = std::chrono::steady_clock::now();
    const HRESULT hr = exporter_->WriteAudioBuffer(kExportUnitSamples, position, buffer, static_cast<uint32_t>(count),
                                                   &bytes, pass);
    times_.encode += SecondsSince(encodeStart);
    if (FAILED(hr)) {
        writerFailed_ = true;
        Throw(hr, ExporterFailureText());
    }
    // Sound counts toward the split limit just as the pictures do.
    byteCounter_ += bytes;
}

// Renders the movie at a position into bottom-up RGB24 rows of the export's size. pixels must have
// room for height_ padded rows; the header in front of them is not touched.
void CExportEngine::RenderPicture(uint8_t* pixels, int64_t position, const char* where) {
    VideoFrameFormat format;
    format.Clear();
    format.Set(MEDIASUBTYPE_RGB24, width_, height_, info_.aspectRatio);
    IQZVideoFrame* frame = nullptr;
    const auto renderStart = std::chrono::steady_clock::now();
    // Another render (the preview finishing its frame) holds the engine for a moment.
    for (int attempt = 0; attempt < 200 && frame == nullptr; ++attempt) {
        // Up to 200 attempts with 10 ms between them, so a busy engine is waited for some two
        // seconds before the export fails.
        frame = GetVIPVideoFrame(project_, static_cast<int32_t>(position), &format, GetFrameRequestFlags(), allocator_);
        if (frame == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    times_.render += SecondsSince(renderStart);
    if (frame == nullptr) Throw(E_FAIL, std::string(where) + ": DrawRealTimeBMPandAVI_ == NULL !");
    ++renderedFrames_;
    const BitmapInfoHeader* from = frame->GetBitmapInfoHeader();
    const int32_t rows = from->biHeight < 0 ? -from->biHeight : from->biHeight;
    // A wider frame is accepted and cut at the right by the row copy below; the number of rows has
    // to fit exactly. A negative height only says that the rows run from the top.
    if (from->biWidth < width_ || rows != height_ || from->biBitCount != 24) {
        // Released here because the exception would skip the release at the end.
        frame->Release();
        Throw(E_FAIL, std::string(where) + ": DrawRealTimeBMPandAVI_ delivers a wrong BITMAPINFOHEADER");
    }
    // Each side has its own stride, since the rendered frame may be wider: 10 pixels take 30 bytes
    // and a row of 32.
    const size_t fromStride = (static_cast<size_t>(from->biWidth) * 3 + 3) / 4 * 4;
    const size_t toStride = (static_cast<size_t>(width_) * 3 + 3) / 4 * 4;
    const uint8_t* bits = frame->GetBits();
    for (int32_t y = 0; y < height_; ++y) {
        // Our buffer is bottom-up: its row y is picture row height-1-y.
        const int32_t fromRow = from->biHeight < 0 ? height_ - 1 - y : y;
        std::memcpy(pixels + toStride * static_cast<size_t>(y), bits + fromStride * static_cast<size_t>(fromRow),
                    static_cast<size_t>(width_) * 3);
    }
    frame->Release();
}

// Writes a frame of a still picture without rendering it again. False means that the caller has to
// produce the frame in another way.
bool CExportEngine::StepWriteStill(int64_t frameIndex, int64_t position) {
    const ExportSegment segment = ExportSegmentAt(project_, static_cast<int32_t>(position));
    if (segment.kind != ExportSegmentKind::Still || segment.object == nullptr) {
        // Forgetting the object makes the same picture be set anew when it turns up again after
        // other material.
        stillObject_ = nullptr;
        return false;
    }
    if (segment.object != stillObject_) {
        // The first frame of the picture: rendered once, into the engine's own buffer.
        stillObject_ = segment.object;
        stillRefused_ = false;
        const double samplesPerFrame = project_->pi_Periods / info_.frameRate;
        // The picture's end is cut to the range, so the exporter is not promised frames that will
        // not come: 240000 samples left at 1920 a frame are 125 frames.
        const int64_t end = std::min<int64_t>(segment.object->ple_EndZeit, rangeStart_ + rangeLength_);
        const auto frames = samplesPerFrame > 0.0 ? static_cast<int64_t>((end - position) / samplesPerFrame) : 0;
        // Goes into videoBuffer_ because SetStillPicture takes header and pixels as one block.
        RenderPicture(videoBuffer_.data() + sizeof(BITMAPINFOHEADER), position, "CExportEngine::StepWriteStill");
        const HRESULT set = still_->SetStillPicture(kExportUnitFrames, std::max<int64_t>(frames, 1), videoBuffer_.data(), 0);
        if (FAILED(set)) {
            writerFailed_ = true;
            Throw(set, ExporterFailureText());
        }
        // A success code other than S_OK is a polite no. It is remembered for this object, so the
        // exporter is not asked again for each of its frames.
        stillRefused_ = set != S_OK;
    }
    if (stillRefused_) return false;
    uint32_t bytes = 0;
    const uint32_t pass = Flag(kExportVideoPassFlag) ? kExportVideoPass : 0;
    const auto encodeStart = std::chrono::steady_clock::now();
    const HRESULT hr = still_->WriteStillFrame(kExportUnitFrames, frameIndex, &bytes, pass);
    times_.encode += SecondsSince(encodeStart);
    if (FAILED(hr)) {
        writerFailed_ = true;
        Throw(hr, ExporterFailureText());
    }
    if (hr != S_OK) {
        stillRefused_ = true;  // the rest of the picture is rendered
        return false;
    }
    byteCounter_ += bytes;
    return true;
}

// Tries the ways to deliver a picture in turn: still picture, DV reference, DV copy, MPEG copy,
// and rendering last. The first that takes the frame ends the method, so the order must not let
// two of them write the same frame. A failure on any way throws; only a refusal leads on to the
// next.
void CExportEngine::StepWriteVideoFrame(int64_t frameIndex, int64_t position) {
    if (still_ != nullptr && StepWriteStill(frameIndex, position)) return;
    if (dvReferences_ != nullptr && ListDvReferenceFrame(position)) return;
    if (dvCopy_ != nullptr) {
        uint32_t copiedBytes = 0;
        const HRESULT copied = dvCopy_->WriteFrame(project_, position, rangeStart_ + rangeLength_, frameIndex, &copiedBytes);
        if (FAILED(copied)) {
            writerFailed_ = true;
            Throw(copied, ExporterFailureText());
        }
        // S_FALSE falls through to the ways below; nothing has been counted for the frame yet.
        if (copied == S_OK) {
            byteCounter_ += copiedBytes;
            return;
        }
    }
    if (mpegCopy_ != nullptr) {
        uint32_t copiedBytes = 0;
        const HRESULT copied = mpegCopy_->WriteFrame(project_, position, &copiedBytes);
        if (FAILED(copied)) {
            writerFailed_ = true;
            Throw(copied, ExporterFailureText());
        }
        if (copied == S_OK) {
            byteCounter_ += copiedBytes;
            ++mpegCopied_;
            return;
        }
    }
    // The target begins with a bitmap header, so the pixels start right behind it.
    uint8_t* target = FrameTarget();
    uint8_t* pixels = target + sizeof(BITMAPINFOHEADER);
    // AllocateVideoBuffers fills secondField_ only for an interlaced export, so an empty one means
    // whole frames.
    if (secondField_.empty()) {
        RenderPicture(pixels, position, "CExportEngine::StepWriteVideoFrame");
    } else {
        // Two fields half a frame apart, each at the nearest field boundary;
        // the second field's rows replace every other row of the first.
        const double field = project_->pi_Periods / (2.0 * info_.frameRate);
        // At 48000 Hz and 29.97 frames/s a field lasts 800.8 samples and half is rounded up to
        // 801. For a frame at 0 the second field is then sought at 801, the nearest boundary is
        // number 1, and the picture is taken at sample 800.
        const auto half = static_cast<int64_t>(std::ceil(field));
        for (int f = 0; f < 2; ++f) {
            // A single picture keeps both fields at the position asked for, so nothing moves
            // between its rows.
            int64_t at = position;
            if (!Flag(kExportSingleFrame))
                at = static_cast<int64_t>(std::llround(static_cast<double>(position + f * half) / field) * field);
            RenderPicture(f == 0 ? pixels : secondField_.data(), at, "CExportEngine::StepWriteVideoFrame");
        }
        const auto combineStart = std::chrono::steady_clock::now();
        video_export::CombineFields(reinterpret_cast<const BITMAPINFOHEADER*>(videoBuffer_.data()), pixels,
                                    secondField_.data(), info_.fieldOrder != 1);
        times_.combineHalf += SecondsSince(combineStart);
    }
    uint32_t bytes = 0;
    const uint32_t pass = Flag(kExportVideoPassFlag) ? kExportVideoPass : 0;
    const auto encodeStart = std::chrono::steady_clock::now();
    const HRESULT hr = exporter_->WriteVideoFrame(kExportUnitFrames, frameIndex, target, &bytes, pass);
    times_.encode += SecondsSince(encodeStart);
    if (FAILED(hr)) {
        writerFailed_ = true;
        Throw(hr, ExporterFailureText());
    }
    byteCounter_ += bytes;
    // Noted only after the write succeeded, so a frame that failed is not recorded.
    if (dvReferences_ != nullptr) NoteDvRenderedFrame(position);
}

// Writes the range frame by frame and, if a size limit asks for it, over several files. It changes
// the project's frame rate for its duration, so it keeps an exception until the project is
// restored and only then throws it on to Run.
void CExportEngine::RunFrameLoop() {
    ProjektInfo* pi = project_;
    savedFrameRate_ = pi->pi_FrameRate;
    framesWritten_ = 0;
    const double frameRate = info_.frameRate;
    if (!(frameRate > 0.0)) Throw(E_FAIL, "no frame rate");
    const int32_t rate = pi->pi_Periods;
    if (rate <= 0) Throw(E_FAIL, "the project has no sample rate");
    const double samplesPerFrame = rate / frameRate;
    // The range is not allowed to be longer than the project when the project knows its size.
    const int64_t length = pi->pi_Size > 0 ? std::min<int64_t>(rangeLength_, pi->pi_Size) : rangeLength_;
    HRESULT failure = S_OK;
    std::optional<CInfoException> kept;
    pi->pi_FrameRate = frameRate;
    try {
        InitWriter();
        if (!Flag(kExportNoAudio)) {
            const int32_t channels = info_.audioChannels == 6 ? 6 : 2;
            // The largest number of samples a frame can ask for, with one to spare: 1601.6 samples
            // a frame give 1603, while the counts below alternate between 1601 and 1602.
            const int32_t most = static_cast<int32_t>(samplesPerFrame) + 2;
            mixdown_ = std::make_unique<PullMixdown>();
            // Reaches two frames and one second past the end, because the last frame may run
            // beyond the range and the resampler may pull further buffers to fill its own.
            const int64_t end = rangeStart_ + length + 2 * most + rate;
            if (!mixdown_->Open(pi, rangeStart_, end, most, channels))
                Throw(channels == 6 ? kExportSurroundMismatch : E_FAIL, "the mixdown cannot be prepared");
            // Only mono needs a buffer of its own: WriteAudio folds the channels in place and must
            // not change the mixer's samples.
            if (info_.audioChannels == 1) audioBuffer_.assign(static_cast<size_t>(most) * 8, 0);
        }
        int64_t total = length;
        // With a resampler the loop counts in the exporter's samples: 480000 at 48000 Hz become
        // about 441000 at 44100 Hz.
        if (resampler_ != nullptr) total = static_cast<int64_t>(static_cast<double>(total) * resampler_->GetRatio());
        currentPosition_ = rangeStart_;
        int64_t samplesDone = 0;
        int64_t frameIndex = 0;
        const double exportSamplesPerFrame = info_.audioSamplesPerSecond / frameRate;
        // Ends when no more than one sample is left, so a remainder from rounding does not produce
        // an extra frame.
        while (static_cast<uint64_t>(total) > static_cast<uint64_t>(samplesDone + 1)) {
            if (const HRESULT go = CheckCancel(); FAILED(go)) Throw(go, "user cancel");
            // Counts through all files, unlike frameIndex. The sample boundaries below therefore
            // stay those of the whole movie after a split.
            const int64_t n = framesWritten_;
            // With sound, a frame's length is the difference of two truncated boundaries. At
            // 1601.6 samples a frame the boundaries are 0, 1601, 3203 and 4804, giving 1601, 1602
            // and 1601 samples, so sound and picture do not drift apart.
            int64_t samples = Flag(kExportNoAudio)
                                  ? static_cast<int64_t>(samplesPerFrame)
                                  : std::llabs(static_cast<int64_t>((n + 1) * samplesPerFrame)) -
                                        std::llabs(static_cast<int64_t>(n * samplesPerFrame));
            // Sound alone can end on the exact sample. Pictures need whole frames, and with a
            // resampler total is in another unit than samples.
            if (Flag(kExportNoVideo) && resampler_ == nullptr) samples = std::min(samples, total - samplesDone);
            if (samples < 1) Throw(E_FAIL, "a frame without samples");
            StepProgress();
            int32_t audioCount = 0;
            const int16_t* audio = nullptr;
            if (!Flag(kExportNoAudio)) {
                const auto mixStart = std::chrono::steady_clock::now();
                audio = MixFrameAudio(static_cast<int32_t>(samples), &audioCount);
                times_.calcAudio += SecondsSince(mixStart);
                if (audio == nullptr || audioCount <= 0) Throw(E_FAIL, "no sound for the frame");
            }
            // The frame's picture at the nearest frame boundary of its start
            // (a single picture: exactly where it was asked for).
            const int64_t position =
                Flag(kExportSingleFrame)
                    ? currentPosition_
                    : static_cast<int64_t>(std::llround(static_cast<double>(currentPosition_) / samplesPerFrame) *
                                           samplesPerFrame);
            // Before the writing, so a full volume is noticed before the frame goes out.
            CheckSplit();
            if (!Flag(kExportNoVideo)) StepWriteVideoFrame(frameIndex, position);
            if (!Flag(kExportNoAudio)) {
                // The cast is harmless to the mixer's buffer: WriteAudio changes samples only for
                // mono, and mono works on the copy made below.
                int16_t* writable = const_cast<int16_t*>(audio);
                if (info_.audioChannels == 1) {
                    std::memcpy(audioBuffer_.data(), audio, static_cast<size_t>(audioCount) * 4);
                    writable = audioBuffer_.data();
                }
                // samplesDone is the position in the exporter's samples and, unlike the picture's
                // number, does not start again in a new file.
                WriteAudio(writable, audioCount, samplesDone);
            }
            const bool split = splitRequest_;
            AfterFrame();
            ++framesWritten_;
            // The picture numbers start at 0 in each file.
            frameIndex = split ? 0 : frameIndex + 1;
            PumpPaintMessages();
            if (Flag(kExportNoAudio)) {
                samplesDone += samples;
            } else if (resampler_ != nullptr) {
                // Only now may the resampler drop its frame, since audio points into its buffer
                // until the sound is written.
                resampler_->NextFrame();
                samplesDone = resampler_->GetTotal() > 0 ? resampler_->GetTotal()
                                                         : static_cast<int64_t>(exportSamplesPerFrame);
            } else {
                samplesDone += audioCount;
            }
            // Advances in the project's samples, while samplesDone may count in the exporter's.
            currentPosition_ += samples;
        }
    } catch (const CInfoException& e) {
        // Copied, because the exception object ends with this block and the restoring below comes
        // before it is thrown on.
        kept = e;
        failure = e.GetResult();
        if (ui_ != nullptr) {
            TraceLine("Export aborted: UserInterface -> SET_CONTINUE_RESULT -> %.8u\n", static_cast<unsigned>(failure));
            // Leaves the failure in the user interface, so that others asking whether to continue
            // see the abort. OpenProgress sets it back to S_OK.
            HRESULT keep = failure;
            ui_->SetMode(video_export::kUiModeSetContinueResult, &keep, sizeof keep);
        }
    }
    // Everything the loop changed goes back, whatever happened.
    pi->pi_Flags &= ~0x10000u;
    pi->pi_FrameRate = savedFrameRate_;
    if (mixdown_ != nullptr) mixdown_->Close();
    if (dvReferences_ != nullptr) dvReferences_->FinishSegments(project_);
    if (FAILED(failure)) {
        // The writer is dropped before the exception goes on, so the file is dealt with by the
        // time Run removes the finished parts.
        DropWriter();
        throw *kept;
    }
    // Outside the try block: a failure in closing goes straight to Run, with the project already
    // restored.
    CloseWriter();
}

// Ends an unfinished file after a failure. The result of closing is not looked at, because the
// failure that led here is the one to report.
void CExportEngine::DropWriter() {
    if (!writerOpen_) return;
    writerOpen_ = false;
    // The unfinished file is dropped, never put in place of an old one.
    const bool aborted = parameter_ != nullptr &&
                         SUCCEEDED(parameter_->SetParameter(kExporterParamAbort, kParameterInteger, nullptr, 0, 0));
    exporter_->CloseWriter();
    // An exporter that knows the abort parameter deals with its own file. Otherwise the remains
    // are deleted here, but only when no file of that name existed before the writer opened.
    if (!aborted && !outputExisted_) {
        std::error_code ec;
        std::filesystem::remove(outputFileName_, ec);
    }
}

HRESULT CExportEngine::GetFileCount(uint32_t* count) const {
    if (count == nullptr) return E_POINTER;
    if (FAILED(result_)) return E_FAIL;
    *count = static_cast<uint32_t>(outputFiles_.size());
    return S_OK;
}

// size has to include the closing zero, so a name of 10 characters needs 11 bytes. A buffer that
// is too small gets nothing rather than a cut name.
HRESULT CExportEngine::GetFileName(uint32_t index, char* buffer, uint32_t size) const {
    if (FAILED(result_)) return E_FAIL;
    if (index >= outputFiles_.size()) return E_INVALIDARG;
    if (buffer == nullptr || outputFiles_[index].size() + 1 > size) return E_FAIL;
    std::memcpy(buffer, outputFiles_[index].c_str(), outputFiles_[index].size() + 1);
    return S_OK;
}

HRESULT CExportEngine::GetRange(int64_t* start, int64_t* length) const {
    if (start == nullptr || length == nullptr) return E_POINTER;
    // After a failed run no range is given, even if it had been determined.
    if (FAILED(result_) || !rangeSet_) return E_FAIL;
    *start = rangeStart_;
    *length = rangeLength_;
    return S_OK;
}

// --- CExport ------------------------------------------------------------------

HRESULT CExport::Export(const TExportParams& params) {
    // The other overload writes the chosen file name into its parameters, so a const request is
    // served through a copy and its caller does not see that name.
    TExportParams copy;
    CopyExportParams(&copy, &params);
    return Export(&copy);
}

HRESULT CExport::GetFileCount(uint32_t* count) const {
    // False before the first export and after a failed one, so a stale answer of an earlier run is
    // not given out.
    if (!ok_) return E_FAIL;
    if (!soundOnly_) return engine_.GetFileCount(count);
    // A sound-only run leaves one file, or none when it was an analysis pass and soundFile_ is
    // empty.
    if (count == nullptr) return E_POINTER;
    *count = soundFile_.empty() ? 0 : 1;
    return S_OK;
}

HRESULT CExport::GetFileName(uint32_t index, char* buffer, uint32_t size) const {
    if (!ok_) return E_FAIL;
    if (!soundOnly_) return engine_.GetFileName(index, buffer, size);
    if (buffer == nullptr) return E_POINTER;
    // Index 0 is the only one, and it too is refused when the run wrote no file.
    if (index != 0 || soundFile_.empty()) return E_INVALIDARG;
    if (soundFile_.size() + 1 > size) return E_FAIL;
    std::memcpy(buffer, soundFile_.c_str(), soundFile_.size() + 1);
    return S_OK;
}

HRESULT CExport::GetRange(int64_t* start, int64_t* length) const {
    if (!ok_) return E_FAIL;
    if (!soundOnly_) return engine_.GetRange(start, length);
    if (start == nullptr || length == nullptr) return E_POINTER;
    *start = soundStart_;
    *length = soundLength_;
    return S_OK;
}

// Starts one export and remembers which way it took, because the getters answer from the engine or
// from the sound run's saved values accordingly. The file name in params may be replaced by the
// one the user chose.
HRESULT CExport::Export(TExportParams* params) {
    ok_ = false;
    soundOnly_ = false;
    if (params == nullptr) return E_POINTER;
    // Done here as well as in the engine, so it covers the sound-only way too. Up to ten waits of
    // 100 ms are allowed.
    if (IsPlayingNow(nullptr, 0)) {
        StopPlaybackNow(0);
        for (int waited = 0; waited < 1000 && IsPlayingNow(nullptr, 0); waited += 100)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (IsPlayingNow(nullptr, 0)) {
            TraceLine("CExportEngine::IsPlayingAndStopIt failed\n");
            return E_FAIL;
        }
    }
    if ((params->exportFlags & kExportZazuMode) != 0 && (params->exportFlags & kExportDirect) == 0) {
        // The export configuration that completes such a request is not built yet.
        TraceLine("CExport::Export: the export configuration is not available (E_NOTIMPL)\n");
        return E_NOTIMPL;
    }
    if (IsSoundOnlyRequest(*params)) {
        CSoundExportRun run;
        const HRESULT hr = run.Run(*params);
        soundOnly_ = true;
        ok_ = SUCCEEDED(hr);
        // An analysis pass leaves the name empty, which makes GetFileCount answer 0.
        soundFile_ = (params->exporterFlags & kExportAnalysisPass) != 0 ? std::string() : std::string(params->fileName);
        // The range is saved now because run ends with this block.
        run.GetRange(&soundStart_, &soundLength_);
        return hr;
    }
    TExportEngineSettings settings;
    MakeExportEngineSettings(&settings, params);
    const HRESULT hr = engine_.Run(settings);
    // The caller sees the file that was chosen.
    CopyPathField(params->fileName, sizeof params->fileName, engine_.Settings().fileName);
    ok_ = SUCCEEDED(hr);
    return hr;
}

}  // namespace movie_export
