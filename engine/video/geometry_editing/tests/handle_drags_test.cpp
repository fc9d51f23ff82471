// Dragging the handles of an object's quadrangle: rectangular and aspect
// drags, free corners becoming corner effects, drags of turned objects (in
// the plane and in 3D) landing where they were dragged, and the same drags
// written as curve points.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/video/geometry_editing/handle_drags.h"
#include "engine/video/geometry_editing/hit_tests.h"
#include "engine/video/geometry/rotation_units.h"
#include "engine/video/geometry/size_position_effects.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace handle_drags_test {

// A movie of 100 x 50 square pixels with one video object filling it over [0, 10000).
class HandleDrags : public query_test::QueryFixture {
protected:
    static constexpr FrameSize kFrame{100, 50};
    static constexpr double kAspect = 2.0;

    void SetUp() override {
        QueryFixture::SetUp();
        movie_->pi_Res[0] = kFrame.width;
        movie_->pi_Res[1] = kFrame.height;
        movie_->pi_AspectRatio = kAspect;
        movie_->pi_Size = 100000;
        object_ = Add(0, 0, 10000, SI_FLAG_VIDEO);
        ASSERT_NE(object_, nullptr);
        track_ = Track(0);
    }
    HandleDrag Drag(uint32_t handle, const CDblQuad& dragged, double target = 0.0, int32_t t = 0) {
        HandleDrag d;
        d.object = object_;
        d.track = track_;
        d.position = t;
        d.frame = kFrame;
        d.frameAspect = kAspect;
        d.dragged = dragged;
        d.targetAspect = target;
        d.handle = handle;
        return d;
    }
    DoubleRect Rect(int32_t t = 0) {
        return GetResizePosDoubleRect(object_, track_, t, kFrame, kAspect, nullptr, 0, 0);
    }
    CDblQuad Shown(int32_t t = 0) {
        CDblQuad q;
        GetObjectQuadAt(&q, object_, track_, t, kFrame, kAspect);
        return q;
    }

    PlayListEntry* object_ = nullptr;
    SampleInfo* track_ = nullptr;
};

void ExpectNear(DoublePoint a, DoublePoint b, double tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
}

CDblQuad Moved(CDblQuad q, int corner, DoublePoint to) {
    q.pt[corner] = to;
    return q;
}

TEST_F(HandleDrags, RectangularAndAspectDrags) {
    const CDblQuad full = QuadFromRect({0, 0, 100, 50});
    struct Case {
        const char* what;
        uint32_t handle;
        CDblQuad dragged;
        double target;
        DoubleRect expected;
    } cases[] = {
        {"left-top kept rectangular", kHandleLeftTop | kHandleKeepRect, Moved(full, 0, {10, 5}), 0, {10, 5, 100, 50}},
        {"left edge past the right edge: nothing written", kHandleLeft | kHandleKeepRect,
         CDblQuad{{{150, 0}, {100, 0}, {100, 50}, {150, 50}}}, 0, {0, 0, 100, 50}},
        {"aspect 2: fitted inside the dragged box, left-top kept", kHandleRightBottom | kHandleKeepAspect,
         Moved(full, 2, {160, 60}), 2.0, {0, 0, 120, 60}},
        {"aspect 2: a box of that aspect stays", kHandleRightBottom | kHandleKeepAspect, Moved(full, 2, {120, 50}),
         2.0, {0, 0, 100, 50}},
        {"aspect 1 from the left-top corner keeps the right-bottom", kHandleLeftTop | kHandleKeepAspect,
         Moved(full, 0, {20, 0}), 1.0, {50, 0, 100, 50}},
        {"bottom edge with aspect 1 centres horizontally", kHandleBottom | kHandleKeepAspect,
         CDblQuad{{{0, 0}, {100, 0}, {100, 20}, {0, 20}}}, 1.0, {40, 0, 60, 20}},
    };
    for (const Case& c : cases) {
        ResetSizePosEffects(object_);
        ASSERT_EQ(ApplyDraggedHandle(Drag(c.handle, c.dragged, c.target)), S_OK) << c.what;
        const DoubleRect r = Rect();
        EXPECT_NEAR(r.left, c.expected.left, 0.5) << c.what;
        EXPECT_NEAR(r.top, c.expected.top, 0.5) << c.what;
        EXPECT_NEAR(r.right, c.expected.right, 0.5) << c.what;
        EXPECT_NEAR(r.bottom, c.expected.bottom, 0.5) << c.what;
        EXPECT_FALSE(SFXIsActive(object_, FX_3D_VIDEO_LEFT)) << c.what;
    }
    // The crossed left edge becomes a quadrangle of width 0 on the old right edge.
    ResetSizePosEffects(object_);
    const DoubleRect crossed =
        GetQuadBounds(GetDraggedQuad(Drag(kHandleLeft | kHandleKeepRect, CDblQuad{{{150, 0}, {100, 0}, {100, 50}, {150, 50}}})));
    EXPECT_EQ(crossed, (DoubleRect{100, 0, 100, 50}));
}

