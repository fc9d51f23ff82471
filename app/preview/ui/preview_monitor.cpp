/*
 * Hosts the video mode that draws preview frames in a child window, and fills the window black
 * while there is no mode. WM_CREATE attaches the window as a mode owner and, depending on the
 * start mode, makes the mode at once or through a posted message. A new mode leads to one delayed
 * repaint, by way of a posted message and a one-shot timer. Moves and sizes are passed on to the
 * output, and mouse messages go to the parent. WM_DESTROY and the destructor share one release
 * path, guarded by attached_.
 */
#include "app/preview/ui/preview_monitor.h"

#include <algorithm>

#include "app/preview/ui/graphics_window.h"
#include "engine/audio/play/play_display.h"
#include "engine/video/modes/video_mode_trace.h"
#include "engine/video/modes/video_mode_factory.h"
#include "engine/video/output/output_draw.h"
#include "model/records/sample_memory_playback.h"
#include "platform/ui/window.h"

namespace {

constexpr const char* kMonitorClass = "QzPreviewMonitor";

// The monitor's class: double-clicks reach it (its parent toggles full screen on them).
const char* MonitorClass() {
    // The static makes the registration run once, on the first call; a failure is kept too, and
    // later calls then return null again.
    static const bool registered = plat::ui::RegisterWindowClass(kMonitorClass, CS_DBLCLKS, &CWnd::AfxWndProc);
    return registered ? kMonitorClass : nullptr;
}

bool IsForwardedMouseMessage(UINT message) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MOUSEMOVE:
        case WM_LBUTTONDBLCLK: return true;
        default: return false;
    }
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Intersects two rectangles and returns whether anything is left. Edges that merely touch do not
// count: a right side of 100 against a left side of 100 gives an empty cut. `out` is written even
// when the result is false.
bool Cut(const RECT& a, const RECT& b, RECT* out) {
    *out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return out->left < out->right && out->top < out->bottom;
}

void FillBlack(HDC dc, const RECT& r) {
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dc, &r, black);
    DeleteObject(black);
}

}  // namespace

CPreviewMonitor::CPreviewMonitor(int32_t startMode)
    : CQZWindowVideoModeOwner(nullptr, RECT{}, nullptr), startMode_(startMode) {}

CPreviewMonitor::~CPreviewMonitor() { ReleaseAll(); }

void CPreviewMonitor::ReleaseAll() {
    // WM_DESTROY normally gets here first, so the destructor's call finds attached_ false and does
    // nothing.
    if (!attached_) return;
    // A frame being presented into this window finishes before its mode goes.
    StopPlayDisplayWorker();
    // Cleared before the release, so a nested call returns at the check above.
    attached_ = false;
    ReleaseOwnerMode();
    DetachOwner(0);
}

