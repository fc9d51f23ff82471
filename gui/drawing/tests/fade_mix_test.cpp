/*
 * Checks the byte arithmetic of the two picture mixers and the coordinate tables of the fisheye
 * lens. The mixer tests fill small row-padded pictures with known bytes, run one mix in place on
 * the destination and compare the result with values worked out in the test, using guard bytes to
 * catch writes past the last row. The lens tests build tables with Update, count how often the
 * formula runs through an overriding subclass, and compare the table entries with the formula
 * itself. One further test counts heap allocations while both mixers run.
 */
#include "gui/drawing/fade_mix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/base/tests/allocation_counter.h"

namespace fade_mix_test {

// No expected result in these tests equals this value, so a mixed byte written over a guard shows
// up.
constexpr uint8_t kGuard = 0xA5;

// A 24-bit picture of w × h filled with one byte, with guard bytes after its last row.
std::vector<uint8_t> Picture(int w, int h, uint8_t fill, size_t guard = 8) {
    // Rows are rounded up to a multiple of 4 bytes: 5 pixels take 15 bytes and become 16, 7 pixels
    // take 21 and become 24.
    std::vector<uint8_t> bytes(static_cast<size_t>((w * 3 + 3) & ~3) * static_cast<size_t>(h) + guard, kGuard);
    // The fill covers the row padding as well, so only the trailing guard bytes keep kGuard.
    std::fill(bytes.begin(), bytes.end() - static_cast<ptrdiff_t>(guard), fill);
    return bytes;
}

TEST(FadeMix, BytesFollowTheLevelAndTheComplement) {
    struct Case {
        int level, complement, fixed;
        uint8_t destination, source, expected;
    } cases[] = {
        {255, 0, 0, 255, 0, 254},    // level 255 keeps the destination, shifted down by one
        {255, 0, 0, 255, 255, 254},  // the source has no weight
        {0, 0, 0, 200, 255, 254},    // level 0 gives almost the source
        {128, 0, 0, 100, 200, 50 + 99},  // complement 127
        {200, 200, 1, 255, 255, 255},  // a fixed pair of 256 or more saturates
        {200, 200, 1, 100, 50, (100 * 200 + 50 * 200) >> 8},
        {200, 100, 1, 100, 50, ((100 * 200) >> 8) + ((50 * 100) >> 8)},
    };
    for (const Case& c : cases) {
        CGuiFadeMix mix(c.level);
        // Unfixed cases start with complement 0, so Mix has to derive it from the level. For level
        // 128 it must become 127: 100 × 128 >> 8 is 50 and 200 × 127 >> 8 is 99, while a
        // complement left at 0 would give only 50.
        mix.complement = c.complement;
        mix.fixedComplement = c.fixed;
        std::vector<uint8_t> destination = Picture(5, 3, c.destination, 4), source = Picture(5, 3, c.source, 4);
        mix.Mix(destination.data(), source.data(), 5, 3, 24);
        // Rows of 15 pixel bytes are padded to 16; the padding is mixed too, nothing beyond.
        for (size_t i = 0; i < 48; ++i) ASSERT_EQ(destination[i], c.expected) << c.level << " byte " << i;
        for (size_t i = 48; i < destination.size(); ++i) EXPECT_EQ(destination[i], kGuard);
        // A fixed complement must survive instead: with 200 and 200 on bytes of 255 the sum passes
        // 255 and saturates, whereas a derived 55 would give 199 + 54 = 253.
        if (c.fixed == 0) {
            EXPECT_EQ(mix.complement, 255 - c.level);
        }
    }
}

TEST(FadeMix, LevelIsTheArgumentsLowByteAndOtherDepthsCountTheirBytes) {
    // 0x1FF is 511, whose low byte is 255, so the complement is 0.
    CGuiFadeMix mix(0x1FF);
    EXPECT_EQ(mix.level, 255);
    EXPECT_EQ(mix.complement, 0);
    // 32-bit rows need no padding: 2 × 2 pixels are 16 bytes.
    mix.level = 0;
    // The complement is still 0 from level 255, so Mix must work it out again for level 0: 255 ×
    // 255 >> 8 = 254. The last four bytes lie beyond the picture and must stay 10.
    std::vector<uint8_t> destination(20, 10), source(20, 255);
    mix.Mix(destination.data(), source.data(), 2, 2, 32);
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(destination[i], 254);
    for (size_t i = 16; i < 20; ++i) EXPECT_EQ(destination[i], 10);
}

TEST(RectMix, CopiesOrMixesInsideTheCutRectangle) {
    constexpr int kW = 7, kH = 5, kSW = 3, kSH = 2, kSourceStride = 12, kStride = 24;
    struct Case {
        const char* what;
        int left, top, right, bottom, sourceWeight, destinationWeight, sourceX, sourceY;
        int x0, y0, x1, y1;  // the pixels that change, in destination coordinates
    } cases[] = {
        {"weights 251 and 0 copy", 1, 1, 4, 3, 251, 0, 0, 0, 1, 1, 4, 3},
        {"weights 250 and 0 mix", 1, 1, 4, 3, 250, 0, 0, 0, 1, 1, 4, 3},
        {"weights 255 and 255 saturate", 1, 1, 4, 3, 255, 255, 0, 0, 1, 1, 4, 3},
        {"weights 120 and 200 mix", 1, 1, 4, 3, 120, 200, 0, 0, 1, 1, 4, 3},
        {"cut to the source's size", 0, 0, 7, 5, 255, 0, 0, 0, 0, 0, 3, 2},
        {"cut to the source from its start", 0, 0, 7, 5, 255, 0, 1, 1, 0, 0, 2, 1},
        {"a negative corner moves to 0", -2, -1, 2, 2, 255, 0, 0, 0, 0, 0, 1, 1},  // the cut is measured from -2, -1
        {"cut to the destination", 5, 4, 9, 9, 255, 0, 0, 0, 5, 4, 7, 5},
        {"an empty rectangle", 3, 3, 3, 4, 255, 0, 0, 0, 0, 0, 0, 0},
        {"a start outside the source", 0, 0, 3, 2, 255, 0, 3, 0, 0, 0, 0, 0},
        {"a negative start", 0, 0, 3, 2, 255, 0, -1, 0, 0, 0, 0, 0},
    };
    // Every source byte tells its pixel and channel apart.
    auto sourceByte = [](int sx, int sy, int k) { return static_cast<uint8_t>(90 + sx * 3 + sy * 20 + k); };
    for (const Case& c : cases) {
        std::vector<uint8_t> destination = Picture(kW, kH, 200);
        std::vector<uint8_t> source = Picture(kSW, kSH, 0);
        for (int sy = 0; sy < kSH; ++sy)
            for (int sx = 0; sx < kSW; ++sx)
                for (int k = 0; k < 3; ++k) source[static_cast<size_t>(sy * kSourceStride + sx * 3 + k)] = sourceByte(sx, sy, k);
        CGuiRectMix mix;
        // When a negative corner moves to 0, the source start does not move with it. The rectangle
        // from -2, -1 is cut to the 3 × 2 source, ending at 1, 1, and the one pixel left takes
        // source pixel 0, 0.
        mix.Blend(destination.data(), kW, kH, source.data(), kSW, kSH, c.left, c.top, c.right, c.bottom,
                  c.sourceWeight, c.destinationWeight, c.sourceX, c.sourceY);
        // The source weight sits in the low byte and the destination weight above it, so 120 and
        // 200 give 120 + 51200 = 51320. This holds even for the cases that draw nothing.
        EXPECT_EQ(mix.weights, static_cast<uint32_t>((c.sourceWeight & 0xFF) | (c.destinationWeight << 8))) << c.what;
        // Copying differs visibly from mixing: a source byte of 90 stays 90 at weight 251, but
        // would become 88 if it were multiplied and shifted.
        const bool copies = c.sourceWeight > 250 && c.destinationWeight <= 9;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                for (int k = 0; k < 3; ++k) {
                    const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                    const int got = destination[static_cast<size_t>(y * kStride + x * 3 + k)];
                    // Row by row from the source start.
                    const int s = sourceByte(c.sourceX + (x - c.x0), c.sourceY + (y - c.y0), k);
                    // Both products are added before the shift, then limited to 255: 90 and 200 at
                    // weights 255 and 255 give 288, stored as 255.
                    const int expected = !inside ? 200
                                         : copies ? s
                                                  : std::min(255, (s * c.sourceWeight + 200 * c.destinationWeight) >> 8);
                    ASSERT_EQ(got, expected) << c.what << " at " << x << "," << y << " channel " << k;
                }
            }
        }
        EXPECT_EQ(destination.back(), kGuard) << c.what;
    }
}

