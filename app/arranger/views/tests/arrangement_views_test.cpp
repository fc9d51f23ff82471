// The arranger's view model on a small movie: four tracks at 48 kHz with
// objects on each, laid out in three views; the rectangles of every object at
// every depth and origin, the linear and the storyboard mappings, which
// tracks and objects a view shows, the hit tests, the saved view states and
// the answers the model gets from the views.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/arranger/draw_mode_table.h"
#include "app/arranger/storyboard_layout.h"
#include "app/arranger/tests/storyboard_test_layout.h"
#include "app/arranger/views/arrangement_views.h"
#include "app/arranger/views/arranger_view_services.h"
#include "app/arranger/views/storyboard_spans.h"
#include "app/arranger/views/view_coordinates.h"
#include "app/arranger/views/view_hit_tests.h"
#include "app/arranger/views/view_states.h"
#include "app/arranger/views/tests/view_layout_test_support.h"
#include "core/log/tests/logger_test_support.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/media/tests/arrangement_fixture.h"
#include "model/editing/track_invalidation.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_queries_services.h"
#include "model/placement/insert_position_services.h"
#include "platform/afx/wnd.h"

namespace arrangement_views_test {
namespace {

using projekt_test::ListItems;
using projekt_test::PlaceObject;

// Checks how the arranger turns objects, samples and pixels into each other by comparing the view
// functions with answers worked out by hand from a fixed layout. A fixture builds the movie, lays
// out its views and hands out live references to the stored rectangles, so a test that writes
// through them changes what the next call sees. The storyboard fixture adds a second layer on the
// same movie: a slot row on the first track whose spans follow from four deliberately awkward
// objects. Draw mode table, slot layout and installed services are shared by the process, so they
// are set before use and put back afterwards.
constexpr int32_t kRate = 48000;
using namespace view_layout_test;

// A storyboard slot of 96 x 74 pixels with a gap of 24: a pitch of 120.
StoryboardLayout TestLayout() { return arranger_test::TestStoryboardLayout(); }

// Owns the movie with its four tracks and the one media project whose material the objects play.
// The numbers in the tests rest on its scale: the area right of the header is 960 pixels wide and
// shows samples 0 to 480000, which makes 500 samples a pixel.
class ArrangementViews : public projekt_test::ProjektFixture {
protected:
    // The order matters: the draw mode table is saved before it is replaced, and the views are
    // laid out last because that needs both the movie and the cached track pointers.
    void SetUp() override {
        ProjektFixture::SetUp();
        savedTable_ = GetDrawModeTable();
        // Mode 0 the timeline, mode 1 the storyboard.
        SetDrawModeTable(DrawModeTableWords{{{0x53, 0}, {0x101, 0}, {0x53, kDrawModeStoryboardWindow}, {0, kDrawModeUnused}}});
        const StoryboardLayout layout = TestLayout();
        SetStoryboardLayout(&layout);
        ProjektParams m = VirtualParams("Movie");
        m.pp_TrackCount = 4;
        movie_ = CreateProjekt(&m, 0);
        ASSERT_NE(movie_, nullptr);
        ASSERT_EQ(movie_->pi_SampleInfoCount, 4);
        // The rate enters the storyboard mapping too, where a pixel beyond the last slot stands
        // for 10 ms, here 480 samples.
        movie_->pi_Periods = kRate;
        movie_->pi_Size = kVisibleEnd;
        mediaFolder_ = TempFolder();
        ProjektParams w = WaveParams("media", mediaFolder_.c_str(), SI_FLAG_RAM, 1, 2 * kRate);
        media_ = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        ASSERT_NE(media_, nullptr);
        // The pointers are read once from the movie's list, so an index into tracks_ equals the
        // track's number as long as a test neither adds nor removes tracks.
        tracks_ = ListItems<SampleInfo>(&movie_->pi_SampleInfoList);
        LayOutViews(3);
    }
    // Puts the process-wide settings back before the base fixture ends, so later tests do not
    // inherit this slot layout or table.
    void TearDown() override {
        SetStoryboardLayout(nullptr);
        SetDrawModeTable(savedTable_);
        ProjektFixture::TearDown();
    }

    // Every view shows all four tracks from its own top, 60 pixels each.
    void LayOutViews(int count) { view_layout_test::LayOutViews(movie_, tracks_, count); }
    // Returns the stored rectangle itself. Tests that want to vary a rectangle without disturbing
    // the view copy it into a ViewRect first.
    ViewRect& Rect(int track, int view) { return tracks_[static_cast<size_t>(track)]->si_ViewRecords[view].svr_Rect; }

    // The working end is set to the object's end because the rectangles and spans are computed
    // from ple_TempEndZeit. A length of 0 is allowed and gives an empty object.
    PlayListEntry* Add(int track, int32_t start, int32_t length) {
        PlayListEntry* ple = PlaceObject(media_, tracks_[static_cast<size_t>(track)], start, length, 0);
        ple->ple_TempEndZeit = ple->ple_EndZeit;
        return ple;
    }
    // The timeline fixture: objects on every track.
    void AddTimelineObjects() {
        Add(0, 0, 48000);
        Add(0, 48000, 72000);
        Add(1, 24000, 48000);
        Add(2, 200000, 60000);
        Add(3, 400000, 70000);
    }

    // With a cut line the lowest pixel row of a track belongs to the line, so an object in a 60
    // pixel track is 59 high; without one it is 60 high.
    int32_t Bottom(int32_t trackBottom) const { return ArrangerSkinHasTrackCutLine() ? trackBottom - 1 : trackBottom; }

