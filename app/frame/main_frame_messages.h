#pragma once
// The main window's table of private messages: the numbers other parts of
// the program send or post to it (WM_USER based), the multimedia and MIDI
// notices it receives as the devices' callback window, and the three
// registered messages of the program link. Each row is bound here; where the
// part that does the work is not in this build, its method of
// IMainFrameMessageServices answers as a program without it would and says
// so once in the log (per row, not per message: some arrive many times a
// second). The rows the frame answers itself (hint, progress, caption,
// tooltips, the idle pass, the warning sound) stay in the frame.
//
// The session-end and destruction steps that reach other parts go through
// the same services: the open projects saved for a restart, the import
// reader pool released and the usage statistics stored.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

struct ProjektInfo;

// The private messages, by number.
enum MainFrameMessage : UINT {
    kFrameMsgBlankDiscAction = 0x0004,
    kFrameMsgSetProgress = 0x0403,
    kFrameMsgMediaItemChanged = 0x0404,
    kFrameMsgMediaTo3DHost = 0x0405,
    kFrameMsgObjectEdit = 0x040D,
    kFrameMsgScannedPicture = 0x0410,
    kFrameMsgDiscBackup = 0x0411,
    kFrameMsgLoadDiscProject = 0x0412,
    kFrameMsgDiscRestore = 0x0413,
    kFrameMsgSaveTrackListMovie = 0x0415,
    kFrameMsgRequesterCallback = 0x0417,
    kFrameMsgExport = 0x0418,
    kFrameMsgTransitionError = 0x0419,
    kFrameMsgWidget = 0x041A,
    kFrameMsgMixer = 0x0477,
    kFrameMsgSetHint = 0x0478,
    kFrameMsgIdleOnce = 0x0493,
    kFrameMsgHelpWizardLink = 0x049A,
    kFrameMsgHelpWizardToolTip = 0x049B,
    kFrameMsgMenuBarForget = 0x049C,
    kFrameMsgLinkAction = 0x04A0,
    kFrameMsgCancelToolTips = 0x04A2,
    kFrameMsgBeep = 0x04B0,
    kFrameMsgMixerChannel = 0x04B1,
    kFrameMsgPlayLoadShown = 0x080C,
    kFrameMsgPlayStateEnded = 0x080E,
    kFrameMsgNewsFeedEvent = 0x0814,
    kFrameMsgNewsFeedReload = 0x0815,
    kFrameMsgStartUpdater = 0x08CF,
    // The wave and MIDI devices' notices.
    kFrameMsgWaveOutOpen = 0x03BB,
    kFrameMsgWaveOutClose = 0x03BC,
    kFrameMsgWaveOutDone = 0x03BD,
    kFrameMsgWaveInData = 0x03C0,
    kFrameMsgMidiInData = 0x03C3,
    kFrameMsgMidiSyncA = 0x5158,
    kFrameMsgMidiSyncAck = 0x5159,
    kFrameMsgMidiSyncB = 0x515A,
    kFrameMsgMidiSyncC = 0x515C,
    kFrameMsgDeviceAck = 0x0603,
};

// The play state broadcast when the output of a project ended.
inline constexpr int kPlayStateOutputEnded = 28;
// The registered messages of the program link, by name.
inline constexpr const char* kCmOpenMessageName = "CmOpenMessage";
inline constexpr const char* kCmCloseMessageName = "CmCloseMessage";
inline constexpr const char* kCmSyncMessageName = "CmSyncMessage";
enum class ProgramLinkMessage { Open, Close, Sync };

