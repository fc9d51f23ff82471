/*
 * Carries out the commands on whole movies (adding, removing, renaming, exporting and switching),
 * fills and shows the popup menus that go with them, and lays chosen audio files under a movie.
 * The movie list is collected afresh for each use, and its order ties a menu entry to its movie:
 * filling, checking and activating all count from kFirstMovieListCommand. Menus opened from a
 * document's control pass through FindDocumentControlRect for their place and
 * ShowDocumentPopupMenu for their contents.
 */
#include "app/commands/movie_commands.h"

#include <cctype>
#include <cstdint>

#include "app/arranger/arranger_mouse_services.h"
#include "app/dialogs/movie/movie_append_dialog.h"
#include "app/views/view_menus.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "core/dialogs/requester_questions.h"
#include "core/files/path_helpers.h"
#include "core/files/path_helpers_names.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "core/usage/feature_use.h"
#include "engine/audio/services/mixer_services.h"
#include "engine/video/readers/audio/audio_file_checks.h"
#include "gui/Spindo/tq_menu.h"
#include "media/explorer_choice_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/import/load_file_as_object.h"
#include "model/media/file_kinds.h"
#include "model/placement/file_to_add.h"
#include "model/projects/project_close.h"
#include "model/projects/project_save.h"
#include "model/projects/project_utilities.h"
#include "model/undo/undo_history.h"
#include "model/views/structure_view.h"
#include "platform/afx/app.h"
#include "platform/afx/frame.h"
#include "platform/text/utf8.h"
#include "platform/ui/window_tree.h"

namespace {

constexpr long kStringAudioFilesFilter = 2713;
constexpr long kStringSelectAudioFiles = 2714;
// The audio files go onto the fifth track, each at the automatic place.
constexpr int32_t kAudioFilesTrack = 4;
constexpr int32_t kAutomaticPosition = INT32_MAX;
constexpr int32_t kAudioFilesCreationMode = 2;
constexpr int kProjectFolderKind = 1;

// Returns null when the list is shorter than the index asks for: index 4 needs at least five
// tracks.
SampleInfo* TrackAt(ProjektInfo* pi, int32_t index) {
    auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    for (int32_t i = 0; si != nullptr && i < index; ++i) si = ListNextAs(si);
    return si;
}

constexpr int kAnswerFirst = 1;
constexpr int kAnswerCancel = 2;

// The question of a remove command; false for Cancel.
bool AskRemove(long questionId, long buttonId, const char* key) {
    const std::string text =
        FormatRuntimeArgs(LoadMessageText(questionId).c_str(), LoadMessageText(buttonId));
    // Only the Cancel answer stops the removal; any other result lets it go ahead.
    return AskTwoButtonsRememberedOr(text.c_str(), buttonId, kStringCancel, kAnswerFirst, key, nullptr,
                                     MB_ICONEXCLAMATION) != kAnswerCancel;
}

// Compares addresses without reading through pi, so it may be asked about a movie that has already
// been closed and freed.
bool IsLoadedMovie(ProjektInfo* pi) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return false;
    for (auto* p = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); p != nullptr; p = ListNextAs(p))
        if (p == pi) return true;
    return false;
}

// The last descendant of the window with the control id (itself included).
HWND LastWindowWithId(HWND window, UINT id) {
    // The window itself is the first candidate, and every later hit in the walk through its
    // children replaces the one before. FindDocumentControlRect does the same across the views, so
    // the last view with a hit wins.
    HWND found = ::GetDlgCtrlID(window) == static_cast<int>(id) ? window : nullptr;
    for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT))
        if (HWND inner = LastWindowWithId(child, id)) found = inner;
    return found;
}

void ShowMenuAtControl(CDocument* document, uint32_t menuId, UINT controlId) {
    RECT anchor{};
    if (!FindDocumentControlRect(document, controlId, anchor)) return;
    ShowDocumentPopupMenu(menuId, anchor, true, true);
}

}  // namespace

std::vector<ProjektInfo*> CollectMovieList() {
    std::vector<ProjektInfo*> movies;
    CollectVirtualProjekte(&movies, 0, kCollectShownOnly);
    return movies;
}

std::string MovieListEntryText(const ProjektInfo* pi) {
    if (pi == nullptr) return {};
    char cleaned[kProjektPathSize] = {};
    if (!StripExtensionAndClean(cleaned, pi->pi_FileName)) return {};
    std::string text = cleaned;
    text.resize(plat::Utf8CutPoint(text, kMovieListEntryTextMax));
    return text;
}

void FillMovieListMenu(TQ_Menu& menu) {
    menu.DeleteMenu(kMovieListPlaceHolder, MF_BYCOMMAND);
    const std::vector<ProjektInfo*> movies = CollectMovieList();
    // Entries go in at positions 0, 1, 2 and so on, ahead of whatever the menu already holds.
    // Entry i gets the command kFirstMovieListCommand + i, which ActivateMovieListEntry turns back
    // into the index.
    for (size_t i = 0; i < movies.size() && i < kMovieListMenuEntries; ++i) {
        const std::string text = MovieListEntryText(movies[i]);
        menu.InsertMenu(static_cast<UINT>(i), MF_BYPOSITION | MF_OWNERDRAW, kFirstMovieListCommand + i, text.c_str());
    }
}

