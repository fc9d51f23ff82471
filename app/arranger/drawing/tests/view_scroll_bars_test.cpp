// The views' scroll bars and buttons drawn into a real memory context with
// pictures of one colour each, so that every pixel tells which picture
// drew it: the thumbs where the view's tracks and range put them, the
// buttons at their records, and nothing where a bar may not be drawn.
#include <gtest/gtest.h>

#include <cstring>

#include "app/arranger/draw_mode_table.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/gadget_button.h"
#include "app/arranger/drawing/storyboard_row_scroll.h"
#include "app/arranger/drawing/view_scroll_bars.h"
#include "app/arranger/drawing/tests/solid_picture.h"
#include "app/arranger/storyboard_layout.h"
#include "app/arranger/tests/storyboard_test_layout.h"
#include "engine/video/bitmaps/cdib.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"

namespace {

constexpr COLORREF kTrackColour = RGB(40, 40, 200);
constexpr COLORREF kThumbColour = RGB(220, 200, 20);
constexpr COLORREF kButtonColour = RGB(10, 180, 60);
constexpr COLORREF kBackground = RGB(0, 0, 0);

std::unique_ptr<CDIB> Picture(int width, int height, COLORREF colour) {
    return drawing_test::SolidPicture(width, height, colour);
}

class ViewScrollBars : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        hTrack_ = Picture(40, 16, kTrackColour);
        hThumb_ = Picture(40, 16, kThumbColour);
        vTrack_ = Picture(16, 40, kTrackColour);
        vThumb_ = Picture(16, 40, kThumbColour);
        button_ = Picture(16, 16, kButtonColour);
        pictures_.horizontal = {hTrack_.get(), hThumb_.get()};
        pictures_.vertical = {vTrack_.get(), vThumb_.get()};
        for (auto& b : pictures_.buttons) b = {button_.get(), button_.get(), button_.get()};
        canvas_ = std::make_unique<MemoryCanvas>(nullptr, 700, 500);
        dc_ = canvas_->dc();
        ASSERT_NE(dc_, nullptr);
    }
    void TearDown() override {
        canvas_.reset();
        ProjektFixture::TearDown();
    }

    // A movie of `tracks` tracks, `first`..`end` shown in view 0, whose first
    // shown track's view 0 spans start..end samples; its view 0 has a
    // vertical bar at x 600 (16 x 200 from y 100) and a horizontal one at
    // y 400 (400 x 16 from x 100), and a button right of the horizontal bar.
    ProjektInfo* Movie(int tracks, int first, int end, int32_t size, int32_t start, int32_t stop) {
        ProjektParams p = VirtualParams("Bars");
        p.pp_TrackCount = tracks;
        ProjektInfo* pi = CreateProjekt(&p, 0);
        if (pi == nullptr) return nullptr;
        pi->pi_ViewCount = 1;
        pi->pi_ViewFirstTrack[0] = first;
        pi->pi_ViewEndTrack[0] = end;
        pi->pi_Size = size;
        int i = 0;
        for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si), ++i) {
            ViewRect& r = si->si_ViewRecords[0].svr_Rect;
            r.StartSample = start;
            r.EndSample = stop;
        }
        ViewRect& vertical = pi->pi_ScrollBars[VerticalBarIndex(0)];
        vertical = ViewRect{};
        vertical.Left = 600, vertical.Top = 100, vertical.Width = 16, vertical.Height = 200;
        ViewRect& horizontal = pi->pi_ScrollBars[HorizontalBarIndex(0)];
        horizontal = ViewRect{};
        horizontal.Left = 100, horizontal.Top = 400, horizontal.Width = 400, horizontal.Height = 16;
        for (auto& b : pi->pi_ViewButtons[0]) b = ViewRect{};
        ViewRect& button = pi->pi_ViewButtons[0][kViewButtonHorizontalZoomIn];
        button.Left = 510, button.Top = 400, button.Width = 16, button.Height = 16;
        return pi;
    }
    COLORREF At(int x, int y) const { return ::GetPixel(dc_, x, y); }
    // The first and last pixel in the colour along a column (x fixed, from
    // y0 to y1) or a row (y fixed); -1 when none.
    std::pair<int, int> RunOf(int fixed, int from, int to, COLORREF colour, bool column) const {
        int first = -1, last = -1;
        for (int i = from; i < to; ++i)
            if ((column ? At(fixed, i) : At(i, fixed)) == colour) {
                if (first < 0) first = i;
                last = i;
            }
        return {first, last};
    }
    std::pair<int, int> RowsOf(int x, int y0, int y1, COLORREF colour) const { return RunOf(x, y0, y1, colour, true); }
    std::pair<int, int> ColumnsOf(int y, int x0, int x1, COLORREF colour) const {
        return RunOf(y, x0, x1, colour, false);
    }

    std::unique_ptr<CDIB> hTrack_, hThumb_, vTrack_, vThumb_, button_;
    ViewDrawingPictures pictures_;
    std::unique_ptr<MemoryCanvas> canvas_;
    HDC dc_ = nullptr;
};

