#pragma once
// The master output's stereo level meter shown inside the arrangement
// windows: two program-wide instances (1 in the storyboard's window, 2 in the
// arranger's), each a host static with the meter dialog filling it.
//
// The playback engine hands the master peaks over from any thread: the
// level and reset calls only publish values into atomics, and every meter
// dialog applies what was published on its own timer on the user-interface
// thread. The instance registry is kept under one mutex; creation and
// release run on the user-interface thread. When a meter dialog is
// destroyed both instances leave the registry at once (later level calls
// find none) and are freed by a posted message after the destruction has
// returned, never inside it.

#include <cstdint>

#include "platform/afx/wnd.h"
#include "platform/base/hresult.h"

inline constexpr UINT kMasterPeakmeterId = 8379;
// The timer on which a meter dialog applies the published levels.
inline constexpr uintptr_t kMeterApplyTimer = 1;
inline constexpr UINT kMeterApplyInterval = 40;

// The mixer's meter scale curve over a fraction 0..1 (identity until the
// mixer's own curve is there).
double MapMeterScale(double fraction);
// A sample peak (full scale 32768) as a meter value 0..32768 over -70..+6 dB.
int32_t PeakToMeterValue(uint32_t peak);

// E_FAIL without a main window; S_OK with the host's handle and the id, the
// existing host when the instance is there already; E_POINTER when a window
// cannot be made.
HRESULT CreateMasterPeakmeter(const RECT& rect, CWnd* parent, HWND* window, UINT* id);
HRESULT CreateSecondMasterPeakmeter(const RECT& rect, CWnd* parent, HWND* window, UINT* id);
// Any thread. S_OK when at least one instance exists, else E_FAIL.
HRESULT SetMasterPeakLevels(const uint32_t& left, const uint32_t& right);
HRESULT SetMasterPeakLevelLeft(const uint32_t& peak);
HRESULT SetMasterPeakLevelRight(const uint32_t& peak);
HRESULT ResetMasterPeakmeters();
// User-interface thread: destroys both instances now, frees those a meter's
// destruction released and whose posted release has not run yet, and removes
// the window the releases go to; S_OK. Makes nothing and may run any number
// of times: the main frame runs it once its windows are gone, when no loop
// will deliver a posted release any more.
HRESULT DestroyMasterPeakmeters();

// What an instance shows, for the views' own checks and tests: false when the
// instance (1 or 2) does not exist. User-interface thread.
struct MasterMeterState {
    HWND host = nullptr;
    HWND dialog = nullptr;
    bool running = false;
    int32_t left = 0;   // the values last handed to the meters
    int32_t right = 0;
    bool leftTimerStarted = false;
    bool rightTimerStarted = false;
};
bool GetMasterMeterState(int instance, MasterMeterState* out);
// The number of instances in the registry (any thread).
int CountMasterPeakmeters();
