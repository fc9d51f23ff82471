// The level meter's drawing object with a test owner that is a meter (it
// offers the levels, range, dB bounds and knees the object reads) and paints
// by the drawing-object rules into a real render context. Pictures are
// compared with goldens laid out from rectangles in the test.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "gui/controls/control_base.h"
#include "gui/drawing/objects/peak_meter_drawing.h"
#include "gui/drawing/objects/tests/render_context_test_support.h"
#include "gui/rendering/memory_render_context.h"
#include "platform/gdi/gdi.h"

namespace peak_meter_drawing_test {

// A meter without a window: its size, style and levels are plain members.
class TestMeter : public CQZ_ControlBase, public IQZPeakMeterLevels {
public:
    CQZSize<int> size{60, 20};
    uint32_t style = QZP_HORIZONTAL;
    int channels = 1;
    tagsQZPMBAR records[kPeakMeterChannels]{};
    float range = 1.0f, lower = -50.0f, upper = 0.0f;
    int high = -10, low = -70;

    CQZSize<int> GetSize() const override { return size; }
    uint32_t GetDesignStyle() const override { return style; }
    int GetChannelCount() const override { return channels; }
    const tagsQZPMBAR* GetChannelRecords() const override { return records; }
    float GetMeterRange() const override { return range; }
    float GetLowerDisplayLevel() const override { return lower; }
    float GetUpperDisplayLevel() const override { return upper; }
    int GetHighLevel() const override { return high; }
    int GetLowLevel() const override { return low; }
};

// A control that is no meter.
class PlainControl : public CQZ_ControlBase {
public:
    CQZSize<int> GetSize() const override { return CQZSize<int>{60, 20}; }
    uint32_t GetDesignStyle() const override { return QZP_HORIZONTAL; }
};

using render_context_test_support::Px;

// A 24-bit picture whose pixel at (x, y) (rows from the top) is colour(x, y).
template <typename F>
SmartPointer<CQZ_DIB> Picture(int w, int h, F colour) {
    SmartPointer<CQZ_DIB> dib(new CQZ_DIB);
    EXPECT_NE(dib->CreateFromParams(w, h, 24, 0), 0);
    const bool bottomUp = dib->GetHeight() > 0;
    for (int y = 0; y < h; ++y) {
        uint8_t* row = dib->GetBits() + (bottomUp ? h - 1 - y : y) * dib->GetStride();
        for (int x = 0; x < w; ++x) {
            const COLORREF c = colour(x, y);
            row[3 * x] = static_cast<uint8_t>(c >> 16);
            row[3 * x + 1] = static_cast<uint8_t>(c >> 8);
            row[3 * x + 2] = static_cast<uint8_t>(c);
        }
    }
    return dib;
}

COLORREF Unlit(int x, int y) { return RGB(x * 4, y * 10, 50); }
COLORREF Lit(int x, int y) { return RGB(200, y * 10, x * 4); }

class PeakMeterDrawing : public ::testing::Test {
protected:
    TestMeter meter;
    CQZ_PeakMeterCtrlGUIBase drawing;
    CQZControlRC context;

    // The context filled with a colour the meter never paints by itself.
    void Prefill(COLORREF colour) {
        render_context_test_support::Prefill(context, meter.size.cx, meter.size.cy, colour);
    }
    void Paint(CQZ_ControlBase& owner) {
        context.BeginDraw(nullptr);
        drawing.ShowNormal(context, owner);
        context.EndDraw();
    }
    std::vector<uint32_t> Shown() const {
        return render_context_test_support::Pixels(context, meter.size.cx, meter.size.cy);
    }
    // A golden of the meter's size, filled by rectangles in order.
    struct Golden {
        int cx, cy;
        std::vector<uint32_t> px;
        Golden(int w, int h, COLORREF fill) : cx(w), cy(h), px(static_cast<size_t>(w * h), Px(fill)) {}
        template <typename F>
        void Put(RECT r, F colour) {
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) px[static_cast<size_t>(y * cx + x)] = Px(colour(x, y));
        }
        void Put(RECT r, COLORREF c) { Put(r, [c](int, int) { return c; }); }
    };
    static void ExpectSame(const std::vector<uint32_t>& shown, const Golden& golden) {
        ASSERT_EQ(shown.size(), golden.px.size());
        int wrong = 0;
        for (size_t i = 0; i < shown.size(); ++i) {
            if (shown[i] == golden.px[i]) continue;
            if (++wrong <= 5)
                ADD_FAILURE() << "pixel " << i % golden.cx << ", " << i / golden.cx << ": " << std::hex << shown[i]
                              << " instead of " << golden.px[i];
        }
        EXPECT_EQ(wrong, 0);
    }
};

