/*
 * Moves the play position at variable speed, by scrubbing, holding, jogging or changing the
 * playback tempo, for buttons, arrow keys and the keyboard shuttle. Start picks a target project
 * and a mode, ChangeMode starts or stops playback to suit, and ShuttleTimerTick then keeps calling
 * Update, which turns elapsed time and speed into a position. SetSpeed may switch between
 * tempo-changed playback and jog or hold, and Stop restores the tempo and goes idle. The button
 * layer decides the speed from held keys and ends the driver on release. One shared driver serves
 * the whole program, and its busy flag keeps timer ticks and resets out of a running mode change.
 */
#include "app/preview/transport_shuttle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "app/preview/preview_host_services.h"
#include "app/preview/preview_state.h"
#include "app/preview/source_preview.h"
#include "app/preview/transport_commands.h"
#include "core/messages/app_services.h"
#include "core/text/string_table.h"
#include "engine/audio/play/play_transport.h"
#include "engine/audio/play/play_unit.h"
#include "model/arrangement/project_info.h"
#include "model/markers/play_cursor.h"
#include "model/records/project_services.h"
#include "model/records/sample_memory_playback.h"
#include "model/timecode/time_units.h"
#include "platform/base/clock.h"
#include "platform/desktop/painting.h"
#include "platform/ui/input_state.h"
#include "platform/ui/keyboard_repeat.h"
#include "platform/ui/message_queue.h"

namespace {

constexpr double kMinVarispeed = 0.25;
constexpr double kMaxVarispeed = 4.0;
constexpr int32_t kDefaultRangeEnd = 48000;
// The shortest range a jog plays, in samples.
constexpr int32_t kMinJogSamples = 128;
constexpr UINT kLastKeyMessage = 0x108;

// One entry per key repeat period that Shift has been held. The factor climbs from 5 to 100 and
// stays there.
constexpr std::array<int, 46> kArrowKeyFactors = {5,  6,  7,  8,  9,  10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                                  22, 23, 24, 25, 26, 27, 29, 30, 35, 40, 45, 50, 50, 50, 50, 50,
                                                  50, 65, 70, 75, 75, 75, 75, 75, 85, 90, 90, 90, 95, 100};

// Nearest, halves away from zero.
int32_t RoundPosition(double position) {
    // Clamping comes before the rounding, so an extreme position cannot overflow the 32-bit
    // result. 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int32_t>(std::lround(std::clamp(position, -2147483648.0, 2147483647.0)));
}

bool IsKeyDown(int key) { return ::GetAsyncKeyState(key) < 0; }

bool IsArrangerOrIdle(uint32_t state) {
    return state == PREVIEW_STATE_NONE || PreviewStateClass(state) == PREVIEW_STATECLASS_ARRANGER_PLAYBACK;
}

void ShowSpeedHint(double speed) {
    char text[96];
    std::snprintf(text, sizeof text, LoadMessageText(kStringShuttleSpeedHint).c_str(), speed);
    AppServices().SetMainFrameHintText(text);
}

bool IsKeyboardMessage(UINT message) { return message >= WM_KEYDOWN && message <= kLastKeyMessage; }

}  // namespace

// --- the driver --------------------------------------------------------------------

CTransportShuttleHandling::~CTransportShuttleHandling() {
    // Leaving through ChangeMode gives the mode its proper ending; a scrub, for one, still writes
    // its last position to the play cursor.
    if (mode_ != kShuttleIdle) ChangeMode(mode_, kShuttleIdle);
}

uint32_t CTransportShuttleHandling::Now() { return plat::clock::TickCount(); }

// A pending preview has no target project yet but still counts, because Start promotes it before
// looking for the target.
bool CTransportShuttleHandling::CanShuttle() {
    bool preview = false;
    return GetPreviewState() == PREVIEW_STATE_PREVIEW_PENDING || GetTargetProject(&preview) != nullptr;
}

ProjektInfo* CTransportShuttleHandling::GetTargetProject(bool* isPreview) {
    const uint32_t s = GetPreviewState();
    // Set before the switch, so the caller learns the kind of target even when the result is null.
    if (isPreview != nullptr) *isPreview = !IsArrangerOrIdle(s);
    IPreviewHostServices& host = PreviewHostServices();
    switch (s) {
        case PREVIEW_STATE_NONE:
        case PREVIEW_STATE_ARRANGER_PLAYBACK:
            if (ProjektInfo* shown = host.MainPreviewProject()) return shown;
            return ProjectServices().GetCurrentPI();
        case PREVIEW_STATE_PREVIEW_MONITOR_RUNNING: return host.MainPreviewProject();
        case PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING:
        case PREVIEW_STATE_PLAYWAVE_AUDIO_PREVIEW_RUNNING:
        case PREVIEW_STATE_PREVIEW_PENDING: return nullptr;
        default: return GetPreviewSourceProject();
    }
}