TEST_F(HandleDrags, FreeCornersBecomeCornerEffects) {
    const CDblQuad full = QuadFromRect({0, 0, 100, 50});
    ASSERT_EQ(ApplyDraggedHandle(Drag(kHandleLeftTop, Moved(full, 0, {10, 0}))), S_OK);
    EXPECT_EQ(Rect(), (DoubleRect{0, 0, 100, 50}));
    EXPECT_TRUE(SFXIsActive(object_, FX_3D_VIDEO_LEFT));
    EXPECT_EQ(object_->ple_FXValues[FX_3D_VIDEO_LEFT], 1000000);
    ExpectNear(Shown().pt[0], {10, 0}, 1e-9, "the corner is shown where it was dragged");

    // Pulled in from below on the right: a negative bottom offset moves corner 2 up.
    ASSERT_EQ(ApplyDraggedHandle(Drag(kHandleRightBottom, Moved(Shown(), 2, {100, 40}))), S_OK);
    EXPECT_EQ(object_->ple_FXValues[FX_3D_VIDEO_BOT], -2000000);
    ExpectNear(Shown().pt[2], {100, 40}, 1e-9, "right-bottom");
    ExpectNear(Shown().pt[0], {10, 0}, 1e-9, "left-top stays");

    // Offsets that the corner curve already gives leave nothing for the own values: 101 goes off.
    ResetSizePosEffects(object_);
    ORFXSetValueAt(object_, FX_3D_VIDEO_LEFT, 0, 3277);
    ASSERT_TRUE(ORFXIsActive(object_, FX_3D_VIDEO_LEFT));
    SFXSetValue(object_, FX_3D_VIDEO_LEFT, 123, 1);
    ASSERT_EQ(ApplyDraggedHandle(Drag(kHandleLeftTop, Moved(full, 0, {3277 / 32767.0 * 100, 0}))), S_OK);
    EXPECT_FALSE(SFXIsActive(object_, FX_3D_VIDEO_LEFT));
    EXPECT_EQ(object_->ple_FXValues[FX_3D_VIDEO_LEFT], 123);  // the stored value stays
}

