// The common controls beside the standard ones: the up-down control
// "msctls_updown32", the progress bar "msctls_progress32", the tab control
// "SysTabControl32" and the column header "SysHeader32" (the track bar is with
// the scroll bar in controls.h). They report to their parent with WM_NOTIFY
// (wParam the control id, lParam a record starting with NMHDR) and, for the
// up-down control, WM_VSCROLL/WM_HSCROLL. RegisterStandardControls registers
// them too.
#pragma once

#include <string>

#include "platform/base/clock.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/tooltips.h"  // LPSTR_TEXTCALLBACK

inline constexpr UINT CCM_FIRST = 0x2000;

// Notification codes common to the controls.
inline constexpr UINT NM_FIRST = 0U;
inline constexpr UINT NM_CLICK = NM_FIRST - 2;
inline constexpr UINT NM_DBLCLK = NM_FIRST - 3;
inline constexpr UINT NM_RCLICK = NM_FIRST - 5;

// ---- Up-down ----
// A value on a range with two arrow buttons. The range runs from `lower` to
// `upper` (100 to 0 until set: the up arrow then lowers the value); the up
// (or, with UDS_HORZ, right) arrow moves towards `upper`. A press asks the
// parent with UDN_DELTAPOS (a non-zero answer keeps the value), then sets the
// value, writes it into the buddy with UDS_SETBUDDYINT and sends
// SB_THUMBPOSITION; holding the button repeats, the release sends
// SB_ENDSCROLL.
inline constexpr const char* UPDOWN_CLASS = "msctls_updown32";
inline constexpr DWORD UDS_WRAP = 0x0001;
inline constexpr DWORD UDS_SETBUDDYINT = 0x0002;
inline constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
inline constexpr DWORD UDS_ALIGNLEFT = 0x0008;
inline constexpr DWORD UDS_AUTOBUDDY = 0x0010;
inline constexpr DWORD UDS_ARROWKEYS = 0x0020;
inline constexpr DWORD UDS_HORZ = 0x0040;
inline constexpr DWORD UDS_NOTHOUSANDS = 0x0080;
inline constexpr int UD_MAXVAL = 0x7FFF;
inline constexpr int UD_MINVAL = -UD_MAXVAL;
inline constexpr UINT UDM_SETRANGE = WM_USER + 101;  // lParam: upper low, lower high (16 bits each)
inline constexpr UINT UDM_GETRANGE = WM_USER + 102;  // answers upper low, lower high
inline constexpr UINT UDM_SETPOS = WM_USER + 103;    // lParam: the value; answers the old one
// The value in the low word; the high word is non-zero when the buddy's
// text (UDS_SETBUDDYINT) is no number, the value then stays the last one.
inline constexpr UINT UDM_GETPOS = WM_USER + 104;
inline constexpr UINT UDM_SETBUDDY = WM_USER + 105;  // wParam: the buddy; answers the old one
inline constexpr UINT UDM_GETBUDDY = WM_USER + 106;
inline constexpr UINT UDM_SETACCEL = WM_USER + 107;
inline constexpr UINT UDM_GETACCEL = WM_USER + 108;
inline constexpr UINT UDM_SETBASE = WM_USER + 109;  // 10 or 16; answers the old base, 0 refused
inline constexpr UINT UDM_GETBASE = WM_USER + 110;
inline constexpr UINT UDM_SETRANGE32 = WM_USER + 111;  // wParam lower, lParam upper
inline constexpr UINT UDM_GETRANGE32 = WM_USER + 112;  // wParam int* lower, lParam int* upper
inline constexpr UINT UDM_SETPOS32 = WM_USER + 113;
inline constexpr UINT UDM_GETPOS32 = WM_USER + 114;  // lParam: BOOL* set on a failed buddy read
inline constexpr UINT UDN_FIRST = 0U - 721;
inline constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;
struct NMUPDOWN {
    NMHDR hdr;
    int iPos;    // the value before the change
    int iDelta;  // the proposed change
};
struct UDACCEL {
    UINT nSec;  // from this many seconds of holding on
    UINT nInc;  // steps of this size
};

// ---- Progress bar ----
// A bar filled in proportion to its value on the range (0 to 100, step 10
// until set). PBM_STEPIT past the maximum starts again from the minimum.
inline constexpr const char* PROGRESS_CLASS = "msctls_progress32";
inline constexpr DWORD PBS_SMOOTH = 0x01;
inline constexpr DWORD PBS_VERTICAL = 0x04;
inline constexpr UINT PBM_SETRANGE = WM_USER + 1;  // lParam: min low, max high (16 bits); answers the old pair
inline constexpr UINT PBM_SETPOS = WM_USER + 2;    // wParam the value; answers the old one
inline constexpr UINT PBM_DELTAPOS = WM_USER + 3;  // wParam the change; answers the old value
inline constexpr UINT PBM_SETSTEP = WM_USER + 4;   // wParam the step; answers the old one
inline constexpr UINT PBM_STEPIT = WM_USER + 5;    // answers the old value
inline constexpr UINT PBM_SETRANGE32 = WM_USER + 6;  // wParam min, lParam max
inline constexpr UINT PBM_GETRANGE = WM_USER + 7;  // wParam: TRUE the minimum, FALSE the maximum; lParam PBRANGE*
inline constexpr UINT PBM_GETPOS = WM_USER + 8;
inline constexpr UINT PBM_SETBARCOLOR = WM_USER + 9;  // answers the old colour
inline constexpr UINT PBM_SETBKCOLOR = CCM_FIRST + 1;
struct PBRANGE {
    int iLow;
    int iHigh;
};

