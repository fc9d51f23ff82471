/*
 * Exercises peak meters in their bar, block, decibel, falling, scaled and needle forms, checking
 * both the numbers they report and the pixels they draw. A fixture test writes a small skin
 * section, creates a meter from it under an owner window, sets levels and reads back the lit
 * length or a screen pixel. The two source pictures encode their own coordinates and differ in
 * red, so one pixel tells which picture it came from and from which place. Falling is timer
 * driven, so tests advance the clock by hand and pump messages before looking. The value-to-pixel
 * scale is also tested by itself, with no window.
 */
#include "gui/Spindo/rv_peak_meter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/video/bitmaps/cdib.h"
#include "gui/Spindo/tests/kit_test_support.h"
#include "gui/Spindo/tests/skin_fixture.h"
#include "platform/afx/app.h"

namespace {

using spindo_test::Pump;

// A 24-bit picture whose pixel (x, y) from the top is (x, y, red) as blue, green, red.
std::unique_ptr<CDIB> Picture(int width, int height, uint8_t red) {
    auto picture = std::make_unique<CDIB>();
    EXPECT_TRUE(picture->Create(width, height, 24, 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = picture->GetPixelAddress(x, y);
            // Column and row are stored in one byte each, so a picture larger than 256 either way
            // would repeat its coordinates. The fixture's 250 x 150 stays below that.
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = red;
        }
    return picture;
}

// The red byte is the only thing that separates the two pictures at equal coordinates, so these
// values must stay different.
constexpr uint8_t kUnlitRed = 0x40, kLitRed = 0xC0;

// Owns the pictures, the owner window and the meter under test, and records message box texts
// instead of showing them. Meters made as locals inside a test are destroyed when its body ends,
// which is before TearDown destroys the owner window.
class MeterTest : public spindo_test::SkinFixture {
protected:
    void SetUp() override {
        SkinFixture::SetUp();
        ASSERT_TRUE(owner_.Make());
        background_ = Picture(250, 150, kUnlitRed);
        lit_ = Picture(250, 150, kLitRed);
        // Answering IDOK at once keeps a refused rectangle from blocking the test, and the stored
        // text lets the test check what was reported.
        AfxSetMessageBoxHandler([this](const char* text, UINT, UINT) {
            boxes_.emplace_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        // The handler captures this fixture, so it has to be removed before the fixture goes away.
        AfxSetMessageBoxHandler({});
        // The meters are children of the owner window and go first, while their parent still
        // exists.
        meter_.reset();
        scaled_.reset();
        owner_.DestroyWindow();
        SkinFixture::TearDown();
    }
    // A meter at the skin rectangle (client position left-4, top-4).
    void Make(const std::string& skin, uint32_t flags, int maximum) {
        WriteSkin("[Win]\n" + skin);
        // A test may call Make repeatedly; the assignment destroys the previous meter, so each
        // case starts with fresh state. A failed ASSERT here leaves only Make, not the calling
        // test.
        meter_ = std::make_unique<RV_PeakMeterCtrl>();
        ASSERT_TRUE(CreatePeakMeterFromSkin(*meter_, "rcMeter", 5, maximum, flags, &owner_, "Win", background_.get(),
                                            lit_.get(), nullptr));
        Pump();
    }
    // The red byte of the meter's pixel as shown on screen.
    int RedAt(CWnd& control, int x, int y) {
        // Pending invalidation is painted first; otherwise GetPixel would read what was on screen
        // before the last level change.
        UpdateWindow(control.GetSafeHwnd());
        HDC dc = GetDC(control.GetSafeHwnd());
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(control.GetSafeHwnd(), dc);
        // A COLORREF keeps red in its lowest byte, green in the next and blue in the third.
        return static_cast<int>(c & 0xFF);
    }
    COLORREF PixelAt(CWnd& control, int x, int y) {
        UpdateWindow(control.GetSafeHwnd());
        HDC dc = GetDC(control.GetSafeHwnd());
        const COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(control.GetSafeHwnd(), dc);
        return c;
    }
    // Advancing the clock makes a timer due, and pumping delivers it. One call with the meter's
    // interval gives one falling step: 80 ms for bars and 50 ms for the needle in these tests.
    void Tick(int ms) {
        plat::clock::Advance(ms);
        Pump();
    }

    spindo_test::ScopedKitInput input_;
    spindo_test::RecordingOwner owner_;
    std::unique_ptr<CDIB> background_, lit_;
    std::unique_ptr<RV_PeakMeterCtrl> meter_;
    std::unique_ptr<CScaledPeakMeter> scaled_;
    std::vector<std::string> boxes_;
};

// On a 200-pixel bar, level 500 of 1000 is 100 pixels. With 10 blocks of 20 pixels that is already
// a boundary, yet the bar goes on to the following one, 120. The vertical case has 4 blocks of 25
// pixels: level 100 gives 10 pixels, raised to 25. In decibels, level 100 is -20 dB and lights 120
// of 200, which fits a floor of -50 dB; level 1 is -60 dB and lights nothing.
TEST_F(MeterTest, LevelsLightTheirLengthLinearInBlocksAndInDecibels) {
    struct Case {
        const char* name;
        uint32_t flags;
        const char* blocks;
        int level;
        int lit;
    };
    const Case cases[] = {
        {"linear half", kMeterHorizontal, "", 500, 100},
        {"linear full", kMeterHorizontal, "", 1000, 200},
        {"blocks raise to the next boundary", kMeterHorizontal | kMeterBlocks, "rcMeterBlocks=10\n", 500, 120},
        {"blocks without the flag are not taken", kMeterHorizontal, "rcMeterBlocks=10\n", 500, 100},
        {"decibel silence", kMeterHorizontal | kMeterDecibel, "", 0, 0},
        {"decibel -20 dB lights 60 per cent", kMeterHorizontal | kMeterDecibel, "", 100, 120},
        {"decibel far below the floor", kMeterHorizontal | kMeterDecibel, "", 1, 0},
        {"vertical uses the height", kMeterBlocks, "rcMeterBlocks=4\n", 100, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool vertical = (c.flags & kMeterHorizontal) == 0;
        Make(std::string(vertical ? "rcMeter=4,4,24,104\n" : "rcMeter=4,4,204,24\n") + c.blocks, c.flags, 1000);
        EXPECT_EQ(meter_->BarLength(), vertical ? 100 : 200);
        meter_->SetLevel(c.level);
        EXPECT_EQ(meter_->LitLength(), c.lit);
    }
    // The rectangles used here fit inside the 250 x 150 pictures, so no case may report a wrong
    // one.
    EXPECT_TRUE(boxes_.empty());
}

// At level 500 half of the bar is lit, and the probes lie well inside each half: a reversed
// 200-pixel bar lights 100 to 199, so x 190 is lit and x 50 is not. A vertical bar without the
// reversed flag grows from the bottom, so y 90 of 100 is lit.
TEST_F(MeterTest, PaintsLitAndUnlitPicturesFromEachEnd) {
    struct Case {
        const char* name;
        uint32_t flags;
        int x, y;        // a pixel inside the lit part at level 500 of 1000
        int ux, uy;      // one in the unlit part
    };
    const Case cases[] = {
        {"left to right", kMeterHorizontal, 10, 5, 150, 5},
        {"reversed from the right", kMeterHorizontal | kMeterReversed, 190, 5, 50, 5},
        {"bottom up", 0, 5, 90, 5, 10},
        {"reversed from the top", kMeterReversed, 5, 10, 5, 90},
        {"centred from the middle", kMeterHorizontal | kMeterCentred, 60, 5, 190, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool vertical = (c.flags & kMeterHorizontal) == 0;
        // Horizontal 200 x 20, vertical 20 x 100, cut at skin 14,24.
        Make(vertical ? "rcMeter=14,24,34,124\n" : "rcMeter=14,24,214,44\n", c.flags, 1000);
        meter_->SetLevel(500);
        // Level 300 of 1000 on 200 pixels ends at x 60, so the probe at 60 is the first lit column
        // and catches an error of one pixel.
        if ((c.flags & kMeterCentred) != 0) meter_->SetLevel(300);  // lights 60..100 around the centre 100
        Pump();
        const COLORREF lit = PixelAt(*meter_, c.x, c.y);
        // The offsets hold whichever end the bar grows from: the lit picture is uncovered in
        // place, not shifted to where the lit part starts. For the reversed case, x 190 must show
        // picture column 204.
        EXPECT_EQ(lit & 0xFF, kLitRed);
        // Cut from the same place of the skin as the control's rectangle.
        EXPECT_EQ((lit >> 16) & 0xFF, static_cast<COLORREF>(14 + c.x));
        EXPECT_EQ((lit >> 8) & 0xFF, static_cast<COLORREF>(24 + c.y));
        EXPECT_EQ(RedAt(*meter_, c.ux, c.uy), kUnlitRed);
    }
}

// Five per cent of the 200-pixel bar is 10 pixels, so the first tick takes 200 to 190. Level 500
// would be 100 pixels and must not cut the fall short.
TEST_F(MeterTest, FallingReleaseDropsFivePercentPerTickAndIgnoresLowerLevels) {
    Make("rcMeter=4,4,204,24\n", kMeterHorizontal | kMeterFalling, 1000);
    EXPECT_EQ(meter_->TimerId(), 1);
    meter_->SetLevel(1000);
    EXPECT_EQ(meter_->LitLength(), 200);
    Tick(80);
    EXPECT_EQ(meter_->LitLength(), 190);
    meter_->SetLevel(500);  // lower than lit: nothing changes
    EXPECT_EQ(meter_->LitLength(), 190);
    Tick(80);
    EXPECT_EQ(meter_->LitLength(), 180);
    EXPECT_EQ(RedAt(*meter_, 175, 5), kLitRed);
    EXPECT_EQ(RedAt(*meter_, 185, 5), kUnlitRed);  // the fallen part repainted unlit
    // From 180, 18 ticks reach zero; the extra ones check that the length stops there and does not
    // go negative.
    for (int i = 0; i < 30; ++i) Tick(80);
    EXPECT_EQ(meter_->LitLength(), 0);
    // Once the bar is down, the same level that was ignored before is higher than the lit length
    // and is taken.
    meter_->SetLevel(500);
    EXPECT_EQ(meter_->LitLength(), 100);
}

TEST_F(MeterTest, FallingBlocksReachZero) {
    // 8 blocks of 25 pixels, a 10-pixel tick: raising each tick back to the
    // block above would hold the bar; it falls a block at a time instead.
    Make("rcMeter=4,4,204,24\nrcMeterBlocks=8\n", kMeterHorizontal | kMeterFalling | kMeterBlocks, 200);
    // Level 130 of 200 is 130 pixels, which lies in the sixth block and is raised to 150.
    meter_->SetLevel(130);
    EXPECT_EQ(meter_->LitLength(), 150);
    std::vector<int> seen;
    // The limit of 20 ticks turns a bar that never falls into a failed comparison instead of an
    // endless loop.
    for (int i = 0; i < 20 && meter_->LitLength() > 0; ++i) {
        Tick(80);
        seen.push_back(meter_->LitLength());
    }
    EXPECT_EQ(seen, (std::vector<int>{125, 100, 75, 50, 25, 0}));
}

TEST_F(MeterTest, ResizingScalesTheLitLength) {
    Make("rcMeter=4,4,204,24\n", kMeterHorizontal, 1000);
    meter_->SetLevel(500);
    ::SetWindowPos(meter_->GetSafeHwnd(), nullptr, 0, 0, 100, 20, SWP_NOZORDER | SWP_NOMOVE);
    // The lit length follows the new size without another SetLevel: 100 of 200 pixels becomes 50
    // of 100.
    EXPECT_EQ(meter_->BarLength(), 100);
    EXPECT_EQ(meter_->LitLength(), 50);
}

TEST_F(MeterTest, BadSourceRectangleOrMissingPicturesLeaveAWorkingMeter) {
    // Beyond the 250 x 150 picture: the box names the rectangle, a 10 x 10 cut is used.
    Make("rcMeter=204,4,304,24\n", kMeterHorizontal, 1000);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0], "Wrong Peakmeter: 204,4,304,24");
    EXPECT_TRUE(meter_->HasPictures());
    meter_->SetLevel(1000);
    // Only the picture cut is replaced; the window keeps the skin's width of 100 pixels, so full
    // level lights all of it. The probe at 5,5 lies inside the 10 x 10 cut.
    EXPECT_EQ(meter_->LitLength(), 100);
    EXPECT_EQ(RedAt(*meter_, 5, 5), kLitRed);
    // A rectangle turned inside out is refused the same way.
    boxes_.clear();
    Make("rcMeter=104,4,4,24\n", kMeterHorizontal, 1000);
    EXPECT_EQ(boxes_, (std::vector<std::string>{"Wrong Peakmeter: 104,4,4,24"}));
    // Without pictures the meter stays bare and still takes levels and paints.
    WriteSkin("[Win]\nrcMeter=4,4,204,24\n");
    RV_PeakMeterCtrl bare;
    ASSERT_TRUE(CreatePeakMeterFromSkin(bare, "rcMeter", 6, 1000, kMeterHorizontal, &owner_, "Win", nullptr, nullptr,
                                        nullptr));
    EXPECT_FALSE(bare.HasPictures());
    bare.SetLevel(500);
    // Forces a paint at a nonzero level, so the drawing code really runs without pictures.
    UpdateWindow(bare.GetSafeHwnd());
    // A missing placement key makes no meter.
    RV_PeakMeterCtrl unplaced;
    EXPECT_FALSE(CreatePeakMeterFromSkin(unplaced, "rcNone", 7, 1000, kMeterHorizontal, &owner_, "Win",
                                         background_.get(), lit_.get(), nullptr));
}

TEST(MeterScale, MapsValuesAlongTheMeterAndExtendsItsEnds) {
    CScale scale;
    scale.SetPixelRange(0, 100);
    EXPECT_FALSE(scale.IsValid());
    EXPECT_EQ(scale.ValueToPixel(3.0f), 0);  // no points: no pixel
    const int32_t pixels[] = {0, 50, 100};
    const float values[] = {-60, -20, 0};
    scale.SetPoints(pixels, values, 3, 1);
    ASSERT_TRUE(scale.IsValid());
    EXPECT_EQ(scale.Pixels(), (std::vector<int32_t>{100, 50, 0}));  // high to low
    // Values between two points are interpolated: -40 is half way from -60 to -20 and so lands
    // half way from pixel 0 to 50. Values outside the points, such as -80 and 5, stop at the end
    // pixels.
    for (auto [value, pixel] : std::vector<std::pair<float, int>>{{-20, 50}, {-40, 25}, {-80, 0}, {5, 100}, {0, 100}, {-60, 0}})
        EXPECT_EQ(scale.ValueToPixel(value), pixel) << value;

    // Points short of both ends: the end segments extend to 0 and 100.
    CScale shortScale;
    shortScale.SetPixelRange(0, 100);
    const int32_t inner[] = {10, 50};
    const float innerValues[] = {-40, -20};
    // The segment rises 20 over 40 pixels, or 0.5 per pixel. Ten pixels down from -40 gives -45 at
    // pixel 0, and fifty up from -20 gives 5 at pixel 100. Both ends are added as new points, so
    // two points become four.
    shortScale.SetPoints(inner, innerValues, 2, 1);
    EXPECT_FLOAT_EQ(shortScale.LowestValue(), -45.0f);
    EXPECT_FLOAT_EQ(shortScale.HighestValue(), 5.0f);
    EXPECT_EQ(shortScale.Pixels(), (std::vector<int32_t>{100, 50, 10, 0}));
    EXPECT_EQ(shortScale.ValueToPixel(5), 100);
    EXPECT_EQ(shortScale.ValueToPixel(-45), 0);
    EXPECT_EQ(shortScale.ValueToPixel(-30), 30);

    // Points beyond the range: the end points move onto it.
    CScale wide;
    wide.SetPixelRange(0, 100);
    const int32_t outer[] = {-100, 200};
    const float outerValues[] = {0, 30};
    // The slope is 30 over 300 pixels, or 0.1 per pixel, which gives 10 at pixel 0 and 20 at pixel
    // 100. The outer points are replaced, so the count stays two.
    wide.SetPoints(outer, outerValues, 2, 1);
    EXPECT_EQ(wide.Pixels(), (std::vector<int32_t>{100, 0}));
    EXPECT_FLOAT_EQ(wide.LowestValue(), 10.0f);
    EXPECT_FLOAT_EQ(wide.HighestValue(), 20.0f);

    // Values that fall as pixels rise still clamp within what they cover.
    CScale falling;
    falling.SetPixelRange(0, 100);
    const int32_t fp[] = {0, 100};
    const float fv[] = {10, -10};
    // Clamping has to go by value, not by pixel order: -50 is below the lowest value, -10, which
    // sits at pixel 100.
    falling.SetPoints(fp, fv, 2, 1);
    EXPECT_EQ(falling.ValueToPixel(0), 50);
    EXPECT_EQ(falling.ValueToPixel(-50), 100);
    EXPECT_EQ(falling.ValueToPixel(50), 0);

    // One point maps everything to its pixel.
    CScale single;
    single.SetPixelRange(0, 100);
    const int32_t one[] = {40};
    const float oneValue[] = {7};
    // A single point has no slope to extend, so the ends of the pixel range are not reached.
    single.SetPoints(one, oneValue, 1, 1);
    EXPECT_EQ(single.ValueToPixel(-1000), 40);
    EXPECT_EQ(single.ValueToPixel(1000), 40);
}

// Scale entries give skin coordinates, not pixels of the meter: with the left edge at 10, x 60
// becomes pixel 50. Without a named scale the keys are the placement key followed by Scale_ and a
// number from 0. VUScale_3 is absent, so VUScale_4 is not read.
TEST_F(MeterTest, ScaledMeterPlacesSkinValuesWhereTheSkinPrintsThem) {
    WriteSkin(
        "[Win]\nVU=10,30,110,40\nVUScale_0=10,-60\nVUScale_1=60,-20\nVUScale_2=110,0\nVUScale_4=200,99\n"
        "VUBlocks=5\n");
    scaled_ = std::make_unique<CScaledPeakMeter>();
    ASSERT_TRUE(scaled_->CreateFromSkin("VU", 3, kMeterBlocks, &owner_, "Win", background_.get(), lit_.get(),
                                        nullptr, nullptr, nullptr));
    ASSERT_TRUE(scaled_->IsValid());
    EXPECT_EQ(scaled_->Pixels().size(), 3u);  // reading stops at the first missing key
    EXPECT_EQ(scaled_->BarLength(), 100);     // horizontal: wider than high
    EXPECT_EQ(scaled_->Blocks(), 5);
    EXPECT_EQ(scaled_->ValueToPixel(-20), 50);
    EXPECT_EQ(scaled_->ValueToPixel(-40), 25);
    EXPECT_EQ(scaled_->ValueToPixel(-80), 0);
    EXPECT_EQ(scaled_->ValueToPixel(5), 100);
    scaled_->SetValue(-40);  // pixel 25, raised to the block boundary 40
    EXPECT_EQ(scaled_->LitLength(), 40);

    // A named scale and a vertical meter measured from its bottom edge.
    WriteSkin("[Win]\nrcPk=10,20,20,120\nLevels_0=120,-50\nLevels_1=20,0\n");
    CScaledPeakMeter vertical;
    // The horizontal flag is passed on purpose: the rectangle is 10 wide and 100 high, and its
    // shape decides the direction. Skin y 120 is the bottom edge and becomes pixel 0, y 20 becomes
    // pixel 100, so -25 lies at 50.
    ASSERT_TRUE(vertical.CreateFromSkin("rcPk", 4, kMeterHorizontal | kMeterNamedScale, &owner_, "Win",
                                        background_.get(), lit_.get(), nullptr, "Levels", nullptr));
    EXPECT_EQ(vertical.BarLength(), 100);
    EXPECT_EQ(vertical.ValueToPixel(-25), 50);
    vertical.SetValue(-25);
    EXPECT_EQ(vertical.LitLength(), 50);
    EXPECT_EQ(vertical.Blocks(), -1);
}

TEST_F(MeterTest, ScaledMeterWithoutOrWithHostileScaleKeepsItsLevel) {
    WriteSkin("[Win]\nrcVU=10,30,110,40\n");
    CScaledPeakMeter none;
    ASSERT_TRUE(none.CreateFromSkin("rcVU", 3, 0, &owner_, "Win", background_.get(), lit_.get(), nullptr, nullptr,
                                    nullptr));
    // Creation succeeds without any scale, but no value can be placed, so SetValue leaves the bar
    // dark.
    EXPECT_FALSE(none.IsValid());
    none.SetValue(-10);
    EXPECT_EQ(none.LitLength(), 0);

    WriteSkin("[Win]\nrcVU=10,30,110,40\nrcVUScale_0=-99999999999,99999999999\nrcVUScale_1=99999999999,-5\n"
              "rcVUScale_2=x,y\n");
    CScaledPeakMeter hostile;
    ASSERT_TRUE(hostile.CreateFromSkin("rcVU", 3, 0, &owner_, "Win", background_.get(), lit_.get(), nullptr, nullptr,
                                       nullptr));
    // The skin numbers exceed 32 bits and one entry is not numeric, so no exact length is
    // expected. What must hold for extreme values too is that the lit length stays within the
    // 100-pixel bar.
    for (float v : {-1e30f, -5.0f, 0.0f, 1e30f}) {
        hostile.SetValue(v);
        EXPECT_GE(hostile.LitLength(), 0);
        EXPECT_LE(hostile.LitLength(), 100);
    }
}

TEST_F(MeterTest, NeedleSwingsOverTheDialAndFallsBackSlowly) {
    // The results fit a scale linear in decibels below 1000 with its floor at -30 dB: -15 dB is
    // half way and gives 128, while level 1 is -60 dB and is held at 0.
    EXPECT_EQ(NeedleIndex(1, 3.0f), 0);
    EXPECT_EQ(NeedleIndex(1000, 3.0f), 256);
    EXPECT_EQ(NeedleIndex(178, 3.0f), 128);  // -15 dB

    WriteSkin("[Win]\nrcDial=4,4,104,64\n");
    meter_ = std::make_unique<RV_PeakMeterCtrl>();
    ASSERT_TRUE(CreatePeakMeterFromSkin(*meter_, "rcDial", 8, 1000, kMeterNeedle, &owner_, "Win", background_.get(),
                                        nullptr, nullptr));
    // The dial's outer arc ends at y 50 of its 100 x 60 picture; the inner
    // arc starts at x 30 and its top is at y 40.
    meter_->Setup(8, 1000, background_.get(), nullptr, kMeterNeedle, 0, 0, 100, 60, 0, 50, 30, 40);
    EXPECT_EQ(meter_->TimerId(), 1);
    EXPECT_EQ(meter_->NeedleOuter(0).x, 0);
    EXPECT_EQ(meter_->NeedleOuter(0).y, 50);
    EXPECT_EQ(meter_->NeedleInner(0).x, 30);
    EXPECT_EQ(meter_->NeedleInner(0).y, 60);
    // The tolerance of a pixel or two allows for rounding of the computed arc points.
    EXPECT_NEAR(meter_->NeedleOuter(128).x, 50, 1);  // straight up
    EXPECT_EQ(meter_->NeedleOuter(128).y, 0);
    EXPECT_NEAR(meter_->NeedleInner(128).x, 50, 1);
    EXPECT_EQ(meter_->NeedleInner(128).y, 40);
    EXPECT_NEAR(meter_->NeedleOuter(255).x + meter_->NeedleOuter(0).x, 100, 2);  // symmetric sweep
    EXPECT_NEAR(meter_->NeedleOuter(255).y, 50, 2);

    meter_->SetLevel(1000);
    // Full level gives index 256, one past the 255 used to look up the end point; the needle is
    // expected at 255.
    EXPECT_EQ(PixelAt(*meter_, meter_->NeedleOuter(255).x, meter_->NeedleOuter(255).y), 0xFFFFFFu);
    EXPECT_EQ(meter_->HeldNeedleIndex(), 256);
    meter_->SetLevel(5000);  // above the maximum: ignored
    EXPECT_EQ(meter_->RawNeedleLevel(), 1000);
    meter_->SetLevel(1);
    Tick(50);
    // The needle drops 5 index steps per 50 ms tick, from 256 to 251, although the level itself
    // fell to 1 at once.
    EXPECT_EQ(meter_->HeldNeedleIndex(), 251);
    meter_->Invalidate(FALSE);
    UpdateWindow(meter_->GetSafeHwnd());
    // Still held: the needle shows 251, not index 0.
    EXPECT_EQ(PixelAt(*meter_, meter_->NeedleOuter(251).x, meter_->NeedleOuter(251).y), 0xFFFFFFu);
    EXPECT_NE(PixelAt(*meter_, meter_->NeedleOuter(0).x, meter_->NeedleOuter(0).y), 0xFFFFFFu);
    // From 251, 51 ticks of 5 steps are enough to reach 0, so 60 leave a margin.
    for (int i = 0; i < 60; ++i) Tick(50);
    meter_->Invalidate(FALSE);
    UpdateWindow(meter_->GetSafeHwnd());
    EXPECT_EQ(meter_->HeldNeedleIndex(), 0);  // fallen all the way: the raw level 1 shows index 0
    // This is the outer point of index 0, which was checked above not to be white while the needle
    // was still falling.
    EXPECT_EQ(PixelAt(*meter_, 0, 50), 0xFFFFFFu);
}

// Here Setup is not called with arc positions after creation, so the needle has no dial geometry
// from the test. Setting a level and painting must still work, and the index is independent of the
// geometry.
TEST_F(MeterTest, NeedleFromTheSkinWithoutGeometryStaysSafe) {
    Make("rcMeter=4,4,104,64\n", kMeterNeedle, 1000);
    meter_->SetLevel(1000);
    UpdateWindow(meter_->GetSafeHwnd());
    EXPECT_EQ(meter_->HeldNeedleIndex(), 256);
}

}  // namespace