TEST_F(HandleDrags, QuadHelpers) {
    // Remapping is exact at both ends and gives the start for an empty or reversed range.
    EXPECT_EQ(RemapCoordinate(0.3, 0.3, 7.7, 1.1, 9.9), 1.1);
    EXPECT_EQ(RemapCoordinate(7.7, 0.3, 7.7, 1.1, 9.9), 9.9);
    EXPECT_DOUBLE_EQ(RemapCoordinate(5, 0, 10, 0, 100), 50);
    EXPECT_EQ(RemapCoordinate(5, 10, 0, 3, 100), 3);
    EXPECT_EQ(RemapCoordinate(5, 0, 10, 100, 3), 100);

    // Every corner handle drags its neighbours along; move and none leave the quadrangle alone.
    const CDblQuad skew{{{0, 0}, {100, 0}, {100, 50}, {0, 50}}};
    CDblQuad q = Moved(skew, 1, {120, -10});
    MoveQuadHandle(&q, kHandleRightTop);
    EXPECT_EQ(GetQuadBounds(q), (DoubleRect{0, -10, 120, 50}));
    EXPECT_EQ(q.pt[0].y, -10);
    EXPECT_EQ(q.pt[2].x, 120);
    q = Moved(skew, 3, {30, 20});
    for (uint32_t h : {kHandleNone, kHandleMove}) {
        CDblQuad same = q;
        MoveQuadHandle(&same, h);
        EXPECT_EQ(same, q) << h;
    }
    // Dragged above the top edge, the bottom corners stop on it.
    q = Moved(skew, 3, {0, -20});
    MoveQuadHandle(&q, kHandleLeftBottom);
    EXPECT_EQ(GetQuadBounds(q), (DoubleRect{0, 0, 100, 0}));

    // Corner offsets from a quadrangle, both signs.
    const CornerOffsets c = CornerOffsetsFromQuad(CDblQuad{{{10, 0}, {100, 5}, {90, 50}, {0, 45}}}, {0, 0, 100, 50});
    EXPECT_EQ(c.left, 10);
    EXPECT_EQ(c.top, -5);
    EXPECT_EQ(c.right, -10);
    EXPECT_EQ(c.bottom, 5);
}

TEST_F(HandleDrags, TurnedObjectsLandWhereDragged) {
    SetRotationDegrees(object_, track_, 0, kRotationZ, 30.0);
    SFXSetValue(object_, RFX_WIDTH, -16384, 1);  // half width: the turned quadrangle stays in view
    const double angle = GetRotationZDegrees(object_, track_, 0);
    const DoubleRect before = Rect();
    const int32_t width = object_->ple_FXValues[RFX_WIDTH], height = object_->ple_FXValues[10];

    // Moving keeps the size and only changes the position.
    CDblQuad moved = Shown();
    for (DoublePoint& p : moved.pt) p = {p.x + 10, p.y + 5};
    ASSERT_EQ(ApplyDraggedHandle(Drag(kHandleMove | kHandleKeepRect, moved)), S_OK);
    EXPECT_EQ(object_->ple_FXValues[RFX_WIDTH], width);
    EXPECT_EQ(object_->ple_FXValues[10], height);
    EXPECT_NEAR(Rect().right - Rect().left, before.right - before.left, 1e-9);
    for (int i = 0; i < 4; ++i) ExpectNear(Shown().pt[i], moved.pt[i], 0.01, "moved corner");

    // A corner dragged outward along the diagonal: the opposite corner stays shown where it was.
    const CDblQuad g = Shown();
    const DoublePoint far{g.pt[2].x + (g.pt[2].x - g.pt[0].x) * 0.2, g.pt[2].y + (g.pt[2].y - g.pt[0].y) * 0.2};
    ASSERT_EQ(ApplyDraggedHandle(Drag(kHandleRightBottom | kHandleKeepRect, Moved(g, 2, far))), S_OK);
    ExpectNear(Shown().pt[0], g.pt[0], 0.05, "anchor");
    ExpectNear(Shown().pt[2], far, 0.05, "dragged corner");
    EXPECT_EQ(GetRotationZDegrees(object_, track_, 0), angle);
}