// --- level to pixels ---

struct MappingCase {
    float level;
    int pixels;
};

void ExpectMapping(CQZ_PeakMeterCtrlGUIBase& drawing, TestMeter& meter, const std::vector<MappingCase>& cases) {
    for (const MappingCase& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(drawing.LevelToPixels(c.level, meter), c.pixels);
    }
}

TEST_F(PeakMeterDrawing, LinearLevelsFillTheSpanAndOnlyLevelsAboveTheMaximumReachTheOverload) {
    drawing.SetLength(100);
    drawing.SetOverloadLength(10);  // span 90
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ExpectMapping(drawing, meter,
                  {{-0.5f, 0}, {0.0f, 0}, {0.5f, 45}, {1.0f, 90}, {1.05f, 94}, {1.1f, 99}, {1.2f, 100}, {5.0f, 100},
                   {nan, 0}, {std::numeric_limits<float>::infinity(), 0}});
    // A range of 0 counts as 1; another range scales.
    meter.range = 0.0f;
    ExpectMapping(drawing, meter, {{0.5f, 45}});
    meter.range = 60.0f;
    drawing.SetOverloadLength(0);
    ExpectMapping(drawing, meter, {{30.0f, 50}, {60.0f, 100}, {75.0f, 100}});
}

TEST_F(PeakMeterDrawing, LogarithmicLevelsRunBetweenTheDbBoundsAndNeverIntoTheOverload) {
    meter.style = QZP_HORIZONTAL | QZP_LOGARITHMIC;
    drawing.SetLength(100);
    // -50 .. 0 dB: 0.5 is -6.02 dB (87.96 %), 0.25 is -12.04 dB (75.9 %).
    ExpectMapping(drawing, meter,
                  {{0.0f, 0}, {-1.0f, 0}, {0.001f, 0}, {0.25f, 75}, {0.5f, 87}, {1.0f, 100}, {2.0f, 100}});
    drawing.SetOverloadLength(10);
    ExpectMapping(drawing, meter, {{1.0f, 90}, {2.0f, 90}});
    // An empty dB range gives no length rather than a division by zero.
    meter.lower = meter.upper = 0.0f;
    ExpectMapping(drawing, meter, {{0.5f, 0}, {1.0f, 0}});
}

TEST_F(PeakMeterDrawing, SamplePeakLevelsBendAtTheKnees) {
    meter.style = QZP_HORIZONTAL | QZP_SAMPEAK;
    meter.range = 100.0f;  // knees at -10 and -70 below full scale
    drawing.SetLength(100);
    // Without knee offsets the knees land at 10 % (level 30) and 70 % (level 90).
    ExpectMapping(drawing, meter,
                  {{0.0f, 0}, {15.0f, 5}, {30.0f, 10}, {60.0f, 40}, {90.0f, 70}, {95.0f, 85}, {100.0f, 100},
                   {110.0f, 100}});
    // With an overload length of 10 the knees follow the span; above full
    // scale the overload is reached.
    drawing.SetOverloadLength(10);
    ExpectMapping(drawing, meter, {{30.0f, 9}, {90.0f, 63}, {100.0f, 90}, {105.0f, 94}, {150.0f, 100}});
    // Knee offsets count back from the meter's end.
    drawing.SetOverloadLength(0);
    drawing.SetUpperKneeOffset(20);
    drawing.SetLowerKneeOffset(80);
    ExpectMapping(drawing, meter, {{30.0f, 20}, {90.0f, 80}});
    // A lower knee at or below the whole range leaves no lowest segment.
    meter.low = -200;
    ExpectMapping(drawing, meter, {{0.0f, 0}, {100.0f, 100}});
}

// --- layout ---

