#include "platform/ui/message_queue.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <vector>

#include "platform/base/clock.h"
#include "platform/ui/hooks.h"
#include "platform/ui/pointer_position.h"
#include "platform/ui/timer_schedule.h"
#include "platform/ui/window_table.h"

using plat::ui::detail::CurrentQueue;
using plat::ui::detail::PendingSend;
using plat::ui::detail::ThreadQueue;
using plat::ui::detail::Window;

namespace {

// A sent message through the calling thread's WH_CALLWNDPROC and
// WH_CALLWNDPROCRET hooks to the procedure.
LRESULT CallSent(const std::shared_ptr<Window>& w, UINT message, WPARAM wParam, LPARAM lParam,
                 bool fromThisThread) {
    if (!plat::ui::detail::HasHooks(WH_CALLWNDPROC) && !plat::ui::detail::HasHooks(WH_CALLWNDPROCRET))
        return plat::ui::detail::CallProcedure(w, message, wParam, lParam);
    CWPSTRUCT before{lParam, wParam, message, w->hwnd};
    plat::ui::detail::RunHooks(WH_CALLWNDPROC, HC_ACTION, fromThisThread,
                               reinterpret_cast<LPARAM>(&before));
    const LRESULT result = plat::ui::detail::CallProcedure(w, message, wParam, lParam);
    CWPRETSTRUCT after{result, lParam, wParam, message, w->hwnd};
    plat::ui::detail::RunHooks(WH_CALLWNDPROCRET, HC_ACTION, fromThisThread,
                               reinterpret_cast<LPARAM>(&after));
    return result;
}

bool InRange(UINT min, UINT max, UINT message) {
    return (min == 0 && max == 0) || (message >= min && message <= max);
}

BOOL PostTo(ThreadQueue& q, const Window* w, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
            DWORD failure, POINT pt = plat::ui::CurrentPointerPosition()) {
    const MSG m{hwnd, message, wParam, lParam, plat::clock::TickCount(), pt};
    {
        std::lock_guard lk(q.lock);
        if (!q.alive || (w && w->state == Window::kDead)) {
            plat::SetLastError(failure);
            return FALSE;
        }
        if (q.posted.size() >= kMaxPostedMessages) {
            plat::SetLastError(ERROR_NOT_ENOUGH_QUOTA);
            return FALSE;
        }
        q.posted.push_back(m);
    }
    q.wake.Set();
    return TRUE;
}

// Runs one send from another thread and answers its sender, also when the
// procedure throws.
void HandleSend(PendingSend* send, DWORD threadId) {
    const std::shared_ptr<Window> w = plat::ui::detail::LookupWindow(send->hwnd);
    if (!w || w->threadId != threadId) {
        plat::ui::detail::CompleteSend(send, 0, false);
        return;
    }
    struct Guard {
        PendingSend* send;
        ~Guard() {
            if (send) plat::ui::detail::CompleteSend(send, 0, false);
        }
    } guard{send};
    const LRESULT result = CallSent(w, send->message, send->wParam, send->lParam, false);
    guard.send = nullptr;
    plat::ui::detail::CompleteSend(send, result, true);
}

std::atomic<plat::ui::InputSource>& Source() {
    static std::atomic<plat::ui::InputSource> source{nullptr};
    return source;
}

// Lets the input source hand over its next event when nothing is posted, so
// that each event is routed with the state (capture, focus) the messages
// before it left behind. An event that posted nothing here (a press a window
// chose to drop, a move over no window) makes way for the next one.
void FeedInput(ThreadQueue& q) {
    const plat::ui::InputSource source = Source().load();
    if (!source) return;
    for (;;) {
        {
            std::lock_guard lk(q.lock);
            if (!q.posted.empty()) return;
        }
        if (!source()) return;
    }
}

// Counts the calling thread as ready for sent messages while it blocks in a
// wait that takes them, and stamps its look at the queue on either side.
struct WaitTakingSends {
    ThreadQueue& q;
    explicit WaitTakingSends(ThreadQueue& queue) : q(queue) {
        plat::ui::detail::NoteLook(q);
        q.waitsTakingSends.fetch_add(1, std::memory_order_acq_rel);
    }
    ~WaitTakingSends() {
        plat::ui::detail::NoteLook(q);
        q.waitsTakingSends.fetch_sub(1, std::memory_order_acq_rel);
    }
    WaitTakingSends(const WaitTakingSends&) = delete;
    WaitTakingSends& operator=(const WaitTakingSends&) = delete;
};

// Handles every message other threads have sent to this one.
void ServeSends(ThreadQueue& q) {
    plat::ui::detail::NoteLook(q);
    for (;;) {
        PendingSend* send;
        {
            std::lock_guard lk(q.lock);
            if (q.sends.empty()) return;
            send = q.sends.front();
            q.sends.pop_front();
        }
        HandleSend(send, q.threadId);
    }
}

// Takes the next message passing the filter; q.lock held.
bool RetrieveLocked(ThreadQueue& q, MSG* out, HWND filter, UINT min, UINT max, bool remove,
                    bool anyQuit) {
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (!plat::ui::detail::MatchesWindowFilter(filter, it->hwnd) ||
            !InRange(min, max, it->message))
            continue;
        *out = *it;
        if (remove) q.posted.erase(it);
        return true;
    }
    if (q.quitPending && (anyQuit || (plat::ui::detail::MatchesWindowFilter(filter, nullptr) &&
                                      InRange(min, max, WM_QUIT)))) {
        *out = MSG{nullptr,
                   WM_QUIT,
                   static_cast<WPARAM>(static_cast<intptr_t>(q.quitCode)),
                   0,
                   plat::clock::TickCount(),
                   POINT{0, 0}};
        if (remove) q.quitPending = false;
        return true;
    }
    // A window with something to paint; the message stays until it is validated.
    if (InRange(min, max, WM_PAINT)) {
        std::erase_if(q.paintPending, [](HWND hwnd) {
            const std::shared_ptr<Window> w = plat::ui::detail::LookupWindow(hwnd);
            if (w && w->needsPaint) return false;
            if (w) w->paintListed = false;
            return true;
        });
        for (HWND hwnd : q.paintPending) {
            const std::shared_ptr<Window> w = plat::ui::detail::LookupWindow(hwnd);
            if (w && (w->style.load() & WS_VISIBLE) && plat::ui::detail::MatchesWindowFilter(filter, hwnd)) {
                *out = MSG{hwnd, WM_PAINT, 0, 0, plat::clock::TickCount(), POINT{0, 0}};
                return true;
            }
        }
    }
    return InRange(min, max, WM_TIMER) &&
           plat::ui::detail::TakeDueTimerLocked(q, filter, remove, out);
}