int32_t CTransportShuttleHandling::GetRangeStart() { return rangeStart_ > 0 ? rangeStart_ : 0; }

int32_t CTransportShuttleHandling::GetRangeEnd(ProjektInfo* pi) {
    // An end of 0 or less means no limit was set. The length then comes from the given project,
    // else from the driver's own, else from a fixed default.
    if (rangeEnd_ > 0) return rangeEnd_;
    if (pi != nullptr) return pi->pi_Size;
    if (project_ != nullptr) return project_->pi_Size;
    return kDefaultRangeEnd;
}

// Hands out the old range before storing the new one, so the caller can restore it later. A null
// new range makes this a plain read.
void CTransportShuttleHandling::SetRange(int32_t* oldRange, const int32_t* newRange) {
    if (oldRange != nullptr) GetRange(oldRange);
    if (newRange == nullptr) return;
    rangeStart_ = newRange[0];
    rangeEnd_ = newRange[1];
}

void CTransportShuttleHandling::ResetRange() {
    const int32_t none[2] = {-1, -1};
    SetRange(nullptr, none);
}

void CTransportShuttleHandling::GetRange(int32_t* range) {
    if (range == nullptr) return;
    range[0] = rangeStart_;
    range[1] = rangeEnd_;
}

bool CTransportShuttleHandling::IsTransportRunning() {
    switch (GetPreviewState()) {
        case PREVIEW_STATE_ARRANGER_PLAYBACK:
        case PREVIEW_STATE_PREVIEW_MONITOR_RUNNING:
        case PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING:
        case PREVIEW_STATE_PLAYWAVE_AUDIO_PREVIEW_RUNNING:
        case PREVIEW_STATE_SMARTPREVIEW_RUNNING: return true;
        default: return false;
    }
}

int32_t CTransportShuttleHandling::ProjectLength() const { return project_ != nullptr ? project_->pi_Size : 0; }

// Not a pure read: in the modes the driver moves itself, each call adds the time since the last
// one to the base position. At 48 kHz and speed 2, 100 ms add 100 * 48000 * 2 * 0.001 = 9600
// samples. Varispeed is left out because there the play engine moves the position.
double CTransportShuttleHandling::ComputePosition() {
    if (project_ == nullptr) return 0.0;
    const double rate = TimeSampleRate(project_);
    const double now = Now();
    if (mode_ == kShuttleScrub || mode_ == kShuttleHold || mode_ == kShuttleJog || mode_ == kShuttleSpeedPlay) {
        basePosition_ += (now - referenceTime_) * rate * speed_ * 0.001;
        const double low = GetRangeStart();
        // The last position is one sample before the end. The max keeps the upper bound from
        // falling below the lower one, which std::clamp requires, for instance with an empty
        // project.
        const double high = std::max<double>(low, GetRangeEnd(project_) - 1);
        basePosition_ = std::clamp(basePosition_, low, high);
        // Restarting the clock here keeps the same stretch of time from being counted twice.
        referenceTime_ = now;
    }
    // The offset, in seconds, is added to the result and not to the base, so setting it back to 0
    // returns to the undisplaced position.
    return std::clamp(basePosition_ + rate * offset_, 0.0, static_cast<double>(ProjectLength()));
}

void CTransportShuttleHandling::Update() { UpdateBase(); }

