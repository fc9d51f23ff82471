#pragma once
// The shuttle and jog driver: it moves the play position at a chosen speed,
// forwards or backwards, over the arrangement or over the source preview's
// project. It scrubs a stopped project (the play cursor follows), holds a
// running playback and moves the play cursor frame by frame, changes the
// tempo of a running playback (varispeed), plays the frame under the
// position (jog), or runs normal playback while the speed is exactly 1.0
// and takes over at any other speed.
//
// CTransportShuttleHandling is the driver; CTransportShuttleButtons adds
// which control drives it (the J/K/L keyboard shuttle, the arrow keys, the
// transport bar's buttons and sliders). There is one driver in the program
// (TransportShuttleButtons()). It does not run by itself: every setter
// brings it up to date, and the main frame's timers call ShuttleTimerTick.
// Time is the program clock (plat::clock, virtual in tests).
// User-interface thread only.

#include <cstdint>

#include "platform/ui/ui_types.h"

struct ProjektInfo;

// Driver modes.
inline constexpr int kShuttleIdle = 0;
inline constexpr int kShuttleScrub = 1;      // playback stopped, the play cursor follows
inline constexpr int kShuttleHold = 2;       // playback held, the play cursor follows frame by frame
inline constexpr int kShuttleVarispeed = 4;  // playback runs at the speed as its tempo
inline constexpr int kShuttleJog = 8;        // the frame under the position plays
inline constexpr int kShuttleSpeedPlay = 16; // normal playback at 1.0, else as scrub
// Capability bits: scrub when nothing runs; hold, varispeed and jog while something runs.
inline constexpr int kShuttleCanScrub = 1;
inline constexpr int kShuttleCanHold = 2;
inline constexpr int kShuttleCanVarispeed = 4;
inline constexpr int kShuttleCanJog = 8;
inline constexpr int kShuttleDefaultCapabilities = kShuttleCanScrub | kShuttleCanHold;
// Start option: the driver ends itself when the position is held at either end.
inline constexpr uint32_t kShuttleStopAtEnds = 1;

// Button modes: which control drives the driver.
inline constexpr int kShuttleButtonNone = 0;
inline constexpr int kShuttleButtonKeyboard = 1;  // J/L (and the shuttle control)
inline constexpr int kShuttleButtonJogDrag = 2;
inline constexpr int kShuttleButtonBackward = 3;  // the transport bar's buttons held down
inline constexpr int kShuttleButtonForward = 4;
inline constexpr int kShuttleButtonSpeedDrag = 5;
inline constexpr int kShuttleButtonLeftKey = 6;
inline constexpr int kShuttleButtonRightKey = 7;

// The arrow keys run on after this long held.
inline constexpr uint32_t kArrowKeyRunDelayMs = 250;
// The keyboard shuttle's limit and its fine step.
inline constexpr double kMaxKeyboardShuttleSpeed = 128.0;
inline constexpr double kFineKeyboardShuttleStep = 0.125;
// "Speed: %.2f times".
inline constexpr long kStringShuttleSpeedHint = 5278;

class CTransportShuttleHandling {
public:
    CTransportShuttleHandling() = default;
    // Stops a running mode.
    virtual ~CTransportShuttleHandling();
    CTransportShuttleHandling(const CTransportShuttleHandling&) = delete;
    CTransportShuttleHandling& operator=(const CTransportShuttleHandling&) = delete;

    // Brings the position up to date and applies it by the mode.
    virtual void Update();
    // A target to shuttle: a pending preview or a project by the preview state.
    virtual bool CanShuttle();
    // The project the preview state points the driver at (null: none);
    // isPreview: it belongs to a file preview, not to the arrangement.
    virtual ProjektInfo* GetTargetProject(bool* isPreview);
    virtual int32_t GetRangeStart();
    virtual int32_t GetRangeEnd(ProjektInfo* pi);
    // range[0], range[1]: start and end, 0 or less for none. old may be null.
    virtual void SetRange(int32_t* oldRange, const int32_t* newRange);
    virtual void ResetRange();
    virtual void GetRange(int32_t* range);
    virtual void SetBusy(bool busy) { busy_ = busy; }
    virtual bool IsBusy() { return busy_; }
    // mode 0: the driver chooses. False while active, without a target, or
    // when the capabilities forbid the mode needed.
    virtual bool Start(int mode, uint32_t options);
    virtual void Stop();
    virtual bool IsActive() { return mode_ != kShuttleIdle; }
    virtual bool IsShuttleMode() { return mode_ == kShuttleHold; }
    virtual bool IsJogMode() { return mode_ == kShuttleJog; }
    virtual ProjektInfo* GetProject() { return project_; }
    virtual bool IsTransportRunning();
    virtual void SetSpeed(double speed);
    virtual double GetSpeed() { return speed_; }
    virtual void SetOffset(double seconds);
    virtual double GetOffset() { return offset_; }
    virtual void SetPosition(double position);
    virtual double GetPosition();
    virtual double ComputePosition();
    // False (nothing changes) for a pair the modes do not allow.
    virtual bool ChangeMode(int from, int to);
    virtual void GetSpeedLimits(double* minimum, double* maximum);

