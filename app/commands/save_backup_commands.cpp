/*
 * Runs the document's save, save-as, new-movie, timeline-reset and backup commands, and builds the
 * message for a failed save. The save commands hand the writing to the project saver and decide
 * from its result, and from whether the movie was written before or the dialog cancelled, if a
 * message is due. Starting a movie first settles the disc-menu question and the closing of an open
 * movie, and creates the new project only after that. UpdateProjectState is the common step that
 * fits view, range markers and length to the content; its order matters, because the size update
 * relies on the marker flags set just before it.
 */
#include "app/commands/save_backup_commands.h"

#include <vector>

#include "app/arranger/arranger_mouse_services.h"
#include "app/commands/command_availability.h"
#include "app/frame/main_frame_access.h"
#include "model/records/project_services.h"
#include "app/views/view_refresh.h"
#include "app/views/view_services.h"
#include "core/dialogs/requester_questions.h"
#include "core/events/program_events.h"
#include "core/files/path_helpers.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "core/usage/feature_use.h"
#include "disc/disc_movie_services.h"
#include "engine/audio/play/play_unit.h"
#include "model/arrangement/project_info.h"
#include "model/backup/backup_into_folder.h"
#include "model/editing/project_length.h"
#include "model/import/multitrack_import_services.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "model/projects/project_save.h"
#include "model/projects/project_utilities.h"
#include "model/projects/saving/project_saver.h"
#include "model/records/program_settings.h"
#include "model/records/sample_memory_playback.h"
#include "platform/afx/app.h"
#include "platform/afx/frame.h"

namespace {

constexpr int32_t kMovieSaveOrdinary = 0;
// The disc-menu question of a new movie, its two answers besides Cancel and
// what the requester gives for them.
constexpr long kDiscMenuQuestionText = 7595;
constexpr long kDiscMenuReplaceButton = 7596;
constexpr long kDiscMenuAddButton = 7597;
constexpr int kDiscMenuReplaced = 1;
constexpr int kDiscMenuMovieAdded = 5;
// The usage count's flags of the movie size noted at each save.
constexpr int kMovieSizeUseFlags = 0x24;
// The requester's icon flags of the disc-menu question.
constexpr int32_t kDiscMenuQuestionIcon = 48;
constexpr const char* kDiscMenuQuestionKey = "CheckReplaceDiscMenu";
// Marker event told to the listeners after the state was brought up to date.
constexpr int kMarkerEventStateUpdated = 3;
// Stop options of the playback stop before an edit.
constexpr int kStopForEdit = 1;

// Whether the project carries the PI_STATE_KEEP_OPEN bit, which is how a disc menu is told from a
// movie here. A null project counts as no disc menu.
bool IsDiscMenuProject(const ProjektInfo* pi) { return pi != nullptr && (pi->pi_State & PI_STATE_KEEP_OPEN) != 0; }

// Creates the project through the import services and clears its saved flag at once, so that it
// counts as never written. Null when the creation failed; NewMovieOfDocument has to test for that.
ProjektInfo* MakeNewMovie() {
    ProjektInfo* movie = MultiTrackImportServices().CreateNewProject(nullptr, 4, nullptr);
    if (movie != nullptr) SetProjectSavedFlag(movie, 0);
    return movie;
}

}  // namespace

// The two strings are joined with nothing between them, so a space or line break has to come from
// the string table. The path is filled into the first string only.
std::string CannotSaveMessageText(const ProjektInfo* pi) {
    if (pi == nullptr) return {};
    const std::string path = MakePathStr(pi->pi_DirName, pi->pi_FileName);
    return FormatRuntimeArgs(LoadMessageText(kStringCannotSaveFile).c_str(), path) +
           LoadMessageText(kStringWritePermissionHint);
}

// Tests for null itself, since CannotSaveMessageText would return an empty text and an empty box
// would appear.
void ShowCannotSaveMessage(const ProjektInfo* pi) {
    if (pi == nullptr) return;
    ShowMessage(CannotSaveMessageText(pi).c_str());
}

void SaveMovieCommand(DocumentCommandContext& context) {
    if (LeaveContextHelpMode() != 0) return;
    ProjektInfo* pi = context.project;
    if (pi == nullptr) return;
    vidcraft::RecordFeatureUse("MaxObjectsInVIP", "MODULES", kMovieSizeUseFlags, CountEnabledObjects(pi));
    FocusMainFrame();
    // Read before the save, because the save may itself change the saved state. The test below
    // needs to know whether the movie had a file when the command began.
    const bool writtenBefore = IsProjectSaved(pi);
    if (!SaveProjektOrAsk(pi, kMovieSaveOrdinary) && writtenBefore) ShowCannotSaveMessage(pi);
}

void SaveMovieAsCommand(DocumentCommandContext& context) {
    FocusMainFrame();
    ProjektInfo* pi = context.project;
    if (pi == nullptr) return;
    bool cancelled = false;
    // A result of 0 covers both a failed write and a dismissed dialog; only the cancelled flag
    // tells them apart.
    if (SaveProjektAs(pi, kMovieSaveOrdinary, nullptr, &cancelled, nullptr) == 0 && !cancelled) ShowCannotSaveMessage(pi);
}

