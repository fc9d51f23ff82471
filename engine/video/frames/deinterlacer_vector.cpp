/*
 * Runs the de-interlacer's two line formulas on whole vectors of bytes. Highway compiles the
 * middle part for several instruction sets by including the file again, while the part under
 * HWY_ONCE is compiled once and holds the public functions, which pick the build for the running
 * processor. Both loops take whole vectors first and then the leftover bytes in plain arithmetic.
 */
#include "engine/video/frames/deinterlacer_vector.h"

#undef HWY_TARGET_INCLUDE
// Must name this very file, since foreach_target.h includes it again for each further target; it
// has to follow if the file moves.
#define HWY_TARGET_INCLUDE "engine/video/frames/deinterlacer_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace vidcraft::video::frames::vector::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The bytes are widened to 16-bit lanes, where no sum overflows; the
// subtraction saturates at 0 and narrowing (from signed lanes, every
// value below 32768) saturates at 255.
void FilterLineImpl(uint8_t* out, const uint8_t* a, const uint8_t* b, const uint8_t* p, const uint8_t* q,
                    const uint8_t* r, size_t count) {
    const hn::ScalableTag<uint16_t> d16;
    const hn::RebindToSigned<decltype(d16)> di16;  // narrowing saturates from signed lanes
    // Has as many 8-bit lanes as d16 has 16-bit ones, so one load takes exactly `lanes` bytes.
    const hn::Rebind<uint8_t, decltype(d16)> d8;
    const size_t lanes = hn::Lanes(d16);
    size_t i = 0;
    // With 8 lanes, 20 bytes take two rounds and leave 4 for the tail loop.
    for (; i + lanes <= count; i += lanes) {
        const auto va = hn::PromoteTo(d16, hn::LoadU(d8, a + i));
        const auto vb = hn::PromoteTo(d16, hn::LoadU(d8, b + i));
        const auto vp = hn::PromoteTo(d16, hn::LoadU(d8, p + i));
        const auto vq = hn::PromoteTo(d16, hn::LoadU(d8, q + i));
        const auto vr = hn::PromoteTo(d16, hn::LoadU(d8, r + i));
        // up is at most 255 + 63 = 318 and down at most 63. Both are complete before the one
        // subtraction, so only the final result is clamped, as in the plain path.
        const auto up = hn::Add(hn::ShiftRight<1>(hn::Add(va, vb)), hn::ShiftRight<2>(vq));
        const auto down = hn::ShiftRight<3>(hn::Add(vp, vr));
        hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di16, hn::SaturatedSub(up, down))), d8, out + i);
    }
    for (; i < count; ++i) {
        const int v = ((a[i] + b[i]) >> 1) + (q[i] >> 2) - ((p[i] + r[i]) >> 3);
        out[i] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
}

void AverageLineImpl(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t count) {
    const hn::ScalableTag<uint16_t> d16;
    const hn::RebindToSigned<decltype(d16)> di16;  // narrowing saturates from signed lanes
    const hn::Rebind<uint8_t, decltype(d16)> d8;
    const size_t lanes = hn::Lanes(d16);
    size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        // Halved before the sum like the plain path; the sum peaks at 254, so narrowing never
        // clips.
        const auto va = hn::ShiftRight<1>(hn::PromoteTo(d16, hn::LoadU(d8, a + i)));
        const auto vb = hn::ShiftRight<1>(hn::PromoteTo(d16, hn::LoadU(d8, b + i)));
        hn::StoreU(hn::DemoteTo(d8, hn::BitCast(di16, hn::Add(va, vb))), d8, out + i);
    }
    for (; i < count; ++i) out[i] = static_cast<uint8_t>((a[i] >> 1) + (b[i] >> 1));
}

}  // namespace vidcraft::video::frames::vector::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vidcraft::video::frames::vector {

// Builds the table that HWY_DYNAMIC_DISPATCH reads, so it must come before the wrappers and
// outside HWY_NAMESPACE.
HWY_EXPORT(FilterLineImpl);
HWY_EXPORT(AverageLineImpl);

void FilterLine(uint8_t* out, const uint8_t* a, const uint8_t* b, const uint8_t* p, const uint8_t* q,
                const uint8_t* r, size_t count) {
    HWY_DYNAMIC_DISPATCH(FilterLineImpl)(out, a, b, p, q, r, count);
}

void AverageLine(uint8_t* out, const uint8_t* a, const uint8_t* b, size_t count) {
    HWY_DYNAMIC_DISPATCH(AverageLineImpl)(out, a, b, count);
}

}  // namespace vidcraft::video::frames::vector
#endif
