// The window tree: parents, owners and z-order, geometry, showing, enabling,
// focus and activation, and the system metrics of the standard frame.
//
// Child windows live in their parent's client area; top-level windows live on
// the virtual screen. Every function that changes the tree sends the messages
// a window procedure expects, in the same order as the desktop system does.
#pragma once

#include "platform/ui/screen_format.h"
#include "platform/ui/window.h"

// GetWindow relations.
inline constexpr UINT GW_HWNDFIRST = 0;  // top of the window's z-order level
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;  // the next one down
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;  // the top child
// GetAncestor relations.
inline constexpr UINT GA_PARENT = 1;
inline constexpr UINT GA_ROOT = 2;
inline constexpr UINT GA_ROOTOWNER = 3;

// SetWindowPos places.
#define HWND_TOP (reinterpret_cast<HWND>(static_cast<intptr_t>(0)))
#define HWND_BOTTOM (reinterpret_cast<HWND>(static_cast<intptr_t>(1)))
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<intptr_t>(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<intptr_t>(-2)))

// SetWindowPos flags.
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOCOPYBITS = 0x0100;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;
inline constexpr UINT SWP_NOSENDCHANGING = 0x0400;
// Set by the system in WM_WINDOWPOSCHANGED when the client area kept its size
// or its place (DefWindowProc then sends no WM_SIZE or WM_MOVE).
inline constexpr UINT SWP_NOCLIENTSIZE = 0x0800;
inline constexpr UINT SWP_NOCLIENTMOVE = 0x1000;

// ShowWindow commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_NORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;

// WM_SIZE types.
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;
// WM_ACTIVATE states (low word of wParam; the high word is the minimised flag).
inline constexpr WORD WA_INACTIVE = 0;
inline constexpr WORD WA_ACTIVE = 1;
inline constexpr WORD WA_CLICKACTIVE = 2;
// WM_SYSCOMMAND commands.
inline constexpr WPARAM SC_SIZE = 0xF000;
inline constexpr WPARAM SC_MOVE = 0xF010;
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_MOUSEMENU = 0xF090;  // + HTSYSMENU: the window menu at the caption
inline constexpr WPARAM SC_KEYMENU = 0xF100;
inline constexpr WPARAM SC_RESTORE = 0xF120;

// GetSystemMetrics indexes.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXCURSOR = 13;
inline constexpr int SM_CYCURSOR = 14;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXMIN = 28;
inline constexpr int SM_CYMIN = 29;
inline constexpr int SM_CXSIZE = 30;
inline constexpr int SM_CYSIZE = 31;
inline constexpr int SM_CXFRAME = 32;
inline constexpr int SM_CYFRAME = 33;
inline constexpr int SM_CXMINTRACK = 34;
inline constexpr int SM_CYMINTRACK = 35;
inline constexpr int SM_CXDOUBLECLK = 36;
inline constexpr int SM_CYDOUBLECLK = 37;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
inline constexpr int SM_CYSMCAPTION = 51;
inline constexpr int SM_CXMAXTRACK = 59;
inline constexpr int SM_CYMAXTRACK = 60;
inline constexpr int SM_CXMAXIMIZED = 61;
inline constexpr int SM_CYMAXIMIZED = 62;
inline constexpr int SM_CXDRAG = 68;
inline constexpr int SM_CYDRAG = 69;
inline constexpr int SM_XVIRTUALSCREEN = 76;
inline constexpr int SM_YVIRTUALSCREEN = 77;
inline constexpr int SM_CXVIRTUALSCREEN = 78;
inline constexpr int SM_CYVIRTUALSCREEN = 79;
inline constexpr int SM_CMONITORS = 80;

// WM_NCHITTEST answers.
inline constexpr LRESULT HTERROR = -2;
inline constexpr LRESULT HTTRANSPARENT = -1;
inline constexpr LRESULT HTNOWHERE = 0;
inline constexpr LRESULT HTCLIENT = 1;
inline constexpr LRESULT HTCAPTION = 2;
inline constexpr LRESULT HTSYSMENU = 3;
inline constexpr LRESULT HTMENU = 5;
inline constexpr LRESULT HTHSCROLL = 6;
inline constexpr LRESULT HTVSCROLL = 7;
inline constexpr LRESULT HTMINBUTTON = 8;
inline constexpr LRESULT HTMAXBUTTON = 9;
inline constexpr LRESULT HTLEFT = 10;
inline constexpr LRESULT HTRIGHT = 11;
inline constexpr LRESULT HTTOP = 12;
inline constexpr LRESULT HTTOPLEFT = 13;
inline constexpr LRESULT HTTOPRIGHT = 14;
inline constexpr LRESULT HTBOTTOM = 15;
inline constexpr LRESULT HTBOTTOMLEFT = 16;
inline constexpr LRESULT HTBOTTOMRIGHT = 17;
inline constexpr LRESULT HTBORDER = 18;
inline constexpr LRESULT HTCLOSE = 20;

