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

// Window styles (kept with the window).
inline constexpr DWORD WS_POPUP = 0x80000000u;
inline constexpr DWORD WS_CHILD = 0x40000000u;
inline constexpr DWORD WS_BORDER = 0x00800000u;
inline constexpr DWORD WS_SYSMENU = 0x00080000u;
inline constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080u;

namespace plat::ui {

using WindowProcFn = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

// Registers a window class by name (names compare without ASCII case).
// False with ERROR_CLASS_ALREADY_EXISTS when the name is taken, with
// ERROR_INVALID_PARAMETER for an empty name or no procedure.
bool RegisterWindowClass(const char* name, UINT style, WNDPROC proc);
// False with ERROR_CLASS_DOES_NOT_EXIST, or ERROR_CLASS_HAS_WINDOWS while a
// window of the class exists.
bool UnregisterWindowClass(const char* name);

// A message-only window with its own procedure (no class needed), owned by
// the calling thread. The procedure gets WM_CREATE (-1 refuses the window) but
// no WM_NCCREATE, so a procedure answering 0 to everything it does not handle
// is fine; it gets WM_DESTROY and WM_NCDESTROY like any window.
HWND CreateMessageWindow(WindowProcFn proc, const char* windowName = "");

}  // namespace plat::ui

// Creates a window of a registered class. Windows without a screen exist only
// as message-only windows: `parent` must be HWND_MESSAGE (anything else fails
// with ERROR_NOT_SUPPORTED). Position and size are kept but mean nothing.
// WM_NCCREATE answering FALSE or WM_CREATE answering -1 destroys the window
// again and returns null.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menu,
                    HINSTANCE instance, void* param);

// Sends WM_DESTROY and WM_NCDESTROY, drops the window's pending posted
// messages and timers, and makes the handle invalid. Only the owning thread
// may destroy a window (ERROR_WINDOW_OF_OTHER_THREAD otherwise).
BOOL DestroyWindow(HWND hwnd);
// TRUE while `hwnd` names a window that is not yet destroyed.
BOOL IsWindow(HWND hwnd);

// The default answers: TRUE for WM_NCCREATE, WM_CLOSE destroys the window,
// everything else 0.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Calls a procedure taken from GWLP_WNDPROC (for subclassing).
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// GWLP_USERDATA (any thread), GWL_STYLE, GWL_EXSTYLE and GWLP_WNDPROC (owning
// thread only for setting). Answer 0 with ERROR_INVALID_WINDOW_HANDLE or
// ERROR_INVALID_PARAMETER (unknown index) on failure; Set answers the old value.
// GWLP_WNDPROC of a window made with a WindowProcFn reads as null; setting a
// procedure there replaces the WindowProcFn.
intptr_t GetWindowLongPtr(HWND hwnd, int index);
intptr_t SetWindowLongPtr(HWND hwnd, int index, intptr_t value);

// The id of the thread owning the window (0 for an invalid window); the
// process id goes to *processId when given.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
