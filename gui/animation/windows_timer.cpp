/*
 * Turns the WM_TIMER messages of a hidden message-only window into timer events for registered
 * listeners. Start records the time and arms the system timer, and each message then reports the
 * time since the previous tick.
 */
#include "gui/animation/windows_timer.h"

#include "platform/base/performance_counter.h"

namespace qzlibs {

MessageWindow::MessageWindow() {
    CreateEx(0, AFX_WND_CLASS, "CQZ_MessageWindow", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
}

MessageWindow::~MessageWindow() = default;

namespace timing {

void TimerListenerAccu::NotifyTimer(const TimerEvent* event) {
    // The lock stays held while the listeners run.
    PLAT_LOCK_GUARD(hold, lock_);
    if (nodes_.empty()) return;
    Walk([event](const Node& node) {
        node.listener->OnTimer(event);
        return true;
    });
}

BEGIN_MESSAGE_MAP(WindowsTimer, MessageWindow)
    ON_WM_TIMER()
END_MESSAGE_MAP()

void WindowsTimer::Start() {
    if (timerId_ != 0) Stop();
    previousTick_ = timeGetTime();
    timerId_ = ::SetTimer(m_hWnd, 1, period_, nullptr);
}

void WindowsTimer::Stop() {
    if (timerId_ != 0) ::KillTimer(m_hWnd, timerId_);
    timerId_ = 0;
}

void WindowsTimer::OnTimer(uintptr_t /*id*/) {
    const uint32_t now = timeGetTime();
    // Unsigned: a wrap of the 32-bit clock still gives the right difference.
    const TimerEvent event{now - previousTick_, previousTick_, period_};
    NotifyTimer(&event);
    // Takes the time read before the listeners ran, so their running time counts towards the next
    // elapsed value.
    previousTick_ = now;
    Default();
}

}  // namespace timing
}  // namespace qzlibs
