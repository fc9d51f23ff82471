/*
 * Hands the main frame's private messages to a replaceable set of services.
 * DispatchMainFrameTableMessage unpacks the parameters, calls one service method and sets the
 * message's answer; the default methods forward to the program's engine, online and saving
 * functions, or log once that a part is not available and drop the request. The trim and program
 * link handlers are consulted by the default methods only, so a service set that overrides those
 * methods bypasses them. The restart registration and the main window's class name are prepared
 * here as well.
 */
#include "app/frame/main_frame_messages.h"

#include <atomic>
#include <cstring>

#include "app/frame/current_project.h"
#include "app/frame/main_frame_access.h"
#include "app/frame/main_frame_device_events.h"
#include "app/frame/main_frame_online_route.h"
#include "app/frame/main_frame_tools.h"
#include "app/shell/shut_down_services.h"
#include "app/widgets/requester/skinned_requester.h"
#include "core/events/program_events.h"
#include "core/files/path_helpers_names.h"
#include "core/log/logger.h"
#include "core/system/system_info.h"
#include "core/system/version_info.h"
#include "engine/audio/play/play_display.h"
#include "engine/audio/play/play_unit.h"
#include "engine/video/export/export_user_interface.h"
#include "engine/video/transitions/transition_files.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/projects/saving/project_saver.h"
#include "platform/afx/wnd.h"
#include "platform/ui/registered_messages.h"
#include "platform/ui/window.h"

namespace {

IMainFrameMessageServices defaultServices;
// Not owned: an installed set has to outlive its use here. Null selects the defaults.
IMainFrameMessageServices* installedServices = nullptr;
// Both handlers are atomic, so they can be set while messages are being handled. Each use loads
// the pointer once and then tests and calls that same value.
std::atomic<TrimRetargetHandler> trimRetargetHandler{nullptr};
std::atomic<ProgramLinkHandler> programLinkHandler{nullptr};

// The parts this build lacks, each named once in the log.
enum MissingPart : int {
    kMissingAutoPlay,
    kMissingObjectViews,
    kMissing3DHost,
    kMissingObjectEditing,
    kMissingScanner,
    kMissingDiscBackup,
    kMissingDiscProject,
    kMissingDiscRestore,
    kMissingFlexRequester,
    kMissingExport,
    kMissingWidget,
    kMissingMixer,
    kMissingHelpWizard,
    kMissingLinkActions,
    kMissingNewsFeed,
    kMissingUpdater,
    kMissingRecording,
    kMissingMidiSync,
    kMissingStoryboard,
    kMissingRestartSave,
    kMissingImportPool,
    kMissingStatistics,
    // Has to stay last, because it sizes g_said; a new part goes above it.
    kMissingCount
};

// Static storage starts each flag as false, meaning that nothing has been said yet.
std::atomic<bool> g_said[kMissingCount];

void SayMissingOnce(MissingPart part, const char* text) {
    // The exchange sets the flag and reads its old value in one step, so two threads arriving
    // together still write one line. The flag belongs to the part and not to the text: where two
    // methods share a part, the first one called does the logging for both.
    if (!g_said[part].exchange(true)) TraceLine("Main frame: %s\n", text);
}

}  // namespace

// --- the defaults ------------------------------------------------------------------

