// The arrangement's editing answers while it is not built: nothing is
// copied, cut, pasted, deleted, grouped or split, and each operation names
// itself once in the log at its first use.

#include "app/arranger/arranger_edit_services.h"

#include "app/arranger/arranger_not_joined.h"
#include "app/arranger/storyboard_command_table.h"
#include "core/messages/service_slot.h"

namespace {

// The base class itself can be instantiated, and this one object answers while nothing is
// installed. It has no data members, so sharing it between callers is harmless.
IArrangerEditServices g_editDefaults;
// constinit makes the compiler reject the slot unless it can be set up before any dynamic
// initialisation runs, so start-up code in other source files finds it ready whatever their order.
constinit ServiceSlot<IArrangerEditServices> g_editSlot{g_editDefaults};

}  // namespace

// Keeps no list of names here; telling each name only once is left to the shared helper.
void IArrangerEditServices::NotJoined(const char* what) { NoteArrangerNotJoined("Arrangement editing", what); }

bool IArrangerEditServices::CopyRangeToNewProject(ProjektInfo*) {
    NotJoined("copying the range");
    return false;
}
bool IArrangerEditServices::CutRangeToClip(ProjektInfo*) {
    NotJoined("cutting the range");
    return false;
}
bool IArrangerEditServices::DeleteRange(ProjektInfo*, long) {
    NotJoined("deleting the range");
    return false;
}
bool IArrangerEditServices::ExtractRange(ProjektInfo*) {
    NotJoined("extracting the range");
    return false;
}
// The id is not looked at: the call fails for Insert range's id as for any other.
bool IArrangerEditServices::PasteRangeAtStartMarker(ProjektInfo*, UINT) {
    NotJoined("inserting the range");
    return false;
}
bool IArrangerEditServices::CopySelectedObjects(ProjektInfo*) {
    NotJoined("copying objects");
    return false;
}
bool IArrangerEditServices::CutSelectedObjects(ProjektInfo*) {
    NotJoined("cutting objects");
    return false;
}
bool IArrangerEditServices::PasteObjects(ProjektInfo*, int32_t, int) {
    NotJoined("inserting objects");
    return false;
}
bool IArrangerEditServices::DeleteSelectedObjects(ProjektInfo*, int) {
    NotJoined("deleting objects");
    return false;
}
bool IArrangerEditServices::DuplicateSelectedObjects(ProjektInfo*) {
    NotJoined("duplicating objects");
    return false;
}
bool IArrangerEditServices::SelectAllUnlockedObjects(ProjektInfo*) {
    NotJoined("selecting all objects");
    return false;
}
// All modes share one log name, so after a first call with mode 4 a later one with mode 10 adds no
// line. The 0 says that no object was changed.
int32_t IArrangerEditServices::ApplyToTrackObjects(ProjektInfo*, int) {
    NotJoined("the walk over the tracks' objects");
    return 0;
}
void IArrangerEditServices::RenumberPastedGroups(ProjektInfo*) { NotJoined("renumbering groups"); }
// Does nothing and leaves no log line, unlike its neighbours.
void IArrangerEditServices::MarkSelectionChangesForRedraw(ProjektInfo*) {}
bool IArrangerEditServices::BuildGroup(ProjektInfo*) {
    NotJoined("grouping objects");
    return false;
}
bool IArrangerEditServices::DissolveGroups(ProjektInfo*, int) {
    NotJoined("ungrouping objects");
    return false;
}
// Queries such as this one and IsTrackCurvePointCurrent answer no without a log line, so asking
// them often leaves no trace.
bool IArrangerEditServices::IsSplitSurroundSelection(ProjektInfo*) { return false; }
bool IArrangerEditServices::ExtractSurroundStereoTracks(ProjektInfo*) {
    NotJoined("extracting surround stereo tracks");
    return false;
}
int32_t IArrangerEditServices::FitLoopToPlayedPart(ProjektInfo*) {
    NotJoined("fitting loops");
    return 0;
}
int32_t IArrangerEditServices::ResetLoopToMedia(ProjektInfo*) {
    NotJoined("resetting loops");
    return 0;
}
int32_t IArrangerEditServices::SplitSelectedObjectsAt(ProjektInfo*, int32_t) {
    NotJoined("splitting objects");
    return 0;
}
bool IArrangerEditServices::IsTrackCurvePointCurrent(ProjektInfo*) { return false; }
int32_t IArrangerEditServices::DeleteSelectedTrackCurvePoints(ProjektInfo*, int32_t) {
    NotJoined("deleting track curve points");
    return 0;
}
int32_t IArrangerEditServices::DeleteSelectedObjectCurvePoints(ProjektInfo*) {
    NotJoined("deleting object curve points");
    return 0;
}
// The storyboard's commands come from its logic once installed.
bool IArrangerEditServices::StoryboardDeleteSelection(ProjektInfo* pi) {
    // The table is fetched anew on each call, so one installed later takes effect without
    // replacing this object. Table and function are tested separately, because a table may be
    // installed with some of its functions unset.
    if (const StoryboardCommandTable* t = GetStoryboardCommandTable(); t != nullptr && t->deleteSelection != nullptr)
        return t->deleteSelection(pi);
    NotJoined("the storyboard's delete");
    return false;
}
bool IArrangerEditServices::StoryboardCutSelection(ProjektInfo* pi) {
    // Each command looks up its own function: a table with deleteSelection but no cutSelection
    // deletes, yet has the cut reported as missing.
    if (const StoryboardCommandTable* t = GetStoryboardCommandTable(); t != nullptr && t->cutSelection != nullptr)
        return t->cutSelection(pi);
    NotJoined("the storyboard's cut");
    return false;
}
bool IArrangerEditServices::StoryboardCopySelection(ProjektInfo* pi) {
    // The function's result is passed on as it is. A false from it therefore adds no log line;
    // only a missing function reaches NotJoined.
    if (const StoryboardCommandTable* t = GetStoryboardCommandTable(); t != nullptr && t->copySelection != nullptr)
        return t->copySelection(pi);
    NotJoined("the storyboard's copy");
    return false;
}
bool IArrangerEditServices::StoryboardPaste(ProjektInfo* pi) {
    if (const StoryboardCommandTable* t = GetStoryboardCommandTable(); t != nullptr && t->paste != nullptr)
        return t->paste(pi);
    NotJoined("the storyboard's insert");
    return false;
}
bool IArrangerEditServices::StoryboardClipboardHasEntries() {
    const StoryboardCommandTable* t = GetStoryboardCommandTable();
    // The order of the tests matters: the function is called only after both pointers proved
    // non-null. No table counts as an empty clipboard.
    return t != nullptr && t->clipboardHasEntries != nullptr && t->clipboardHasEntries();
}

IArrangerEditServices& ArrangerEditServices() { return g_editSlot.Get(); }
// The owner must install null or another object before destroying its services, or later callers
// would be handed a reference to a dead object.
void SetArrangerEditServices(IArrangerEditServices* services) { g_editSlot.Set(services); }