TEST_F(ViewScrollBars, TheVerticalThumbOfAMovieOfNinetyNineTracksSpansItsEightVisibleTracks) {
    ProjektInfo* pi = Movie(99, 0, 8, 480000, 0, 480000);
    ASSERT_NE(pi, nullptr);
    ASSERT_TRUE(DrawViewScrollBars(pi, dc_, 0, pictures_));
    const auto [top, bottom] = RowsOf(608, 100, 300, kThumbColour);
    EXPECT_EQ(top, 100);
    EXPECT_EQ(bottom, 100 + 8 * 200 / 99 - 1);
    EXPECT_EQ(At(608, 299), kTrackColour) << "the track picture under the rest of the bar";
    EXPECT_EQ(pi->pi_ScrollBars[VerticalBarIndex(0)].TopValue, 99);

    // Scrolled to the last eight tracks, the thumb sits at the bar's end;
    // drawing the bars again makes no new bitmap.
    pi->pi_ViewFirstTrack[0] = 91;
    pi->pi_ViewEndTrack[0] = 99;
    const int64_t made = CountedBitmapsMade();
    DrawViewScrollBars(pi, dc_, 0, pictures_);
    EXPECT_EQ(CountedBitmapsMade(), made);
    const auto [top2, bottom2] = RowsOf(608, 100, 300, kThumbColour);
    EXPECT_EQ(top2, 100 + 91 * 200 / 99);
    EXPECT_EQ(bottom2, 299);
}

TEST_F(ViewScrollBars, TheHorizontalThumbShowsTheVisibleRangeOfTheProject) {
    ProjektInfo* pi = Movie(3, 0, 3, 480000, 120000, 240000);
    ASSERT_NE(pi, nullptr);
    ASSERT_TRUE(DrawViewScrollBars(pi, dc_, 0, pictures_));
    // A quarter of the project from its first quarter: pixels 200..300 of the bar.
    const auto [left, right] = ColumnsOf(402, 100, 500, kThumbColour);
    EXPECT_EQ(left, 200);
    EXPECT_EQ(right, 299);
    EXPECT_EQ(At(150, 402), kTrackColour);
    EXPECT_EQ(At(207, 405), RGB(0x4D, 0x4E, 0x50)) << "the thumb's grip";
    EXPECT_EQ(At(518, 408), kButtonColour) << "the view's button at its record";
    EXPECT_EQ(At(518, 430), kBackground);
}

TEST_F(ViewScrollBars, BarsThatMayNotBeDrawnLeaveTheContextAsItWas) {
    ProjektInfo* pi = Movie(3, 0, 3, 480000, 0, 480000);
    ASSERT_NE(pi, nullptr);
    ViewDrawingPictures none;
    DrawViewScrollBars(pi, dc_, 0, none);
    EXPECT_EQ(At(608, 150), kBackground) << "without its pictures a bar is not drawn";
    EXPECT_EQ(At(300, 408), kBackground);

    ViewRect narrow = pi->pi_ScrollBars[VerticalBarIndex(0)];
    narrow.Width = 2;
    DrawGadget(dc_, pi, ViewRect{}, &narrow, true, pictures_.vertical);
    EXPECT_EQ(At(600, 150), kBackground) << "a bar narrower than 3 pixels";

    // View 1 under a storyboard is the overview: never drawn with bars.
    pi->pi_ViewCount = 2;
    pi->pi_Flags2 |= PI_FLAG2_OVERVIEW_VIEW;
    ViewRect overviewBar = pi->pi_ScrollBars[VerticalBarIndex(0)];
    overviewBar.ViewIndex = 1;
    DrawGadget(dc_, pi, ViewRect{}, &overviewBar, true, pictures_.vertical);
    EXPECT_EQ(At(608, 150), kBackground);

    EXPECT_FALSE(DrawViewScrollBars(pi, dc_, 2, pictures_)) << "a view the project does not have";
    EXPECT_EQ(DrawAllScrollBars(pi, pictures_), 0) << "a project without a window";
    DrawScrollBar(pi, ViewRect{}, &pi->pi_ScrollBars[0], true, pictures_.vertical);
    EXPECT_FALSE(DrawViewScrollBars(nullptr, dc_, 0, pictures_));
    DrawGadget(dc_, nullptr, ViewRect{}, &narrow, true, pictures_.vertical);
}

