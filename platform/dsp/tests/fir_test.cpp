/*
 * Compares block-wise FIR filtering with a direct double-precision convolution, and checks new
 * taps, given or cleared history, and refused arguments. A tap state is set up first, then each
 * channel's delay line from it; the delay line carries past inputs from one FirFilterBlock call to
 * the next, so blocks must arrive in order. One tap state can serve several delay lines, but a
 * line must match its tap count.
 */
#include "platform/dsp/fir.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/dsp/tests/dsp_test_support.h"

namespace {

// The plain convolution from silence.
std::vector<double> DirectFir(const std::vector<float>& taps, const std::vector<float>& x) {
    std::vector<double> y(x.size());
    for (size_t n = 0; n < x.size(); ++n) {
        // The test k <= n stops at the first sample, so anything earlier counts as zero: y[1] is
        // taps[0] * x[1] + taps[1] * x[0], however many taps follow.
        for (size_t k = 0; k < taps.size() && k <= n; ++k) y[n] += double(taps[k]) * x[n - k];
    }
    return y;
}

// A tap state with its storage, and any number of delay lines for it.
struct FirFixture {
    explicit FirFixture(const std::vector<float>& taps) : tapStorage(taps) {
        // EXPECT_ and not ASSERT_, because a fatal assertion can't be used in a constructor or in
        // a function that returns a value, such as AddLine.
        EXPECT_EQ(plat::InitFirTaps(tapStorage.data(), int(taps.size()), &state), plat::DspResult::kOk);
    }
    plat::FirDelayState AddLine() {
        // The storage starts as 99, so results match filtering from silence only if
        // InitFirDelayLine clears it. When lines grows, the inner vectors are moved and their heap
        // storage stays put, so addresses handed out earlier remain valid.
        lines.emplace_back(tapStorage.size(), 99.0f);
        plat::FirDelayState d;
        EXPECT_EQ(plat::InitFirDelayLine(state, lines.back().data(), &d), plat::DspResult::kOk);
        return d;
    }
    std::vector<float> tapStorage;
    std::vector<std::vector<float>> lines;
    plat::FirTapState state;
};

// Blocks of every size around the tap count: the delay line carries the
// history across block edges without a seam.
TEST(Fir, BlocksEqualTheDirectConvolution) {
    for (int tapCount : {1, 2, 31, 101}) {
        for (int block : {1, 7, 30, 31, 64, 250}) {
            SCOPED_TRACE(testing::Message() << tapCount << " taps, blocks of " << block);
            auto taps = dsp_test::RandomFloats(tapCount, tapCount);
            auto x = dsp_test::RandomFloats(1000, 5);
            FirFixture fir(taps);
            auto delay = fir.AddLine();
            std::vector<float> out(x.size());
            for (size_t at = 0; at < x.size(); at += block) {
                // The last block may be short: 1000 samples in blocks of 7 leave 6.
                int count = int(std::min<size_t>(block, x.size() - at));
                ASSERT_EQ(plat::FirFilterBlock(fir.state, &delay, x.data() + at, out.data() + at, count),
                          plat::DspResult::kOk);
            }
            auto expected = DirectFir(taps, x);
            for (size_t i = 0; i < x.size(); ++i) ASSERT_NEAR(out[i], expected[i], 1e-4) << i;
        }
    }
}

TEST(Fir, InPlaceAndSharedTapsWithOneDelayLinePerChannel) {
    auto taps = dsp_test::RandomFloats(17, 3);
    auto left = dsp_test::RandomFloats(300, 1);
    auto right = dsp_test::RandomFloats(300, 2);
    FirFixture fir(taps);
    auto dl = fir.AddLine();
    auto dr = fir.AddLine();
    std::vector<float> l = left, r = right;
    for (int at = 0; at < 300; at += 100) {
        // Input and output are the same array, so the past 16 inputs that 17 taps need at a block
        // edge can only come from the delay line; left and right stay unchanged for the reference.
        ASSERT_EQ(plat::FirFilterBlock(fir.state, &dl, l.data() + at, l.data() + at, 100), plat::DspResult::kOk);
        ASSERT_EQ(plat::FirFilterBlock(fir.state, &dr, r.data() + at, r.data() + at, 100), plat::DspResult::kOk);
    }
    auto el = DirectFir(taps, left), er = DirectFir(taps, right);
    for (int i = 0; i < 300; ++i) {
        ASSERT_NEAR(l[i], el[i], 1e-4) << i;
        ASSERT_NEAR(r[i], er[i], 1e-4) << i;
    }
}

TEST(Fir, UnitImpulseTapPassesTheInputAndNewTapsTakeEffect) {
    FirFixture fir({1.0f, 0.0f, 0.0f});
    auto delay = fir.AddLine();
    std::vector<float> x = {1, 2, 3, 4}, out(4);
    ASSERT_EQ(plat::FirFilterBlock(fir.state, &delay, x.data(), out.data(), 4), plat::DspResult::kOk);
    // A first tap of 1 copies the input exactly, so no tolerance is used.
    EXPECT_EQ(out, x);

    // A delay of two samples; the line still holds 3 and 4.
    const float delayTwo[] = {0, 0, 1};
    ASSERT_EQ(plat::SetFirTaps(delayTwo, &fir.state), plat::DspResult::kOk);
    std::vector<float> y = {5, 6, 7};
    ASSERT_EQ(plat::FirFilterBlock(fir.state, &delay, y.data(), out.data(), 3), plat::DspResult::kOk);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 3), (std::vector<float>{3, 4, 5}));

    // Given earlier inputs (oldest first), then cleared.
    const float earlier[] = {10, 20, 30};
    ASSERT_EQ(plat::SetFirDelayLine(fir.state, earlier, &delay), plat::DspResult::kOk);
    ASSERT_EQ(plat::FirFilterBlock(fir.state, &delay, y.data(), out.data(), 3), plat::DspResult::kOk);
    // With taps 0, 0, 1 output n is input n - 2: 20, 30, then the new 5. The 10 is older than
    // three taps can reach.
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 3), (std::vector<float>{20, 30, 5}));
    ASSERT_EQ(plat::SetFirDelayLine(fir.state, nullptr, &delay), plat::DspResult::kOk);
    ASSERT_EQ(plat::FirFilterBlock(fir.state, &delay, y.data(), out.data(), 3), plat::DspResult::kOk);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 3), (std::vector<float>{0, 0, 5}));
}

