// The scroll bars' thumbs and the ranges they scroll, as arithmetic: the
// horizontal thumb of the timeline and of the storyboard's row, the ranges a
// moved thumb gives, and the vertical thumb over the plain tracks.
#include <gtest/gtest.h>

#include <memory>

#include "app/arranger/drawing/scroll_bar_geometry.h"
#include "model/arrangement/project_info.h"

namespace {

// Fixed at y 300 and 16 high, which is why the thumb rectangles further down are written with 300
// and 316.
ViewRect Bar(int32_t left, int32_t width) {
    ViewRect bar{};
    bar.Left = left;
    bar.Top = 300;
    bar.Width = width;
    bar.Height = 16;
    return bar;
}

// Width is the view's extent in pixels. The storyboard cases depend on it: at 480 samples per
// pixel, 600 pixels show 288000 samples.
ViewRect View(int32_t start, int32_t end, int32_t width = 600) {
    ViewRect view{};
    view.Width = width;
    view.StartSample = start;
    view.EndSample = end;
    return view;
}

// A storyboard row of `slots` slots of 100 pixels, each slot 48000 samples,
// with a 10-pixel margin.
class Row final : public StoryboardScroll {
public:
    explicit Row(int32_t slots) : slots_(slots) {}
    int32_t Margin() const override { return 10; }
    // One slot's width more than the slots themselves, so 7 slots give 800 pixels.
    int32_t RowWidth() const override { return 100 * (slots_ + 1); }
    // 48000 samples over 100 pixels make 480 samples per pixel, so slot n starts at pixel 100 * n.
    int32_t SampleToPixel(int32_t sample) const override { return sample / 480; }
    // As the storyboard's own mapping: a pixel before the row is sample 0.
    int32_t PixelToSample(int32_t pixel) const override { return pixel < 0 ? 0 : pixel * 480; }

private:
    int32_t slots_;
};

// Each test gets a fresh project, so a pi_Size set or grown by one does not reach the next.
class ScrollBarGeometry : public testing::Test {
protected:
    void SetUp() override { pi_ = std::make_unique<ProjektInfo>(); }
    std::unique_ptr<ProjektInfo> pi_;
};

TEST_F(ScrollBarGeometry, TheRangeIsTheProjectLengthOrSixteenThousandForAnEmptyProject) {
    ViewRect bar = Bar(0, 400);
    pi_->pi_Size = 0;
    SetScrollBarRange(&bar, pi_.get(), nullptr);
    EXPECT_EQ(bar.StartSample, 0);
    EXPECT_EQ(bar.EndSample, 16000);
    pi_->pi_Size = 480000;
    SetScrollBarRange(&bar, pi_.get(), nullptr);
    EXPECT_EQ(bar.EndSample, 480000);
    // With a row the range is in pixels and ignores pi_Size, still 480000 here: it runs from minus
    // the margin to 800 - 10 = 790.
    const Row row(7);
    SetScrollBarRange(&bar, pi_.get(), &row);
    EXPECT_EQ(bar.StartSample, -10);
    EXPECT_EQ(bar.EndSample, 790);
}

TEST_F(ScrollBarGeometry, TheThumbCoversTheVisibleSpanAndIsNeverNarrowerThanTwentyPixelsUnlessKept) {
    // Left is the bar's left plus start / size * 400, so the second half gives 100 + 200 = 300.
    // The tiny part would be 0.04 pixels wide. Widened to 20, it is placed by half of the
    // remaining 380 pixels, which keeps it inside the bar at either end; kept at its width, it is
    // placed by half of the full 400.
    struct Case {
        const char* what;
        int32_t size, start, end;
        bool keepWidth;
        int32_t left, width;
    } cases[] = {
        {"the whole project", 480000, 0, 480000, false, 100, 400},
        {"the second half", 480000, 240000, 480000, false, 300, 200},
        {"a view past the end stops at the bar's end", 480000, 240000, 960000, false, 300, 200},
        // A tenth of a thousandth: 20 pixels, placed in the 380 free pixels in proportion.
        {"a tiny part in the middle", 48000000, 24000000, 24004800, false, 100 + 190, 20},
        {"the same part kept at its width", 48000000, 24000000, 24004800, true, 300, 0},
        {"an empty project over 16000 samples", 0, 0, 8000, false, 100, 200},
    };
    for (const Case& c : cases) {
        pi_->pi_Size = c.size;
        ViewRect bar = Bar(100, 400), thumb{};
        ASSERT_TRUE(ComputeScrollBarThumb(&thumb, &bar, View(c.start, c.end), pi_.get(), nullptr, c.keepWidth));
        EXPECT_EQ(thumb.Left, c.left) << c.what;
        EXPECT_EQ(thumb.Width, c.width) << c.what;
        EXPECT_EQ(thumb.Top, 300) << c.what;
        EXPECT_EQ(thumb.Height, 16) << c.what;
        EXPECT_EQ(thumb.Depth, 5) << c.what;
        // The thumb carries the view's own start; only its pixels are held to the bar.
        EXPECT_EQ(thumb.StartSample, c.start) << c.what;
    }
    ViewRect bar = Bar(0, 10), thumb{};
    EXPECT_FALSE(ComputeScrollBarThumb(nullptr, &bar, View(0, 1), pi_.get(), nullptr, false));
    EXPECT_FALSE(ComputeScrollBarThumb(&thumb, nullptr, View(0, 1), pi_.get(), nullptr, false));
}

TEST_F(ScrollBarGeometry, AThumbMovedAlongTheBarMovesTheViewAndKeepsItsSpan) {
    pi_->pi_Size = 480000;
    ViewRect bar = Bar(100, 400);
    ViewRect view = View(0, 120000);  // a quarter: the thumb is 100 pixels wide
    // The rectangle's right edge is left plus width, the same form ViewRangeFromThumb takes back
    // below.
    const RECT at = ScrollBarThumbRect(&bar, view, pi_.get(), nullptr);
    EXPECT_EQ(at.left, 100);
    EXPECT_EQ(at.right, 200);
    // Half the free room: 150 of 300 pixels.
    ASSERT_TRUE(ViewRangeFromThumb(&view, RECT{250, 300, 350, 316}, pi_.get(), &bar, nullptr));
    // The span of 120000 leaves 360000 samples to scroll through, and half of that is the new
    // start.
    EXPECT_EQ(view.StartSample, 180000);
    EXPECT_EQ(view.EndSample, 300000);
    // Starts from the view just moved. The thumb has used all 300 free pixels, so the start
    // becomes 360000.
    ASSERT_TRUE(ViewRangeFromThumb(&view, RECT{400, 300, 500, 316}, pi_.get(), &bar, nullptr));
    EXPECT_EQ(view.EndSample, 480000) << "the thumb at the bar's end shows the project's end";

    // The thumb is as wide as the bar, so there is no free room to measure a position against.
    ViewRect whole = View(0, 480000);
    EXPECT_FALSE(ViewRangeFromThumb(&whole, RECT{100, 300, 500, 316}, pi_.get(), &bar, nullptr))
        << "a thumb that fills the bar scrolls nothing";
}

TEST_F(ScrollBarGeometry, WhenTheWholeStoryboardRowFitsTheThumbFillsTheBarAndDoesNotScroll) {
    const Row row(3);  // 400 pixels of row in a 600-pixel view
    ViewRect bar = Bar(0, 200), thumb{};
    ViewRect view = View(0, 96000);
    ASSERT_TRUE(ComputeScrollBarThumb(&thumb, &bar, view, pi_.get(), &row, false));
    EXPECT_EQ(thumb.Left, 0);
    EXPECT_EQ(thumb.Width, 200);
    const RECT rect = ScrollBarThumbRect(&bar, view, pi_.get(), &row);
    EXPECT_FALSE(ViewRangeFromThumb(&view, rect, pi_.get(), &bar, &row));
    // A refused scroll leaves the view as it was.
    EXPECT_EQ(view.StartSample, 0);
    EXPECT_EQ(view.EndSample, 96000);
}

TEST_F(ScrollBarGeometry, StoryboardScrollingStaysInsideTheRowAndGrowsTheProjectToTheView) {
    const Row row(20);  // 2100 pixels of row
    ViewRect bar = Bar(0, 300);
    ViewRect view = View(0, 288000);  // 600 pixels of row shown
    ViewRect thumb{};
    ASSERT_TRUE(ComputeScrollBarThumb(&thumb, &bar, view, pi_.get(), &row, false));
    // With a row the thumb's start and end are pixels of the row, not samples.
    EXPECT_EQ(thumb.EndSample - thumb.StartSample, 600);

    // Far past the 300-pixel bar, so the result shows the clamping: the end stops at pixel 2090
    // and the 600-pixel span is kept before it.
    ScrollThumbToPosition(5000, thumb, &bar, &view, pi_.get(), row);
    EXPECT_EQ(view.EndSample, (2100 - 10) * 480) << "held at the row's end";
    EXPECT_EQ(view.StartSample, (2090 - 600) * 480);
    // The project has to reach as far as the view now shows, so its size follows the view's end.
    EXPECT_EQ(pi_->pi_Size, view.EndSample);

    ScrollThumbToPosition(-50, thumb, &bar, &view, pi_.get(), row);
    // A sample cannot express the pixels before slot 0, since the row maps them to 0, so the
    // margin is held in HeaderWidth instead.
    EXPECT_EQ(view.HeaderWidth, 10) << "the margin before the first slot";
    EXPECT_EQ(view.StartSample, 0);

    // Sample 480000 is pixel 1000. Mode 1 puts it in the middle of the 600-pixel view, which then
    // starts at pixel 700.
    ScrollStoryboardToPosition(480 * 1000, pi_.get(), &bar, &view, 1, row);
    EXPECT_EQ(view.StartSample, (1000 - 300) * 480) << "centred on slot 10";
    // Mode 2 makes the same position the view's end.
    ScrollStoryboardToPosition(480 * 1000, pi_.get(), &bar, &view, 2, row);
    EXPECT_EQ(view.EndSample, 1000 * 480) << "ending at slot 10";
}

TEST_F(ScrollBarGeometry, TheVerticalThumbSpansTheVisibleTracks) {
    // Edges are the bar's top plus track * 200 / tracks in whole pixels: 8 of 99 gives 1600 / 99 =
    // 16, so the thumb ends at 116, and track 91 gives 183, so it starts at 283.
    struct Case {
        const char* what;
        int32_t tracks, first, end;
        int32_t top, bottom;
    } cases[] = {
        {"all tracks shown", 4, 0, 4, 100, 300},
        {"8 of 99 tracks from the top", 99, 0, 8, 100, 100 + 8 * 200 / 99},
        {"8 of 99 tracks at the end", 99, 91, 99, 100 + 91 * 200 / 99, 300},
        {"no plain tracks: one fixed pixel", 0, 0, 0, 100, 100},
    };
    for (const Case& c : cases) {
        ViewRect bar{};
        bar.Top = 100;
        bar.Height = 200;
        const VerticalThumb thumb = ComputeVerticalThumb(&bar, c.tracks, c.first, c.end);
        EXPECT_EQ(thumb.top, c.top) << c.what;
        EXPECT_EQ(thumb.bottom, c.bottom) << c.what;
        // The call also writes the bar's own range: the track count at TopValue and 0 at
        // BottomValue, even without tracks.
        EXPECT_EQ(bar.TopValue, c.tracks) << c.what;
        EXPECT_EQ(bar.BottomValue, 0) << c.what;
    }
}

}  // namespace
