// New and opened movies: the file chosen, the open movie dealt with, the
// file loaded and the loaded movie announced.

#include "app/movies/new_and_open_movie.h"

#include <strings.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "app/documents/project_document.h"
#include "app/frame/current_project.h"
#include "app/frame/main_frame_access.h"
#include "app/movies/movie_names.h"
#include "app/movies/movie_services.h"
#include "app/paths/working_folders.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "core/dialogs/requester_questions.h"
#include "core/events/program_events.h"
#include "core/files/path_helpers_names.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/usage/feature_use.h"
#include "disc/disc_movie_services.h"
#include "export/export_project_path.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/loading/project_loader.h"
#include "model/media/file_kinds.h"
#include "model/objects/object_queries.h"
#include "model/projects/project_close.h"
#include "model/projects/project_utilities.h"
#include "model/records/project_services.h"
#include "model/records/sample_memory_playback.h"
#include "platform/afx/frame.h"

namespace {

constexpr int kProjectsFolderKind = 1;
// The one project that is never closed for another movie: the clip preview's.
constexpr const char* kClipProject = "VirtClip";

std::string g_lastMovieFileName;

std::vector<ProjektInfo*> VirtualProjects() {
    std::vector<ProjektInfo*> projects;
    CollectVirtualProjekte(&projects, 2, 0);  // in list order
    return projects;
}

std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }
std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

bool HasZuzExtension(const std::string& path) {
    const std::string extension = std::filesystem::path(path).extension().string();
    return strcasecmp(extension.c_str(), ".zuz") == 0;
}

bool IsClipProject(const ProjektInfo* pi) { return strcasecmp(GetProjektName(pi), kClipProject) == 0; }

// The movies whose documents agreed to close, each with the changes it had
// then: marked saved so that closing asks nothing more, marked again when
// the operation ends with them still open.
class AgreedMovies {
public:
    void Add(ProjektInfo* pi) {
        movies_.push_back({pi, GetChangeCount(pi)});
        SetChangeCount(pi, 0);
    }
    // Forgets a movie that went.
    void Forget(const ProjektInfo* pi) { std::erase_if(movies_, [pi](const Held& h) { return h.pi == pi; }); }
    // The movies stay open: their changes are theirs again.
    void KeepChanges() {
        for (const Held& h : movies_)
            if (h.changes != 0) SetChangeCount(h.pi, h.changes);
        movies_.clear();
    }

private:
    struct Held {
        ProjektInfo* pi;
        int32_t changes;
    };
    std::vector<Held> movies_;
};

// The document of a shown project asked, through its own frame, whether it
// may close (offering to save its changes).
bool DocumentAgreesToClose(ProjektInfo* pi) {
    CWem4Doc* doc = FindProjectDocument(pi);
    if (doc == nullptr) return true;
    return doc->CanCloseFrame(static_cast<CFrameWnd*>(pi->pi_FrameWnd)) != FALSE;
}

// The projects to close for the new movie: those of the file being loaded go
// before the load (it replaces them), the others only once it has loaded.
void CloseProjects(std::vector<ProjektInfo*>& projects, const std::string& path, bool sameFile,
                   AgreedMovies& agreed, void (*close)(ProjektInfo*)) {
    for (auto it = projects.begin(); it != projects.end();) {
        if ((GetProjectFilePath(*it) == path) != sameFile) {
            ++it;
            continue;
        }
        ProjektInfo* pi = *it;
        it = projects.erase(it);
        agreed.Forget(pi);
        close(pi);
    }
}

void CloseThroughModel(ProjektInfo* pi) { CloseProjekt(pi); }
void CloseThroughFrame(ProjektInfo* pi) {
    if (auto* frame = static_cast<CWnd*>(pi->pi_FrameWnd); frame != nullptr && frame->m_hWnd != nullptr)
        ::SendMessage(frame->m_hWnd, WM_CLOSE, 0, 0);
}

