/*
 * Drives the main menu bar against a fake frame that plays the menu loop's part. Input reaches the
 * bar as messages through PreTranslate, as menu selections through OnMenuSelect, and as the key
 * and pointer state it looks at in Poll. When Poll switches menus, the frame gets WM_CANCELMODE
 * and a new OpenMenuOfButton call, and both report back to the bar through OpenMenu. Time is
 * virtual, so a delay passes only when a test calls Tick.
 */
#include "gui/Spindo/main_menu_bar.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/Spindo/tests/kit_test_support.h"
#include "platform/ui/window_tree.h"

namespace {

using spindo_test::Pump;

// The main frame as the bar sees it: it tracks a fake menu for a button
// (OpenMenu(id) first) and ends it on WM_CANCELMODE (OpenMenu(0)), as the
// menu loop does.
class FakeFrame : public CWnd, public IMainMenuBarHost {
public:
    CMainMenuBar bar{this};
    std::vector<uint32_t> opened;
    int cancels = 0;
    bool exists = true;

    HWND MainFrameWindow() override { return exists ? GetSafeHwnd() : nullptr; }
    // Tests also call this themselves to start a menu. That call is recorded too, which is why
    // they clear the list straight afterwards.
    void OpenMenuOfButton(uint32_t windowId) override {
        opened.push_back(windowId);
        bar.OpenMenu(windowId);  // tracking starts
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_CANCELMODE) {
            ++cancels;
            bar.OpenMenu(0);  // tracking ended
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

MSG Message(UINT message, WPARAM wParam = 0) {
    MSG m{};
    m.message = message;
    m.wParam = wParam;
    return m;
}

// The Alt state is reset on both sides of a test because it is kept outside the bar and would
// carry over. Button index i has id 5819 + i and covers 40 pixels from x = 50 * i, with a gap of
// 10 to the next.
class MainMenuBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMainMenuAltState();
        ASSERT_TRUE(frame_.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr));
        // Five menu buttons, 50 pixels apart along the top; ids 5819..5823.
        for (int i = 0; i < 5; ++i) {
            auto b = std::make_unique<CStatic>();
            ASSERT_TRUE(b->Create("", WS_VISIBLE | SS_NOTIFY, RECT{i * 50, 0, i * 50 + 40, 20}, &frame_,
                                  static_cast<UINT>(5819 + i)));
            frame_.bar.AddButton(5819 + i, 0, 1);
            buttons_.push_back(std::move(b));
        }
        // Parked away from the buttons, so the pointer matters only once a test moves it.
        spindo_test::MoveTo(300, 300);
    }
    void TearDown() override {
        for (int key : {VK_LEFT, VK_RIGHT, VK_DOWN}) plat::desktop::Key(key, false);
        buttons_.clear();
        frame_.DestroyWindow();
        ResetMainMenuAltState();
    }
    void Hold(int key, bool down) {
        plat::desktop::Key(key, down);
        Pump();
    }
    // The clock moves before the poll, so Tick(0) polls a new key state without any time passing.
    void Tick(int ms) {
        plat::clock::Advance(ms);
        frame_.bar.Poll();
    }
    // Takes button indexes, not ids; an empty list hides all of them.
    void HideAllBut(std::initializer_list<int> shown) {
        for (size_t i = 0; i < buttons_.size(); ++i) {
            bool keep = false;
            for (int s : shown) keep = keep || s == static_cast<int>(i);
            buttons_[i]->ShowWindow(keep ? SW_SHOW : SW_HIDE);
        }
    }

    // The member order matters: the controls are registered before the frame is built, and the
    // buttons are destroyed before the frame they belong to.
    spindo_test::ScopedKitInput input_;
    FakeFrame frame_;
    std::vector<std::unique_ptr<CStatic>> buttons_;
};

