#pragma once
// The CPU load display of a window: control 1223 (IDC_EDIT_CPU_LOAD) somewhere
// among its descendants shows the load as "%ld%%" or, before the first value,
// "---"; control 6542 (IDC_EDIT_CPU_LOAD_TEXT) is its label "CPU:". Windows
// with such a display enter the program-wide registry, and the owner of the
// load (the main frame's timer, fed by plat::CpuLoadSampler) broadcasts each
// new value to them.

#include "platform/afx/wnd.h"

inline constexpr int IDC_EDIT_CPU_LOAD = 1223;
inline constexpr int IDC_EDIT_CPU_LOAD_TEXT = 6542;
inline constexpr UINT IDS_CPU_LOAD_VALUE = 5828;  // "%ld%%"
inline constexpr UINT IDS_CPU_LOAD_NONE = 5829;   // "---"
inline constexpr UINT IDS_CPU_LOAD_LABEL = 8615;  // "CPU:"

// Mixed into a window class (a CWnd); the display is that window's control.
class CCPUDisplayOwnerBase {
public:
    // The percentage rounded half up (49.5 shows "50%"); nothing without the control.
    virtual void ShowCPULoad(double percent);
    // "---"; nothing without the control.
    virtual void ClearCPULoad();
    // Leaves the registry.
    virtual ~CCPUDisplayOwnerBase();

    // The display control among the window's descendants; null when none.
    HWND CPULoadControl() const;
};

// Enters the owner when its window has the display and posts WM_USER to the
// window (which clears the display); labels control 6542 when it exists.
// False, and nothing entered, without the display.
bool RegisterCPUDisplay(CCPUDisplayOwnerBase* owner);
void UnregisterCPUDisplayOwner(CCPUDisplayOwnerBase* owner);
bool IsCPUDisplayRegistered(const CCPUDisplayOwnerBase* owner);
// Every registered owner's ShowCPULoad or ClearCPULoad.
void BroadcastCPULoad(double percent);
void BroadcastCPULoadCleared();

// The window's direct child with the control id, else the first one found
// depth first among its children; null when none.
HWND FindDescendantControl(HWND window, int id);
