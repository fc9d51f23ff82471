/*
 * Carries out the range, selection, clipboard, split and undo commands of a document and decides
 * when their menu entries are enabled. A command handler takes the project from its context, tests
 * storyboard mode, protection, project type or the object rule as the command needs, and leaves
 * the edit itself to a service. Where the service reports a change, the handler often adds the
 * follow-up work: redraw, change mark, undo snapshot, explorer marks. The update handlers work out
 * their conditions anew from the project, whose range and undo position are the shared state;
 * nothing is remembered here between calls.
 */
#include "app/commands/editing_commands.h"

#include "app/arranger/arranger_edit_services.h"
#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/arranger_view_services.h"
#include "app/commands/command_availability.h"
#include "app/views/mode_drop_downs.h"
#include "app/views/view_project_ops.h"
#include "app/views/view_refresh.h"
#include "core/dialogs/requester_questions.h"
#include "core/events/program_event_services.h"
#include "core/events/program_events.h"
#include "core/files/path_helpers.h"
#include "core/messages/message_box.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_stretch_services.h"
#include "model/editing/project_length.h"
#include "model/editing/wave_processing_services.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_queries_services.h"
#include "model/objects/partner_objects.h"
#include "model/placement/target_track.h"
#include "model/projects/clips/clip_projects.h"
#include "model/undo/undo_history.h"
#include "platform/afx/cmd_target.h"

