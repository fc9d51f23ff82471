#pragma once
// Shared by the object-area mouse tests: a real movie whose tracks view 0
// shows (view_layout_test's layout), with the rulers' and the object area's
// mouse answers installed as the program installs them and no key held.

#include <vector>

#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/editing/tests/editing_test_support.h"
#include "app/arranger/mouse/arranger_mouse_install.h"
#include "app/arranger/mouse/ruler_mouse_install.h"
#include "app/arranger/views/tests/view_layout_test_support.h"
#include "platform/ui/input_state.h"

namespace object_area_test {

class ObjectAreaFixture : public editing_test::EditingFixture {
protected:
    void SetUp() override {
        EditingFixture::SetUp();
        movie_->pi_RasterOn = 0;
        std::vector<SampleInfo*> tracks;
        for (int32_t n = 0; n < kTrackCount; ++n) tracks.push_back(Track(n));
        view_layout_test::LayOutViews(movie_, tracks, 1);
        InstallRulerMouseActions();  // the view's presses go to the rulers first
        InstallArrangerMouse();
        plat::ui::ResetKeyState();
    }
    void TearDown() override {
        UninstallArrangerMouse();
        UninstallRulerMouseActions();
        plat::ui::ResetKeyState();
        EditingFixture::TearDown();
    }

    // The calls the view makes for a press, a move with the button down and
    // the release (no allocation of their own between them).
    void Press(int32_t x, int32_t y, UINT keys = 0) {
        IArrangerMouseServices& mouse = ArrangerMouseServices();
        const POINT p{x, y};
        mouse.BeginViewMouseAction(movie_, mouse.HitTestTrack(movie_, p), false);
        mouse.RulerButtonDown(nullptr, movie_, p, keys | MK_LBUTTON);
    }
    void MoveTo(int32_t x, int32_t y, UINT keys = 0) {
        ArrangerMouseServices().RulerMouseMove(movie_, POINT{x, y}, false, keys | MK_LBUTTON, 0, 1);
    }
    void Release(int32_t x, int32_t y) { ArrangerMouseServices().RulerButtonUp(nullptr, movie_, POINT{x, y}, 0, 100); }
};

}  // namespace object_area_test
