/*
 * Checks layout calculation from end to end: each test writes a layout as text, registers test
 * windows with a fake manager, runs a calculation and compares rectangles, phases or return
 * values. Small helpers build the text, and the fixture keeps the manager, the layout and the
 * windows alive together. The large table covers the anchor rules on simulated monitors. The other
 * tests cover the size check, absent parts, the order of windows, saved positions and the layout's
 * bounds. Monitors are set through a global call, so they must be in place before a calculation
 * starts.
 */
#include "layout/calculators/layout_calculators.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layout/calculators/tests/layout_screen_fixture.h"

namespace layout_calculators_test {

using namespace layout_test;

// Joins the symbol names with "|", leaving out any whose value shares a bit with `except`. The
// default 0 shares no bit and so leaves out none.
std::string AllWindows(_tLayoutWndID except = 0) {
    const SymbolTable& ids = WindowIdSymbols();
    std::string all;
    for (size_t i = 0; i < ids.count; ++i)
        if ((ids.symbols[i].value & except) == 0) all += std::string(all.empty() ? "" : "|") + ids.symbols[i].name;
    return all;
}

// A hidden window is missing from `flags` but still named in `allowedWindows`, so it stays allowed
// without being visible.
std::string Head(const char* options, _tLayoutWndID hidden = 0) {
    return "[LAYOUT]\nnumber=LAYOUT_NUM_EDIT\nflags=" + AllWindows(hidden) + "\noptions=" + options +
           "\nallowedWindows=" + AllWindows() + "\n";
}

// The keys must bring their own final newline, because the next section is appended straight after
// them.
std::string Section(const char* window, const std::string& keys) {
    return std::string("[LAYOUT:") + window + "]\n" + keys;
}

// In the tables below, window id 1 goes with the first name and id 2 with the second.
constexpr const char* kMain = "LAYOUT_WINDOW_VISIBLE_MAINFRAME";
constexpr const char* kVideo = "LAYOUT_WINDOW_VISIBLE_VIDEO";
// The four sides on the reference's four sides, each edge by itself.
constexpr const char* kFill = "QZGUI_LEFT, QZGUI_TOP, QZGUI_RIGHT, QZGUI_BOTTOM, QZGUI_SIZEX|QZGUI_SIZEY";
// An align key lists the reference (0 for the screen), the codes for left, top, right and bottom,
// the options, four offsets and a screen width and height.
const std::string kMainFills = Section(kMain, std::string("align000=0, ") + kFill + ", 0, 0, 0, 0, 0, 0\n");

// The rectangle is where the window stands before the calculation; for a screen anchor it also
// picks the monitor.
struct Placed {
    _tLayoutWndID id;
    RECT rect;
};

// Members are destroyed in reverse order, so the windows and the layout go before the manager they
// were given a pointer to.
class CalculatorTest : public LayoutScreenTest {
protected:
    // Reads the layout and registers the windows in the given order.
    CLayout* Make(const std::string& text, const std::vector<Placed>& windows) {
        // Text that cannot be read gives null, and then no window is created. Otherwise the
        // manager gets a plain pointer while the fixture keeps ownership.
        layout = Read(text, &manager);
        if (!layout) return nullptr;
        manager.layouts.push_back(layout.get());
        // The order of the list is the order of registration, which the tests on dependencies rely
        // on.
        for (const Placed& p : windows) owned.push_back(std::make_unique<CTestLayoutWnd>(&manager, p.id, p.rect));
        return layout.get();
    }
    CTestLayoutWnd* Window(_tLayoutWndID id) {
        for (auto& w : owned)
            if (w->GetLayoutID() == id) return w.get();
        return nullptr;
    }

