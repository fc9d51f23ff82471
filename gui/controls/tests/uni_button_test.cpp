// The universal button as a real child window: created or subclassed from
// its design record, clicked through its window, telling its listeners who
// it is.
#include <gtest/gtest.h>

#include <vector>

#include "gui/controls/uni_button.h"
#include "platform/desktop/controls.h"

namespace uni_button_test {

// Notes the window and the id that a click names through its sender, so the test can compare them
// with the buttons it made.
class Clicks : public CQZ_UniButtonListener {
public:
    std::vector<std::pair<void*, int>> seen;
    void OnUniButtonClicked(CQZ_Sender* sender, UINT, POINT*) override {
        seen.emplace_back(sender->owner, sender->id);
    }
};

// Takes both ways to a button, subclassing an existing static and creating a new window. Refused
// calls come first; at the end both buttons are clicked through their windows with one shared
// listener.
TEST(UniButton, BuildsFromItsRecordAndTellsItsListenersOfClicks) {
    // The window classes Static and Button used below have to be registered first.
    plat::desktop::RegisterStandardControls();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    // For a child window the menu parameter carries the control id, so 120 is what Create finds
    // the static by.
    HWND item = ::CreateWindowEx(0, "Static", "old", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 5, 5, 30, 10, parent.m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(120)), nullptr, nullptr);
    ASSERT_NE(item, nullptr);

    QZUniButtonDesign design;
    design.extendedFlags = QZB_XFLG_CLOSEBUTTON;
    snprintf(design.text, sizeof design.text, "Close");
    CQZ_UniButton none;
    EXPECT_FALSE(none.Create(&parent, 120, design));  // neither subclass nor create asked
    design.options = QZB_BUILD_SUBCLASS;
    CQZ_UniButton missing;
    EXPECT_FALSE(missing.Create(&parent, 999, design));
    EXPECT_FALSE(missing.Create(nullptr, 120, design));

    CQZ_UniButton subclassed;
    ASSERT_TRUE(subclassed.Create(&parent, 120, design));
    // Subclassing takes over the static itself; no second window is made.
    EXPECT_EQ(subclassed.m_hWnd, item);
    EXPECT_EQ(subclassed.GetDesignStyleEx(), QZB_XFLG_CLOSEBUTTON);
    EXPECT_STREQ(subclassed.GetButtonDesign().text, "Close");
    char text[16] = {};
    ::GetWindowText(item, text, sizeof text);
    EXPECT_STREQ(text, "Close");

    design.options = QZB_BUILD_CREATE | QZB_BUILD_POSITION;
    design.position = RECT{40, 5, 70, 25};
    design.extendedFlags = 0;
    CQZ_UniButton created;
    ASSERT_TRUE(created.Create(&parent, 121, design));
    RECT r;
    created.GetWindowRect(&r);
    // The record's position is a rectangle, so the width is 70 - 40 = 30.
    EXPECT_EQ(r.right - r.left, 30);
    EXPECT_EQ(created.GetDlgCtrlID(), 121);
    char cls[16] = {};
    ::GetClassName(created.m_hWnd, cls, sizeof cls);
    EXPECT_STREQ(cls, "Button");

    Clicks clicks;
    created.AddListenerForEvents(&clicks, 0);
    subclassed.AddListenerForEvents(&clicks, 0);
    for (HWND clicked : {created.m_hWnd, item}) {
        ::SendMessage(clicked, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        ::SendMessage(clicked, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    }
    ASSERT_EQ(clicks.seen.size(), 2u);
    // The order follows the loop: the created button with 121, then the subclassed static with
    // 120.
    EXPECT_EQ(clicks.seen[0], (std::pair<void*, int>{created.m_hWnd, 121}));
    EXPECT_EQ(clicks.seen[1], (std::pair<void*, int>{item, 120}));
    created.RemoveListenerIfSet(&clicks);
    parent.DestroyWindow();
}

}  // namespace uni_button_test
