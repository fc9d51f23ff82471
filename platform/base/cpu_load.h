// The system's processor load from the kernel's time counters: the summary
// "cpu" line of /proc/stat read twice, the busy share of the time between.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// The summary counters of all processors, in clock ticks.
struct CpuTimes {
    uint64_t busy = 0;   // user, nice, system, irq, softirq, steal
    uint64_t total = 0;  // busy plus idle and iowait
};

// Reads the first line of the text when it is the summary line "cpu" followed
// by at least the four counters user, nice, system and idle (later ones
// optional, missing ones 0). False, with `out` untouched, for anything else:
// another first line, a counter that is not a decimal number or overflows.
bool ParseCpuTimes(std::string_view text, CpuTimes* out);

// Reads the summary counters from a counter file (such as /proc/stat) without
// allocating: only its first line, into a buffer on the stack. False, with
// `out` untouched, when the file cannot be read or its first line is no
// summary line.
bool ReadCpuTimes(const char* statPath, CpuTimes* out);

// The load between two readings of a counter file (by default /proc/stat).
class CpuLoadSampler {
public:
    explicit CpuLoadSampler(std::string statPath = "/proc/stat");

    // The busy share in percent (0 to 100) since the previous reading. The
    // first reading, a file that cannot be read or parsed, and counters that
    // did not move forward give 0; a failed reading keeps the previous one.
    double Sample();

private:
    std::string path_;
    CpuTimes previous_;
    bool hasPrevious_ = false;
};

}  // namespace plat
