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

// Area sums divided exactly: pixels of one to three taps anywhere in the columns whose
// sums reach right up to the largest quotient and to just below 2^32, for totals from 1
// past 2^24, and sums at the edges of each quotient (a float quotient alone would be one
// off at many of these).
TEST(VectorKernels, AreaRowsDivideAsThePlainQuotient) {
    std::mt19937 random(86);
    int sets = 0;
    vector::ForEachInstructionSet([&](const char* name) {
        ++sets;
        for (const uint32_t total : {1u, 3u, 2073600u, 16777216u, 16810000u}) {
            for (const size_t width : {1u, 7u, 33u}) {
                const uint32_t half = total / 2;
                const size_t pixels = 24;
                std::vector<uint32_t> columns(4 * pixels);
                for (uint32_t& v : columns) {
                    const uint32_t pick = random() % 4;
                    v = pick == 0 ? 255 : pick == 1 ? 0 : static_cast<uint32_t>(random() % 256);
                }
                std::vector<int32_t> first(width), count(width);
                std::vector<uint32_t> weights;
                for (size_t x = 0; x < width; ++x) {
                    count[x] = 1 + int32_t(random() % 3);
                    first[x] = int32_t(random() % (pixels - 2));
                    uint32_t left = total;  // the weights of a pixel add up to the total
                    for (int32_t i = 0; i < count[x]; ++i) {
                        const uint32_t w = i + 1 == count[x] ? left : static_cast<uint32_t>(random() % (left + 1));
                        left -= w;
                        weights.push_back(w);
                    }
                }
                std::vector<uint8_t> out(4 * width + 1, 0xA5);
                vector::AreaRow4(columns.data(), first.data(), count.data(), weights.data(), width, half, total,
                                 out.data());
                size_t w = 0;
                for (size_t x = 0; x < width; ++x, w += size_t(count[x - 1])) {
                    for (size_t k = 0; k < 4; ++k) {
                        uint64_t sum = half;
                        for (int32_t i = 0; i < count[x]; ++i)
                            sum += uint64_t{weights[w + size_t(i)]} * columns[4 * size_t(first[x] + i) + k];
                        ASSERT_LT(sum, uint64_t{1} << 32);
                        ASSERT_EQ(out[4 * x + k], sum / total) << name << " total " << total << " pixel " << x;
                    }
                }
                EXPECT_EQ(out[4 * width], 0xA5) << name << ": wrote past the end";
            }
        }
        // Sums at the quotient's edges: one tap of weight 1 over a column of k × total + delta.
        const uint32_t total = 2073600, half = total / 2;
        for (uint32_t k : {1u, 2u, 127u, 128u, 254u, 255u}) {
            for (int64_t delta : {-1 - int64_t(half), -int64_t(half), int64_t(total - 1 - half)}) {
                const uint32_t value = static_cast<uint32_t>(int64_t(k) * total + delta);
                std::vector<uint32_t> columns(4, value);
                const int32_t first = 0, count = 1;
                const uint32_t weight = 1;
                uint8_t out[4];
                vector::AreaRow4(columns.data(), &first, &count, &weight, 1, half, total, out);
                for (uint8_t b : out) ASSERT_EQ(b, (uint64_t{value} + half) / total) << name << " k " << k;
            }
        }
    });
    EXPECT_GE(sets, 1);
}

// Widened rows: every triple's bytes in order and a zero fourth byte, at counts that leave
// tails, nothing written past the last pixel.
TEST(VectorKernels, BgrRowsWidenToBgraWithAZeroFourthByte) {
    std::mt19937 random(24);
    vector::ForEachInstructionSet([&](const char* name) {
        for (const size_t count : {0u, 1u, 5u, 16u, 31u, 64u, 101u}) {
            std::vector<uint8_t> bgr(3 * count + 1);
            for (uint8_t& b : bgr) b = uint8_t(random());
            std::vector<uint8_t> bgra(4 * count + 4, 0xA5);
            vector::BgrToBgraRow(bgr.data() + 1, bgra.data(), count);  // an odd source address too
            for (size_t i = 0; i < count; ++i)
                for (size_t k = 0; k < 4; ++k)
                    ASSERT_EQ(bgra[4 * i + k], k < 3 ? bgr[1 + 3 * i + k] : 0) << name << " " << count << " at " << i;
            for (size_t k = 4 * count; k < bgra.size(); ++k) ASSERT_EQ(bgra[k], 0xA5) << name << ": wrote past the end";
        }
    });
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
