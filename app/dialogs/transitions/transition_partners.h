#pragma once
// Where a dropped transition goes: the two visual objects it joins (the
// outgoing one that ends first and the incoming one that starts later, on
// the drop track or near it) with their audio partners, and the empty tracks
// at the end of a project moved into place when a transition needs more
// tracks. All times are sample positions of the project; track indices count
// from 0. User-interface thread; track list changes under the list lock.

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;

// Bit of ple_ExtFlags on objects that carry a transition.
inline constexpr uint32_t kTransitionMark = 0x40000000;

// What the search found; objects null and tracks -1 where nothing was.
struct TransitionPartners {
    PlayListEntry* outgoing = nullptr;
    PlayListEntry* outgoingPartner = nullptr;  // its audio partner
    int32_t outgoingTrack = -1;
    int32_t confirmedOutgoingTrack = -1;  // set only when the drop is accepted
    int32_t outgoingLastTrack = -1;       // with an audio partner on its own track, one more
    PlayListEntry* incoming = nullptr;
    PlayListEntry* incomingPartner = nullptr;
    int32_t incomingTrack = -1;
    int32_t confirmedIncomingTrack = -1;
    int32_t incomingLastTrack = -1;
};

// The arranger view the drop happened in: its visible range and its width.
struct TransitionDropView {
    int32_t visibleStart = 0;
    int32_t visibleEnd = 0;
    int32_t widthPixels = 0;
};

// Of two objects, the one whose end (else start) lies in the window W0..W1;
// otherwise the one that ends nearer to W1 (b on a tie).
PlayListEntry* ChooseTransitionCandidate(PlayListEntry* a, PlayListEntry* b, int32_t w0, int32_t w1);

// The partners of a drop on track `dropTrack` in the window W0..W1; strict
// asks that the drop track lies between the two sides. Nothing for a null
// project or a negative drop track. True when the drop is accepted.
bool FindTransitionPartners(ProjektInfo* pi, int32_t dropTrack, int32_t w0, int32_t w1, bool strict,
                            TransitionPartners* out);

// The search of a drop at `position` of `length` samples, widened on both
// sides by 5 pixels of the view (nothing without a view), not strict.
bool FindTransitionPartnersAt(ProjektInfo* pi, const TransitionDropView* view, int32_t position, int32_t dropTrack,
                              int32_t length, TransitionPartners* out);
// Both objects found; with neighboursOnly the outgoing one must also be the
// object right before the incoming one on its track.
bool HasTransitionPartners(ProjektInfo* pi, const TransitionDropView* view, int32_t position, int32_t dropTrack,
                           int32_t length, bool neighboursOnly);

// The tracks an object's group covers (first and last index), or its own
// track; first -1 and last -2 when the object is nowhere. last - first + 1.
int32_t GetObjectTrackSpan(ProjektInfo* pi, const PlayListEntry* object, int32_t* first, int32_t* last);
// A linked part, a 3D object, or a visual object that carries a transition.
bool HasTransitionObjects(ProjektInfo* pi);

// Moves the empty tracks at the end of the project to behind the track
// before the first blocked track, so that the second object's group fits
// from `targetTrack` on (the mixer hears of the change, the views are
// redrawn). False, with nothing changed, for a null project, a project with
// transition objects, lowLimit >= targetTrack, a group wider than 2 tracks,
// no blocked track or one before `neededTrack` or at 0, more than three
// tracks to move, too few tracks, or tracks to move that hold objects.
bool MakeTracksForTransition(ProjektInfo* pi, const int32_t* blockedTracks, int32_t blockedCount,
                             PlayListEntry* first, int32_t lowLimit, int32_t neededTrack, PlayListEntry* second,
                             int32_t targetTrack);