namespace {

// Messages and texts.
constexpr long kStringRangeProtected = 1584;  // no text in the catalogue yet: "Error #1584"
constexpr long kStringPhysicalProjectsOnly = 1508;
constexpr long kStringDeleting = 1591;
constexpr long kStringExtractSurroundStereo = 8370;
// The ids whose handlers these share.
constexpr UINT kInsertRangeId = 57637;
// SplitObjectsCommand sends this id back through the command table, so without a command row for
// it splitting would do nothing.
constexpr UINT kCutSceneId = 33482;
constexpr UINT kSplitObjectsId = 33060;
// Every track curve of a track, and the first (volume) one alone.
constexpr int32_t kAllTrackCurves = 119;
// DeleteCurvePointsCommand limits itself to this curve, while DeleteObjectsCommand passes the
// value for all of them.
constexpr int32_t kFirstTrackCurve = 1;
// The grid snap of the range split: nearest, in the active view's grid.
constexpr double kSplitRounding = 2.0;
constexpr int kSplitSnapMode = 6;

bool IsMovieDocument(const ProjektInfo* pi) { return pi != nullptr && pi->pi_Type == PI_TYPE_VIRTUAL; }
// A missing project counts as not being a storyboard, so a handler that then takes the ordinary
// path still has to deal with null.
bool ShownAsStoryboard(const ProjektInfo* pi) { return pi != nullptr && IsSlotDrawMode(pi); }
bool IsProtected(const ProjektInfo* pi) { return pi != nullptr && (pi->pi_Flags & kProjectProtectedFlag) != 0; }
// The comparison is strict: edges at 1000 and 1000 are no range, and neither is a right edge that
// lies before the left one.
bool HasRange(const ProjektInfo* pi) {
    return pi != nullptr && pi->pi_RangeInfo.ri_Left < pi->pi_RangeInfo.ri_Right;
}

// The protected-project check of the range edits.
bool CheckRangeEditable(const ProjektInfo* pi) {
    // Null passes this test, because IsProtected answers false for it; callers have to turn a
    // missing project away first.
    if (!IsProtected(pi)) return true;
    ShowMessageID(kStringRangeProtected, MB_OK);
    return false;
}
bool CheckWaveRangeEditable(const ProjektInfo* pi) {
    // The type is tested before the protection, so a protected movie gets the message about
    // physical projects and at most one message appears. A null project gets that message too,
    // which lets callers pass the project on untested.
    if (pi == nullptr || pi->pi_Type != PI_TYPE_WAVE) {
        ShowMessageID(kStringPhysicalProjectsOnly, MB_OK);
        return false;
    }
    return CheckRangeEditable(pi);
}

// The project of an editable range command: none in a storyboard mode.
ProjektInfo* RangeProject(DocumentCommandContext& context) {
    // Storyboard mode gives null just like a missing project, so one test in the caller covers
    // both and the command ends without a message.
    ProjektInfo* pi = context.project;
    return pi != nullptr && !ShownAsStoryboard(pi) ? pi : nullptr;
}

// After a range left the project: the range covers the whole content.
void RangeToContent(ProjektInfo* pi) { SetRangeCursors(pi, 0, GetEndOfLastObject(pi, 0)); }

// The object rule of a command (no update target): 1 when it proceeds.
bool Proceeds(DocumentCommandContext& context, int kind) {
    // Any nonzero answer lets the command go on. UndoOrRedo and the loop commands use the project
    // afterwards without a null test of their own, so they depend on this check refusing a missing
    // project.
    return CheckObjectCommand(nullptr, kind, context.project, context.id, nullptr) != 0;
}

void AfterObjectsInserted(ProjektInfo* pi) {
    // Transitions are brought up to date before the tracks are drawn, so that the drawing shows
    // their new state.
    ObjectStretchServices().UpdateProjectTransitions(pi, 0);
    ObjectQueryServices().DrawInvalidatedTracks(pi);
    ArrangerMouseServices().RefreshExplorerUsedMarks();
}

// A walk over the objects of unlocked tracks; when it changed any, the
// changes are drawn and recorded as one undo step.
void WalkTrackObjects(ProjektInfo* pi, int mode, bool markChanged, bool renumberGroups) {
    IArrangerEditServices& edit = ArrangerEditServices();
    // A result of zero or less ends the walk's follow-up here, so a command that touched no object
    // adds no step to the undo history.
    if (edit.ApplyToTrackObjects(pi, mode) <= 0) return;
    // Renumbering comes before the snapshot; otherwise the recorded step would hold the old group
    // numbers.
    if (renumberGroups) edit.RenumberPastedGroups(pi);
    edit.MarkSelectionChangesForRedraw(pi);
    if (markChanged) MarkProjektChanged(pi);
    CreateUndoSnapshot(pi);
}

// Shared ending of the two loop commands. A result of zero or less means no loop changed, and then
// the project is neither redrawn, recorded nor marked as changed.
void AfterLoopChange(ProjektInfo* pi, int32_t changed) {
    if (changed <= 0) return;
    ArrangerServices().RedrawArrangement(pi, 0);
    CreateUndoSnapshot(pi);
    MarkProjektChanged(pi);
}

// Some selected object starts before the position and ends after it.
bool SelectedObjectSpans(ProjektInfo* pi, int32_t position) {
    if (pi == nullptr) return false;
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track)) {
        for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr;
             ple = ListNextAs(ple)) {
            // Both comparisons are strict because a cut exactly on an edge would leave an empty
            // piece: an object from 100 to 200 spans 150, but neither 100 nor 200. The first match
            // ends the search.
            if (IsSelectedObject(ple) && ple->ple_StartZeit < position && ple->ple_EndZeit > position) return true;
        }
    }
    return false;
}

void SplitAt(ProjektInfo* pi, int32_t position) {
    if (pi == nullptr) return;
    // The grid can move the cut away from the requested position, even out of the object that held
    // it, so the count returned by the split decides whether anything follows.
    const int32_t at = ArrangerServices().SnapToGridInActiveView(pi, position, kSplitRounding, kSplitSnapMode);
    IArrangerEditServices& edit = ArrangerEditServices();
    if (edit.SplitSelectedObjectsAt(pi, at) <= 0) return;
    edit.RenumberPastedGroups(pi);
    ArrangerServices().RedrawArrangement(pi, 0);
}

// The clip project Insert range would insert: one of the project's type,
// not empty, into a project that is neither protected nor the clip itself.
bool RangeClipInsertable(ProjektInfo* pi) {
    if (pi == nullptr || IsProtected(pi)) return false;
    // The clip is chosen by the project's type: a wave project looks for the wave clip, any other
    // type for the virtual one.
    ProjektInfo* clip = FindClipProjekt(pi->pi_Type == PI_TYPE_WAVE ? kClipWave : kClipVirtual);
    // A clip project that exists but has size 0 counts as nothing to insert, the same as no clip
    // at all.
    return clip != nullptr && clip != pi && clip->pi_Size > 0;
}