TEST_F(HandleDrags, ThreeDimensionalDrags) {
    SetRotationDegrees(object_, track_, 0, FX_ROTATION_Y, 40.0);
    const DoubleRect r = Rect();
    const CDblQuad g = Shown();
    ASSERT_GT(GetQuadWidth(g), 1.0);

    // The right edge dragged out by half the shown width: 1.5 times as wide, the left edge stays.
    CDblQuad h = g;
    const double grow = GetQuadWidth(g) * 0.5;
    h.pt[1].x += grow;
    h.pt[2].x += grow;
    ASSERT_EQ(ApplyDraggedHandle(Drag(kHandleRight, h)), S_OK);
    EXPECT_NEAR(Rect().right - Rect().left, 1.5 * (r.right - r.left), 0.5);
    // The anchor is placed in one step; the perspective of the moved rectangle differs by about a pixel.
    ExpectNear(GetQuadEdgeMidpoint(Shown(), 0), GetQuadEdgeMidpoint(g, 0), 1.5, "left edge midpoint");

    // Move: the rectangle follows the first corner.
    const DoubleRect grown = Rect();
    CDblQuad m = Shown();
    for (DoublePoint& p : m.pt) p = {p.x - 7, p.y + 3};
    ASSERT_EQ(ApplyDraggedHandle(Drag(kHandleMove, m)), S_OK);
    EXPECT_NEAR(Rect().left, grown.left - 7, 0.5);
    EXPECT_NEAR(Rect().top, grown.top + 3, 0.5);

    // A corner: the opposite corner stays where it is shown.
    const CDblQuad before = Shown();
    CDblQuad c = before;
    c.pt[0] = {c.pt[0].x - 5, c.pt[0].y - 4};
    ASSERT_EQ(ApplyDraggedHandle(Drag(kHandleLeftTop, c)), S_OK);
    ExpectNear(Shown().pt[2], before.pt[2], 1.5, "right-bottom anchor");
    EXPECT_GT(Rect().bottom - Rect().top, 50.0);

    // A shown quadrangle of width 0 cannot be measured against: E_FAIL, nothing written.
    SFXSetValue(object_, RFX_WIDTH, -32768, 1);
    const std::vector<int32_t> values(object_->ple_FXValues, object_->ple_FXValues + 12);
    EXPECT_EQ(DragHandle3D(Drag(kHandleLeft, QuadFromRect({0, 0, 40, 50}))), E_FAIL);
    EXPECT_EQ(DragHandle3D(Drag(kHandleLeftTop, QuadFromRect({0, 0, 40, 50}))), E_FAIL);
    EXPECT_EQ(std::vector<int32_t>(object_->ple_FXValues, object_->ple_FXValues + 12), values);
}

TEST_F(HandleDrags, DragsWrittenAsCurvePoints) {
    const CDblQuad full = QuadFromRect({0, 0, 100, 50});
    ASSERT_EQ(ApplyDraggedHandleToCurves(Drag(kHandleLeftTop, Moved(full, 0, {10, 0}), 0, 500)), S_OK);
    ASSERT_NE(ORFXFindPointAt(object_, FX_3D_VIDEO_LEFT, 500), nullptr);
    EXPECT_EQ(ORFXFindPointAt(object_, FX_3D_VIDEO_LEFT, 500)->Level, 3277);
    EXPECT_EQ(object_->ple_FXValues[FX_3D_VIDEO_LEFT], 0);  // own values untouched
    ExpectNear(Shown(500).pt[0], {10, 0}, 0.01, "curve corner shown");

    // A rectangular drag writes the rectangle's curves at the position.
    ASSERT_EQ(ApplyDraggedHandleToCurves(Drag(kHandleRightBottom | kHandleKeepRect, Moved(full, 2, {80, 40}), 0, 2000)),
              S_OK);
    const DoubleRect r = Rect(2000);
    EXPECT_NEAR(r.right, 80, 0.5);
    EXPECT_NEAR(r.bottom, 40, 0.5);
    EXPECT_NEAR(r.left, 0, 0.5);

    // A move where a corner point exists writes only the position curves; the corner point stays.
    const int32_t corner = ORFXFindPointAt(object_, FX_3D_VIDEO_LEFT, 500)->Level;
    CDblQuad m = Shown(500);
    for (DoublePoint& p : m.pt) p = {p.x + 4, p.y + 2};
    ASSERT_EQ(ApplyDraggedHandleToCurves(Drag(kHandleMove | kHandleKeepRect, m, 0, 500)), S_OK);
    EXPECT_EQ(ORFXFindPointAt(object_, FX_3D_VIDEO_LEFT, 500)->Level, corner);
    EXPECT_NEAR(Rect(500).left, 4, 0.5);
    EXPECT_NEAR(Rect(500).top, 2, 0.5);
}

}  // namespace handle_drags_test
