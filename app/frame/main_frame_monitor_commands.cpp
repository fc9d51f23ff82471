/*
 * Carries out the main window's monitor, explorer, video, demo project and settings-reset
 * commands. OnCommand tries the number ranges first, then the two tables, then single numbers, and
 * passes the work to the services object, which is the default one until another is installed.
 * OnUpdate gives some of the same commands their menu states. The two share the time display and
 * full-screen settings, each held in one object for the whole run, so a toggle made by a command
 * shows at the next update.
 */
#include "app/frame/main_frame_monitor_commands.h"

#include <filesystem>

#include "app/frame/current_project.h"
#include "app/frame/program_restart.h"
#include "app/preview/monitor_resolutions.h"
#include "app/preview/transport_services.h"
#include "app/preview/ui/graphics_window.h"
#include "app/preview/ui/graphics_window_sizes.h"
#include "app/shell/wem4_app.h"
#include "app/system/companion_programs.h"
#include "core/config/program_folders.h"
#include "core/dialogs/requester_questions.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/system/version_info.h"
#include "core/text/string_table.h"
#include "engine/video/geometry/source_sizes.h"
#include "engine/video/output/output_draw.h"
#include "engine/video/readers/media_frame_rates.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/objects/object_queries.h"
#include "platform/afx/app.h"
#include "platform/afx/cmd_target.h"
#include "platform/afx/common_dialogs/color_dialog.h"
#include "platform/ui/window.h"

