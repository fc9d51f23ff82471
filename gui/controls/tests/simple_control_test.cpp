// The simple control over headless "Static" windows: its kept geometry and
// text, the events it raises and the keys it passes to its parent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gui/controls/simple_control.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/dialogs.h"

namespace simple_control_test {

// Every message of interest in arrival order, for parent and control alike.
using Log = std::vector<std::string>;

// Logs a key before handing it to the base class. The parent shares one log with the control, so
// the order of the entries shows which of the two handled a key first.
class Parent : public CWnd {
public:
    explicit Parent(Log* log) : log_(log) {}
    bool Make(const RECT& r) {
        // CreateEx takes a width and a height where the rectangle holds edges, so RECT{50, 60,
        // 350, 260} becomes a 300 by 200 window at (50, 60).
        return CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left, r.bottom - r.top,
                        nullptr, nullptr);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KEYDOWN || message == WM_SYSKEYUP) {
            log_->push_back("parent key " + std::to_string(wParam) + " " + std::to_string(lParam));
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    Log* log_;
};

class Control : public CQZ_SimpleControl {
public:
    explicit Control(Log* log) : log_(log) {}
    int paints = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PAINT) ++paints;
        return CQZ_SimpleControl::WindowProc(message, wParam, lParam);
    }
    // Reached when the control passes a message on to default handling, so an entry written here
    // tells that the key was not swallowed on the way.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_KEYDOWN || message == WM_SYSKEYUP) log_->push_back("control default");
        return CQZ_SimpleControl::DefWindowProc(message, wParam, lParam);
    }

private:
    Log* log_;
};

class Events : public CQZPropertyChangedListener {
public:
    // Id and owner are copied out during the call, so the test does not depend on how long the
    // sender record lives. Both vectors gain one entry per event.
    void OnPropertyChanged(CQZ_Sender* sender, int32_t event) override {
        happened.emplace_back(event, sender->id);
        owners.push_back(sender->owner);
    }
    std::vector<std::pair<int32_t, int32_t>> happened;
    std::vector<void*> owners;
};

class SimpleControl : public ::testing::Test {
protected:
    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        ASSERT_TRUE(parent_.Make(RECT{50, 60, 350, 260}));
    }
    void TearDown() override { parent_.DestroyWindow(); }
    Log log_;
    // Declared after log_, so it is destroyed first and its pointer to the log stays valid for its
    // whole life.
    Parent parent_{&log_};
};

TEST_F(SimpleControl, ACreatedStaticKeepsItsGeometryAndTextAndReportsChanges) {
    Control control(&log_);
    ASSERT_TRUE(control.Create("Hi", WS_CHILD | WS_VISIBLE, RECT{10, 20, 110, 60}, &parent_, 42));
    EXPECT_EQ(control.GetPosition(), (CQZPoint<int>{10, 20}));  // the parent's client coordinates
    EXPECT_EQ(control.GetSize(), (CQZSize<int>{100, 40}));
    EXPECT_STREQ(control.GetText(), "Hi");
    EXPECT_EQ(control.GetCapturedParent(), parent_.m_hWnd);
    Events events;
    // Added only after Create, so events raised during creation are not recorded and the first
    // entry comes from SetPosition below.
    control.AddListener(&events);

    control.SetPosition(30, 5);  // the kept position follows the window's WM_MOVE
    EXPECT_EQ(control.GetPosition(), (CQZPoint<int>{30, 5}));
    EXPECT_EQ(control.GetSize(), (CQZSize<int>{100, 40}));
    control.SetSize(50, 10);
    EXPECT_EQ(control.GetSize(), (CQZSize<int>{50, 10}));
    EXPECT_EQ(control.GetPosition(), (CQZPoint<int>{30, 5}));
    ::MoveWindow(control.m_hWnd, 1, 2, 3, 4, TRUE);  // from outside, too
    EXPECT_EQ(control.GetPosition(), (CQZPoint<int>{1, 2}));
    EXPECT_EQ(control.GetSize(), (CQZSize<int>{3, 4}));
    std::vector<int32_t> kinds;
    for (const auto& [event, value] : events.happened) kinds.push_back(event);
    EXPECT_EQ(kinds.front(), kSimpleControlMoved);
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), kSimpleControlResized), kinds.end());
    // The owner arrives as a void pointer, so the comparison depends on which base class pointer
    // was stored. The cast picks the CQZ_ControlBase part, whose address need not equal that of
    // the whole object.
    for (void* owner : events.owners) EXPECT_EQ(owner, static_cast<CQZ_ControlBase*>(&control));

    // The enabled bit: event 6 on real changes only.
    events.happened.clear();
    control.EnableWindow(FALSE);
    EXPECT_EQ(control.GetDesignState() & kSimpleControlEnabled, 0u);
    // Repeats the state already set. Of the three steps only the first and the last change the
    // bit, hence two events in the list below; the second number of each pair is the sender's id.
    control.SendMessage(WM_ENABLE, FALSE, 0);
    control.EnableWindow(TRUE);
    EXPECT_EQ(control.GetDesignState() & kSimpleControlEnabled, kSimpleControlEnabled);
    EXPECT_EQ(events.happened, (std::vector<std::pair<int32_t, int32_t>>{{kDesignStateChanged, 0},
                                                                          {kDesignStateChanged, 0}}));

    // Text arrives through WM_SETTEXT, with the control id as the event's value.
    events.happened.clear();
    control.SetText("Neu");
    EXPECT_STREQ(control.GetText(), "Neu");
    EXPECT_STREQ(control.propControlText.Get(), "Neu");
    EXPECT_EQ(events.happened, (std::vector<std::pair<int32_t, int32_t>>{{kSimpleControlTextSet, 42}}));
    // Declared after the control, events is destroyed before it; the listener has to be taken out
    // first or the control would keep a pointer to a dead object.
    control.RemoveListener(&events);
}

