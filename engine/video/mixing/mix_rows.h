#pragma once
// The per-pixel formulas of the mixes, one row of a region at a time. Each
// formula has a plain reference (the definition of every byte) and a vector
// variant written once with Highway that must give the same bytes; the
// primitives pick one per call and hand rows to the band workers.

#include <cstdint>

namespace vidcraft::video::mixing {

enum class MixKind : uint8_t {
    Stamp,           // d = min(255, s + ((d × (256 − L)) >> 8)), L in 1..255
    AddSaturate,     // d = min(255, d + s)
    AddScaled,       // d = min(255, d + ((s × L) >> 8)), L in 1..255
    AddAlphaFull,    // d = min(255, d + a × s / 255)
    AddAlphaLevel,   // d = min(255, d + a × s × L / 65280)
    AlphaStraight,   // wa = a × k: d = (s × wa + d × (full × 65536 − wa) + 2^23) >> 24
    AlphaPremultiplied,  // d = ((d × (2^24 − a × k)) >> 24) + s, limited or wrapped
    StraightRgba,    // as AlphaStraight with full 256 and the alpha in byte 3 of a 32-bit source
    Matte,           // weight from a 24-bit matte's brightness
    KeyThreshold,    // the four threshold colour keys
    KeyTransparent,  // the colour range key
    CrossFadePlain,  // d = (m × s + n × d) >> 8
    CrossFadeBoth,   // source and destination alpha, destination alpha valid
    CrossFadeBothFresh,  // source and destination alpha, destination alpha not valid yet
    CrossFadeSourceAlpha,
    CrossFadeDestinationAlpha,
    LumaMatte,       // alpha plane × clamped matte brightness weight
    FillColor,       // colour through an 8-bit mask
    FillValue,       // value through an 8-bit mask into an 8-bit plane
};

// Threshold keys: how a source pixel (B, G, R) is measured.
enum KeyMeasure : int32_t { kMeasureBlue, kMeasureGreen, kMeasureWhite, kMeasureBlack };

// Everything a row needs besides its pointers. Which fields count depends on the kind.
struct MixOp {
    MixKind kind = MixKind::Stamp;
    int32_t level = 256;
    // AlphaStraight/Premultiplied/StraightRgba: k = ⌊n × 65536 / 255⌋.
    int64_t k = 0;
    int32_t full = 256;     // AlphaStraight
    bool saturate = false;  // AlphaPremultiplied
    bool bytes8 = false;    // AddSaturate on 8-bit planes (one byte per pixel)
    // Matte/LumaMatte: base, k (as `k` above). KeyThreshold: measure, lo, hi, f
    // (level 256) or lo', hi', f'. KeyTransparent: six bounds (r, r, g, g, b, b), margin.
    int32_t measure = 0;
    int32_t lo = 0, hi = 0;
    int64_t f = 1;
    int32_t base = 0;
    int32_t bounds[6] = {};
    // CrossFade*: volumes n (destination) and m (source), wd and ws.
    int32_t n = 0, m = 0;
    int64_t wd = 0, ws = 0;
    // FillColor: weights of blue, green, red; FillValue: weight in [0].
    int32_t fill[3] = {};
};

// The pointers of one row, each at the region's first pixel. `a` is the
// source alpha, matte or mask; `da` the destination alpha of a cross-fade.
struct MixRow {
    uint8_t* d = nullptr;
    const uint8_t* s = nullptr;
    const uint8_t* a = nullptr;
    uint8_t* da = nullptr;
};

// Pixels [begin, end) of the row by the reference formulas.
void PlainRow(const MixOp& op, const MixRow& row, int begin, int end);
// The whole row (`width` pixels) with the vector variant; true when the kind
// has one. Kinds without one return false and leave the row alone.
bool VectorRow(const MixOp& op, const MixRow& row, int width);

// The relief's gradient test: for pixels [begin, end) of a source row, with
// u its brightness sum less its left neighbour's (0 for pixel 0) and v its
// sum less the sum of the pixel below it in memory, quiet[j] = 1 when
// u² + v² < limit, else 0. The vector form does whole vectors from `begin`
// and the rest plainly.
void PlainReliefQuiet(const uint8_t* row, const uint8_t* below, int begin, int end, int64_t limit, uint8_t* quiet);
void VectorReliefQuiet(const uint8_t* row, const uint8_t* below, int width, int64_t limit, uint8_t* quiet);

}  // namespace vidcraft::video::mixing
