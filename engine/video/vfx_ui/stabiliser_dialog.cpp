/*
 * Turns the user's input in the image stabiliser dialog into driver settings, plays and previews
 * the object, runs the measurement and closes over an undo snapshot. OnInitDialog has to come
 * first, since it fills the position range, the monitor rectangle and the step per frame that the
 * other handlers read. Edits, faders and area drags write straight into the driver's settings,
 * which OnPerform checks before it starts the driver. Playback and measuring both run inside one
 * call and dispatch window messages as they go, so handlers can be entered again meanwhile; the
 * flags playing_, measuring_ and stopRequested_ sort out such nested calls. OnOK and OnCancel each
 * use up the snapshot taken at opening.
 */
#include "engine/video/vfx_ui/stabiliser_dialog.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/dialogs/requester_questions.h"
#include "core/text/string_table.h"
#include "core/text/text_helpers.h"
#include "core/usage/feature_use.h"
#include "engine/video/geometry/size_position_effects.h"
#include "engine/video/vfx_stabiliser/stabiliser_media.h"
#include "engine/video/vfx_ui/plugin_scan.h"
#include "engine/video/frames/video_frame.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "model/undo/undo_history.h"
#include "platform/base/dialog_results.h"
#include "platform/ui/message_queue.h"

namespace vidcraft::video::vfx {

namespace {

// Ids for the program's string table; the English texts beside their uses are the fallback when a
// string is not found.
constexpr long kTextPerform = 3442;
constexpr long kTextStop = 3434;
constexpr long kTextCalculationNotice = 9006;
constexpr long kButtonOk = 2719;  // the requester's "OK"
constexpr int32_t kMonitorWidth = 362;
constexpr int32_t kMonitorHeight = 270;
constexpr int32_t kCrossSpacing = 85;
constexpr int32_t kCrossArm = 10;
constexpr int32_t kCurveIds[4] = {RFX_NO_WAGGLE_X, RFX_NO_WAGGLE_Y, RFX_NO_WAGGLE_WIDTH, RFX_NO_WAGGLE_HEIGHT};
// The controls a running measurement disables (OK and Cancel are 1 and 2).
constexpr int32_t kBusyControls[] = {1121, 1221, 1222, 1267, 185, 186, 2210, 234, 1, 2, 2211, 187, 2245, 2247};

// Accepts a whole decimal number with spaces around it and nothing else: " 12 " gives 12, while
// "", "12a", "+5" or a number too large for 32 bits give false. On such a failure from_chars
// leaves value alone, and callers keep what they had. "12a" does store 12 before the answer false,
// so the result must be tested before value is used.
bool ParseInt(const std::string& text, int32_t& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    while (first != last && *first == ' ') ++first;
    while (last != first && last[-1] == ' ') --last;
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last;
}

int32_t TruncateToInt(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int32_t>(std::clamp(value, -2147483648.0, 2147483647.0));
}

void Plot(std::vector<uint8_t>& pixels, int32_t width, int32_t height, int32_t x, int32_t y, uint8_t value) {
    // Clipping happens here per pixel, so callers may pass arms that run over the picture's edge.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
    p[0] = p[1] = p[2] = value;
}

// An offset brought into -spacing < offset <= 0.
int32_t WrapOffset(double offset) {
    if (!std::isfinite(offset)) return 0;
    // fmod keeps the sign of its first operand, so only positive remainders need moving down by
    // one spacing. 100 leaves 15 and becomes -70; -100 leaves -15 and stays; 85 leaves 0.
    double o = std::fmod(offset, static_cast<double>(kCrossSpacing));
    if (o > 0.0) o -= kCrossSpacing;
    return TruncateToInt(o);
}

}  // namespace

int IStabiliserDialogHost::DispatchOneMessage() { return DispatchOneWaitingMessage(); }

void IStabiliserDialogHost::DispatchWaitingMessagesButKeys() {
    MSG msg{};
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Taking WM_QUIT off the queue would hide it from the outer message loop, so it is
            // posted again. The return must follow at once, or the next PeekMessage would fetch
            // the same quit message and the loop would never end.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        // Keys pressed during a measurement are thrown away here instead of waiting in the queue
        // and acting on the dialog afterwards. Mouse messages still pass, which is how the stop
        // button can be pressed.
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

void IStabiliserDialogHost::ShowCalculationNotice() {
    const char* text = FindProgramString(kTextCalculationNotice);
    ShowMessageRememberedByKey(text != nullptr ? text
                                               : "The calculation of image stabilization requires intensive "
                                                 "calculation and may require several minutes for longer video files.",
                               kButtonOk, true, "NoWaggle", 761, nullptr, 0);
}

int IStabiliserDialogHost::RunModal(CNoWaggle&) { return IDCANCEL; }

void DrawMotionDisplay(std::vector<uint8_t>& pixels, int32_t width, int32_t height, double offsetX, double offsetY,
                       uint8_t pen) {
    if (width <= 0 || height <= 0) return;
    // resize keeps the pixels of a buffer that already has the right size, so the crosses are
    // drawn over the picture the caller put there.
    pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    const int32_t ox = WrapOffset(offsetX);
    const int32_t oy = WrapOffset(offsetY);
    for (int32_t i = 1; i <= 3; ++i) {
        for (int32_t j = 1; j <= 3; ++j) {
            // With an accumulated offset of 100 the wrapped value is -70, so the columns stand at
            // 15, 100 and 185. As the offset grows the crosses move on and jump back by one
            // spacing, which looks like an endless grid.
            const int32_t cx = i * kCrossSpacing + ox;
            const int32_t cy = j * kCrossSpacing + oy;
            for (int32_t d = -kCrossArm; d <= kCrossArm; ++d) {
                Plot(pixels, width, height, cx + d, cy, pen);
                Plot(pixels, width, height, cx, cy + d, pen);
            }
            // The white cross, two pixels thick, one pixel right and below.
            for (int32_t d = -kCrossArm; d <= kCrossArm; ++d) {
                // The white cross comes after the pen-coloured one and wins where the two overlap,
                // for example at the pixel just below the centre.
                for (int32_t t = 1; t <= 2; ++t) {
                    Plot(pixels, width, height, cx + 1 + d, cy + t, 255);
                    Plot(pixels, width, height, cx + t, cy + 1 + d, 255);
                }
            }
        }
    }
}

std::string FormatStabiliserTime(double seconds, double frameRate) {
    if (!(frameRate > 0.0)) frameRate = 25.0;
    if (!(seconds > 0.0)) seconds = 0.0;
    // The cap keeps the cast within 64 bits for huge or infinite times. The time is cut to whole
    // frames before it is split up: 3661.5 seconds at 25 frames give 91537 frames, shown as
    // 01:01:01:12.
    const int64_t frames = static_cast<int64_t>(std::min(seconds * frameRate, 9.0e15));
    // A fractional rate is rounded for the split only, so the display counts frames and drifts
    // from the clock. At 29.97, 60 seconds are 1798 frames, which at 30 per displayed second read
    // 00:00:59:28.
    const int64_t perSecond = std::max<int64_t>(1, static_cast<int64_t>(std::lround(frameRate)));
    const int64_t whole = frames / perSecond;
    char text[64];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld:%02lld", static_cast<long long>(whole / 3600),
                  static_cast<long long>(whole / 60 % 60), static_cast<long long>(whole % 60),
                  static_cast<long long>(frames % perSecond));
    return text;
}

// Driver, media and host are kept as references and must outlive the dialog. The settings are not
// read here but in OnInitDialog.
CNoWaggle::CNoWaggle(ProjektInfo* arrangement, PlayListEntry* object, stabiliser::CStabiliserDriver& driver,
                     stabiliser::IStabiliserMedia& media, IStabiliserDialogHost& host)
    : arrangement_(arrangement), object_(object), driver_(driver), media_(media), host_(host) {
    calculateText_ = LoadStringTempOr(kTextPerform, "Perform stabilization");
}

bool CNoWaggle::OnInitDialog(const DialogRect& monitorArea) {
    if (arrangement_ == nullptr || object_ == nullptr) return false;
    stabiliser::StabiliserSettings& settings = driver_.Settings();
    radiusFader_.position = settings.radius;
    timeSpanFader_.position = settings.timeSpan;
    radiusText_ = std::to_string(settings.radius);
    timeSpanText_ = std::to_string(settings.timeSpan);
    maxDisplacementText_ = std::to_string(settings.maxDisplacement);
    // The last selectable position is one sample before the object's end, as the end itself is
    // already outside the object. The max keeps the range valid for an empty object.
    positionFader_ = FaderState{object_->ple_StartZeit, std::max(object_->ple_StartZeit, object_->ple_EndZeit - 1),
                                object_->ple_StartZeit};
    rememberedCaption_ = caption_;

    StabilizerMediaFacts facts{};
    const bool readable = media_.ReadFacts(facts);
    if (readable) {
        mediaWidth_ = facts.smf_Width;
        mediaHeight_ = facts.smf_Height;
        frameRate_ = facts.smf_FrameRate;
    }
    // Kept as a double because a frame is often no whole number of samples: 48000 / 29.97 is about
    // 1601.6, and rounding it would add up over a long playback.
    samplesPerFrame_ = arrangement_->pi_Periods / (frameRate_ > 0.0 ? frameRate_ : 25.0);

    // The monitor: 362 x 270 at most, in the picture's shape, centred.
    int32_t w = kMonitorWidth;
    int32_t h = kMonitorHeight;
    if (mediaWidth_ > 0 && mediaHeight_ > 0) {
        const double aspect = static_cast<double>(mediaWidth_) / mediaHeight_;
        // A picture wider than the 362 x 270 box uses the full width and loses height: 1920 x 1080
        // gives 362 x 203. A narrower one uses the full height: 1080 x 1920 gives 151 x 270. The
        // max keeps at least one pixel for extreme shapes, and an unknown media size leaves the
        // box as it is.
        if (aspect > static_cast<double>(kMonitorWidth) / kMonitorHeight) {
            h = std::max(1, TruncateToInt(kMonitorWidth / aspect));
        } else {
            w = std::max(1, TruncateToInt(kMonitorHeight * aspect));
        }
    }
    monitor_.left = monitorArea.left + (monitorArea.Width() - w) / 2;
    monitor_.top = monitorArea.top + (monitorArea.Height() - h) / 2;
    monitor_.right = monitor_.left + w;
    monitor_.bottom = monitor_.top + h;
    previewCorrected_ = true;

    // The state at opening, held so that Cancel can go back to it and OK can
    // record the dialog's changes as one step.
    snapshot_ = TakeCurrentUndoSnapshot(arrangement_);
    // When the history has no current snapshot yet, one is created and then taken by the same call
    // as before. If that fails too, snapshot_ stays null and OnOK and OnCancel skip the undo step.
    if (snapshot_ == nullptr && CreateUndoSnapshot(arrangement_) != nullptr)
        snapshot_ = TakeCurrentUndoSnapshot(arrangement_);
    if (readable) {
        // The first analysis area is the middle half of the monitor in each direction. It is
        // passed on as if the user had dragged it, so the settings and the area text are filled
        // the same way as later.
        area_ = DialogRect{monitor_.left + w / 4, monitor_.top + h / 4, monitor_.left + 3 * w / 4,
                           monitor_.top + 3 * h / 4};
        dragX0_ = area_.left;
        dragY0_ = area_.top;
        dragX1_ = area_.right;
        dragY1_ = area_.bottom;
        SetAreaFromDrag();
    }
    // Comes last because it updates the fader and draws the preview, which need the range, frame
    // rate and monitor set above.
    SetPosition(object_->ple_StartZeit);
    return true;
}

// ---- parameters ----

void CNoWaggle::OnRadiusEdit(const std::string& text) {
    int32_t value = 0;
    if (!ParseInt(text, value)) return;
    // Text, fader and setting all receive the clamped value, so they agree afterwards: typing 45
    // with the range 1 to 30 turns all three into 30. Text that is no number changes nothing, not
    // even the hint.
    value = std::clamp(value, radiusFader_.min, radiusFader_.max);
    radiusText_ = std::to_string(value);
    if (radiusFader_.position != value) radiusFader_.position = value;
    driver_.Settings().radius = value;
    hint_ = true;
}

void CNoWaggle::OnTimeSpanEdit(const std::string& text) {
    int32_t value = 0;
    if (!ParseInt(text, value)) return;
    value = std::clamp(value, timeSpanFader_.min, timeSpanFader_.max);
    timeSpanText_ = std::to_string(value);
    if (timeSpanFader_.position != value) timeSpanFader_.position = value;
    driver_.Settings().timeSpan = value;
    hint_ = true;
}

// The fader goes through the edit handler so that clamping and the update of text and setting
// exist in one place.
void CNoWaggle::OnRadiusFader(int32_t position) { OnRadiusEdit(std::to_string(position)); }

void CNoWaggle::OnTimeSpanFader(int32_t position) { OnTimeSpanEdit(std::to_string(position)); }

void CNoWaggle::OnSuppressBorders(bool on) {
    driver_.Settings().suppressBorders = on;
    hint_ = true;
}

void CNoWaggle::OnPreStabilised(bool pre) {
    driver_.Settings().preStabilised = pre;
    // The mode is set to 4 for either choice of the radio group; only preStabilised differs.
    driver_.Settings().correctionMode = 4;
    hint_ = true;
}

bool CNoWaggle::ExchangeData() {
    int32_t displacement = 0;
    // Tested before anything is written, so a bad displacement leaves the settings untouched.
    if (!ParseInt(maxDisplacementText_, displacement) || displacement < 1 || displacement > 50) return false;
    stabiliser::StabiliserSettings& settings = driver_.Settings();
    int32_t value = 0;
    // An unreadable radius or time span does not fail the exchange; the setting keeps its last
    // value, and ValidateStabiliserSettings decides on the whole set.
    if (ParseInt(radiusText_, value)) settings.radius = value;
    if (ParseInt(timeSpanText_, value)) settings.timeSpan = value;
    settings.maxDisplacement = displacement;
    return stabiliser::ValidateStabiliserSettings(settings);
}

// ---- the analysis area ----

void CNoWaggle::OnLButtonDown(int32_t x, int32_t y) {
    if (x < monitor_.left || x >= monitor_.right || y < monitor_.top || y >= monitor_.bottom) return;
    Redraw();
    selecting_ = true;
    // Only the drag corners are set here. area_ and the driver's settings change with the first
    // mouse move, so a click without a drag keeps the earlier area.
    dragX0_ = dragX1_ = x;
    dragY0_ = dragY1_ = y;
}

void CNoWaggle::OnMouseMove(int32_t x, int32_t y) {
    if (!selecting_) return;
    // The right and bottom edges are allowed here, unlike in the hit test of OnLButtonDown, so
    // that a drag to the edge reaches the full media width and height.
    dragX1_ = std::clamp(x, monitor_.left, monitor_.right);
    dragY1_ = std::clamp(y, monitor_.top, monitor_.bottom);
    area_ = DialogRect{std::min(dragX0_, dragX1_), std::min(dragY0_, dragY1_), std::max(dragX0_, dragX1_),
                       std::max(dragY0_, dragY1_)};
    Redraw();
    SetAreaFromDrag();
}

void CNoWaggle::OnLButtonUp() {
    if (!selecting_) return;
    selecting_ = false;
    Redraw();
}

void CNoWaggle::SetAreaFromDrag() {
    if (monitor_.Width() <= 0 || monitor_.Height() <= 0) return;
    // The media size the object caches (the library's initialisation stores it).
    const int32_t mediaWidth = object_ != nullptr && object_->ple_SourceWidth > 0 ? object_->ple_SourceWidth : mediaWidth_;
    const int32_t mediaHeight =
        object_ != nullptr && object_->ple_SourceHeight > 0 ? object_->ple_SourceHeight : mediaHeight_;
    // Scales from monitor to media pixels. With 1920 x 1080 media on a 362 x 203 monitor, the
    // opening area runs from 90 to 271 across, which gives 477 to 1437 in the media. Taking min
    // and max of the corners makes the direction of the drag irrelevant.
    const double sx = static_cast<double>(mediaWidth) / monitor_.Width();
    const double sy = static_cast<double>(mediaHeight) / monitor_.Height();
    stabiliser::StabiliserSettings& s = driver_.Settings();
    s.areaLeft = TruncateToInt((std::min(dragX0_, dragX1_) - monitor_.left) * sx);
    s.areaRight = TruncateToInt((std::max(dragX0_, dragX1_) - monitor_.left) * sx);
    s.areaTop = TruncateToInt((std::min(dragY0_, dragY1_) - monitor_.top) * sy);
    s.areaBottom = TruncateToInt((std::max(dragY0_, dragY1_) - monitor_.top) * sy);
    char text[96];
    std::snprintf(text, sizeof text, "%ld, %ld, %ld, %ld", static_cast<long>(s.areaLeft),
                  static_cast<long>(s.areaRight), static_cast<long>(s.areaTop), static_cast<long>(s.areaBottom));
    areaText_ = text;
}

// ---- preview and transport ----

void CNoWaggle::Redraw() {
    if (object_ == nullptr) return;
    // Without the correction: the four curves are off for this drawing only.
    const bool uncorrected = !previewCorrected_ && driver_.IsCalculationValid() && ORFXIsActive(object_, kCurveIds[0]);
    if (uncorrected) {
        for (int32_t id : kCurveIds) ORFXSetActive(object_, id, false);
    }
    // The host has to finish reading the curves before it returns, as they are switched on again
    // right after.
    host_.DrawPreview(Position(), !uncorrected);
    if (uncorrected) {
        for (int32_t id : kCurveIds) ORFXSetActive(object_, id, true);
    }
}

void CNoWaggle::UpdatePositionControls() {
    positionFader_.position = std::clamp(Position(), positionFader_.min, positionFader_.max);
    const double rate = arrangement_ != nullptr && arrangement_->pi_Periods > 0 ? arrangement_->pi_Periods : 48000.0;
    // The time shown counts from the object's start, not from the start of the arrangement.
    timeDisplay_ = FormatStabiliserTime((position_ - object_->ple_StartZeit) / rate, frameRate_);
}

void CNoWaggle::SetPosition(double position) {
    // Stored without clamping; callers limit the value themselves.
    position_ = position;
    UpdatePositionControls();
    Redraw();
}

void CNoWaggle::OnPositionFader(int32_t position) {
    SetPosition(std::clamp(position, positionFader_.min, positionFader_.max));
}

void CNoWaggle::OnPreviewCorrected(bool on) {
    previewCorrected_ = on;
    Redraw();
}

void CNoWaggle::Rewind() {
    SetPosition(std::max<double>(position_ - samplesPerFrame_, object_->ple_StartZeit));
}

void CNoWaggle::Forward() {
    SetPosition(std::min<double>(position_ + samplesPerFrame_, object_->ple_EndZeit - 1));
}

void CNoWaggle::Stop() {
    stopRequested_ = true;
    SetPosition(object_->ple_StartZeit);
}

void CNoWaggle::Play() {
    // Play dispatches messages while it loops, so a second press arrives as a nested call. It only
    // raises the flag, and the outer loop ends after its current pass.
    if (playing_) {
        stopRequested_ = true;
        return;
    }
    playing_ = true;
    stopRequested_ = false;
    // The pause is cut to whole milliseconds, 33 for 29.97 frames per second, and is at least 1.
    const uint32_t frameMs = frameRate_ > 0.0 ? static_cast<uint32_t>(std::max(1.0, 1000.0 / frameRate_)) : 40u;
    while (position_ < object_->ple_EndZeit && !stopRequested_) {
        const uint32_t started = host_.NowMs();
        Redraw();
        if (host_.IsEscapeDown()) stopRequested_ = true;
        host_.DispatchOneMessage();
        // The wait counts from before the drawing, so drawing time is part of the frame's time.
        // When drawing takes longer than a frame, no frame is skipped; playback just runs slower.
        host_.WaitUntilMs(started + frameMs);
        UpdatePositionControls();
        position_ += samplesPerFrame_;
    }
    // Reaching the end goes back to the object's start, while Escape or a second press leaves the
    // position where playback had got to.
    if (position_ >= object_->ple_EndZeit) SetPosition(object_->ple_StartZeit);
    playing_ = false;
}

// ---- commands ----

void CNoWaggle::SetControlsEnabled(bool enabled) {
    // The calculate button, 215, is not in the list, because during a measurement it serves as the
    // stop button.
    for (int32_t id : kBusyControls) {
        if (enabled) {
            disabled_.erase(id);
        } else {
            disabled_.insert(id);
        }
    }
}

bool CNoWaggle::OnMeasuredFrame(int32_t frame, double dx, double dy, IQZVideoFrame* picture) {
    // The measurement runs on this thread, so this call is what lets windows repaint and lets a
    // press of the stop button reach OnPerform.
    host_.DispatchWaitingMessagesButKeys();
    char text[96];
    std::snprintf(text, sizeof text, "Frame: %3ld   x: %3.2f   y: %3.2f", static_cast<long>(frame), dx, dy);
    caption_ = text;
    const int32_t w = monitor_.Width();
    const int32_t h = monitor_.Height();
    if (w > 0 && h > 0) {
        // Starting from black means that a missing picture, or one that is not 24-bit, still shows
        // the crosses on a black ground.
        monitorPicture_.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 0);
        // The frame, stretched onto the monitor (nearest pixel; bottom-up rows).
        BitmapInfoHeader* header = picture != nullptr ? picture->GetBitmapInfoHeader() : nullptr;
        if (header != nullptr && header->biBitCount == 24 && header->biWidth > 0 && header->biHeight != 0) {
            const int32_t fw = header->biWidth;
            const int32_t fh = std::abs(header->biHeight);
            const uint8_t* bits = picture->GetBits();
            const int32_t row = picture->GetRowLength();
            for (int32_t y = 0; y < h && bits != nullptr; ++y) {
                // The product is formed in 64 bits so that it cannot overflow. On a 203-row
                // monitor with a 1080-row frame, row 100 reads picture row 532. A positive
                // biHeight means the rows are stored from the bottom up, so that row is found at
                // 1079 - 532 = 547.
                int32_t sy = static_cast<int32_t>(static_cast<int64_t>(y) * fh / h);
                if (header->biHeight > 0) sy = fh - 1 - sy;
                const uint8_t* src = bits + static_cast<size_t>(sy) * static_cast<size_t>(row);
                uint8_t* dst = &monitorPicture_[static_cast<size_t>(y) * static_cast<size_t>(w) * 3];
                for (int32_t x = 0; x < w; ++x) {
                    const int32_t sx = static_cast<int32_t>(static_cast<int64_t>(x) * fw / w);
                    std::copy_n(src + static_cast<size_t>(sx) * 3, 3, dst + static_cast<size_t>(x) * 3);
                }
            }
        }
        DrawMotionDisplay(monitorPicture_, w, h, driver_.AccumulatedX(), driver_.AccumulatedY());
        host_.ShowMonitorPicture(monitorPicture_, w, h);
    }
    // The answer is true for each frame; stopping goes through the driver's Perform, not through
    // this result.
    return true;
}

