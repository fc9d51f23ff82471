// The skinned button's input: the order of what a click tells its listeners
// and its parent, double clicks, releases outside, presses handed to the
// parent, the right button, auto-repeat on the virtual clock, radio groups
// and check state, hover, keys, focus and the forwarded drop messages.
#include <gtest/gtest.h>

#include <algorithm>

#include "gui/controls/colour_dialog_ui.h"
#include "gui/controls/tests/button_test_support.h"
#include "platform/ui/registered_messages.h"

namespace button_test {

using Lines = std::vector<std::string>;

class UniButtonInput : public ButtonFixture {};

// The listener, the opener's listener and the parent write into one journal, so comparing its
// lines checks the order across them and not just within one.
TEST_F(UniButtonInput, AClickTellsListenersOpenerAndParentInItsOrder) {
    Make(0);
    RecordingOpenerListener opener(journal);
    static_cast<CQZ_DropDownContainerOpener&>(*button).AddListenerForEvents(&opener, 0);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
    // The press is sent: its notifications arrive at once, after the listeners and the opener.
    EXPECT_EQ(journal.lines, (Lines{"query", "down 5,5 captured state 0xA", "opener pressed 200", "press message",
                                    "command 200 0x9002"}));
    journal.Clear();
    Send(WM_LBUTTONUP, 0, 5, 5);
    EXPECT_EQ(journal.lines, (Lines{"up", "clicked"}));  // the click notifications are posted
    Pump();
    EXPECT_EQ(journal.lines, (Lines{"up", "clicked", "command 200 0x9003", "command 200 0x0"}));
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(button->GetDesignState() & (kButtonPressed | kButtonLeftCaptured), 0u);

    // A listener that refuses the press stops it before anything else.
    journal.Clear();
    listener.answerQuery = false;
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
    // The refused press took no capture, so this release has nothing to end: there is no up line
    // and no click.
    Send(WM_LBUTTONUP, 0, 5, 5);
    Pump();
    EXPECT_EQ(journal.lines, (Lines{"query"}));

    // Every move tells the opener, pressed or not.
    journal.Clear();
    Send(WM_MOUSEMOVE, 0, 7, 7);
    EXPECT_EQ(journal.lines, (Lines{"opener hover 200"}));
    // opener is a local object and the button belongs to the fixture, so it has to be unregistered
    // before the test body ends; otherwise the button would keep a pointer to a dead object.
    static_cast<CQZ_DropDownContainerOpener&>(*button).RemoveListenerIfSet(&opener);
}

TEST_F(UniButtonInput, TheRecordsIconStepsOnTheButtonsTimer) {
    std::unique_ptr<CQZ_DIB> strip(MakeImage(30, 10, 0x70));
    button = std::make_unique<CQZ_UniButton>();
    QZUniButtonDesign design;
    design.options = QZB_OPT_CREATE | QZB_OPT_SETICONDIB | QZB_OPT_SETICONINDEX | QZB_OPT_SETICONANIMATION |
                     QZB_OPT_STARTICONANIMATION;
    design.position = RECT{10, 10, 110, 40};
    design.icon = strip.get();
    design.iconPlacement = RECT{0, 0, 30, 10};
    design.iconCount = 3;
    design.iconIndex = 1;
    design.iconAnimation = QZIconAnimation{0, 2, 0, 0, 50};
    ASSERT_TRUE(button->Create(&parent, kId, &design));
    EXPECT_EQ(button->GetIconFrameCount(), 3u);
    ASSERT_NE(button->GetIcon(), nullptr);
    EXPECT_EQ(button->GetIcon()->GetTimerId(), kAnimatedIconTimer);
    // Read after Create and then compared as different: the test fixes that a step happened, not
    // which frame comes next.
    const int32_t before = button->GetIconFrame();
    Advance(50);
    EXPECT_NE(button->GetIconFrame(), before);
}

// With QZB_POSTMESSAGE_CTRL the press command goes through the queue. The check before Pump sees
// just the listener's two lines, while a plain button has its 0x9002 delivered by the time Send
// returns.
TEST_F(UniButtonInput, PostingButtonsPostTheirPressAndDoubleClick) {
    Make(QZB_POSTMESSAGE_CTRL);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
    EXPECT_EQ(journal.lines, (Lines{"query", "down 5,5 captured state 0xA"}));
    Pump();
    EXPECT_EQ(journal.lines.back(), "command 200 0x9002");
}

// MoveTo and Left simulate the mouse instead of sending a chosen message, so the second press
// arrives as a double click. It toggles like a press: the check is 1 after the first release and 0
// after the second.
TEST_F(UniButtonInput, ADoubleClickOfAStatusButtonClicksTwiceAndTogglesTwice) {
    Make(QZB_STATUS);
    MoveTo(20, 10);
    for (int i = 0; i < 2; ++i) {
        Left(true);
        Left(false);
        EXPECT_EQ(button->GetCheck(), i == 0 ? 1 : 0);
    }
    Lines order;
    for (const std::string& line : journal.lines) {
        // rfind with position 0 is a prefix test. Down lines carry a point and a state, so they
        // are cut to the word; query lines and the other commands are dropped.
        if (line.rfind("down", 0) == 0 || line == "up" || line == "clicked" || line == "double click" ||
            line == "command 200 0x5")
            order.push_back(line.substr(0, 4) == "down" ? "down" : line);
    }
    EXPECT_EQ(order, (Lines{"down", "up", "clicked", "double click", "command 200 0x5", "up", "clicked"}));
}

// The button is 100 wide, so x 150 lies outside it. Leaving and coming back flips kButtonPressed
// during the hold, and where the release falls decides whether there is a click. The colour
// request does not depend on that.
TEST_F(UniButtonInput, ReleasedOutsideNeitherTogglesNorClicksButAColourButtonStillAsks) {
    // The chooser is not the test's own object, so its requests and script are cleared at the
    // start and again at the end.
    CHeadlessColourDialogUi& chooser = GetHeadlessColourDialogUi();
    chooser.Clear();
    Make(QZB_STATUS | QZB_COLORBUTTON);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 150, 5);
    EXPECT_EQ(button->GetDesignState() & kButtonPressed, 0u);  // dragged out
    Send(WM_MOUSEMOVE, MK_LBUTTON, 6, 5);
    EXPECT_NE(button->GetDesignState() & kButtonPressed, 0u);  // and back in
    Send(WM_MOUSEMOVE, MK_LBUTTON, 150, 5);
    journal.Clear();
    Send(WM_LBUTTONUP, 0, 150, 5);
    Pump();
    EXPECT_EQ(journal.lines, (Lines{"up"}));
    EXPECT_EQ(button->GetCheck(), 0);
    ASSERT_EQ(chooser.Requests().size(), 1u);  // cancelled: nothing scripted
    EXPECT_EQ(chooser.Requests()[0].owner, parent.m_hWnd);
    EXPECT_EQ(chooser.Requests()[0].initial, RGB(0, 0, 0));
    EXPECT_EQ(chooser.Requests()[0].flags, CC_FULLOPEN | CC_ANYCOLOR);
    EXPECT_EQ(drawing->marker, (RGBAColor<short>{0, 0, 0, 0}));

