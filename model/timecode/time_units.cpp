// Conversions between samples, frames, bars and time code units.

#include "model/timecode/time_units.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/text/round_to_int.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/records/project_services.h"

namespace {

constexpr double kDefaultSampleRate = 48000.0;
constexpr double kDefaultFrameRate = 25.0;

// Shared by the accessors below. SetActiveTimecodeSync replaces the whole struct, so it also
// overwrites a rate code stored earlier by SetSmpteRateCode, which touches smpteType alone.
TimecodeSync g_sync;

// First sample of frame k.
int64_t Boundary(int64_t k, double samplesPerFrame) {
    // Multiplying from frame 0 each time keeps rounding errors from adding up along the timeline.
    // At 44100 samples and 29.97 frames a second a frame lasts about 1471.47 samples, so frame 1
    // starts at 1471 and frame 2 at 2943.
    return RoundToInt64(static_cast<double>(k) * samplesPerFrame, kRoundNearest);
}

// A boundary next to a position near the 32-bit limits can lie outside them; it is held at the
// limit instead of wrapping in the cast.
int32_t SaturateSnap(int64_t v) {
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int32_t>(v);
}

// Truncated toward zero, held to the 64-bit range; NaN gives 0.
int64_t ClampedInt64(double v) {
    if (std::isnan(v)) return 0;
    // INT64_MAX becomes 2^63 as a double, one past what the cast can take, so the limits sit a
    // little inside the range.
    if (v >= 9.2e18) return INT64_MAX;
    if (v <= -9.2e18) return INT64_MIN;
    return static_cast<int64_t>(v);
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

// Sample rate and frame rate fall back separately: a project with a sample rate but no usable
// frame rate keeps its own sample rate and takes the current project's frame rate.
double TimeSampleRate(const ProjektInfo* project) {
    if (project != nullptr && project->pi_Periods > 0) return project->pi_Periods;
    const ProjektInfo* current = ProjectServices().GetCurrentPI();
    if (current != nullptr && current->pi_Periods > 0) return current->pi_Periods;
    return kDefaultSampleRate;
}

double TimeFrameRate(const ProjektInfo* project) {
    // NaN already fails the comparison with 0; isfinite keeps out infinity, which would turn
    // FramesToSamples into 0.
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
    // Negated comparisons let NaN take the default too; a plain tempo < 1.0 would let it through.
    if (!(tempo >= 1.0)) tempo = 120.0;
    if (!(sampleRate > 0.0)) sampleRate = 44100.0;
    if (beatsPerBar <= 0) beatsPerBar = 4;
    // At 44100 samples a second, tempo 120 and 4 beats this gives 88200 samples for a multiplier
    // of 1.
    return sampleRate * 60.0 * beatsPerBar / tempo * multiplier;
}

int32_t GetTimeUnitFrameRate(const ProjektInfo* project, int format) {
    if (format == TDF_SMPTE_MS) return 1000;
    if (format == TDF_SMPTE_HUNDREDTHS) return 100;
    // 29.97 time code counts 30 frame labels a second whatever the video's rate.
    if (format == TDF_SMPTE_DROP || format == TDF_SMPTE_2997) return 30;
    // A fractional rate counts as the next whole one: 23.976 gives 24.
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
    // Reached also when the switch left the format alone, so the redraw does not depend on a
    // change.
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
    // From here on below <= p < above holds, so neither distance compared in the last line is
    // negative.
    const int64_t below = Boundary(down, samplesPerFrame);
    // A position already on a boundary stays put in every mode; without this test rounding up
    // would push it a whole frame on.
    if (below == p || IsMode(rounding, kRoundDown)) return SaturateSnap(below);
    const int64_t above = Boundary(down + 1, samplesPerFrame);
    if (IsMode(rounding, kRoundUp)) return SaturateSnap(above);
    // A tie goes to the later boundary: at 48000 and 25 a frame is 1920 samples, and position 960
    // snaps to 1920.
    return SaturateSnap(above - p <= p - below ? above : below);
}

double FramesToSamplesAtRate(double sampleRate, double frameRate, double frames) {
    return frameRate != 0.0 ? sampleRate * frames / frameRate : 0.0;
}

double SamplesToFramesAtRate(double sampleRate, double frameRate, double samples) {
    return sampleRate != 0.0 ? samples / sampleRate * frameRate : 0.0;
}

// These are not the frame starts of SnapToFrameAtRateRounded, which round to nearest: at 44100 and
// 29.97 one frame gives 1472 here, while frame 1 starts at 1471 there.
int32_t FramesToSamplesRoundedUp(const ProjektInfo* project, double frames) {
    return RoundToInt(FramesToSamples(project, frames), kRoundUp);
}

int32_t SamplesToFramesRounded(const ProjektInfo* project, double samples, double rounding) {
    return RoundToInt(SamplesToFrames(project, samples), rounding);
}

double MillisecondsToFramesAtRate(double frameRate, double ms) { return frameRate * ms * 0.001; }

double MillisecondsToFrames(const ProjektInfo* project, double ms) {
    return MillisecondsToFramesAtRate(TimeFrameRate(project), ms);
}

// An unfinished frame is not counted: 79 ms at 25 frames a second is 1.975 frames and gives 1.
int32_t MillisecondsToFramesFloor(const ProjektInfo* project, double ms) {
    return RoundToInt(MillisecondsToFrames(project, ms), kRoundDown);
}

double MillisecondsToSamplesOrZero(const ProjektInfo* project, double ms) {
    return project != nullptr ? project->pi_Periods * ms * 0.001 : 0.0;
}

double SamplesToMilliseconds(const ProjektInfo* project, double samples) {
    return project != nullptr ? SamplesToMillisecondsRaw(*project, samples) : 0.0;
}

double SamplesToMillisecondsRaw(const ProjektInfo& project, double samples) {
    return project.pi_Periods > 0 ? samples * 1000.0 / project.pi_Periods : 0.0;
}

// The fallback of 40 ms is one frame at kDefaultFrameRate, 1000 / 25; NaN takes it too.
double FrameDurationMs(double frameRate) { return frameRate > 0.0 ? 1000.0 / frameRate : 40.0; }

double SamplesPerBeat(double tempo, double sampleRate) {
    if (tempo == 0.0) tempo = 120.0;
    // A negative or NaN tempo gives 0, which SamplesToBeats tests for before it divides.
    return tempo > 0.0 ? sampleRate * 60.0 / tempo : 0.0;
}

double SamplesToBeats(double samples, double tempo, double sampleRate) {
    const double perBeat = SamplesPerBeat(tempo, sampleRate);
    return perBeat != 0.0 ? samples / perBeat : 0.0;
}

double BeatsToSamples(double beats, double tempo, double sampleRate) {
    return beats * SamplesPerBeat(tempo, sampleRate);
}

double BarsToSamplesAt(int32_t bars, double tempo, double sampleRate, int32_t beatsPerBar) {
    // The tempo floor is 2 here but 1 in GetSamplesPerBar, which SamplesToBars uses: a tempo of
    // 1.5 counts as 120 here and as 1.5 there.
    if (!(tempo >= 2.0)) tempo = 120.0;
    if (beatsPerBar == 0) beatsPerBar = 4;
    return static_cast<double>(bars) * beatsPerBar * 60.0 * sampleRate / tempo;
}

double SamplesToBars(double samples, double tempo, double sampleRate, int32_t beatsPerBar) {
    // GetSamplesPerBar replaces a tempo, rate or beat count of 0 with its default, so none of
    // these makes the divisor 0.
    return samples / GetSamplesPerBar(1.0, tempo, sampleRate, beatsPerBar);
}

double ProjectBarsToSamples(const ProjektInfo* project, double bars) {
    double tempo = 120.0;
    double rate = 48000.0;
    int32_t beats = 4;
    // Each value falls back on its own, and the current project is not consulted. With all three
    // defaults 2 bars are 192000 samples.
    if (project != nullptr) {
        if (project->pi_BPM > 0.0 && std::isfinite(project->pi_BPM)) tempo = project->pi_BPM;
        if (project->pi_Periods > 0) rate = project->pi_Periods;
        if (project->pi_BarMeasures[0] > 0) beats = project->pi_BarMeasures[0];
    }
    return bars * beats * 60.0 * rate / tempo;
}

void SamplesToBarBeatTickAt(int64_t position, double sampleRate, double tempo, int64_t* bar, int64_t* beat,
                            int64_t* tick, bool zeroBased, int32_t ticksPerBeat, int32_t beatsPerBar) {
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate)) sampleRate = 44100.0;
    if (!(tempo > 0.0) || !std::isfinite(tempo)) tempo = 120.0;
    const int64_t perBeat = ticksPerBeat > 0 ? ticksPerBeat : 384;
    const int64_t perBar = beatsPerBar > 0 ? beatsPerBar : 4;
    const double m = static_cast<double>(position) * 1000.0 / sampleRate;
    const auto barBeats = static_cast<double>(perBar);
    // m is in milliseconds, so m * tempo / 60000 is beats; dividing by the beats of a bar and
    // truncating leaves the whole bars.
    int64_t b = ClampedInt64(m * tempo / barBeats / 60000.0);
    // The time left after those bars, turned into ticks; adding 0.5 before truncating rounds to
    // the nearest tick.
    const int64_t t = ClampedInt64((m - static_cast<double>(b) * barBeats * 60000.0 / tempo) *
                                       static_cast<double>(perBeat) * tempo / 60000.0 + 0.5);
    int64_t beatIndex = t / perBeat;
    // ClampedInt64 can return INT64_MAX, and adding 1 to that would be signed overflow.
    const auto next = [](int64_t v) { return v < INT64_MAX ? v + 1 : v; };
    // Rounding can fill the bar. At 48000, tempo 120, 384 ticks and 4 beats, position 95999 gives
    // 1536 ticks, which is beat 4 of bar 0; the carry makes it beat 0 of bar 1, tick 0.
    if (beatIndex >= perBar) {
        beatIndex -= perBar;
        b = next(b);
    }
    // Only bar and beat shift to counting from 1; ticks count from 0 either way.
    if (!zeroBased) {
        b = next(b);
        beatIndex = next(beatIndex);
    }
    if (bar != nullptr) *bar = b;
    if (beat != nullptr) *beat = beatIndex;
    if (tick != nullptr) *tick = t % perBeat;
}

