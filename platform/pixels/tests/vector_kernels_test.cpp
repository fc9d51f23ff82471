// The row kernels against plain loops of what each promises, on every
// instruction set, with counts that leave tails after the last whole vector.
#include "platform/pixels/vector_kernels.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace vidcraft::pixels;

// Gathered taps at any offsets (odd, repeated, at the end of the row), each
// tap's weights in its own row of the stride, some taps weighted 0; the
// counts run from one pixel past several vectors.
TEST(VectorKernels, GatheredFourTapRowsAreThoseOfThePlainSum) {
    std::mt19937 random(4);
    constexpr int kShift = 14;
    for (const size_t count : {1u, 3u, 15u, 16u, 17u, 63u, 100u}) {
        const size_t columns = 2 * count + 5;
        std::vector<uint8_t> src(columns + 3);  // the last offset reads three bytes on
        for (uint8_t& b : src) b = uint8_t(random());
        const size_t stride = count + 7;
        std::vector<int32_t> first(count), weights(4 * stride, -1);
        for (size_t i = 0; i < count; ++i) {
            first[i] = i + 1 == count ? int32_t(columns) - 1 : int32_t(random() % columns);
            int32_t left = 1 << kShift;
            for (size_t k = 0; k < 4; ++k) {
                const int32_t w = k == 3 ? left : (random() % 3 == 0 ? 0 : int32_t(random() % (left + 1)));
                weights[k * stride + i] = w;
                left -= w;
            }
        }
        std::vector<uint8_t> want(count);
        for (size_t i = 0; i < count; ++i) {
            uint32_t sum = 1u << (kShift - 1);
            for (size_t k = 0; k < 4; ++k) sum += uint32_t(src[size_t(first[i]) + k]) * uint32_t(weights[k * stride + i]);
            want[i] = uint8_t(sum >> kShift);
        }
        vector::ForEachInstructionSet([&](const char* name) {
            std::vector<uint8_t> got(count + 1, 0xA5);
            vector::GatherConvolveRow4(src.data(), first.data(), weights.data(), stride, kShift, got.data(), count);
            EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + long(count)), want) << name << " " << count;
            EXPECT_EQ(got[count], 0xA5) << name << ": nothing written past the row";
        });
    }
}

TEST(VectorKernels, ColourRowsSplitIntoPlanesAndJoinBack) {
    std::mt19937 random(5);
    for (const size_t count : {1u, 31u, 64u, 65u, 200u}) {
        std::vector<uint8_t> bgr(3 * count);
        for (uint8_t& b : bgr) b = uint8_t(random());
        vector::ForEachInstructionSet([&](const char* name) {
            std::vector<uint8_t> b(count + 1, 7), g(count + 1, 7), r(count + 1, 7), back(3 * count + 1, 7);
            vector::SplitRgbRow(bgr.data(), b.data(), g.data(), r.data(), count);
            for (size_t i = 0; i < count; ++i) {
                ASSERT_EQ(b[i], bgr[3 * i]) << name << " " << i;
                ASSERT_EQ(g[i], bgr[3 * i + 1]) << name << " " << i;
                ASSERT_EQ(r[i], bgr[3 * i + 2]) << name << " " << i;
            }
            EXPECT_EQ(b[count] + g[count] + r[count], 21) << name << ": nothing written past the planes";
            vector::JoinRgbRow(b.data(), g.data(), r.data(), back.data(), count);
            EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.end() - 1), bgr) << name << " " << count;
            EXPECT_EQ(back.back(), 7) << name;
        });
    }
}

}  // namespace
