// Bezier control points of object curves and the limits of point moves: the
// real point of a control point, moves held between neighbours and inside the
// media, mirrored pairs, moves that would fold a segment, automatic control
// points, the refused removal of a handle the curve needs and points inserted
// into curved segments that keep the drawn curve.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/messages/tests/message_box_test_support.h"
#include "model/arrangement/object_curve_bezier.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"

namespace object_curve_bezier_test {

class BezierTest : public ::testing::Test {
protected:
    // An object playing media 0..100000; curve time is the media position.
    void SetUp() override {
        ListInit(&ple_.ple_CurveList, &ple_.ple_CurveCount);
        ple_.ple_StartZeit = 0;
        ple_.ple_EndZeit = 100000;
        ple_.ple_StartSample = 0;
        ple_.ple_EndSample = 100000;
        curve_ = ORFXFindOrCreateCurve(&ple_, 12, nullptr, nullptr);
        ASSERT_NE(curve_, nullptr);
    }
    void TearDown() override { ORFXFreeAllCurves(&ple_); }
    CurvePoint* Add(int32_t at, int32_t level, uint32_t flags = 0) {
        CurvePoint p{at, level, 0, -1.0};
        p.Flags = flags;
        curve_->oc_Points.push_back(p);
        if ((flags & (POINT_HANDLE_BEFORE | POINT_HANDLE_AFTER)) != 0) curve_->oc_Flags |= CURVE_HAS_CONTROL_POINTS;
        return &curve_->oc_Points.back();
    }
    CurvePoint* P(size_t i) { return &curve_->oc_Points[i]; }
    std::vector<int32_t> Positions() const {
        std::vector<int32_t> out;
        for (const CurvePoint& p : curve_->oc_Points) out.push_back(p.Position);
        return out;
    }
    PlayListEntry ple_{};
    ObjectCurve* curve_ = nullptr;
};

TEST_F(BezierTest, ControlPointsFindTheirRealPointOrAreReportedMissing) {
    Add(100, 0, POINT_HANDLE_AFTER);  // an outgoing handle without a point before it
    Add(200, 0);
    Add(250, 0, POINT_HANDLE_AFTER);
    Add(300, 0, POINT_HANDLE_BEFORE);
    Add(400, 0);
    Add(500, 0, POINT_HANDLE_BEFORE);  // an incoming handle at the end: no point after it
    EXPECT_EQ(GetNodeRLE(curve_, P(1)), P(1));
    EXPECT_EQ(GetNodeRLE(curve_, P(2)), P(1));
    EXPECT_EQ(GetNodeRLE(curve_, P(3)), P(4));
    EXPECT_EQ(GetNodeRLE(curve_, nullptr), nullptr);
    EXPECT_TRUE(IsCurvedSegment(curve_, P(1), P(4)));
    EXPECT_EQ(SiblingControlPoint(curve_, P(2)), nullptr);
    // Control points without their real point: null (and a log line each).
    EXPECT_EQ(GetNodeRLE(curve_, P(5)), nullptr);
    EXPECT_EQ(GetNodeRLE(curve_, P(0)), nullptr);
    EXPECT_FALSE(IsPointMultivalued(curve_, P(5)));
}

// A move stops at its limits: the neighbours, its real point, the media range.
TEST_F(BezierTest, MovesAreHeldWithinTheirLimits) {
    Add(1000, 0);
    Add(2000, 0, POINT_HANDLE_BEFORE);
    Add(3000, 0);
    Add(4000, 0, POINT_HANDLE_AFTER);
    Add(6000, 0);
    curve_->oc_Flags &= ~CURVE_HAS_CONTROL_POINTS;  // limits only, no fold check
    const struct {
        const char* what;
        size_t index;
        int32_t to, at;
    } cases[] = {
        {"a point past its right neighbour", 2, 9000, 6000},
        {"a point past its left neighbour", 2, 10, 1000},
        {"an incoming handle past its point", 1, 5000, 3000},
        {"an outgoing handle before its point", 3, 100, 3000},
        {"the first point before the media", 0, -50, 0},
        {"the last point after the media", 4, 200000, 100000},
    };
    const std::vector<CurvePoint> before = curve_->oc_Points;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ORFXSetRLE(&ple_, curve_, P(c.index), c.to, 5);
        EXPECT_EQ(P(c.index)->Position, c.at);
        curve_->oc_Points = before;
    }
    ORFXSetRLE(&ple_, curve_, P(2), 3500, static_cast<int32_t>(0x80000000u));  // no value: nothing
    EXPECT_EQ(P(2)->Position, 3000);
    ORFXSetRLE(&ple_, curve_, P(2), 3500, 99);
    EXPECT_DOUBLE_EQ(P(2)->Param, 0.035);
    ple_.ple_EndSample = ple_.ple_StartSample;  // no media length: nothing moves
    ORFXSetRLE(&ple_, curve_, P(2), 3200, 1);
    EXPECT_EQ(P(2)->Position, 3500);
}

