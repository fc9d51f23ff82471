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
#include "app/arranger/mouse/tests/object_area_fixture.h"
#include "app/arranger/views/tests/view_layout_test_support.h"
#include "model/arrangement/arranger_services.h"
#include "platform/afx/wnd.h"
#include "platform/base/tests/allocation_counter.h"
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
        ObjectAreaFixture::TearDown();
    }

    // Tracks 0 to 3 full of objects across the view, a gap between each two.
    void FillTracks() {
        for (int32_t n = 0; n < 4; ++n)
            for (int32_t start = 0; start + kObjectLength <= kVisibleEnd; start += kObjectLength + kObjectGap)
                Add(n, start, start + kObjectLength);
    }

    KeptPixels kept_;
    std::unique_ptr<view_canvas_test::ViewCanvas> canvas_;
    CWnd owner_, view_;
};

// The body of an object dragged right over its neighbour and back, snapping
// and not (Ctrl): after the first two motions, none allocates.
TEST_F(DragAllocations, ADragsMotionsAllocateNothingOnceUnderWay) {
    FillTracks();
    PlayListEntry* dragged = On(1)[4];
    const int32_t startBefore = dragged->ple_StartZeit;
    const int32_t x = kAreaLeft + (startBefore + kObjectLength / 2) / kSamplesPerPixel;
    const int32_t y = kTrackTop[0] + kTrackHeight + kTrackHeight / 2 + 10;
    for (const UINT keys : {UINT{0}, UINT{MK_CONTROL}}) {
        SCOPED_TRACE(keys == 0 ? "snapping" : "Ctrl: no snap");
        plat::ui::SetKeyDown(VK_CONTROL, keys != 0);
        Press(x, y, keys);
        MoveTo(x + 10, y, keys);
        MoveTo(x + 12, y, keys);
        constexpr int kMotions = 80;
        int32_t at = x + 12;
        allocation_test::ResetCountedAllocations();
        allocation_test::CountAllocations(true);
        for (int i = 0; i < kMotions; ++i) {
            at += i < kMotions / 2 ? 3 : -3;
            MoveTo(at, y, keys);
        }
        allocation_test::CountAllocations(false);
        EXPECT_EQ(allocation_test::CountedAllocations(), 0) << "over " << kMotions << " motions";
        EXPECT_NE(dragged->ple_StartZeit, startBefore) << "the drag moved the object";
        EXPECT_FALSE(LastObjectMoveTooltipText().empty()) << "the tooltip showed the position";
        Release(at, y);
        EXPECT_EQ(CMouseHandler::LiveCount(), 0);
        plat::ui::SetKeyDown(VK_CONTROL, false);
    }
}

}  // namespace

}  // namespace drag_allocations_test
