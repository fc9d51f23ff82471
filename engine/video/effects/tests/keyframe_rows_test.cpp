// Key-frame rows of an effect curve and of the size/position group.

#include <vector>

#include "engine/video/effects/effect_items.h"
#include "engine/video/effects/marker_data.h"
#include "engine/video/effects/size_pos_curves.h"
#include "engine/video/effects/tests/effect_test_support.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/records/effect_parameter_table.h"

using namespace vidcraft::video::effects;
using effects_test::kMediaStart;
using effects_test::kStart;

namespace keyframe_rows_test {

constexpr int32_t kEffect = RFX_BRIGHTNESS;
// One pixel per sample over the object's media span 500..800, 20 pixels high.
const TimeLineView kView{0, 0, 300, 20, kMediaStart, kMediaStart + 300};

class KeyframeRows : public effects_test::EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        range_ = std::make_unique<PLERangeObject>(object_, movie_);
        row_.SetRangeObject(range_.get());
    }
    // Keys at media offsets from the object's start (local = kMediaStart + offset).
    void Keys(std::initializer_list<std::pair<int32_t, int32_t>> keys) {
        // The setter takes arrangement time while the curve stores media time: offset 10 is
        // written at 1010 and found at 510.
        for (const auto& [offset, level] : keys) ORFXSetValueAt(object_, kEffect, kStart + offset, level);
    }
    ObjectCurve* Curve() { return ORFXFindCurve(object_, kEffect); }
    // Every marker from GetFirst to GetLast, bounded.
    std::vector<int32_t> Walk(ITimeLineMarkerData& row) {
        // Collects offsets, not positions. An empty row gives an empty list. The comparison with
        // the last marker ends the walk before GetNext is asked to go past it, and the limit of
        // 1000 steps stops a walk that would miss the last marker.
        std::vector<int32_t> out;
        TimeLineMarker m;
        TimeLineMarker last;
        if (!row.GetFirst(&m) || !row.GetLast(&last)) return out;
        for (int guard = 0; guard < 1000; ++guard) {
            out.push_back(m.position - kMediaStart);
            if (m.SameAs(last) || !row.GetNext(&m)) break;
        }
        return out;
    }
    // Height 10 is the middle of the 20 pixel row. In kView the x coordinate equals the sample
    // offset, so At(100) points exactly at a key at offset 100.
    TimeLinePoint At(int32_t offset) { return {offset, 10}; }

    // Declared before row_, so the row is destroyed first and does not outlive the range object it
    // holds by plain pointer.
    std::unique_ptr<PLERangeObject> range_;
    CTimeLineKeyframesFX row_{kEffect, nullptr, nullptr};
};

// Smoothing turns three keys into five curve points. The walk has to skip the two added ones and
// still reach the last key.
TEST_F(KeyframeRows, WalksOnlyRealKeysOfASmoothedCurve) {
    Keys({{10, 100}, {100, 2000}, {200, -500}});
    SimpleFxItem(object_, kEffect).SetSmoothed(true);
    ASSERT_EQ(Curve()->oc_Points.size(), 5u);
    EXPECT_EQ(Walk(row_), (std::vector<int32_t>{10, 100, 200}));
}

// A curve that ends in a handle entry stops at its last real key.
TEST_F(KeyframeRows, WalkEndsAtTheLastRealKeyBeforeABoundaryEntry) {
    Keys({{10, 100}, {100, 2000}});
    // The handles at 650 and 505 lie outside the keys at 510 and 600, so neither end of the curve
    // is a key. GetFirst and GetLast have to look inward, and GetNext from 600 must fail instead
    // of answering the handle.
    CurvePoint handle{kMediaStart + 150, 0, 0, -1.0};
    handle.Flags = POINT_HANDLE_AFTER;
    AddCurvePoint(Curve(), handle);
    CurvePoint lead{kMediaStart + 5, 0, 0, -1.0};
    lead.Flags = POINT_HANDLE_BEFORE;
    AddCurvePoint(Curve(), lead);
    EXPECT_EQ(Walk(row_), (std::vector<int32_t>{10, 100}));
    TimeLineMarker m;
    m.position = kMediaStart + 100;
    EXPECT_FALSE(row_.GetNext(&m));
}

// The flag on the first point hides the whole row, including the ordinary key at offset 100 behind
// it.
TEST_F(KeyframeRows, HiddenFirstPointHidesTheRow) {
    Keys({{0, 100}, {100, 2000}});
    Curve()->oc_Points[0].Flags |= POINT_START_VALUE;
    TimeLineMarker m;
    EXPECT_FALSE(row_.GetFirst(&m));
    EXPECT_TRUE(Walk(row_).empty());
}