void IMainFrameMessageServices::RunBlankDiscAction(WPARAM wParam, LPARAM) {
    DeviceEvents& events = MainFrameDeviceEvents();
    // The message carries only the action's number; the mount point is the one the device events
    // hold at this moment.
    events.OnBlankDisc(static_cast<int>(wParam), events.ArrivalMountPoint());
}
void IMainFrameMessageServices::RedrawObjectsOfMedia(WPARAM, LPARAM) {
    SayMissingOnce(kMissingObjectViews, "the objects of a changed media item are not redrawn: no object views yet");
}
void IMainFrameMessageServices::HandMediaTo3DHost(WPARAM, LPARAM) {
    SayMissingOnce(kMissing3DHost, "no 3D effect host in this build; the media item's objects are not handed over");
}
void IMainFrameMessageServices::OnObjectEdit(uint32_t value, LPARAM lParam, bool topBit) {
    // The trim handler is asked first and gets the value as it was sent, with the top bit put
    // back: value 5 with topBit set becomes 0x80000005. If it returns false, the request is logged
    // and dropped like one without a handler.
    if (TrimRetargetHandler trim = trimRetargetHandler.load();
        trim != nullptr && trim(value | (topBit ? 0x80000000u : 0u), lParam))
        return;
    SayMissingOnce(kMissingObjectEditing, "multicam and object editing are not available; the request is dropped");
}
void IMainFrameMessageServices::OnScannedPicture(WPARAM wParam, LPARAM) {
    HandleFrameScannedPicture(GetMainFrameHwnd(), wParam);
}
void IMainFrameMessageServices::OnDiscBackup(int, WPARAM, LPARAM) {
    SayMissingOnce(kMissingDiscBackup, "no disc module in this build; the backup request is dropped");
}
void IMainFrameMessageServices::LoadDiscProject(const char*) {
    SayMissingOnce(kMissingDiscProject, "no disc authoring in this build; the disc project is not loaded");
}
int IMainFrameMessageServices::OnDiscRestore(WPARAM, LPARAM) {
    SayMissingOnce(kMissingDiscRestore, "no disc module in this build; the restore request is dropped");
    // Any value other than 0 makes the dispatcher answer 0; only a 0 from here is reported to the
    // sender as 1.
    return -1;
}
bool IMainFrameMessageServices::SaveMovieFile(ProjektInfo* movie) { return SaveVirtualProjectFile(movie, 0); }
void IMainFrameMessageServices::OnRequesterCallback(WPARAM, LPARAM) {
    SayMissingOnce(kMissingFlexRequester, "no requester with a callback in this build; the callback is dropped");
}
void IMainFrameMessageServices::OnExport(WPARAM wParam, LPARAM lParam) {
    // A progress notice of an export connector; one for a connector that is
    // gone meanwhile is dropped there.
    video_export::DispatchUiConnectorNotification(wParam, lParam);
}
void IMainFrameMessageServices::ShowTransitionError(int code) { Show3DTransitionError(code); }
LRESULT IMainFrameMessageServices::OnWidgetMessage(WPARAM, LPARAM lParam) {
    // A non-zero lParam is taken as the address of a requester, and what its run returns becomes
    // the answer to the message.
    if (lParam != 0) return RunRequesterCopy(reinterpret_cast<CReq*>(lParam));
    SayMissingOnce(kMissingWidget, "a widget's message without its widget is dropped");
    return 0;
}
void IMainFrameMessageServices::OnMixer(WPARAM) {
    SayMissingOnce(kMissingMixer, "no mixer in this build; its message is dropped");
}
void IMainFrameMessageServices::OnHelpWizardLink(WPARAM wParam, LPARAM lParam) {
    // The online route is asked first; true means it has dealt with the link, and only a refused
    // one is logged.
    if (MainFrameOnlineRoute().OnHelpWizardLink(wParam, lParam)) return;
    SayMissingOnce(kMissingHelpWizard, "no help wizard in this build; its message is dropped");
}
void IMainFrameMessageServices::OnHelpWizardToolTip(WPARAM, LPARAM) {
    SayMissingOnce(kMissingHelpWizard, "no help wizard in this build; its message is dropped");
}
void IMainFrameMessageServices::RunLinkAction(WPARAM wParam, LPARAM lParam) {
    if (MainFrameOnlineRoute().RunLinkAction(wParam, lParam)) return;
    SayMissingOnce(kMissingLinkActions, "link actions are not available in this build; the link is not run");
}
void IMainFrameMessageServices::OnMixerChannel(ProjektInfo*, LPARAM) {
    SayMissingOnce(kMissingMixer, "no mixer in this build; its message is dropped");
}
void IMainFrameMessageServices::ShowPlayLoad() {
    const PlayLoadReport report = LatestPlayLoad();
    ::ShowPlayLoad(&report);
}
void IMainFrameMessageServices::BroadcastOutputEnded(ProjektInfo* project) {
    // A project that is no longer loaded hears nothing.
    if (project != nullptr && IsLoadedProjekt(project)) BroadcastPlayState(project, kPlayStateOutputEnded);
}
void IMainFrameMessageServices::OnNewsFeedEvent(WPARAM wParam, LPARAM lParam) {
    // The route wants a place for its answer, but the value is not passed on: the sender of a news
    // feed event gets 0.
    LRESULT answer = 0;
    if (MainFrameOnlineRoute().OnNewsFeedEvent(wParam, lParam, &answer)) return;
    SayMissingOnce(kMissingNewsFeed, "no news feed in this build; its event is dropped");
}
void IMainFrameMessageServices::ReloadNewsFeed() {
    SayMissingOnce(kMissingNewsFeed, "no news feed in this build; its event is dropped");
}
void IMainFrameMessageServices::StartUpdater(WPARAM, LPARAM) {
    SayMissingOnce(kMissingUpdater, "the updater program is not part of this build; it is not started");
}
// The leading colons reach the free function of the same name; without them the method would call
// itself without end.
void IMainFrameMessageServices::OnWaveOutDone(WPARAM wParam, LPARAM lParam) { ::OnWaveOutDone(wParam, lParam); }
void IMainFrameMessageServices::OnWaveInData(WPARAM, LPARAM) {
    SayMissingOnce(kMissingRecording, "no recording units in this build; the wave-in data is dropped");
}
void IMainFrameMessageServices::OnMidiSync(UINT, WPARAM, LPARAM) {
    SayMissingOnce(kMissingMidiSync, "no MIDI synchronisation in this build; its message is dropped");
}
LRESULT IMainFrameMessageServices::OnProgramLink(ProgramLinkMessage which, WPARAM wParam, LPARAM lParam) {
    // The handler's return value is passed back unchanged as the answer to the message.
    if (ProgramLinkHandler handler = programLinkHandler.load()) return handler(which, wParam, lParam);
    SayMissingOnce(kMissingStoryboard, "no storyboard program link in this build; its message is not answered");
    return 0;
}
bool IMainFrameMessageServices::SaveProjectsForRestart(std::string* savedFile) {
    // The shut-down's save is the one this build has; it reports no file.
    ShutDownServices().SaveProjectsForRestart();
    // Cleared so that text the caller left in the string cannot be taken for a saved file.
    if (savedFile != nullptr) savedFile->clear();
    SayMissingOnce(kMissingRestartSave, "the projects saved for the restart report no file to reopen");
    // Together with the cleared name, false makes MakeRestartCommandLine return an empty command
    // line.
    return false;
}
void IMainFrameMessageServices::ReleaseImportReaderPool() {
    SayMissingOnce(kMissingImportPool, "no file import controller in this build; no reader pool to release");
}
void IMainFrameMessageServices::SaveUsageStatistics() {
    SayMissingOnce(kMissingStatistics, "no usage statistics in this build; nothing stored at the window's end");
}

