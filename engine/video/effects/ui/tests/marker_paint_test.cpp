// The marker control's painting, read back from its off-screen surface: the
// rows, markers and cursor where they belong, a cursor move that copies the
// cached rows instead of walking the markers, and a cache drawn anew after
// the keys or the zoom changed.

#include <memory>

#include "engine/video/effects/tests/effect_test_support.h"
#include "engine/video/effects/ui/marker_control.h"
#include "model/arrangement/object_curves.h"
#include "model/records/effect_parameter_table.h"
#include "platform/base/clock.h"
#include "platform/base/tests/allocation_counter.h"

using namespace vidcraft::video::effects;
using effects_test::kMediaStart;
using effects_test::kStart;

namespace marker_paint_test {

constexpr int32_t kEffect = RFX_BRIGHTNESS;
constexpr int32_t kSpan = 60000;
constexpr int32_t kUnit = 100;  // key offsets are in hundreds of samples

// A real key-frame row that counts how often a walk asks for the next marker.
class CountingRow : public CTimeLineKeyframesFX {
public:
    CountingRow() : CTimeLineKeyframesFX(kEffect, nullptr, nullptr) {}
    bool GetNext(TimeLineMarker* marker) override {
        ++nexts;
        return CTimeLineKeyframesFX::GetNext(marker);
    }
    int nexts = 0;
};

MarkerPaintColours Colours() {
    MarkerPaintColours c;
    c.background = RGB(1, 2, 3);
    c.rowBackground = RGB(10, 20, 30);
    c.rangeBackground = RGB(40, 50, 60);
    c.marker = RGB(200, 0, 0);
    c.selectedMarker = RGB(0, 200, 0);
    c.positioner = RGB(90, 90, 0);
    c.cursor = RGB(0, 0, 250);
    c.startCursor = RGB(250, 0, 250);
    return c;
}

class MarkerPaint : public effects_test::EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        effects_test::AddPlayRange(movie_, 50000);
        plat::clock::UseVirtual(true);
        object_->ple_EndZeit = kStart + kSpan;
        object_->ple_EndSample = kMediaStart + kSpan;
        range_ = std::make_unique<PLERangeObject>(object_, movie_);
        // An odd marker width: half rounded up (6) right of the middle, down (5) left of it.
        ctrl_.SetSkinSizes(11, 8, 3, 9);
        ctrl_.SetStyle(kMarkerEditable | kMarkerPositioner | kMarkerStartCursorLine);
        ctrl_.SetPaintColours(Colours());
        ctrl_.SetRange(range_.get());
        row_ = std::make_shared<CountingRow>();
        ctrl_.AddRow(row_, 0);
        ORFXSetValueAt(object_, kEffect, kStart + 100 * kUnit, 100);
        ORFXSetValueAt(object_, kEffect, kStart + 450 * kUnit, 2000);
        range_->SetCursor(kStart + 300 * kUnit, false, false, false);
    }
    void TearDown() override {
        ctrl_.RemoveAllRows();
        plat::clock::UseVirtual(false);
        EffectFixture::TearDown();
    }
    int KeyX(int32_t offset) const { return SampleToPixel(ctrl_.Rows().front().view, kMediaStart + offset * kUnit); }
    int CursorX() const { return SampleToPixel(ctrl_.Header(), range_->GetCursor()); }
    int RowMiddle() const {
        const TimeLineView& v = ctrl_.Rows().front().view;
        return v.y + v.height / 2;
    }
    COLORREF At(int x, int y) { return GetPixel(ctrl_.Surface(), x, y); }
    // Press a key, wait past the drag delay, move it and let go.
    void DragKey(int32_t offset, int dx) {
        const TimeLinePoint press{KeyX(offset), RowMiddle()};
        ctrl_.OnLButtonDown(press);
        plat::clock::Advance(kMarkerDragDelayMs + 1);
        ctrl_.OnMouseMove({press.x + dx, press.y});
        ctrl_.OnLButtonUp({press.x + dx, press.y});
    }

    std::unique_ptr<PLERangeObject> range_;
    CTimeLineMarkerCtrl ctrl_{310, 60};
    std::shared_ptr<CountingRow> row_;
};

TEST_F(MarkerPaint, PaintsRowsMarkersPositionerAndCursor) {
    ASSERT_NE(ctrl_.Paint(), nullptr);
    const MarkerPaintColours c = Colours();
    const int y = RowMiddle();
    const int left = KeyX(100);   // left of the row's middle
    const int right = KeyX(450);  // right of it
    ASSERT_LT(left, 155);
    ASSERT_GT(right, 155);
    EXPECT_EQ(At(left - 5, y), c.marker);
    EXPECT_EQ(At(left + 5, y), c.marker);
    EXPECT_EQ(At(left + 6, y), c.rowBackground);
    EXPECT_EQ(At(right - 6, y), c.marker);
    EXPECT_EQ(At(right + 4, y), c.marker);
    EXPECT_EQ(At(right + 5, y), c.rowBackground);
    // The cursor image over the rows, the start cursor line hidden under it.
    EXPECT_EQ(At(CursorX(), y), c.cursor);
    EXPECT_EQ(At(CursorX() - 2, y), c.rowBackground);
    // The positioner strip on top, beside the cursor.
    EXPECT_EQ(At(20, 3), c.positioner);
    EXPECT_EQ(At(0, y), c.rowBackground);  // the row widened by the margin

    ASSERT_TRUE(ctrl_.SelectFirstMarker());
    ctrl_.Paint();
    EXPECT_EQ(At(left, y), c.selectedMarker);
    EXPECT_EQ(At(right, y), c.marker);

    // Without a range only the background is painted.
    CTimeLineMarkerCtrl bare(40, 20);
    bare.SetPaintColours(c);
    HDC surface = bare.Paint();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(GetPixel(surface, 20, 10), c.background);
    EXPECT_FALSE(bare.HasRowsLayer());
    CTimeLineMarkerCtrl empty(0, 0);
    EXPECT_EQ(empty.Paint(), nullptr);
}

