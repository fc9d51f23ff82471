#include "platform/image/palette.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace vidcraft::image {

namespace {

int Channel(int32_t c, int k) { return c >> (16 - 8 * k) & 0xFF; }  // 0 red, 1 green, 2 blue

struct Entry {
  int32_t colour;
  uint64_t count;
};

struct Box {
  size_t first, last;  // [first, last) of the entries
  double error = 0;    // pixel-weighted sum of squared distances from the box's mean
  int axis = 0;        // the channel of the largest variance
};

// Pixel count, and sums of channel values and of their squares.
struct Moments {
  double n = 0, sum[3] = {}, squares[3] = {};
  void Add(const Entry& x) {
    const double w = static_cast<double>(x.count);
    n += w;
    for (int k = 0; k < 3; ++k) {
      const double v = Channel(x.colour, k);
      sum[k] += w * v;
      squares[k] += w * v * v;
    }
  }
  double Spread(int k) const { return squares[k] - sum[k] * sum[k] / n; }
};

Box Measure(const std::vector<Entry>& e, size_t first, size_t last) {
  Box box{first, last};
  Moments m;
  for (size_t i = first; i < last; ++i) m.Add(e[i]);
  double widest = -1;
  for (int k = 0; k < 3; ++k) {
    box.error += m.Spread(k);
    if (m.Spread(k) > widest) widest = m.Spread(k), box.axis = k;
  }
  if (last - first < 2) box.error = 0;  // one colour: nothing to split
  return box;
}

// The cut along the box's axis that leaves the least squared error in the two
// halves together; both halves keep at least one colour.
size_t BestCut(std::vector<Entry>& e, const Box& box) {
  const int axis = box.axis;
  std::sort(e.begin() + static_cast<std::ptrdiff_t>(box.first), e.begin() + static_cast<std::ptrdiff_t>(box.last),
            [axis](const Entry& a, const Entry& b) {
              return Channel(a.colour, axis) != Channel(b.colour, axis) ? Channel(a.colour, axis) < Channel(b.colour, axis)
                                                                        : a.colour < b.colour;
            });
  Moments all, left;
  for (size_t i = box.first; i < box.last; ++i) all.Add(e[i]);
  double best = -1;
  size_t cut = box.first + 1;
  for (size_t i = box.first; i + 1 < box.last; ++i) {
    left.Add(e[i]);
    // Squared error of both halves: the sum of squares less each half's n × mean².
    double error = 0;
    for (int k = 0; k < 3; ++k) {
      const double right = all.sum[k] - left.sum[k];
      error += all.squares[k] - left.sum[k] * left.sum[k] / left.n - right * right / (all.n - left.n);
    }
    if (best < 0 || error < best) best = error, cut = i + 1;
  }
  return cut;
}

int32_t Mean(const std::vector<Entry>& e, const Box& box) {
  uint64_t sum[3] = {}, total = 0;
  for (size_t i = box.first; i < box.last; ++i) {
    for (int k = 0; k < 3; ++k) sum[k] += e[i].count * static_cast<uint64_t>(Channel(e[i].colour, k));
    total += e[i].count;
  }
  int32_t c = 0;
  for (int k = 0; k < 3; ++k) c = c << 8 | static_cast<int32_t>((sum[k] + total / 2) / total);
  return c;
}

}  // namespace

std::vector<int32_t> MedianCutPalette(const PackedColours& pixels, int entries) {
  std::unordered_map<int32_t, uint64_t> histogram;
  for (int32_t c : pixels)
    if (c >= 0) ++histogram[c];
  std::vector<Entry> e;
  e.reserve(histogram.size());
  for (const auto& [colour, count] : histogram) e.push_back({colour, count});
  std::sort(e.begin(), e.end(), [](const Entry& a, const Entry& b) { return a.colour < b.colour; });
  entries = std::clamp(entries, 1, 256);
  if (e.size() <= static_cast<size_t>(entries)) {
    std::vector<int32_t> exact;
    for (const Entry& x : e) exact.push_back(x.colour);
    return exact;
  }
  std::vector<Box> boxes = {Measure(e, 0, e.size())};
  while (boxes.size() < static_cast<size_t>(entries)) {
    auto worst = std::max_element(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.error < b.error; });
    if (worst->error <= 0) break;  // every box holds one colour
    const Box box = *worst;
    const size_t cut = BestCut(e, box);
    *worst = Measure(e, box.first, cut);
    boxes.push_back(Measure(e, cut, box.last));
  }
  std::vector<int32_t> palette;
  for (const Box& box : boxes) palette.push_back(Mean(e, box));
  return palette;
}