// ---- Tab control ----
// One row of tabs along the top; the page area below it is the parent's
// (TCM_ADJUSTRECT converts). A click or the arrow keys ask TCN_SELCHANGING
// (a non-zero answer keeps the selection), select, then report
// TCN_SELCHANGE; TCM_SETCURSEL selects without asking or reporting.
inline constexpr const char* WC_TABCONTROL = "SysTabControl32";
inline constexpr DWORD TCS_BOTTOM = 0x0002;
inline constexpr DWORD TCS_BUTTONS = 0x0100;
inline constexpr DWORD TCS_MULTILINE = 0x0200;
inline constexpr DWORD TCS_FIXEDWIDTH = 0x0400;
inline constexpr DWORD TCS_OWNERDRAWFIXED = 0x2000;
inline constexpr DWORD TCS_FOCUSNEVER = 0x8000;
inline constexpr UINT TCM_FIRST = 0x1300;
inline constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
inline constexpr UINT TCM_GETITEM = TCM_FIRST + 5;     // wParam index, lParam TCITEM*
inline constexpr UINT TCM_SETITEM = TCM_FIRST + 6;     // wParam index, lParam const TCITEM*
inline constexpr UINT TCM_INSERTITEM = TCM_FIRST + 7;  // answers the new index, -1 on failure
inline constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
inline constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
inline constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;  // wParam index, lParam RECT*
inline constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
inline constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;  // answers the old selection, -1 on failure
inline constexpr UINT TCM_HITTEST = TCM_FIRST + 13;    // lParam TCHITTESTINFO*; answers the index or -1
inline constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;  // wParam: TRUE page to window, FALSE window to page
inline constexpr UINT TCM_SETITEMSIZE = TCM_FIRST + 41;
inline constexpr UINT TCM_GETROWCOUNT = TCM_FIRST + 44;
inline constexpr UINT TCM_GETCURFOCUS = TCM_FIRST + 47;
inline constexpr UINT TCM_SETCURFOCUS = TCM_FIRST + 48;
inline constexpr UINT TCIF_TEXT = 0x0001;
inline constexpr UINT TCIF_IMAGE = 0x0002;
inline constexpr UINT TCIF_PARAM = 0x0008;
inline constexpr UINT TCIF_STATE = 0x0010;
struct TCITEM {
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    char* pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
inline constexpr UINT TCHT_NOWHERE = 0x0001;
inline constexpr UINT TCHT_ONITEMICON = 0x0002;
inline constexpr UINT TCHT_ONITEMLABEL = 0x0004;
inline constexpr UINT TCHT_ONITEM = TCHT_ONITEMICON | TCHT_ONITEMLABEL;
struct TCHITTESTINFO {
    POINT pt;
    UINT flags;
};
inline constexpr UINT TCN_FIRST = 0U - 550;
inline constexpr UINT TCN_KEYDOWN = TCN_FIRST - 0;
inline constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
inline constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;
struct NMTCKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};