TEST_F(MainMenuBarTest, HeldRightArrowSwitchesAfterHalfASecondThenEveryTick) {
    frame_.OpenMenuOfButton(5819);
    frame_.opened.clear();
    Hold(VK_RIGHT, true);
    Tick(0);  // the first press switches at once
    EXPECT_EQ(frame_.opened, (std::vector<uint32_t>{5820}));
    // Tick does not pump messages, so this count shows that the cancel is delivered while Poll
    // runs.
    EXPECT_EQ(frame_.cancels, 1);
    Tick(100);
    Tick(300);
    EXPECT_EQ(frame_.opened.size(), 1u);  // 400 ms: still waiting
    Tick(100);
    EXPECT_EQ(frame_.opened, (std::vector<uint32_t>{5820, 5821}));
    // The wait of 500 ms is over (100 + 300 + 100), so from here each poll switches once: 5822,
    // 5823, then back to 5819.
    Tick(50);
    Tick(50);
    Tick(50);
    EXPECT_EQ(frame_.opened, (std::vector<uint32_t>{5820, 5821, 5822, 5823, 5819}));  // wraps
    Hold(VK_RIGHT, false);
    // Lets the bar see that no arrow is held, so Left counts as a first press.
    Tick(50);
    Hold(VK_LEFT, true);
    Tick(0);
    EXPECT_EQ(frame_.opened.back(), 5823u);  // left from the first wraps to the last
}

TEST_F(MainMenuBarTest, OneVisibleButtonKeepsItsMenuAndNoneOpensNothing) {
    HideAllBut({2});
    EXPECT_EQ(frame_.bar.NextVisibleButton(2, true), 2);
    EXPECT_EQ(frame_.bar.NextVisibleButton(2, false), 2);
    frame_.OpenMenuOfButton(5821);
    frame_.opened.clear();
    Hold(VK_RIGHT, true);
    Tick(0);
    Tick(600);
    EXPECT_TRUE(frame_.opened.empty());
    EXPECT_EQ(frame_.cancels, 0);
    Hold(VK_RIGHT, false);

    HideAllBut({});
    // Ends the menu of 5821 opened above, so the Alt steps start with no menu tracked.
    frame_.bar.OpenMenu(0);
    EXPECT_EQ(frame_.bar.NextVisibleButton(-1, true), -1);
    EXPECT_EQ(frame_.bar.PreTranslate(Message(WM_SYSKEYDOWN, VK_MENU)), 0);
    EXPECT_EQ(frame_.bar.PreTranslate(Message(WM_SYSKEYUP, VK_MENU)), 1);
    EXPECT_EQ(frame_.bar.GetHighlighted(), -1);
    Hold(VK_DOWN, true);
    Tick(10);
    EXPECT_TRUE(frame_.opened.empty());
}

TEST_F(MainMenuBarTest, AltAloneHighlightsTheFirstButtonAndDownOpensIt) {
    EXPECT_EQ(frame_.bar.PreTranslate(Message(WM_SYSKEYDOWN, VK_MENU)), 0);
    EXPECT_EQ(frame_.bar.PreTranslate(Message(WM_SYSKEYDOWN, VK_MENU)), 0);  // auto-repeat of the held key
    EXPECT_EQ(frame_.bar.PreTranslate(Message(WM_SYSKEYUP, VK_MENU)), 1);
    EXPECT_EQ(frame_.bar.GetHighlighted(), 0);
    // The arrows move the highlight without opening anything.
    Hold(VK_RIGHT, true);
    Tick(0);
    EXPECT_EQ(frame_.bar.GetHighlighted(), 1);
    EXPECT_TRUE(frame_.opened.empty());
    Hold(VK_RIGHT, false);
    Hold(VK_DOWN, true);
    Tick(10);
    // The highlight stood on index 1, which is 5819 + 1; opening its menu clears the highlight.
    EXPECT_EQ(frame_.opened, (std::vector<uint32_t>{5820}));
    EXPECT_EQ(frame_.bar.GetHighlighted(), -1);
    Hold(VK_DOWN, false);

    // Alt, another key, Alt released: nothing is highlighted.
    frame_.bar.OpenMenu(0);
    frame_.bar.PreTranslate(Message(WM_SYSKEYDOWN, VK_MENU));
    // Another key during Alt prevents the highlight that the release would set, though the release
    // still returns 1.
    frame_.bar.PreTranslate(Message(WM_SYSKEYDOWN, 'F'));
    EXPECT_EQ(frame_.bar.PreTranslate(Message(WM_SYSKEYUP, 'F')), 0);
    EXPECT_EQ(frame_.bar.PreTranslate(Message(WM_SYSKEYUP, VK_MENU)), 1);
    EXPECT_EQ(frame_.bar.GetHighlighted(), -1);
    // Alt twice: on, then off; Escape clears too.
    for (int i = 0; i < 2; ++i) {
        frame_.bar.PreTranslate(Message(WM_SYSKEYDOWN, VK_MENU));
        frame_.bar.PreTranslate(Message(WM_SYSKEYUP, VK_MENU));
    }
    EXPECT_EQ(frame_.bar.GetHighlighted(), -1);
    frame_.bar.PreTranslate(Message(WM_SYSKEYDOWN, VK_MENU));
    frame_.bar.PreTranslate(Message(WM_SYSKEYUP, VK_MENU));
    EXPECT_EQ(frame_.bar.PreTranslate(Message(WM_KEYDOWN, VK_ESCAPE)), 0);
    EXPECT_EQ(frame_.bar.GetHighlighted(), -1);
}

