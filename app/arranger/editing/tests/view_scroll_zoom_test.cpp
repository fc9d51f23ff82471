// Scrolling and zooming the views of a real movie: the visible range moves
// by the anchors, stops at the project's end or grows an arrangement, and
// never past 2^30 samples (message 381, the length kept); a view's range
// and track window are set from outside only with valid arguments.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/arranger/arranger_view_services.h"
#include "app/arranger/editing/centre_view_on_point.h"
#include "app/arranger/editing/scroll_view_by_percent.h"
#include "app/arranger/editing/scroll_view_to_position.h"
#include "app/arranger/editing/set_view_range.h"
#include "app/arranger/editing/step_view_and_cursor.h"
#include "app/arranger/editing/tests/editing_test_support.h"
#include "app/arranger/editing/zoom_view_to_length.h"
#include "app/arranger/draw_mode_table.h"
#include "app/arranger/storyboard_layout.h"
#include "app/arranger/tests/storyboard_test_layout.h"
#include "app/arranger/view_zoom.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"

namespace view_scroll_zoom_test {
namespace {

constexpr UINT kZoomOut = 32965;
// The limit is 1073741824, about half of what int32_t holds, so a case can name a length just past
// it, such as kMax + 1, without overflowing.
constexpr int32_t kMax = 1 << 30;

// Each test starts with samples 0 .. 1000 on every track and no view change pending, so a change
// flag seen later comes from the call under test. Tests that depend on the movie's size set
// pi_Size themselves, because most results depend on where the project ends.
class ViewScrollZoom : public editing_test::ViewFixture {
protected:
    // The base fixture must come first, since the range is written into the tracks it prepares.
    void SetUp() override {
        ViewFixture::SetUp();
        ShowRange(0, 1000);
        TakeViewChanged();  // what earlier tests left
    }
    // Writes the range straight into the tracks without raising the view-changed flag. The refusal
    // test for SetViewRange relies on that: it calls this and then expects no change to be
    // pending.
    void ShowRange(int32_t start, int32_t end) { ShowOnEveryTrack(start, end); }
    // Every track shows what the first one shows.
    void ExpectSpread() {
        // Track 0 is the reference, so this only proves that the tracks agree with each other.
        // Check Shown() as well to know that the range itself is right.
        for (int32_t t = 1; t < kTrackCount; ++t) EXPECT_EQ(Shown(t), Shown(0)) << "track " << t;
    }
    // Counts the recorded boxes that begin with the text, whatever follows it. The boxes add up
    // during a test, so clear boxes_.texts before the step whose messages are to be counted.
    int MaximumZoomMessages() const {
        const std::string text = "Maximum zoom level!";
        return static_cast<int>(std::count_if(boxes_.texts.begin(), boxes_.texts.end(),
                                              [&](const std::string& t) { return t.find(text) == 0; }));
    }
};

// The anchor says which part of the view lands on the position, and the length is kept: for
// position 1500 and length 1000, the middle would give 1000 .. 2000 and one eighth gives 1500 -
// 125 = 1375 .. 2375. A start below 0 becomes 0. An end past the project pulls the view back, or
// with kScrollMayGrow lengthens the project, so 4800 gives either 4000 .. 5000 or 4800 .. 5800.
// Only a project shorter than the view shortens the view.
TEST_F(ViewScrollZoom, ScrollToAPositionKeepsTheLengthInsideTheProject) {
    struct Case {
        const char* what;
        int32_t size, start, end, position;
        int anchor;
        uint32_t flags;
        std::pair<int32_t, int32_t> shown;
        int32_t sizeAfter;
    } cases[] = {
        {"middle near the start stops at 0", 5000, 2000, 3000, 100, kScrollAnchorMiddle, 0, {0, 1000}, 5000},
        {"left edge", 5000, 0, 1000, 1500, kScrollAnchorLeft, 0, {1500, 2500}, 5000},
        {"right edge", 5000, 0, 1000, 1500, kScrollAnchorRight, 0, {500, 1500}, 5000},
        {"one eighth in", 5000, 0, 1000, 1500, kScrollAnchorEighth, 0, {1375, 2375}, 5000},
        {"another anchor keeps the start: nothing moves", 5000, 300, 1300, 4000, 7, 0, {300, 1300}, 5000},
        {"past the end without flags stops", 5000, 0, 1000, 4800, kScrollAnchorLeft, 0, {4000, 5000}, 5000},
        {"past the end with flags grows", 5000, 0, 1000, 4800, kScrollAnchorLeft, kScrollMayGrow, {4800, 5800}, 5800},
        {"a project shorter than the view", 600, 0, 1000, 300, kScrollAnchorLeft, 0, {0, 600}, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        movie_->pi_Size = c.size;
        ShowRange(c.start, c.end);
        // The return value tells whether the range differs from before, so it is derived from the
        // expected range and is false only in the row with anchor 7.
        const bool moved = c.shown != std::make_pair(c.start, c.end);
        EXPECT_EQ(ScrollViewToPosition(movie_, &View(), c.position, c.anchor, c.flags), moved);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(movie_->pi_Size, c.sizeAfter);
        ExpectSpread();
        // The flag is expected in every row, even where the call returned false because nothing
        // moved. Taking it also clears it, hence the second call.
        EXPECT_TRUE(TakeViewChanged());
        EXPECT_FALSE(TakeViewChanged());
    }
}

// The same calls that lengthen a movie must leave a wave's size alone. Scrolling to size - 100 at
// the left edge would end at size + 9900, so the view is held at size - 10000 .. size although the
// flag allows growth. Zooming to twice the size still returns true, because the view does change,
// but it ends at the wave's end.
TEST_F(ViewScrollZoom, AWaveProjectNeverGrowsWithItsView) {
    ProjektInfo* wave = Media(SI_FLAG_RAM);
    SampleInfo* channel = GetTrack(wave, 0);
    wave->pi_CurrentView = 0;
    ViewRect& view = channel->si_ViewRecords[0].svr_Rect;
    view.StartSample = 0;
    view.EndSample = 10000;
    const int32_t size = wave->pi_Size;
    EXPECT_TRUE(ScrollViewToPosition(wave, &view, size - 100, kScrollAnchorLeft, kScrollMayGrow));
    EXPECT_EQ(view.EndSample, size);
    EXPECT_EQ(view.StartSample, size - 10000);
    EXPECT_EQ(wave->pi_Size, size);
    EXPECT_TRUE(ZoomViewToLength(wave, &view, size * 2, 0, false));
    EXPECT_EQ(wave->pi_Size, size);
    EXPECT_EQ(view.EndSample, size);
}

// Each row would end past the limit by a different route. Zooming out adds half the length at both
// sides: a view of 990 samples ending at kMax - 10 would reach kMax + 485. From 0 .. 700000000 the
// 350000000 samples missing before the start are added at the end, giving 1400000000. A refused
// call returns false, shows one message and leaves the project's length as it was.
TEST_F(ViewScrollZoom, NothingGrowsPastTwoToTheThirtyAndTheMessageShowsOnce) {
    struct Case {
        const char* what;
        int32_t size, start, end;
        bool (*act)(ProjektInfo*, ViewRect*);
    } cases[] = {
        {"zoom out of a view ending 10 below the limit", kMax - 10, kMax - 1000, kMax - 10,
         [](ProjektInfo* pi, ViewRect*) { return ZoomOutView(pi, false); }},
        {"zoom out from the start whose missing part goes to the end", 700000000, 0, 700000000,
         [](ProjektInfo* pi, ViewRect*) { return ZoomOutView(pi, false); }},
        {"scroll that would grow the movie past it", kMax - 10, kMax - 1000, kMax - 10,
         [](ProjektInfo* pi, ViewRect* r) { return ScrollViewToPosition(pi, r, kMax - 5, kScrollAnchorLeft, 1); }},
        {"zoom to a longer length", 1000000, 0, 1000,
         [](ProjektInfo* pi, ViewRect* r) { return ZoomViewToLength(pi, r, kMax + 1, 0, false); }},
        {"the length set for the views", 1000000, 0, 1000,
         [](ProjektInfo* pi, ViewRect*) { return SetProjectLengthForViews(pi, int64_t{kMax} + 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        movie_->pi_Size = c.size;
        ShowRange(c.start, c.end);
        // Without this the count would include the message of the row before.
        boxes_.texts.clear();
        EXPECT_FALSE(c.act(movie_, &View()));
        EXPECT_EQ(MaximumZoomMessages(), 1);
        EXPECT_EQ(movie_->pi_Size, c.size);
    }
}

// Zooming out doubles the length around the view's middle: 100 .. 300 has its middle at 200 and
// becomes 0 .. 400.
TEST_F(ViewScrollZoom, ZoomOutThroughTheCommandTableGrowsTheMovieWithinTheLimit) {
    movie_->pi_Size = 1000;
    ShowRange(100, 300);
    EXPECT_TRUE(Command(kZoomOut, movie_));
    EXPECT_EQ(Shown(), std::make_pair(0, 400));
    ExpectSpread();
    ShowRange(kMax - 1000, kMax - 10);
    movie_->pi_Size = kMax - 10;
    boxes_.texts.clear();
    // The command returns true even though the limit stops the zoom, whereas ZoomOutView itself
    // returns false in that case. The message and the unchanged range and size are what show the
    // refusal.
    EXPECT_TRUE(Command(kZoomOut, movie_));
    EXPECT_EQ(MaximumZoomMessages(), 1);
    EXPECT_EQ(Shown(), std::make_pair(kMax - 1000, kMax - 10));
    EXPECT_EQ(movie_->pi_Size, kMax - 10);
}

// The new length is centred first and then held inside the project. Around 3000 it gives 2500 ..
// 3500; position 9000 lies outside 2000 .. 6000, so the middle 4000 is used instead. Around 100
// the start would be -400 and becomes 0, and around 9900 the end would be 10400, so the view moves
// back to 9000 .. 10000.
TEST_F(ViewScrollZoom, ZoomToALengthCentresOnAVisiblePositionElseOnTheView) {
    movie_->pi_Size = 10000;
    struct Case {
        const char* what;
        int32_t start, end, length, position;
        std::pair<int32_t, int32_t> shown;
    } cases[] = {
        {"around a visible position", 2000, 6000, 1000, 3000, {2500, 3500}},
        {"a position outside: the view's middle", 2000, 6000, 1000, 9000, {3500, 4500}},
        {"held at the start", 0, 4000, 1000, 100, {0, 1000}},
        {"held at the end", 6000, 10000, 1000, 9900, {9000, 10000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShowRange(c.start, c.end);
        EXPECT_TRUE(ZoomViewToLength(movie_, &View(), c.length, c.position, false));
        EXPECT_EQ(Shown(), c.shown);
        ExpectSpread();
    }
    ShowRange(0, 1000);
    // A length of 0 is refused, while one longer than the movie is accepted and lengthens the
    // movie from 10000 to 20000 samples.
    EXPECT_FALSE(ZoomViewToLength(movie_, &View(), 0, 10, false));
    EXPECT_TRUE(ZoomViewToLength(movie_, &View(), 20000, 10, false));
    EXPECT_EQ(Shown(), std::make_pair(0, 20000));
    EXPECT_EQ(movie_->pi_Size, 20000);
}

// The steps build on each other, so their order matters. The first page forward takes the movie
// from 2500 to 3000 samples, and the later jump to the end shows the last 1000 samples of that
// grown movie.
TEST_F(ViewScrollZoom, PagesMoveByTheVisibleLengthAndOnlyForwardsGrows) {
    movie_->pi_Size = 2500;
    ShowRange(1000, 2000);
    EXPECT_TRUE(ScrollViewPageForward(movie_));
    EXPECT_EQ(Shown(), std::make_pair(2000, 3000));
    EXPECT_EQ(movie_->pi_Size, 3000);
    EXPECT_TRUE(ScrollViewHalfPageBack(movie_));
    EXPECT_EQ(Shown(), std::make_pair(1500, 2500));
    EXPECT_TRUE(ScrollViewPageBack(movie_));
    // The first page back leaves 500 .. 1500; this one would start at -500 and is held at 0 with
    // the length kept.
    EXPECT_TRUE(ScrollViewPageBack(movie_));
    EXPECT_EQ(Shown(), std::make_pair(0, 1000));
    EXPECT_TRUE(ScrollViewToProjectEnd(movie_));
    EXPECT_EQ(Shown(), std::make_pair(2000, 3000));
    EXPECT_TRUE(ScrollViewToProjectStart(movie_));
    EXPECT_EQ(Shown(), std::make_pair(0, 1000));
}

// Views are numbered 0 to 2, and both the sample range and the track window need an end greater
// than their start. A refused call must leave the range, the window and the change flag alone. A
// valid call that asks for what is already shown also returns false.
TEST_F(ViewScrollZoom, SetViewRangeRefusesBadArgumentsAndChangesNothing) {
    movie_->pi_Size = 10000;
    ShowRange(100, 900);
    struct Case {
        const char* what;
        int32_t view, start, end, first, endTrack;
    } refused[] = {
        {"end before start", 0, 500, 400, 0, 2}, {"end at start", 0, 500, 500, 0, 2},
        {"negative start", 0, -1, 400, 0, 2},    {"view 3", 3, 0, 400, 0, 2},
        {"negative view", -1, 0, 400, 0, 2},     {"no tracks", 0, 0, 400, 2, 2},
        {"negative track", 0, 0, 400, -1, 2},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(SetViewRange(movie_, c.view, c.start, c.end, c.first, c.endTrack, true));
        EXPECT_EQ(Shown(), std::make_pair(100, 900));
        EXPECT_EQ(movie_->pi_ViewFirstTrack[0], 0);
        EXPECT_EQ(movie_->pi_ViewEndTrack[0], 2);
        EXPECT_FALSE(TakeViewChanged());
    }
    EXPECT_FALSE(SetViewRange(nullptr, 0, 0, 400, 0, 2, true));
    EXPECT_FALSE(SetViewRange(movie_, 0, 100, 900, 0, 2, true));  // nothing to change
    EXPECT_TRUE(SetViewRange(movie_, 0, 200, 400, 0, 2, false));
    EXPECT_EQ(Shown(), std::make_pair(200, 400));
    ExpectSpread();
    EXPECT_TRUE(TakeViewChanged());
}

// A span given backwards is put in order, so 3000 and 2000 show 2000 .. 3000. An empty span keeps
// the visible length of 1000 and centres it on 6000.
TEST_F(ViewScrollZoom, TheActiveViewShowsASpanOrCentresOnAnEmptyOne) {
    movie_->pi_Size = 10000;
    ShowRange(0, 1000);
    EXPECT_TRUE(SetActiveViewRange(movie_, 3000, 2000));
    EXPECT_EQ(Shown(), std::make_pair(2000, 3000));
    ExpectSpread();
    EXPECT_TRUE(SetActiveViewRange(movie_, 6000, 6000));
    EXPECT_EQ(Shown(), std::make_pair(5500, 6500));
}

// The end track is exclusive and cannot pass 4 here. A window as large as the old one is moved
// back whole, so 3 .. 5 becomes 2 .. 4; a window of another size is cut at the end, so 0 .. 6
// becomes 0 .. 4.
TEST_F(ViewScrollZoom, TheTrackWindowStaysWithinThePlainTracks) {
    movie_->pi_Size = 10000;
    // Six tracks, two of them aux returns: four plain tracks.
    Track(4)->si_TrackFlags |= 0x4;
    Track(5)->si_TrackFlags |= 0x4;
    struct Case {
        const char* what;
        int32_t oldFirst, oldEnd, first, endTrack;
        int32_t shownFirst, shownEnd;
    } cases[] = {
        {"all plain tracks", 0, 2, 0, 6, 0, 4},
        {"a window of the same size moves up", 0, 2, 3, 5, 2, 4},
        {"a smaller window cut at the end", 0, 3, 2, 6, 2, 4},
        {"past the end, same size: the last tracks", 0, 2, 7, 9, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        movie_->pi_ViewFirstTrack[0] = c.oldFirst;
        movie_->pi_ViewEndTrack[0] = c.oldEnd;
        // The sample range is the one already shown since SetUp, so the true result comes from the
        // track window alone.
        EXPECT_TRUE(SetViewRange(movie_, 0, 0, 1000, c.first, c.endTrack, false));
        EXPECT_EQ(movie_->pi_ViewFirstTrack[0], c.shownFirst);
        EXPECT_EQ(movie_->pi_ViewEndTrack[0], c.shownEnd);
    }
}

// View 0 shows two samples per pixel, and positions in it are turned into a range and a track
// window for view 1. That view keeps its own length of 200 samples and its two tracks when it is
// centred on a point.
TEST_F(ViewScrollZoom, AnotherViewFollowsAPointOrARectangleOfTheFirst) {
    movie_->pi_Size = 10000;
    movie_->pi_ViewCount = 2;
    movie_->pi_ViewEndTrack[0] = kTrackCount;
    // View 0: the tracks 20 pixels high one under the other, 0 .. 1000 over 500 pixels.
    ShowRange(0, 1000);
    for (int32_t t = 0; t < kTrackCount; ++t) {
        View(t).Top = 20 * t;
        View(t).Height = 20;
        View(t, 1).StartSample = 0;
        View(t, 1).EndSample = 200;
    }
    movie_->pi_ViewFirstTrack[1] = 0;
    movie_->pi_ViewEndTrack[1] = 2;
    // Two tracks: the one whose top is nearest, then one more.
    EXPECT_TRUE(CentreViewOnPoint(movie_, 1, POINT{250, 45}, 0));
    // Pixel 250 is sample 500, and half of view 1's length on each side gives 400 .. 600. Track 5
    // lies outside the window and still receives the range.
    EXPECT_EQ((std::pair{View(0, 1).StartSample, View(0, 1).EndSample}), std::make_pair(400, 600));
    EXPECT_EQ((std::pair{View(5, 1).StartSample, View(5, 1).EndSample}), std::make_pair(400, 600));
    // The height 45 is nearest to track 2, whose top is at 40, and the window of two tracks ends
    // just after it.
    EXPECT_EQ((std::pair{movie_->pi_ViewFirstTrack[1], movie_->pi_ViewEndTrack[1]}), std::make_pair(1, 3));
    // Near the end and the last track: held inside both.
    EXPECT_TRUE(CentreViewOnPoint(movie_, 1, POINT{499, 119}, 0));
    EXPECT_EQ((std::pair{movie_->pi_ViewFirstTrack[1], movie_->pi_ViewEndTrack[1]}), std::make_pair(4, 6));
    EXPECT_FALSE(CentreViewOnPoint(movie_, 3, POINT{0, 0}, 0));
    // A rectangle drawn upwards over tracks 1 .. 3 and pixels 100 .. 300.
    EXPECT_TRUE(ShowRectangleInView(movie_, 1, RECT{100, 78, 300, 22}, 0));
    // Pixels 100 .. 300 are samples 200 .. 600, so unlike centring, a rectangle also changes the
    // view's length.
    EXPECT_EQ((std::pair{View(0, 1).StartSample, View(0, 1).EndSample}), std::make_pair(200, 600));
    EXPECT_EQ((std::pair{movie_->pi_ViewFirstTrack[1], movie_->pi_ViewEndTrack[1]}), std::make_pair(1, 4));
}

// The same moves reached through the services interface: half a page back is 500 samples, from
// 2500 to 2000.
TEST_F(ViewScrollZoom, TheDocumentsScrollCommandsReachTheViews) {
    movie_->pi_Size = 5000;
    ShowRange(0, 1000);
    IArrangerViewServices& views = ArrangerViewServices();
    EXPECT_TRUE(views.ScrollViewToPosition(movie_, 3000, kScrollAnchorMiddle));
    EXPECT_EQ(Shown(), std::make_pair(2500, 3500));
    EXPECT_TRUE(views.ScrollViewByPercent(movie_, -50));
    EXPECT_EQ(Shown(), std::make_pair(2000, 3000));
    movie_->pi_Periods = 1000;
    SetPlayCursorPosition(movie_, 2500, -1, 0);
    // At 1000 samples per second two seconds are 2000 samples, centred on the play cursor at 2500.
    EXPECT_TRUE(views.SetViewWidthSeconds(movie_, 2.0, 0));
    EXPECT_EQ(Shown(), std::make_pair(1500, 3500));
}

// A storyboard of four slots of 48000 samples at a pitch of 120 pixels, its
// view two slots (240 pixels) wide from the second slot's start.
class StoryboardScroll : public ViewScrollZoom {
protected:
    void SetUp() override {
        ViewScrollZoom::SetUp();
        // Saved before anything is replaced, so that TearDown has the right table to put back even
        // when the ASSERT below ends SetUp early.
        savedTable_ = GetDrawModeTable();
        SetDrawModeTable(DrawModeTableWords{{{0x53, 0}, {kDrawModeStoryboard, 0}, {0, 0}, {0, 0}}});
        const StoryboardLayout layout = arranger_test::TestStoryboardLayout();
        SetStoryboardLayout(&layout);
        movie_->pi_Periods = 48000;
        movie_->pi_Size = 192000;
        for (int32_t i = 0; i < 4; ++i) ASSERT_NE(Add(0, 48000 * i, 48000 * (i + 1)), nullptr);
        ShowOnEveryTrack(48000, 144000, 0, 240);
        ViewRect& bar = movie_->pi_ScrollBars[kProjektViewCount];
        bar.Left = 100;
        bar.Width = 400;
        bar.Height = 16;
        movie_->pi_DrawMode = 1;
    }
    // The layout and the table are set through free functions and would otherwise stay in force
    // for the tests that follow.
    void TearDown() override {
        SetStoryboardLayout(nullptr);
        SetDrawModeTable(savedTable_);
        ViewScrollZoom::TearDown();
    }
    DrawModeTableWords savedTable_{};
};

TEST_F(StoryboardScroll, AStoryboardScrollsItsRowOfSlots) {
    // The first slot's middle to the view's middle: the row cannot start before its first slot.
    EXPECT_TRUE(ScrollViewToPosition(movie_, &View(), 24000, kScrollAnchorMiddle, 0));
    // Centring on 24000 would start the row at -24000, so it is held at 0 with both slots still
    // shown.
    EXPECT_EQ(Shown(), std::make_pair(0, 96000));
    ExpectSpread();
    // A page: the next two slots.
    EXPECT_TRUE(ScrollViewByPercent(movie_, 100.0, 0));
    EXPECT_EQ(Shown(), std::make_pair(96000, 192000));
    ExpectSpread();
    // A quarter into the second slot at the left edge.
    EXPECT_TRUE(ScrollViewToPosition(movie_, &View(), 60000, kScrollAnchorLeft, 0));
    EXPECT_EQ(Shown(), std::make_pair(60000, 156000));
}

// A grid step moves the view by one slot, from 48000 to 96000 and back, while a page moves it by
// the two visible slots, to 48000 + 96000 = 144000.
TEST_F(StoryboardScroll, StepsGoByWholeSlots) {
    constexpr UINT kPageRight = 34649, kGridRight = 34651, kGridLeft = 34652;
    SetRange(movie_, 60000, 60010);  // the play cursor a quarter into the second slot
    EXPECT_EQ(GetVisibleSlotCount(&View()), 2);
    // A slot on: the third slot's start at the left edge; the cursor stays.
    EXPECT_TRUE(Command(kGridRight, movie_));
    EXPECT_EQ(Shown().first, 96000);
    EXPECT_EQ(FindCursorEntry(movie_, MARKER_START, nullptr)->mle_StartSample, 60000);
    EXPECT_TRUE(Command(kGridLeft, movie_));
    EXPECT_EQ(Shown().first, 48000);
    // A page: the two slots the view shows; the cursor keeps its slot in the view.
    EXPECT_TRUE(Command(kPageRight, movie_));
    EXPECT_EQ(Shown().first, 144000);
    // The cursor was in the first visible slot and is again after the page, but at that slot's
    // start: its offset of 12000 samples into the slot is not kept.
    EXPECT_EQ(FindCursorEntry(movie_, MARKER_START, nullptr)->mle_StartSample, 144000);
}

}  // namespace
}  // namespace view_scroll_zoom_test