// ---- Header ----
// The column titles of a list: items side by side from the left in their
// display order. A click on an item reports HDN_ITEMCLICK (with HDS_BUTTONS);
// dragging a divider asks HDN_BEGINTRACK (a non-zero answer refuses), reports
// HDN_TRACK while it moves and HDN_ENDTRACK, with HDN_ITEMCHANGING (non-zero
// keeps the width) and HDN_ITEMCHANGED around each width change. With
// HDS_DRAGDROP an item pressed and moved beyond the drag distance asks
// HDN_BEGINDRAG, follows the pointer and, released, asks HDN_ENDDRAG with the
// display place it would take (pitem->iOrder); a non-zero answer to either
// keeps the order. Losing the capture ends a drag with nothing changed, and
// so does deleting an item. Items with HDF_OWNERDRAW are drawn by the parent
// (WM_DRAWITEM, ODT_HEADER); WM_PRINTCLIENT draws all into a given context.
inline constexpr const char* WC_HEADER = "SysHeader32";
inline constexpr DWORD HDS_HORZ = 0x0000;
inline constexpr DWORD HDS_BUTTONS = 0x0002;
inline constexpr DWORD HDS_HOTTRACK = 0x0004;  // taken; the skinned headers track the hot item themselves
inline constexpr DWORD HDS_HIDDEN = 0x0008;
inline constexpr DWORD HDS_DRAGDROP = 0x0040;
inline constexpr DWORD HDS_FULLDRAG = 0x0080;
inline constexpr UINT HDM_FIRST = 0x1200;
inline constexpr UINT HDM_GETITEMCOUNT = HDM_FIRST + 0;
inline constexpr UINT HDM_INSERTITEM = HDM_FIRST + 1;  // wParam index, lParam const HDITEM*; answers the index or -1
inline constexpr UINT HDM_DELETEITEM = HDM_FIRST + 2;
inline constexpr UINT HDM_GETITEM = HDM_FIRST + 3;
inline constexpr UINT HDM_SETITEM = HDM_FIRST + 4;
inline constexpr UINT HDM_LAYOUT = HDM_FIRST + 5;        // lParam HDLAYOUT*
inline constexpr UINT HDM_HITTEST = HDM_FIRST + 6;       // lParam HDHITTESTINFO*; answers the item or -1
inline constexpr UINT HDM_GETITEMRECT = HDM_FIRST + 7;   // wParam index, lParam RECT*
inline constexpr UINT HDM_ORDERTOINDEX = HDM_FIRST + 15;  // answers the item at a display place
inline constexpr UINT HDM_GETORDERARRAY = HDM_FIRST + 17;  // wParam count, lParam int*
inline constexpr UINT HDM_SETORDERARRAY = HDM_FIRST + 18;
inline constexpr UINT HDI_WIDTH = 0x0001;
inline constexpr UINT HDI_HEIGHT = HDI_WIDTH;
inline constexpr UINT HDI_TEXT = 0x0002;
inline constexpr UINT HDI_FORMAT = 0x0004;
inline constexpr UINT HDI_LPARAM = 0x0008;
inline constexpr UINT HDI_BITMAP = 0x0010;
inline constexpr UINT HDI_IMAGE = 0x0020;
inline constexpr UINT HDI_ORDER = 0x0080;
inline constexpr int HDF_LEFT = 0x0000;
inline constexpr int HDF_RIGHT = 0x0001;
inline constexpr int HDF_CENTER = 0x0002;
inline constexpr int HDF_JUSTIFYMASK = 0x0003;
inline constexpr int HDF_BITMAP = 0x2000;
inline constexpr int HDF_STRING = 0x4000;
inline constexpr int HDF_OWNERDRAW = 0x8000;
struct HDITEM {
    UINT mask;
    int cxy;
    char* pszText;
    HBITMAP hbm;
    int cchTextMax;
    int fmt;
    LPARAM lParam;
    int iImage;
    int iOrder;
};
struct HDLAYOUT {
    RECT* prc;  // in: the parent's area; out: what is left below the header
    WINDOWPOS* pwpos;  // out: where the header goes
};
inline constexpr UINT HHT_NOWHERE = 0x0001;
inline constexpr UINT HHT_ONHEADER = 0x0002;
inline constexpr UINT HHT_ONDIVIDER = 0x0004;
inline constexpr UINT HHT_ONDIVOPENED = 0x0008;  // the divider of a zero-width item
inline constexpr UINT HHT_ABOVE = 0x0100;
inline constexpr UINT HHT_BELOW = 0x0200;
inline constexpr UINT HHT_TORIGHT = 0x0400;
inline constexpr UINT HHT_TOLEFT = 0x0800;
struct HDHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
};
inline constexpr UINT HDN_FIRST = 0U - 300;
inline constexpr UINT HDN_ITEMCHANGING = HDN_FIRST - 0;
inline constexpr UINT HDN_ITEMCHANGED = HDN_FIRST - 1;
inline constexpr UINT HDN_ITEMCLICK = HDN_FIRST - 2;
inline constexpr UINT HDN_ITEMDBLCLICK = HDN_FIRST - 3;
inline constexpr UINT HDN_DIVIDERDBLCLICK = HDN_FIRST - 5;
inline constexpr UINT HDN_BEGINTRACK = HDN_FIRST - 6;
inline constexpr UINT HDN_ENDTRACK = HDN_FIRST - 7;
inline constexpr UINT HDN_TRACK = HDN_FIRST - 8;
inline constexpr UINT HDN_BEGINDRAG = HDN_FIRST - 10;
inline constexpr UINT HDN_ENDDRAG = HDN_FIRST - 11;
struct NMHEADER {
    NMHDR hdr;
    int iItem;
    int iButton;  // 0 the left button
    HDITEM* pitem;
};
inline constexpr UINT ODT_HEADER = 100;
inline constexpr UINT ODT_TAB = 101;

// Custom drawing: NM_CUSTOMDRAW asks the parent before the control paints
// (CDDS_PREPAINT) and, when the answer has CDRF_NOTIFYITEMDRAW, before each
// item (CDDS_ITEMPREPAINT: CDRF_SKIPDEFAULT draws nothing of it, colours set
// in the record are used) and, with CDRF_NOTIFYPOSTPAINT, after it.
inline constexpr UINT NM_CUSTOMDRAW = NM_FIRST - 12;
inline constexpr UINT NM_SETFOCUS = NM_FIRST - 7;
inline constexpr UINT NM_KILLFOCUS = NM_FIRST - 8;
inline constexpr DWORD CDDS_PREPAINT = 0x00001;
inline constexpr DWORD CDDS_POSTPAINT = 0x00002;
inline constexpr DWORD CDDS_ITEM = 0x10000;
inline constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
inline constexpr DWORD CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;
inline constexpr LRESULT CDRF_DODEFAULT = 0x00;
inline constexpr LRESULT CDRF_NEWFONT = 0x02;
inline constexpr LRESULT CDRF_SKIPDEFAULT = 0x04;
inline constexpr LRESULT CDRF_NOTIFYPOSTPAINT = 0x10;
inline constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x20;
inline constexpr UINT CDIS_SELECTED = 0x0001;
inline constexpr UINT CDIS_FOCUS = 0x0010;
struct NMCUSTOMDRAW {
    NMHDR hdr;
    DWORD dwDrawStage;
    HDC hdc;
    RECT rc;
    uintptr_t dwItemSpec;  // the item
    UINT uItemState;
    LPARAM lItemlParam;
};