void CNoWaggle::OnPerform() {
    if (!driver_.IsCalculating()) host_.ShowCalculationNotice();
    if (playing_) return;
    if (driver_.IsCalculating() || measuring_) {
        // The second press stops the running measurement.
        driver_.Perform();
        return;
    }
    // Leaves before any control is disabled, so a refused input needs no clean-up.
    if (!ExchangeData()) return;
    SetControlsEnabled(false);
    calculateText_ = LoadStringTempOr(kTextStop, "Stop");
    driver_.SetFrameObserver(
        [this](int32_t frame, double dx, double dy, IQZVideoFrame* picture) {
            return OnMeasuredFrame(frame, dx, dy, picture);
        });
    // Set before the driver starts, so a press that arrives during the call is taken as a stop
    // even if the driver does not yet report that it is calculating.
    measuring_ = true;
    driver_.Perform();
    measuring_ = false;
    // The observer captures this dialog, so it is taken out as soon as the measurement has
    // returned.
    driver_.SetFrameObserver(nullptr);
    SetControlsEnabled(true);
    calculateText_ = LoadStringTempOr(kTextPerform, "Perform stabilization");
    hint_ = false;
    // The remembered caption, padded to one character more than the one shown.
    std::string restored = rememberedCaption_;
    // A remembered caption of 19 characters after a measuring caption of 30 is filled with spaces
    // to 31; a longer remembered caption stays as it is.
    if (restored.size() < caption_.size() + 1) restored.resize(caption_.size() + 1, ' ');
    caption_ = restored;
    Redraw();
}

