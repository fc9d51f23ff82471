/*
 * Carries out the frame's tool commands and sets the enabled and checked state of their menu items
 * and buttons. A command enters through OnCommand, which tests id ranges first, then single ids,
 * and hands the work to a service object, while OnUpdate follows the same pattern for the
 * elements. The service object is the one given to the MainFrameTools instance, or else the
 * program-wide one, whose default methods forward to the preview, layout, scanner and settings
 * code. Mouse mode, program settings and the scanner are shared by the whole program, whereas the
 * blink timer of the play button belongs to one MainFrameTools. Settings are changed inside small
 * scopes, so that their lock is released before a service or redraw runs.
 */
#include "app/frame/main_frame_tools.h"

#include <cctype>
#include <memory>
#include <string>

#include "app/frame/current_project.h"
#include "app/frame/frame_services.h"
#include "app/frame/main_frame_movie_commands.h"
#include "app/preview/preview_points.h"
#include "app/preview/transport_commands.h"
#include "app/preview/transport_services.h"
#include "app/preview/ui/output_arrangement_dialog.h"
#include "app/shell/application_profile.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/memory/node_list.h"
#include "core/usage/feature_use.h"
#include "engine/audio/play/play_unit.h"
#include "engine/video/bitmaps/picture_files.h"
#include "engine/video/import/scan_pictures.h"
#include "engine/video/import/scan_settings_dialog.h"
#include "engine/video/import/scan_source_dialog.h"
#include "engine/video/import/scanner.h"
#include "core/messages/app_services.h"
#include "model/arrangement/project_lookup_services.h"
#include "layout/services/layout_service_functions.h"
#include "layout/windows/layout_wnd.h"
#include "layout/workspaces/ui/layout_delete_dialog.h"
#include "layout/workspaces/workspace_commands.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/track_invalidation.h"
#include "model/records/program_settings.h"
#include "model/views/mouse_mode.h"
#include "platform/afx/app.h"
#include "platform/afx/cmd_target.h"
#include "platform/afx/wnd.h"
#include "platform/base/clock.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace {

IMainFrameToolServices g_defaultTools;
// Null means that g_defaultTools answers. The pointer is not owned here, so whoever sets it must
// keep the object alive until it is replaced or set back to null.
IMainFrameToolServices* g_tools = nullptr;

constexpr uint32_t kMouseModeObject = 0x2;
// Stored in the settings when command 482 is chosen; the live mode is set separately from
// MouseModeFromCommand.
constexpr uint32_t kMouseModeRemembered = 0x402;
constexpr UINT kStretchCommand = 485;
constexpr UINT kObjectCommand = 483;
// The one bit of pi_PlayMode that survives when SetPreviewPlayMode puts in a new mode.
constexpr int32_t kPlayModeKeep = 8;
constexpr const char* kThreadedSection = "system";
constexpr const char* kThreadedKey = "ThreadedArrangerHandlingFlags";
constexpr int kThreadedDefault = 31;

// The usage names of the mouse modes 482-488.
constexpr const char* kMouseModeUsage[] = {"Intelli", "Object", "Rubber", "Stretch", "Preview", "Scrubb", "Context"};

// Commands that only hand on to parts not built yet, with what they do.
struct Unavailable {
    UINT command;
    const char* what;
};
// OnCommand searches this table last, so an id that gets its own case or falls into an earlier
// range never reaches its entry here. The texts start in lower case because they also stand in the
// middle of a log line; RunUnavailable raises the first letter for the message box.
constexpr Unavailable kToolUnavailable[] = {
    {33478, "a new disc project"},
    {33470, "loading a disc project"},
    {34174, "loading a disc project"},
    {33471, "saving the disc project"},
    {33479, "saving the disc project under a new name"},
    {33496, "loading a backup copy of the disc project"},
    {33599, "restoring project backups"},
    {36790, "a new disc project"},
    {36791, "loading a disc project"},
    {36792, "saving the disc project"},
    {36793, "saving the disc project under a new name"},
    {34745, "importing files into the disc project"},
    {36858, "importing files into the current movie"},
    {34229, "the logger's control dialog"},
    {34546, "the list of more windows"},
    {34957, "the settings of the background loading"},
    {36789, "importing media files into the project folder"},
    {36825, "cleaning up the project folder"},
    {36843, "the explorer's DVD media view"},
    {36875, "the explorer's media database"},
};

