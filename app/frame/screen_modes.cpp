/*
 * Switches the main window between its screens and keeps the number of the current one. A switch
 * leaves the old screen, stores the new mode, runs the entry steps of the new screen and then
 * updates title and shortcuts. The surrounding parts are reached through a replaceable services
 * object whose defaults forward to the program's own functions. When the burning screen cannot
 * open, a second switch inside the first brings another screen back, so the order of storing the
 * mode and opening matters.
 */
#include "app/frame/screen_modes.h"

#include "app/dialogs/shortcuts/shortcut_activation.h"
#include "app/frame/current_project.h"
#include "app/frame/main_frame.h"
#include "app/frame/main_frame_access.h"
#include "capture/capture_services.h"
#include "core/log/logger.h"
#include "disc/disc_services.h"
#include "engine/video/output/output_draw.h"
#include "fx/effect_pages_services.h"
#include "gui/dialogs/darken_wnd_provider.h"
#include "gui/widgets/skin_dialog/skin_dialog.h"
#include "layout/services/layout_service_functions.h"
#include "model/projects/saving/saver_services.h"
#include "model/records/program_settings.h"
#include "model/records/sample_memory_playback.h"
#include "platform/afx/cmd_target.h"
#include "platform/ui/window.h"

namespace {

IMainScreenServices g_screenDefaults;
IMainScreenServices* g_screenServices = nullptr;

}  // namespace

// --- the parts around the frame ------------------------------------------------

ProjektInfo* IMainScreenServices::CurrentProject() { return GetCurrentPI(); }

void IMainScreenServices::SetExplorerPagesActive(bool active) { EffectPagesServices().SetExplorerPagesActive(active); }

void IMainScreenServices::LeaveDiscMaker(ProjektInfo* pi, bool destroy) { DiscServices().LeaveDiscMaker(pi, destroy); }

int IMainScreenServices::OpenDiscMakerScreen(int flags) { return DiscServices().OpenDiscMakerScreen(flags); }

int IMainScreenServices::OpenDiscMaker(ProjektInfo* pi, int flags, int request, int value) {
    return DiscServices().OpenDiscMaker(pi, flags, request, value);
}

bool IMainScreenServices::DarkenAfterBurnScreen() {
    return (ProgramSettingsAccess()->Flags6 & kDarkenAfterBurnScreen) != 0;
}

// The overlay is found by a cast from the frame, so a frame without that interface, or a null one,
// only gets the log line.
void IMainScreenServices::EnableDarkening(CWnd* frame, bool on) {
    if (auto* provider = dynamic_cast<CQZ_DarkenWndProvider*>(frame)) {
        provider->Enable(on);
        return;
    }
    TraceLine("Main screen: the main frame has no darkening overlay to %s\n", on ? "enable" : "disable");
}

void IMainScreenServices::SetDVLiveOutput(ProjektInfo* pi, bool start, bool redraw) {
    CaptureServices().SetDVLiveOutput(pi, start, redraw);
}

void IMainScreenServices::SetLayoutWindowsEditFlag(bool onEditScreen) {
    layout::SetLayoutWindowsEditFlag(onEditScreen ? 1 : 0);
}

void IMainScreenServices::ActivateLayout(int number) { layout::ActivateLayout(number); }

uint32_t IMainScreenServices::LayoutVisibleWindows() {
    return static_cast<uint32_t>(layout::GetLayoutVisibleWindows());
}

bool IMainScreenServices::SelectFirstExplorerPage() {
    // The media explorer with its pages is not part of this build.
    TraceLine("Main screen: no media explorer to show its first page\n");
    return false;
}

bool IMainScreenServices::IsPlaybackRunning() { return SaverServices().IsPlaybackRunning(); }

void IMainScreenServices::StopPlayback(uint32_t flags) { ::StopPlayback(flags); }

// Hides the window without destroying it; with no preview window there is nothing to do.
void IMainScreenServices::HideMainPreviewWindow() {
    if (const HWND preview = SkinDialogServices().GetMainGraphicsWindow()) ::ShowWindow(preview, SW_HIDE);
}

bool IMainScreenServices::RealtimeDVPlayout() { return ProgramSettingsAccess()->RealtimeDVPlayoutMode != 0; }