// ---- List view ----
// Rows of items with sub-item texts under a column header (LVS_REPORT), or
// items top to bottom in columns of one width (LVS_LIST). Each item has a
// state (LVIS_SELECTED, LVIS_FOCUSED: one item at most) and a value of the
// caller. State changes ask LVN_ITEMCHANGING (non-zero keeps the state) and
// report LVN_ITEMCHANGED, also when made by message. Clicks and the arrow
// keys select (Ctrl toggles, Shift extends, not with LVS_SINGLESEL) and
// report NM_CLICK / NM_DBLCLK. With LVS_OWNERDRAWFIXED in report mode the
// parent draws whole rows (WM_DRAWITEM, ODT_LISTVIEW).
inline constexpr const char* WC_LISTVIEW = "SysListView32";
inline constexpr DWORD LVS_ICON = 0x0000;
inline constexpr DWORD LVS_REPORT = 0x0001;
inline constexpr DWORD LVS_SMALLICON = 0x0002;
inline constexpr DWORD LVS_LIST = 0x0003;
inline constexpr DWORD LVS_TYPEMASK = 0x0003;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;
inline constexpr DWORD LVS_SHOWSELALWAYS = 0x0008;
inline constexpr DWORD LVS_SORTASCENDING = 0x0010;
inline constexpr DWORD LVS_SORTDESCENDING = 0x0020;
inline constexpr DWORD LVS_OWNERDRAWFIXED = 0x0400;
inline constexpr DWORD LVS_NOCOLUMNHEADER = 0x4000;
inline constexpr DWORD LVS_NOSORTHEADER = 0x8000;
inline constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;
inline constexpr UINT LVM_FIRST = 0x1000;
inline constexpr UINT LVM_GETBKCOLOR = LVM_FIRST + 0;
inline constexpr UINT LVM_SETBKCOLOR = LVM_FIRST + 1;
// The item pictures: LVSIL_SMALL (the report, list and small-icon views) or
// LVSIL_NORMAL (the icon view) by the item's image, and LVSIL_STATE by the
// state image index in the state's top four bits (0 none), drawn left of the
// text; wParam the kind, lParam the list; answers the list before. The control
// never destroys a list it was given.
inline constexpr UINT LVM_GETIMAGELIST = LVM_FIRST + 2;
inline constexpr UINT LVM_SETIMAGELIST = LVM_FIRST + 3;
inline constexpr WPARAM LVSIL_NORMAL = 0;
inline constexpr WPARAM LVSIL_SMALL = 1;
inline constexpr WPARAM LVSIL_STATE = 2;
inline constexpr UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
inline constexpr UINT LVM_GETITEM = LVM_FIRST + 5;
inline constexpr UINT LVM_SETITEM = LVM_FIRST + 6;
inline constexpr UINT LVM_INSERTITEM = LVM_FIRST + 7;  // answers the index, -1 on failure
inline constexpr UINT LVM_DELETEITEM = LVM_FIRST + 8;
inline constexpr UINT LVM_DELETEALLITEMS = LVM_FIRST + 9;
inline constexpr UINT LVM_GETNEXTITEM = LVM_FIRST + 12;  // wParam start (-1 from the first), lParam LVNI_ flags
inline constexpr UINT LVM_GETITEMRECT = LVM_FIRST + 14;  // lParam RECT* whose left holds the LVIR_ part
inline constexpr UINT LVM_HITTEST = LVM_FIRST + 18;
inline constexpr UINT LVM_ENSUREVISIBLE = LVM_FIRST + 19;
inline constexpr UINT LVM_SCROLL = LVM_FIRST + 20;  // wParam dx, lParam dy in pixels
inline constexpr UINT LVM_GETCOLUMN = LVM_FIRST + 25;
inline constexpr UINT LVM_SETCOLUMN = LVM_FIRST + 26;
inline constexpr UINT LVM_INSERTCOLUMN = LVM_FIRST + 27;
inline constexpr UINT LVM_DELETECOLUMN = LVM_FIRST + 28;
inline constexpr UINT LVM_GETCOLUMNWIDTH = LVM_FIRST + 29;
inline constexpr UINT LVM_SETCOLUMNWIDTH = LVM_FIRST + 30;
inline constexpr UINT LVM_GETHEADER = LVM_FIRST + 31;
inline constexpr UINT LVM_GETTEXTCOLOR = LVM_FIRST + 35;
inline constexpr UINT LVM_SETTEXTCOLOR = LVM_FIRST + 36;
inline constexpr UINT LVM_GETTEXTBKCOLOR = LVM_FIRST + 37;
inline constexpr UINT LVM_SETTEXTBKCOLOR = LVM_FIRST + 38;
inline constexpr UINT LVM_GETTOPINDEX = LVM_FIRST + 39;
inline constexpr UINT LVM_GETCOUNTPERPAGE = LVM_FIRST + 40;
inline constexpr UINT LVM_SETITEMSTATE = LVM_FIRST + 43;  // wParam the item (-1 all), lParam LVITEM* state and mask
inline constexpr UINT LVM_GETITEMSTATE = LVM_FIRST + 44;  // lParam the mask
inline constexpr UINT LVM_GETITEMTEXT = LVM_FIRST + 45;   // answers the length copied
inline constexpr UINT LVM_SETITEMTEXT = LVM_FIRST + 46;
inline constexpr UINT LVM_SETITEMCOUNT = LVM_FIRST + 47;
inline constexpr UINT LVM_SORTITEMS = LVM_FIRST + 48;  // wParam the caller's value, lParam PFNLVCOMPARE
inline constexpr UINT LVM_GETSELECTEDCOUNT = LVM_FIRST + 50;
inline constexpr UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;  // wParam mask (0 all), lParam styles
inline constexpr UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;
inline constexpr UINT LVM_GETSELECTIONMARK = LVM_FIRST + 66;
inline constexpr UINT LVM_SETSELECTIONMARK = LVM_FIRST + 67;
inline constexpr UINT LVIF_TEXT = 0x0001;
inline constexpr UINT LVIF_IMAGE = 0x0002;
inline constexpr UINT LVIF_PARAM = 0x0004;
inline constexpr UINT LVIF_STATE = 0x0008;
inline constexpr UINT LVIF_INDENT = 0x0010;
inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr UINT LVIS_CUT = 0x0004;
inline constexpr UINT LVIS_DROPHILITED = 0x0008;
inline constexpr UINT LVIS_STATEIMAGEMASK = 0xF000;
constexpr UINT INDEXTOSTATEIMAGEMASK(UINT index) { return index << 12; }
struct LVITEM {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    char* pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};
inline constexpr UINT LVCF_FMT = 0x0001;
inline constexpr UINT LVCF_WIDTH = 0x0002;
inline constexpr UINT LVCF_TEXT = 0x0004;
inline constexpr UINT LVCF_SUBITEM = 0x0008;
inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;
inline constexpr int LVCFMT_CENTER = 0x0002;
inline constexpr int LVSCW_AUTOSIZE = -1;
inline constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;
struct LVCOLUMN {
    UINT mask;
    int fmt;
    int cx;
    char* pszText;
    int cchTextMax;
    int iSubItem;  // the sub-item the column shows (its index when inserted, unless given)
};
inline constexpr UINT LVNI_ALL = 0x0000;
inline constexpr UINT LVNI_FOCUSED = 0x0001;
inline constexpr UINT LVNI_SELECTED = 0x0002;
inline constexpr UINT LVNI_ABOVE = 0x0100;
inline constexpr UINT LVNI_BELOW = 0x0200;
inline constexpr UINT LVNI_TOLEFT = 0x0400;
inline constexpr UINT LVNI_TORIGHT = 0x0800;
inline constexpr int LVIR_BOUNDS = 0;
inline constexpr int LVIR_ICON = 1;
inline constexpr int LVIR_LABEL = 2;
inline constexpr int LVIR_SELECTBOUNDS = 3;
inline constexpr UINT LVHT_NOWHERE = 0x0001;
inline constexpr UINT LVHT_ONITEMICON = 0x0002;
inline constexpr UINT LVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT LVHT_ONITEMSTATEICON = 0x0008;
inline constexpr UINT LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL | LVHT_ONITEMSTATEICON;
inline constexpr UINT LVHT_BELOW = 0x0010;
struct LVHITTESTINFO {
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
};
using PFNLVCOMPARE = int (*)(LPARAM data1, LPARAM data2, LPARAM sortValue);
inline constexpr UINT LVN_FIRST = 0U - 100;
inline constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0;
inline constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1;
inline constexpr UINT LVN_INSERTITEM = LVN_FIRST - 2;
inline constexpr UINT LVN_DELETEITEM = LVN_FIRST - 3;
inline constexpr UINT LVN_DELETEALLITEMS = LVN_FIRST - 4;  // a non-zero answer: no LVN_DELETEITEM for each
inline constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8;
inline constexpr UINT LVN_KEYDOWN = LVN_FIRST - 55;
struct NMLISTVIEW {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;  // LVIF_ parts that change
    POINT ptAction;
    LPARAM lParam;  // the item's value
};
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem;
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction;
    LPARAM lParam;
    UINT uKeyFlags;
};
struct NMLVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};
struct NMLVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText;
    COLORREF clrTextBk;
    int iSubItem;
};
// The record of a tree view's item stage: the colours its item is drawn in.
struct NMTVCUSTOMDRAW {
    NMCUSTOMDRAW nmcd;
    COLORREF clrText;
    COLORREF clrTextBk;
    int iLevel;
};
inline constexpr UINT ODT_LISTVIEW = 102;

