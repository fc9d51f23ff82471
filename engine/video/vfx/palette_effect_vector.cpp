#include "engine/video/vfx/palette_effect_vector.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/video/vfx/palette_effect_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace vidcraft::video::vfx::vector::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Whole vectors of pixels: the channels are read apart, their sums widened
// to 32 bits in quarters, each quarter's ramp entries gathered as four bytes
// (the fourth belongs to the next entry and is dropped), and the entries'
// bytes narrowed back into three channel vectors to be written interleaved.
void GatherRow(uint8_t* row, size_t width, const uint8_t* ramp) {
    size_t x = 0;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<uint8_t> d8;
    const hn::Half<decltype(d8)> d8h;
    const hn::Half<decltype(d8h)> d8q;
    const hn::Rebind<uint16_t, decltype(d8h)> d16;
    const hn::Half<decltype(d16)> d16h;
    const hn::Rebind<int32_t, decltype(d8q)> di;
    const hn::RebindToUnsigned<decltype(di)> du;
    const size_t n = hn::Lanes(d8);
    const int32_t* base = reinterpret_cast<const int32_t*>(ramp);
    const auto last = hn::Set(di, 767 * 3);
    using Q = hn::Vec<decltype(d8q)>;
    // Three channel quarters from one quarter of sums.
    const auto lookup = [&](hn::Vec<decltype(d16h)> sum, Q* b, Q* g, Q* r) {
        const auto s = hn::BitCast(di, hn::PromoteTo(du, sum));
        const auto offset = hn::Sub(last, hn::Add(s, hn::Add(s, s)));
        const auto entry = hn::BitCast(du, hn::GatherOffset(di, base, offset));
        *b = hn::TruncateTo(d8q, entry);
        *g = hn::TruncateTo(d8q, hn::ShiftRight<8>(entry));
        *r = hn::TruncateTo(d8q, hn::ShiftRight<16>(entry));
    };
    for (; x + n <= width; x += n) {
        uint8_t* p = row + 3 * x;
        hn::Vec<decltype(d8)> b, g, r;
        hn::LoadInterleaved3(d8, p, b, g, r);
        const auto sumLo = hn::Add(hn::Add(hn::PromoteTo(d16, hn::LowerHalf(d8h, b)), hn::PromoteTo(d16, hn::LowerHalf(d8h, g))),
                                   hn::PromoteTo(d16, hn::LowerHalf(d8h, r)));
        const auto sumHi = hn::Add(hn::Add(hn::PromoteTo(d16, hn::UpperHalf(d8h, b)), hn::PromoteTo(d16, hn::UpperHalf(d8h, g))),
                                   hn::PromoteTo(d16, hn::UpperHalf(d8h, r)));
        Q qb[4], qg[4], qr[4];
        lookup(hn::LowerHalf(d16h, sumLo), &qb[0], &qg[0], &qr[0]);
        lookup(hn::UpperHalf(d16h, sumLo), &qb[1], &qg[1], &qr[1]);
        lookup(hn::LowerHalf(d16h, sumHi), &qb[2], &qg[2], &qr[2]);
        lookup(hn::UpperHalf(d16h, sumHi), &qb[3], &qg[3], &qr[3]);
        const auto join = [&](const Q* q) {
            return hn::Combine(d8, hn::Combine(d8h, q[3], q[2]), hn::Combine(d8h, q[1], q[0]));
        };
        hn::StoreInterleaved3(join(qb), join(qg), join(qr), d8, p);
    }
#endif
    for (uint8_t* p = row + 3 * x; x < width; ++x, p += 3) {
        const uint8_t* entry = ramp + 3 * (767 - (p[0] + p[1] + p[2]));
        const uint8_t nb = entry[0], ng = entry[1], nr = entry[2];
        p[0] = nb;
        p[1] = ng;
        p[2] = nr;
    }
}

#if HWY_TARGET == HWY_AVX3
// Processors with byte permutes (AVX-512 VBMI) look 64 pixels up at once in
// six 128-byte tables per channel instead of gathering.
// The vector target's own features (the interleaved loads need them all) plus VBMI.
#define VIDCRAFT_PALETTE_VBMI __attribute__((target(HWY_TARGET_STR ",avx512vbmi")))

