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
void PaletteBgrRowImpl(uint8_t* row, size_t width, const uint8_t* ramp) {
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

}  // namespace vidcraft::video::vfx::vector::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vidcraft::video::vfx::vector {

HWY_EXPORT(PaletteBgrRowImpl);

void PaletteBgrRow(uint8_t* row, size_t width, const uint8_t* ramp) {
    HWY_DYNAMIC_DISPATCH(PaletteBgrRowImpl)(row, width, ramp);
}

}  // namespace vidcraft::video::vfx::vector
#endif
