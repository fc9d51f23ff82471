#pragma once
// Whole-track edits of an arrangement: deleting the marked tracks or cutting
// the marked time range out of them, and inserting new tracks (appended, at
// the top or behind the marked tracks, optionally with copies of their
// content). Afterwards mono tracks come in pairs, solo state is propagated
// and the mixer's special tracks stay last. Each edit runs inside one mixer
// track change (the mixer is told through ITrackMixerServices).
//
// Track words used: si_Flags kTrackPairLeft/kTrackPairRight mark the two
// tracks of a mono pair; si_TrackFlags bit 1 mute, 4 solo, 0x10 silenced by
// another track's solo; si_Mix.tms_BusFlags is the mixer kind (0x800 the
// special last track, 4 one of the two numbered special tracks, number in
// tms_BusNumber).
//
// Runs on the user-interface thread.

#include <cstdint>

struct ProjektInfo;
struct SampleInfo;

// Mixer kinds of tracks (si_Mix.tms_BusFlags).
inline constexpr uint32_t kTrackKindSpecialLast = 0x800;
inline constexpr uint32_t kTrackKindNumbered = 0x4;
inline constexpr uint32_t kTrackKindCreatedSpecial = 0x802;
// si_TrackFlags.
inline constexpr uint32_t kTrackStateSolo = 0x4;
inline constexpr uint32_t kTrackStateSilencedBySolo = 0x10;

// InsertTracks flags.
inline constexpr uint32_t kInsertCopyContent = 0x1;
inline constexpr uint32_t kInsertAppend = 0x2;
inline constexpr uint32_t kInsertTop = 0x4;
inline constexpr uint32_t kInsertWithUndo = 0x8;
inline constexpr uint32_t kInsertShowInViews = 0x20;
inline constexpr uint32_t kInsertAsCreatedSpecial = 0x10000;
inline constexpr uint32_t kInsertAsNumberedSpecial = 0x20000;

// What the track edits tell the mixer. Until the mixer installs its own, the
// defaults tell nothing and never claim that the strip layout fits, so the
// special tracks are always checked and moved into place.
class ITrackMixerServices {
public:
    virtual ~ITrackMixerServices() = default;
    virtual void MixerBeginTrackChange(ProjektInfo* /*pi*/) {}
    virtual void MixerEndTrackChange(ProjektInfo* /*pi*/) {}
    // Whether the mixer's strips match the project's tracks.
    virtual bool MixerLayoutFits(ProjektInfo* /*pi*/) { return false; }
};
ITrackMixerServices& TrackMixerServices();
// Null restores the defaults; the caller keeps ownership.
void SetTrackMixerServices(ITrackMixerServices* services);

// Tracks whose mixer kind has every bit of `kind`; 0 for a null project.
int32_t CountTracksWithFlags(const ProjektInfo* pi, uint32_t kind);
// The special last track (kind 0x800) when it is the project's last track, else null.
SampleInfo* FindSpecialLastTrack(ProjektInfo* pi);

// A new track shaped like the template (size, bits, flags, the project's
// sample rate, mixer defaults), not linked into the project; null on failure.
SampleInfo* CreateTrackLike(ProjektInfo* pi, const SampleInfo* templ);
// Mono projects get an even track count and alternating pair flags; every
// track is silenced by solo exactly when another track is solo and it is not.
void UpdateTrackPairsAndSolo(ProjektInfo* pi);
// Moves special number 1, number 2 and the kind-0x800 track to the end (in
// this order) when one is out of place or the mixer layout does not fit.
void KeepSpecialTracksLast(ProjektInfo* pi);

// Deletes the marked tracks (deleteTracks) or cuts the marked time range
// out of their objects and effect curves. The marked track range is limited to the track list in both
// paths and an empty range (first beyond last, or no tracks) changes no
// track. With closeGap the range collapses to its start and, when all tracks
// were marked, the project shrinks by its length. withUndo records one undo
// step. The marked track range is cleared. 1, or 0 for a null project.
int CutSelectedTracks(ProjektInfo* pi, bool deleteTracks, bool closeGap, bool withUndo);
// Inserts tracks (flags above); copying content copies the marked tracks'
// objects and effect curves. The first new track, null for a null or
// empty project or when a track cannot be made (those made so far stay).
SampleInfo* InsertTracks(ProjektInfo* pi, uint32_t flags, int32_t count);
