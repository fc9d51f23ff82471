// The main preview window's video area set to a size: on the window itself
// without a layout manager, through the real layout manager's rectangle
// with one, the work-area question asked once and remembered, and nothing
// moved while the window has no client width. The video area fitted to a
// project's picture: the sizes chosen, and the window that takes them.
#include "app/preview/ui/graphics_window_sizes.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/preview/monitor_resolutions.h"
#include "app/preview/project_video_format.h"
#include "app/preview/transport_services.h"
#include "app/preview/ui/graphics_window_ex.h"
#include "app/preview/ui/tests/graphics_layout_test_support.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "core/events/program_event_services.h"
#include "core/events/program_listener.h"
#include "core/text/md5.h"
#include "layout/calculators/tests/layout_screen_fixture.h"
#include "layout/layout_services.h"
#include "layout/manager/layout_manager.h"
#include "model/arrangement/project_info.h"

namespace graphics_window_sizes_test {

using namespace layout_test;
using namespace layout;

SIZE VideoOf(CGraphics* g) {
    const RECT v = g->GetVideoRect();
    return SIZE{v.right - v.left, v.bottom - v.top};
}

class GraphicsWindowSizes : public ::testing::Test {
protected:
    // A panel takes most of the height: the work area is 1280 x 600.
    void SetUp() override { plat::ui::SetMonitors({MonitorAt({0, 0, 1280, 1024}, true, {0, 0, 1280, 600})}); }
    void TearDown() override { CloseGraphics(); }
    RequesterFixture requesters;
};

TEST_F(GraphicsWindowSizes, WithoutAWindowNothingIsSetAndTheScreenIsTheLimit) {
    EXPECT_EQ(GetPreviewVideoWidth(), 0);
    EXPECT_EQ(GetPreviewVideoHeight(), 0);
    EXPECT_FALSE(SetPreviewVideoSize(640, 480, 0, false));
    EXPECT_FALSE(SetPreviewVideoSizeChecked(nullptr, 640, 480));
    const SIZE max = GetMaxPreviewVideoSize();
    EXPECT_EQ(max.cx, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(max.cy, GetSystemMetrics(SM_CYSCREEN));
}

TEST_F(GraphicsWindowSizes, TheWindowTakesTheVideoSizeAndItsWorkAreaLimitsIt) {
    CGraphics* g = OpenGraphics(nullptr, RECT{20, 20, 420, 320}, "Preview");
    ASSERT_NE(g, nullptr);
    for (SIZE s : {SIZE{720, 576}, SIZE{320, 240}, SIZE{1024, 576}}) {
        EXPECT_TRUE(SetPreviewVideoSize(s.cx, s.cy, 0, false)) << s.cx;
        EXPECT_EQ(GetPreviewVideoWidth(), s.cx);
        EXPECT_EQ(GetPreviewVideoHeight(), s.cy);
    }
    EXPECT_FALSE(SetPreviewVideoSize(0, 240, 0, false));
    EXPECT_EQ(GetPreviewVideoWidth(), 1024);  // a size below 1 changes nothing
    // The work area less the margins 9 + 6 and 7 + 71.
    const SIZE max = GetMaxPreviewVideoSize();
    EXPECT_EQ(max.cx, 1280 - 15);
    EXPECT_EQ(max.cy, 600 - 78);
}

TEST_F(GraphicsWindowSizes, ASizeAboveTheWorkAreaAsksOnceAndIgnoreIsRemembered) {
    CGraphics* g = OpenGraphics(nullptr, RECT{20, 20, 420, 320}, "Preview");
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(SetPreviewVideoSizeChecked(nullptr, 640, 360));
    EXPECT_TRUE(requesters.ui().Shown().empty());  // fits: no question

    requesters.ui().Script(RequesterAction::Press(2));  // "Cancel"
    EXPECT_FALSE(SetPreviewVideoSizeChecked(nullptr, 1000, 700));
    ASSERT_EQ(requesters.ui().Shown().size(), 1u);
    const ShownRequester asked = requesters.ui().Shown().back();
    EXPECT_EQ(asked.buttons, (std::vector<std::string>{"Ignore", "Cancel"}));
    EXPECT_NE(asked.text.find("(1000x700) is larger than the desktop's workspace (1280x600)"), std::string::npos)
        << asked.text;
    EXPECT_EQ(GetPreviewVideoWidth(), 640);  // cancelled: unchanged

    requesters.ui().Script(RequesterAction::Press(1, true));  // "Ignore", remembered
    EXPECT_TRUE(SetPreviewVideoSizeChecked(nullptr, 1000, 700));
    EXPECT_EQ(requesters.app.Hidden(MD5HexOf("Graphics663")), 9);
    const size_t shown = requesters.ui().Shown().size();
    EXPECT_TRUE(SetPreviewVideoSizeChecked(nullptr, 1100, 800));
    EXPECT_EQ(requesters.ui().Shown().size(), shown);  // not asked again
    EXPECT_EQ(GetPreviewVideoWidth(), 1100);
    EXPECT_EQ(GetPreviewVideoHeight(), 800);
}

TEST_F(GraphicsWindowSizes, AWindowWithoutClientWidthKeepsItsMonitorWhereItWas) {
    CGraphics* g = OpenGraphics(nullptr, RECT{20, 20, 420, 320}, "Preview");
    ASSERT_NE(g, nullptr);
    ASSERT_NE(g->GetMonitor(), nullptr);
    RECT before{};
    ::GetWindowRect(g->GetMonitor()->m_hWnd, &before);
    // The client area collapses to no width (the window is a bare frame).
    g->ModifyStyle(WS_CAPTION | WS_THICKFRAME | WS_SYSMENU, 0);
    ::SetWindowPos(g->m_hWnd, nullptr, 0, 0, 0, 300, SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
    RECT client{};
    ::GetClientRect(g->m_hWnd, &client);
    ASSERT_EQ(client.right - client.left, 0);
    RelayoutGraphicsWindows(nullptr, SIZE{720, 576}, 4.0 / 3.0, 25.0);
    RECT after{};
    ::GetWindowRect(g->GetMonitor()->m_hWnd, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
}

TEST_F(GraphicsWindowSizes, TheTransportReachesTheMainWindowOnceTheWindowsAreInstalled) {
    CGraphics* g = OpenGraphics(nullptr, RECT{20, 20, 420, 320}, "Preview");
    ASSERT_NE(g, nullptr);
    ITransportServices& transport = TransportServices();
    // Not installed: the transport has no windows.
    EXPECT_FALSE(transport.SetMainPreviewFullScreen(true));
    EXPECT_FALSE(g->IsFullScreen());
    EXPECT_EQ(transport.FindGraphicsWindowOfSlot(1), nullptr);

    SetGraphicsWindowAccess(&ProgramGraphicsWindows());
    EXPECT_EQ(transport.FindGraphicsWindowOfSlot(1), g->m_hWnd);
    EXPECT_EQ(transport.FindGraphicsWindowOfSlot(2), nullptr);  // no "Source" window
    ASSERT_TRUE(transport.SetMainPreviewFullScreen(true));
    EXPECT_TRUE(g->IsFullScreen());
    EXPECT_TRUE(transport.IsMainPreviewFullScreen());
    ASSERT_TRUE(transport.SetMainPreviewFullScreen(false));
    EXPECT_FALSE(transport.IsMainPreviewFullScreen());
    CloseGraphics();
    EXPECT_FALSE(transport.SetMainPreviewFullScreen(true));
    SetGraphicsWindowAccess(nullptr);
}

TEST(PreviewSizeForProject, SnapsFitsAndKeepsTheSmallestSize) {
    const double wide = 16.0 / 9.0, tv = 4.0 / 3.0;
    auto always = [](SIZE) { return true; };
    auto upTo = [](int64_t area) { return [area](SIZE s) { return int64_t{s.cx} * s.cy <= area; }; };
    auto never = [](SIZE) { return false; };
    struct Case {
        const char* what;
        SIZE current;
        int32_t height;
        double aspect;
        bool snap;
        std::function<bool(SIZE)> fits;
        SIZE expected;
    } cases[] = {
        {"the project's own size", {385, 222}, 1080, wide, false, nullptr, {1920, 1080}},
        {"snapped: the nearest 16:9 standard size", {385, 222}, 1080, wide, true, nullptr, {480, 270}},
        {"snapped: the nearest 4:3 standard size", {385, 222}, 576, tv, true, nullptr, {320, 240}},
        {"snapped without a standard size: the height halved", {385, 222}, 1080, 2.0, true, nullptr, {540, 270}},
        {"the nearest of the halved heights", {300, 130}, 1000, 2.0, true, nullptr, {250, 125}},
        {"fitting walks down the standard sizes", {385, 222}, 1080, wide, false, upTo(640 * 360), {640, 360}},
        {"a size that fits stays", {385, 222}, 1080, wide, false, always, {1920, 1080}},
        {"nothing fits: the first size stays", {385, 222}, 1080, wide, false, never, {1920, 1080}},
        {"too small: 120 lines", {385, 222}, 100, tv, false, nullptr, {160, 120}},
        {"too narrow: 160 wide", {385, 222}, 100, 1.0, false, nullptr, {160, 160}},
        {"an aspect out of range is 4:3", {385, 222}, 480, 0.05, false, nullptr, {640, 480}},
        {"no height: the smallest size", {385, 222}, 0, tv, false, nullptr, {160, 120}},
        {"a height from a broken file: no side above 32768", {385, 222}, 2000000000, 10.0, false, nullptr,
         {32768, 32768}},
    };
    for (const Case& c : cases) {
        ResetRememberedMonitorResolution();
        const SIZE got = ComputePreviewSizeFor(c.current, c.height, c.aspect, c.snap, c.fits);
        EXPECT_EQ(got.cx, c.expected.cx) << c.what;
        EXPECT_EQ(got.cy, c.expected.cy) << c.what;
    }
    ResetRememberedMonitorResolution();
}

// Projects the test names as virtual hear the format event.
class FormatListener : public IProgramEventModel, public IProjectListener {
public:
    FormatListener() { accu.AddProjectListener(this); }
    ~FormatListener() override { accu.RemoveProjectListener(this); }
    CGeneralProgramListenerAccu* ListenerAccu() override { return &accu; }
    bool IsVirtualProjekt(const ProjektInfo* pi) override { return pi != nullptr && pi->pi_Type == PI_TYPE_VIRTUAL; }
    bool IsLoadedProjekt(const ProjektInfo* pi) override { return IsVirtualProjekt(pi); }
    void OnProjectVideoFormatChanged(ProjektInfo*) override { ++changes; }
    CGeneralProgramListenerAccu accu;
    int changes = 0;
};

TEST_F(GraphicsWindowSizes, TheMainWindowFitsItsVideoAreaToTheProject) {
    ProjektInfo movie{}, wave{};
    movie.pi_Type = PI_TYPE_VIRTUAL;
    movie.pi_Res[0] = 1920, movie.pi_Res[1] = 1080;
    movie.pi_AspectRatio = 16.0 / 9.0;
    movie.pi_FrameRate = 25.0;
    wave.pi_Type = PI_TYPE_WAVE;
    FormatListener listener;
    SetProgramEventModel(&listener);
    EXPECT_FALSE(FitPreviewToProject(&movie, 7));  // no window yet
    CGraphics* g = OpenGraphics(nullptr, RECT{20, 20, 420, 320}, "Preview");
    ASSERT_NE(g, nullptr);
    ::SetWindowPos(g->m_hWnd, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(SetPreviewVideoSize(385, 222, 0, false));
    EXPECT_FALSE(FitPreviewToProject(&movie, 7));  // the windows are not installed: not available
    SetGraphicsWindowAccess(&ProgramGraphicsWindows());
    ResetRememberedMonitorResolution();
    EXPECT_FALSE(FitPreviewToProject(&wave, 7));
    EXPECT_FALSE(FitPreviewToProject(nullptr, 7));
    EXPECT_EQ(listener.changes, 0);

    ASSERT_TRUE(FitPreviewToProject(&movie, 7));
    EXPECT_EQ(GetPreviewVideoWidth(), 480);
    EXPECT_EQ(GetPreviewVideoHeight(), 270);
    EXPECT_EQ(listener.changes, 1);
    // Unsnapped the picture's own size does not fit the 1280 x 600 work area:
    // the largest 16:9 standard size that does (960 x 540 with the frame
    // margins is 618 lines high).
    ASSERT_TRUE(FitPreviewToProject(&movie, 6));
    EXPECT_EQ(GetPreviewVideoWidth(), 640);
    EXPECT_EQ(GetPreviewVideoHeight(), 360);
    // Unfitted and asking: too large, "Cancel" leaves the window as it was.
    requesters.ui().Script(RequesterAction::Press(2));
    ASSERT_TRUE(FitPreviewToProject(&movie, 0));
    EXPECT_EQ(requesters.ui().Shown().size(), 1u);
    EXPECT_EQ(GetPreviewVideoWidth(), 640);

    // A format change that asks for the fit: a 4:3 PAL movie takes the 4:3
    // standard size of the window's width.
    SetProjectVideoFormat(&movie, 720, 576, 4.0 / 3.0, 25.0, GetPreviewQualityFlags(), kVideoFormatFitPreview, 0);
    EXPECT_EQ(GetPreviewVideoWidth(), 640);
    EXPECT_EQ(GetPreviewVideoHeight(), 480);

    // Full screen keeps the screen.
    ASSERT_TRUE(ProgramGraphicsWindows().SetMainFullScreen(true));
    RECT full{};
    ::GetWindowRect(g->m_hWnd, &full);
    ASSERT_TRUE(FitPreviewToProject(&movie, 7));
    RECT after{};
    ::GetWindowRect(g->m_hWnd, &after);
    EXPECT_EQ(after.right - after.left, full.right - full.left);
    EXPECT_EQ(after.bottom - after.top, full.bottom - full.top);
    ProgramGraphicsWindows().SetMainFullScreen(false);

    SetGraphicsWindowAccess(nullptr);
    SetProgramEventModel(nullptr);
}

// The same under the layout manager: the window's layout rectangle gets the size.
class GraphicsWindowLayoutSizes : public LayoutScreenTest {
protected:
    GraphicsWindowLayoutSizes() {
        plat::ui::SetMonitors({MonitorAt({0, 0, 1280, 1024}, true, {0, 0, 1280, 984})});
        // The video window free at its own rectangle.
        _tLayoutWindowInfo video;
        video.id = LAYOUT_WINDOW_VISIBLE_VIDEO;
        video.position = RECT{100, 100, 500, 400};
        ground = std::make_unique<graphics_layout_test::LayoutGround>(std::initializer_list<_tLayoutWindowInfo>{video});
        manager = ground->manager.get();
    }
    ~GraphicsWindowLayoutSizes() override { ground.reset(); }
    std::unique_ptr<graphics_layout_test::LayoutGround> ground;
    CLayoutWndManager* manager = nullptr;
};

TEST_F(GraphicsWindowLayoutSizes, TheLayoutKeepsTheNewRectangleAndPlacesTheWindowThere) {
    manager->ToggleWindow(LAYOUT_WINDOW_VISIBLE_VIDEO);
    auto* g = dynamic_cast<CGraphicsEx*>(manager->FindRegisteredWindow(LAYOUT_WINDOW_VISIBLE_VIDEO));
    ASSERT_NE(g, nullptr);
    RECT before{};
    ::GetClientRect(g->m_hWnd, &before);
    MapWindowPoints(g->m_hWnd, nullptr, reinterpret_cast<POINT*>(&before), 2);

    ASSERT_TRUE(SetPreviewVideoSize(640, 360, 0, false));
    EXPECT_EQ(GetPreviewVideoWidth(), 640);
    EXPECT_EQ(GetPreviewVideoHeight(), 360);
    RECT kept{};
    ASSERT_TRUE(manager->GetWindowPosition(LAYOUT_WINDOW_VISIBLE_VIDEO, &kept, kLayoutPosNoConversion));
    // The top-left corner stays; the client is the video area plus the margins.
    EXPECT_EQ(kept.left, before.left);
    EXPECT_EQ(kept.top, before.top);
    EXPECT_EQ(kept.right - kept.left, 640 + 15);
    EXPECT_EQ(kept.bottom - kept.top, 360 + 78);

    // Another layout window in the main preview's place cannot be sized so.
    CloseGraphics();
    auto plain = std::make_unique<CGraphicsEx>();
    ASSERT_TRUE(plain->CreateGraphics(nullptr, RECT{0, 0, 300, 300}, "Loose", false));
    SetMainGraphicsWindow(plain.get(), true);
    EXPECT_FALSE(SetPreviewVideoSize(320, 240, 0, false));
    plain.reset();
}

}  // namespace graphics_window_sizes_test
