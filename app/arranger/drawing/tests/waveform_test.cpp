// Waveforms drawn from real samples into a real memory context: the values
// read per column at four zooms (the overviews take over above 128 frames a
// column), the pixels of columns, sample boundaries and value levels, the
// float scale, and a sample file cut behind the sample's back.

#include "app/arranger/drawing/waveform.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/drawing_utilities.h"
#include "model/arrangement/tests/sample_fixture.h"

namespace {

using sample_fixture::SampleFixture;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kWave = RGB(0, 0, 255);
constexpr COLORREF kGrid = RGB(0, 255, 0);

ViewRect WaveRect(int32_t width, int32_t height, int64_t start, int64_t end, int32_t top = 100, int32_t bottom = -100) {
    ViewRect r{};
    r.Width = width;
    r.Height = height;
    r.TopValue = top;
    r.BottomValue = bottom;
    r.StartSample = static_cast<int32_t>(start);
    r.EndSample = static_cast<int32_t>(end);
    r.Depth = kViewDepthMedia;
    return r;
}

class Waveform : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void Clear() { FillRectSolid(canvas_.dc(), RECT{0, 0, canvas_.width(), canvas_.height()}, kWhite); }
    // The rows of column x in the colour, as "top..bottom", or "" when none.
    std::string Span(int x, COLORREF colour = kWave) {
        int first = -1, last = -1;
        for (int y = 0; y < canvas_.height(); ++y)
            if (::GetPixel(canvas_.dc(), x, y) == colour) {
                if (first < 0) first = y;
                last = y;
            }
        return first < 0 ? "" : std::to_string(first) + ".." + std::to_string(last);
    }
    int Painted() {
        int n = 0;
        for (int x = 0; x < canvas_.width(); ++x)
            for (int y = 0; y < canvas_.height(); ++y) n += ::GetPixel(canvas_.dc(), x, y) != kWhite;
        return n;
    }

    SampleFixture samples_;
    MemoryCanvas canvas_{nullptr, 40, 21};
};

TEST_F(Waveform, ColumnsReadAtMostAbout128ValuesAtEveryZoom) {
    // 16 columns of 20,000 frames: the sample with both overviews (peaks of
    // a ramp of -50..49, so every overview value is 50).
    constexpr int32_t kColumns = 16;
    const int64_t frames = 20000 * kColumns;
    std::vector<float> values(static_cast<size_t>(frames));
    for (int64_t i = 0; i < frames; ++i) values[static_cast<size_t>(i)] = static_cast<float>(i % 100 - 50);
    SampleInfo* si = samples_.Ram(16, values);
    ASSERT_NE(si, nullptr);
    SampleInfo* ov1 = samples_.AttachOverview(si, std::vector<float>(static_cast<size_t>(frames / 128), 50));
    ASSERT_NE(ov1, nullptr);
    ASSERT_NE(samples_.AttachOverview(ov1, std::vector<float>(static_cast<size_t>(frames / 16384), 50)), nullptr);

    struct Case {
        int64_t framesPerColumn;
        int32_t level;
        int64_t mostInColumn;
    } cases[] = {{1, 0, 1}, {127, 0, 127}, {129, 1, 2}, {20000, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framesPerColumn);
        Clear();
        const WaveformDrawing d =
            DrawWaveform(canvas_.dc(), samples_.Project(), si, WaveRect(kColumns, 21, 0, c.framesPerColumn * kColumns),
                         WaveformStyle{.wave = kWave});
        EXPECT_TRUE(d.drawn);
        EXPECT_EQ(d.level, c.level);
        EXPECT_EQ(d.mostValuesInColumn, c.mostInColumn);
        EXPECT_LE(d.mostValuesInColumn, 128);
        EXPECT_LE(d.valuesRead, c.mostInColumn * kColumns);
        EXPECT_GE(d.valuesRead, kColumns);
        // From the overviews the column is the peak either side of the zero line.
        if (c.level > 0) {
            EXPECT_EQ(Span(3), "5..15");
        }
    }
    // Without the second overview the first one is read, however far out.
    ov1->si_Overview = nullptr;
    const WaveformDrawing far =
        DrawWaveform(canvas_.dc(), samples_.Project(), si, WaveRect(kColumns, 21, 0, 20000 * kColumns), {.wave = kWave});
    EXPECT_EQ(far.level, 1);
    EXPECT_EQ(far.mostValuesInColumn, 157);
}

