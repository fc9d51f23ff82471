// The curve mouse mode through the arranger's mouse answers, as the
// project's view feeds them: a click on a track's volume curve adds a
// point, a press on its handle and a drag move it, each one undo step, and
// Undo gives back the picture drawn before; a lost capture puts a dragged
// point back; an object's edited curve takes the press over the track's.
// The document's curve commands act on the curves.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/curves/curve_geometry.h"
#include "app/arranger/curves/curve_mouse.h"
#include "app/arranger/curves/curves_install.h"
#include "app/arranger/curves/object_curve_drawing.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/tests/view_canvas.h"
#include "app/arranger/mouse/tests/object_area_fixture.h"
#include "app/arranger/views/view_coordinates.h"
#include "core/memory/list_access.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_curves.h"
#include "model/markers/track_curve_edits.h"
#include "model/markers/track_curve_values.h"
#include "model/records/effect_parameter_table.h"
#include "model/undo/undo_history.h"
#include "model/views/mouse_mode.h"

namespace curve_gestures_test {

// Drives the curve mouse mode end to end on track 0 of a test movie. The fixture switches the
// program to curve mode, makes volume the track's edited curve and takes a first undo snapshot.
// The tests turn sample positions and curve values into pixels with the view's own geometry, feed
// presses, moves and releases there, then read the stored points or the drawn pixels. Commands,
// undo among them, act on the same movie, and after an undo objects are looked up again instead of
// through older pointers.
constexpr UINT kUndo = 33070;
constexpr UINT kTrackVolumeCurve = 35231;
constexpr UINT kTrackCurveDisplay = 36777;
constexpr UINT kDeleteCurvePoints = 33080;
constexpr UINT kObjectVolumeCurve = 33439;
constexpr uint32_t kCurveMode = 0x4;

// Objects drawn on the canvas keep saved pixels, which come back here as an untyped pointer and
// have to be freed as SavedBitmapBits.
class KeptPixelsBack final : public IArrangerServices {
public:
    // The leading :: matters: without it the call would find this method itself and recurse.
    void RedrawArrangement(ProjektInfo* pi, int option) override { ::RedrawArrangement(pi, option); }
    void ReleaseObjectBitmap(void* bitmap) override { FreeSavedBits(static_cast<SavedBitmapBits*>(bitmap)); }
};

class CurveGestures : public object_area_test::ObjectAreaFixture {
protected:
    // The base fixture goes first because it provides movie_ and the tracks. The snapshot goes
    // last, so the effects flag and the chosen curve are already part of the state it records.
    void SetUp() override {
        ObjectAreaFixture::SetUp();
        savedMode_ = GetMouseMode();
        SetMouseMode(kCurveMode);
        SetArrangerServices(&arranger_);
        InstallArrangerCurves();
        canvas_ = std::make_unique<view_canvas_test::ViewCanvas>(1100, 500);
        Track(0)->si_TrackFlags |= kTrackEffectsOn;
        SetEditedTrackCurve(Track(0), kCurveVolume);
        ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    }
    // The view bitmaps are freed while movie_ still exists, before the base teardown. arranger_
    // stays registered until after that teardown, so pictures released during it still reach it,
    // and is unregistered before the fixture that owns it is destroyed.
    void TearDown() override {
        canvas_.reset();
        for (int v = 0; v < kProjektViewCount; ++v) FreeViewBitmaps(movie_, v);
        UninstallArrangerCurves();
        SetMouseMode(savedMode_);
        ObjectAreaFixture::TearDown();
        SetArrangerServices(nullptr);
    }
    ViewRect Area(int32_t track = 0) {
        ViewRect a{};
        TrackAreaOfView(&a, &Track(track)->si_ViewRecords[0].svr_Rect);
        return a;
    }
    // Horizontal pixel of an arrangement position, measured in track 0's area of view 0.
    int32_t X(int32_t position) {
        const ViewRect a = Area();
        return SampleToPixel(&a, position);
    }
    // Larger values lie higher, so adding pixels to the result means a lower volume.
    int32_t Y(int32_t value) {
        const ViewRect a = Area();
        return TrackYFromValue(&a, value, kCurveVolume);
    }
    // Copies track 0's points as position and value pairs in list order, so a result can be
    // compared with a later one after the list itself has changed.
    std::vector<std::pair<int32_t, int32_t>> Curve(int32_t id = kCurveVolume) {
        std::vector<std::pair<int32_t, int32_t>> out;
        CListAccess lock;
        for (auto* p = ListFirstAs<RubberListEntry>(&Track(0)->si_TrackCurves[id].tec_Points); p != nullptr;
             p = ListNextAs(p))
            out.emplace_back(p->rle_StartZeit, p->rle_Upper);
        return out;
    }
    void Click(int32_t x, int32_t y, UINT keys = 0) {
        Press(x, y, keys);
        Release(x, y);
    }
    // Multiplies before dividing, so the fourth move lands exactly on the end point whatever the
    // rounding before it: 30 pixels are reached as 7, 15, 22 and 30.
    void Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        Press(x0, y0);
        for (int step = 1; step <= 4; ++step) MoveTo(x0 + (x1 - x0) * step / 4, y0 + (y1 - y0) * step / 4);
        Release(x1, y1);
    }
    // Redraws before reading, so two pictures differ only by what changed in the movie and not by
    // a stale canvas.
    std::vector<COLORREF> Picture() {
        RedrawArrangement(movie_, 1);
        return canvas_->Pixels();
    }

