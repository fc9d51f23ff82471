/*
 * Rounds positions to a grid by dividing by the length of one grid step, rounding that count by
 * the mode and multiplying back. Frames, fields, beats and bars differ in how the step is derived
 * from the sample rate and the frame rate or tempo. A null project is resolved function by
 * function: the exact frame snap and the bar length ask for the current project first, while the
 * field and bar snaps go straight to fixed defaults.
 */
#include "model/editing/snapping.h"

#include <cmath>
#include <cstdint>

#include "core/text/numeric_helpers.h"
#include "core/text/round_to_int.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/editing/object_stretch_frame_snap.h"
#include "model/records/ntsc_country.h"
#include "model/records/program_settings.h"

namespace {

constexpr double kMaxPosition = 2147483647.0;
constexpr double kDefaultSampleRate = 44100.0;
constexpr double kDefaultTempo = 120.0;
constexpr double kNtscFrameRate = 30000.0 / 1001.0;
constexpr double kPalFrameRate = 25.0;

bool IsExactlyUp(double mode) { return mode == kRoundUp; }

// The project's rates, or the current project's, or the program defaults.
void RatesOf(const ProjektInfo* pi, double* sampleRate, double* frameRate) {
    if (pi == nullptr) pi = ArrangerServices().GetCurrentPI();
    if (pi != nullptr) {
        *sampleRate = pi->pi_Periods;
        *frameRate = pi->pi_FrameRate;
        return;
    }
    ProgramSettingsAccess settings;
    *sampleRate = settings->SampleRate > 0 ? settings->SampleRate : 48000.0;
    *frameRate = settings->FrameRate > 0.0 ? settings->FrameRate : kPalFrameRate;
}

}  // namespace

// At 48000 samples and 25 frames a frame is 1920 samples. Position 3000 is 1.5625 frames, so down
// gives 1920, up and nearest give 3840.
double SnapToFrameAtRate(int32_t sampleRate, double position, double frameRate, double mode) {
    if (!(sampleRate > 0) || !(frameRate > 0.0) || !std::isfinite(frameRate) || !std::isfinite(position))
        return position;
    const double frame = sampleRate / frameRate;
    double result = static_cast<double>(RoundToInt64(position / frame, mode)) * frame;
    // Rounding up near the top can leave the int32 range. With frames of 1920 samples the last
    // whole one is number 1118481, at 2147483520.
    if (result > kMaxPosition) result = static_cast<double>(RoundToInt64(kMaxPosition / frame, kRoundDown)) * frame;
    return result;
}

double SnapToFrameExact(const ProjektInfo* pi, double position, double mode) {
    double sampleRate = 0.0;
    double frameRate = 0.0;
    RatesOf(pi, &sampleRate, &frameRate);
    return SnapToFrameAtRate(static_cast<int32_t>(sampleRate), position, frameRate, mode);
}

int32_t NextFrameBoundary(const ProjektInfo* pi, int32_t position) {
    const int32_t at = SnapToFrame(pi, position, kRoundUp);
    if (at != position) return at;
    // Up-rounding keeps a position one sample past a boundary on it, so the
    // next boundary is looked for a little further on.
    const int64_t further = int64_t{position} + 3;
    return further > INT32_MAX ? at : SnapToFrame(pi, static_cast<int32_t>(further), kRoundUp);
}

int32_t SnapToField(const ProjektInfo* pi, int32_t position, double mode) {
    double sampleRate = kDefaultSampleRate;
    double frameRate = IsNtscCountry() ? kNtscFrameRate : kPalFrameRate;
    if (pi != nullptr) {
        sampleRate = pi->pi_Periods;
        frameRate = pi->pi_FrameRate;
    }
    if (!(sampleRate > 0.0) || !(frameRate > 0.0)) return position;
    const double field = sampleRate / (2.0 * frameRate);
    // Boundaries are rounded up to whole samples, so a snapped position can lie just past the
    // exact one. With fields of 735.735 samples the first boundary becomes 736; dividing 736
    // directly would round up to field 2, at 1472, while 735 stays on field 1.
    const double from = IsExactlyUp(mode) && position > 0 ? position - 1.0 : position;
    const int64_t n = RoundToInt64(from / field, mode);
    return RoundToInt(static_cast<double>(n) * field, kRoundUp);
}

double SnapMillisecondsToFrame(double ms, double frameRate, double mode) {
    if (frameRate == 0.0) return 0.0;
    return RoundToMultiple(ms, 1000.0 / frameRate, mode);
}

double RoundToBeatMultiple(double position, double sampleRate, double tempo, double beats, double mode) {
    if (!(tempo > 0.0)) return position;
    const double step = 60.0 / tempo * sampleRate * beats;
    return step > 0.0 ? RoundToMultiple(position, step, mode) : position;
}

int32_t SnapToBar(double position, const ProjektInfo* pi, double mode) {
    const double rate = pi != nullptr ? pi->pi_Periods : kDefaultSampleRate;
    const double tempo = pi != nullptr ? pi->pi_BPM : kDefaultTempo;
    // A bar need not be a whole number of samples: at 44100 and tempo 130 it is 81415.38, so the
    // first bar line lands on 81416.
    return RoundToInt(RoundToBeatMultiple(position, rate, tempo, 4.0, mode), kRoundUp);
}

double GetBarLengthSamples(const ProjektInfo* pi) {
    if (pi == nullptr) pi = ArrangerServices().GetCurrentPI();
    // A project without a usable tempo gets the full default of 44100 x 0.5 x 4 = 88200, and its
    // own sample rate is not used.
    if (pi == nullptr || !(pi->pi_BPM > 0.0)) return kDefaultSampleRate * (60.0 / kDefaultTempo) * 4.0;
    return pi->pi_Periods * (60.0 / pi->pi_BPM) * 4.0;
}

int32_t ClampToProjectLength(const ProjektInfo* pi, int32_t position) {
    if (pi == nullptr) return -1;
    if (position < 0) return 0;
    return position > pi->pi_Size ? pi->pi_Size : position;
}