const Unavailable* FindToolUnavailable(UINT id) {
    for (const Unavailable& u : kToolUnavailable)
        if (u.command == id) return &u;
    return nullptr;
}

// One of the three bits is enough. State 0x40001 counts through 0x40000 and 0x110001 through the
// media bit, while the idle state 1 has none of them, and Transport then ignores the winding
// commands.
bool TransportBusy(uint32_t state) { return (state & (kPreviewStateMediaBit | 0x40000u | 0x2u)) != 0; }

// The states in which a media preview transport element is disabled.
bool DisabledInState(UINT id, uint32_t state) {
    // The states are compared as whole values, not as bits. With 0x120001 the start, in and out
    // point elements and rewind are disabled, but fast forward stays enabled; with 0x110001 it is
    // fast forward, to end, 1012 and rewind that are disabled.
    switch (id) {
        case kPreviewToStartCommand:
        case kPreviewSetInCommand:
        case kPreviewSetOutCommand:
        case kPreviewToInCommand:
        case kPreviewToOutCommand: return state == kPreviewStateRequestPending;
        case kPreviewFastForwardCommand:
        case kPreviewToEndCommand:
        case 1012: return state == 0x110001 || state == 0x110002;
        case kPreviewRewindCommand: return state == 0x110001 || state == 0x110002 || state == kPreviewStateRequestPending;
        default: return false;
    }
}

bool IsMediaPreviewTransportElement(UINT id) {
    // The range takes in all ids from 52370 to 52400, including numbers that have no constant.
    // OnUpdate asks this before its switch, so a case for an id in this range would not be reached
    // there.
    return (id >= kPreviewToStartCommand && id <= kPreviewToEndCommand) || id == 33394 || id == 1012;
}

bool IsVirtualProject(const ProjektInfo* pi) { return pi != nullptr && pi->pi_Type == 2; }

}  // namespace

// --- the defaults ---------------------------------------------------------------

void IMainFrameToolServices::RecordFeatureUse(const char* section, const char* key) { vidcraft::RecordFeatureUse(key, section); }

void IMainFrameToolServices::StartContextHelp(HWND frame) {
    // Sent, not posted, so the help command has been handled by the time this returns.
    if (frame != nullptr) ::SendMessage(frame, WM_COMMAND, kContextHelpCommand, 0);
}

void IMainFrameToolServices::RedrawCurrentProjectTracks() {
    ProjektInfo* pi = GetCurrentPI();
    if (pi == nullptr) return;
    SetTracksRedrawState(pi, -1);
    TraceLine("Main frame: the tracks are drawn again once the arranger's drawing is there\n");
}

bool IMainFrameToolServices::IsDrawModeButton(CWnd*) { return false; }
void IMainFrameToolServices::SelectDrawModeButton(CWnd*, UINT) {}
ProjektInfo* IMainFrameToolServices::PreviewProject() { return FrameServices().GetGraphicsProject(); }
ProjektInfo* IMainFrameToolServices::PlayingProject() { return GetPlayingProjectNow(); }
bool IMainFrameToolServices::IsPlaying() { return PlayingProject() != nullptr; }

void IMainFrameToolServices::SetPreviewPlayMode(ProjektInfo* pi, int32_t mode) {
    // Everything but the kept bit is replaced, not merged. With pi_PlayMode 0xC and mode 6 the
    // result is 8 | 6 = 0xE; the old bit 4 is gone.
    if (pi != nullptr) pi->pi_PlayMode = (pi->pi_PlayMode & kPlayModeKeep) | static_cast<uint32_t>(mode);
}

