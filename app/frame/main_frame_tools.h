#pragma once
// The main frame's commands that act on the program as a whole: the
// arranger's mouse mode, the transport while the media preview plays a
// file, the preview's in and out points, the display switches, the
// workspaces, and the frame-level update rules of the preview's buttons.
//
// What the frame cannot do itself goes through IMainFrameToolServices. Its
// defaults do the work where the part exists in this build (the mouse mode,
// the settings, the transport's services, the workspaces) and otherwise say
// so in the log and change nothing.

#include <cstdint>
#include <string>

#include "platform/ui/ui_types.h"

class CCmdUI;
class CWnd;
struct ProjektInfo;

// Mouse modes: 482 Intelligent .. 488 Context help; 489-493 have no menu
// entry and start the context help as 488 does.
inline constexpr UINT kFirstMouseModeCommand = 482;
inline constexpr UINT kLastMouseModeCommand = 493;
inline constexpr UINT kToggleMouseModeCommand = 34216;
inline constexpr UINT kContextHelpCommand = 57669;
inline constexpr UINT kScanCommand = 32820;
inline constexpr UINT kSelectScanSourceCommand = 32821;

// The media preview's transport and the preview range.
inline constexpr UINT kPreviewToStartCommand = 52370;
inline constexpr UINT kPreviewFastForwardCommand = 52371;
inline constexpr UINT kPreviewRewindCommand = 52372;
inline constexpr UINT kPreviewPlayRangeCommand = 52373;
inline constexpr UINT kPreviewStopCommand = 52374;
inline constexpr UINT kPreviewPlayHereCommand = 52376;
inline constexpr UINT kPreviewPlayCommand = 52377;
inline constexpr UINT kPreviewSetInCommand = 52378;
inline constexpr UINT kPreviewSetOutCommand = 52379;
inline constexpr UINT kPreviewToInCommand = 52380;
inline constexpr UINT kPreviewToOutCommand = 52381;
inline constexpr UINT kPreviewToEndCommand = 52400;
inline constexpr UINT kPreviewControlCommand = 2906;

// Preview states (the transport's state word).
inline constexpr uint32_t kPreviewStateIdle = 1;
inline constexpr uint32_t kPreviewStateArrangement = 0x40001;
inline constexpr uint32_t kPreviewStateMonitor = 0x40002;
inline constexpr uint32_t kPreviewStatePlayWave = 0x110001;
inline constexpr uint32_t kPreviewStateRequestPending = 0x120001;
inline constexpr uint32_t kPreviewStateMediaBit = 0x100000;

// How long the play button blinks after the preview entered a blinking state.
inline constexpr uint32_t kPlayBlinkMs = 1750;

// Setting bits the switches flip.
inline constexpr int32_t kFlags2ToolTips = 8;
inline constexpr int32_t kFlags6DiscMakerAlternate = 0x200;
inline constexpr int32_t kDrawModeArrangerAlternate = 1;
inline constexpr int32_t kDrawModeArrangerTransitionIcons = 8;
inline constexpr int32_t kThreadedPreviewLoading = 1;
inline constexpr int32_t kThreadedAllSwitches = 0x1F;

