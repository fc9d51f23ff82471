#pragma once
// The undo history of a virtual project: whole-project snapshots in
// pi_UndoPIList, newest first. A snapshot is a ProjektInfo holding copies of
// the project's tracks with their objects, its cursor entries and ranges, its
// tempo and its view state. Editing code records a snapshot after every
// change (CreateUndoSnapshot); undo and redo move pi_UndoPos and copy the
// snapshot at that position back into the project. Wave projects have no
// history.
//
// Everything runs on the user-interface thread. Copying a snapshot back into
// a project (RestoreUndoProjekt, and through it undo, redo and selecting a
// snapshot) holds the playback lock, which the audio output pump also takes.

#include <cstdint>

struct ProjektInfo;
struct SampleInfo;

// Message texts (string identifiers) shown when the history has no further step.
inline constexpr long kStringUndoNotPossible = 1535;
inline constexpr long kStringRedoNotPossible = 1534;

// Records the project's current state as the newest snapshot (position 0),
// after dropping the redo steps and, when the history is full, its oldest
// snapshot that no dialog holds. Null for a null or wave project or when
// memory runs out (nothing is left behind).
ProjektInfo* CreateUndoSnapshot(ProjektInfo* pi);
// The same as the markers ask for it (model/markers/marker_undo_services.h);
// the model's index installs it.
class IMarkerUndoServices;
IMarkerUndoServices& UndoHistoryMarkerServices();

// One step back / forward. 0 for a wave project and at the end of the history
// (with its message), else the restore result.
int UndoProjekt(ProjektInfo* pi);
int RedoProjekt(ProjektInfo* pi);

// Copies the snapshot (null: the one at pi_UndoPos) into the project. 1 when
// the number of tracks or views changed, else 0 (also without a snapshot).
int RestoreUndoProjekt(ProjektInfo* pi, ProjektInfo* snapshot);

// The snapshot at pi_UndoPos; null for a null project or an empty history.
ProjektInfo* GetCurrentUndoSnapshot(ProjektInfo* pi);
// The same, and marks it taken: a dialog holds it, so it is not dropped when
// the history is full. Selecting it clears the mark.
ProjektInfo* TakeCurrentUndoSnapshot(ProjektInfo* pi);
bool IsUndoSnapshotTaken(const ProjektInfo* snapshot);

// Jumps to a snapshot of the history; it becomes the newest. Without the
// record flag the snapshot is restored first (result: the restore result);
// with it the project's state is recorded as a new snapshot and the project
// is marked changed. 0 for a null project or a snapshot not in the history.
int SelectUndoSnapshot(ProjektInfo* pi, ProjektInfo* snapshot, bool record);
int SelectUndoSnapshotKeep(ProjektInfo* pi, ProjektInfo* snapshot);
int SelectUndoSnapshotRestore(ProjektInfo* pi, ProjektInfo* snapshot);

// Deletes the pi_UndoPos newest snapshots; pi_UndoPos becomes 0.
void DiscardRedoSnapshots(ProjektInfo* pi);
// Unlinks one snapshot from the project's history and frees it. A null
// snapshot is an internal error; one that is not in the history is left alone.
void DeleteUndoProjekt(ProjektInfo* snapshot, ProjektInfo* pi);
// Deletes every snapshot from the oldest end; pi_UndoPos = 0.
void DeleteAllUndoSnapshots(ProjektInfo* pi);
// Removes and frees every snapshot (used when the project is deleted).
void FreeUndoHistory(ProjektInfo* pi);

// The number of snapshots a history keeps (the program's fixed undo maximum).
int32_t GetUndoMaximum();

