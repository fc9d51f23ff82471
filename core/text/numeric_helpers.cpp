/*
 * Solves polynomial equations up to the third degree and builds the Bezier functions on them, next
 * to small helpers for comparing, interpolating and rounding. To find y for an x, BezierValueAtX
 * asks BezierInterpolate for the curve parameter; that one sets up a cubic, lets SolveCubic fill a
 * CubicRoots and keeps the roots in 0..1. Which fields of a root structure are valid depends on
 * its kind, so callers check the kind or go through GetRoot, with kNoValue marking a gap. The
 * rounding functions all rest on RoundToInt, apart from AlignToMultiple, which works on integers.
 */
#include "core/text/numeric_helpers.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <limits>

#include "core/log/logger.h"
#include "platform/base/hresult.h"

double CubicRoots::GetRoot(int index) const
{
    // kRootsCoinciding (48) contains the bit of kRootsThreeReal (16), so this test covers both
    // kinds.
    const bool threeReal = (kind & kRootsThreeReal) != 0;
    switch (index) {
    case 0:
        // For a quadratic kind SolveCubic leaves firstRoot at kNoValue, so index 0 is empty there;
        // only the linear kind fills it.
        return firstRoot;
    case 1:
        if (threeReal || kind == kRootsTwoReal) {
            return secondRoot;
        }
        // A double root of the quadratic counts once.
        return kind == kRootsDoubleReal ? thirdRoot : kNoValue;
    case 2:
        return (threeReal || kind == kRootsTwoReal) ? thirdRoot : kNoValue;
    default:
        return kNoValue;
    }
}

bool IsFloatIndefinite(const float* value)
{
    if (value == nullptr) {
        return false;
    }
    uint32_t bits = 0;
    std::memcpy(&bits, value, sizeof bits);
    // Matches a single bit pattern, the negative quiet NaN without payload; other NaNs give false.
    // The bits are copied, so no floating-point operation can alter them.
    return bits == 0xFFC00000u;
}

bool IsNearlyEqual(double a, double b, double tolerance)
{
    // The comparison is strict: a tolerance of 0 rejects even equal values, and a NaN gives false.
    return std::fabs(a - b) < tolerance;
}

bool IsNearlyEqualRatio(double a, double b, double tolerance)
{
    // Two values near zero are settled here, since their quotient would say nothing about how
    // close they are.
    if (IsNearlyEqual(a, 0.0, tolerance) && IsNearlyEqual(b, 0.0, tolerance)) {
        return true;
    }
    if (a == 0.0) {
        return false;
    }
    // The tolerance is relative to a: 100 and 101 give 1.01, which passes with 0.02 but not with
    // 0.005.
    return IsNearlyEqual(b / a, 1.0, tolerance);
}

double LinearInterpolate(double x, double x0, double y0, double x1, double y1)
{
    if (x1 == x0) {
        return y0;
    }
    // x is not limited to x0..x1; outside it the line is extended.
    return y0 + (x - x0) * (y1 - y0) / (x1 - x0);
}

double ExponentialInterpolate(double x, double x0, double y0, double x1, double y1)
{
    // Comes before the sign check, so equal values are returned even when they are zero or
    // negative and have no logarithm.
    if (y1 == y0 || x1 == x0) {
        return y0;
    }
    if (y0 <= 0.0 || y1 <= 0.0) {
        return kNoValue;
    }
    // Interpolates the logarithms: halfway between 1 and 100 the result is 10, not 50.5.
    return y0 * std::exp((std::log(y1) - std::log(y0)) * (x - x0) / (x1 - x0));
}

void SolveQuadratic(QuadraticRoots& result, double a, double b, double c)
{
    result = QuadraticRoots{};
    if (a == 0.0 && b == 0.0) {
        result.kind = kRootsNone;
        return;
    }
    if (a == 0.0) {
        result.root1 = -c / b;
        result.imaginary1 = 0.0;
        result.kind = kRootsLinear;
        return;
    }
    // r is the midpoint of the two roots and s the square of their distance from it. For 1, -3, 2
    // r is 1.5 and s 0.25, so the roots are 2 and 1, the larger one first when they are real.
    const double r = -b / (2.0 * a);
    const double s = r * r - c / a;
    if (s == 0.0) {
        result.root1 = result.root2 = r;
        result.imaginary1 = result.imaginary2 = 0.0;
        result.kind = kRootsDoubleReal;
    } else if (s > 0.0) {
        const double w = std::sqrt(s);
        result.root1 = r + w;
        result.root2 = r - w;
        result.imaginary1 = result.imaginary2 = 0.0;
        result.kind = kRootsTwoReal;
    } else {
        const double w = std::sqrt(-s);
        result.root1 = result.root2 = r;
        result.imaginary1 = w;
        result.imaginary2 = -w;
        result.kind = kRootsComplexPair;
    }
}

