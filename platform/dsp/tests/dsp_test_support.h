// Shared by the signal-processing tests.
#pragma once

#include <random>
#include <vector>

namespace dsp_test {

// count values in [-1, 1), the same for the same seed.
inline std::vector<float> RandomFloats(size_t count, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> v(count);
    for (auto& f : v) f = dist(gen);
    return v;
}

}  // namespace dsp_test