TEST(Fir, RefusesBadStatesSizesAndBuffers) {
    // One float more than the limit, so the oversized request is refused for its count though the
    // storage would hold it.
    std::vector<float> storage(plat::kMaxFirTaps + 1, 0.0f);
    plat::FirTapState taps;
    EXPECT_EQ(plat::InitFirTaps(storage.data(), 0, &taps), plat::DspResult::kUnsupportedSize);
    EXPECT_EQ(plat::InitFirTaps(storage.data(), plat::kMaxFirTaps + 1, &taps), plat::DspResult::kUnsupportedSize);
    EXPECT_EQ(plat::InitFirTaps(nullptr, 4, &taps), plat::DspResult::kNullBuffer);
    EXPECT_EQ(plat::InitFirTaps(storage.data(), 4, nullptr), plat::DspResult::kNullBuffer);
    alignas(4) char bytes[64] = {};
    auto* odd = reinterpret_cast<float*>(bytes + 1);
    EXPECT_EQ(plat::InitFirTaps(odd, 4, &taps), plat::DspResult::kUnalignedBuffer);
    // The later checks need a valid tap state; with kMaxFirTaps taps, the eight-value line below
    // can't match it.
    ASSERT_EQ(plat::InitFirTaps(storage.data(), plat::kMaxFirTaps, &taps), plat::DspResult::kOk);

    // An unset delay state, or one made for another tap count, is refused.
    std::vector<float> in(8), out(8, 5.0f);
    plat::FirDelayState unset;
    EXPECT_EQ(plat::FirFilterBlock(taps, &unset, in.data(), out.data(), 8), plat::DspResult::kNullBuffer);
    std::vector<float> line(8);
    plat::FirDelayState shortLine{line.data(), 8, 0};
    EXPECT_EQ(plat::FirFilterBlock(taps, &shortLine, in.data(), out.data(), 8), plat::DspResult::kUnsupportedSize);
    EXPECT_EQ(plat::SetFirDelayLine(taps, nullptr, &shortLine), plat::DspResult::kUnsupportedSize);
    EXPECT_EQ(plat::FirFilterBlock(taps, nullptr, in.data(), out.data(), 8), plat::DspResult::kNullBuffer);

    std::vector<float> longLine(plat::kMaxFirTaps);
    plat::FirDelayState delay;
    ASSERT_EQ(plat::InitFirDelayLine(taps, longLine.data(), &delay), plat::DspResult::kOk);
    EXPECT_EQ(plat::FirFilterBlock(taps, &delay, nullptr, out.data(), 8), plat::DspResult::kNullBuffer);
    EXPECT_EQ(plat::FirFilterBlock(taps, &delay, in.data(), nullptr, 8), plat::DspResult::kNullBuffer);
    EXPECT_EQ(plat::FirFilterBlock(taps, &delay, in.data(), odd, 8), plat::DspResult::kUnalignedBuffer);
    EXPECT_EQ(plat::FirFilterBlock(taps, &delay, in.data(), out.data(), -1), plat::DspResult::kUnsupportedSize);
    EXPECT_EQ(plat::SetFirTaps(nullptr, &taps), plat::DspResult::kNullBuffer);
    // None of the refused calls may have written to out.
    EXPECT_EQ(out, std::vector<float>(8, 5.0f));
    // Zero samples is a valid call, unlike a negative count.
    EXPECT_EQ(plat::FirFilterBlock(taps, &delay, in.data(), out.data(), 0), plat::DspResult::kOk);
}

}  // namespace