TEST_F(PeakMeterDrawing, SharesLayOutOneToFourteenChannelsAcrossTheMeter) {
    meter.size = CQZSize<int>{100, 50};  // horizontal: 50 across
    meter.style = 0;                     // vertical: 100 across
    struct Case {
        int count;
        int width, last;  // each channel's width and the stretched last one's
    };
    for (const Case c : {Case{1, 100, 100}, Case{2, 50, 50}, Case{7, 14, 16}, Case{14, 7, 9}}) {
        SCOPED_TRACE(c.count);
        CQZ_PeakMeterCtrlGUIBase fresh;
        for (int ch = 0; ch < c.count; ++ch) fresh.SetBarShare(ch, 100.0f / c.count, c.count, &meter);
        for (int ch = 0; ch < c.count; ++ch) {
            EXPECT_EQ(fresh.GetBars()[ch].position, ch * c.width);
            EXPECT_EQ(fresh.GetBars()[ch].width, ch == c.count - 1 ? c.last : c.width);
        }
        EXPECT_EQ(fresh.GetBars()[c.count - 1].position + fresh.GetBars()[c.count - 1].width, 100);
    }

    // With a gap and a first offset (set by SetBar): the space is what is left
    // after them; the last share reaches the far edge.
    CQZ_PeakMeterCtrlGUIBase gapped;
    gapped.SetBar(0, 0, 2, 3);
    gapped.SetBarShare(0, 50.0f, 2, &meter);
    gapped.SetBarShare(1, 50.0f, 2, &meter);
    EXPECT_EQ(gapped.GetBars()[0].position, 3);
    EXPECT_EQ(gapped.GetBars()[0].width, 49);  // (100 - 3 + 2) / 2
    EXPECT_EQ(gapped.GetBars()[1].position, 54);
    EXPECT_EQ(gapped.GetBars()[1].width, 46);

    // A positive share is never 0 wide; channels outside the count, or without
    // a control, change nothing.
    CQZ_PeakMeterCtrlGUIBase thin;
    thin.SetBarShare(0, 0.5f, 3, &meter);
    EXPECT_EQ(thin.GetBars()[0].width, 1);
    thin.SetBarShare(3, 50.0f, 3, &meter);
    thin.SetBarShare(-1, 50.0f, 3, &meter);
    thin.SetBarShare(1, 50.0f, 3, nullptr);
    EXPECT_EQ(thin.GetBars()[1].width, 0);
    EXPECT_EQ(thin.GetBars()[3].width, 0);

    // Fixed bars: each channel at channel × (width + gap) + first offset, white.
    CQZ_PeakMeterCtrlGUIBase fixed;
    for (int ch = 0; ch < kPeakMeterChannels; ++ch) fixed.SetBar(ch, 5, 1, ch == 0 ? 2 : -1);
    for (int ch = 0; ch < kPeakMeterChannels; ++ch) {
        EXPECT_EQ(fixed.GetBarPosition(ch), ch * 6 + 2);
        EXPECT_EQ(fixed.GetBars()[ch].width, 5);
        EXPECT_EQ(fixed.GetBars()[ch].color, (RGBAColor<short>{255, 255, 255, 0}));
    }
    fixed.SetBar(14, 5, 1, 0);  // ignored
    EXPECT_EQ(fixed.GetBarPosition(14), 0);
}