bool HasBytePermutes() {
    static const bool has = __builtin_cpu_supports("avx512vbmi") != 0;
    return has;
}

// Entry t of channel c is planes[c * 768 + t]. Returns the pixels done in each row (a multiple of 64).
VIDCRAFT_PALETTE_VBMI size_t PermuteRows(uint8_t* pixels, size_t width, size_t height, size_t stride,
                                          const uint8_t* planes) {
    const hn::Full512<uint8_t> d8;
    const size_t blocks = width / 64;
    __m512i tables[3][12];
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < 12; ++j) tables[c][j] = _mm512_loadu_si512(planes + c * 768 + 64 * j);
    const __m512i top = _mm512_set1_epi16(767);
    const auto narrow = [](__m512i lo, __m512i hi) VIDCRAFT_PALETTE_VBMI {
        return _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvtepi16_epi8(lo)), _mm512_cvtepi16_epi8(hi), 1);
    };
    const auto widen = [](__m512i v, int half) VIDCRAFT_PALETTE_VBMI {
        return _mm512_cvtepu8_epi16(half == 0 ? _mm512_castsi512_si256(v) : _mm512_extracti64x4_epi64(v, 1));
    };
    for (size_t y = 0; y < height; ++y) {
        uint8_t* p = pixels + y * stride;
        for (size_t i = 0; i < blocks; ++i, p += 192) {
            hn::Vec<decltype(d8)> b, g, r;
            hn::LoadInterleaved3(d8, p, b, g, r);
            __m512i t[2];
            for (int h = 0; h < 2; ++h)
                t[h] = _mm512_sub_epi16(
                    top, _mm512_add_epi16(_mm512_add_epi16(widen(b.raw, h), widen(g.raw, h)), widen(r.raw, h)));
            // Bits 0-6 pick within a 128-byte table, bits 7-9 the table.
            const __m512i low = narrow(t[0], t[1]);
            const __m512i high = narrow(_mm512_srli_epi16(t[0], 7), _mm512_srli_epi16(t[1], 7));
            __mmask64 in[6];
            for (int k = 1; k < 6; ++k) in[k] = _mm512_cmpeq_epi8_mask(high, _mm512_set1_epi8(char(k)));
            __m512i out[3];
            for (int c = 0; c < 3; ++c) {
                __m512i v = _mm512_permutex2var_epi8(tables[c][0], low, tables[c][1]);
                for (int k = 1; k < 6; ++k)
                    v = _mm512_mask_mov_epi8(v, in[k],
                                             _mm512_permutex2var_epi8(tables[c][2 * k], low, tables[c][2 * k + 1]));
                out[c] = v;
            }
            hn::StoreInterleaved3(hn::Vec<decltype(d8)>{out[0]}, hn::Vec<decltype(d8)>{out[1]},
                                  hn::Vec<decltype(d8)>{out[2]}, d8, p);
        }
    }
    return blocks * 64;
}
#endif

void PaletteBgrRowsImpl(uint8_t* pixels, size_t width, size_t height, size_t stride, const uint8_t* ramp) {
    size_t done = 0;
#if HWY_TARGET == HWY_AVX3
    if (HasBytePermutes() && width >= 64) {
        HWY_ALIGN uint8_t planes[3 * 768];
        for (size_t t = 0; t < 768; ++t)
            for (size_t c = 0; c < 3; ++c) planes[c * 768 + t] = ramp[3 * t + c];
        done = PermuteRows(pixels, width, height, stride, planes);
    }
#endif
    if (done == width) return;
    for (size_t y = 0; y < height; ++y) GatherRow(pixels + y * stride + 3 * done, width - done, ramp);
}

}  // namespace vidcraft::video::vfx::vector::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vidcraft::video::vfx::vector {

HWY_EXPORT(PaletteBgrRowsImpl);

void PaletteBgrRows(uint8_t* pixels, size_t width, size_t height, size_t stride, const uint8_t* ramp) {
    HWY_DYNAMIC_DISPATCH(PaletteBgrRowsImpl)(pixels, width, height, stride, ramp);
}

}  // namespace vidcraft::video::vfx::vector
#endif