// Object flags of the objects whose visual partner reads its media with a
// reader of its own: a surround part or an audio object taken out of a video
// (with its own reader), and the two marks undo and redo look for besides.
constexpr uint32_t kObjectSurroundOrExtracted = 0x70000000;
// This is bit 28, one of the three bits in the mask above, so an object that carries it meets both
// halves of the first test in NeedsOwnReader.
constexpr uint32_t kObjectOwnReader = 0x10000000;
// Bit 31 lies outside the mask above and is looked at only in the undo direction.
constexpr uint32_t kObjectUndoReader = 0x80000000;

// An object with its own reader qualifies in both directions. Otherwise undo goes by the object's
// mark and redo by the media's video flag: an object with no flags set, on video file media, gives
// false for undo and true for redo.
bool NeedsOwnReader(const PlayListEntry* ple, bool undo) {
    // Without sample info the material flags count as 0, which leaves the object's own flags to
    // decide.
    const uint32_t material = ple->ple_SampleInfo != nullptr ? ple->ple_SampleInfo->si_Flags : 0;
    const bool surroundOrExtracted =
        (material & kMaterialVideoFile) != 0 || (ple->ple_Flags & kObjectSurroundOrExtracted) != 0;
    if (surroundOrExtracted && (ple->ple_Flags & kObjectOwnReader) != 0) return true;
    return undo ? (ple->ple_Flags & kObjectUndoReader) != 0 : (material & kMaterialVideoFile) != 0;
}

// The restored objects' visual partners read their media again, as RGB24 frames.
void ReopenPartnerReaders(ProjektInfo* pi, bool undo) {
    // The lists are walked as the undo or redo step left them, so this must run after the step,
    // never before it.
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track)) {
        for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr;
             ple = ListNextAs(ple)) {
            if (!NeedsOwnReader(ple, undo)) continue;
            PlayListEntry* partner = FindVideoPartner(pi, ple);
            // An object may have no visual partner, and a partner lacking its project or sample
            // info offers nothing to reopen. Such an object is passed over and the walk goes on.
            if (partner == nullptr || partner->ple_Projekt == nullptr || partner->ple_SampleInfo == nullptr) continue;
            // The path is built from the partner's project and not from the object's, since it is
            // the partner's media that is opened again.
            const ProjektInfo* media = partner->ple_Projekt;
            ProgramEventFollowUps().ReopenMediaReader(partner->ple_Projekt, partner->ple_SampleInfo,
                                                      MakePathStr(media->pi_DirName, media->pi_FileName), 0,
                                                      kMediaSubtypeRGB24);
        }
    }
}

// Common course of undo and redo: the object rule is asked first, then the step runs, and the
// views and media readers follow only if the history position moved.
void UndoOrRedo(DocumentCommandContext& context, int kind, int (*step)(ProjektInfo*), bool undo) {
    ProjektInfo* pi = context.project;
    if (!Proceeds(context, kind)) return;
    // The step's return value is not used; comparing the position before and after tells whether a
    // step was really taken. If it stayed the same, redrawing and reopening readers would be
    // wasted work.
    const int32_t before = pi->pi_UndoPos;
    step(pi);  // shows "no longer possible" when the history has no such step
    if (pi->pi_UndoPos == before) return;
    RefreshProjectViews(pi, 0);
    ArrangerServices().RedrawArrangement(pi, 0);
    // The views are refreshed first, and the readers are then reopened for the objects that the
    // step brought back.
    ReopenPartnerReaders(pi, undo);
}

}  // namespace

// ---- range commands ----

void CopyRangeCommand(DocumentCommandContext& context) {
    // Copying takes nothing out of the project, so a protected project is accepted here, unlike in
    // the cut, delete and extract commands.
    if (ProjektInfo* pi = RangeProject(context)) ArrangerEditServices().CopyRangeToNewProject(pi);
}