bool ShowDocumentPopupMenu(uint32_t menuId, const RECT& anchor, bool rightAlign, bool below) {
    TQ_Menu menu;
    if (!SetUpSkinnedMenu(menu, menuId, kTQMenuDefaultStyle)) return false;
    if (menuId == IDR_MOVIE_LIST_MENU || menuId == IDR_POPUP_MOVIES) FillMovieListMenu(menu);
    UINT flags = TPM_RIGHTBUTTON;
    if (rightAlign) flags |= TPM_RIGHTALIGN;
    // Picks the corner of the anchor where the menu starts. For an anchor from (100,20) to
    // (180,44) with both options set this is (180,44), and the menu extends to the left from
    // there, below the control.
    const POINT at{rightAlign ? anchor.right : anchor.left, below ? anchor.bottom : anchor.top};
    CWnd* frame = AfxGetMainWnd();
    ContextMenuTracker().Track(menu, flags, at, frame != nullptr ? frame->m_hWnd : nullptr);
    return true;
}

bool FindDocumentControlRect(CDocument* document, UINT id, RECT& rect) {
    if (document == nullptr) return false;
    HWND found = nullptr;
    for (CView* view : document->Views())
        if (view != nullptr && view->m_hWnd != nullptr)
            if (HWND inner = LastWindowWithId(view->m_hWnd, id)) found = inner;
    return found != nullptr && ::GetWindowRect(found, &rect) != FALSE;
}

void ActivateMovieListEntry(DocumentCommandContext&, UINT id) {
    const std::vector<ProjektInfo*> movies = CollectMovieList();
    const size_t i = id - kFirstMovieListCommand;
    // The list is collected again here and may be shorter than when the menu was filled, so the
    // index is checked before use.
    if (i < movies.size()) ActivateProjektWindow(movies[i]);
}

void UpdateMovieListEntry(DocumentCommandContext& context, CCmdUI& ui) {
    const std::vector<ProjektInfo*> movies = CollectMovieList();
    const size_t i = ui.m_nID - kFirstMovieListCommand;
    ui.SetCheck(i < movies.size() && movies[i] == context.project ? 1 : 0);
}

void UpdateMixerProjectItem(DocumentCommandContext&, CCmdUI& ui) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return;
    const ProjektInfo* mixer = GetMixerProject();
    UINT item = kFirstMixerProjectItem;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
        // Hidden projects use up no item number: the second shown project belongs to
        // kFirstMixerProjectItem + 1, however many hidden ones stand before it.
        if (!IsShownProjekt(pi)) continue;
        if (item == ui.m_nID) {
            if (pi == mixer) ui.SetCheck(1);
            return;
        }
        ++item;
    }
}

void RemoveMovieCommand(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (pi == nullptr) return;
    if (!AskRemove(kStringRemoveMovieQuestion, kStringDeleteMovie, kRemoveMovieKey)) return;
    // Closing the document then also takes the movie out of the disc project.
    pi->pi_State &= ~PI_STATE_KEEP_OPEN;
    // The flag above must be cleared before this call. The project may be gone afterwards, so pi
    // is not used again.
    CloseProjekt(pi);
    ArrangerMouseServices().RefreshExplorerUsedMarks();
}

void RemoveAllMoviesCommand(DocumentCommandContext&) {
    if (!AskRemove(kStringRemoveAllMoviesQuestion, kStringRemoveAllMovies, kRemoveAllMoviesKey)) return;
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return;
    // A snapshot, walked once: a movie whose frame refuses to close stays in
    // the list, and starting again at the head would meet it for ever.
    std::vector<ProjektInfo*> movies;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
        // Stops at the first project of another type, so this relies on the virtual ones standing
        // together at the head of the list.
        if (pi->pi_Type != PI_TYPE_VIRTUAL) break;
        movies.push_back(pi);
    }
    for (ProjektInfo* pi : movies) {
        // A close may have taken others with it.
        if (!IsLoadedMovie(pi)) continue;
        // These tests are handed the project itself, so they may run only after IsLoadedMovie has
        // confirmed that it still exists.
        if (!IsShownProjekt(pi) || IsDiscMakerProjekt(pi) != 0) continue;
        CloseProjekt(pi);
    }
}

void AddMovieCommand(DocumentCommandContext& context) {
    if (context.project != nullptr && IsShownProjekt(context.project)) AppendMovieDialog(context.project);
}

void RenameMovieCommand(DocumentCommandContext& context) {
    if (context.project != nullptr) RenameProjekt(context.project);
}

void ExportMovieCommand(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (pi == nullptr || !IsShownProjekt(pi)) return;
    // Read before the save, so the flag describes the movie as it was when the command was chosen.
    const bool multicam = (pi->pi_Flags2 & PI_FLAG2_MULTICAM) != 0;
    SaveProjektCopyAs(pi);
    if (!multicam) vidcraft::RecordFeatureUse("UseMovieExport", "DISC_PROJECT");
}

