#include "platform/afx/menu.h"

#include "platform/afx/app.h"
#include "platform/afx/temp_map.h"
#include "platform/resources/resources.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {

thread_local afx_detail::TempMap<CMenu, HMENU> t_menus;

}  // namespace

void AfxDeleteTempMenus() { t_menus.Clear(); }

CMenu* CMenu::FromHandle(HMENU menu) { return menu ? t_menus.Get(menu) : nullptr; }

bool CMenu::Attach(HMENU menu) {
    if (!menu || m_hMenu) return false;
    m_hMenu = menu;
    return true;
}

bool CMenu::LoadMenu(UINT id) { return Attach(::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(id))); }

bool CMenu::DestroyMenu() {
    if (!m_hMenu) return false;
    return ::DestroyMenu(std::exchange(m_hMenu, nullptr));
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
    const int count = ::GetMenuItemCount(popup);
    for (int i = 0; i < count; ++i) {
        const UINT id = ::GetMenuItemID(popup, i);
        if (id == 0 || id == 0xFFFFFFFFu) continue;  // separators and sub-menus
        state.m_nIndex = static_cast<UINT>(i);
        state.m_nID = id;
        state.DoUpdate(target, disableIfNoHandler);
    }
}