TEST_F(ViewScrollBars, AWaveProjectsBarIsAPlainTroughWithAButtonForItsThumb) {
    ProjektInfo* pi = Movie(1, 0, 1, 480000, 0, 240000);
    ASSERT_NE(pi, nullptr);
    pi->pi_Type = PI_TYPE_WAVE;
    const RECT fill{0, 0, 700, 500};
    HBRUSH grey = ::CreateSolidBrush(RGB(90, 90, 90));
    ::FillRect(dc_, &fill, grey);
    ::DeleteObject(grey);
    ViewRect& bar = pi->pi_ScrollBars[HorizontalBarIndex(0)];
    DrawGadget(dc_, pi, ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList)->si_ViewRecords[0].svr_Rect, &bar, false,
               ScrollBarPictures{});
    EXPECT_EQ(At(99, 405), RGB(0, 0, 0)) << "the dark edge left of the trough";
    EXPECT_EQ(At(500, 405), RGB(255, 255, 255)) << "the light edge right of it";
    EXPECT_EQ(At(101, 401), RGB(255, 255, 255)) << "the thumb button's light edge at the range start";
    EXPECT_EQ(At(299, 405), RGB(128, 128, 128)) << "its dark edge at half the bar";
    EXPECT_EQ(bar.EndSample, 480000);
    pi->pi_Type = PI_TYPE_VIRTUAL;  // deleted as the movie it was made as
}

TEST_F(ViewScrollBars, AGadgetWithoutPicturesIsAPlainButtonAndHeightZeroHidesIt) {
    GadgetButton up;
    up.X = 10, up.Y = 10, up.Width = 20, up.Height = 12;
    up.ReleasedColour = RGB(200, 0, 0);
    up.PressedColour = RGB(0, 0, 200);
    DrawGadgetButton(dc_, &up);
    EXPECT_EQ(At(15, 15), RGB(200, 0, 0));
    EXPECT_EQ(At(11, 15), RGB(255, 255, 255)) << "raised: light left edge";
    EXPECT_EQ(At(29, 15), RGB(128, 128, 128)) << "raised: dark right edge";
    up.State |= kGadgetPressed;
    DrawGadgetButton(dc_, &up);
    EXPECT_EQ(At(15, 15), RGB(0, 0, 200));
    EXPECT_EQ(At(11, 15), RGB(128, 128, 128)) << "sunken: dark left edge";

    GadgetButton hidden = up;
    hidden.Y = 40, hidden.Height = 0;
    DrawGadgetButton(dc_, &hidden);
    EXPECT_EQ(At(15, 40), kBackground);

    GadgetButton disabled = up;
    disabled.State = kGadgetDisabled;
    EXPECT_FALSE(IsPointInGadget(disabled, 15, 15)) << "a disabled gadget is never hit";
    EXPECT_TRUE(IsPointInGadget(up, 10, 22)) << "edges included";
    EXPECT_FALSE(IsPointStrictlyInGadget(up, 10, 15)) << "edges excluded";
    EXPECT_TRUE(IsPointStrictlyInGadget(disabled, 15, 15));
}

}  // namespace