TEST_F(SimpleControl, MessagesItAnswersItself) {
    Control control(&log_);
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows. The text is 7 bytes long: two letters, two characters of two bytes and one more
    // letter.
    ASSERT_TRUE(control.Create("Gr\xC3\xBC\xC3\x9F" "e", WS_CHILD | WS_VISIBLE, RECT{0, 0, 20, 20}, &parent_, 7));
    // WM_GETTEXT from the kept copy, never cut inside a character (ü and ß are two bytes each).
    const struct {
        // The size counts the terminating zero. With 4 there is room for 3 bytes: "Gr" and half of
        // the next character, so the copy stops at 2. With 5 the character fits whole and 4 bytes
        // are copied.
        WPARAM size;
        LRESULT copied;
        const char* text;
    } cases[] = {{1, 0, ""}, {3, 2, "Gr"}, {4, 2, "Gr"}, {5, 4, "Gr\xC3\xBC"}, {7, 6, "Gr\xC3\xBC\xC3\x9F"},
                 {8, 7, "Gr\xC3\xBC\xC3\x9F" "e"}, {64, 7, "Gr\xC3\xBC\xC3\x9F" "e"}};
    for (const auto& c : cases) {
        char buffer[64];
        // Filled with a visible character so that a missing terminating zero makes the string
        // comparison fail.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(control.SendMessage(WM_GETTEXT, c.size, reinterpret_cast<LPARAM>(buffer)), c.copied) << c.size;
        EXPECT_STREQ(buffer, c.text) << c.size;
    }
    char untouched = 'x';
    // With size 0 there is no room even for the terminating zero, so the byte must stay as it was.
    EXPECT_EQ(control.SendMessage(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(&untouched)), 0);
    EXPECT_EQ(untouched, 'x');
    EXPECT_EQ(control.SendMessage(WM_GETTEXTLENGTH), 7);

    // WM_SETTEXT with null: no change, still 1, and a redraw only with the design mark.
    Events events;
    control.AddListener(&events);
    ::UpdateWindow(control.m_hWnd);
    // The UpdateWindow before this flushes the paint still pending from creation; without it that
    // paint could be counted against WM_SETTEXT.
    control.paints = 0;
    EXPECT_EQ(control.SendMessage(WM_SETTEXT, 0, 0), 1);
    EXPECT_EQ(control.paints, 0);
    control.MarkDesignDirty();
    EXPECT_EQ(control.SendMessage(WM_SETTEXT, 0, 0), 1);
    // No UpdateWindow stands between the message and this check, so the redraw has to happen
    // inside the WM_SETTEXT call itself.
    EXPECT_EQ(control.paints, 1);
    EXPECT_EQ(control.SendMessage(WM_GETTEXTLENGTH), 7);
    EXPECT_TRUE(events.happened.empty());
    control.RemoveListener(&events);

    EXPECT_EQ(control.SendMessage(WM_GETDLGCODE), DLGC_WANTALLKEYS);
    EXPECT_EQ(control.SendMessage(WM_ERASEBKGND), 1);
    control.paints = 0;
    EXPECT_EQ(control.SendMessage(0x0128 /* WM_UPDATEUISTATE */, 0x10002, 0), 1);
    ::UpdateWindow(control.m_hWnd);
    EXPECT_EQ(control.paints, 0);

    // Visibility: 1 when hidden, 0 shows it.
    control.SetVisibility(kHidden);
    EXPECT_EQ(control.GetVisibility(), kHidden);
    EXPECT_FALSE(control.IsWindowVisible());
    control.SetVisibility(kVisible);
    EXPECT_TRUE(control.IsWindowVisible());
    EXPECT_EQ(control.GetVisibility(), kVisible);
}