void IMainScreenServices::RefreshVideoPreview(ProjektInfo* pi) { ::RefreshVideoPreview(pi); }

void IMainScreenServices::UpdateTitle(CWnd* frame) {
    if (auto* main = dynamic_cast<CMainFrame*>(frame)) main->OnUpdateFrameTitle(TRUE);
}

void IMainScreenServices::UpdateShortcutsForScreen(int mode) { ::UpdateShortcutsForScreen(mode); }

// A switch holds this reference to its end, so a replaced services object must outlive any switch
// still running.
IMainScreenServices& MainScreenServices() { return g_screenServices != nullptr ? *g_screenServices : g_screenDefaults; }
void SetMainScreenServices(IMainScreenServices* services) { g_screenServices = services; }

// --- the switch ----------------------------------------------------------------

int MainScreenModes::SetMainScreenMode(int mode, int flags) {
    if (!IsMainScreenMode(mode)) return 0;
    // Storing alone runs no leave or entry steps, and a later switch to the stored mode then
    // returns early as already shown.
    if ((flags & kSwitchScreen) != 0) SwitchMainScreen(kFirstScreenCommand + static_cast<UINT>(mode));
    else mode_ = mode;
    return 1;
}

// Undoes what entering a screen set up. Only the editing and burning screens have something to
// undo; the others, and -1 before the first switch, pass through.
void MainScreenModes::LeaveScreen(int old, ProjektInfo* pi) {
    IMainScreenServices& services = MainScreenServices();
    switch (old) {
        case kMainScreenEdit: services.SetExplorerPagesActive(false); break;
        case kMainScreenBurn:
            services.LeaveDiscMaker(pi, false);
            if (services.DarkenAfterBurnScreen()) services.EnableDarkening(&frame_, true);
            break;
        default: break;
    }
}

// Needs mode_ to be the burning screen already, or the switch back would be taken for no change.
// Its target is never the burning screen, so the nested switch cannot fail the same way again: old
// 2 returns to 2, while old -1 or 1 goes to 0. The nested switch also leaves the burning screen,
// which hides the disc maker and may enable the darkening again.
void MainScreenModes::FallBackFromBurnScreen(int old) {
    // Before the first screen there is none to go back to: the editing
    // screen is shown rather than a burning screen that is not.
    SetMainScreenMode(IsMainScreenMode(old) && old != kMainScreenBurn ? old : kMainScreenEdit, kSwitchScreen);
}

void MainScreenModes::SwitchMainScreen(UINT command) {
    // Command 1076 gives 2, while 1080 gives 6 and is refused. The signed casts let a command
    // below 1074 become negative and be refused too.
    const int wanted = static_cast<int>(command) - static_cast<int>(kFirstScreenCommand);
    if (!IsMainScreenMode(wanted)) {
        TraceLine("Main screen: command %u names no screen\n", static_cast<unsigned>(command));
        return;
    }
    const int old = mode_;
    // Choosing the shown screen again must not run its leave and entry steps a second time.
    if (wanted == old) return;
    IMainScreenServices& services = MainScreenServices();
    ProjektInfo* pi = services.CurrentProject();
    LeaveScreen(old, pi);
    if (old == kMainScreenEdit) services.SetDVLiveOutput(pi, false, true);
    // Stored before the entry steps because the fall-back from the burning screen starts from this
    // value.
    mode_ = wanted;
    switch (wanted) {
        case kMainScreenEdit:
            services.SetLayoutWindowsEditFlag(true);
            services.ActivateLayout(layout::LayoutIdForScreen(kMainScreenEdit));
            PrepareEditScreen();
            services.SetExplorerPagesActive(true);
            // The first page is selected only if the layout just activated shows the explorer, so
            // this check has to follow the activation.
            if ((services.LayoutVisibleWindows() & kLayoutExplorerWindow) != 0) services.SelectFirstExplorerPage();
            break;
        case kMainScreenBurn:
            services.SetLayoutWindowsEditFlag(false);
            // Playback stops before the disc maker opens, and stays stopped even if the opening
            // fails.
            if (services.IsPlaybackRunning()) services.StopPlayback(kScreenStopPlaybackFlags);
            services.EnableDarkening(&frame_, false);
            if (services.OpenDiscMakerScreen(0) == 0) {
                // The disc part has said why; its screen is not shown. The
                // switch back tells the title and the shortcuts.
                FallBackFromBurnScreen(old);
                return;
            }
            break;
        // The other two screens have no entry steps here and go straight on to the title and
        // shortcuts.
        default: break;
    }
    services.UpdateTitle(&frame_);
    services.UpdateShortcutsForScreen(mode_);
}

