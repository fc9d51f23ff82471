/*
 * Fills a meter record with its step thresholds and colours, counts the steps a level lights, and
 * moves the stored level. Init has to come first, since the step count and the fall both read
 * values it sets. Raising keeps the louder of the stored and the new level, so lowering is left to
 * the decay.
 */
#include "app/arranger/track_meter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Steps 1..30 in tenths of a power of ten below full scale (-60 dB .. -0.2 dB).
constexpr double kStepExponents[kTrackMeterSegments - 2] = {
    3.0,  2.75, 2.5, 2.25, 2.0,   1.75,  1.5,   1.375, 1.25, 1.125, 1.0,   0.875, 0.75,  0.625, 0.5,
    0.4,  0.35, 0.3, 0.25, 0.2,   0.175, 0.15,  0.125, 0.1,  0.085, 0.07,  0.055, 0.04,  0.025, 0.01};

constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kYellow = 0x00FFFF;
constexpr COLORREF kRed = 0x4040FF;

}  // namespace

void InitTrackMeter(TrackMeter* meter, int32_t x, int32_t y, int32_t width, int32_t height) {
    if (meter == nullptr) return;
    *meter = TrackMeter{};
    meter->x = x;
    meter->y = y;
    meter->width = width;
    meter->height = height;
    meter->mode = kTrackMeterInHeader;
    meter->decay = 0.8;
    meter->thresholds[0] = 0;
    for (int i = 1; i < kTrackMeterSegments - 1; ++i)
        meter->thresholds[i] = static_cast<int32_t>(32768.0 / std::pow(10.0, kStepExponents[i - 1]));
    meter->thresholds[kTrackMeterSegments - 1] = kTrackMeterFullScale;
    for (int i = 0; i < kTrackMeterSegments; ++i) meter->colours[i] = i < 24 ? kGreen : i < 31 ? kYellow : kRed;
}

int32_t TrackMeterLitSteps(const TrackMeter& meter, int32_t level) {
    // Threshold 0 is 0, so without this exit silence would light one step.
    if (level <= 0) return 0;
    int32_t n = 0;
    while (n < kTrackMeterSegments && meter.thresholds[n] <= level) ++n;
    // Full scale passes all 32 thresholds, hence the cap at 31.
    return std::min(n, kTrackMeterSteps);
}

void RaiseTrackMeter(TrackMeter* meter, int32_t level1, int32_t level2, bool stereo) {
    if (meter == nullptr) return;
    int32_t level = stereo ? std::max(level1, level2) : level1;
    level = std::clamp(level, 0, kTrackMeterFullScale);
    meter->level = std::max(meter->level, level);
}

void DecayTrackMeter(TrackMeter* meter) {
    if (meter == nullptr) return;
    // Truncation lets the level reach silence: 1 * 0.8 becomes 0.
    meter->level = static_cast<int32_t>(meter->level * meter->decay);
}
