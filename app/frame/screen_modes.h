#pragma once
// The main window's four screens: editing (0), disc burning (1), DVD-audio
// burning (2) and recording files (3), each with the window layout of the
// same number. The frame keeps the screen shown (none, -1, until the start-up
// switches to the one it was left on), switches on the screen commands and
// tells the windows of a screen when it is left or entered.
//
// The burning screen belongs to disc authoring: while its disc maker cannot
// open (this build has no disc module), a switch to it goes back to the screen
// shown before, or to the editing screen when there was none, so the mode
// never names a screen that is not shown. Commands 1078-1083 share the screen
// commands' handler but name no screen: they do nothing and are shown disabled.

#include <cstdint>

#include "platform/ui/ui_types.h"

struct ProjektInfo;
class CCmdUI;
class CWnd;

inline constexpr int kNoMainScreen = -1;
inline constexpr int kMainScreenEdit = 0;
inline constexpr int kMainScreenBurn = 1;
inline constexpr int kMainScreenBurnDvdAudio = 2;
inline constexpr int kMainScreenImport = 3;

// 1074 + mode switches to the screen; the handler takes 1074-1083.
inline constexpr UINT kFirstScreenCommand = 1074;
inline constexpr UINT kLastScreenCommand = 1083;
// 8050 + mode, for modes 0 to 2, switches too.
inline constexpr UINT kFirstScreenModeCommand = 8050;
inline constexpr UINT kLastScreenModeCommand = 8052;
// SetMainScreenMode's flag: switch the screens, not only store the mode.
inline constexpr int kSwitchScreen = 1;
// "Factors" Flags6: the darkening overlay is enabled again when the burning screen is left.
inline constexpr int32_t kDarkenAfterBurnScreen = 0x800;
// The requests of the disc maker opened from the movie's disc commands.
inline constexpr int kDiscMakerRequestWithFlag = 536;
inline constexpr int kDiscMakerRequestPlain = 8192;
// The playback stop of the burning screen: stopped by the program.
inline constexpr uint32_t kScreenStopPlaybackFlags = 1;
// The media explorer's bit among the layout's visible windows.
inline constexpr uint32_t kLayoutExplorerWindow = 0x4;

constexpr bool IsMainScreenMode(int mode) { return mode >= kMainScreenEdit && mode <= kMainScreenImport; }

// What a switch of screens does to the parts around the frame. The defaults
// are the program's own where those parts exist (the layout manager, the
// playback, the DV output's seam, the disc authoring's seam, the shortcuts)
// and answer as a program without them where they do not.
class IMainScreenServices {
public:
    virtual ~IMainScreenServices() = default;
    virtual ProjektInfo* CurrentProject();
    // The pages of the media explorer's simplified view (the effect pages).
    virtual void SetExplorerPagesActive(bool active);
    // The disc maker: hidden, or opened as the burning screen (1 on success).
    virtual void LeaveDiscMaker(ProjektInfo* pi, bool destroy);
    virtual int OpenDiscMakerScreen(int flags);
    virtual int OpenDiscMaker(ProjektInfo* pi, int flags, int request, int value);
    // The setting that enables the darkening again after the burning screen.
    virtual bool DarkenAfterBurnScreen();
    // The frame's darkening overlay while modal dialogs are open.
    virtual void EnableDarkening(CWnd* frame, bool on);
    virtual void SetDVLiveOutput(ProjektInfo* pi, bool start, bool redraw);
    virtual void SetLayoutWindowsEditFlag(bool onEditScreen);
    virtual void ActivateLayout(int number);
    virtual uint32_t LayoutVisibleWindows();
    // The media explorer shows its first page; false without that explorer.
    virtual bool SelectFirstExplorerPage();
    virtual bool IsPlaybackRunning();
    virtual void StopPlayback(uint32_t flags);
    virtual void HideMainPreviewWindow();
    // The restart launcher's check (no launcher in this build: false).
    virtual bool IsLauncherActive() { return false; }
    // "system" RealtimeDVPlayoutMode.
    virtual bool RealtimeDVPlayout();
    virtual void RefreshVideoPreview(ProjektInfo* pi);
    virtual void UpdateTitle(CWnd* frame);
    // The shortcuts whose menu entries the screen shows.
    virtual void UpdateShortcutsForScreen(int mode);
};

IMainScreenServices& MainScreenServices();
// Null restores the defaults. The caller keeps ownership.
void SetMainScreenServices(IMainScreenServices* services);

// The screen state of one main frame and its switch.
class MainScreenModes {
public:
    explicit MainScreenModes(CWnd& frame) : frame_(frame) {}

    int Mode() const { return mode_; }
    // A mode outside 0..3 answers 0 and changes nothing. With kSwitchScreen
    // the screens switch; without it the mode is only stored. 1 otherwise.
    int SetMainScreenMode(int mode, int flags);
    // The handler of 1074-1083 (1074 + the new mode).
    void SwitchMainScreen(UINT command);
    // The handler of 8050-8052.
    void OnScreenModeCommand(UINT command);
    // Checked for the shown screen; 1078-1083 disabled.
    void UpdateScreenCommand(CCmdUI* ui) const;
    void UpdateScreenModeCommand(CCmdUI* ui) const;
    // The movie's disc commands: the burning screen, playback stopped, the
    // preview window hidden and the disc maker opened on the current
    // project. Nothing more when the burning screen could not be shown. 0.
    int SwitchToDiscMaker(bool withFlag);
    // The capture dialog's: the screen left, mode 1 stored without a layout
    // switch, and the disc maker opened with the request; its answer, 0
    // without a project. When it does not open, the screen shown before comes back.
    int SwitchToDiscMakerWithRequest(int request, int value);
    // The editing screen's preview (and DV output) for the current project.
    void PrepareEditScreen();

private:
    void LeaveScreen(int old, ProjektInfo* pi);
    // After a burning screen that did not open: back to `old`, or the editing screen.
    void FallBackFromBurnScreen(int old);

    CWnd& frame_;
    int mode_ = kNoMainScreen;
};

// The main frame's mode; 0 without a main frame (-1 before its first switch).
int GetMainScreenMode();
// SetMainScreenMode of the main frame; 0 without one.
int SetMainScreenModeGlobal(int mode, int flags);
