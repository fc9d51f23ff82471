// Hook chains of the calling thread: the procedures see sent messages before
// and after the window (WH_CALLWNDPROC, WH_CALLWNDPROCRET), activation and
// destruction and focus changes before they happen (WH_CBT: HCBT_ACTIVATE,
// HCBT_DESTROYWND, HCBT_SETFOCUS; a non-zero answer stops them), and the
// messages of modal loops (WH_MSGFILTER through CallMsgFilter). The newest hook
// runs first and passes on with CallNextHookEx. A chain is walked over the
// hooks it held when the walk began: a procedure may unhook itself or another
// hook during its call; a hook taken out is not called again, and the rest of
// the chain still runs.
#pragma once

#include "platform/ui/ui_types.h"

struct HHOOK__;
using HHOOK = HHOOK__*;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

inline constexpr int WH_MSGFILTER = -1;
inline constexpr int WH_CALLWNDPROC = 4;
inline constexpr int WH_CBT = 5;
inline constexpr int WH_CALLWNDPROCRET = 12;

inline constexpr int HC_ACTION = 0;
inline constexpr int HCBT_DESTROYWND = 4;
inline constexpr int HCBT_ACTIVATE = 5;
// wParam: the window about to get the focus (null: none), lParam: the window
// losing it. Non-zero refuses the change and nothing is sent.
inline constexpr int HCBT_SETFOCUS = 9;
// CallMsgFilter codes of the modal loops.
inline constexpr int MSGF_DIALOGBOX = 0;
inline constexpr int MSGF_MENU = 2;
inline constexpr int MSGF_SIZE = 4;  // the move and size loop
inline constexpr int MSGF_USER = 4096;

// WH_CALLWNDPROC: lParam points to it (wParam: sent by the calling thread).
struct CWPSTRUCT {
    LPARAM lParam;
    WPARAM wParam;
    UINT message;
    HWND hwnd;
};
struct CWPRETSTRUCT {
    LRESULT lResult;
    LPARAM lParam;
    WPARAM wParam;
    UINT message;
    HWND hwnd;
};
// HCBT_ACTIVATE: wParam is the window to activate, lParam points to this.
struct CBTACTIVATESTRUCT {
    BOOL fMouse;
    HWND hWndActive;
};

// Only these kinds are kept; others fail with ERROR_INVALID_HOOK_FILTER.
// `threadId` 0 means the calling thread (there are no global hooks).
HHOOK SetWindowsHookEx(int kind, HOOKPROC proc, HINSTANCE instance, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
// Runs the WH_MSGFILTER chain; TRUE when a hook took the message.
BOOL CallMsgFilter(MSG* msg, int code);

namespace plat::ui::detail {
// Runs the chain of `kind` for the calling thread; 0 when it has none.
LRESULT RunHooks(int kind, int code, WPARAM wParam, LPARAM lParam);
bool HasHooks(int kind);
}  // namespace plat::ui::detail
