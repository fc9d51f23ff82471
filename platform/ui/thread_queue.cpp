#include "platform/ui/thread_queue.h"

#include <unistd.h>

#include <map>

#include "platform/base/clock.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/window_table.h"

namespace plat::ui::detail {

void FreeDiscardedPosts(const std::vector<MSG>& discarded) {
    for (const MSG& m : discarded)
        if (m.message == WM_DROPFILES) DragFinish(reinterpret_cast<HDROP>(m.wParam));
}

namespace {

struct QueueRegistry {
    std::mutex lock;  // guards queues
    std::map<DWORD, std::shared_ptr<ThreadQueue>> queues;
};

QueueRegistry& Registry() {
    static QueueRegistry* registry =
        new QueueRegistry;  // never destroyed: threads end after static destruction
    return *registry;
}

// Ends a queue when its thread ends: later posts and sends to it fail, senders
// still waiting are released, and the thread's windows are gone.
void ShutDown(const std::shared_ptr<ThreadQueue>& q) {
    std::deque<PendingSend*> sends;
    std::vector<MSG> discarded;
    {
        std::lock_guard lk(q->lock);
        q->alive = false;
        sends.swap(q->sends);
        discarded.assign(q->posted.begin(), q->posted.end());
        q->posted.clear();
        q->timers.clear();
    }
    FreeDiscardedPosts(discarded);
    for (PendingSend* s : sends) CompleteSend(s, 0, false);
    {
        QueueRegistry& r = Registry();
        std::lock_guard lk(r.lock);
        auto it = r.queues.find(q->threadId);
        if (it != r.queues.end() && it->second == q) r.queues.erase(it);
    }
    // The thread is ending, so its window procedures are not called any more;
    // the windows just become invalid.
    for (const std::shared_ptr<Window>& w : WindowsOfThread(q->threadId)) {
        if (w->queue != q) continue;
        {
            std::lock_guard lk(q->lock);
            w->state = Window::kDead;
        }
        RemoveWindow(w->hwnd);
    }
}

struct QueueOwner {
    std::shared_ptr<ThreadQueue> queue;
    ~QueueOwner() {
        if (queue) ShutDown(queue);
    }
};

thread_local QueueOwner t_owner;

}  // namespace

DWORD CurrentThreadId() {
    thread_local const DWORD id = static_cast<DWORD>(gettid());
    return id;
}

std::shared_ptr<ThreadQueue> CurrentQueue() {
    if (!t_owner.queue) {
        auto q = std::make_shared<ThreadQueue>(CurrentThreadId());
        NoteLook(*q);
        QueueRegistry& r = Registry();
        std::lock_guard lk(r.lock);
        r.queues[q->threadId] =
            q;  // replaces the queue of an ended thread whose id came round again
        t_owner.queue = std::move(q);
    }
    return t_owner.queue;
}

std::shared_ptr<ThreadQueue> FindQueue(DWORD threadId) {
    QueueRegistry& r = Registry();
    std::lock_guard lk(r.lock);
    auto it = r.queues.find(threadId);
    return it == r.queues.end() ? nullptr : it->second;
}

void WakeAllQueues() {
    QueueRegistry& r = Registry();
    std::lock_guard lk(r.lock);
    for (auto& [id, q] : r.queues) q->wake.Set();
}

void CompleteSend(PendingSend* send, LRESULT result, bool ok) {
    if (send->detached) {
        delete send;
        return;
    }
    const std::shared_ptr<ThreadQueue> sender = send->sender;
    send->result = result;  // read by the sender only after it sees the new state
    int expected = PendingSend::kWaiting;
    if (!send->state.compare_exchange_strong(expected, ok ? PendingSend::kDone : PendingSend::kFailed,
                                             std::memory_order_acq_rel)) {
        // The sender ran out of time and left the send to us.
        delete send;
        return;
    }
    if (sender) sender->wake.Set();
}

bool IsHung(const ThreadQueue& q) {
    if (q.waitsTakingSends.load(std::memory_order_acquire) > 0) return false;
    // Signed: a look stamped after "now" (the virtual clock ran ahead and was
    // switched off since) is a recent look, not one of four billion ms ago.
    const auto sinceLook =
        static_cast<int32_t>(plat::clock::TickCount() - q.lastLook.load(std::memory_order_acquire));
    return sinceLook >= static_cast<int32_t>(kHungThreadMs);
}

void NoteLook(ThreadQueue& q) { q.lastLook.store(plat::clock::TickCount(), std::memory_order_release); }

}  // namespace plat::ui::detail
