/*
 * Carries out the parts of a layout window that act on its place in the layout: registration,
 * style changes, moves, maximising and z-order. Registering stores the manager, ID and style that
 * the later calls rely on, and without a manager or a window handle most of them do nothing.
 * Rectangles arrive as client areas in screen coordinates, are turned into what MoveWindow takes,
 * and are handed back to the manager only while tracking is on and the window is not maximised.
 * Z-order calls move all registered windows of one ID together. The free function at the end
 * cycles the child layout windows beside the active frame.
 */
#include "layout/windows/layout_wnd.h"

#include <atomic>
#include <unordered_set>

#include "gui/windows/safe_windows.h"
#include "layout/layout_services.h"
#include "layout/records/display_list.h"
#include "layout/windows/window_frame.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window_tree.h"

namespace layout {
namespace {

std::atomic<int> g_layoutWndCount{0};

// A window cannot be inserted behind itself, so the anchor is skipped when it turns up among the
// windows to move. The flags leave position, size and activation alone.
void PutBehind(HWND hwnd, HWND after) {
    if (hwnd != nullptr && hwnd != after) SetWindowPos(hwnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A screen rectangle of a child window into its parent's client coordinates.
void IntoParent(HWND hwnd, RECT& r) {
    // GetParent also returns the owner of a pop-up, whose coordinates are still screen
    // coordinates, so WS_CHILD decides whether anything is converted. With the parent's client
    // origin at (100,50), {300,250,500,400} becomes {200,200,400,350}.
    const HWND parent = GetParent(hwnd);
    if ((StyleOf(hwnd) & WS_CHILD) == 0 || parent == nullptr) return;
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(nullptr, parent, corners, 2);
    r = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// A client rectangle in screen coordinates as the rectangle MoveWindow takes.
RECT ToMoveRect(HWND hwnd, RECT r) {
    IntoParent(hwnd, r);
    AddWindowFrame(hwnd, &r);
    return r;
}

// MoveWindow wants a width and a height: {100,50,500,350} is passed as 100, 50, 400, 300.
void MoveTo(HWND hwnd, const RECT& r) { MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE); }

}  // namespace

CLayoutWnd* FindLayoutWindow(const ILayoutWndManager* manager, _tLayoutWndID id) {
    // ID 0 is what a window has before it registers, so it never counts as a match. When several
    // windows share an ID, the first in the manager's list is returned.
    if (manager == nullptr || id == 0) return nullptr;
    for (CLayoutWnd* w : manager->GetLayoutWindows())
        if (w->GetLayoutID() == id) return w;
    return nullptr;
}

CLayoutWnd* FindLayoutWindowOfHandle(const ILayoutWndManager* manager, HWND hwnd) {
    if (manager == nullptr || hwnd == nullptr) return nullptr;
    for (CLayoutWnd* w : manager->GetLayoutWindows())
        if (w->GetLayoutHwnd() == hwnd) return w;
    return nullptr;
}

CLayoutWnd::CLayoutWnd() { ++g_layoutWndCount; }

CLayoutWnd::~CLayoutWnd() {
    m_wnd = nullptr;  // the window part may be gone already; the cast now finds none
    if (m_manager != nullptr) m_manager->UnregisterLayoutWindow(this);
    m_manager = nullptr;
    --g_layoutWndCount;
}

int CLayoutWnd::LayoutWndCount() { return g_layoutWndCount.load(); }

CWnd* CLayoutWnd::GetLayoutCWnd() const {
    // The cast starts from the whole object, so it finds a CWnd that is a sibling base of this
    // one. Only a success is kept; a null result is tried again on the next call.
    if (m_wnd == nullptr) m_wnd = dynamic_cast<CWnd*>(const_cast<CLayoutWnd*>(this));
    return m_wnd;
}

HWND CLayoutWnd::GetLayoutHwnd() const {
    const CWnd* wnd = GetLayoutCWnd();
    return wnd != nullptr ? wnd->m_hWnd : nullptr;
}

void CLayoutWnd::WindowToContentRect(RECT&) {}
void CLayoutWnd::ContentToWindowRect(RECT&) {}
bool CLayoutWnd::ConstrainRect(RECT&, int) { return false; }
void CLayoutWnd::OnStoreWindowInfo(_tLayoutWindowInfo&) {}
bool CLayoutWnd::AdjustLayoutRect(RECT&, int) { return false; }
void CLayoutWnd::BeforeSaveWindowInfo(CLayout&, _tLayoutWindowInfo&) {}

// ---- registration -------------------------------------------------------------

void CLayoutWnd::RegisterWithLayout(const char* name, _tLayoutWndID id, ILayoutWndManager* manager,
                                    bool showWithLayout) {
    // The qualified name is needed because the member of the same name would hide the
    // application-wide function and return this window's own manager.
    ILayoutWndManager* mgr = manager != nullptr ? manager : ::layout::GetLayoutManager();
    m_manager = mgr;
    const HWND hwnd = GetLayoutHwnd();
    if (hwnd != nullptr) {
        if (name != nullptr) m_name = name;
        m_id = id;
        if (mgr != nullptr) mgr->RegisterLayoutWindow(this);
        m_style = StyleOf(hwnd);
        m_tracking = 1;
        if (HICON icon = GetLayoutIcon()) {
            SendMessage(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
            SendMessage(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
        }
    }
    m_showWithLayout = showWithLayout ? 1 : 0;
    _tLayoutWindowInfo info;
    // The current record is looked up by the new ID, so this has to follow the registration above.
    // An insertAfter of 0 leaves the z-order as it is.
    if (mgr == nullptr || hwnd == nullptr || !mgr->GetCurrentWindowInfo(m_id, &info) || info.insertAfter == 0) return;
    for (CLayoutWnd* other : mgr->GetLayoutWindows()) {
        if (other == this || other->GetLayoutID() != m_id || !IsWindowVisible(other->GetLayoutHwnd())) continue;
        // GW_HWNDPREV is the sibling directly above. It is null when the other window is already
        // topmost; the loop then ends and insertAfter decides the place.
        const HWND above = GetWindow(other->GetLayoutHwnd(), GW_HWNDPREV);
        if (above != nullptr) {
            PlaceBehind(CWnd::FromHandle(above));
            return;
        }
        break;
    }
    PlaceBehindWindowOfId(info.insertAfter);
}

void CLayoutWnd::Unregister() {
    if (m_manager != nullptr) m_manager->UnregisterLayoutWindow(this);
    m_manager = nullptr;
}

int CLayoutWnd::CreateLayoutWindow(CWnd*, _tLayoutWndID, const char*) { return 0; }

// ---- style, moves, maximising -----------------------------------------------------

int CLayoutWnd::ChangeStyle(_tLayoutWndID, int32_t options) {
    CWnd* wnd = GetLayoutCWnd();
    if (wnd == nullptr || wnd->m_hWnd == nullptr) return 0;
    m_tracking = 0;  // the moves the change causes are no reports
    const bool free = (options & LAYOUT_OPT_FREE) != 0;
    const DWORD docked = GetDockedStyle();
    const DWORD floating = GetFloatingStyle();
    const DWORD add = free ? floating : docked;
    const DWORD remove = free ? docked : floating;
    // Bits to add are set last, so a bit found in both styles stays. Example for a free layout:
    // docked 0x40000000, floating 0x80000000 and remembered 0x50000000 give 0x90000000.
    const DWORD style = add | (m_style & ~remove);
    if (style == m_style) {
        // No style bit differs, so the window is only told to recalculate its frame, without
        // moving, sizing or activating it.
        SetWindowPos(wnd->m_hWnd, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    } else if (free) {
        wnd->ModifyStyle(docked, floating, SWP_NOACTIVATE | SWP_NOREDRAW);
    } else if (options & LAYOUT_OPT_EMBEDDED) {
        wnd->ModifyStyle(floating, docked, SWP_NOACTIVATE | SWP_NOREDRAW | SWP_FRAMECHANGED);
    }
    const DWORD old = m_style;
    m_style = style;
    // Tracking is on after the change, whatever it was before the call.
    m_tracking = 1;
    return style != old ? 1 : 0;
}

int CLayoutWndChangeStyle::ChangeStyle(_tLayoutWndID visibleWindows, int32_t options) {
    ILayoutWndManager* mgr = GetLayoutManager();
    const HWND hwnd = GetLayoutHwnd();
    // IDs are tested as bits of a mask here, so a window takes part only if its bit is among the
    // allowed windows.
    if (mgr == nullptr || mgr->GetCurrentLayout() == nullptr || hwnd == nullptr ||
        (mgr->GetCurrentAllowedWindows() & GetLayoutID()) == 0)
        return 0;
    if (options & LAYOUT_OPT_FREE) {
        // A window that is its own root is already top-level and needs no new parent.
        if (GetAncestor(hwnd, GA_ROOT) != hwnd) SetParent(hwnd, nullptr);
    } else if (options & LAYOUT_OPT_EMBEDDED) {
        const CLayoutWnd* frame = FindLayoutWindow(mgr, LAYOUT_WINDOW_VISIBLE_MAINFRAME);
        const HWND main = frame != nullptr ? frame->GetLayoutHwnd() : nullptr;
        if (main != nullptr && main != hwnd && GetAncestor(hwnd, GA_ROOT) != main) SetParent(hwnd, main);
    }
    return CLayoutWnd::ChangeStyle(visibleWindows, options);
}

bool CLayoutWnd::IsMaximized() {
    const HWND hwnd = GetLayoutHwnd();
    return hwnd != nullptr && (StyleOf(hwnd) & WS_MAXIMIZE) != 0;
}

int CLayoutWnd::MoveToRect(const RECT* rect) {
    const HWND hwnd = GetLayoutHwnd();
    if (rect == nullptr || hwnd == nullptr || IsMaximized()) return 0;
    RECT current{};
    GetWindowRect(hwnd, &current);
    // Brings the present rectangle into the same coordinates as the target, as the comparison
    // below would otherwise never match for a child window.
    IntoParent(hwnd, current);
    RECT target = ToMoveRect(hwnd, *rect);
    // Only a top-level window that is not minimised and would lie on no monitor at all is brought
    // back; one that is partly visible keeps its place.
    if ((StyleOf(hwnd) & WS_CHILD) == 0 && !IsIconic(hwnd) && MonitorFromRect(&target, MONITOR_DEFAULTTONULL) == nullptr)
        KeepRectOnMonitor(target);
    if (IsEmptyRect(*rect) || SameRect(target, current)) return 0;
    MoveTo(hwnd, target);
    // The layout keeps screen coordinates, also for child windows.
    ReportRect(*rect, 0);
    return 1;
}

bool CLayoutWnd::MaximizeInLayout(bool maximize, bool force) {
    const HWND hwnd = GetLayoutHwnd();
    if (hwnd == nullptr || m_manager == nullptr || m_manager->GetCurrentLayout() == nullptr) return false;
    const bool maximized = IsMaximized();
    if (maximize && (!maximized || force)) {
        RECT normal{};
        // The normal rectangle is applied before the maximise bit is set. Once the bit is set
        // IsMaximized answers true, so the move to the full rectangle is not reported as the
        // normal one.
        if (GetLayoutRect(&normal, 0)) MoveTo(hwnd, ToMoveRect(hwnd, normal));
        RECT full{};
        // On failure the style is still untouched, but the window may already have moved to its
        // normal rectangle.
        if (!GetLayoutRect(&full, 0x100)) return false;
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<intptr_t>(StyleOf(hwnd) | WS_MAXIMIZE));
        MoveTo(hwnd, ToMoveRect(hwnd, full));
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return true;
    }
    if (!maximize && (maximized || force)) {
        // The bit must go first: MoveToRect refuses a maximised window, and reporting is off while
        // it is set.
        SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<intptr_t>(StyleOf(hwnd) & ~WS_MAXIMIZE));
        // A hidden window stays hidden; only a visible one is shown again, without taking the
        // activation.
        if (IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_SHOWNOACTIVATE);
        RECT normal{};
        if (GetLayoutRect(&normal, 0)) MoveToRect(&normal);
        return true;
    }
    return false;
}

bool CLayoutWnd::GetLayoutRect(RECT* rect, int flags) {
    return m_manager != nullptr && rect != nullptr && m_manager->GetWindowPosition(m_id, rect, flags);
}

bool CLayoutWnd::IsTrackingPosition() { return m_tracking != 0 && !IsMaximized(); }

void CLayoutWnd::SetLayoutRect(const RECT& rect, int flags) {
    if (m_manager != nullptr) m_manager->SetWindowPosition(m_id, rect, flags);
}

void CLayoutWnd::ReportRect(const RECT& rect, int flags) {
    if (IsTrackingPosition()) SetLayoutRect(rect, flags);
}

void CLayoutWnd::KeepRectOnMonitor(RECT& rect) {
    RECT centred = rect;
    CentreRectOnPrimaryScreen(&centred);
    if (!SameRect(centred, rect)) rect = centred;
}

void CLayoutWnd::UpdateWindowNow() {
    if (const HWND hwnd = GetLayoutHwnd()) UpdateWindow(hwnd);
}

// ---- switch hooks ---------------------------------------------------------------

bool CLayoutWnd::KeepOnLayoutSwitch(bool) { return true; }
int CLayoutWnd::GetShowCommand() { return SW_SHOWMAXIMIZED; }
void CLayoutWnd::OnShownByLayout(int32_t, int32_t) {}
void CLayoutWnd::OnHiddenByLayout(int32_t, int32_t) {}
void CLayoutWnd::OnBeforeShow() {}
void CLayoutWnd::ApplyCalculatedRect(const RECT&) {}

void CLayoutWnd::ShowActiveFrame(bool show) {
    if (CWnd* wnd = GetLayoutCWnd(); wnd != nullptr && wnd->m_hWnd != nullptr)
        ShowDlgItemSafe(wnd, IDC_ACTIVE_FRAME, show ? SW_SHOW : SW_HIDE);
}

void DestroyLayoutWindow(CLayoutWnd* window) {
    if (window == nullptr) return;
    // The caller must not use the pointer after this call, since the object may be gone on either
    // path.
    CWnd* wnd = window->GetLayoutCWnd();
    if (wnd != nullptr && wnd->m_hWnd != nullptr)
        wnd->DestroyWindow();
    else
        delete window;
}

// ---- z-order --------------------------------------------------------------------

std::vector<CLayoutWnd*> CLayoutWnd::WindowsOfMyId() const {
    // Callers get their own list of pointers and do not loop over the manager's list while they
    // reorder windows.
    std::vector<CLayoutWnd*> windows;
    if (m_manager == nullptr) {
        windows.push_back(const_cast<CLayoutWnd*>(this));
        return windows;
    }
    for (CLayoutWnd* w : m_manager->GetLayoutWindows())
        if (w->GetLayoutID() == m_id) windows.push_back(w);
    return windows;
}

bool CLayoutWnd::PlaceBehind(CWnd* window) {
    if (window == nullptr || window->m_hWnd == nullptr) return false;
    // For a layout window the whole group of its ID is the anchor, so the call is passed on by ID.
    // The handle path below serves other windows, and also the case without a manager.
    if (CLayoutWnd* other = FindLayoutWindowOfHandle(m_manager, window->m_hWnd)) return PlaceBehindWindowOfId(other->GetLayoutID());
    // Each window goes directly behind the same anchor, so later ones push earlier ones down: A
    // then B behind W gives W, B, A.
    for (CLayoutWnd* w : WindowsOfMyId()) PutBehind(w->GetLayoutHwnd(), window->m_hWnd);
    return true;
}

bool CLayoutWnd::PlaceBehindWindowOfId(_tLayoutWndID id) {
    const HWND own = GetLayoutHwnd();
    if (m_manager == nullptr || own == nullptr) return false;
    std::unordered_set<HWND> ofId;
    for (const CLayoutWnd* w : m_manager->GetLayoutWindows())
        if (w->GetLayoutID() == id && w->GetLayoutHwnd() != nullptr) ofId.insert(w->GetLayoutHwnd());
    HWND anchor = nullptr;
    // Walks upwards from the lowest sibling, so the first hit is the bottom-most window of the ID.
    // With X, P1, Y, P2, Z from top to bottom and P1, P2 of the ID, it checks Z, then stops at P2.
    // Windows under another parent are never met.
    for (HWND h = GetWindow(own, GW_HWNDLAST); h != nullptr && anchor == nullptr; h = GetWindow(h, GW_HWNDPREV))
        if (ofId.count(h) != 0) anchor = h;
    if (anchor == nullptr) return false;
    for (CLayoutWnd* w : WindowsOfMyId()) PutBehind(w->GetLayoutHwnd(), anchor);
    return true;
}

namespace {

CLayoutWnd* ChildLayoutWindowOf(HWND h) {
    // FromHandlePermanent makes no temporary object, so a handle without a lasting window object
    // gives null, and both casts pass null through.
    CWnd* wnd = CWnd::FromHandlePermanent(h);
    if (dynamic_cast<IChildLayoutWnd*>(wnd) == nullptr) return nullptr;
    return dynamic_cast<CLayoutWnd*>(wnd);
}

// The first child layout window from `from` on in the direction `next`.
HWND FirstChildLayoutWindow(HWND from, UINT next) {
    for (HWND h = from; h != nullptr; h = GetWindow(h, next))
        if (ChildLayoutWindowOf(h) != nullptr) return h;
    return nullptr;
}

}  // namespace

void ActivateNextChildLayoutWindow() {
    CWnd* main = LayoutServices().GetMainFrame();
    CWnd* frame = LayoutServices().MainWindowActiveFrame();
    if (main == nullptr || frame == nullptr || frame->m_hWnd == nullptr) return;
    const HWND top = FirstChildLayoutWindow(GetWindow(frame->m_hWnd, GW_HWNDFIRST), GW_HWNDNEXT);
    if (top == nullptr) return;
    const HWND bottom = FirstChildLayoutWindow(GetWindow(frame->m_hWnd, GW_HWNDLAST), GW_HWNDPREV);
    // With A, B, C from top to bottom, each of its own ID, A goes behind C and B becomes the top
    // one. With a single child window, top and bottom are equal and the order stays.
    if (bottom != nullptr && bottom != top) ChildLayoutWindowOf(top)->PlaceBehind(CWnd::FromHandle(bottom));
    // The search is repeated because the reordering may have changed which child window is on top.
    if (const HWND next = FirstChildLayoutWindow(GetWindow(frame->m_hWnd, GW_HWNDFIRST), GW_HWNDNEXT))
        SetActiveWindow(next);
}

}  // namespace layout
