#pragma once
// What the arranger does with a track's head: the name edited in place over
// its name field, the presses on the mute, solo, lock and menu switches, the
// tracks' mute and solo flags as the mixer's state gives them (a soloed
// track silences the others, except those that are never silenced and those
// that feed a soloed aux return), the record arm flags, and the parser of a
// marker's type text. The mixer's state goes through the track mixer seam.
// User-interface thread only.

#include <cstdint>

#include "platform/base/wintypes.h"

struct ProjektInfo;
struct SampleInfo;

// si_TrackFlags bits of mute and solo as the mixer's state leaves them.
inline constexpr uint32_t kTrackMuted = 0x1;
inline constexpr uint32_t kTrackSoloed = 0x4;
inline constexpr uint32_t kTrackSilencedBySolo = 0x10;
inline constexpr uint32_t kTrackHeadLocked = 0x40;
inline constexpr uint32_t kTrackRecordArmed = 0x100000;
inline constexpr uint32_t kTrackAudibleThroughAux = 0x80000000u;

// Mute index values besides a track's.
inline constexpr int32_t kMuteNoTrack = -1;
inline constexpr int32_t kMuteAllTracks = -2;
// State values: off, on, toggle.
inline constexpr int kToggleState = -1;

// Recomputes the mute and solo bits of every track from the mixer's state;
// with redraw the heads of view 0's shown tracks are drawn again.
void UpdateTrackMuteSoloFlags(ProjektInfo* pi, bool redraw);

// Sets the mute of track `index` (kMuteNoTrack: none; kMuteAllTracks: every
// track unmuted), exclusively (every other track unmuted) or for the
// track's mute group; state 0, 1 or kToggleState. Marks the project changed,
// with undo records an undo step. False for an unknown track.
bool SetTrackMute(ProjektInfo* pi, int32_t index, bool exclusive, int state, bool undo, bool redraw);
// The same for the solo; a negative index with kToggleState clears every
// solo. With record an undo step is recorded.
bool SetTrackSolo(ProjektInfo* pi, int32_t index, bool exclusive, int state, bool record);

// Clears the record arm flag of every track and refreshes their record
// controls; true for a valid index.
bool ClearTrackArmFlags(ProjektInfo* pi, int32_t index);
// The same for the track's record group (every other track when
// exclusive), with an undo step.
bool ClearTrackArmFlagsOfGroup(ProjektInfo* pi, SampleInfo* track, bool exclusive);

// Edits the track's name in an edit box over its name field (client
// coordinates of `window`, the window the head's controls are laid out in)
// in the skin's gadget font; a confirmed text is stored by SetTrackName.
// False without project, track, window or name field, or when cancelled.
bool EditTrackNameInPlace(ProjektInfo* pi, SampleInfo* track, HWND window);
// 1 when (x, y) lies on the name field of a shown track of view 0 and the
// edit ran (confirmed or not), else 0.
int EditTrackNameAt(ProjektInfo* pi, HWND window, int32_t x, int32_t y);

// A press at (x, y) on view 0's track heads: the mute switch toggles the
// track's mute, the solo switch its solo (each with an undo step and the
// preview refreshed), the lock switch the track's lock, the menu switch
// opens the track's menu at the point. 1 when a switch took the press.
int TrackHeaderButtonDown(ProjektInfo* pi, HWND window, int32_t x, int32_t y);

// A marker's type word from its text form "<letters> $<hex>": the letters
// T, Q, B, P, H set bits 0x1, 0x2, 0x4, 0x8, 0x10, the 16-bit number goes to
// bits 12..27; the bits under 0xF0000FE0 are kept. False, with the word
// unchanged, when the text does not read so.
bool ParseDspMarkerTypeText(uint32_t* typeWord, const char* text);
