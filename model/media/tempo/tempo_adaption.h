#pragma once
// Fitting an imported wave project (a loop with a tempo record) to the tempo
// of the arrangement it goes into. The real-time way only sets the project's
// playback tempo fields (pi_BPMAdaptRealtime, pi_BPMMultipleToVIP), which the
// engine turns into the objects' stretch through GetObjectRealtimeTempoRatio.
//
// Settings ("Factors"): "Flags4" bit 0x40 leaves short files without a tempo
// alone, 0x80 adapts files longer than 15 seconds, 0x100 asks for adaption by
// processing; "Flags6" bit 0x8000 turns adaption off (read with default 0, so
// adaption is on unless the user turned it off).

struct ProjektInfo;

enum class ImportedTempoAdaption {
    kNone,          // nothing to do (no tempo, same tempo, refused factor, off)
    kRealtime,      // playback factor set, the project's data unchanged
    kNotAvailable,  // would need processing the audio, which is not built in
};

struct ImportedTempoResult {
    ProjektInfo* project = nullptr;  // the project to use from then on
    ImportedTempoAdaption adaption = ImportedTempoAdaption::kNone;
    double factor = 1.0;  // the real-time stretch factor (target over folded source tempo)
};

inline constexpr double kLoopSecondsLimit = 15.0;

// Resets the wave project's playback tempo fields, then fits it to `tempo`
// when the arrangement (a virtual project) holds audible objects. Without an
// arrangement or wave project nothing but the reset happens.
ImportedTempoResult AdaptImportedTempo(ProjektInfo* arrangement, ProjektInfo* wave, float tempo);
