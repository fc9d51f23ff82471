#include "app/preview/ui/graphics_window.h"

#include <cstdio>

#include "app/preview/ui/graphics_layout_window.h"
#include "app/preview/ui/graphics_window_ex.h"
#include "engine/audio/play/play_transport.h"
#include "engine/audio/play/play_unit.h"
#include "engine/video/output/output_draw.h"
#include "layout/layout_services.h"
#include "model/records/sample_memory_playback.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window.h"

namespace {

constexpr const char* kGraphicsClass = "QzGraphicsWindow";
constexpr DWORD kFrameStyles = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
// The frame around the video area where no skin picture is drawn.
constexpr COLORREF kFrameColour = RGB(0x30, 0x30, 0x30);

// The tracker's handles: orange.
constexpr COLORREF kTrackerColour = 0x3386FF;

CGraphics* g_main = nullptr;

const char* GraphicsClass() {
    static const bool registered = plat::ui::RegisterWindowClass(kGraphicsClass, CS_DBLCLKS, &CWnd::AfxWndProc);
    return registered ? kGraphicsClass : nullptr;
}

bool PlaybackRuns() { return IsPlayingNow(nullptr, 0); }

}  // namespace

RECT GraphicsVideoRect(const RECT& client, const GraphicsMargins& m) {
    RECT r{client.left + m.left, client.top + m.top, client.right - m.right, client.bottom - m.bottom};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

SIZE GraphicsMinimumTrackingSize(const GraphicsMargins& m) { return SIZE{m.left + m.right + 88, m.top + m.bottom + 68}; }

std::string GraphicsTitle(const std::string& title, const RECT& video) {
    char text[512];
    std::snprintf(text, sizeof text, "%s (%ld x %ld)", title.c_str(), static_cast<long>(video.right - video.left),
                  static_cast<long>(video.bottom - video.top));
    return text;
}

CGraphics::CGraphics() {
    if (g_main == nullptr) g_main = this;
}

CGraphics::~CGraphics() {
    if (m_hWnd != nullptr) DestroyWindow();
    monitor_.reset();
    if (g_main == this) g_main = nullptr;
}

bool CGraphics::CreateGraphics(CWnd* owner, const RECT& rect, const std::string& title, bool show) {
    title_ = title;
    const HWND ownerWindow = owner != nullptr ? owner->m_hWnd : nullptr;
    if (!CreateEx(0, GraphicsClass(), title.c_str(), WS_POPUP | kFrameStyles | WS_CLIPCHILDREN, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, ownerWindow, nullptr))
        return false;
    UpdateTitle();
    if (show) ShowWindow(SW_SHOW);
    return true;
}

ProjektInfo* CGraphics::GetShownProject() const { return project_ != nullptr ? project_ : GetPlayingProject(); }

RECT CGraphics::GetVideoRect() const {
    RECT client{};
    if (m_hWnd != nullptr) ::GetClientRect(m_hWnd, &client);
    return GraphicsVideoRect(client, margins_);
}

double CGraphics::SetTrackerAspect(double aspect) {
    return monitor_ != nullptr ? monitor_->SetTrackerAspect(aspect) : kNoTrackerAspect;
}

void CGraphics::UpdateTitle() {
    if (m_hWnd != nullptr) SetWindowText(GraphicsTitle(title_, GetVideoRect()).c_str());
}

void CGraphics::PlaceMonitor() {
    if (!monitor_ || monitor_->m_hWnd == nullptr) return;
    RECT client{};
    if (m_hWnd == nullptr || !::GetClientRect(m_hWnd, &client) || client.right - client.left <= 0) return;
    const RECT v = GetVideoRect();
    ::MoveWindow(monitor_->m_hWnd, v.left, v.top, v.right - v.left, v.bottom - v.top, TRUE);
}

void CGraphics::DrawFrame(HDC dc) {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    HBRUSH frame = CreateSolidBrush(kFrameColour);
    FillRect(dc, &client, frame);
    DeleteObject(frame);
    const RECT video = GetVideoRect();
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dc, &video, black);
    DeleteObject(black);
}

