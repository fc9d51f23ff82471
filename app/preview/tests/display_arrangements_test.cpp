// The output arrangements: which of the five the facts of a moment make
// (a table of layout, main frame and preview fixtures over two displays),
// and applying them through the real layout manager, whose presets move the
// video window to the second monitor and back, on scripted monitors and on
// two XRandR monitors of a private X server.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/preview/display_arrangements.h"
#include "app/preview/graphics_window_access.h"
#include "app/preview/tests/arrangement_layout_fixture.h"
#include "engine/video/modes/video_mode.h"
#include "engine/video/modes/video_mode_factory.h"
#include "layout/calculators/tests/layout_screen_fixture.h"
#include "layout/layout_services.h"
#include "layout/manager/layout_manager.h"
#include "layout/records/layout_symbols.h"
#include "platform/afx/app.h"
#include "platform/afx/wnd.h"
#include "platform/ui/monitors.h"
#include "platform/x11/screen.h"
#include "platform/x11/tests/xvfb_server.h"
#include "engine/video/modes/tests/xrandr_monitors.h"

namespace display_arrangements_test {

using plat::ui::Monitor;

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
constexpr int kPanel = 40;  // the work area ends above it

Monitor Screen(int left, bool primary) {
    return Monitor{RECT{left, 0, left + kWidth, kHeight}, RECT{left, 0, left + kWidth, kHeight - kPanel}, primary, ""};
}

DisplayList Displays(int count) {
    std::vector<Monitor> monitors;
    for (int i = 0; i < count; ++i) monitors.push_back(Screen(i * kWidth, i == 0));
    plat::ui::SetMonitors(monitors);
    DisplayList list;
    EnumerateDisplays(&list);
    return list;
}

std::string Text(const RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

class DisplayArrangements : public ::testing::Test {
protected:
    void TearDown() override {
        plat::ui::SetMonitors({});
        SetPendingArrangement(-1);
    }
};

TEST_F(DisplayArrangements, DetectionFollowsLayoutFrameAndPreview) {
    using namespace layout;
    const RECT firstWork{0, 0, kWidth, kHeight - kPanel};
    const RECT bothWork{0, 0, 2 * kWidth, kHeight - kPanel};
    const RECT onSecond{kWidth + 100, 100, kWidth + 500, 400};
    struct Case {
        const char* what;
        int displays;
        int32_t options;
        uint32_t visible;
        RECT frame;
        bool preview;
        RECT previewRect;
        bool fullScreen;
        int32_t kind;
        int expected;
    };
    const uint32_t kVideo = LAYOUT_WINDOW_VISIBLE_MAINFRAME | LAYOUT_WINDOW_VISIBLE_VIDEO;
    const uint32_t kNoVideo = LAYOUT_WINDOW_VISIBLE_MAINFRAME;
    const Case cases[] = {
        {"embedded, covering its work area", 2, LAYOUT_OPT_EMBEDDED, kVideo, firstWork, true, {}, false, 0, 0},
        {"embedded, smaller", 2, LAYOUT_OPT_EMBEDDED, kVideo, RECT{10, 10, 900, 700}, true, {}, false, 0, -1},
        {"one display, overlay default, no video window", 1, LAYOUT_OPT_FREE, kNoVideo, firstWork, true, {}, false,
         kVideoModeOverlay, 1},
        {"one display, DIB default", 1, LAYOUT_OPT_FREE, kNoVideo, firstWork, true, {}, false, kVideoModeVfW, -1},
        {"spanning with the video window", 2, LAYOUT_OPT_FREE, kVideo, bothWork, true, {}, false, 0, 2},
        {"spanning, the video full screen", 2, LAYOUT_OPT_FREE, kVideo, bothWork, true, {}, true, 0, -1},
        {"video full screen on the second display", 2, LAYOUT_OPT_FREE, kVideo, firstWork, false, onSecond, true, 0,
         3},
        {"the same with the main preview on the DIB mode", 2, LAYOUT_OPT_FREE, kVideo, firstWork, true, onSecond,
         true, kVideoModeVfW, -1},
        {"the video on the main frame's display", 2, LAYOUT_OPT_FREE, kVideo, firstWork, false,
         RECT{100, 100, 500, 400}, true, 0, -1},
        {"spanning without video window, overlay default", 2, LAYOUT_OPT_FREE, kNoVideo, bothWork, true, {}, false,
         kVideoModeOverlay, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DisplayArrangementFacts f;
        f.displays = Displays(c.displays);
        f.layoutOptions = c.options;
        f.visibleWindows = c.visible;
        f.mainFrame = c.frame;
        f.hasMainPreview = c.preview;
        f.previewRect = c.previewRect;
        f.previewFullScreen = c.fullScreen;
        f.defaultKind = c.kind;
        EXPECT_EQ(DetectDisplayArrangement(f), c.expected);
    }
}

TEST_F(DisplayArrangements, TheTableAndWhatIsRefused) {
    const char* presets[] = {"_default", "single_tv_out", "multi_max_arr_with_vm", "multi_max_video_on_secondary",
                             "multi_max_arr_without_vm"};
    for (int i = 0; i < kDisplayArrangementCount; ++i) {
        EXPECT_STREQ(DisplayArrangementPreset(i), presets[i]);
        EXPECT_EQ(DisplayArrangementWantsOverlay(i), i == 1 || i == 3 || i == 4) << i;
    }
    EXPECT_EQ(DisplayArrangementPreset(7), nullptr);
    EXPECT_EQ(ApplyDisplayArrangement(7), E_INVALIDARG);
    EXPECT_EQ(ApplyDisplayArrangement(-1), E_INVALIDARG);
    // Without a layout engine no preset can be activated: said, nothing moves.
    EXPECT_EQ(ApplyDisplayArrangement(2), E_FAIL);
    // The overlay mode does not exist here: the default kind stays.
    const int32_t kind = GetDefaultVideoModeKind();
    EXPECT_EQ(SwitchToOverlayMode(), 0);
    EXPECT_EQ(GetDefaultVideoModeKind(), kind);
    // A pending choice is applied once.
    SetPendingArrangement(7);
    EXPECT_EQ(ApplyPendingArrangement(), E_INVALIDARG);
    EXPECT_EQ(GetPendingArrangement(), -1);
    EXPECT_EQ(ApplyPendingArrangement(), S_OK);
}

// ---------------------------------------------------------------------------
// The real layout manager over preset files: a main frame and a video window
// registered with it; the default preset fills the main frame's display and
// places the video window on it, the secondary one fills the display next to
// the primary with the video window.

const char* const kHead =
    "[LAYOUT]\nnumber=LAYOUT_NUM_EDIT\nflags=LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_VIDEO\n"
    "options=LAYOUT_OPT_EMBEDDED\nallowedWindows=0xFFFF\n";
const char* const kFill = "QZGUI_LEFT, QZGUI_TOP, QZGUI_RIGHT, QZGUI_BOTTOM, QZGUI_SIZEX|QZGUI_SIZEY";

class ArrangementLayouts : public layout_test::LayoutScreenTest, protected arrangement_fixture::LayoutWindows {
protected:
    // The presets, the manager and the two windows on the monitors set now;
    // `panel` is what the work area leaves at the bottom.
    void Build(int panel) {
        using namespace layout;
        panel_ = panel;
        PresetFile("_default.pmly", std::string(kHead) + "[LAYOUT:LAYOUT_WINDOW_VISIBLE_MAINFRAME]\nalign000=0, " +
                                        kFill + ", 0, 0, 0, 0, 0, 0\n[LAYOUT:LAYOUT_WINDOW_VISIBLE_VIDEO]\n" +
                                        "align000=LAYOUT_WINDOW_VISIBLE_MAINFRAME, QZGUI_LEFT, QZGUI_TOP, QZGUI_LEFT, "
                                        "QZGUI_TOP, QZGUI_SIZEX|QZGUI_SIZEY, -100, -100, -740, -580, 0, 0\n");
        PresetFile("multi_max_video_on_secondary.pmly",
                   std::string(kHead) + "[LAYOUT:LAYOUT_WINDOW_VISIBLE_VIDEO]\n"
                                        "flags=LAYOUT_WND_FLAG_DEFAULT_ON_SECONDARY_MONITOR\nalign000=0, " +
                       kFill + ", 0, 0, 0, 0, 0, 0\n");
        Start(RECT{0, 0, kWidth, kHeight - panel}, RECT{100, 100, 740, 580});
    }
    // The secondary arrangement puts the video window on display 2, the
    // default one (chosen on the settings page, applied by the dialog) back
    // on display 1; a preset the layouts lack changes nothing.
    void RoundTrip() {
        DisplayList list;
        ASSERT_EQ(EnumerateDisplays(&list), S_OK);
        ASSERT_EQ(list.count, 2);
        ASSERT_EQ(ApplyDisplayArrangement(0), S_OK);
        EXPECT_EQ(DisplayIndexFromRect(list, VideoRect()), 0) << Text(VideoRect());

        ASSERT_EQ(ApplyDisplayArrangement(3), S_OK);
        EXPECT_EQ(Text(VideoRect()), Text(RECT{kWidth, 0, 2 * kWidth, kHeight - panel_}));
        EXPECT_EQ(DisplayIndexFromRect(list, VideoRect()), 1);

        SetPendingArrangement(0);
        ASSERT_EQ(ApplyPendingArrangement(), S_OK);
        EXPECT_EQ(Text(VideoRect()), Text(RECT{100, 100, 740, 580}));

        EXPECT_EQ(ApplyDisplayArrangement(2), E_FAIL);
        EXPECT_EQ(Text(VideoRect()), Text(RECT{100, 100, 740, 580}));

        RECT work{};
        EXPECT_EQ(FitMainFrameToDisplay(&list, &work), 1);
        EXPECT_EQ(Text(work), Text(RECT{0, 0, kWidth, kHeight - panel_}));
    }
    void TearDown() override {
        Release();
        SetPendingArrangement(-1);
    }

    RECT VideoRect() const { return RectOf(*video); }

    int panel_ = 0;
};

TEST_F(ArrangementLayouts, PresetsMoveTheVideoWindowToTheSecondDisplayAndBack) {
    plat::ui::SetMonitors({Screen(0, true), Screen(kWidth, false)});
    Build(kPanel);
    RoundTrip();
}

TEST_F(ArrangementLayouts, OnTwoXRandRMonitorsTheVideoMovesToTheSecondAndBack) {
    plat::x11::testing::XvfbServer server(2 * kWidth, kHeight);
    if (server.display().empty()) GTEST_SKIP() << "no X server for this test: " << server.error();
    std::string why;
    if (!xrandr_test::SetServerMonitors(server.display(), {RECT{0, 0, kWidth, kHeight}, RECT{kWidth, 0, 2 * kWidth, kHeight}},
                                        &why))
        GTEST_SKIP() << why;
    ASSERT_TRUE(plat::x11::Connect(server.display().c_str()));
    Build(0);  // the server's desktop has no panel: the work areas are the monitors
    RoundTrip();
    Release();
    plat::x11::Disconnect();
    xrandr_test::ClearServerMonitors(server.display(), 2);
}

}  // namespace display_arrangements_test