TEST_F(PeakMeterDrawing, TheUpdateRectangleCoversTheChangedPartOfTheChannelsBand) {
    meter.size = CQZSize<int>{40, 100};
    drawing.SetBar(1, 8, 2, 0);  // across 10..18
    struct Case {
        uint32_t style;
        RECT expected;
    };
    const Case cases[] = {
        {0, {10, 50, 18, 70}},                                 // vertical: from the bottom
        {QZP_REVERSE, {10, 30, 18, 50}},                       // from the top
        {QZP_REVERSE | QZP_REDUCTION, {10, 50, 18, 70}},       // from the middle: as from the bottom
        {QZP_DRAWPEAKMAX, {10, 0, 18, 100}},                   // the mark may move: the whole band
        {QZP_ANALOGFADING, {0, 0, 40, 100}},                   // the whole meter
        {QZP_HORIZONTAL, {30, 10, 50, 18}},                    // from the left
        {QZP_HORIZONTAL | QZP_REVERSE, {-10, 10, 10, 18}},     // from the right (cx 40)
        {QZP_HORIZONTAL | QZP_REDUCTION, {30, 10, 50, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        meter.style = c.style;
        RECT r{0, 0, meter.size.cx, meter.size.cy};
        drawing.GetBarUpdateRect(1, 30, 50, r, meter);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
    // A channel outside 0..13 leaves the meter area.
    RECT r{0, 0, 40, 100};
    drawing.GetBarUpdateRect(14, 30, 50, r, meter);
    EXPECT_EQ(r.right, 40);
    EXPECT_EQ(r.bottom, 100);
}

TEST_F(PeakMeterDrawing, PeakColoursAreChosenByPosition) {
    const QZPeakColorStop* first = drawing.FindPeakColor(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->color, 0x0000FFu);  // red by default
    const QZPeakColorStop stops[] = {{RGB(0, 255, 0), 30}, {RGB(255, 255, 0), 50}};
    drawing.SetPeakColor(RGB(1, 2, 3), 3, 2);
    drawing.SetPeakColors(stops, 2);
    struct Case {
        int position;
        COLORREF color;
    };
    for (const Case c : {Case{0, RGB(0, 255, 0)}, Case{10, RGB(0, 255, 0)}, Case{30, RGB(0, 255, 0)},
                         Case{31, RGB(255, 255, 0)}, Case{50, RGB(255, 255, 0)}, Case{51, RGB(1, 2, 3)}}) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(drawing.FindPeakColor(c.position)->color, c.color);
    }
    EXPECT_EQ(drawing.State().peakMarkSize, 3);
    EXPECT_EQ(drawing.GetPeakMarkInsets(), (CQZRect<int>{2, 2, 2, 2}));
    // A new list keeps only the first colour.
    drawing.SetPeakColors(nullptr, 0);
    EXPECT_EQ(drawing.State().peakColors.size(), 1u);
    EXPECT_EQ(drawing.FindPeakColor(40)->color, RGB(1, 2, 3));
}

// --- pictures ---

TEST_F(PeakMeterDrawing, BarSourcesAreClippedToTheirPictureAndAFailedBuildKeepsTheOldOne) {
    const SmartPointer<CQZ_DIB> skin = Picture(60, 20, Unlit);
    // One pixel beyond the picture is clipped away; wholly outside is refused.
    EXPECT_TRUE(drawing.SetBarSource(0, skin.get(), RECT{0, 0, 61, 21}, meter));
    ASSERT_TRUE(drawing.GetBackgroundBitmap());
    EXPECT_EQ(drawing.GetBackgroundBitmap()->GetWidth(), 60);
    EXPECT_EQ(drawing.State().backgroundSource.right, 60);
    const SmartPointer<CQZ_DIB> before = drawing.GetBackgroundBitmap();
    EXPECT_FALSE(drawing.SetBarSource(0, skin.get(), RECT{60, 0, 70, 20}, meter));
    EXPECT_FALSE(drawing.SetBarSource(0, skin.get(), RECT{0, 0, 0, 0}, meter));
    CQZ_DIB empty;
    EXPECT_FALSE(drawing.SetBarSource(1, &empty, RECT{0, 0, 10, 10}, meter));
    EXPECT_EQ(drawing.GetBackgroundBitmap(), before);
    EXPECT_FALSE(drawing.GetBarBitmap());

    // A part of the skin becomes the bar picture.
    EXPECT_TRUE(drawing.SetBarSource(1, skin.get(), RECT{10, 5, 30, 15}, meter));
    ASSERT_TRUE(drawing.GetBarBitmap());
    EXPECT_EQ(drawing.GetBarBitmap()->GetWidth(), 20);
    EXPECT_EQ(drawing.GetBarBitmap()->GetPixel(POINT{0, 0}), Unlit(10, 5));

    // Stretched through a placement of type 1 to the meter's length; a
    // placement of another type builds nothing and keeps the picture.
    meter.style = QZP_HORIZONTAL | QZP_GENERIC_GRAPHICS;
    SmartPointer<QZBitmapPlacement> placement(new QZBitmapPlacement(DefaultPeakMeterPlacement()));
    placement->type = 1;
    drawing.SetGenericPlacement(placement);
    EXPECT_TRUE(drawing.SetBarSource(0, skin.get(), RECT{0, 0, 10, 20}, meter));
    EXPECT_EQ(drawing.GetBackgroundBitmap()->GetWidth(), 60);
    EXPECT_EQ(std::abs(drawing.GetBackgroundBitmap()->GetHeight()), 20);
    const SmartPointer<CQZ_DIB> stretched = drawing.GetBackgroundBitmap();
    placement->type = 2;
    EXPECT_TRUE(drawing.SetBarSource(0, skin.get(), RECT{0, 0, 10, 20}, meter));
    EXPECT_EQ(drawing.GetBackgroundBitmap(), stretched);

    // Other indexes only answer.
    EXPECT_TRUE(drawing.SetBarSource(2, skin.get(), RECT{0, 0, 10, 20}, meter));
    EXPECT_EQ(drawing.GetBackgroundBitmap(), stretched);
}

// Two horizontal channels over the two pictures: leading row, lit and unlit
// parts, the gaps from the background and the peak marks shrunk by their
// insets, one where the held peak stands and one at the bar's end.
TEST_F(PeakMeterDrawing, AHorizontalMeterPaintsBarsGapsAndPeakMarksFromItsPictures) {
    meter.style = QZP_HORIZONTAL | QZP_DRAWPEAKMAX;
    meter.channels = 2;
    meter.range = 60.0f;  // one pixel per unit on the 60-pixel meter
    drawing.SetLength(60);
    drawing.SetBar(0, 8, 2, 1);
    drawing.SetBar(1, 8, 2, 1);
    ASSERT_TRUE(drawing.SetBarSource(0, Picture(60, 20, Unlit).get(), RECT{0, 0, 60, 20}, meter));
    ASSERT_TRUE(drawing.SetBarSource(1, Picture(60, 20, Lit).get(), RECT{0, 0, 60, 20}, meter));
    drawing.SetBarLength(0, 30);
    drawing.SetBarLength(1, 45);
    meter.records[0].peak = 50.0f;
    meter.records[1].peak = 40.0f;  // below the bar: the mark sits at its end
    Prefill(RGB(255, 0, 255));
    Paint(meter);
    EXPECT_TRUE(drawing.IsFaceValid());

    Golden g(60, 20, RGB(255, 0, 255));
    g.Put(RECT{0, 0, 60, 1}, Unlit);     // leading row
    g.Put(RECT{0, 1, 30, 9}, Lit);       // channel 0
    g.Put(RECT{30, 1, 60, 9}, Unlit);
    g.Put(RECT{0, 9, 60, 11}, Unlit);    // gap
    g.Put(RECT{0, 11, 45, 19}, Lit);     // channel 1
    g.Put(RECT{45, 11, 60, 19}, Unlit);
    g.Put(RECT{0, 19, 60, 20}, Unlit);   // gap to the edge
    g.Put(RECT{46, 2, 49, 8}, RGB(255, 0, 0));  // mark 45..50 less the insets
    g.Put(RECT{40, 11, 45, 19}, Unlit);  // mark 40..45 over the bar's end
    g.Put(RECT{41, 12, 44, 18}, RGB(255, 0, 0));
    ExpectSame(Shown(), g);
}

// Colour bars of a vertical meter growing from the top, separation colour
// in the gaps, and a falling bar clearing what it left.
TEST_F(PeakMeterDrawing, AVerticalReversedMeterPaintsColourBarsAndSeparations) {
    meter.size = CQZSize<int>{20, 30};
    meter.style = QZP_REVERSE | QZP_DRAWSEPARATION;
    meter.channels = 2;
    drawing.SetLength(30);
    drawing.SetBar(0, 6, 4, 2);
    drawing.SetBar(1, 6, 4, 2);
    drawing.SetSeparationColor(0, 0, 255, 255);
    drawing.SetBarLength(0, 12);
    drawing.SetBarLength(1, 30);
    Prefill(RGB(255, 0, 255));
    Paint(meter);
    Golden g(20, 30, RGB(255, 0, 255));  // the leading columns stay: no background picture
    g.Put(RECT{2, 0, 8, 12}, RGB(255, 255, 255));  // channel 0, white from the top
    g.Put(RECT{2, 12, 8, 30}, RGB(0, 0, 0));       // its unlit part: no picture, black
    g.Put(RECT{8, 0, 12, 30}, RGB(0, 0, 255));     // separation
    g.Put(RECT{12, 0, 18, 30}, RGB(255, 255, 255));  // channel 1 full
    g.Put(RECT{18, 0, 20, 30}, RGB(0, 0, 255));
    ExpectSame(Shown(), g);

    drawing.SetBarLength(0, 4);
    Paint(meter);
    g.Put(RECT{2, 4, 8, 30}, RGB(0, 0, 0));
    ExpectSame(Shown(), g);
}

// Where the lit part of a colour bar lies in each growing direction; the
// unlit rest is black, or left as it was with analog fading.
TEST_F(PeakMeterDrawing, ColourBarsGrowFromTheirSideOrFromTheMiddle) {
    struct Case {
        uint32_t style;
        int length;
        int litFrom, litTo;  // along the meter
    };
    const Case cases[] = {
        {QZP_HORIZONTAL, 10, 0, 10},
        {QZP_HORIZONTAL | QZP_REVERSE, 10, 30, 40},
        {QZP_HORIZONTAL | QZP_REDUCTION, 30, 20, 30},
        {QZP_HORIZONTAL | QZP_REDUCTION, 10, 10, 20},
        {0, 10, 30, 40},
        {QZP_REVERSE, 10, 0, 10},
        {QZP_REDUCTION, 30, 10, 20},
    };
    for (const bool fading : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.style << " " << c.length << (fading ? " fading" : ""));
            const bool horizontal = (c.style & QZP_HORIZONTAL) != 0;
            meter.style = c.style | (fading ? QZP_ANALOGFADING : 0);
            meter.size = horizontal ? CQZSize<int>{40, 4} : CQZSize<int>{4, 40};
            CQZ_PeakMeterCtrlGUIBase bars;
            bars.SetLength(40);
            bars.SetBar(0, 4, 0, 0);
            bars.SetBarLength(0, c.length);
            Prefill(RGB(255, 0, 255));
            context.BeginDraw(nullptr);
            bars.ShowNormal(context, meter);
            context.EndDraw();
            Golden g(meter.size.cx, meter.size.cy, fading ? RGB(255, 0, 255) : RGB(0, 0, 0));
            g.Put(horizontal ? RECT{c.litFrom, 0, c.litTo, 4} : RECT{0, c.litFrom, 4, c.litTo}, RGB(255, 255, 255));
            ExpectSame(Shown(), g);
        }
    }
}

