#include "engine/video/kernels/colour_conversion_vector.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/video/kernels/colour_conversion_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace vidcraft::video::kernels::vector::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void Yuy2RowPairToPlanarImpl(const uint8_t* top, const uint8_t* bottom, uint8_t* lumaTop, uint8_t* lumaBottom,
                             uint8_t* u, uint8_t* v, size_t pairs) {
    const hn::ScalableTag<uint8_t> d8;
    const size_t lanes = hn::Lanes(d8);
    size_t i = 0;
    for (; i + lanes <= pairs; i += lanes) {
        hn::VFromD<decltype(d8)> y0, u0, y1, v0, y2, u1, y3, v1;
        hn::LoadInterleaved4(d8, top + 4 * i, y0, u0, y1, v0);
        hn::LoadInterleaved4(d8, bottom + 4 * i, y2, u1, y3, v1);
        hn::StoreInterleaved2(y0, y1, d8, lumaTop + 2 * i);
        hn::StoreInterleaved2(y2, y3, d8, lumaBottom + 2 * i);
        hn::StoreU(hn::AverageRound(u0, u1), d8, u + i);
        hn::StoreU(hn::AverageRound(v0, v1), d8, v + i);
    }
    for (; i < pairs; ++i) {
        const uint8_t* a = top + 4 * i;
        const uint8_t* b = bottom + 4 * i;
        lumaTop[2 * i] = a[0];
        lumaTop[2 * i + 1] = a[2];
        lumaBottom[2 * i] = b[0];
        lumaBottom[2 * i + 1] = b[2];
        u[i] = static_cast<uint8_t>((a[1] + b[1] + 1) >> 1);
        v[i] = static_cast<uint8_t>((a[3] + b[3] + 1) >> 1);
    }
}

void BlendChromaRowImpl(const uint8_t* n, const uint8_t* f, uint8_t* out, size_t count, bool weighted) {
    size_t i = 0;
    if (weighted) {
        const hn::ScalableTag<uint16_t> d16;
        const hn::Rebind<uint8_t, decltype(d16)> d8;
        const size_t lanes = hn::Lanes(d16);
        const auto two = hn::Set(d16, uint16_t{2});
        for (; i + lanes <= count; i += lanes) {
            const auto nv = hn::PromoteTo(d16, hn::LoadU(d8, n + i));
            const auto fv = hn::PromoteTo(d16, hn::LoadU(d8, f + i));
            const auto sum = hn::Add(hn::Add(hn::Add(nv, hn::ShiftLeft<1>(nv)), fv), two);
            // At most 1022 >> 2: the signed lane's saturating pack keeps it.
            hn::StoreU(hn::DemoteTo(d8, hn::BitCast(hn::RebindToSigned<decltype(d16)>(), hn::ShiftRight<2>(sum))), d8,
                       out + i);
        }
        for (; i < count; ++i) out[i] = static_cast<uint8_t>((3 * n[i] + f[i] + 2) >> 2);
        return;
    }
    const hn::ScalableTag<uint8_t> d8;
    const size_t lanes = hn::Lanes(d8);
    const auto one = hn::Set(d8, uint8_t{1});
    for (; i + lanes <= count; i += lanes) {
        const auto nv = hn::LoadU(d8, n + i);
        const auto mid = hn::SaturatedSub(hn::AverageRound(hn::LoadU(d8, f + i), nv), one);
        hn::StoreU(hn::AverageRound(nv, mid), d8, out + i);
    }
    for (; i < count; ++i) {
        const int mid = ((f[i] + n[i] + 1) >> 1) - 1;
        out[i] = static_cast<uint8_t>((n[i] + (mid < 0 ? 0 : mid) + 1) >> 1);
    }
}

void PlanarRowToYuy2Impl(const uint8_t* luma, const uint8_t* u, const uint8_t* v, uint8_t* out, size_t pairs) {
    const hn::ScalableTag<uint8_t> d8;
    const size_t lanes = hn::Lanes(d8);
    size_t i = 0;
    for (; i + lanes <= pairs; i += lanes) {
        hn::VFromD<decltype(d8)> y0, y1;
        hn::LoadInterleaved2(d8, luma + 2 * i, y0, y1);
        hn::StoreInterleaved4(y0, hn::LoadU(d8, u + i), y1, hn::LoadU(d8, v + i), d8, out + 4 * i);
    }
    for (; i < pairs; ++i) {
        out[4 * i] = luma[2 * i];
        out[4 * i + 1] = u[i];
        out[4 * i + 2] = luma[2 * i + 1];
        out[4 * i + 3] = v[i];
    }
}

}  // namespace vidcraft::video::kernels::vector::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vidcraft::video::kernels::vector {

HWY_EXPORT(Yuy2RowPairToPlanarImpl);
HWY_EXPORT(BlendChromaRowImpl);
HWY_EXPORT(PlanarRowToYuy2Impl);

void Yuy2RowPairToPlanar(const uint8_t* top, const uint8_t* bottom, uint8_t* lumaTop, uint8_t* lumaBottom,
                         uint8_t* u, uint8_t* v, size_t pairs) {
    HWY_DYNAMIC_DISPATCH(Yuy2RowPairToPlanarImpl)(top, bottom, lumaTop, lumaBottom, u, v, pairs);
}
void BlendChromaRow(const uint8_t* nearer, const uint8_t* farther, uint8_t* out, size_t count, bool weighted) {
    HWY_DYNAMIC_DISPATCH(BlendChromaRowImpl)(nearer, farther, out, count, weighted);
}
void PlanarRowToYuy2(const uint8_t* luma, const uint8_t* u, const uint8_t* v, uint8_t* out, size_t pairs) {
    HWY_DYNAMIC_DISPATCH(PlanarRowToYuy2Impl)(luma, u, v, out, pairs);
}

}  // namespace vidcraft::video::kernels::vector
#endif