    FakeLayoutManager manager;
    std::unique_ptr<CLayout> layout;
    std::vector<std::unique_ptr<CTestLayoutWnd>> owned;
};

// Each row is a complete setup: monitors, layout text and windows go in, and one window's
// rectangle is checked after a single calculation.
TEST_F(CalculatorTest, AnchorsPlaceWindowsOnTheScreenAndOnEachOther) {
    const RECT onPrimary{0, 0, 800, 600};
    // The work area ends at 984 on a monitor 1024 high, so a result's bottom edge tells which of
    // the two areas was used.
    const auto one = std::vector<plat::ui::Monitor>{layout_test::MonitorAt({0, 0, 1280, 1024}, true, {0, 0, 1280, 984})};
    // The second monitor is lower than the first, so the virtual screen is 3840 x 1200 while
    // filling the second gives {1920, 0, 3840, 1080}.
    const auto two = std::vector<plat::ui::Monitor>{layout_test::MonitorAt({0, 0, 1920, 1200}, true), layout_test::MonitorAt({1920, 0, 3840, 1080})};
    const auto wide = std::vector<plat::ui::Monitor>{layout_test::MonitorAt({0, 0, 1920, 1200}, true)};
    // Only the start of a key: each row adds the side codes, options, offsets and screen size.
    const std::string videoOnMain = std::string("align000=") + kMain + ", ";
    struct Case {
        const char* what;
        std::vector<plat::ui::Monitor> monitors;
        std::string text;
        std::vector<Placed> windows;
        _tLayoutWndID id;
        // False means the window must be absent from the results; `want` is then not looked at.
        bool placed;
        RECT want;
    };
    // Offsets are subtracted from the edge they belong to. With -10, -10, 10, 10 on a work area of
    // 1280 x 984, left is 0 + 10 and right is 1280 - 10, giving {10, 10, 1270, 974}. A right side
    // tied to the reference's left edge works alike: -330 puts it at 330. In the maximum size row
    // the corner lands on 3, 4 and the size is cut to 200 x 100, hence {3, 4, 203, 104}.
    const Case cases[] = {
        {"a screen anchor takes the work area of the window's monitor", one, Head("LAYOUT_OPT_EMBEDDED") + kMainFills,
         {{1, onPrimary}}, 1, true, {0, 0, 1280, 984}},
        {"LAYOUT_CENTER_SCREEN takes the whole monitor", one,
         Head("LAYOUT_OPT_EMBEDDED") + Section(kMain, std::string("align000=0, ") + kFill + "|LAYOUT_CENTER_SCREEN, 0, 0, 0, 0, 0, 0\n"),
         {{1, onPrimary}}, 1, true, {0, 0, 1280, 1024}},
        {"offsets move the edges", one,
         Head("LAYOUT_OPT_EMBEDDED") + Section(kMain, std::string("align000=0, ") + kFill + ", -10, -10, 10, 10, 0, 0\n"),
         {{1, onPrimary}}, 1, true, {10, 10, 1270, 974}},
        {"a window on the second monitor fills that one", two,
         Head("LAYOUT_OPT_EMBEDDED") + Section(kVideo, std::string("align000=0, ") + kFill + ", 0, 0, 0, 0, 0, 0\n"),
         {{1, onPrimary}, {2, {2000, 100, 2400, 400}}}, 2, true, {1920, 0, 3840, 1080}},
        {"DEFAULT_ON_SECONDARY_MONITOR takes the display nearest the primary", two,
         Head("LAYOUT_OPT_EMBEDDED") + Section(kVideo, std::string("flags=LAYOUT_WND_FLAG_DEFAULT_ON_SECONDARY_MONITOR\nalign000=0, ") +
                                                           kFill + ", 0, 0, 0, 0, 0, 0\n"),
         {{1, onPrimary}, {2, {100, 100, 400, 400}}}, 2, true, {1920, 0, 3840, 1080}},
        {"a window anchored to the main frame, registered before it", wide,
         Head("LAYOUT_OPT_EMBEDDED") + kMainFills +
             Section(kVideo, videoOnMain + "QZGUI_LEFT, QZGUI_TOP, QZGUI_LEFT, QZGUI_TOP, QZGUI_SIZEX|QZGUI_SIZEY, -10, -20, -330, -260, 0, 0\n"),
         {{2, {5, 5, 50, 50}}, {1, onPrimary}}, 2, true, {10, 20, 330, 260}},
        {"centring on the reference keeps the size", one,
         Head("LAYOUT_OPT_EMBEDDED") + Section(kMain, std::string("align000=0, ") + kFill + "|LAYOUT_CENTER_SCREEN, 0, 0, 0, 0, 0, 0\n") +
             Section(kVideo, "defaultPosition=0, 0, 400, 300\n" + videoOnMain + "0, 0, 0, 0, LAYOUT_CENTERX|LAYOUT_CENTERY, 0, 0, 0, 0, 0, 0\n"),
         {{1, onPrimary}, {2, {0, 0, 10, 10}}}, 2, true, {440, 362, 840, 662}},
        {"LAYOUT_OBSERVE_WORKAREA narrows a window wider than the work area", one,
         Head("LAYOUT_OPT_EMBEDDED") + kMainFills +
             Section(kVideo, "defaultPosition=0, 0, 1500, 900\n" + videoOnMain + "QZGUI_LEFT, QZGUI_TOP, 0, 0, LAYOUT_OBSERVE_WORKAREA, 0, 0, 0, 0, 0, 0\n"),
         {{1, onPrimary}, {2, {0, 0, 10, 10}}}, 2, true, {0, 0, 1280, 900}},
        {"LAYOUT_MAX_SCREEN covers the virtual screen", two,
         Head("LAYOUT_OPT_EMBEDDED") + kMainFills + Section(kVideo, videoOnMain + "0, 0, 0, 0, LAYOUT_MAX_SCREEN, 0, 0, 0, 0, 0, 0\n"),
         {{1, onPrimary}, {2, {0, 0, 10, 10}}}, 2, true, {0, 0, 3840, 1200}},
        {"alignScreenRes for 1920 x 1080 replaces align000 on 1920 x 1200 (same width)", wide,
         Head("LAYOUT_OPT_EMBEDDED") + Section(kMain, std::string("align000=0, ") + kFill + ", 0, 0, 0, 0, 0, 0\nalignScreenRes000=0, " +
                                                          kFill + ", -5, -5, 5, 5, 1920, 1080\n"),
         {{1, onPrimary}}, 1, true, {5, 5, 1915, 1195}},
        {"alignScreenRes for another screen is not taken", one,
         Head("LAYOUT_OPT_EMBEDDED") + Section(kMain, std::string("align000=0, ") + kFill + "|LAYOUT_CENTER_SCREEN, 0, 0, 0, 0, 0, 0\nalignScreenRes000=0, " +
                                                          kFill + ", -5, -5, 5, 5, 1920, 1080\n"),
         {{1, onPrimary}}, 1, true, {0, 0, 1280, 1024}},
        {"an anchor to a hidden window takes the alternate of its number", wide,
         Head("LAYOUT_OPT_EMBEDDED", LAYOUT_WINDOW_VISIBLE_BIN) + kMainFills +
             Section(kVideo, std::string("align000=LAYOUT_WINDOW_VISIBLE_BIN, ") + kFill + ", 0, 0, 0, 0, 0, 0\nalignAlternate000=" +
                                 kMain + ", " + kFill + ", -7, -7, 7, 7, 0, 0\n"),
         {{1, onPrimary}, {2, {0, 0, 10, 10}}, {0x8000, {0, 0, 10, 10}}}, 2, true, {7, 7, 1913, 1193}},
        {"two screen anchors: the first (whole monitor) decides for the second", one,
         Head("LAYOUT_OPT_EMBEDDED") + Section(kMain, std::string("align000=0, ") + kFill + "|LAYOUT_CENTER_SCREEN, 0, 0, 0, 0, 0, 0\n") +
             Section(kVideo, std::string("align000=0, ") + kFill + ", 0, 0, 0, 0, 0, 0\n"),
         {{1, onPrimary}, {2, {0, 0, 10, 10}}}, 2, true, {0, 0, 1280, 1024}},
        {"two screen anchors: the first (work area) decides for the second", one,
         Head("LAYOUT_OPT_EMBEDDED") + kMainFills +
             Section(kVideo, std::string("align000=0, ") + kFill + "|LAYOUT_CENTER_SCREEN, 0, 0, 0, 0, 0, 0\n"),
         {{1, onPrimary}, {2, {0, 0, 10, 10}}}, 2, true, {0, 0, 1280, 984}},
        {"aspect ratio 1.5 on a content 300 high makes it 450 wide", wide,
         Head("LAYOUT_OPT_EMBEDDED") + kMainFills +
             Section(kVideo, "aspectRatio=3:2\ndefaultPosition=0, 0, 600, 300\n" + videoOnMain +
                                 "QZGUI_LEFT, QZGUI_TOP, 0, 0, 0, -10, -10, 0, 0, 0, 0\n"),
         {{1, onPrimary}, {2, {0, 0, 10, 10}}}, 2, true, {10, 10, 460, 310}},
        {"a content without height keeps its width", wide,
         Head("LAYOUT_OPT_EMBEDDED") + kMainFills +
             Section(kVideo, "aspectRatio=3:2\n" + videoOnMain + "QZGUI_LEFT, QZGUI_TOP, QZGUI_RIGHT, QZGUI_TOP, QZGUI_SIZEX|QZGUI_SIZEY, 0, 0, 0, 0, 0, 0\n"),
         {{1, onPrimary}, {2, {0, 0, 10, 10}}}, 2, true, {0, 0, 1920, 0}},
        {"a maximum size cuts width and height, keeping left and top", wide,
         Head("LAYOUT_OPT_EMBEDDED") + kMainFills +
             Section(kVideo, "maxSize=200, 100\n" + videoOnMain + kFill + ", -3, -4, 0, 0, 0, 0\n"),
         {{1, onPrimary}, {2, {0, 0, 10, 10}}}, 2, true, {3, 4, 203, 104}},
        {"an anchor to a window that is not registered is skipped", wide,
         Head("LAYOUT_OPT_EMBEDDED") + kMainFills +
             Section(kVideo, std::string("align000=LAYOUT_WINDOW_VISIBLE_EXPLORER, ") + kFill + ", 0, 0, 0, 0, 0, 0\n"),
         {{1, onPrimary}, {2, {0, 0, 10, 10}}}, 2, false, {}},
    };
    for (const Case& c : cases) {
        // Adds the row's description to any failure inside the loop.
        SCOPED_TRACE(c.what);
        plat::ui::SetMonitors(c.monitors);
        // Make appends to both lists, so without clearing them the windows and layout of the row
        // before would take part again.
        owned.clear();
        manager.layouts.clear();
        CLayout* l = Make(c.text, c.windows);
        // The pointer is used right below, so a null ends the whole test, later rows included.
        ASSERT_NE(l, nullptr);
        LayoutResults results;
        // The value is the same for the row whose video is not placed, since the main frame still
        // is.
        EXPECT_EQ(l->Calculate(&results, 0, nullptr, 0), 0x10105);
        // Checked with count and before the lookup below, because operator[] would insert an empty
        // rectangle for a missing window.
        ASSERT_EQ(results.count(c.id) != 0, c.placed);
        if (c.placed) {
            EXPECT_TRUE(SameRect(results[c.id], c.want)) << RectText(results[c.id]);
        }
        // A window placed for the first time is marked calculated, and that
        // place becomes its saved position.
        _tLayoutWindowInfo info;
        ASSERT_TRUE(l->GetWindowInfo(c.id, &info));
        // A window that was skipped must not be marked, or its untouched position would pass for a
        // calculated one.
        EXPECT_EQ(info.isFirstCalculated, c.placed ? 1 : 0);
        if (c.placed) {
            EXPECT_TRUE(SameRect(info.position, c.want)) << RectText(info.position);
        }
    }
}

// A calculator that records the phases of its size check.
class CRecordingCalculator : public CEmbeddedLayoutCalculator {
public:
    using CEmbeddedLayoutCalculator::CEmbeddedLayoutCalculator;
    // The phase is noted before the real work runs, and the base result is returned unchanged, so
    // recording does not alter the course of the check.
    int32_t ApplyPhase(int32_t phase, LayoutResults* results, const CLayout* previous) override {
        phases.push_back(phase);
        return CEmbeddedLayoutCalculator::ApplyPhase(phase, results, previous);
    }
    std::vector<int32_t> phases;
};

// The main frame counts the passes: each one hands it its rectangle.
class CCountingFrame : public CTestLayoutWnd {
public:
    using CTestLayoutWnd::CTestLayoutWnd;
    // The rectangle is dropped and the base is not called; only the number of calls matters here.
    void ApplyCalculatedRect(const RECT&) override { ++passes; }
    int passes = 0;
};

// The video starts out smaller than its minimum, so each row shows how far the size check goes
// under its options, flags and previous layout.
TEST_F(CalculatorTest, TooSmallWindowsWalkThePhasesAndStopWithinTwentyIterations) {
    plat::ui::SetMonitors({layout_test::MonitorAt({0, 0, 1280, 1024}, true)});
    // The video is 100 x 50 by its anchors and needs 110 x 60.
    const std::string windows = kMainFills + Section(kVideo, "minSize=110, 60\n" + std::string("align000=") + kMain +
                                                               ", QZGUI_LEFT, QZGUI_TOP, QZGUI_LEFT, QZGUI_TOP, QZGUI_SIZEX|QZGUI_SIZEY, "
                                                               "0, 0, -100, -50, 0, 0\n");
    // In these rows the passes equal the number of phases, except that a layout without size check
    // still makes one pass with no phase.
    struct Case {
        const char* what;
        const char* options;
        int32_t flags;
        bool previousFree;
        // With 50 the video refuses its anchored width of 100 each time, which keeps the check in
        // its first phase.
        int videoMaxWidth;  // the video constrains wider rectangles (0: never)
        std::vector<int32_t> phases;
        int passes;
        int32_t result;
    };
    // Where phases ran, the upper half of the result repeats the last one: ending in 0x20000 gives
    // 0x20105, and stopping at the cap in 0x60000 gives 0x60005. Becoming free needs the option,
    // the flag and a previous layout that is not free, so the last two rows each withhold one
    // condition and walk all six phases.
    const Case cases[] = {
        {"no size check: one pass", "LAYOUT_OPT_EMBEDDED", 0, false, 0, {}, 1, 0x10105},
        {"every phase once, in order", "LAYOUT_OPT_EMBEDDED|LAYOUT_OPT_CHECK_WINDOW_SIZES", 0, false, 0,
         {0x60000, 0x30000, 0x40000, 0x50000, 0x70000, 0x10000}, 6, 0x10105},
        {"a window that always constrains holds the first phase until the cap", "LAYOUT_OPT_EMBEDDED|LAYOUT_OPT_CHECK_WINDOW_SIZES",
         0, false, 50, std::vector<int32_t>(20, 0x60000), 20, 0x60005},
        {"FORCE_FREE with flag 0x2 asks to become free", "LAYOUT_OPT_EMBEDDED|LAYOUT_OPT_CHECK_WINDOW_SIZES|LAYOUT_OPT_FORCE_FREE",
         kCalcMayBecomeFree, false, 0, {0x20000}, 1, 0x20105},
        {"coming from a free layout it never does", "LAYOUT_OPT_EMBEDDED|LAYOUT_OPT_CHECK_WINDOW_SIZES|LAYOUT_OPT_FORCE_FREE",
         kCalcMayBecomeFree, true, 0, {0x60000, 0x30000, 0x40000, 0x50000, 0x70000, 0x10000}, 6, 0x10105},
        {"nor without flag 0x2", "LAYOUT_OPT_EMBEDDED|LAYOUT_OPT_CHECK_WINDOW_SIZES|LAYOUT_OPT_FORCE_FREE", 0, false, 0,
         {0x60000, 0x30000, 0x40000, 0x50000, 0x70000, 0x10000}, 6, 0x10105},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        owned.clear();
        // The windows of this test are locals registered straight with the manager, so clearing
        // `owned` alone would not empty its list.
        manager.windows.clear();
        layout = Read(Head(c.options) + windows, &manager);
        ASSERT_TRUE(layout);
        std::unique_ptr<CLayout> previous = Read(Head("LAYOUT_OPT_FREE"), &manager, "Free.pmly");
        // Built anew for each row, which starts the count of passes at zero.
        CCountingFrame frame(&manager, LAYOUT_WINDOW_VISIBLE_MAINFRAME, RECT{0, 0, 800, 600});
        CTestLayoutWnd video(&manager, LAYOUT_WINDOW_VISIBLE_VIDEO, RECT{0, 0, 10, 10});
        // Has to be set before the calculation, as the limit acts while rectangles are being
        // handed out.
        video.maxWidth = c.videoMaxWidth;
        CRecordingCalculator calculator(layout.get());
        LayoutResults results;
        // The free layout is read for each row but passed only where the row asks for it; null
        // stands for no previous layout.
        EXPECT_EQ(calculator.Calculate(&results, c.flags, c.previousFree ? previous.get() : nullptr, 0), c.result);
        EXPECT_EQ(calculator.phases, c.phases);
        EXPECT_EQ(frame.passes, c.passes);
        // Emptied while both local windows still exist, so neither stays listed once the row ends.
        manager.windows.clear();
    }
}

// Covers the ways a calculation can lack something it needs: the main frame, the manager, the
// layout itself or a live window.
TEST_F(CalculatorTest, MissingPartsLeaveTheResultsAlone) {
    // No main frame registered: one pass that places nothing.
    CLayout* l = Make(Head("LAYOUT_OPT_EMBEDDED|LAYOUT_OPT_CHECK_WINDOW_SIZES") + kMainFills, {{2, {0, 0, 10, 10}}});
    ASSERT_NE(l, nullptr);
    // Filled beforehand with an odd rectangle, so that clearing, overwriting or adding an entry
    // would all show.
    LayoutResults results{{LAYOUT_WINDOW_VISIBLE_VIDEO, RECT{1, 2, 3, 4}}};
    EXPECT_EQ(l->Calculate(&results, 0, nullptr, 0), 0x101);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(SameRect(results[LAYOUT_WINDOW_VISIBLE_VIDEO], RECT{1, 2, 3, 4}));

    // A layout without manager, and no layout at all.
    std::unique_ptr<CLayout> orphan = Read(Head("LAYOUT_OPT_EMBEDDED") + kMainFills, nullptr, "Orphan.pmly");
    ASSERT_TRUE(orphan);
    // The same results go in again, and the single entry must survive this call too.
    EXPECT_EQ(orphan->Calculate(&results, 0, nullptr, 0), 0x101);
    EXPECT_EQ(results.size(), 1u);
    // A calculator has to accept a null layout, both when calculating and when asked for its
    // bounds.
    CEmbeddedLayoutCalculator none(nullptr);
    EXPECT_EQ(none.Calculate(&results, 0, nullptr, 0), 0x101);
    EXPECT_TRUE(IsEmptyRect(none.GetBoundingRect()));

    // A window whose window is gone is skipped; the rest is placed.
    CTestLayoutWnd frame(&manager, LAYOUT_WINDOW_VISIBLE_MAINFRAME, RECT{0, 0, 800, 600});
    CTestLayoutWnd gone(&manager, LAYOUT_WINDOW_VISIBLE_EXPLORER, RECT{0, 0, 10, 10});
    // The object stays registered while its window no longer exists, which is the case under test.
    gone.DestroyWindow();
    // Emptied so that the counts below speak for this calculation alone.
    results.clear();
    // The same layout that placed nothing above now succeeds, because a main frame has been
    // registered in the meantime.
    EXPECT_EQ(l->Calculate(&results, 0, nullptr, 0), 0x10105);
    EXPECT_EQ(results.count(LAYOUT_WINDOW_VISIBLE_MAINFRAME), 1u);
    EXPECT_EQ(results.count(LAYOUT_WINDOW_VISIBLE_EXPLORER), 0u);

    // Nothing to go by still gives a rectangle that is not all zero.
    EXPECT_TRUE(SameRect(CEmbeddedLayoutCalculator::GetAnchorRect(nullptr, nullptr, nullptr, nullptr), RECT{0, 0, 1, 1}));
    // The two windows are locals, so the manager's list is emptied before they go out of scope.
    manager.windows.clear();
}

// The text chains the explorer to the video and the video to the main frame, while the fourth
// window has no anchor. Registration runs exactly the other way round, so a correct order can only
// come from sorting.
TEST_F(CalculatorTest, WindowsAreTakenInDependencyOrderThenAnchoredFirst) {
    const std::string text = Head("LAYOUT_OPT_EMBEDDED") + kMainFills +
                             Section(kVideo, std::string("align000=") + kMain + ", " + kFill + ", 0, 0, 0, 0, 0, 0\n") +
                             Section("LAYOUT_WINDOW_VISIBLE_EXPLORER", std::string("align000=") + kVideo + ", " + kFill +
                                                                           ", 0, 0, 0, 0, 0, 0\n");
    // Registered from the free window to the main frame.
    CLayout* l = Make(text, {{0x8000, {0, 0, 10, 10}}, {4, {0, 0, 10, 10}}, {2, {0, 0, 10, 10}}, {1, {0, 0, 800, 600}}});
    ASSERT_NE(l, nullptr);
    CEmbeddedLayoutCalculator calculator(l);
    std::vector<_tLayoutWndID> order;
    for (const auto& s : calculator.GatherSortedWindowInfos()) order.push_back(s.info.id);
    EXPECT_EQ(order, (std::vector<_tLayoutWndID>{LAYOUT_WINDOW_VISIBLE_MAINFRAME, LAYOUT_WINDOW_VISIBLE_VIDEO,
                                                  LAYOUT_WINDOW_VISIBLE_EXPLORER, LAYOUT_WINDOW_VISIBLE_BIN}));
    // So a chain resolves in one pass: the explorer lands on the main frame's place.
    LayoutResults results;
    EXPECT_EQ(calculator.Calculate(&results, 0, nullptr, 0), 0x10105);
    // The main frame fills the screen, the video fills the main frame and the explorer fills the
    // video. Taken in another order, a window would copy a rectangle not yet calculated.
    EXPECT_TRUE(SameRect(results[LAYOUT_WINDOW_VISIBLE_EXPLORER], RECT{0, 0, 1280, 1024}));
    // Flag 0x1 places only the main frame, flag 0x4 everything else.
    results.clear();
    // The return value is not checked here; the entries show which windows took part.
    calculator.Calculate(&results, kCalcOnlyMainFrame, nullptr, 0);
    EXPECT_EQ(results.count(LAYOUT_WINDOW_VISIBLE_MAINFRAME), 1u);
    EXPECT_EQ(results.count(LAYOUT_WINDOW_VISIBLE_VIDEO), 0u);
    results.clear();
    // The video is placed although its reference is left out of this run.
    calculator.Calculate(&results, kCalcNotMainFrame, nullptr, 0);
    EXPECT_EQ(results.count(LAYOUT_WINDOW_VISIBLE_MAINFRAME), 0u);
    EXPECT_EQ(results.count(LAYOUT_WINDOW_VISIBLE_VIDEO), 1u);
}

// The anchors serve only for the first placing; after that the saved position counts.
TEST_F(CalculatorTest, RulesOnlyForDefaultKeepTheSavedPositionOnceCalculated) {
    CLayout* l = Make(Head("LAYOUT_OPT_EMBEDDED") + kMainFills +
                          Section(kVideo, std::string("flags=LAYOUT_WND_FLAG_RULES_ONLY_FOR_DEFAULT\nalign000=") + kMain + ", " + kFill +
                                              ", 0, 0, 0, 0, 0, 0\n"),
                      {{1, {0, 0, 800, 600}}, {2, {0, 0, 10, 10}}});
    ASSERT_NE(l, nullptr);
    LayoutResults results;
    // This first run is needed: it marks the video as calculated, and only then does the saved
    // position win over the anchors.
    l->Calculate(&results, 0, nullptr, 0);
    EXPECT_TRUE(SameRect(results[LAYOUT_WINDOW_VISIBLE_VIDEO], RECT{0, 0, 1280, 1024}));
    // Moved by the user, it stays there although its anchors say otherwise.
    l->SetWindowPosition(LAYOUT_WINDOW_VISIBLE_VIDEO, RECT{100, 100, 300, 200}, 0);
    // Emptied so that the rectangle compared below must come from the second run.
    results.clear();
    l->Calculate(&results, 0, nullptr, 0);
    EXPECT_TRUE(SameRect(results[LAYOUT_WINDOW_VISIBLE_VIDEO], RECT{100, 100, 300, 200}));
}

TEST_F(CalculatorTest, TheBoundsAreTheAnchoredWindowsAtTheirMinimumSizes) {
    // The video follows the main frame's corner; its size is its minimum,
    // its right and bottom sides being free while the frame floats.
    CLayout* l = Make(Head("LAYOUT_OPT_EMBEDDED") + kMainFills +
                          Section(kVideo, std::string("minSize=200, 100\nalign000=") + kMain + ", " + kFill +
                                              ", -10, -10, 10, 10, 0, 0\n"),
                      {{1, {0, 0, 800, 600}}, {2, {0, 0, 10, 10}}});
    ASSERT_NE(l, nullptr);
    // The main frame hangs only on the screen, so it is not counted itself and does not stretch
    // the video. The video keeps its minimum of 200 x 100 and its corner moves from 0, 0 to 10, 10
    // by the offsets, which gives {10, 10, 210, 110}.
    const RECT bounds = l->GetLayoutBounds();
    EXPECT_TRUE(SameRect(bounds, RECT{10, 10, 210, 110})) << RectText(bounds);
    // Without a minimum size a sizing window does not count.
    CLayout* none = Make(Head("LAYOUT_OPT_EMBEDDED") + kMainFills +
                             Section(kVideo, std::string("align000=") + kMain + ", " + kFill + ", -10, -10, 10, 10, 0, 0\n"),
                         {{1, {0, 0, 800, 600}}, {2, {0, 0, 10, 10}}});
    ASSERT_NE(none, nullptr);
    // The video was the only window that could count, so leaving it out makes the union empty.
    EXPECT_TRUE(IsEmptyRect(none->GetLayoutBounds()));
}

}  // namespace layout_calculators_test