TEST(RectMix, AndFadeMixAllocateNothing) {
    std::vector<uint8_t> destination = Picture(200, 60, 100), source = Picture(200, 60, 50);
    std::vector<uint8_t> sprite = Picture(20, 20, 255);
    CGuiFadeMix fade(180);
    CGuiRectMix rect;
    // The pictures and mixers are built before counting starts, and counting stops before the
    // check, so only the three mixing calls are measured.
    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocations(true);
    fade.Mix(destination.data(), source.data(), 200, 60, 24);
    // Weights 120 and 255 take the mixing path; the next call, with 255 and 0, takes the copying
    // path.
    rect.Blend(destination.data(), 200, 60, sprite.data(), 20, 20, 30, 10, 50, 30, 120, 255, 0, 0);
    rect.Blend(destination.data(), 200, 60, sprite.data(), 20, 20, 60, 10, 80, 30, 255, 0, 0, 0);
    allocation_test::CountAllocations(false);
    EXPECT_EQ(allocation_test::CountedAllocations(), 0);
}

// The fisheye lens with its formula's evaluations recorded.
struct CountedFisheye : CQZ_IplFisheyeMaps {
    std::vector<std::pair<int, int>> evaluated;
    bool counting = false;
    void Prepare() override {
        CQZ_IplFisheyeMaps::Prepare();
        counting = true;  // the corner Prepare maps itself is not a grid point
    }
    // Grid points have whole coordinates, so the casts lose nothing. The call is passed on to the
    // real formula, which keeps the tables genuine.
    void MapPoint(float x, float y, float& sx, float& sy) override {
        if (counting) evaluated.emplace_back(static_cast<int>(x), static_cast<int>(y));
        CQZ_IplFisheyeMaps::MapPoint(x, y, sx, sy);
    }
};