TEST_F(BezierTest, PulledOutPairsAreMirroredUntilPulledAgain) {
    Add(1000, 0);
    Add(5000, 100);
    Add(9000, 0);
    CurvePoint* dragged = PullOutControlPoints(curve_, P(1), 6000);
    ASSERT_EQ(curve_->oc_Points.size(), 5u);
    EXPECT_EQ(dragged, P(3));  // the outgoing one: x after the point
    EXPECT_EQ(P(1)->Flags, POINT_HANDLE_BEFORE | POINT_MIRRORED | POINT_SELECTED);
    EXPECT_NE(curve_->oc_Flags & CURVE_HAS_CONTROL_POINTS, 0u);
    ORFXSetRLE(&ple_, curve_, dragged, 6000, 300);
    EXPECT_EQ(P(1)->Position, 4000);  // point-symmetric about (5000, 100)
    EXPECT_EQ(P(1)->Level, -100);
    // Pulled again: no longer mirrored, the nearer handle is taken.
    CurvePoint* again = PullOutControlPoints(curve_, P(2), 4200);
    EXPECT_EQ(again, P(1));
    EXPECT_EQ(P(3)->Flags & POINT_MIRRORED, 0u);
    ORFXSetRLE(&ple_, curve_, again, 4500, 50);
    EXPECT_EQ(P(3)->Position, 6000);
    // Moving the real point moves its handles with it.
    ORFXSetRLE(&ple_, curve_, P(2), 5100, 110);
    EXPECT_EQ(Positions(), (std::vector<int32_t>{1000, 4600, 5100, 6100, 9000}));
    EXPECT_EQ(P(1)->Level, 60);
}

// A move that would fold a curved segment stops at the last place within one
// sample where it does not; when even the old place folds, nothing changes.
TEST_F(BezierTest, MovesNeverLeaveAFoldedSegment) {
    Add(0, 0);
    Add(800, 20000, POINT_HANDLE_AFTER);
    Add(1000, 0);
    Add(5000, 0);
    ORFXSetRLE(&ple_, curve_, P(2), 300, 0);
    const int32_t stop = P(2)->Position;
    EXPECT_GT(stop, 300);
    EXPECT_LT(stop, 1000);
    EXPECT_FALSE(IsPointMultivalued(curve_, P(2)));
    P(2)->Position = stop - 1;
    EXPECT_TRUE(IsPointMultivalued(curve_, P(2)));

    P(1)->Position = 3000;  // already folded at the point's own place
    P(2)->Position = 1000;
    P(2)->Level = 7;
    ASSERT_TRUE(IsPointMultivalued(curve_, P(2)));
    ORFXSetRLE(&ple_, curve_, P(2), 1200, 500);
    EXPECT_EQ(P(2)->Position, 1000);
    EXPECT_EQ(P(2)->Level, 7);
}