    // A chosen colour becomes the marker colour.
    chooser.Script(RGB(10, 20, 30));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
    Send(WM_LBUTTONUP, 0, 5, 5);
    // The chosen COLORREF is stored with full alpha: 10, 20, 30 and 255. No Pump runs before this
    // check, so the chooser is asked while the release is being handled.
    EXPECT_EQ(drawing->marker, (RGBAColor<short>{10, 20, 30, 255}));
    EXPECT_EQ(button->GetCheck(), 1);
    chooser.Clear();
}

// The button sits at 10,10 in its parent, so the client point 5,7 arrives there as 5 + 10, 7 + 10
// = 15,17. The listener is still asked first, but gets neither a down nor an up line.
TEST_F(UniButtonInput, PressesOfANoPressButtonGoToTheParentAtTheMappedPoint) {
    Make(QZB_NO_LBUTTONDOWN);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 7);
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, 5, 7);
    Send(WM_LBUTTONUP, 0, 5, 7);
    Pump();
    EXPECT_EQ(journal.lines, (Lines{"query", "parent press 15,17"}));  // the double click is ignored
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(button->GetDesignState() & (kButtonPressed | kButtonLeftCaptured), 0u);
}

// A right release counts when a press has captured the mouse and the point lies inside. The one at
// x 200 misses the 100 wide client and is silent, but it still ends the capture, so the last one
// is ignored although it is inside. No Pump is needed, because command 0x2 is sent.
TEST_F(UniButtonInput, TheRightButtonReportsItsReleaseInsideOnly) {
    Make(0);
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 5, 5);
    EXPECT_EQ(::GetCapture(), button->m_hWnd);
    Send(WM_RBUTTONUP, 0, 5, 5);
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 5, 5);
    Send(WM_RBUTTONUP, 0, 200, 5);
    Send(WM_RBUTTONUP, 0, 5, 5);  // nothing captured any more
    EXPECT_EQ(journal.lines, (Lines{"right down", "right up", "command 200 0x2", "right down"}));
}