BOOL CPreviewMonitor::CreateMonitor(CWnd* parent, const RECT& rect, UINT id) {
    if (parent == nullptr || parent->m_hWnd == nullptr) return FALSE;
    return CreateEx(0, MonitorClass(), "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, parent, id);
}

HRESULT CPreviewMonitor::RepaintOwner() {
    // With no mode the black fill goes straight to a window DC, without waiting for WM_PAINT.
    if (Mode() != nullptr) return CQZVideoModeOwner::RepaintOwner();
    if (m_hWnd == nullptr) return E_FAIL;
    HDC dc = ::GetDC(m_hWnd);
    if (dc == nullptr) return E_FAIL;
    Draw(dc);
    ::ReleaseDC(m_hWnd, dc);
    return S_OK;
}

// Lets the base class make the mode, then sees to it that something appears in the window. A
// failure, or a success that left no mode, is returned as it is, with no repaint asked for.
HRESULT CPreviewMonitor::CreateOwnerMode(int32_t kind) {
    const HRESULT made = CQZVideoModeOwner::CreateOwnerMode(kind);
    IQZVideoMode* mode = Mode();
    if (FAILED(made) || mode == nullptr) return made;
    IUnknown* notify = nullptr;
    if (FAILED(mode->QueryInterface(IID_IQzPlaybackVideoModeNotify, reinterpret_cast<void**>(&notify))) ||
        notify == nullptr) {
        // The mode will not ask for repaints itself: the preview is drawn once now.
        RedrawPreview();
    } else {
        // A mode that asks for repaints has no callback of ours to call yet.
        VideoModeTrace("CPreviewMonitor: the video mode's repaint callback is not available\n");
        // Gives back the reference that QueryInterface added; the interface was only probed for.
        notify->Release();
    }
    // Starts the delayed repaint in both cases: the message sets the timer, and the timer
    // invalidates the window after kMonitorRepaintDelayMs. It is posted, so this call returns
    // first.
    if (m_hWnd != nullptr) PostMessage(kMonitorRepaintSoonMessage);
    return made;
}

HRESULT CPreviewMonitor::GetModeParams(VideoModeParams* params, VideoModeGraphRecord* graph, int32_t kind) {
    if (params == nullptr) return E_POINTER;
    // Stays empty while there is no window. Window, rectangle and project are set afresh on each
    // call, because the base class builds the record from what the owner holds.
    RECT client{};
    if (m_hWnd != nullptr) ::GetClientRect(m_hWnd, &client);
    SetWindow(m_hWnd);
    SetRect(client);
    SetProject(ModeProject());
    return CQZWindowVideoModeOwner::GetModeParams(params, graph, kind);
}

ProjektInfo* CPreviewMonitor::ModeProject() { return GetPlayingProject(); }

void CPreviewMonitor::RedrawPreview() {
    // Counts the requests, including those that find no project to refresh.
    ++previewRedraws_;
    if (ProjektInfo* pi = ModeProject()) RefreshVideoPreview(pi);
}

// Paints through the mode if there is one, and `dc` is then not used, so it may be null. The black
// fill does need it.
void CPreviewMonitor::Draw(HDC dc) {
    if (IQZVideoMode* mode = Mode()) {
        SelectOutputDevice(mode, &DeviceId());
        mode->Refresh(32);
        return;
    }
    if (dc == nullptr || m_hWnd == nullptr) return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    FillBlack(dc, client);
    ++blackPaints_;
}

// Compares the window's new screen rectangle with saved_ and invalidates what the siblings lost or
// regained. The output is told of the position even when the rectangle is unchanged, or when there
// is no parent.
void CPreviewMonitor::OnMoved() {
    RECT now{};
    ::GetWindowRect(m_hWnd, &now);
    const HWND parent = ::GetParent(m_hWnd);
    if (parent != nullptr && !SameRect(now, saved_)) {
        // Siblings under the old or the new place repaint what they lost.
        for (HWND h = ::GetWindow(parent, GW_CHILD); h != nullptr; h = ::GetWindow(h, GW_HWNDNEXT)) {
            if (h == m_hWnd || !::IsWindowVisible(h)) continue;
            RECT sibling{}, cut{};
            ::GetWindowRect(h, &sibling);
            // Both places are cut against each sibling. For a move from 0..100 to 50..150, a
            // sibling spanning 0..200 gets both 0..100 and 50..150 invalidated.
            for (const RECT& area : {saved_, now}) {
                if (!Cut(sibling, area, &cut)) continue;
                // The cut is in screen coordinates, while InvalidateRect wants the sibling's
                // client coordinates.
                MapWindowPoints(nullptr, h, reinterpret_cast<POINT*>(&cut), 2);
                ::InvalidateRect(h, &cut, TRUE);
            }
        }
    }
    saved_ = now;
    UpdateOutputPosition();
}

LRESULT CPreviewMonitor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
            // -1 makes the window creation fail, so nothing is attached or posted.
            if (r == -1) return r;
            ::GetWindowRect(m_hWnd, &saved_);
            // The flags are read here, so SetOwnerFlags has to be called before CreateMonitor to
            // have an effect on this attachment. attached_ records success only, as ReleaseAll
            // must not detach an owner that never attached.
            if (SUCCEEDED(AttachOwner(ownerFlags_))) attached_ = true;
            if (startMode_ == kModeWhenCreated)
                PostMessage(kMonitorCreateModeMessage);
            else if (startMode_ == kModeAtOnce)
                CreateModeWithFallback(kVideoModeDefault, nullptr, true);
            return r;
        }
        case kMonitorCreateModeMessage:
            if (FAILED(CreateModeWithFallback(kVideoModeDefault, nullptr, true)))
                VideoModeTrace("CPreviewMonitor: no video mode could be made; the monitor stays black\n");
            return 0;
        // Setting a timer with the same id restarts it, so several requests in quick succession
        // end in one repaint.
        case kMonitorRepaintSoonMessage:
            ::SetTimer(m_hWnd, kMonitorRepaintTimer, kMonitorRepaintDelayMs, nullptr);
            return 0;
        case WM_TIMER:
            // Timers with other ids go on to the base class.
            if (wParam != kMonitorRepaintTimer) break;
            ::KillTimer(m_hWnd, kMonitorRepaintTimer);
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
            return 0;
        case WM_ERASEBKGND: return 1;  // the paint covers the whole client area
        case WM_PAINT: {
            PAINTSTRUCT ps{};
            HDC dc = ::BeginPaint(m_hWnd, &ps);
            Draw(dc);
            ::EndPaint(m_hWnd, &ps);
            return 0;
        }
        case WM_MOVE: {
            const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
            OnMoved();
            return r;
        }
        // Refreshes saved_ so that the next move is compared with the current size; siblings are
        // not invalidated here.
        case WM_SIZE: {
            const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
            ::GetWindowRect(m_hWnd, &saved_);
            UpdateOutputPosition();
            return r;
        }
        case WM_DESTROY:
            ::KillTimer(m_hWnd, kMonitorRepaintTimer);
            // Done while the window handle still exists, before the base class handles the
            // message.
            ReleaseAll();
            break;
        default:
            if (IsForwardedMouseMessage(message)) {
                const HWND parent = ::GetParent(m_hWnd);
                if (parent == nullptr) break;
                // The coordinates are signed: with the mouse captured, a point left of the window
                // arrives as a negative 16-bit value, and -5 would read as 65531 without the cast.
                POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
                MapWindowPoints(m_hWnd, parent, &p, 1);
                return ::SendMessage(parent, message, wParam, MAKELPARAM(p.x, p.y));
            }
            break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Prefers the project its graphics window shows and falls back to the playing project when there
// is no owner or it shows none.
ProjektInfo* CGraphicsPreviewMonitor::ModeProject() {
    ProjektInfo* pi = owner_ != nullptr ? owner_->GetShownProject() : nullptr;
    return pi != nullptr ? pi : CPreviewMonitor::ModeProject();
}

// A monitor without an owner has nobody to forbid editing, so it is allowed.
bool CGraphicsPreviewMonitor::EditingAllowed() { return owner_ == nullptr || owner_->MonitorEditingAllowed(); }

void CGraphicsPreviewMonitor::RedrawPreview() {
    CPreviewMonitor::RedrawPreview();
}
