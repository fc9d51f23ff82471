#pragma once
// A named stopwatch for measuring how long a piece of work takes, on the
// program's monotonic performance counter, with the statistics of its
// samples. A timer is started and stopped on one thread at a time; other
// threads may switch its modes and read its statistics while it measures
// (a value read may be one update old).

#include <atomic>
#include <cstdint>
#include <string>

class ProfileTimer {
public:
    static constexpr size_t kNameMax = 20;

    // Keeps the name (at most 20 bytes, cut at a character boundary), reads the
    // counter frequency, enables the timer and resets its statistics.
    void Init(const char* name);
    // Starts a measurement.
    void Start();
    // Ends the measurement: its length in milliseconds, -1 (nothing recorded)
    // when not running or disabled. In accumulate mode the interval is added
    // to the sum; otherwise it is recorded as one sample.
    double Stop();
    // Accumulate mode with the sum cleared.
    void SetAccumulate();
    // Leaves accumulate mode and, when enabled, records the sum as one sample.
    void EndAccumulate();
    // Stops a running measurement and clears the statistics.
    void Reset();
    void SetEnabled(bool enabled) { enabled_.store(enabled, std::memory_order_relaxed); }
    bool IsEnabled() const { return enabled_.load(std::memory_order_relaxed); }

    const std::string& Name() const { return name_; }
    bool IsRunning() const { return running_.load(std::memory_order_relaxed); }
    bool IsAccumulating() const { return accumulate_.load(std::memory_order_relaxed); }

    // Statistics since the last reset, in milliseconds (0 before any sample).
    double GetLastMilliseconds() const { return last_.load(std::memory_order_relaxed); }
    double GetMinMilliseconds() const { return min_.load(std::memory_order_relaxed); }
    double GetMaxMilliseconds() const { return max_.load(std::memory_order_relaxed); }
    double GetAverageMilliseconds() const;
    double GetTotalMilliseconds() const { return total_.load(std::memory_order_relaxed); }
    int64_t GetSampleCount() const { return count_.load(std::memory_order_relaxed); }

private:
    void Record(double ms);

    std::string name_;
    int64_t frequency_ = 0;
    int64_t start_ = 0;
    std::atomic<bool> running_{false};
    std::atomic<bool> enabled_{true};
    std::atomic<bool> accumulate_{false};
    std::atomic<double> sum_{0.0};
    std::atomic<double> last_{0.0};
    std::atomic<double> min_{0.0};
    std::atomic<double> max_{0.0};
    std::atomic<double> total_{0.0};
    std::atomic<int64_t> count_{0};
};
