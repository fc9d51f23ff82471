// The level meter as a real child window on the virtual clock. Its drawing
// object is a recording stand-in that lights one bar per 5 units of level
// (20 bars at 100) and reports the changed bars as a rectangle of their rows.
#include "gui/valuecontrols/peak_meter_ctrl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/bitmaps/qz_dib.h"
#include "platform/base/clock.h"
#include "platform/desktop/controls.h"

namespace peak_meter_test {

class FakeMeterDrawing : public CQZ_PeakMeterCtrlGUIBase {
public:
    static constexpr int kBars = 20;
    std::vector<std::string> log;
    bool refusePart1 = false;
    int lit[kPeakMeterChannels] = {};
    int peaksChanged = 0;
    int draws = 0;
    COLORREF separation = 0x123456;

    bool SetPart(int part, const CQZ_DIB*, const RECT&) override {
        log.push_back("part " + std::to_string(part));
        return !(part == 1 && refusePart1);
    }
    void SetBarLength(int length) override { log.push_back("length " + std::to_string(length)); }
    void SetupBars(int cross, int channels) override {
        log.push_back("bars " + std::to_string(cross) + " " + std::to_string(channels));
    }
    void SetupChannelBars(int ch, int thickness, int distance, int offset) override {
        log.push_back("channel " + std::to_string(ch) + " " + std::to_string(thickness) + " " +
                      std::to_string(distance) + " " + std::to_string(offset));
    }
    int GetBarCount(int) const override { return kBars; }
    int GetLitBars(int ch) const override { return lit[ch]; }
    void SetLitBars(int ch, int bars) override { lit[ch] = bars; }
    int BarsForLevel(int, float level) const override {
        return std::clamp(static_cast<int>(level / 5.0f), 0, kBars);
    }
    RECT ChangedBarsRect(int, int from, int to) const override {
        return RECT{0, 2 * std::min(from, to), 10, 2 * std::max(from, to)};
    }
    void PeaksChanged() override { ++peaksChanged; }
    COLORREF GetSeparationColor() const override { return separation; }
    void SetSeparationColor(COLORREF color) override { separation = color; }
    void SetHighLow(int head, int high, int low) override {
        log.push_back("highlow " + std::to_string(head) + " " + std::to_string(high) + " " + std::to_string(low));
    }
    void LayoutStale() override { log.push_back("stale"); }
    void Draw(CDC*, CQZ_ControlBase&) override { ++draws; }
};

class PeakMeter : public ::testing::Test {
protected:
    CWnd parent;
    std::unique_ptr<CQZ_PeakMeterCtrl> meter;
    FakeMeterDrawing* drawing = nullptr;
    CQZ_DIB background, led;

