#include "platform/base/event.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace plat {

// One thread blocked in WaitAny; registered with every event it waits on so
// that Set wakes only the threads that care about that event.
struct EventWaiter {
    std::condition_variable wake;
};

namespace {

// All event states and waiter lists share this lock: WaitAny must test and
// consume one of several events atomically, and holds are very short.
std::mutex& EventsLock() {
    static std::mutex m;
    return m;
}

}  // namespace

void Event::Waiters::Add(EventWaiter* w) {
    if (fewCount_ < few_.size()) {
        few_[fewCount_++] = w;
    } else {
        more_.push_back(w);
    }
}

void Event::Waiters::Remove(EventWaiter* w) {
    for (size_t i = 0; i < fewCount_; ++i) {
        if (few_[i] != w) continue;
        few_[i] = few_[--fewCount_];
        // The places in front are filled first.
        if (!more_.empty()) {
            few_[fewCount_++] = more_.back();
            more_.pop_back();
        }
        return;
    }
    std::erase(more_, w);
}

Event::Event(bool manualReset, bool initialState)
    : manual_(manualReset), signalled_(initialState) {}

Event::~Event() = default;

void Event::Set() {
    std::lock_guard lk(EventsLock());
    signalled_ = true;
    waiters_.ForEach([](EventWaiter* w) { w->wake.notify_one(); });
}

void Event::Reset() {
    std::lock_guard lk(EventsLock());
    signalled_ = false;
}

bool Event::IsSet() const {
    std::lock_guard lk(EventsLock());
    return signalled_;
}

bool Event::Wait(DWORD timeoutMs) {
    Event* self = this;
    return WaitAny(std::span<Event* const>(&self, 1), timeoutMs) == 0;
}

int WaitAny(std::span<Event* const> events, DWORD timeoutMs) {
    if (events.empty()) return -1;
    // Index of the first signalled event, consuming it if auto-reset; -1 if none.
    auto take = [events]() {
        for (size_t i = 0; i < events.size(); ++i) {
            Event* e = events[i];
            if (e->signalled_) {
                if (!e->manual_) e->signalled_ = false;
                return static_cast<int>(i);
            }
        }
        return -1;
    };

    std::unique_lock lk(EventsLock());
    int index = take();
    if (index >= 0 || timeoutMs == 0) return index;

    EventWaiter me;
    for (Event* e : events) e->waiters_.Add(&me);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while ((index = take()) < 0) {
        if (timeoutMs == INFINITE) {
            me.wake.wait(lk);
        } else if (me.wake.wait_until(lk, deadline) == std::cv_status::timeout) {
            index = take();
            break;
        }
    }
    for (Event* e : events) e->waiters_.Remove(&me);
    return index;
}

}  // namespace plat