void MainScreenModes::OnScreenModeCommand(UINT command) {
    // 8051 gives mode 1. A command below 8050 wraps around and turns negative in the cast, which
    // the mode check refuses.
    SetMainScreenMode(static_cast<int>(command - kFirstScreenModeCommand), kSwitchScreen);
}

void MainScreenModes::UpdateScreenCommand(CCmdUI* ui) const {
    const int mode = static_cast<int>(ui->m_nID) - static_cast<int>(kFirstScreenCommand);
    ui->Enable(IsMainScreenMode(mode));
    // Before the first switch the mode is -1, so none of the screen commands is checked.
    ui->SetCheck(mode == mode_ ? 1 : 0);
}

void MainScreenModes::UpdateScreenModeCommand(CCmdUI* ui) const {
    ui->SetCheck(static_cast<int>(ui->m_nID - kFirstScreenModeCommand) == mode_ ? 1 : 0);
}

int MainScreenModes::SwitchToDiscMaker(bool withFlag) {
    IMainScreenServices& services = MainScreenServices();
    if (mode_ != kMainScreenBurn) SwitchMainScreen(kFirstScreenCommand + kMainScreenBurn);
    // The burning screen did not open (the switch went back): no disc maker either.
    if (mode_ != kMainScreenBurn) return 0;
    // Needed when the burning screen was already shown: no switch ran then, so nothing has stopped
    // the playback yet.
    if (services.IsPlaybackRunning()) services.StopPlayback(kScreenStopPlaybackFlags);
    services.HideMainPreviewWindow();
    // Without a project the burning screen stays shown, but no disc maker is opened on it.
    if (ProjektInfo* pi = services.CurrentProject())
        services.OpenDiscMaker(pi, 0, withFlag ? kDiscMakerRequestWithFlag : kDiscMakerRequestPlain, 0);
    return 0;
}

int MainScreenModes::SwitchToDiscMakerWithRequest(int request, int value) {
    IMainScreenServices& services = MainScreenServices();
    const int old = mode_;
    ProjektInfo* pi = services.CurrentProject();
    // From the burning screen this hides the open disc maker before it is opened anew with the
    // request. It may also enable the darkening, so the call that disables it has to come later.
    LeaveScreen(old, pi);
    mode_ = kMainScreenBurn;
    if (services.IsPlaybackRunning()) services.StopPlayback(kScreenStopPlaybackFlags);
    services.EnableDarkening(&frame_, false);
    // A missing project counts as a failed opening and takes the same way back.
    const int opened = pi != nullptr ? services.OpenDiscMaker(pi, 0, request, value) : 0;
    if (opened == 0) {
        // No disc maker: the mode must not say the burning screen is shown.
        FallBackFromBurnScreen(old);
        return 0;
    }
    services.UpdateShortcutsForScreen(mode_);
    return opened;
}

void MainScreenModes::PrepareEditScreen() {
    IMainScreenServices& services = MainScreenServices();
    ProjektInfo* pi = services.CurrentProject();
    if (pi == nullptr) return;
    // The DV output starts only when both conditions hold; the preview is refreshed for any
    // current project.
    if (services.IsLauncherActive() && services.RealtimeDVPlayout()) services.SetDVLiveOutput(pi, true, true);
    services.RefreshVideoPreview(pi);
}

// --- the program's main frame ----------------------------------------------------

int GetMainScreenMode() {
    CMainFrame* frame = GetMainFrame();
    // The 0 without a frame is also the editing screen's number, so a caller cannot tell the two
    // apart.
    return frame != nullptr ? frame->ScreenModes().Mode() : 0;
}

int SetMainScreenModeGlobal(int mode, int flags) {
    CMainFrame* frame = GetMainFrame();
    // Here 0 can mean a missing frame or a refused mode. A 1 says the mode was valid, not that its
    // screen is shown, since a burning screen that fails to open falls back.
    return frame != nullptr ? frame->ScreenModes().SetMainScreenMode(mode, flags) : 0;
}
