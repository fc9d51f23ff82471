// Windows as message targets: window classes, creation of message-only
// windows, destruction, and the per-window values. A window belongs to the
// thread that created it; its procedure always runs on that thread.
#pragma once

#include <functional>

#include "platform/ui/messages.h"
#include "platform/ui/ui_errors.h"
#include "platform/ui/ui_types.h"

// Class styles (kept with the class).
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;

inline constexpr UINT CS_DBLCLKS = 0x0008;
// Kept with the class and read back; windows keep no saved pixels and draw no
// shadow (the screen back-ends draw none).
inline constexpr UINT CS_SAVEBITS = 0x0800;
inline constexpr UINT CS_DROPSHADOW = 0x00020000;

// Window styles (kept with the window).
inline constexpr DWORD WS_OVERLAPPED = 0x00000000u;
inline constexpr DWORD WS_POPUP = 0x80000000u;
inline constexpr DWORD WS_CHILD = 0x40000000u;
inline constexpr DWORD WS_MINIMIZE = 0x20000000u;
inline constexpr DWORD WS_VISIBLE = 0x10000000u;
inline constexpr DWORD WS_DISABLED = 0x08000000u;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000u;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000u;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000u;
inline constexpr DWORD WS_BORDER = 0x00800000u;
inline constexpr DWORD WS_DLGFRAME = 0x00400000u;
inline constexpr DWORD WS_CAPTION = WS_BORDER | WS_DLGFRAME;
inline constexpr DWORD WS_VSCROLL = 0x00200000u;
inline constexpr DWORD WS_HSCROLL = 0x00100000u;
inline constexpr DWORD WS_SYSMENU = 0x00080000u;
inline constexpr DWORD WS_THICKFRAME = 0x00040000u;
inline constexpr DWORD WS_GROUP = 0x00020000u;
inline constexpr DWORD WS_TABSTOP = 0x00010000u;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000u;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000u;
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001u;
inline constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004u;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008u;
inline constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010u;  // DragAcceptFiles
inline constexpr DWORD WS_EX_TRANSPARENT = 0x00000020u;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080u;
inline constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100u;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200u;
inline constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000u;
inline constexpr DWORD WS_EX_STATICEDGE = 0x00020000u;
inline constexpr DWORD WS_EX_LAYERED = 0x00080000u;

// A position or size the system chooses (top-level windows only).
inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

namespace plat::ui {

using WindowProcFn = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Registers a window class by name (names compare without ASCII case).
// False with ERROR_CLASS_ALREADY_EXISTS when the name is taken, with
// ERROR_INVALID_PARAMETER for an empty name or no procedure.
// `background` is the class brush (an HBRUSH) DefWindowProc erases with;
// `extraBytes` (up to 40) are the zeroed per-window values GetWindowLongPtr
// reads at byte offsets 0, 8, ... (pointer-sized values only); `cursor` is
// the class cursor (an HCURSOR) DefWindowProc's WM_SETCURSOR sets over the
// client area; `icon` is the class icon (an HICON), only kept.
bool RegisterWindowClass(const char* name, UINT style, WNDPROC proc, intptr_t background = 0, int extraBytes = 0,
                         intptr_t cursor = 0, intptr_t icon = 0);
// False with ERROR_CLASS_DOES_NOT_EXIST, or ERROR_CLASS_HAS_WINDOWS while a
// window of the class exists.
bool UnregisterWindowClass(const char* name);

// A message-only window with its own procedure (no class needed), owned by
// the calling thread. The procedure gets WM_CREATE (-1 refuses the window) but
// no WM_NCCREATE, so a procedure answering 0 to everything it does not handle
// is fine; it gets WM_DESTROY and WM_NCDESTROY like any window.
HWND CreateMessageWindow(WindowProcFn proc, const char* windowName = "");

}  // namespace plat::ui

// Creates a window of a registered class: a message-only window (parent
// HWND_MESSAGE), a child (WS_CHILD, parent required: it goes to the bottom of
// its siblings' z-order and `menu` is its id), or a top-level window (parent,
// if any, becomes its owner; it goes to the top). Messages in order:
// WM_GETMINMAXINFO (top-level windows with a caption or sizing frame),
// WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, then the messages
// of ShowWindow(SW_SHOW) when WS_VISIBLE is asked for. WM_NCCREATE answering
// FALSE or WM_CREATE answering -1 destroys the window again and returns null.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menu,
                    HINSTANCE instance, void* param);

// Destroys the windows it owns first, then sends WM_DESTROY to the window and
// to its children, parents before children (all of them still exist), then
// WM_NCDESTROY children first; drops their pending posted messages and timers,
// and makes the handles invalid. A window that is already being destroyed
// (DestroyWindow from inside its own handlers) answers TRUE at once. Only the
// owning thread may destroy a window (ERROR_WINDOW_OF_OTHER_THREAD otherwise).
BOOL DestroyWindow(HWND hwnd);
// TRUE while `hwnd` names a window that is not yet destroyed.
BOOL IsWindow(HWND hwnd);

// The default answers: TRUE for WM_NCCREATE and WM_NCACTIVATE, WM_CLOSE
// destroys the window, WM_SETTEXT/WM_GETTEXT/WM_GETTEXTLENGTH keep the text,
// WM_NCCALCSIZE takes the standard frame off, WM_WINDOWPOSCHANGING keeps a
// size within WM_GETMINMAXINFO's limits, WM_WINDOWPOSCHANGED sends WM_MOVE and
// WM_SIZE, WM_ACTIVATE gives the window the focus, WM_SYSCOMMAND closes,
// maximises, minimises and restores, WM_MOUSEWHEEL goes on to the parent;
// everything else 0.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Calls a procedure taken from GWLP_WNDPROC (for subclassing).
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// GWLP_USERDATA (any thread), the class's extra values (owning thread), GWL_STYLE, GWL_EXSTYLE and GWLP_WNDPROC (owning
// thread only for setting). Answer 0 with ERROR_INVALID_WINDOW_HANDLE or
// ERROR_INVALID_PARAMETER (unknown index) on failure; Set answers the old value.
// GWLP_WNDPROC of a window made with a WindowProcFn reads as null; setting a
// procedure there replaces the WindowProcFn.
intptr_t GetWindowLongPtr(HWND hwnd, int index);
intptr_t SetWindowLongPtr(HWND hwnd, int index, intptr_t value);

// The id of the thread owning the window (0 for an invalid window); the
// process id goes to *processId when given.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