    int Mode() const { return mode_; }
    int Capabilities() const { return capabilities_; }
    void SetCapabilities(int capabilities) { capabilities_ = capabilities; }
    bool StopsAtEnds() const { return stopAtEnds_; }

protected:
    // The position is held at an end while the driver stops there.
    virtual void EndHeldAtEnd() { Stop(); }
    static uint32_t Now();
    void UpdateBase();
    int32_t ProjectLength() const;
    void StopPlaybackHolding(bool keepHeard);

    int mode_ = kShuttleIdle;
    int capabilities_ = kShuttleDefaultCapabilities;
    double speed_ = 1.0;
    double offset_ = 0.0;
    double referenceTime_ = 0.0;
    double basePosition_ = 0.0;
    ProjektInfo* project_ = nullptr;
    bool targetIsPreview_ = false;
    bool stopAtEnds_ = false;
    int32_t lastShuttleFrame_ = -1;  // the position applied last (told to the followers)
    float savedTempo_ = 1.0f;
    bool tempoKnown_ = false;
    int32_t rangeStart_ = 0;
    int32_t rangeEnd_ = 0;
    bool busy_ = false;
};

class CTransportShuttleButtons : public CTransportShuttleHandling {
public:
    void Update() override;
    // Ends the current button mode (its mode stopped, a dragged speed put back).
    void ReleaseButtonMode();
    // Modes 2 and 5 keep the speed they started with.
    void SetButtonMode(int mode);
    int ButtonMode() const { return buttonMode_; }
    // -1, 0 or +1; the key speed is applied at once.
    void SetKeyDirection(double direction);
    double ComputeKeySpeed();
    void StepFrames(double frames);
    // The arrow key went down at `ms`: the run starts 250 ms later.
    void SetArrowPressTime(double ms) {
        arrowPressTime_ = ms;
        arrowPending_ = true;
    }
    bool ShiftHeld() const { return shiftHeld_; }
    void ClearShiftHeld() { shiftHeld_ = false; }

protected:
    void EndHeldAtEnd() override;

private:
    int buttonMode_ = kShuttleButtonNone;
    double savedSpeed_ = 0.0;
    double keyDirection_ = 0.0;
    bool shiftHeld_ = false;
    double shiftPressTime_ = 0.0;
    double arrowPressTime_ = 0.0;
    bool arrowPending_ = false;
};

// The program's one driver.
CTransportShuttleButtons& TransportShuttleButtons();

// The main frame's timers: the driver brought up to date while it runs.
void ShuttleTimerTick();
// Ends any shuttle movement and its button mode (a playback the transport
// starts or stops takes over); nothing while the driver changes its own mode.
void ResetTransportShuttle();

// Speeds on the shuttle's scale, nearest step: 0.01 below 0.1, 0.1 below
// 0.5, 0.25 below 2, 0.5 below 5, whole numbers from 5; the sign stays.
double QuantiseShuttleSpeed(double speed);
// The arrow keys' factor with Shift held for `index` repeat intervals (0..45).
int ArrowKeyAccelerationFactor(int index);

// The next keyboard shuttle speed from v for L (forward) or J: in the same
// direction it doubles (from 1.0 up to 128, below 1.0 up to 1.0); against a
// run faster than the step it halves (halved set: the caller then looks for
// a waiting stop key); otherwise it starts at the step (fine: 0.125, else 1).
struct KeyboardShuttleStep {
    double speed;
    bool halved;
};
KeyboardShuttleStep NextKeyboardShuttleSpeed(double v, bool forward, bool fine);

// The keyboard shuttle commands: L / Shift+L / F8 ... forward, J ... back
// (plain: scrub without the speed-play mode), K stops.
void FastForwardShuttle(bool fine, bool plain);
void RewindShuttle(bool fine, bool plain);
void StopKeyboardShuttle();
// Takes the waiting keyboard messages out of the queue; a K key or a typed
// k among them stops the keyboard shuttle and the rest are dropped;
// without one they are posted again in their order. True when a stop key was met.
bool DrainKeysForStop();
// Offered every message before dispatch: the arrow keys of a file preview,
// the keys held while the arrows run, the wheel over a shuttle control.
// True when the message was taken.
bool TransportPreTranslateMessage(const MSG* msg);
// The shuttle and jog controls: the wheel over one of them goes to it (and
// turns it without taking the focus). A destroyed window is forgotten.
void AddShuttleControlWindow(HWND window);
void RemoveShuttleControlWindow(HWND window);
