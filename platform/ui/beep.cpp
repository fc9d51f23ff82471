/*
 * Keeps the latest sound requests in one process-wide queue and passes each request on to the
 * bell, if one is set; TakeBeeps hands the queue over and empties it.
 */
#include "platform/ui/beep.h"

#include <atomic>
#include <deque>
#include <mutex>

namespace {

constexpr size_t kMostKept = 64;

struct Beeps {
    std::mutex lock;  // guards asked
    std::deque<UINT> asked;
    std::atomic<void (*)(UINT)> ring{nullptr};
};
Beeps& TheBeeps() {
    static auto* b = new Beeps;
    return *b;
}

}  // namespace

BOOL MessageBeep(UINT type) {
    Beeps& b = TheBeeps();
    {
        std::lock_guard guard(b.lock);
        if (b.asked.size() >= kMostKept) b.asked.pop_front();
        b.asked.push_back(type);
    }
    // Called after the lock is released, so a bell may itself call TakeBeeps without a deadlock.
    if (auto* ring = b.ring.load()) ring(type);
    return TRUE;
}

namespace plat::ui {

void SetBell(void (*ring)(UINT type)) { TheBeeps().ring = ring; }

std::vector<UINT> TakeBeeps() {
    Beeps& b = TheBeeps();
    std::lock_guard guard(b.lock);
    std::vector<UINT> out(b.asked.begin(), b.asked.end());
    b.asked.clear();
    return out;
}

}  // namespace plat::ui