void SolveCubic(CubicRoots& result, double a, double b, double c, double d)
{
    result = CubicRoots{};
    // Without a cubic term the quadratic roots go into the second and third places and a linear
    // root into the first; GetRoot relies on this layout and on the quadratic kind copied below.
    if (a == 0.0) {
        QuadraticRoots q;
        SolveQuadratic(q, b, c, d);
        if (q.kind == kRootsLinear) {
            result.firstRoot = q.root1;
        } else if (q.kind == kRootsTwoReal || q.kind == kRootsDoubleReal ||
                   q.kind == kRootsComplexPair) {
            result.secondRoot = q.root1;
            result.secondImaginary = q.imaginary1;
            result.thirdRoot = q.root2;
            result.thirdImaginary = q.imaginary2;
        }
        result.kind = q.kind;
        return;
    }

    // The sign of the discriminant only chooses the kind; the roots themselves are computed from e
    // further down.
    const double discriminant = 18.0 * a * b * c * d - 4.0 * b * b * b * d + b * b * c * c -
                                4.0 * a * c * c * c - 27.0 * a * a * d * d;
    if (discriminant > 0.0) {
        result.kind = kRootsThreeReal;
    } else if (discriminant == 0.0) {
        result.kind = kRootsCoinciding;
    } else {
        result.kind = kRootsOneRealComplexPair;
    }

    // Substituting x = y - shift removes the square term; r and q describe the reduced equation,
    // and shift is taken off each root again.
    const double r = (9.0 * a * b * c - 27.0 * a * a * d - 2.0 * b * b * b) / (54.0 * a * a * a);
    const double q = (3.0 * a * c - b * b) / (9.0 * a * a);
    const double e = q * q * q + r * r;
    const double shift = b / (3.0 * a);
    const double sqrt3 = std::sqrt(3.0);

    // One real root and a complex pair, or coinciding roots when e is 0: then s equals t and the
    // imaginary parts vanish.
    if (e >= 0.0) {
        const double s = std::cbrt(r + std::sqrt(e));
        const double t = std::cbrt(r - std::sqrt(e));
        result.firstRoot = s + t - shift;
        result.secondRoot = result.thirdRoot = -(s + t) / 2.0 - shift;
        result.secondImaginary = (s - t) * sqrt3 / 2.0;
        result.thirdImaginary = -(s - t) * sqrt3 / 2.0;
    } else {
        // Three real roots need a complex cube root, whose imaginary part cancels out. For 1, -6,
        // 11, -6 u is about 0.5 + 0.289i and shift is -2, which gives 3, 1 and 2: the roots are
        // not sorted.
        const std::complex<double> u =
            std::exp(std::log(std::complex<double>(r, std::sqrt(-e))) / 3.0);
        result.firstRoot = 2.0 * u.real() - shift;
        result.secondRoot = -u.real() - shift - sqrt3 * u.imag();
        result.thirdRoot = -u.real() - shift + sqrt3 * u.imag();
        result.secondImaginary = result.thirdImaginary = 0.0;
    }
}

void GetRootsInUnitInterval(std::array<double, 3>& result, const CubicRoots& roots)
{
    result.fill(kNoValue);
    size_t next = 0;
    for (int i = 0; i < 3; ++i) {
        const double root = roots.GetRoot(i);
        if (root != kNoValue && root >= 0.0 && root <= 1.0) {
            result[next++] = root;
        }
    }
}

HRESULT BezierInterpolate(double* t, double x, double /*ignored*/, double x0, double x1, double x2,
                          double x3)
{
    if (t == nullptr) {
        return E_POINTER;
    }
    // The coefficients of x(t) in powers of t; x is subtracted from the constant term, so the
    // roots are the parameters where the curve reaches x.
    const double k3 = x3 - 3.0 * x2 + 3.0 * x1 - x0;
    const double k2 = 3.0 * (x0 - 2.0 * x1 + x2);
    const double k1 = 3.0 * (x1 - x0);
    const double k0 = x0 - x;
    CubicRoots roots;
    SolveCubic(roots, k3, k2, k1, k0);
    std::array<double, 3> inUnit;
    GetRootsInUnitInterval(inUnit, roots);
    // Also taken when x0 to x3 are all equal, as the equation then has no usable root. *t stays
    // untouched.
    if (inUnit[0] == kNoValue) {
        return E_INVALIDARG;
    }
    *t = inUnit[0];
    // The result given is the first in GetRoot's order, which need not be the smallest t.
    if (inUnit[1] != kNoValue) {
        TraceLine("%s(%ld) BezierInterpolate WARNING: Bezier curve is multivalued\n",
                  "TuvoCore_Math", 398L);
        return S_FALSE;
    }
    return S_OK;
}