namespace {

IMainFrameMonitorServices g_defaultMonitor;
// Null means the default object answers. A replacement is not owned here, so it must outlive its
// installation.
IMainFrameMonitorServices* g_monitor = nullptr;

constexpr int32_t kMonitorQuestionIcon = 0x30;
constexpr uint32_t kDemoSettingKind = 0x60009;
constexpr uint32_t kSelectionVideo = 0x10;
constexpr uint32_t kSelectionPicture = 0x2000;

// The explorer's operations of its commands.
struct ExplorerRow {
    UINT command;
    int operation;
};
// The rows are searched by command number, so their order has no effect. For example, 33285 runs
// operation 2 and 33391 operation 3.
constexpr ExplorerRow kExplorerRows[] = {
    {33285, 2}, {33286, 1}, {33288, 0},  {33293, 4},  {33408, 5},  {33621, 6},  {33622, 7},  {33415, 8},
    {33421, 9}, {33623, 12}, {34523, 10}, {34524, 11}, {34974, 21}, {34975, 22}, {33391, 3},
};

struct UnavailableRow {
    UINT command;
    const char* what;
};
// These commands count as handled: each is passed to RunUnavailable with its text, which completes
// the sentence written to the log.
constexpr UnavailableRow kMonitorUnavailable[] = {
    {33109, "the system information"},
    {33499, "the disk clean-up wizard"},
    {34268, "the screen settings"},
    {35283, "the new-project dialog"},
};

// Fills only the first %s; a text without one comes back unchanged. The value is inserted as it
// stands, so percent signs in a path are not read as format codes.
std::string WithMonitorText(std::string text, const std::string& value) {
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

}  // namespace

// On false the outputs are left untouched, so callers must test the result before they use the
// sizes.
bool MonitorPresetSize(UINT command, int* width, int* height) {
    SIZE size{};
    if (!GetResolutionForCommand(command, &size)) return false;
    *width = size.cx;
    *height = size.cy;
    return true;
}

// Callers get a reference to the one stored object, so OnCommand changes the settings in place and
// OnUpdate reads the same values.
MonitorTimeDisplay& TimeDisplay() {
    static MonitorTimeDisplay display;
    return display;
}

MonitorFullScreenFlags& FullScreenFlags() {
    static MonitorFullScreenFlags flags;
    return flags;
}

// --- the defaults ---------------------------------------------------------------

bool IMainFrameMonitorServices::SetMonitorSize(int width, int height) {
    if (GetMainGraphicsWindow() == nullptr) {
        TraceLine("Main frame: there is no preview window for the monitor size %d x %d\n", width, height);
        return false;
    }
    return SetPreviewVideoSizeChecked(GetCurrentPI(), width, height);
}

bool IMainFrameMonitorServices::MonitorVideoSize(int* width, int* height) {
    // Without a preview window the outputs stay unset and the answer is false, which makes
    // OnUpdate clear the check mark of a preset.
    if (GetMainGraphicsWindow() == nullptr) return false;
    *width = GetPreviewVideoWidth();
    *height = GetPreviewVideoHeight();
    return true;
}
// The leading :: is required: without it the name would find this member, which takes no argument,
// instead of the global function.
void IMainFrameMonitorServices::RefreshVideoPreview() { ::RefreshVideoPreview(GetCurrentPI()); }

bool IMainFrameMonitorServices::ChooseColour(COLORREF* colour) {
    // The dialog starts from the caller's colour, and that colour is overwritten only after OK.
    CColorDialog dialog(*colour, 0, AfxGetMainWnd());
    if (dialog.DoModal() != IDOK) return false;
    *colour = dialog.GetColor();
    return true;
}

// None and Empty differ for the caller: None leads to a message that no video is selected, while
// Empty ends the command silently. The outputs are written only for Size.
SelectionSize IMainFrameMonitorServices::SelectedObjectSize(int* width, int* height) {
    PlayListEntry* object = FindFirstSelectedObjectOfCurrentProject();
    if (object == nullptr || object->ple_Projekt == nullptr) return SelectionSize::None;
    const uint32_t material = MediaProjectMaterial(object->ple_Projekt);
    FrameSize size;
    // Video is tested before picture, so material with both bits, such as 0x2010, takes the source
    // size and not the media size.
    if ((material & kSelectionVideo) != 0) {
        size = GetObjectSourceSize(object);
    } else if ((material & kSelectionPicture) != 0) {
        size = GetObjectMediaSize(object);
    } else {
        return SelectionSize::None;
    }
    if (size.width <= 0 || size.height <= 0) return SelectionSize::Empty;
    *width = size.width;
    *height = size.height;
    return SelectionSize::Size;
}

void IMainFrameMonitorServices::MonitorToProjectSize(ProjektInfo*) {
    TraceLine("Main frame: the movie's video size comes with the video monitor, not built here\n");
}

void IMainFrameMonitorServices::MonitorToDefaultSize() {
    TraceLine("Main frame: the layout's monitor size is not available in this build\n");
}

void IMainFrameMonitorServices::MonitorToUserSize() {
    TraceLine("Main frame: the resolution dialog of the video monitor is not available in this build\n");
}

void IMainFrameMonitorServices::ToggleMonitorFullScreen() {
    // Asks for the opposite of the present state; a false answer is logged as a missing preview
    // window.
    if (!TransportServices().SetMainPreviewFullScreen(!TransportServices().IsMainPreviewFullScreen()))
        TraceLine("Main frame: there is no preview window for the full screen\n");
}

bool IMainFrameMonitorServices::MonitorFullScreen() { return TransportServices().IsMainPreviewFullScreen(); }

void IMainFrameMonitorServices::ExplorerRunCommand(int operation) {
    TraceLine("Main frame: the media explorer (command %d) is not available in this build\n", operation);
}

bool IMainFrameMonitorServices::FindTutorialVideo(int, std::string*) { return false; }
bool IMainFrameMonitorServices::FindCommercialVideo(int, std::string*) { return false; }

bool IMainFrameMonitorServices::PlayVideo(const std::string& path) { return PlayVideoWithShell(path, false) != 0; }

bool IMainFrameMonitorServices::Ask(const std::string& text, long first, long second) {
    // Only the answer 1, the first button, counts as yes; every other result is a refusal.
    return AskTwoButtons(text.c_str(), first, second, kMonitorQuestionIcon) == 1;
}

void IMainFrameMonitorServices::ShowMessageId(long id) { ShowMessageID(id, MB_OK); }

std::string IMainFrameMonitorServices::DemoDefault() {
    return ReadInstallSetting(kDemoSettingKind, "DEMO_PROJECTS", "DemoDefault", "");
}

std::string IMainFrameMonitorServices::UserDataFile(const std::string& name) { return GetUserDataPath(name.c_str(), 0); }

bool IMainFrameMonitorServices::OpenMovie(const std::string& path) {
    TraceLine("Main frame: opening the movie %s is not available in this build\n", path.c_str());
    return false;
}

void IMainFrameMonitorServices::RunUnavailable(UINT command, const char* what) {
    TraceLine("Main frame: %s (%u) is not available in this build\n", what, command);
}

void IMainFrameMonitorServices::SetResetFlag() {
    // The cast gives null when the application object is absent or of another class, and then no
    // reset is requested.
    if (auto* app = dynamic_cast<CWem4App*>(AfxGetApp())) app->RequestSettingsReset();
}

bool IMainFrameMonitorServices::RequestRestart() { return RequestProgramRestart({}, 0); }

std::string IMainFrameMonitorServices::IniPath() {
    auto* app = dynamic_cast<CWem4App*>(AfxGetApp());
    return app != nullptr ? app->IniPath() : std::string();
}

// The choice is made at each call, so a newly installed service is used from the next call on.
IMainFrameMonitorServices& MainFrameMonitorServices() { return g_monitor != nullptr ? *g_monitor : g_defaultMonitor; }
void SetMainFrameMonitorServices(IMainFrameMonitorServices* services) { g_monitor = services; }

// --- the commands ----------------------------------------------------------------

bool ResetProgramSettings(IMainFrameMonitorServices& services) {
    // Only the name is formed here, for the question: settings.ini would be shown as settings.bak.
    // No file is copied or renamed at this point.
    const std::string backup = std::filesystem::path(services.IniPath()).replace_extension(".bak").string();
    const std::string text = WithMonitorText(LoadMessageText(kStringResetSettingsQuestion), backup);
    // A refusal leaves before the flag is set, so nothing has changed.
    if (!services.Ask(text, kMonitorStringContinue, kMonitorStringCancel)) return false;
    // The flag comes before the restart request, so a shutdown begun by that request already finds
    // it set.
    services.SetResetFlag();
    return services.RequestRestart();
}

void MainFrameMonitorCommands::PlayTutorial(int n) {
    IMainFrameMonitorServices& s = Services();
    const std::string question = WithMonitorText(LoadMessageText(kStringInsertInstallationDisc), GetProductName());
    // Each OK searches again, so a disc inserted while the question was open is found. The loop
    // ends only when a video is found or the question is refused; whether playing succeeded is not
    // checked.
    for (;;) {
        std::string path;
        if (s.FindTutorialVideo(n, &path)) {
            s.PlayVideo(path);
            return;
        }
        if (!s.Ask(question, kMonitorStringOk, kMonitorStringCancel)) return;
    }
}

void MainFrameMonitorCommands::OpenDemoProject() {
    IMainFrameMonitorServices& s = Services();
    const std::string setting = s.DemoDefault();
    if (!setting.empty()) {
        // With the error code, a missing or unreadable path makes is_regular_file answer false
        // instead of throwing.
        std::error_code ec;
        const std::filesystem::path path = s.UserDataFile(setting);
        // The tests run from left to right, so OpenMovie sees only an existing regular file. Any
        // failure, including a refused open, falls through to the one message below.
        if (!path.empty() && std::filesystem::is_regular_file(path, ec) && s.OpenMovie(path.string())) return;
    }
    s.ShowMessageId(kStringNoDemoProject);
}

void MainFrameMonitorCommands::MonitorFromSelection() {
    IMainFrameMonitorServices& s = Services();
    int width = 0, height = 0;
    switch (s.SelectedObjectSize(&width, &height)) {
        case SelectionSize::None: s.ShowMessageId(kStringNoVideoSelected); return;
        case SelectionSize::Empty: return;
        case SelectionSize::Size:
            // The default service reports Size only with positive values; this test holds the same
            // rule for an installed replacement.
            if (width > 0 && height > 0) s.SetMonitorSize(width, height);
            return;
    }
}

// The result tells whether the number belongs here, not whether the action worked: cancelled
// dialogs and failed lookups also return true.
bool MainFrameMonitorCommands::OnCommand(UINT id) {
    IMainFrameMonitorServices& s = Services();
    MonitorTimeDisplay& display = TimeDisplay();
    MonitorFullScreenFlags& fullScreen = FullScreenFlags();
    int width = 0, height = 0;
    if (id >= kFirstMonitorPresetCommand && id <= kLastMonitorPresetCommand) {
        // A number in the range without a known size does nothing, yet is still consumed.
        if (MonitorPresetSize(id, &width, &height)) s.SetMonitorSize(width, height);
        return true;
    }
    if (id >= kFirstTutorialCommand && id <= kLastTutorialCommand) {
        // Numbers count from 1: the first command of the range gives 1, the next 2.
        PlayTutorial(static_cast<int>(id - (kFirstTutorialCommand - 1)));
        return true;
    }
    if (id >= kFirstCommercialCommand && id <= kLastCommercialCommand) {
        std::string path;
        // Unlike a tutorial, a video that is not found ends the command without a question.
        if (s.FindCommercialVideo(static_cast<int>(id - (kFirstCommercialCommand - 1)), &path)) s.PlayVideo(path);
        return true;
    }
    for (const ExplorerRow& row : kExplorerRows)
        if (row.command == id) {
            s.ExplorerRunCommand(row.operation);
            return true;
        }
    for (const UnavailableRow& row : kMonitorUnavailable)
        if (row.command == id) {
            s.RunUnavailable(id, row.what);
            return true;
        }
    switch (id) {
        case 33156:
        case 33157: {
            COLORREF& colour = id == 33156 ? display.background : display.foreground;
            // The dialog works on a copy, so cancelling leaves the stored colour as it was.
            COLORREF chosen = colour;
            if (!s.ChooseColour(&chosen)) return true;
            colour = chosen;
            // The time display is rebuilt before the preview is refreshed, so the new colour is in
            // place when the preview is drawn.
            s.RebuildTimeDisplay();
            s.RefreshVideoPreview();
            return true;
        }
        // The exclusive-or flips this one bit and keeps the others, so a second call restores the
        // earlier state.
        case 33158: display.flags ^= kTimeDisplayThird; s.RefreshVideoPreview(); return true;
        case 33312: display.flags ^= kTimeDisplayCode; s.RefreshVideoPreview(); return true;
        case 33313: display.flags ^= kTimeDisplayTransparent; s.RefreshVideoPreview(); return true;
        case kMonitorFromSelectionCommand: MonitorFromSelection(); return true;
        case 33207: s.MonitorToUserSize(); return true;
        case 33208: s.MonitorToDefaultSize(); return true;
        case 34263: s.ToggleMonitorFullScreen(); return true;
        case 34265:
        case 34267:
            (id == 34265 ? fullScreen.stretch : fullScreen.transportBar) ^= true;
            // The setting is flipped in either state, but a new layout is needed only while the
            // full screen is showing.
            if (s.MonitorFullScreen()) s.RelayoutFullScreen();
            return true;
        case 34266:
            fullScreen.third = !fullScreen.third;
            if (!s.MonitorFullScreen()) s.RefreshVideoPreview();
            return true;
        case 34293: {
            ProjektInfo* pi = GetCurrentPI();
            // Only a current project of type 2 sets the monitor size; without a project, or with
            // another type, the command is consumed with no effect.
            if (pi != nullptr && pi->pi_Type == 2) s.MonitorToProjectSize(pi);
            return true;
        }
        // Consumed without action, so the caller does not see it as unhandled.
        case 34554: return true;
        case kDemoProjectCommand: OpenDemoProject(); return true;
        // The result is dropped: a refused question and a failed restart request both count as
        // handled.
        case kResetSettingsCommand: ResetProgramSettings(s); return true;
        default: return false;
    }
}

bool MainFrameMonitorCommands::OnUpdate(CCmdUI* ui) {
    IMainFrameMonitorServices& s = Services();
    const UINT id = ui->m_nID;
    int width = 0, height = 0;
    if (id >= kFirstMonitorPresetCommand && id <= kLastMonitorPresetCommand) {
        if (!MonitorPresetSize(id, &width, &height)) return true;  // 34981: left as it is
        int shownWidth = 0, shownHeight = 0;
        const bool shown = s.MonitorVideoSize(&shownWidth, &shownHeight);
        // Both sides must match: with 1280 x 720 shown, a 1280 x 1024 preset stays unchecked
        // although the widths agree.
        ui->SetCheck(shown && shownWidth == width && shownHeight == height ? 1 : 0);
        return true;
    }
    if (id >= kFirstCommercialCommand && id <= kLastCommercialCommand) {
        std::string path;
        // Uses the same lookup as the command, so the entry is enabled only when there is a video
        // to play. The path itself is not needed here.
        ui->Enable(s.FindCommercialVideo(static_cast<int>(id - (kFirstCommercialCommand - 1)), &path));
        return true;
    }
    switch (id) {
        case 33391: ui->Enable(s.ExplorerHasChosenMedia()); return true;
        case 33313: ui->SetCheck((TimeDisplay().flags & kTimeDisplayTransparent) != 0 ? 1 : 0); return true;
        case 34263: ui->SetCheck(s.MonitorFullScreen() ? 1 : 0); return true;
        case 34265: ui->SetCheck(FullScreenFlags().stretch ? 1 : 0); return true;
        case 34266: ui->SetCheck(FullScreenFlags().third ? 1 : 0); return true;
        case 34267: ui->SetCheck(FullScreenFlags().transportBar ? 1 : 0); return true;
        // Commands that OnCommand handles but that have no state here, such as 33158, also end at
        // false.
        default: return false;
    }
}
