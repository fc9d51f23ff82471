#pragma once
// What the stretching of wave projects asks of the time stretch engine: the
// engine's preparation, its algorithms and beat-marker stretch, the markers
// it keeps during a pass, and the plain per-track time stretcher. The engine
// is an outside subsystem; until one is installed every run fails (and says
// so in the audio log), so that callers take their fallbacks and report
// what could not be done.

#include <cstdint>

struct ProjektInfo;
struct SampleInfo;

class IStretchEngineServices {
public:
    virtual ~IStretchEngineServices() = default;
    // Prepares the engine for source, destination and factor (tempo 1.0, mode 1).
    virtual void PrepareStretch(ProjektInfo* source, ProjektInfo* destination, double factor) = 0;
    // Sets the algorithm (1 to 5) of the next runs.
    virtual void SelectStretchAlgorithm(ProjektInfo* source, ProjektInfo* destination, double factor,
                                        int32_t algorithm) = 0;
    // Stretches every track of the source into the destination; nonzero on
    // success (the engine then raises the destination's change counter to the
    // source's plus one and marks it not saved).
    virtual int32_t RunStretch(ProjektInfo* source, ProjektInfo* destination, double factor, int32_t algorithm) = 0;
    // The beat-based stretch; as RunStretch.
    virtual int32_t StretchByBeats(ProjektInfo* source, ProjektInfo* destination, double factor) = 0;
    // 1 when the beat markers allow a beat-based stretch in mode 0 or 1.
    virtual int32_t CanStretchByBeatMarkers(ProjektInfo* source, ProjektInfo* destination, int32_t mode) = 0;
    // Keeps the project's markers during a pass (1 when kept) and puts them back.
    virtual int32_t SaveStretchMarkers(ProjektInfo* pi) = 0;
    virtual void RestoreStretchMarkers(ProjektInfo* pi) = 0;
    // Frees the engine's working state after a pass.
    virtual void ResetStretchEngine() = 0;
    // Adjusts the ranges the engine stretches; stores the destination's
    // number of beat markers as its stored count.
    virtual void AdjustStretchRanges(ProjektInfo* source, ProjektInfo* destination) = 0;
    // The destination's stored beat-marker count.
    virtual void SetStoredBeatMarkerCount(ProjektInfo* pi, int32_t count) = 0;
    // The plain time stretch of one 16-bit track sample (stereo or mono) by
    // the factor, with the track's index and count for the progress; false
    // when nothing was stretched (factors above 250 are never stretched).
    virtual bool StretchSample(SampleInfo* source, SampleInfo* destination, int32_t index, int32_t count,
                               double factor, bool stereo) = 0;
};

// The installed engine, or the one that is not available.
IStretchEngineServices& StretchEngineServices();
// Installs an engine (null: none).
void SetStretchEngineServices(IStretchEngineServices* services);
