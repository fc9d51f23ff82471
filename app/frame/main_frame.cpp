#include "app/frame/main_frame.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <strings.h>

#include "app/edited_media/external_editing.h"
#include "app/frame/main_frame_access.h"
#include "app/frame/main_frame_online_route.h"
#include "app/frame/main_frame_close.h"
#include "app/frame/main_frame_device_events.h"
#include "app/frame/main_frame_menus.h"
#include "app/frame/main_frame_movie_commands.h"
#include "app/frame/main_frame_messages.h"
#include "app/frame/main_frame_shortcuts.h"
#include "app/dialogs/basic_settings/basic_settings.h"
#include "app/dialogs/shortcuts/shortcut_activation.h"
#include "app/dialogs/shortcuts/shortcut_editor_window.h"
#include "app/frame/main_frame_timers.h"
#include "app/frame/project_window_fit.h"
#include "app/paths/monitor_fit.h"
#include "app/paths/project_caption.h"
#include "app/shell/shut_down_services.h"
#include "app/views/master_meter/master_peak_meter.h"
#include "app/widgets/richedit/rich_edit_ex.h"
#include "app/widgets/toolbars/cpu_display.h"
#include "app/widgets/toolbars/gui_tool_bar.h"
#include "core/log/logger.h"
#include "core/system/version_info.h"
#include "engine/audio/play/play_display.h"
#include "engine/video/export/export_user_interface.h"
#include "gui/Spindo/skin_readers.h"
#include "gui/Spindo/tq_menu.h"
#include "gui/library/skin_values.h"
#include "gui/windows/safe_windows.h"
#include "layout/workspaces/workspace_commands.h"
#include "model/arrangement/project_info.h"
#include "model/projects/project_close.h"
#include "model/projects/saving/autosave.h"
#include "model/records/project_services.h"
#include "platform/afx/app.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/beep.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/monitors.h"
#include "platform/ui/timers.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_COMMAND_RANGE(CMainFrame::kFirstMenuButton, CMainFrame::kFirstMenuButton + 8, OnMenuButton)
    ON_WM_CLOSE()
    ON_COMMAND(CMainFrame::kCloseCommand, OnClose)
    ON_COMMAND(CMainFrame::kQuitCommand, OnClose)
    ON_COMMAND_RANGE(kFirstScreenCommand, kLastScreenCommand, OnScreenCommand)
    ON_UPDATE_COMMAND_UI_RANGE(kFirstScreenCommand, kLastScreenCommand, OnUpdateScreenCommand)
    ON_COMMAND_RANGE(kFirstScreenModeCommand, kLastScreenModeCommand, OnScreenModeCommand)
    ON_UPDATE_COMMAND_UI_RANGE(kFirstScreenModeCommand, kLastScreenModeCommand, OnUpdateScreenModeCommand)
    ON_COMMAND(CMainFrame::kFullScreenCommand, OnFullScreen)
    ON_COMMAND(kCommandEditShortcuts, OnEditShortcuts)
    ON_COMMAND(kNewMovieCommand, OnNewMovie)
    ON_COMMAND(kLoadMovieCommand, OnLoadMovie)
    ON_COMMAND(kBasicSettingsCommand, OnBasicSettings)
    // The File menu's "Load movie...": the skinned menus never show 33115
    // itself, so the menu item is the framework's Open, which this row
    // takes before the application's plain file open would.
    ON_COMMAND(ID_FILE_OPEN, OnLoadMovie)
    ON_COMMAND_RANGE(kFirstIdentityCommand, kFirstIdentityCommand + kMaxIdentityItems - 1, OnIdentityCommand)
    ON_UPDATE_COMMAND_UI(CMainFrame::kNewsButton, OnUpdateNewsButton)
    // The program-wide tool, monitor, explorer, video and settings commands.
    ON_COMMAND_EX_RANGE(kFirstMouseModeCommand, kLastMouseModeCommand, OnFrameToolCommand)
    ON_UPDATE_COMMAND_UI_RANGE(kFirstMouseModeCommand, kLastMouseModeCommand, OnUpdateFrameTool)
    ON_COMMAND_EX_RANGE(kToggleMouseModeCommand, kToggleMouseModeCommand, OnFrameToolCommand)
    ON_UPDATE_COMMAND_UI_RANGE(kToggleMouseModeCommand, kToggleMouseModeCommand, OnUpdateFrameTool)
    ON_COMMAND_EX_RANGE(52370, 52381, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(52400, 52400, OnFrameToolCommand)
    ON_UPDATE_COMMAND_UI_RANGE(52370, 52400, OnUpdateFrameTool)
    ON_UPDATE_COMMAND_UI_RANGE(33394, 33394, OnUpdateFrameTool)
    ON_UPDATE_COMMAND_UI_RANGE(1012, 1012, OnUpdateFrameTool)
    ON_UPDATE_COMMAND_UI_RANGE(2906, 2906, OnUpdateFrameTool)
    ON_COMMAND_EX_RANGE(33396, 33399, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(33400, 33400, OnFrameToolCommand)
    ON_UPDATE_COMMAND_UI_RANGE(33400, 33400, OnUpdateFrameTool)
    ON_UPDATE_COMMAND_UI_RANGE(33401, 33401, OnUpdateFrameTool)
    ON_COMMAND_EX_RANGE(34663, 34663, OnFrameToolCommand)
    ON_UPDATE_COMMAND_UI_RANGE(34663, 34663, OnUpdateFrameTool)
    ON_COMMAND_EX_RANGE(33261, 33261, OnFrameToolCommand)
    ON_UPDATE_COMMAND_UI_RANGE(33261, 33261, OnUpdateFrameTool)
    ON_COMMAND_EX_RANGE(34309, 34309, OnFrameToolCommand)
    ON_UPDATE_COMMAND_UI_RANGE(34309, 34309, OnUpdateFrameTool)
    ON_COMMAND_EX_RANGE(34410, 34410, OnFrameToolCommand)
    ON_UPDATE_COMMAND_UI_RANGE(34410, 34410, OnUpdateFrameTool)
    ON_COMMAND_EX_RANGE(35006, 35006, OnFrameToolCommand)
    ON_UPDATE_COMMAND_UI_RANGE(35006, 35006, OnUpdateFrameTool)
    ON_COMMAND_EX_RANGE(8044, 8044, OnFrameToolCommand)
    ON_UPDATE_COMMAND_UI_RANGE(8044, 8044, OnUpdateFrameTool)
    ON_COMMAND_EX_RANGE(34957, 34957, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(kScanCommand, kSelectScanSourceCommand, OnFrameToolCommand)
    ON_UPDATE_COMMAND_UI_RANGE(kScanCommand, kScanCommand, OnUpdateFrameTool)
    ON_COMMAND_EX_RANGE(33478, 33478, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(33470, 33470, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(34174, 34174, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(33471, 33471, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(33479, 33479, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(33496, 33496, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(33599, 33599, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(36790, 36793, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(36795, 36795, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(34745, 34745, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(36858, 36858, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(34229, 34229, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(34546, 34546, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(35208, 35208, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(36789, 36789, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(36825, 36825, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(36841, 36841, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(36842, 36842, OnFrameToolCommand)
    ON_UPDATE_COMMAND_UI_RANGE(36842, 36842, OnUpdateFrameTool)
    ON_COMMAND_EX_RANGE(layout::kLayoutCommandFirst, layout::kLayoutCommandFirst + 99, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(36843, 36843, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(36870, 36870, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(36875, 36875, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(36880, 36880, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(36890, 36890, OnFrameToolCommand)
    ON_UPDATE_COMMAND_UI_RANGE(33076, 33076, OnUpdateFrameTool)
    ON_UPDATE_COMMAND_UI_RANGE(33077, 33077, OnUpdateFrameTool)
    ON_UPDATE_COMMAND_UI_RANGE(33257, 33257, OnUpdateFrameTool)
    ON_UPDATE_COMMAND_UI_RANGE(34659, 34659, OnUpdateFrameTool)
    ON_UPDATE_COMMAND_UI_RANGE(34660, 34660, OnUpdateFrameTool)
    ON_COMMAND_EX_RANGE(33109, 33109, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(33156, 33158, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(kMonitorFromSelectionCommand, 33208, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(33285, 33285, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(33286, 33286, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(33288, 33288, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(33293, 33293, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(33408, 33408, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(33415, 33415, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(33421, 33421, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(33621, 33623, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(34523, 34524, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(34974, 34975, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(33391, 33391, OnFrameToolCommand)
    ON_UPDATE_COMMAND_UI_RANGE(33391, 33391, OnUpdateFrameTool)
    ON_COMMAND_EX_RANGE(33312, 33312, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(33313, 33313, OnFrameToolCommand)
    ON_UPDATE_COMMAND_UI_RANGE(33313, 33313, OnUpdateFrameTool)
    ON_COMMAND_EX_RANGE(kFirstTutorialCommand, kLastTutorialCommand, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(33499, 33499, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(kFirstCommercialCommand, kLastCommercialCommand, OnFrameToolCommand)
    ON_UPDATE_COMMAND_UI_RANGE(kFirstCommercialCommand, kLastCommercialCommand, OnUpdateFrameTool)
    ON_COMMAND_EX_RANGE(34263, 34263, OnFrameToolCommand)
    ON_UPDATE_COMMAND_UI_RANGE(34263, 34263, OnUpdateFrameTool)
    ON_COMMAND_EX_RANGE(34265, 34267, OnFrameToolCommand)
    ON_UPDATE_COMMAND_UI_RANGE(34265, 34267, OnUpdateFrameTool)
    ON_COMMAND_EX_RANGE(34268, 34268, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(34293, 34293, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(34554, 34554, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(kFirstMonitorPresetCommand, kLastMonitorPresetCommand, OnFrameToolCommand)
    ON_UPDATE_COMMAND_UI_RANGE(kFirstMonitorPresetCommand, kLastMonitorPresetCommand, OnUpdateFrameTool)
    ON_COMMAND_EX_RANGE(kDemoProjectCommand, kDemoProjectCommand, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(kResetSettingsCommand, kResetSettingsCommand, OnFrameToolCommand)
    ON_COMMAND_EX_RANGE(35283, 35283, OnFrameToolCommand)
    // The online services menu, workshops, the menus' web links and the update check.
    ON_COMMAND_RANGE(52000, 52039, OnOnlineCommand)
    ON_UPDATE_COMMAND_UI_RANGE(52000, 52039, OnUpdateOnlineCommand)
    ON_COMMAND_RANGE(52340, 52369, OnOnlineCommand)
    ON_UPDATE_COMMAND_UI_RANGE(52340, 52369, OnUpdateOnlineCommand)
    ON_COMMAND_RANGE(52570, 52589, OnOnlineCommand)
    ON_UPDATE_COMMAND_UI_RANGE(52570, 52589, OnUpdateOnlineCommand)
    ON_COMMAND_RANGE(33409, 33411, OnOnlineCommand)
    ON_UPDATE_COMMAND_UI_RANGE(33409, 33411, OnUpdateOnlineCommand)
    ON_COMMAND_RANGE(33589, 33589, OnOnlineCommand)
    ON_UPDATE_COMMAND_UI_RANGE(33589, 33589, OnUpdateOnlineCommand)
    ON_COMMAND_RANGE(34502, 34502, OnOnlineCommand)
    ON_UPDATE_COMMAND_UI_RANGE(34502, 34502, OnUpdateOnlineCommand)
    ON_COMMAND_RANGE(34181, 34181, OnOnlineCommand)
    ON_UPDATE_COMMAND_UI_RANGE(34181, 34181, OnUpdateOnlineCommand)
END_MESSAGE_MAP()

namespace {

constexpr const char* kMakerWord = "Tovek ";
constexpr int kMaxWidth = 1024;
constexpr int kMaxHeight = 768;

void RemoveAll(std::string& text, const char* word) {
    const size_t length = std::strlen(word);
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at)) text.erase(at, length);
}

// The focus window is one the user types text into.
bool FocusIsEditControl() {
    const HWND focus = ::GetFocus();
    if (focus == nullptr) return false;
    char name[64] = {};
    if (::GetClassName(focus, name, sizeof name) <= 0) return false;
    return strcasecmp(name, "Edit") == 0 || strncasecmp(name, "RichEdit", 8) == 0;
}

}  // namespace

// --- caption buttons -----------------------------------------------------------

RECT MainFrameCaptionButtons::ButtonRect(int button, int windowWidth) const {
    const int w = size_.cx;
    int left = 0;
    switch (button) {
        case kCaptionClose: left = windowWidth - border_ - w - 2; break;
        case kCaptionFullScreen: left = windowWidth - border_ - 2 * w - 8; break;
        case kCaptionMinimise: left = windowWidth - border_ - 3 * w - 14; break;
        default: return RECT{0, 0, 0, 0};
    }
    return RECT{left, border_, left + w, border_ + size_.cy};
}

int MainFrameCaptionButtons::ButtonAt(POINT point, int windowWidth) const {
    if (size_.cx <= 0 || size_.cy <= 0) return kCaptionNone;
    for (int button : {kCaptionClose, kCaptionMinimise, kCaptionFullScreen}) {
        const RECT r = ButtonRect(button, windowWidth);
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) return button;
    }
    return kCaptionNone;
}

bool MainFrameCaptionButtons::Press(POINT point, int windowWidth) {
    tracked_ = ButtonAt(point, windowWidth);
    return tracked_ != kCaptionNone;
}

bool MainFrameCaptionButtons::Move(POINT point, int windowWidth) {
    if (!Tracking()) return false;
    int now = ButtonAt(point, windowWidth);
    if (now == kCaptionNone) now = kCaptionOutside;
    const bool changed = now != tracked_;
    tracked_ = now;
    return changed;
}

int MainFrameCaptionButtons::Release() {
    const int button = tracked_ == kCaptionOutside ? kCaptionNone : tracked_;
    tracked_ = kCaptionNone;
    return button;
}

std::string MakeMainFrameTitle(const std::string& productName, const std::string& caption) {
    std::string title = productName;
    RemoveAll(title, kMakerWord);
    return title + " - " + caption;
}

SIZE ParseRoundCorner(const char* text) {
    RECT r{};
    if (text == nullptr || *text == '\0' || !ParseRectText(text, &r)) return SIZE{0, 0};
    return SIZE{r.left, r.top};
}

// --- the parts the frame owns --------------------------------------------------

// The menu bar asks the frame for its window and opens the buttons' menus
// through it.
class CMainFrame::MenuBarHost final : public IMainMenuBarHost {
public:
    explicit MenuBarHost(CMainFrame& frame) : frame_(frame) {}
    HWND MainFrameWindow() override { return frame_.m_hWnd; }
    void OpenMenuOfButton(uint32_t windowId) override { RunMainFrameMenuButton(frame_.menuBar_, &frame_, windowId); }

private:
    CMainFrame& frame_;
};

// The framework's MDI client, taken over by the program: it erases with the
// skin's background picture laid out in tiles from its corner, and the
// project windows follow its size (app/frame/project_window_fit.h).
class CMainFrame::ClientWindow final : public CWnd {
public:
    explicit ClientWindow(CMainFrame& frame) : frame_(frame) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ERASEBKGND && frame_.skin_.background) {
            TileBackground(reinterpret_cast<HDC>(wParam));
            return 1;
        }
        if (message == WM_MDICREATE && lParam != 0) {
            auto* create = reinterpret_cast<MDICREATESTRUCT*>(lParam);
            RECT area{};
            ::GetClientRect(m_hWnd, &area);
            const SIZE whole = frame_.projectArea_;
            if (create->cx == CW_USEDEFAULT && whole.cx > 0 && whole.cy > 0) {
                create->cx = std::min<int>(whole.cx * 3 / 4, area.right);
                create->cy = std::min<int>(whole.cy * 3 / 4, area.bottom);
            }
        }
        if (message == WM_SIZE) {
            const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
            // A minimised frame's empty client moves nothing; the size before
            // it is kept for the restore.
            const SIZE now{LOWORD(lParam), HIWORD(lParam)};
            if (wParam == SIZE_MINIMIZED || now.cx == 0 || now.cy == 0) return result;
            if (sized_) FitProjectWindowsToClient(m_hWnd, size_);
            size_ = now;
            sized_ = true;
            return result;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    void TileBackground(HDC dc) {
        CDIB& picture = *frame_.skin_.background;
        const int w = picture.GetWidth(), h = picture.GetHeight();
        if (w <= 0 || h <= 0) return;
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        for (int y = 0; y < client.bottom; y += h)
            for (int x = 0; x < client.right; x += w) picture.Draw(dc, x, y);
    }

    CMainFrame& frame_;
    SIZE size_{0, 0};  // the client's area the children were last fitted to
    bool sized_ = false;
};

// --- the frame -------------------------------------------------------------------

CMainFrame::CMainFrame()
    : menuBarHost_(std::make_unique<MenuBarHost>(*this)),
      menuBar_(menuBarHost_.get()),
      shortcuts_(std::make_unique<MainFrameShortcuts>(*this)) {
    title_ = GetProductName();
}

CMainFrame::~CMainFrame() {
    if (m_hWnd != nullptr) DestroyWindow();
    ReleaseOwned();
}

void CMainFrame::ReleaseOwned() {
    shortcuts_->Detach();
    hints_.AttachWorkDisplay(nullptr);
    bottom_.reset();
    top_.reset();
    richEdit_.reset();
    if (client_) client_->UnsubclassWindow();
    client_.reset();
    for (HICON& icon : icons_) {
        if (icon != nullptr) ::DestroyIcon(icon);
        icon = nullptr;
    }
}

CWnd* CMainFrame::MdiClient() const { return client_.get(); }

void CMainFrame::EraseBesideClient(HDC dc) {
    if (dc == nullptr || !skin_.background || m_hWndMDIClient == nullptr) return;
    CDIB& picture = *skin_.background;
    const int w = picture.GetWidth(), h = picture.GetHeight();
    if (w <= 0 || h <= 0) return;
    RECT area{}, client{};
    ::GetClientRect(m_hWnd, &area);
    ::GetWindowRect(m_hWndMDIClient, &client);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&client), 2);
    // Nothing beside a client that fills the frame's width.
    if (client.left <= area.left && client.right >= area.right) return;
    const auto first = [](LONG origin, int step) { return origin - (origin / step + (origin % step > 0)) * step; };
    for (LONG y = first(client.top, h); y < area.bottom; y += h)
        for (LONG x = first(client.left, w); x < area.right; x += w)
            if (x + w > client.right || x < client.left || y < client.top || y + h > client.bottom)
                picture.Draw(dc, static_cast<int>(x), static_cast<int>(y));
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CMDIFrameWnd::PreCreateWindow(cs)) return FALSE;
    // Then the program's own class; where it cannot be registered the window
    // is made of the framework's class all the same.
    UseMainWindowClass(cs, MainWindowClassName());
    // The framework's own style bit (the document name added to the title)
    // is not a window style.
    cs.style &= ~static_cast<LONG>(kAddToTitle);
    return TRUE;
}

BOOL CMainFrame::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    m_nIDHelp = resourceId;
    // The primary monitor's work area from its origin, at most 1024 x 768;
    // the system's default place without monitor information.
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = 0, height = 0;
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (::GetMonitorInfo(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &info)) {
        x = 0, y = 0;
        width = std::min<int>(info.rcWork.right - info.rcWork.left, kMaxWidth);
        height = std::min<int>(info.rcWork.bottom - info.rcWork.top, kMaxHeight);
    }
    if (!CreateEx(0, nullptr, title_.c_str(), style, x, y, width, height, parent ? parent->m_hWnd : nullptr,
                  nullptr, context))
        return FALSE;
    // The menu and shortcut tables come with the command routing; the
    // program's own shortcut tables are applied to the frame later in start-up.
    if (context == nullptr) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    OnUpdateFrameTitle(TRUE);
    return TRUE;
}

int CMainFrame::OnCreateFrame(UINT message, WPARAM wParam, LPARAM lParam) {
    // The heartbeat runs while the rest of the window is made; it takes over
    // from the thread timer that stood in for it since start-up.
    StopMainFrameTimer();
    ::SetTimer(m_hWnd, kHeartbeatTimer, kHeartbeatMs, nullptr);
    if (CMDIFrameWnd::WindowProc(message, wParam, lParam) == -1) return -1;
    // Exports and modules on other threads report their progress to the frame.
    video_export::SetExportNotifyWindow(m_hWnd);

    client_ = std::make_unique<ClientWindow>(*this);
    if (m_hWndMDIClient == nullptr || !client_->SubclassWindow(m_hWndMDIClient)) {
        TraceLine("Failed to subclass MDI client window\n");
        client_.reset();
        return -1;
    }
    // The layout engine, which would take the client as its window 4096
    // "MDIClient", is not built: the client keeps filling the frame.

    icons_[0] = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(874));
    if (const HDC dc = ::GetDC(m_hWnd)) {
        screenBits_ = ::GetDeviceCaps(dc, BITSPIXEL);
        ::ReleaseDC(m_hWnd, dc);
    }

    // The skin: pictures, elements, markers, transition icons, velocity
    // colours and slides, in the order of the window's creation.
    if (!LoadMainFrameSkin(skin_, loader_, 0, [](const char* hint) { TraceLine("%s\n", hint); })) return -1;

    // The hidden rich edit helper, larger above 96 dots per inch (each axis its own).
    int dpiX = 96, dpiY = 96;
    if (const HDC screen = ::GetDC(nullptr)) {
        dpiX = ::GetDeviceCaps(screen, LOGPIXELSX);
        dpiY = ::GetDeviceCaps(screen, LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);
    }
    const RECT editRect{0, 0, dpiX > 96 ? 327 : 255, dpiY > 96 ? 219 : 183};
    plat::desktop::RegisterStandardControls();  // the system's control classes, the rich edit's among them
    richEdit_ = std::make_unique<CRichEditCtrlEx>();
    if (!richEdit_->Create(WS_CHILD | ES_MULTILINE | WS_BORDER, editRect, this, kRichEditId)) {
        TraceLine("Failed to create richedit control\n");
        richEdit_.reset();
        return -1;
    }

    // The online album's identities for the File and Help menus.
    SetMainFrameIdentities(OnlineMenuClient().Identities());

    TraceLine("Creating toolbar\n");
    top_ = std::make_unique<CQZGUIToolBar>();
    top_->Create(GetTopToolbarIniName(0).c_str(), this, CQZGUIToolBar::kStyleTop, 0, CQZGUIToolBar::kTopTemplate);
    bottom_ = std::make_unique<CToolDialogBarBottom>();
    bottom_->Create("BottomToolbar.ini", this, CQZGUIToolBar::kStyleBottom, 0, CQZGUIToolBar::kBottomTemplate);
    hints_.AttachWorkDisplay(bottom_.get());
    for (int i = 0; i < kMenuButtons; ++i) {
        const UINT id = kFirstMenuButton + static_cast<UINT>(i);
        menuBar_.AddButton(id, 0, 1);
        if (CToolDialogBase* dialog = top_->GetToolDialog())
            if (const HWND button = ::GetDlgItem(dialog->m_hWnd, static_cast<int>(id))) ::EnableWindow(button, TRUE);
    }

    const long now = static_cast<long>(std::time(nullptr));
    TraceLine("Time in seconds since UTC 1/1/70:\t%ld\n", now);

    ::SetTimer(m_hWnd, kPreviewTimer, kPreviewMs, nullptr);
    ::SetTimer(m_hWnd, kNewsFeedTimer, kNewsFeedMs, nullptr);
    for (int i = 1; i < 7; ++i) icons_[i] = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(6669 + i));

    char corner[256] = {};
    ReadSkinString("MAINFRAME", "ROUND_CORNER", corner);
    roundCorner_ = ParseRoundCorner(corner);
    return 0;
}

std::string MainFrameCaption(const CMDIFrameWnd* frame) {
    // A disc project names itself and the movie worked on; otherwise the
    // frame follows the movie of its active child window, as an MDI frame
    // shows its active document, and without one the default project name.
    if (ProjectServices().GetDiscProject() == nullptr && frame != nullptr && frame->m_hWnd != nullptr)
        if (const auto* child = dynamic_cast<const CFrameWnd*>(frame->MDIGetActive()))
            if (const CDocument* document = child->GetActiveDocument(); document && !document->GetTitle().IsEmpty())
                return document->GetTitle().GetString();
    return GetProjectCaption();
}

void CMainFrame::OnUpdateFrameTitle(BOOL) {
    const std::string title = MakeMainFrameTitle(GetProductName(), MainFrameCaption(this));
    if (m_hWnd != nullptr) ::SetWindowText(m_hWnd, title.c_str());
    if (top_ && top_->GetToolDialog() != nullptr)
        if (const HWND caption = ::GetDlgItem(top_->GetToolDialog()->m_hWnd, IDC_GENERALCONTROLS_STC_CAPTION))
            ::SetWindowText(caption, title.c_str());
}

void CMainFrame::RecalcLayout() { CMDIFrameWnd::RecalcLayout(); }

void CMainFrame::ApplyRoundCorners(int, int) {
    if (roundCorner_.cx <= 0 && roundCorner_.cy <= 0) return;
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    const int width = window.right - window.left, height = window.bottom - window.top;
    ::SetWindowRgn(m_hWnd, ::CreateRoundRectRgn(0, 0, width + 1, height + 1, roundCorner_.cx, roundCorner_.cy),
                   TRUE);
}

void CMainFrame::RunCaptionButton(int button) {
    switch (button) {
        case kCaptionClose: ::PostMessage(m_hWnd, WM_CLOSE, 0, 0); break;
        case kCaptionMinimise: ::ShowWindow(m_hWnd, SW_MINIMIZE); break;
        case kCaptionFullScreen: FitWindowToMonitor(m_hWnd); break;
        default: break;
    }
}

bool CMainFrame::OnFrameTimer(UINT id) {
    if (RunMainFrameTimer(id, m_hWnd, MainFrameTimerServices())) return true;
    if (appActive_) menuBar_.Poll();
    return false;
}

LRESULT CMainFrame::OnQueryEndSession() {
    // Asked again after a refusal, the work is done again: changes made since
    // must not be dropped by a later question.
    if (queryEndSession_ > 0) return TRUE;
    // The changed movie is written before anything is closed: the restart
    // list belongs to the disc part (it says when it is not there), the
    // autosave writes the movie's backup.
    ShutDownServices().SaveProjectsForRestart();
    Autosave();
    if (ProjektInfo* disc = ProjectServices().GetDiscProject()) {
        const int32_t count = GetChangeCount(disc);
        if (count != 0 && count != kAutosavedMark) {
            TraceLine("Main frame: the changed movie could not be saved; the session end is refused\n");
            return FALSE;
        }
    }
    if (!CloseAllProjekte()) return FALSE;
    ++queryEndSession_;
    return TRUE;
}

void CMainFrame::OnClose() {
    RunMainFrameClose(m_hWnd, MainFrameCloseServices(), [this] { CMDIFrameWnd::OnClose(); });
}

void CMainFrame::OnFullScreen() { FitWindowToMonitor(m_hWnd); }
void CMainFrame::OnNewMovie() { MainFrameMovieCommands().NewMovie(); }
void CMainFrame::OnLoadMovie() { MainFrameMovieCommands().LoadMovie(); }

void CMainFrame::OnIdentityCommand(UINT id) { ChooseOnlineIdentity(id); }

void CMainFrame::OnOnlineCommand(UINT id) {
    static bool said = false;
    if (!MainFrameOnlineRoute().OnCommand(id) && !said) {
        said = true;
        TraceLine("Main frame: the online side is not installed; command %u does nothing\n", id);
    }
}

void CMainFrame::OnUpdateOnlineCommand(CCmdUI* ui) {
    if (!MainFrameOnlineRoute().OnUpdate(ui)) ui->Enable(FALSE);
}

void CMainFrame::OnBasicSettings() { ShowBasicSettings(true); }

void CMainFrame::OnUpdateNewsButton(CCmdUI* ui) {
    const HWND control = FindDescendantControl(m_hWnd, static_cast<int>(kNewsButton));
    ui->Enable(control != nullptr && IsWindowEnabledSafe(CWnd::FromHandle(control)));
}

BOOL CMainFrame::OnFrameToolCommand(UINT id) {
    // The explorer's database comes up on the editing screen.
    if (id == 35208) SetMainScreenMode(0, 1);
    return tools_.OnCommand(id, GetSafeHwnd()) || monitorCommands_.OnCommand(id);
}

void CMainFrame::OnUpdateFrameTool(CCmdUI* ui) {
    if (!tools_.OnUpdate(ui) && !monitorCommands_.OnUpdate(ui)) ui->ContinueRouting();
}

void CMainFrame::OnMenuButton(UINT id) {
    lastMenuButton_ = id;
    // A help wizard in view goes before the menu opens.
    if (helpWizard_ != nullptr && ::IsWindow(helpWizard_) && ::IsWindowVisible(helpWizard_))
        ::ShowWindow(helpWizard_, SW_HIDE);
    menuBarHost_->OpenMenuOfButton(id);
}

bool CMainFrame::OfferSelectAllToFocus() {
    HWND focus = ::GetFocus();
    if (focus == nullptr || ::GetWindowThreadProcessId(focus, nullptr) != plat::ui::CurrentThreadId()) return false;
    for (HWND window = focus; window != nullptr && window != m_hWnd; window = ::GetParent(window)) {
        CWnd* target = CWnd::FromHandlePermanent(window);
        if (target == nullptr) continue;
        AFX_CMDHANDLERINFO info;
        // Only the window's own map: its parents are asked in turn here.
        if (target->CCmdTarget::OnCmdMsg(kSelectAllCommand, CN_COMMAND, nullptr, &info) && info.pTarget == target) {
            target->CCmdTarget::OnCmdMsg(kSelectAllCommand, CN_COMMAND, nullptr, nullptr);
            return true;
        }
    }
    return false;
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
    // A shortcut whose menu entry the current screen hides does nothing.
    if (!IsShortcutCommandEnabled(WM_COMMAND, wParam, lParam)) return TRUE;
    if (LOWORD(wParam) == kShowHelpCommand && helpWizard_ != nullptr && ::GetActiveWindow() == helpWizard_)
        return FALSE;
    if (LOWORD(wParam) == kSelectAllCommand && OfferSelectAllToFocus()) return TRUE;
    return CMDIFrameWnd::OnCommand(wParam, lParam);
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg) {
    // The menu bar follows Alt, Escape, clicks and the pointer; it never takes the message.
    menuBar_.PreTranslate(*msg);
    if (MainFrameMessageServices().ScannerTakesMessage(*msg)) return TRUE;
    // Keys typed into a text field stay there (only keys are translated, so
    // the focus is asked about them alone).
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && FocusIsEditControl()) return FALSE;
    return CMDIFrameWnd::PreTranslateMessage(msg);
}

void CMainFrame::OnEditShortcuts() { ShowShortcutEditor(this); }

bool CMainFrame::OnPrivateMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case kIdleOnceMessage:
            RunIdleOnce();
            *result = 1;
            return true;
        case kBeepMessage:
            ::MessageBeep(static_cast<UINT>(wParam));
            *result = 0;
            return true;
        case kFrameMsgMenuBarForget:
            // The help wizard took over: the bar forgets its open menu, and
            // ends the menu's loop when asked (the button is released when
            // the tracking returns).
            menuBar_.SetOpenPopup(nullptr);
            if (wParam != 0) ::SendMessage(m_hWnd, WM_CANCELMODE, 0, 0);
            *result = 0;
            return true;
        default: return DispatchMainFrameTableMessage(MainFrameMessageServices(), message, wParam, lParam, result);
    }
}

void CMainFrame::RunIdleOnce() {
    // The whole burst waiting in the queue asks for one pass.
    MSG pending;
    while (::PeekMessage(&pending, m_hWnd, kIdleOnceMessage, kIdleOnceMessage, PM_REMOVE)) {
    }
    if (CWinThread* thread = AfxGetThread()) thread->OnIdle(0);
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (hints_.OnMessage(message, wParam, lParam, &result)) return result;
    switch (message) {
        case WM_CREATE: return OnCreateFrame(message, wParam, lParam);
        case WM_SETTEXT:
            // The skinned caption shows the same text.
            if (const HWND caption = FindDescendantControl(m_hWnd, kCaptionControlId))
                ::SetWindowText(caption, reinterpret_cast<const char*>(lParam));
            break;
        case WM_COMMAND:
            if (LOWORD(wParam) == kMinimiseCommand && lParam == 0) {
                ::ShowWindow(m_hWnd, SW_SHOWMINIMIZED);
                return 0;
            }
            break;
        case WM_SYSCOMMAND:
            if ((wParam & 0xFFF0) == SC_MINIMIZE) {
                ::ShowWindow(m_hWnd, SW_SHOWMINIMIZED);
                return 0;
            }
            break;
        // The client and bars paint themselves; what windows docked beside
        // the client leave shows the client's background, its tiles in line.
        case WM_ERASEBKGND:
            EraseBesideClient(reinterpret_cast<HDC>(wParam));
            return 1;
        case WM_DISPLAYCHANGE: return 0;
        // Dropped files go to the windows that take them.
        case WM_DROPFILES: return 0;
        case WM_TIMER:
            if (OnFrameTimer(static_cast<UINT>(wParam))) return 0;
            break;
        // Drives and media coming and going; the broadcast goes on to the framework.
        case kWmDeviceChange: OnMainFrameDeviceMessage(m_hWnd, message, wParam, lParam, &result); break;
        case WM_QUERYENDSESSION:
            // Closed to update or restart: the projects saved, the restart registered.
            if (lParam == 1) return RunSessionRestart(MainFrameMessageServices());
            return OnQueryEndSession();
        case WM_ENDSESSION:
            if (lParam == 1) {
                OnClose();
                return lParam;
            }
            break;
        case WM_IDLEUPDATECMDUI:
            MainFrameMessageServices().UpdateRegisteredControls();
            break;
        case WM_ACTIVATEAPP:
            result = CMDIFrameWnd::WindowProc(message, wParam, lParam);
            appActive_ = wParam != 0;
            return result;
        case WM_ACTIVATE:
            result = CMDIFrameWnd::WindowProc(message, wParam, lParam);
            // Back from an outside editor: a picture it changed is loaded again.
            if (LOWORD(wParam) != WA_INACTIVE) edited_media::CheckExternallyEditedFiles();
            return result;
        case WM_NCLBUTTONDOWN: {
            RECT window{};
            ::GetWindowRect(m_hWnd, &window);
            const POINT at{static_cast<short>(LOWORD(lParam)) - window.left,
                           static_cast<short>(HIWORD(lParam)) - window.top};
            if (captionButtons_.Press(at, window.right - window.left)) {
                ::SetCapture(m_hWnd);
                return 0;
            }
            break;
        }
        case WM_MOUSEMOVE:
            if (captionButtons_.Tracking()) {
                RECT window{};
                ::GetWindowRect(m_hWnd, &window);
                POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                ::ClientToScreen(m_hWnd, &at);
                if (captionButtons_.Move(POINT{at.x - window.left, at.y - window.top}, window.right - window.left))
                    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
                return 0;
            }
            break;
        case WM_LBUTTONUP:
            if (captionButtons_.Tracking()) {
                ::ReleaseCapture();
                RunCaptionButton(captionButtons_.Release());
                return 0;
            }
            break;
        case WM_SIZE:
            ApplyRoundCorners(LOWORD(lParam), HIWORD(lParam));
            break;
        case WM_WINDOWPOSCHANGED:
            // Shown for the first time: the bars, made while it was hidden, take their places.
            result = CMDIFrameWnd::WindowProc(message, wParam, lParam);
            if (const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam); pos && (pos->flags & SWP_SHOWWINDOW))
                RecalcLayout();
            return result;
        case WM_MENUSELECT:
            menuBar_.OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
            break;
        // The skinned menus of the menu buttons measure their items and
        // answer their mnemonics first.
        case WM_MEASUREITEM:
            if (wParam == 0 && MeasureTQMenuItem(m_hWnd, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))) return TRUE;
            break;
        case WM_MENUCHAR:
            if (CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(lParam));
                dynamic_cast<TQ_Menu*>(menu) != nullptr)
                if (const LRESULT answer = FindMenuMnemonic(LOWORD(wParam), HIWORD(wParam), menu)) return answer;
            break;
        case kDrawCaptionMessage:
            // The skin has no caption picture: the window manager draws the caption.
            return 0;
        case kCancelToolTipsMessage: return 0;
        case WM_DESTROY:
            if (video_export::ExportNotifyWindow() == m_hWnd) video_export::SetExportNotifyWindow(nullptr);
            ::KillTimer(m_hWnd, kPreviewTimer);
            ::KillTimer(m_hWnd, kNewsFeedTimer);
            ::KillTimer(m_hWnd, kHeartbeatTimer);
            if (registered_) {
                MainFrameMessageServices().ReleaseImportReaderPool();
                MainFrameMessageServices().SaveUsageStatistics();
                ClearMainFrame();
            }
            registered_ = false;
            // The scanner goes with the frame it is bound to.
            ReleaseFrameScanner();
            // The marks of pictures in an outside editor: this frame's activation looked for their changes.
            edited_media::ForgetEditFileTimes();
            shortcuts_->Detach();
            hints_.AttachWorkDisplay(nullptr);
            // Not the framework's own handling: the frame has put away what it holds.
            return 0;
        case WM_NCDESTROY: {
            // The application's main window gone: its loop ends.
            CWinApp* app = AfxGetApp();
            const bool main = app != nullptr && app->m_pMainWnd == this;
            result = CMDIFrameWnd::WindowProc(message, wParam, lParam);
            // Every window below the frame is gone: the master meters their
            // destruction released are freed now, as no loop may deliver the
            // posted release after this (also when the application has named
            // another window its main one meanwhile).
            DestroyMasterPeakmeters();
            if (main) {
                app->m_pMainWnd = nullptr;
                ::PostQuitMessage(0);
            }
            return result;
        }
        default:
            if (OnPrivateMessage(message, wParam, lParam, &result)) return result;
            break;
    }
    return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

bool CMainFrame::BecomeMainFrame() {
    if (m_hWnd == nullptr) return false;
    MainFrameParts parts;
    parts.frame = this;
    parts.window = this;
    parts.hints = &hints_;
    if (!SetMainFrame(parts)) return false;
    registered_ = true;
    // The program's shortcuts and menus work through this window from now on.
    shortcuts_->Attach();
    if (CWinApp* app = AfxGetApp()) app->m_pMainWnd = this;
    return true;
}
