// A preview window that closes while the program runs counts one use of its
// kind (the source monitor, or the program monitor); windows that close
// before start-up completed, or without the program object, count nothing.
// (In the program of the controls: the application object's headers and
// Xlib's macros do not go together.)
#include <gtest/gtest.h>

#include <memory>

#include "app/preview/ui/graphics_window_ex.h"
#include "app/preview/ui/tests/graphics_layout_test_support.h"
#include "app/shell/program_settings_file.h"
#include "app/shell/startup_steps.h"
#include "app/shell/wem4_app.h"
#include "core/usage/feature_use.h"
#include "layout/calculators/tests/layout_screen_fixture.h"

namespace graphics_window_use_test {

using namespace layout;

class GraphicsWindowUse : public layout_test::LayoutScreenTest {
protected:
    GraphicsWindowUse() {
        plat::ui::SetMonitors({layout_test::MonitorAt({0, 0, 1280, 1024}, true, {0, 0, 1280, 984})});
        ground = graphics_layout_test::ProgramAndSourceGround();
        vidcraft::ResetFeatureUseStatistics();
    }
    ~GraphicsWindowUse() override {
        ground.reset();
        vidcraft::ResetFeatureUseStatistics();
    }
    void Show(_tLayoutWndID id) { ground->manager->ToggleWindow(id); }
    void Close(_tLayoutWndID id) {
        if (CLayoutWnd* w = ground->manager->FindRegisteredWindow(id)) ::DestroyWindow(w->GetLayoutHwnd());
    }
    static int64_t Count(const char* key) { return vidcraft::FeatureUseCount(kWindowUseSection, key); }

    std::unique_ptr<graphics_layout_test::LayoutGround> ground;
};

TEST_F(GraphicsWindowUse, ClosingAWindowCountsItsKindOnlyWhileTheProgramRuns) {
    Show(LAYOUT_WINDOW_VISIBLE_VIDEO);
    Show(LAYOUT_WINDOW_VISIBLE_VIDEO2);
    ASSERT_EQ(RegisteredGraphicsWindows().size(), 2u);
    Close(LAYOUT_WINDOW_VISIBLE_VIDEO2);  // no program object
    EXPECT_EQ(Count(kSourceMonitorUse), 0);
    RecordingStartupSlots slots;
    {
        CWem4App app(slots, {}, true);
        Show(LAYOUT_WINDOW_VISIBLE_VIDEO2);
        Close(LAYOUT_WINDOW_VISIBLE_VIDEO2);  // still starting up
        EXPECT_EQ(Count(kSourceMonitorUse), 0);
        app.SetState(kApplicationStateRunning);
        Show(LAYOUT_WINDOW_VISIBLE_VIDEO2);
        Close(LAYOUT_WINDOW_VISIBLE_VIDEO2);
        EXPECT_EQ(Count(kSourceMonitorUse), 1);
        EXPECT_EQ(Count(kProgramMonitorUse), 0);
        Close(LAYOUT_WINDOW_VISIBLE_VIDEO);
        EXPECT_EQ(Count(kProgramMonitorUse), 1);
        EXPECT_EQ(Count(kSourceMonitorUse), 1);
    }
}

}  // namespace graphics_window_use_test