TEST_F(PeakMeterDrawing, BlendedBarsMixWithTheBackgroundAtTheAlphaOpacity) {
    meter.size = CQZSize<int>{10, 4};
    meter.style = QZP_HORIZONTAL | QZP_USE_ALPHABLENDING;
    drawing.SetLength(10);
    drawing.SetBar(0, 4, 0, 0);
    ASSERT_TRUE(drawing.SetBarSource(0, Picture(10, 4, [](int, int) { return RGB(0, 0, 200); }).get(),
                                     RECT{0, 0, 10, 4}, meter));
    EXPECT_EQ(drawing.GetAlpha(), 140);
    drawing.SetBarLength(0, 5);
    Prefill(RGB(255, 0, 255));
    Paint(meter);
    const std::vector<uint32_t> shown = Shown();
    // White at 140 over blue 200: 140 × 255 / 255 and 200 × 115 / 255 + 140.
    const uint32_t lit = shown[1 * 10 + 2];
    EXPECT_NEAR(static_cast<int>((lit >> 16) & 0xFF), 140, 2);
    EXPECT_NEAR(static_cast<int>((lit >> 8) & 0xFF), 140, 2);
    EXPECT_NEAR(static_cast<int>(lit & 0xFF), 140 + 200 * 115 / 255, 2);
    EXPECT_EQ(shown[1 * 10 + 7], Px(RGB(0, 0, 200)));
    // Painted again, the bar blends over the unlit picture, not over itself.
    drawing.InvalidatePicture();
    Paint(meter);
    EXPECT_EQ(Shown()[1 * 10 + 2], lit);

    // Without the blending function the lit part is drawn opaque.
    plat::gdi::SetBlendFunctionsBound(false);
    drawing.SetBarLength(0, 6);
    Paint(meter);
    plat::gdi::SetBlendFunctionsBound(true);
    EXPECT_EQ(Shown()[1 * 10 + 2], Px(RGB(255, 255, 255)));
}