void NewMovieOfDocument(DocumentCommandContext& context) {
    if (LeaveContextHelpMode() != 0) return;
    if (IsPlaying(nullptr, 0)) return;
    ProjektInfo* own = context.project;
    std::vector<ProjektInfo*> loaded;
    CollectVirtualProjekte(&loaded, 2, 0);
    // With exactly one movie loaded, its draw mode becomes the program-wide one. This happens
    // before the questions below, so it stays in force even when the user then cancels.
    if (loaded.size() == 1 && own != nullptr) ProgramSettingsAccess()->DrawMode = own->pi_DrawMode;

    bool replaceDiscMenu = false;
    // Looks at the program's current project, which need not be the project of this document.
    if (IsDiscMenuProject(ProjectServices().GetCurrentPI())) {
        const std::string question = LoadMessageText(kDiscMenuQuestionText);
        const int answer = AskThreeButtonsRemembered(question.c_str(), kDiscMenuReplaceButton, kStringCancel,
                                                     kDiscMenuAddButton, kDiscMenuQuestionKey, nullptr,
                                                     kDiscMenuQuestionIcon);
        // Answers other than 1 (replace) and 5 (add) end the command before a movie is closed or
        // created.
        if (answer != kDiscMenuReplaced && answer != kDiscMenuMovieAdded) return;
        replaceDiscMenu = answer == kDiscMenuReplaced;
    }

    IMultiTrackImportServices& movies = MultiTrackImportServices();
    ProjektInfo* movie = nullptr;
    if (movies.GetOpenMovieForDisc(1) != nullptr) {
        auto* mainFrame = static_cast<CFrameWnd*>(AfxGetMainWnd());
        // The document may refuse to close, for example when the user cancels a question about
        // unsaved changes. The command then ends with the old movie still open and no new one
        // made.
        if (context.document == nullptr || context.document->CanCloseFrame(mainFrame) == FALSE) return;
        if (own != nullptr) {
            // The change count goes to 0 before the close is posted, so the old movie no longer
            // counts as changed when its window handles WM_CLOSE.
            SetChangeCount(own, 0);
            // PostMessage only queues WM_CLOSE, so this handler goes on to create the new movie
            // without waiting for the old window to close.
            if (auto* frame = static_cast<CWnd*>(own->pi_FrameWnd); frame != nullptr && frame->m_hWnd != nullptr)
                ::PostMessage(frame->m_hWnd, WM_CLOSE, 0, 0);
        }
        movie = MakeNewMovie();
        ArrangerMouseServices().RefreshExplorerUsedMarks();
    } else {
        movie = MakeNewMovie();
    }
    // The conditions are tested from left to right: the disc menu is replaced only for an existing
    // movie and the replace answer, and the movie is taken out of the disc project only after the
    // replacement succeeded. The add answer skips both.
    if (movie != nullptr && replaceDiscMenu && DiscMovieServices().ReplaceDiscMenuProject(movie))
        DiscMovieServices().RemoveMovieFromDiscProject(movie);
}

int UpdateProjectState(ProjektInfo* pi, bool force) {
    if (pi == nullptr || !IsShownProjekt(pi)) return 0;
    ZoomViewToProject(pi, true);
    MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    bool reset = force;
    if (!reset && start != nullptr && end != nullptr) {
        const int32_t contentEnd = GetEndOfLastObject(pi, 0);
        // One marker beyond the content is enough. With the content ending at 48000, an END at
        // 60000 forces the reset, while an END at exactly 48000 does not. If either marker is
        // missing, only `force` can cause it.
        reset = start->mle_StartSample > contentEnd || end->mle_StartSample > contentEnd;
    }
    // The markers must be flagged before UpdateProjektSize, which is given the same reset decision
    // and works on the flagged entries.
    if (reset) {
        if (start != nullptr) start->mle_Flags |= kMarkerFlagRangeBlock;
        if (end != nullptr) end->mle_Flags |= kMarkerFlagRangeBlock;
    }
    UpdateProjektSize(pi, true, reset, true);
    if (reset) {
        // END is looked up again instead of using the pointer from above, as the size update may
        // have changed the marker list.
        if (MarkerListEntry* e = FindCursorEntry(pi, MARKER_END, nullptr)) ClearCursorGroup(e);
    } else if (UsesSeparatePlayCursor()) {
        SetPlayCursor(pi, GetStartCursorPos(pi), -1, 0);
    }
    RefreshProjectViews(pi, 0);
    BroadcastMarkerEvent(pi, FindCursorEntry(pi, MARKER_START, nullptr), kMarkerEventStateUpdated);
    return 1;
}

// Playback is stopped here, whereas NewMovieOfDocument gives up while it runs. A null project is
// left to UpdateProjectState, which returns 0 for it; the wave outputs are closed in either case.
void OptimizeTimelineViewCommand(DocumentCommandContext& context) {
    if (LeaveContextHelpMode() != 0) return;
    if (IsPlaying(nullptr, 0)) ProjectViewServices().StopPlaybackForEdit(nullptr, kStopForEdit);
    vidcraft::RecordFeatureUse("UseFitButton", "MODULES");
    UpdateProjectState(context.project, true);
    CloseAllWaveOut();
}

void BackupMovieCommand(DocumentCommandContext& context) {
    if (context.project != nullptr) BackupFilmIntoFolderCommand(context.project);
}

// Takes nothing from the context, since the backup covers the whole disc project and not this
// document's movie.
void BackupProjectCommand(DocumentCommandContext&) { BackupDiscProjectIntoFolderCommand(); }
