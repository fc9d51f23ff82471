/*
 * Turns the first line of a kernel counter file into busy and total ticks, and two such readings
 * into a percentage. Both readers end in ParseCpuTimes: ReadCpuTimes brings the line in through a
 * stack buffer, the sampler through a stream. Only the sampler keeps state, the last good reading,
 * and it has no lock, so calls of Sample on one object must not overlap.
 */
#include "platform/base/cpu_load.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <fstream>

namespace plat {
namespace {

// One decimal counter at `pos` after blanks; false without digits or on overflow.
bool ReadCounter(std::string_view line, size_t& pos, uint64_t* value) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    if (pos >= line.size() || line[pos] < '0' || line[pos] > '9') return false;
    uint64_t v = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
        const uint64_t digit = static_cast<uint64_t>(line[pos] - '0');
        // Tests before multiplying, because unsigned overflow would wrap silently. With v at
        // 1844674407370955161 a digit 5 still fits and gives the largest 64-bit value, while a 6
        // is refused.
        if (v > (UINT64_MAX - digit) / 10) return false;
        v = v * 10 + digit;
        ++pos;
    }
    *value = v;
    return true;
}

bool AtLineEnd(std::string_view line, size_t pos) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r')) ++pos;
    return pos == line.size();
}

}  // namespace

bool ParseCpuTimes(std::string_view text, CpuTimes* out) {
    if (out == nullptr) return false;
    const std::string_view line = text.substr(0, text.find('\n'));
    // The blank after the name is part of the test, so that a per-processor line such as "cpu0" is
    // not taken for the summary.
    if (line.substr(0, 4) != "cpu " && line.substr(0, 4) != "cpu\t") return false;
    // user nice system idle iowait irq softirq steal (guest times are inside user and nice).
    std::array<uint64_t, 8> v{};
    size_t pos = 3;
    size_t read = 0;
    while (read < v.size() && !AtLineEnd(line, pos)) {
        if (!ReadCounter(line, pos, &v[read])) return false;
        // A counter has to end at a blank or the line end; otherwise "12x" would pass as 12.
        if (pos < line.size() && line[pos] != ' ' && line[pos] != '\t' && line[pos] != '\r') return false;
        ++read;
    }
    if (read < 4) return false;
    // Counters that could add up past 64 bits are not a reading.
    for (uint64_t c : v)
        if (c > UINT64_MAX / 8) return false;
    // For "cpu 10 0 5 80 5" busy is 10 + 0 + 5 = 15 and idle is 80 + 5 = 85, so total becomes 100;
    // the three counters not given count as 0.
    const uint64_t busy = v[0] + v[1] + v[2] + v[5] + v[6] + v[7];
    const uint64_t idle = v[3] + v[4];
    out->busy = busy;
    out->total = busy + idle;
    return true;
}

bool ReadCpuTimes(const char* statPath, CpuTimes* out) {
    if (statPath == nullptr || out == nullptr) return false;
    const int fd = ::open(statPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // The summary line of a machine of many processors stays well below this.
    char buffer[512];
    size_t used = 0;
    while (used < sizeof buffer) {
        const ssize_t got = ::read(fd, buffer + used, sizeof buffer - used);
        if (got < 0) {
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        used += static_cast<size_t>(got);
        // A read may deliver only part of the line, so reading goes on until a newline, the end of
        // the file or a full buffer.
        if (std::string_view(buffer, used).find('\n') != std::string_view::npos) break;
    }
    ::close(fd);
    return ParseCpuTimes(std::string_view(buffer, used), out);
}

CpuLoadSampler::CpuLoadSampler(std::string statPath) : path_(std::move(statPath)) {}

double CpuLoadSampler::Sample() {
    std::ifstream in(path_);
    std::string line;
    CpuTimes now;
    if (!in || !std::getline(in, line) || !ParseCpuTimes(line, &now)) return 0.0;
    const bool had = hasPrevious_;
    const CpuTimes before = previous_;
    // Stored before the checks below, so counters that went backwards become the new starting
    // point and the next call can measure again.
    previous_ = now;
    hasPrevious_ = true;
    // Guards the unsigned subtractions against wrapping and the division against a zero total.
    if (!had || now.total <= before.total || now.busy < before.busy) return 0.0;
    const double busy = static_cast<double>(now.busy - before.busy);
    const double total = static_cast<double>(now.total - before.total);
    // Busy can outgrow total when the idle counters fell in between, hence the cap. Going from 15
    // of 100 to 45 of 200 gives 30 * 100 / 100 = 30 percent.
    return busy >= total ? 100.0 : busy * 100.0 / total;
}

}  // namespace plat
