/*
 * Keeps timers as entries in their thread's queue and works out from the tick count which are due;
 * no WM_TIMER is stored when a period ends. SetTimer, SetPeriodicTimer and KillTimer pick the
 * queue through TimerQueue, then change its timer list under the queue's lock. The functions
 * ending in Locked read that list with the lock already held by the caller: one builds the
 * message, one tests for due timers, one bounds the sleep. They share the same elapsed-time
 * arithmetic, so a wait of 0 means a timer passing the filter is due.
 */
#include "platform/ui/timers.h"

#include <algorithm>
#include <mutex>

#include "platform/base/clock.h"
#include "platform/ui/messages.h"
#include "platform/ui/timer_schedule.h"
#include "platform/ui/window_table.h"

namespace plat::ui::detail {

namespace {

// Re-check interval of a thread waiting for a timer on the virtual clock: a
// waiting thread is woken on every Advance; this only covers a test switching
// the clock back to real time while a thread waits.
constexpr DWORD kVirtualRecheckMs = 100;

// For example, lastTick 0xFFFFFFF0 and now 0x10 give 0x20, that is 32 ms.
DWORD Elapsed(const Timer& t, DWORD now) {
    return now - t.lastTick;
}  // unsigned: survives the wrap

// Registers the listener once per process, however many threads start timers.
void WakeWaitersWhenTheClockMoves() {
    static std::once_flag once;
    std::call_once(once, [] { plat::clock::AddListener(&WakeAllQueues); });
}

}  // namespace

bool MatchesWindowFilter(HWND filter, HWND hwnd) {
    if (!filter) return true;
    // A filter of -1 passes only messages without a window, so thread timers match and window
    // timers do not.
    if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return hwnd == nullptr;
    return hwnd == filter;
}

bool TakeDueTimerLocked(ThreadQueue& q, HWND filter, bool remove, MSG* out) {
    if (q.timers.empty()) return false;
    const DWORD now = plat::clock::TickCount();
    Timer* best = nullptr;
    DWORD bestLate = 0;
    for (Timer& t : q.timers) {
        if (!MatchesWindowFilter(filter, t.hwnd)) continue;
        const DWORD elapsed = Elapsed(t, now);
        if (elapsed < t.period) continue;
        // Lateness counts, not time since the last tick: period 100 with 130 elapsed is 30 late
        // and loses to period 10 with 50 elapsed, 40 late. On a tie the earlier entry in the list
        // stays.
        if (!best || elapsed - t.period > bestLate) {
            best = &t;
            bestLate = elapsed - t.period;
        }
    }
    if (!best) return false;
    *out =
        MSG{best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), now, POINT{0, 0}};
    // Without `remove` lastTick is untouched, so the timer stays due and the next call can report
    // it again.
    if (remove) {
        if (best->periodic) {
            // The latest slot of the grid at or before now: missed slots are skipped.
            const DWORD elapsed = Elapsed(*best, now);
            // With lastTick 1000, period 100 and now 1350, elapsed is 350 and lastTick becomes
            // 1300, so the next slot is 1400; a timer that is not periodic would next fall due at
            // 1450. The modulo needs a nonzero period, which the clamp in StartTimer provides.
            best->lastTick += elapsed - elapsed % best->period;
        } else {
            best->lastTick = now;
        }
    }
    return true;
}

bool AnyTimerDueLocked(const ThreadQueue& q) {
    if (q.timers.empty()) return false;
    const DWORD now = plat::clock::TickCount();
    return std::any_of(q.timers.begin(), q.timers.end(),
                       [now](const Timer& t) { return Elapsed(t, now) >= t.period; });
}

DWORD TimerWaitLocked(const ThreadQueue& q, HWND filter) {
    DWORD wait = INFINITE;
    const bool virtualClock = plat::clock::IsVirtual();
    const DWORD now = plat::clock::TickCount();
    for (const Timer& t : q.timers) {
        if (!MatchesWindowFilter(filter, t.hwnd)) continue;
        const DWORD elapsed = Elapsed(t, now);
        // The overdue case is split off because the unsigned subtraction would wrap to a huge
        // wait.
        const DWORD left = elapsed >= t.period ? 0 : t.period - elapsed;
        wait = std::min(wait, virtualClock ? std::min(left, kVirtualRecheckMs) : left);
    }
    return wait;
}

