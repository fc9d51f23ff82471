// The block operations' data movers on real sample memory (RAM blocks and a
// paged channel file): copies cut at a channel's end, overlapping moves, the
// overview chain, the resampler's fixed-point midpoints and the stretcher's
// lengths, with the factors and lengths that must be refused before any
// pointer is made.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "model/arrangement/sample_block_moves.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"
#include "model/arrangement/tests/sample_fixture.h"

namespace sample_block_moves_test {
namespace {

using sample_fixture::SampleFixture;

std::vector<float> Values(SampleInfo* si) {
    std::vector<float> out;
    if (si->si_Size <= 0) return out;
    VPointer* vp = CreateVPointer(si, 0, VP_READ, si->si_MemBytesPerSample);
    for (int64_t i = 0; i < si->si_Size; ++i) out.push_back(ReadSampleAsFloat(vp));
    FreeVPointer(vp);
    return out;
}

std::vector<float> Ramp(size_t n, float start = 0, float step = 1) {
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = start + step * static_cast<float>(i);
    return v;
}

std::vector<float> Wrapped(size_t n) {  // a 16-bit ramp that wraps, so pages differ
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<float>(static_cast<int16_t>(i * 7));
    return v;
}

TEST(SampleBlockMoves, ForwardCopyIsCutAtTheSourceEndAndCrossesPageBorders) {
    SampleFixture f;
    // 40,000 16-bit values span three pages of the channel file.
    const std::vector<float> data = Wrapped(40000);
    SampleInfo* source = f.Disk(16, data, "source.raw");
    SampleInfo* target = f.Ram(16, std::vector<float>(40000, -1));
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);

    EXPECT_TRUE(CopyTrackSamplesForward(source, target, 30000, 100, 20000, kSavingCaption));
    const std::vector<float> got = Values(target);
    // Only the 10,000 values up to the source's end arrive.
    for (int64_t i = 0; i < 10000; ++i) ASSERT_EQ(got[100 + i], data[30000 + i]) << i;
    EXPECT_EQ(got[99], -1);
    EXPECT_EQ(got[10100], -1);

    // A count of 0 and one past the target's end copy nothing.
    EXPECT_TRUE(CopyTrackSamplesForward(source, target, 0, 40000, 10, 0));
    EXPECT_TRUE(CopyTrackSamplesForward(source, target, 0, 0, 0, 0));
    EXPECT_EQ(Values(target), got);
    // Different widths and negative positions are refused.
    SampleInfo* bytes = f.Ram(8, std::vector<float>(100, 0));
    EXPECT_FALSE(CopyTrackSamplesForward(source, bytes, 0, 0, 10, 0));
    EXPECT_FALSE(CopyTrackSamplesForward(source, target, -1, 0, 10, 0));
}

TEST(SampleBlockMoves, OverlappingMoveUpWithTheBackwardCopyEqualsACopyFromElsewhere) {
    SampleFixture f;
    const std::vector<float> data = Wrapped(40000);
    SampleInfo* channel = f.Disk(16, data, "moved.raw");
    SampleInfo* reference = f.Ram(16, data);
    SampleInfo* pristine = f.Ram(16, data);
    ASSERT_NE(channel, nullptr);

    // Up by 5,000, less than the 30,000 values moved, across page borders.
    ASSERT_TRUE(CopyTrackSamplesBackward(channel, channel, 2000, 7000, 30000, 0));
    ASSERT_TRUE(CopyTrackSamplesForward(pristine, reference, 2000, 7000, 30000, 0));
    EXPECT_EQ(Values(channel), Values(reference));

    // Down by 3 within one channel with the forward copy.
    SampleInfo* small = f.Ram(16, Ramp(10));
    ASSERT_TRUE(CopyTrackSamplesForward(small, small, 3, 0, 7, 0));
    EXPECT_EQ(Values(small), (std::vector<float>{3, 4, 5, 6, 7, 8, 9, 7, 8, 9}));
}

TEST(SampleBlockMoves, TheOverviewsFollowAsFarAsBothChannelsHaveOne) {
    SampleFixture f;
    SampleInfo* source = f.Ram(16, Ramp(1024));
    SampleInfo* target = f.Ram(16, std::vector<float>(1024, 0));
    SampleInfo* sourceOverview = f.AttachOverview(source, Ramp(8, 100));
    SampleInfo* targetOverview = f.AttachOverview(target, std::vector<float>(8, 0));
    f.AttachOverview(sourceOverview, {55});  // the target's overview has no overview: the chain stops

    ASSERT_TRUE(CopyTrackSamplesForward(source, target, 256, 512, 384, 0));
    // Overview positions are the channel's divided by 128: 2 -> 4, three values.
    EXPECT_EQ(Values(targetOverview), (std::vector<float>{0, 0, 0, 0, 102, 103, 104, 0}));
    EXPECT_EQ(Values(target)[512], 256);
}

TEST(SampleBlockMoves, CopyTrackSamplesCopiesEachChannelPairInFrames) {
    SampleFixture f;
    ProjektInfo from{}, to{};
    ListInit(&from.pi_SampleInfoList, &from.pi_SampleInfoCount);
    ListInit(&to.pi_SampleInfoList, &to.pi_SampleInfoCount);
    SampleInfo* source = f.Ram(16, Ramp(20), true);  // ten stereo frames
    SampleInfo* target = f.Ram(16, std::vector<float>(20, 0), true);
    ListAddTail(&from.pi_SampleInfoList, &source->si_Node, &from.pi_SampleInfoCount, 0);
    ListAddTail(&to.pi_SampleInfoList, &target->si_Node, &to.pi_SampleInfoCount, 0);

    EXPECT_TRUE(CopyTrackSamples(&from, &to, 2, 3, 5, 0));
    EXPECT_EQ(Values(target), (std::vector<float>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 5, 6, 7, 8, 9, 0, 0, 0, 0}));
    ListRemove(&source->si_Node, &from.pi_SampleInfoCount, 0);
    ListRemove(&target->si_Node, &to.pi_SampleInfoCount, 0);
}