void CNoWaggle::OnRemove() {
    driver_.RemoveCorrection();
    Redraw();
}

void CNoWaggle::OnOK() {
    // Ends a playback that is still running further up the call stack and puts the position back
    // to the object's start. The driver is freed next, before the undo history is touched.
    Stop();
    driver_.Free();
    if (snapshot_ != nullptr) SelectUndoSnapshotKeep(arrangement_, snapshot_);
    // The snapshot counts as used up, so a later OnOK or OnCancel does not apply it again.
    snapshot_ = nullptr;
}

void CNoWaggle::OnCancel() {
    Stop();
    driver_.Free();
    // Same order as in OnOK, but the arrangement returns to its state at opening, which undoes
    // changes made by measuring or removing the correction.
    if (snapshot_ != nullptr) SelectUndoSnapshotRestore(arrangement_, snapshot_);
    snapshot_ = nullptr;
}

int OpenImageStabiliser(ProjektInfo* arrangement, PlayListEntry* object, IStabiliserDialogHost& host,
                        const std::string& libraryPath) {
    if (arrangement == nullptr || object == nullptr) return 0;
    // Counted when the dialog is opened, whatever the user then answers.
    RecordFeatureUse("OpenNoWaggle", "MODULES");
    // Media, driver and dialog live on this stack frame and refer to one another, so the host must
    // be done with the dialog when RunModal returns.
    stabiliser::CObjectStabiliserMedia media(arrangement, object);
    stabiliser::CStabiliserDriver driver(arrangement, object, media,
                                         libraryPath.empty() ? stabiliser::StabiliserLibraryPath() : libraryPath);
    CNoWaggle dialog(arrangement, object, driver, media, host);
    return host.RunModal(dialog);
}

}  // namespace vidcraft::video::vfx
