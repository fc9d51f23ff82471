// The level meter as a real child window on the virtual clock, with its own
// drawing object: a vertical meter 40 pixels long over the range 100 gives
// 0.4 pixels per unit of level.
#include "gui/valuecontrols/peak_meter_ctrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/bitmaps/qz_dib.h"
#include "platform/base/clock.h"
#include "platform/desktop/controls.h"

namespace peak_meter_test {

// A picture of the meter's size in one colour.
void Solid(CQZ_DIB& dib, int w, int h, COLORREF colour) {
    ASSERT_NE(dib.CreateFromParams(w, h, 24, 0), 0);
    dib.Fill(colour);
}

class PeakMeter : public ::testing::Test {
protected:
    CWnd parent;
    std::unique_ptr<CQZ_PeakMeterCtrl> meter;
    CQZ_PeakMeterCtrlGUIBase* drawing = nullptr;
    CQZ_DIB background, led;

    void SetUp() override {
        Solid(background, 10, 40, RGB(0, 0, 80));
        Solid(led, 10, 40, RGB(0, 200, 0));
        plat::desktop::RegisterStandardControls();
        plat::clock::UseVirtual(true);
        plat::clock::Advance(1000);  // a start tick of 0 would read as "not falling"
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    }
    void TearDown() override {
        meter.reset();
        parent.DestroyWindow();
        plat::clock::UseVirtual(false);
    }
    // A vertical meter 10 wide and 40 high over the range 100.
    void Make(uint32_t flags, float range = 100.0f, bool withDrawing = true) {
        meter = std::make_unique<CQZ_PeakMeterCtrl>();
        ASSERT_TRUE(meter->CreateMeter(&parent, RECT{5, 5, 15, 45}, 9));
        if (!withDrawing) meter->SetDrawingObject(nullptr);
        drawing = meter->GetDrawingObject();
        ASSERT_EQ(meter->Init(9, range, &background, &led, flags, RECT{0, 0, 10, 40}, true), withDrawing ? 1 : 0);
        Pump();
    }
    static void Pump() {
        MSG msg{};
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) ::DispatchMessage(&msg);
    }
    void Wait(DWORD ms) {
        for (DWORD t = 0; t < ms; t += 10) {
            plat::clock::Advance(10);
            Pump();
        }
    }
    int Lit(int channel = 0) const { return drawing->GetBarLength(channel); }
    bool Invalid(RECT* rect = nullptr) const {
        RECT r{};
        const bool invalid = ::GetUpdateRect(meter->m_hWnd, &r, FALSE) != 0;
        if (rect != nullptr) *rect = r;
        return invalid;
    }
};

TEST_F(PeakMeter, InitHandsBothBitmapsAndBarsToTheDrawingObjectAndStartsTheRecoilTimer) {
    Make(QZP_TIMED_RECOIL, -100.0f);
    ASSERT_NE(drawing, nullptr);
    for (const SmartPointer<CQZ_DIB>& picture : {drawing->GetBackgroundBitmap(), drawing->GetBarBitmap()}) {
        ASSERT_TRUE(picture && picture->IsUsable());
        EXPECT_EQ(picture->GetWidth(), 10);
        EXPECT_EQ(std::abs(picture->GetHeight()), 40);
    }
    EXPECT_EQ(drawing->GetLength(), 40);  // along the height
    EXPECT_EQ(drawing->GetBars()[0].position, 0);
    EXPECT_EQ(drawing->GetBars()[0].width, 10);  // the one channel takes the whole width
    EXPECT_EQ(meter->GetChannelBarCount(0), 40);
    EXPECT_FLOAT_EQ(meter->GetMeterRange(), 100.0f);  // stored as its absolute value
    EXPECT_TRUE(meter->IsTimerRunning());
    EXPECT_TRUE(drawing->IsFaceValid());  // marked for drawing, so the first paint drew
    meter->DestroyWindow();
    EXPECT_FALSE(meter->IsTimerRunning());

    // A voltmeter keeps no bars.
    Make(QZP_VOLTMETER);
    EXPECT_EQ(drawing->GetLength(), 1);
    EXPECT_EQ(drawing->GetBars()[0].width, 0);
    EXPECT_FALSE(meter->IsTimerRunning());
}

