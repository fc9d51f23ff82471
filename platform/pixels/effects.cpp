#include "platform/pixels/effects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/pixels/padded_rows.h"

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

// Each colour channel through a 256-entry table, alpha left alone.
void MapChannels(const View& p, const uint8_t (&table)[256]) {
  for (int y = 0; y < p.height; ++y) {
    uint8_t* q = p.Row(y);
    if (p.channels == 3) {
      const size_t bytes = static_cast<size_t>(p.width) * 3;
      for (size_t i = 0; i < bytes; ++i) q[i] = table[q[i]];
    } else {
      for (int x = 0; x < p.width; ++x, q += 4) q[0] = table[q[0]], q[1] = table[q[1]], q[2] = table[q[2]];
    }
  }
}

}  // namespace

Status ChangeSaturation(const View& p, int change) {
  if (!ColourView(p) || change < -1000 || change > 1000) return Status::BadArgument;
  // Exact integer form of lightness + (channel - lightness) × factor, with
  // twice the lightness m = max + min and the factor f / 1000:
  // (1000 m + (2 channel - m) f) / 2000, halves rounded up, clamped. Kept as
  // a table of every (m, channel) per thread, built again only when the
  // change differs from the last one (the value changes rarely, frames often).
  struct Table {
    int change = 0;
    bool built = false;
    uint8_t value[511][256];
  };
  thread_local std::unique_ptr<Table> cache;
  if (!cache) cache = std::make_unique<Table>();
  Table& table = *cache;
  if (!table.built || table.change != change) {
    const int f = 1000 + change;
    for (int m = 0; m < 511; ++m)
      for (int v = 0; v < 256; ++v)
        table.value[m][v] = static_cast<uint8_t>(std::clamp((1000 * m + (2 * v - m) * f + 1000) / 2000, 0, 255));
    table.change = change;
    table.built = true;
  }
  EachPixel(p, [&](uint8_t* q) {
    const uint8_t* row = table.value[std::max({q[0], q[1], q[2]}) + std::min({q[0], q[1], q[2]})];
    q[0] = row[q[0]], q[1] = row[q[1]], q[2] = row[q[2]];
  });
  return Status::Ok;
}

Status RotateHue(const View& p, int degrees) {
  if (!ColourView(p)) return Status::BadArgument;
  const int turn = ((degrees % 360) + 360) % 360;
  if (turn == 0) return Status::Ok;
  // The hexcone in exact integers. With d = max - min, a pixel's hue in
  // degrees is 60 k / d for a whole k in 0 .. 6 d, and every channel after
  // the turn is min plus an offset that depends on d and k alone: a table of
  // them for every d and k (3 d (d - 1) + k), per thread, built again only
  // when the turn differs from the last one. The largest and smallest
  // channels keep their values, which is what keeping lightness and
  // saturation means.
  struct Table {
    int turn = 0;
    std::vector<uint8_t> offsets;  // blue, green, red
  };
  thread_local Table table;
  if (table.turn != turn || table.offsets.empty()) {
    table.offsets.resize(3 * static_cast<size_t>(3 * 256 * 255));
    for (int d = 1; d < 256; ++d) {
      const int full = 360 * d;
      uint8_t* e = table.offsets.data() + 3 * static_cast<size_t>(3 * d * (d - 1));
      for (int k = 0; k < 6 * d; ++k, e += 3) {
        // A channel rises over the first 60 degrees of its turned hue, stays
        // at the top to 180, falls to 240 and stays at the bottom.
        auto channel = [&](int offset) {
          int t = (60 * k + (turn + offset) * d) % full;
          t += t < 0 ? full : 0;
          const int x = std::clamp(std::min(t, 240 * d - t), 0, 60 * d);
          return static_cast<uint8_t>((x + 30) / 60);
        };
        e[0] = channel(-120), e[1] = channel(0), e[2] = channel(120);
      }
    }
    table.turn = turn;
  }
  const uint8_t* offsets = table.offsets.data();
  EachPixel(p, [offsets](uint8_t* q) {
    const int b = q[0], g = q[1], r = q[2];
    const int hi = std::max({r, g, b}), lo = std::min({r, g, b}), d = hi - lo;
    if (d == 0) return;
    int k = hi == r ? g - b : hi == g ? 2 * d + b - r : 4 * d + r - g;
    k += k < 0 ? 6 * d : 0;
    const uint8_t* e = offsets + 3 * static_cast<size_t>(3 * d * (d - 1) + k);
    q[0] = static_cast<uint8_t>(lo + e[0]), q[1] = static_cast<uint8_t>(lo + e[1]), q[2] = static_cast<uint8_t>(lo + e[2]);
  });
  return Status::Ok;
}

