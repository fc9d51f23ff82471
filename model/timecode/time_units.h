#pragma once
// Conversions between the units the program counts time in: samples at a
// project's sample rate, video frames, bars at a tempo, and the units of the
// last field of a time code. A null project takes the current project's rates,
// else 48000 samples and 25 frames per second.

#include <cstdint>

struct ProjektInfo;

// Time display formats stored in projects and settings (pi_TimeDisplayFormat).
inline constexpr int TDF_SAMPLES = 1;
inline constexpr int TDF_MILLISECONDS = 2;
inline constexpr int TDF_SMPTE = 3;
inline constexpr int TDF_BARS_BEATS = 6;
inline constexpr int TDF_CD_MSF = 7;
inline constexpr int TDF_SMPTE_MS = 9;
inline constexpr int TDF_FEET_FRAMES_40 = 10;
inline constexpr int TDF_FEET_FRAMES_16 = 11;
inline constexpr int TDF_SMPTE_24 = 12;
inline constexpr int TDF_SMPTE_25 = 13;
inline constexpr int TDF_SMPTE_DROP = 14;
inline constexpr int TDF_SMPTE_2997 = 15;
inline constexpr int TDF_SMPTE_30 = 16;
inline constexpr int TDF_HMS = 18;
inline constexpr int TDF_SMPTE_HUNDREDTHS = 19;
inline constexpr int TDF_VIDEO_FRAMES = 20;

// The time code synchronisation in force for the whole program: the music
// features load it from the program settings and replace it with a project's
// own when that project's synchronisation is activated. Read and written on
// the user-interface thread.
struct TimecodeSync {
    uint32_t flags = 0;        // synchronisation counts as active with any bit of kTimecodeSyncActiveMask
    int32_t smpteType = 0;     // 2 30 fps, 3 29.97 drop, 4 25, 5 24, 6 29.97 non-drop
    int32_t startOffsetMs = 0; // time code value of position 0
};
inline constexpr uint32_t kTimecodeSyncActiveMask = 0x903;

TimecodeSync ActiveTimecodeSync();
void SetActiveTimecodeSync(const TimecodeSync& sync);
bool TimecodeSyncActive();

// The program-wide SMPTE rate code (the active SMPTE type); the grid dialog
// sets 2, 4, 5 or 6.
int32_t SmpteRateCode();
void SetSmpteRateCode(int32_t code);

// The sample rate and frame rate conversions use: the project's when above 0,
// else the current project's, else 48000 and 25.
double TimeSampleRate(const ProjektInfo* project);
double TimeFrameRate(const ProjektInfo* project);

// rate x frames / frame rate.
double FramesToSamples(const ProjektInfo* project, double frames);
// samples / rate x frame rate.
double SamplesToFrames(const ProjektInfo* project, double samples);
// rate x 60 x beats per bar / tempo x multiplier; a tempo below 1 counts as
// 120, a rate of 0 or less as 44100, beats per bar of 0 or less as 4.
double GetSamplesPerBar(double multiplier, double tempo, double sampleRate, int32_t beatsPerBar);
// Units per second of the format's last field: 1000 for format 9, 100 for
// format 19, 30 for the 29.97 formats 14 and 15, else the frame rate rounded
// up to a whole number.
int32_t GetTimeUnitFrameRate(const ProjektInfo* project, int format);
// Stores the format in the project; format 3 becomes the SMPTE variant of the
// current rate code (2 -> 16, 4 -> 13, 5 -> 12, 6 -> 15) and with any other
// code the stored format stays. Redraws the arrangement when the project
// shows its grid and is a wave project or an arrangement.
void SelectTimeDisplayFormat(ProjektInfo* project, int format);

// The position snapped to a frame boundary at the given rates (frame k starts
// at k x rate / frame rate rounded to nearest); rounding 0.0 down, 1.0 up,
// else nearest. -1 when a rate is not above 0.
int32_t SnapToFrameAtRateRounded(int32_t position, double sampleRate, double frameRate, double rounding);


// Frames, samples and milliseconds. The AtRate forms take the rates (a
// divisor of 0 gives 0); the others a project, a null one taking the
// current project's rates, else 48000 samples and 25 frames a second.
double FramesToSamplesAtRate(double sampleRate, double frameRate, double frames);
double SamplesToFramesAtRate(double sampleRate, double frameRate, double samples);
// FramesToSamples rounded up; SamplesToFrames rounded by the mode (0.0
// down, 1.0 up, else nearest).
int32_t FramesToSamplesRoundedUp(const ProjektInfo* project, double frames);
int32_t SamplesToFramesRounded(const ProjektInfo* project, double samples, double rounding);
double MillisecondsToFramesAtRate(double frameRate, double ms);
double MillisecondsToFrames(const ProjektInfo* project, double ms);
int32_t MillisecondsToFramesFloor(const ProjektInfo* project, double ms);
// ms x rate / 1000 at the project's rate; 0 without a project.
double MillisecondsToSamplesOrZero(const ProjektInfo* project, double ms);
// samples x 1000 / rate at the project's rate; 0 without a project or rate.
double SamplesToMilliseconds(const ProjektInfo* project, double samples);
// The same for a project known to be there.
double SamplesToMillisecondsRaw(const ProjektInfo& project, double samples);
// 1000 / frame rate; 40 for a frame rate of 0 or less.
double FrameDurationMs(double frameRate);

// Beats and bars. SamplesPerBeat: rate x 60 / tempo, a tempo of 0 counting
// as 120 (0 for a negative tempo).
double SamplesPerBeat(double tempo, double sampleRate);
double SamplesToBeats(double samples, double tempo, double sampleRate);
double BeatsToSamples(double beats, double tempo, double sampleRate);
// bars x beats per bar x 60 x rate / tempo; a tempo below 2 counts as 120,
// beats per bar of 0 as 4.
double BarsToSamplesAt(int32_t bars, double tempo, double sampleRate, int32_t beatsPerBar);
// samples / the samples of one bar (GetSamplesPerBar's defaults).
double SamplesToBars(double samples, double tempo, double sampleRate, int32_t beatsPerBar);
// Bars at the project's tempo, rate and metre numerator; 120, 48000 and 4
// without a project or for its values that are not above 0.
double ProjectBarsToSamples(const ProjektInfo* project, double bars);

// Bar, beat and tick of a position, each output optional: the ticks into
// the bar rounded, bar and beat from 1 unless zero-based. A rate, tempo,
// tick or bar size that is not above 0 takes 44100, 120, 384 or 4.
void SamplesToBarBeatTickAt(int64_t position, double sampleRate, double tempo, int64_t* bar, int64_t* beat,
                            int64_t* tick, bool zeroBased, int32_t ticksPerBeat, int32_t beatsPerBar);
// At the project's rate, tempo and ticks per beat, four beats a bar.
void SamplesToBarBeatTick(const ProjektInfo& project, int64_t position, int64_t* bar, int64_t* beat, int64_t* tick,
                          bool zeroBased);
struct BarBeatTick {
    int16_t bar = 0;
    int16_t beat = 0;
    int16_t tick = 0;
    int16_t reserved = 0;  // always 0
};
// SamplesToBarBeatTick held to 16-bit fields; zeros without a project.
BarBeatTick GetBarBeatTick(const ProjektInfo* project, int64_t position, bool zeroBased);

// A loaded arrangement's metre fields of 0 or less become 4; returns 4 for
// a loaded arrangement, else 0 and nothing changes.
int32_t EnsureProjectMetre(ProjektInfo* project);