TEST_F(PeakMeter, InitAnswersZeroForARefusedBitmapOrWithoutDrawingObject) {
    Make(0, 100.0f, false);  // no drawing object: Init 0, levels read 0.0
    EXPECT_FLOAT_EQ(meter->SetChannelLevel(50.0f, false, 0, true), 0.0f);
    EXPECT_EQ(meter->SetBarColor(0xFF), static_cast<COLORREF>(-1));
    EXPECT_EQ(meter->GetChannelBarCount(0), 0);

    meter = std::make_unique<CQZ_PeakMeterCtrl>();
    ASSERT_TRUE(meter->CreateMeter(&parent, RECT{5, 5, 15, 45}, 9));
    // A bar picture without pixels cannot hold the placement.
    CQZ_DIB empty;
    EXPECT_EQ(meter->Init(9, 60.0f, &background, &empty, QZP_TIMED_RECOIL, RECT{0, 0, 10, 40}, true), 0);
    // Nor can a placement wholly outside the pictures.
    EXPECT_EQ(meter->Init(9, 60.0f, &background, &led, QZP_TIMED_RECOIL, RECT{20, 50, 30, 60}, true), 0);
    EXPECT_FALSE(meter->IsTimerRunning());
    EXPECT_FLOAT_EQ(meter->GetMeterRange(), 1.0f);  // nothing after the refused bitmap
}

TEST_F(PeakMeter, InvalidChannelsReadZeroAndChangeNothing) {
    Make(0);
    meter->SetBars(14, 2, 1, 0, 0);
    ASSERT_EQ(meter->GetChannelCount(), 14);
    meter->SetChannelLevel(50.0f, false, 0, true);
    Pump();
    ASSERT_TRUE(drawing->IsFaceValid());
    struct Case {
        int channel;
        float answer;
    };
    // The channel is the low 16 bits taken as signed.
    for (const Case c : {Case{14, 0.0f}, Case{0x8000, 0.0f}, Case{-1, 0.0f}, Case{0x8003, 0.0f}, Case{0x10000, 50.0f}}) {
        SCOPED_TRACE(c.channel);
        EXPECT_FLOAT_EQ(meter->GetChannelLevel(c.channel), c.answer);
        EXPECT_FLOAT_EQ(meter->GetChannelPeak(c.channel), c.answer);
        EXPECT_EQ(meter->GetChannelBarCount(c.channel), c.answer == 0.0f ? 0 : 40);
    }
    for (const int channel : {14, 0x8000, -1, 0x8003}) {
        EXPECT_FLOAT_EQ(meter->SetChannelLevel(90.0f, true, channel, true), 0.0f);
        meter->SetChannelPeak(channel, 70.0f);
    }
    for (int ch = 0; ch < kPeakMeterChannels; ++ch) {
        EXPECT_FLOAT_EQ(meter->GetChannelRecords()[ch].level, ch == 0 ? 50.0f : 0.0f);
        EXPECT_EQ(Lit(ch), ch == 0 ? 20 : 0);
    }
    EXPECT_TRUE(drawing->IsFaceValid()) << "nothing to paint anew";
}

TEST_F(PeakMeter, LevelsLightBarsAndRaiseThePeakAndInvalidateTheChangedBars) {
    Make(0);
    Pump();
    EXPECT_FLOAT_EQ(meter->SetChannelLevel(50.0f, false, 0, true), 50.0f);
    EXPECT_EQ(Lit(), 20);
    // Only the pixels between the old and the new length, counted from the bottom.
    RECT r{};
    ASSERT_TRUE(Invalid(&r));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.bottom, 40);
    Pump();
    // Without timed recoil a lower level drops the bars at once; the peak holds.
    EXPECT_FLOAT_EQ(meter->SetChannelLevel(20.0f, false, 0, true), 50.0f);
    EXPECT_EQ(Lit(), 8);
    ASSERT_TRUE(Invalid(&r));
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.bottom, 32);
    Pump();
    // The same bars: nothing to paint. Reset peak: the peak becomes the level.
    EXPECT_FLOAT_EQ(meter->SetChannelLevel(21.0f, true, 0, true), 21.0f);
    EXPECT_FALSE(Invalid());
    // invalidate false paints nothing, even for new bars.
    meter->SetChannelLevel(90.0f, false, 0, false);
    EXPECT_EQ(Lit(), 36);
    EXPECT_FALSE(Invalid());
}