// Measures the gaps between repeats by stepping the virtual clock 1 ms at a time. The interval
// starts at 160 and drops by 1 per repeat, with jumps: 110 follows 151, 70 follows 101, 45 follows
// 66 and 20 follows 26.
TEST_F(UniButtonInput, AHeldRepeatButtonTicksFasterAndStartsAgainAt160) {
    Make(QZB_PRESS_BUTTON);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
    journal.Clear();
    std::vector<DWORD> gaps;
    DWORD last = 0, now = 0;
    // The limit on now ends the loop if the repeats stop coming; the size check after it then
    // fails instead of the test hanging.
    while (gaps.size() < 180 && now < 20000) {
        Advance(1);
        ++now;
        size_t repeats = 0;
        for (const std::string& line : journal.lines) repeats += line == "command 200 0x0";
        if (repeats > 0) {
            EXPECT_EQ(repeats, 1u);
            EXPECT_EQ(journal.lines.front(), "down 50,15 captured state 0xA");  // the centre, flags 0
            // now grows by 1 per pass, so the difference is the exact gap: repeats at 160 and 319
            // give the gaps 160 and 159.
            gaps.push_back(now - last);
            last = now;
            journal.Clear();
        }
    }
    // This has to stop the test, because the iterator arithmetic below needs at least 13 entries.
    ASSERT_EQ(gaps.size(), 180u);
    const std::vector<DWORD> start(gaps.begin(), gaps.begin() + 13);
    EXPECT_EQ(start, (std::vector<DWORD>{160, 159, 158, 157, 156, 155, 154, 153, 152, 151, 110, 109, 108}));
    // The later jumps, then the platform's 10 ms floor once the interval is below it.
    auto at = [&](DWORD gap) { return std::find(gaps.begin(), gaps.end(), gap) - gaps.begin(); };
    // The lambda gives the index of the first matching gap, so adding 1 reads the gap that follows
    // it.
    EXPECT_EQ(gaps[static_cast<size_t>(at(101)) + 1], 70u);
    EXPECT_EQ(gaps[static_cast<size_t>(at(66)) + 1], 45u);
    EXPECT_EQ(gaps[static_cast<size_t>(at(26)) + 1], 20u);
    EXPECT_EQ(gaps.back(), 10u);
    // The stored interval goes on shrinking to 0 while the measured gaps stay at 10: the floor is
    // the timer's, not the button's.
    EXPECT_EQ(button->GetRepeatInterval(), 0u);

    // Release, focus loss and capture loss each start the next hold at 160.
    Send(WM_LBUTTONUP, 0, 5, 5);
    EXPECT_EQ(button->GetRepeatInterval(), 160u);
    for (int way = 0; way < 2; ++way) {
        Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 5);
        Advance(160);
        Advance(159);
        // Two repeats have run, after 160 and 159 ms, which leaves 160 - 2 = 158.
        EXPECT_EQ(button->GetRepeatInterval(), 158u);
        if (way == 0) ::SendMessage(button->m_hWnd, WM_KILLFOCUS, 0, 0);
        else ::ReleaseCapture();
        EXPECT_EQ(button->GetRepeatInterval(), 160u);
        journal.Clear();
        // 500 ms is longer than the first interval of 160, so a timer left running would show up
        // as a 0x0 command.
        Advance(500);
        for (const std::string& line : journal.lines) EXPECT_NE(line, "command 200 0x0");
        Send(WM_LBUTTONUP, 0, 5, 5);
    }
}