// A window filter must name a live window of the calling thread (or be null or -1).
bool CheckFilter(HWND filter) {
    if (!filter || filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return true;
    if (plat::ui::detail::LookupWindow(filter)) return true;
    plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
}

bool HasInputLocked(const ThreadQueue& q, DWORD mask) {
    if ((mask & QS_SENDMESSAGE) && !q.sends.empty()) return true;
    if ((mask & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE)) && (!q.posted.empty() || q.quitPending))
        return true;
    if (mask & QS_PAINT)
        for (HWND hwnd : q.paintPending)
            if (const auto w = plat::ui::detail::LookupWindow(hwnd); w && w->needsPaint) return true;
    return (mask & QS_TIMER) && plat::ui::detail::AnyTimerDueLocked(q);
}

// What is left of `timeoutMs` of real time since `start` (INFINITE stays so).
DWORD RealTimeLeft(std::chrono::steady_clock::time_point start, DWORD timeoutMs) {
    if (timeoutMs == INFINITE) return INFINITE;
    const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    return spent.count() >= timeoutMs ? 0 : timeoutMs - static_cast<DWORD>(spent.count());
}

// A send on the heap, for the timed and notify sends that may outlive their caller.
PendingSend* NewSend(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* send = new PendingSend;
    send->hwnd = hwnd;
    send->message = message;
    send->wParam = wParam;
    send->lParam = lParam;
    return send;
}

