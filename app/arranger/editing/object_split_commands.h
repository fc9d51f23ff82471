#pragma once
// The arranger's split, duplicate and clip commands on the selected objects:
// Cut scene (the split at the play cursor, snapped to a video frame when a
// visual object is cut), the split of the selected objects at a position,
// Duplicate, the duplicate in place, Copy of the selection into the clip
// project and the insert of the clip project at the play cursor. Each
// command that changes the arrangement marks it changed, redraws it and
// records one undo step. User-interface thread.

#include <cstdint>

struct ProjektInfo;
struct SampleInfo;

// Message of an insert whose clip project is empty (length 0).
inline constexpr long kStringClipIsEmpty = 1522;
// Flags of InsertClipAtPlayCursor.
inline constexpr uint32_t kInsertClipUndoStep = 0x1;
inline constexpr uint32_t kInsertClipRedraw = 0x2;

// The play cursor snapped in the current view: to a video frame when the
// split there cuts a visual object, else as the view snaps.
int32_t SplitPositionAtPlayCursor(ProjektInfo* pi);
// Cut scene: the split of the arranger's commands at that position. True
// when an object was cut (the caller redraws and records the undo step).
bool SplitAtPlayCursor(ProjektInfo* pi, uint32_t flags);
// The split of the selected objects at a position with the right halves
// selected; one undo step. The number of objects cut (0 or 1 here: the
// split tells only whether any was).
int32_t SplitSelectedObjectsCommand(ProjektInfo* pi, int32_t position);

// The duplicate in place of the selected objects of unlocked tracks: each
// copy right behind its object, selected and with groups of its own. The
// number of copies made (the caller records the undo step).
int32_t DuplicateSelectedInPlace(ProjektInfo* pi);

// Copy: the selected objects, relative to the start of their extent, become
// the clip project of arrangements ("VirtClip"). False without selected
// objects, for another project type or the clip itself (message 1502), or
// when no clip could be made (message 1521).
bool CopySelectionToClip(ProjektInfo* pi);

// Some object of the clip, placed at position, starts inside an object
// already on the track of the same index.
bool WouldPasteOverlap(ProjektInfo* pi, ProjektInfo* clip, int32_t position);
// Over the tracks both have, the longest span of a clip track from its first
// object's start to its last object's end (a last object that is a group
// member's marked part yields to the one before it).
int32_t GetLongestTrackSpan(ProjektInfo* pi, ProjektInfo* clip);
// The clip's tracks, from the project's first track on, copied in sorted and
// shifted by position into the unlocked tracks; the copies take groups of
// their own. False when nothing could be pasted or a copy failed.
bool PasteClipTracks(ProjektInfo* pi, int32_t position, int32_t firstTrack, ProjektInfo* clip);
// The insert of the clip project at the snapped play cursor: the clip missing
// (1521), the clip itself (1504), a clip of length 0 (1522), an overlap the
// user does not accept (3568) each end it with nothing changed.
bool InsertClipAtPlayCursor(ProjektInfo* pi, uint32_t flags);

// Cut scene answers the document's scene commands; the other scene edits
// stay with the services installed before (their stand-ins until built).
void InstallCutScene();
void UninstallCutScene();
