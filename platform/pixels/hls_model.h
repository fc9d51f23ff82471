#pragma once
// The HLS hexcone's one channel rule, shared by the 8-bit conversion and the
// hue effect: a channel at hue t (degrees, any value) between the smallest
// channel p and the largest q.

#include <cmath>

namespace vidcraft::pixels::detail {

inline double HlsChannel(double p, double q, double t) {
  t = std::fmod(t, 360.0);
  if (t < 0) t += 360;
  if (t < 60) return p + (q - p) * t / 60;
  if (t < 180) return q;
  if (t < 240) return p + (q - p) * (240 - t) / 60;
  return p;
}

}  // namespace vidcraft::pixels::detail