void IMainFrameToolServices::SelectDefaultPlayMode(ProjektInfo* pi) { ::SelectDefaultPlayMode(pi); }

void IMainFrameToolServices::TransportToEnd(ProjektInfo* pi) { GoToEnd(pi); }

void IMainFrameToolServices::PreviewRange(int operation, ProjektInfo* pi) {
    switch (operation) {
        case 0: SetInPointAtCursor(pi); return;
        case 1: SetOutPointAtCursor(pi); return;
        case 2: GoToInPoint(pi); return;
        case 3: GoToOutPoint(pi); return;
        // Operations 4 and 5 end up here with a log line, which fits CanUsePreviewRange returning
        // false and so keeping their buttons disabled.
        default: break;
    }
    TraceLine("Main frame: the preview's range (%d) is not available in this build\n", operation);
}

bool IMainFrameToolServices::CanUsePreviewRange() { return false; }

void IMainFrameToolServices::ApplyToolTips(bool on) {
    TraceLine("Main frame: tool tips %s; the windows follow when they are made again\n", on ? "on" : "off");
}

void IMainFrameToolServices::ToggleAlternateArrangerMode() {
    TraceLine("Main frame: the alternative arranger mode is switched by the project views, not built here\n");
}

void IMainFrameToolServices::RedrawProjectTracks(ProjektInfo* pi) {
    // A null project gives a null first track, so the loop body does not run. The same holds for
    // an empty list.
    for (auto* t = pi != nullptr ? ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList) : nullptr; t != nullptr;
         t = ListNextAs(t))
        InvalidateTrackView(t, -1);
}

// The user asked for it: the message says that the part is missing.
void IMainFrameToolServices::RunUnavailable(UINT command, const char* what) {
    TraceLine("Main frame: %s (%u) is not available in this build\n", what, command);
    std::string text = what;
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 can have. "a new disc project" becomes "A new disc project is not
    // available in this version of the program."
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    ShowMessage((text + " is not available in this version of the program.").c_str());
}

uint32_t IMainFrameToolServices::TickCount() { return plat::clock::TickCount(); }

void IMainFrameToolServices::KickIdle() {
    // Posted so that it returns at once and wakes the message loop, which then runs the update
    // handlers again. SetPlayCheck depends on this to see the next phase of the blinking when no
    // other input arrives.
    if (CWnd* main = AfxGetMainWnd(); main != nullptr) ::PostMessage(main->GetSafeHwnd(), WM_KICKIDLE, 0, 0);
}

int IMainFrameToolServices::ThreadedHandlingFlags() {
    return AppGetIniInt(kThreadedSection, kThreadedKey, kThreadedDefault);
}

void IMainFrameToolServices::SetThreadedHandlingFlags(int flags) {
    // A failed write is only logged; the caller gets no sign that the flags were not stored.
    if (!AppWriteIniInt(kThreadedSection, kThreadedKey, flags, nullptr))
        TraceLine("Main frame: the background loading switch has no settings file to go to\n");
}

namespace {
// The frame's scanner, made by the first scan command and kept until the program ends.
std::unique_ptr<CTwain> g_frameScanner;
constexpr UINT kStringScannerNotConnected = 5109;
constexpr long kStringScanDefaultName = 3519;  // "Photo"
constexpr int kScanFolderKind = 8;
constexpr int32_t kScanAlternateInsertFlag = 0x10000000;
// The pictures of this scan are saved without asking again.
bool g_scanAutoName = false;
}  // namespace

void IMainFrameToolServices::SelectScanSource(HWND frame) {
    // The same scanner object is used by later scans, so the source chosen here is the one that
    // Scan acquires from.
    if (!g_frameScanner) g_frameScanner = std::make_unique<CTwain>();
    ChooseScanSource(*g_frameScanner, frame);
}

// Asks without making a scanner. Before the first scanner command, and again after
// ReleaseFrameScanner, the answer is false and the scan command is disabled.
bool IMainFrameToolServices::ScannerKnowsSource() { return g_frameScanner && g_frameScanner->KnowsSource(); }