// Takes the queue's lock itself, so the caller must not hold it: std::mutex is not recursive.
bool IsTimerProc(HWND hwnd, uintptr_t id, TIMERPROC proc) {
    const std::shared_ptr<ThreadQueue> q = CurrentQueue();
    std::lock_guard lk(q->lock);
    return std::any_of(q->timers.begin(), q->timers.end(), [&](const Timer& t) {
        return t.hwnd == hwnd && t.id == id && t.proc == proc;
    });
}

namespace {

// The queue that owns timers of `hwnd` (the calling thread's for a thread
// timer); null with the last error set when the caller may not use it.
std::shared_ptr<ThreadQueue> TimerQueue(HWND hwnd) {
    if (!hwnd) return CurrentQueue();
    const std::shared_ptr<Window> w = LookupWindow(hwnd);
    if (!w) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // A window's timers can be set or killed only from the window's own thread.
    if (w->threadId != CurrentThreadId()) {
        plat::SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return nullptr;
    }
    return w->queue;
}

}  // namespace

}  // namespace plat::ui::detail

using plat::ui::detail::ThreadQueue;
using plat::ui::detail::Timer;
using plat::ui::detail::TimerQueue;
using plat::ui::detail::WakeWaitersWhenTheClockMoves;

namespace {

uintptr_t StartTimer(HWND hwnd, uintptr_t id, UINT elapseMs, TIMERPROC proc, bool periodic) {
    const std::shared_ptr<ThreadQueue> q = TimerQueue(hwnd);
    if (!q) return 0;
    WakeWaitersWhenTheClockMoves();
    const DWORD period = std::clamp<UINT>(elapseMs, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    const DWORD now = plat::clock::TickCount();
    std::lock_guard lk(q->lock);
    // A timer is identified by window and id together; setting the same pair again restarts its
    // period from now and replaces its settings instead of adding a second entry.
    auto existing = std::find_if(q->timers.begin(), q->timers.end(),
                                 [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (existing != q->timers.end()) {
        existing->period = period;
        existing->lastTick = now;
        existing->proc = proc;
        existing->periodic = periodic;
        // Zero would read as failure, so a window timer with id 0 reports 1. The entry itself
        // keeps id 0, and KillTimer must be given 0 to find it.
        return hwnd && id == 0 ? 1 : id;
    }
    if (!hwnd) {
        // A fresh id that no thread timer of this thread uses.
        do {
            // An id passed in for a thread timer that does not exist yet is discarded here; the
            // caller must keep the returned one. Zero is skipped when the counter wraps.
            id = q->nextThreadTimerId++;
        } while (id == 0 || std::any_of(q->timers.begin(), q->timers.end(),
                                        [id](const Timer& t) { return !t.hwnd && t.id == id; }));
    }
    q->timers.push_back(Timer{hwnd, id, period, now, proc, periodic});
    return hwnd && id == 0 ? 1 : id;
}

}  // namespace

uintptr_t SetTimer(HWND hwnd, uintptr_t id, UINT elapseMs, TIMERPROC proc) {
    return StartTimer(hwnd, id, elapseMs, proc, false);
}

uintptr_t SetPeriodicTimer(HWND hwnd, uintptr_t id, UINT periodMs, TIMERPROC proc) {
    return StartTimer(hwnd, id, periodMs, proc, true);
}

BOOL KillTimer(HWND hwnd, uintptr_t id) {
    const std::shared_ptr<ThreadQueue> q = TimerQueue(hwnd);
    if (!q) return FALSE;
    std::lock_guard lk(q->lock);
    const size_t removed =
        std::erase_if(q->timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (removed == 0) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
