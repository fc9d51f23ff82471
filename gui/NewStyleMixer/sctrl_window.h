#pragma once
// What a window that shows a panel of the kit does for it: its mouse
// messages go to the dispatcher (a second press within the double-click
// time becoming the kit's double click), the auto-repeat the dispatcher asks
// for runs on a timer, the wheel steps the focus control, a lost capture
// ends tracking, and its paint draws the panel. The panel's window procedure
// hands every message to Handle first.

#include "gui/NewStyleMixer/sctrl_records.h"

// The kit's start-up as the mixer makes it: the shared pool on the bitmaps
// folder with the six knob faces (user words 1 to 6), the global flags 20,
// the pen table, the font heights and the buffer size 150 × 300, the zoom
// pair 1.0. A panel's pool takes the folder with NsmPoolInit.
void SctrlKitStartUp(const char* bitmapsFolder);
// The knob faces loaded at start-up, in user-word order.
inline constexpr const char* kSctrlKnobFaces[6] = {"knob_pan.bmp", "knob_equ.bmp", "knob_dyn.bmp",
                                                   "knob_del.bmp", "knob_aux.bmp", "knob_eqd.bmp"};

class SctrlPanelWindow {
public:
    explicit SctrlPanelWindow(SctrlPanel* panel) : panel_(panel) {}
    // True with *result set when the message was the panel's.
    bool Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    bool RepeatRunning() const { return repeat_ != 0; }

    static constexpr uintptr_t kRepeatTimer = 0x5C7;
    // The owner's own first delay and interval of a switch's repeat click (530).
    UINT clickRepeatDelay = 400;
    UINT clickRepeatInterval = 100;

private:
    void StartRepeat(HWND hwnd);
    void StopRepeat(HWND hwnd);
    void Tick(HWND hwnd);

    SctrlPanel* panel_;
    DWORD lastLeft_ = 0, lastRight_ = 0;
    bool leftPending_ = false, rightPending_ = false;
    uint32_t repeat_ = 0;  // the repeat message while the timer runs
    bool firstTick_ = false;
};
