/*
 * Runs the stabiliser library over an object's media and leaves the result as key frames on the
 * object. Perform either takes the long way, where InitLibrary loads the library and fills record_
 * and Calculate requests frames through AnalysisCallback and OnFrame, or, while valid_ holds and
 * the settings equal the snapshot, only has the correction computed again. Both ways end in
 * WriteCorrection, which asks for one rectangle per frame and passes it to the key functions.
 * sh_Cancel in the host block is the shared stop signal. record_ must be filled first, since
 * reading frames and writing keys both take the frame rate from it.
 */
#include "engine/video/vfx_stabiliser/stabiliser_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/config/program_folders.h"
#include "engine/video/frames/video_frame.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/records/status_progress.h"
#include "model/thumbnails/thumbnails_dib.h"

namespace vidcraft::video::stabiliser {

// The media record keeps the size of the readers' stream information.
static_assert(sizeof(StabilizerMediaFacts) == 608);

namespace {

// The object's flag that its stabilisation was computed.
constexpr uint32_t kObjectStabilised = 0x800;
// "Analyze the image motion for the stabilization "
constexpr long kCaptionAnalyse = 2903;

// Truncation toward zero of a double that may lie outside the int range or
// be NaN (then 0).
int32_t TruncateToInt(double value) {
    // NaN has to go first: clamp would let it through, and casting it to an integer is undefined.
    if (std::isnan(value)) return 0;
    // Both limits are exact as doubles, so the cast below stays in range; 3e9 becomes 2147483647.
    value = std::clamp(value, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
    return static_cast<int32_t>(value);
}

}  // namespace

// No separator is put after the program folder, so GetProgramFolder has to end with one.
std::string StabiliserLibraryPath() { return GetProgramFolder() + "Plugins/" + STABILIZER_LIBRARY_FILE; }

bool ValidateStabiliserSettings(StabiliserSettings& settings) {
    // Out-of-range values are pulled to the nearer limit: radius 0 becomes 1, a time span of 5000
    // becomes 2000.
    settings.radius = std::clamp(settings.radius, 1, 30);
    settings.timeSpan = std::clamp(settings.timeSpan, 100, 2000);
    return settings.maxDisplacement >= 1 && settings.maxDisplacement <= 50;
}

bool CopyFrameForStabiliser(const BitmapInfoHeader& header, const uint8_t* bits, int32_t rowLength, int32_t width,
                            int32_t height, uint8_t* buffer) {
    // The size of the buffer is not known here: the caller must provide 40 + width x 3 x height
    // bytes.
    if (bits == nullptr || buffer == nullptr || width <= 0 || height <= 0) return false;
    if (header.biBitCount != 24 || header.biWidth != width) return false;
    // A negative height marks rows stored top-down. Both signs pass, and the copied header keeps
    // the sign so that the reader of the buffer can tell the row order.
    if (header.biHeight != height && header.biHeight != -height) return false;
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    // The sign is tested before the cast, because a negative length would turn into a huge size_t
    // and pass as long enough.
    if (rowLength < 0 || static_cast<size_t>(rowLength) < rowBytes) return false;
    BitmapInfoHeader out = header;
    // The size fields are rewritten to describe the packed rows that follow, not the source's
    // padded ones: 720 x 576 gives 2160 x 576 = 1244160 bytes.
    out.biSize = sizeof(BitmapInfoHeader);
    out.biCompression = kBiRgb;
    out.biSizeImage = static_cast<uint32_t>(rowBytes * static_cast<size_t>(height));
    std::memcpy(buffer, &out, sizeof out);
    uint8_t* to = buffer + sizeof out;
    // Rows without padding lie back to back and go over in one copy. A width of 721 needs 2163
    // bytes, so rows aligned to 2164 take the loop below.
    if (static_cast<size_t>(rowLength) == rowBytes) {
        std::memcpy(to, bits, rowBytes * static_cast<size_t>(height));
        return true;
    }
    for (int32_t y = 0; y < height; ++y) {
        std::memcpy(to, bits, rowBytes);
        to += rowBytes;
        bits += rowLength;
    }
    return true;
}

// ---- the library ----

bool CStabiliserLibrary::Load(const std::string& path) {
    // The old library goes first, so a refused path or a failed load leaves none loaded.
    module_.Unload();
    if (path.empty() || path.front() != '/') return false;
    return module_.LoadFile(path);
}

bool CStabiliserLibrary::Has(const char* name) { return module_.IsLoaded() && module_.Symbol(name) != nullptr; }

// As in the other calls below, the export is looked up anew each time, so no function pointer
// outlives an Unload. A library answer equal to `missing` cannot be told from an absent export;
// Has can tell.
int32_t CStabiliserLibrary::Init(const StabilizerParams& params, int32_t missing) {
    auto fn = module_.IsLoaded() ? module_.Function<StabilizerInitFn>(STABILIZER_INIT_NAME) : nullptr;
    return fn != nullptr ? fn(params) : missing;
}

int32_t CStabiliserLibrary::Calculate(StabilizerHost* host, int32_t missing) {
    auto fn = module_.IsLoaded() ? module_.Function<StabilizerCalculateFn>(STABILIZER_CALCULATE_NAME) : nullptr;
    return fn != nullptr ? fn(host) : missing;
}

int32_t CStabiliserLibrary::ChangeParameter(const StabilizerParams& params, int32_t missing) {
    auto fn = module_.IsLoaded() ? module_.Function<StabilizerChangeParameterFn>(STABILIZER_CHANGE_PARAMETER_NAME)
                                 : nullptr;
    return fn != nullptr ? fn(params) : missing;
}

int32_t CStabiliserLibrary::Correct(StabilizerHost* host, int32_t missing) {
    auto fn = module_.IsLoaded() ? module_.Function<StabilizerCorrectFn>(STABILIZER_CORRECT_NAME) : nullptr;
    return fn != nullptr ? fn(host) : missing;
}

// Without the export rect keeps what the caller put there, so the return value must be checked
// before it is used.
int32_t CStabiliserLibrary::GetClipRect(int32_t frame, double rect[4], int32_t missing) {
    auto fn = module_.IsLoaded() ? module_.Function<StabilizerGetClipRectFn>(STABILIZER_GET_CLIP_RECT_NAME) : nullptr;
    return fn != nullptr ? fn(frame, rect) : missing;
}

double CStabiliserLibrary::GetMaxClipRectErr(double missing) {
    auto fn = module_.IsLoaded()
                  ? module_.Function<StabilizerGetMaxClipRectErrFn>(STABILIZER_GET_MAX_CLIP_RECT_ERR_NAME)
                  : nullptr;
    return fn != nullptr ? fn() : missing;
}

int32_t CStabiliserLibrary::Free(int32_t missing) {
    auto fn = module_.IsLoaded() ? module_.Function<StabilizerFreeFn>(STABILIZER_FREE_NAME) : nullptr;
    return fn != nullptr ? fn() : missing;
}

// ---- the driver ----

CStabiliserDriver::CStabiliserDriver(ProjektInfo* arrangement, PlayListEntry* object, IStabiliserMedia& media,
                                     std::string libraryPath)
    : arrangement_(arrangement), object_(object), media_(media), libraryPath_(std::move(libraryPath)) {
    // The callbacks get only the host record back, so the block carries the driver's address
    // beside it. That address stays valid because the driver can be neither copied nor moved.
    host_.driver = this;
    host_.host.sh_Arrangement = arrangement;
    host_.host.sh_Object = object;
}

// Free may call media_.Restore, so the media object must outlive the driver.
CStabiliserDriver::~CStabiliserDriver() { Free(); }

double CStabiliserDriver::SamplesPerFrame() const {
    // The comparison is written so that a NaN rate is refused as well as zero and negative ones.
    // Callers take 0 as "not known"; 48000 periods at 25 frames per second give 1920.
    const double rate = record_.sp_FrameRate;
    if (arrangement_ == nullptr || !(rate > 0.0)) return 0.0;
    return arrangement_->pi_Periods / rate;
}

bool CStabiliserDriver::FillRecord() {
    StabilizerHost& host = host_.host;
    record_.sp_FrameCallback = &CStabiliserDriver::AnalysisCallback;
    record_.sp_FrameNotify = &CStabiliserDriver::FrameNotify;
    // Reopened before the facts are read, so that they come from the reader in the mode that will
    // deliver the frames.
    media_.Reopen(settings_.interlaceHandling);
    if (!media_.ReadFacts(host.sh_Media)) return false;
    const StabilizerMediaFacts& facts = host.sh_Media;
    record_.sp_Size = static_cast<int32_t>(sizeof(StabilizerParams));
    record_.sp_Width = facts.smf_Width;
    record_.sp_Height = facts.smf_Height;
    // The object caches its media's size (the analysis area is scaled by it).
    if (object_ != nullptr && facts.smf_Width > 0 && facts.smf_Height > 0) {
        object_->ple_SourceWidth = facts.smf_Width;
        object_->ple_SourceHeight = facts.smf_Height;
    }
    // The margin is a percentage of each dimension: width 720 with displacement 10 gives 72, so
    // left is 72 and right is 648.
    const int32_t clipX = TruncateToInt(facts.smf_Width * settings_.maxDisplacement * 0.01);
    const int32_t clipY = TruncateToInt(facts.smf_Height * settings_.maxDisplacement * 0.01);
    record_.sp_MaxClipLeft = clipX;
    record_.sp_MaxClipTop = clipY;
    record_.sp_MaxClipRight = facts.smf_Width - clipX;
    record_.sp_MaxClipBottom = facts.smf_Height - clipY;
    record_.sp_FrameRate = facts.smf_FrameRate;
    // SamplesPerFrame reads sp_FrameRate from the record, so this must come after the assignment
    // above.
    const double perFrame = SamplesPerFrame();
    if (object_ != nullptr && perFrame > 0.0) {
        // At 1920 samples per frame, an object from sample 96000 to 192000 gets first frame 50 and
        // last frame 99; the 1.0 is taken off because the end sample is where frame 100 would
        // begin.
        record_.sp_FirstFrame = TruncateToInt(object_->ple_OrigStartSample / perFrame);
        record_.sp_LastFrame = TruncateToInt(object_->ple_OrigEndSample / perFrame - 1.0);
    }
    // Compared before the record takes the new value: a measurement made with another radius no
    // longer counts. Perform sets valid_ again after a completed Calculate.
    if (record_.sp_Radius != settings_.radius) valid_ = false;
    record_.sp_Radius = settings_.radius;
    record_.sp_AreaLeft = settings_.areaLeft;
    record_.sp_AreaTop = settings_.areaTop;
    record_.sp_AreaRight = settings_.areaRight;
    record_.sp_AreaBottom = settings_.areaBottom;
    record_.sp_TimeSpanX = settings_.timeSpan;
    record_.sp_TimeSpanY = settings_.timeSpan;
    // Needs both the user's setting and a stream that reports interlacing.
    record_.sp_Interlaced = settings_.interlaceHandling && facts.smf_Interlaced != 0 ? 1 : 0;
    record_.sp_CorrectionMode = settings_.correctionMode;
    record_.sp_Yuy2Frames = 0;
    record_.sp_ModeWord = 1;
    record_.sp_Option = 0;
    record_.sp_OptionValue = 0;
    record_.sp_OptionByte1 = 0;
    record_.sp_OptionByte2 = 0;
    record_.sp_Factor1 = 0.1f;
    record_.sp_Factor2 = 2.0f;
    record_.sp_Factor3 = 1.0f;
    record_.sp_Switches[0] = 1;
    record_.sp_Switches[1] = 1;
    record_.sp_Switches[2] = 0;
    record_.sp_Switches[3] = 0;
    record_.sp_Switch = 0;
    return true;
}

bool CStabiliserDriver::InitLibrary() {
    // Starts from an unloaded library, so no state of an earlier job is carried into Init.
    Free();
    ValidateStabiliserSettings(settings_);
    if (!library_.Load(libraryPath_)) return false;
    if (!library_.Has(STABILIZER_INIT_NAME)) {
        library_.Unload();
        return false;
    }
    // Without the media's facts there is nothing to measure: no job starts.
    if (!FillRecord()) return false;
    library_.Init(record_);
    return true;
}

void CStabiliserDriver::Perform() {
    // The observer runs inside Calculate, so Perform can be entered again from there. calculating_
    // is cleared by the first such press, while inLibrary_ stays set until Calculate returns and
    // catches later ones.
    if (calculating_ || inLibrary_) {
        // A press while measuring stops the measurement. A further press before
        // the library has returned only asks again: it never starts a second
        // job inside the running one.
        RequestStop();
        calculating_ = false;
        return;
    }
    accumulatedX_ = 0.0;
    accumulatedY_ = 0.0;
    calculating_ = true;
    host_.host.sh_Cancel = 0;
    // Any changed setting forces a new measurement, even one that only affects the correction.
    if (!hasSnapshot_ || !(settings_ == snapshot_)) valid_ = false;
    if (library_.IsLoaded() && valid_) {
        // Clamped before FillRecord copies the values into the record that the library receives.
        ValidateStabiliserSettings(settings_);
        FillRecord();
        library_.ChangeParameter(record_);
        library_.Correct(&host_.host);
        WriteCorrection();
    } else if (InitLibrary() && library_.Has(STABILIZER_CALCULATE_NAME)) {
        OpenStatusProgress(record_.sp_FirstFrame, record_.sp_LastFrame, kCaptionAnalyse, 0, 0, kProgressPlainCaption);
        inLibrary_ = true;
        library_.Calculate(&host_.host);
        inLibrary_ = false;
        CloseStatusProgress();
        // Must be read before sh_Cancel is reset below. A stopped run does not set valid_, though
        // the rectangles the library can give are still written.
        if (host_.host.sh_Cancel == 0) valid_ = true;
        WriteCorrection();
        library_.GetMaxClipRectErr();
    }
    host_.host.sh_Cancel = 0;
    calculating_ = false;
    // Taken after the clamping, so an out-of-range value that was corrected does not look like a
    // change on the next press.
    snapshot_ = settings_;
    hasSnapshot_ = true;
}

int32_t CStabiliserDriver::WriteCorrection() {
    if (object_ == nullptr || !library_.IsLoaded() || !library_.Has(STABILIZER_GET_CLIP_RECT_NAME)) return 0;
    StabilizerMediaFacts facts{};
    if (!media_.ReadFacts(facts)) return 0;
    const double frameRate = record_.sp_FrameRate;
    const double perFrame = SamplesPerFrame();
    if (!(frameRate > 0.0) || !(perFrame > 0.0)) return 0;
    double sourceWidth = facts.smf_SourceRight - facts.smf_SourceLeft;
    double sourceHeight = facts.smf_SourceBottom - facts.smf_SourceTop;
    // An empty source rectangle stands for the whole frame.
    if (sourceWidth <= 0.0 || sourceHeight <= 0.0) {
        sourceWidth = facts.smf_Width;
        sourceHeight = facts.smf_Height;
    }
    const int32_t first = record_.sp_FirstFrame;
    const int32_t last = record_.sp_LastFrame;
    const double rate = media_.SampleRate();
    // Keys from an earlier run in this range go first, or old and new corrections would mix. The
    // frames are turned into sample positions: frame 50 at 48000 Hz and 25 frames per second is
    // 96000.
    ClearStabiliserKeys(object_, TruncateToInt(rate * first / frameRate), TruncateToInt(rate * last / frameRate));
    int32_t written = 0;
    // The test also keeps a negative difference from becoming a huge size_t. A frame takes one key
    // per curve, or two when a hold key follows it.
    if (last > first)
        ReserveStabiliserKeys(object_, static_cast<size_t>(last - first) * (settings_.preStabilised ? 1u : 2u));
    OpenStatusProgress(first, last, kCaptionAnalyse, 0, 0, kProgressPlainCaption);
    for (int32_t index = first; index < last; ++index) {
        SetStatusProgress(index);
        double r[4] = {0.0, 0.0, 0.0, 0.0};
        // A frame for which the library has no rectangle gets no key and is not counted.
        if (library_.GetClipRect(index, r) != STABILIZER_OK) continue;
        StabiliserRect rect{r[0], r[1], r[2], r[3]};
        if (settings_.suppressBorders) {
            rect = FitStabiliserRect(rect, record_.sp_Width, record_.sp_Height);
        } else {
            // Keeps the rectangle's centre but gives it the source size. With a source width of
            // 720, 10..710 becomes 0..720 around the same centre 360. Left and top must move
            // before right and bottom are replaced, as they use the old extent.
            rect.left -= (sourceWidth - (rect.right - rect.left)) / 2.0;
            rect.top -= (sourceHeight - (rect.bottom - rect.top)) / 2.0;
            rect.right = rect.left + sourceWidth;
            rect.bottom = rect.top + sourceHeight;
        }
        if (WriteStabiliserKeys(object_, TruncateToInt(index * perFrame), record_.sp_Width, record_.sp_Height, rect,
                                !settings_.preStabilised))
            ++written;
    }
    CloseStatusProgress();
    // Done once after the loop, because the keys are appended without their places being computed.
    FinishStabiliserKeys(object_);
    object_->ple_Flags |= kObjectStabilised;
    return written;
}

void CStabiliserDriver::RemoveCorrection() {
    RemoveStabiliserKeys(object_);
    // The next Perform then measures again instead of taking the short way.
    valid_ = false;
}

void CStabiliserDriver::Free() {
    // Makes repeated calls harmless; the destructor and InitLibrary both rely on it.
    if (!library_.IsLoaded()) return;
    media_.Restore();
    // The library's own state must be released while its code is still loaded.
    library_.Free();
    library_.Unload();
}

int32_t CStabiliserDriver::AnalysisCallback(int32_t frame, uint8_t* buffer, StabilizerHost* host, double dx,
                                            double dy, int32_t, int32_t, int32_t, int32_t) {
    if (host == nullptr) return 0;
    // The host record is the first member of its block.
    HostBlock* block = reinterpret_cast<HostBlock*>(host);
    return block->driver->OnFrame(frame, buffer, dx, dy);
}

void CStabiliserDriver::FrameNotify(int32_t) {}

// Answers one frame request: 1 when the buffer was filled and the run goes on, 0 on a stop, an
// unreadable frame or one whose format does not match the record.
int32_t CStabiliserDriver::OnFrame(int32_t frame, uint8_t* buffer, double dx, double dy) {
    if (host_.host.sh_Cancel != 0) return 0;
    const double frameRate = record_.sp_FrameRate;
    if (!(frameRate > 0.0)) return 0;
    // The truncation can land just before the frame's start, and the added millisecond makes up
    // for it: frame 1 at 29.97 per second starts at 33.37 ms and is read at 34, not 33.
    IQZVideoFrame* picture = media_.ReadFrame(static_cast<int64_t>(TruncateToInt(1000.0 / frameRate * frame)) + 1);
    if (picture == nullptr) return 0;
    BitmapInfoHeader* header = picture->GetBitmapInfoHeader();
    const bool copied = header != nullptr && CopyFrameForStabiliser(*header, picture->GetBits(),
                                                                    picture->GetRowLength(), record_.sp_Width,
                                                                    record_.sp_Height, buffer);
    if (copied) {
        SetStatusProgress(frame);
        accumulatedX_ += dx;
        accumulatedY_ += dy;
        // The observer sees the picture only during this call; the reference is dropped below.
        if (observer_ && !observer_(frame, dx, dy, picture)) host_.host.sh_Cancel = 1;
    }
    picture->Release();
    // The stop signal is read again, since the observer may have set it by its answer or through
    // RequestStop.
    return copied && host_.host.sh_Cancel == 0 ? 1 : 0;
}

}  // namespace vidcraft::video::stabiliser
