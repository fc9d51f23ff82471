#pragma once
// The start-up monitor: each step's progress text and its time written to
// the log, since this build shows no splash window. Opened once (a second
// open fails), each hint or timing mark logged with the time since the
// previous one, and on closing the whole start-up's time.

#include <cstdint>
#include <string>

#include "platform/base/hresult.h"

// Kind flag: no splash window (register and unregister runs).
inline constexpr uint32_t kStartupMonitorNoSplash = 8;

class CStartupMonitor {
public:
    // E_FAIL when a monitor is open already.
    HRESULT Open(const std::string& name, int firstText, int kind, uint32_t flags);
    // The string's text with the step's time; E_FAIL when the string is
    // missing (the time is still marked) or the monitor is closed.
    HRESULT ShowHint(int stringId, const char* source, int line);
    // A time without a new text.
    void Mark(const char* step);
    // Writes the total time and closes; nothing when it is not open.
    void Close();
    bool IsOpen() const { return open_; }
    int Hints() const { return hints_; }

private:
    int64_t Lap();

    bool open_ = false;
    std::string name_;
    int64_t openedAt_ = 0;
    int64_t lastAt_ = 0;
    int hints_ = 0;
};