void CutRangeCommand(DocumentCommandContext& context) {
    ProjektInfo* pi = RangeProject(context);
    if (pi == nullptr || !CheckRangeEditable(pi)) return;
    // The range that was cut no longer describes anything in the project, so it is reset. If the
    // cut fails, the user's range is not touched here.
    if (ArrangerEditServices().CutRangeToClip(pi)) RangeToContent(pi);
}

void DeleteRangeCommand(DocumentCommandContext& context) {
    ProjektInfo* pi = RangeProject(context);
    if (pi == nullptr || !CheckRangeEditable(pi)) return;
    if (ArrangerEditServices().DeleteRange(pi, kStringDeleting)) RangeToContent(pi);
}

void ExtractRangeCommand(DocumentCommandContext& context) {
    ProjektInfo* pi = RangeProject(context);
    if (pi == nullptr || !CheckRangeEditable(pi)) return;
    ArrangerEditServices().ExtractRange(pi);
}

void InsertRangeCommand(DocumentCommandContext& context) {
    // The shared function refuses every id but Insert range's own.
    if (context.id != kInsertRangeId) return;
    ProjektInfo* pi = RangeProject(context);
    if (pi == nullptr || !CheckRangeEditable(pi)) return;
    ArrangerEditServices().PasteRangeAtStartMarker(pi, context.id);
}

void ReverseRangeCommand(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    // The project may still be null at this point; CheckWaveRangeEditable refuses it with a
    // message before HasRange is asked. An empty range ends the command silently.
    if (!CheckWaveRangeEditable(pi) || !HasRange(pi)) return;
    // A failed reversal leaves the project without a change mark, so it does not look modified
    // when nothing was done.
    if (WaveProcessingServices().ReverseRange(pi)) {
        MarkProjektChanged(pi);
        ArrangerServices().RedrawArrangement(pi, 0);
    }
}

void RangeToMarkersCommand(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (!HasRange(pi)) return;
    // Both edges are copied before the first marker is created, so adding it cannot influence
    // where the second one goes.
    const int32_t at[2] = {pi->pi_RangeInfo.ri_Left, pi->pi_RangeInfo.ri_Right};
    const int32_t kinds[2] = {MARKER_START, MARKER_END};
    for (int i = 0; i < 2; ++i) {
        // Start and end take the same position, so each marker stands at a point: a range from
        // 1000 to 5000 gives a start marker at 1000 and an end marker at 5000.
        CursorDescription description{at[i], at[i], 0x7FFF, -0x8000, nullptr};
        NewCursorEntry(pi, kinds[i], &description, nullptr);
    }
    // Drawing waits until both markers exist, so one pass shows the pair.
    ArrangerServices().DrawMarkers(pi);
}

void SplitAtRangeStartCommand(DocumentCommandContext& context) {
    // Only this edge matters, so the range need not have any length; whether an object lies under
    // it is settled in SplitAt.
    if (context.project != nullptr) SplitAt(context.project, context.project->pi_RangeInfo.ri_Left);
}
void SplitAtRangeEndCommand(DocumentCommandContext& context) {
    if (context.project != nullptr) SplitAt(context.project, context.project->pi_RangeInfo.ri_Right);
}

void UpdateCopyRange(DocumentCommandContext& context, CCmdUI& ui) {
    // Storyboard mode switches the entry off directly, matching RangeProject, which gives the
    // command no project in that mode.
    if (ShownAsStoryboard(context.project)) return ui.Enable(FALSE);
    EnableIfComputedStates(ui, HasRange(context.project));
}

void UpdateEditRange(DocumentCommandContext& context, CCmdUI& ui) {
    if (ShownAsStoryboard(context.project)) return ui.Enable(FALSE);
    // Protection is tested as CheckRangeEditable does it, but without the message: an update
    // handler may run often and must stay silent.
    EnableIfComputedStates(ui, HasRange(context.project) && !IsProtected(context.project));
}