void IMainFrameToolServices::Scan(HWND frame) {
    if (!g_frameScanner) {
        g_frameScanner = std::make_unique<CTwain>();
        // Runs only when the scan command itself makes the scanner; one made by SelectScanSource
        // is used as it is. A failed Bind does not end the scan here: Acquire is still called and
        // its answer decides about the message.
        if (g_frameScanner->Bind(frame)) g_frameScanner->LookUpDefaultSource();
    }
    // Must come before Acquire: the flag may still be set from the scan before, and its pictures
    // would then be saved without the dialog.
    g_scanAutoName = false;
    int answer = g_frameScanner->Acquire(-1);
    // One second attempt with another argument, not a loop. If that also answers kAcquireRetry,
    // the user gets message 5109 like for any answer other than pictures.
    if (answer == kAcquireRetry) answer = g_frameScanner->Acquire(1);
    if (answer != kAcquirePictures) ShowMessageID(kStringScannerNotConnected, MB_OK);
}

// A picture that arrives after this is dropped by HandleFrameScannedPicture, since there is no
// scanner left to tell its size.
void ReleaseFrameScanner() { g_frameScanner.reset(); }

bool HandleFrameScannedPicture(HWND frame, WPARAM picture) {
    const auto* packed = reinterpret_cast<const uint8_t*>(picture);
    // The scanner vouches for the pointer by giving its size. Zero means no scanner or a picture
    // it does not recognise, and the memory is then not touched further.
    const size_t bytes = g_frameScanner ? g_frameScanner->PictureBytes(packed) : 0;
    if (bytes == 0) {
        TraceLine("Main frame: a scanned picture that is not the scanner's is dropped\n");
        return false;
    }
    ProjektInfo* pi = GetCurrentPI();
    IAppServices& ini = AppServices();
    ScanSaveSettings settings;
    // These values are the starting point. They fill the dialog when it is shown, and are used
    // directly when this scan has already been switched to automatic names.
    settings.folder = ProjectLookupServices().GetFolderByType(kScanFolderKind, pi);
    settings.name = ini.GetIniText("Twain Settings", "FileName", LoadMessageText(kStringScanDefaultName));
    settings.format = ini.GetIniInt("Twain Settings", "FileFormat", kScanFormatBmp);
    settings.autoName = g_scanAutoName;
    if (!g_scanAutoName) {
        CTwainSettingsDlg dialog(CWnd::FromHandle(frame), settings.folder, settings.name, settings.format, false,
                                 vidcraft::video::ScannerJpegQuality());
        // Cancelling drops just this picture. g_scanAutoName stays false, so the next picture of
        // the scan opens the dialog again.
        if (dialog.DoModal() != IDOK) return false;
        settings.folder = dialog.Folder();
        settings.name = dialog.Name();
        settings.format = dialog.Format();
        // Set for this picture and remembered for the following ones, which then skip the dialog
        // until Scan clears the flag.
        settings.autoName = g_scanAutoName = dialog.AutoName();
    }
    std::string path;
    if (StoreScannedPicture(packed, bytes, settings, path) != ScanStoreResult::kSaved) return false;
    // A copy: the insertion reads the settings itself, under their lock.
    const bool alternate = (ProgramSettingsSnapshot().Flags & kScanAlternateInsertFlag) != 0;
    // The file has been written by now and is not removed when the insertion fails, so false can
    // still mean that a picture lies on the disk.
    if (InsertScannedPicture(pi, path, alternate) == nullptr) {
        TraceLine("Main frame: the scanned picture %s was saved but not inserted\n", path.c_str());
        return false;
    }
    return true;
}

void IMainFrameToolServices::ShowExplorerDatabase() {
    TraceLine("Main frame: the explorer's media database is not available in this build\n");
}

