/*
 * Builds and publishes the shared dither table under one lock. New settings or a new seed have no
 * effect on the current table until InitDitherNoise runs, which swaps in a fresh one.
 */
#include "core/audio/dither_noise.h"

#include <cmath>
#include <mutex>

namespace {

// Guards every value below. The table itself is immutable once published.
std::mutex g_ditherLock;
int g_mode = 1;
double g_level = 0.0;
uint32_t g_seed = 1;
std::shared_ptr<const DitherNoiseTable> g_table;

// The classic runtime generator: 0..32767, reproducible from its seed.
int NextRand(uint32_t& state) {
    // Unsigned arithmetic wraps by design; from seed 1 the state becomes 2745024 and the result is
    // 41.
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

}  // namespace

void SetDitherSettings(int mode, double level) {
    std::lock_guard<std::mutex> hold(g_ditherLock);
    g_mode = mode;
    g_level = level;
}

int GetDitherMode() {
    std::lock_guard<std::mutex> hold(g_ditherLock);
    return g_mode;
}

double GetDitherLevel() {
    std::lock_guard<std::mutex> hold(g_ditherLock);
    return g_level;
}

void SetDitherNoiseSeed(uint32_t seed) {
    std::lock_guard<std::mutex> hold(g_ditherLock);
    g_seed = seed;
}

void InitDitherNoise() {
    std::lock_guard<std::mutex> hold(g_ditherLock);
    auto table = std::make_shared<DitherNoiseTable>(kDitherNoiseEntries, 0.0f);
    if (g_mode >= 2) {
        // Level 0 gives 1/128, so mode 2 spans -128 to just under 128; each further level doubles
        // that.
        const double scale = std::pow(2.0, g_level) / 128.0;
        double sum = 0.0;
        for (float& entry : *table) {
            double v;
            if (g_mode == 2) {
                v = (NextRand(g_seed) - 16384) * scale;
            } else {
                // Two draws sum to 0..65534; centring and halving keep mode 2's range but favour
                // values near zero. The seed advances, so repeating a table needs the seed set
                // again.
                v = (NextRand(g_seed) + NextRand(g_seed) - 32768) * 0.5 * scale;
            }
            entry = static_cast<float>(v);
            sum += entry;
        }
        // Remove the table's mean so the noise adds no offset.
        const float mean = static_cast<float>(sum * 0.0000125);
        for (float& entry : *table) entry -= mean;
    }
    g_table = std::move(table);
}

std::shared_ptr<const DitherNoiseTable> GetDitherNoiseTable() {
    std::lock_guard<std::mutex> hold(g_ditherLock);
    if (!g_table) g_table = std::make_shared<DitherNoiseTable>(kDitherNoiseEntries, 0.0f);
    return g_table;
}
