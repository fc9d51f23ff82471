#pragma once
// Ripple and position marking on tracks: finding and marking the objects of
// a virtual project that start at or behind a position (with the objects of
// their groups on other tracks, and on request their overlapping neighbours
// on adjacent tracks) and moving them all by a time delta.
//
// Results: 0 when something was done, 1 (S_FALSE) when nothing matched, a
// negative HRESULT on error. A track range is a first and a last track index,
// clamped before use (negative first -> 0; negative or too large last -> the
// last track); an empty range gives E_INVALIDARG.
//
// User-interface thread only.

#include <cstdint>

#include "platform/base/wintypes.h"

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;

// Object flag bits used while marking.
inline constexpr uint32_t kRippleMarkSelect = 0x01;
inline constexpr uint32_t kRippleMarkInsert = 0x10;
// ple_Flags3: the move engine's ripple-partner mark and the selection saved around it.
inline constexpr uint32_t PLE3_RIPPLE_PARTNER = 0x1000000;
inline constexpr uint32_t PLE3_RIPPLE_SAVED_SELECTION = 0x400000;

// The last object of the track when it starts at or behind the position, else null.
PlayListEntry* FindLastObjectFromPosition(SampleInfo* track, int32_t position);
// Walking the clamped range from the top, the first track's last object at
// or behind the position; null when none or the range is empty.
PlayListEntry* FindFirstTrackWithObjectFromPosition(ProjektInfo* pi, int32_t position, int32_t first, int32_t last);

// ORs the bits into every object of the track starting at or behind the
// position; with group partners also into the objects at or behind it of
// every other track holding a member of one of their groups there.
HRESULT MarkObjectsFromPosition(SampleInfo* track, int32_t position, uint32_t bits, bool withGroupPartners);
// The object (without a group) or every object of its group starting at or behind the position.
HRESULT MarkObjectGroupFromPosition(ProjektInfo* pi, PlayListEntry* ple, int32_t position, uint32_t bits);
HRESULT MarkObjectsFromPositionAllTracks(ProjektInfo* pi, int32_t position, uint32_t bits);
HRESULT MarkObjectsFromPositionInTracks(ProjektInfo* pi, int32_t position, uint32_t bits, int32_t first,
                                        int32_t last);

// Ripple-partner spreading from the first object at or behind the position
// of the track with the given number to the overlapping objects of adjacent
// tracks; the partners and everything behind them on their tracks are selected.
void SelectRipplePartnersFromPosition(ProjektInfo* pi, int32_t position, int32_t trackNumber);

// Moves every object at or behind the position on the clamped range (with
// group partners, and with neighbours when asked) by delta. E_INVALIDARG for
// a null project or empty range, 1 for delta 0, 0 when nothing is behind the
// position (nothing changes), 0 when moved, E_FAIL when the move engine
// refuses part of the delta (nothing moves then). The selection is the same
// afterwards.
HRESULT RippleObjectsFromPosition(ProjektInfo* pi, int32_t position, int32_t delta, bool withNeighbours,
                                  int32_t first, int32_t last);

// Splitting at a position (an object straddles it when it starts before and
// ends after it). 0 split, 1 nothing to split, E_FAIL when a split failed.
HRESULT SplitGroupAt(int32_t group, ProjektInfo* pi, int32_t position);
HRESULT SplitObjectOrGroupAt(PlayListEntry* ple, SampleInfo* track, ProjektInfo* pi, int32_t position);
HRESULT SplitTrackAt(SampleInfo* track, ProjektInfo* pi, int32_t position);
HRESULT SplitTracksAt(ProjektInfo* pi, int32_t position, int32_t first, int32_t last);
// Objects marked with bit 0x10 get new group numbers, consistently among
// themselves (both group fields), and lose the mark.
void RegroupMarkedObjects(ProjektInfo* pi);
// The objects at or behind the position stop sharing groups with those before it.
HRESULT MarkAndRegroupFromPosition(ProjektInfo* pi, int32_t position);
// Split, then (unless the split failed) regroup; the split's result.
HRESULT SplitAndMarkForInsert(SampleInfo* track, ProjektInfo* pi, int32_t position);
HRESULT SplitTracksAndMark(ProjektInfo* pi, int32_t position, int32_t first, int32_t last);
// Splits and regroups at the position on the range, then ripples by the
// length: E_FAIL when either fails, else 0.
HRESULT MakeRoomAt(ProjektInfo* pi, int32_t position, int32_t length, int32_t first, int32_t last,
                   bool withNeighbours);
// The arranger's clear of a track range: splits the objects straddling from
// or to, removes the objects starting in [from, to) and, with closeGap,
// moves the objects behind the range left by its length through the move
// engine, so that their groups and linked partners on other tracks move
// with them. E_INVALIDARG for no track or an empty range; E_FAIL when the
// track belongs to no arrangement or the move engine refuses part of the
// move (the material is removed, the gap stays, nothing overlaps); else 0.
HRESULT ClearTrackRange(SampleInfo* track, int32_t from, int32_t to, int closeGap);
// Removes the material in [position, position + length) from the range's
// tracks without closing the gap (the end saturates at INT_MAX).
HRESULT ClearRange(ProjektInfo* pi, int32_t position, int32_t length, int32_t first, int32_t last);

// Marking the objects whose end, snapped upwards to the active view's grid,
// equals the (snapped) position; with the group option an object lacking
// some of the bits has its whole group marked.
HRESULT MarkObjectGroupEndingAt(ProjektInfo* pi, PlayListEntry* ple, int32_t snappedPosition, uint32_t bits);
HRESULT MarkTrackObjectsEndingAt(SampleInfo* track, int32_t position, uint32_t bits, bool withGroup);
HRESULT MarkObjectsEndingAtInTracks(ProjektInfo* pi, int32_t position, uint32_t bits, int32_t first, int32_t last);

// The ripple behind a replaced object that its longer replacement needs:
// the objects ending at the position move by delta (only when the whole
// delta is granted), with group partners behind them when asked; the END
// cursor entry follows the end of the last object when it sat there.
// Results: E_INVALIDARG for a null project, 1 for delta 0 or nothing
// ending at the position, 0 when moved, E_FAIL when the move was refused
// (nothing moved) so that the caller can cut instead of overlapping.
HRESULT RippleAfterObjectEnd(ProjektInfo* pi, int32_t position, int32_t delta, bool withGroupPartners,
                             SampleInfo* track, int32_t anchor, SampleInfo* nextTrack, int32_t first, int32_t last);

// Takes the object out of one track, subtracts delta from its start and
// end and links it into the other track at its sorted place.
void MoveObjectToTrack(SampleInfo* from, SampleInfo* to, PlayListEntry* ple, int32_t delta);
// MoveObjectToTrack for every object of the first track.
void MoveTrackObjects(SampleInfo* from, SampleInfo* to, int32_t delta);
