// Periodic callbacks on one thread of their own, paced on the monotonic clock
// with absolute deadlines (no drift). A callback that comes late is delivered
// once and the next deadline moves on from now: missed periods are dropped,
// never delivered in a burst. The lateness of every call is recorded, for the
// jitter figures.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/audio_result.h"

namespace plat::audio {

struct TimerCaps {
    UINT periodMin = 1;  // ms
    UINT periodMax = 1000000;
};
TimerCaps TimerDevCaps();

struct JitterStats {
    uint64_t calls = 0;
    uint64_t skipped = 0;     // periods dropped after a late call
    double medianUs = 0;      // lateness against the deadline
    double p99Us = 0;
    double maxUs = 0;
};

class PeriodicTimer {
public:
    PeriodicTimer() = default;
    ~PeriodicTimer();
    PeriodicTimer(const PeriodicTimer&) = delete;
    PeriodicTimer& operator=(const PeriodicTimer&) = delete;

    // kInvalidParam for a period outside TimerDevCaps, kAllocated when running.
    MMRESULT Start(UINT periodMs, std::function<void()> callback);
    // Stops and waits for a call in progress. From inside the callback it only
    // asks the thread to stop (it cannot wait for itself); the next Start or
    // the destructor joins it.
    void Stop();
    bool IsRunning() const { return running_.load(); }
    JitterStats Stats() const;

private:
    void Loop(UINT periodMs);

    std::function<void()> callback_;
    std::atomic<bool> running_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex statsMutex_;
    std::vector<uint32_t> latenessUs_;
    uint64_t skipped_ = 0;
};

}  // namespace plat::audio