// --- the kept picture ---

TEST_F(PeakMeterDrawing, AnUpToDateMeterPaintsNothingInAnyLookUntilABarChanges) {
    drawing.SetLength(60);
    drawing.SetBar(0, 20, 0, 0);
    drawing.SetBarLength(0, 30);
    Prefill(RGB(255, 0, 255));
    Paint(meter);
    ASSERT_TRUE(drawing.IsFaceValid());
    const std::vector<uint32_t> first = Shown();
    EXPECT_EQ(first[5], Px(RGB(255, 255, 255)));

    // The second paint, in any look, draws nothing over a new fill.
    Prefill(RGB(0, 255, 0));
    for (int look = 0; look < 4; ++look) {
        context.BeginDraw(nullptr);
        if (look == 0) drawing.ShowNormal(context, meter);
        if (look == 1) drawing.ShowDisabled(context, meter);
        if (look == 2) drawing.ShowHover(context, meter);
        if (look == 3) drawing.ShowPressed(context, meter);
        context.EndDraw();
    }
    EXPECT_EQ(Shown()[5], Px(RGB(0, 255, 0)));

    // Colours, sizes and insets only store; lengths on channels outside
    // 0..13, or the same length again, change nothing.
    drawing.SetSeparationColor(1, 2, 3, 4);
    drawing.SetOverloadLength(3);
    drawing.SetPeakMarkInsets(0, 0, 0, 0);
    drawing.SetBarLength(0, 30);
    for (const int channel : {14, -1}) {
        drawing.SetBarLength(channel, 5);
        EXPECT_EQ(drawing.GetBarLength(channel), 0);
    }
    EXPECT_TRUE(drawing.IsFaceValid());

    // A new length, a picture or a placement makes it stale.
    drawing.SetBarLength(0, 31);
    EXPECT_FALSE(drawing.IsFaceValid());
    Paint(meter);
    EXPECT_EQ(Shown()[5], Px(RGB(255, 255, 255)));
    drawing.SetBarBitmap(SmartPointer<CQZ_DIB>());
    EXPECT_FALSE(drawing.IsFaceValid());
    Paint(meter);
    drawing.SetGenericPlacement(drawing.GetGenericPlacement());
    EXPECT_FALSE(drawing.IsFaceValid());

    // An owner that is no meter, or a context without picture, is not painted.
    PlainControl plain;
    Paint(plain);
    EXPECT_FALSE(drawing.IsFaceValid());
    CQZControlRC none;
    none.ResetState();
    drawing.ShowNormal(none, meter);
    EXPECT_FALSE(drawing.IsFaceValid());
}