    uint32_t savedMode_ = 0;
    KeptPixelsBack arranger_;
    std::unique_ptr<view_canvas_test::ViewCanvas> canvas_;
};

TEST_F(CurveGestures, AClickAddsAPointADragMovesItAndUndoTakesEachBackToThePictureBefore) {
    const int32_t level = GetTrackStartValue(Track(0), kCurveVolume);
    const std::vector<COLORREF> before = Picture();
    const ViewRect area = Area();

    // With no points yet the curve runs flat at the track's start value, so this height lies on it
    // at any position.
    Click(X(200000), Y(level));
    const auto added = Curve();
    ASSERT_EQ(added.size(), 1u) << "the click on the curve added a point";
    // The click only knows whole pixels, so the expected position is the pixel turned back into
    // samples, which need not be exactly 200000.
    EXPECT_EQ(added[0].first, PixelToSample(&area, X(200000)));
    EXPECT_NE(Picture(), before);

    Drag(X(200000), Y(level), X(260000), Y(level) + 20);
    const auto dragged = Curve();
    ASSERT_EQ(dragged.size(), 1u);
    // The tolerance leaves room for the rounding of positions to pixels.
    EXPECT_NEAR(dragged[0].first, 260000, 1000);
    EXPECT_LT(dragged[0].second, level);

    ASSERT_TRUE(Command(kUndo, movie_));
    EXPECT_EQ(Curve(), added) << "the drag was one undo step";
    ASSERT_TRUE(Command(kUndo, movie_));
    EXPECT_TRUE(Curve().empty()) << "the click was one undo step";
    EXPECT_EQ(Picture(), before);
}

TEST_F(CurveGestures, TheCursorShowsWhereAPressGrabsAPointOrAddsOne) {
    const int32_t level = GetTrackStartValue(Track(0), kCurveVolume);
    Click(X(200000), Y(level));
    ASSERT_EQ(Curve().size(), 1u);
    IArrangerMouseServices& mouse = ArrangerMouseServices();
    EXPECT_EQ(mouse.ArrangementCursor(movie_, POINT{X(200000), Y(level)}, 0), kCursorEnvelopePoint);
    // Same height but away from the handle: the line still passes here, so a press would add a
    // point.
    EXPECT_EQ(mouse.ArrangementCursor(movie_, POINT{X(300000), Y(level)}, 0), kCursorEnvelopeAdd);
    EXPECT_EQ(mouse.ArrangementCursor(movie_, POINT{X(300000), Y(level) + 20}, 0), 0) << "off the curve";
}

TEST_F(CurveGestures, AClickOnAPointRemovesItAndALostCaptureEndsADragWhereItStarted) {
    const int32_t level = GetTrackStartValue(Track(0), kCurveVolume);
    Click(X(100000), Y(level));
    Click(X(300000), Y(level));
    ASSERT_EQ(Curve().size(), 2u);
    const auto two = Curve();

    Press(X(300000), Y(level));
    MoveTo(X(350000), Y(level) + 10);
    // The points change during the motion, before any release, which is why a cancel has something
    // to restore.
    EXPECT_NE(Curve(), two);
    ArrangerMouseServices().CancelViewMouseAction(movie_);
    EXPECT_EQ(Curve(), two) << "the cancel put the point back";

    Click(X(100000) - 4, Y(level), MK_CONTROL);  // Ctrl keeps the selection: a plain click on the curve
    EXPECT_EQ(Curve().size(), 1u) << "a click four pixels left of a point removes it";
}

