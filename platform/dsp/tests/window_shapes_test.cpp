/*
 * Checks window tables against written-out values, and the in-place square root. Tables in the
 * value checks are prefilled with -5 so that a write just beyond the requested range is seen.
 * Argument checks expect a separate result for a null pointer, a misaligned pointer and a bad size
 * or shape.
 */
#include "platform/dsp/window_shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/dsp/vector_ops.h"

namespace {

// One window to build; the size of expected is also the length asked for.
struct WindowCase {
    plat::WindowShape shape;
    bool periodic;
    std::vector<double> expected;
};

TEST(Windows, ShapesMatchTheirReferenceValues) {
    // For a periodic Hann window of 8, sample 1 is (1 - cos(π/4)) / 2 = s and sample 3 is (1 -
    // cos(3π/4)) / 2 = c. A symmetric window of 5 and a periodic one of 4 share their first four
    // values, since both divide by 4.
    const double c = 0.8535533905932737, s = 0.1464466094067262;  // (1 ± cos(π/4)) / 2
    const WindowCase cases[] = {
        {plat::WindowShape::kRectangular, true, {1, 1, 1}},
        {plat::WindowShape::kTriangular, false, {0, 0.5, 1, 0.5, 0}},
        {plat::WindowShape::kTriangular, true, {0, 0.5, 1, 0.5}},
        {plat::WindowShape::kHann, true, {0, s, 0.5, c, 1, c, 0.5, s}},
        {plat::WindowShape::kHann, false, {0, 0.5, 1, 0.5, 0}},
        {plat::WindowShape::kHamming, false, {0.08, 0.54, 1, 0.54, 0.08}},
        {plat::WindowShape::kHamming, true, {0.08, 0.54, 1, 0.54}},
        {plat::WindowShape::kHann, false, {1}},
    };
    for (const auto& wc : cases) {
        SCOPED_TRACE(testing::Message() << "shape " << int(wc.shape) << " periodic " << wc.periodic
                                        << " length " << wc.expected.size());
        std::vector<float> table(wc.expected.size() + 1, -5.0f);
        ASSERT_EQ(plat::FillWindow(table.data(), int(wc.expected.size()), wc.shape, wc.periodic),
                  plat::DspResult::kOk);
        for (size_t i = 0; i < wc.expected.size(); ++i) EXPECT_NEAR(table[i], wc.expected[i], 1e-6) << i;
        EXPECT_EQ(table.back(), -5.0f);
    }
}

TEST(Windows, CentredHammingFillsBothSides) {
    std::vector<float> table(7, -5.0f);
    // The pointer is to the middle value: half = 2 fills indices 1 to 5 and leaves both ends at
    // -5.
    ASSERT_EQ(plat::FillCentredHamming(table.data() + 3, 2), plat::DspResult::kOk);
    const double expected[] = {-5, 0.08, 0.54, 1, 0.54, 0.08, -5};
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(table[i], expected[i], 1e-6) << i;
    ASSERT_EQ(plat::FillCentredHamming(table.data() + 3, 0), plat::DspResult::kOk);
    EXPECT_EQ(table[3], 1.0f);
}

TEST(Windows, RefuseBadArguments) {
    float table[4] = {};
    EXPECT_EQ(plat::FillWindow(table, 0, plat::WindowShape::kHann, true), plat::DspResult::kUnsupportedSize);
    // The cast makes a value that FillWindow's switch has no case for.
    EXPECT_EQ(plat::FillWindow(table, 4, static_cast<plat::WindowShape>(4), true),
              plat::DspResult::kUnsupportedSize);
    EXPECT_EQ(plat::FillWindow(nullptr, 4, plat::WindowShape::kHann, true), plat::DspResult::kNullBuffer);
    EXPECT_EQ(plat::FillCentredHamming(nullptr, 2), plat::DspResult::kNullBuffer);
    EXPECT_EQ(plat::FillCentredHamming(table + 1, -1), plat::DspResult::kUnsupportedSize);
    alignas(4) char bytes[32] = {};
    EXPECT_EQ(plat::FillWindow(reinterpret_cast<float*>(bytes + 2), 4, plat::WindowShape::kHann, true),
              plat::DspResult::kUnalignedBuffer);
}

TEST(VectorOps, SqrtInPlace) {
    std::vector<float> v = {0, 1, 4, 2.25f, 1e-8f, -1};
    // Five of the six values are passed; the -1 is left for the later NaN check.
    ASSERT_EQ(plat::VectorSqrtInPlace(v.data(), 5), plat::DspResult::kOk);
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[1], 1.0f);
    EXPECT_EQ(v[2], 2.0f);
    EXPECT_EQ(v[3], 1.5f);
    EXPECT_NEAR(v[4], 1e-4f, 1e-10);
    EXPECT_EQ(v[5], -1.0f);  // beyond the count: untouched
    ASSERT_EQ(plat::VectorSqrtInPlace(v.data() + 5, 1), plat::DspResult::kOk);
    EXPECT_TRUE(std::isnan(v[5]));
    EXPECT_EQ(plat::VectorSqrtInPlace(v.data(), 0), plat::DspResult::kOk);
    EXPECT_EQ(plat::VectorSqrtInPlace(v.data(), -1), plat::DspResult::kUnsupportedSize);
    EXPECT_EQ(plat::VectorSqrtInPlace(nullptr, 3), plat::DspResult::kNullBuffer);
}

}  // namespace