HRESULT BezierValueAtX(double* y, double x, double ignored, double x0, double y0, double x1,
                       double y1, double x2, double y2, double x3, double y3)
{
    if (y == nullptr) {
        return E_POINTER;
    }
    double t = 0.0;
    const HRESULT hr = BezierInterpolate(&t, x, ignored, x0, x1, x2, x3);
    // S_FALSE is not a failure, so y is still computed for a multivalued curve and the caller
    // receives S_FALSE.
    if (FAILED(hr)) {
        return hr;
    }
    *y = y0 + 3.0 * (y1 - y0) * t + 3.0 * (y0 - 2.0 * y1 + y2) * t * t +
         (y3 - 3.0 * y2 + 3.0 * y1 - y0) * t * t * t;
    return hr;
}

HRESULT BezierSplit(std::array<double, 8>& halves, double p0, double p1, double p2, double p3,
                    double t)
{
    const double p01 = p0 + t * (p1 - p0);
    const double p12 = p1 + t * (p2 - p1);
    const double p23 = p2 + t * (p3 - p2);
    const double p012 = p01 + t * (p12 - p01);
    const double p123 = p12 + t * (p23 - p12);
    const double p0123 = p012 + t * (p123 - p012);
    // The point on the curve is stored twice, as the end of the first half and the start of the
    // second.
    halves = {p0, p01, p012, p0123, p0123, p123, p23, p3};
    return S_OK;
}

bool IsBezierMultivalued(double x0, double y0, double x1, double y1, double x2, double y2,
                         double x3, double y3)
{
    const double xk3 = x3 - 3.0 * x2 + 3.0 * x1 - x0;
    const double xk2 = 3.0 * (x0 - 2.0 * x1 + x2);
    const double xk1 = 3.0 * (x1 - x0);
    const double yk3 = y3 - 3.0 * y2 + 3.0 * y1 - y0;
    const double yk2 = 3.0 * (y0 - 2.0 * y1 + y2);
    const double yk1 = 3.0 * (y1 - y0);
    if (yk3 == 0.0 && yk2 == 0.0 && yk1 == 0.0) {
        return false;
    }
    QuadraticRoots dx;
    QuadraticRoots dy;
    // The roots of the derivatives x'(t) and y'(t), the places where the curve can turn back.
    SolveQuadratic(dx, 3.0 * xk3, 2.0 * xk2, xk1);
    SolveQuadratic(dy, 3.0 * yk3, 2.0 * yk2, yk1);

    auto hasTwoRealRoots = [](int32_t kind) {
        return kind == kRootsTwoReal || kind == kRootsDoubleReal;
    };
    // Leaves when x'(t) has no real root, which includes a constant x'(t).
    if (dx.kind != kRootsLinear && !hasTwoRealRoots(dx.kind)) {
        return false;
    }
    // Exact comparison: a turn in x is excused only if y'(t) has precisely the same root.
    auto isStillInY = [&](double root) {
        if (dy.kind == kRootsLinear) {
            return root == dy.root1;
        }
        if (hasTwoRealRoots(dy.kind)) {
            return root == dy.root1 || root == dy.root2;
        }
        return false;
    };
    const double candidates[2] = {dx.root1, hasTwoRealRoots(dx.kind) ? dx.root2 : kNoValue};
    for (double root : candidates) {
        if (root == kNoValue) {
            continue;
        }
        // The ends are left out, since a turn at 0 or 1 does not fold the segment back.
        if (root > 0.0 && root < 1.0 && !isStillInY(root)) {
            return true;
        }
    }
    return false;
}

bool IsValidBPM(double tempo)
{
    return tempo >= 2.0 && tempo <= 480.0;
}

int RoundValue(double x, double mode)
{
    return RoundToInt(x, mode);
}

double RoundToMultiple(double x, double step, double mode)
{
    // The quotient passes through int and saturates there, which also limits the result. With step
    // 5 and rounding to nearest, 7 becomes 1.4, then 1, then 5.
    return static_cast<double>(RoundToInt(x / step, mode)) * step;
}

int RoundToMultipleInt(double x, double step, double mode)
{
    // A multiple of a fractional step can itself be fractional and is then rounded up: 1.3 with
    // step 0.5 to nearest gives 1.5 and finally 2.
    return RoundToInt(RoundToMultiple(x, step, mode), kRoundUp);
}

int AlignToMultiple(int value, int step, bool up)
{
    if (step == 0) {
        return value;
    }
    // Worked out in 64 bits because the smallest int divided by -1, or a step added near the
    // limits, would overflow an int.
    const int64_t remainder = static_cast<int64_t>(value) % step;
    if (remainder == 0) {
        return value;
    }
    // 7 with step 5 gives 5, or 10 with up; -7 gives -5, or 0 with up.
    int64_t aligned = static_cast<int64_t>(value) - remainder;
    if (up) {
        aligned += step;
    }
    aligned = std::clamp<int64_t>(aligned, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max());
    return static_cast<int>(aligned);
}
