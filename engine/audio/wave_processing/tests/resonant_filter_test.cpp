// The resonant filter over ranges of 8-bit samples of real wave projects,
// against a reference written from the filter's formula: stereo channels
// kept apart, memory carried from one range into the next with changed
// coefficients, outputs clipped and truncated, a decaying memory flushed to
// exactly 0, and samples it must leave alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "engine/audio/wave_processing/resonant_filter.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"
#include "model/arrangement/tests/project_test_support.h"

namespace resonant_filter_test {
namespace {

// The filter as the formula gives it, for comparison.
struct Reference {
    double b0 = 0, a1 = 0, a2 = 0, y1 = 0, y2 = 0;
    void SetUp(double rate, double f, double b) {
        a2 = std::exp(-2 * std::numbers::pi * b / rate);
        a1 = -4 * a2 / (1 + a2) * std::cos(2 * std::numbers::pi * f / rate);
        b0 = std::sqrt(((1 + a2) * (1 + a2) - a1 * a1) * (1 - a2) / (1 + a2));
    }
    int8_t Run(int8_t x, double gain, bool flush = true) {
        double y = b0 * x - a1 * y1 - a2 * y2;
        if (flush && std::fabs(y) < 1e-200) y = 0;
        y2 = y1;
        y1 = y;
        const double out = y * gain;
        return static_cast<int8_t>(out > 127 ? 127 : out < -128 ? -128 : out);
    }
};

class ResonantFilterTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        ResetFilterState();
        SetFilterStepParameters(0, 0);
    }
    void TearDown() override {
        ResetFilterState();
        SetFilterStepParameters(0, 0);
        ProjektFixture::TearDown();
    }

    SampleInfo* MakeSample(int32_t bits, bool stereo, const std::vector<int32_t>& values) {
        const int32_t channels = stereo ? 2 : 1;
        const std::string folder = TempFolder();
        ProjektParams w = WaveParams("filter.wav", folder.c_str(), SI_FLAG_RAM | (stereo ? SI_FLAG_STEREO : 0u),
                                     1, static_cast<int32_t>(values.size()) / channels);
        w.sp_Bits = bits;
        w.pp_Rate = 44100;
        ProjektInfo* pi = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        if (pi == nullptr) return nullptr;
        SampleInfo* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        VPointer* vp = CreateVPointerForSample(si, 0, VP_WRITE);
        for (int32_t v : values) WriteSampleFromFloat(vp, static_cast<float>(v));
        FreeVPointer(vp);
        return si;
    }

    static std::vector<int32_t> Values(SampleInfo* si) {
        std::vector<int32_t> out;
        VPointer* vp = CreateVPointerForSample(si, 0, VP_READ);
        for (int64_t i = 0; i < si->si_Size; ++i) out.push_back(static_cast<int32_t>(ReadSampleAsFloat(vp)));
        FreeVPointer(vp);
        return out;
    }
};

TEST_F(ResonantFilterTest, ConsecutiveStereoRangesFollowTheFormulaWithMemoryCarriedOver) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int32_t> value(-128, 127);
    std::vector<int32_t> input(2 * 150000);  // several sample blocks
    for (int32_t& v : input) v = value(random);
    SampleInfo* si = MakeSample(8, true, input);
    ASSERT_NE(si, nullptr);
    ASSERT_EQ(si->si_Channels, 2);

    // Three steps with their own frequency, bandwidth and gain, the last
    // reaching past the sample's end (cut there).
    struct Step {
        int64_t start, end;
        int32_t frequency, bandwidth;
        double gain;
    };
    const Step steps[] = {{0, 100000, 440, 100, 1.0}, {100000, 250000, 2000, 800, 0.7}, {250000, 999999, 60, 20, 3.5}};
    Reference left, right;
    std::vector<int32_t> expected = input;
    for (const Step& s : steps) {
        SetFilterStepParameters(s.frequency, s.bandwidth);
        FilterSampleRange(si, s.start, s.end, -1, -1, 44100, s.gain);
        left.SetUp(44100, s.frequency, s.bandwidth);
        right.SetUp(44100, s.frequency, s.bandwidth);
        const int64_t end = std::min<int64_t>(s.end, static_cast<int64_t>(input.size()));
        for (int64_t i = s.start; i < end; ++i) {
            Reference& r = (i & 1) != 0 ? right : left;
            expected[static_cast<size_t>(i)] = r.Run(static_cast<int8_t>(input[static_cast<size_t>(i)]), s.gain);
        }
    }
    EXPECT_EQ(Values(si), expected);
    const ResonantFilterRecord l = GetFilterRecord(0), r = GetFilterRecord(1);
    EXPECT_EQ(l.y1, left.y1);
    EXPECT_EQ(r.y2, right.y2);
    EXPECT_EQ(l.frequency, 60.0f);
    EXPECT_EQ(r.bandwidth, 20.0f);

    ResetFilterState();
    EXPECT_EQ(GetFilterRecord(0).y1, 0.0);
    EXPECT_EQ(GetFilterRecord(1).y2, 0.0);
}

