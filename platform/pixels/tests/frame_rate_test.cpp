/*
 * Checks the integer colour effects for accuracy and the per-frame filters for heap use. For
 * accuracy, a grid of colours goes through an effect in place, and an untouched copy goes through
 * a floating-point formula of the same effect, whose result is rounded, clamped and compared. For
 * heap use, each filter runs twice on one frame, and the allocation counter is switched on only
 * around the second run. The first run has to come before counting, on the same thread and at the
 * same size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/base/tests/allocation_counter.h"
#include "platform/pixels/effects.h"
#include "platform/pixels/filter.h"
#include "platform/pixels/hls_model.h"
#include "platform/pixels/warp.h"


namespace vidcraft::pixels {
namespace frame_rate_test {

using Bytes = std::vector<uint8_t>;

// Every 17th level of each channel: 16³ BGR pixels in one row.
Bytes ColourGrid() {
  Bytes p;
  for (int b = 0; b < 256; b += 17)
    for (int g = 0; g < 256; g += 17)
      for (int r = 0; r < 256; r += 17) p.insert(p.end(), {uint8_t(b), uint8_t(g), uint8_t(r)});
  return p;
}

// The effects' floating-point definitions, channel by channel, unrounded.
void SaturationByDefinition(const uint8_t* q, int change, double out[3]) {
  // Lightness is the midpoint of the largest and smallest channel, and each channel's distance
  // from it is scaled. With channels 0, 51, 255 and change 1000, l is 127.5 and the last becomes
  // 382.5, which the caller clamps. A change of -1000 leaves just l, a grey.
  const double l = (std::max({q[0], q[1], q[2]}) + std::min({q[0], q[1], q[2]})) / 2.0;
  for (int k = 0; k < 3; ++k) out[k] = l + (q[k] - l) * ((1000.0 + change) / 1000.0);
}

void HueByDefinition(const uint8_t* q, int degrees, double out[3]) {
  const double b = q[0] / 255.0, g = q[1] / 255.0, r = q[2] / 255.0;
  const double hi = std::max({r, g, b}), lo = std::min({r, g, b}), delta = hi - lo;
  // Greys have no hue, and delta divides below. Leaving here also keeps black and white away from
  // the saturation divisors, which would be 0 for them.
  if (delta == 0) {
    for (int k = 0; k < 3; ++k) out[k] = q[k];
    return;
  }
  const double l = (hi + lo) / 2, s = l <= 0.5 ? delta / (hi + lo) : delta / (2 - hi - lo);
  double h = hi == r ? 60 * (g - b) / delta : hi == g ? 120 + 60 * (b - r) / delta : 240 + 60 * (r - g) / delta;
  // The angle is not wrapped, so HlsChannel receives values outside 0 to 360: pure red has h = 0,
  // and turning it by -180 asks for blue at -300.
  h += degrees;
  const double top = l < 0.5 ? l * (1 + s) : l + s - l * s, bottom = 2 * l - top;
  out[2] = 255 * detail::HlsChannel(bottom, top, h + 120);
  out[1] = 255 * detail::HlsChannel(bottom, top, h);
  out[0] = 255 * detail::HlsChannel(bottom, top, h - 120);
}

// The integer forms equal the definitions rounded half away from zero and
// clamped; a value within a hair of a half may go either way in floating point.
void ExpectRoundedDefinition(Status (*effect)(const View&, int), void (*definition)(const uint8_t*, int, double*),
                             int parameter) {
  const Bytes before = ColourGrid();
  Bytes after = before;
  const int n = static_cast<int>(before.size() / 3);
  // The effect overwrites its pixels, so the definition reads from the untouched copy. A failed
  // assertion leaves this helper only, and the caller goes on to its next parameter.
  ASSERT_EQ(Status::Ok, effect(View{after.data(), n, 1, n * 3, 3}, parameter));
  int mismatches = 0;
  for (int i = 0; i < n; ++i) {
    double exact[3];
    definition(&before[i * 3], parameter, exact);
    for (int k = 0; k < 3; ++k) {
      const double want = std::clamp(std::round(exact[k]), 0.0, 255.0);
      // An exact 12.5 rounds to 13, but 12 passes too, because the double may have landed just
      // below the half.
      const bool half = std::fabs(exact[k] - std::floor(exact[k]) - 0.5) < 1e-9;
      if (after[i * 3 + k] != want && !(half && std::fabs(after[i * 3 + k] - want) <= 1)) ++mismatches;
    }
  }
  EXPECT_EQ(0, mismatches) << "parameter " << parameter;
}

TEST(IntegerColourEffects, SaturationAndHueEqualTheirDefinitionsOverTheColourCube) {
  for (int change : {-1000, -999, -500, -337, -1, 1, 100, 333, 500, 999, 1000})
    ExpectRoundedDefinition(ChangeSaturation, SaturationByDefinition, change);
  for (int degrees : {1, 30, 37, 60, 90, 119, 120, 179, 180, 181, 300, 359, -1, -45, -180, 725})
    ExpectRoundedDefinition(RotateHue, HueByDefinition, degrees);
}

// Once a thread has filtered a frame of a size, the next frame of that size
// allocates nothing, on either kernel path.
TEST(FrameRateEffects, AFrameOfAKnownSizeAllocatesNothing) {
  const int w = 97, h = 31;
  for (int channels : {3, 4}) {
    Bytes frame(static_cast<size_t>(w) * h * channels);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 37 + i / 7);
    const View v{frame.data(), w, h, w * channels, channels};
    const IntKernel blur{3, 3, 1, 1, 4, {1, 2, 1, 2, 4, 2, 1, 2, 1}};
    struct Step {
      const char* name;
      Status (*run)(const View&, const IntKernel&);
    };
    // Lambdas without captures convert to plain function pointers, so the kernel comes in as an
    // argument and calling a step needs no allocating wrapper.
    const Step steps[] = {
        {"saturation", [](const View& p, const IntKernel&) { return ChangeSaturation(p, 300); }},
        {"hue", [](const View& p, const IntKernel&) { return RotateHue(p, 77); }},
        {"emboss", [](const View& p, const IntKernel&) { return Emboss(p, 3, 600); }},
        {"solarise", [](const View& p, const IntKernel&) { return Solarize(p, 100); }},
        {"posterise", [](const View& p, const IntKernel&) { return Posterize(p, 5); }},
        {"mosaic", [](const View& p, const IntKernel&) { return Mosaic(p, 8); }},
        {"dilate scalar", [](const View& p, const IntKernel&) { return Dilate(p, 2, KernelPath::Scalar); }},
        {"erode vector", [](const View& p, const IntKernel&) { return Erode(p, 2, KernelPath::Vector); }},
        {"convolve scalar", [](const View& p, const IntKernel& k) { return Convolve(AsConst(p), p, k, KernelPath::Scalar); }},
        {"convolve vector", [](const View& p, const IntKernel& k) { return Convolve(AsConst(p), p, k, KernelPath::Vector); }},
    };
    for (const Step& step : steps) {
      ASSERT_EQ(Status::Ok, step.run(v, blur)) << step.name;  // warms the thread's scratch
      allocation_test::ResetCountedAllocations();
      allocation_test::CountAllocations(true);
      const Status second = step.run(v, blur);
      // Counting stops before the expectations, since a failing one builds a message that may
      // itself allocate.
      allocation_test::CountAllocations(false);
      EXPECT_EQ(Status::Ok, second) << step.name;
      EXPECT_EQ(0, allocation_test::CountedAllocations()) << step.name << " with " << channels << " channels";
    }
  }
}

}  // namespace frame_rate_test
}  // namespace vidcraft::pixels
