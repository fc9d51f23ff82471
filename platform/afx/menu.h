// CMenu: an owning wrapper of a menu handle (destroyed with the object unless
// detached). An attached object is the handle's permanent object on its
// thread: FromHandle and GetSubMenu answer it, and temporary objects only for
// handles no object holds.
#pragma once

#include <utility>

#include "platform/afx/wnd.h"

class CMenu : public CObject {
    DECLARE_DYNAMIC(CMenu)
public:
    CMenu() = default;
    ~CMenu() override { DestroyMenu(); }
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    HMENU m_hMenu = nullptr;
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const { return m_hMenu; }
    static CMenu* FromHandle(HMENU menu);
    // The object attached to the handle on this thread; null when none is.
    static CMenu* FromHandlePermanent(HMENU menu);
    bool Attach(HMENU menu);
    HMENU Detach();
    void AttachTemporary(HMENU menu) { m_hMenu = menu; }

    bool CreateMenu() { return Attach(::CreateMenu()); }
    bool CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
    // From the program's resources (AfxGetResourceHandle).
    bool LoadMenu(UINT id);
    bool DestroyMenu();

    CMenu* GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
    int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
    UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
    UINT GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
    int GetMenuString(UINT item, CString& text, UINT flags) const;
    bool AppendMenu(UINT flags, uintptr_t id = 0, const char* text = nullptr) {
        return ::AppendMenu(m_hMenu, flags, id, text);
    }
    bool InsertMenu(UINT position, UINT flags, uintptr_t id = 0, const char* text = nullptr) {
        return ::InsertMenu(m_hMenu, position, flags, id, text);
    }
    bool RemoveMenu(UINT item, UINT flags) { return ::RemoveMenu(m_hMenu, item, flags); }
    bool DeleteMenu(UINT item, UINT flags) { return ::DeleteMenu(m_hMenu, item, flags); }
    UINT EnableMenuItem(UINT item, UINT flags) { return ::EnableMenuItem(m_hMenu, item, flags); }
    UINT CheckMenuItem(UINT item, UINT flags) { return ::CheckMenuItem(m_hMenu, item, flags); }
    // With TPM_RETURNCMD the answer is the chosen id (0 for none).
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect = nullptr) {
        return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
    }
    BOOL TrackPopupMenuEx(UINT flags, int x, int y, CWnd* owner, const TPMPARAMS* params) {
        return ::TrackPopupMenuEx(m_hMenu, flags, x, y, owner ? owner->m_hWnd : nullptr, params);
    }

    // Sizes an MF_OWNERDRAW item of this menu (itemWidth, itemHeight) when a
    // window measures its menu items through AfxMeasureMenuItem; the base
    // leaves the record as it is.
    virtual void MeasureItem(MEASUREITEMSTRUCT* item);
    // Draws an MF_OWNERDRAW item of this menu: a window without a WM_DRAWITEM
    // handler of its own hands its menu items' drawing (ODT_MENU, hwndItem
    // the menu) to the menu's attached object. The base draws nothing.
    virtual void DrawItem(DRAWITEMSTRUCT* item);
};

// The popup menu the menu loop of the calling thread opened last for
// `owner` (from the WM_INITMENUPOPUP CWnd::WindowProc saw until the loop's
// WM_EXITMENULOOP); null when `owner` tracks none.
HMENU AfxTrackingMenu(HWND owner);

// The menu holding command `id` among `menu` and its sub-menus (depth
// first); null when none does.
CMenu* AfxFindPopupMenuFromId(HMENU menu, UINT id);

// Measures an owner-drawn menu item (ODT_MENU) of `owner`'s menus: the menu
// found by the item's id in the menu `owner` tracks, else in its menu bar,
// gets MeasureItem. False for another kind of item or an id no menu holds.
bool AfxMeasureMenuItem(HWND owner, MEASUREITEMSTRUCT* item);

// From the loop owner's WM_ENTERMENULOOP (on) to its WM_EXITMENULOOP (off),
// each message of the menu loop goes first to the thread object's
// PreTranslateMessage, then to the owner object's (when that walk did not
// reach it); a true answer makes the loop skip the message. CWnd::WindowProc
// switches it.
void AfxMenuLoopFilter(bool on);

namespace afx_detail {
// Hands an ODT_MENU draw record to the attached object of its menu; false
// for another record or a menu no object is attached to.
bool DrawMenuItem(DRAWITEMSTRUCT* item);
// CWnd::WindowProc tells each WM_INITMENUPOPUP and WM_EXITMENULOOP here
// (AfxTrackingMenu).
void NoteMenuLoopMessage(HWND window, UINT message, WPARAM wParam);
}  // namespace afx_detail

// Throws away the temporary menu objects of the calling thread (idle time).
void AfxDeleteTempMenus();

// Sets the state of every command item of `popup` from `target`'s update
// handlers; items nobody handles are greyed when disableIfNoHandler.
void AfxUpdateMenuItems(HMENU popup, CCmdTarget* target, bool disableIfNoHandler);
