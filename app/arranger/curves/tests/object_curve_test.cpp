// The curves of an object over its media part: the colours (full for the
// curve being edited, pale for the others), the handles only on the edited
// one, and its editing by a press, a drag with Shift or Ctrl, and a click
// with both.
#include <gtest/gtest.h>

#include <cmath>

#include "app/arranger/curves/object_curve_drawing.h"
#include "app/arranger/curves/object_curve_editing.h"
#include "app/arranger/curves/tests/curve_test_support.h"
#include "app/arranger/views/view_coordinates.h"
#include "model/arrangement/object_curve_bezier.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/markers/cursor_entries.h"
#include "model/records/effect_parameter_table.h"
#include "platform/ui/input_state.h"

namespace object_curve_test {

using curve_test::CurveFixture;

// Both factors are percentages, with 100 leaving the colour as it is. Brightness 50 halves (200,
// 100, 0) to (100, 50, 0); saturation 0 takes pure red to its lightness, (255 + 0) / 2 = 127.5,
// rounded to 128 in every channel.
TEST(CurveColours, AdjustColourDarkensThenScalesTheSaturation) {
    struct Case {
        COLORREF in;
        int brightness, saturation;
        COLORREF out;
    };
    const Case cases[] = {
        {RGB(200, 200, 200), 100, 50, RGB(200, 200, 200)},  // grey has no saturation to scale
        {RGB(200, 100, 0), 50, 100, RGB(100, 50, 0)},       // darkening alone keeps the hue
        {RGB(255, 0, 0), 100, 0, RGB(128, 128, 128)},       // no saturation left: the lightness in grey
        {RGB(0, 0, 0), 35, 21, RGB(0, 0, 0)},
    };
    // A failure prints the input in hex, which for a COLORREF reads blue, green, red from the
    // left: RGB(200, 100, 0) shows as 64c8.
    for (const Case& c : cases) EXPECT_EQ(AdjustColour(c.in, c.brightness, c.saturation), c.out) << std::hex << c.in;
    // A red with more blue than green stays on the magenta side when paled.
    const COLORREF pale = AdjustColour(RGB(255, 0, 60), 100, 21);
    // A COLORREF keeps red in its lowest byte, so the channels are taken apart from the bottom up.
    const int r = pale & 0xFF, g = (pale >> 8) & 0xFF, b = (pale >> 16) & 0xFF;
    EXPECT_GT(r, b);
    EXPECT_GT(b, g);
}

// The skin's envelope hook decides first; without a colour of its own the
// effect's curve colour stays.
TEST(CurveColours, TheSkinsEnvelopeHookOverridesTheEffectsColourOnlyWhenItSetsOne) {
    // Read before a hook is installed, as the value to compare with once a hook declines to
    // choose.
    const COLORREF own = CurveColour(kCurveVolume, nullptr);
    SetEnvelopeColourHook([](const void*, bool) -> COLORREF { return RGB(1, 2, 3); });
    EXPECT_EQ(CurveColour(kCurveVolume, nullptr), RGB(1, 2, 3));
    // RGB() leaves the top byte zero, so 0xFFFFFFFF cannot be mistaken for a real colour and can
    // stand for "no colour of its own".
    SetEnvelopeColourHook([](const void*, bool) -> COLORREF { return 0xFFFFFFFF; });
    EXPECT_EQ(CurveColour(kCurveVolume, nullptr), own);
    // The hook is not tied to this test's lifetime; left in place, it would go on colouring curves
    // in the tests that run after this one.
    SetEnvelopeColourHook(nullptr);
    const int32_t effect = SFXGetCurveColor(kCurveVolume);
    // A negative answer is no colour, and casting it to COLORREF would compare nonsense, so the
    // check is made only for an effect that has one.
    if (effect >= 0) {
        EXPECT_EQ(own, static_cast<COLORREF>(effect));
    }
}

// An object starting at 100000 on track 0 with its volume curve selected for editing. Tests name
// places in arrangement samples and levels in curve values; X, Y and T turn these into pixels and
// curve time. At 500 samples a pixel, points at 150000 and 250000 are 200 pixels apart, far beyond
// each other's hit radius.
class ObjectCurves : public CurveFixture {
protected:
    void SetUp() override {
        CurveFixture::SetUp();
        Track(0)->si_TrackFlags &= ~kTrackEffectsOn;  // no track curve over the object
        object_ = Add(0, 100000, 300000);
        ASSERT_NE(object_, nullptr);
        curve_ = ORFXFindOrCreateCurve(object_, kCurveVolume, nullptr, nullptr);
        // A press is refused on an object without an edited curve, so every gesture below depends
        // on this selection.
        ASSERT_TRUE(ORFXSelectCurve(object_, kCurveVolume));
        frame_ = static_cast<int32_t>(GetStepLength(movie_, 2));
        // The tests take positions modulo the frame length, so a zero here would divide by zero. A
        // fatal failure in SetUp keeps the test body from running.
        ASSERT_GT(frame_, 0);
    }
    // Worked out anew on each call, so it follows the object as it is now. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value.
    ViewRect CurveArea() {
        ViewRect a{};
        EXPECT_TRUE(ObjectCurveArea(&a, &Track(0)->si_ViewRecords[0].svr_Rect, object_, Track(0), movie_));
        return a;
    }
    // Needs a live object, as the area is derived from it. A pixel covers many samples, so turning
    // the result back into a position need not give the same sample.
    int32_t X(int32_t position) {
        const ViewRect a = CurveArea();
        return SampleToPixel(&a, position);
    }
    int32_t Y(int32_t value) {
        const ViewRect a = CurveArea();
        return ObjectCurveYFromValue(&a, curve_, value);
    }
    // Draws over what the canvas already holds; a test that draws twice clears it in between.
    void Draw() {
        const ViewRect a = CurveArea();
        DrawObjectCurves(canvas_.dc(), movie_, Track(0), object_, &a);
    }
    // Curve time of an arrangement position (the points hold curve time).
    int32_t T(int32_t position) const { return CurveTimeFromArrangement(object_, position); }
    // Flags, the last field, is 0 for a real point; control points carry a POINT_HANDLE flag
    // there. T uses the object's tempo at the time of the call, so a tempo factor has to be set
    // before points are added.
    void AddPoint(int32_t position, int32_t value) { AddCurvePoint(curve_, CurvePoint{T(position), value, 0, -1.0, 0}); }
    // Control points are listed too, and positions are curve time, so expected values go through
    // T.
    std::vector<std::pair<int32_t, int32_t>> Entries() const {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (const CurvePoint& p : curve_->oc_Points) out.emplace_back(p.Position, p.Level);
        return out;
    }
    // Asks the drawing's own colour function, so the pixel tests check which colour is used where
    // and do not depend on fixed RGB values.
    COLORREF Colour(bool edited) const {
        COLORREF c = 0, s = 0;
        ObjectCurveColours(kCurveVolume, curve_, edited, &c, &s);
        return c;
    }
    COLORREF Shade(bool edited) const {
        COLORREF c = 0, s = 0;
        ObjectCurveColours(kCurveVolume, curve_, edited, &c, &s);
        return s;
    }