class IMainFrameToolServices {
public:
    virtual ~IMainFrameToolServices() = default;
    virtual void RecordFeatureUse(const char* section, const char* key);
    // The framework's context help, started from the frame.
    virtual void StartContextHelp(HWND frame);
    // Every track of the current project drawn again (the stretch mode shows
    // its handles on the objects).
    virtual void RedrawCurrentProjectTracks();
    // A tool button whose parent is a draw-mode window, and that window
    // selecting the button of the mode.
    virtual bool IsDrawModeButton(CWnd* control);
    virtual void SelectDrawModeButton(CWnd* control, UINT command);
    // The transport of the main preview window.
    virtual ProjektInfo* PreviewProject();
    virtual ProjektInfo* PlayingProject();
    virtual bool IsPlaying();
    virtual void SetPreviewPlayMode(ProjektInfo* pi, int32_t mode);
    virtual void SelectDefaultPlayMode(ProjektInfo* pi);
    virtual void TransportToEnd(ProjektInfo* pi);
    // The preview's range: 0 in point, 1 out point, 2 to the in point, 3 to
    // the out point, 4 play the range, 5 insert it into the movie.
    virtual void PreviewRange(int operation, ProjektInfo* pi);
    virtual bool CanUsePreviewRange();
    // The windows that show tool tips follow the switch.
    virtual void ApplyToolTips(bool on);
    virtual void ToggleAlternateArrangerMode();
    virtual void RedrawProjectTracks(ProjektInfo* pi);
    // The video effect host lets the loaded projects load their pictures in
    // the background (it warns itself when not).
    virtual bool CheckThreadedHandlingAllowed() { return true; }
    // "system" "ThreadedArrangerHandlingFlags" of the settings file (default 31).
    virtual int ThreadedHandlingFlags();
    virtual void SetThreadedHandlingFlags(int flags);
    virtual void RefreshDiscMaker() {}
    // Whether the disc maker's window shows. The disc module owns that
    // window and this build has none, so by default it never shows.
    virtual bool IsDiscMakerWindowVisible() { return false; }
    // Commands whose work belongs to a part that is not built yet.
    virtual void RunUnavailable(UINT command, const char* what);
    // The tick count (the program clock) and the idle kick of the blinking.
    virtual uint32_t TickCount();
    virtual void KickIdle();
    // The workspaces.
    virtual bool SaveWorkspace();
    virtual bool DeleteWorkspace();
    virtual void UpdateDeleteWorkspace(CCmdUI* ui);
    virtual bool LoadWorkspace(UINT command);
    virtual bool ResetWindowArrangement();
    // "Output arrangement...": where the preview and the main window go over the monitors.
    virtual void ChooseOutputArrangement(HWND frame);
    // The scanner: choosing its source, and scanning once a source is known.
    // Without the scanning layer joined to the frame the driver cannot be
    // loaded, so there is never a source and scanning stays disabled.
    // The frame's scanner: choosing the source binds it (or says the driver
    // cannot be loaded); a scan takes what the source gives, message 5109
    // when it gave no pictures. Scanning is enabled once a source is known.
    virtual void SelectScanSource(HWND frame);
    virtual bool ScannerKnowsSource();
    virtual void Scan(HWND frame);
    // The media explorer moves to its media database (after the editing screen came up).
    virtual void ShowExplorerDatabase();
};

IMainFrameToolServices& MainFrameToolServices();
// Null restores the defaults. The caller keeps ownership.
void SetMainFrameToolServices(IMainFrameToolServices* services);
// Ends the frame's scanner (the next scan command makes it again).
void ReleaseFrameScanner();
// A picture the frame's scanner posted (wParam of its message): saved under
// the scan settings (asked in the settings dialog unless this scan's pictures
// are numbered automatically) and inserted into the current project. False
// when nothing was inserted.
bool HandleFrameScannedPicture(HWND frame, WPARAM picture);

// The mode of command m becomes the arranger's (context help only starts
// the help and keeps the mode); the command of the mode before is returned.
// `frame` receives the context-help command.
int32_t SetMouseModeCommand(UINT command, HWND frame, IMainFrameToolServices& services);

// The tool commands and their update rules. One per frame: it keeps the
// play button's blinking.
class MainFrameTools {
public:
    explicit MainFrameTools(IMainFrameToolServices* services = nullptr) : services_(services) {}
    IMainFrameToolServices& Services() { return services_ != nullptr ? *services_ : MainFrameToolServices(); }

    // True when the command is one of these (and it ran).
    bool OnCommand(UINT id, HWND frame);
    // True when the element's rule is one of these (and it was applied).
    bool OnUpdate(CCmdUI* ui);

    // The media preview's rule for one element with the state and the play command.
    void UpdateMediaPreviewTransport(CCmdUI* ui, uint32_t state, UINT playCommand);
    bool Blinking() const { return blinking_; }

private:
    void UpdateMouseMode(CCmdUI* ui);
    void SetPlayCheck(CCmdUI* ui, uint32_t state);
    void Transport(UINT id);
    void FlipSetting(UINT id);

    IMainFrameToolServices* services_;
    bool blinking_ = false;
    uint32_t blinkStart_ = 0;
};