bool IMainFrameToolServices::SaveWorkspace() { return layout::SaveLayoutAs() != nullptr; }
bool IMainFrameToolServices::DeleteWorkspace() { return layout::DeleteLayoutWithDialog(); }
void IMainFrameToolServices::UpdateDeleteWorkspace(CCmdUI* ui) { layout::UpdateDeleteLayoutCommand(ui); }
bool IMainFrameToolServices::LoadWorkspace(UINT command) { return layout::SelectLayoutByCommand(command); }
bool IMainFrameToolServices::ResetWindowArrangement() { return layout::ResetCurrentLayoutToPreset(); }
void IMainFrameToolServices::ChooseOutputArrangement(HWND frame) {
    RunOutputArrangementDialog(CWnd::FromHandle(frame));
}

// Looked up on each call, so a replaced service object takes effect with the next command without
// rebuilding MainFrameTools.
IMainFrameToolServices& MainFrameToolServices() { return g_tools != nullptr ? *g_tools : g_defaultTools; }
void SetMainFrameToolServices(IMainFrameToolServices* services) { g_tools = services; }

// --- mouse modes ----------------------------------------------------------------

int32_t SetMouseModeCommand(UINT command, HWND frame, IMainFrameToolServices& services) {
    // Has to be read before SetMouseMode below, because both the return value and the redraw test
    // need the mode that is being left.
    const int32_t oldCommand = CommandFromMouseMode(GetMouseMode());
    if (command >= kFirstMouseModeCommand && command <= kMouseCommandContextHelp)
        services.RecordFeatureUse("MOUSE_MODE", kMouseModeUsage[command - kFirstMouseModeCommand]);
    const uint32_t bits = MouseModeFromCommand(static_cast<int32_t>(command));
    // Just these two modes are written to the settings. Choosing another one, such as stretch,
    // changes the live mode and leaves the stored one as it was.
    if (command == kObjectCommand || command == kFirstMouseModeCommand) {
        ProgramSettingsAccess settings;
        settings->MouseMode = static_cast<int32_t>(command == kObjectCommand ? kMouseModeObject : kMouseModeRemembered);
    }
    // Help leaves the current mode in place, so the user is back in it once the help is over.
    if (bits == kMouseModeContextHelp) {
        services.StartContextHelp(frame);
    } else {
        SetMouseMode(bits);
    }
    // Both entering and leaving the stretch mode need a redraw, as its handles must appear and
    // disappear. Going from 485 to 482 redraws; going from 482 to 483 does not.
    if (command == kStretchCommand || oldCommand == static_cast<int32_t>(kStretchCommand))
        services.RedrawCurrentProjectTracks();
    return oldCommand;
}

void MainFrameTools::UpdateMouseMode(CCmdUI* ui) {
    if (ui->m_pOther == nullptr) return;  // a menu item keeps its state
    const uint32_t k = MouseModeFromCommand(static_cast<int32_t>(ui->m_nID));
    const bool current = GetMouseMode() == k;
    // Draw-mode buttons share one place, so they are shown or hidden instead of checked, and the
    // early return keeps SetCheck away from them.
    if (Services().IsDrawModeButton(ui->m_pOther)) {
        // Only the button of the current mode is visible.
        if (current) Services().SelectDrawModeButton(ui->m_pOther, ui->m_nID);
        ui->m_pOther->ShowWindow(current ? SW_SHOW : SW_HIDE);
        return;
    }
    ui->SetCheck(current ? 1 : 0);
}

// --- the media preview's transport -----------------------------------------------

void MainFrameTools::SetPlayCheck(CCmdUI* ui, uint32_t state) {
    // A play range mode of 2 or a state from 0x110001 to 0x110003 gives the third check state
    // instead of blinking. Clearing blinking_ lets a later blink start with its full time.
    if (TransportServices().PlayRangeMode() == 2 || (state >= 0x110001 && state <= 0x110003)) {
        blinking_ = false;
        ui->SetCheck(2);
        return;
    }
    const uint32_t now = Services().TickCount();
    // The start time is taken once. blinking_ stays true after the time is up, otherwise each
    // further update would start the blinking anew.
    if (!blinking_) {
        blinking_ = true;
        blinkStart_ = now;
    }
    // Unsigned subtraction gives the right distance even when the tick counter wraps round between
    // the two readings.
    const uint32_t elapsed = now - blinkStart_;
    if (elapsed < kPlayBlinkMs) {
        // With kPlayBlinkMs at 1750 the button is lit from 0 to 499 ms, dark to 999, lit to 1499,
        // and dark from then on. At 1200 ms, 1200 % 1000 = 200 gives lit.
        ui->SetCheck(elapsed % 1000 < 500 ? 1 : 0);
        Services().KickIdle();
    } else {
        ui->SetCheck(0);
    }
}

