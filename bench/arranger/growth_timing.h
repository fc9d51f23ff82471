#pragma once
// The arranger benchmarks' timing of one step at 1,000 and 10,000 objects:
// each benchmark's time per step, with the counter "x1000" giving it over
// the same benchmark's time at 1,000 objects (run first), so the growth
// from 1,000 to 10,000 reads off directly; the time per step is returned.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>

namespace arranger_bench {

inline std::map<std::string, double>& TimeAt1000() {
    static std::map<std::string, double> times;
    return times;
}

template <class Step>
double Timed(benchmark::State& state, const std::string& name, Step step) {
    const auto start = std::chrono::steady_clock::now();
    int64_t steps = 0;
    for (auto _ : state) {
        step();
        ++steps;
    }
    const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                        static_cast<double>(std::max<int64_t>(steps, 1));
    if (state.range(0) == 1000) TimeAt1000()[name] = each;
    if (auto it = TimeAt1000().find(name); it != TimeAt1000().end()) state.counters["x1000"] = each / it->second;
    return each;
}

// The same per size, with the counter "peer" giving the time over the peer
// benchmark's (run first) at the same size.
inline std::map<std::string, double>& TimesBySize() {
    static std::map<std::string, double> times;
    return times;
}

inline std::string SizeKey(const std::string& name, int64_t size) {
    std::string key = name;
    key += '/';
    key += std::to_string(size);
    return key;
}

template <class Step>
void TimedAgainstPeer(benchmark::State& state, const std::string& name, const char* peer, Step step) {
    const double each = Timed(state, name, step);
    TimesBySize()[SizeKey(name, state.range(0))] = each;
    if (peer == nullptr) return;
    if (auto it = TimesBySize().find(SizeKey(peer, state.range(0))); it != TimesBySize().end())
        state.counters["peer"] = each / it->second;
}

}  // namespace arranger_bench