IMainFrameMessageServices& MainFrameMessageServices() {
    return installedServices != nullptr ? *installedServices : defaultServices;
}

void SetMainFrameMessageServices(IMainFrameMessageServices* services) { installedServices = services; }
void SetTrimRetargetHandler(TrimRetargetHandler handler) { trimRetargetHandler.store(handler); }
void SetProgramLinkHandler(ProgramLinkHandler handler) { programLinkHandler.store(handler); }

// --- the table ---------------------------------------------------------------------

UINT ProgramLinkMessageId(ProgramLinkMessage which) {
    // Windows gives the same number for the same name throughout a session, so programs that
    // register these names can talk to each other. All three are registered on the first call and
    // kept in the statics.
    static const UINT open = ::RegisterWindowMessage(kCmOpenMessageName);
    static const UINT close = ::RegisterWindowMessage(kCmCloseMessageName);
    static const UINT sync = ::RegisterWindowMessage(kCmSyncMessageName);
    switch (which) {
        case ProgramLinkMessage::Open: return open;
        case ProgramLinkMessage::Close: return close;
        case ProgramLinkMessage::Sync: return sync;
    }
    // Reached only by a value outside the enumeration. Neither this 0 nor the 0 of a failed
    // registration can match in the dispatcher, which compares numbers from 0xC000 up only.
    return 0;
}

const std::vector<UINT>& MainFrameTableMessages() {
    // Holds the fixed message numbers that the dispatcher's switch has cases for, and the two have
    // to be changed together. The three program link messages are not in the list, since their
    // numbers are known only at run time.
    static const std::vector<UINT> messages{
        kFrameMsgBlankDiscAction, kFrameMsgMediaItemChanged, kFrameMsgMediaTo3DHost, kFrameMsgObjectEdit,       kFrameMsgScannedPicture,
        kFrameMsgDiscBackup,      kFrameMsgLoadDiscProject,  kFrameMsgDiscRestore,   kFrameMsgSaveTrackListMovie, kFrameMsgRequesterCallback,
        kFrameMsgExport,          kFrameMsgTransitionError,  kFrameMsgWidget,        kFrameMsgMixer,            kFrameMsgHelpWizardLink,
        kFrameMsgHelpWizardToolTip, kFrameMsgLinkAction,     kFrameMsgMixerChannel,  kFrameMsgPlayLoadShown,    kFrameMsgPlayStateEnded,
        kFrameMsgNewsFeedEvent,   kFrameMsgNewsFeedReload,   kFrameMsgStartUpdater,  kFrameMsgWaveOutOpen,      kFrameMsgWaveOutClose,
        kFrameMsgWaveOutDone,     kFrameMsgWaveInData,       kFrameMsgMidiInData,    kFrameMsgMidiSyncA,        kFrameMsgMidiSyncAck,
        kFrameMsgMidiSyncB,       kFrameMsgMidiSyncC,        kFrameMsgDeviceAck,
    };
    return messages;
}

