#pragma once
// The program's main window: an MDI frame without a system menu bar, drawn
// from the main screen's skin. Its window creation loads the skin (the frame
// fails to open when a required picture or key is missing), makes the rich
// edit helper, both tool bars and the five menu buttons, starts its three
// timers and takes its round corners from the skin. It answers the hint and
// progress messages of the work display, the end of the session, the
// activation of the application and its own caption buttons.

#include <cstdint>
#include <memory>
#include <string>

#include "app/frame/main_frame_monitor_commands.h"
#include "app/frame/main_frame_tools.h"
#include "app/frame/screen_modes.h"
#include "app/frame/work_display_hints.h"
#include "app/skin/main_frame_skin.h"
#include "gui/Spindo/main_menu_bar.h"
#include "gui/dialogs/darken_wnd_provider.h"
#include "platform/afx/mdi.h"

class CQZGUIToolBar;
class CToolDialogBarBottom;
class MainFrameShortcuts;
class CRichEditCtrlEx;

// The frame's caption buttons: three at the top right, each the size of the
// close button's picture, their top at the frame's border width.
enum MainFrameCaptionButton : int {
    kCaptionNone = 0,
    kCaptionClose = 1,
    kCaptionMinimise = 2,
    kCaptionFullScreen = 3,
    kCaptionOutside = 4,  // tracking, the pointer outside every button
};

class MainFrameCaptionButtons {
public:
    // The size of one button (0 x 0: no buttons) and the frame's border width.
    void SetGeometry(SIZE button, int border) { size_ = button, border_ = border; }
    // The button's rectangle in window coordinates of a window `windowWidth` wide.
    RECT ButtonRect(int button, int windowWidth) const;
    // The button under a point in window coordinates, kCaptionNone for none.
    int ButtonAt(POINT point, int windowWidth) const;

    // The press: tracking starts on a button; false (nothing tracked) elsewhere.
    bool Press(POINT point, int windowWidth);
    // While tracking: the button under the point, or kCaptionOutside; true when it changed.
    bool Move(POINT point, int windowWidth);
    // The release ends tracking and answers the button to run: the tracked
    // one when the pointer is still on it, else kCaptionNone.
    int Release();
    int Tracked() const { return tracked_; }
    bool Tracking() const { return tracked_ != kCaptionNone; }

private:
    SIZE size_{0, 0};
    int border_ = 0;
    int tracked_ = kCaptionNone;
};

// The product name without the maker word, then " - " and the caption.
std::string MakeMainFrameTitle(const std::string& productName, const std::string& caption);
// The caption the frame's title and caption line show: the disc project's
// caption while there is one, else the title of the active child window's
// document, else the default project name.
std::string MainFrameCaption(const CMDIFrameWnd* frame);
// The round-corner size from the skin's "ROUND_CORNER" text: its first two
// numbers; 0 x 0 (square corners) when missing or not a rectangle.
SIZE ParseRoundCorner(const char* text);

// The frame darkens itself behind modal dialogs while its overlay is enabled
// (the burning screen keeps it disabled).
class CMainFrame : public CMDIFrameWnd, public CQZ_DarkenWndProvider {
    DECLARE_DYNAMIC(CMainFrame)
    DECLARE_MESSAGE_MAP()
public:
    static constexpr UINT kResourceId = 101;
    static constexpr DWORD kAddToTitle = 0x00008000;  // the framework's: the document name added to the title
    static constexpr DWORD kStyle = 0x00CF0000 | kAddToTitle;  // an overlapped window
    static constexpr UINT kHeartbeatTimer = 1;
    static constexpr UINT kHeartbeatMs = 20;
    static constexpr UINT kPreviewTimer = 23;
    static constexpr UINT kPreviewMs = 10;
    static constexpr UINT kNewsFeedTimer = 35177;
    static constexpr UINT kNewsFeedMs = 300000;
    static constexpr UINT kRichEditId = 1;
    static constexpr UINT kFirstMenuButton = 5819;
    static constexpr int kMenuButtons = 5;
    // The news button, enabled while its control is there.
    static constexpr UINT kNewsButton = 7055;
    // Draws the caption (lParam a MainFrameCaptionDraw record).
    static constexpr UINT kDrawCaptionMessage = WM_USER;
    // Hides the help and cancels the tooltips; answers 0.
    static constexpr UINT kCancelToolTipsMessage = WM_USER + 0xA2;
    // The parts of the program ask for one idle pass; a burst runs it once. Answers 1.
    static constexpr UINT kIdleOnceMessage = WM_USER + 0x93;
    // Another thread's warning sound, made on this one (wParam, lParam: the tone). Answers 0.
    static constexpr UINT kBeepMessage = WM_USER + 0xB0;
    // Selects everything in the window with the focus, or in the arrangement.
    static constexpr UINT kSelectAllCommand = 33058;
    static constexpr UINT kMinimiseCommand = 33281;
    // The frame over the whole monitor it is on.
    static constexpr UINT kFullScreenCommand = 33280;
    // The two commands that close the program as the window's close does.
    static constexpr UINT kCloseCommand = 33282;
    static constexpr UINT kQuitCommand = 33209;
    // Show Help: the help wizard's own while it is the active window.
    static constexpr UINT kShowHelpCommand = 57670;
    // The skinned caption: the upper bar's caption control shows the title too.
    static constexpr int kCaptionControlId = 8158;

    CMainFrame();
    ~CMainFrame() override;