// The creation order matters, because a group runs from a window with WS_GROUP up to the next one
// that has it: first, second and third form one group, and other begins another.
TEST_F(UniButtonInput, RadioButtonsOfAGroupUncheckEachOtherAndStayChecked) {
    CQZ_UniButton& first = Make(QZB_STATUS | QZB_RADIO);
    // Make keeps its button in the fixture's member, so the earlier ones are moved out before the
    // next call. Moving a unique_ptr leaves the object in place, so the references stay valid.
    std::unique_ptr<CQZ_UniButton> kept = std::move(button);
    ::SetWindowLongPtr(first.m_hWnd, GWL_STYLE, ::GetWindowLongPtr(first.m_hWnd, GWL_STYLE) | WS_GROUP | WS_TABSTOP);
    CQZ_UniButton& second = Make(QZB_STATUS | QZB_RADIO, 0, kId + 1);
    std::unique_ptr<CQZ_UniButton> secondKept = std::move(button);
    CQZ_UniButton& third = Make(QZB_STATUS | QZB_RADIO, 0, kId + 2);
    // A plain push button after the group's start is no radio button: it is left alone.
    HWND other = ::CreateWindowEx(0, "Button", "x", WS_CHILD | BS_AUTORADIOBUTTON | WS_GROUP, 0, 0, 5, 5,
                                  parent.m_hWnd, nullptr, nullptr, nullptr);
    ::SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);

    EXPECT_EQ(first.SetCheck(BST_CHECKED, true), 1);
    EXPECT_EQ(::SendMessage(third.m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON, DLGC_RADIOBUTTON);
    third.SimulateClick();
    EXPECT_EQ(first.GetCheck(), 0);
    EXPECT_EQ(third.GetCheck(), 1);
    // other is an auto radio button as well, but its own WS_GROUP starts a new group, so its check
    // survives the clicks here.
    EXPECT_EQ(::SendMessage(other, BM_GETCHECK, 0, 0), BST_CHECKED);
    third.SimulateClick();  // a checked radio button stays checked
    EXPECT_EQ(third.GetCheck(), 1);
    ::SendMessage(second.m_hWnd, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(third.GetCheck(), 0);
    EXPECT_EQ(::SendMessage(second.m_hWnd, BM_GETCHECK, 0, 0), 1);

    // BST_INDETERMINATE changes nothing but still takes the tab stop away
    // (as every BM_SETCHECK does, the group's own ones included).
    EXPECT_EQ(first.GetStyle() & WS_TABSTOP, 0u);
    // Puts the tab stop back, so that its loss through the next message can be seen.
    first.ModifyStyle(0, WS_TABSTOP);
    EXPECT_EQ(::SendMessage(first.m_hWnd, BM_SETCHECK, BST_INDETERMINATE, 0), 1);
    EXPECT_EQ(first.GetCheck(), 0);
    EXPECT_EQ(first.GetStyle() & WS_TABSTOP, 0u);
    // SetCheck counts it as checked.
    first.SetCheck(static_cast<int>(BST_INDETERMINATE), false);
    EXPECT_EQ(first.GetCheck(), 1);
    EXPECT_EQ(second.GetCheck(), 0);
    button.reset();
    secondKept.reset();
    kept.reset();
}

// The first half moves over a button without a hover bitmap and finds neither an enter line nor
// kButtonHovered; the second half sets one and repeats the move.
TEST_F(UniButtonInput, HoverNeedsAMouseOverBitmapAndEndsWhenThePollFindsThePointerGone) {
    Make(0);
    MoveTo(20, 10);
    MoveTo(21, 10);
    for (const std::string& line : journal.lines) EXPECT_EQ(line.rfind("enter", 0), std::string::npos);
    EXPECT_EQ(button->GetDesignState() & kButtonHovered, 0u);
    MoveTo(200, 150);

    std::unique_ptr<CQZ_DIB> skin(MakeImage(100, 30, 0x80));
    RECT whole{0, 0, 100, 30};
    ASSERT_TRUE(button->SetHoverDib(skin.get(), &whole));
    // Gives the button command id 77 beside its control id 200. The lines below then show which
    // one is reported: entering names 200, leaving names 77.
    button->Init(77, nullptr, nullptr, "Go", 0, nullptr, nullptr, nullptr, nullptr, 0, false);
    journal.Clear();
    MoveTo(20, 10);
    MoveTo(22, 11);
    EXPECT_NE(button->GetDesignState() & kButtonHovered, 0u);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "enter 200"), 1);
    journal.Clear();
    // The pointer leaves without a move over the button: the 40 ms poll notices.
    plat::desktop::MouseMove(200, 150);
    Advance(40);
    EXPECT_EQ(journal.lines, (Lines{"leave 77"}));  // the command id names the button
    EXPECT_EQ(button->GetDesignState() & kButtonHovered, 0u);
}

