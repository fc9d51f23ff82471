// Conversions between samples, frames, bars and time code units.

#include "model/timecode/time_units.h"

#include <climits>
#include <cmath>

#include "core/text/round_to_int.h"
#include "model/arrangement/project_info.h"
#include "model/records/project_services.h"

namespace {

constexpr double kDefaultSampleRate = 48000.0;
constexpr double kDefaultFrameRate = 25.0;

TimecodeSync g_sync;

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

const ProjektInfo* RateSource(const ProjektInfo* project) {
    return project != nullptr ? project : ProjectServices().GetCurrentPI();
}

}  // namespace

TimecodeSync ActiveTimecodeSync() { return g_sync; }
void SetActiveTimecodeSync(const TimecodeSync& sync) { g_sync = sync; }
bool TimecodeSyncActive() { return (g_sync.flags & kTimecodeSyncActiveMask) != 0; }

int32_t SmpteRateCode() { return g_sync.smpteType; }
void SetSmpteRateCode(int32_t code) { g_sync.smpteType = code; }

double TimeSampleRate(const ProjektInfo* project) {
    if (project != nullptr && project->pi_Periods > 0) return project->pi_Periods;
    const ProjektInfo* current = ProjectServices().GetCurrentPI();
    if (current != nullptr && current->pi_Periods > 0) return current->pi_Periods;
    return kDefaultSampleRate;
}

double TimeFrameRate(const ProjektInfo* project) {
    if (project != nullptr && project->pi_FrameRate > 0.0 && std::isfinite(project->pi_FrameRate))
        return project->pi_FrameRate;
    const ProjektInfo* current = RateSource(nullptr);
    if (current != nullptr && current->pi_FrameRate > 0.0 && std::isfinite(current->pi_FrameRate))
        return current->pi_FrameRate;
    return kDefaultFrameRate;
}

double FramesToSamples(const ProjektInfo* project, double frames) {
    return frames * TimeSampleRate(project) / TimeFrameRate(project);
}

double SamplesToFrames(const ProjektInfo* project, double samples) {
    return samples / TimeSampleRate(project) * TimeFrameRate(project);
}

double GetSamplesPerBar(double multiplier, double tempo, double sampleRate, int32_t beatsPerBar) {
    if (!(tempo >= 1.0)) tempo = 120.0;
    if (!(sampleRate > 0.0)) sampleRate = 44100.0;
    if (beatsPerBar <= 0) beatsPerBar = 4;
    return sampleRate * 60.0 * beatsPerBar / tempo * multiplier;
}

int32_t GetTimeUnitFrameRate(const ProjektInfo* project, int format) {
    if (format == TDF_SMPTE_MS) return 1000;
    if (format == TDF_SMPTE_HUNDREDTHS) return 100;
    // 29.97 time code counts 30 frame labels a second whatever the video's rate.
    if (format == TDF_SMPTE_DROP || format == TDF_SMPTE_2997) return 30;
    return RoundToInt(TimeFrameRate(project), kRoundUp);
}

void SelectTimeDisplayFormat(ProjektInfo* project, int format) {
    if (project == nullptr) return;
    if (format == TDF_SMPTE) {
        switch (SmpteRateCode()) {
        case 2: project->pi_TimeDisplayFormat = TDF_SMPTE_30; break;
        case 4: project->pi_TimeDisplayFormat = TDF_SMPTE_25; break;
        case 5: project->pi_TimeDisplayFormat = TDF_SMPTE_24; break;
        case 6: project->pi_TimeDisplayFormat = TDF_SMPTE_2997; break;
        default: break;
        }
    } else {
        project->pi_TimeDisplayFormat = format;
    }
    if (project->pi_RasterOn != 0 && (project->pi_Type == PI_TYPE_WAVE || project->pi_Type == PI_TYPE_VIRTUAL))
        ProjectServices().RedrawArrangement(project, 0);
}

int32_t SnapToFrameAtRateRounded(int32_t position, double sampleRate, double frameRate, double rounding) {
    if (!(sampleRate > 0.0) || !(frameRate > 0.0) || !std::isfinite(sampleRate) || !std::isfinite(frameRate))
        return -1;
    const double samplesPerFrame = sampleRate / frameRate;
    // With a frame a sample or shorter every sample starts a frame (and the
    // frame numbers would outgrow what a double counts exactly).
    if (samplesPerFrame <= 1.0) return position;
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
