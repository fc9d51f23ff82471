/*
 * Carries a style swap from one hook call to another through a shared record: the window, its
 * saved style and a pending flag. CbtHook fills the record just before an activation, and
 * ReturnHook ends it once the window has handled its message. Both write the style back through
 * UndoSwap. The hook objects merely count themselves, so the hooks come with the first object and
 * go with the last.
 */
#include "layout/hooks/non_z_order_change_popup_hook.h"

#include <cstdint>

#include "platform/afx/wnd.h"
#include "platform/ui/window_tree.h"

namespace layout {
namespace {

// The user-interface thread's state (hooks run on the thread that installed them).
int g_instances = 0;
HHOOK g_cbtHook = nullptr;
HHOOK g_returnHook = nullptr;
HWND g_swapped = nullptr;
intptr_t g_savedStyle = 0;
bool g_pending = false;

bool TakesPart(HWND hwnd) {
    return dynamic_cast<CNonZOrderChangePopupHook*>(CWnd::FromHandlePermanent(hwnd)) != nullptr;
}

void UndoSwap() {
    // The flag is cleared but g_swapped stays, because ReturnHook still posts to that window after
    // this call.
    if (g_pending && g_swapped != nullptr && IsWindow(g_swapped)) SetWindowLongPtr(g_swapped, GWL_STYLE, g_savedStyle);
    g_pending = false;
}

LRESULT CbtHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        const auto target = reinterpret_cast<HWND>(wParam);
        const auto* record = reinterpret_cast<const CBTACTIVATESTRUCT*>(lParam);
        const HWND active = record != nullptr ? record->hWndActive : nullptr;
        const bool sameThread =
            active == nullptr || GetWindowThreadProcessId(active, nullptr) == GetWindowThreadProcessId(target, nullptr);
        if (sameThread) {
            // A swap still waiting for its message is ended before the record is overwritten;
            // otherwise the earlier window would stay a child.
            UndoSwap();
            if (TakesPart(target)) {
                g_swapped = target;
                g_savedStyle = GetWindowLongPtr(target, GWL_STYLE);
                // A window without WS_POPUP keeps its style but still becomes pending, so it is
                // posted WM_LAYOUT_ACTIVATED as well.
                if (g_savedStyle & WS_POPUP)
                    SetWindowLongPtr(target, GWL_STYLE, (g_savedStyle & ~intptr_t(WS_POPUP | WS_CHILD)) | WS_CHILD);
                g_pending = true;
            }
        } else if (TakesPart(target)) {
            SendMessage(target, WM_LAYOUT_ACTIVATION_REFUSED, 0, 0);
            // A nonzero answer from a CBT hook stops the activation.
            return 1;
        }
    }
    return CallNextHookEx(g_cbtHook, code, wParam, lParam);
}

LRESULT ReturnHook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* done = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && done != nullptr && g_swapped != nullptr && done->hwnd == g_swapped) {
        if (done->message == WM_NCDESTROY) {
            // The window goes: nothing is written into a handle that may be reused.
            g_swapped = nullptr;
            g_pending = false;
        } else if (g_pending && (done->message == WM_WINDOWPOSCHANGED || done->message == WM_ACTIVATE)) {
            UndoSwap();
            if (TakesPart(g_swapped)) PostMessage(g_swapped, WM_LAYOUT_ACTIVATED, 0, 0);
        }
    }
    return CallNextHookEx(g_returnHook, code, wParam, lParam);
}

}  // namespace

CNonZOrderChangePopupHook::CNonZOrderChangePopupHook() {
    // The count is tested before it grows: the first object sees 0 and installs, a second sees 1
    // and does not.
    if (g_instances++ == 0) {
        const DWORD thread = plat::ui::CurrentThreadId();
        g_cbtHook = SetWindowsHookEx(WH_CBT, &CbtHook, nullptr, thread);
        g_returnHook = SetWindowsHookEx(WH_CALLWNDPROCRET, &ReturnHook, nullptr, thread);
    }
}

CNonZOrderChangePopupHook::~CNonZOrderChangePopupHook() {
    if (--g_instances == 0) {
        if (g_cbtHook != nullptr) UnhookWindowsHookEx(g_cbtHook);
        if (g_returnHook != nullptr) UnhookWindowsHookEx(g_returnHook);
        g_cbtHook = g_returnHook = nullptr;
        g_swapped = nullptr;
        g_pending = false;
    }
}

bool CNonZOrderChangePopupHook::HooksInstalled() { return g_cbtHook != nullptr && g_returnHook != nullptr; }

HWND CNonZOrderChangePopupHook::PendingSwap() { return g_pending ? g_swapped : nullptr; }

}  // namespace layout