TEST_F(SimpleControl, KeysReachTheParentFirstWithFlagsAndRepeatRebuilt) {
    Control control(&log_);
    ASSERT_TRUE(control.Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, 20, 20}, &parent_, 7));
    control.SendMessage(WM_KEYDOWN, 0x41, static_cast<LPARAM>((0x401EU << 16) | 3));
    // This value has its top bit set. It is expected in the log as the positive number 3224895489,
    // so a rebuilt lParam that was sign-extended from 32 bits would print as a negative number and
    // fail.
    control.SendMessage(WM_SYSKEYUP, 0x12, static_cast<LPARAM>(0xC0380001U));
    EXPECT_EQ(log_, (Log{"parent key 65 " + std::to_string((0x401EU << 16) | 3), "control default",
                         "parent key 18 " + std::to_string(0xC0380001U), "control default"}));
}

TEST_F(SimpleControl, SubclassedTopLevelAndWindowlessControls) {
    // A dialog item subclassed later takes its geometry and text from the window.
    HWND item = ::CreateWindowEx(0, "Static", "Sub", WS_CHILD | WS_VISIBLE, 5, 6, 20, 10, parent_.m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(9)), nullptr, nullptr);
    ASSERT_NE(item, nullptr);
    Control subclassed(&log_);
    ASSERT_TRUE(subclassed.SubclassWindow(item));
    // On the screen the item stands at (55, 66), because the parent's origin is (50, 60). The kept
    // position must be relative to the parent's client area.
    EXPECT_EQ(subclassed.GetPosition(), (CQZPoint<int>{5, 6}));
    EXPECT_EQ(subclassed.GetSize(), (CQZSize<int>{20, 10}));
    EXPECT_STREQ(subclassed.GetText(), "Sub");

    // Not a child: the position is in screen coordinates.
    Control popup(&log_);
    ASSERT_TRUE(popup.CreateEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 200, 100, 30, 30, nullptr, nullptr));
    EXPECT_EQ(popup.GetPosition(), (CQZPoint<int>{200, 100}));
    EXPECT_EQ(popup.GetCapturedParent(), nullptr);
    popup.SendMessage(WM_KEYDOWN, 0x41, 1);  // no parent: no forwarding
    EXPECT_EQ(log_, Log{"control default"});

    // Without a window: setters that need one do nothing; the kept text stays.
    Control windowless(&log_);
    EXPECT_EQ(windowless.Show(SW_SHOWNORMAL), 0);
    // SetText goes through the window and is lost without one, while SetControlText below writes
    // the kept copy directly.
    windowless.SetText("lost");
    EXPECT_STREQ(windowless.GetText(), "");
    windowless.SetControlText("kept");
    EXPECT_STREQ(windowless.GetText(), "kept");
    windowless.SetPosition(1, 1);
    EXPECT_EQ(windowless.GetPosition(), (CQZPoint<int>{0, 0}));
    EXPECT_EQ(windowless.GetVisibility(), kHidden);
    RECT r{1, 2, 3, 4};
    ScreenToParentClient(nullptr, &r);
    ScreenToParentClient(&windowless, &r);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.bottom, 4);
}

}  // namespace simple_control_test
