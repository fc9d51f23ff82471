// The progress bar as a real child window: its range, position and step,
// and the level of channel 0 it hands the meter when it paints, shown by the
// meter's own drawing object over two pictures of the bar's size.
#include "gui/controls/progress/progress_ctrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "engine/video/bitmaps/qz_dib.h"
#include "platform/desktop/controls.h"

namespace progress_ctrl_test {

constexpr COLORREF kUnlit = RGB(0, 0, 90), kLit = RGB(0, 220, 0);

class ProgressBar : public ::testing::Test {
protected:
    CWnd parent;
    CQZ_ProgressCtrl bar;
    CQZ_PeakMeterCtrlGUIBase* drawing = nullptr;
    CQZ_DIB background, led;

    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
        ASSERT_TRUE(bar.CreateMeter(&parent, RECT{5, 5, 205, 25}, 12));
        drawing = bar.GetDrawingObject();
        ASSERT_NE(background.CreateFromParams(200, 20, 24, 0), 0);
        ASSERT_NE(led.CreateFromParams(200, 20, 24, 0), 0);
        background.Fill(kUnlit);
        led.Fill(kLit);
        ASSERT_EQ(bar.Init(12, 100.0f, &background, &led, QZP_HORIZONTAL, RECT{0, 0, 200, 20}, true), 1);
    }
    void TearDown() override {
        bar.DestroyWindow();
        parent.DestroyWindow();
    }
    std::pair<int, int> Range() const {
        int lower = -1, upper = -1;
        bar.GetRange(lower, upper);
        return {lower, upper};
    }
};

TEST_F(ProgressBar, KeepsItsRangeWithTheUpperBoundAboveTheLower) {
    EXPECT_EQ(Range(), (std::pair{0, 0}));  // until a range is set
    EXPECT_EQ(bar.GetPos(), 0);
    EXPECT_EQ(bar.GetStep(), 10);

    struct Case {
        int32_t lower, upper;
        std::pair<int, int> stored;
        float meterRange;
    };
    constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
    constexpr int32_t kBottom = std::numeric_limits<int32_t>::min();
    const Case cases[] = {
        {0, 100, {0, 100}, 100.0f},
        {5, 5, {5, 6}, 0.0f},            // the meter gets the requested difference
        {20, 10, {20, 21}, 10.0f},       // taken as its absolute value
        {-50, -10, {-50, -10}, 40.0f},
        {kTop, kTop, {kTop - 1, kTop}, 0.0f},  // no overflow at the top
        {kBottom, kTop, {kBottom, kTop}, 4294967295.0f},
    };
    for (const Case& c : cases) {
        bar.SetRange32(c.lower, c.upper);
        EXPECT_EQ(Range(), c.stored) << c.lower << ".." << c.upper;
        EXPECT_FLOAT_EQ(bar.GetMeterRange(), c.meterRange) << c.lower << ".." << c.upper;
    }

    // The 16-bit form truncates both bounds: 0x18000 is -32768, not above -1.
    bar.SetRange(-1, 0x18000);
    EXPECT_EQ(Range(), (std::pair{-1, 0}));
    bar.SetRange(70000, 70100);  // 4464 and 4564
    EXPECT_EQ(Range(), (std::pair{4464, 4564}));
    EXPECT_FLOAT_EQ(bar.GetMeterRange(), 100.0f);
}

