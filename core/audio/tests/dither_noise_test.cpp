/*
 * Checks the dither noise tables for silence in mode 1, for range and zero mean in modes 2 and 3,
 * and for repeatability by seed. Each test changes the settings and seed, calls InitDitherNoise to
 * build a table from them and then fetches it. These settings outlive a test, so the fixture puts
 * them back afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/audio/dither_noise.h"

namespace {

double Mean(const DitherNoiseTable& t) {
    double sum = 0;
    for (float v : t) sum += v;
    return sum / static_cast<double>(t.size());
}

class DitherNoise : public ::testing::Test {
protected:
    void TearDown() override {
        // Restores mode 1 and seed 1, then rebuilds, so that later tests do not see this test's
        // noise.
        SetDitherSettings(1, 0.0);
        SetDitherNoiseSeed(1);
        InitDitherNoise();
    }
};

TEST_F(DitherNoise, ModeOneIsSilence) {
    // The level is not zero, so silence must come from the mode.
    SetDitherSettings(1, 3.0);
    InitDitherNoise();
    const auto table = GetDitherNoiseTable();
    ASSERT_EQ(table->size(), static_cast<size_t>(kDitherNoiseEntries));
    for (float v : *table) ASSERT_EQ(v, 0.0f);
}

TEST_F(DitherNoise, UniformAndTriangularNoiseStayInRangeWithoutOffset) {
    struct Case {
        int mode;
        double level;
        double bound;  // largest magnitude before the mean is removed
    };
    // The bounds work out to 128, 512 and 512.
    const Case cases[] = {{2, 0.0, 16384.0 / 128}, {2, 2.0, 4 * 16384.0 / 128}, {3, 2.0, 4 * 0.5 * 32768.0 / 128}};
    for (const Case& c : cases) {
        SetDitherSettings(c.mode, c.level);
        SetDitherNoiseSeed(12345);
        InitDitherNoise();
        const auto table = GetDitherNoiseTable();
        bool nonZero = false;
        for (float v : *table) {
            ASSERT_LE(std::fabs(v), c.bound + 5.0) << c.mode;  // plus the removed mean
            nonZero = nonZero || v != 0.0f;
        }
        EXPECT_TRUE(nonZero);
        EXPECT_NEAR(Mean(*table), 0.0, 1e-3) << "mode " << c.mode;
    }
}

TEST_F(DitherNoise, TheSeedMakesTablesReproducibleAndHeldTablesStayPut) {
    SetDitherSettings(3, 2.0);
    SetDitherNoiseSeed(7);
    InitDitherNoise();
    const auto first = GetDitherNoiseTable();
    // A copy by value, against which both later tables and the held one are compared.
    const DitherNoiseTable copy = *first;
    SetDitherNoiseSeed(7);
    InitDitherNoise();
    EXPECT_EQ(*GetDitherNoiseTable(), copy);
    SetDitherNoiseSeed(8);
    InitDitherNoise();
    EXPECT_NE(*GetDitherNoiseTable(), copy);
    EXPECT_EQ(*first, copy);  // a reader's table never changes under it
}

}  // namespace
