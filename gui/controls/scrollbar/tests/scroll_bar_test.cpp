// The skinned scroll bar on head-less windows with real parts: arrow buttons,
// a fader and end statics made from records filled in code, the mirroring of
// range, page and position onto the fader, the line, page and thumb messages
// with their end rules under scripted mouse input, dynamic hiding, moving and
// sizing, the host layout of two bars and the parts that cannot be made.
#include "gui/controls/scrollbar/scroll_bar.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "platform/gdi/gdi.h"

namespace scroll_bar_test {

using Log = std::vector<std::string>;

// The owner: records the bar's scroll messages (code and high word) and
// marks those of any other sender.
class Owner : public CWnd {
public:
    // Entries keep the arrival order at this window. Take() empties the log, so each check sees
    // what came since the last Take().
    Log log;
    // Make() sets this after Create returns. While it is null or names another bar, a scroll
    // message from the new bar passes to the base class without a log entry.
    HWND bar = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if ((message == WM_HSCROLL || message == WM_VSCROLL) && reinterpret_cast<HWND>(lParam) == bar) {
            const auto lo = static_cast<unsigned>(LOWORD(static_cast<DWORD>(wParam)));
            const auto hi = static_cast<unsigned>(HIWORD(static_cast<DWORD>(wParam)));
            // The first number is the scroll code: 0 and 1 for a line left or up and right or
            // down, 2 and 3 for a page the same ways, 4 for a thumb position. The second is the
            // high word of wParam, which carries the position with code 4, so "h 4 29" is a
            // horizontal thumb message for position 29. That word has 16 bits, so larger positions
            // would show up truncated.
            log.push_back(std::string(message == WM_HSCROLL ? "h " : "v ") + std::to_string(lo) + " " +
                          std::to_string(hi));
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Logs the track position taken from the scroll info of each event. The log is separate from the
// owner's, so an event's place among the owner's messages cannot be read from it.
class Listener : public CQZ_ScrollBarListener {
public:
    Log log;
    // When set, a position event moves this bar again from inside its own notification. It is a
    // plain pointer, so it must be cleared before that bar is destroyed.
    CQZ_ScrollBar* moveOnPosition = nullptr;
    void OnScrollBarPosition(CQZ_Sender* s, const SCROLLINFO* info) override {
        log.push_back("position " + std::to_string(info->nTrackPos) + " id " + std::to_string(s->id));
        // The step of 5 gives the nested move a position of its own: a move to 10 is followed by
        // one to 15, and the two can be told apart in the owner's log.
        if (moveOnPosition != nullptr) moveOnPosition->SetScrollPos(info->nTrackPos + 5);
    }
    void OnScrollBarArrowButton(CQZ_Sender*, const SCROLLINFO* info, bool less) override {
        log.push_back(std::string("arrow ") + (less ? "less " : "more ") + std::to_string(info->nTrackPos));
    }
};

// The bar's control id, which comes back as the sender id in the listener's entries; the expected
// strings spell it out as "id 40".
constexpr UINT kBarId = 40;
constexpr int kThick = 15;

class ScrollBar : public ::testing::Test {
protected:
    // The parent and the listener are declared before the bar, so the bar, which refers to both,
    // would be destroyed first even without TearDown.
    Owner parent;
    Listener listener;
    std::unique_ptr<CQZ_ScrollBar> bar;
    // The part specs built in Design() hold pointers to these three templates. They are members
    // because the record is used after Design() has returned, when locals would be gone. Each call
    // of Design() rewrites the fader and static templates for records made earlier as well.
    QZUniButtonDesign buttonTemplate;
    QZFaderDesign faderTemplate;
    QZStaticDesign staticTemplate;

    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        plat::desktop::ResetInput();
        // The parent must be visible itself, since IsWindowVisible answers true for a child only
        // when its ancestors are visible too. A fatal failure here makes the framework skip the
        // test body.
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    }
    void TearDown() override {
        // The bar goes first, while the parent that holds its window and parts still exists.
        bar.reset();
        parent.DestroyWindow();
        plat::desktop::ResetInput();
    }
    // A bar with both buttons, a fader and the statics, all new windows; a
    // horizontal bar lies at (20, 100) 200 long, a vertical one at (300, 20).
    QZScrollBarDesign Design(bool vertical, uint32_t flags, int length = 200) {
        // Starts from a default record, so nothing set for an earlier bar of the same test carries
        // over.
        faderTemplate = QZFaderDesign{};
        faderTemplate.options = QZF_OPT_INIT;
        faderTemplate.flags = vertical ? 0 : QZF_HORIZONTAL;
        staticTemplate = QZStaticDesign{};
        QZScrollBarDesign d;
        d.options = QZSB_OPT_CREATE | QZSB_OPT_INIT | QZSB_OPT_CREATEQZCONTROLS | QZSB_OPT_BUTTONLESS |
                    QZSB_OPT_BUTTONMORE | QZSB_OPT_FADERSCROLL | QZSB_OPT_STATICS;
        // The record takes edges, not a size: with length 200 the horizontal bar is {20, 100, 220,
        // 115} and the vertical one {300, 20, 315, 220}. Many expected numbers in the tests come
        // from these.
        const RECT r = vertical ? RECT{300, 20, 300 + kThick, 20 + length} : RECT{20, 100, 20 + length, 100 + kThick};
        d.designer[0] = WS_CHILD | WS_VISIBLE;
        d.designer[1] = static_cast<uint32_t>(r.left);
        d.designer[2] = static_cast<uint32_t>(r.top);
        d.designer[3] = static_cast<uint32_t>(r.right);
        d.designer[4] = static_cast<uint32_t>(r.bottom);
        d.flags = QZSB_FLAG_USEQZCONTROLS | QZSB_FLAG_NO_QZCONTROL_MESSAGES |
                  (vertical ? QZSB_FLAG_VERTICAL : QZSB_FLAG_HORIZONTAL) | flags;
        // The array counts from 0 while the part indexes count from 1: entries 0 and 1 are the
        // buttons, 2 the fader, 3 and 4 the end statics.
        for (int i = 0; i < 5; ++i) {
            QZChildControlSpec& e = d.parts[i];
            e.style = WS_CHILD | WS_VISIBLE;
            // The buttons and statics bring their real size. The fader's 1 by 1 is only a start,
            // as the bar stretches it over the space between the buttons.
            e.rect = i == 2 ? RECT{0, 0, 1, 1} : RECT{0, 0, kThick, kThick};
            e.design = i < 2 ? static_cast<const void*>(&buttonTemplate)
                       : i == 2 ? static_cast<const void*>(&faderTemplate)
                                : static_cast<const void*>(&staticTemplate);
        }
        return d;
    }
    // Can be called again within a test: the assignment destroys the previous bar with its parts,
    // so pointers taken from it earlier must not be used afterwards.
    void Make(bool vertical, uint32_t flags = 0, int length = 200) {
        bar = std::make_unique<CQZ_ScrollBar>();
        const QZScrollBarDesign d = Design(vertical, flags, length);
        ASSERT_EQ(bar->Create(&parent, kBarId, &d), 1);
        parent.bar = bar->m_hWnd;
        // Added after Create, so nothing that happens while the bar is made reaches the listener
        // log. With mask 0 the tests receive both the position and the arrow events.
        bar->AddListenerForEvents(&listener, 0);
    }
    void SetInfo(int minimum, int maximum, UINT page, int position) {
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = SIF_ALL;
        info.nMin = minimum;
        info.nMax = maximum;
        info.nPage = page;
        info.nPos = position;
        bar->SetScrollInfo(&info, TRUE);
    }
    static void Pump() {
        MSG msg{};
        // The count limits the loop, so a window that keeps posting messages to itself cannot hang
        // the test.
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) ::DispatchMessage(&msg);
    }
    Log Take() {
        // Posted messages are dispatched first, so their effects are in the logs before these are
        // read.
        Pump();
        Log all = parent.log;
        // The listener's entries follow all of the owner's, whatever the real order was. Expected
        // lists must therefore name the "h" or "v" entries first, and they prove nothing about the
        // order between the two logs.
        all.insert(all.end(), listener.log.begin(), listener.log.end());
        parent.log.clear();
        listener.log.clear();
        return all;
    }
    static RECT InParent(const CWnd* w) {
        // MapWindowPoints treats the rectangle as two points, hence the cast and the count of 2.
        // It turns the screen coordinates of GetWindowRect into those of the parent's client area,
        // where the parts are laid out.
        RECT r{};
        ::GetWindowRect(w->m_hWnd, &r);
        ::MapWindowPoints(nullptr, ::GetParent(w->m_hWnd), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // The coordinates are relative to the clicked window. Both messages are sent, not posted, so
    // the handlers have finished when this returns, and the release ends the press before the next
    // step.
    void Click(const CWnd* w, int x, int y) {
        ::SendMessage(w->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        ::SendMessage(w->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    }
    void ClickButton(bool less) { Click(bar->GetButton(less), 5, 5); }
    // A click on the fader's track at the given end (far from a thumb in the middle).
    void ClickTrack(bool nearMinimumX) {
        const RECT f = InParent(bar->GetFader());
        const bool vertical = bar->IsVertical();
        const int length = vertical ? f.bottom - f.top : f.right - f.left;
        // Two pixels inside either end. A 200 long bar leaves a fader of 200 - 2 * 15 = 170, so
        // the far click lands at 167. For a vertical bar true means the top, which is the fader's
        // maximum, since its values run upward.
        const int at = nearMinimumX ? 2 : length - 3;
        if (vertical) Click(bar->GetFader(), 5, at);
        else Click(bar->GetFader(), at, 5);
    }
};

TEST_F(ScrollBar, MakesItsFivePartsAsSiblingsAroundTheHiddenBar) {
    Make(false);
    // The design asks for WS_VISIBLE, yet a skinned bar hides its own window and leaves the
    // display to the parts.
    EXPECT_FALSE(::IsWindowVisible(bar->m_hWnd)) << "the Windows bar stays hidden";
    std::vector<UINT> ids;
    for (int i = 1; i <= 5; ++i) {
        CWnd* part = bar->GetPart(i);
        ASSERT_NE(part, nullptr) << i;
        ASSERT_NE(part->m_hWnd, nullptr) << i;
        EXPECT_EQ(::GetParent(part->m_hWnd), parent.m_hWnd);
        ids.push_back(static_cast<UINT>(::GetDlgCtrlID(part->m_hWnd)));
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        EXPECT_NE(ids[i], kBarId);
        for (size_t j = i + 1; j < ids.size(); ++j) EXPECT_NE(ids[i], ids[j]) << "every part its own free id";
    }
    // The bar spans 20 to 220, so the less button takes 20 to 35, the fader 35 to 205 and the more
    // button 205 to 220. The statics lie outside that span, touching its two ends.
    EXPECT_EQ(InParent(bar->GetButton(true)).left, 20);
    EXPECT_EQ(InParent(bar->GetButton(false)).left, 220 - kThick);
    const RECT f = InParent(bar->GetFader());
    EXPECT_EQ(f.left, 20 + kThick);
    EXPECT_EQ(f.right, 220 - kThick);
    EXPECT_EQ(InParent(bar->GetStatic(true)).right, 20) << "the less static ends where the less button starts";
    EXPECT_EQ(InParent(bar->GetStatic(false)).left, 220);

    // The vertical bar also runs from 20 to 220, now along y, so the same numbers return as tops
    // and bottoms.
    Make(true);
    const RECT vf = InParent(bar->GetFader());
    EXPECT_EQ(vf.top, 20 + kThick);
    EXPECT_EQ(vf.bottom, 220 - kThick);
    EXPECT_EQ(InParent(bar->GetButton(false)).top, 220 - kThick);
    EXPECT_EQ(InParent(bar->GetStatic(true)).bottom, 20);
    EXPECT_EQ(InParent(bar->GetStatic(false)).top, 220);

    // Valid indexes are 1 to 5. Outside them the answer is null even when creation is asked for.
    EXPECT_EQ(bar->GetPart(0), nullptr);
    EXPECT_EQ(bar->GetPart(6), nullptr);
    EXPECT_EQ(bar->GetPart(-1, true), nullptr);
}

// Range, page and position → the fader's range, default, position, thumb
// percentage and page step; sums and products in 64 bits.
TEST_F(ScrollBar, MirrorsRangePageAndPositionOntoTheFader) {
    struct Case {
        const char* name;
        bool vertical;
        int minimum, maximum;
        UINT page;
        int position;
        long faderMin, faderMax, faderDefault, faderPos;
        double percent;
    };
    // The fader's maximum is the last reachable position, maximum - page + 1: 100 - 10 + 1 = 91.
    // Its default is the middle, (0 + 91) / 2 = 45, and the thumb takes page * 100 / (maximum -
    // minimum + 1) percent, here 1000 / 101. A vertical bar is mirrored: position 0 is at the top,
    // where the fader has 91. The large cases guard the arithmetic: a page above 42,949,672 times
    // 100 no longer fits 32 bits, and the full int range has 2^32 positions.
    const Case cases[] = {
        {"vertical 0..100 page 10", true, 0, 100, 10, 0, 0, 91, 45, 91, 1000.0 / 101.0},
        {"horizontal 0..100 page 10", false, 0, 100, 10, 30, 0, 91, 45, 30, 1000.0 / 101.0},
        {"negative range", false, -50, 49, 20, -10, -50, 30, -10, -10, 20.0},
        // The window keeps the page within the range: 51 of 51.
        {"page beyond the range", false, 0, 50, 80, 0, 0, 0, 0, 0, 100.0},
        {"page above 42,949,672", false, 0, 99999999, 50000000, 0, 0, 50000000, 25000000, 0, 50.0},
        {"the whole int span", false, INT_MIN, INT_MAX, 0x80000000u, 0, INT_MIN, 0, INT_MIN / 2, 0, 50.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.vertical);
        SetInfo(c.minimum, c.maximum, c.page, c.position);
        const CQZ_Fader* fader = bar->GetFader();
        EXPECT_EQ(fader->GetMin(), c.faderMin);
        EXPECT_EQ(fader->GetMax(), c.faderMax);
        EXPECT_EQ(fader->GetDefault(), c.faderDefault);
        EXPECT_EQ(fader->GetPos(), c.faderPos);
        EXPECT_NEAR(fader->GetThumbSizePercent(), c.percent, 1e-3);
        // The page is read back rather than taken from the case, because the window may reduce it:
        // 80 in a range of 51 positions is kept as 51.
        SCROLLINFO kept{};
        kept.cbSize = sizeof(kept);
        bar->GetScrollInfo(&kept, SIF_ALL);
        EXPECT_EQ(fader->GetPageSize(), static_cast<long>(kept.nPage)) << "the page the window keeps";
        EXPECT_EQ(Take(), Log{}) << "mirroring reports nothing";
    }
    // Page 0 keeps the thumb and the page step of before.
    Make(true);
    SetInfo(0, 100, 10, 0);
    SetInfo(0, 200, 0, 0);
    // With page 0 the same formula gives 200 - 0 + 1 = 201, one past the range's maximum.
    EXPECT_EQ(bar->GetFader()->GetMax(), 201);
    EXPECT_NEAR(bar->GetFader()->GetThumbSizePercent(), 1000.0 / 101.0, 1e-3);
    EXPECT_EQ(bar->GetFader()->GetPageSize(), 10);
}

// Arrow presses and track clicks as the user makes them; the end rules of
// the owner-driven mode (horizontal left steps are sent even at the end).
TEST_F(ScrollBar, SendsLinePageAndThumbMessagesWithTheEndRules) {
    struct Case {
        const char* name;
        bool vertical;
        uint32_t flags;
        int position;
        // 0 less button, 1 more button, 2 track near the left or top, 3 near
        // the right or bottom; 4 and 5 the fader's page asks toward its
        // minimum and maximum where the thumb covers the end of the track.
        int action;
        // In the order of Take(): the owner's messages, then the listener's events.
        Log expected;
        int positionAfter;
    };
    const std::string h = "h ", v = "v ";
    // Without QZSB_FLAG_NOINTERNALUPDATE an arrow moves the bar itself, so the owner gets a thumb
    // message (code 4) with the new position and the listener a position event before the arrow
    // event. With the flag the owner is only asked for a line or page. This owner does not answer
    // by moving the bar, so the position stays. The arrow event comes even where no message is
    // sent. 91 is the last position for 0..100 with page 10.
    const Case cases[] = {
        {"h less moves the fader", false, 0, 30, 0, {"h 4 29", "position 29 id 40", "arrow less 29"}, 29},
        {"h more moves the fader", false, 0, 30, 1, {"h 4 31", "position 31 id 40", "arrow more 31"}, 31},
        {"v less steps up", true, 0, 30, 0, {"v 4 29", "position 29 id 40", "arrow less 29"}, 29},
        {"v more steps down", true, 0, 30, 1, {"v 4 31", "position 31 id 40", "arrow more 31"}, 31},
        {"h less at the left end", false, 0, 0, 0, {"arrow less 0"}, 0},
        {"owner: h line left at the end", false, QZSB_FLAG_NOINTERNALUPDATE, 0, 0, {"h 0 0", "arrow less 0"}, 0},
        {"owner: h line right", false, QZSB_FLAG_NOINTERNALUPDATE, 30, 1, {"h 1 0", "arrow more 30"}, 30},
        {"owner: h line right at the end", false, QZSB_FLAG_NOINTERNALUPDATE, 91, 1, {"arrow more 91"}, 91},
        {"owner: v line up", true, QZSB_FLAG_NOINTERNALUPDATE, 30, 0, {"v 0 0", "arrow less 30"}, 30},
        {"owner: v line up at the top", true, QZSB_FLAG_NOINTERNALUPDATE, 0, 0, {"arrow less 0"}, 0},
        {"owner: v line down at the bottom", true, QZSB_FLAG_NOINTERNALUPDATE, 91, 1, {"arrow more 91"}, 91},
        {"owner: h page left at the end", false, QZSB_FLAG_NOINTERNALUPDATE, 0, 4, {"h 2 0"}, 0},
        {"owner: h page right", false, QZSB_FLAG_NOINTERNALUPDATE, 40, 3, {"h 3 0"}, 40},
        {"owner: h page right at the end", false, QZSB_FLAG_NOINTERNALUPDATE, 91, 5, {}, 91},
        {"owner: v page up", true, QZSB_FLAG_NOINTERNALUPDATE, 40, 2, {"v 2 0"}, 40},
        {"owner: v page up at the top", true, QZSB_FLAG_NOINTERNALUPDATE, 0, 5, {}, 0},
        {"owner: v page down at the bottom", true, QZSB_FLAG_NOINTERNALUPDATE, 91, 4, {}, 91},
        {"owner: v page down", true, QZSB_FLAG_NOINTERNALUPDATE, 40, 3, {"v 3 0"}, 40},
        {"no messages", false, QZSB_FLAG_NO_MESSAGES, 30, 1, {"position 31 id 40", "arrow more 31"}, 31},
        {"no messages, owner mode", false, QZSB_FLAG_NO_MESSAGES | QZSB_FLAG_NOINTERNALUPDATE, 30, 0,
         {"arrow less 30"}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.vertical, c.flags);
        SetInfo(0, 100, 10, c.position);
        // Discards whatever creation and SetInfo logged, so the comparison covers the action
        // alone.
        Take();
        if (c.action <= 1) {
            ClickButton(c.action == 0);
        } else if (c.action <= 3) {
            ClickTrack(c.action == 2);
        } else {
            // The fader asks before its own (clamped) page step; the answer
            // lets it step exactly when the owner was not asked.
            CQZ_Sender sender(bar->GetFader(), 0);
            const bool sent = !c.expected.empty();
            // The sign is in fader values. For a horizontal bar -10 means left, but for a vertical
            // one it means down, since the fader's minimum is at the bottom; this is why the
            // vertical case at the top uses +10. A false answer holds the fader back because the
            // owner was asked instead.
            EXPECT_EQ(bar->OnFaderPageStep(&sender, c.action == 4 ? -10 : 10), !sent);
        }
        EXPECT_EQ(Take(), c.expected);
        SCROLLINFO info{};
        info.cbSize = sizeof(info);
        bar->GetScrollInfo(&info, SIF_ALL);
        // Both fields are checked, since the events report nTrackPos while other callers may read
        // nPos; after a finished step they must agree.
        EXPECT_EQ(info.nTrackPos, c.positionAfter);
        EXPECT_EQ(info.nPos, c.positionAfter);
    }
}

TEST_F(ScrollBar, ATrackClickPagesTheFaderByThePageWhenNotAskingTheOwner) {
    Make(false);
    SetInfo(0, 100, 10, 40);
    Take();
    ClickTrack(false);
    // One page on from 40 is 50. No arrow event appears, as no button took part.
    EXPECT_EQ(Take(), (Log{"h 4 50", "position 50 id 40"}));
    Make(true);
    SetInfo(0, 100, 10, 40);
    Take();
    ClickTrack(false);  // below the thumb: down the page
    // On the vertical bar position 40 is fader value 91 - 40 = 51. The click below the thumb takes
    // a page off, 41, which maps back to position 91 - 41 = 50.
    EXPECT_EQ(Take(), (Log{"v 4 50", "position 50 id 40"}));
}

TEST_F(ScrollBar, SetScrollPosReportsOnlyRealChangesAndListenersAreNotReentered) {
    Make(true);
    SetInfo(0, 100, 10, 0);
    Take();
    // The result is the position before the call, not the new one.
    EXPECT_EQ(bar->SetScrollPos(20), 0);
    EXPECT_EQ(Take(), (Log{"v 4 20", "position 20 id 40"}));
    EXPECT_EQ(bar->SetScrollPos(20), 20);
    EXPECT_EQ(Take(), Log{}) << "the same position";
    // The vertical mirror again: 0 + 91 - 20 = 71.
    EXPECT_EQ(bar->GetFader()->GetPos(), 71);
    EXPECT_EQ(bar->SetScrollPos(500), 20);
    EXPECT_EQ(Take(), (Log{"v 4 91", "position 91 id 40"})) << "clamped to the last page";

    // A listener that moves the bar again: the owner hears both, the
    // listeners only the first.
    listener.moveOnPosition = bar.get();
    bar->SetScrollPos(10);
    EXPECT_EQ(Take(), (Log{"v 4 10", "v 4 15", "position 10 id 40"}));
    // The next Make() destroys the bar this points to, so the pointer has to be cleared first.
    listener.moveOnPosition = nullptr;
    // The nested move wins: the bar rests at 15 although the listeners were told only of 10. A
    // listener that moves the bar cannot rely on a second event.
    EXPECT_EQ(bar->GetScrollPos(), 15);

    Make(false, QZSB_FLAG_NO_MESSAGES);
    SetInfo(0, 100, 10, 0);
    Take();
    bar->SetScrollPos(7);
    // The flag silences the messages to the owner alone; listeners still hear of the change.
    EXPECT_EQ(Take(), (Log{"position 7 id 40"}));
}

TEST_F(ScrollBar, HidesDynamicallyAndShowAnswersThePreviousCommand) {
    Make(false, QZSB_FLAG_DYNAMICHIDE);
    SetInfo(0, 100, 10, 0);
    // A fresh bar answers SW_SHOWNORMAL, the initial value of the remembered command.
    EXPECT_EQ(bar->Show(SW_SHOW), SW_SHOWNORMAL);
    EXPECT_TRUE(bar->IsVisible());
    // The range 0..50 has 51 positions and the page covers them all, so there is nothing to scroll
    // and the parts are hidden. The next SetInfo leaves room to scroll and brings them back.
    SetInfo(0, 50, 80, 0);
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(::IsWindowVisible(bar->GetPart(i)->m_hWnd)) << i;
    SetInfo(0, 100, 10, 0);
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(::IsWindowVisible(bar->GetPart(i)->m_hWnd)) << i;

    // The answer is still SW_SHOW: hiding and showing by range in between did not replace the
    // command remembered from the last Show().
    EXPECT_EQ(bar->Show(SW_HIDE), SW_SHOW);
    EXPECT_FALSE(bar->IsVisible());
    EXPECT_EQ(bar->Show(SW_SHOW), SW_HIDE);
    EXPECT_TRUE(bar->IsVisible());
    EXPECT_FALSE(::IsWindowVisible(bar->m_hWnd)) << "the Windows bar is never shown while skinned";

    // Without the flag a full page keeps the parts.
    Make(false);
    SetInfo(0, 50, 80, 0);
    EXPECT_TRUE(::IsWindowVisible(bar->GetFader()->m_hWnd));
}

TEST_F(ScrollBar, MovesItsPartsWithItAndRelaysThemOutOnlyWithAnOrientationFlag) {
    Make(false);
    const RECT before = InParent(bar->GetButton(false));
    ::MoveWindow(bar->m_hWnd, 30, 110, 200, kThick, TRUE);
    // The size is unchanged and the origin goes from (20, 100) to (30, 110), so the parts shift by
    // 10 both ways.
    EXPECT_EQ(InParent(bar->GetButton(false)).top, before.top + 10);
    EXPECT_EQ(InParent(bar->GetButton(false)).left, before.left + 10);
    EXPECT_EQ(InParent(bar->GetButton(true)).left, 30);
    EXPECT_EQ(InParent(bar->GetButton(true)).top, 110);

    ::MoveWindow(bar->m_hWnd, 30, 110, 300, kThick, TRUE);
    // Growing to 300 stretches the fader to 300 - 30 = 270, while the buttons keep their size and
    // the more button moves to 330 - 15 = 315.
    EXPECT_EQ(InParent(bar->GetFader()).right - InParent(bar->GetFader()).left, 300 - 2 * kThick);
    EXPECT_EQ(InParent(bar->GetButton(false)).left, 330 - kThick);

    // Neither orientation flag: nothing is laid out although the parts exist.
    Make(false);
    bar->Init(QZSB_FLAG_USEQZCONTROLS);
    EXPECT_EQ(bar->GetPart(1), nullptr) << "Init drops the parts";
    // A new bar is needed because Init dropped the parts. SetDesignStyle then replaces the flags
    // while the parts stay, which is the state wanted here.
    Make(false);
    bar->SetDesignStyle(QZSB_FLAG_USEQZCONTROLS);
    const RECT fader = InParent(bar->GetFader());
    bar->SetWindowPos(nullptr, 0, 0, 100, kThick, SWP_NOMOVE | SWP_NOZORDER);
    // The bar shrank from 200 to 100, but without an orientation flag the fader's right edge stays
    // where it was.
    EXPECT_EQ(InParent(bar->GetFader()).right, fader.right);
}

TEST_F(ScrollBar, LayoutHostScrollBarsShrinksTheHostByItsBars) {
    Make(false);
    // Make() works on the member, so the finished bar is moved out to let a second one live beside
    // it. The locals end with the test body, before TearDown destroys the parent.
    std::unique_ptr<CQZ_ScrollBar> horizontal = std::move(bar);
    Make(true);
    std::unique_ptr<CQZ_ScrollBar> vertical = std::move(bar);

    RECT client{10, 20, 210, 120};
    EXPECT_TRUE(LayoutHostScrollBars(horizontal.get(), vertical.get(), &client));
    // Each bar takes its thickness of 15 off one edge: the right goes from 210 to 195 and the
    // bottom from 120 to 105.
    EXPECT_EQ(client.right, 210 - kThick);
    EXPECT_EQ(client.bottom, 120 - kThick);
    RECT h = InParent(horizontal.get());
    EXPECT_EQ(h.left, 10);
    EXPECT_EQ(h.top, 120 - kThick);
    // The horizontal bar ends at 195, where the vertical one starts, and the vertical one ends at
    // 105, so the corner square belongs to neither.
    EXPECT_EQ(h.right, 210 - kThick);
    EXPECT_EQ(InParent(horizontal->GetButton(true)).top, 120 - kThick) << "its parts follow";
    RECT v = InParent(vertical.get());
    EXPECT_EQ(v.left, 210 - kThick);
    EXPECT_EQ(v.top, 20);
    EXPECT_EQ(v.bottom, 120 - kThick);

    RECT alone{0, 0, 100, 50};
    EXPECT_TRUE(LayoutHostScrollBars(nullptr, vertical.get(), &alone));
    // With the vertical bar alone only the right edge gives way; the bottom stays at 50.
    EXPECT_EQ(alone.right, 100 - kThick);
    EXPECT_EQ(alone.bottom, 50);
    RECT none{0, 0, 100, 50};
    EXPECT_FALSE(LayoutHostScrollBars(nullptr, nullptr, &none));
    EXPECT_EQ(none.right, 100);
    EXPECT_FALSE(LayoutHostScrollBars(nullptr, nullptr, nullptr));
    // The bars are about to be destroyed with the locals, so the owner must not keep comparing
    // against the old handle.
    parent.bar = nullptr;
}

// The host's region keeps its client area and the margins, less the strips
// of the kind; kinds other than 0, 1 and 3 cut nothing.
TEST_F(ScrollBar, ClipHostScrollBarAreaCutsTheStripsOfItsKind) {
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 10, 10, 120, 80, parent.m_hWnd, nullptr));
    RECT client{};
    ::GetClientRect(host.m_hWnd, &client);
    // Left 2, top 3, right 15, bottom 16. The uncut region is therefore the client width + 2 + 15
    // = + 17 and the client height + 3 + 16 = + 19. Kind 0 drops the 16 at the bottom, kind 1 the
    // 15 at the right, and kind 3 both.
    const RECT margins{2, 3, 15, 16};
    struct Case {
        int kind;
        LONG width, height;
    };
    const Case cases[] = {{0, client.right + 17, client.bottom + 3},
                          {1, client.right + 2, client.bottom + 19},
                          {3, client.right + 2, client.bottom + 3},
                          {2, client.right + 17, client.bottom + 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ClipHostScrollBarArea(host.m_hWnd, c.kind, margins);
        // GetWindowRgn copies into a region that must already exist, hence the empty one made
        // here. The copy belongs to the test, which deletes it after reading its box.
        HRGN region = ::CreateRectRgn(0, 0, 0, 0);
        ASSERT_NE(::GetWindowRgn(host.m_hWnd, region), ERROR);
        RECT box{};
        ::GetRgnBox(region, &box);
        ::DeleteObject(region);
        EXPECT_EQ(box.left, 0);
        EXPECT_EQ(box.top, 0);
        EXPECT_EQ(box.right, c.width);
        EXPECT_EQ(box.bottom, c.height);
    }
    ClipHostScrollBarArea(nullptr, 3, margins);  // no host: nothing
    host.DestroyWindow();
}

// A part that cannot be made is missing and everything skips it.
TEST_F(ScrollBar, MissingPartsAreSkippedAndBadRecordsRefused) {
    // No room for a fader between two buttons.
    Make(false, QZSB_FLAG_NOINTERNALUPDATE, 2 * kThick);
    // The bar is 30 long and the two buttons use all of it, leaving 0 for the fader. Make() has
    // still seen Create return 1.
    EXPECT_EQ(bar->GetFader(), nullptr);
    EXPECT_NE(bar->GetButton(true), nullptr);
    SetInfo(0, 100, 10, 100);
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    bar->GetScrollInfo(&info, SIF_ALL);
    // The clamp from 100 to 91 is the window's own and does not depend on a fader.
    EXPECT_EQ(info.nPos, 91);
    EXPECT_EQ(bar->SetScrollPos(5), 91);
    // Nothing to compare afterwards: the call just has to cope with the missing fader.
    bar->SetThumbSize(50.0f);
    Take();
    ClickButton(false);
    // The event carries track position 0 here, not the 5 set above. As no fader can report its
    // end, the line message goes out.
    EXPECT_EQ(Take(), (Log{"h 1 0", "arrow more 0"})) << "a missing fader is not at a limit";

    CQZ_ScrollBar other;
    const QZScrollBarDesign d = Design(false, 0);
    EXPECT_EQ(other.Create(nullptr, 41, &d), 0);
    EXPECT_EQ(other.Create(&parent, 41, nullptr), 0);
    QZScrollBarDesign subclass = d;
    subclass.options = QZSB_OPT_SUBCLASS;
    // With only the subclass step requested, the parent must already have a child with that id.
    // None has 999, so Create answers 0 and the bar stays without a window.
    EXPECT_EQ(other.Create(&parent, 999, &subclass), 0) << "no such item";
    EXPECT_EQ(other.m_hWnd, nullptr);
    other.CreatePart(3, 50, nullptr, nullptr);
    EXPECT_EQ(other.GetFader(), nullptr);
}

TEST_F(ScrollBar, AnUnskinnedBarIsAPlainScrollBar) {
    bar = std::make_unique<CQZ_ScrollBar>();
    QZScrollBarDesign d = Design(false, 0);
    d.flags = QZSB_FLAG_HORIZONTAL;
    // The bits for the single parts stay set, but without this step and the skin flag no part is
    // made.
    d.options &= ~QZSB_OPT_CREATEQZCONTROLS;
    ASSERT_EQ(bar->Create(&parent, kBarId, &d), 1);
    parent.bar = bar->m_hWnd;
    // The reverse of the skinned bar: here the window itself is what the user sees, so it keeps
    // the visible style of its record.
    EXPECT_TRUE(::IsWindowVisible(bar->m_hWnd));
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(bar->GetPart(i), nullptr) << "no parts unskinned";
    SetInfo(0, 100, 10, 20);
    EXPECT_EQ(bar->SetScrollPos(30), 20);
    EXPECT_EQ(bar->GetScrollPos(), 30);
    // parent.bar is set, so a message to the owner would have been logged: moving a plain bar by
    // code sends none. No listener was added to this bar.
    EXPECT_EQ(Take(), Log{});
    bar->Show(SW_HIDE);
    EXPECT_FALSE(bar->IsVisible());
}

}  // namespace scroll_bar_test