// Each case simulates one key with its own set of handled keys. Page Up, Page Down and Return
// click under QZB_HANDLE_DEFAULT, Space needs QZB_HANDLE_SPACE, and QZB_HANDLE_NONE leaves Page
// Down without effect.
TEST_F(UniButtonInput, PageKeysClickAButtonAndSpaceOnlyWhenAsked) {
    Make(0);
    ::SetFocus(button->m_hWnd);
    Pump();
    struct Case {
        int key;
        uint32_t handled;
        bool clicks;
    };
    const Case cases[] = {{VK_PRIOR, QZB_HANDLE_DEFAULT, true},  {VK_NEXT, QZB_HANDLE_DEFAULT, true},
                          {VK_RETURN, QZB_HANDLE_DEFAULT, true}, {VK_SPACE, QZB_HANDLE_DEFAULT, false},
                          {VK_SPACE, QZB_HANDLE_SPACE, true},    {VK_NEXT, QZB_HANDLE_NONE, false}};
    for (const Case& c : cases) {
        button->SetHandledKeys(c.handled);
        journal.Clear();
        plat::desktop::Key(c.key, true);
        plat::desktop::Key(c.key, false);
        Pump();
        const bool clicked = std::count(journal.lines.begin(), journal.lines.end(), "clicked") == 1;
        EXPECT_EQ(clicked, c.clicks) << c.key << " " << c.handled;
        // The listener hears the key first, also in the cases where the button does nothing with
        // it.
        EXPECT_EQ(journal.lines.front(), "key " + std::to_string(c.key));
    }
    // A listener that takes the key keeps it from the button.
    listener.consumeKeys = true;
    button->SetHandledKeys(QZB_HANDLE_DEFAULT);
    journal.Clear();
    plat::desktop::Key(VK_PRIOR, true);
    plat::desktop::Key(VK_PRIOR, false);
    Pump();
    // Two key events leave one line: the listener is told of the key going down, and no click
    // follows.
    EXPECT_EQ(journal.lines, (Lines{"key " + std::to_string(VK_PRIOR)}));
}

TEST_F(UniButtonInput, FocusSetsItsBitAndTellsTheListeners) {
    Make(0);
    ::SetFocus(button->m_hWnd);
    EXPECT_NE(button->GetDesignState() & kButtonFocused, 0u);
    ::SetFocus(parent.m_hWnd);
    EXPECT_EQ(button->GetDesignState() & kButtonFocused, 0u);
    EXPECT_EQ(journal.lines, (Lines{"set focus", "kill focus"}));
}