namespace {

// A storyboard of four slots of 48000 samples each at a pitch of 120 pixels
// (the row 600 pixels with the room after the last slot), its view two slots
// wide from the second slot's start.
class StoryboardScrollBars : public ViewScrollBars {
protected:
    void SetUp() override {
        ViewScrollBars::SetUp();
        savedTable_ = GetDrawModeTable();
        SetDrawModeTable(DrawModeTableWords{{{0x53, 0}, {kDrawModeStoryboard, 0}, {0, 0}, {0, 0}}});
        const StoryboardLayout layout = arranger_test::TestStoryboardLayout();
        SetStoryboardLayout(&layout);
        folder_ = TempFolder();
        ProjektParams w = WaveParams("media", folder_.c_str(), SI_FLAG_RAM, 1, 96000);
        media_ = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        ASSERT_NE(media_, nullptr);
        pi_ = Movie(2, 0, 1, 192000, 48000, 144000);
        ASSERT_NE(pi_, nullptr);
        pi_->pi_Periods = 48000;
        first_ = ListFirstAs<SampleInfo>(&pi_->pi_SampleInfoList);
        for (int i = 0; i < 4; ++i) {
            PlayListEntry* ple = projekt_test::PlaceObject(media_, first_, 48000 * i, 48000, 0);
            ASSERT_NE(ple, nullptr);
            ple->ple_TempEndZeit = ple->ple_EndZeit;
        }
        View().Width = 240;
        pi_->pi_DrawMode = 1;
    }
    void TearDown() override {
        SetStoryboardLayout(nullptr);
        SetDrawModeTable(savedTable_);
        ViewScrollBars::TearDown();
    }
    ViewRect& View() { return first_->si_ViewRecords[0].svr_Rect; }
    ViewRect& Bar() { return pi_->pi_ScrollBars[HorizontalBarIndex(0)]; }

    DrawModeTableWords savedTable_{};
    std::string folder_;
    ProjektInfo* media_ = nullptr;
    ProjektInfo* pi_ = nullptr;
    SampleInfo* first_ = nullptr;
};

}  // namespace

// The row as the bar sees it: the views' slot mapping, 120 pixels a slot
// from pixel 0, and a row of the slots and one more.
TEST_F(StoryboardScrollBars, TheRowScrollMapsSlotsThroughTheViewsSpans) {
    const StoryboardSpanScope spans(pi_);
    const StoryboardRowScroll row(pi_, spans);
    EXPECT_EQ(row.RowWidth(), 600);
    EXPECT_EQ(row.Margin(), 0);
    for (const auto& [sample, pixel] : {std::pair{0, 0}, {24000, 60}, {48000, 120}, {144000 + 12000, 390}}) {
        EXPECT_EQ(row.SampleToPixel(sample), pixel) << sample;
        EXPECT_EQ(row.PixelToSample(pixel), sample) << pixel;
    }
}

// The thumb of the view's two slots from the second: row pixels 120..360 of
// the bar's 0..600, i.e. bar pixels 80..240 of its 400 (not the timeline's
// quarter of the project from its quarter, 100..200), without the grips; a
// drag of the thumb to the bar's start shows the first two slots.
TEST_F(StoryboardScrollBars, TheHorizontalThumbSpansTheViewsSlotsAndScrollingMovesItsRange) {
    ASSERT_TRUE(DrawViewScrollBars(pi_, dc_, 0, pictures_));
    const auto [left, right] = ColumnsOf(402, 100, 500, kThumbColour);
    EXPECT_EQ(left, 100 + 80);
    EXPECT_EQ(right, 100 + 240 - 1);
    EXPECT_EQ(At(left + 7, 405), kThumbColour) << "no grips on the storyboard";
    EXPECT_EQ(Bar().StartSample, 0);
    EXPECT_EQ(Bar().EndSample, 600);

    {
        const StoryboardSpanScope spans(pi_);
        const StoryboardRowScroll row(pi_, spans);
        ScrollStoryboardByPixels(-80, pi_, &Bar(), &View(), row);
    }
    EXPECT_EQ(View().StartSample, 0);
    EXPECT_EQ(View().EndSample, 96000);
    EXPECT_EQ(View().HeaderWidth, 0);
    ASSERT_TRUE(DrawViewScrollBars(pi_, dc_, 0, pictures_));
    const auto [left2, right2] = ColumnsOf(402, 100, 500, kThumbColour);
    EXPECT_EQ(left2, 100);
    EXPECT_EQ(right2, 100 + 160 - 1);
}