    void SetUp() override {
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
        if (withDrawing) {
            auto fake = std::make_unique<FakeMeterDrawing>();
            drawing = fake.get();
            meter->SetDrawingObject(std::move(fake));
        }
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
    bool Invalid(RECT* rect = nullptr) const {
        RECT r{};
        const bool invalid = ::GetUpdateRect(meter->m_hWnd, &r, FALSE) != 0;
        if (rect != nullptr) *rect = r;
        return invalid;
    }
};

TEST_F(PeakMeter, InitHandsBothBitmapsAndBarsToTheDrawingObjectAndStartsTheRecoilTimer) {
    Make(QZP_TIMED_RECOIL, -100.0f);
    EXPECT_EQ(drawing->log, (std::vector<std::string>{"part 0", "part 1", "length 40", "bars 10 1"}));
    EXPECT_FLOAT_EQ(meter->GetMeterRange(), 100.0f);  // stored as its absolute value
    EXPECT_TRUE(meter->IsTimerRunning());
    EXPECT_GT(drawing->draws, 0);  // marked for drawing, so the first paint draws
    meter->DestroyWindow();
    EXPECT_FALSE(meter->IsTimerRunning());

    // A voltmeter keeps no bars.
    Make(QZP_VOLTMETER);
    EXPECT_EQ(drawing->log, (std::vector<std::string>{"part 0", "part 1"}));
    EXPECT_FALSE(meter->IsTimerRunning());
}

TEST_F(PeakMeter, InitAnswersZeroForARefusedBitmapOrWithoutDrawingObject) {
    Make(0, 100.0f, false);  // no drawing object: Init 0, levels read 0.0
    EXPECT_FLOAT_EQ(meter->SetChannelLevel(50.0f, false, 0, true), 0.0f);
    EXPECT_EQ(meter->SetBarColor(0xFF), static_cast<COLORREF>(-1));
    EXPECT_EQ(meter->GetChannelBarCount(0), 0);

    meter = std::make_unique<CQZ_PeakMeterCtrl>();
    ASSERT_TRUE(meter->CreateMeter(&parent, RECT{5, 5, 15, 45}, 9));
    auto fake = std::make_unique<FakeMeterDrawing>();
    fake->refusePart1 = true;
    drawing = fake.get();
    meter->SetDrawingObject(std::move(fake));
    EXPECT_EQ(meter->Init(9, 60.0f, &background, &led, QZP_TIMED_RECOIL, RECT{0, 0, 10, 40}, true), 0);
    EXPECT_FALSE(meter->IsTimerRunning());
    EXPECT_FLOAT_EQ(meter->GetMeterRange(), 1.0f);  // nothing after the refused bitmap
}

TEST_F(PeakMeter, InvalidChannelsReadZeroAndChangeNothing) {
    Make(0);
    meter->SetBars(14, 2, 1, 0, 0);
    ASSERT_EQ(meter->GetChannelCount(), 14);
    meter->SetChannelLevel(50.0f, false, 0, true);
    const int peaksBefore = drawing->peaksChanged;
    struct Case {
        int channel;
        float answer;
    };
    // The channel is the low 16 bits taken as signed.
    for (const Case c : {Case{14, 0.0f}, Case{0x8000, 0.0f}, Case{-1, 0.0f}, Case{0x8003, 0.0f}, Case{0x10000, 50.0f}}) {
        SCOPED_TRACE(c.channel);
        EXPECT_FLOAT_EQ(meter->GetChannelLevel(c.channel), c.answer);
        EXPECT_FLOAT_EQ(meter->GetChannelPeak(c.channel), c.answer);
        EXPECT_EQ(meter->GetChannelBarCount(c.channel), c.answer == 0.0f ? 0 : FakeMeterDrawing::kBars);
    }
    for (const int channel : {14, 0x8000, -1, 0x8003}) {
        EXPECT_FLOAT_EQ(meter->SetChannelLevel(90.0f, true, channel, true), 0.0f);
        meter->SetChannelPeak(channel, 70.0f);
    }
    for (int ch = 0; ch < kPeakMeterChannels; ++ch) {
        EXPECT_FLOAT_EQ(meter->GetChannelRecords()[ch].level, ch == 0 ? 50.0f : 0.0f);
        EXPECT_EQ(drawing->lit[ch], ch == 0 ? 10 : 0);
    }
    EXPECT_EQ(drawing->peaksChanged, peaksBefore);
}

TEST_F(PeakMeter, LevelsLightBarsAndRaiseThePeakAndInvalidateTheChangedBars) {
    Make(0);
    Pump();
    EXPECT_FLOAT_EQ(meter->SetChannelLevel(50.0f, false, 0, true), 50.0f);
    EXPECT_EQ(drawing->lit[0], 10);
    RECT r{};
    ASSERT_TRUE(Invalid(&r));
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, 20);
    Pump();
    // Without timed recoil a lower level drops the bars at once; the peak holds.
    EXPECT_FLOAT_EQ(meter->SetChannelLevel(20.0f, false, 0, true), 50.0f);
    EXPECT_EQ(drawing->lit[0], 4);
    ASSERT_TRUE(Invalid(&r));
    EXPECT_EQ(r.top, 8);
    EXPECT_EQ(r.bottom, 20);
    Pump();
    // The same bars: nothing to paint. Reset peak: the peak becomes the level.
    EXPECT_FLOAT_EQ(meter->SetChannelLevel(21.0f, true, 0, true), 21.0f);
    EXPECT_FALSE(Invalid());
    // invalidate false paints nothing, even for new bars.
    meter->SetChannelLevel(90.0f, false, 0, false);
    EXPECT_EQ(drawing->lit[0], 18);
    EXPECT_FALSE(Invalid());
}

TEST_F(PeakMeter, ReductionAndNegativeLevelsAreStoredWithTheRange) {
    Make(QZP_NEGATIVE, 60.0f);
    EXPECT_FLOAT_EQ(meter->SetChannelLevel(-20.0f, false, 0, true), -20.0f);
    EXPECT_FLOAT_EQ(meter->GetChannelRecords()[0].level, 40.0f);
    EXPECT_FLOAT_EQ(meter->GetChannelLevel(0), -20.0f);
    EXPECT_FLOAT_EQ(meter->GetChannelPeak(0), -20.0f);
    EXPECT_EQ(drawing->lit[0], 8);  // the stored 40

    Make(QZP_REDUCTION, 60.0f);
    meter->SetChannelLevel(-20.0f, false, 0, true);
    EXPECT_FLOAT_EQ(meter->GetChannelLevel(0), 10.0f);
}

TEST_F(PeakMeter, TimedRecoilHoldsTheBarsThenLetsThemFallInProportion) {
    Make(QZP_TIMED_RECOIL);
    meter->SetChannelLevel(80.0f, false, 0, true);
    ASSERT_EQ(drawing->lit[0], 16);
    Pump();
    // A lower level leaves the bars lit and answers the held peak, painting nothing.
    EXPECT_FLOAT_EQ(meter->SetChannelLevel(20.0f, false, 0, true), 80.0f);
    EXPECT_EQ(drawing->lit[0], 16);
    EXPECT_FALSE(Invalid());
    Wait(80);  // not beyond the 80 ms delay yet
    EXPECT_EQ(drawing->lit[0], 16);
    // At 160 ms: 16 - 80 * 0.0125 * 16 * 0.1 = 14.4, so 14 bars.
    Wait(80);
    EXPECT_EQ(drawing->lit[0], 14);
    // At 240 ms the time still counts from the one start: 14 - 160 * 0.0125 * 14 * 0.1 = 11.2.
    Wait(80);
    EXPECT_EQ(drawing->lit[0], 11);
    // They never fall below the level's bars, and the fall then ends.
    Wait(2000);
    EXPECT_EQ(drawing->lit[0], 4);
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
    EXPECT_EQ(drawing->lit[0], 16);

    meter->SetRecoil(80, 1000, 0, 0);
    meter->SetDecayFrozen(true, false);
    Wait(2000);
    EXPECT_EQ(drawing->lit[0], 16);
    // Unfreezing starts the fall time anew: nothing falls for the next 80 ms.
    meter->SetDecayFrozen(false, false);
    Wait(80);
    EXPECT_EQ(drawing->lit[0], 16);
    Wait(80);
    EXPECT_LT(drawing->lit[0], 16);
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
    drawing->log.clear();
    for (const int count : {0, 15}) meter->SetBars(count, 3, 1, 2, 0xFF);
    EXPECT_EQ(meter->GetChannelCount(), 1);
    EXPECT_TRUE(drawing->log.empty());
    EXPECT_FALSE(Invalid());
    EXPECT_FLOAT_EQ(meter->GetChannelLevel(0), 50.0f);

    meter->SetBars(2, 3, 1, 2, 0xFF);
    EXPECT_EQ(meter->GetChannelCount(), 2);
    EXPECT_EQ(drawing->log, (std::vector<std::string>{"channel 0 3 1 2", "channel 1 3 1 2"}));
    EXPECT_FLOAT_EQ(meter->GetChannelLevel(0), 0.0f);
    EXPECT_EQ(drawing->separation, 0xFFu);
    EXPECT_TRUE(Invalid());
    EXPECT_EQ(meter->SetBarColor(static_cast<COLORREF>(-1)), 0xFFu);  // reads only
    EXPECT_EQ(meter->SetBarColor(0xAA), 0xFFu);
    EXPECT_EQ(drawing->separation, 0xAAu);

    meter->SetHighLow(1, 2, 3, -5, -60);
    EXPECT_EQ(drawing->log.back(), "highlow 1 2 3");
    EXPECT_EQ(meter->GetHighLevel(), -5);
    EXPECT_EQ(meter->GetLowLevel(), -60);
}

TEST_F(PeakMeter, ApplyTemplateCreatesAndSetsTheMeterUpInOrder) {
    meter = std::make_unique<CQZ_PeakMeterCtrl>();
    EXPECT_EQ(meter->ApplyTemplate(nullptr, 9, nullptr), 0);
    auto fake = std::make_unique<FakeMeterDrawing>();
    drawing = fake.get();
    meter->SetDrawingObject(std::move(fake));
    QZPeakMeterDesign d;
    EXPECT_EQ(meter->ApplyTemplate(&parent, 9, nullptr), 0);
    d.options = QZPM_OPT_CREATE | QZPM_OPT_INIT | QZPM_OPT_SETBARS | QZPM_OPT_HIGHLOWPOS | QZPM_OPT_RECOILPARAMETERS;
    d.designer[0] = WS_CHILD | WS_VISIBLE;
    d.designer[1] = 10;
    d.designer[2] = 10;
    d.designer[3] = 60;  // 50 wide
    d.designer[4] = 20;  // 10 high
    d.flags = QZP_HORIZONTAL | QZP_TIMED_RECOIL;
    d.range = 0.0f;  // keeps the meter's range
    d.background = &background;
    d.led = &led;
    d.barCount = 2;
    d.barThickness = 4;
    d.highLevel = -3;
    d.recoilAccelerationPeak = 500;
    ASSERT_EQ(meter->ApplyTemplate(&parent, 9, &d), 1);
    EXPECT_EQ(drawing->log, (std::vector<std::string>{"part 0", "part 1", "length 50", "bars 10 1", "channel 0 4 0 0",
                                                      "channel 1 4 0 0", "highlow 0 0 0"}));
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