// Turns the extension list into a dialog pattern and puts it in place of the first '%' of the
// filter text. A list "WAV|MP3" becomes "*.wav;*.mp3".
std::string AudioFilesFilter() {
    std::string patterns;
    const std::string extensions = kDecodableAudioExtensions;
    // "from" may equal the size, where substr gives an empty string; empty parts are skipped, so a
    // trailing bar adds no pattern. After the last part "from" is size + 1 and the loop ends.
    for (size_t from = 0; from <= extensions.size();) {
        size_t bar = extensions.find('|', from);
        if (bar == std::string::npos) bar = extensions.size();
        std::string extension = extensions.substr(from, bar - from);
        // tolower is undefined for negative values other than EOF, which a plain char can hold,
        // hence the cast.
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!extension.empty()) patterns += (patterns.empty() ? "*." : ";*.") + extension;
        from = bar + 1;
    }
    std::string filter = LoadMessageText(kStringAudioFilesFilter);
    if (const size_t place = filter.find('%'); place != std::string::npos) filter.replace(place, 1, patterns);
    return filter;
}

void AddAudioFilesCommand(DocumentCommandContext& context) {
    ProjektInfo* pi = context.project;
    if (pi == nullptr) return;
    SampleInfo* track = TrackAt(pi, kAudioFilesTrack);
    // Tested before the file dialog opens, so the user is not asked to choose files that have
    // nowhere to go.
    if (track == nullptr) {
        TraceLine("Audio files: the movie %s has no track %d\n", GetProjektName(pi), kAudioFilesTrack + 1);
        return;
    }
    IProjectLookupServices& folders = ProjectLookupServices();
    const std::string folder = folders.GetFolderByType(kProjectFolderKind, pi);
    std::vector<std::string> paths;
    const std::string filter = AudioFilesFilter();
    if (ShowMultiFileDialog(paths, LoadMessageText(kStringSelectAudioFiles), folder, "", filter.c_str(), 0) != 1 ||
        paths.empty())
        return;
    // Remembered as soon as files are chosen, so the folder is kept even if none of them can be
    // loaded.
    folders.RememberFolderByType(kProjectFolderKind, SplitPathParts(paths.front()).folder);

    // The end of the first track is the length to be filled. It steers both when loading stops and
    // how the last object is fitted.
    const int32_t end = TrackContentEnd(pi, 0);
    bool inserted = false;
    for (const std::string& path : paths) {
        if (GetFileKind(path.c_str()) == kFileKindImportModule) continue;
        PlayListEntry* ple = LoadFileAsObject(path.c_str(), path.c_str(), kAudioFilesTrack, kAutomaticPosition, pi,
                                              kAudioFilesCreationMode, 1, 0, 0, -1);
        if (ple == nullptr) continue;
        inserted = true;
        // Once the sound reaches the end, the remaining files are not loaded. With an end of 1000
        // and objects ending at 400 and then 1100, a third file is left out, and the fitting below
        // cuts the second at 1000.
        if (ple->ple_EndZeit >= end) break;
    }
    if (!inserted) return;
    // Fitted to the first track's end (an empty first track gives no end to fit to).
    auto* last = reinterpret_cast<PlayListEntry*>(ListLast(&track->si_PlayListEntryList));
    if (end > 0 && last != nullptr) {
        if (last->ple_EndZeit < end) {
            // Looping is switched on before the end is moved, so the added length repeats the
            // sound. The reach is noted last because it depends on the new end.
            EnableObjectLoop(last);
            last->ple_EndZeit = end;
            NoteTrackObjectReach(last);
        } else if (last->ple_EndZeit > end) {
            // The split leaves the part after the end as an object of its own, which has to be
            // taken off the track before it is deleted. If the split fails, the object keeps its
            // length.
            if (PlayListEntry* tail = SplitPlayListEntry(track, last, end)) {
                UnlinkTrackObject(track, tail);
                DeleteUnlinkedPlayListEntry(tail);
            }
        }
    }
    // One undo step covers all the inserted files together with the fitting.
    CreateUndoSnapshot(pi);
}

void OpenObjectsListCommand(DocumentCommandContext& context) {
    if (context.project == nullptr || IsProjectStructureViewOpen()) return;
    OpenProjectStructureView(context.project);
    if (!IsProjectStructureViewOpen()) TraceLine("Objects list: its window cannot be made in this build\n");
}

void OpenCutMenuCommand(DocumentCommandContext& context) {
    ShowMenuAtControl(context.document, IDR_POPUP_CUT_MOVIE, kOpenCutMenuCommand);
}

void OpenMovieMenuCommand(DocumentCommandContext& context) {
    ShowMenuAtControl(context.document, IDR_POPUP_MOVIES, kChangeMovieCommand);
}

void OpenInsertModeMenuCommand(DocumentCommandContext&) {
    RECT anchor{};
    // The button belongs to the media explorer, so its place is asked for there and not searched
    // for in the document's views. Without a rectangle no menu opens.
    if (ExplorerChoiceServices().GetControlRect(kApplyModesCommand, anchor))
        ShowDocumentPopupMenu(IDR_POPUP_INSERT_MODES, anchor, true, true);
}
