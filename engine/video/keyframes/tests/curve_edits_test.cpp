// Curve edits over a range (shift, stretch, raise, scale, smooth, overwrite)
// and curve templates laid over a range once or looping, on a real object's
// curve through the rubber pointer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/video/keyframes/curve_edits.h"
#include "engine/video/keyframes/keyframes_services.h"
#include "engine/video/keyframes/tests/curve_test_support.h"

namespace curve_edits_test {

using namespace vidcraft::video::keyframes;

// Lays known keys on a curve, applies an edit or a template fill, and compares the values read
// back with numbers worked out by hand. The fixture installs a usage log as the edit service, so
// an edit's feature record lands in the test instead of the program statistics. Edits go through
// the fixture's own Apply, which attaches the pointer again afterwards; fills call their Apply
// directly and attach by hand where the curve is expected to change. Expected values carry a
// tolerance of a level or two, because the curve stores whole levels and the arithmetic in the
// tests does not round.
struct UsageLog : ICurveEditServices {
    void RecordFeatureUse(const char* section, const char* key) override { uses.emplace_back(section, key); }
    std::vector<std::pair<std::string, std::string>> uses;
};

class CurveEditTest : public curve_test::CurveFixture {
protected:
    // The base fixture comes first because it makes the object and attaches the pointer that the
    // tests work on.
    void SetUp() override {
        CurveFixture::SetUp();
        InstallKeyframesServices({.curveEditServices = &usage_});
    }
    void TearDown() override {
        // The installed services hold the address of usage_, a member of this fixture, so they are
        // taken out before the fixture object is destroyed.
        InstallKeyframesServices({});
        CurveFixture::TearDown();
    }
    // An edit can move, add and remove points, so the pointer is attached again to rebuild the
    // relative positions that the following checks read.
    void Apply(const KfaRubberEdit& edit) {
        edit.Apply(pointer_);
        pointer_.Attach(object_, curve_test::kEffect);
    }
    std::string WriteTemplate(const RubberPairs& shape) {
        const std::string path = TempFolder() + "/shape.moc";
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value. A second call in one test overwrites the first file.
        EXPECT_TRUE(WriteRubberPairsTemplate(path, shape, curve_test::kEffect));
        return path;
    }
    UsageLog usage_;
};

// One sample of the 300-sample object as a relative length.
constexpr double kStep = 1.0 / 300.0;
// One curve level as a value, the finest difference a stored key can show.
constexpr double kLevel = 1.0 / 32768.0;

TEST_F(CurveEditTest, WithoutInstalledServicesAnEditCountsInTheProgramStatistics) {
    vidcraft::ResetFeatureUseStatistics();
    // Replaces the log set by SetUp. The use is then counted under the key with "_BUTTON" at its
    // end, whereas the log receives the key without it.
    InstallKeyframesServices({});
    Lay({{0.0, 0.0}, {1.0, 0.5}});
    KfaRubberEdit edit;
    edit.valueOffset = 0.1;
    Apply(edit);
    EXPECT_EQ(vidcraft::FeatureUseCount("SESSION", "EditKFARubberBand_BUTTON"), 1);
    EXPECT_TRUE(usage_.uses.empty());
    // Clears the count again so that it doesn't carry over into other tests in the same process.
    vidcraft::ResetFeatureUseStatistics();
}

TEST_F(CurveEditTest, DefaultParametersKeepTheShapeAndAddOnlyPinsAndBoundaries) {
    Lay({{0.0, 0.0}, {0.3, 0.6}, {0.5, -0.2}, {0.7, 0.4}, {1.0, -0.5}});
    const RubberPairs before = Keys();
    KfaRubberEdit edit;
    edit.rangeStart = 0.2;
    edit.rangeEnd = 0.8;
    Apply(edit);
    // Comparing the whole list also proves that one Apply records exactly one use.
    EXPECT_EQ(usage_.uses, (std::vector<std::pair<std::string, std::string>>{{"SESSION", "EditKFARubberBand"}}));
    for (const TRubberPair& k : before) EXPECT_NEAR(ValueAt(k.position), k.value, kLevel) << k.position;
    for (double r : {0.1, 0.25, 0.45, 0.75, 0.9}) {
        // Finds the first old key behind r. Keys at 0.0 and 1.0 enclose the probes, so both next
        // and next - 1 exist. For r = 0.25 the neighbours are (0.0, 0.0) and (0.3, 0.6), which
        // gives 0.5.
        const auto next = std::find_if(before.begin(), before.end(), [&](const TRubberPair& k) { return k.position > r; });
        EXPECT_NEAR(ValueAt(r), InterpolateLinear((next - 1)->position, (next - 1)->value, next->position, next->value, r),
                    2 * kLevel)
            << r;
    }
    // Pins and boundary keys on the curve's own lines are thinned out again.
    const RubberPairs after = Keys();
    EXPECT_LE(after.size(), before.size() + 4);
    // The comparison is strict, so two keys at one position, a step, still count as sorted.
    EXPECT_TRUE(std::is_sorted(after.begin(), after.end(),
                               [](const TRubberPair& a, const TRubberPair& b) { return a.position < b.position; }));
}

// Without overwrite the tail from 0.4 to 1.0, 0.6 long, has to fit into 0.5 to 1.0, hence the
// factor 0.5 / 0.6. With overwrite the tail keeps its places and the moved range covers what it
// reaches.
TEST_F(CurveEditTest, AShiftSqueezesOrCoversTheKeysAfterTheRange) {
    for (bool overwrite : {false, true}) {
        Lay({{0.0, 0.0}, {0.2, 0.5}, {0.4, 0.5}, {0.6, -0.5}, {0.8, 0.25}, {1.0, -0.25}});
        KfaRubberEdit edit;
        edit.rangeStart = 0.2;
        edit.rangeEnd = 0.4;
        edit.shift = 0.1;
        edit.overwrite = overwrite;
        Apply(edit);
        // The range now lies at 0.3 .. 0.5.
        EXPECT_NEAR(ValueAt(0.3), 0.5, kLevel);
        EXPECT_NEAR(ValueAt(0.5), 0.5, kLevel);
        if (!overwrite) {
            // 0.6 → 0.5 + 0.2 × 0.5 / 0.6, 0.8 → 0.5 + 0.4 × 0.5 / 0.6
            EXPECT_NEAR(ValueAt(0.5 + 0.2 * 0.5 / 0.6), -0.5, 2 * kLevel);
            // The two targets are samples 200 and 250, so the reads stand on the moved keys and
            // not on the lines beside them.
            EXPECT_NEAR(ValueAt(0.5 + 0.4 * 0.5 / 0.6), 0.25, 2 * kLevel);
        } else {
            // Keys after the moved range stay where they were.
            EXPECT_NEAR(ValueAt(0.6), -0.5, kLevel);
            EXPECT_NEAR(ValueAt(0.8), 0.25, kLevel);
        }
        EXPECT_NEAR(ValueAt(1.0), -0.25, kLevel);
    }
}

TEST_F(CurveEditTest, StretchZeroRemovesTheRangeAndPullsTheRestBack) {
    Lay({{0.0, 0.0}, {0.3, 0.8}, {0.5, -0.8}, {0.6, 0.5}, {0.8, -0.5}, {1.0, 0.0}});
    KfaRubberEdit edit;
    edit.rangeStart = 0.2;
    edit.rangeEnd = 0.6;
    edit.stretch = -2.0;  // counts as 0
    Apply(edit);
    // Keys after 0.6 map to 0.2 + (x − 0.6) × 0.8 / 0.4; no key of the range is left.
    for (const TRubberPair& k : Keys()) {
        // The values 0.8 and -0.8 were laid only on the two keys inside the range, so a key near
        // either value would be a leftover.
        EXPECT_GT(std::fabs(k.value - 0.8), 1e-3);
        EXPECT_GT(std::fabs(k.value + 0.8), 1e-3);
    }
    // The old key at 0.8 lies 0.2 behind the range, and the tail grows from 0.4 to 0.8, twice its
    // length, so the key lands at 0.6.
    EXPECT_NEAR(ValueAt(0.2 + 0.2 * 2.0), -0.5, kLevel);
    EXPECT_NEAR(ValueAt(1.0), 0.0, kLevel);
}

// Scaling by zero leaves just the reference that values are scaled around. The plain one is the
// mean of the two range ends, (0.0 + 0.6) / 2 = 0.3, not of the four keys, which would be 0.15.
// The adaptive one is the line between the ends, 0.2 at 0.4 and 0.4 at 0.6. The offset is added
// after scaling: 0.3 + 0.1 = 0.4.
TEST_F(CurveEditTest, ScaleZeroFlattensToTheMeanOrToTheLineBetweenTheEnds) {
    struct Case {
        bool adaptive;
        double offset;
        double at04, at06;
    };
    // ends of the range: 0.2 → 0.0 and 0.8 → 0.6
    const Case cases[] = {{false, 0.0, 0.3, 0.3}, {false, 0.1, 0.4, 0.4}, {true, 0.0, 0.2, 0.4}};
    for (const Case& c : cases) {
        Lay({{0.0, 0.0}, {0.2, 0.0}, {0.4, 0.9}, {0.6, -0.9}, {0.8, 0.6}, {1.0, 0.6}});
        KfaRubberEdit edit;
        edit.rangeStart = 0.2;
        edit.rangeEnd = 0.8;
        edit.valueScale = 0.0;
        edit.valueOffset = c.offset;
        edit.adaptive = c.adaptive;
        Apply(edit);
        EXPECT_NEAR(ValueAt(0.4), c.at04, 2 * kLevel) << c.adaptive << c.offset;
        EXPECT_NEAR(ValueAt(0.6), c.at06, 2 * kLevel) << c.adaptive << c.offset;
    }
}

// With both pins on one sample, a line between the ends has no width to divide by. The mean takes
// its place: it equals the key's 0.6, so doubling the distance from it changes nothing.
TEST_F(CurveEditTest, AnAdaptiveScaleOverAOnePlaceRangeUsesTheMean) {
    Lay({{0.0, 0.2}, {0.5, 0.6}, {1.0, 0.2}});
    KfaRubberEdit edit;
    edit.rangeStart = 0.5;
    edit.rangeEnd = 0.5 + kStep / 2;  // the pins fall on one sample
    edit.adaptive = true;
    edit.valueScale = 2.0;
    edit.stretch = 1.0;
    Apply(edit);
    for (const TRubberPair& k : Keys()) {
        // A division by the zero width would show up here as an infinity or a NaN.
        EXPECT_TRUE(std::isfinite(k.value));
        EXPECT_GE(k.value, -1.0);
        EXPECT_LE(k.value, 1.0);
    }
    EXPECT_NEAR(ValueAt(0.5), 0.6, kLevel);
}

TEST_F(CurveEditTest, AKeyMovedPastTheEndIsCutAtTheEnd) {
    Lay({{0.0, 0.0}, {0.5, 0.0}, {0.7, 1.0}, {0.9, 0.0}, {1.0, 0.0}});
    KfaRubberEdit edit;
    edit.rangeStart = 0.5;
    edit.rangeEnd = 0.9;
    edit.shift = 0.25;  // the range goes to 0.75 .. 1.15: its peak to 0.95, its end past 1.0
    edit.overwrite = true;
    Apply(edit);
    const RubberPairs keys = Keys();
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(keys.back().position, 1.0);
    // From the peak at 0.95 to 1.0 is a quarter of the way to 1.15, so the value has dropped by a
    // quarter.
    EXPECT_NEAR(keys.back().value, 0.75, 2 * kLevel);  // on the line from (0.95, 1) to (1.15, 0)
    EXPECT_NEAR(ValueAt(0.95), 1.0, kLevel);
    for (const TRubberPair& k : keys) EXPECT_LE(k.position, 1.0);
}

// The start lies behind the end, so there is nothing to edit, yet two keys join the two that were
// laid. The offset stays unused: 0.5 still reads 0.5, not 1.0.
TEST_F(CurveEditTest, AnEmptyRangeOnlyPins) {
    Lay({{0.0, 0.0}, {1.0, 1.0}});
    KfaRubberEdit edit;
    edit.rangeStart = 0.6;
    edit.rangeEnd = 0.4;
    edit.valueOffset = 0.5;
    Apply(edit);
    EXPECT_EQ(pointer_.CountKeys(0.0, 1.0), 4);
    EXPECT_NEAR(ValueAt(0.5), 0.5, kLevel);
}

TEST_F(CurveEditTest, SmoothingLowersAStepInsideTheRange) {
    // 300 samples at 100 per second.
    movie_->pi_Periods = 100;  // three seconds
    Lay({{0.0, 0.0}, {0.4, 0.0}, {0.5, 1.0}, {1.0, 1.0}});
    KfaRubberEdit edit;
    edit.rangeStart = 0.3;
    edit.rangeEnd = 0.7;
    edit.smoothing = 100.0;
    Apply(edit);
    const double smoothed = ValueAt(0.5);
    // The bounds are wide on purpose: the value must come down from 1.0 without being flattened to
    // 0.0, and the exact result of the smoothing isn't pinned.
    EXPECT_GT(smoothed, 0.05);
    EXPECT_LT(smoothed, 0.95);
}

TEST_F(CurveEditTest, ATemplateFillsItsShareOfTheRangeOnceOrLooping) {
    const std::string path = WriteTemplate({{0.0, 0.0}, {0.5, 0.5}, {1.0, 0.0}});
    for (bool loop : {false, true}) {
        Lay({{0.0, 0.0}, {1.0, 0.0}});
        KfaPresetEffect fill;
        fill.rangeStart = 0.2;
        fill.rangeEnd = 0.8;
        fill.templateFile = path;
        // Two passes share the range of 0.6, so one pass takes 0.3 and peaks 0.15 after its start.
        // Without looping, the second half of the range gets no shape.
        fill.frequency = 2.0;
        fill.loop = loop;
        fill.Apply(pointer_);
        pointer_.Attach(object_, curve_test::kEffect);
        // The first pass peaks at a quarter of the range.
        EXPECT_NEAR(ValueAt(0.2 + 0.3 * 0.5 * (0.6 - kStep) / 0.6), 0.5, 0.01) << loop;
        // The second pass would start at 0.5 and peak at 0.65. A pass rises by 0.5 over 45
        // samples, about 0.011 per sample, so the tolerance of 0.01 forgives an offset of less
        // than one sample.
        const double secondPeak = ValueAt(0.2 + 0.3 + 0.15);
        if (loop) {
            EXPECT_NEAR(secondPeak, 0.5, 0.01);
        } else {
            EXPECT_NEAR(secondPeak, 0.0, kLevel);
        }
        // Behind the range end the old curve must be untouched.
        EXPECT_NEAR(ValueAt(0.9), 0.0, kLevel);
    }
}

TEST_F(CurveEditTest, ATemplateRidesOnTheLineBetweenTheRangeEndsScaledByItsAmplitude) {
    const std::string path = WriteTemplate({{0.0, 0.0}, {0.5, 1.0}, {1.0, 0.0}});
    Lay({{0.0, -0.5}, {1.0, 0.5}});
    KfaPresetEffect fill;
    fill.rangeStart = 0.0;
    fill.rangeEnd = 1.0;
    fill.templateFile = path;
    fill.amplitude = 0.25;
    fill.frequency = 0.0;  // raised to 0.001: the pass is far longer than the range
    fill.Apply(pointer_);
    // The raised value is written back into the record, so the caller sees it after Apply.
    EXPECT_EQ(fill.frequency, 0.001);
    pointer_.Attach(object_, curve_test::kEffect);
    EXPECT_NEAR(ValueAt(0.0), -0.5, kLevel);
    // The second pair lands at 500 and is cut back to the range end on its line from the first.
    EXPECT_NEAR(ValueAt(1.0), -0.5 + 1.5 / 500.0, 2 * kLevel);
}

TEST_F(CurveEditTest, AnUnreadableTemplateLeavesTheCurveAndSaysSo) {
    Lay({{0.0, 0.25}, {0.5, -0.25}, {1.0, 0.25}});
    const RubberPairs before = Keys();
    const std::string empty = TempFolder() + "/empty.moc";
    // A template without pairs can be written, but reading it back is refused.
    ASSERT_TRUE(WriteRubberPairsTemplate(empty, {}, curve_test::kEffect));
    for (const std::string& file : {empty, TempFolder() + "/missing.moc"}) {
        KfaPresetEffect fill;
        fill.templateFile = file;
        fill.loop = true;
        boxes_.texts.clear();
        fill.Apply(pointer_);
        EXPECT_EQ(Keys(), before);
        // Exactly one message per fill, which is why the texts are cleared before each Apply.
        ASSERT_EQ(boxes_.texts.size(), 1u);
        EXPECT_EQ(boxes_.texts[0], "File\n\n\t" + file + "\n\nis not a valid template.");
    }
    KfaPresetEffect none;  // no file: nothing at all
    none.Apply(pointer_);
    KfaPresetEffect narrow;  // a range shorter than a sample
    // The file is valid and holds 1.0 throughout, far from the laid values, so a fill that did
    // happen would show in the keys.
    narrow.templateFile = WriteTemplate({{0.0, 1.0}, {1.0, 1.0}});
    narrow.rangeStart = 0.5;
    narrow.rangeEnd = 0.5 + kStep / 2;
    narrow.Apply(pointer_);
    EXPECT_EQ(Keys(), before);
}

TEST_F(CurveEditTest, RecordsResetAndCopyTheirParameters) {
    KfaRubberEdit a;
    a.shift = 0.5;
    a.adaptive = true;
    KfaRubberEdit b;
    b.CopyParameters(a);
    EXPECT_EQ(b.shift, 0.5);
    EXPECT_TRUE(b.adaptive);
    // The defaults are the neutral values, no shift and a scale of 1.0 over the full range; the
    // test with default parameters relies on them to keep the shape.
    b.Reset();
    EXPECT_EQ(b.shift, 0.0);
    EXPECT_EQ(b.rangeEnd, 1.0);
    EXPECT_EQ(b.valueScale, 1.0);
    KfaPresetEffect p;
    p.templateFile = "x.moc";
    p.frequency = 3.0;
    KfaPresetEffect q;
    q.CopyParameters(p);
    EXPECT_EQ(q.templateFile, "x.moc");
    q.Reset();
    EXPECT_TRUE(q.templateFile.empty());
    EXPECT_EQ(q.frequency, 1.0);
}

}  // namespace curve_edits_test
