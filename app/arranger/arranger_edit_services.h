#pragma once
// What the document's editing commands ask of the arrangement's editing
// functions that are not built yet: the range clipboard (copy, cut, delete,
// extract and insert of the range), the clipboard of objects, deleting,
// duplicating and splitting objects, groups, the walks over the objects of
// unlocked tracks, loops, curve points and the storyboard's own clipboard.
// Until the arranger installs its own, every operation answers that it did
// nothing (false or 0) and names itself in the log once; a command never
// reports success for work that did not happen. Tests install a recording
// fake. User-interface thread only.

#include <cstdint>

#include "platform/base/wintypes.h"

struct ProjektInfo;

// Modes of ApplyToTrackObjects (the walk over the objects of unlocked tracks).
inline constexpr int kTrackObjectsToggleSelection = 4;
inline constexpr int kTrackObjectsLockSelected = 5;
inline constexpr int kTrackObjectsUnlockSelected = 6;
inline constexpr int kTrackObjectsDuplicateInPlace = 10;
// Modes of DeleteSelectedObjects: the objects that are not selected, the selected ones.
inline constexpr int kDeleteUnselectedObjects = 0;
inline constexpr int kDeleteSelectedObjects = 1;
// Mode of PasteObjects: at the play cursor.
inline constexpr int kPasteAtPlayCursor = 3;
// Mode of DissolveGroups: the groups of the selected objects.
inline constexpr int kDissolveSelectedGroups = 3;

class IArrangerEditServices {
public:
    virtual ~IArrangerEditServices() = default;

    // ---- the range ----
    // The range, snapped to frames, becomes the clip project.
    virtual bool CopyRangeToNewProject(ProjektInfo* pi);
    virtual bool CutRangeToClip(ProjektInfo* pi);
    // Deletes the range, showing the progress text.
    virtual bool DeleteRange(ProjektInfo* pi, long progressText);
    // Only the range remains.
    virtual bool ExtractRange(ProjektInfo* pi);
    // The clip project at the START marker; refuses every id but Insert range's.
    virtual bool PasteRangeAtStartMarker(ProjektInfo* pi, UINT id);

    // ---- objects ----
    virtual bool CopySelectedObjects(ProjektInfo* pi);
    virtual bool CutSelectedObjects(ProjektInfo* pi);
    virtual bool PasteObjects(ProjektInfo* pi, int32_t position, int mode);
    virtual bool DeleteSelectedObjects(ProjektInfo* pi, int mode);
    virtual bool DuplicateSelectedObjects(ProjektInfo* pi);
    virtual bool SelectAllUnlockedObjects(ProjektInfo* pi);
    // The number of objects the walk changed.
    virtual int32_t ApplyToTrackObjects(ProjektInfo* pi, int mode);
    virtual void RenumberPastedGroups(ProjektInfo* pi);
    // Sets the redraw mark of the objects whose selection changed.
    virtual void MarkSelectionChangesForRedraw(ProjektInfo* pi);
    virtual bool BuildGroup(ProjektInfo* pi);
    virtual bool DissolveGroups(ProjektInfo* pi, int mode);
    // The selection is one split surround object (front, rear and centre parts).
    virtual bool IsSplitSurroundSelection(ProjektInfo* pi);
    virtual bool ExtractSurroundStereoTracks(ProjektInfo* pi);
    // The number of selected looped objects whose loop changed.
    virtual int32_t FitLoopToPlayedPart(ProjektInfo* pi);
    virtual int32_t ResetLoopToMedia(ProjektInfo* pi);
    // The number of selected objects split at the position.
    virtual int32_t SplitSelectedObjectsAt(ProjektInfo* pi, int32_t position);

    // ---- curve points ----
    // A track curve point is the arranger's current curve point.
    virtual bool IsTrackCurvePointCurrent(ProjektInfo* pi);
    // Deletes the selected points of the first `curves` track curves; the number deleted.
    virtual int32_t DeleteSelectedTrackCurvePoints(ProjektInfo* pi, int32_t curves);
    virtual int32_t DeleteSelectedObjectCurvePoints(ProjektInfo* pi);

    // ---- the storyboard ----
    virtual bool StoryboardDeleteSelection(ProjektInfo* pi);
    virtual bool StoryboardCutSelection(ProjektInfo* pi);
    // The selected slots go to the storyboard clipboard.
    virtual bool StoryboardCopySelection(ProjektInfo* pi);
    virtual bool StoryboardPaste(ProjektInfo* pi);
    virtual bool StoryboardClipboardHasEntries();

protected:
    // Logs "<what> is not available" once per name.
    static void NotJoined(const char* what);
};

// The installed services, else the defaults.
IArrangerEditServices& ArrangerEditServices();
// Null restores the defaults. The caller keeps ownership.
void SetArrangerEditServices(IArrangerEditServices* services);