// RegisterWindowMessage gives the same number for the same text, which is how the test and the
// button agree on the messages. The button puts its command id 200 where wParam held 0 and passes
// lParam on.
TEST_F(UniButtonInput, TheListBoxDropMessagesGoToTheParentWithTheCommandId) {
    Make(0);
    parent.dropAnswer = 9;
    const UINT query = ::RegisterWindowMessage("MyListBox.QueryDrop");
    const UINT drop = ::RegisterWindowMessage("MyListBox.DoDrop");
    EXPECT_EQ(::SendMessage(button->m_hWnd, query, 0, 1234), 9);
    // The query returned the parent's own answer 9; the drop is answered with 1 instead.
    EXPECT_EQ(::SendMessage(button->m_hWnd, drop, 0, 55), 1);
    EXPECT_EQ(journal.lines, (Lines{"query drop 200 1234", "do drop 200 55"}));
}

}  // namespace button_test

namespace button_test {

class UniButtonSetup : public ButtonFixture {};

// Goes through refused calls twice: on a button with neither window nor drawing object, then on a
// complete one. A refusal has to show in the return value and leave the stored state alone.
TEST_F(UniButtonSetup, RefusedArgumentsAnswerTheirDefaultsAndStoreNothing) {
    CQZ_UniButton lone;
    QZUniButtonDesign design;
    design.options = QZB_OPT_CREATE | QZB_OPT_INIT;
    EXPECT_FALSE(lone.Create(nullptr, 5, &design));
    EXPECT_FALSE(lone.Create(&parent, 5, nullptr));
    design.options = QZB_OPT_SUBCLASS | QZB_OPT_INIT;
    EXPECT_FALSE(lone.Create(&parent, 999, &design));  // no such item: no later step
    EXPECT_EQ(lone.m_hWnd, nullptr);
    EXPECT_EQ(lone.GetCommandId(), 0u);
    EXPECT_EQ(lone.SetCheck(1, false), 0);  // no window
    // Without a drawing object every look operation answers its default.
    EXPECT_FALSE(lone.SetTextColor(RGB(1, 2, 3), QZB_COLOR_TEXT, false));
    // RGB() leaves the top byte 0, so a value with all bits set cannot be mistaken for a colour.
    EXPECT_EQ(lone.GetTextColor(QZB_COLOR_TEXT), static_cast<COLORREF>(-1));
    EXPECT_EQ(lone.SetTextFormat(DT_CENTER), 0u);
    EXPECT_FALSE(lone.SetDib(QZB_DIB_STANDARD, nullptr, nullptr));

    CQZ_UniButton& b = Make(0);
    EXPECT_EQ(b.SetButtonText(nullptr), 0);
    EXPECT_FALSE(b.SetFont(nullptr, 0xF, false));
    EXPECT_FALSE(b.SetHoverDibIndexes(QZB_DIB_SECOND, -1));  // no second image
    EXPECT_FALSE(b.SetDisabledDibIndexes(-1, QZB_DIB_FIFTH));
    EXPECT_EQ(drawing->disabledCheckedIndex, -1);
    // -1 stands for no image and is accepted without one being set.
    EXPECT_TRUE(b.SetDisabledDibIndexes(-1, -1));
    EXPECT_FALSE(b.SetDib(QZB_COUNT_DIBS, nullptr, nullptr));
    // The background colour is stored but not read back.
    EXPECT_TRUE(b.SetTextColor(RGB(9, 8, 7), QZB_COLOR_BACKGROUND, false));
    EXPECT_EQ(drawing->background, (RGBAColor<short>{9, 8, 7, 255}));
    EXPECT_EQ(b.GetTextColor(QZB_COLOR_BACKGROUND), static_cast<COLORREF>(-1));
    EXPECT_EQ(b.GetTextColor(QZB_COLOR_MARKER | QZB_COLOR_TEXT), static_cast<COLORREF>(-1));
    // A marker of four zeros changes only the colour.
    drawing->markerRect = CQZRect<int>{1, 2, 3, 4};
    b.SetMarker(RGB(5, 5, 5), 0, 0, 0, 0, 0);
    EXPECT_EQ(drawing->markerRect, (CQZRect<int>{1, 2, 3, 4}));
    EXPECT_EQ(drawing->marker, (RGBAColor<short>{5, 5, 5, 255}));
    b.SetMarker(RGB(5, 5, 5), 0, 0, 10, 4, 0x2);  // 10 x 4, centred in the 100 x 30 client
    // Left is (100 - 10) / 2 = 45 and right 45 + 10 = 55; top is (30 - 4) / 2 = 13 and bottom 13 +
    // 4 = 17.
    EXPECT_EQ(drawing->markerRect, (CQZRect<int>{45, 13, 55, 17}));
}

// The fake drawing object is installed before Create, because the record's generic options and
// text extents are handed to it while Create runs.
TEST_F(UniButtonSetup, TheRecordsGenericOptionsAndTextExtentsReachTheDrawingObject) {
    button = std::make_unique<CQZ_UniButton>();
    auto own = std::make_unique<FakeButtonDrawing>();
    drawing = own.get();
    drawing->generic->type = 1;
    drawing->generic->quality = 3;
    // The button takes the ownership; drawing stays a plain pointer for looking into the fake.
    button->SetDrawingObject(std::move(own));
    QZUniButtonDesign design;
    design.options = QZB_OPT_CREATE | QZB_OPT_PREGENERIC | QZB_OPT_MINTEXTEXT | QZB_OPT_MAXTEXTEXT;
    design.genericOffset = RECT{4, 0, 4, 0};
    design.genericType = 0;  // keeps the old type
    design.minTextExtent = POINT{20, 10};
    design.maxTextExtent = POINT{200, 40};
    ASSERT_TRUE(button->Create(&parent, kId, &design));
    EXPECT_EQ(drawing->generic->type, 1);
    EXPECT_EQ(drawing->generic->quality, 3);  // the rest of the copy stays
    EXPECT_EQ(drawing->generic->borders.left, 4);
    EXPECT_EQ(drawing->minExtent, (CQZSize<int>{20, 10}));
    // The setter returns the value it replaces, here the extent that came from the record.
    EXPECT_EQ(button->SetMaxTextExtent(CQZSize<int>{1, 1}), (CQZSize<int>{200, 40}));
    // Border style values overwrite the drawing object's style field by field; the record replaces it.
    button->SetBorderStyle(0x2, RECT{1, 2, 3, 4}, 3, 0, 5, RGB(1, 2, 3), 0);
    EXPECT_EQ(drawing->borderStyle.flags, 0x2);
    EXPECT_EQ(drawing->borderStyle.thickness, 3);
    EXPECT_EQ(drawing->borderStyle.inset, (CQZRect<int>{1, 2, 3, 4}));
    EXPECT_EQ(drawing->borderStyle.cornerWidth, 0);
    EXPECT_EQ(drawing->borderStyle.penColor, RGB(1, 2, 3));
    tagsQZBBorderStyle style;
    style.flags = 0x8;
    button->SetBorderStyleStruct(style);
    EXPECT_EQ(drawing->borderStyle.flags, 0x8);
    // The struct is taken as a whole, so the 3 set above gives way to the struct's own default of
    // 2.
    EXPECT_EQ(drawing->borderStyle.thickness, 2);
    button->SetGenericOptions(nullptr);
    EXPECT_EQ(drawing->generic->borders.left, 4);
    QZBitmapPlacement whole;
    whole.type = 2;
    button->SetGenericOptions(&whole);
    EXPECT_EQ(drawing->generic->type, 2);
}

// The record's 512 bytes hold no terminator. Keeping one byte for it leaves 511, which would end
// on half a character, so the text is cut to 510 bytes, 255 whole characters.
TEST_F(UniButtonSetup, ARecordTextWithoutEndIsCutAtACharacterBoundary) {
    button = std::make_unique<CQZ_UniButton>();
    QZUniButtonDesign design;
    design.options = QZB_OPT_CREATE;
    design.position = RECT{10, 10, 110, 40};
    for (size_t i = 0; i < sizeof design.text; i += 2) {
        design.text[i] = static_cast<char>(0xC3);  // é, 256 times, no terminator
        design.text[i + 1] = static_cast<char>(0xA9);
    }
    ASSERT_TRUE(button->Create(&parent, kId, &design));
    // Larger than the record's text, so the length measured is the button's cut and not this
    // buffer's.
    char text[600] = {};
    EXPECT_EQ(::GetWindowText(button->m_hWnd, text, sizeof text), 510);
    EXPECT_EQ(static_cast<unsigned char>(text[508]), 0xC3u);
}

// Subclassing picks up the check state of the existing window. The check box was checked
// beforehand and gives 1; a static does not act on BM_SETCHECK and gives 0.
TEST_F(UniButtonSetup, SubclassingReadsTheCheckStateOfAButtonAndOfAStatic) {
    struct Case {
        const char* cls;
        DWORD style;
        int expected;
    };
    for (const Case& c : {Case{"Button", BS_AUTOCHECKBOX, 1}, Case{"Static", SS_NOTIFY, 0}}) {
        HWND item = ::CreateWindowEx(0, c.cls, "", WS_CHILD | WS_VISIBLE | c.style, 0, 0, 20, 20, parent.m_hWnd,
                                     reinterpret_cast<HMENU>(static_cast<intptr_t>(300)), nullptr, nullptr);
        ::SendMessage(item, BM_SETCHECK, BST_CHECKED, 0);
        CQZ_UniButton b;
        QZUniButtonDesign design;
        design.options = QZB_OPT_SUBCLASS;
        ASSERT_TRUE(b.Create(&parent, 300, &design)) << c.cls;
        EXPECT_EQ(b.GetCheck(), c.expected) << c.cls;
        // Both passes use id 300, so the first window has to be gone before Create looks that id
        // up again.
        b.DestroyWindow();
    }
}

TEST_F(UniButtonSetup, InitTakesFlagsTextAndFormatAndTheWindowTextWhenAsked) {
    CQZ_UniButton& b = Make(QZB_MULTIPLE_FONTS | QZB_TEXT_RIGHT | QZB_TEXT_TOP, QZB_XFLG_OWNERDRAWSTYLE);
    // QZB_TEXT_RIGHT shows up as DT_RIGHT, but QZB_TEXT_TOP does not replace DT_VCENTER; it is
    // seen in alignment alone.
    EXPECT_EQ(drawing->format, static_cast<uint32_t>(DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_RIGHT));
    EXPECT_EQ(drawing->alignment, QZB_TEXT_RIGHT | QZB_TEXT_TOP);
    EXPECT_EQ(b.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_NE(b.GetDesignState() & kButtonHasText, 0u);
    EXPECT_STREQ(b.GetText(), "Go");
    b.SetWindowText("Own text");
    // QZB_GETTEXT with an empty text argument makes Init take the window's text.
    b.Init(7, nullptr, nullptr, "", QZB_GETTEXT | QZB_MULTILINE, nullptr, nullptr, nullptr, nullptr, 0, false);
    EXPECT_STREQ(b.GetText(), "Own text");
    EXPECT_EQ(b.GetCommandId(), 7u);
    // A format set before keeps its own value.
    EXPECT_EQ(drawing->format, static_cast<uint32_t>(DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_RIGHT));
    b.Init(7, nullptr, nullptr, "", 0, nullptr, nullptr, nullptr, nullptr, 0, false);
    EXPECT_EQ(b.GetDesignState() & kButtonHasText, 0u);
    EXPECT_EQ(::SendMessage(b.m_hWnd, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
}

}  // namespace button_test
