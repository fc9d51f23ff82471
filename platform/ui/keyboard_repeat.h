// How fast a held key repeats, as the screen reports it.
//
// The screen back-end tells the delay before the first repeat and the period
// between repeats in milliseconds (X11: the keyboard extension's auto-repeat
// rate); headless nothing is known until a test sets it. SystemParametersInfo
// answers them on the system's scales: SPI_GETKEYBOARDSPEED 0..31 (0 about
// 2.5 repeats a second, 31 about 30) and SPI_GETKEYBOARDDELAY 0..3 (250 ms
// steps from 250 ms), and fails while nothing is known.
#pragma once

#include "platform/ui/ui_types.h"

inline constexpr UINT SPI_GETKEYBOARDSPEED = 0x000A;  // param: a DWORD, 0..31
inline constexpr UINT SPI_GETKEYBOARDDELAY = 0x0016;  // param: an int, 0..3

namespace plat::ui {

// The period used when the speed is not known or outside 0..31.
inline constexpr int kDefaultKeyRepeatPeriodMs = 35;

// The back-end's report; a value of 0 or below is "not known". Repeats
// switched off count as not known.
void SetKeyboardRepeat(int delayMs, int periodMs);
void ForgetKeyboardRepeat();

// The speed scale's value nearest a repeat period (clamped into 0..31), and
// the delay scale's nearest a delay (clamped into 0..3).
int KeyboardSpeedOfPeriod(int periodMs);
int KeyboardDelayOf(int delayMs);
// The period of a speed on that scale: 1000 / (speed × 0.9032258064516129 + 2)
// rounded to whole milliseconds (0: 500 ms, 31: 33 ms); 35 ms outside 0..31.
int KeyRepeatPeriodOfSpeed(int speed);
// The period of the reported speed, or 35 ms when nothing is known.
int KeyRepeatPeriod();

namespace detail {
// SystemParametersInfo's keyboard actions.
BOOL KeyboardRepeatParameter(UINT action, void* param);
}  // namespace detail

}  // namespace plat::ui