TEST_F(PeakMeterDrawing, InvalidateRescalesTheBarsToTheNewLengthAndKeepsThePictureMark) {
    meter.channels = 3;
    meter.size = CQZSize<int>{100, 20};
    drawing.Invalidate(meter);
    EXPECT_EQ(drawing.GetLength(), 100);
    drawing.SetBarLength(0, 60);
    drawing.SetBarLength(1, 33);
    drawing.SetBarLength(2, 100);
    drawing.SetBarLength(3, 80);  // not one of the meter's channels
    drawing.ValidatePicture();
    meter.size = CQZSize<int>{50, 20};
    drawing.Invalidate(meter);
    EXPECT_EQ(drawing.GetLength(), 50);
    EXPECT_EQ(drawing.GetBarLength(0), 30);
    EXPECT_EQ(drawing.GetBarLength(1), 16);
    EXPECT_EQ(drawing.GetBarLength(2), 50);
    EXPECT_EQ(drawing.GetBarLength(3), 80);
    EXPECT_TRUE(drawing.IsFaceValid());
    // A vertical meter takes its height; a zero length before counts as 1.
    meter.style = 0;
    drawing.SetLength(0);
    drawing.Invalidate(meter);
    EXPECT_EQ(drawing.GetLength(), 20);
    EXPECT_EQ(drawing.GetBarLength(0), 600);
    // An owner that is no meter only gives the length.
    PlainControl plain;
    drawing.Invalidate(plain);
    EXPECT_EQ(drawing.GetLength(), 60);
    EXPECT_EQ(drawing.GetBarLength(0), 600);
}

TEST_F(PeakMeterDrawing, TheBasePropertiesKeepOnlyTheAlpha) {
    drawing.propAlpha.Set(200);
    EXPECT_EQ(drawing.GetAlpha(), 200);
    drawing.propColor.Set(RGBAColor<short>{1, 2, 3, 4});
    drawing.propOffset.Set(CQZRect<int>{1, 2, 3, 4});
    drawing.propFormat.Set(7);
    EXPECT_EQ(drawing.GetColor(), (RGBAColor<short>{0, 0, 0, 0}));
    EXPECT_EQ(drawing.GetOffset(), CQZRect<int>{});
    EXPECT_EQ(drawing.GetFormat(), 0u);
    drawing.propLength.Set(77);
    EXPECT_EQ(drawing.propLength.Get(), 77);
    EXPECT_EQ(drawing.propBars.Get(), drawing.GetBars());
}

}  // namespace peak_meter_drawing_test