class IMainFrameMessageServices {
public:
    virtual ~IMainFrameMessageServices() = default;
    // Device arrival: the blank-disc action of the automatic start.
    virtual void RunBlankDiscAction(WPARAM wParam, LPARAM lParam);
    // A media item changed: the objects that use it are drawn again.
    virtual void RedrawObjectsOfMedia(WPARAM wParam, LPARAM lParam);
    // The three-dimensional objects that use a media item go to the 3D effect host.
    virtual void HandMediaTo3DHost(WPARAM wParam, LPARAM lParam);
    // Multicam and object editing: `value` the low 31 bits of wParam,
    // `topBit` whether its top bit was set.
    virtual void OnObjectEdit(uint32_t value, LPARAM lParam, bool topBit);
    virtual void OnScannedPicture(WPARAM wParam, LPARAM lParam);
    virtual void OnDiscBackup(int mode, WPARAM wParam, LPARAM lParam);
    // Loads the disc project file `path` (mode 0, flag 16).
    virtual void LoadDiscProject(const char* path);
    // The disc restore's answer; 0 asks the frame to go back.
    virtual int OnDiscRestore(WPARAM wParam, LPARAM lParam);
    // Writes the arrangement to its own file; false when it was not written.
    virtual bool SaveMovieFile(ProjektInfo* movie);
    // The requester that posted the message hears it back.
    virtual void OnRequesterCallback(WPARAM wParam, LPARAM lParam);
    virtual void OnExport(WPARAM wParam, LPARAM lParam);
    // The message of a transition or plug-in error code (the program's own).
    virtual void ShowTransitionError(int code);
    // A program widget's request of the main window; the requester of another
    // thread is the one widget that sends it (lParam its CReq): it is shown
    // here and its answer returned.
    virtual LRESULT OnWidgetMessage(WPARAM wParam, LPARAM lParam);
    virtual void OnMixer(WPARAM wParam);
    virtual void OnHelpWizardLink(WPARAM wParam, LPARAM lParam);
    virtual void OnHelpWizardToolTip(WPARAM wParam, LPARAM lParam);
    virtual void RunLinkAction(WPARAM wParam, LPARAM lParam);
    // A mixer channel's change for the active project.
    virtual void OnMixerChannel(ProjektInfo* active, LPARAM lParam);
    // The playback's load report shown (the engine's own).
    virtual void ShowPlayLoad();
    // The output of `project` ended: play state 28 to the project's listeners (the program's own).
    virtual void BroadcastOutputEnded(ProjektInfo* project);
    virtual void OnNewsFeedEvent(WPARAM wParam, LPARAM lParam);
    virtual void ReloadNewsFeed();
    virtual void StartUpdater(WPARAM wParam, LPARAM lParam);
    // A wave-out buffer came back (the play units' own).
    virtual void OnWaveOutDone(WPARAM wParam, LPARAM lParam);
    virtual void OnWaveInData(WPARAM wParam, LPARAM lParam);
    virtual void OnMidiSync(UINT message, WPARAM wParam, LPARAM lParam);
    // The storyboard's program link; the answer is the message's.
    virtual LRESULT OnProgramLink(ProgramLinkMessage which, WPARAM wParam, LPARAM lParam);

    // Before the frame's shortcuts: true when the scanner took the message
    // (no scanner exists until its first command).
    virtual bool ScannerTakesMessage(const MSG&) { return false; }
    // The restart after a system update: the open projects saved (the disc
    // project, else every changed one), true with the file to reopen in
    // *savedFile when one was written.
    virtual bool SaveProjectsForRestart(std::string* savedFile);
    // At the window's destruction.
    virtual void ReleaseImportReaderPool();
    virtual void SaveUsageStatistics();
    // Before the frame's idle update: the command buttons registered with
    // the application take their states (none are registered in this build).
    virtual void UpdateRegisteredControls() {}
};

IMainFrameMessageServices& MainFrameMessageServices();
// The trim editor's answer to the object edit message while it exists: true
// when the request (a trim command) was its. Null uninstalls.
using TrimRetargetHandler = bool (*)(WPARAM wParam, LPARAM lParam);
void SetTrimRetargetHandler(TrimRetargetHandler handler);
// The partner messaging's handler of the program link's three messages,
// which the default OnProgramLink calls; null removes it.
using ProgramLinkHandler = LRESULT (*)(ProgramLinkMessage which, WPARAM wParam, LPARAM lParam);
void SetProgramLinkHandler(ProgramLinkHandler handler);
// Null restores the defaults. The caller keeps ownership.
void SetMainFrameMessageServices(IMainFrameMessageServices* services);

// The numbers of the registered messages (registered on first use).
UINT ProgramLinkMessageId(ProgramLinkMessage which);

// What the frame binds of the table: every private and device message this
// file dispatches. The frame's own rows are listed by the frame.
const std::vector<UINT>& MainFrameTableMessages();

// One message of the table: true (with its answer) when the row is the
// table's, false for every other message.
bool DispatchMainFrameTableMessage(IMainFrameMessageServices& services, UINT message, WPARAM wParam,
                                   LPARAM lParam, LRESULT* result);

// The track list's save of a movie: only a loaded arrangement is written,
// and it counts as saved only when the write succeeded. True when written.
bool SaveTrackListMovie(IMainFrameMessageServices& services, LPARAM movie);

// The restart command line after the save of the open projects: the saved
// file in double quotes, or empty (nothing saved, or no name reported).
std::string MakeRestartCommandLine(bool saved, const std::string& savedFile);
// The session ends to update or restart: the projects saved, the restart
// registered with the system. Always TRUE.
LRESULT RunSessionRestart(IMainFrameMessageServices& services);

// The main window's class name: "MainWindow_" and the program file's
// original name, its extension and the characters a file name may not hold
// removed. Made once and kept for the run.
const std::string& MainWindowClassName();
// "MainWindow_" and the cleaned name of `originalFilename`.
std::string MakeMainWindowClassName(const std::string& originalFilename);
// The window of `cs` takes the class `name`, registered for the framework's
// window procedure unless it exists. Where the window layer refuses it the
// refusal is traced and the class the framework chose stays, so the window
// is still made; false then.
bool UseMainWindowClass(CREATESTRUCT& cs, const std::string& name);