void CTransportShuttleHandling::UpdateBase() {
    if (project_ == nullptr || mode_ == kShuttleIdle) return;
    const double before = basePosition_;
    const double position = ComputePosition();
    // Ends the run when this update moved nothing and the speed points into the end reached. In a
    // project of 96000 samples that is 95999 going forward or 0 going back; a speed of 0 resting
    // on either end counts as well.
    if (stopAtEnds_ && position == before &&
        ((position <= 0.0 && speed_ <= 0.0) || (position >= ProjectLength() - 1 && speed_ >= 0.0))) {
        // Return at once: ending the driver clears project_, which the code below relies on.
        EndHeldAtEnd();
        return;
    }
    if (mode_ == kShuttleSpeedPlay && speed_ == 1.0) return;  // normal playback runs
    ProjektInfo* pi = project_;
    switch (mode_) {
        case kShuttleScrub:
        case kShuttleSpeedPlay: {
            const int32_t at = RoundPosition(position);
            // The cursor is set again on each update, but the position is published just when the
            // rounded sample changes.
            SetPlayCursorKeepingRange(pi, at);
            if (at != lastShuttleFrame_) NotifyPlayPositionChanged(pi, at, false);
            lastShuttleFrame_ = at;
            break;
        }
        case kShuttleHold: {
            const int32_t at = RoundPosition(position);
            // A hold that has not moved leaves before the refresh request, so resting on a
            // position causes no repainting.
            if (at == lastShuttleFrame_) return;
            SetPlayCursorKeepingRange(pi, at);
            lastShuttleFrame_ = at;
            NotifyPlayPositionChanged(pi, at, false);
            break;
        }
        case kShuttleJog: {
            // Jog plays the whole frame under the position. With 1920 samples to a frame, position
            // 5000 lies in frame 2, which starts at 3840; the next starts at 5760, so 3840 to 5759
            // plays. The 1e-9 stops ceil from going up a whole sample when the conversion lands a
            // hair above an integer.
            const double frame = std::floor(SamplesToFrames(pi, position));
            const int32_t start = static_cast<int32_t>(std::ceil(FramesToSamples(pi, frame) - 1e-9));
            const int32_t next = static_cast<int32_t>(std::ceil(FramesToSamples(pi, frame + 1) - 1e-9));
            PreviewHostServices().PlayJogRange(pi, start, std::max(start + kMinJogSamples, next - 1));
            break;
        }
        default: return;
    }
    PreviewHostServices().PostUserInterfaceRefresh();
}

// Code 65 keeps the play cursor where the sound was; 193 leaves it to the driver.
void CTransportShuttleHandling::StopPlaybackHolding(bool keepHeard) {
    if (keepHeard)
        PausePlayback(project_);
    else
        StopPlaybackForEdit(project_, 1);
}

bool CTransportShuttleHandling::Start(int mode, uint32_t options) {
    if (IsActive()) return false;
    // Must precede the target lookup, which returns null while the preview is pending.
    if (!PromotePendingPreview()) return false;
    ProjektInfo* pi = GetTargetProject(&targetIsPreview_);
    if (pi == nullptr) return false;
    const bool running = IsTransportRunning();
    // A running transport needs hold, varispeed or jog to be taken over, and a resting one needs
    // scrub. The check comes before any field describing the run is filled.
    if (running ? (capabilities_ & (kShuttleCanHold | kShuttleCanVarispeed | kShuttleCanJog)) == 0
                : (capabilities_ & kShuttleCanScrub) == 0)
        return false;
    project_ = pi;
    stopAtEnds_ = (options & kShuttleStopAtEnds) != 0;
    float tempo = 1.0f;
    // The tempo is remembered so that Stop, or a change from varispeed to jog or hold, can put it
    // back. If the host cannot read it, 1.0 is assumed and no tempo is restored.
    tempoKnown_ = PreviewHostServices().ReadTempoFactor(pi, &tempo);
    savedTempo_ = tempoKnown_ ? tempo : 1.0f;
    referenceTime_ = Now();
    offset_ = 0.0;
    // Computed positions are never negative, so -1 makes the first update publish even at position
    // 0.
    lastShuttleFrame_ = -1;
    int to = mode;
    if (running) {
        // Mode 0 leaves the choice to the driver: varispeed if it can, then jog, then hold.
        if (to == 0)
            to = (capabilities_ & kShuttleCanVarispeed) ? kShuttleVarispeed
                 : (capabilities_ & kShuttleCanJog)     ? kShuttleJog
                                                        : kShuttleHold;
        speed_ = savedTempo_;
        // Where the sound is now (the position the playback started at when nothing is heard yet).
        const int32_t heard = GetAudiblePlayPosition();
        basePosition_ = heard >= 0 ? heard : std::max(GetPlayStartPosition(pi), 0);
    } else {
        if (to == 0) to = kShuttleScrub;
        // A scrub starts at rest on the play cursor and moves once SetSpeed gives it a speed.
        speed_ = 0.0;
        basePosition_ = GetPlayCursorPosition(pi);
    }
    if (ChangeMode(kShuttleIdle, to)) return true;
    project_ = nullptr;
    stopAtEnds_ = false;
    return false;
}