// An arrangement range has no single object to take a curve from. The queries have to fail even
// though the object in the same project does have a key.
TEST_F(KeyframeRows, RowsWithoutObjectShowNothing) {
    Keys({{10, 100}});
    VIPRangeObject arrangement(movie_);
    CTimeLineKeyframesFX row(kEffect, nullptr, nullptr);
    row.SetRangeObject(&arrangement);
    TimeLineMarker m;
    EXPECT_FALSE(row.GetFirst(&m));
    EXPECT_FALSE(row.SelectFirst(&m));
    EXPECT_FALSE(row.OnButtonDown(&m, At(10), kView));
    CTimeLineKeyframesSizePos group;
    group.SetRangeObject(&arrangement);
    EXPECT_FALSE(group.GetFirst(&m));
}

// Both steps are strict and need no key at the given position: after 250 comes nothing, so the
// last key at 200 is taken; before 0 the first key at 10 is taken; after 10 the answer is 100, not
// 10 itself.
TEST_F(KeyframeRows, SelectingStepsStopAtTheEnds) {
    Keys({{10, 100}, {100, 2000}, {200, -500}});
    TimeLineMarker m;
    ASSERT_TRUE(row_.SelectNextAfter(&m, kMediaStart + 250));
    EXPECT_EQ(m.position, kMediaStart + 200);
    EXPECT_EQ(m.selected, 1);
    ASSERT_TRUE(row_.SelectPrevBefore(&m, kMediaStart));
    EXPECT_EQ(m.position, kMediaStart + 10);
    ASSERT_TRUE(row_.SelectNextAfter(&m, kMediaStart + 10));
    EXPECT_EQ(m.position, kMediaStart + 100);
    row_.ClearSelection();
    // The selection is stored as a flag in the curve points, so clearing it must reach the curve
    // and not just the marker.
    for (const CurvePoint& p : Curve()->oc_Points) EXPECT_EQ(p.Flags & POINT_SELECTED, 0u);
    m.position = kMediaStart + 130;  // within 50 of the key at 100
    ASSERT_TRUE(row_.SelectAt(&m));
    EXPECT_EQ(m.value, 2000);
    // A distance of 30 found the key above; a distance of 50 finds none.
    m.position = kMediaStart + 150;  // 50 from both neighbours
    EXPECT_FALSE(row_.SelectAt(&m));
}

// The horizontal reach includes its limit: exactly kCurveHitDistance pixels away still hits, one
// more misses. Vertically both edges of the row, 0 and 20, are outside. A hit test only looks, so
// the marker comes back unselected.
TEST_F(KeyframeRows, HitTestNeedsTheRowAndTheHitDistance) {
    Keys({{100, 2000}});
    TimeLineMarker m;
    EXPECT_TRUE(row_.HitTest(&m, At(100 + kCurveHitDistance), kView));
    EXPECT_EQ(m.selected, 0);
    EXPECT_FALSE(row_.HitTest(&m, At(100 + kCurveHitDistance + 1), kView));
    EXPECT_FALSE(row_.HitTest(&m, {100, 20}, kView));  // on the row's lower edge
    EXPECT_FALSE(row_.HitTest(&m, {100, 0}, kView));
}

// A drag too far is limited, not refused: OnDrag still answers true and the key stops one sample
// short of its neighbour. Aiming at 250 gives 199 before the key at 200, and aiming at 0 gives 11
// after the key at 10. The order of the points therefore stays, and index 1 remains the dragged
// key throughout.
TEST_F(KeyframeRows, DraggingNeverPassesANeighbour) {
    Keys({{10, 100}, {100, 2000}, {200, -500}});
    TimeLineMarker m;
    ASSERT_TRUE(row_.OnButtonDown(&m, At(100), kView));
    EXPECT_EQ(ui_.redraws, 1);
    EXPECT_TRUE(row_.OnDrag(&m, At(250), kView));
    EXPECT_EQ(Curve()->oc_Points[1].Position, kMediaStart + 199);
    EXPECT_TRUE(row_.OnDrag(&m, At(0), kView));
    EXPECT_EQ(Curve()->oc_Points[1].Position, kMediaStart + 11);
    row_.OnButtonUp(&m, At(0), kView);
    EXPECT_EQ(Walk(row_), (std::vector<int32_t>{10, 11, 200}));
}