    DrawModeTableWords savedTable_{};
    std::string mediaFolder_;
    ProjektInfo* movie_ = nullptr;
    ProjektInfo* media_ = nullptr;
    std::vector<SampleInfo*> tracks_;
};

// Where an object must be at each depth and origin, worked out from the layout.
ViewRect Expected(int32_t depth, int32_t origin, const ViewRect& view, const PlayListEntry* o, const SampleInfo* media,
                  int32_t bottom) {
    ViewRect e = view;
    const int32_t areaLeft = view.Left + view.HeaderWidth;
    // Only the whole view keeps its header. The deeper levels begin at the track area, so the
    // header's width moves out of Width and into Left.
    if (depth == kViewDepthView) {
        e.Depth = depth;
    } else {
        e.Left = areaLeft;
        e.Width = view.Width - view.HeaderWidth;
        e.HeaderWidth = 0;
    }
    if (depth >= kViewDepthObject) {
        // Both edges are rounded separately and the width is their difference, so neighbours that
        // meet at a sample also meet at a pixel. A span of 700 to 1800 gives edges 1 and 4 and a
        // width of 3, while rounding its length of 1100 would give 2.
        const int32_t x0 = areaLeft + static_cast<int32_t>(std::lround(o->ple_StartZeit / 500.0));
        e.Left = x0;
        e.Width = areaLeft + static_cast<int32_t>(std::lround(o->ple_TempEndZeit / 500.0)) - x0;
        e.Height = bottom - view.Top;
        e.StartSample = o->ple_StartZeit;
        e.EndSample = o->ple_TempEndZeit;
        // Full volume 0xFFFF shifted by 0x8000 gives 32767, the top of the signed 16-bit range.
        e.TopValue = 0xFFFF - 0x8000;
    }
    // At this depth the samples count within the media instead of the project, and the value range
    // is that of the material. The height gives up the label bar at the bottom, while Left, Top
    // and Width stay those of the object.
    if (depth == kViewDepthMedia) {
        e.Height -= kObjectLabelBarHeight;
        e.StartSample = o->ple_StartSample;
        e.EndSample = o->ple_EndSample;
        e.TopValue = media->si_MaxValue;
        e.BottomValue = media->si_MinValue;
    }
    // The object's corner has to be taken before the origin shift changes e.Left. Above object
    // depth it is 0, so asking for the object's origin there leaves the rectangle in window
    // coordinates.
    const int32_t objectLeft = depth >= kViewDepthObject ? e.Left : 0;
    const int32_t objectTop = depth >= kViewDepthObject ? view.Top : 0;
    // Measured from the view's own corner, which lies left of the header: an object starting at
    // sample 0 therefore ends up at HeaderWidth, not at 0.
    if (origin == kViewOriginRect) {
        e.Left -= view.Left;
        e.Top -= view.Top;
    } else if (origin == kViewOriginObject) {
        e.Left -= objectLeft;
        e.Top -= objectTop;
    }
    e.Depth = depth;
    e.Origin = origin;
    return e;
}

// Compares field by field with EXPECT, so one failure names the field and the remaining ones are
// still reported. RedrawBits is left out of the comparison.
void ExpectSameRect(const ViewRect& got, const ViewRect& want, const std::string& what) {
    EXPECT_EQ(got.Left, want.Left) << what;
    EXPECT_EQ(got.Top, want.Top) << what;
    EXPECT_EQ(got.Width, want.Width) << what;
    EXPECT_EQ(got.Height, want.Height) << what;
    EXPECT_EQ(got.StartSample, want.StartSample) << what;
    EXPECT_EQ(got.EndSample, want.EndSample) << what;
    EXPECT_EQ(got.TopValue, want.TopValue) << what;
    EXPECT_EQ(got.BottomValue, want.BottomValue) << what;
    EXPECT_EQ(got.HeaderWidth, want.HeaderWidth) << what;
    EXPECT_EQ(got.Depth, want.Depth) << what;
    EXPECT_EQ(got.Origin, want.Origin) << what;
    EXPECT_EQ(got.ViewIndex, want.ViewIndex) << what;
}

// Runs the full cross product of views, objects, depths and origins against Expected, which
// computes the rectangles independently of GetObjectViewRect.
TEST_F(ArrangementViews, EveryObjectHasItsRectangleAtEveryDepthAndOrigin) {
    AddTimelineObjects();
    const SampleInfo* media = ListFirstAs<SampleInfo>(&media_->pi_SampleInfoList);
    int checked = 0;
    for (int v = 0; v < 3; ++v) {
        for (size_t t = 0; t < tracks_.size(); ++t) {
            const ViewRect& view = Rect(static_cast<int>(t), v);
            for (PlayListEntry* o : ListItems<PlayListEntry>(&tracks_[t]->si_PlayListEntryList)) {
                for (int32_t depth = 1; depth <= 4; ++depth) {
                    for (int32_t origin = 1; origin <= 3; ++origin) {
                        ViewRect got{};
                        const std::string what = "view " + std::to_string(v) + " track " + std::to_string(t) +
                                                 " object at " + std::to_string(o->ple_StartZeit) + " depth " +
                                                 std::to_string(depth) + " origin " + std::to_string(origin);
                        // A failed call leaves nothing worth comparing, so the test stops here
                        // instead of reporting eleven wrong fields for each further combination.
                        ASSERT_TRUE(GetObjectViewRect(&got, &view, o, tracks_[t], movie_, depth, origin, 0)) << what;
                        ExpectSameRect(got, Expected(depth, origin, view, o, media, Bottom(view.Top + view.Height)),
                                       what);
                        ++checked;
                    }
                }
            }
        }
    }
    // Three views, five objects and 4 x 3 combinations make 180. The count makes the test fail if
    // the loops find no objects and so compare nothing.
    EXPECT_EQ(checked, 3 * 5 * 12);
    // Depths 3 and 4 need the object and its track.
    ViewRect out{};
    EXPECT_FALSE(GetObjectViewRect(&out, &Rect(0, 0), nullptr, tracks_[0], movie_, 3, 1, 0));
    // The extra object is placed on track 0 while the arguments are evaluated. That is harmless
    // here because the counted loops are finished.
    EXPECT_FALSE(GetObjectViewRect(&out, &Rect(0, 0), Add(0, 1000, 10), nullptr, movie_, 4, 1, 0));
    EXPECT_FALSE(GetObjectViewRect(nullptr, &Rect(0, 0), nullptr, nullptr, movie_, 2, 1, 0));
}

// The arranger's fixture movie (a video and a picture on track 0, a WAV on
// track 1, a title on track 2, track 3 empty) in three views laid out as above.
class FixtureMovieViews : public arrangement_test::ArrangementFixture {
protected:
    // Lays out the views of a movie whose objects the base fixture has already made, so its SetUp
    // must run first. The track list is a local here since the tests reach tracks through Track().
    void SetUp() override {
        ArrangementFixture::SetUp();
        savedTable_ = GetDrawModeTable();
        SetDrawModeTable(DrawModeTableWords{{{0x53, 0}, {0x101, 0}, {0, 0}, {0, 0}}});
        std::vector<SampleInfo*> tracks;
        for (int32_t t = 0; t < arrangement_test::kTrackCount; ++t) tracks.push_back(Track(t));
        view_layout_test::LayOutViews(movie_, tracks, 3);
    }
    void TearDown() override {
        SetDrawModeTable(savedTable_);
        ArrangementFixture::TearDown();
    }
    DrawModeTableWords savedTable_{};
};

TEST_F(FixtureMovieViews, EveryObjectOfEachMaterialHasItsRectangleAtEveryDepthAndOrigin) {
    int checked = 0;
    for (int v = 0; v < 3; ++v) {
        for (int32_t t = 0; t < arrangement_test::kTrackCount; ++t) {
            const ViewRect& view = Track(t)->si_ViewRecords[v].svr_Rect;
            // The same cut line rule as Bottom() in the other fixture, which this class does not
            // inherit.
            const int32_t bottom = ArrangerSkinHasTrackCutLine() ? view.Top + view.Height - 1 : view.Top + view.Height;
            for (PlayListEntry* o : ListItems<PlayListEntry>(&Track(t)->si_PlayListEntryList)) {
                ViewRect object{};
                for (int32_t depth = 1; depth <= 4; ++depth) {
                    for (int32_t origin = 1; origin <= 3; ++origin) {
                        ViewRect got{};
                        const std::string what = "view " + std::to_string(v) + " track " + std::to_string(t) +
                                                 " object " + o->ple_Name + " depth " + std::to_string(depth) +
                                                 " origin " + std::to_string(origin);
                        ASSERT_TRUE(GetObjectViewRect(&got, &view, o, Track(t), movie_, depth, origin, 0)) << what;
                        // The expected value range comes from the object's own material, because
                        // the objects of this movie do not share one media project.
                        ExpectSameRect(got, Expected(depth, origin, view, o, o->ple_SampleInfo, bottom), what);
                        // Depth runs upwards, so the object's rectangle is stored here before the
                        // media depth of the same object compares itself with it.
                        if (depth == kViewDepthObject && origin == kViewOriginWindow) object = got;
                        if (depth == kViewDepthMedia && origin == kViewOriginWindow) {
                            // The media part lies inside the object, above its label bar.
                            EXPECT_EQ(got.Left, object.Left) << what;
                            EXPECT_EQ(got.Top + got.Height + kObjectLabelBarHeight, object.Top + object.Height)
                                << what;
                        }
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_EQ(checked, 3 * 4 * 12) << "four objects, one of each material, in three views";
}

// Separates the two reasons a rectangle can differ from the object's span: lying wholly outside
// the range, which fails, and reaching across its edge, which clips.
TEST_F(ArrangementViews, AnObjectOutsideTheRangeHasNoRectangleUnlessTheWholeSpanIsAskedFor) {
    PlayListEntry* late = Add(3, 400000, 70000);
    ViewRect& view = Rect(3, 0);
    // Shortening the range changes the scale, since the area keeps its 960 pixels: 300000 / 960 =
    // 312.5.
    view.EndSample = 300000;  // 312.5 samples a pixel
    ViewRect out{};
    EXPECT_FALSE(GetObjectViewRect(&out, &view, late, tracks_[3], movie_, kViewDepthObject, kViewOriginWindow, 0));
    ASSERT_TRUE(GetObjectViewRect(&out, &view, late, tracks_[3], movie_, kViewDepthObject, kViewOriginWindow,
                                  kObjectRectUnclipped));
    // The start lies at 400000 / 312.5 = 1280 pixels, beyond the 960 of the area. Unclipped
    // rectangles may therefore reach outside the view, and callers must not assume they fit.
    EXPECT_EQ(out.Left, kViewLeft + kHeader + 1280);
    EXPECT_EQ(out.Width, 224);
    EXPECT_EQ(out.StartSample, 400000);
    // Clipped to the range when it reaches into the view.
    view.EndSample = 440000;
    ASSERT_TRUE(GetObjectViewRect(&out, &view, late, tracks_[3], movie_, kViewDepthObject, kViewOriginWindow, 0));
    // The object runs to 470000 but the view ends at 440000, so the end sample is cut there and
    // the right edge falls on the area's right edge.
    EXPECT_EQ(out.EndSample, 440000);
    EXPECT_EQ(out.Left + out.Width, kViewLeft + kHeader + kAreaWidth);
}

// Shows that the volume moves the top only while the track's 0x2000 bit is set, and that
// kObjectRectFullVolume overrides that bit for one call.
TEST_F(ArrangementViews, AnObjectFollowingItsVolumeMovesItsTopDown) {
    PlayListEntry* o = Add(0, 0, 48000);
    o->ple_Volume = 0xFFFF / 2;
    ViewRect out{};
    tracks_[0]->si_TrackFlags |= 0x2000;
    ASSERT_TRUE(GetObjectViewRect(&out, &Rect(0, 0), o, tracks_[0], movie_, 3, 1, 0));
    // Half volume takes the top about half of the track's 60 pixels down, with or without the cut
    // line's pixel.
    EXPECT_EQ(out.Top, kTrackTop[0] + 30);
    // 32767 - 32768 is -1, so half volume sits at the middle of the signed range.
    EXPECT_EQ(out.TopValue, 0xFFFF / 2 - 0x8000);
    ASSERT_TRUE(GetObjectViewRect(&out, &Rect(0, 0), o, tracks_[0], movie_, 3, 1, kObjectRectFullVolume));
    EXPECT_EQ(out.Top, kTrackTop[0]);
    tracks_[0]->si_TrackFlags &= ~0x2000u;
    ASSERT_TRUE(GetObjectViewRect(&out, &Rect(0, 0), o, tracks_[0], movie_, 3, 1, 0));
    EXPECT_EQ(out.Top, kTrackTop[0]);
    EXPECT_EQ(out.TopValue, 0x7FFF);
}

TEST_F(ArrangementViews, PixelsMapToSamplesAndBackOnTheTimeline) {
    const ViewRect& view = Rect(1, 0);
    // Takes the area's left edge, a point inside and the right edge. At 500 samples a pixel each
    // pixel has a whole sample number, so the way back must give exactly the same pixel.
    for (int32_t x : {kViewLeft + kHeader, 333, kViewLeft + kHeader + kAreaWidth}) {
        const int32_t sample = PixelToSampleInView(x, &view, movie_);
        EXPECT_EQ(sample, (x - kViewLeft - kHeader) * 500) << x;
        EXPECT_EQ(SampleToPixelInView(sample, &view, movie_), x);
    }
    // Both points lie outside the area, one to its left and one to its right, and the clamped form
    // answers with the ends of the visible range.
    EXPECT_EQ(ClampedPixelToSampleInView(0, &view, movie_), 0);
    EXPECT_EQ(ClampedPixelToSampleInView(5000, &view, movie_), kVisibleEnd);
}

TEST_F(ArrangementViews, ConversionsOfDegenerateRectanglesGiveFixedAnswers) {
    // A rectangle without width maps pixels as if it were 600 pixels wide.
    ViewRect narrow{};
    // The depth marks the rectangle as a track area already, so no header is taken off and the
    // numbers apply as they stand.
    narrow.Depth = kViewDepthTrack;
    narrow.Left = 50;
    narrow.EndSample = 6000;
    // 6000 samples over the assumed 600 pixels are 10 a pixel, and 350 lies 300 pixels right of
    // Left: 3000.
    EXPECT_EQ(PixelToSampleInView(350, &narrow, movie_), 3000);
    EXPECT_EQ(PixelToSampleInView(650, &narrow, movie_), 6000);
    // Without width, or without a range, no pixel stands for a sample.
    EXPECT_EQ(SampleToPixelUnclamped(&narrow, 3000), -1);
    ViewRect still = Rect(0, 0);
    still.Depth = kViewDepthTrack;
    still.EndSample = still.StartSample;
    EXPECT_EQ(SampleToPixelUnclamped(&still, 0), -1);
    EXPECT_EQ(SampleToPixelUnclamped(nullptr, 0), -1);
    // A whole view whose header takes all its width cannot be narrowed to a
    // track area: a sample goes to its Left (a pixel, never the sample
    // number), a pixel to its StartSample.
    ViewRect headerOnly = Rect(0, 0);
    headerOnly.Width = headerOnly.HeaderWidth;
    // A start other than 0 is chosen so that the answer below can be told from a plain zero.
    headerOnly.StartSample = 96000;
    headerOnly.EndSample = 480000;
    EXPECT_EQ(SampleToPixelInView(200000, &headerOnly, movie_), kViewLeft);
    EXPECT_EQ(PixelToSampleInView(400, &headerOnly, movie_), 96000);
    // A missing rectangle gives 0 here, while SampleToPixelUnclamped gives -1 for it; callers
    // cannot use one check for both.
    EXPECT_EQ(SampleToPixelInView(1, nullptr, movie_), 0);
    EXPECT_EQ(PixelToSampleInView(1, nullptr, movie_), 0);
}

// The working end lies 6000 samples before the start, which at 500 samples a pixel is a width of
// -12. Both conditions are logged, and the call reports failure even for an unclipped rectangle.
TEST_F(ArrangementViews, GetViewLogsAReversedSpanAndFailsOnANegativeWidth) {
    PlayListEntry* o = Add(2, 96000, 48000);
    o->ple_TempEndZeit = 90000;  // a working end before the start
    ViewRect area{};
    TrackAreaOfView(&area, &Rect(2, 0));
    // The capture has to exist before GetView runs, or the two lines would be missed.
    logger_test::TraceLineCapture trace;
    ASSERT_TRUE(trace.Ready());
    ViewRect out{};
    EXPECT_FALSE(GetView(&out, &area, o, tracks_[2], movie_, kObjectRectUnclipped));
    const std::string text = trace.Text();
    EXPECT_NE(text.find("GetView: lStartZeit>lEndZeit"), std::string::npos) << text;
    EXPECT_NE(text.find("GetView: lPixelDifX<0"), std::string::npos) << text;
}

// Fills the first track with four objects chosen for the span rules. Their spans are 0 to 48000,
// 48000 to 48001 for the empty one, 96000 to 144000, and 144000 to 144001 for the twin. The twin
// is pushed to its predecessor's end, which lies beyond its own end at 120000, so one sample is
// left to it.
class StoryboardViews : public ArrangementViews {
protected:
    void SetUp() override {
        ArrangementViews::SetUp();
        // Mode 1 turns the first track into the slot row, so the same objects are now placed by
        // slot and no longer by time.
        movie_->pi_DrawMode = 1;
        a_ = Add(0, 0, 48000);
        empty_ = Add(0, 48000, 0);
        first_ = Add(0, 96000, 48000);
        twin_ = Add(0, 96000, 24000);  // starts with its predecessor
        // Read back from the track, so the index in slots_ is the slot number used in the expected
        // positions.
        slots_ = ListItems<PlayListEntry>(&tracks_[0]->si_PlayListEntryList);
        ASSERT_EQ(slots_.size(), 4u);
        // Width stays 0 on purpose of the mapping: positions on the row come from the slot pitch,
        // not from the rectangle's width. Tests that need a width set it on a copy.
        row_ = ViewRect{};
        row_.Depth = kViewDepthTrack;
        row_.Left = 40;
        row_.Height = 100;
        row_.EndSample = 480000;
    }
    // Asks for the unclipped rectangle, so a slot is returned whether or not the row's range
    // reaches it. If the call fails the test is marked as failed and a zeroed rectangle comes
    // back.
    ViewRect SlotOf(PlayListEntry* o) {
        ViewRect out{};
        EXPECT_TRUE(GetView(&out, &row_, o, tracks_[0], movie_, kObjectRectUnclipped));
        return out;
    }
    PlayListEntry* a_ = nullptr;
    PlayListEntry* empty_ = nullptr;
    PlayListEntry* first_ = nullptr;
    PlayListEntry* twin_ = nullptr;
    std::vector<PlayListEntry*> slots_;
    ViewRect row_{};
};

TEST_F(StoryboardViews, EveryObjectOwnsOneWholeSlotAndSpansFollowEachOther) {
    // Starts below 0 so that the first span, which begins at sample 0, passes the same comparison
    // as the others.
    int32_t previousEnd = -1;
    for (size_t i = 0; i < slots_.size(); ++i) {
        const ViewRect slot = SlotOf(slots_[i]);
        EXPECT_EQ(slot.Left, row_.Left + 120 * static_cast<int32_t>(i)) << i;
        // The width is the whole pitch, 96 of slot and 24 of gap, so neighbouring rectangles leave
        // no pixels between them.
        EXPECT_EQ(slot.Width, 120) << "slot " << i << ", also the empty object's";
        EXPECT_EQ(slot.Height, 74);
        EXPECT_EQ(slot.Top, (100 - 74) / 2) << "centred in the first track";
        EXPECT_GT(slot.EndSample, slot.StartSample);
        // Equal is allowed because ends are exclusive: the third span ends at 144000 and the
        // twin's begins there.
        EXPECT_GE(slot.StartSample, previousEnd) << "spans never overlap";
        previousEnd = slot.EndSample;
    }
    int32_t start = 0;
    int32_t end = 0;
    ASSERT_TRUE(GetStoryboardSpan(movie_, empty_, &start, &end));
    EXPECT_EQ(end - start, 1) << "an empty object's span is one sample long";
    int32_t firstStart = 0;
    int32_t firstEnd = 0;
    GetStoryboardSpan(movie_, first_, &firstStart, &firstEnd);
    ASSERT_TRUE(GetStoryboardSpan(movie_, twin_, &start, &end));
    EXPECT_EQ(start, firstEnd) << "the twin's span follows its predecessor's";
}

TEST_F(StoryboardViews, PixelsMapToSamplesAndBackAcrossTheSlots) {
    // Each pair is checked in both directions, so the samples lie within a span or beyond the last
    // slot. The third slot starts at 40 + 2 * 120 = 280, and 12000 of its 48000 samples are a
    // quarter of 120, or 30 pixels. The row ends at 40 + 4 * 120 = 520, and 4800 samples at 480 a
    // pixel add 10.
    struct Case {
        int32_t sample;
        int32_t pixel;
    } cases[] = {
        {0, 40},                    // the first slot's start
        {24000, 100},               // half way through the first span
        {48000, 160},               // the empty object's slot
        {96000 + 12000, 280 + 30},  // a quarter into the third span
        {144001 + 4800, 520 + 10},  // 10 ms a pixel beyond the last slot
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SampleToPixelInView(c.sample, &row_, movie_), c.pixel) << c.sample;
        EXPECT_EQ(PixelToSampleInView(c.pixel, &row_, movie_), c.sample) << c.pixel;
    }
    // Scrolled by half a slot: the view's start sample sits at its left edge.
    ViewRect scrolled = row_;
    scrolled.StartSample = 24000;
    // Sample 24000 is half of the first span, so the row moves half a pitch to the left, hence the
    // negative sign.
    EXPECT_EQ(StoryboardScrollOffset(movie_, scrolled), -60);
    EXPECT_EQ(SampleToPixelInView(24000, &scrolled, movie_), row_.Left);
    EXPECT_EQ(PixelToSampleInView(row_.Left, &scrolled, movie_), 24000);
    // Without a view; a negative x counts as 0.
    EXPECT_EQ(StoryboardPixelToSample(-50, movie_), StoryboardPixelToSample(0, movie_));
    // Without a view the row starts at pixel 0, so half of the first slot is at 60 and not at 100
    // as in row_.
    EXPECT_EQ(StoryboardPixelToSample(60, movie_), 24000);
    EXPECT_EQ(StoryboardSampleToPixel(24000, movie_), 60);
}

// Guards the equality on which drawing relies: a scope may save work but must not change a result.
TEST_F(StoryboardViews, AScopedSpanTableGivesTheSameAnswersAsWalkingTheTrack) {
    std::vector<int32_t> walked;
    // These answers must be collected before the scope opens, otherwise both lists would come from
    // the same table. The pixels run from left of the row, which starts at 40, past its end at
    // 520; the samples also cross the gap between 48001 and 96000.
    for (int32_t x = 0; x < 700; x += 7) walked.push_back(PixelToSampleInView(x, &row_, movie_));
    for (int32_t s = 0; s < 200000; s += 997) walked.push_back(SampleToPixelInView(s, &row_, movie_));
    std::vector<int32_t> scoped;
    {
        // Conversions find this table through the project they are given, so the calls inside the
        // block look exactly like those above.
        StoryboardSpanScope scope(movie_);
        EXPECT_EQ(scope.Table().Spans().size(), 4u);
        for (int32_t x = 0; x < 700; x += 7) scoped.push_back(PixelToSampleInView(x, &row_, movie_));
        for (int32_t s = 0; s < 200000; s += 997) scoped.push_back(SampleToPixelInView(s, &row_, movie_));
    }
    EXPECT_EQ(scoped, walked);
}

TEST_F(StoryboardViews, TheOverviewBeneathTheStoryboardAndTheOtherTracksStayLinear) {
    ViewRect overview = row_;
    // The linear mapping needs a width, which row_ lacks: 480000 samples over 960 pixels are 500 a
    // pixel.
    overview.Width = 960;
    overview.ViewIndex = 1;
    const int32_t slotted = SampleToPixelInView(24000, &overview, movie_);
    EXPECT_EQ(slotted, 100);
    movie_->pi_Flags2 |= PI_FLAG2_OVERVIEW_VIEW;
    // Linear now: 24000 / 500 = 48 pixels from Left, where the slot row gave 60.
    EXPECT_EQ(SampleToPixelInView(24000, &overview, movie_), 40 + 48);
    EXPECT_EQ(PixelToSampleInView(40 + 48, &overview, movie_), 24000);
    // With the flag still set, view 0 keeps its slots; the view index decides which of the two
    // mappings applies.
    overview.ViewIndex = 0;
    EXPECT_EQ(SampleToPixelInView(24000, &overview, movie_), slotted);
    // Only the first track shows slots.
    EXPECT_TRUE(IsStoryboardTrack(tracks_[0], movie_));
    EXPECT_FALSE(IsStoryboardTrack(tracks_[1], movie_));
    movie_->pi_DrawMode = 0;
    EXPECT_FALSE(IsStoryboardTrack(tracks_[0], movie_));
}

TEST_F(StoryboardViews, WithoutASlotLayoutPositionsGoToTheViewsStart) {
    const StoryboardLayout none;
    // A default layout has a pitch of 0, which would otherwise be a divisor in the mapping.
    // TearDown resets the layout for the next test.
    SetStoryboardLayout(&none);
    ViewRect r = row_;
    r.StartSample = 5000;
    EXPECT_EQ(PixelToSampleInView(300, &r, movie_), 5000);
    EXPECT_EQ(SampleToPixelInView(70000, &r, movie_), r.Left);
    // The rectangle used without a view is all zeros, so its StartSample, and with it the answer,
    // is 0.
    EXPECT_EQ(StoryboardPixelToSample(100, movie_), 0);
}

// The model's queries reach the views through the installed services, so the install has to come
// first. Only EXPECT checks follow, so the uninstall at the end is reached even when one fails.
TEST_F(StoryboardViews, TheModelSeesTheSlotsSpansAsTheObjectsDisplaySpans) {
    InstallArrangerServices();
    int32_t start = 0;
    int32_t end = 0;
    ObjectQueryServices().GetObjectDisplaySpan(twin_, start, end);
    EXPECT_EQ(start, 144000);
    EXPECT_EQ(end, 144001);
    int32_t index = -1;
    // The sample lies in the twin's display span but outside its own time of 96000 to 120000, so a
    // search by time alone would miss it.
    EXPECT_EQ(FindObjectAtDisplayPosition(movie_, 144000, &index), twin_);
    EXPECT_EQ(index, 3);
    movie_->pi_DrawMode = 0;  // the timeline shows objects over their own span
    ObjectQueryServices().GetObjectDisplaySpan(twin_, start, end);
    EXPECT_EQ(start, 96000);
    EXPECT_EQ(end, 120000);
    UninstallArrangerServices();
}

TEST_F(StoryboardViews, AnObjectIsVisibleWhenItsSlotOverlapsTheView) {
    ViewRect view = row_;
    // The view covers pixels 40 to 290, and slot 2 starts at 280, so ten pixels of it show. Slot 3
    // starts at 400 and stays outside.
    view.Width = 250;  // slots 0 and 1 and part of 2
    EXPECT_TRUE(IsObjectVisibleInView(&view, a_, tracks_[0], movie_));
    EXPECT_TRUE(IsObjectVisibleInView(&view, first_, tracks_[0], movie_));
    EXPECT_FALSE(IsObjectVisibleInView(&view, twin_, tracks_[0], movie_));
    EXPECT_FALSE(IsObjectVisibleInView(&view, empty_, tracks_[0], movie_)) << "an empty object is never shown";

    EXPECT_EQ(FirstObjectVisibleInView(&view, tracks_[0], movie_), a_);
    // 30000 of 48000 samples scroll the row by 75 pixels, which leaves 45 pixels of the first slot
    // in view.
    view.StartSample = 30000;  // the row scrolled by more than half a slot
    EXPECT_EQ(FirstObjectVisibleInView(&view, tracks_[0], movie_), a_);
    view.StartSample = 96000;
    EXPECT_EQ(FirstObjectVisibleInView(&view, tracks_[0], movie_), first_) << "the empty object's slot scrolled out";
    // The start must go back to 0: scrolled to 96000, the twin's slot would be in view and the
    // first invalidation below would mark the track.
    view.StartSample = 0;

    // The track invalidation counts only flagged objects whose slot shows.
    tracks_[0]->si_RedrawFlags = 0;
    // Flags left on the objects that show would mark the track by themselves, so they are cleared
    // before the twin alone is flagged.
    for (PlayListEntry* o : slots_) o->ple_Flags &= ~PLE_NEEDS_REDRAW;
    twin_->ple_Flags |= PLE_NEEDS_REDRAW;
    // The visibility rule is handed in as a function, so the model counts objects by slot without
    // depending on the views.
    InvalidateTrackIfVisibleObjectsFlagged(movie_, tracks_[0], &view, PLE_NEEDS_REDRAW, 0, &IsObjectVisibleInView);
    EXPECT_EQ(tracks_[0]->si_RedrawFlags & SI_REDRAW_CHANGED, 0u);
    first_->ple_Flags |= PLE_NEEDS_REDRAW;
    InvalidateTrackIfVisibleObjectsFlagged(movie_, tracks_[0], &view, PLE_NEEDS_REDRAW, 0, &IsObjectVisibleInView);
    EXPECT_EQ(tracks_[0]->si_RedrawFlags & SI_REDRAW_CHANGED, SI_REDRAW_CHANGED);
}

TEST_F(ArrangementViews, ViewsShowTheirTracksAndTheObjectsInTheirRange) {
    AddTimelineObjects();
    // First and end track form a half-open range: 1 and 3 show tracks 1 and 2.
    movie_->pi_ViewFirstTrack[1] = 1;
    movie_->pi_ViewEndTrack[1] = 3;
    EXPECT_FALSE(IsTrackVisibleInView(movie_, 1, tracks_[0]));
    EXPECT_TRUE(IsTrackVisibleInView(movie_, 1, tracks_[1]));
    EXPECT_TRUE(IsTrackVisibleInView(movie_, 1, tracks_[2]));
    EXPECT_FALSE(IsTrackVisibleInView(movie_, 1, tracks_[3]));
    EXPECT_FALSE(IsTrackVisibleInView(movie_, 3, tracks_[0]));
    EXPECT_FALSE(IsTrackVisibleInView(nullptr, 0, tracks_[0]));

    PlayListEntry* d = ListFirstAs<PlayListEntry>(&tracks_[2]->si_PlayListEntryList);  // 200000 .. 260000
    // A copy, so the ranges tried below do not alter the view that was laid out.
    ViewRect r = Rect(2, 0);
    struct Case {
        int32_t start, end;
        bool inRange, visible;
    } cases[] = {
        {0, 200000, false, false},       // the view ends where the object starts
        {0, 200001, true, true},
        {259999, 300000, true, true},
        {260000, 300000, false, true},   // starts at its end
        {260001, 300000, false, false},
        {100, 150, false, false},
    };
    // The two questions differ at one point. An object ending exactly where the view starts is out
    // of range but still counts as visible; a view ending exactly where the object starts shows
    // nothing for either.
    for (const Case& c : cases) {
        r.StartSample = c.start;
        r.EndSample = c.end;
        EXPECT_EQ(IsObjectInViewRange(d, &r), c.inRange) << c.start << ".." << c.end;
        EXPECT_EQ(IsObjectVisibleInView(&r, d, tracks_[2], movie_), c.visible) << c.start << ".." << c.end;
    }
    // Walks over what a view shows start at its first visible object.
    r.StartSample = 230000;
    r.EndSample = kVisibleEnd;
    EXPECT_EQ(FirstObjectVisibleInView(&r, tracks_[2], movie_), d);
    EXPECT_EQ(FirstObjectVisibleInView(&r, tracks_[0], movie_), nullptr) << "track 0 ends at 120000";
    // The first object ends at 48000, before the view starts, so the walk must begin with the
    // second one, which runs to 120000.
    r.StartSample = 60000;
    EXPECT_EQ(FirstObjectVisibleInView(&r, tracks_[0], movie_),
              ListItems<PlayListEntry>(&tracks_[0]->si_PlayListEntryList)[1]);
    // Placed well inside the range, so its zero length is the sole reason it is rejected.
    PlayListEntry* empty = Add(2, 210000, 0);
    r.StartSample = 0;
    r.EndSample = kVisibleEnd;
    EXPECT_FALSE(IsObjectInViewRange(empty, &r));
    EXPECT_TRUE(IsObjectHighlighted(nullptr) == false);
    d->ple_Flags |= PLE_SELECTED;
    EXPECT_TRUE(IsObjectHighlighted(d));
}

TEST_F(ArrangementViews, HitTestsFindTheTrackUnderAPointAndSkipTheOverview) {
    // Lays the movie out again with two views, so that view 1 is the one the overview flag takes
    // out of the hit tests further down.
    LayOutViews(2);
    const int32_t x = kViewLeft + kHeader + 50;
    // Track 2 of view 1.
    const int32_t y = kTrackTop[1] + 2 * kTrackHeight + 10;
    SampleInfo* track = nullptr;
    // The addresses are compared: the hit test returns the stored rectangle, not a copy, and a
    // caller may change the view through it.
    EXPECT_EQ(HitTestTrack(movie_, x, y, &track), &Rect(2, 1));
    EXPECT_EQ(track, tracks_[2]);
    EXPECT_EQ(HitTestTrackIndex(movie_, x, y), 2);
    EXPECT_EQ(HitTestTrackIndex(movie_, x, kTrackTop[0] + kTrackHeight), 1) << "a track's top edge is its own";
    movie_->pi_Flags2 |= PI_FLAG2_OVERVIEW_VIEW;
    EXPECT_EQ(HitTestTrack(movie_, x, y, &track), nullptr) << "never a rectangle of the overview";
    // A miss clears the track from the earlier hit, so the out parameter does not keep a stale
    // pointer.
    EXPECT_EQ(track, nullptr);
    EXPECT_EQ(HitTestTrackIndex(movie_, x, y), -1);
    EXPECT_EQ(HitTestTrack(nullptr, x, y), nullptr);

    // The header strip runs from the window's left to the track's own area
    // (the heads at the view's left, as the arranger window lays them out);
    // a record without a header has its strip left of its Left.
    EXPECT_EQ(HitTestTrackHeader(movie_, 5, kTrackTop[0] + kTrackHeight + 5), tracks_[1]);
    // The last pixel of the strip; one pixel further right the track area begins, so a point
    // belongs to one of the two and not to both.
    EXPECT_EQ(HitTestTrackHeader(movie_, kViewLeft + kHeader - 1, kTrackTop[0] + 5), tracks_[0]);
    EXPECT_EQ(HitTestTrackHeader(movie_, kViewLeft + kHeader, kTrackTop[0] + 5), nullptr) << "the track area";
    ViewRect trackArea{};
    TrackAreaOfView(&trackArea, &Rect(0, 0));
    EXPECT_EQ(trackArea.Left, kViewLeft + kHeader) << "where the strip ends the track's area begins";
    for (SampleInfo* si : tracks_) si->si_ViewRecords[0].svr_Rect.HeaderWidth = 0;
    // Without a header the pixel at Left itself still counts as part of the strip, unlike the
    // first area pixel in the case with a header.
    EXPECT_EQ(HitTestTrackHeader(movie_, kViewLeft, kTrackTop[0] + 5), tracks_[0]);
    EXPECT_EQ(HitTestTrackHeader(movie_, kViewLeft + 1, kTrackTop[0] + 5), nullptr);

    // Nearest track: the one holding the point, else the closest; the first on a tie.
    SampleInfo* nearest = nullptr;
    ViewRect* rect = nullptr;
    EXPECT_EQ(FindNearestTrack(movie_, 0, x, kTrackTop[0] + 3 * kTrackHeight + 30, &nearest, &rect), 3);
    EXPECT_EQ(nearest, tracks_[3]);
    EXPECT_EQ(rect, &Rect(3, 0));
    // View -1 searches across the views. The point lies 5 pixels below the last track of view 0,
    // which beats the first track of view 1.
    EXPECT_EQ(FindNearestTrack(movie_, -1, x, kTrackTop[0] + 4 * kTrackHeight + 5, &nearest, &rect), 3)
        << "below view 0, nearer its last track than view 1's first";
    // The index alone does not say which view was meant, since track 0 exists in both; the
    // rectangle tells them apart.
    EXPECT_EQ(FindNearestTrack(movie_, -1, x, kTrackTop[1] + 5, &nearest, &rect), 0);
    EXPECT_EQ(rect, &Rect(0, 1));
    // An end track of 0 leaves a view without tracks. With both views empty there is no nearest
    // track, and the pointer is cleared along with the -1.
    movie_->pi_ViewEndTrack[0] = 0;
    movie_->pi_ViewEndTrack[1] = 0;
    EXPECT_EQ(FindNearestTrack(movie_, -1, x, 0, &nearest, &rect), -1);
    EXPECT_EQ(nearest, nullptr);
    movie_->pi_ViewEndTrack[0] = 4;

    // The point is 80 pixels below the view's top, 20 below the edge at 60. That edge is the top
    // of track 1 and the bottom of track 0, so the two searches answer 1 and 0.
    EXPECT_EQ(FindTrackByTop(movie_, 0, kTrackTop[0] + kTrackHeight + 20, &nearest), 1);
    EXPECT_EQ(nearest, tracks_[1]);
    EXPECT_EQ(FindTrackByBottom(movie_, 0, kTrackTop[0] + kTrackHeight + 20, &nearest), 0);
    // An index of 0 is also the answer when nothing was found, so callers must look at the track
    // pointer to tell a miss from the first track.
    EXPECT_EQ(FindTrackByTop(movie_, 5, 0, &nearest), 0);
    EXPECT_EQ(nearest, nullptr);
}

TEST_F(ArrangementViews, AScreenPointIsTestedInTheClientCoordinatesOfItsWindow) {
    const int32_t x = kViewLeft + kHeader + 50;
    const int32_t y = kTrackTop[0] + 2 * kTrackHeight + 10;
    // The movie has no view window: no track is under any point.
    EXPECT_EQ(HitTestTrackIndexInWindow(movie_, x, y, nullptr, 0), -1);
    EXPECT_EQ(TrackIndexUnderMouse(movie_), -1);
    CWnd window;
    // A popup without border or caption has its client area at the window's own corner, so client
    // and screen coordinates differ by exactly 200 and 150.
    ASSERT_TRUE(window.CreateEx(0, nullptr, "arranger", WS_POPUP, 200, 150, 1200, 900, nullptr, nullptr));
    EXPECT_EQ(HitTestTrackIndexInWindow(movie_, x, y, window.m_hWnd, 0), 2);
    EXPECT_EQ(HitTestTrackIndexInWindow(movie_, 200 + x, 150 + y, window.m_hWnd, kHitTestScreenPoint), 2);
    // Taken as a screen point, the same x loses 200 on the way to client coordinates and falls
    // outside the tracks.
    EXPECT_EQ(HitTestTrackIndexInWindow(movie_, x, y, window.m_hWnd, kHitTestScreenPoint), -1) << "left of the views";
    EXPECT_EQ(HitTestTrackIndexInWindow(nullptr, x, y, window.m_hWnd, 0), -1);
    window.DestroyWindow();
}

TEST_F(ArrangementViews, AViewRangeSpreadsToEveryTrackButTheFirst) {
    Rect(0, 0).StartSample = 96000;
    Rect(0, 0).EndSample = 192000;
    // The range is passed as a pointer to a rectangle stored in the movie, here the first track's,
    // and is copied to tracks 1 to 3 of the view given last.
    SpreadViewRangeFrom(movie_, &Rect(0, 0), 0);
    for (int t = 1; t < 4; ++t) {
        EXPECT_EQ(Rect(t, 0).StartSample, 96000);
        EXPECT_EQ(Rect(t, 0).RedrawBits & kViewRectMustRedraw, kViewRectMustRedraw);
    }
    EXPECT_EQ(Rect(0, 0).RedrawBits, 0) << "the first track is the source";
    // The source may be one of the targets.
    Rect(2, 1).EndSample = 300000;
    SpreadViewRangeFrom(movie_, &Rect(2, 1), 1);
    EXPECT_EQ(Rect(1, 1).EndSample, 300000);
    EXPECT_EQ(Rect(3, 1).EndSample, 300000);
    EXPECT_EQ(Rect(0, 1).EndSample, kVisibleEnd) << "never the first track";
}

// The steps build on each other: the slots filled early are restored or overwritten later, so the
// order of the blocks must be kept.
TEST_F(ArrangementViews, ViewStatesSaveAndRestoreWithTheDrawMode) {
    EXPECT_FALSE(RestoreViewState(movie_, 1)) << "a slot never saved";
    EXPECT_FALSE(RestoreViewState(movie_, 3));
    Rect(0, 0).StartSample = 48000;
    Rect(0, 0).EndSample = 96000;
    movie_->pi_ViewFirstTrack[0] = 1;
    SaveViewState(movie_, 0);
    // Refers to the slot in the movie, so it shows later saves to slot 0 as well.
    const SavedViewState& s = movie_->pi_SavedViewStates[0];
    EXPECT_EQ(s.StartSample, 48000);
    EXPECT_EQ(s.EndSample, 96000);
    EXPECT_EQ(s.HeaderWidth, kHeader);
    EXPECT_EQ(s.FirstTrack, 1);
    EXPECT_EQ(s.EndTrack, 4);

    // Range, track window and redraw bits are all disturbed first, so the checks below can pass
    // only if the restore writes them again.
    Rect(0, 0).StartSample = 0;
    Rect(0, 0).EndSample = 960000;
    movie_->pi_ViewFirstTrack[0] = 0;
    for (int t = 0; t < 4; ++t) Rect(t, 0).RedrawBits = 0;
    ASSERT_TRUE(RestoreViewState(movie_, 0));
    for (int t = 0; t < 4; ++t) {
        // A restore writes the range to the first track too, unlike SpreadViewRangeFrom, which
        // leaves that one alone.
        EXPECT_EQ(Rect(t, 0).StartSample, 48000) << t;
        EXPECT_EQ(Rect(t, 0).EndSample, 96000) << t;
    }
    EXPECT_EQ(Rect(0, 0).RedrawBits, kViewRectMustRedraw);
    EXPECT_EQ(movie_->pi_ViewFirstTrack[0], 1);

    // A restored view beyond the movie's end lengthens the movie.
    movie_->pi_SavedViewStates[2] = SavedViewState{0x7FFF, -0x8000, 0, 2 * kVisibleEnd, kHeader, 0, 4};
    movie_->pi_CurrentView = 0;
    ASSERT_TRUE(RestoreViewState(movie_, 2));
    EXPECT_EQ(movie_->pi_Size, 2 * kVisibleEnd);
    // Slot 2 was filled with a first track of 0, yet the view still starts at track 1 from the
    // earlier restore of slot 0.
    EXPECT_EQ(movie_->pi_ViewFirstTrack[0], 1) << "only slot 0 carries the window of tracks";

    // Leaving the storyboard for the timeline keeps the storyboard's state in slot 0.
    movie_->pi_DrawMode = 1;
    Rect(0, 0).StartSample = 1000;
    Rect(0, 0).EndSample = 2000;
    // The old mode is still in pi_DrawMode at this point and decides which slot receives the
    // current range, so the switch has to be called before the mode changes.
    SwitchViewStateForDrawMode(movie_, 0);
    EXPECT_EQ(movie_->pi_SavedViewStates[0].StartSample, 1000);
    // Entering the mode shown by the storyboard's window from the timeline
    // keeps the timeline in slot 2 and brings slot 0 back.
    movie_->pi_DrawMode = 0;
    Rect(0, 0).StartSample = 7000;
    Rect(0, 0).EndSample = 9000;
    SwitchViewStateForDrawMode(movie_, 2);
    EXPECT_EQ(movie_->pi_SavedViewStates[2].StartSample, 7000);
    // The 1000 is the range kept when the storyboard was left above, now brought back from slot 0.
    EXPECT_EQ(Rect(0, 0).StartSample, 1000);
    SaveViewState(nullptr, 0);
    EXPECT_FALSE(RestoreViewState(nullptr, 0));
}

TEST_F(ArrangementViews, TheModelAsksTheViewsThroughTheInstalledAnswers) {
    AddTimelineObjects();
    PlayListEntry* a = ListFirstAs<PlayListEntry>(&tracks_[0]->si_PlayListEntryList);
    // Remembered to prove that the uninstall brings back the very object that answered before, not
    // merely an equivalent one.
    IArrangerServices* before = &ArrangerServices();
    InstallArrangerServices();
    movie_->pi_CurrentView = 1;
    // Only view 1 is changed, so the answer 24000 shows that the current view was asked and not
    // view 0.
    Rect(0, 1).StartSample = 24000;
    int32_t start = 0;
    int32_t end = 0;
    ASSERT_TRUE(ArrangerServices().GetCurrentViewRange(movie_, &start, &end));
    EXPECT_EQ(start, 24000);
    EXPECT_EQ(end, kVisibleEnd);
    EXPECT_FALSE(ArrangerServices().GetCurrentViewRange(nullptr, &start, &end));
    // Back to the full range, which restores 500 samples a pixel; with the start at 24000 it would
    // be 456000 / 960 = 475 and the 96 pixels below would not fit.
    Rect(0, 1).StartSample = 0;
    EXPECT_EQ(ArrangerServices().SampleToPixelInView(movie_, 48000), kViewLeft + kHeader + 96);
    EXPECT_EQ(ArrangerServices().PixelToSampleInView(movie_, kViewLeft + kHeader + 96), 48000);
    // Without a movie a pixel is answered with -1 but a sample with 0, and 0 is also a valid
    // position, so callers should check the movie first.
    EXPECT_EQ(ArrangerServices().SampleToPixelInView(nullptr, 48000), -1);
    EXPECT_EQ(ArrangerServices().PixelToSampleInView(nullptr, 10), 0);

    ViewPixelRect pixels{};
    ASSERT_TRUE(InsertPositionServices().GetObjectViewRect(movie_, &tracks_[0]->si_ViewRecords[0], tracks_[0], a,
                                                           &pixels, 0));
    // The corner is 0, 0 although the track area starts at kViewLeft + kHeader in the window, so
    // these pixels must not be mixed with window coordinates.
    EXPECT_EQ(pixels.left, 0);
    EXPECT_EQ(pixels.top, 0);
    EXPECT_EQ(pixels.right, 96);
    EXPECT_EQ(pixels.bottom, Bottom(kTrackHeight));
    // The width is that of the track area, 960 pixels, without the header.
    EXPECT_EQ(InsertPositionServices().GetViewWidthPixels(movie_, &tracks_[0]->si_ViewRecords[0]), kAreaWidth);
    EXPECT_FALSE(InsertPositionServices().GetObjectViewRect(nullptr, nullptr, nullptr, a, &pixels, 0));
    EXPECT_EQ(InsertPositionServices().GetViewWidthPixels(movie_, nullptr), 0);
    UninstallArrangerServices();
    EXPECT_EQ(&ArrangerServices(), before);
}

}  // namespace
}  // namespace arrangement_views_test