TEST_F(BezierTest, AutomaticControlPointsLeaveEveryPointHorizontally) {
    Add(1000, 10);
    EXPECT_TRUE(AutoControlPoints(curve_));
    EXPECT_EQ(curve_->oc_Points.size(), 1u);
    EXPECT_NE(curve_->oc_Flags & CURVE_HAS_CONTROL_POINTS, 0u);
    Add(3000, 30);
    Add(3001, 40);
    ASSERT_TRUE(AutoControlPoints(curve_));
    // Between 3000 and 3001 the middle truncates onto 3000: only 3001 gets a handle there.
    EXPECT_EQ(Positions(), (std::vector<int32_t>{1000, 2000, 2000, 3000, 3000, 3001}));
    EXPECT_EQ(P(4)->Level, 40);
    EXPECT_EQ(P(1)->Level, 10);
    EXPECT_EQ(P(2)->Level, 30);
    EXPECT_EQ(P(1)->Flags & POINT_HANDLE_AFTER, POINT_HANDLE_AFTER);
    EXPECT_EQ(P(2)->Flags & POINT_HANDLE_BEFORE, POINT_HANDLE_BEFORE);
    // Automatic handles follow a moved point.
    curve_->oc_Flags |= CURVE_AUTO_CONTROL_POINTS;
    ORFXSetRLE(&ple_, curve_, P(3), 2000, 30);
    EXPECT_EQ(Positions(), (std::vector<int32_t>{1000, 1500, 1500, 2000, 2500, 2500, 3001}));
    RemoveAllControlPoints(curve_);
    EXPECT_EQ(Positions(), (std::vector<int32_t>{1000, 2000, 3001}));
    EXPECT_EQ(curve_->oc_Flags & CURVE_HAS_CONTROL_POINTS, 0u);
}

// A curved segment is read along its Bezier: an S from (0, 0) to (1000, 1000)
// eases in and out and passes the middle; straight segments stay linear.
TEST_F(BezierTest, CurvedSegmentsAreReadAlongTheirBezier) {
    Add(0, 0);
    Add(500, 0, POINT_HANDLE_AFTER);
    Add(500, 1000, POINT_HANDLE_BEFORE);
    Add(1000, 1000);
    Add(2000, 0);
    EXPECT_EQ(ORFXGetValueAt(&ple_, 500, 12), 500);
    EXPECT_LT(ORFXGetValueAt(&ple_, 250, 12), 200);
    EXPECT_GT(ORFXGetValueAt(&ple_, 750, 12), 800);
    int32_t previous = -1;
    for (int32_t t = 0; t <= 1000; t += 10) {
        const int32_t v = ORFXGetValueAt(&ple_, t, 12);
        EXPECT_GE(v, previous) << t;
        previous = v;
    }
    EXPECT_EQ(ORFXGetValueAt(&ple_, 1500, 12), 500);  // straight
    EXPECT_EQ(ORFXGetValueAt(&ple_, -10, 12), 0);
    EXPECT_EQ(ORFXGetValueAt(&ple_, 5000, 12), 0);
    // Automatic control points leave every point horizontally.
    RemoveAllControlPoints(curve_);
    ASSERT_TRUE(AutoControlPoints(curve_));
    EXPECT_EQ(ORFXGetValueAt(&ple_, 1010, 12), 1000);
    EXPECT_EQ(ORFXGetValueAt(&ple_, 1500, 12), 500);
}

TEST_F(BezierTest, AHandleTheCurveNeedsIsNotRemoved) {
    message_box_test::ScopedMessageBoxRecorder boxes;
    // The segment 1000 -> 2000 turns forward only thanks to 1000's outgoing
    // handle: 2000's incoming handle lies before the segment's start.
    Add(1000, 0);
    Add(1500, 0, POINT_HANDLE_AFTER);
    Add(900, 20000, POINT_HANDLE_BEFORE);
    Add(2000, 20000);
    ASSERT_FALSE(IsPointMultivalued(curve_, P(0)));
    EXPECT_FALSE(DeletePointSafely(curve_, P(1)));
    ASSERT_EQ(boxes.ui.shown.size(), 1u);
    EXPECT_EQ(boxes.ui.shown[0].text,
              "The handle cannot be removed: The curve would be ambiguous. Please first move the other Bezier "
              "handles closer to the corresponding curve points.");
    EXPECT_EQ(Positions(), (std::vector<int32_t>{1000, 1500, 900, 2000}));
    // A handle the curve does not need goes; a real point takes its handles along.
    EXPECT_TRUE(DeletePointSafely(curve_, P(2)));
    EXPECT_EQ(Positions(), (std::vector<int32_t>{1000, 1500, 2000}));
    EXPECT_TRUE(DeletePointSafely(curve_, P(0)));
    EXPECT_EQ(Positions(), (std::vector<int32_t>{2000}));
    EXPECT_EQ(boxes.ui.shown.size(), 1u);
    EXPECT_FALSE(DeletePointSafely(curve_, nullptr));
}

