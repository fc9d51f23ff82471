#include "app/frame/main_frame_close.h"

#include <cstring>

#include "app/frame/main_frame_layout.h"
#include "app/frame/main_frame_timers.h"
#include "app/frame/screen_modes.h"
#include "core/dialogs/requester_questions.h"
#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "core/text/string_table.h"
#include "disc/disc_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/projects/project_close.h"
#include "model/projects/project_close_services.h"
#include "model/projects/project_save.h"
#include "model/projects/saving/saver_services.h"
#include "model/records/project_services.h"
#include "model/records/sample_memory_playback.h"
#include "platform/afx/wnd.h"
#include "platform/ui/timers.h"

namespace {

IMainFrameCloseServices g_closeDefaults;
constexpr int32_t kCloseQuestionIcon = 0x30;
IMainFrameCloseServices* g_closeServices = nullptr;

// The movie's name as the question shows it: its file name without the folder.
std::string MovieName(const ProjektInfo* movie) {
    const char* name = movie->pi_FileName;
    if (const char* slash = std::strrchr(name, '/')) name = slash + 1;
    return name;
}

// The text with its first "%s" replaced; the string table's text is never a format.
std::string WithName(std::string text, const std::string& name) {
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, name);
    return text;
}

// The shown movies (virtual projects in a view), front to back.
std::vector<ProjektInfo*> ShownMoviesOfTheModel();

}  // namespace

bool IMainFrameCloseServices::IsDiscModuleBusy() {
    return DiscServices().IsDiscModuleBusy() || SaverServices().IsBurnerRunning();
}

void IMainFrameCloseServices::StoreWindowLayout() {
    TraceLine("Main frame close: no layout manager keeps the window layout\n");
}

bool IMainFrameCloseServices::IsPlaybackRunning() { return SaverServices().IsPlaybackRunning(); }
void IMainFrameCloseServices::StopPlayback(uint32_t flags) { ::StopPlayback(flags); }

bool IMainFrameCloseServices::EndOnDiscEditing() {
    TraceLine("Main frame close: on-disc editing is not available to end\n");
    return false;
}

ProjektInfo* IMainFrameCloseServices::DiscProject() { return ProjectServices().GetDiscProject(); }

bool IMainFrameCloseServices::MayCloseWithDiscProject(ProjektInfo*) {
    // The disc part's save question belongs to it; without it nothing may be dropped.
    TraceLine("Main frame close: the disc project's save question is not available; the close is refused\n");
    return false;
}

bool IMainFrameCloseServices::AskDiscProjectAgain(ProjektInfo* disc) { return MayCloseWithDiscProject(disc); }

std::vector<ProjektInfo*> IMainFrameCloseServices::ShownMovies() { return ShownMoviesOfTheModel(); }

namespace {

std::vector<ProjektInfo*> ShownMoviesOfTheModel() {
    std::vector<ProjektInfo*> movies;
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return movies;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi))
        if (pi->pi_Type == PI_TYPE_VIRTUAL && pi->pi_View != nullptr) movies.push_back(pi);
    return movies;
}

}  // namespace

CloseSaveAnswer IMainFrameCloseServices::AskSaveChangedMovie(ProjektInfo* movie) {
    const std::string text = WithName(LoadMessageText(kStringProjectChangedSaveNow), MovieName(movie));
    switch (AskThreeButtons(text.c_str(), kStringSaveProject, kStringCancel, kStringDontSave, kCloseQuestionIcon)) {
        case 1: return CloseSaveAnswer::Save;
        case 5: return CloseSaveAnswer::DontSave;
        default: return CloseSaveAnswer::Cancel;
    }
}

bool IMainFrameCloseServices::SaveMovie(ProjektInfo* movie) { return SaveProjektOrAsk(movie, 0); }

void IMainFrameCloseServices::WindDownTools() {
    ProjektCloseServices().ClearPreviewSourceProject();
}

void IMainFrameCloseServices::StoreOpenProjects() { StoreOpenProjectListInProgramSettings("LastOpenProjects"); }

void IMainFrameCloseServices::LeaveScreenModeOne() {
    if (GetMainScreenMode() == kMainScreenBurn) SetMainScreenModeGlobal(kMainScreenEdit, kSwitchScreen);
}

bool IMainFrameCloseServices::CloseAllProjects() {
    // A shown movie goes with its window (its document frees it); the model
    // alone would free it under the document. A window that stays keeps the
    // program running.
    std::vector<HWND> windows;
    for (ProjektInfo* movie : ShownMoviesOfTheModel())
        if (auto* window = static_cast<CWnd*>(movie->pi_FrameWnd); window != nullptr && window->m_hWnd != nullptr)
            windows.push_back(window->m_hWnd);
    for (HWND window : windows) {
        if (::IsWindow(window)) ::SendMessage(window, WM_CLOSE, 0, 0);
        if (::IsWindow(window)) {
            TraceLine("Main frame close: a movie's window stays open; the close is refused\n");
            return false;
        }
    }
    return CloseAllProjekte();
}

void IMainFrameCloseServices::KillHeartbeat(HWND frame) { ::KillTimer(frame, kHeartbeatTimerId); }

void IMainFrameCloseServices::EndUsageStatistics() {
    TraceLine("Main frame close: no usage statistics session to end\n");
}

IMainFrameCloseServices& MainFrameCloseServices() { return g_closeServices != nullptr ? *g_closeServices : g_closeDefaults; }
void SetMainFrameCloseServices(IMainFrameCloseServices* services) { g_closeServices = services; }

namespace {

// Without a disc project, every shown movie with changes is asked about,
// front to back. False when the close ends here (Cancel, a failed save).
bool AskAboutChangedMovies(IMainFrameCloseServices& services) {
    for (ProjektInfo* movie : services.ShownMovies()) {
        if (GetChangeCount(movie) == 0) continue;
        switch (services.AskSaveChangedMovie(movie)) {
            case CloseSaveAnswer::Save:
                if (!services.SaveMovie(movie)) return false;
                break;
            case CloseSaveAnswer::DontSave:
                // The user decided: the document must not ask a second time.
                SetChangeCount(movie, 0);
                break;
            case CloseSaveAnswer::Cancel: return false;
        }
    }
    return true;
}

}  // namespace

bool RunMainFrameClose(HWND frame, IMainFrameCloseServices& services, const std::function<void()>& frameworkClose) {
    if (services.IsDiscModuleBusy()) {
        TraceLine("Main frame close: the disc module is at work; the close is refused\n");
        return false;
    }
    services.StoreWindowLayout();
    if (services.IsPlaybackRunning()) {
        services.StopPlayback(kCloseStopPlaybackFlags);
        return false;
    }
    if (services.HasOnDiscEditingProject() && !services.EndOnDiscEditing()) return false;
    ProjektInfo* disc = services.DiscProject();
    if (disc != nullptr ? !services.MayCloseWithDiscProject(disc) : !AskAboutChangedMovies(services)) return false;

    services.WindDownTools();
    services.StoreOpenProjects();
    services.LeaveScreenModeOne();
    if (disc != nullptr && !services.AskDiscProjectAgain(disc)) return false;
    services.CloseDiscMaker();
    // The frame's brushes stay until the window goes: a refusal below keeps it drawing.
    services.StopSmartPreview();
    const bool closed = services.CloseAllProjects();
    if (closed) {
        services.KillHeartbeat(frame);
        services.StopVideoModeHelper();
        frameworkClose();
    }
    services.ReleasePluginDialogs();
    // The statistics go on while the program does.
    if (closed) services.EndUsageStatistics();
    return closed;
}
