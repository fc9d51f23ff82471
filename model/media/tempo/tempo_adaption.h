#pragma once
// Fitting an imported wave project (a loop with a tempo record) to the tempo
// of the arrangement it goes into. The real-time way only sets the project's
// playback tempo fields (pi_BPMAdaptRealtime, pi_BPMMultipleToVIP), which the
// engine turns into the objects' stretch through GetObjectRealtimeTempoRatio.
//
// Settings ("Factors"): "Flags4" bit 0x40 leaves short files without a tempo
// alone, 0x80 adapts files longer than 15 seconds, 0x100 asks for adaption by
// processing; "Flags6" bit 0x8000 turns adaption off (read with default 0, so
// adaption is on unless the user turned it off); "Flags3" bit 0x1000000 turns
// the beat alignment off.
//
// The processing way makes a new wave project: the loop time-stretched to
// the arrangement's tempo, or, when a loop of the same source family (another
// beat reference) lies at the drop position, shifted to that loop's beat
// offset. The processing itself is the offline processing's: through
// ITempoProcessingServices, whose default makes nothing and says so.

#include <string>

struct PlayListEntry;
struct ProjektInfo;

enum class ImportedTempoAdaption {
    kNone,          // nothing to do (no tempo, same tempo, refused factor, off)
    kRealtime,      // playback factor set, the project's data unchanged
    kProcessed,     // a processed copy replaces the project
    kNotAvailable,  // needed processing the audio, which could not be done
};

struct ImportedTempoResult {
    ProjektInfo* project = nullptr;  // the project to use from then on
    ImportedTempoAdaption adaption = ImportedTempoAdaption::kNone;
    double factor = 1.0;  // the real-time stretch factor (target over folded source tempo)
    std::string reason;   // why processing was not available
};

inline constexpr double kLoopSecondsLimit = 15.0;
// The processing commands of the offline editor.
inline constexpr int kProcessTimestretch = 33151;
inline constexpr int kProcessPitchshift = 33152;
// Tempo record flag: the beats are held as beat entries of the DSP markers.
inline constexpr int32_t kTempoBeatsAsDspMarkers = 0x400;

class ITempoProcessingServices {
public:
    virtual ~ITempoProcessingServices() = default;
    // A new wave project holding `source` processed by the command: its
    // tempo scaled by `factor` (new length = length × factor) and, for the
    // pitch shift, its beat moved by `offset` samples. Null with the reason
    // when nothing was made. The default has no processing: null.
    virtual ProjektInfo* ProcessIntoNewProject(ProjektInfo* source, int command, double factor, double offset,
                                               std::string* reason);
};
ITempoProcessingServices& TempoProcessingServices();
// Null restores the default. The caller keeps ownership.
void SetTempoProcessingServices(ITempoProcessingServices* services);

// Resets the wave project's tempo fit (playback fields, stretch factor, beat
// offset difference, the tempo record's flag 0x400), then fits it to `tempo`
// when the arrangement (a virtual project) holds audible objects or allows
// fitting to an empty one. Without an arrangement or wave project nothing
// but the reset happens. A processed result is a new wave project; the old
// one stays as it was.
ImportedTempoResult AdaptImportedTempo(ProjektInfo* arrangement, ProjektInfo* wave, float tempo);
// AdaptImportedTempo for a wave project of audio material; the result (a
// memory-held one marked changed) gets -1 in its tempo record's second
// field. Null arguments give the wave project back unchanged.
ProjektInfo* AdaptImportedTempoIfAudio(ProjektInfo* wave, ProjektInfo* arrangement, float tempo);
// The first object of the arrangement (tracks, then objects, in order, with
// the tracks' transition bounds brought up to date) that covers the position
// from its start to its end including transition overlap and whose media
// carries a beat reference key. Null when none or not an arrangement.
PlayListEntry* FindObjectOfParentAt(ProjektInfo* arrangement, int32_t position);