// A point inserted into a curved segment leaves every value along the curve
// as it was (up to the rounding of the new control points).
TEST_F(BezierTest, APointInsertedIntoACurvedSegmentKeepsItsShape) {
    const auto build = [&] {
        ORFXFreeAllCurves(&ple_);
        ListInit(&ple_.ple_CurveList, &ple_.ple_CurveCount);
        curve_ = ORFXFindOrCreateCurve(&ple_, 12, nullptr, nullptr);
        Add(1000, -8000);
        Add(1400, 12000, POINT_HANDLE_AFTER);
        Add(1700, -15000, POINT_HANDLE_BEFORE);
        Add(2000, 6000);
        Add(2600, 6000, POINT_HANDLE_AFTER);  // only the left end is curved
        Add(3000, -2000);
        Add(4000, 3000);  // straight
    };
    const auto values = [&] {
        std::vector<int32_t> v;
        for (int32_t t = 0; t <= 5000; t += 25) v.push_back(ORFXGetValueAt(&ple_, t, 12));
        return v;
    };
    const struct {
        int32_t at;
        HRESULT split;  // what the segment split answered
        size_t entries;  // of the curve afterwards
    } cases[] = {
        {1001, S_OK, 10},  // near the left end of a segment curved at both ends
        {1500, S_OK, 10},
        {1999, S_OK, 10},
        {2300, S_OK, 10},  // the right half's inner handle falls on its end: none made there
        {3500, 1, 8},      // a straight segment: only the point
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        build();
        const std::vector<int32_t> before = values();
        const int32_t i = InsertPointKeepingShape(&ple_, curve_, c.at, ORFXGetValueAt(&ple_, c.at, 12));
        ASSERT_GE(i, 0);
        EXPECT_EQ(P(static_cast<size_t>(i))->Position, c.at);
        EXPECT_EQ(curve_->oc_Points.size(), c.entries);
        const std::vector<int32_t> after = values();
        ASSERT_EQ(after.size(), before.size());
        // Control points lie on whole samples: a value may move by what the
        // curve changes over one sample there.
        for (size_t k = 1; k + 1 < after.size(); ++k) {
            const double perSample = std::abs(before[k + 1] - before[k - 1]) / 50.0;
            EXPECT_NEAR(after[k], before[k], 2 + perSample) << "at " << k * 25;
        }
        // The new point's segments stay single-valued.
        EXPECT_FALSE(IsPointMultivalued(curve_, P(static_cast<size_t>(i))));
        if (c.split == S_OK) {
            EXPECT_NE(IncomingControlPoint(curve_, P(static_cast<size_t>(i))), nullptr);
            EXPECT_NE(OutgoingControlPoint(curve_, P(static_cast<size_t>(i))), nullptr);
        }
    }
    // The split's own answers.
    build();
    EXPECT_EQ(SplitCurvedSegment(&ple_, curve_, nullptr), E_INVALIDARG);
    EXPECT_EQ(SplitCurvedSegment(&ple_, curve_, P(1)), E_INVALIDARG);  // a control point
    EXPECT_EQ(SplitCurvedSegment(&ple_, curve_, P(6)), 1);             // between straight neighbours
}

}  // namespace object_curve_bezier_test
