#pragma once
// A named stopwatch for measuring how long a piece of work takes, on the
// program's monotonic performance counter.

#include <cstdint>
#include <string>

class ProfileTimer {
public:
    static constexpr size_t kNameMax = 20;

    // Keeps the name (at most 20 bytes, cut at a character boundary), reads the
    // counter frequency and resets the timer.
    void Init(const char* name);
    // Starts a measurement.
    void Start();
    // Ends the measurement: its length in milliseconds, -1 when not running.
    double Stop();

    const std::string& Name() const { return name_; }
    bool IsRunning() const { return running_; }

private:
    std::string name_;
    int64_t frequency_ = 0;
    int64_t start_ = 0;
    bool running_ = false;
};