    // The frame at the primary monitor's origin, sized to its work area (at
    // most 1024 x 768), of the class MainWindowClassName(). False when the
    // window could not be made (its creation failed).
    BOOL LoadFrame(UINT resourceId = kResourceId, DWORD style = kStyle, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr) override;
    // Non-zero when the latest skin picture loaded (the application ends its
    // start-up on 0 right after LoadFrame).
    int BitmapLoadResult() const { return loader_.LastResult(); }
    // Accepted by the application: registered as the program's main frame
    // and the application's main window (withdrawn at WM_DESTROY). False
    // without a window.
    bool BecomeMainFrame();

    // The title: the product without the maker word, " - " and the caption
    // (MainFrameCaption).
    void OnUpdateFrameTitle(BOOL addToTitle);
    void RecalcLayout() override;

    const MainFrameSkin& Skin() const { return skin_; }
    MainFrameHints& Hints() { return hints_; }
    CQZGUIToolBar* TopToolBar() const { return top_.get(); }
    CToolDialogBarBottom* BottomToolBar() const { return bottom_.get(); }
    CMainMenuBar& MenuBar() { return menuBar_; }
    MainFrameCaptionButtons& CaptionButtons() { return captionButtons_; }
    SIZE RoundCorner() const { return roundCorner_; }
    int ScreenBits() const { return screenBits_; }
    bool ApplicationActive() const { return appActive_; }
    HICON Icon(int index) const { return icons_[index]; }
    CWnd* MdiClient() const;
    // The skin's background beside the MDI client (where docked windows
    // leave the frame's own area), its tiles in line with the client's.
    void EraseBesideClient(HDC dc);
    // The number of end-of-session questions answered so far.
    int SessionEndQueries() const { return queryEndSession_; }
    // The menu button whose menu was asked for last (0: none yet).
    UINT LastMenuButtonCommand() const { return lastMenuButton_; }
    // The main screen shown (-1 until the first switch) and its switch.
    MainScreenModes& ScreenModes() { return screenModes_; }
    int SetMainScreenMode(int mode, int flags) { return screenModes_.SetMainScreenMode(mode, flags); }
    // The help wizard's window while there is one (none is made yet).
    void SetHelpWizardWindow(HWND window) { helpWizard_ = window; }

    // The menu bar sees every message; the scanner may take it; keys typed
    // into an edit control stay there; else the program's shortcuts of the
    // current screen turn keys into commands.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // A shortcut the current screen does not offer is swallowed; Show Help
    // is left to an active help wizard; select-all goes first to the focus
    // window and its parents (below the
    // frame), then every command takes the framework's road: the active
    // child frame's view, its document, the child frame, this frame's map
    // (a derived frame's rows first), the application.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The area the tool bars leave the MDI client before docked windows take
    // their part (0 x 0: not known, the client's own). A new project window
    // opens at three quarters of it, so its first size does not depend on
    // what is docked, cut to the client it opens in.
    SIZE projectArea_{0, 0};

private:
    class MenuBarHost;
    class ClientWindow;
    int OnCreateFrame(UINT message, WPARAM wParam, LPARAM lParam);
    bool OnFrameTimer(UINT id);
    bool OfferSelectAllToFocus();
    void OnMenuButton(UINT id);
    // An online identity item of the File or Help menu: it becomes the chosen one.
    void OnIdentityCommand(UINT id);
    // The online commands, through the online route.
    void OnOnlineCommand(UINT id);
    void OnUpdateOnlineCommand(CCmdUI* ui);
    void OnBasicSettings();  // the selection dialog of the basic settings sets
    // The news button is enabled while its control is there and enabled.
    void OnUpdateNewsButton(CCmdUI* ui);
    void OnScreenCommand(UINT id) { screenModes_.SwitchMainScreen(id); }
    void OnUpdateScreenCommand(CCmdUI* ui) { screenModes_.UpdateScreenCommand(ui); }
    void OnScreenModeCommand(UINT id) { screenModes_.OnScreenModeCommand(id); }
    void OnUpdateScreenModeCommand(CCmdUI* ui) { screenModes_.UpdateScreenModeCommand(ui); }
    void OnFullScreen();
    void RunIdleOnce();  // true: the message ends there
    // The private messages the frame answers itself and the table's; true with the answer.
    bool OnPrivateMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    void OnEditShortcuts();
    LRESULT OnQueryEndSession();
    // The close in order: it may stop playback or keep the window after a question.
    void OnClose();
    // "New movie" and "Load movie", reached while no document takes them.
    void OnNewMovie();
    void OnLoadMovie();
    // The program-wide tool, monitor, explorer, tutorial and settings commands.
    BOOL OnFrameToolCommand(UINT id);
    void OnUpdateFrameTool(CCmdUI* ui);
    void ApplyRoundCorners(int width, int height);
    void RunCaptionButton(int button);
    void ReleaseOwned();

    MainFrameSkin skin_;
    SkinBitmapLoader loader_;
    MainFrameHints hints_;
    std::unique_ptr<MenuBarHost> menuBarHost_;
    CMainMenuBar menuBar_;
    std::unique_ptr<ClientWindow> client_;
    std::unique_ptr<CRichEditCtrlEx> richEdit_;
    std::unique_ptr<CQZGUIToolBar> top_;
    std::unique_ptr<CToolDialogBarBottom> bottom_;
    MainFrameCaptionButtons captionButtons_;
    MainScreenModes screenModes_{*this};
    HICON icons_[7] = {};
    SIZE roundCorner_{0, 0};
    int screenBits_ = 0;
    std::string title_;  // the product name, until the first title
    int queryEndSession_ = 0;
    UINT lastMenuButton_ = 0;
    HWND helpWizard_ = nullptr;
    std::unique_ptr<MainFrameShortcuts> shortcuts_;
    MainFrameTools tools_;
    MainFrameMonitorCommands monitorCommands_;
    bool appActive_ = true;
    bool registered_ = false;
};
