#include "model/editing/object_stretch_frame_snap.h"

#include <climits>
#include <cmath>

#include "core/text/round_to_int.h"
#include "model/arrangement/project_info.h"
#include "model/records/program_settings.h"

namespace {

// First sample of frame k.
int64_t Boundary(int64_t k, double samplesPerFrame) {
    return RoundToInt64(static_cast<double>(k) * samplesPerFrame, kRoundNearest);
}

int32_t SaturateSnap(int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int32_t>(v);
}

bool IsMode(double rounding, double mode) { return std::fabs(rounding - mode) <= 1e-6; }

}  // namespace

int32_t SnapToFrameAtRateRounded(int32_t position, double sampleRate, double frameRate, double rounding) {
    if (!(sampleRate > 0.0) || !(frameRate > 0.0) || !std::isfinite(sampleRate) || !std::isfinite(frameRate))
        return -1;
    const double samplesPerFrame = sampleRate / frameRate;
    const int64_t p = position;
    // The floating estimate is off by at most one frame; the integer
    // boundaries decide.
    int64_t down = static_cast<int64_t>(std::floor(static_cast<double>(p) / samplesPerFrame));
    while (Boundary(down + 1, samplesPerFrame) <= p) ++down;
    while (Boundary(down, samplesPerFrame) > p) --down;
    const int64_t below = Boundary(down, samplesPerFrame);
    if (below == p || IsMode(rounding, kRoundDown)) return SaturateSnap(below);
    const int64_t above = Boundary(down + 1, samplesPerFrame);
    if (IsMode(rounding, kRoundUp)) return SaturateSnap(above);
    return SaturateSnap(above - p <= p - below ? above : below);
}

int32_t SnapToFrame(const ProjektInfo* pi, int32_t position, double rounding) {
    double sampleRate = 0.0;
    double frameRate = 0.0;
    if (pi != nullptr) {
        sampleRate = pi->pi_Periods;
        frameRate = pi->pi_FrameRate;
    } else {
        const ProgramSettings settings = ProgramSettingsSnapshot();
        sampleRate = settings.SampleRate;
        frameRate = settings.FrameRate;
    }
    const int32_t snapped = SnapToFrameAtRateRounded(position, sampleRate, frameRate, rounding);
    return snapped == -1 && !(sampleRate > 0.0 && frameRate > 0.0) ? position : snapped;
}