// ---- Tree view ----
// Items in branches; an item handle stays valid until the item is deleted
// (a handle of a deleted item is refused, never followed). A branch opens by
// message without notifications; by the user (its button, a double click,
// the keys) after TVN_ITEMEXPANDING (a non-zero answer keeps it) with
// TVN_ITEMEXPANDED after. The selection (the caret) changes after
// TVN_SELCHANGING (non-zero keeps it) and is reported with TVN_SELCHANGED;
// closing a branch that holds the selection selects the branch's item.
// LPSTR_TEXTCALLBACK texts and I_IMAGECALLBACK images are asked of the
// parent with TVN_GETDISPINFO whenever needed.
struct TreeItemTag;
using HTREEITEM = TreeItemTag*;
inline constexpr const char* WC_TREEVIEW = "SysTreeView32";
inline const HTREEITEM TVI_ROOT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x10000));
inline const HTREEITEM TVI_FIRST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFF));
inline const HTREEITEM TVI_LAST = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFE));
inline const HTREEITEM TVI_SORT = reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(-0x0FFFD));
inline constexpr int I_IMAGECALLBACK = -1;
inline constexpr int I_CHILDRENCALLBACK = -1;
inline constexpr DWORD TVS_HASBUTTONS = 0x0001;
inline constexpr DWORD TVS_HASLINES = 0x0002;
inline constexpr DWORD TVS_LINESATROOT = 0x0004;
inline constexpr DWORD TVS_EDITLABELS = 0x0008;
inline constexpr DWORD TVS_DISABLEDRAGDROP = 0x0010;
inline constexpr DWORD TVS_SHOWSELALWAYS = 0x0020;
inline constexpr UINT TV_FIRST = 0x1100;
inline constexpr UINT TVM_INSERTITEM = TV_FIRST + 0;  // lParam TVINSERTSTRUCT*; answers the item or null
inline constexpr UINT TVM_DELETEITEM = TV_FIRST + 1;  // lParam the item; TVI_ROOT or null: all
inline constexpr UINT TVM_EXPAND = TV_FIRST + 2;      // wParam TVE_ code, lParam the item
inline constexpr UINT TVM_GETITEMRECT = TV_FIRST + 4;  // wParam TRUE the text only; lParam RECT* holding the item
inline constexpr UINT TVM_GETCOUNT = TV_FIRST + 5;
inline constexpr UINT TVM_GETINDENT = TV_FIRST + 6;
inline constexpr UINT TVM_SETINDENT = TV_FIRST + 7;
// The item pictures: TVSIL_NORMAL (the item's image, or its selected image
// while selected) and TVSIL_STATE (the state image index in the state's top
// four bits, 0 none), drawn left of the text; wParam the kind, lParam the
// list; answers the list before. The control never destroys a list it was given.
inline constexpr UINT TVM_GETIMAGELIST = TV_FIRST + 8;
inline constexpr UINT TVM_SETIMAGELIST = TV_FIRST + 9;
inline constexpr WPARAM TVSIL_NORMAL = 0;
inline constexpr WPARAM TVSIL_STATE = 2;
inline constexpr UINT TVM_GETNEXTITEM = TV_FIRST + 10;  // wParam TVGN_ code, lParam the item
inline constexpr UINT TVM_SELECTITEM = TV_FIRST + 11;   // wParam TVGN_CARET / FIRSTVISIBLE / DROPHILITE
inline constexpr UINT TVM_GETITEM = TV_FIRST + 12;
inline constexpr UINT TVM_SETITEM = TV_FIRST + 13;
inline constexpr UINT TVM_GETVISIBLECOUNT = TV_FIRST + 16;
inline constexpr UINT TVM_HITTEST = TV_FIRST + 17;
inline constexpr UINT TVM_SORTCHILDREN = TV_FIRST + 19;  // wParam recurse, lParam the parent
inline constexpr UINT TVM_ENSUREVISIBLE = TV_FIRST + 20;
inline constexpr UINT TVM_SORTCHILDRENCB = TV_FIRST + 21;  // lParam TVSORTCB*
inline constexpr UINT TVM_SETITEMHEIGHT = TV_FIRST + 27;
inline constexpr UINT TVM_GETITEMHEIGHT = TV_FIRST + 28;
inline constexpr UINT TVM_SETBKCOLOR = TV_FIRST + 29;
inline constexpr UINT TVM_SETTEXTCOLOR = TV_FIRST + 30;
inline constexpr UINT TVM_GETBKCOLOR = TV_FIRST + 31;
inline constexpr UINT TVM_GETTEXTCOLOR = TV_FIRST + 32;
inline constexpr UINT TVM_GETITEMSTATE = TV_FIRST + 39;  // wParam the item, lParam the mask
inline constexpr UINT TVIF_TEXT = 0x0001;
inline constexpr UINT TVIF_IMAGE = 0x0002;
inline constexpr UINT TVIF_PARAM = 0x0004;
inline constexpr UINT TVIF_STATE = 0x0008;
inline constexpr UINT TVIF_HANDLE = 0x0010;
inline constexpr UINT TVIF_SELECTEDIMAGE = 0x0020;
inline constexpr UINT TVIF_CHILDREN = 0x0040;
inline constexpr UINT TVIS_SELECTED = 0x0002;
inline constexpr UINT TVIS_CUT = 0x0004;
inline constexpr UINT TVIS_DROPHILITED = 0x0008;
inline constexpr UINT TVIS_BOLD = 0x0010;
inline constexpr UINT TVIS_EXPANDED = 0x0020;
inline constexpr UINT TVIS_EXPANDEDONCE = 0x0040;
inline constexpr UINT TVIS_STATEIMAGEMASK = 0xF000;
struct TVITEM {
    UINT mask;
    HTREEITEM hItem;
    UINT state;
    UINT stateMask;
    char* pszText;
    int cchTextMax;
    int iImage;
    int iSelectedImage;
    int cChildren;  // 1: has children (shows a button) even before they are inserted
    LPARAM lParam;
};
struct TVINSERTSTRUCT {
    HTREEITEM hParent;       // null or TVI_ROOT: a top-level item
    HTREEITEM hInsertAfter;  // TVI_FIRST, TVI_LAST (or null), TVI_SORT, or a sibling
    TVITEM item;
};
inline constexpr UINT TVE_COLLAPSE = 0x0001;
inline constexpr UINT TVE_EXPAND = 0x0002;
inline constexpr UINT TVE_TOGGLE = 0x0003;
inline constexpr UINT TVGN_ROOT = 0x0000;
inline constexpr UINT TVGN_NEXT = 0x0001;
inline constexpr UINT TVGN_PREVIOUS = 0x0002;
inline constexpr UINT TVGN_PARENT = 0x0003;
inline constexpr UINT TVGN_CHILD = 0x0004;
inline constexpr UINT TVGN_FIRSTVISIBLE = 0x0005;
inline constexpr UINT TVGN_NEXTVISIBLE = 0x0006;
inline constexpr UINT TVGN_PREVIOUSVISIBLE = 0x0007;
inline constexpr UINT TVGN_DROPHILITE = 0x0008;
inline constexpr UINT TVGN_CARET = 0x0009;
inline constexpr UINT TVGN_LASTVISIBLE = 0x000A;
inline constexpr UINT TVHT_NOWHERE = 0x0001;
inline constexpr UINT TVHT_ONITEMICON = 0x0002;
inline constexpr UINT TVHT_ONITEMLABEL = 0x0004;
inline constexpr UINT TVHT_ONITEMINDENT = 0x0008;
inline constexpr UINT TVHT_ONITEMBUTTON = 0x0010;
inline constexpr UINT TVHT_ONITEMRIGHT = 0x0020;
inline constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;
inline constexpr UINT TVHT_ONITEM = TVHT_ONITEMICON | TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON;
inline constexpr UINT TVHT_ABOVE = 0x0100;
inline constexpr UINT TVHT_BELOW = 0x0200;
struct TVHITTESTINFO {
    POINT pt;
    UINT flags;
    HTREEITEM hItem;
};
using PFNTVCOMPARE = int (*)(LPARAM data1, LPARAM data2, LPARAM sortValue);
struct TVSORTCB {
    HTREEITEM hParent;
    PFNTVCOMPARE lpfnCompare;
    LPARAM lParam;
};
inline constexpr UINT TVC_UNKNOWN = 0;
inline constexpr UINT TVC_BYMOUSE = 1;
inline constexpr UINT TVC_BYKEYBOARD = 2;
inline constexpr UINT TVN_FIRST = 0U - 400;
inline constexpr UINT TVN_SELCHANGING = TVN_FIRST - 1;
inline constexpr UINT TVN_SELCHANGED = TVN_FIRST - 2;
inline constexpr UINT TVN_GETDISPINFO = TVN_FIRST - 3;
inline constexpr UINT TVN_ITEMEXPANDING = TVN_FIRST - 5;
inline constexpr UINT TVN_ITEMEXPANDED = TVN_FIRST - 6;
inline constexpr UINT TVN_DELETEITEM = TVN_FIRST - 9;
inline constexpr UINT TVN_KEYDOWN = TVN_FIRST - 12;
struct NMTREEVIEW {
    NMHDR hdr;
    UINT action;  // TVC_ for selections, TVE_ for branches
    TVITEM itemOld;
    TVITEM itemNew;
    POINT ptDrag;
};
struct NMTVDISPINFO {
    NMHDR hdr;
    TVITEM item;  // mask: what is asked; the parent fills it
};
struct NMTVKEYDOWN {
    NMHDR hdr;
    WORD wVKey;
    UINT flags;
};

