// The time grid's arithmetic on a movie of 48000 samples and 25 frames a
// second: the step rows per time format, the step chosen for the ruler's
// labels at three zooms, the labels in bars and beats and the range's
// length text, and the labels' place around the range bar.

#include "app/arranger/drawing/time_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/arranger/drawing/ruler_drawing.h"
#include "app/arranger/drawing/tests/grid_test_support.h"
#include "model/arrangement/project_info.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"
#include "model/timecode/time_units.h"

namespace time_grid_test {
namespace {

using grid_test::kRate;
constexpr int32_t kWidth = 1000;

class TimeGrid : public grid_test::GridProjectFixture {
protected:
    ViewRect View(int32_t end, int32_t start = 0) const {
        ViewRect r{};
        r.Left = 0, r.Top = 0, r.Width = kWidth, r.Height = 40;
        r.StartSample = start, r.EndSample = end;
        r.Depth = kViewDepthTrack;
        return r;
    }
    std::vector<std::string> Labels(const ViewRect& r, const GridSteps& s, int count) {
        std::vector<std::string> out;
        for (int k = 0; k < count; ++k) {
            char text[64];
            FormatGridLabel(pi_, r.EndSample, GridPosition(pi_, s.format, s.first + k * s.step),
                            text, sizeof text);
            out.emplace_back(text);
        }
        return out;
    }
    std::string RangeText() {
        char text[160];
        RangeLengthText(pi_, text, sizeof text);
        return text;
    }
};

// Per format and zoom: the step, the first labels, and labels that never
// collide: the chosen step is wider than the widest label, the step below
// it in the row is not.
TEST_F(TimeGrid, RulerLabelsFollowTheFormatAtThreeZooms) {
    struct Case {
        int format;
        int32_t end;
        double step;
        std::vector<std::string> labels;
    } cases[] = {
        {TDF_SMPTE_25, kRate / 2, 1920, {"00:00:00", "00:00:01", "00:00:02"}},
        {TDF_SMPTE_25, 10 * kRate, kRate, {"00:00:00", "00:01:00", "00:02:00"}},
        {TDF_SMPTE_25, 600 * kRate, 30 * kRate, {"00:00:00", "00:30:00", "01:00:00"}},
        // 29.97 time codes count a clock slowed by 0.999: labels stay round.
        {TDF_SMPTE_2997, 10 * kRate, kRate / 0.999, {"00:00:00", "00:01:00", "00:02:00"}},
        {TDF_SAMPLES, kRate / 2, 1000, {"0", "1.000", "2.000"}},
        {TDF_SAMPLES, 10 * kRate, 50000, {"0", "50.000", "100.000"}},
        // Beyond the row's widest 500000 the decimal steps go on.
        {TDF_SAMPLES, 600 * kRate, 2000000, {"0", "2.000.000", "4.000.000"}},
        // A beat is 24000 samples: a sixteenth of a bar, an eighth, 16 bars.
        {TDF_BARS_BEATS, kRate / 2, 6000, {"1:1", "", "", "", "1:2"}},
        {TDF_BARS_BEATS, 10 * kRate, 12000, {"1:1", "", "1:2", "", "1:3"}},
        {TDF_BARS_BEATS, 600 * kRate, 16 * 96000, {"001:1", "017:1", "033:1"}},
    };
    for (const Case& c : cases) {
        pi_->pi_TimeDisplayFormat = c.format;
        SCOPED_TRACE(testing::Message() << "format " << c.format << ", " << c.end << " samples");
        const ViewRect r = View(c.end);
        GridSteps s;
        ASSERT_TRUE(GetGridSteps(nullptr, pi_, r, 0, &s));
        EXPECT_DOUBLE_EQ(s.step, c.step);
        EXPECT_EQ(Labels(r, s, static_cast<int>(c.labels.size())), c.labels);
        const double samplesPerPixel = static_cast<double>(c.end) / kWidth;
        char widest[64];
        FormatWidestGridLabel(pi_, c.end, c.end, widest, sizeof widest);
        const int labelWidth = RulerTextWidth(nullptr, (std::string(widest) + "0").c_str());
        EXPECT_GT(s.step / samplesPerPixel, labelWidth);
        const GridStepRow row = BuildGridStepRow(pi_, c.format);
        if (s.level > 0) {
            EXPECT_LE(GridStepToSamples(pi_, row, row.steps[s.level - 1]) / samplesPerPixel,
                      labelWidth);
        }
    }
}

// The bar row from b = 240000 / tempo: at 120 the finest five are 125 ms to
// 2 s; a tempo of 0 counts as 120; the minor steps are the two entries below.
TEST_F(TimeGrid, BarStepsComeFromTheTempoAndTempoZeroTakesTheDefault) {
    for (double tempo : {120.0, 0.0}) {
        pi_->pi_BPM = tempo;
        const GridStepRow row = BuildGridStepRow(pi_, TDF_BARS_BEATS);
        ASSERT_GE(row.count, 5);
        const std::vector<double> finest(row.steps, row.steps + 5);
        EXPECT_EQ(finest, (std::vector<double>{125, 250, 500, 1000, 2000})) << "tempo " << tempo;
        EXPECT_EQ(row.steps[row.count - 1], 512 * 2000.0);
    }
    pi_->pi_BPM = 60.0;
    EXPECT_EQ(BuildGridStepRow(pi_, TDF_BARS_BEATS).steps[0], 250.0);
    double minor[2];
    pi_->pi_BPM = 120.0;
    EXPECT_EQ(GetMinorSteps(pi_, TDF_BARS_BEATS, 4, minor), 2);
    EXPECT_EQ(minor[0], 1000.0 * kRate / 1000) << "one bar has half-bar minors";
    EXPECT_EQ(minor[1], 500.0 * kRate / 1000);
    EXPECT_EQ(GetMinorSteps(pi_, TDF_BARS_BEATS, 0, minor), 0);
    // A time code row: one, two and five frames before the clock steps.
    const GridStepRow smpte = BuildGridStepRow(pi_, TDF_SMPTE_25);
    EXPECT_EQ((std::vector<double>(smpte.steps, smpte.steps + 4)),
              (std::vector<double>{40, 80, 200, 1000}));
    // A format without a text form has no row: the label distance is the step.
    EXPECT_EQ(BuildGridStepRow(pi_, 4).count, 0);
}

TEST_F(TimeGrid, BarLabelsShowBeatsOnlyAndBarStartsHighlight) {
    pi_->pi_TimeDisplayFormat = TDF_BARS_BEATS;
    const int32_t beat = 24000, bar = 4 * beat;
    struct Case {
        int32_t position, maxPosition;
        const char* label;
        bool barStart;
    } cases[] = {
        {0, bar, "1:1", true},
        {beat, bar, "1:2", false},
        {beat / 2, bar, "", false},     // between beats
        {beat + 1, bar, "1:2", false},  // a sample off still counts
        {2 * bar + 1, 3 * bar, "3:1", true},
        {2 * bar - 1, 3 * bar, "3:1", true},
        {bar + 3 * beat, 20 * bar, "02:4", false},
        {bar, 200 * bar, "002:1", true},
    };
    for (const Case& c : cases) {
        char text[32];
        FormatGridLabel(pi_, c.maxPosition, c.position, text, sizeof text);
        EXPECT_STREQ(text, c.label) << c.position;
        EXPECT_EQ(IsBarStart(c.position, pi_), c.barStart) << c.position;
    }
    pi_->pi_TimeDisplayFormat = TDF_SMPTE_25;
    EXPECT_FALSE(IsBarStart(0, pi_)) << "bar starts exist in bars and beats only";
}

TEST_F(TimeGrid, RangeLengthTextInBarsAndAsTimeCode) {
    const int32_t beat = 24000, bar = 4 * beat;
    struct Case {
        int format;
        int32_t start, length;
        const char* text;
    } cases[] = {
        {TDF_BARS_BEATS, 0, bar, "1 Bar"},
        {TDF_BARS_BEATS, bar, 2 * bar + beat, "2:1 Bars"},
        {TDF_BARS_BEATS, 0, 4 * bar, "4 Bars"},
        {TDF_BARS_BEATS, 0, 3 * beat, "0:3 Bars"},
        {TDF_BARS_BEATS, 0, 5 * beat / 2, "~0:2 Bars"},
        {TDF_BARS_BEATS, beat, bar + 1, "1 Bar"},  // within a sample of whole beats
        {TDF_BARS_BEATS, 0, beat / 2, "<0:1 Bars"},
        {TDF_SMPTE_25, 10 * kRate, 9 * kRate / 2, "00:00:04:12"},
        {TDF_SAMPLES, 0, kRate, "00:00:01:00"},
        {TDF_SMPTE_25, 5 * kRate, -kRate, "00:00:00:00"},  // END before START
        {TDF_BARS_BEATS, 5 * kRate, -kRate, "<0:1 Bars"},
    };
    for (const Case& c : cases) {
        pi_->pi_TimeDisplayFormat = c.format;
        SetRange(c.start, c.start + c.length);
        EXPECT_EQ(RangeText(), c.text) << c.length;
    }
}

TEST_F(TimeGrid, NoRangeMarkersNoLengthAndNoProjectNothing) {
    SetRange(0, kRate);
    DeleteCursorEntry(pi_, FindCursorEntry(pi_, MARKER_END, nullptr));
    EXPECT_EQ(RangeText(), "");
    char text[8] = "x";
    EXPECT_EQ(RangeLengthText(nullptr, text, sizeof text), 0u);
    EXPECT_EQ(FormatGridLabel(nullptr, 0, 0, text, sizeof text), 0u);
    EXPECT_STREQ(text, "");
    GridSteps s;
    EXPECT_FALSE(GetGridSteps(nullptr, nullptr, View(kRate), 0, &s));
    EXPECT_FALSE(GetGridSteps(nullptr, pi_, View(0), 0, &s)) << "a view without time";
    ViewRect narrow = View(kRate);
    narrow.Width = 0;
    EXPECT_FALSE(GetGridSteps(nullptr, pi_, narrow, 0, &s));
}

// With draw-mode bit 0x2000 the step leaves room for the widest thumbnail;
// without the bit, or without thumbnails, the labels alone decide.
TEST_F(TimeGrid, TheThumbnailBitWidensTheStepToTheThumbnailSpan) {
    pi_->pi_TimeDisplayFormat = TDF_SMPTE_25;
    const ViewRect r = View(10 * kRate);
    GridSteps plain, widened;
    ASSERT_TRUE(GetGridSteps(nullptr, pi_, r, kDrawModeThumbnailGrid, &plain));
    EXPECT_EQ(plain.step, kRate) << "no thumbnail drawing installed";
    struct FourSeconds final : IGridThumbnailServices {
        int32_t WidestThumbnailSpan(ProjektInfo*, const ViewRect&) override { return 4 * kRate; }
    } thumbnails;
    SetGridThumbnailServices(&thumbnails);
    ASSERT_TRUE(GetGridSteps(nullptr, pi_, r, kDrawModeThumbnailGrid, &widened));
    ASSERT_TRUE(GetGridSteps(nullptr, pi_, r, 0, &plain));
    SetGridThumbnailServices(nullptr);
    EXPECT_EQ(widened.step, 5 * kRate) << "the first clock step wider than 4 s";
    EXPECT_EQ(plain.step, kRate);
}

TEST(RangeLabelPlacement, CentredElseRightElseLeftElseNone) {
    struct Case {
        int barLeft, barRight, bandLeft, bandRight, text;
        RangeLabelPlace place;
        int x;
    } cases[] = {
        {100, 300, 0, 1000, 50, RangeLabelPlace::Centred, 170},
        {100, 178, 0, 1000, 50, RangeLabelPlace::Centred, 109},  // exactly the label + 28
        {100, 177, 0, 1000, 50, RangeLabelPlace::Right, 187},
        {900, 950, 0, 1000, 50, RangeLabelPlace::Left, 830},
        {930, 940, 0, 1000, 50, RangeLabelPlace::Left, 860},
        {30, 60, 0, 100, 50, RangeLabelPlace::None, 0},  // fits nowhere: the bar alone
    };
    for (const Case& c : cases) {
        const RangeLabelPlacement p =
            PlaceRangeLengthLabel(c.barLeft, c.barRight, c.bandLeft, c.bandRight, c.text);
        EXPECT_EQ(p.place, c.place) << c.barLeft << ".." << c.barRight;
        EXPECT_EQ(p.x, c.x) << c.barLeft << ".." << c.barRight;
        EXPECT_EQ(p.width, c.text + 10);
    }
}

}  // namespace
}  // namespace time_grid_test