bool SaveTrackListMovie(IMainFrameMessageServices& services, LPARAM movie) {
    // The number is only compared with the loaded arrangements: one that is
    // not among them is never read.
    auto* pi = reinterpret_cast<ProjektInfo*>(movie);
    // Null and unknown values both end here, before pi_FileName is read or the movie is saved.
    if (pi == nullptr || !IsVirtualProjekt(pi)) return false;
    if (!services.SaveMovieFile(pi)) {
        TraceLine("Main frame: the movie %s could not be written; it keeps its changes\n", pi->pi_FileName);
        return false;
    }
    // The change count is reset only after a successful write; done earlier, a failed save would
    // leave the movie looking unchanged and its edits could be lost.
    SetChangeCount(pi, 0);
    return true;
}

// Writes to result only when it returns true. On false the message is not one of these, the
// caller's result is untouched, and the message still needs its usual handling. True says that the
// message was recognised, even if the service dropped the request.
bool DispatchMainFrameTableMessage(IMainFrameMessageServices& s, UINT message, WPARAM wParam, LPARAM lParam,
                                   LRESULT* result) {
    LRESULT answer = 0;
    switch (message) {
        case kFrameMsgBlankDiscAction: s.RunBlankDiscAction(wParam, lParam); break;
        case kFrameMsgMediaItemChanged: s.RedrawObjectsOfMedia(wParam, lParam); break;
        case kFrameMsgMediaTo3DHost: s.HandMediaTo3DHost(wParam, lParam); break;
        case kFrameMsgObjectEdit:
            // Splits the parameter into its low 31 bits and bit 31 as a flag, so 0x80000005
            // arrives as value 5 with the flag set. In a 64-bit build the bits above these are
            // dropped.
            s.OnObjectEdit(static_cast<uint32_t>(wParam & 0x7FFFFFFFu), lParam, (wParam & 0x80000000u) != 0);
            break;
        case kFrameMsgScannedPicture: s.OnScannedPicture(wParam, lParam); break;
        case kFrameMsgDiscBackup: s.OnDiscBackup(1, wParam, lParam); break;
        case kFrameMsgLoadDiscProject:
            // The parameter is the address of a text, so zero means there is no name and the
            // service is not called.
            if (wParam != 0) s.LoadDiscProject(reinterpret_cast<const char*>(wParam));
            break;
        case kFrameMsgDiscRestore:
            // The service reports success as 0 while the sender expects 1, so the result is turned
            // round here.
            if (s.OnDiscRestore(wParam, lParam) == 0) {
                TraceLine("Back\n");
                answer = 1;
            }
            break;
        // Whether the movie was written is not reported: the answer is 0 either way, and a failed
        // write shows only in the log.
        case kFrameMsgSaveTrackListMovie: SaveTrackListMovie(s, lParam); break;
        case kFrameMsgRequesterCallback: s.OnRequesterCallback(wParam, lParam); break;
        case kFrameMsgExport: s.OnExport(wParam, lParam); break;
        case kFrameMsgTransitionError:
            // Only the error notice (wParam 1) shows a message.
            if (wParam == 1) s.ShowTransitionError(static_cast<int>(lParam));
            break;
        case kFrameMsgWidget: answer = s.OnWidgetMessage(wParam, lParam); break;
        case kFrameMsgMixer:
            s.OnMixer(wParam);
            // The answer is 1 whatever the service did with the message.
            answer = 1;
            break;
        case kFrameMsgHelpWizardLink: s.OnHelpWizardLink(wParam, lParam); break;
        case kFrameMsgHelpWizardToolTip: s.OnHelpWizardToolTip(wParam, lParam); break;
        case kFrameMsgLinkAction: s.RunLinkAction(wParam, lParam); break;
        case kFrameMsgMixerChannel:
            // The project is the one current when the message is handled, not one named by the
            // sender; wParam is not used.
            s.OnMixerChannel(GetCurrentPI(), lParam);
            answer = 1;
            break;
        case kFrameMsgPlayLoadShown:
            s.ShowPlayLoad();
            answer = 1;
            break;
        case kFrameMsgPlayStateEnded:
            // The project comes in wParam; the play units post it in lParam.
            s.BroadcastOutputEnded(reinterpret_cast<ProjektInfo*>(wParam != 0 ? wParam : static_cast<WPARAM>(lParam)));
            break;
        case kFrameMsgNewsFeedEvent: s.OnNewsFeedEvent(wParam, lParam); break;
        case kFrameMsgNewsFeedReload: s.ReloadNewsFeed(); break;
        case kFrameMsgStartUpdater: s.StartUpdater(wParam, lParam); break;
        case kFrameMsgWaveOutDone: s.OnWaveOutDone(wParam, lParam); break;
        case kFrameMsgWaveInData: s.OnWaveInData(wParam, lParam); break;
        case kFrameMsgMidiInData:
        case kFrameMsgMidiSyncA:
        case kFrameMsgMidiSyncB:
        // Four messages share this method, so the message number goes along to tell them apart.
        case kFrameMsgMidiSyncC: s.OnMidiSync(message, wParam, lParam); break;
        // Open and close notices of the devices and the sync's acknowledgements need no work.
        case kFrameMsgWaveOutOpen:
        case kFrameMsgWaveOutClose:
        case kFrameMsgMidiSyncAck:
        case kFrameMsgDeviceAck: answer = 1; break;
        default:
            // Registered messages start at 0xC000, so a lower number that had no case above cannot
            // be one of them. Their numbers are not constants, so they are compared here one by
            // one and cannot be case labels.
            if (message < 0xC000) return false;
            if (message == ProgramLinkMessageId(ProgramLinkMessage::Open))
                answer = s.OnProgramLink(ProgramLinkMessage::Open, wParam, lParam);
            else if (message == ProgramLinkMessageId(ProgramLinkMessage::Close))
                answer = s.OnProgramLink(ProgramLinkMessage::Close, wParam, lParam);
            else if (message == ProgramLinkMessageId(ProgramLinkMessage::Sync))
                answer = s.OnProgramLink(ProgramLinkMessage::Sync, wParam, lParam);
            else
                return false;
            break;
    }
    *result = answer;
    return true;
}