// ---- Status bar ----
// A row of parts along the parent's bottom edge (it places itself there on
// WM_SIZE unless CCS_NOPARENTALIGN), each with a text: a leading tab centres
// it, two right-align it. SBT_OWNERDRAW parts are drawn by the parent
// (WM_DRAWITEM: itemID the part, itemData the value given as the text). The
// simple mode shows one part spanning the bar with its own text (part
// SB_SIMPLEID).
inline constexpr const char* STATUSCLASSNAME = "msctls_statusbar32";
inline constexpr DWORD CCS_TOP = 0x0001;
inline constexpr DWORD CCS_NORESIZE = 0x0004;
inline constexpr DWORD CCS_NOPARENTALIGN = 0x0008;
inline constexpr DWORD CCS_BOTTOM = 0x0003;
inline constexpr DWORD SBARS_SIZEGRIP = 0x0100;
inline constexpr UINT SB_SETTEXT = WM_USER + 1;  // wParam part | SBT_ type, lParam the text (or value)
inline constexpr UINT SB_GETTEXT = WM_USER + 2;  // answers length low, SBT_ type high (the value when owner-drawn)
inline constexpr UINT SB_GETTEXTLENGTH = WM_USER + 3;
inline constexpr UINT SB_SETPARTS = WM_USER + 4;  // wParam count (1 .. 256), lParam the right edges (-1: the bar's end)
inline constexpr UINT SB_GETPARTS = WM_USER + 6;  // answers the count
inline constexpr UINT SB_GETBORDERS = WM_USER + 7;  // lParam int[3]: across, up and down, between parts
inline constexpr UINT SB_SETMINHEIGHT = WM_USER + 8;
inline constexpr UINT SB_SIMPLE = WM_USER + 9;
inline constexpr UINT SB_GETRECT = WM_USER + 10;
inline constexpr UINT SB_ISSIMPLE = WM_USER + 14;
inline constexpr UINT SB_SETBKCOLOR = CCM_FIRST + 1;
inline constexpr UINT SBT_OWNERDRAW = 0x1000;
inline constexpr UINT SBT_NOBORDERS = 0x0100;
inline constexpr UINT SBT_POPOUT = 0x0200;
inline constexpr int SB_SIMPLEID = 0x00FF;