void CTransportShuttleHandling::Stop() {
    // The tempo goes back before the mode change, which may restart playback. The project is
    // cleared last because both steps still need it.
    if (project_ != nullptr && tempoKnown_) PreviewHostServices().SetTempoFactor(project_, savedTempo_);
    if (IsActive()) ChangeMode(mode_, kShuttleIdle);
    project_ = nullptr;
    stopAtEnds_ = false;
    tempoKnown_ = false;
}

// Scrub and speed play can change to idle alone, while hold, varispeed and jog may also change
// among themselves. A refused change returns false with mode_ and the playback untouched. Entering
// hold stops the sound, leaving it starts the sound again, and changes between varispeed and jog
// leave the playback running.
bool CTransportShuttleHandling::ChangeMode(int from, int to) {
    if (from == to) return true;
    enum class Playback { kKeep, kHold, kRestart } playback = Playback::kKeep;
    bool fromSpeedPlay = false;
    switch (from) {
        case kShuttleIdle:
            if (to == kShuttleHold) playback = Playback::kHold;
            break;
        case kShuttleScrub:
            if (to != kShuttleIdle) return false;
            if (project_ != nullptr) SetPlayCursorKeepingRange(project_, RoundPosition(ComputePosition()));
            break;
        case kShuttleHold:
            if (to == kShuttleScrub || to == kShuttleSpeedPlay) return false;
            if (to == kShuttleIdle || to == kShuttleVarispeed || to == kShuttleJog) playback = Playback::kRestart;
            break;
        case kShuttleVarispeed:
        case kShuttleJog:
            if (to == kShuttleScrub || to == kShuttleSpeedPlay) return false;
            if (to == kShuttleHold) playback = Playback::kHold;
            break;
        case kShuttleSpeedPlay:
            if (to != kShuttleIdle) return false;
            // Ending speed play pauses whatever still sounds, in the way that keeps the cursor at
            // the heard position.
            playback = Playback::kHold;
            fromSpeedPlay = true;
            break;
        default: break;
    }
    // While busy, ShuttleTimerTick and ResetTransportShuttle do nothing, so neither can step into
    // the change while mode_ still names the old mode.
    SetBusy(true);
    if (playback == Playback::kHold) {
        if (targetIsPreview_)
            RequestPreviewStateChange(GetPreviewState(), PREVIEW_STATE_SMARTPREVIEW_PAUSED, false);
        else if (project_ != nullptr)
            StopPlaybackHolding(fromSpeedPlay);
    } else if (playback == Playback::kRestart && project_ != nullptr) {
        // Worked out while mode_ is still hold, so the time since the last update counts towards
        // the restart position.
        const int32_t at = RoundPosition(ComputePosition());
        if (targetIsPreview_) {
            SetPlayCursorKeepingRange(project_, at);
            RequestPreviewStateChange(GetPreviewState(), PREVIEW_STATE_SMARTPREVIEW_RUNNING, false);
        } else {
            PreviewHostServices().TellSynthesizers(8);
            StartPlayback(project_, 0, at);
        }
    }
    SetBusy(false);
    mode_ = to;
    return true;
}

void CTransportShuttleHandling::GetSpeedLimits(double* minimum, double* maximum) {
    if (minimum != nullptr) *minimum = kMinVarispeed;
    if (maximum != nullptr) *maximum = kMaxVarispeed;
}

