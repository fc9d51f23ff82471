// Internal to platform/ui: how a queue's timers turn into WM_TIMER messages.
#pragma once

#include "platform/ui/thread_queue.h"

namespace plat::ui::detail {

// Whether a message for `hwnd` passes the window filter of PeekMessage/GetMessage.
bool MatchesWindowFilter(HWND filter, HWND hwnd);

// The most overdue timer passing `filter` becomes a WM_TIMER in *out; with
// `remove` its next period starts now. False when none is due. q.lock held.
bool TakeDueTimerLocked(ThreadQueue& q, HWND filter, bool remove, MSG* out);
// True when some timer is due. q.lock held.
bool AnyTimerDueLocked(const ThreadQueue& q);
// How long a thread may sleep before one of its timers passing `filter`
// falls due (INFINITE without such timers). On the virtual clock time moves
// only when a test advances it, which wakes the waiting threads; the answer is
// then a short re-check interval. q.lock held.
DWORD TimerWaitLocked(const ThreadQueue& q, HWND filter);
// True when `proc` is the procedure of a live timer (hwnd, id) of the calling
// thread: a WM_TIMER posted by hand cannot make DispatchMessage jump elsewhere.
bool IsTimerProc(HWND hwnd, uintptr_t id, TIMERPROC proc);

}  // namespace plat::ui::detail