TEST_F(CurveGestures, AnObjectsEditedCurveTakesThePressAndItsDragIsOneUndoStep) {
    PlayListEntry* o = Add(0, 100000, 300000);
    ASSERT_NE(o, nullptr);
    ObjectCurve* curve = ORFXFindOrCreateCurve(o, kCurveVolume, nullptr, nullptr);
    ASSERT_TRUE(ORFXSelectCurve(o, kCurveVolume));
    // Points of an object's curve are stored in the curve's own time, so the arrangement position
    // is converted first.
    const int32_t at = CurveTimeFromArrangement(o, 150000);
    AddCurvePoint(curve, CurvePoint{at, 0, 0, -1.0, 0});
    // Taken after the point was added by hand, so that undoing the drag returns to a curve that
    // still holds it.
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    ViewRect area{};
    ASSERT_TRUE(ObjectCurveArea(&area, &Track(0)->si_ViewRecords[0].svr_Rect, o, Track(0), movie_));
    const int32_t x = SampleToPixel(&area, 150000), y = ObjectCurveYFromValue(&area, curve, 0);
    Drag(x, y, x + 30, y - 12);
    curve = ORFXFindCurve(o, kCurveVolume);
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->oc_Points.size(), 1u);
    // The drag went 30 pixels right and 12 up, so both position and level must have grown.
    EXPECT_GT(curve->oc_Points[0].Position, at);
    EXPECT_GT(curve->oc_Points[0].Level, 0);
    EXPECT_TRUE(Curve().empty()) << "the track's curve under it is left alone";
    ASSERT_TRUE(Command(kUndo, movie_));
    PlayListEntry* back = On(0).front();
    ASSERT_NE(ORFXFindCurve(back, kCurveVolume), nullptr);
    EXPECT_EQ(ORFXFindCurve(back, kCurveVolume)->oc_Points.front().Position, at);
}

TEST_F(CurveGestures, APressThatAddsAnObjectCurvePointAndDragsItIsOneUndoStep) {
    PlayListEntry* o = Add(0, 100000, 300000);
    ASSERT_NE(o, nullptr);
    ObjectCurve* curve = ORFXFindOrCreateCurve(o, kCurveVolume, nullptr, nullptr);
    ASSERT_TRUE(ORFXSelectCurve(o, kCurveVolume));
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    // Counted after the snapshot, so the gesture alone accounts for the one step expected below.
    const int32_t steps = movie_->pi_UndoCount;
    ViewRect area{};
    ASSERT_TRUE(ObjectCurveArea(&area, &Track(0)->si_ViewRecords[0].svr_Rect, o, Track(0), movie_));
    const int32_t x = SampleToPixel(&area, 200000);
    // An object curve without points lies at its default value, so the press has to aim there to
    // hit the line.
    const int32_t y = ObjectCurveYFromValue(&area, curve, SFXGetDefaultValue(kCurveVolume, 0));
    Drag(x, y, x + 20, y + 15);
    ASSERT_EQ(ORFXFindCurve(o, kCurveVolume)->oc_Points.size(), 1u) << "the press added a point, the drag moved it";
    EXPECT_EQ(movie_->pi_UndoCount, steps + 1);
    ASSERT_TRUE(Command(kUndo, movie_));
    EXPECT_TRUE(ORFXFindCurve(On(0).front(), kCurveVolume)->oc_Points.empty());
}

TEST_F(CurveGestures, TheCurveCommandsShowTheCurvesDeleteTheSelectedPointsAndToggleObjectCurves) {
    // Clears the fixture's choice of curve, so the command itself has to bring the volume curve
    // up.
    SetEditedTrackCurve(Track(0), -1);
    // The track curve commands are given only the movie; the active track tells them which track
    // is meant.
    movie_->pi_ActiveTrack = 0;
    ASSERT_TRUE(Command(kTrackVolumeCurve, movie_));
    EXPECT_TRUE(IsTrackCurveShown(Track(0), kCurveVolume));
    ASSERT_TRUE(Command(kTrackCurveDisplay, movie_));
    EXPECT_FALSE(IsTrackCurveShown(Track(0), kCurveVolume)) << "the display switch hides the track's curves";
    ASSERT_TRUE(Command(kTrackCurveDisplay, movie_));
    EXPECT_TRUE(IsTrackCurveShown(Track(0), kCurveVolume));

    const int32_t level = GetTrackStartValue(Track(0), kCurveVolume);
    Click(X(100000), Y(level));
    Click(X(300000), Y(level));
    ASSERT_EQ(Curve().size(), 2u);
    Press(X(300000), Y(level));  // its handle: selected
    Release(X(300000), Y(level));
    ASSERT_TRUE(Command(kDeleteCurvePoints, movie_));
    EXPECT_EQ(Curve().size(), 1u) << "the selected point was deleted";
    ASSERT_TRUE(Command(kUndo, movie_));
    EXPECT_EQ(Curve().size(), 2u) << "the deletion was one undo step";

    PlayListEntry* o = Add(1, 100000, 300000);
    ASSERT_NE(o, nullptr);
    // The object curve command finds its object through the selection.
    o->ple_Flags |= PLE_SELECTED;
    ASSERT_TRUE(Command(kObjectVolumeCurve, movie_));
    EXPECT_NE(EditedObjectCurve(o), nullptr) << "a curve that was off is on and edited";
    ASSERT_TRUE(Command(kObjectVolumeCurve, movie_));
    EXPECT_EQ(EditedObjectCurve(o), nullptr) << "a shown curve is switched off";
    // Checked apart from the line above: the curve is switched off, not merely no longer the
    // edited one.
    EXPECT_FALSE(ORFXIsActive(o, kCurveVolume));
}

}  // namespace curve_gestures_test