TEST(SampleBlockMoves, ResamplingByTwoPutsMidpointsOnEverySecondOutput) {
    SampleFixture f;
    // Mono: output k lies at source (k + 1) / 2; the last value is not written.
    SampleInfo* mono = f.Ram(16, {0, 100, 200, 300, 400});
    SampleInfo* monoOut = f.Ram(16, std::vector<float>(8, -7));
    ASSERT_TRUE(ResampleShort(mono, monoOut, 2.0));
    EXPECT_EQ(Values(monoOut), (std::vector<float>{50, 100, 150, 200, 250, 300, 350, -7}));

    // Stereo: both sides stepped per frame, each on its own.
    SampleInfo* stereo = f.Ram(16, {0, 1000, 10, 900, 20, 800, 30, 700}, true);
    SampleInfo* stereoOut = f.Ram(16, std::vector<float>(8, 0), true);
    ASSERT_TRUE(ResampleShort(stereo, stereoOut, 2.0));
    EXPECT_EQ(Values(stereoOut), (std::vector<float>{5, 950, 10, 900, 15, 850, 20, 800}));

    // 8-bit data the same way; past the source's end the last value is held.
    SampleInfo* bytes = f.Ram(8, {-100, 100});
    SampleInfo* bytesOut = f.Ram(8, std::vector<float>(6, 0));
    ASSERT_TRUE(ResampleByte(bytes, bytesOut, 2.0));
    EXPECT_EQ(Values(bytesOut), (std::vector<float>{0, 100, 100, 100, 100, 0}));
    // Each width only through its own variant.
    EXPECT_FALSE(ResampleShort(bytes, bytesOut, 2.0));
    EXPECT_FALSE(ResampleByte(mono, monoOut, 2.0));
}

