/*
 * Carries out the scene commands by passing them to the scene edit services and finishing
 * successful edits with a redraw and an undo step. A split also finds a free name for the new
 * movie and pulls range markers back that lay at or behind the cut. The update handlers enable
 * joining and show the current cut on the cut buttons.
 */
#include "app/commands/scene_commands.h"

#include <cstdio>

#include "app/arranger/scene_edit_services.h"
#include "app/commands/command_availability.h"
#include "app/commands/numbered_file_names.h"
#include "app/frame/screen_modes.h"
#include "app/views/mode_drop_downs.h"
#include "app/views/view_project_ops.h"
#include "core/files/path_helpers.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/undo/undo_history.h"
#include "platform/afx/wnd.h"
#include "platform/ui/window_tree.h"

namespace {

// A START or END marker moved here leaves the other markers where they are.
constexpr uint32_t kSceneMarkerMove = MCE_NO_MARKER_REDRAW | MCE_NO_PREVIEW;

// The redraw and the undo step after an edit that changed the arrangement.
void AfterSceneEdit(ProjektInfo* pi) {
    // Called only once an edit has succeeded, so the snapshot holds the arrangement after the
    // change and a failed edit adds no undo step.
    ArrangerServices().RedrawArrangement(pi, 0);
    CreateUndoSnapshot(pi);
}

// Moves the marker only if it stands at or behind the cursor. With the cursor at 96000, a marker
// at 120000 goes to `to`, one at 20000 stays, and a missing marker is skipped.
void MoveMarkerBehind(ProjektInfo* pi, int32_t kind, int32_t cursor, int32_t to) {
    MarkerListEntry* mle = FindCursorEntry(pi, kind, nullptr);
    if (mle != nullptr && mle->mle_StartSample >= cursor) MoveCursorEntry(pi, mle, to, -1, kSceneMarkerMove, nullptr);
}

}  // namespace

std::string SplitMovieName(const ProjektInfo* pi) {
    if (pi == nullptr) return {};
    const std::string title = SplitPathParts(pi->pi_FileName).title;
    // Stays 0 when no number is free, which gives the "_00" name. With "Trip" as title and
    // "Trip_01" loaded, n = 2 is the first free number and the result is "Trip_02.ZUZ". Only
    // loaded movies are compared, not files on the disk.
    int copy = 0;
    for (int n = 1; n <= kSplitMovieCopies; ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_%02d", n);
        if (!IsLoadedMovieTitle(title + suffix)) {
            copy = n;
            break;
        }
    }
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%02d", copy);
    return title + suffix + ".ZUZ";
}

void SplitMovieCommand(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (pi == nullptr) return;
    const int32_t cursor = GetPlayCursorPosition(pi);
    const int32_t end = GetEndOfLastObject(pi, 0);
    // The cursor and the end are read before this call, as the split changes the arrangement. A
    // null result ends the command with markers and undo history untouched.
    if (SceneEditServices().CreateMovieFromRange(pi, cursor, end, SplitMovieName(pi)) == nullptr) return;
    // The targets are asked for again after the split. If the content ran from 0 to 9000 and now
    // ends at the cursor at 5000, an END at 9000 moves to 5000, while a START at 0 stays.
    MoveMarkerBehind(pi, MARKER_START, cursor, GetStartOfFirstObject(pi));
    MoveMarkerBehind(pi, MARKER_END, cursor, GetEndOfLastObject(pi, 0));
    AfterSceneEdit(pi);
}

void CutSceneCommand(DocumentCommandContext& context) {
    if (LeaveContextHelpMode() != 0) return;
    ProjektInfo* pi = context.project;
    if (pi == nullptr || !CheckMovieProject(pi)) return;
    // The redraw and the undo step follow only when the service reports that something was cut.
    if (SceneEditServices().CutObjectsAtPlayCursor(pi)) AfterSceneEdit(pi);
}

// This and the next two commands share one pattern: the service returns whether it changed the
// project, and only then is the edit redrawn and recorded for undo.
void RemoveSceneStartCommand(DocumentCommandContext& context) {
    if (context.project != nullptr && SceneEditServices().RemoveSceneStart(context.project))
        AfterSceneEdit(context.project);
}

void RemoveSceneEndCommand(DocumentCommandContext& context) {
    if (context.project != nullptr && SceneEditServices().RemoveSceneEnd(context.project))
        AfterSceneEdit(context.project);
}

void RemoveSceneCommand(DocumentCommandContext& context) {
    if (context.project != nullptr && SceneEditServices().RemoveScene(context.project))
        AfterSceneEdit(context.project);
}

void JoinSceneCommand(DocumentCommandContext& context) {
    if (GetMainScreenMode() != 0 || context.project == nullptr) return;
    if (PlayListEntry* first = FindFirstSelectedObject(context.project, nullptr))
        SceneEditServices().JoinSceneWithNext(context.project, first);
}

void UpdateJoinScene(DocumentCommandContext& context, CCmdUI& ui) {
    PlayListEntry* first = context.project != nullptr ? FindFirstSelectedObject(context.project, nullptr) : nullptr;
    // The test for a selected object comes first, so the service is not asked with a null object
    // or project.
    ui.Enable(first != nullptr && SceneEditServices().HasJoinableFollower(context.project, first));
}

void UpdateCutButton(DocumentCommandContext&, CCmdUI& ui) {
    if (ui.m_hMenu != nullptr) return;
    const bool current = static_cast<int32_t>(ui.m_nID) == GetCurrentCutCommand();
    if (ui.m_pOther != nullptr && ui.m_pOther->m_hWnd != nullptr) {
        // FromHandlePermanent returns only window objects the program itself attached. FromHandle
        // could make a temporary plain CWnd, for which the cast below would fail. A null parent
        // also fails the cast and leads to the check mark.
        CWnd* parent = CWnd::FromHandlePermanent(::GetParent(ui.m_pOther->m_hWnd));
        if (dynamic_cast<CDrawModeWndBase*>(parent) != nullptr) {
            // The button is shown or hidden instead of checked, so of the buttons for different
            // cuts only the current one is visible.
            ui.m_pOther->ShowWindow(current ? SW_SHOW : SW_HIDE);
            return;
        }
    }
    ui.SetCheck(current ? 1 : 0);
}