void UpdateInsertRange(DocumentCommandContext& context, CCmdUI& ui) {
    if (ShownAsStoryboard(context.project)) return ui.Enable(FALSE);
    // The clip is looked up anew at each update, so the entry follows a clip that was filled or
    // emptied in the meantime.
    EnableIfComputedStates(ui, RangeClipInsertable(context.project));
}

void UpdateReverseRange(DocumentCommandContext& context, CCmdUI& ui) {
    const ProjektInfo* pi = context.project;
    // Protection alone does not disable the entry; the disk flag has to be set as well. A
    // protected wave project without that flag keeps its entry, and choosing it brings the
    // protection message from the command.
    const bool protectedOnDisk = IsProtected(pi) && pi != nullptr && (pi->pi_CreateFlags & PI_CREATE_DISK) != 0;
    EnableIfComputedStates(ui, pi != nullptr && pi->pi_Type == PI_TYPE_WAVE && pi->pi_Size > 0 && !protectedOnDisk);
}

void UpdateReverseRangeOutsideStoryboard(DocumentCommandContext& context, CCmdUI& ui) {
    if (ShownAsStoryboard(context.project)) return ui.Enable(FALSE);
    UpdateReverseRange(context, ui);
}

void UpdateRangeToMarkers(DocumentCommandContext& context, CCmdUI& ui) {
    EnableIfComputedStates(ui, HasRange(context.project));
}

void UpdateSplitAtRangeStart(DocumentCommandContext& context, CCmdUI& ui) {
    ProjektInfo* pi = context.project;
    // The null test comes first because the range edge is read to form the argument, before
    // SelectedObjectSpans could do its own test.
    ui.Enable(pi != nullptr && SelectedObjectSpans(pi, pi->pi_RangeInfo.ri_Left));
}
void UpdateSplitAtRangeEnd(DocumentCommandContext& context, CCmdUI& ui) {
    ProjektInfo* pi = context.project;
    ui.Enable(pi != nullptr && SelectedObjectSpans(pi, pi->pi_RangeInfo.ri_Right));
}

// ---- selection and object commands ----

void SelectAllObjectsCommand(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (pi == nullptr || !CheckMovieProject(pi)) return;
    // The view decides whether selecting applies at all; if it does not, the command ends without
    // any change.
    if (ArrangerViewServices().ArrangerSelectionApplies(pi)) ArrangerEditServices().SelectAllUnlockedObjects(pi);
}

void ToggleSelectionCommand(DocumentCommandContext& context) {
    if (context.project == nullptr || !CheckMovieProject(context.project)) return;
    // A changed selection does not mark the project as changed, but it is still recorded, so undo
    // can bring the earlier selection back.
    WalkTrackObjects(context.project, kTrackObjectsToggleSelection, false, false);
}

void LockSelectedCommand(DocumentCommandContext& context) {
    if (context.project == nullptr || !CheckMovieProject(context.project)) return;
    // Locking marks the project as changed, while UnlockSelectedCommand passes false and gets just
    // the redraw and the undo step.
    WalkTrackObjects(context.project, kTrackObjectsLockSelected, true, false);
}

void UnlockSelectedCommand(DocumentCommandContext& context) {
    if (context.project == nullptr || !CheckMovieProject(context.project)) return;
    WalkTrackObjects(context.project, kTrackObjectsUnlockSelected, false, false);
}

void DeleteUnselectedCommand(DocumentCommandContext& context) {
    if (context.project == nullptr || !CheckMovieProject(context.project)) return;
    // The service is the one that deletes the selection; the mode constant alone turns the choice
    // of objects round.
    ArrangerEditServices().DeleteSelectedObjects(context.project, kDeleteUnselectedObjects);
}

void DuplicateInPlaceCommand(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (pi == nullptr || ShownAsStoryboard(pi) || !CheckMovieProject(pi)) return;
    // Of the walks started in these commands, this one alone asks for new group numbers, because
    // it adds objects; toggling and locking work on those already there.
    WalkTrackObjects(pi, kTrackObjectsDuplicateInPlace, true, true);
}

