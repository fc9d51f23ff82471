/*
 * Tests the free layout functions in two settings: without a usable manager, where they have to
 * answer neutrally, and in front of a real CLayoutWndManager loaded from layout files. A small
 * services object hands out whichever manager a test puts in it, and the fixture uninstalls it
 * afterwards. Two further tests cover the comparison of layout kinds and the carrying of
 * rectangles between monitors, which need no manager.
 */
#include "layout/services/layout_service_functions.h"

#include <gtest/gtest.h>

#include <memory>

#include "layout/calculators/tests/layout_screen_fixture.h"
#include "layout/layout_services.h"
#include "layout/manager/layout_manager.h"

namespace layout_service_functions_test {

using namespace layout_test;

// Hands out the pointer as it stands and does not own it, so a test can exchange the manager while
// the services stay installed.
struct InstalledManager : ILayoutServices {
    ILayoutWndManager* GetLayoutManager() override { return manager; }
    ILayoutWndManager* manager = nullptr;
};

class ServiceFunctionsTest : public LayoutScreenTest {
protected:
    // The services objects are locals of the test bodies. Uninstalling here keeps the next test
    // from reaching one that is gone.
    ~ServiceFunctionsTest() override { InstallLayoutServices(nullptr); }
};

TEST_F(ServiceFunctionsTest, EveryFunctionAnswersNeutrallyWithoutAManager) {
    // Also with services installed whose manager is none, or no layout manager.
    FakeLayoutManager fake;
    InstalledManager services;
    // The casts give both elements one type, without which the list's element type could not be
    // deduced. The second is a manager of another class, which the dynamic_cast turns into null.
    for (ILayoutWndManager* installed : {static_cast<ILayoutWndManager*>(nullptr), static_cast<ILayoutWndManager*>(&fake)}) {
        services.manager = installed;
        InstallLayoutServices(&services);
        SCOPED_TRACE(installed != nullptr ? "other manager" : "no manager");
        EXPECT_EQ(GetAppLayoutManager(), nullptr);
        EXPECT_EQ(GetCurrentLayoutNumber(), LAYOUT_NUM_DEFAULT);
        EXPECT_EQ(GetReturnLayoutNumber(), LAYOUT_NUM_DEFAULT);
        // Setting without a manager must not be remembered anywhere, as the next read shows.
        SetReturnLayoutNumber(3);
        EXPECT_EQ(GetReturnLayoutNumber(), LAYOUT_NUM_DEFAULT);
        EXPECT_EQ(GetLayoutVisibleWindows(), 0);
        EXPECT_EQ(GetLayoutOptions(), 0);
        EXPECT_FALSE(ResetCurrentLayoutToPreset());
        EXPECT_FALSE(SelectLayoutByName("_default"));
        EXPECT_FALSE(HasOtherKindOfCurrentLayout());
        EXPECT_EQ(SetLayoutTracking(1), 0);
        EXPECT_EQ(SetLayoutWindowsEditFlag(1), 0);
        // These return nothing to compare; coming back without a manager to call is the test.
        ActivateLayout(0);
        ToggleLayoutKind();
        ReapplyCurrentLayout();
        const RECT r{1, 2, 3, 4};
        ReportLayoutWindowRect(LAYOUT_WINDOW_VISIBLE_VIDEO, &r, 0);
    }
    EXPECT_EQ(LayoutIdForScreen(3), 3);
    EXPECT_TRUE(GetBuiltInLayoutBlock().empty());
}

TEST_F(ServiceFunctionsTest, LayoutKindsCompareByTheEmbeddedAndFreeBits) {
    // The first row differs in 1 ^ 2 = 3 and the second in 0x800, which is no kind bit. 1 and 3
    // differ in one kind bit, and that is enough to make them different here.
    struct Case {
        int32_t a, b;
        bool same;
    } cases[] = {{1, 2, false}, {3, 0x803, true}, {0, 0x800, true}, {1, 3, false}, {2, 2 | 0x10, true}};
    for (const Case& c : cases) EXPECT_EQ(IsSameLayoutKind(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST_F(ServiceFunctionsTest, ARectangleIsCarriedProportionallyOntoTheReferencesMonitor) {
    // Two monitors: the second twice as wide, with a task bar of 40 at the top.
    plat::ui::SetMonitors({layout_test::MonitorAt(RECT{0, 0, 1000, 800}, true),
                           layout_test::MonitorAt(RECT{1000, 0, 3000, 1000}, false, RECT{1000, 40, 3000, 1000})});
    struct Case {
        const char* what;
        RECT reference, rect;
        bool moved;
        RECT expected;
    } cases[] = {
        {"same monitor", {10, 10, 20, 20}, {100, 100, 300, 200}, false, {100, 100, 300, 200}},
        {"reference on none", {-500, -500, -400, -400}, {100, 100, 300, 200}, false, {100, 100, 300, 200}},
        // 100 of 1000 -> 200 of 2000; 100 of 800 -> 120 of 960, +40; size kept.
        {"onto the second", {1500, 500, 1600, 600}, {100, 100, 300, 200}, true, {1200, 160, 1400, 260}},
        // Rounded to the nearest: 333 * 1000 / 2000 = 166.5 -> 167; (333 - 40) * 800 / 960 = 244.2 -> 244.
        {"onto the first", {10, 10, 20, 20}, {1333, 333, 1433, 433}, true, {167, 244, 267, 344}},
        // A rectangle on no monitor stays where it is (its monitor is the reference's).
        {"rect on none", {10, 10, 20, 20}, {-900, -900, -800, -800}, true, {-900, -900, -800, -800}},
    };
    for (const Case& c : cases) {
        // Works on a copy and compares it for the unmoved rows too, so that a false result is
        // shown to leave the rectangle alone.
        RECT r = c.rect;
        EXPECT_EQ(MapRectToMonitor(&c.reference, &r), c.moved) << c.what;
        EXPECT_EQ(RectText(r), RectText(c.expected)) << c.what;
    }
    RECT r{};
    EXPECT_FALSE(MapRectToMonitor(nullptr, &r));
    EXPECT_FALSE(MapRectToMonitor(&r, nullptr));
    MONITORINFO info{};
    EXPECT_FALSE(GetMonitorInfoOf(nullptr, &info));
    // The point lies on the second monitor, whose work area starts 40 below its top edge.
    POINT p{1500, 500};
    ASSERT_TRUE(GetMonitorInfoOf(MonitorFromPoint(p, MONITOR_DEFAULTTONULL), &info));
    EXPECT_EQ(RectText(info.rcWork), "1000,40,3000,1000");
}

TEST_F(ServiceFunctionsTest, TheFunctionsForwardToTheInstalledManager) {
    // The presets differ in the video window, which later tells whose contents the current layout
    // holds.
    PresetFile("Edit.pmly", LayoutHead("LAYOUT_NUM_EDIT", "LAYOUT_WINDOW_VISIBLE_MAINFRAME", "LAYOUT_OPT_EMBEDDED"));
    PresetFile("_default.pmly", LayoutHead("LAYOUT_NUM_EDIT", "LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_VIDEO",
                                           "LAYOUT_OPT_EMBEDDED"));
    // The user's working copy of the edit screen, from before presets were named in it.
    UserFile("0_0.umly", LayoutHead("LAYOUT_NUM_EDIT", "LAYOUT_WINDOW_VISIBLE_MAINFRAME", "LAYOUT_OPT_EMBEDDED"));
    CLayoutWndManager manager;
    // The built-in block is empty, so the layouts come from the files written above.
    manager.Init(GetBuiltInLayoutBlock(), LAYOUT_NUM_EDIT);
    InstalledManager services;
    services.manager = &manager;
    InstallLayoutServices(&services);
    ASSERT_EQ(GetAppLayoutManager(), &manager);
    // Picks the working copy explicitly, so that the checks below do not depend on which layout
    // Init made current.
    for (CLayout* l : manager.GetLayouts())
        if (l->GetName() == "0_0") manager.SetActualLayout(l, LAYOUT_NUM_EDIT);
    ASSERT_EQ(manager.GetCurrentLayout()->GetName(), "0_0");
    EXPECT_EQ(GetCurrentLayoutNumber(), LAYOUT_NUM_EDIT);
    // The main frame alone; the video window is added by the reset below.
    EXPECT_EQ(GetLayoutVisibleWindows(), LAYOUT_WINDOW_VISIBLE_MAINFRAME);
    EXPECT_EQ(GetLayoutOptions() & LAYOUT_OPT_EMBEDDED, LAYOUT_OPT_EMBEDDED);
    // The working copy names no preset yet: the reset takes "_default".
    ASSERT_TRUE(manager.GetCurrentLayout()->GetOriginalPreset().empty());
    EXPECT_TRUE(ResetCurrentLayoutToPreset());
    EXPECT_EQ(GetLayoutVisibleWindows(), LAYOUT_WINDOW_VISIBLE_MAINFRAME | LAYOUT_WINDOW_VISIBLE_VIDEO);
    // The current layout has taken the preset's contents and now names it as its origin.
    EXPECT_EQ(manager.GetCurrentLayout()->GetOriginalPreset(), "_default");
    // Only the embedded kind exists.
    EXPECT_FALSE(HasOtherKindOfCurrentLayout());
    // Unlike in the test without a manager, the number is now kept and read back.
    SetReturnLayoutNumber(LAYOUT_NUM_EDIT);
    EXPECT_EQ(GetReturnLayoutNumber(), LAYOUT_NUM_EDIT);
    // The setters return the previous value, so the first call shows that tracking was on from the
    // start and the second undoes it.
    EXPECT_EQ(SetLayoutTracking(0), 1);
    EXPECT_EQ(SetLayoutTracking(1), 0);
    EXPECT_EQ(SetLayoutWindowsEditFlag(1), 0);
    // Read from the manager itself, to show that the call above reached it and did not just answer
    // 0.
    EXPECT_EQ(manager.GetWindowsEditFlag(), 1);
    EXPECT_EQ(SetLayoutWindowsEditFlag(0), 1);
}

}  // namespace layout_service_functions_test