TEST_F(Waveform, EachColumnRunsFromItsSmallestToItsLargestValue) {
    // 4 columns of 10 frames: zero line at row 10 of 21 rows for -100..100.
    std::vector<float> values(40, 0.0f);
    values[3] = 50;    // column 0 reaches up to 50 (and 0 from the start pair)
    values[15] = -100; // column 1 down to the bottom
    values[22] = 30;
    values[27] = -30;  // column 2 both ways
    values[35] = 1000; // column 3 beyond the scale: clamped to the top
    SampleInfo* si = samples_.Ram(16, values);
    ASSERT_NE(si, nullptr);
    const WaveformDrawing d = DrawWaveform(canvas_.dc(), samples_.Project(), si, WaveRect(4, 21, 0, 40), {.wave = kWave});
    ASSERT_TRUE(d.drawn);
    EXPECT_EQ(d.valuesRead, 40);
    EXPECT_EQ(Span(0), "5..10");
    EXPECT_EQ(Span(1), "10..20");
    EXPECT_EQ(Span(2), "7..13");
    EXPECT_EQ(Span(3), "0..10");
    EXPECT_EQ(Span(4), "") << "nothing right of the rectangle";

    // The right channel of a stereo sample, and a float of 1.0 at the top of the 24-bit scale.
    Clear();
    SampleInfo* stereo = samples_.Ram(32, {0.0f, 1.0f, 0.0f, -1.0f}, true);
    ASSERT_NE(stereo, nullptr);
    ViewRect full = WaveRect(4, 21, 0, 2, kWaveformFloatScale, -kWaveformFloatScale);
    DrawWaveform(canvas_.dc(), samples_.Project(), stereo, full, {.wave = kWave, .channel = 1});
    EXPECT_EQ(Span(0), "0..0");
    EXPECT_EQ(Span(2), "20..20");
}

TEST_F(Waveform, ZoomedInSamplesAndValueStepsGetGridLines) {
    // 4 frames over 20 columns: a boundary left of the first column of frames 1..3.
    SampleInfo* si = samples_.Ram(16, {1, 2, -1, 0});
    ASSERT_NE(si, nullptr);
    const WaveformDrawing d = DrawWaveform(canvas_.dc(), samples_.Project(), si, WaveRect(20, 21, 0, 4, 3, -3),
                                           {.wave = kWave, .grid = kGrid});
    ASSERT_TRUE(d.drawn);
    EXPECT_EQ(d.valuesRead, 20);
    for (int x : {4, 9, 14}) EXPECT_EQ(Span(x, kGrid), "0..20") << x;
    // Levels -3..3 at 3.5 pixels a step: six lines, none at zero.
    int rows = 0;
    for (int y = 0; y < 21; ++y) rows += ::GetPixel(canvas_.dc(), 1, y) == kGrid;
    EXPECT_EQ(rows, 6);
    EXPECT_NE(::GetPixel(canvas_.dc(), 1, 10), kGrid);
}

TEST_F(Waveform, NothingIsDrawnWhenThereIsNothingToDrawOrTheFileIsCut) {
    SampleInfo* si = samples_.Ram(16, std::vector<float>(100, 40));
    ASSERT_NE(si, nullptr);
    struct Case {
        const char* what;
        ViewRect rect;
        COLORREF wave;
    } cases[] = {
        {"two pixels high", WaveRect(10, 2, 0, 100), kWave},
        {"two pixels wide", WaveRect(2, 21, 0, 100), kWave},
        {"empty value scale", WaveRect(10, 21, 0, 100, 5, 5), kWave},
        {"empty span", WaveRect(10, 21, 50, 50), kWave},
        {"span behind the sample", WaveRect(10, 21, 200, 300), kWave},
        {"no wave colour", WaveRect(10, 21, 0, 100), kNoWaveColour},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(DrawWaveform(canvas_.dc(), samples_.Project(), si, c.rect, {.wave = c.wave}).drawn);
    }
    EXPECT_FALSE(DrawWaveform(canvas_.dc(), samples_.Project(), nullptr, WaveRect(10, 21, 0, 100), {.wave = kWave}).drawn);
    EXPECT_FALSE(DrawWaveform(nullptr, samples_.Project(), si, WaveRect(10, 21, 0, 100), {.wave = kWave}).drawn);
    EXPECT_EQ(Painted(), 0);

    // Three pages of 16-bit values on disk, the file cut inside the second:
    // the drawing reads up to the lost page and draws nothing.
    SampleInfo* disk = samples_.Disk(16, std::vector<float>(16384 * 3, 40), "cut.raw");
    ASSERT_NE(disk, nullptr);
    ASSERT_EQ(::truncate(samples_.Path("cut.raw").c_str(), 40000), 0);
    const WaveformDrawing cut =
        DrawWaveform(canvas_.dc(), samples_.Project(), disk, WaveRect(40, 21, 0, 16384 * 3), {.wave = kWave});
    EXPECT_FALSE(cut.drawn);
    EXPECT_LT(cut.valuesRead, 16384 * 2);
    EXPECT_EQ(Painted(), 0);
    // The part still on disk draws.
    EXPECT_TRUE(DrawWaveform(canvas_.dc(), samples_.Project(), disk, WaveRect(40, 21, 0, 16000), {.wave = kWave}).drawn);
    EXPECT_GT(Painted(), 0);
}

}  // namespace