void GroupCommand(DocumentCommandContext& context) {
    if (Proceeds(context, 1)) ArrangerEditServices().BuildGroup(context.project);
}

void UngroupCommand(DocumentCommandContext& context) {
    // Help mode is left before anything else, so that a result of 1 ends the command before the
    // surround question can appear.
    if (LeaveContextHelpMode() == 1) return;
    ProjektInfo* pi = context.project;
    IArrangerEditServices& edit = ArrangerEditServices();
    if (pi != nullptr && edit.IsSplitSurroundSelection(pi)) {
        // Answer 1 is the first button. Any other answer ends the whole command, so the groups
        // stay together as well.
        if (AskTwoButtonsByIDs(kStringExtractSurroundStereo, kStringYes, kStringNo) != 1) return;
        edit.ExtractSurroundStereoTracks(pi);
    }
    // This is no alternative to the extraction: after a yes, the selected groups are still
    // dissolved if the object rule allows it. A null project skips the block above and is left to
    // this check.
    if (Proceeds(context, 1)) edit.DissolveGroups(pi, kDissolveSelectedGroups);
}

void FitLoopCommand(DocumentCommandContext& context) {
    if (!Proceeds(context, 1)) return;
    AfterLoopChange(context.project, ArrangerEditServices().FitLoopToPlayedPart(context.project));
}

void ResetLoopCommand(DocumentCommandContext& context) {
    if (!Proceeds(context, 1)) return;
    AfterLoopChange(context.project, ArrangerEditServices().ResetLoopToMedia(context.project));
}

void DeleteCurvePointsCommand(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (pi == nullptr) return;
    IArrangerEditServices& edit = ArrangerEditServices();
    // Track and object curves are both handled in one call, whereas DeleteObjectsCommand stops at
    // the first kind that loses points.
    edit.DeleteSelectedTrackCurvePoints(pi, kFirstTrackCurve);
    if (edit.DeleteSelectedObjectCurvePoints(pi) > 0) {
        ObjectQueryServices().DrawInvalidatedTracks(pi);
        CreateUndoSnapshot(pi);
    }
}

void UpdateMovieOnly(DocumentCommandContext& context, CCmdUI& ui) {
    // Without a project IsMovieDocument is false, so the entry gets no enabled condition when
    // nothing is open.
    EnableIfComputedStates(ui, IsMovieDocument(context.project));
}

void UpdateMovieOutsideStoryboard(DocumentCommandContext& context, CCmdUI& ui) {
    if (ShownAsStoryboard(context.project)) return ui.Enable(FALSE);
    UpdateMovieOnly(context, ui);
}

// ---- the object clipboard ----

void DeleteObjectsCommand(DocumentCommandContext& context) {
    // Deletion goes from the finest target to the coarsest: points of track curves, then points of
    // object curves, then the objects. One call removes one kind, so with object curve points
    // selected the first delete takes the points and a second one takes the objects.
    if (!Proceeds(context, 1)) return;
    ProjektInfo* pi = context.project;
    IArrangerEditServices& edit = ArrangerEditServices();
    if (ShownAsStoryboard(pi)) {
        edit.StoryboardDeleteSelection(pi);
    } else {
        if (!CheckMovieProject(pi)) return;
        // A curve point under the mouse: its curve's selected points go, the objects stay.
        if (edit.IsTrackCurvePointCurrent(pi) && edit.DeleteSelectedTrackCurvePoints(pi, kAllTrackCurves) > 0) return;
        if (edit.DeleteSelectedObjectCurvePoints(pi) > 0) {
            ObjectQueryServices().DrawInvalidatedTracks(pi);
            CreateUndoSnapshot(pi);
            return;
        }
        // The project's size is worked out again only when objects really went, as removing them
        // can move its end.
        if (edit.DeleteSelectedObjects(pi, kDeleteSelectedObjects)) UpdateProjektSize(pi, true, true, true);
    }
    // Both the storyboard and the object path arrive here whatever they deleted. The exits after
    // curve points skip it, since no object and thus no media went out of use.
    ArrangerMouseServices().RefreshExplorerUsedMarks();
}

