#pragma once
// The GUI library's periodic tick: an invisible message-only window that runs
// one window timer and hands every tick, with the time measured since the
// previous one, to its listeners. Ticks arrive on the thread that made the
// window; a late message loop gives one longer tick, never repeated ones.

#include <cstdint>

#include "gui/observers/listener_list.h"
#include "platform/afx/wnd.h"

// One tick: milliseconds since the previous tick (since Start for the first),
// the multimedia-clock time of the previous tick and the timer period.
struct TimerEvent {
    uint32_t elapsed = 0;
    uint32_t previousTick = 0;
    uint32_t period = 0;
};

namespace qzlibs {

// A window that is never shown and only receives messages. The window exists
// from construction to destruction.
class MessageWindow : public CWnd {
public:
    MessageWindow();
    ~MessageWindow() override;
};

namespace timing {

class ITimerListener {
public:
    virtual ~ITimerListener() = default;
    virtual void OnTimer(const TimerEvent* event) = 0;
};

class TimerListenerAccu : public CListenerAccu<ITimerListener> {
protected:
    // Calls every listener in order, holding the list's lock.
    void NotifyTimer(const TimerEvent* event);
};

class WindowsTimer : public MessageWindow, public TimerListenerAccu {
    DECLARE_MESSAGE_MAP()
public:
    WindowsTimer() = default;

    // Taken by the next Start; a running timer keeps its period.
    void SetPeriod(uint32_t ms) { period_ = ms; }
    uint32_t GetPeriod() const { return period_; }
    // (Re)starts the window timer; the first tick measures from here.
    void Start();
    void Stop();
    bool IsRunning() const { return timerId_ != 0; }

protected:
    void OnTimer(uintptr_t id);

private:
    uint32_t period_ = 40;
    uintptr_t timerId_ = 0;
    uint32_t previousTick_ = 0;
};

}  // namespace timing
}  // namespace qzlibs
