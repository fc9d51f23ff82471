/*
 * Runs a callback at a fixed period on its own thread and records how late each wake-up was.
 * Deadlines are absolute times on the monotonic clock and advance by whole periods, so lateness in
 * one call does not add up over later ones. The stop and running flags steer the thread, while a
 * mutex guards the statistics shared with readers.
 */
#include "platform/audio/mm_timer.h"

#include <time.h>

#include <algorithm>
#include <cerrno>

namespace plat::audio {

namespace {

constexpr int64_t kNsPerSec = 1000000000;

int64_t NowNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * kNsPerSec + t.tv_nsec;
}

void SleepUntil(int64_t ns) {
    timespec t{static_cast<time_t>(ns / kNsPerSec), static_cast<long>(ns % kNsPerSec)};
    // With an absolute deadline, a sleep interrupted by a signal can simply be repeated without
    // growing longer.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

// Records are kept for the last this many calls.
constexpr size_t kStatsWindow = 1 << 16;

}  // namespace

TimerCaps TimerDevCaps() {
    TimerCaps caps;
    timespec res;
    // A coarse clock (a tick-based kernel) raises the shortest period.
    if (clock_getres(CLOCK_MONOTONIC, &res) == 0 && res.tv_sec == 0 && res.tv_nsec > 1000000)
        caps.periodMin = static_cast<UINT>((res.tv_nsec + 999999) / 1000000);
    return caps;
}

PeriodicTimer::~PeriodicTimer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
}

MMRESULT PeriodicTimer::Start(UINT periodMs, std::function<void()> callback) {
    const TimerCaps caps = TimerDevCaps();
    if (periodMs < caps.periodMin || periodMs > caps.periodMax || !callback) return kInvalidParam;
    if (running_) return kAllocated;
    // The old loop has already cleared running_, so this wait is short; assigning to a thread that
    // is still joinable would terminate the program.
    if (thread_.joinable()) thread_.join();  // stopped from its own callback
    {
        std::lock_guard lock(statsMutex_);
        latenessUs_.clear();
        skipped_ = 0;
    }
    callback_ = std::move(callback);
    stop_ = false;
    running_ = true;
    thread_ = std::thread([this, periodMs] { Loop(periodMs); });
    return kOk;
}

void PeriodicTimer::Stop() {
    stop_ = true;
    // A callback that calls Stop would wait for itself, so only the flag is set and the join is
    // left to Start or the destructor.
    if (!thread_.joinable() || std::this_thread::get_id() == thread_.get_id()) return;
    thread_.join();
}

JitterStats PeriodicTimer::Stats() const {
    std::vector<uint32_t> v;
    JitterStats s;
    {
        std::lock_guard lock(statsMutex_);
        // Copied under the lock and sorted outside it, so the timer thread is not held up by the
        // sort.
        v = latenessUs_;
        s.skipped = skipped_;
    }
    s.calls = v.size();
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.medianUs = v[v.size() / 2];
    s.p99Us = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    s.maxUs = v.back();
    return s;
}

void PeriodicTimer::Loop(UINT periodMs) {
    const int64_t period = static_cast<int64_t>(periodMs) * 1000000;
    int64_t deadline = NowNs() + period;
    while (!stop_) {
        SleepUntil(deadline);
        // Stop may have come during the sleep; the callback is then not run again.
        if (stop_) break;
        const int64_t now = NowNs();
        {
            std::lock_guard lock(statsMutex_);
            if (latenessUs_.size() < kStatsWindow)
                latenessUs_.push_back(static_cast<uint32_t>(std::min<int64_t>((now - deadline) / 1000, UINT32_MAX)));
        }
        callback_();
        deadline += period;
        const int64_t after = NowNs();
        // With a period of 10 ms, a call due at 100 that ends at 137 has its next deadline at 110;
        // 27 / 10 drops 2 periods, and the next call is due at 130, so it runs at once.
        if (after >= deadline + period) {
            // More than one period behind: the periods missed are dropped and
            // the next call comes at once, on the same grid.
            const int64_t missed = (after - deadline) / period;
            std::lock_guard lock(statsMutex_);
            skipped_ += static_cast<uint64_t>(missed);
            deadline += missed * period;
        }
    }
    running_ = false;
}

}  // namespace plat::audio