    PlayListEntry* object_ = nullptr;
    ObjectCurve* curve_ = nullptr;
    int32_t frame_ = 0;
    // Shared by all gestures of one test; each is released before the next press.
    ObjectCurveMouseHandler handler_;
};

TEST_F(ObjectCurves, TheEditedCurveHasHandlesInFullColourAndAShownCurveIsPaleWithout) {
    AddPoint(200000, 0);
    Draw();
    const int32_t x = X(200000), y = Y(0);
    EXPECT_EQ(canvas_.At(x - 2, y - 2), Shade(true)) << "the handle is filled with the shade";
    EXPECT_EQ(canvas_.At(x - 3, y - 3), Colour(true)) << "and outlined in the colour";
    // With a single point the curve stays level on both sides of it, so the line is on the same
    // row 100 pixels to the left, well away from the handle.
    EXPECT_EQ(canvas_.At(X(150000), Y(0)), Colour(true));
    EXPECT_EQ(canvas_.At(X(150000), Y(0) + 1), Shade(true)) << "the darker copy one row lower";

    canvas_.Clear(RGB(255, 255, 255));
    // Only the edited flag goes; the curve is still shown, which separates the pale state from the
    // hidden one tested below.
    curve_->oc_Flags &= ~kCurveEdited;
    Draw();
    EXPECT_NE(Colour(false), Colour(true));
    EXPECT_EQ(canvas_.At(X(150000), Y(0)), Colour(false));
    EXPECT_EQ(canvas_.At(x - 2, y - 2), RGB(255, 255, 255)) << "no handle on a curve not edited";

    canvas_.Clear(RGB(255, 255, 255));
    curve_->oc_Flags &= ~kCurveShown;
    // Taken after the clear and compared as a whole, so even one stray pixel of a hidden curve is
    // noticed.
    const std::vector<uint32_t> blank = canvas_.Pixels();
    Draw();
    EXPECT_EQ(canvas_.Pixels(), blank) << "a hidden curve is not drawn";
}

TEST_F(ObjectCurves, ACurveWithoutPointsIsALevelLineAtTheDefaultAcrossTheObject) {
    Draw();
    const int32_t y = Y(SFXGetDefaultValue(kCurveVolume, 0));
    for (int32_t at : {100500, 200000, 299000}) EXPECT_EQ(canvas_.At(X(at), y), Colour(true)) << at;
    // The position 96000 lies 4000 samples, or 8 pixels, before the object, so it is converted
    // with the track's area and not the object's.
    const ViewRect track = Area();
    EXPECT_EQ(canvas_.At(SampleToPixel(&track, 96000), y), RGB(255, 255, 255)) << "nothing before the object";
}

TEST_F(ObjectCurves, APressGrabsAPointWithinNinePixelsAndOtherwiseAddsOneOnTheCurve) {
    AddPoint(150000, 0);
    AddPoint(250000, 20000);
    const ViewRect area = CurveArea();
    // Six pixels diagonally (8.5) grabs; eight (11.3) does not, and misses the curve band too.
    EXPECT_EQ(FindPointUnderMouse(&area, object_, curve_, X(150000) + 6, Y(0) + 6), 0);
    EXPECT_EQ(FindPointUnderMouse(&area, object_, curve_, X(150000) - 8, Y(0) + 8), -1);
    EXPECT_FALSE(HitObjectCurve(&area, object_, X(150000) - 8, Y(0) + 8));
    ASSERT_TRUE(handler_.OnButtonDown(movie_, object_, &area, 0, X(150000) + 6, Y(0) + 6));
    EXPECT_EQ(handler_.entry(), 0);
    EXPECT_EQ(handler_.flags() & ObjectCurveMouseHandler::kCreated, 0u);
    EXPECT_NE(curve_->oc_Points[0].Flags & POINT_SELECTED, 0u);
    // The release at 0, 0 must not move the point: the line between both points is relied on next.
    handler_.OnButtonUp(movie_, 0, 0, 0);

    // On the curve between them: a new point at a frame boundary with the curve's value there.
    const int32_t x = X(200000);
    // 200000 is midway between the points at 150000 and 250000, so the line from 0 to 20000 passes
    // 10000 there.
    const int32_t onCurve = ObjectCurveYFromValue(&area, curve_, 10000);
    // Two pixels off the line is within the curve's band of less than 4, and about 100 pixels from
    // either point, so the press adds and does not grab.
    ASSERT_TRUE(handler_.OnButtonDown(movie_, object_, &area, 0, x, onCurve + 2));
    EXPECT_NE(handler_.flags() & ObjectCurveMouseHandler::kCreated, 0u);
    ASSERT_EQ(curve_->oc_Points.size(), 3u);
    // A reference into the vector, good only until an entry is added or removed.
    const CurvePoint& added = curve_->oc_Points[1];
    const int32_t placed = ArrangementFromCurveTime(object_, added.Position);
    EXPECT_EQ(placed % frame_, 0);
    // Snapping to the nearest frame moves the time by at most half a frame; the extra sample
    // covers rounding.
    EXPECT_LE(std::abs(placed - PixelToSample(&area, x)), frame_ / 2 + 1);
    // The line climbs 0.2 per sample, so the tolerance is the rise over one whole frame plus 1:
    // 321 for a frame of 1600 samples.
    EXPECT_NEAR(added.Level, 10000, 20000.0 * frame_ / 100000 + 1) << "on the line, so the curve keeps its shape";
    handler_.OnButtonUp(movie_, 0, 0, 0);
}

TEST_F(ObjectCurves, ShiftKeepsTheTimeCtrlKeepsTheValueAndBothClickDeletesAPointThePressDidNotMake) {
    AddPoint(150000, 0);
    AddPoint(250000, 0);
    const ViewRect area = CurveArea();
    struct Case {
        UINT keys;
        bool timeMoves, valueMoves;
    };
    const Case cases[] = {{0, true, true}, {MK_SHIFT, false, true}, {MK_CONTROL, true, false}};
    for (const Case& c : cases) {
        // Puts the point back in place at index 0, so each case starts from the same time and
        // level and with no flags left from the last gesture.
        curve_->oc_Points[0] = CurvePoint{T(150000), 0, 0, -1.0, 0};
        ASSERT_TRUE(handler_.OnButtonDown(movie_, object_, &area, c.keys, X(150000), Y(0)));
        // 20 pixels are about 10000 samples, which leaves the point near 160000, far short of its
        // neighbour, so the limit on moves plays no part here.
        ASSERT_TRUE(handler_.OnMouseMove(movie_, c.keys, X(150000) + 20, Y(0) - 10));
        handler_.OnButtonUp(movie_, c.keys, X(150000) + 20, Y(0) - 10);
        const CurvePoint& p = curve_->oc_Points[0];
        EXPECT_EQ(p.Position != T(150000), c.timeMoves) << c.keys;
        EXPECT_EQ(p.Level != 0, c.valueMoves) << c.keys;
        if (c.timeMoves) {
            EXPECT_EQ(ArrangementFromCurveTime(object_, p.Position) % frame_, 0) << "times snap to frames";
        }
        if (c.valueMoves) {
            // Press and point share the row Y(0), so the new level is exactly the value at the
            // pointer's row.
            EXPECT_EQ(p.Level, ObjectCurveValueFromY(&area, curve_, Y(0) - 10));
        }
    }
    // A drag stops at the neighbour: the points keep their order.
    curve_->oc_Points[0] = CurvePoint{T(150000), 0, 0, -1.0, 0};
    ASSERT_TRUE(handler_.OnButtonDown(movie_, object_, &area, 0, X(150000), Y(0)));
    // The pointer goes well past the neighbour at 250000, so only the limit can hold the point
    // back.
    handler_.OnMouseMove(movie_, 0, X(280000), Y(0));
    handler_.OnButtonUp(movie_, 0, 0, 0);
    EXPECT_LE(curve_->oc_Points[0].Position, T(250000));
    EXPECT_GT(curve_->oc_Points[0].Position, T(240000)) << "it stops at its neighbour";

    // Shift and Ctrl: a click on an existing point removes it...
    curve_->oc_Points[0] = CurvePoint{T(150000), 0, 0, -1.0, 0};
    const UINT both = MK_SHIFT | MK_CONTROL;
    ASSERT_TRUE(handler_.OnButtonDown(movie_, object_, &area, both, X(150000), Y(0)));
    // No move came between press and release, which makes this a click and not the pulling of
    // control points.
    handler_.OnButtonUp(movie_, both, X(150000), Y(0));
    EXPECT_EQ(Entries(), (std::vector<std::pair<int32_t, int32_t>>{{T(250000), 0}}));
    // ...but one the press made stays.
    ASSERT_TRUE(handler_.OnButtonDown(movie_, object_, &area, both, X(200000), Y(0)));
    // The press was about 100 pixels from the one point left, so it added its own and set
    // kCreated; that flag stops the release from deleting it again.
    handler_.OnButtonUp(movie_, both, X(200000), Y(0));
    EXPECT_EQ(curve_->oc_Points.size(), 2u);
}

TEST_F(ObjectCurves, ShiftAndCtrlDraggedFromAPointPullOutAMirroredPairOfControlPoints) {
    AddPoint(150000, 0);
    AddPoint(250000, 0);
    const ViewRect area = CurveArea();
    const UINT both = MK_SHIFT | MK_CONTROL;
    ASSERT_TRUE(handler_.OnButtonDown(movie_, object_, &area, both, X(150000), Y(0)));
    ASSERT_TRUE(handler_.OnMouseMove(movie_, both, X(170000), Y(0) - 10));
    handler_.OnButtonUp(movie_, both, X(170000), Y(0) - 10);
    // In order: the incoming control point, the point, the outgoing control point and the second
    // point. The dragged point has therefore moved from index 0 to 1.
    ASSERT_EQ(curve_->oc_Points.size(), 4u) << "the point got an incoming and an outgoing control point";
    EXPECT_NE(curve_->oc_Points[0].Flags & POINT_HANDLE_BEFORE, 0u);
    EXPECT_NE(curve_->oc_Points[2].Flags & POINT_HANDLE_AFTER, 0u);
    EXPECT_EQ(curve_->oc_Points[1].Position, T(150000)) << "the point itself stays";
    EXPECT_GT(curve_->oc_Points[2].Position, T(150000)) << "the dragged control point follows the pointer";
    EXPECT_FALSE(IsPointMultivalued(curve_, &curve_->oc_Points[1]));
    // The segment is now curved and drawn as a Bezier with the control points' handles.
    Draw();
    // The segment is named by its two real points, 1 and 3; the control point between them is what
    // bends it.
    EXPECT_TRUE(IsCurvedSegment(curve_, &curve_->oc_Points[1], &curve_->oc_Points[3]));
}

// A press on a curved segment adds a point there and splits the segment, so
// the curve keeps its values everywhere.
TEST_F(ObjectCurves, APressOnACurvedSegmentAddsAPointThatKeepsTheCurvesShape) {
    AddPoint(150000, -10000);
    // A control point flagged AFTER belongs to the real point before it in the list, one flagged
    // BEFORE to the real point that follows. Their levels overshoot on opposite sides, giving an S
    // shape that a poor split would visibly change.
    AddCurvePoint(curve_, CurvePoint{T(190000), 15000, 0, -1.0, POINT_HANDLE_AFTER});
    AddCurvePoint(curve_, CurvePoint{T(220000), -15000, 0, -1.0, POINT_HANDLE_BEFORE});
    AddPoint(250000, 10000);
    // The entries were put in directly and not pulled out by a drag, so the test marks the curve
    // as having control points itself.
    curve_->oc_Flags |= CURVE_HAS_CONTROL_POINTS;
    ASSERT_TRUE(IsCurvedSegment(curve_, &curve_->oc_Points[0], &curve_->oc_Points[3]));
    const auto values = [&] {
        std::vector<int32_t> v;
        // 241 values, reaching 10000 samples past the segment on each side, so a change outside it
        // would show as well.
        for (int32_t at = 140000; at <= 260000; at += 500) v.push_back(ORFXGetValueAt(object_, at, kCurveVolume));
        return v;
    };
    const std::vector<int32_t> before = values();
    const ViewRect area = CurveArea();
    const int32_t x = X(200000);
    const int32_t y = ObjectCurveYFromValue(&area, curve_, ORFXGetValueAt(object_, 200000, kCurveVolume));
    ASSERT_TRUE(handler_.OnButtonDown(movie_, object_, &area, 0, x, y));
    EXPECT_NE(handler_.flags() & ObjectCurveMouseHandler::kCreated, 0u);
    handler_.OnButtonUp(movie_, 0, x, y);
    ASSERT_EQ(curve_->oc_Points.size(), 7u) << "the point with its two control points";
    // The old point, its outgoing control point and the new incoming one come first, then the
    // added point at 3, followed by its outgoing control point, the old incoming one and the last
    // point.
    const CurvePoint& added = curve_->oc_Points[3];
    EXPECT_FALSE(IsControlPoint(added));
    EXPECT_EQ(ArrangementFromCurveTime(object_, added.Position) % frame_, 0);
    const std::vector<int32_t> after = values();
    // The first and last values are left out because the tolerance needs a neighbour on both
    // sides.
    for (size_t k = 1; k + 1 < after.size(); ++k) {
        // Control points lie on whole samples: up to what the curve changes over one sample.
        const double perSample = std::abs(before[k + 1] - before[k - 1]) / 1000.0;
        // The neighbours are 1000 samples apart, so their difference over 1000 is the change per
        // sample: a rise of 3000 gives 3 and a tolerance of 5.
        EXPECT_NEAR(after[k], before[k], 2 + perSample) << 140000 + 500 * static_cast<int32_t>(k);
    }
}

// With a tempo factor the points hold curve time: a press adds one where the
// pointer is, and it is drawn and grabbed there again.
TEST_F(ObjectCurves, AtATempoFactorOfOneAndAHalfAPointStaysUnderThePointer) {
    SetPlayListEntryTSPSResParams(object_, 1.5, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_);
    ASSERT_DOUBLE_EQ(ObjectCurveTempoFactor(object_), 1.5);
    AddPoint(120000, 0);
    AddPoint(280000, 0);
    const ViewRect area = CurveArea();
    const int32_t x = X(200000), y = Y(0);
    ASSERT_TRUE(handler_.OnButtonDown(movie_, object_, &area, 0, x, y));
    handler_.OnButtonUp(movie_, 0, x, y);
    ASSERT_EQ(curve_->oc_Points.size(), 3u);
    const CurvePoint p = curve_->oc_Points[1];
    // Curve time is the offset into the object plus its start sample, times the factor: with a
    // start at 100000 and start sample 0, position 200000 gives 150000. The frame tolerance is
    // scaled by 1.5 as well.
    EXPECT_NEAR(p.Position, (PixelToSample(&area, x) - object_->ple_StartZeit + object_->ple_StartSample) * 1.5,
                frame_ * 1.5 + 2);
    EXPECT_NEAR(ArrangementFromCurveTime(object_, p.Position), PixelToSample(&area, x), frame_ / 2 + 2);
    EXPECT_EQ(FindPointUnderMouse(&area, object_, curve_, x, y), 1) << "grabbed where it was made";
    Draw();
    EXPECT_EQ(canvas_.At(x - 2, y + 1), Shade(true)) << "and drawn there";
}

TEST_F(ObjectCurves, AnObjectFreedDuringADragEndsTheGestureWithoutTouchingIt) {
    AddPoint(150000, 0);
    const ViewRect area = CurveArea();
    // Worked out while the object exists, since X and Y read it and its curve; after the deletion
    // neither may be called.
    const int32_t x = X(160000), y = Y(0) - 5;
    ASSERT_TRUE(handler_.OnButtonDown(movie_, object_, &area, 0, X(150000), Y(0)));
    DeleteTrackObject(Track(0), object_);
    // The move has to find out that the object has left the project before using its kept
    // pointers; it then drops the gesture, so the later release finds the handler idle and answers
    // false.
    EXPECT_FALSE(handler_.OnMouseMove(movie_, 0, x, y));
    EXPECT_FALSE(handler_.IsActive());
    EXPECT_FALSE(handler_.OnButtonUp(movie_, 0, 0, 0));
}

TEST_F(ObjectCurves, ADoubleClickResetsAPointToTheEffectsDefault) {
    AddPoint(200000, 12345);
    const ViewRect area = CurveArea();
    ASSERT_TRUE(DoubleClickObjectCurve(movie_, &area, object_, X(200000), Y(12345)));
    EXPECT_EQ(curve_->oc_Points[0].Level, SFXGetDefaultValue(kCurveVolume, 0));
    // The curve now runs level at the default, and this press is far from both the line and the
    // point.
    EXPECT_FALSE(DoubleClickObjectCurve(movie_, &area, object_, X(200000), Y(-30000)))
        << "away from the curve nothing happens";
}

TEST_F(ObjectCurves, AControlPointWithoutItsPointIsLoggedAndLeftAlone) {
    AddPoint(200000, 0);
    // Inserted straight into the vector to build a broken curve: an outgoing control point at the
    // front, with no real point before it to take a level from.
    curve_->oc_Points.insert(curve_->oc_Points.begin(), CurvePoint{T(150000), 5000, 0, -1.0, POINT_HANDLE_AFTER});
    const ViewRect area = CurveArea();
    EXPECT_FALSE(DoubleClickObjectCurve(movie_, &area, object_, X(150000), Y(5000)));
    EXPECT_EQ(curve_->oc_Points[0].Level, 5000);
}

}  // namespace object_curve_test
