// Internal to platform/ui: the message queue of one thread and the table of
// all threads' queues. Callers use the message functions instead.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/event.h"
#include "platform/ui/ui_types.h"

namespace plat::ui::detail {

class ThreadQueue;

// A message sent from another thread, waiting to be handled by the window's
// thread. An untimed send lives on the sender's stack until the sender sees it
// completed. A timed send lives on the heap: the sender frees it once it has
// its answer, or marks it abandoned when its time runs out, and then the
// handling thread frees it. A notify send has no sender and is freed by
// whoever completes it.
struct PendingSend {
    enum State { kWaiting, kDone, kFailed, kAbandoned };

    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    std::atomic<int> state{kWaiting};
    std::shared_ptr<ThreadQueue> sender;  // woken when the send completes
    bool detached = false;                // a notify send: nobody waits for it
};

// A window timer (hwnd set) or a thread timer (hwnd null).
struct Timer {
    HWND hwnd;
    uintptr_t id;
    DWORD period;    // milliseconds
    DWORD lastTick;  // when it was set or last delivered (periodic: the last slot of its grid)
    TIMERPROC proc;
    bool periodic = false;  // slots on a fixed grid from the start, not from each delivery
};

// The messages posted to a thread, oldest first. Taking the oldest moves
// the front mark, and the room of taken messages is reused once the rest is
// moved to the front, so a steady flow of posts allocates nothing once the
// room has grown to the most messages waiting at once (kMaxPostedMessages
// bounds it).
class PostedMessages {
public:
    using iterator = std::vector<MSG>::iterator;
    using const_iterator = std::vector<MSG>::const_iterator;

    // Room for the few messages a thread usually has waiting, so that its
    // first posts allocate nothing either.
    PostedMessages() { items_.reserve(64); }

    size_t size() const { return items_.size() - head_; }
    bool empty() const { return items_.size() == head_; }
    iterator begin() { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
    const_iterator end() const { return items_.end(); }

    void push_back(const MSG& m) {
        if (head_ > 0 && items_.size() == items_.capacity()) Compact();
        items_.push_back(m);
    }
    // Removes the message at `it` (the oldest is only passed over).
    void erase(iterator it) {
        if (it == begin()) {
            ++head_;
            if (empty()) clear();
        } else {
            items_.erase(it);
        }
    }
    // Removes the messages `pred` is true of; answers how many.
    template <typename Pred>
    size_t EraseIf(Pred pred) {
        const auto from = begin();
        const auto kept = std::remove_if(from, end(), pred);
        const auto removed = static_cast<size_t>(end() - kept);
        items_.erase(kept, end());
        if (empty()) clear();
        return removed;
    }
    // Keeps the room.
    void clear() {
        items_.clear();
        head_ = 0;
    }

private:
    void Compact() {
        items_.erase(items_.begin(), begin());
        head_ = 0;
    }

    std::vector<MSG> items_;
    size_t head_ = 0;  // items_ before it are taken
};

class ThreadQueue {
public:
    explicit ThreadQueue(DWORD threadId) : threadId(threadId) {}

    const DWORD threadId;
    // Set whenever something arrives for the owning thread; only that thread
    // waits on it, and always re-reads the state below after waking.
    plat::Event wake{false, false};

    std::mutex lock;    // guards every member below
    bool alive = true;  // false once the owning thread has ended
    PostedMessages posted;
    std::deque<PendingSend*> sends;
    std::vector<Timer> timers;
    // Windows of this thread with something to paint, in invalidation order.
    std::vector<HWND> paintPending;
    bool quitPending = false;
    int quitCode = 0;
    uintptr_t nextThreadTimerId = 1;

    // When the owning thread last looked at its queue (tick count), and how
    // many waits it is in that would handle a sent message at once (see IsHung).
    std::atomic<DWORD> lastLook{0};
    std::atomic<int> waitsTakingSends{0};
};

// True when thread queue `q` has not looked at its messages for kHungThreadMs
// and is not waiting in a way that takes sent messages.
bool IsHung(const ThreadQueue& q);
// Stamps the calling thread's look at its own queue.
void NoteLook(ThreadQueue& q);

// The calling thread's id (the kernel's thread id).
DWORD CurrentThreadId();
// The calling thread's queue, made on first use and dropped when the thread ends.
std::shared_ptr<ThreadQueue> CurrentQueue();
// The queue of thread `threadId`, or null when that thread has none.
std::shared_ptr<ThreadQueue> FindQueue(DWORD threadId);
// Wakes every waiting thread so it looks at its timers again (the virtual
// clock has moved).
void WakeAllQueues();

// Marks a send handled (result) or failed and wakes its sender, or frees it
// when nobody waits for it any more. The send must not be touched afterwards:
// the sender may already have returned.
void CompleteSend(PendingSend* send, LRESULT result, bool ok);

// Frees what posted messages that were never read own (the file list of a
// WM_DROPFILES): they went with their window or thread. Call without the
// queue's lock held.
void FreeDiscardedPosts(const std::vector<MSG>& discarded);

}  // namespace plat::ui::detail