void CutObjectsCommand(DocumentCommandContext& context) {
    if (!Proceeds(context, 1)) return;
    ProjektInfo* pi = context.project;
    IArrangerEditServices& edit = ArrangerEditServices();
    // The storyboard has its own cut, but both ways report success alike, so the explorer marks
    // are refreshed in one place and only after a real cut.
    const bool cut = ShownAsStoryboard(pi) ? edit.StoryboardCutSelection(pi) : edit.CutSelectedObjects(pi);
    if (cut) ArrangerMouseServices().RefreshExplorerUsedMarks();
}

void CopyObjectsCommand(DocumentCommandContext& context) {
    if (!Proceeds(context, 1)) return;
    ProjektInfo* pi = context.project;
    IArrangerEditServices& edit = ArrangerEditServices();
    // No explorer refresh follows in either branch, because a copy leaves the objects and the
    // media they use in place.
    if (ShownAsStoryboard(pi))
        edit.StoryboardCopySelection(pi);
    else
        edit.CopySelectedObjects(pi);
}

void InsertObjectsCommand(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    IArrangerEditServices& edit = ArrangerEditServices();
    if (ShownAsStoryboard(pi)) {
        // The storyboard path does not pass through Proceeds, so it has to leave help mode by
        // itself; a result of 1 ends the command here.
        if (LeaveContextHelpMode() == 1) return;
        if (edit.StoryboardPaste(pi)) AfterObjectsInserted(pi);
        return;
    }
    // UpdateInsertObjects uses the same rule number 12, which keeps the command and its menu entry
    // in agreement.
    if (!Proceeds(context, 12)) return;
    if (edit.PasteObjects(pi, GetPlayCursorPosition(pi), kPasteAtPlayCursor)) AfterObjectsInserted(pi);
}

void DuplicateObjectsCommand(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    IArrangerEditServices& edit = ArrangerEditServices();
    if (ShownAsStoryboard(pi)) {
        if (LeaveContextHelpMode() == 1) return;
        // Duplicating here means copying and then pasting, so it goes through the storyboard
        // clipboard. If the copy fails, the paste is left out; otherwise older clipboard content
        // could be inserted.
        if (edit.StoryboardCopySelection(pi)) edit.StoryboardPaste(pi);
        return;
    }
    if (Proceeds(context, 1)) edit.DuplicateSelectedObjects(pi);
}

void UpdateInsertObjects(DocumentCommandContext& context, CCmdUI& ui) {
    // In storyboard mode the entry depends on the clipboard content alone, and rule 12 is not
    // asked, just as in the command.
    if (ShownAsStoryboard(context.project)) return ui.Enable(ArrangerEditServices().StoryboardClipboardHasEntries());
    CheckObjectCommand(&ui, 12, context.project, context.id, nullptr);
}

// ---- split and undo ----

void SplitObjectsCommand(DocumentCommandContext& context) {
    // Splitting objects is the cut of a scene at the play cursor.
    DispatchDocumentCommand(context.document, context.project, kCutSceneId, CN_COMMAND, nullptr, nullptr);
}

void UpdateSplitObjects(DocumentCommandContext& context, CCmdUI& ui) {
    CheckObjectCommand(&ui, 16, context.project, context.id, nullptr);
    const bool cutsObjects = GetCurrentCutCommand() == static_cast<int32_t>(kSplitObjectsId);
    // The check mark is set after the object rule has had the entry, so this value is the one that
    // remains. It shows whether splitting is the current cut command and appears for movies only.
    ui.SetCheck(IsMovieDocument(context.project) && cutsObjects ? 1 : 0);
}

// The numbers 11 and 10 select the object rules of undo and redo. The last argument tells
// NeedsOwnReader which mark to look at when it picks the media readers to reopen.
void UndoCommand(DocumentCommandContext& context) { UndoOrRedo(context, 11, &UndoProjekt, true); }
void RedoCommand(DocumentCommandContext& context) { UndoOrRedo(context, 10, &RedoProjekt, false); }