void MainFrameTools::UpdateMediaPreviewTransport(CCmdUI* ui, uint32_t state, UINT playCommand) {
    if ((state & kPreviewStateMediaBit) == 0) {
        ui->Enable(FALSE);
        ui->SetCheck(0);
        // Leaving the media preview ends the blinking, but just through the play element. Updates
        // of the other buttons must not disturb its timer.
        if (ui->m_nID == playCommand) blinking_ = false;
        return;
    }
    ui->Enable(!DisabledInState(ui->m_nID, state));
    if (ui->m_nID == playCommand) SetPlayCheck(ui, state);
}

void MainFrameTools::Transport(UINT id) {
    IMainFrameToolServices& s = Services();
    ITransportServices& transport = TransportServices();
    ProjektInfo* preview = s.PreviewProject();
    switch (id) {
        case kPreviewPlayRangeCommand:
        case kPreviewPlayHereCommand: {
            if (s.IsPlaying()) {
                // Both play commands here start but do not stop: if the preview's own project is
                // already playing nothing happens. Another playing project is stopped first, then
                // the preview is started.
                ProjektInfo* playing = s.PlayingProject();
                if (playing == preview) return;
                transport.StopPreview(playing);
            }
            if (preview == nullptr) return;
            // The mode must be in the project before TogglePlayback starts it. 6 goes with the
            // range command, 4 with the one that plays from here.
            s.SetPreviewPlayMode(preview, id == kPreviewPlayRangeCommand ? 6 : 4);
            transport.TogglePlayback(preview);
            return;
        }
        case kPreviewPlayCommand:
            if (s.IsPlaying()) {
                // Fetched before the stop, because afterwards the comparison could no longer tell
                // which project had been playing. If it was the preview's, this press was meant as
                // a stop and nothing is started.
                ProjektInfo* playing = s.PlayingProject();
                transport.StopPreview(playing);
                if (playing == preview) return;
            }
            if (preview == nullptr) return;
            s.SelectDefaultPlayMode(preview);
            transport.TogglePlayback(preview);
            return;
        case kPreviewStopCommand:
            if (preview != nullptr) transport.StopPreview(preview);
            return;
        default: break;
    }
    // The commands below act on the current project, not on the preview's, and do nothing while
    // the state has no busy bit. The play and stop commands above return before this test.
    if (!TransportBusy(transport.PreviewState())) return;
    ProjektInfo* current = GetCurrentPI();
    switch (id) {
        case kPreviewToStartCommand: transport.TransportToStart(current); break;
        case kPreviewToEndCommand: s.TransportToEnd(current); break;
        case kPreviewFastForwardCommand: transport.TransportFastForward(current); break;
        case kPreviewRewindCommand: transport.TransportRewind(current); break;
        default: break;
    }
}

// --- display switches -------------------------------------------------------------