// Hands a send to the thread of window `w` and wakes it; false (with
// ERROR_INVALID_WINDOW_HANDLE, the send not queued) when the window or its
// thread is gone.
bool QueueSend(const Window& w, PendingSend* send) {
    ThreadQueue& target = *w.queue;
    {
        std::lock_guard lk(target.lock);
        if (!target.alive || w.state == Window::kDead) {
            plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        target.sends.push_back(send);
    }
    target.wake.Set();
    return true;
}

// A timed send whose time ran out (or whose target hung): takes it back from
// the target's queue when it was not handled yet, else leaves it to the
// handling thread. True when the sender gave it up; false when it completed
// in the meantime and its state can be read.
bool AbandonSend(ThreadQueue& target, PendingSend* send) {
    {
        std::lock_guard lk(target.lock);
        const auto it = std::find(target.sends.begin(), target.sends.end(), send);
        if (it != target.sends.end()) {
            target.sends.erase(it);
            delete send;
            return true;
        }
    }
    int expected = PendingSend::kWaiting;
    return send->state.compare_exchange_strong(expected, PendingSend::kAbandoned,
                                               std::memory_order_acq_rel);
}

}  // namespace

namespace plat::ui {

namespace {
std::atomic<PointerPositionSource> g_pointerSource{nullptr};
}  // namespace

void SetPointerPositionSource(PointerPositionSource source) { g_pointerSource.store(source); }

POINT CurrentPointerPosition() {
    const PointerPositionSource source = g_pointerSource.load();
    return source != nullptr ? source() : POINT{0, 0};
}

DWORD CurrentThreadId() { return detail::CurrentThreadId(); }

DWORD MsgWaitForEvents(std::span<plat::Event* const> events, DWORD timeoutMs, DWORD wakeMask) {
    const std::shared_ptr<ThreadQueue> q = CurrentQueue();
    // The events and the queue's own wake-up; the usual few on the stack, as
    // a loop waiting between its ticks calls this every time.
    constexpr size_t kOnStack = 16;
    std::array<plat::Event*, kOnStack> onStack{};
    std::vector<plat::Event*> onHeap;
    std::span<plat::Event* const> all;
    if (events.size() < kOnStack) {
        std::copy(events.begin(), events.end(), onStack.begin());
        onStack[events.size()] = &q->wake;
        all = std::span<plat::Event* const>(onStack.data(), events.size() + 1);
    } else {
        onHeap.assign(events.begin(), events.end());
        onHeap.push_back(&q->wake);
        all = onHeap;
    }
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        DWORD wait;
        {
            std::lock_guard lk(q->lock);
            if (HasInputLocked(*q, wakeMask))
                return WAIT_OBJECT_0 + static_cast<DWORD>(events.size());
            wait = (wakeMask & QS_TIMER) ? detail::TimerWaitLocked(*q, nullptr) : INFINITE;
        }
        wait = std::min(wait, RealTimeLeft(start, timeoutMs));
        int index;
        if (wakeMask & QS_SENDMESSAGE) {
            WaitTakingSends waiting(*q);
            index = plat::WaitAny(all, wait);
        } else {
            plat::ui::detail::NoteLook(*q);
            index = plat::WaitAny(all, wait);
        }
        if (index >= 0 && static_cast<size_t>(index) < events.size())
            return WAIT_OBJECT_0 + static_cast<DWORD>(index);
        if (index < 0 && wait == 0 && timeoutMs != INFINITE) {
            // Out of time: one last look so input that came at the end is not missed.
            std::lock_guard lk(q->lock);
            if (HasInputLocked(*q, wakeMask))
                return WAIT_OBJECT_0 + static_cast<DWORD>(events.size());
            return WAIT_TIMEOUT;
        }
    }
}

bool WaitDispatchingMessages(plat::Event& event, DWORD timeoutMs) {
    plat::Event* events[] = {&event};
    return WaitDispatchingSentMessages(events, timeoutMs) == WAIT_OBJECT_0;
}

DWORD WaitDispatchingSentMessages(std::span<plat::Event* const> events, DWORD timeoutMs) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        const DWORD r = MsgWaitForEvents(events, RealTimeLeft(start, timeoutMs), QS_SENDMESSAGE);
        if (r != WAIT_OBJECT_0 + static_cast<DWORD>(events.size())) return r;
        ServeSends(*CurrentQueue());
    }
}

