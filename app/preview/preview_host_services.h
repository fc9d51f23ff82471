#pragma once
// What the preview's state machine and transport ask of parts that are
// built elsewhere or not yet: the smart pre-listening object, the media
// explorer, the pre-listen player, the windows that follow the play
// position, the main window's refresh. Every default answers as a program
// without that part ("not there": false, empty, nothing done), except the
// refresh, which the program installs (PostToMainFrame) at start-up and
// which otherwise logs once that there is no main window. Tests install a
// recording fake. User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

struct ProjektInfo;
struct PlayListEntry;

class IPreviewHostServices {
public:
    virtual ~IPreviewHostServices() = default;

    // The main frame's user-interface refresh (message 1171, both parameters 0).
    virtual void PostUserInterfaceRefresh();
    // True when a context-help request consumed the command now running.
    virtual bool CommandTakenByContextHelp() { return false; }

    // The smart pre-listening object: whether it exists (or can be made),
    // its mode switch and running flag, opening a file for the playing
    // project, its start, and MIDI playback of a project.
    virtual bool SmartPreviewExists() { return false; }
    virtual bool CreateSmartPreview() { return false; }
    virtual bool SmartPreviewModeSwitch() { return false; }
    virtual bool SmartPreviewRunning() { return false; }
    virtual bool SmartPreviewOpen(const std::string& /*file*/, int /*viewOption*/) { return false; }
    virtual void SmartPreviewStart(int /*mode*/, bool /*run*/, bool /*jumpToIn*/) {}
    virtual void StopMidiPlayback(ProjektInfo* /*pi*/) {}
    // MIDI machine control: true when the remote play (stop) was sent and is all.
    virtual bool SendRemotePlay(ProjektInfo* /*pi*/) { return false; }
    virtual bool SendRemoteStop(ProjektInfo* /*pi*/) { return false; }

    // The pre-listen player: its picture flag, a file pre-listened (true when
    // it plays), the last pre-listened file forgotten, the special-mode word.
    virtual bool PreListenShowsPicture() { return false; }
    virtual bool PreListenFile(const std::string& /*file*/) { return false; }
    virtual void ForgetLastPreListenedFile() {}
    virtual void SetSpecialModeWord(int /*value*/) {}
    virtual bool MayPreListenDuringPlayback(ProjektInfo* /*pi*/) { return false; }
    virtual void StopTitlePreview() {}
    virtual void StopCdAudio() {}
    virtual bool PlayCdTrack(const std::string& /*file*/) { return false; }
    virtual void StopMediaPreviewPlayer() {}

    // The media explorer: its focused file (empty: none) and its view option.
    virtual std::string ExplorerFocusedFile() { return {}; }
    virtual int ExplorerViewOption() { return 0; }
    // Whether the media explorer lies under a screen point (default: there is no explorer).
    virtual bool IsExplorerAtScreenPoint(int32_t /*x*/, int32_t /*y*/) { return false; }
    // The arrangement's objects saved as one file in the folder the explorer
    // shows under the screen point; false when nothing was saved (no explorer).
    virtual bool SaveObjectsToExplorer(ProjektInfo* pi, const std::vector<PlayListEntry*>& objects, int32_t x,
                                       int32_t y);
    // Whether a plug-in folder holds video effect files.
    virtual bool FolderHoldsVideoEffects(const std::string& /*folder*/) { return false; }
    // The project of the main preview window (null: none).
    virtual ProjektInfo* MainPreviewProject() { return nullptr; }

    // The windows that follow the play position: the DV output, the video
    // style wizard (the position as "hh:mm:ss:ff"), the video preview of a
    // virtual project at its play cursor, and the play-position dependent
    // windows' command updates (by default the program's set of them).
    virtual void TellDvOutput(ProjektInfo* /*pi*/, int32_t /*position*/) {}
    virtual bool StyleWizardShown() { return false; }
    virtual void TellStyleWizard(const std::string& /*text*/) {}
    virtual void RefreshVideoPreview(ProjektInfo* /*pi*/) {}
    virtual void UpdatePlayPositionWindows();
    // The registered range information displays.
    virtual void ShowRangeInfo(ProjektInfo* /*pi*/, const std::string& /*in*/, const std::string& /*out*/,
                               const std::string& /*length*/, const std::string& /*projectLength*/) {}
    // A message of the string table shown to the user.
    virtual void ShowMessage(long id);
    // The main window's hint line shows the text (a control's hint while its
    // tooltip shows); nothing without a main window.
    virtual void ShowHintText(const std::string& /*text*/) {}

    // What the shuttle driver asks of the play engine beyond starting and
    // stopping: the project's tempo factor for varispeed (false: it cannot be
    // read or set), playing one frame's range for the jog (false: not
    // there), and the synthesizer objects told of a restart.
    virtual bool ReadTempoFactor(ProjektInfo* /*pi*/, float* /*factor*/) { return false; }
    virtual bool SetTempoFactor(ProjektInfo* pi, float factor);
    virtual bool PlayJogRange(ProjektInfo* pi, int32_t start, int32_t end);
    virtual void TellSynthesizers(int /*code*/) {}
};

IPreviewHostServices& PreviewHostServices();
// Null restores the defaults. The caller keeps ownership.
void SetPreviewHostServices(IPreviewHostServices* services);