TEST(SampleBlockMoves, StretchingKeepsTheLengthTheFactorAsksAndCrossfadesOverSkips) {
    SampleFixture f;
    const std::vector<float> ramp = Ramp(20000, -10000, 1);
    SampleInfo* source = f.Ram(16, ramp);

    // Exactly 1.0: a plain copy, no block.
    SampleInfo* same = f.Ram(16, std::vector<float>(20000, 0));
    ASSERT_TRUE(StretchShort(source, same, 1.0));
    EXPECT_EQ(Values(same), ramp);
    EXPECT_EQ(CrossfadeFrames(), 1000);

    // Shortening a ramp: every crossfade lies between two later parts of the
    // ramp, so the output still rises and ends near the source's end.
    SampleInfo* shorter = f.Ram(16, std::vector<float>(12000, 12345));
    ASSERT_TRUE(StretchShort(source, shorter, 0.5));
    const std::vector<float> s = Values(shorter);
    // (the 1.31 weights may lose one unit in the sum)
    for (size_t i = 1; i < 10000; ++i) ASSERT_LE(s[i - 1], s[i] + 2) << i;
    EXPECT_GT(s[9999], 8000);
    EXPECT_EQ(s[10000], 12345);  // 0.5 x 20,000 values written, no more

    // Lengthening a steady tone keeps it steady and fills 1.5 x the length.
    SampleInfo* steady = f.Ram(16, std::vector<float>(8000, 1234), true);
    SampleInfo* longer = f.Ram(16, std::vector<float>(12002, 0), true);
    ASSERT_TRUE(StretchShort(steady, longer, 1.5));
    const std::vector<float> l = Values(longer);
    for (size_t i = 0; i < 12000; ++i) ASSERT_NEAR(l[i], 1234, 1) << i;
    EXPECT_EQ(l[12000], 0);
}

// Factors and lengths that would divide by zero, overflow the 12.20 step or
// the 32-bit length: all refused before a pointer is made, target untouched.
TEST(SampleBlockMoves, FactorsOutsideTheFixedPointRangeAreRefused) {
    SampleFixture f;
    SampleInfo* source = f.Ram(16, Ramp(64));
    SampleInfo* target = f.Ram(16, std::vector<float>(64, 9));
    SampleInfo* bytes = f.Ram(8, Ramp(64));
    SampleInfo* byteTarget = f.Ram(8, std::vector<float>(64, 9));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double factor;
        bool resample, stretch;
    };
    const Case cases[] = {
        {0.0, false, false},
        {-1.0, false, false},
        {nan, false, false},
        {inf, false, false},
        {1e-7, false, false},       // the step is beyond 32 bits and g is 0
        {4.0e-4, false, true},      // a step of 2,621,440,000 is beyond 32 bits; g = 419 is fine
        {2097152.0, false, false},  // a step of 0 would never advance the source
        {250.0, true, true},
        {251.0, true, false},       // above 250 nothing is stretched
        {1.0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        int32_t step = 0;
        const bool stepOk = ResampleStepFor(c.factor, &step);
        int64_t length = 0;
        int32_t g = 0;
        const bool lengthOk = StretchLengthFor(64, c.factor, &length, &g);
        EXPECT_EQ(stepOk, c.resample);
        EXPECT_EQ(lengthOk, c.stretch);
        if (!c.resample) {
            EXPECT_FALSE(ResampleShort(source, target, c.factor));
            EXPECT_FALSE(ResampleByte(bytes, byteTarget, c.factor));
        }
        if (!c.stretch) {
            EXPECT_FALSE(StretchShort(source, target, c.factor));
            EXPECT_FALSE(StretchByte(bytes, byteTarget, c.factor));
        }
        EXPECT_EQ(Values(target), std::vector<float>(64, 9));
        EXPECT_EQ(Values(byteTarget), std::vector<float>(64, 9));
    }
    // A long channel times a factor beyond 32 bits is refused; its edge passes.
    EXPECT_FALSE(StretchLengthFor(int64_t{1} << 31, 1.0, nullptr, nullptr));
    EXPECT_TRUE(StretchLengthFor(INT32_MAX, 1.0, nullptr, nullptr));
    EXPECT_FALSE(StretchLengthFor(int64_t{1} << 30, 2.0, nullptr, nullptr));
    EXPECT_FALSE(StretchLengthFor(-1, 1.0, nullptr, nullptr));
    int32_t step = 0;
    ASSERT_TRUE(ResampleStepFor(2.0, &step));
    EXPECT_EQ(step, 1 << 19);
}

}  // namespace
}  // namespace sample_block_moves_test