TEST_F(PeakMeter, ReductionAndNegativeLevelsAreStoredWithTheRange) {
    Make(QZP_NEGATIVE, 60.0f);
    EXPECT_FLOAT_EQ(meter->SetChannelLevel(-20.0f, false, 0, true), -20.0f);
    EXPECT_FLOAT_EQ(meter->GetChannelRecords()[0].level, 40.0f);
    EXPECT_FLOAT_EQ(meter->GetChannelLevel(0), -20.0f);
    EXPECT_FLOAT_EQ(meter->GetChannelPeak(0), -20.0f);
    EXPECT_EQ(Lit(), 26);  // the stored 40 of 60 on 40 pixels

    Make(QZP_REDUCTION, 60.0f);
    meter->SetChannelLevel(-20.0f, false, 0, true);
    EXPECT_FLOAT_EQ(meter->GetChannelLevel(0), 10.0f);
}

TEST_F(PeakMeter, TimedRecoilHoldsTheBarsThenLetsThemFallInProportion) {
    Make(QZP_TIMED_RECOIL);
    meter->SetChannelLevel(80.0f, false, 0, true);
    ASSERT_EQ(Lit(), 32);
    Pump();
    // A lower level leaves the bars lit and answers the held peak, painting nothing.
    EXPECT_FLOAT_EQ(meter->SetChannelLevel(20.0f, false, 0, true), 80.0f);
    EXPECT_EQ(Lit(), 32);
    EXPECT_FALSE(Invalid());
    Wait(80);  // not beyond the 80 ms delay yet
    EXPECT_EQ(Lit(), 32);
    // At 160 ms: 32 - 80 * 0.0125 * 32 * 0.1 = 28.8, so 28 pixels.
    Wait(80);
    EXPECT_EQ(Lit(), 28);
    // At 240 ms the time still counts from the one start: 28 - 160 * 0.0125 * 28 * 0.1 = 22.4.
    Wait(80);
    EXPECT_EQ(Lit(), 22);
    // They never fall below the level's bar, and the fall then ends.
    Wait(2000);
    EXPECT_EQ(Lit(), 8);
    // The default peak acceleration of 0 keeps the peak forever.
    EXPECT_FLOAT_EQ(meter->GetChannelPeak(0), 80.0f);
}

TEST_F(PeakMeter, PeaksHoldThenFallWithConstantAccelerationToTheLevel) {
    Make(QZP_TIMED_RECOIL);
    meter->SetRecoil(80, 1000, 100, 1000);
    meter->SetChannelLevel(80.0f, false, 0, true);
    meter->SetChannelLevel(20.0f, false, 0, true);
    Wait(100);
    EXPECT_FLOAT_EQ(meter->GetChannelPeak(0), 80.0f);  // held
    // The timer runs every 80 ms: at 160 ms t = 0.06 s, fall = 0.5 * 100 * 0.0036.
    Wait(60);
    EXPECT_FLOAT_EQ(meter->GetChannelPeak(0), 80.0f - 0.18f);
    Wait(2000);
    EXPECT_FLOAT_EQ(meter->GetChannelPeak(0), 20.0f);  // met the level and stays
    Wait(500);
    EXPECT_FLOAT_EQ(meter->GetChannelPeak(0), 20.0f);
}

TEST_F(PeakMeter, ZeroRecoilEnableOrFrozenDecayStopsTheBars) {
    Make(QZP_TIMED_RECOIL);
    meter->SetRecoil(80, 0, 0, 0);
    meter->SetChannelLevel(80.0f, false, 0, true);
    meter->SetChannelLevel(0.0f, false, 0, true);
    Wait(2000);
    EXPECT_EQ(Lit(), 32);

    meter->SetRecoil(80, 1000, 0, 0);
    meter->SetDecayFrozen(true, false);
    Wait(2000);
    EXPECT_EQ(Lit(), 32);
    // Unfreezing starts the fall time anew: nothing falls for the next 80 ms.
    meter->SetDecayFrozen(false, false);
    Wait(80);
    EXPECT_EQ(Lit(), 32);
    Wait(80);
    EXPECT_LT(Lit(), 32);
}

