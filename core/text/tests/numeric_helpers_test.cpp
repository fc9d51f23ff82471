/*
 * Checks the numeric helpers: tolerance comparison, interpolation, quadratic and cubic roots,
 * cubic Bezier curves, tempo limits and rounding to multiples. The inputs are chosen so that the
 * results can be worked out by hand. Root solvers report a kind together with the roots, and slots
 * without a root hold kNoValue. The Bezier functions instead return an HRESULT and write their
 * result through a pointer or into an array.
 */
#include "core/text/numeric_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "platform/base/hresult.h"

namespace {

TEST(NumericHelpers, ToleranceComparisons)
{
    EXPECT_TRUE(IsNearlyEqual(1.0, 1.0000005, 1e-6));
    // The difference is 1.000001e-6, just beyond the tolerance.
    EXPECT_FALSE(IsNearlyEqual(1.0, 1.000001 + 1e-12, 1e-6));
    // Relative to the larger value this difference would be 100 percent, yet a pair this close to
    // zero has to count as equal.
    EXPECT_TRUE(IsNearlyEqualRatio(0.0, 1e-9, 1e-6));
    // The absolute difference of 0.0005 exceeds 1e-6, but divided by 1000 it is 5e-7 and passes.
    EXPECT_TRUE(IsNearlyEqualRatio(1000.0, 1000.0005, 1e-6));
    EXPECT_FALSE(IsNearlyEqualRatio(0.0, 1.0, 1e-6));

    // Sign bit, full exponent and top mantissa bit set: a negative quiet NaN. Copying the bits
    // avoids any floating-point conversion that might alter them.
    const uint32_t indefiniteBits = 0xFFC00000u;
    float indefinite = 0.0f;
    std::memcpy(&indefinite, &indefiniteBits, sizeof indefinite);
    const float ordinaryNan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(IsFloatIndefinite(&indefinite));
    // The sign of quiet_NaN() depends on the platform, so the expected answer follows its sign
    // bit.
    EXPECT_EQ(IsFloatIndefinite(&ordinaryNan), std::signbit(ordinaryNan));
    const float one = 1.0f;
    EXPECT_FALSE(IsFloatIndefinite(&one));
    EXPECT_FALSE(IsFloatIndefinite(nullptr));
}

TEST(NumericHelpers, Interpolation)
{
    EXPECT_DOUBLE_EQ(LinearInterpolate(5, 0, 10, 10, 20), 15.0);
    // Both points lie at x = 3, so there is no slope to use and the first y is returned.
    EXPECT_DOUBLE_EQ(LinearInterpolate(5, 3, 10, 3, 20), 10.0);
    // Halfway in x is halfway in the exponent: 1 * (100 / 1)^0.5 = 10.
    EXPECT_NEAR(ExponentialInterpolate(5, 0, 1, 10, 100), 10.0, 1e-12);
    // No exponential curve runs through zero or from a positive to a negative value, so both calls
    // give kNoValue.
    EXPECT_EQ(ExponentialInterpolate(5, 0, 0, 10, 100), kNoValue);
    EXPECT_EQ(ExponentialInterpolate(5, 0, 1, 10, -1), kNoValue);
    EXPECT_DOUBLE_EQ(ExponentialInterpolate(5, 0, 3, 10, 3), 3.0);
    EXPECT_DOUBLE_EQ(ExponentialInterpolate(5, 2, 3, 2, 7), 3.0);
}

TEST(NumericHelpers, QuadraticKinds)
{
    QuadraticRoots q;
    SolveQuadratic(q, 1, -3, 2);
    EXPECT_EQ(q.kind, kRootsTwoReal);
    EXPECT_DOUBLE_EQ(q.root1, 2.0);
    EXPECT_DOUBLE_EQ(q.root2, 1.0);

    // Without a square term the equation is 2t - 4 = 0; its one root goes to root1.
    SolveQuadratic(q, 0, 2, -4);
    EXPECT_EQ(q.kind, kRootsLinear);
    EXPECT_DOUBLE_EQ(q.root1, 2.0);
    EXPECT_EQ(q.root2, kNoValue);

    // The discriminant is 4 - 20 = -16, which gives -1 ± 2i. The real part is stored in both
    // roots, and the imaginary parts differ in sign.
    SolveQuadratic(q, 1, 2, 5);
    EXPECT_EQ(q.kind, kRootsComplexPair);
    EXPECT_DOUBLE_EQ(q.root1, -1.0);
    EXPECT_DOUBLE_EQ(q.root2, -1.0);
    EXPECT_DOUBLE_EQ(q.imaginary1, 2.0);
    EXPECT_DOUBLE_EQ(q.imaginary2, -2.0);

    SolveQuadratic(q, 1, -2, 1);
    EXPECT_EQ(q.kind, kRootsDoubleReal);
    EXPECT_DOUBLE_EQ(q.root1, 1.0);

    SolveQuadratic(q, 0, 0, 3);
    // The kind for an equation without an unknown has the top bit set, so it is compared as
    // unsigned.
    EXPECT_EQ(static_cast<uint32_t>(q.kind), 0x80000000u);
    EXPECT_EQ(q.root1, kNoValue);
}

TEST(NumericHelpers, CubicWithThreeRealRoots)
{
    CubicRoots c;
    SolveCubic(c, 1, -6, 11, -6);
    EXPECT_EQ(c.kind, kRootsThreeReal);
    // The cubic is (t - 1)(t - 2)(t - 3). Sorting keeps the test independent of the order in which
    // the solver stores the roots.
    double roots[3] = {c.GetRoot(0), c.GetRoot(1), c.GetRoot(2)};
    std::sort(roots, roots + 3);
    EXPECT_NEAR(roots[0], 1.0, 1e-9);
    EXPECT_NEAR(roots[1], 2.0, 1e-9);
    EXPECT_NEAR(roots[2], 3.0, 1e-9);
    EXPECT_EQ(c.GetRoot(3), kNoValue);
}

TEST(NumericHelpers, CubicWithOneRealRootOffersOnlyIt)
{
    CubicRoots c;
    SolveCubic(c, 1, 0, 0, -8);  // t^3 = 8
    EXPECT_EQ(c.kind, kRootsOneRealComplexPair);
    EXPECT_NEAR(c.GetRoot(0), 2.0, 1e-12);
    // The two complex roots of t^3 = 8 are withheld, so a caller that reads all the slots can't
    // take their real part for a solution.
    EXPECT_EQ(c.GetRoot(1), kNoValue);
    EXPECT_EQ(c.GetRoot(2), kNoValue);
}

// Without a cubic term both roots of the quadratic are reachable, so a curve
// like x(t) = t^2 still finds its parameter.
TEST(NumericHelpers, CubicWithoutCubicTermOffersBothQuadraticRoots)
{
    CubicRoots c;
    SolveCubic(c, 0, 1, 0, -0.25);
    EXPECT_EQ(c.kind, kRootsTwoReal);
    // Slot 0 stays empty here and the quadratic roots sit in slots 1 and 2, so a caller must not
    // stop at the first kNoValue.
    EXPECT_EQ(c.GetRoot(0), kNoValue);
    EXPECT_DOUBLE_EQ(c.GetRoot(1), 0.5);
    EXPECT_DOUBLE_EQ(c.GetRoot(2), -0.5);

    std::array<double, 3> inUnit;
    // Drops -0.5 and moves 0.5 from slot 1 to the front; the unused places hold kNoValue.
    GetRootsInUnitInterval(inUnit, c);
    EXPECT_DOUBLE_EQ(inUnit[0], 0.5);
    EXPECT_EQ(inUnit[1], kNoValue);

    SolveCubic(c, 0, 0, 2, -1);
    EXPECT_EQ(c.kind, kRootsLinear);
    EXPECT_DOUBLE_EQ(c.GetRoot(0), 0.5);
    EXPECT_EQ(c.GetRoot(1), kNoValue);

    SolveCubic(c, 0, 1, -1, 0.25);  // (t - 0.5)^2: the double root counts once
    EXPECT_EQ(c.kind, kRootsDoubleReal);
    GetRootsInUnitInterval(inUnit, c);
    EXPECT_DOUBLE_EQ(inUnit[0], 0.5);
    EXPECT_EQ(inUnit[1], kNoValue);
}

TEST(NumericHelpers, BezierInterpolate)
{
    double t = -1.0;
    // Control points at thirds make x(t) = t, so x = 0.5 is reached at t = 0.5.
    EXPECT_EQ(BezierInterpolate(&t, 0.5, 0, 0, 1.0 / 3, 2.0 / 3, 1), S_OK);
    EXPECT_NEAR(t, 0.5, 1e-9);

    EXPECT_EQ(BezierInterpolate(&t, 2, 0, 0, 0.3, 0.7, 1), E_INVALIDARG);
    EXPECT_EQ(BezierInterpolate(nullptr, 0.5, 0, 0, 0.3, 0.7, 1), E_POINTER);

    // x(t) = t^2: no cubic term.
    t = -1.0;
    // With controls 0, 0, 1/3, 1 the sum 3(1 - t)t^2 / 3 + t^3 reduces to t^2, so x = 0.25 gives t
    // = 0.5.
    EXPECT_EQ(BezierInterpolate(&t, 0.25, 0, 0, 0, 1.0 / 3, 1), S_OK);
    EXPECT_NEAR(t, 0.5, 1e-12);

    // A curve that turns back in x has two parameters for one x: the first is given.
    t = -1.0;
    EXPECT_EQ(BezierInterpolate(&t, 0.5, 0, 0, 1.5, -0.5, 1), S_FALSE);
    EXPECT_GE(t, 0.0);
    EXPECT_LE(t, 1.0);
}

TEST(NumericHelpers, BezierValueAndSplit)
{
    double y = 0.0;
    // The arguments after x are point pairs. Both coordinates are evenly spaced, so the curve is
    // the line y = 30x.
    EXPECT_EQ(BezierValueAtX(&y, 0.5, 0, 0, 0, 1.0 / 3, 10, 2.0 / 3, 20, 1, 30), S_OK);
    EXPECT_NEAR(y, 15.0, 1e-9);
    EXPECT_EQ(BezierValueAtX(&y, 5.0, 0, 0, 0, 1.0 / 3, 10, 2.0 / 3, 20, 1, 30), E_INVALIDARG);
    EXPECT_EQ(BezierValueAtX(nullptr, 0.5, 0, 0, 0, 1, 1, 2, 2, 3, 3), E_POINTER);

    std::array<double, 8> halves{};
    // Repeated halving gives 0.5, 1.5, 2.5, then 1, 2, then 1.5. The split point 1.5 ends the
    // first half and starts the second. These values are exact in binary, so the arrays can be
    // compared directly.
    EXPECT_EQ(BezierSplit(halves, 0, 1, 2, 3, 0.5), S_OK);
    const std::array<double, 8> expected = {0, 0.5, 1, 1.5, 1.5, 2, 2.5, 3};
    EXPECT_EQ(halves, expected);
}

TEST(NumericHelpers, BezierMultivalued)
{
    // A straight line never turns back.
    EXPECT_FALSE(IsBezierMultivalued(0, 0, 1.0 / 3, 1.0 / 3, 2.0 / 3, 2.0 / 3, 1, 1));
    // x goes 0 -> 1.5 -> -0.5 -> 1 while y rises: it turns back.
    EXPECT_TRUE(IsBezierMultivalued(0, 0, 1.5, 1.0 / 3, -0.5, 2.0 / 3, 1, 1));
    // y standing still everywhere: false.
    EXPECT_FALSE(IsBezierMultivalued(0, 1, 1.5, 1, -0.5, 1, 1, 1));
}

TEST(NumericHelpers, TempoAndRounding)
{
    // Both limits, 2 and 480, belong to the valid range.
    EXPECT_TRUE(IsValidBPM(480));
    EXPECT_TRUE(IsValidBPM(2));
    EXPECT_FALSE(IsValidBPM(480.5));
    EXPECT_FALSE(IsValidBPM(1.99));

    EXPECT_EQ(RoundValue(2.5, 2.0), 3);
    EXPECT_DOUBLE_EQ(RoundToMultiple(10, 4, kRoundUp), 12.0);
    EXPECT_DOUBLE_EQ(RoundToMultiple(10, 4, kRoundDown), 8.0);
    EXPECT_DOUBLE_EQ(RoundToMultiple(10, 4, kRoundNearest), 12.0);  // 2.5 rounds away from zero
    // 10.2 / 0.5 = 20.4 rounds to 20 steps, and 20 * 0.5 = 10.
    EXPECT_EQ(RoundToMultipleInt(10.2, 0.5, kRoundNearest), 10);
    EXPECT_DOUBLE_EQ(RoundToMultiple(10, 0, kRoundNearest), 0.0);  // no step: no crash

    EXPECT_EQ(AlignToMultiple(10, 4, true), 12);
    EXPECT_EQ(AlignToMultiple(10, 4, false), 8);
    // For a negative value the false case gives the multiple nearer zero, and the true case lies
    // one step above it: -8 and -4.
    EXPECT_EQ(AlignToMultiple(-10, 4, false), -8);
    EXPECT_EQ(AlignToMultiple(-10, 4, true), -4);
    EXPECT_EQ(AlignToMultiple(12, 4, true), 12);
    EXPECT_EQ(AlignToMultiple(7, 0, true), 7);
    // The next multiple of 4 would be 2147483648, which int can't hold, so the value comes back
    // unchanged.
    EXPECT_EQ(AlignToMultiple(std::numeric_limits<int>::max(), 4, true),
              std::numeric_limits<int>::max());
}

}  // namespace
