#pragma once
// The library's shared timer object: periodic callbacks without a window of
// one's own. One process-wide table of thread timers, each calling its
// listener with the exact seconds since that timer's previous tick (the
// first: since it was started), read from the performance counter. Only one
// instance may exist; a second is refused with a CQZTextException that the
// library's start-up swallows. User-interface thread only (checked in debug
// builds).

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "platform/ui/ui_types.h"

// A text exception of the GUI library, thrown by value.
class CQZTextException : public std::exception {
public:
    // The text formatted printf-style into at most 511 bytes (cut at a
    // character boundary).
    explicit CQZTextException(const char* format, ...) __attribute__((format(printf, 2, 3)));
    CQZTextException(const CQZTextException&) = default;
    CQZTextException& operator=(const CQZTextException&) = default;
    ~CQZTextException() override = default;
    const char* what() const noexcept override { return text_.c_str(); }
    const std::string& Text() const { return text_; }

    static constexpr size_t kBufferSize = 512;

private:
    std::string text_;
};

// What a timer calls.
class CIQZTimerObjectInterface {
public:
    virtual ~CIQZTimerObjectInterface() = default;
    virtual void OnTimer(uintptr_t timerId, double elapsedSeconds) = 0;
};

class CQZTimerObject {
public:
    // The text of the refusal of a second instance.
    static constexpr const char* kSecondInstanceText =
        "CQZTimerObject::CQZTimerObject (): More than one instance requested. \n";

    // Throws CQZTextException when an instance exists already.
    CQZTimerObject();
    // Kills every remaining timer when the last instance goes.
    virtual ~CQZTimerObject();
    CQZTimerObject(const CQZTimerObject&) = delete;
    CQZTimerObject& operator=(const CQZTimerObject&) = delete;

    // A thread timer of `intervalMs` calling `listener`: its id; -1 for an
    // interval of 0 or less, a null listener or no table; 0 when the system
    // refuses the timer.
    intptr_t StartTimer(int intervalMs, CIQZTimerObjectInterface* listener);
    // False for a null listener, no table or an id not in the table (the
    // listener is not compared with the stored one); otherwise the timer is
    // killed, a tick of it already queued included.
    bool StopTimer(CIQZTimerObjectInterface* listener, uintptr_t timerId);
    // The procedure the thread timers call.
    static void TimerProc(HWND window, UINT message, uintptr_t timerId, DWORD time);

    static bool Exists();
    // Timers in the table (0 without one).
    static size_t TimerCount();
};