// What every loaded movie goes through once it is there.
ProjektInfo* CompleteLoadedMovie(ProjektInfo* pi) {
    NameDiscProjectAfterMovie(ProjectServices().GetDiscProject(), pi);
    if (auto* view = static_cast<CView*>(pi->pi_View)) view->OnUpdate(nullptr, 0, nullptr);
    MovieServices().RefreshExplorerUsedMarks();
    BroadcastProjectEvent(pi, nullptr, kProjectEventMovieLoaded, 0);
    SetExportProjectPath(pi->pi_DirName, pi->pi_FileName);
    return pi;
}

}  // namespace

const std::string& LastMovieFileName() { return g_lastMovieFileName; }

ProjektInfo* GetOpenMovieForDisc(int ask) {
    std::vector<ProjektInfo*> shown;
    if (CollectShownProjekte(nullptr, &shown) != 1 || shown.size() != 1) return nullptr;
    ProjektInfo* movie = shown.front();
    if (ask == 0 || CountEnabledObjects(movie) == 0) return movie;
    const std::string text = LoadMessageText(kStringMovieStillOpen);
    if (AskTwoButtons(text.c_str(), kStringCloseMovie, kStringDontCloseMovie, MB_ICONQUESTION) == 1) return movie;
    vidcraft::RecordFeatureUse("UserAddSecondVIP", "DIP_ACTIONS");
    return nullptr;
}

ProjektInfo* CreateNewMovie(uint32_t flags, const char* pathIn) {
    ProjektInfo* const current = GetCurrentPI();
    std::string folder;
    if (GetFolderByTypeStr(kProjectsFolderKind, current, &folder, 0) != S_OK) folder.clear();

    // A disc menu being edited: the new movie replaces it, or joins the disc project.
    bool replaceMenu = false;
    if (current != nullptr && (current->pi_State & PI_STATE_KEEP_OPEN) != 0) {
        const std::string text = LoadMessageText(kStringDiscMenuOpen);
        const int answer = AskThreeButtonsRemembered(text.c_str(), kStringReplaceDiscMenu, kStringCancelButton,
                                                     kStringAddToDiscProject, kReplaceDiscMenuKey, nullptr,
                                                     static_cast<int32_t>(MB_ICONQUESTION));
        if (answer == 2) return nullptr;
        replaceMenu = answer == 1;
    }

    // The one open movie's document is asked first (it offers to save).
    AgreedMovies agreed;
    if ((flags & kNewMovieKeepOpen) == 0 && GetOpenMovieForDisc(0) != nullptr) {
        for (ProjektInfo* pi : VirtualProjects()) {
            if (IsPlaying(nullptr, 0) || (pi->pi_View != nullptr && !DocumentAgreesToClose(pi))) {
                agreed.KeepChanges();
                return nullptr;
            }
            agreed.Add(pi);
        }
    }

    std::string path;
    if (pathIn != nullptr) {
        path = pathIn;
        g_lastMovieFileName = NameOf(path);
    } else {
        g_lastMovieFileName.clear();
        const long filter = (flags & kNewMovieBackups)       ? kStringBackupFilter
                            : (flags & kNewMovieOtherFilter) ? kStringOtherFilter
                                                             : kStringLoadMovieFilter;
        std::string name;
        if (ShowFileDialogById(path, kStringLoadMovieTitle, &folder, &name, filter, 0) != 1) {
            agreed.KeepChanges();
            return nullptr;
        }
        g_lastMovieFileName = name;
    }
    // Refused for every caller: the projects' folder stays as it is.
    SetFolderByTypeChecked(kProjectsFolderKind, current, FolderOf(path).c_str(), 1);

    // The open movie is closed (the user agreeing, unless told not to ask);
    // when the user keeps it, both movies stay open.
    std::vector<ProjektInfo*> toClose;
    if ((flags & kNewMovieKeepOpen) == 0 && GetOpenMovieForDisc((flags & kNewMovieNoQuestion) ? 0 : 1) != nullptr)
        for (ProjektInfo* pi : VirtualProjects())
            if (!IsClipProject(pi)) toClose.push_back(pi);

    // Movies are loaded as ".ZUZ" files whatever the name said; a name that
    // has that extension in another case already is the file itself (file
    // names are exact here, extensions are not).
    if (!HasZuzExtension(path)) {
        char fixed[kProjektPathSize];
        if (path.size() >= sizeof fixed) {
            ShowMessageText(("The path is too long for a movie:\n" + path).c_str(), MB_OK | MB_ICONEXCLAMATION);
            agreed.KeepChanges();
            return nullptr;
        }
        std::memcpy(fixed, path.c_str(), path.size() + 1);
        if (SetExtensionZUZ(fixed, sizeof fixed, true)) path = fixed;
        g_lastMovieFileName = ChangeExtensionStr(g_lastMovieFileName, ".ZUZ");
    }

    CloseProjects(toClose, path, true, agreed, CloseThroughModel);
    CFileType type;
    type.GetFromFile(path.c_str(), nullptr);
    ProjektInfo* const pi = LoadProjectDefault(path.c_str(), &type, 0, kOpenMovieLoadFlags2);
    if (pi == nullptr) {
        agreed.KeepChanges();
        return nullptr;
    }
    CloseProjects(toClose, path, false, agreed, CloseThroughModel);
    agreed.KeepChanges();

    if (replaceMenu) {
        if (!DiscMovieServices().ReplaceDiscMenuProject(pi)) return nullptr;
        DiscMovieServices().RemoveMovieFromDiscProject(pi);
    }
    return CompleteLoadedMovie(pi);
}

