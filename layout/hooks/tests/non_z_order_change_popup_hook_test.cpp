#include "layout/hooks/non_z_order_change_popup_hook.h"

#include <gtest/gtest.h>

#include "platform/afx/wnd.h"
#include "platform/ui/window_tree.h"

namespace non_z_order_change_popup_hook_test {

using layout::CNonZOrderChangePopupHook;

// An owned pop-up that takes part in the hook; it may destroy itself while
// it is being activated.
class HookedPopup : public CWnd, public CNonZOrderChangePopupHook {
public:
    explicit HookedPopup(HWND owner) {
        CreateEx(0, nullptr, "popup", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, owner, nullptr);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NCACTIVATE && wParam && destroyOnActivate) {
            // Gone before its WM_ACTIVATE, which would have ended the swap.
            ::DestroyWindow(m_hWnd);
            return 0;
        }
        if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE)
            styleWhileActivated = GetWindowLongPtr(m_hWnd, GWL_STYLE);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    bool destroyOnActivate = false;
    intptr_t styleWhileActivated = 0;
};

TEST(PopupZOrderHookTest, ASwappedWindowThatGoesLeavesNoPendingSwap) {
    CWnd owner;
    owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr);
    HookedPopup quiet(owner.m_hWnd);
    HookedPopup going(owner.m_hWnd);
    // While it is activated the window is a child; afterwards a pop-up again.
    ::SetActiveWindow(quiet.m_hWnd);
    EXPECT_NE(quiet.styleWhileActivated & WS_CHILD, 0);
    EXPECT_EQ(GetWindowLongPtr(quiet.m_hWnd, GWL_STYLE) & (WS_CHILD | WS_POPUP), WS_POPUP);
    EXPECT_EQ(CNonZOrderChangePopupHook::PendingSwap(), nullptr);

    // Destroyed inside its own activation: the swap is dropped, nothing is
    // written into the dead handle, and the next activation finds no swap.
    going.destroyOnActivate = true;
    const HWND gone = going.m_hWnd;
    ::SetActiveWindow(gone);
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_EQ(CNonZOrderChangePopupHook::PendingSwap(), nullptr);
    ::SetActiveWindow(quiet.m_hWnd);
    EXPECT_EQ(GetWindowLongPtr(quiet.m_hWnd, GWL_STYLE) & (WS_CHILD | WS_POPUP), WS_POPUP);
    // A window that takes no part is activated with its own style.
    ::SetActiveWindow(owner.m_hWnd);
    EXPECT_EQ(GetActiveWindow(), owner.m_hWnd);
    EXPECT_EQ(CNonZOrderChangePopupHook::PendingSwap(), nullptr);
}

}  // namespace non_z_order_change_popup_hook_test
