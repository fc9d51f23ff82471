#include "engine/video/vfx/mirror_operations_vector.h"

#include <algorithm>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/video/vfx/mirror_operations_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace vidcraft::video::vfx::vector::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Blocks of 16 pixels from both ends while they do not meet, each channel
// reversed by a byte table; the pixels left over near the middle go one by one.
#if HWY_TARGET != HWY_SCALAR
constexpr size_t kBlock = 16;

template <class D>
hn::Vec<D> Reversed(D d, hn::Vec<D> v) {
    HWY_ALIGN static constexpr uint8_t kOrder[kBlock] = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    return hn::TableLookupBytes(v, hn::Load(d, kOrder));
}
#else
constexpr size_t kBlock = 1u << 30;  // one lane: the plain steps do the row
#endif

// Runs block(left, right) on the facing blocks of kBlock pixels from both
// ends while they do not meet, then pair(l, r) on each pixel pair left.
template <class Block, class Pair>
void FacingPixels(uint8_t* row, size_t width, Block block, Pair pair) {
    size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
    for (; 2 * (i + kBlock) <= width; i += kBlock) block(row + 3 * i, row + 3 * (width - i - kBlock));
#else
    (void)block;
#endif
    for (size_t n = i; n < width / 2; ++n) pair(row + 3 * n, row + 3 * (width - 1 - n));
}

void MirrorBgrRowImpl(uint8_t* row, size_t width, bool rightFromLeft) {
    FacingPixels(
        row, width,
        [rightFromLeft](uint8_t* left, uint8_t* right) {
#if HWY_TARGET != HWY_SCALAR
            const hn::FixedTag<uint8_t, kBlock> d;
            hn::Vec<decltype(d)> b, g, r;
            hn::LoadInterleaved3(d, rightFromLeft ? left : right, b, g, r);
            hn::StoreInterleaved3(Reversed(d, b), Reversed(d, g), Reversed(d, r), d, rightFromLeft ? right : left);
#else
            (void)rightFromLeft, (void)left, (void)right;
#endif
        },
        [rightFromLeft](uint8_t* l, uint8_t* r) {
            if (rightFromLeft)
                std::copy(l, l + 3, r);
            else
                std::copy(r, r + 3, l);
        });
}

void FlipBgrRowImpl(uint8_t* row, size_t width) {
    FacingPixels(
        row, width,
        [](uint8_t* left, uint8_t* right) {
#if HWY_TARGET != HWY_SCALAR
            const hn::FixedTag<uint8_t, kBlock> d;
            hn::Vec<decltype(d)> lb, lg, lr, rb, rg, rr;
            hn::LoadInterleaved3(d, left, lb, lg, lr);
            hn::LoadInterleaved3(d, right, rb, rg, rr);
            hn::StoreInterleaved3(Reversed(d, rb), Reversed(d, rg), Reversed(d, rr), d, left);
            hn::StoreInterleaved3(Reversed(d, lb), Reversed(d, lg), Reversed(d, lr), d, right);
#else
            (void)left, (void)right;
#endif
        },
        [](uint8_t* l, uint8_t* r) { std::swap_ranges(l, l + 3, r); });
}

}  // namespace vidcraft::video::vfx::vector::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace vidcraft::video::vfx::vector {

HWY_EXPORT(MirrorBgrRowImpl);
HWY_EXPORT(FlipBgrRowImpl);

void MirrorBgrRow(uint8_t* row, size_t width, bool rightFromLeft) {
    HWY_DYNAMIC_DISPATCH(MirrorBgrRowImpl)(row, width, rightFromLeft);
}
void FlipBgrRow(uint8_t* row, size_t width) { HWY_DYNAMIC_DISPATCH(FlipBgrRowImpl)(row, width); }

}  // namespace vidcraft::video::vfx::vector
#endif