// SystemParametersInfo actions.
inline constexpr UINT SPI_SETDRAGFULLWINDOWS = 0x0025;  // uiParam: on or off
inline constexpr UINT SPI_GETDRAGFULLWINDOWS = 0x0026;  // param: a BOOL; on until set
inline constexpr UINT SPI_GETWORKAREA = 0x0030;

namespace plat::ui {

// One monitor of `width` × `height` at 0, 0 with its work area (the whole
// screen unless given): the one-monitor form of SetMonitors (monitors.h).
void SetVirtualScreen(int width, int height, const RECT* workArea = nullptr);
// The colour depth (bits per pixel) and resolution (dots per inch) of the
// screen, which device contexts of the screen and of windows report: 32 and
// 96 × 96 until set. The head-less screen is set by the program and its tests;
// a screen back-end sets what its display has. A depth other than 1, 4, 8,
// 15, 16, 24 or 32, or a resolution outside 1..10000, is refused (false) and
// changes nothing. (ScreenFormat: screen_format.h.)
bool SetScreenFormat(const ScreenFormat& format);
ScreenFormat GetScreenFormat();
// Activates the window's top-level window as SetActiveWindow does, telling it
// how (WA_ACTIVE, WA_CLICKACTIVE for a click); answers the previously active one.
HWND ActivateWindow(HWND hwnd, WORD how);
// Whether the window's frame is drawn active: what the last WM_NCACTIVATE
// that reached DefWindowProc said, so an owner answering WM_NCACTIVATE(FALSE)
// with DefWindowProc(..., TRUE, ...) keeps its caption active while its
// drop-down popup has the activation.
bool IsFrameDrawnActive(HWND hwnd);

// The menu bar of a top-level window (a handle of the menu layer). Setting it
// changes no frame: SetMenu does that.
bool SetWindowMenuBar(HWND hwnd, HMENU menu);
HMENU GetWindowMenuBar(HWND hwnd);
// What the menu layer does for DefWindowProc: track a window's menu bar
// (after a press on it, or from the keyboard: `key` the character typed with
// Alt, 0 for Alt or F10 alone) and destroy a menu bar with its window.
// Without them the bar does nothing.
struct MenuBarHooks {
    void (*track)(HWND hwnd, bool byMouse, WPARAM key) = nullptr;
    BOOL (*destroy)(HMENU menu) = nullptr;
    // Opens the window menu (Restore, Move, Size, Minimise, Maximise, Close)
    // at a screen point and answers the SC_ command chosen, 0 for none.
    WPARAM (*windowMenu)(HWND hwnd, POINT at) = nullptr;
};
void SetMenuBarHooks(MenuBarHooks hooks);
MenuBarHooks GetMenuBarHooks();

// The standard scroll bars of a window (WS_HSCROLL, WS_VSCROLL): strips of
// SM_CYHSCROLL and SM_CXVSCROLL taken from the bottom and right of the client
// area by WM_NCCALCSIZE, answered HTHSCROLL and HTVSCROLL by WM_NCHITTEST. A
// press on one (WM_NCLBUTTONDOWN) is handed to the control layer, which
// tracks it (`bar` SB_HORZ 0 or SB_VERT 1, the press's screen point).
struct ScrollBarHooks {
    void (*track)(HWND hwnd, int bar, POINT screen) = nullptr;
};
void SetScrollBarHooks(ScrollBarHooks hooks);

}  // namespace plat::ui

// Metrics of the standard frame and screen from one table (0 for an unknown
// index). A window's menu bar is one row of SM_CYMENU below the caption.
int GetSystemMetrics(int index);
// SPI_GETWORKAREA writes the primary monitor's work area to `param` (a RECT);
// SPI_GETDRAGFULLWINDOWS and SPI_SETDRAGFULLWINDOWS read and set whether
// windows move whole while dragged; SPI_GETKEYBOARDSPEED and
// SPI_GETKEYBOARDDELAY answer the key repeat (platform/ui/keyboard_repeat.h);
// other actions fail.
BOOL SystemParametersInfo(UINT action, UINT uiParam, void* param, UINT winIni);
// Grows a client rectangle to the window rectangle the styles' frame needs
// (the menu flag adds a menu bar's height).
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);