void MainFrameTools::FlipSetting(UINT id) {
    IMainFrameToolServices& s = Services();
    switch (id) {
        case 33261: {
            bool on = false;
            {
                ProgramSettingsAccess settings;
                settings->Flags2 ^= kFlags2ToolTips;
                // Read back while the settings are still held, so the value passed on is the
                // result of this very flip.
                on = (settings->Flags2 & kFlags2ToolTips) != 0;
            }
            s.ApplyToolTips(on);
            return;
        }
        case 34309: s.ToggleAlternateArrangerMode(); return;
        case 34410: {
            {
                ProgramSettingsAccess settings;
                settings->DrawModeArranger ^= kDrawModeArrangerTransitionIcons;
            }
            ProjektInfo* pi = GetCurrentPI();
            // Other projects get no redraw from here after the switch; the test also covers a null
            // project.
            if (IsVirtualProject(pi)) s.RedrawProjectTracks(pi);
            return;
        }
        case 35006: {
            // From the default 31 the flip gives 30, switching off, and no permission is asked.
            // From 30 it gives 31; if the check refuses, the bit is cleared again and 30 is
            // written back. The other four switches keep their values either way.
            int flags = s.ThreadedHandlingFlags() ^ kThreadedPreviewLoading;
            if ((flags & kThreadedPreviewLoading) != 0 && !s.CheckThreadedHandlingAllowed())
                flags &= ~kThreadedPreviewLoading;
            s.SetThreadedHandlingFlags(flags);
            return;
        }
        case 8044: {
            {
                ProgramSettingsAccess settings;
                settings->Flags6 ^= kFlags6DiscMakerAlternate;
            }
            s.RefreshDiscMaker();
            return;
        }
        default: return;
    }
}

// --- the commands and their rules --------------------------------------------------

bool MainFrameTools::OnCommand(UINT id, HWND frame) {
    IMainFrameToolServices& s = Services();
    if (id >= kFirstMouseModeCommand && id <= kLastMouseModeCommand) {
        TraceLine("MouseMode %ld\n", static_cast<long>(id));
        SetMouseModeCommand(id, frame, s);
        return true;
    }
    if (id == kToggleMouseModeCommand) {
        // The toggle has two targets: from any mode other than object it goes to object, and from
        // object to 482. The mode used before object is not restored.
        SetMouseModeCommand(GetMouseMode() != kMouseModeObject ? kObjectCommand : kFirstMouseModeCommand, frame, s);
        return true;
    }
    switch (id) {
        case kPreviewToStartCommand:
        case kPreviewFastForwardCommand:
        case kPreviewRewindCommand:
        case kPreviewPlayRangeCommand:
        case kPreviewStopCommand:
        case kPreviewPlayHereCommand:
        case kPreviewPlayCommand:
        case kPreviewToEndCommand: Transport(id); return true;
        // Ids 33396 to 33399 are second ids for the in and out point commands and share their
        // operations 0 to 3.
        case 33396:
        case kPreviewSetInCommand: s.PreviewRange(0, s.PreviewProject()); return true;
        case 33397:
        case kPreviewSetOutCommand: s.PreviewRange(1, s.PreviewProject()); return true;
        case 33398:
        case kPreviewToInCommand: s.PreviewRange(2, s.PreviewProject()); return true;
        case 33399:
        case kPreviewToOutCommand: s.PreviewRange(3, s.PreviewProject()); return true;
        case 33400: s.PreviewRange(4, s.PreviewProject()); return true;
        case 34663:
            s.RecordFeatureUse("ARRANGER_ACTIONS", "VOVEV_Insert_take_into_arrangement");
            s.PreviewRange(5, s.PreviewProject());
            return true;
        case 33261:
        case 34309:
        case 34410:
        case 35006:
        case 8044: FlipSetting(id); return true;
        case kSelectScanSourceCommand: s.SelectScanSource(frame); return true;
        case kScanCommand: s.Scan(frame); return true;
        // The results of the workspace services are not passed on. True tells the caller that the
        // command belongs here, even if the user cancelled or nothing changed.
        case 36841: s.SaveWorkspace(); return true;
        case 36842: s.DeleteWorkspace(); return true;
        case 36870: s.ResetWindowArrangement(); return true;
        case kOutputArrangementCommand: s.ChooseOutputArrangement(frame); return true;
        case 36880: ActivateNextChildLayoutWindow(); return true;
        case 35208: s.ShowExplorerDatabase(); return true;
        case kImportMovieIntoDiscCommand:
            MainFrameMovieCommands().ImportMovieIntoDiscProject();
            s.RecordFeatureUse("DISC_PROJECT", "UseMovieImport");
            return true;
        default: break;
    }
    // Reserves 100 consecutive ids for the layouts; the whole block counts as handled, whatever
    // LoadWorkspace answers.
    if (id >= layout::kLayoutCommandFirst && id < layout::kLayoutCommandFirst + 100) {
        s.LoadWorkspace(id);
        return true;
    }
    if (const Unavailable* u = FindToolUnavailable(id)) {
        s.RunUnavailable(id, u->what);
        return true;
    }
    // The caller can offer the command to another handler, as nothing has been done with it.
    return false;
}

