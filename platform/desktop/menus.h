// Popup menus: items with text, separators, owner-drawn items, checks and
// greying, and TrackPopupMenu's own loop driven by the pointer and the keys.
#pragma once

#include "platform/desktop/painting.h"

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
// A column break: the item starts a new column of a popup menu (the first
// item starts none); MF_MENUBARBREAK draws a line between the columns.
inline constexpr UINT MF_MENUBARBREAK = 0x0020;
inline constexpr UINT MF_MENUBREAK = 0x0040;
inline constexpr UINT MF_HILITE = 0x0080;
inline constexpr UINT MF_UNHILITE = 0x0000;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_DEFAULT = 0x1000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;  // accepted: either button chooses
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;
// TrackPopupMenuEx: which way the menu leaves the exclusion rectangle.
inline constexpr UINT TPM_HORIZONTAL = 0x0000;
inline constexpr UINT TPM_VERTICAL = 0x0040;
// A key no item claims during the menu loop: the owner is sent WM_MENUCHAR
// (low word the key's character, high word MF_POPUP for a popup menu or 0
// for the menu bar, lParam the menu) and answers with one of these in the
// high word and an item position in the low word.
inline constexpr UINT WM_MENUCHAR = 0x0120;
inline constexpr LRESULT MNC_IGNORE = 0;
inline constexpr LRESULT MNC_CLOSE = 1;
inline constexpr LRESULT MNC_EXECUTE = 2;
inline constexpr LRESULT MNC_SELECT = 3;
inline constexpr UINT ODT_MENU = 1;
inline constexpr UINT ODA_DRAWENTIRE = 1;
// WM_DRAWITEM states of a menu item: the highlighted item is selected, a
// greyed one grayed and disabled, a disabled one disabled; checked as set.
// ODA_SELECT draws an item whose highlight changed.
inline constexpr UINT ODS_SELECTED = 0x0001;
inline constexpr UINT ODS_GRAYED = 0x0002;
inline constexpr UINT ODS_DISABLED = 0x0004;
inline constexpr UINT ODS_CHECKED = 0x0008;
inline constexpr UINT ODA_SELECT = 0x0002;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_ENTERMENULOOP = 0x0211;
inline constexpr UINT WM_EXITMENULOOP = 0x0212;

// Item records of GetMenuItemInfo / SetMenuItemInfo: the members fMask names.
inline constexpr UINT MIIM_STATE = 0x0001;
inline constexpr UINT MIIM_ID = 0x0002;
inline constexpr UINT MIIM_SUBMENU = 0x0004;
inline constexpr UINT MIIM_DATA = 0x0020;
inline constexpr UINT MIIM_STRING = 0x0040;
inline constexpr UINT MIIM_FTYPE = 0x0100;
inline constexpr UINT MFT_STRING = 0x0000;
inline constexpr UINT MFT_MENUBARBREAK = 0x0020;
inline constexpr UINT MFT_MENUBREAK = 0x0040;
inline constexpr UINT MFT_OWNERDRAW = 0x0100;
inline constexpr UINT MFT_SEPARATOR = 0x0800;
inline constexpr UINT MFS_GRAYED = 0x0003;
inline constexpr UINT MFS_CHECKED = 0x0008;
inline constexpr UINT MFS_HILITE = 0x0080;
inline constexpr UINT MFS_DEFAULT = 0x1000;
struct MENUITEMINFO {
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    uintptr_t dwItemData;
    char* dwTypeData;  // UTF-8
    UINT cch;
    HBITMAP hbmpItem;
};
// Menu records of SetMenuInfo / GetMenuInfo.
inline constexpr DWORD MIM_MAXHEIGHT = 0x00000001;
inline constexpr DWORD MIM_BACKGROUND = 0x00000002;
inline constexpr DWORD MIM_HELPID = 0x00000004;
inline constexpr DWORD MIM_MENUDATA = 0x00000008;
inline constexpr DWORD MIM_STYLE = 0x00000010;
inline constexpr DWORD MIM_APPLYTOSUBMENUS = 0x80000000;
struct MENUINFO {
    DWORD cbSize;
    DWORD fMask;
    DWORD dwStyle;
    UINT cyMax;
    HBRUSH hbrBack;
    DWORD dwContextHelpID;
    uintptr_t dwMenuData;
};
inline constexpr UINT GMDI_USEDISABLED = 0x0001;
inline constexpr UINT GMDI_GOINTOPOPUPS = 0x0002;

struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    uintptr_t itemData;
};
struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    uintptr_t itemData;
};