void SamplesToBarBeatTick(const ProjektInfo& project, int64_t position, int64_t* bar, int64_t* beat, int64_t* tick,
                          bool zeroBased) {
    SamplesToBarBeatTickAt(position, project.pi_Periods, project.pi_BPM, bar, beat, tick, zeroBased,
                           project.pi_TickResolution, 4);
}

BarBeatTick GetBarBeatTick(const ProjektInfo* project, int64_t position, bool zeroBased) {
    BarBeatTick result;
    if (project == nullptr) return result;
    int64_t bar = 0;
    int64_t beat = 0;
    int64_t tick = 0;
    SamplesToBarBeatTick(*project, position, &bar, &beat, &tick, zeroBased);
    // Clamping before the cast keeps a bar number above 32767 at 32767 instead of letting it wrap
    // to a negative one.
    const auto to16 = [](int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); };
    result.bar = to16(bar);
    result.beat = to16(beat);
    result.tick = to16(tick);
    return result;
}

int32_t EnsureProjectMetre(ProjektInfo* project) {
    if (project == nullptr || !IsVirtualProjekt(project)) return 0;
    for (int32_t& measure : project->pi_BarMeasures)
        if (measure <= 0) measure = 4;
    // A fixed value, not the metre: it is 4 even when the fields already held 3 and were left
    // alone.
    return 4;
}