size_t RemovePostedMessages(HWND hwnd, UINT message, const PostedMessageMatch& match) {
    std::shared_ptr<ThreadQueue> q;
    std::shared_ptr<Window> w;
    if (hwnd) {
        w = detail::LookupWindow(hwnd);
        if (!w) {
            plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        q = w->queue;
    } else {
        q = CurrentQueue();
    }
    std::lock_guard lk(q->lock);
    // A window that died after the look-up took its posts with it.
    if (w && w->state == Window::kDead) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return q->posted.EraseIf([&](const MSG& m) {
        return m.hwnd == hwnd && m.message == message && (!match || match(m.wParam, m.lParam));
    });
}

}  // namespace plat::ui

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!hwnd)
        return PostTo(*CurrentQueue(), nullptr, nullptr, message, wParam, lParam,
                      ERROR_INVALID_THREAD_ID);
    const std::shared_ptr<Window> w = plat::ui::detail::LookupWindow(hwnd);
    if (!w) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return PostTo(*w->queue, w.get(), hwnd, message, wParam, lParam, ERROR_INVALID_WINDOW_HANDLE);
}

void plat::ui::SetInputSource(InputSource source) { Source() = source; }

BOOL plat::ui::PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT pt) {
    const std::shared_ptr<Window> w = plat::ui::detail::LookupWindow(hwnd);
    if (!w) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return PostTo(*w->queue, w.get(), hwnd, message, wParam, lParam, ERROR_INVALID_WINDOW_HANDLE, pt);
}

BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    const std::shared_ptr<ThreadQueue> q = plat::ui::detail::FindQueue(threadId);
    if (!q) {
        plat::SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return PostTo(*q, nullptr, nullptr, message, wParam, lParam, ERROR_INVALID_THREAD_ID);
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const std::shared_ptr<Window> w = plat::ui::detail::LookupWindow(hwnd);
    if (!w) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const std::shared_ptr<ThreadQueue> self = CurrentQueue();
    if (w->queue == self) return CallSent(w, message, wParam, lParam, true);

    PendingSend send;
    send.hwnd = hwnd;
    send.message = message;
    send.wParam = wParam;
    send.lParam = lParam;
    send.sender = self;
    if (!QueueSend(*w, &send)) return 0;
    // Wait for the answer, meanwhile handling what is sent to this thread.
    while (send.state.load(std::memory_order_acquire) == PendingSend::kWaiting) {
        ServeSends(*self);
        if (send.state.load(std::memory_order_acquire) != PendingSend::kWaiting) break;
        WaitTakingSends waiting(*self);
        self->wake.Wait(INFINITE);
    }
    if (send.state.load(std::memory_order_acquire) == PendingSend::kFailed) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return send.result;
}

LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags,
                           UINT timeoutMs, DWORD_PTR* result) {
    if (flags & ~(SMTO_BLOCK | SMTO_ABORTIFHUNG)) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::shared_ptr<Window> w = plat::ui::detail::LookupWindow(hwnd);
    if (!w) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const std::shared_ptr<ThreadQueue> self = CurrentQueue();
    if (w->queue == self) {  // no waiting on one's own thread, so no time-out either
        const LRESULT r = CallSent(w, message, wParam, lParam, true);
        if (result) *result = static_cast<DWORD_PTR>(r);
        return 1;
    }
    ThreadQueue& target = *w->queue;
    const bool abortIfHung = (flags & SMTO_ABORTIFHUNG) != 0;
    if (abortIfHung && plat::ui::detail::IsHung(target)) {
        plat::SetLastError(ERROR_TIMEOUT);
        return 0;
    }
    PendingSend* send = NewSend(hwnd, message, wParam, lParam);
    send->sender = self;
    if (!QueueSend(*w, send)) {
        delete send;
        return 0;
    }
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (!(flags & SMTO_BLOCK)) ServeSends(*self);
        if (send->state.load(std::memory_order_acquire) != PendingSend::kWaiting) break;
        const DWORD left = RealTimeLeft(start, timeoutMs);
        if (left == 0 || (abortIfHung && plat::ui::detail::IsHung(target))) {
            if (AbandonSend(target, send)) {
                plat::SetLastError(ERROR_TIMEOUT);
                return 0;
            }
            break;  // it completed just now
        }
        // A hung target is noticed within a tenth of a second.
        const DWORD wait = abortIfHung ? std::min<DWORD>(left, 100) : left;
        if (flags & SMTO_BLOCK) {
            plat::ui::detail::NoteLook(*self);
            self->wake.Wait(wait);
        } else {
            WaitTakingSends waiting(*self);
            self->wake.Wait(wait);
        }
    }
    const bool ok = send->state.load(std::memory_order_acquire) == PendingSend::kDone;
    const LRESULT r = send->result;
    delete send;
    if (!ok) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (result) *result = static_cast<DWORD_PTR>(r);
    return 1;
}

