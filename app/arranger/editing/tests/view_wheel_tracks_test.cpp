// The wheel over the views of a real movie: Ctrl and the wheel zoom around
// the pointer (the sample under it stays there), the wheel alone scrolls
// by half a page, and the track window scrolls and zooms within the plain
// tracks.

#include <gtest/gtest.h>

#include <utility>

#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/editing/scroll_tracks.h"
#include "app/arranger/editing/show_all_tracks.h"
#include "app/arranger/editing/tests/editing_test_support.h"
#include "app/arranger/editing/zoom_view_around_pixel.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "platform/desktop/input.h"

namespace view_wheel_tracks_test {
namespace {

constexpr uint32_t kAuxReturn = 0x4;

class ViewWheelTracks : public editing_test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        movie_->pi_Size = 100000;
        Show(10000, 20000);
    }
    // The view lies from pixel 100 on, 1000 pixels wide.
    void Show(int32_t start, int32_t end) { ShowOnEveryTrack(start, end, 100, 1000); }
    std::pair<int32_t, int32_t> Window() { return {movie_->pi_ViewFirstTrack[0], movie_->pi_ViewEndTrack[0]}; }
};

TEST_F(ViewWheelTracks, TheZoomKeepsTheSampleUnderThePointer) {
    struct Case {
        const char* what;
        int32_t size, start, end, x;
        bool in;
        std::pair<int32_t, int32_t> shown;
        int32_t sizeAfter;
    } cases[] = {
        {"in at a quarter of the view", 100000, 10000, 20000, 350, true, {11250, 16250}, 100000},
        {"out at the middle", 100000, 10000, 20000, 600, false, {5000, 25000}, 100000},
        {"out near the start stops at 0", 100000, 1000, 11000, 600, false, {0, 20000}, 100000},
        {"out past the end grows the movie", 22000, 10000, 20000, 1000, false, {1000, 21000}, 22000},
        {"out at the last pixel of a short movie grows it", 20000, 10000, 20000, 1099, false, {10, 20010}, 20010},
        {"outside the view: around the play cursor", 100000, 10000, 20000, 50, true, {12500, 17500}, 100000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        movie_->pi_Size = c.size;
        Show(c.start, c.end);
        SetRange(movie_, 15000, 15000);
        EXPECT_TRUE(ZoomViewAroundPixel(movie_, c.x, c.in, false));
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(Shown(kTrackCount - 1), c.shown);
        EXPECT_EQ(movie_->pi_Size, c.sizeAfter);
    }
    // At one sample per three pixels nothing zooms in.
    Show(0, 300);
    EXPECT_FALSE(ZoomViewAroundPixel(movie_, 500, true, false));
}

TEST_F(ViewWheelTracks, TheWheelEntriesZoomAroundThePointerAndScroll) {
    // No window under the pointer: its screen position is the view's.
    ASSERT_TRUE(::SetCursorPos(350, 5));
    IArrangerMouseServices& wheel = ArrangerMouseServices();
    wheel.ZoomInView(movie_, 0);
    EXPECT_EQ(Shown(), std::make_pair(11250, 16250));
    // Out again at the same place gives the view back.
    wheel.ZoomOutView(movie_, 0);
    EXPECT_EQ(Shown(), std::make_pair(10000, 20000));
    wheel.ScrollViewByPercent(movie_, 50, true);
    EXPECT_EQ(Shown(), std::make_pair(15000, 25000));
    wheel.ScrollViewByPercent(movie_, -50, false);
    EXPECT_EQ(Shown(), std::make_pair(10000, 20000));
}

TEST_F(ViewWheelTracks, TheTrackWindowMovesWithinThePlainTracks) {
    Track(4)->si_TrackFlags |= kAuxReturn;
    Track(5)->si_TrackFlags |= kAuxReturn;
    EXPECT_FALSE(ScrollTracksUp(movie_, 1, 0));
    EXPECT_TRUE(ScrollTracksDown(movie_, 1, 0));
    EXPECT_EQ(Window(), std::make_pair(1, 3));
    EXPECT_TRUE(ScrollTracksDown(movie_, 2, 0));  // a page, held at the last plain track
    EXPECT_EQ(Window(), std::make_pair(2, 4));
    EXPECT_FALSE(ScrollTracksDown(movie_, 1, 0));
    EXPECT_TRUE(ZoomTracksOut(movie_));
    EXPECT_EQ(Window(), std::make_pair(1, 4));
    EXPECT_TRUE(ZoomTracksIn(movie_));
    EXPECT_TRUE(ZoomTracksIn(movie_));
    EXPECT_EQ(Window(), std::make_pair(1, 2));
    EXPECT_FALSE(ZoomTracksIn(movie_));
    EXPECT_TRUE(ScrollTracksUp(movie_, 2, 0));
    EXPECT_EQ(Window(), std::make_pair(0, 1));
    EXPECT_TRUE(ShowAllTracks(movie_, true));
    EXPECT_EQ(Window(), std::make_pair(0, 4));
    EXPECT_FALSE(ShowAllTracks(movie_, true));
}

TEST_F(ViewWheelTracks, AWaveProjectsValueWindowMovesWithinTheValueRange) {
    ProjektInfo* wave = Media(SI_FLAG_RAM);
    wave->pi_CurrentView = 0;
    SampleInfo* channel = GetTrack(wave, 0);
    const int32_t max = channel->si_MaxValue, min = channel->si_MinValue;
    ASSERT_GT(max, 1000);
    ViewRect& view = channel->si_ViewRecords[0].svr_Rect;
    const auto shown = [&] { return std::make_pair(view.TopValue, view.BottomValue); };
    view.TopValue = max;
    view.BottomValue = min;
    const int32_t height = max - min;
    EXPECT_FALSE(ScrollTracksUp(wave, 1, 0));  // all of it shown already
    EXPECT_TRUE(ZoomTracksIn(wave));
    EXPECT_EQ(shown(), std::make_pair(max - height / 4, min + height / 4));
    const int32_t half = view.TopValue - view.BottomValue;
    EXPECT_TRUE(ScrollTracksUp(wave, 1, 0));
    EXPECT_EQ(shown(), std::make_pair(max, max - half));
    // Down by its height: held at the bottom of the range.
    EXPECT_TRUE(ScrollTracksDown(wave, 1, 0));
    EXPECT_EQ(shown(), std::make_pair(min + half, min));
    EXPECT_FALSE(ScrollTracksDown(wave, 1, 0));
    // Half its height wider at each edge: all of the range.
    EXPECT_TRUE(ZoomTracksOut(wave));
    EXPECT_EQ(shown(), std::make_pair(max, min));
    EXPECT_TRUE(ZoomTracksIn(wave));
    EXPECT_TRUE(ShowAllTracks(wave, true));
    EXPECT_EQ(shown(), std::make_pair(max, min));
}

}  // namespace
}  // namespace view_wheel_tracks_test
