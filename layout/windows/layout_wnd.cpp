#include "layout/windows/layout_wnd.h"

#include <atomic>
#include <unordered_set>

#include "platform/ui/window_tree.h"

namespace layout {
namespace {

std::atomic<int> g_layoutWndCount{0};

void PutBehind(HWND hwnd, HWND after) {
    if (hwnd != nullptr && hwnd != after) SetWindowPos(hwnd, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace

CLayoutWnd* FindLayoutWindow(const ILayoutWndManager* manager, _tLayoutWndID id) {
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

std::vector<CLayoutWnd*> CLayoutWnd::WindowsOfMyId() const {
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
    if (CLayoutWnd* other = FindLayoutWindowOfHandle(m_manager, window->m_hWnd)) return PlaceBehindWindowOfId(other->GetLayoutID());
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
    for (HWND h = GetWindow(own, GW_HWNDLAST); h != nullptr && anchor == nullptr; h = GetWindow(h, GW_HWNDPREV))
        if (ofId.count(h) != 0) anchor = h;
    if (anchor == nullptr) return false;
    for (CLayoutWnd* w : WindowsOfMyId()) PutBehind(w->GetLayoutHwnd(), anchor);
    return true;
}

}  // namespace layout
