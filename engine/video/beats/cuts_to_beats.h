#pragma once
// Cuts to beats: every cut of the arrangement's first track within the
// marked range moves to the nearest beat of the music below it (bar beats
// first), at most 5 seconds either way. The beats are the DSP markers that
// the tempo detection keeps with an audio object's media. When there are
// none, the beat recognition assistant is offered once.
//
// User-interface thread only; the beat list and the call depth are program-wide.

#include <cstdint>
#include <vector>

#include "core/usage/feature_use.h"

struct PlayListEntry;
struct ProjektInfo;

// DSP marker kind bits read as beats: 0x20 marks a bar beat.
inline constexpr uint32_t kBeatBarBit = 0x20;
inline constexpr uint32_t kBeatMask = 0x21;

struct BeatEntry {
    int32_t position;  // samples in the arrangement
    uint32_t kind;     // the marker's kind bits
};

// What the command asks above the engine. The defaults: uses counted in the
// program's usage statistics, no playback to stop, and no beat recognition
// assistant.
class ICutsToBeatsServices {
public:
    virtual ~ICutsToBeatsServices() = default;
    virtual void RecordFeatureUse(const char* section, const char* key) { ::vidcraft::RecordFeatureUse(key, section); }
    virtual bool IsBeatAssistantAvailable() { return false; }
    virtual void ClearSelection(ProjektInfo* /*pi*/) {}
    virtual void StopPlayback() {}
    // Runs the assistant for the audio object; true when it stored beats.
    virtual bool OpenBeatAssistant(ProjektInfo* /*pi*/, PlayListEntry* /*audio*/) { return false; }
    virtual void RedrawArrangement(ProjektInfo* /*pi*/) {}
};
ICutsToBeatsServices& CutsToBeatsServices();
void SetCutsToBeatsServices(ICutsToBeatsServices* services);

// Outcome of CutsToBeats: the message shown (0 when a cut moved or the
// assistant's run was shown instead).
inline constexpr long kCutsNoHardCuts = 5124;
inline constexpr long kCutsAlreadyAdapted = 3983;
inline constexpr long kCutsNothingToAdjust = 3973;
inline constexpr long kCutsNoBeats = 3968;
inline constexpr long kCutsOfferAssistant = 3969;
inline constexpr long kCutsOpenAssistant = 3970;

// Runs the command; returns the message it showed, 0 when cuts moved.
long CutsToBeats(ProjektInfo* pi);

// The beats of the project's audio objects within [from, to] with a kind bit
// of the mask, sorted by position; false when there are none. Objects with a
// resample factor that is not a positive number give no beats.
bool CollectBeats(ProjektInfo* pi, uint32_t mask, int32_t from, int32_t to);
// Nearest beat to p within [from, to]: a bar beat before a plain one, the
// earlier of two at equal distance. -1 when there is none.
int32_t FindNearestBeat(int32_t p, int32_t from, int32_t to);
int32_t GetLastBeat();
const std::vector<BeatEntry>& CollectedBeats();
PlayListEntry* FirstBeatObject();
void ClearBeats();

// How far the cut between A and B may move by *delta: A keeps at least one
// sample, and an object with media ends no later than its media allows.
void ClampCutShift(ProjektInfo* pi, PlayListEntry* a, PlayListEntry* b, int32_t* delta);
// Moves A's end (with its following linked part) and B with everything behind
// it on its track by delta; the caller has clamped delta.
void ShiftCut(ProjektInfo* pi, PlayListEntry* a, PlayListEntry* b, int32_t delta);