Status Emboss(const View& p, int direction, int depth) {
  if (!ColourView(p) || direction < 0 || direction > 7 || depth < 0 || depth > 1000) return Status::BadArgument;
  // Steps ahead for directions 0..7 (up the rows first, then clockwise).
  static constexpr int kDx[8] = {0, 1, 1, 1, 0, -1, -1, -1}, kDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  const int dx = kDx[direction], dy = kDy[direction], w = p.width, c = p.channels;
  // Grey for each luma difference -255..255: 128 + difference × depth / 1000,
  // halves rounded up (the exact value of the rounding in floating point).
  uint8_t grey[511];
  for (int diff = -255; diff <= 255; ++diff) {
    const int n = 128000 + diff * depth;
    grey[diff + 255] = n <= 0 ? 0 : static_cast<uint8_t>(std::min((n + 500) / 1000, 255));
  }
  std::vector<uint8_t>& luma = detail::ThreadScratchBytes();
  luma.resize(static_cast<size_t>(w) * p.height);
  for (int y = 0; y < p.height; ++y) {
    const uint8_t* q = p.Row(y);
    uint8_t* l = luma.data() + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x, q += c) l[x] = static_cast<uint8_t>((2 * q[2] + 5 * q[1] + q[0]) / 8);
  }
  for (int y = 0; y < p.height; ++y) {
    const uint8_t* ahead = luma.data() + static_cast<size_t>(std::clamp(y + dy, 0, p.height - 1)) * w;
    const uint8_t* behind = luma.data() + static_cast<size_t>(std::clamp(y - dy, 0, p.height - 1)) * w;
    uint8_t* q = p.Row(y);
    auto at = [&](int x) {
      return grey[255 + ahead[std::clamp(x + dx, 0, w - 1)] - behind[std::clamp(x - dx, 0, w - 1)]];
    };
    const int inner_end = w - 1;
    q[0] = q[1] = q[2] = at(0);
    if (c == 3) {
      for (int x = 1; x < inner_end; ++x) q[3 * x] = q[3 * x + 1] = q[3 * x + 2] = grey[255 + ahead[x + dx] - behind[x - dx]];
    } else {
      for (int x = 1; x < inner_end; ++x) q[4 * x] = q[4 * x + 1] = q[4 * x + 2] = grey[255 + ahead[x + dx] - behind[x - dx]];
    }
    if (w > 1) q[c * (w - 1)] = q[c * (w - 1) + 1] = q[c * (w - 1) + 2] = at(w - 1);
  }
  return Status::Ok;
}

Status Solarize(const View& p, int threshold) {
  if (!ColourView(p) || threshold < 0 || threshold > 255) return Status::BadArgument;
  // A compare and a select per byte: a straight loop the compiler vectorises.
  const auto t = static_cast<uint8_t>(threshold);
  auto solarise = [t](uint8_t v) { return v > t ? static_cast<uint8_t>(255 - v) : v; };
  for (int y = 0; y < p.height; ++y) {
    uint8_t* q = p.Row(y);
    if (p.channels == 3) {
      const size_t bytes = static_cast<size_t>(p.width) * 3;
      for (size_t i = 0; i < bytes; ++i) q[i] = solarise(q[i]);
    } else {
      for (int x = 0; x < p.width; ++x, q += 4) q[0] = solarise(q[0]), q[1] = solarise(q[1]), q[2] = solarise(q[2]);
    }
  }
  return Status::Ok;
}

Status Posterize(const View& p, int levels) {
  if (!ColourView(p) || levels < 2 || levels > 256) return Status::BadArgument;
  uint8_t table[256];
  for (int v = 0; v < 256; ++v) {
    const long step = std::lround(v * (levels - 1) / 255.0);
    table[v] = Round(step * 255.0 / (levels - 1));
  }
  MapChannels(p, table);
  return Status::Ok;
}

Status Mosaic(const View& p, int size) {
  if (!ColourView(p) || size < 0) return Status::BadArgument;
  if (size <= 1) return Status::Ok;
  size = std::min(size, std::max(p.width, p.height));  // one tile covers the frame; the sums stay in range
  const int c = p.channels, tiles = (p.width + size - 1) / size;
  // One band of tile rows at a time: the sums of every tile across the band
  // row by row, then the band's one output row written to each of its rows.
  thread_local std::vector<uint64_t> band_sums;
  band_sums.resize(static_cast<size_t>(tiles) * 3);
  uint64_t* sums = band_sums.data();
  std::vector<uint8_t>& scratch = detail::ThreadScratchBytes();
  scratch.resize(static_cast<size_t>(p.width) * c);
  uint8_t* mean_row = scratch.data();
  for (int ty = 0; ty < p.height; ty += size) {
    const int h = std::min(size, p.height - ty);
    std::fill(sums, sums + static_cast<size_t>(tiles) * 3, uint64_t{0});
    for (int y = ty; y < ty + h; ++y) {
      const uint8_t* q = p.Row(y);
      for (int t = 0, x = 0; t < tiles; ++t) {
        uint32_t s0 = 0, s1 = 0, s2 = 0;
        for (const int end = std::min(x + size, p.width); x < end; ++x, q += c) s0 += q[0], s1 += q[1], s2 += q[2];
        sums[3 * t] += s0, sums[3 * t + 1] += s1, sums[3 * t + 2] += s2;
      }
    }
    for (int t = 0; t < tiles; ++t) {
      const int x0 = t * size, w = std::min(size, p.width - x0);
      const uint64_t n = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
      const uint8_t mean[3] = {static_cast<uint8_t>((sums[3 * t] + n / 2) / n),
                               static_cast<uint8_t>((sums[3 * t + 1] + n / 2) / n),
                               static_cast<uint8_t>((sums[3 * t + 2] + n / 2) / n)};
      uint8_t* m = mean_row + static_cast<size_t>(x0) * c;
      for (int x = 0; x < w; ++x, m += c) m[0] = mean[0], m[1] = mean[1], m[2] = mean[2];
    }
    for (int y = ty; y < ty + h; ++y) {
      uint8_t* q = p.Row(y);
      if (c == 3) {
        std::memcpy(q, mean_row, static_cast<size_t>(p.width) * 3);
      } else {
        for (int x = 0; x < p.width; ++x) q[4 * x] = mean_row[4 * x], q[4 * x + 1] = mean_row[4 * x + 1], q[4 * x + 2] = mean_row[4 * x + 2];
      }
    }
  }
  return Status::Ok;
}

}  // namespace vidcraft::pixels