TEST_F(ProgressBar, PositionsAreClampedAndStepsStayInTheRange) {
    bar.SetRange32(0, 100);
    EXPECT_EQ(bar.SetPos(40), 0);
    EXPECT_EQ(bar.SetPos(-3), 40);  // answers the old position
    EXPECT_EQ(bar.GetPos(), 0);
    bar.SetPos(150);
    EXPECT_EQ(bar.GetPos(), 100);

    bar.SetPos(85);
    EXPECT_EQ(bar.StepIt(), 85);
    EXPECT_EQ(bar.GetPos(), 95);
    EXPECT_EQ(bar.StepIt(), 95);  // 105 lies outside: no move, no clamp
    EXPECT_EQ(bar.GetPos(), 95);

    EXPECT_EQ(bar.SetStep(-30), 10);
    bar.StepIt();
    EXPECT_EQ(bar.GetPos(), 65);
    bar.SetStep(-70);
    bar.StepIt();  // -5: stays
    EXPECT_EQ(bar.GetPos(), 65);

    // A step that would overflow 32 bits does not wrap into the range.
    bar.SetRange32(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    bar.SetPos(std::numeric_limits<int32_t>::max() - 1);
    bar.SetStep(std::numeric_limits<int32_t>::max());
    bar.StepIt();
    EXPECT_EQ(bar.GetPos(), std::numeric_limits<int32_t>::max() - 1);

    // A range set later clamps only the next SetPos, as a progress control does.
    bar.SetRange32(0, 10);
    EXPECT_EQ(bar.GetPos(), std::numeric_limits<int32_t>::max() - 1);
    bar.SetPos(bar.GetPos());
    EXPECT_EQ(bar.GetPos(), 10);
}

// Painting hands position - base to channel 0; the base is kept from an
// earlier range whose lower bound was above 0.
TEST_F(ProgressBar, PaintingShowsThePositionAboveTheBaseAsTheMeterLevel) {
    bar.SetRange32(0, 100);
    bar.SetPos(30);  // updated at once: the paint has run
    EXPECT_FLOAT_EQ(bar.GetChannelLevel(0), 30.0f);
    EXPECT_EQ(drawing->GetBarLength(0), 60);  // 200 pixels for 100

    bar.SetRange32(10, 110);
    EXPECT_EQ(bar.GetBase(), 10);
    bar.SetPos(60);
    EXPECT_FLOAT_EQ(bar.GetChannelLevel(0), 50.0f);

    bar.SetRange32(0, 50);
    bar.SetPos(20);
    EXPECT_EQ(bar.GetBase(), 10);
    EXPECT_FLOAT_EQ(bar.GetChannelLevel(0), 10.0f);
    EXPECT_FLOAT_EQ(bar.GetChannelPeak(0), 50.0f);  // no peak reset

    bar.SetStep(5);
    bar.StepIt();
    EXPECT_FLOAT_EQ(bar.GetChannelLevel(0), 15.0f);
    EXPECT_EQ(drawing->GetBarLength(0), 60);  // 200 pixels for 50
    // The window shows the lit picture up to the bar's end, the unlit one after it.
    HDC dc = ::GetDC(bar.m_hWnd);
    for (const int y : {0, 10, 19}) {
        EXPECT_EQ(::GetPixel(dc, 0, y), kLit);
        EXPECT_EQ(::GetPixel(dc, 59, y), kLit);
        EXPECT_EQ(::GetPixel(dc, 60, y), kUnlit);
        EXPECT_EQ(::GetPixel(dc, 199, y), kUnlit);
    }
    ::ReleaseDC(bar.m_hWnd, dc);
}

// Without a drawing object the bar keeps its numbers but shows no level.
TEST(ProgressBarAlone, WithoutDrawingObjectOrWindowTheNumbersStillHold) {
    CQZ_ProgressCtrl bar;  // no window: nothing to invalidate
    bar.SetDrawingObject(nullptr);
    bar.SetRange32(0, 100);
    EXPECT_EQ(bar.SetPos(70), 0);
    EXPECT_EQ(bar.StepIt(), 70);
    EXPECT_EQ(bar.GetPos(), 80);
    EXPECT_FLOAT_EQ(bar.GetChannelLevel(0), 0.0f);

    plat::desktop::RegisterStandardControls();
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    ASSERT_TRUE(bar.CreateMeter(&parent, RECT{0, 0, 50, 10}, 3));
    bar.SetPos(40);
    EXPECT_FLOAT_EQ(bar.GetChannelLevel(0), 0.0f);
    bar.DestroyWindow();
    parent.DestroyWindow();
}

}  // namespace progress_ctrl_test