HMENU CreatePopupMenu();
// A menu for a window's menu bar (SetMenu).
HMENU CreateMenu();
// Destroys the menu and its sub-menus.
BOOL DestroyMenu(HMENU menu);
// `text` is the item text, or for MF_OWNERDRAW the item data handed to
// WM_MEASUREITEM and WM_DRAWITEM. With MF_POPUP `id` is the sub-menu's
// handle; the sub-menu then belongs to this menu.
BOOL AppendMenu(HMENU menu, UINT flags, uintptr_t id, const char* text);
// Inserts before the item at `position` (MF_BYPOSITION; past the end
// appends) or before the item with command `position` (found in the menu or
// its sub-menus, and inserted there).
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, uintptr_t id, const char* text);
// Changes an item (by command, searched in the sub-menus too, or
// MF_BYPOSITION). A text (MF_STRING, or MF_OWNERDRAW's data) replaces the
// text and keeps the item's sub-menu, its state (the flags may add
// MF_GRAYED, MF_DISABLED, MF_CHECKED) and, for a sub-menu's item, its
// handle; otherwise `id` becomes the command. MF_POPUP or MF_SEPARATOR make
// the item that kind, as the flags say; a sub-menu it no longer opens is
// destroyed.
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, uintptr_t id, const char* text);
// Takes an item out; RemoveMenu keeps the sub-menu it opened, DeleteMenu destroys it.
BOOL RemoveMenu(HMENU menu, UINT item, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);
// The members fMask names (MIIM_STRING copies UTF-8 text into dwTypeData
// of cch bytes and sets cch to the length; without a buffer only the length).
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFO* info);
BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFO* info);
// The default item (one per menu); 0xFFFFFFFF for none. GMDI_GOINTOPOPUPS
// goes on into the default item of a default sub-menu, GMDI_USEDISABLED takes a
// greyed one.
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags);
// cbSize is sizeof(MENUINFO), or 28 (the record's size on 32-bit systems).
// MIM_BACKGROUND's brush (kept, not owned) paints the menu's popup window;
// MIM_APPLYTOSUBMENUS sets the sub-menus too.
BOOL SetMenuInfo(HMENU menu, const MENUINFO* info);
BOOL GetMenuInfo(HMENU menu, MENUINFO* info);
HMENU GetSubMenu(HMENU menu, int position);  // null when the item opens no sub-menu
// Copies the item's text (UTF-8, cut to the buffer between characters);
// answers its length in bytes (without a buffer: the whole text's length), 0
// for no such item.
int GetMenuString(HMENU menu, UINT item, char* buffer, int size, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);  // 0xFFFFFFFF for a separator, sub-menu or bad position
// The item's MF_ flags; for a sub-menu's item MF_POPUP and the low byte of
// its flags, with the sub-menu's item count in the high byte.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
// The screen rectangle of an item of `hwnd`'s menu bar, or of a menu open in
// a menu window (FALSE when the menu is not shown).
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT position, RECT* rect);

// A top-level window's menu bar (null removes it): one row of SM_CYMENU
// below the caption, taken from the client area (the window keeps its
// size). The window destroys its menu bar when it goes; a replaced menu is
// not destroyed. FALSE for a child window or an unknown menu.
BOOL SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
// Draws the menu bar again after its items changed.
BOOL DrawMenuBar(HWND hwnd);

// Shows the menu at a screen point (its top left corner, or as the TPM_
// alignment flags say; kept on the screen) in a menu window ("#32768") owned by
// `owner`, which gets WM_ENTERMENULOOP, WM_INITMENUPOPUP (the menu, and in
// the low word of lParam the position of the item that opens it) as each
// menu opens, WM_MEASUREITEM and WM_DRAWITEM for owner-drawn items,
// WM_MENUSELECT as the highlight moves (a sub-menu's item: its position and
// MF_POPUP) and WM_EXITMENULOOP. The pointer highlights and opens sub-menus
// at once, a release on an item chooses it (a press outside every menu
// cancels); Up/Down (Home/End) move, Right or Enter open a sub-menu, Left and Escape
// close one, Enter chooses, a letter after "&" in an item's text chooses or
// opens it. With TPM_RETURNCMD the answer is the chosen id (0 for none), else
// WM_COMMAND is posted to the owner and the answer is whether something was
// chosen.
//
// A menu bar is tracked the same way after a press on it, Alt or F10 alone
// (the first item highlighted) or Alt with an item's letter (its menu
// open): WM_INITMENU goes first, Left and Right move along the bar, Alt,
// F10 or Escape leave it; the choice is posted as WM_COMMAND.
//
// A letter or digit that no item's "&" claims goes to the owner as
// WM_MENUCHAR: MNC_EXECUTE chooses (or opens) the item at the answer's
// position, MNC_SELECT highlights it, MNC_CLOSE ends the loop and
// MNC_IGNORE (or a position past the items) keeps it as it is.
// WM_CANCELMODE to the owner ends the loop with nothing chosen (the default
// window procedure gives up the capture the loop holds), as a press outside
// does. A destroyed owner ends it too (0).
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
struct TPMPARAMS {
    UINT cbSize;
    RECT rcExclude;  // screen coordinates
};
// TrackPopupMenu with an exclusion rectangle: a menu that would cover it is
// moved beside it, below (TPM_VERTICAL) or to the right of it, or above or to
// the left with TPM_BOTTOMALIGN / TPM_RIGHTALIGN, and to the other side when
// it does not fit the screen there. Null `params` tracks as TrackPopupMenu.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params);
// Highlights an item (MF_HILITE; MF_UNHILITE takes it off), by command or
// MF_BYPOSITION. A popup menu opens with its highlighted item hot; while it
// is open the highlight follows the hot item, and it is gone when the menu
// closes. A menu bar of `hwnd` is drawn again. FALSE for an unknown item.
BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT flags);

namespace plat::desktop {

// A menu from its template: two WORDs (version, count of header bytes that
// follow), then items: a WORD of flags (0x80 marks a level's last item),
// for an item without MF_POPUP a WORD id, a NUL-terminated UTF-16 text; a
// popup's own items follow it. Null (ERROR_INVALID_DATA) when the template
// runs past `size`.
HMENU MenuFromTemplate(const void* data, size_t size);
// Draws `hwnd`'s menu bar into its window context (the frame painting calls it).
void PaintMenuBar(HWND hwnd, HDC windowDc);
// The owner of the menu loop running on the calling thread; null when none runs.
HWND MenuLoopOwner();

}  // namespace plat::desktop