BOOL SendNotifyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const std::shared_ptr<Window> w = plat::ui::detail::LookupWindow(hwnd);
    if (!w) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (w->queue == CurrentQueue()) {
        CallSent(w, message, wParam, lParam, true);
        return TRUE;
    }
    PendingSend* send = NewSend(hwnd, message, wParam, lParam);
    send->detached = true;
    if (!QueueSend(*w, send)) {
        delete send;
        return FALSE;
    }
    return TRUE;
}

DWORD MsgWaitForMultipleObjects(DWORD count, plat::Event* const* events, BOOL waitAll, DWORD timeoutMs,
                                DWORD wakeMask) {
    if (waitAll || (count > 0 && !events)) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    return plat::ui::MsgWaitForEvents(std::span<plat::Event* const>(events, count), timeoutMs, wakeMask);
}

namespace {
// The pointer's place when the thread last took a message (GetMessagePos).
thread_local DWORD t_messagePos = 0;
}  // namespace

BOOL GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max) {
    if (!msg) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (!CheckFilter(hwnd)) return -1;
    const std::shared_ptr<ThreadQueue> q = CurrentQueue();
    for (;;) {
        ServeSends(*q);
        FeedInput(*q);
        DWORD wait;
        {
            std::lock_guard lk(q->lock);
            if (!q->sends.empty()) continue;
            if (RetrieveLocked(*q, msg, hwnd, min, max, true, true)) {
                t_messagePos = static_cast<DWORD>(MAKELPARAM(msg->pt.x, msg->pt.y));
                return msg->message == WM_QUIT ? 0 : 1;
            }
            wait = InRange(min, max, WM_TIMER) ? plat::ui::detail::TimerWaitLocked(*q, hwnd)
                                               : INFINITE;
        }
        WaitTakingSends waiting(*q);
        q->wake.Wait(wait);
    }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT removeFlags) {
    if (!msg) {
        plat::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!CheckFilter(hwnd)) return FALSE;
    const std::shared_ptr<ThreadQueue> q = CurrentQueue();
    ServeSends(*q);
    FeedInput(*q);
    std::lock_guard lk(q->lock);
    if (!RetrieveLocked(*q, msg, hwnd, min, max, (removeFlags & PM_REMOVE) != 0, false)) return FALSE;
    t_messagePos = static_cast<DWORD>(MAKELPARAM(msg->pt.x, msg->pt.y));
    return TRUE;
}

DWORD GetMessagePos() { return t_messagePos; }

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        const auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        if (plat::ui::detail::IsTimerProc(msg->hwnd, msg->wParam, proc))
            proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    if (!msg->hwnd) return 0;
    const std::shared_ptr<Window> w = plat::ui::detail::LookupWindow(msg->hwnd);
    if (!w) {
        plat::SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (w->threadId != plat::ui::detail::CurrentThreadId()) {
        plat::SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return 0;
    }
    return plat::ui::detail::CallProcedure(w, msg->message, msg->wParam, msg->lParam);
}

void PostQuitMessage(int exitCode) {
    const std::shared_ptr<ThreadQueue> q = CurrentQueue();
    std::lock_guard lk(q->lock);
    q->quitPending = true;
    q->quitCode = exitCode;
}