void CTransportShuttleHandling::SetSpeed(double speed) {
    double low = 0, high = 0;
    GetSpeedLimits(&low, &high);
    // 0.25 and 4.0 themselves are allowed. Zero and reverse speeds never qualify and have to be
    // played by hold or jog.
    const bool varispeedOk = speed >= low && speed <= high && (capabilities_ & kShuttleCanVarispeed) != 0;
    // The time run at the old speed counts at the old speed.
    if (project_ != nullptr) ComputePosition();
    IPreviewHostServices& host = PreviewHostServices();
    switch (mode_) {
        case kShuttleScrub: speed_ = speed; break;
        case kShuttleHold:
        case kShuttleJog:
            speed_ = speed;
            // Once the speed is back in range and the host accepts the tempo, real playback takes
            // over again from hold or jog.
            if (varispeedOk && host.SetTempoFactor(project_, static_cast<float>(speed)))
                ChangeMode(mode_, kShuttleVarispeed);
            break;
        case kShuttleVarispeed:
            if (varispeedOk && host.SetTempoFactor(project_, static_cast<float>(speed))) {
                speed_ = speed;
            } else if ((capabilities_ & (kShuttleCanHold | kShuttleCanJog)) != 0) {
                speed_ = speed;
                referenceTime_ = Now();
                const int32_t heard = GetAudiblePlayPosition();
                // The base was not advanced during varispeed and is out of date, so it is taken
                // from the heard position, or from the playback's start when nothing is heard.
                basePosition_ = heard >= 0 ? heard : std::max(GetPlayStartPosition(project_), 0);
                if (tempoKnown_) host.SetTempoFactor(project_, savedTempo_);
                ChangeMode(mode_, (capabilities_ & kShuttleCanJog) ? kShuttleJog : kShuttleHold);
            }
            break;
        case kShuttleSpeedPlay: {
            const double old = speed_;
            speed_ = speed;
            if (old == speed) break;
            SetBusy(true);
            SelectDefaultPlayMode(project_);
            // At exactly 1.0 the play engine plays, and at other speeds the driver moves the
            // cursor. Going from 1.0 to 2.0 pauses the engine, going from 2.0 to 1.0 starts it at
            // the cursor, and going from 2.0 to 4.0 does neither.
            if (old == 1.0) {
                StopPlaybackHolding(true);
                // On from where the sound stopped.
                basePosition_ = GetPlayCursorPosition(project_);
                referenceTime_ = Now();
            } else if (speed == 1.0) {
                StartPlayback(project_, 0, GetPlayCursorPosition(project_));
            }
            SetBusy(false);
            break;
        }
        default: break;
    }
    Update();
}

void CTransportShuttleHandling::SetOffset(double seconds) {
    offset_ = seconds;
    Update();
}

void CTransportShuttleHandling::SetPosition(double position) {
    if (!IsActive()) return;
    if (mode_ != kShuttleScrub) position = std::clamp(position, 0.0, static_cast<double>(ProjectLength()));
    basePosition_ = position;
    // The offset is cleared and the clock restarted so that nothing is added to the position just
    // asked for.
    offset_ = 0.0;
    referenceTime_ = Now();
    Update();
}

double CTransportShuttleHandling::GetPosition() {
    // An active driver answers from its own reckoning, which also advances it. An idle one asks
    // the play engine or the play cursor, depending on the preview state.
    if (IsActive()) return ComputePosition();
    bool preview = false;
    ProjektInfo* pi = GetTargetProject(&preview);
    if (pi == nullptr) return 0.0;
    const uint32_t s = GetPreviewState();
    int32_t position = 0;
    if (PreviewStateClass(s) == PREVIEW_STATECLASS_ARRANGER_PLAYBACK || PreviewStateClass(s) == PREVIEW_STATECLASS_RUN)
        position = GetPlayStartPosition(pi);
    else if (s != PREVIEW_STATE_PREVIEW_PENDING)
        position = GetPlayCursorPosition(pi);
    // A negative play start means there is no usable one, so the play cursor stands in.
    if (position < 0) position = GetPlayCursorPosition(pi);
    return position;
}

// --- the buttons ----------------------------------------------------------------------

void CTransportShuttleButtons::Update() {
    const double now = Now();
    if (buttonMode_ == kShuttleButtonLeftKey || buttonMode_ == kShuttleButtonRightKey) {
        const int key = buttonMode_ == kShuttleButtonLeftKey ? VK_LEFT : VK_RIGHT;
        // The key is polled because TransportPreTranslateMessage swallows keyboard messages during
        // an arrow run, its release included.
        if (!IsKeyDown(key)) {
            if (IsActive()) Stop();
            buttonMode_ = kShuttleButtonNone;
            arrowPending_ = false;
            return;
        }
    }
    // The press itself moved one frame. A key still down after the delay starts a continuous run
    // in its direction.
    if (arrowPending_ && now - arrowPressTime_ > kArrowKeyRunDelayMs) {
        arrowPending_ = false;
        if (buttonMode_ == kShuttleButtonLeftKey) keyDirection_ = -1.0;
        if (buttonMode_ == kShuttleButtonRightKey) keyDirection_ = 1.0;
        SetSpeed(ComputeKeySpeed());
        return;
    }
    if (buttonMode_ == kShuttleButtonBackward || buttonMode_ == kShuttleButtonForward ||
        buttonMode_ == kShuttleButtonLeftKey || buttonMode_ == kShuttleButtonRightKey) {
        const double speed = ComputeKeySpeed();
        // The speed can change with no new key press, as Shift goes down or up or its factor
        // grows. The small tolerance ignores floating-point noise.
        if (std::fabs(speed - GetSpeed()) >= 1e-6) {
            SetSpeed(speed);  // which brings the position up to date
            return;
        }
    }
    UpdateBase();
}