// Tree. GetParent answers the parent of a child and the owner of a top-level
// window (null for none).
HWND GetParent(HWND hwnd);
// Moves a window under another parent (null: the screen), at the top of its
// new siblings, keeping its rectangle on the screen; answers the old parent.
// A window's own descendant as the new parent is refused (null,
// ERROR_INVALID_PARAMETER). The style is the caller's: WS_CHILD and WS_POPUP
// are swapped with SetWindowLongPtr before or after.
HWND SetParent(HWND hwnd, HWND newParent);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetAncestor(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND hwnd);  // the top child (null: the top top-level window)
BOOL IsChild(HWND parent, HWND hwnd);
// Child with control id `id` (first in z-order).
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
// The class name as registered ("Button" stays "Button"); the answer is the
// number of characters copied, 0 on failure.
int GetClassName(HWND hwnd, char* buffer, int size);
BOOL SetWindowText(HWND hwnd, const char* text);  // sends WM_SETTEXT
int GetWindowText(HWND hwnd, char* buffer, int size);  // sends WM_GETTEXT
int GetWindowTextLength(HWND hwnd);

// Geometry.
BOOL GetWindowRect(HWND hwnd, RECT* rect);  // screen coordinates
BOOL GetClientRect(HWND hwnd, RECT* rect);  // 0, 0, width, height
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
// Maps points from one window's client coordinates to another's (null: the
// screen); answers the horizontal offset in the low word, the vertical in the high.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// Sends WM_WINDOWPOSCHANGING (not with SWP_NOSENDCHANGING; DefWindowProc
// applies the WM_GETMINMAXINFO limits), WM_NCCALCSIZE when the size or frame
// changes, the activation messages unless SWP_NOACTIVATE, then
// WM_WINDOWPOSCHANGED (DefWindowProc: WM_MOVE, WM_SIZE).
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
// Answers whether the window was visible before. WM_SHOWWINDOW goes first
// when the visibility changes; maximising asks WM_GETMINMAXINFO for the size.
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);  // the window and all its ancestors
BOOL IsZoomed(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement);
// Answers whether the window was disabled before. A change sends WM_ENABLE; a
// disabled window loses the focus (and its children with it).
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);

// Focus and activation. Activating a top-level window sends WM_NCACTIVATE and
// WM_ACTIVATE(WA_INACTIVE) to the one losing it, then WM_NCACTIVATE and
// WM_ACTIVATE to the new one (whose DefWindowProc takes the focus: the old
// focus gets WM_KILLFOCUS, the new WM_SETFOCUS). Disabled or hidden windows
// are not activated. Focus on a window of an inactive top-level activates it.
// When activation moves to another thread's window, or to none (another
// program became active: plat::ui::ActivateWindow(null)), every top-level
// window of the thread losing it gets WM_ACTIVATEAPP(FALSE, new thread id)
// after the WM_ACTIVATE, and every one of the thread gaining it
// WM_ACTIVATEAPP(TRUE, old thread id) before the WM_NCACTIVATE.
HWND SetFocus(HWND hwnd);  // the previous focus
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);  // the previously active window
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();

// Owner groups and the raise rule. Activating a top-level window raises it
// to the top of its band, unless its style holds WS_CHILD at that moment (a
// top-level window swapped to WS_CHILD for the activation stays where it is
// in the z-order). Raising or placing a top-level window (activation,
// SetWindowPos without SWP_NOOWNERZORDER) moves the windows it owns, and
// theirs, directly above it in their order; SWP_NOOWNERZORDER moves only the
// window itself.
// The pop-up of `hwnd`'s owner group activated last: `hwnd` itself when
// none of its owned windows was, or when that one is gone, hidden, disabled
// or no longer owned by it.
HWND GetLastActivePopup(HWND hwnd);
// SetWindowPos(HWND_TOP) with the activation of a top-level window.
BOOL BringWindowToTop(HWND hwnd);

// Mouse capture: the window that gets all mouse input until released. The
// window losing it gets WM_CAPTURECHANGED (lParam: the new capture window).
HWND SetCapture(HWND hwnd);  // the previous capture window
HWND GetCapture();
BOOL ReleaseCapture();
