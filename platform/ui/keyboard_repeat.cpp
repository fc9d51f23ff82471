#include "platform/ui/keyboard_repeat.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/base/hresult.h"

namespace {

// Both are written by the back-end when it connects and read by anyone; 0 is "not known".
std::atomic<int> g_delayMs{0};
std::atomic<int> g_periodMs{0};

constexpr double kSpeedStep = 0.9032258064516129;  // (30 - 2) / 31 repeats a second per step

}  // namespace

namespace plat::ui {

void SetKeyboardRepeat(int delayMs, int periodMs) {
    g_delayMs = std::max(delayMs, 0);
    g_periodMs = std::max(periodMs, 0);
}

void ForgetKeyboardRepeat() { SetKeyboardRepeat(0, 0); }

int KeyboardSpeedOfPeriod(int periodMs) {
    if (periodMs <= 0) return 31;
    const double speed = (1000.0 / periodMs - 2.0) / kSpeedStep;
    return std::clamp(static_cast<int>(std::lround(speed)), 0, 31);
}

int KeyboardDelayOf(int delayMs) {
    return std::clamp(static_cast<int>(std::lround((delayMs - 250) / 250.0)), 0, 3);
}

int KeyRepeatPeriodOfSpeed(int speed) {
    if (speed < 0 || speed > 31) return kDefaultKeyRepeatPeriodMs;
    return static_cast<int>(std::lround(1000.0 / (speed * kSpeedStep + 2.0)));
}

int KeyRepeatPeriod() {
    const int period = g_periodMs.load();
    return period > 0 ? KeyRepeatPeriodOfSpeed(KeyboardSpeedOfPeriod(period))
                      : kDefaultKeyRepeatPeriodMs;
}

namespace detail {

BOOL KeyboardRepeatParameter(UINT action, void* param) {
    const int delay = g_delayMs.load(), period = g_periodMs.load();
    if (!param || (action == SPI_GETKEYBOARDSPEED ? period : delay) <= 0) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (action == SPI_GETKEYBOARDSPEED)
        *static_cast<DWORD*>(param) = static_cast<DWORD>(KeyboardSpeedOfPeriod(period));
    else
        *static_cast<int*>(param) = KeyboardDelayOf(delay);
    return TRUE;
}

}  // namespace detail

}  // namespace plat::ui
