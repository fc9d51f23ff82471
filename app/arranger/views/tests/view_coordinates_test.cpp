// The mappings, distances and range bookkeeping of one view rectangle.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <initializer_list>
#include <string>

#include "app/arranger/views/view_coordinates.h"

namespace {

// 200 pixels from x 100 showing samples 1000..3000; 100 pixels from y 50
// showing values 1000 (top) .. -1000.
ViewRect Scale() {
    // Each pixel covers 10 samples (2000 over 200) and 20 values (2000 over 100), so the expected
    // numbers can be worked out by hand. The drawn copies and the redraw bits stay zero, which the
    // redraw test needs to start from a rectangle that was never drawn.
    ViewRect r{};
    r.Left = 100;
    r.Top = 50;
    r.Width = 200;
    r.Height = 100;
    r.TopValue = 1000;
    r.BottomValue = -1000;
    r.StartSample = 1000;
    r.EndSample = 3000;
    r.Depth = kViewDepthTrack;
    return r;
}

// Wrapping each call in a function lets mappings with different parameters share one table; `what`
// is printed when its row fails.
struct MappingCase {
    const char* what;
    std::function<int32_t(const ViewRect*)> map;
    int32_t expected;
};

TEST(ViewCoordinates, MapPixelsSamplesAndValuesInsideOneRectangle) {
    // The rows beyond the edges pin down which mappings clamp: pixel 40 lies 60 pixels before Left
    // and gives 1000 - 600 = 400, whereas SampleToPixel holds sample 3001 at 300. Sample 1015 is
    // 1.5 pixels in and rounds up to 102.
    const MappingCase cases[] = {
        {"pixel at Left is StartSample", [](const ViewRect* r) { return PixelToSample(r, 100); }, 1000},
        {"pixel at Left + Width is EndSample", [](const ViewRect* r) { return PixelToSample(r, 300); }, 3000},
        {"left of Left goes below StartSample", [](const ViewRect* r) { return PixelToSample(r, 40); }, 400},
        {"but never below 0", [](const ViewRect* r) { return PixelToSample(r, -1000); }, 0},
        {"EndSample is Left + Width", [](const ViewRect* r) { return SampleToPixel(r, 3000); }, 300},
        {"EndSample + 1 stays at Left + Width", [](const ViewRect* r) { return SampleToPixel(r, 3001); }, 300},
        {"StartSample - 5 is Left", [](const ViewRect* r) { return SampleToPixel(r, 995); }, 100},
        {"a sample rounds to the nearest pixel", [](const ViewRect* r) { return SampleToPixel(r, 1015); }, 102},
        {"rounded mapping", [](const ViewRect* r) { return SampleToPixelRounded(r, 1995); }, 200},
        {"rounded mapping goes beyond the edges", [](const ViewRect* r) { return SampleToPixelRounded(r, 3100); }, 310},
        {"value at Top", [](const ViewRect* r) { return PixelToValue(r, 50); }, 1000},
        {"value half way down", [](const ViewRect* r) { return PixelToValue(r, 100); }, 0},
        {"pixel of the bottom value", [](const ViewRect* r) { return ValueToPixel(r, -1000); }, 150},
        {"values below the range sit at the bottom", [](const ViewRect* r) { return ValueToPixel(r, -5000); }, 150},
        {"values above the range sit at the top", [](const ViewRect* r) { return ValueToPixel(r, 5000); }, 50},
        {"value distance", [](const ViewRect* r) { return ValueDistanceToPixels(r, 500); }, 25},
        {"sample distance", [](const ViewRect* r) { return SampleDistanceToPixels(r, 1000); }, 100},
        {"pixel distance", [](const ViewRect* r) { return PixelDistanceToSamples(r, 50); }, 500},
        {"inside, edges included", [](const ViewRect* r) { return DistanceToViewRect(r, 300, 150); }, 0},
        {"gap beside", [](const ViewRect* r) { return DistanceToViewRect(r, 310, 100); }, 10},
        {"gap above", [](const ViewRect* r) { return DistanceToViewRect(r, 150, 20); }, 30},
        {"3 left and 4 above the corner", [](const ViewRect* r) { return DistanceToViewRect(r, 97, 46); }, 5},
    };
    const ViewRect r = Scale();
    for (const MappingCase& c : cases) EXPECT_EQ(c.map(&r), c.expected) << c.what;

    // An empty value range has no scale: its pixel is Top, never the value itself.
    ViewRect empty = Scale();
    // With both ends at 7 the scale would divide by zero, so the check for equal ends has to come
    // before any arithmetic.
    empty.TopValue = empty.BottomValue = 7;
    EXPECT_EQ(ValueToPixel(&empty, 7), 50);
    EXPECT_EQ(ValueToPixel(&empty, 100000), 50);
    EXPECT_EQ(ValueDistanceToPixels(&empty, 10), 0);
    // A rectangle without width or range.
    const ViewRect bare{};
    // Zero width, height and ranges must be caught before a division. PixelToValue answers
    // TopValue in this case, which is 0 here.
    EXPECT_EQ(PixelToSample(&bare, 10), 0);
    EXPECT_EQ(SampleToPixelRounded(&bare, 10), -1);
    EXPECT_EQ(PixelToValue(&bare, 10), 0);
    // No rectangle at all.
    EXPECT_EQ(PixelToSample(nullptr, 1), 0);
    EXPECT_EQ(SampleToPixel(nullptr, 1), 0);
    EXPECT_EQ(SampleToPixelRounded(nullptr, 1), -1);
    EXPECT_EQ(ValueToPixel(nullptr, 1), 0);
    // The largest distance keeps a missing rectangle from looking like the nearest one.
    EXPECT_EQ(DistanceToViewRect(nullptr, 0, 0), INT32_MAX);
}

TEST(ViewCoordinates, MappingNearTheLimitsOfThirtyTwoBitsDoesNotWrap) {
    ViewRect r = Scale();
    r.StartSample = 0;
    r.EndSample = INT32_MAX;
    r.Width = 1920;
    // The product of the span and 1920 pixels is about 4.1e12, far beyond 32 bits, yet the
    // quotient is exactly INT32_MAX.
    EXPECT_EQ(PixelToSample(&r, 100 + 1920), INT32_MAX);
    // One sample before the end lies a tiny fraction of a pixel left of the edge and rounds onto
    // it.
    EXPECT_EQ(SampleToPixel(&r, INT32_MAX - 1), 100 + 1920);
    EXPECT_EQ(SampleDistanceToPixels(&r, INT32_MAX), 1920);
    // Both gaps exceed 2^31, so the diagonal is about 3.04e9 and has to be clamped.
    EXPECT_EQ(DistanceToViewRect(&r, INT32_MIN, INT32_MIN), INT32_MAX);
}

TEST(ViewCoordinates, CopyingAViewRangeMarksTheTargetOnlyWhenSomethingChanged) {
    ViewRect source = Scale();
    source.HeaderWidth = 90;
    ViewRect target = source;
    // Starting from zero shows whether the copy itself sets a bit.
    target.RedrawBits = 0;
    target.Left = 7;  // not part of the range
    CopyViewRange(&target, &source);
    EXPECT_EQ(target.RedrawBits, 0) << "an identical range leaves the redraw bits alone";
    EXPECT_EQ(target.Left, 7);

    // One differing field is enough to mark the target, and its own position must still survive
    // the copy.
    source.EndSample = 5000;
    CopyViewRange(&target, &source);
    EXPECT_EQ(target.EndSample, 5000);
    EXPECT_EQ(target.RedrawBits, kViewRectMustRedraw);
    EXPECT_EQ(target.Left, 7);
    // No expectation follows: these calls pass by returning with either pointer missing.
    CopyViewRange(nullptr, &source);
    CopyViewRange(&target, nullptr);
}

TEST(ViewCoordinates, ARectangleDrawnFastIsDrawnAgainExceptInTheFastMode) {
    ViewRect r = Scale();
    EXPECT_TRUE(ViewRectNeedsRedraw(&r, kViewDrawChangedFast)) << "never drawn: the drawn copies differ";
    // The fast commit updates the drawn copies as well, so from here on only the quick-drawn bit
    // can ask for another drawing.
    CommitViewRectDrawn(&r, kViewDrawChangedFast);
    EXPECT_EQ(r.RedrawBits, kViewRectQuickDrawn);
    EXPECT_TRUE(ViewRectNeedsRedraw(&r, kViewDrawChanged));
    EXPECT_TRUE(ViewRectNeedsRedraw(&r, kViewDrawAll));
    EXPECT_FALSE(ViewRectNeedsRedraw(&r, kViewDrawChangedFast));

    // A drawing in a mode other than the fast one clears the quick-drawn bit, which settles the
    // rectangle for every mode.
    CommitViewRectDrawn(&r, kViewDrawChanged);
    EXPECT_EQ(r.RedrawBits, 0);
    EXPECT_FALSE(ViewRectNeedsRedraw(&r, kViewDrawChanged));
    // Each reason on its own brings the rectangle back.
    for (const auto& change : std::initializer_list<std::function<void(ViewRect&)>>{
             [](ViewRect& v) { v.StartSample += 1; }, [](ViewRect& v) { v.BottomValue -= 1; },
             [](ViewRect& v) { v.RedrawBits |= kViewRectMustRedraw; }, [](ViewRect& v) { v.ForceRedraw = 1; }}) {
        // Each change is applied to a fresh copy of the settled rectangle, so no reason can hide
        // behind an earlier one.
        ViewRect changed = r;
        change(changed);
        // The fast mode ignores the quick-drawn bit, so a true answer here comes from the change
        // itself.
        EXPECT_TRUE(ViewRectNeedsRedraw(&changed, kViewDrawChangedFast));
        CommitViewRectDrawn(&changed, kViewDrawAll);
        EXPECT_FALSE(ViewRectNeedsRedraw(&changed, kViewDrawChanged));
        EXPECT_EQ(changed.ForceRedraw, 0);
    }
    // Even the mode that draws everything has nothing to draw without a rectangle.
    EXPECT_FALSE(ViewRectNeedsRedraw(nullptr, kViewDrawAll));
}

}  // namespace
