#include "platform/afx/menu.h"

#include <unordered_map>

#include "platform/afx/app.h"
#include "platform/afx/temp_map.h"
#include "platform/desktop/menus.h"
#include "platform/resources/resources.h"
#include "platform/ui/hooks.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {

thread_local afx_detail::TempMap<CMenu, HMENU> t_menus;
// Objects attached to their handles on this thread.
thread_local std::unordered_map<HMENU, CMenu*> t_permanentMenus;

// The popup the running menu loop opened last, and its owner.
struct TrackingMenu {
    HWND owner = nullptr;
    HMENU menu = nullptr;
};
thread_local TrackingMenu t_tracking;

// The menu-loop filter of the thread, from the owner's first WM_ENTERMENULOOP
// to its WM_EXITMENULOOP (kept for the next loop when the owner went first).
thread_local HHOOK t_menuFilter = nullptr;

// True when `window` is `from` or one of its parents.
bool OnParentChain(HWND from, HWND window) {
    for (HWND h = from; h; h = ::GetParent(h))
        if (h == window) return true;
    return false;
}

// Each message of the menu loop goes to the thread's PreTranslateMessage and
// then to the loop owner's object (unless that walk already asked it); a
// true answer makes the loop skip the message.
LRESULT MenuFilter(int code, WPARAM wParam, LPARAM lParam) {
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (code == MSGF_MENU && msg) {
        CWinThread* thread = AfxGetThread();
        if (thread && thread->PreTranslateMessage(msg)) return TRUE;
        const HWND owner = plat::desktop::MenuLoopOwner();
        if (owner && !(thread && OnParentChain(msg->hwnd, owner)))
            if (CWnd* wnd = CWnd::FromHandlePermanent(owner); wnd && wnd->PreTranslateMessage(msg)) return TRUE;
    }
    return CallNextHookEx(t_menuFilter, code, wParam, lParam);
}

}  // namespace

void AfxMenuLoopFilter(bool on) {
    if (on && !t_menuFilter)
        t_menuFilter = SetWindowsHookEx(WH_MSGFILTER, MenuFilter, nullptr, 0);
    else if (!on && t_menuFilter)
        UnhookWindowsHookEx(std::exchange(t_menuFilter, nullptr));
}

void AfxDeleteTempMenus() { t_menus.Clear(); }

void afx_detail::NoteMenuLoopMessage(HWND window, UINT message, WPARAM wParam) {
    if (message == WM_INITMENUPOPUP)
        t_tracking = {window, reinterpret_cast<HMENU>(wParam)};
    else if (message == WM_EXITMENULOOP && t_tracking.owner == window)
        t_tracking = {};
}

HMENU AfxTrackingMenu(HWND owner) { return owner && t_tracking.owner == owner ? t_tracking.menu : nullptr; }

CMenu* AfxFindPopupMenuFromId(HMENU menu, UINT id) {
    if (!menu) return nullptr;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            if (CMenu* found = AfxFindPopupMenuFromId(sub, id)) return found;
        } else if (::GetMenuItemID(menu, i) == id) {
            return CMenu::FromHandle(menu);
        }
    }
    return nullptr;
}

bool AfxMeasureMenuItem(HWND owner, MEASUREITEMSTRUCT* item) {
    if (!item || item->CtlType != ODT_MENU) return false;
    CMenu* menu = AfxFindPopupMenuFromId(AfxTrackingMenu(owner), item->itemID);
    if (!menu && ::IsWindow(owner)) menu = AfxFindPopupMenuFromId(::GetMenu(owner), item->itemID);
    if (!menu) return false;
    menu->MeasureItem(item);
    return true;
}

void CMenu::MeasureItem(MEASUREITEMSTRUCT*) {}

void CMenu::DrawItem(DRAWITEMSTRUCT*) {}

bool afx_detail::DrawMenuItem(DRAWITEMSTRUCT* item) {
    if (!item || item->CtlType != ODT_MENU) return false;
    CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(item->hwndItem));
    if (!menu) return false;
    menu->DrawItem(item);
    return true;
}

CMenu* CMenu::FromHandlePermanent(HMENU menu) {
    auto it = t_permanentMenus.find(menu);
    return it != t_permanentMenus.end() ? it->second : nullptr;
}

CMenu* CMenu::FromHandle(HMENU menu) {
    if (!menu) return nullptr;
    if (auto it = t_permanentMenus.find(menu); it != t_permanentMenus.end()) return it->second;
    return t_menus.Get(menu);
}

bool CMenu::Attach(HMENU menu) {
    if (!menu || m_hMenu) return false;
    m_hMenu = menu;
    t_permanentMenus[menu] = this;
    return true;
}

HMENU CMenu::Detach() {
    if (auto it = t_permanentMenus.find(m_hMenu); it != t_permanentMenus.end() && it->second == this)
        t_permanentMenus.erase(it);
    return std::exchange(m_hMenu, nullptr);
}

bool CMenu::LoadMenu(UINT id) { return Attach(::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(id))); }

bool CMenu::DestroyMenu() {
    if (!m_hMenu) return false;
    return ::DestroyMenu(Detach());
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
    char buffer[512];
    const int n = ::GetMenuString(m_hMenu, item, buffer, static_cast<int>(sizeof buffer), flags);
    text = CString(buffer, std::max(n, 0));
    return n;
}

void AfxUpdateMenuItems(HMENU popup, CCmdTarget* target, bool disableIfNoHandler) {
    CCmdUI state;
    state.m_hMenu = popup;
    for (int i = 0; i < ::GetMenuItemCount(popup); ++i) {
        const UINT id = ::GetMenuItemID(popup, i);
        if (id == 0 || id == 0xFFFFFFFFu) continue;  // separators and sub-menus
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = id;
        const int before = ::GetMenuItemCount(popup);
        state.DoUpdate(target, disableIfNoHandler);
        // Items an update put in its place (the recent files) are its own.
        i += ::GetMenuItemCount(popup) - before;
    }
}
