#include "platform/pixels/effects.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/pixels/hls_model.h"

namespace vidcraft::pixels {

namespace {

bool ColourView(const View& p) { return p.Valid() && p.channels >= 3; }

uint8_t Round(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

template <class Fn>
void EachPixel(const View& p, Fn fn) {
  for (int y = 0; y < p.height; ++y) {
    uint8_t* q = p.Row(y);
    for (int x = 0; x < p.width; ++x, q += p.channels) fn(q);
  }
}

}  // namespace

Status ChangeSaturation(const View& p, int change) {
  if (!ColourView(p) || change < -1000 || change > 1000) return Status::BadArgument;
  const double factor = (1000.0 + change) / 1000.0;
  EachPixel(p, [&](uint8_t* q) {
    const double l = (std::max({q[0], q[1], q[2]}) + std::min({q[0], q[1], q[2]})) / 2.0;
    for (int k = 0; k < 3; ++k) q[k] = Round(l + (q[k] - l) * factor);
  });
  return Status::Ok;
}

Status RotateHue(const View& p, int degrees) {
  if (!ColourView(p)) return Status::BadArgument;
  const int turn = ((degrees % 360) + 360) % 360;
  if (turn == 0) return Status::Ok;
  EachPixel(p, [&](uint8_t* q) {
    const double b = q[0] / 255.0, g = q[1] / 255.0, r = q[2] / 255.0;
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b}), delta = hi - lo;
    if (delta == 0) return;
    const double l = (hi + lo) / 2, s = l <= 0.5 ? delta / (hi + lo) : delta / (2 - hi - lo);
    double h = hi == r ? 60 * (g - b) / delta : hi == g ? 120 + 60 * (b - r) / delta : 240 + 60 * (r - g) / delta;
    h += turn;
    const double top = l < 0.5 ? l * (1 + s) : l + s - l * s, bottom = 2 * l - top;
    q[2] = Round(255 * detail::HlsChannel(bottom, top, h + 120));
    q[1] = Round(255 * detail::HlsChannel(bottom, top, h));
    q[0] = Round(255 * detail::HlsChannel(bottom, top, h - 120));
  });
  return Status::Ok;
}

Status Emboss(const View& p, int direction, int depth) {
  if (!ColourView(p) || direction < 0 || direction > 7 || depth < 0 || depth > 1000) return Status::BadArgument;
  // Steps ahead for directions 0..7 (up the rows first, then clockwise).
  static constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  const int dx = kDx[direction], dy = kDy[direction];
  std::vector<int> luma(static_cast<size_t>(p.width) * p.height);
  for (int y = 0; y < p.height; ++y) {
    const uint8_t* q = p.Row(y);
    for (int x = 0; x < p.width; ++x, q += p.channels)
      luma[static_cast<size_t>(y) * p.width + x] = (2 * q[2] + 5 * q[1] + q[0]) / 8;
  }
  auto at = [&](int x, int y) {
    return luma[static_cast<size_t>(std::clamp(y, 0, p.height - 1)) * p.width + std::clamp(x, 0, p.width - 1)];
  };
  for (int y = 0; y < p.height; ++y) {
    uint8_t* q = p.Row(y);
    for (int x = 0; x < p.width; ++x, q += p.channels) {
      const uint8_t v = Round(128 + (at(x + dx, y + dy) - at(x - dx, y - dy)) * depth / 1000.0);
      q[0] = q[1] = q[2] = v;
    }
  }
  return Status::Ok;
}

Status Solarize(const View& p, int threshold) {
  if (!ColourView(p) || threshold < 0 || threshold > 255) return Status::BadArgument;
  EachPixel(p, [&](uint8_t* q) {
    for (int k = 0; k < 3; ++k)
      if (q[k] > threshold) q[k] = static_cast<uint8_t>(255 - q[k]);
  });
  return Status::Ok;
}

Status Posterize(const View& p, int levels) {
  if (!ColourView(p) || levels < 2 || levels > 256) return Status::BadArgument;
  uint8_t table[256];
  for (int v = 0; v < 256; ++v) {
    const long step = std::lround(v * (levels - 1) / 255.0);
    table[v] = Round(step * 255.0 / (levels - 1));
  }
  EachPixel(p, [&](uint8_t* q) {
    for (int k = 0; k < 3; ++k) q[k] = table[q[k]];
  });
  return Status::Ok;
}

Status Mosaic(const View& p, int size) {
  if (!ColourView(p) || size < 0) return Status::BadArgument;
  if (size <= 1) return Status::Ok;
  const int c = p.channels;
  for (int ty = 0; ty < p.height; ty += size)
    for (int tx = 0; tx < p.width; tx += size) {
      const int h = std::min(size, p.height - ty), w = std::min(size, p.width - tx);
      long sum[3] = {};
      for (int y = ty; y < ty + h; ++y)
        for (int x = tx; x < tx + w; ++x)
          for (int k = 0; k < 3; ++k) sum[k] += p.Row(y)[x * c + k];
      const long n = static_cast<long>(w) * h;
      for (int y = ty; y < ty + h; ++y)
        for (int x = tx; x < tx + w; ++x)
          for (int k = 0; k < 3; ++k) p.Row(y)[x * c + k] = static_cast<uint8_t>((sum[k] + n / 2) / n);
    }
  return Status::Ok;
}

}  // namespace vidcraft::pixels