// ---- Hot-key control ----
// Takes a key with its modifiers as the user presses it and shows it
// ("Ctrl + Shift + A"; "None" when empty). Backspace alone empties it. A
// combination of modifiers HKM_SETRULES marks invalid gets the rule's
// modifiers instead. A change is reported with EN_CHANGE.
inline constexpr const char* HOTKEY_CLASS = "msctls_hotkey32";
inline constexpr UINT HKM_SETHOTKEY = WM_USER + 1;  // wParam: key low byte, HOTKEYF_ modifiers high byte
inline constexpr UINT HKM_GETHOTKEY = WM_USER + 2;
inline constexpr UINT HKM_SETRULES = WM_USER + 3;  // wParam HKCOMB_ combinations, lParam the modifiers instead
inline constexpr WORD HOTKEYF_SHIFT = 0x01;
inline constexpr WORD HOTKEYF_CONTROL = 0x02;
inline constexpr WORD HOTKEYF_ALT = 0x04;
inline constexpr WORD HOTKEYF_EXT = 0x08;
inline constexpr WORD HKCOMB_NONE = 0x0001;
inline constexpr WORD HKCOMB_S = 0x0002;
inline constexpr WORD HKCOMB_C = 0x0004;
inline constexpr WORD HKCOMB_A = 0x0008;
inline constexpr WORD HKCOMB_SC = 0x0010;
inline constexpr WORD HKCOMB_SA = 0x0020;
inline constexpr WORD HKCOMB_CA = 0x0040;
inline constexpr WORD HKCOMB_SCA = 0x0080;