TEST_F(KeyframeRows, DragOutsideTheShownSpanMovesNothing) {
    Keys({{10, 100}, {100, 2000}, {200, -500}});
    TimeLineMarker m;
    // Half the span shown: 500..650 over 300 pixels.
    const TimeLineView half{0, 0, 300, 20, kMediaStart, kMediaStart + 150};
    // Two pixels per sample here, so the key at offset 100 is drawn at x = 200. The drag to x =
    // 400 lies right of the 300 pixel view and is refused, unlike a drag past a neighbour inside
    // the view.
    ASSERT_TRUE(row_.OnButtonDown(&m, {200, 10}, half));
    EXPECT_FALSE(row_.OnDrag(&m, {400, 10}, half));  // the mouse beyond the span
    EXPECT_EQ(Curve()->oc_Points[1].Position, kMediaStart + 100);
}

TEST_F(KeyframeRows, DragOfAnAutoSmoothedCurveRebuildsItsHandles) {
    Keys({{10, 100}, {100, 2000}, {200, -500}});
    SimpleFxItem item(object_, kEffect);
    item.SetAutoSmooth(true);
    item.SetSmoothed(true);
    TimeLineMarker m;
    ASSERT_TRUE(row_.OnButtonDown(&m, At(100), kView));
    ASSERT_TRUE(row_.OnDrag(&m, At(120), kView));
    EXPECT_EQ(Walk(row_), (std::vector<int32_t>{10, 120, 200}));
    // Still five points after the move: the added points are replaced, not piled up beside new
    // ones.
    EXPECT_EQ(Curve()->oc_Points.size(), 5u);
    EXPECT_TRUE(item.IsSmoothed());
}

TEST_F(KeyframeRows, DeletingTheLastKeyRemovesTheCurveAndSwitchesOff) {
    Keys({{10, 100}, {100, 2000}});
    ASSERT_TRUE(ORFXIsActive(object_, kEffect));
    TimeLineMarker m;
    m.position = kMediaStart + 10;
    // Drops the events from setting the keys, so the log holds just the one event of this Delete.
    log_.changed.clear();
    row_.Delete(m);
    ASSERT_NE(Curve(), nullptr);
    EXPECT_EQ(log_.changed, (std::vector<int>{kEffect}));
    // Offset 300 is 200 samples from the remaining key, too far to match, so nothing is deleted.
    m.position = kMediaStart + 300;  // nothing there
    row_.Delete(m);
    EXPECT_EQ(Curve()->oc_Points.size(), 1u);
    // Offset 120 is 20 samples from the key at 100, which is near enough. With its last key gone
    // the curve itself disappears and the effect is switched off.
    m.position = kMediaStart + 120;
    row_.Delete(m);
    EXPECT_EQ(Curve(), nullptr);
    EXPECT_FALSE(ORFXIsActive(object_, kEffect));
    EXPECT_FALSE(log_.switchedOff.empty());
}

// Each parameter of the group has its own curve, and the row shows their keys as one sequence. X
// position and width both have a key at 10, which appears once.
TEST_F(KeyframeRows, SizePosRowMergesTheGroupsKeys) {
    CTimeLineKeyframesSizePos group;
    group.SetRangeObject(range_.get());
    TimeLineMarker m;
    EXPECT_FALSE(group.GetFirst(&m));
    ORFXSetValueAt(object_, RFX_X_POSITION, kStart + 10, 100);
    ORFXSetValueAt(object_, RFX_WIDTH, kStart + 10, 100);
    ORFXSetValueAt(object_, 106, kStart + 50, 100);
    ORFXSetValueAt(object_, RFX_ROTATION_Z, kStart + 90, 100);
    EXPECT_EQ(Walk(group), (std::vector<int32_t>{10, 50, 90}));
    ASSERT_TRUE(group.OnButtonDown(&m, At(50), kView));
    // The limit comes from another curve: the dragged key belongs to parameter 106, the key at 90
    // to the rotation.
    ASSERT_TRUE(group.OnDrag(&m, At(95), kView));
    // Held one sample before the next key.
    EXPECT_EQ(Walk(group), (std::vector<int32_t>{10, 89, 90}));
    m.position = kMediaStart + 10;
    // One Delete clears offset 10 from both curves that had a key there; otherwise the marker
    // would still show.
    group.Delete(m);
    EXPECT_EQ(Walk(group), (std::vector<int32_t>{89, 90}));
    ASSERT_TRUE(group.SelectNextAfter(&m, kMediaStart + 89));
    EXPECT_EQ(m.position, kMediaStart + 90);
    EXPECT_FALSE(group.SelectNextAfter(&m, kMediaStart + 90));
}

}  // namespace keyframe_rows_test