TEST_F(MainMenuBarTest, ArrowOnASubMenuItemOrInsideASubMenuStays) {
    frame_.OpenMenuOfButton(5819);
    frame_.opened.clear();
    HMENU popup = reinterpret_cast<HMENU>(0x10001);
    frame_.bar.SetOpenPopup(popup);
    frame_.bar.OnMenuSelect(3, 0x10 | 0x8000, popup);  // a sub-menu item, chosen with the mouse
    Hold(VK_RIGHT, true);
    Tick(0);
    // Right belongs to the sub-menu here, so the bar must not move on to the next button.
    EXPECT_TRUE(frame_.opened.empty());
    Hold(VK_RIGHT, false);
    // Left inside a sub-menu (not the open popup) closes the sub-menu only.
    frame_.bar.OnMenuSelect(4, 0x8000, reinterpret_cast<HMENU>(0x10002));
    Hold(VK_LEFT, true);
    Tick(600);
    EXPECT_TRUE(frame_.opened.empty());
    Hold(VK_LEFT, false);
    // A keyboard selection makes the next arrow wait 500 ms.
    frame_.bar.OnMenuSelect(5, 0, popup);
    Hold(VK_RIGHT, true);
    Tick(100);
    EXPECT_TRUE(frame_.opened.empty());
    Tick(400);
    EXPECT_EQ(frame_.opened, (std::vector<uint32_t>{5820}));
}

TEST_F(MainMenuBarTest, MouseOntoAnotherButtonSwitchesMenusOnlyWhenItMoves) {
    frame_.OpenMenuOfButton(5819);
    frame_.opened.clear();
    spindo_test::MoveTo(110, 10);  // over the third button
    Tick(10);
    EXPECT_EQ(frame_.opened, (std::vector<uint32_t>{5821}));
    EXPECT_EQ(frame_.bar.Current(), 2);
    Tick(10);
    Tick(10);
    EXPECT_EQ(frame_.opened.size(), 1u);  // a mouse that does not move causes nothing
    // A click ends the menu.
    frame_.bar.PreTranslate(Message(WM_LBUTTONDOWN));
    EXPECT_EQ(frame_.bar.Current(), -1);
    // The pointer still rests on a button, but with no current menu there is nothing to switch.
    Tick(10);
    EXPECT_EQ(frame_.opened.size(), 1u);
}

TEST_F(MainMenuBarTest, WithoutAMainFrameNothingHappens) {
    frame_.exists = false;
    frame_.bar.OpenMenu(5819);
    EXPECT_EQ(frame_.bar.Current(), -1);
    EXPECT_EQ(frame_.bar.GetVisibleButtonWindow(0), nullptr);
    frame_.bar.Poll();
    EXPECT_TRUE(frame_.opened.empty());
    // Looking up an id works without a frame and gives the index in order of adding: 5823 - 5819 =
    // 4.
    EXPECT_EQ(frame_.bar.FindButton(5823), 4);
    EXPECT_EQ(frame_.bar.FindButton(1), -1);
}

}  // namespace
