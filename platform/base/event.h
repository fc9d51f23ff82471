// Auto- and manual-reset events and waiting on several of them at once.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/base/wintypes.h"

namespace plat {

struct EventWaiter;

// A manual-reset event stays signalled until Reset; an auto-reset event lets
// exactly one waiter through per Set and clears itself as that waiter leaves.
// Waits use real time even when the virtual clock is on. An event must not be
// destroyed while a thread waits on it.
class Event {
public:
    Event(bool manualReset, bool initialState);
    ~Event();
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // True when signalled within timeoutMs (consuming it if auto-reset).
    bool Wait(DWORD timeoutMs = INFINITE);
    // Peeks at the state without consuming it.
    bool IsSet() const;

private:
    friend int WaitAny(std::span<Event* const> events, DWORD timeoutMs);

    // The threads waiting on an event: the first few in place, so that a
    // wait on a contended lock or queue allocates nothing; more in a list.
    class Waiters {
    public:
        void Add(EventWaiter* w);
        void Remove(EventWaiter* w);
        template <typename F>
        void ForEach(F f) const {
            for (size_t i = 0; i < fewCount_; ++i) f(few_[i]);
            for (EventWaiter* w : more_) f(w);
        }

    private:
        std::array<EventWaiter*, 4> few_{};
        size_t fewCount_ = 0;
        std::vector<EventWaiter*> more_;
    };

    const bool manual_;
    bool signalled_;    // guarded by the shared event lock
    Waiters waiters_;   // threads to wake on Set, guarded by the shared event lock
};

// Index of the first signalled event (the lowest index wins when several are);
// an auto-reset event that is returned is consumed, the others are left alone.
// -1 on timeout (real time), and at once when `events` is empty (nothing could
// ever wake the caller).
int WaitAny(std::span<Event* const> events, DWORD timeoutMs);
// WaitAny({&quit, &work}, 100)
inline int WaitAny(std::initializer_list<Event*> events, DWORD timeoutMs) {
    return WaitAny(std::span<Event* const>(events.begin(), events.size()), timeoutMs);
}

}  // namespace plat
