#pragma once
// Floating-point helpers shared by the whole program: tolerant comparison,
// interpolation, quadratic and cubic equations, cubic Bezier segments of the
// envelope and key-frame editors, rounding by mode and the tempo range check.
// Free functions over doubles; none allocates.

#include <array>
#include <cstdint>

#include "core/text/round_to_int.h"
#include "platform/base/wintypes.h"

// Stands for a missing root or result.
inline constexpr double kNoValue = 1.7976931348623157e308;

// Kinds of QuadraticRoots::kind.
inline constexpr int32_t kRootsLinear = 1;       // one root of a linear equation
inline constexpr int32_t kRootsTwoReal = 2;      // two different real roots
inline constexpr int32_t kRootsDoubleReal = 6;   // one double real root
inline constexpr int32_t kRootsComplexPair = 8;  // a complex pair
inline constexpr int32_t kRootsNone = INT32_MIN; // 0x80000000: no solution
// Kinds of CubicRoots::kind (an equation without cubic term has a quadratic kind).
inline constexpr int32_t kRootsThreeReal = 16;
inline constexpr int32_t kRootsCoinciding = 48;
inline constexpr int32_t kRootsOneRealComplexPair = 64;

struct QuadraticRoots {
    double root1 = kNoValue;
    double imaginary1 = kNoValue;
    double root2 = kNoValue;
    double imaginary2 = kNoValue;
    int32_t kind = kRootsNone;
    int32_t spare = 0;
};

struct CubicRoots {
    double firstRoot = kNoValue;
    double secondRoot = kNoValue;
    double secondImaginary = kNoValue;
    double thirdRoot = kNoValue;
    double thirdImaginary = kNoValue;
    int32_t kind = kRootsNone;
    int32_t spare = 0;

    // The real roots by index 0..2, kNoValue where there is none. For an
    // equation without cubic term and two different roots both are offered
    // (index 1 and 2), so no valid root is lost.
    double GetRoot(int index) const;
};

bool IsFloatIndefinite(const float* value);
bool IsNearlyEqual(double a, double b, double tolerance);
bool IsNearlyEqualRatio(double a, double b, double tolerance);
double LinearInterpolate(double x, double x0, double y0, double x1, double y1);
double ExponentialInterpolate(double x, double x0, double y0, double x1, double y1);

void SolveQuadratic(QuadraticRoots& result, double a, double b, double c);
void SolveCubic(CubicRoots& result, double a, double b, double c, double d);
// Copies, in index order, every root of 0..1 into the first free place; the
// places left over hold kNoValue.
void GetRootsInUnitInterval(std::array<double, 3>& result, const CubicRoots& roots);

// The curve parameter t of the cubic Bezier x(t) for the value x: S_OK for one
// solution, S_FALSE (1) for several (the first is given), E_INVALIDARG for
// none in 0..1, E_POINTER for a null result.
HRESULT BezierInterpolate(double* t, double x, double ignored, double x0, double x1, double x2,
                          double x3);
// y(t) at the parameter BezierInterpolate finds for x; its result.
HRESULT BezierValueAtX(double* y, double x, double ignored, double x0, double y0, double x1,
                       double y1, double x2, double y2, double x3, double y3);
// De Casteljau split at t: P0, P01, P012, P0123 then P0123, P123, P23, P3.
HRESULT BezierSplit(std::array<double, 8>& halves, double p0, double p1, double p2, double p3,
                    double t);
// True when the two-dimensional segment turns back in x where y is not still.
bool IsBezierMultivalued(double x0, double y0, double x1, double y1, double x2, double y2,
                         double x3, double y3);

bool IsValidBPM(double tempo);

int RoundValue(double x, double mode);
double RoundToMultiple(double x, double step, double mode);
int RoundToMultipleInt(double x, double step, double mode);
// value when it is a multiple of step; otherwise value minus value mod step
// (the remainder has the sign of the value), plus step when up. A step of 0
// gives the value; results saturate at the int range.
int AlignToMultiple(int value, int step, bool up);