TEST_F(ResonantFilterTest, SilenceStaysSilentAndLoudInputClipsToTheSampleRange) {
    SampleInfo* silent = MakeSample(8, false, std::vector<int32_t>(4000, 0));
    ASSERT_NE(silent, nullptr);
    SetFilterStepParameters(1000, 200);
    FilterSampleRange(silent, 0, 4000, -1, -1, 44100, 5.0);
    EXPECT_EQ(Values(silent), std::vector<int32_t>(4000, 0));
    EXPECT_EQ(GetFilterRecord(0).y1, 0.0);
    EXPECT_EQ(GetFilterRecord(0).y2, 0.0);

    // A full-scale square wave near the centre frequency, amplified: both
    // limits are reached and nothing wraps around.
    std::vector<int32_t> square(4000);
    for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 22) % 2 == 0 ? 127 : -128;
    SampleInfo* loud = MakeSample(8, false, square);
    ASSERT_NE(loud, nullptr);
    FilterSampleRange(loud, 0, 4000, -1, -1, 44100, 50.0);
    const std::vector<int32_t> out = Values(loud);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 127);
    EXPECT_EQ(*std::min_element(out.begin(), out.end()), -128);
    int32_t jumps = 0;  // a wrapped value would jump across the whole range
    for (size_t i = 1; i < out.size(); ++i) jumps += std::abs(out[i] - out[i - 1]) > 200 ? 1 : 0;
    EXPECT_LT(jumps, 400);

    // A negative bandwidth makes the filter grow without bound: the memory
    // restarts instead of staying infinite or NaN.
    SetFilterStepParameters(1000, -20000);
    FilterSampleRange(loud, 0, 4000, -1, -1, 44100, 1.0);
    EXPECT_TRUE(std::isfinite(GetFilterRecord(0).y1));
    EXPECT_TRUE(std::isfinite(GetFilterRecord(0).y2));
}

TEST_F(ResonantFilterTest, ADecayingMemoryBecomesExactlyZero) {
    // One impulse, then zeros: with a wide band the memory decays quickly.
    std::vector<int32_t> input(3000, 0);
    input[0] = 127;
    SampleInfo* si = MakeSample(8, false, input);
    ASSERT_NE(si, nullptr);
    SetFilterStepParameters(3000, 8000);
    Reference unflushed;
    unflushed.SetUp(44100, 3000, 8000);
    int64_t n = 0;  // the first length after which the plain formula would be below 1e-200 but not 0
    for (; n < 3000; ++n) {
        unflushed.Run(static_cast<int8_t>(input[static_cast<size_t>(n)]), 1.0, false);
        if (std::fabs(unflushed.y1) < 1e-200 && std::fabs(unflushed.y2) < 1e-200) break;
    }
    ASSERT_LT(n, 2990);
    ASSERT_NE(unflushed.y1, 0.0);
    FilterSampleRange(si, 0, n + 1, -1, -1, 44100, 1.0);
    EXPECT_EQ(GetFilterRecord(0).y1, 0.0);
    EXPECT_EQ(GetFilterRecord(0).y2, 0.0);
}

TEST_F(ResonantFilterTest, MonoUsesOnlyTheFirstRecordAndOtherWidthsAreLeftAlone) {
    std::vector<int32_t> noise(2000);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<int32_t>((i * 37) % 200) - 100;
    SampleInfo* stereo = MakeSample(8, true, noise);
    ASSERT_NE(stereo, nullptr);
    SetFilterStepParameters(500, 100);
    FilterSampleRange(stereo, 0, 2000, -1, -1, 44100, 1.0);
    const ResonantFilterRecord rightBefore = GetFilterRecord(1);
    ASSERT_NE(rightBefore.y1, 0.0);

    SampleInfo* mono = MakeSample(8, false, noise);
    ASSERT_NE(mono, nullptr);
    SetFilterStepParameters(900, 300);
    FilterSampleRange(mono, 0, 2000, -1, -1, 22050, 1.0);
    const ResonantFilterRecord rightAfter = GetFilterRecord(1);
    EXPECT_EQ(rightAfter.y1, rightBefore.y1);
    EXPECT_EQ(rightAfter.y2, rightBefore.y2);
    EXPECT_EQ(rightAfter.frequency, 500.0f);  // not set up again for a mono sample
    EXPECT_EQ(GetFilterRecord(0).frequency, 900.0f);

    // 16-bit samples, empty and reversed ranges, a bad rate or gain: untouched.
    std::vector<int32_t> wide(1000);
    for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<int32_t>(i * 30) - 15000;
    SampleInfo* sixteen = MakeSample(16, false, wide);
    ASSERT_NE(sixteen, nullptr);
    FilterSampleRange(sixteen, 0, 1000, -1, -1, 44100, 1.0);
    EXPECT_EQ(Values(sixteen), wide);
    const std::vector<int32_t> before = Values(mono);
    FilterSampleRange(mono, 500, 500, -1, -1, 44100, 1.0);
    FilterSampleRange(mono, 800, 100, -1, -1, 44100, 1.0);
    FilterSampleRange(mono, 0, 2000, -1, -1, 0, 1.0);
    FilterSampleRange(mono, 0, 2000, -1, -1, 44100, std::nan(""));
    FilterSampleRange(nullptr, 0, 2000, -1, -1, 44100, 1.0);
    EXPECT_EQ(Values(mono), before);
}

}  // namespace
}  // namespace resonant_filter_test