TEST(FisheyeMaps, TheFormulaRunsOnlyOnTheGrid) {
    CountedFisheye maps;
    maps.Update(100, 40, 2);
    // Columns are 0, 10 and so on to 90, plus the last column 99; the rows likewise end at 39.
    EXPECT_EQ(maps.evaluated.size(), 55u);  // 11 columns × 5 rows, not 4,000
    std::set<int> columns, rows;
    for (auto [x, y] : maps.evaluated) columns.insert(x), rows.insert(y);
    EXPECT_EQ(rows, (std::set<int>{0, 10, 20, 30, 39}));

    CountedFisheye narrow;
    narrow.Update(25, 7, 2);
    columns.clear(), rows.clear();
    for (auto [x, y] : narrow.evaluated) columns.insert(x), rows.insert(y);
    EXPECT_EQ(columns, (std::set<int>{0, 10, 20, 24}));
    EXPECT_EQ(rows, (std::set<int>{0, 6}));

    // The same size and strength again builds nothing; another strength rebuilds.
    maps.evaluated.clear();
    // Prepare maps its corner before it turns counting on, so the flag must be cleared or a
    // rebuild would record 56 points. An unwanted rebuild would still be noticed, because Prepare
    // sets the flag again.
    maps.counting = false;
    maps.Update(100, 40, 2);
    EXPECT_TRUE(maps.evaluated.empty());
    maps.Update(100, 40, 3);
    EXPECT_EQ(maps.evaluated.size(), 55u);
}

TEST(FisheyeMaps, InterpolatedTablesStayCloseToTheFormulaAndKeepTheCorners) {
    // The sizes include last grid steps shorter than 10 and pictures with a single column or row,
    // where there is no second grid line to interpolate towards.
    for (auto [w, h] : {std::pair{100, 40}, std::pair{31, 17}, std::pair{1, 9}, std::pair{200, 1}}) {
        CQZ_IplFisheyeMaps maps;
        maps.Update(w, h, 2);
        ASSERT_TRUE(maps.IsBuilt());
        double worst = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                float fx = 0, fy = 0;
                // The clamped formula is the reference because table entries must stay within the
                // picture, from 0 to the last column or row.
                maps.MapPointClamped(static_cast<float>(x), static_cast<float>(y), fx, fy);
                worst = std::max({worst, double{std::fabs(fx - maps.XAt(x, y))}, double{std::fabs(fy - maps.YAt(x, y))}});
                ASSERT_GE(maps.XAt(x, y), 0.0f);
                ASSERT_LE(maps.XAt(x, y), static_cast<float>(w - 1));
                ASSERT_GE(maps.YAt(x, y), 0.0f);
                ASSERT_LE(maps.YAt(x, y), static_cast<float>(h - 1));
            }
        }
        EXPECT_LT(worst, 0.6) << w << "x" << h;
        EXPECT_NEAR(maps.XAt(0, 0), 0.0f, 1e-3) << w << "x" << h;
        EXPECT_NEAR(maps.YAt(0, 0), 0.0f, 1e-3) << w << "x" << h;
    }
    // The middle is magnified: a pixel right of the centre samples nearer to it.
    CQZ_IplFisheyeMaps maps;
    maps.Update(100, 40, 2);
    // Column 60 lies 10 right of the centre at 50, so magnification means its sample lies less
    // than 10 away.
    EXPECT_LT(maps.XAt(60, 20) - 50.0f, 10.0f);
}

TEST(FisheyeMaps, StrengthZeroIsTheIdentity) {
    CQZ_IplFisheyeMaps maps;
    maps.Update(33, 12, 0);
    EXPECT_EQ(maps.zoom, 1.0f);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 33; ++x) {
            ASSERT_NEAR(maps.XAt(x, y), x, 1e-4);
            ASSERT_NEAR(maps.YAt(x, y), y, 1e-4);
        }
    }
    // An empty size must also discard the tables just built for 33 × 12.
    maps.Update(0, 12, 0);
    EXPECT_FALSE(maps.IsBuilt());
}

}  // namespace fade_mix_test