void CTransportShuttleButtons::ReleaseButtonMode() {
    switch (buttonMode_) {
        case kShuttleButtonKeyboard:
        case kShuttleButtonBackward:
        case kShuttleButtonForward:
        case kShuttleButtonLeftKey:
        case kShuttleButtonRightKey:
            if (IsActive()) Stop();
            break;
        case kShuttleButtonJogDrag:
        case kShuttleButtonSpeedDrag:
            if (IsActive()) {
                // A drag changed the speed of a driver that was already active, so the speed from
                // before the drag goes back in before the stop.
                SetSpeed(savedSpeed_);
                Stop();
            }
            break;
        default: break;
    }
    // Cleared even if nothing was active, so the next start inherits no pending arrow press or old
    // Shift time.
    buttonMode_ = kShuttleButtonNone;
    arrowPending_ = false;
    shiftHeld_ = false;
}

void CTransportShuttleButtons::SetButtonMode(int mode) {
    // Noted when the drag begins, for ReleaseButtonMode to restore.
    if (mode == kShuttleButtonJogDrag || mode == kShuttleButtonSpeedDrag) savedSpeed_ = GetSpeed();
    buttonMode_ = mode;
}

void CTransportShuttleButtons::EndHeldAtEnd() {
    // Read first, because ReleaseButtonMode resets it.
    const int mode = buttonMode_;
    ReleaseButtonMode();
    // A driver that no button started ends all the same.
    if (mode == kShuttleButtonNone && IsActive()) Stop();
}

void CTransportShuttleButtons::SetKeyDirection(double direction) {
    keyDirection_ = direction;
    SetSpeed(ComputeKeySpeed());
}

double CTransportShuttleButtons::ComputeKeySpeed() {
    double speed = keyDirection_;
    const bool shift = IsKeyDown(VK_SHIFT);
    if (shift) {
        const double now = Now();
        // The hold time starts at the first call that sees Shift down. Letting go clears
        // shiftHeld_, so the next press accelerates from the beginning.
        if (!shiftHeld_) shiftPressTime_ = now;
        const double held = now - shiftPressTime_;
        double factor = 0;
        if (buttonMode_ == kShuttleButtonLeftKey || buttonMode_ == kShuttleButtonRightKey) {
            int interval = plat::ui::KeyRepeatPeriod();
            // A repeat period of 0 would divide by zero below, so 50 ms is used.
            if (interval < 1) interval = 50;
            // With a period of 50 ms, 500 ms of Shift give index 10 and so a factor of 16.
            factor = ArrowKeyAccelerationFactor(static_cast<int>(held / interval));
        } else {
            // Grows evenly from 2 to 30 over three seconds: 1500 ms give 2 + 14 = 16.
            factor = std::clamp(2.0 + held * 28.0 / 3000.0, 2.0, 30.0);
        }
        speed *= factor;
    }
    shiftHeld_ = shift;
    return QuantiseShuttleSpeed(speed);
}

void CTransportShuttleButtons::StepFrames(double frames) {
    if (GetProject() == nullptr) return;
    const double fps = TimeFrameRate(GetProject());
    // Written as a negation so that a NaN rate is turned away along with zero and negative ones.
    if (!(fps > 0.0)) return;
    // At 25 frames per second and 48 kHz, one frame is 1920 samples. SetPosition clears the
    // offset, which GetPosition has already included.
    SetPosition(GetPosition() + frames * TimeSampleRate(GetProject()) / fps);
}

CTransportShuttleButtons& TransportShuttleButtons() {
    static CTransportShuttleButtons driver;
    return driver;
}

void ShuttleTimerTick() {
    CTransportShuttleButtons& driver = TransportShuttleButtons();
    if (driver.IsActive() && !driver.IsBusy()) driver.Update();
}

void ResetTransportShuttle() {
    CTransportShuttleButtons& driver = TransportShuttleButtons();
    // Playback commands call this, so a reset that arrives during the driver's own mode change
    // must not end it halfway.
    if (driver.IsBusy()) return;
    driver.ReleaseButtonMode();
    // Releasing the button stops a driver that a button started; this stops one running without a
    // button.
    if (driver.IsActive()) driver.Stop();
}