TEST_F(PeakMeter, NegativeTimedMeterStoresTheFallenPeakWithoutTheRange) {
    // The timer reads the peak without the range and stores what it read, so a
    // falling peak of a negative meter leaves the range behind.
    Make(QZP_TIMED_RECOIL | QZP_NEGATIVE, 60.0f);
    meter->SetRecoil(80, 1000, 0, 1000);
    meter->SetChannelLevel(-10.0f, false, 0, true);
    meter->SetChannelLevel(-50.0f, false, 0, true);
    Wait(80);
    EXPECT_LT(meter->GetChannelRecords()[0].peak, 0.0f);
    EXPECT_LT(meter->GetChannelPeak(0), -60.0f);
}

// A new size rescales the bars to the new length and repaints; a moved
// peak repaints a meter that draws its peak marks.
TEST_F(PeakMeter, ResizingRescalesTheBarsAndMovedPeakMarksRepaint) {
    Make(QZP_DRAWPEAKMAX);
    meter->SetChannelLevel(50.0f, false, 0, true);
    Pump();
    ASSERT_EQ(Lit(), 20);
    ASSERT_TRUE(drawing->IsFaceValid());
    ::SetWindowPos(meter->m_hWnd, nullptr, 0, 0, 10, 80, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(drawing->GetLength(), 80);
    EXPECT_EQ(Lit(), 40);
    EXPECT_FALSE(drawing->IsFaceValid()) << "the resized context holds no picture yet";
    Pump();
    EXPECT_TRUE(drawing->IsFaceValid());
    EXPECT_EQ(meter->GetChannelBarCount(0), 80);

    meter->SetChannelPeak(0, 70.0f);
    EXPECT_FALSE(drawing->IsFaceValid());
    Pump();
    // Without peak marks a new peak changes nothing that is drawn.
    Make(0);
    meter->SetChannelPeak(0, 70.0f);
    EXPECT_TRUE(drawing->IsFaceValid());
}

TEST_F(PeakMeter, RangeBarsAndColours) {
    Make(0);
    Pump();
    meter->SetMeterRange(-100.0f);  // the same absolute value: no repaint
    EXPECT_FALSE(Invalid());
    meter->SetMeterRange(50.0f);
    EXPECT_TRUE(Invalid());
    EXPECT_FLOAT_EQ(meter->GetMeterRange(), 50.0f);
    Pump();
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        meter->SetMeterRange(bad);
        EXPECT_FLOAT_EQ(meter->GetMeterRange(), 50.0f) << "a range that is not a number keeps the last";
    }
    EXPECT_FALSE(Invalid());

    meter->SetChannelLevel(50.0f, false, 0, true);
    Pump();
    for (const int count : {0, 15}) meter->SetBars(count, 3, 1, 2, 0xFF);
    EXPECT_EQ(meter->GetChannelCount(), 1);
    EXPECT_EQ(drawing->GetBars()[0].width, 10);
    EXPECT_FALSE(Invalid());
    EXPECT_FLOAT_EQ(meter->GetChannelLevel(0), 50.0f);

    meter->SetBars(2, 3, 1, 2, 0xFF);
    EXPECT_EQ(meter->GetChannelCount(), 2);
    for (const int ch : {0, 1}) {
        EXPECT_EQ(drawing->GetBars()[ch].position, 2 + ch * 4);  // first offset 2, width 3, gap 1
        EXPECT_EQ(drawing->GetBars()[ch].width, 3);
    }
    EXPECT_FLOAT_EQ(meter->GetChannelLevel(0), 0.0f);
    EXPECT_EQ(drawing->GetSeparationColor(), (RGBAColor<short>{255, 0, 0, 255}));
    EXPECT_TRUE(Invalid());
    EXPECT_EQ(meter->SetBarColor(static_cast<COLORREF>(-1)), 0xFFu);  // reads only
    EXPECT_EQ(meter->SetBarColor(0xAA0000), 0xFFu);
    EXPECT_EQ(drawing->GetSeparationColor(), (RGBAColor<short>{0, 0, 0xAA, 255}));

    meter->SetHighLow(1, 2, 3, -5, -60);
    EXPECT_EQ(drawing->GetOverloadLength(), 1);
    EXPECT_EQ(drawing->GetUpperKneeOffset(), 2);
    EXPECT_EQ(drawing->GetLowerKneeOffset(), 3);
    EXPECT_EQ(meter->GetHighLevel(), -5);
    EXPECT_EQ(meter->GetLowLevel(), -60);
}