// A cursor move copies the cached rows and strip and walks no marker.
TEST_F(MarkerPaint, FastRedrawCopiesTheCachedLayer) {
    ctrl_.Paint();
    ASSERT_GT(row_->nexts, 0);
    const MarkerPaintColours c = Colours();
    const int oldCursor = CursorX();
    range_->SetCursor(kStart + 200 * kUnit, false, false, false);
    row_->nexts = 0;
    ctrl_.RequestFastRedraw();
    ctrl_.Paint();
    EXPECT_EQ(row_->nexts, 0);
    EXPECT_EQ(At(CursorX(), RowMiddle()), c.cursor);
    EXPECT_EQ(At(oldCursor, RowMiddle()), c.rowBackground);
    EXPECT_EQ(At(KeyX(100), RowMiddle()), c.marker);
    EXPECT_EQ(At(20, 3), c.positioner);
    // The start cursor line lies under the cursor image; without one it shows.
    ctrl_.SetSkinSizes(11, 8, 0, 9);
    ctrl_.Paint();
    const TimeLineView& v = ctrl_.Rows().front().view;
    EXPECT_EQ(At(CursorX(), v.y), c.startCursor);
    EXPECT_EQ(At(CursorX(), v.y + v.height - 1), c.startCursor);
    EXPECT_EQ(At(CursorX(), 3), c.positioner);
    // A full paint of an editable control draws the rows again.
    row_->nexts = 0;
    ctrl_.Paint();
    EXPECT_GT(row_->nexts, 0);
}

TEST_F(MarkerPaint, KeyDragRepaintsTheCachedLayer) {
    ctrl_.Paint();
    const MarkerPaintColours c = Colours();
    const int before = KeyX(100);
    DragKey(100, 40);
    ASSERT_GT(ORFXFindCurve(object_, kEffect)->oc_Points[0].Position, kStart + 100 * kUnit);
    row_->nexts = 0;
    ctrl_.RequestFastRedraw();  // asked for, but the cache is stale
    ctrl_.Paint();
    EXPECT_GT(row_->nexts, 0);
    EXPECT_EQ(At(before, RowMiddle()), c.rowBackground);
    EXPECT_EQ(At(before + 40, RowMiddle()), c.selectedMarker);
}

// A control whose rows are not edited keeps its cache until the zoom, the
// rows or their data change.
TEST_F(MarkerPaint, ReadOnlyRowsAreDrawnAgainOnlyAfterAChange) {
    ctrl_.SetStyle(0);
    ctrl_.Paint();
    row_->nexts = 0;
    ctrl_.Paint();
    EXPECT_EQ(row_->nexts, 0);
    const int whole = KeyX(100);
    ctrl_.SetZoom(0.5f, 0.0f, true);
    ctrl_.Paint();
    EXPECT_GT(row_->nexts, 0);
    EXPECT_EQ(At(KeyX(100), RowMiddle()), Colours().marker);
    EXPECT_GT(KeyX(100), whole);
    row_->nexts = 0;
    ORFXSetValueAt(object_, kEffect, kStart + 50 * kUnit, 700);
    ctrl_.RefreshRows();
    ctrl_.Paint();
    EXPECT_GT(row_->nexts, 0);
    EXPECT_EQ(At(KeyX(50), RowMiddle()), Colours().marker);
}

// Full repaints of an editable control draw the rows again every time: once
// the surface and its layers exist they make nothing new, and the kept
// layers hold what the latest full paint drew, not what the first one did.
TEST_F(MarkerPaint, FullRepaintsAfterTheFirstTakeNothingNewAndKeepTheLatestRows) {
    ASSERT_NE(ctrl_.Paint(), nullptr);
    ctrl_.Paint();
    allocation_test::ResetCountedAllocations();
    for (int i = 0; i < 10; ++i) {
        range_->SetCursor(kStart + (200 + 10 * i) * kUnit, false, false, false);  // tells its listeners: not counted
        allocation_test::CountAllocations(true);
        ctrl_.Paint();
        allocation_test::CountAllocations(false);
    }
    EXPECT_EQ(allocation_test::CountedAllocations(), 0);
    EXPECT_GT(row_->nexts, 0);

    ORFXSetValueAt(object_, kEffect, kStart + 50 * kUnit, 700);
    ctrl_.RefreshRows();
    ctrl_.Paint();
    ctrl_.SetPaintColours([] {
        MarkerPaintColours c = Colours();
        c.positioner = RGB(0, 90, 90);
        return c;
    }());
    ctrl_.Paint();
    // A fast redraw copies the kept layers: the new key and the new strip show.
    row_->nexts = 0;
    range_->SetCursor(kStart + 250 * kUnit, false, false, false);
    ctrl_.RequestFastRedraw();
    ctrl_.Paint();
    EXPECT_EQ(row_->nexts, 0);
    EXPECT_EQ(At(KeyX(50), RowMiddle()), Colours().marker);
    EXPECT_EQ(At(20, 3), RGB(0, 90, 90));
}

}  // namespace marker_paint_test