// --- speeds -------------------------------------------------------------------------------

double QuantiseShuttleSpeed(double speed) {
    const double a = std::fabs(speed);
    // The steps widen with the speed: 0.37 becomes 0.4, 1.3 becomes 1.25 and 3.3 becomes 3.5. The
    // size is rounded and the sign put back, so reverse speeds mirror forward ones.
    const double step = a < 0.1 ? 0.01 : a < 0.5 ? 0.1 : a < 2.0 ? 0.25 : a < 5.0 ? 0.5 : 1.0;
    return std::copysign(std::round(a / step) * step, speed);
}

int ArrowKeyAccelerationFactor(int index) {
    // A negative index gives the first factor, and an index past the table gives the last.
    return kArrowKeyFactors[static_cast<size_t>(std::clamp(index, 0, static_cast<int>(kArrowKeyFactors.size()) - 1))];
}

KeyboardShuttleStep NextKeyboardShuttleSpeed(double v, bool forward, bool fine) {
    // Rewinding is the mirror image of going forward.
    const double sign = forward ? 1.0 : -1.0;
    // Positive when the shuttle already runs in the direction of the pressed key, whichever that
    // is.
    const double along = v * sign;
    const double step = fine ? kFineKeyboardShuttleStep : 1.0;
    if (along > 0.0) {
        const double doubled = 2.0 * along;
        // Doubling from below 1 stops at 1.0, so fine speeds pass through normal speed: 0.6 gives
        // 1.0 and not 1.2.
        const double limit = along >= 1.0 ? kMaxKeyboardShuttleSpeed : 1.0;
        return {sign * std::min(doubled, limit), false};
    }
    // Pressing against a fast run slows it by halves before turning round. In coarse steps,
    // forward presses take -4 to -2, then -1, then straight to 1.
    if (along < -step) return {v * 0.5, true};
    return {sign * step, false};
}

namespace {

void KeyboardShuttle(bool forward, bool fine, bool plain) {
    CTransportShuttleButtons& driver = TransportShuttleButtons();
    double speed = 0.0;
    if (driver.IsActive() && driver.ButtonMode() == kShuttleButtonKeyboard) {
        const KeyboardShuttleStep next = NextKeyboardShuttleSpeed(driver.GetSpeed(), forward, fine);
        // Slowing down first looks for a stop key waiting in the queue. If there is one, the
        // shuttle has already been stopped and no new speed may be set.
        if (next.halved && DrainKeysForStop()) return;
        speed = next.speed;
    } else {
        // Stopped before Start looks at the transport, so that a new shuttle begins from rest and
        // not as a takeover of this playback.
        if (IsPlaying(nullptr, 0)) StopPlaybackForEdit(nullptr, 1);
        driver.ReleaseButtonMode();
        const bool started = plain ? driver.Start(0, 0) : driver.Start(kShuttleSpeedPlay, kShuttleStopAtEnds);
        if (!started) return;  // nothing to shuttle: no speed is shown
        driver.SetButtonMode(kShuttleButtonKeyboard);
        // From rest this gives one step in the pressed direction.
        speed = NextKeyboardShuttleSpeed(0.0, forward, fine).speed;
    }
    driver.SetSpeed(speed);
    ShowSpeedHint(speed);
}

}  // namespace

void FastForwardShuttle(bool fine, bool plain) { KeyboardShuttle(true, fine, plain); }
void RewindShuttle(bool fine, bool plain) { KeyboardShuttle(false, fine, plain); }

void StopKeyboardShuttle() {
    CTransportShuttleButtons& driver = TransportShuttleButtons();
    // With no keyboard shuttle running, the stop key stops ordinary playback, and a shuttle held
    // by another button is left to its button.
    if (!(driver.IsActive() && driver.ButtonMode() == kShuttleButtonKeyboard)) {
        if (IsPlaying(nullptr, 0)) StopPlaybackForEdit(nullptr, 0);
        return;
    }
    // A stop arriving while a mode change runs is ignored.
    if (driver.IsBusy()) return;
    driver.Stop();
    driver.SetButtonMode(kShuttleButtonNone);
    // A blank replaces the speed hint left by the last key press.
    AppServices().SetMainFrameHintText(" ");
}

