#pragma once
// The mouse dispatcher of the simple control kit: hot (hover) changes, focus
// and selection, clicks on switches, page steps and drags of faders and
// knobs. The owner's window procedure calls SctrlMouse on the panel for every
// mouse message (its own double clicks 515 and 518 already made) and runs the
// auto-repeat timer the dispatcher asks for through SctrlPendingRepeat.

#include "gui/NewStyleMixer/sctrl_records.h"

inline constexpr uint32_t SCTRL_MOUSE_MOVE = 512;
inline constexpr uint32_t SCTRL_LBUTTON_DOWN = 513;
inline constexpr uint32_t SCTRL_LBUTTON_UP = 514;
inline constexpr uint32_t SCTRL_LBUTTON_DOUBLE = 515;
inline constexpr uint32_t SCTRL_RBUTTON_DOWN = 516;
inline constexpr uint32_t SCTRL_RBUTTON_DOUBLE = 518;
inline constexpr uint32_t SCTRL_REPEAT_DOWN = 528;
inline constexpr uint32_t SCTRL_REPEAT_UP = 529;
inline constexpr uint32_t SCTRL_REPEAT_CLICK = 530;

inline constexpr uint32_t SCTRL_KEY_SHIFT = 4;
inline constexpr uint32_t SCTRL_KEY_CTRL = 8;

// 528, 529 or 530 when a handler asks the owner to start the auto-repeat
// timer for the panel's hot control; 0 otherwise. The owner clears it.
extern uint32_t SctrlPendingRepeat;
// Set by a knob press: the next knob move (the one a cursor warp produces) is skipped.
extern bool SctrlWarpPending;
extern POINT SctrlLastPress;

int SctrlMouse(SctrlControl* control, int32_t x, int32_t y, uint32_t message, uint32_t keys);
void SctrlSetHot(SctrlPanel* panel, SctrlControl* control);
void SctrlSetFocus(SctrlPanel* panel, SctrlControl* control, uint32_t keys);
// The knob value of an offset from its centre: 0.5 straight up, the 300°
// sweep (or the full circle).
double SctrlKnobAngle(int32_t dx, int32_t dy, int fullCircle);
// Where the tip of the knob's pointer lies on the screen; 0 without a window.
int SctrlKnobTipOnScreen(const SctrlFader* knob, POINT* point);
// Puts the cursor on the knob's pointer (one move message follows): 1, or 0
// without a panel window (nothing moves, so no move is to be skipped).
int SctrlWarpCursorToKnob(SctrlFader* knob);
// The owner's duty when its window loses the capture: a captured momentary
// switch that is on returns to 0, tracking ends, the hot state goes.
void SctrlCaptureLost(SctrlPanel* panel);
