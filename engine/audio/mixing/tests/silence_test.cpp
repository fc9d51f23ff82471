#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/audio/mixing/silence.h"
#include "engine/audio/mixing/tests/mixing_test_support.h"

namespace silence_test {

using mixing_test::LogWatch;

float FromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

constexpr uint32_t kTiny = 0x27FFFFFF;   // top exponent bits just below the limit (< 2^-47)
constexpr uint32_t kEdge = 0x28000000;   // top exponent bits exactly at the limit

TEST(SilenceCheck, SignalInTheFirstSamplesStopsTheScan) {
    LogWatch watch;
    std::vector<float> b(64, 0.25f);
    b[20] = FromBits(kTiny);
    b[30] = 0.0f;
    EXPECT_EQ(CheckSilenceAndSetZeroQuick(b.data(), 64), 0);
    EXPECT_EQ(Bits(b[20]), kTiny);  // left alone: the buffer carries signal
    // Zeros among the first eight are counted, the signal still decides.
    b[1] = 0.0f;
    b[5] = -0.0f;
    EXPECT_EQ(CheckSilenceAndSetZeroQuick(b.data(), 64), 2);
    EXPECT_TRUE(mixing_test::LoggedLines().empty());
}

TEST(SilenceCheck, TinyAndZeroBuffersAreFlushedWhole) {
    LogWatch watch;
    std::vector<float> b(40, FromBits(kTiny));
    b[3] = -FromBits(0x00000001);  // a negative denormal
    b[33] = 0.0f;
    EXPECT_EQ(CheckSilenceAndSetZeroQuick(b.data(), 40), 40);
    for (float v : b) EXPECT_EQ(Bits(v), 0u);
    // Exact zeros alone are digital silence as well.
    std::vector<float> zeros(40, 0.0f);
    EXPECT_EQ(CheckSilenceAndSetZeroQuick(zeros.data(), 40), 40);
    // A tiny start does not hide later signal.
    std::vector<float> late(40, FromBits(kTiny));
    late[30] = 0.5f;
    EXPECT_LT(CheckSilenceAndSetZeroQuick(late.data(), 40), 40);
    EXPECT_EQ(late[30], 0.5f);
    EXPECT_EQ(Bits(late[29]), 0u);
}

TEST(SilenceCheck, EveryInvalidPatternIsFlushedAndLogged) {
    for (uint32_t pattern : {0x7FC00000u, 0xFFC00000u, 0x7F800000u, 0xFF800000u, 0x7F800001u, 0xFFFFFFFFu}) {
        for (int at : {0, 7, 20}) {
            SCOPED_TRACE(testing::Message() << std::hex << pattern << std::dec << " at " << at);
            LogWatch watch;
            std::vector<float> b(32, 0.5f);
            b[at] = FromBits(pattern);
            CheckSilenceAndSetZeroQuick(b.data(), 32);
            EXPECT_EQ(b[at], 0.0f);
            EXPECT_TRUE(LogWatch::Logged("Invalid Float Buffer in CheckSilenceAndSetZeroQuick"));
        }
    }
}

TEST(SilenceCheck, LimitPatternIsSilentForStretchesButNotFlushed) {
    std::vector<float> b(16, FromBits(kEdge));
    EXPECT_TRUE(IsStretchSilent(b.data(), 2, 8));
    EXPECT_EQ(CheckSilenceAndSetZeroQuick(b.data(), 16), 0);
    EXPECT_EQ(Bits(b[0]), kEdge);
    b[9] = FromBits(0x30000000);  // top exponent bits above the limit
    EXPECT_TRUE(IsStretchSilent(b.data(), 2, 4));
    EXPECT_FALSE(IsStretchSilent(b.data(), 2, 8));
    EXPECT_TRUE(IsStretchSilent(b.data(), 2, 3, 5));  // frames 5..7 (samples 10..15)
}

TEST(SilenceCheck, StepChecksOneChannel) {
    // Left silent (tiny), right signal: step 2 over the left only.
    std::vector<float> b(32);
    for (int i = 0; i < 16; ++i) b[2 * i] = FromBits(kTiny), b[2 * i + 1] = 0.5f;
    EXPECT_EQ(CheckSilenceAndSetZeroQuick(b.data(), 16, 2), 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(b[2 * i + 1], 0.5f);
}

TEST(SilenceCheck, SixteenBitStretchesAndOtherFormats) {
    std::vector<int16_t> s(20, 0);
    EXPECT_TRUE(IsStretchSilent(s.data(), 1, 10));
    s[19] = 1;
    EXPECT_FALSE(IsStretchSilent(s.data(), 1, 10));
    EXPECT_TRUE(IsStretchSilent(s.data(), 1, 9));
    EXPECT_FALSE(IsStretchSilent(s.data(), 3, 9));
    EXPECT_FALSE(IsStretchSilent(nullptr, 1, 9));
}

}  // namespace silence_test
