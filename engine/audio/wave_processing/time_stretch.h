#pragma once
// Changing the tempo of a wave project's audio into another wave project.
// TimeStretchProject adapts objects and samples to a new tempo or sample
// rate: it resamples (pitch and tempo change together) or time-stretches
// (tempo only) with the algorithm recorded in the source's tempo record,
// falling back from the beat-marker algorithms to the general ones and
// finally to plain per-track processing. ApplyTempoPitchToProject renders
// the source through the tempo/pitch effect with a tempo factor, a pitch
// shift or a speed factor. Both carry the beat markers and tempo along.

#include <cstdint>

struct ProjektInfo;

// StretchRequest::method (also the string ids of their descriptions).
inline constexpr int32_t kStretchMethodResample = 33150;     // "Changes pitch and tempo\nResample"
inline constexpr int32_t kStretchMethodTimeStretch = 33151;  // "Changes tempo\nTimestretch"

// StretchRequest::result while the stretch runs.
inline constexpr int32_t kStretchRunning = 2;

// The tempo record's flags word (tuvo_TsAlgoInfo): the stretch algorithm in
// the low byte (0 and 1 let the program choose, 2 to 5 a given one) and the
// choice to stretch by beat markers.
inline constexpr uint32_t kStretchAlgorithmMask = 0xFF;
inline constexpr uint32_t kStretchByBeatMarkers = 0x200;

struct StretchRequest {
    ProjektInfo* source;  // the caller's
    int32_t method;       // kStretchMethodResample, or time stretch
    float factor;         // new length / old length (resampling: new rate / old rate)
    int32_t result;       // 0, then kStretchRunning
};

// Stretches or resamples the source into the destination (the same track
// layout; it may be the source). With adaptRate a resample also sets the
// destination's sample rate. 1 when the audio was processed, 0 when nothing
// was (null arguments, a factor that is not positive and finite, or neither
// the engine nor the plain processing could do it).
int32_t TimeStretchProject(ProjektInfo* source, ProjektInfo* destination, StretchRequest* request,
                           int32_t adaptRate);

// The tempo/pitch effect's quality for an algorithm byte 1 to 6
// (1 → 2, 2 → 1, 3 → 5, 4 → 4, 5 → 3, 6 → 6); -1 for other values.
int32_t MapStretchAlgorithm(int32_t algorithm);
// The quality the rendering uses for a non-zero algorithm byte: the map
// above, with 1 for bytes it does not know.
int32_t TempoPitchQualityFor(int32_t algorithm);

// Renders the source through the tempo/pitch effect into the destination:
// tempo factor (neither 0 nor 1) or pitch in semitones (not 0) in the
// tempo/pitch mode, else a speed factor (neither 0 nor 1) in the speed mode;
// values within 1e-6 count as equal. 1 when rendered; 0 when either project
// is missing or not a wave project, when there is nothing to do, when tempo
// or pitch come together with a speed factor, and when the effect cannot be
// made or the rendering fails (the destination is then left alone, apart
// from what a failed rendering wrote).
int32_t ApplyTempoPitchToProject(ProjektInfo* source, ProjektInfo* destination, float tempoFactor,
                                 float pitchSemitones, float speedFactor);
