// The track curves over a track in view 0: the drawing of the shown curve
// with its handles, the walk from the last point before the visible start,
// the selection marks drawn with R2_NOT without a redraw, and the edits a
// click, a press on a handle and a drag make.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/arranger/curves/track_curve_drawing.h"
#include "app/arranger/curves/track_curve_editing.h"
#include "app/arranger/curves/tests/curve_test_support.h"
#include "app/arranger/views/view_coordinates.h"
#include "model/records/effect_parameter_table.h"
#include "platform/ui/input_state.h"

namespace track_curve_test {

using curve_test::CurveFixture;

class TrackCurves : public CurveFixture {
protected:
    COLORREF Colour() const { return CurveColour(kCurveVolume, nullptr); }
    int32_t X(int32_t position) {
        const ViewRect a = Area();
        return SampleToPixel(&a, position);
    }
    int32_t Y(int32_t value) {
        const ViewRect a = Area();
        return TrackYFromValue(&a, value, kCurveVolume);
    }
    void Draw() {
        const ViewRect a = Area();
        DrawTrackCurves(canvas_.dc(), movie_, Track(0), &a);
    }
};

TEST_F(TrackCurves, TheShownCurveIsDrawnWithAHandleOnEveryVisiblePointAndAHiddenOneNotAtAll) {
    RubberListEntry* a = Point(50000, 0);
    RubberListEntry* b = Point(200000, 16000);
    const std::vector<uint32_t> blank = canvas_.Pixels();
    Draw();
    // The line between the points at its row and the row below.
    const int32_t mid = (X(50000) + X(200000)) / 2;
    const std::vector<int> rows = canvas_.RowsOf(mid, Colour());
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_NEAR(rows.front(), Y(8000), 1);
    // Each point's handle, 6 x 6 around it, kept relative to the area.
    const ViewRect area = Area();
    for (RubberListEntry* p : {a, b}) {
        EXPECT_EQ(p->rle_HandleRect[0], X(p->rle_StartZeit) - 3 - area.Left);
        EXPECT_EQ(p->rle_HandleRect[2] - p->rle_HandleRect[0], 6);
        EXPECT_EQ(p->rle_HandleRect[1], Y(p->rle_Upper) - 3 - area.Top);
        EXPECT_EQ(canvas_.At(X(p->rle_StartZeit) - 3, Y(p->rle_Upper)), Colour()) << "the handle's left side";
    }
    // The line runs on to the project's end at the last value.
    EXPECT_FALSE(canvas_.RowsOf(area.Left + area.Width - 2, Colour()).empty());

    canvas_.Clear(RGB(255, 255, 255));
    Track(0)->si_TrackFlags &= ~kTrackEffectsOn;
    Draw();
    EXPECT_EQ(canvas_.Pixels(), blank) << "hidden curves are not drawn";
    ShowCurve(0, kCurvePanorama);
    Draw();
    EXPECT_EQ(canvas_.Pixels(), blank) << "only the curve the track shows is drawn";
}

TEST_F(TrackCurves, TheWalkStartsAtTheLastPointBeforeTheVisibleStartAndClipsItsSegment) {
    ViewRect& view = Track(0)->si_ViewRecords[0].svr_Rect;
    view.StartSample = 100000;
    view.EndSample = 100000 + 960 * 500;
    RubberListEntry* before = Point(0, -16000);
    RubberListEntry* inside = Point(300000, 16000);
    Draw();
    const ViewRect area = Area();
    // At the left edge the segment stands at the value interpolated there.
    const auto atStart = static_cast<int32_t>(-16000 + int64_t{100000} * 32000 / 300000);
    const std::vector<int> rows = canvas_.RowsOf(area.Left + 1, Colour());
    ASSERT_FALSE(rows.empty());
    EXPECT_NEAR(rows.front(), Y(atStart), 1);
    EXPECT_EQ(before->rle_HandleRect[0], -1) << "a point before the visible start gets no handle";
    EXPECT_GE(inside->rle_HandleRect[0], 0);
}

TEST_F(TrackCurves, SelectionMarksAreInvertedOnTheScreenAndTakenOffAgainWithoutARedraw) {
    RubberListEntry* p = Point(100000, 0);
    RubberListEntry* atStart = Point(0, 0);  // exactly at the visible start
    Draw();
    const std::vector<uint32_t> drawn = canvas_.Pixels();
    atStart->rle_State |= kTrackCurvePointSelected;
    UpdateTrackSelectionMarks(movie_);
    EXPECT_EQ(canvas_.Pixels(), drawn) << "a point at the visible start gets no mark";

    p->rle_State |= kTrackCurvePointSelected;
    UpdateTrackSelectionMarks(movie_);
    EXPECT_NE(canvas_.Pixels(), drawn);
    EXPECT_NE(canvas_.At(X(100000) - 3, Y(0)), Colour()) << "the handle's outline is inverted";
    UpdateTrackSelectionMarks(movie_);
    EXPECT_NE(canvas_.Pixels(), drawn) << "a second update with nothing changed draws nothing";
    DeselectAllTrackPoints(movie_);
    EXPECT_EQ(canvas_.Pixels(), drawn) << "deselecting restores the picture exactly";
}

// Clicks near a point at (200000, 0) and on the line through it.
TEST_F(TrackCurves, AClickRemovesThePointUnderItOrAddsOneOnTheCurve) {
    struct Case {
        int32_t dx, dy;
        TrackCurveClick expected;
        size_t points;
    };
    const Case cases[] = {
        {-4, 0, TrackCurveClick::Removed, 0},  // four pixels left: on the point
        {3, -3, TrackCurveClick::Removed, 0},
        {3, -4, TrackCurveClick::None, 1},     // in the point's box but off the line: no click at all
        {4, 0, TrackCurveClick::Added, 2},     // four pixels right: a new point
        {0, 4, TrackCurveClick::None, 1},      // four rows off the (flat) line
        {40, 3, TrackCurveClick::Added, 2},    // on the line, away from the point
    };
    for (const Case& c : cases) {
        for (RubberListEntry* p : Points()) {
            CListAccess lock;
            ListRemove(&p->rle_Node, &Track(0)->si_TrackCurves[0].tec_PointCount, 0);
        }
        Point(200000, 0);
        Draw();
        const ViewRect area = Area();
        EXPECT_EQ(ClickTrackCurves(movie_, Track(0), &area, X(200000) + c.dx, Y(0) + c.dy), c.expected)
            << c.dx << "," << c.dy;
        EXPECT_EQ(Points().size(), c.points) << c.dx << "," << c.dy;
    }
    // An added point lies where the click was, at the value of its row.
    const ViewRect area = Area();
    const std::vector<std::pair<int32_t, int32_t>> curve = Curve();
    ASSERT_EQ(curve.size(), 2u);
    EXPECT_EQ(curve[1].first, PixelToSample(&area, X(200000) + 40));
    EXPECT_EQ(curve[1].second, TrackValueFromY(&area, Y(0) + 3, kCurveVolume));
    Track(0)->si_TrackFlags &= ~kTrackEffectsOn;
    EXPECT_EQ(ClickTrackCurves(movie_, Track(0), &area, X(300000), Y(0)), TrackCurveClick::None)
        << "a hidden curve takes no click";
}

// A click goes to the curve the track shows, whichever id it is (as the
// pointer's hover test asks), and a handle drawn before a scroll no longer
// takes presses once its point is out of the view.
TEST_F(TrackCurves, TheShownBalanceCurveTakesClicksAndAHandleScrolledAwayTakesNoPress) {
    ShowCurve(0, kCurvePanorama);
    const ViewRect area = Area();
    const int32_t y = TrackYFromValue(&area, GetTrackStartValue(Track(0), kCurvePanorama), kCurvePanorama);
    ASSERT_EQ(ClickTrackCurves(movie_, Track(0), &area, X(100000), y), TrackCurveClick::Added);
    EXPECT_EQ(Curve(0, kCurvePanorama).size(), 1u);
    EXPECT_TRUE(Curve(0, kCurveVolume).empty());

    const ViewRect drawn = Area();
    DrawTrackCurves(canvas_.dc(), movie_, Track(0), &drawn);
    ASSERT_NE(HitTrackCurveHandle(movie_, Track(0), &drawn, X(100000), y, 0), nullptr);
    DeselectAllTrackPoints(movie_);
    ViewRect& view = Track(0)->si_ViewRecords[0].svr_Rect;
    view.StartSample = 200000;  // scrolled: the point lies before the view now
    view.EndSample = 200000 + 960 * 500;
    const ViewRect scrolled = Area();
    EXPECT_EQ(HitTrackCurveHandle(movie_, Track(0), &scrolled, X(100000), y, 0), nullptr);
}

TEST_F(TrackCurves, ShiftSelectsTheRunFromTheLastHitOnTheSameCurveOfTheSameTrackOnly) {
    ShowCurve(1, kCurveVolume);
    const int32_t at[] = {50000, 100000, 150000, 200000};
    for (int32_t p : at) Point(p, 0);
    RubberListEntry* other = Point(120000, 0, 1);
    Draw();
    const ViewRect area1 = Area(1);
    DrawTrackCurves(canvas_.dc(), movie_, Track(1), &area1);
    const ViewRect area = Area();
    ASSERT_NE(HitTrackCurveHandle(movie_, Track(0), &area, X(at[1]), Y(0), 0), nullptr);
    ASSERT_NE(HitTrackCurveHandle(movie_, Track(0), &area, X(at[3]), Y(0), MK_SHIFT), nullptr);
    std::vector<bool> selected;
    for (RubberListEntry* p : Points()) selected.push_back(Selected(p));
    EXPECT_EQ(selected, (std::vector<bool>{false, true, true, true}));
    // Shift on another track's point takes that point alone.
    const int32_t y1 = TrackYFromValue(&area1, 0, kCurveVolume);
    ASSERT_NE(HitTrackCurveHandle(movie_, Track(1), &area1, SampleToPixel(&area1, 120000), y1, MK_SHIFT), nullptr);
    EXPECT_TRUE(Selected(other));
    EXPECT_FALSE(Selected(Points()[0]));
    EXPECT_EQ(HitTrackCurveHandle(movie_, Track(0), &area, X(75000), Y(0), 0), nullptr) << "between handles";
    EXPECT_TRUE(AnyTrackPointSelected(movie_));
    DeselectAllTrackPoints(movie_);
    EXPECT_FALSE(AnyTrackPointSelected(movie_));
}

TEST_F(TrackCurves, DraggedPointsStopAtZeroAndAtTheNextUnselectedPointAndTheirValuesFollow) {
    struct Case {
        int32_t delta;     // subtracted: positive moves left
        int32_t applied;
        int32_t first, second;  // positions of the two selected points afterwards
    };
    // Selected points at 10000 and 20000, an unselected one at 50000.
    const Case cases[] = {
        {4000, 4000, 6000, 16000},
        {30000, 10000, 0, 10000},       // the first stops at 0
        {-45000, -30000, 40000, 50000},  // the second stops at the unselected point
    };
    for (const Case& c : cases) {
        for (RubberListEntry* p : Points()) {
            CListAccess lock;
            ListRemove(&p->rle_Node, &Track(0)->si_TrackCurves[0].tec_PointCount, 0);
        }
        Point(10000, 100)->rle_State |= kTrackCurvePointSelected;
        Point(20000, 200)->rle_State |= kTrackCurvePointSelected;
        Point(50000, 300);
        EXPECT_EQ(MoveSelectedTrackPoints(movie_, c.delta, -1000), c.applied) << c.delta;
        const auto curve = Curve();
        ASSERT_EQ(curve.size(), 3u);
        EXPECT_EQ(curve[0], std::make_pair(c.first, 1100)) << c.delta;
        EXPECT_EQ(curve[1], std::make_pair(c.second, 1200)) << c.delta;
        EXPECT_EQ(curve[2], std::make_pair(50000, 300)) << "the unselected point stays";
        EXPECT_EQ(Track(0)->si_ChangeCount[0], 1);
    }
    // Values stay within 16 bits.
    MoveSelectedTrackPoints(movie_, 0, -100000);
    EXPECT_EQ(Curve()[0].second, 32767);
}

TEST_F(TrackCurves, ADragsFeedbackInvertsOnlyWhatItDrewSoMovingBackRestoresThePicture) {
    Point(100000, 0);
    Point(200000, 8000)->rle_State |= kTrackCurvePointSelected;
    Point(300000, 0);
    Draw();
    UpdateTrackSelectionMarks(movie_);
    const std::vector<uint32_t> before = canvas_.Pixels();
    ASSERT_EQ(MoveSelectedTrackPoints(movie_, 5000, 3000), 5000);
    EXPECT_NE(canvas_.Pixels(), before);
    ASSERT_EQ(MoveSelectedTrackPoints(movie_, -5000, -3000), -5000);
    EXPECT_EQ(canvas_.Pixels(), before);
}

}  // namespace track_curve_test