ProjektInfo* NewMovieCommand(uint32_t flags) {
    if (IsPlaying(nullptr, 0)) StopPlayback(0);
    FocusMainFrame();
    const bool discScreen = MovieServices().GetMainScreenMode() == 1;
    if (discScreen) DiscMovieServices().HideDiscEditTab();
    ProjektInfo* pi = CreateNewMovie(flags, nullptr);
    if (discScreen) DiscMovieServices().UpdateDiscProjectView();
    return pi;
}

ProjektInfo* OpenMovie(const char* pathIn, const CFileType* type, int closeFlag) {
    BroadcastProjectEvent(nullptr, nullptr, kProjectEventAboutToChange, 0);
    if (pathIn == nullptr || *pathIn == '\0') return nullptr;
    const std::string path = pathIn;

    // The one shown movie, when the user lets it go: its document is asked first.
    AgreedMovies agreed;
    std::vector<ProjektInfo*> toClose;
    if (closeFlag != 0 && GetOpenMovieForDisc(1) != nullptr) {
        for (ProjektInfo* pi : VirtualProjects()) {
            if (IsPlaying(nullptr, 0)) StopPlayback(0);
            if (pi->pi_View == nullptr) continue;
            if (!DocumentAgreesToClose(pi)) {
                agreed.KeepChanges();
                return nullptr;
            }
            agreed.Add(pi);
            toClose.push_back(pi);
        }
    }

    // The projects' folder is the file's for the load, and as before after it.
    std::string saved;
    const bool haveSaved = GetFolderByTypeStr(kProjectsFolderKind, nullptr, &saved, kFolderProgramWide) == S_OK;
    SetFolderByType(kProjectsFolderKind, nullptr, FolderOf(path).c_str(), kFolderProgramWide);
    g_lastMovieFileName = NameOf(path);
    CloseProjects(toClose, path, true, agreed, CloseThroughFrame);
    ProjektInfo* const pi = LoadProjectDefault(path.c_str(), type, 0, kOpenMovieLoadFlags2);
    if (haveSaved) SetFolderByType(kProjectsFolderKind, nullptr, saved.c_str(), kFolderProgramWide);
    if (pi == nullptr) {
        agreed.KeepChanges();
        return nullptr;
    }
    CloseProjects(toClose, path, false, agreed, CloseThroughFrame);
    agreed.KeepChanges();
    return CompleteLoadedMovie(pi);
}