// --- the end of the session for a restart --------------------------------------

std::string MakeRestartCommandLine(bool saved, const std::string& savedFile) {
    // Both conditions are needed: a save can succeed without naming a file, and a name left by a
    // failed save must not be reopened.
    if (!saved || savedFile.empty()) return {};
    // The quotes keep a path with spaces together as one argument of the restarted program.
    return "\"" + savedFile + "\"";
}

LRESULT RunSessionRestart(IMainFrameMessageServices& services) {
    std::string file;
    // The save has to come before the registration, because the command line names the file it
    // wrote. With the default services that line is empty, and the restart is registered without a
    // file to reopen.
    const bool saved = services.SaveProjectsForRestart(&file);
    const std::string command = MakeRestartCommandLine(saved, file);
    RegisterRestart(command.c_str(), 0);
    // TRUE even when the save reported failure, so the answer does not hold up the end of the
    // session.
    return TRUE;
}

// --- the window class ----------------------------------------------------------

std::string MakeMainWindowClassName(const std::string& originalFilename) {
    char name[260] = {};
    // The buffer's size is not passed to the helper, so the length is checked first: up to 259
    // characters fit with the terminator. A longer name is skipped and the class is called just
    // "MainWindow_"; "Editor.exe" gives "MainWindow_Editor".
    if (originalFilename.size() < sizeof name) StripExtensionAndClean(name, originalFilename.c_str());
    return std::string("MainWindow_") + name;
}

const std::string& MainWindowClassName() {
    // Built on the first call and kept until the program ends, so the reference and its character
    // pointer stay valid for window creation.
    static const std::string name = MakeMainWindowClassName(GetProgramVersionString("OriginalFilename"));
    return name;
}

bool UseMainWindowClass(CREATESTRUCT& cs, const std::string& name) {
    // A class that is already registered counts as success, so asking a second time works. The
    // error code is read directly after the failed call, before another call can replace it.
    if (!plat::ui::RegisterWindowClass(name.c_str(), 0, &CWnd::AfxWndProc) &&
        plat::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        TraceLine("%s(%ld): ERROR: AfxRegisterClass failed!\n", "MAINFRM", static_cast<long>(__LINE__));
        return false;
    }
    // Only the pointer is stored, so name has to live until the window has been created; a
    // temporary string would leave it dangling. On failure cs is left as it was.
    cs.lpszClass = name.c_str();
    return true;
}