std::vector<uint8_t> MapToPalette(const PackedColours& pixels, int width, const std::vector<int32_t>& palette,
                                  bool dither, uint8_t transparent_index) {
  std::vector<uint8_t> out(pixels.size(), transparent_index);
  if (palette.empty() || width <= 0) return out;
  // Entries in order of green: the search walks out from the pixel's green
  // both ways and stops where green alone is farther than the best so far.
  std::vector<int> order(palette.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::sort(order.begin(), order.end(), [&](int a, int b) {
    return Channel(palette[a], 1) != Channel(palette[b], 1) ? Channel(palette[a], 1) < Channel(palette[b], 1) : a < b;
  });
  std::vector<int> greens(order.size());
  for (size_t i = 0; i < order.size(); ++i) greens[i] = Channel(palette[order[i]], 1);
  std::unordered_map<int32_t, uint8_t> cache;
  auto nearest = [&](int32_t c) {
    if (const auto it = cache.find(c); it != cache.end()) return it->second;
    const int green = Channel(c, 1);
    int best = 0, best_distance = 1 << 30;
    auto consider = [&](int i) {
      int d = 0;
      for (int k = 0; k < 3; ++k) {
        const int diff = Channel(c, k) - Channel(palette[i], k);
        d += diff * diff;
      }
      if (d < best_distance || (d == best_distance && i < best)) best_distance = d, best = i;
    };
    const auto start = std::lower_bound(greens.begin(), greens.end(), green) - greens.begin();
    for (auto up = start; up < static_cast<std::ptrdiff_t>(order.size()); ++up) {
      const int dg = greens[up] - green;
      if (dg * dg > best_distance) break;
      consider(order[up]);
    }
    for (auto down = start - 1; down >= 0; --down) {
      const int dg = green - greens[down];
      if (dg * dg > best_distance) break;
      consider(order[down]);
    }
    return cache[c] = static_cast<uint8_t>(best);
  };
  if (!dither) {
    for (size_t i = 0; i < pixels.size(); ++i)
      if (pixels[i] >= 0) out[i] = nearest(pixels[i]);
    return out;
  }
  // Error in sixteenths per channel, for this row and the next.
  const size_t w = static_cast<size_t>(width);
  std::vector<std::array<int, 3>> here(w + 2), below(w + 2);
  for (size_t y = 0; y * w < pixels.size(); ++y) {
    std::fill(below.begin(), below.end(), std::array<int, 3>{});
    for (size_t x = 0; x < w && y * w + x < pixels.size(); ++x) {
      const int32_t c = pixels[y * w + x];
      if (c < 0) continue;
      int32_t wanted = 0;
      int value[3];
      for (int k = 0; k < 3; ++k) {
        const int e = here[x + 1][k];
        value[k] = std::clamp(Channel(c, k) + (e >= 0 ? e + 8 : e - 8) / 16, 0, 255);
        wanted = wanted << 8 | value[k];
      }
      const uint8_t index = nearest(wanted);
      out[y * w + x] = index;
      for (int k = 0; k < 3; ++k) {
        const int error = value[k] - Channel(palette[index], k);
        here[x + 2][k] += error * 7;
        below[x][k] += error * 3;
        below[x + 1][k] += error * 5;
        below[x + 2][k] += error;
      }
    }
    std::swap(here, below);
  }
  return out;
}

}  // namespace vidcraft::image