namespace {

// The K key (its key messages and the character 'K'), and the character 'k'.
// The key code of 'k' is the keypad's plus key, which is no stop key.
bool IsStopKey(const MSG& msg) {
    if (msg.wParam == 'K') return true;
    const bool character = msg.message == WM_CHAR || msg.message == WM_SYSCHAR || msg.message == WM_DEADCHAR;
    return character && msg.wParam == 'k';
}

}  // namespace

// Empties the queue of key messages. If a stop key is among them, the shuttle stops and the other
// keys are dropped; if not, they are put back in their order and the result is false.
bool DrainKeysForStop() {
    std::vector<MSG> kept;
    MSG msg{};
    bool stop = false;
    while (::PeekMessage(&msg, nullptr, WM_KEYDOWN, kLastKeyMessage, PM_REMOVE)) {
        if (IsStopKey(msg)) {
            // One press can leave several messages. A second call would find no shuttle and stop
            // ordinary playback instead, so the stop runs once.
            if (!stop) StopKeyboardShuttle();
            stop = true;
            continue;
        }
        kept.push_back(msg);
    }
    if (stop) return true;
    // Posted back after the loop has ended; posting inside it would let PeekMessage fetch the same
    // keys again without end.
    for (const MSG& key : kept) {
        // A message without a window belongs to the thread's queue and goes back there.
        if (key.hwnd != nullptr)
            ::PostMessage(key.hwnd, key.message, key.wParam, key.lParam);
        else
            ::PostThreadMessage(plat::ui::CurrentThreadId(), key.message, key.wParam, key.lParam);
    }
    return false;
}

namespace {

std::set<HWND>& ShuttleControls() {
    static std::set<HWND> controls;
    return controls;
}

// The wheel's point is on the screen; the control right under it takes it.
bool RouteWheelToShuttleControl(const MSG& msg) {
    auto& controls = ShuttleControls();
    if (controls.empty()) return false;
    const HWND under = ::WindowFromPoint(POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)});
    const auto it = controls.find(under);
    if (it == controls.end()) return false;
    // A window destroyed without being removed from the set is dropped here.
    if (!::IsWindow(under)) {
        controls.erase(it);
        return false;
    }
    // A control that returns 0 did not use the wheel, so the message goes on its normal way.
    return ::SendMessage(under, WM_MOUSEWHEEL, msg.wParam, msg.lParam) != 0;
}

}  // namespace

void AddShuttleControlWindow(HWND window) {
    if (window != nullptr) ShuttleControls().insert(window);
}
void RemoveShuttleControlWindow(HWND window) { ShuttleControls().erase(window); }

bool TransportPreTranslateMessage(const MSG* msg) {
    if (msg == nullptr) return false;
    if (msg->message == WM_MOUSEWHEEL) return RouteWheelToShuttleControl(*msg);
    CTransportShuttleButtons& driver = TransportShuttleButtons();
    if (driver.IsActive()) {
        // During an arrow run the keyboard messages are swallowed, so key repeats do not reach the
        // views. Update watches the key itself.
        if (IsKeyboardMessage(msg->message) && (driver.ButtonMode() == kShuttleButtonLeftKey ||
                                                driver.ButtonMode() == kShuttleButtonRightKey))
            return true;
        return false;
    }
    if (msg->message != WM_KEYDOWN || (msg->wParam != VK_LEFT && msg->wParam != VK_RIGHT)) return false;
    const uint32_t s = GetPreviewState();
    // The arrangement's arrows belong to its views.
    if (IsArrangerOrIdle(s)) return false;
    // Paused first, so that Start finds a resting transport and scrubs.
    if (s != PREVIEW_STATE_SMARTPREVIEW_PAUSED)
        RequestPreviewStateChange(s, PREVIEW_STATE_SMARTPREVIEW_PAUSED, false);
    driver.ReleaseButtonMode();
    driver.ClearShiftHeld();
    if (driver.Start(0, 0)) {
        const bool left = msg->wParam == VK_LEFT;
        driver.SetButtonMode(left ? kShuttleButtonLeftKey : kShuttleButtonRightKey);
        driver.SetArrowPressTime(plat::clock::TickCount());
        // Speed 0 and a single step make a short press move exactly one frame; Update starts the
        // run if the key stays down.
        driver.SetKeyDirection(0.0);  // holds the position
        driver.StepFrames(left ? -1.0 : 1.0);
    }
    // The arrow counts as used even when nothing could be started.
    return true;
}