// ---- Date and time picker ----
// A date (DTS_SHORTDATEFORMAT, "yyyy-MM-dd") or a time (DTS_TIMEFORMAT,
// "HH:mm:ss") shown in fields that the user edits one at a time: Left and
// Right move between the fields, Up and Down step the selected one (a month
// or year step keeps the day inside the new month), Home and End take its
// first and last value, and digits type a value, taken when the field is
// full or no further digit fits; a typed value that makes no date (February
// 29 of a common year, month 13, day 0) is refused and the value stays. A
// typed month or year moves a day past the new month's end to its last day.
// A press selects the field under it. Every change by the user is reported
// with DTN_DATETIMECHANGE. The value starts as the local time
// (plat::clock::LocalTime). With DTS_UPDOWN the picker's first child is an
// up-down control that steps the selected field; without it a press on the
// arrow area at the right (a vertical bar's width) opens the month calendar:
// a pop-up "SysMonthCal32" with the month and year between arrows to the
// previous and next month over a grid of weeks from Monday. A press on a day
// picks it (the time stays) and closes the calendar; Escape or a press
// outside it closes it unchanged.
inline constexpr const char* DATETIMEPICK_CLASS = "SysDateTimePick32";
inline constexpr const char* MONTHCAL_CLASS = "SysMonthCal32";
inline constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000;
inline constexpr DWORD DTS_UPDOWN = 0x0001;
inline constexpr DWORD DTS_TIMEFORMAT = 0x0009;
inline constexpr UINT DTM_FIRST = 0x1000;
inline constexpr UINT DTM_GETSYSTEMTIME = DTM_FIRST + 1;  // lParam SYSTEMTIME*; GDT_VALID, GDT_ERROR for null
// wParam GDT_VALID, lParam SYSTEMTIME*: FALSE, and nothing changes, for a
// year outside 1601 .. 9999, a day the month does not have, or a time past
// 23:59:59.999.
inline constexpr UINT DTM_SETSYSTEMTIME = DTM_FIRST + 2;
inline constexpr UINT DTM_GETMONTHCAL = DTM_FIRST + 8;  // the open calendar, or null
inline constexpr LRESULT GDT_ERROR = -1;
inline constexpr LRESULT GDT_VALID = 0;
inline constexpr UINT DTN_FIRST = 0U - 740;
inline constexpr UINT DTN_DATETIMECHANGE = DTN_FIRST - 1;
using SYSTEMTIME = plat::clock::SystemTime;
struct NMDATETIMECHANGE {
    NMHDR nmhdr;
    DWORD dwFlags;  // GDT_VALID
    SYSTEMTIME st;
};
// The calendar's client area: a title row, a row of weekday names, then six
// rows of seven day cells; the arrows are the title's first and last cell.
inline constexpr int MONTHCAL_CELL_WIDTH = 24;
inline constexpr int MONTHCAL_CELL_HEIGHT = 16;
inline constexpr int MONTHCAL_TITLE_HEIGHT = 20;
inline constexpr int MONTHCAL_GRID_TOP = MONTHCAL_TITLE_HEIGHT + MONTHCAL_CELL_HEIGHT;

// Flat scroll bars are the window's own scroll bars: InitializeFlatSB
// changes nothing of them (FALSE for an invalid window), and
// FlatSB_EnableScrollBar enables and disables them as EnableScrollBar does.
inline BOOL InitializeFlatSB(HWND hwnd) { return IsWindow(hwnd); }
inline BOOL FlatSB_EnableScrollBar(HWND hwnd, int bar, UINT arrows) {
    return EnableScrollBar(hwnd, static_cast<UINT>(bar), arrows);
}

namespace plat::desktop {
// "Ctrl + Shift + A" for a key and HOTKEYF_ modifiers; "None" for key 0. The
// key's name is the keyboard's (plat::ui::KeyName), HOTKEYF_EXT its extended form.
std::string HotKeyName(WORD key, WORD modifiers);
}  // namespace plat::desktop
