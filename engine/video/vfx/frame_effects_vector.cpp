#include "engine/video/vfx/frame_effects_vector.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/video/vfx/frame_effects_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace vidcraft::video::vfx::vector::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// (s × (32768 − a) + f × a) >> 15 = s + (((f − s) × a) >> 15) (the shift
// rounding down), and ((f − s) × a) >> 15 is the high half of 2 (f − s) × a,
// all in signed 16-bit lanes.
void BlendBytesImpl(uint8_t* frame, const uint8_t* saved, size_t count, uint32_t amount) {
    const hn::ScalableTag<int16_t> d16;
    const hn::Rebind<uint8_t, decltype(d16)> d8;
    const size_t lanes = hn::Lanes(d16);
    const auto a = hn::Set(d16, static_cast<int16_t>(amount));
    size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        const auto f = hn::BitCast(d16, hn::PromoteTo(hn::RebindToUnsigned<decltype(d16)>(), hn::LoadU(d8, frame + i)));
        const auto s = hn::BitCast(d16, hn::PromoteTo(hn::RebindToUnsigned<decltype(d16)>(), hn::LoadU(d8, saved + i)));
        const auto diff = hn::Sub(f, s);
        const auto v = hn::Add(s, hn::MulHigh(hn::Add(diff, diff), a));
        hn::StoreU(hn::DemoteTo(d8, v), d8, frame + i);
    }
    for (; i < count; ++i) frame[i] = static_cast<uint8_t>((saved[i] * (32768u - amount) + frame[i] * amount) >> 15);
}

void FadeBytesImpl(uint8_t* bytes, size_t count, uint32_t level, uint32_t r) {
    const hn::ScalableTag<uint16_t> d16;
    const hn::Rebind<uint8_t, decltype(d16)> d8;
    const size_t lanes = hn::Lanes(d16);
    const auto l = hn::Set(d16, static_cast<uint16_t>(level)), round = hn::Set(d16, static_cast<uint16_t>(r));
    size_t i = 0;
    // level < 256: the product and the rounding stay below 2^16.
    for (; i + lanes <= count; i += lanes) {
        const auto v = hn::ShiftRight<8>(hn::Add(hn::Mul(hn::PromoteTo(d16, hn::LoadU(d8, bytes + i)), l), round));
        hn::StoreU(hn::DemoteTo(d8, hn::BitCast(hn::RebindToSigned<decltype(d16)>(), v)), d8, bytes + i);
    }
    for (; i < count; ++i) bytes[i] = static_cast<uint8_t>((level * bytes[i] + r) >> 8);
}

void MapBytesImpl(uint8_t* bytes, size_t count, const uint8_t* table) {
    size_t i = 0;
#if HWY_TARGET != HWY_SCALAR  // one lane cannot hold a 16-entry table
    const hn::ScalableTag<uint8_t> d8;
    const size_t lanes = hn::Lanes(d8);
    hn::Vec<decltype(d8)> chunks[16];
    for (size_t k = 0; k < 16; ++k) chunks[k] = hn::LoadDup128(d8, table + 16 * k);
    const auto low = hn::Set(d8, uint8_t{0x0F});
    for (; i + lanes <= count; i += lanes) {
        const auto v = hn::LoadU(d8, bytes + i);
        const auto index = hn::And(v, low);
        const auto high = hn::ShiftRight<4>(v);
        auto r = hn::TableLookupBytes(chunks[0], index);
        for (size_t k = 1; k < 16; ++k)
            r = hn::IfThenElse(hn::Eq(high, hn::Set(d8, static_cast<uint8_t>(k))), hn::TableLookupBytes(chunks[k], index), r);
        hn::StoreU(r, d8, bytes + i);
    }
#endif
    for (; i < count; ++i) bytes[i] = table[bytes[i]];
}

}  // namespace vidcraft::video::vfx::vector::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vidcraft::video::vfx::vector {

HWY_EXPORT(BlendBytesImpl);
HWY_EXPORT(FadeBytesImpl);
HWY_EXPORT(MapBytesImpl);

void BlendBytes(uint8_t* frame, const uint8_t* saved, size_t count, uint32_t amount) {
    HWY_DYNAMIC_DISPATCH(BlendBytesImpl)(frame, saved, count, amount);
}
void FadeBytes(uint8_t* bytes, size_t count, uint32_t level, uint32_t r) {
    HWY_DYNAMIC_DISPATCH(FadeBytesImpl)(bytes, count, level, r);
}

void MapBytes(uint8_t* bytes, size_t count, const uint8_t* table) {
    HWY_DYNAMIC_DISPATCH(MapBytesImpl)(bytes, count, table);
}

}  // namespace vidcraft::video::vfx::vector
#endif
