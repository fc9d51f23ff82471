// A drag's motions allocate nothing once the drag is under way: the move,
// the track drawn again on a real canvas, the big cursor, the marks in the
// ruler and the position tooltip in a real window, fed as the view feeds them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/object_move_marks.h"
#include "app/arranger/drawing/tests/view_canvas.h"
#include "app/arranger/mouse/mouse_handler.h"
#include "app/arranger/mouse/object_mouse_editing.h"
#include "app/arranger/mouse/tests/object_area_fixture.h"
#include "app/arranger/views/tests/view_layout_test_support.h"
#include "model/arrangement/arranger_services.h"
#include "model/views/mouse_mode.h"
#include "platform/afx/wnd.h"
#include "platform/base/tests/allocation_counter.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/input_state.h"

namespace drag_allocations_test {

namespace {

using namespace view_layout_test;

constexpr int32_t kSamplesPerPixel = kVisibleEnd / kAreaWidth;  // 500
constexpr int32_t kAreaLeft = kViewLeft + kHeader;
constexpr int32_t kObjectLength = 40000, kObjectGap = 1000;  // 80 pixels, 2 apart

// The canvas's objects keep their pixels; freeing an object gives them back.
class KeptPixels final : public IArrangerServices {
public:
    void ReleaseObjectBitmap(void* bitmap) override { FreeSavedBits(static_cast<SavedBitmapBits*>(bitmap)); }
};

class DragAllocations : public object_area_test::ObjectAreaFixture {
protected:
    void SetUp() override {
        ObjectAreaFixture::SetUp();
        // The object mode; the cases below switch to the intelligent mode where they say.
        savedMode_ = GetMouseMode();
        SetMouseMode(MouseModeFromCommand(483));
        SetArrangerServices(&kept_);
        canvas_ = std::make_unique<view_canvas_test::ViewCanvas>(1100, 500);
        ASSERT_TRUE(owner_.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 1100, 600, nullptr, nullptr));
        ASSERT_TRUE(view_.CreateEx(0, nullptr, "view", WS_CHILD, 0, 40, 1100, 500, owner_.m_hWnd, nullptr));
        SetObjectMoveTooltipWindows(view_.m_hWnd, &owner_);
    }
    void TearDown() override {
        DestroyObjectMoveTooltip();
        SetObjectMoveTooltipWindows(nullptr, nullptr);
        view_.DestroyWindow();
        owner_.DestroyWindow();
        canvas_.reset();
        for (int v = 0; v < kProjektViewCount; ++v) FreeViewBitmaps(movie_, v);
        SetArrangerServices(nullptr);
        SetMouseMode(savedMode_);
        ObjectAreaFixture::TearDown();
    }

    // Tracks 0 to 3 full of objects across the view, a gap between each two.
    void FillTracks() {
        for (int32_t n = 0; n < 4; ++n)
            for (int32_t start = 0; start + kObjectLength <= kVisibleEnd; start += kObjectLength + kObjectGap)
                Add(n, start, start + kObjectLength);
    }

    uint32_t savedMode_ = 0;
    KeptPixels kept_;
    std::unique_ptr<view_canvas_test::ViewCanvas> canvas_;
    CWnd owner_, view_;
};

// The body of an object dragged left over its neighbour and back, snapping
// and not (Ctrl), and its end and start trimmed inwards and back (the lower
// halves of its edges), also in the intelligent mode, where what follows the
// end moves with it: the route once, then again counted. The second time
// over sizes and places it has been through, no motion allocates.
TEST_F(DragAllocations, ADragsMotionsAllocateNothingOnceUnderWay) {
    FillTracks();
    PlayListEntry* dragged = On(1)[4];
    auto pixel = [](int32_t sample) { return kAreaLeft + sample / kSamplesPerPixel; };
    const int32_t y = kTrackTop[0] + kTrackHeight + kTrackHeight / 2 + 10;
    enum class Part { Body, End, Start };
    struct Case {
        const char* name;
        Part where;
        UINT keys;
        int32_t step;  // pixels a motion, the first half of the route
        bool startMoves, endMoves;
        bool intelligent = false;
    };
    const Case cases[] = {
        {"a move, snapping", Part::Body, 0, -3, true, true},
        {"a move, Ctrl: no snap", Part::Body, MK_CONTROL, -3, true, true},
        {"the end trimmed", Part::End, MK_CONTROL, -1, false, true},
        {"the start trimmed", Part::Start, MK_CONTROL, 1, true, false},
        {"the end trimmed, intelligent: what follows moves along", Part::End, MK_CONTROL, -1, false, true, true},
        {"the start trimmed, intelligent: the start stays, what follows comes back", Part::Start, MK_CONTROL, 1,
         false, true, true},
    };
    // What stays after the first drag (the tracks' kept pictures, the fonts made
    // once); every other picture a drag makes goes with its end.
    size_t pictures = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetMouseMode(MouseModeFromCommand(c.intelligent ? 482 : 483));
        PlayListEntry* behind = On(1)[5];
        const int32_t behindBefore = behind->ple_StartZeit;
        const int32_t startBefore = dragged->ple_StartZeit, endBefore = dragged->ple_EndZeit;
        const int32_t x = c.where == Part::Body  ? pixel((startBefore + endBefore) / 2)
                          : c.where == Part::End ? pixel(endBefore) - 2
                                                 : pixel(startBefore) + 2;
        plat::ui::SetKeyDown(VK_CONTROL, c.keys != 0);
        Press(x, y, c.keys);
        constexpr int kMotions = 60;
        int32_t at = x;
        auto route = [&] {
            for (int i = 0; i < kMotions; ++i) {
                at += i < kMotions / 2 ? c.step : -c.step;
                MoveTo(at, y, c.keys);
            }
        };
        MoveTo(x + 2 * c.step, y, c.keys);  // out of the press's square
        route();
        allocation_test::ResetCountedAllocations();
        allocation_test::CountAllocations(true);
        route();
        allocation_test::CountAllocations(false);
        EXPECT_EQ(allocation_test::CountedAllocations(), 0) << "over " << kMotions << " motions";
        MoveTo(x + 2 * c.step, y, c.keys);
        EXPECT_EQ(dragged->ple_StartZeit != startBefore, c.startMoves);
        EXPECT_EQ(dragged->ple_EndZeit != endBefore, c.endMoves);
        EXPECT_EQ(behind->ple_StartZeit - behindBefore, c.intelligent ? dragged->ple_EndZeit - endBefore : 0)
            << "the object behind the end rippled only in the intelligent mode";
        EXPECT_FALSE(LastObjectMoveTooltipText().empty()) << "the tooltip showed the position";
        Release(x + 2 * c.step, y);
        EXPECT_EQ(CMouseHandler::LiveCount(), 0);
        ReleaseObjectMouseFeedback();
        if (pictures == 0) pictures = plat::gdi::LiveObjectCount();
        EXPECT_EQ(plat::gdi::LiveObjectCount(), pictures) << "the drag's pictures and contexts were all deleted";
        plat::ui::SetKeyDown(VK_CONTROL, false);
    }
}

}  // namespace

}  // namespace drag_allocations_test
