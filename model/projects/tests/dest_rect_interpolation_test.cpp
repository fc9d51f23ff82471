// The destination rectangle between key-frame points: even zooms, edges that
// stay put, smooth paths through every point, positions outside the object.

#include "model/projects/dest_rect_interpolation.h"

#include <gtest/gtest.h>

#include <map>

namespace dest_rect_interpolation_test {

TEST(InterpolateSize, Cases) {
    struct Case {
        int64_t p1;
        double s1;
        int64_t p2;
        double s2;
        int64_t p;
        double want;
    } cases[] = {
        {100, 1.0, 100, 4.0, 100, 4.0},   // equal positions, at p2
        {100, 1.0, 100, 4.0, 50, 1.0},    // equal positions elsewhere
        {0, 2.0, 100, 2.0, 50, 2.0},      // equal sizes
        {0, 1.0, 100, 4.0, 50, 2.0},      // exponential
        {0, 1.0, 100, 4.0, 100, 4.0},     // at p2
        {0, 0.02, 100, 0.04, 50, 0.03},   // both tiny: linear
        {0, 0.01, 100, 1.0, 50, 0.25},    // one tiny: raised to 1/16 first
    };
    for (const Case& c : cases) EXPECT_NEAR(InterpolateSize(c.p1, c.s1, c.p2, c.s2, c.p), c.want, 1e-12);
}

TEST(InterpolateLeftEdge, FixedAndCentredZoomsAndPans) {
    // Equal widths: a pan, linear in position.
    EXPECT_DOUBLE_EQ(InterpolateLeftEdge(0, 10.0, 2.0, 100, 30.0, 2.0, 25, 2.0), 15.0);
    EXPECT_DOUBLE_EQ(InterpolateLeftEdge(0, 10.0, 0.0, 100, 30.0, 1e-9, 50, 0.0), 20.0);
    // A zoom around a fixed left edge keeps it; a centred zoom keeps the centre.
    EXPECT_DOUBLE_EQ(InterpolateLeftEdge(0, 10.0, 1.0, 100, 10.0, 4.0, 50, 2.0), 10.0);
    EXPECT_DOUBLE_EQ(InterpolateLeftEdge(0, -0.5, 1.0, 100, -2.0, 4.0, 50, 2.0), -1.0);
}

class DestRectTest : public ::testing::Test {
protected:
    DestRectSource Source(bool smooth) {
        DestRectSource s;
        s.start = 0;
        s.end = 1000;
        s.smooth = smooth;
        for (const auto& [p, r] : rects_) {
            if (p != s.start && p != s.end) s.points.push_back(p);
        }
        s.rectAt = [this](int64_t p) {
            ++asked_[p];
            auto it = rects_.find(p);
            return it != rects_.end() ? it->second : DblRect{-1, -1, -1, -1};
        };
        return s;
    }
    std::map<int64_t, DblRect> rects_;
    std::map<int64_t, int> asked_;
};

TEST_F(DestRectTest, StraightPathBetweenPointsAndObjectEnds) {
    rects_ = {{0, {0, 0, 1, 1}}, {200, {0, 0, 1, 1}}, {400, {0, 0, 4, 1}}, {1000, {10, 20, 4, 1}}};
    const DestRectSource s = Source(false);
    ASSERT_EQ(s.points, (std::vector<int64_t>{200, 400}));

    // At a point: its own rectangle.
    EXPECT_EQ(InterpolateDblDestRect(s, 400), (DblRect{0, 0, 4, 1}));
    // Between the object's start and the first point: the start's rectangle counts.
    EXPECT_EQ(InterpolateDblDestRect(s, 100), (DblRect{0, 0, 1, 1}));
    // A zoom about the fixed corner: exponential width, left edge kept.
    const DblRect mid = InterpolateDblDestRect(s, 300);
    EXPECT_DOUBLE_EQ(mid.width, 2.0);
    EXPECT_DOUBLE_EQ(mid.left, 0.0);
    EXPECT_DOUBLE_EQ(mid.height, 1.0);
    // After the last point: towards the object's end, a pan.
    const DblRect pan = InterpolateDblDestRect(s, 700);
    EXPECT_DOUBLE_EQ(pan.left, 5.0);
    EXPECT_DOUBLE_EQ(pan.top, 10.0);
    EXPECT_DOUBLE_EQ(pan.width, 4.0);

    // Outside the object with no point beyond: the rectangle there.
    asked_.clear();
    EXPECT_EQ(InterpolateDblDestRect(s, 1500), (DblRect{-1, -1, -1, -1}));
    EXPECT_EQ(asked_.count(1500), 1u);
    // Without a geometry nothing is made up.
    EXPECT_EQ(InterpolateDblDestRect(DestRectSource{}, 10), DblRect{});
}

TEST_F(DestRectTest, SmoothPathFollowsSplinesThroughEveryPoint) {
    rects_ = {{100, {0, 0, 1, 1}}, {200, {10, 10, 1, 1}}, {300, {0, 0, 1, 1}}};
    DestRectSource s = Source(true);
    EXPECT_EQ(InterpolateDblDestRect(s, 200), (DblRect{10, 10, 1, 1}));
    EXPECT_EQ(InterpolateDblDestRect(s, 50), (DblRect{0, 0, 1, 1}));    // before the first point
    EXPECT_EQ(InterpolateDblDestRect(s, 900), (DblRect{0, 0, 1, 1}));   // after the last
    // The natural spline through (100,0), (200,10), (300,0) at 150.
    const DblRect r = InterpolateDblDestRect(s, 150);
    EXPECT_NEAR(r.left, 6.875, 1e-9);
    EXPECT_NEAR(r.top, 6.875, 1e-9);
    EXPECT_DOUBLE_EQ(r.width, 1.0);

    // Two points and a zoom: the size still changes at the even pace.
    rects_ = {{100, {3, 3, 1, 1}}, {300, {3, 3, 4, 16}}};
    s = Source(true);
    const DblRect z = InterpolateDblDestRect(s, 200);
    EXPECT_NEAR(z.width, 2.0, 1e-9);
    EXPECT_NEAR(z.height, 4.0, 1e-9);
    EXPECT_NEAR(z.left, 3.0, 1e-9);
}

}  // namespace dest_rect_interpolation_test