TEST_F(PeakMeter, ApplyTemplateCreatesAndSetsTheMeterUpInOrder) {
    meter = std::make_unique<CQZ_PeakMeterCtrl>();
    EXPECT_EQ(meter->ApplyTemplate(nullptr, 9, nullptr), 0);
    drawing = meter->GetDrawingObject();
    QZPeakMeterDesign d;
    EXPECT_EQ(meter->ApplyTemplate(&parent, 9, nullptr), 0);
    d.options = QZPM_OPT_CREATE | QZPM_OPT_INIT | QZPM_OPT_SETBARS | QZPM_OPT_HIGHLOWPOS | QZPM_OPT_RECOILPARAMETERS |
                QZPM_OPT_PREGENERIC | QZPM_OPT_MAXCOLOR | QZPM_OPT_MAXGAPS;
    d.genericType = QZP_GENERIC_DEFAULT;
    d.genericOffset = RECT{2, 0, 3, 0};
    d.maxColor = RGB(1, 2, 3);
    d.maxThickness = 4;
    d.maxGap = 1;
    d.maxDeflate = RECT{0, 1, 0, 2};
    d.designer[0] = WS_CHILD | WS_VISIBLE;
    d.designer[1] = 10;
    d.designer[2] = 10;
    d.designer[3] = 60;  // 50 wide
    d.designer[4] = 20;  // 10 high
    d.flags = QZP_HORIZONTAL | QZP_TIMED_RECOIL;
    d.range = 0.0f;  // keeps the meter's range
    d.background = &background;
    d.led = &led;
    d.placement = RECT{0, 0, 10, 40};
    d.barCount = 2;
    d.barThickness = 4;
    d.highLevel = -3;
    d.recoilAccelerationPeak = 500;
    ASSERT_EQ(meter->ApplyTemplate(&parent, 9, &d), 1);
    EXPECT_EQ(drawing->GetLength(), 50);  // along the width
    for (const int ch : {0, 1}) {
        EXPECT_EQ(drawing->GetBars()[ch].position, ch * 4);
        EXPECT_EQ(drawing->GetBars()[ch].width, 4);
    }
    EXPECT_EQ(drawing->GetOverloadLength(), 0);
    // The generic placement, the peak colour and size and the mark insets reach the drawing object.
    EXPECT_EQ(drawing->GetGenericPlacement()->type, QZP_GENERIC_DEFAULT);
    EXPECT_EQ(drawing->GetGenericPlacement()->borders.right, 3);
    EXPECT_EQ(drawing->FindPeakColor(0)->color, RGB(1, 2, 3));
    EXPECT_EQ(drawing->State().peakMarkSize, 4);
    EXPECT_EQ(drawing->GetPeakMarkInsets(), (CQZRect<int>{0, 1, 0, 2}));  // the deflate after the gap
    EXPECT_EQ(meter->GetChannelCount(), 2);
    EXPECT_FLOAT_EQ(meter->GetMeterRange(), 1.0f);
    EXPECT_EQ(meter->GetHighLevel(), -3);
    EXPECT_TRUE(meter->IsTimerRunning());
    EXPECT_EQ(::GetDlgCtrlID(meter->m_hWnd), 9);

    // A second create, or subclassing a missing item, fails and keeps the window.
    EXPECT_EQ(meter->ApplyTemplate(&parent, 9, &d), 0);
    CQZ_PeakMeterCtrl other;
    d.options = QZPM_OPT_SUBCLASS;
    EXPECT_EQ(other.ApplyTemplate(&parent, 77, &d), 0);
    EXPECT_NE(meter->m_hWnd, nullptr);
}

#ifndef NDEBUG
TEST_F(PeakMeter, LevelsFromAnotherThreadAreRefused) {
    Make(0);
    EXPECT_DEATH(std::thread([&] { meter->SetChannelLevel(10.0f, false, 0, true); }).join(), "CurrentThreadId");
}
#endif

}  // namespace peak_meter_test