bool MainFrameTools::OnUpdate(CCmdUI* ui) {
    const UINT id = ui->m_nID;
    IMainFrameToolServices& s = Services();
    if (id >= kFirstMouseModeCommand && id <= kLastMouseModeCommand) {
        UpdateMouseMode(ui);
        return true;
    }
    if (id == kToggleMouseModeCommand) {
        // Checked by the live mode, so it follows mode changes made through the single commands
        // too.
        ui->SetCheck(GetMouseMode() == kMouseModeObject ? 1 : 0);
        return true;
    }
    if (IsMediaPreviewTransportElement(id)) {
        UpdateMediaPreviewTransport(ui, TransportServices().PreviewState(), kPreviewPlayCommand);
        return true;
    }
    // One setting read under the settings' lock.
    const auto setting = [](int32_t ProgramSettings::*field) {
        // The access object lives until the value has been copied out, so the lock is not held
        // while the element is updated.
        ProgramSettingsAccess settings;
        return (*settings).*field;
    };
    switch (id) {
        case kPreviewControlCommand: {
            const uint32_t state = TransportServices().PreviewState();
            ui->Enable(state != kPreviewStateArrangement && state != kPreviewStateMonitor);
            // For the idle state 1 the element is enabled and unchecked; for 0x40001 it is
            // disabled and unchecked; for 0x110001 it is enabled and gets the third check state.
            const bool plain = state == kPreviewStateIdle || state == 2 || state == kPreviewStateArrangement ||
                               state == kPreviewStateMonitor;
            ui->SetCheck(plain ? 0 : 2);
            return true;
        }
        case 33400:
        case 33401:
        case 34663: ui->Enable(s.CanUsePreviewRange()); return true;
        case 33261: ui->SetCheck((setting(&ProgramSettings::Flags2) & kFlags2ToolTips) != 0 ? 1 : 0); return true;
        case 34309: ui->SetCheck((setting(&ProgramSettings::DrawModeArranger) & kDrawModeArrangerAlternate) != 0 ? 1 : 0); return true;
        case 34410:
            ui->Enable(TRUE);
            ui->SetCheck((setting(&ProgramSettings::DrawModeArranger) & kDrawModeArrangerTransitionIcons) != 0 ? 1 : 0);
            return true;
        case 35006: {
            const int flags = s.ThreadedHandlingFlags();
            // Checked just when all five low bits are set. The command flips bit 1 alone, so with
            // flags at 29 (binary 11101) it gives 28 and then 29 again, and the item stays
            // unchecked throughout.
            ui->SetCheck((flags & kThreadedAllSwitches) == kThreadedAllSwitches ? 1 : 0);
            return true;
        }
        // The check is the reverse of the bit: it shows while the alternate flag is clear.
        case 8044: ui->SetCheck((setting(&ProgramSettings::Flags6) & kFlags6DiscMakerAlternate) == 0 ? 1 : 0); return true;
        case 36842: s.UpdateDeleteWorkspace(ui); return true;
        case kScanCommand: ui->Enable(s.ScannerKnowsSource()); return true;
        case 33076:
        case 33077:
        case 33257:
        case 34659:
        case 34660: ui->Enable(s.PreviewProject() != nullptr); return true;
        // False leaves the element untouched. Many commands of OnCommand, such as 36841, have no
        // rule here and end up at this line.
        default: return false;
    }
}