void CGraphics::SetFullScreen(bool on) {
    if (m_hWnd == nullptr || on == fullScreen_) return;
    if (PlaybackRuns()) StopPlaybackForEdit(nullptr, 0);
    ShowWindow(SW_HIDE);
    if (on) {
        ::GetWindowRect(m_hWnd, &restoreRect_);
        RECT target = restoreRect_;
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (HMONITOR monitor = MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST);
            monitor != nullptr && GetMonitorInfo(monitor, &info))
            target = info.rcWork;
        savedStyle_ = GetStyle() & kFrameStyles;
        ModifyStyle(kFrameStyles, 0);
        fullScreen_ = true;
        ::SetWindowPos(m_hWnd, HWND_TOP, target.left, target.top, target.right - target.left,
                       target.bottom - target.top, SWP_FRAMECHANGED | SWP_NOACTIVATE);
    } else {
        fullScreen_ = false;
        ModifyStyle(0, savedStyle_);
        ::SetWindowPos(m_hWnd, nullptr, restoreRect_.left, restoreRect_.top, restoreRect_.right - restoreRect_.left,
                       restoreRect_.bottom - restoreRect_.top, SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    PlaceMonitor();
    if (monitor_) monitor_->RevalidateMode();
    ShowWindow(SW_SHOW);
    Invalidate(TRUE);
}

void CGraphics::StillFollower::OnPlayPositionChanged(ProjektInfo* pi, int32_t position) {
    if (PlaybackRuns()) {
        drawn_ = -1;
        if (window_->m_hWnd != nullptr && !window_->IsWindowVisible()) window_->ShowWindow(SW_SHOWNOACTIVATE);
        return;
    }
    if (pi == nullptr || position == drawn_) return;
    drawn_ = position;
    RefreshVideoPreview(pi);
}

void CGraphics::OnDoubleClick(POINT p) {
    ProjektInfo* pi = GetShownProject();
    if (pi != nullptr) editingState_ = 0;
    const RECT video = GetVideoRect();
    if (p.x < video.left || p.x >= video.right || p.y < video.top || p.y >= video.bottom) return;
    ToggleFullScreen();
    if (pi != nullptr && !PlaybackRuns()) RefreshVideoPreview(pi);
}

LRESULT CGraphics::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
            if (r == -1) return r;
            monitor_ = std::make_unique<CGraphicsPreviewMonitor>(this, CPreviewMonitor::kModeWhenCreated);
            monitor_->SetTrackerStyle(1, 1, 1, 7, kTrackerColour);
            monitor_->SetTrackerMode(kTrackerModeRubberBand);
            if (!monitor_->CreateMonitor(this, GetVideoRect(), kGraphicsMonitorId)) monitor_.reset();
            return r;
        }
        case WM_GETMINMAXINFO: {
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            if (info != nullptr) info->ptMinTrackSize = POINT{GraphicsMinimumTrackingSize(margins_).cx,
                                                              GraphicsMinimumTrackingSize(margins_).cy};
            return 0;
        }
        case WM_SIZE: {
            if (PlaybackRuns() && !fullScreen_) StopPlaybackForEdit(nullptr, 0);
            const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
            UpdateTitle();
            PlaceMonitor();
            return r;
        }
        case WM_MOVE:
            if (monitor_ && monitor_->m_hWnd != nullptr) ::SendMessage(monitor_->m_hWnd, message, wParam, lParam);
            break;
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps{};
            HDC dc = ::BeginPaint(m_hWnd, &ps);
            DrawFrame(dc);
            ::EndPaint(m_hWnd, &ps);
            return 0;
        }
        case WM_KEYDOWN:
            // The tracker's listeners hear the key first; one that takes it ends it here.
            if (monitor_ != nullptr) {
                bool handled = false;
                CQZ_Sender sender(monitor_.get(), 0);
                monitor_->NotifyOwnerKeyDown(&sender, static_cast<UINT>(wParam), &handled);
                if (handled) return 0;
            }
            break;
        case WM_LBUTTONDBLCLK:
            OnDoubleClick(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            return 0;
        case WM_DESTROY:
            if (monitor_ && monitor_->m_hWnd != nullptr) monitor_->DestroyWindow();
            break;
        default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

CGraphics* FindGraphicsWindow(int32_t role) {
    if (role < kGraphicsRoleProgram || role > kGraphicsRoleMainWindow) return nullptr;
    CGraphics* w = nullptr;
    if (!RegisteredGraphicsWindows().empty() || role == kGraphicsRoleMainWindow)
        w = LookUpGraphicsWindow(GraphicsWindowKeyOf(role));
    else if (role == kGraphicsRoleProgram || role == kGraphicsRoleSource)
        w = g_main;
    return w != nullptr && w->m_hWnd != nullptr ? w : nullptr;
}

CGraphics* MainGraphics() { return g_main; }
void SetMainGraphics(CGraphics* window) { g_main = window; }

HWND GetMainGraphicsWindow() {
    CGraphics* w = FindGraphicsWindow(kGraphicsRoleMainWindow);
    return w != nullptr ? w->m_hWnd : nullptr;
}

bool GetGraphicsLayoutRect(RECT* out) {
    CGraphics* w = FindGraphicsWindow(kGraphicsRoleMainWindow);
    if (w == nullptr || out == nullptr) return false;
    RECT r = w->GetVideoRect();
    MapWindowPoints(w->m_hWnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    *out = r;
    return true;
}

namespace {
std::unique_ptr<CGraphics>& OpenedWindow() {
    static std::unique_ptr<CGraphics>* window = new std::unique_ptr<CGraphics>();
    return *window;
}
}  // namespace

CGraphics* OpenGraphics(CWnd* owner, const RECT& rect, const std::string& title, bool show) {
    if (CGraphics* w = FindGraphicsWindow(kGraphicsRoleMainWindow)) return w;
    auto window = std::make_unique<CGraphicsEx>();
    // Made as the layout's "Program" window is: role 1 (with one window also 3).
    window->SetGraphicsWindowKey(GraphicsWindowKeyOf(kGraphicsRoleProgram));
    SetMainGraphicsWindow(window.get(), true);
    if (!window->CreateGraphics(owner, rect, title, show)) return nullptr;
    // With the program's layout manager the window is the layout's video window.
    if (layout::GetLayoutManager() != nullptr)
        window->RegisterWithLayout(CGraphicsLayoutWnd::kRegistrationName, layout::LAYOUT_WINDOW_VISIBLE_VIDEO, nullptr,
                                   true);
    OpenedWindow() = std::move(window);
    return OpenedWindow().get();
}

void CloseGraphics() { OpenedWindow().reset(); }

HWND GraphicsOutputWindows::GetPreviewGraphicsWindow(ProjektInfo* project) {
    if (HWND window = VideoModeOutputWindows::GetPreviewGraphicsWindow(project)) return window;
    CGraphics* main = FindGraphicsWindow(kGraphicsRoleMainWindow);
    CPreviewMonitor* monitor = main != nullptr ? main->GetMonitor() : nullptr;
    return monitor != nullptr ? monitor->m_hWnd : nullptr;
}

GraphicsOutputWindows& ProgramGraphicsOutputWindows() {
    static GraphicsOutputWindows* windows = new GraphicsOutputWindows();
    return *windows;
}
