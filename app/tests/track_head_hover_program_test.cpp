// The track heads in the running program: the pointer over a head's switch,
// as the arranger window hands its mouse to the movie's view, shows that
// switch hovered; off the switches and when the pointer leaves the view the
// hover goes.
#include <gtest/gtest.h>

#include "app/arranger/drawing/gadget_button.h"
#include "app/arranger/mouse/mouse_handler.h"
#include "app/arranger/track_controls.h"
#include "app/tests/running_program.h"
#include "app/views/project_view.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"

namespace track_head_hover_program_test {
namespace {

class TrackHeadHover : public app_test::RunningProgram {
protected:
    void SetUp() override { StartProgram("headhover"); }
};

TEST_F(TrackHeadHover, ASwitchUnderThePointerIsHoveredUntilThePointerLeaves) {
    if (HasFatalFailure()) return;
    const ViewControlRecord& solo = GetTrackControls(movie_, GetTrack(movie_, 0))->controls[kTrackSoloControl];
    ASSERT_GT(solo.rect.right - solo.rect.left, 2) << "the program lays out the heads' switches";
    ASSERT_GT(solo.rect.bottom - solo.rect.top, 2);
    const HWND window = ArrangerWindowOf(movie_);
    CWem4View* view = GetProjectView(movie_);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(view, nullptr);
    const int x = (solo.rect.left + solo.rect.right) / 2, y = (solo.rect.top + solo.rect.bottom) / 2;

    ::SendMessage(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    EXPECT_NE(solo.flags & kGadgetHovered, 0u);
    ::SendMessage(window, WM_MOUSEMOVE, 0, MAKELPARAM(solo.rect.right + 400, y));
    EXPECT_EQ(solo.flags & kGadgetHovered, 0u) << "off the switch";

    ::SendMessage(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    ASSERT_NE(solo.flags & kGadgetHovered, 0u);
    ::SendMessage(view->m_hWnd, WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(solo.flags & kGadgetHovered, 0u) << "the pointer left the view";
}

}  // namespace
}  // namespace track_head_hover_program_test
