/*
 * Fades, adds, blends and cross-fades 24-bit pictures in place, choosing at each call between a
 * plain loop and a vector route. A vector route checks its arguments, runs the scalar step until
 * the destination is aligned, hands whole blocks to the vector namespace and finishes with the
 * same scalar step. Head, body and tail must meet without gap or overlap, because each step reads
 * the destination it overwrites and a byte done twice would be blended twice.
 */
#include "engine/video/kernels/frame_kernels.h"

#include <algorithm>

#include "engine/video/kernels/frame_kernels_vector.h"

namespace vidcraft::video::kernels {
namespace {

// Keeps negative sizes away from the size_t casts, where they would become huge counts. A kernel
// with a single picture passes its pointer twice; masks are tested separately.
bool Usable(const void* a, const void* b, int width, int height) {
    return a != nullptr && b != nullptr && width > 0 && height > 0;
}

size_t PixelCount(int width, int height) { return static_cast<size_t>(width) * static_cast<size_t>(height); }

// Plain steps until `address` is a multiple of `alignment`, at most `count`.
size_t HeadToAlignment(const void* address, size_t alignment, size_t count) {
    const size_t misalignment = reinterpret_cast<uintptr_t>(address) % alignment;
    // An address 5 past a multiple of 16 gives 11 steps. The cap at `count` lets the head finish a
    // short picture alone and keeps n - head from wrapping.
    return std::min(count, misalignment == 0 ? 0 : alignment - misalignment);
}

// Pixel steps of three bytes until the destination is aligned to 16 bytes.
size_t PixelHead(const uint8_t* destination, size_t pixels) {
    // Three and 16 share no factor, so whole-pixel steps reach an aligned address after at most
    // 15: from 1 past a multiple of 16, five pixels (15 bytes) do it. Byte steps could split a
    // pixel from its mask byte.
    size_t head = 0;
    while (head < pixels && reinterpret_cast<uintptr_t>(destination + 3 * head) % 16 != 0) ++head;
    return head;
}

// At 256 a weight returns the byte itself, and 255 × 256 = 65280 still fits the 16-bit lanes of
// the block code.
int ClampWeight(int weight) { return std::clamp(weight, 0, 256); }

// Factor 255 is not quite the identity: 128 stays 128, but 129 gives (32895 + 128) >> 8 = 128.
uint8_t ScaleStep(uint8_t d, uint8_t factor) { return static_cast<uint8_t>((d * factor + 128) >> 8); }
uint8_t AddStep(uint8_t d, uint8_t s) { return static_cast<uint8_t>(std::min(255, d + s)); }

// A weight of nothing keeps the pixel and a whole one (mask and opacity 255)
// takes the source: the formulas alone would darken both by one.
void BlendPixel(uint8_t* d, const uint8_t* s, int a) {
    if (a == 0) return;
    if (a == 255) return void(std::copy(s, s + 3, d));
    // The weights add up to 255, so no clamp is needed. For a = 100, s = 5, d = 3 the result is
    // (500 + 465) >> 8 = 3; the block form cuts each product first and gives 1 + 1 = 2.
    for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>((a * s[c] + (255 - a) * d[c]) >> 8);
}

void BlendPixelOpacity(uint8_t* d, const uint8_t* s, int a, int opacity) {
    // Peaks at 255 × 255 = 65025, short of 65535, so the formula would still mix in some
    // destination at full mask and opacity; hence the separate copy below.
    const uint32_t w = static_cast<uint32_t>(a * opacity);
    if (w == 0) return;
    if (a == 255 && opacity == 255) return void(std::copy(s, s + 3, d));
    for (int c = 0; c < 3; ++c)
        d[c] = static_cast<uint8_t>(std::min<uint32_t>(255, ((d[c] * (65535 - w)) >> 16) + ((s[c] * w) >> 16)));
}

uint8_t CrossFadeStep(uint8_t d, int wd, uint8_t s, int ws) {
    // The weights are independent and may exceed 256 together: 256 and 256 on bytes 200 and 100
    // give 300, stored as 255.
    return static_cast<uint8_t>(std::min(255, (ws * s + wd * d) >> 8));
}

// Only whole rows of four-pixel multiples: the byte run is then the picture.
bool CrossFadeCovers(int width, int height) { return width > 0 && height > 0 && width % 4 == 0; }

}  // namespace

size_t PaddedFrameBytes(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    // A row of 5 pixels takes 15 bytes, rounded up to 16. The last row's padding counts too, so
    // the buffers must hold it.
    return ((static_cast<size_t>(width) * 3 + 3) & ~size_t{3}) * static_cast<size_t>(height);
}

// ---- fade ----------------------------------------------------------------

void ScaleBytesPlain(uint8_t* d, uint8_t factor, int width, int height) {
    if (!Usable(d, d, width, height)) return;
    const size_t n = PaddedFrameBytes(width, height);
    for (size_t i = 0; i < n; ++i) d[i] = ScaleStep(d[i], factor);
}

void ScaleBytesSSE2(uint8_t* d, uint8_t factor, int width, int height) {
    if (!Usable(d, d, width, height)) return;
    const size_t n = PaddedFrameBytes(width, height);
    const size_t head = HeadToAlignment(d, 16, n);
    // Rounds down to whole blocks: 100 bytes with a head of 11 give a body of 64 and a tail of 25.
    const size_t body = (n - head) / 32 * 32;
    for (size_t i = 0; i < head; ++i) d[i] = ScaleStep(d[i], factor);
    vector::ScaleBlocks(d + head, body, factor);
    for (size_t i = head + body; i < n; ++i) d[i] = ScaleStep(d[i], factor);
}

// ---- saturated add ---------------------------------------------------------

void AddBytesSaturatedPlain(uint8_t* d, const uint8_t* s, int width, int height) {
    if (!Usable(d, s, width, height)) return;
    const size_t n = PaddedFrameBytes(width, height);
    for (size_t i = 0; i < n; ++i) d[i] = AddStep(d[i], s[i]);
}

void AddBytesSaturatedSSE2(uint8_t* d, const uint8_t* s, int width, int height) {
    if (!Usable(d, s, width, height)) return;
    const size_t n = PaddedFrameBytes(width, height);
    // Aligning to 64 lets 32-byte vectors stream as well, which 16 would not assure. The addition
    // is exact in both forms, so where the head ends never shows in the result.
    const size_t head = HeadToAlignment(d, 64, n);
    const size_t body = (n - head) / 64 * 64;
    for (size_t i = 0; i < head; ++i) d[i] = AddStep(d[i], s[i]);
    vector::AddSaturatedBlocks(d + head, s + head, body);
    for (size_t i = head + body; i < n; ++i) d[i] = AddStep(d[i], s[i]);
}

// ---- alpha blends -----------------------------------------------------------

void AlphaBlendPlain(uint8_t* d, const uint8_t* s, const uint8_t* mask, int width, int height) {
    if (!Usable(d, s, width, height) || mask == nullptr) return;
    const size_t n = PixelCount(width, height);
    for (size_t p = 0; p < n; ++p) BlendPixel(d + 3 * p, s + 3 * p, mask[p]);
}

void AlphaBlendSSE2(uint8_t* d, const uint8_t* s, const uint8_t* mask, int width, int height) {
    if (!Usable(d, s, width, height) || mask == nullptr) return;
    const size_t n = PixelCount(width, height);
    // The block code loads and stores the destination with aligned 16-byte accesses, so this head
    // is a requirement and not just a gain in speed.
    const size_t head = PixelHead(d, n);
    const size_t body = (n - head) / 16 * 16;
    for (size_t p = 0; p < head; ++p) BlendPixel(d + 3 * p, s + 3 * p, mask[p]);
    // Without `withOpacity` the opacity argument has no effect on the result.
    vector::AlphaBlendBlocks(d + 3 * head, s + 3 * head, mask + head, body, false, 255);
    for (size_t p = head + body; p < n; ++p) BlendPixel(d + 3 * p, s + 3 * p, mask[p]);
}

void AlphaBlendOpacityPlain(uint8_t* d, const uint8_t* s, const uint8_t* mask, int width, int height,
                            uint8_t opacity) {
    if (!Usable(d, s, width, height) || mask == nullptr) return;
    const size_t n = PixelCount(width, height);
    for (size_t p = 0; p < n; ++p) BlendPixelOpacity(d + 3 * p, s + 3 * p, mask[p], opacity);
}

void AlphaBlendOpacitySSE2(uint8_t* d, const uint8_t* s, const uint8_t* mask, int width, int height,
                           uint8_t opacity) {
    if (!Usable(d, s, width, height) || mask == nullptr) return;
    const size_t n = PixelCount(width, height);
    const size_t head = PixelHead(d, n);
    const size_t body = (n - head) / 16 * 16;
    for (size_t p = 0; p < head; ++p) BlendPixelOpacity(d + 3 * p, s + 3 * p, mask[p], opacity);
    vector::AlphaBlendBlocks(d + 3 * head, s + 3 * head, mask + head, body, true, opacity);
    for (size_t p = head + body; p < n; ++p) BlendPixelOpacity(d + 3 * p, s + 3 * p, mask[p], opacity);
}

// ---- cross-fade ---------------------------------------------------------------

void CrossFadePlain(uint8_t* d, int wd, const uint8_t* s, int ws, int width, int height) {
    if (!Usable(d, s, width, height) || !CrossFadeCovers(width, height)) return;
    wd = ClampWeight(wd);
    ws = ClampWeight(ws);
    const size_t n = PixelCount(width, height) * 3;
    for (size_t i = 0; i < n; ++i) d[i] = CrossFadeStep(d[i], wd, s[i], ws);
}

void CrossFadeSSE2(uint8_t* d, int wd, const uint8_t* s, int ws, int width, int height) {
    if (!Usable(d, s, width, height) || !CrossFadeCovers(width, height)) return;
    wd = ClampWeight(wd);
    ws = ClampWeight(ws);
    const size_t n = PixelCount(width, height) * 3;
    const size_t head = HeadToAlignment(d, 16, n);
    const size_t body = (n - head) / 32 * 32;
    for (size_t i = 0; i < head; ++i) d[i] = CrossFadeStep(d[i], wd, s[i], ws);
    // Blocks cut each product before adding: at weights 128 and 128, two bytes of 101 give 50 + 50
    // = 100 here but 101 in the head and tail.
    vector::CrossFadeBlocks(d + head, static_cast<uint32_t>(wd), s + head, static_cast<uint32_t>(ws), body);
    for (size_t i = head + body; i < n; ++i) d[i] = CrossFadeStep(d[i], wd, s[i], ws);
}

// ---- dispatchers ----------------------------------------------------------------

void ScaleBytes(uint8_t* d, uint8_t factor, int width, int height) {
    // The choice is read anew on each call, so a variant forced in between takes effect with the
    // next picture.
    if (ChosenSse2Variant() == KernelVariant::Vector) return ScaleBytesSSE2(d, factor, width, height);
    ScaleBytesPlain(d, factor, width, height);
}

void AddBytesSaturated(uint8_t* d, const uint8_t* s, int width, int height) {
    if (ChosenSse2Variant() == KernelVariant::Vector) return AddBytesSaturatedSSE2(d, s, width, height);
    AddBytesSaturatedPlain(d, s, width, height);
}

void AlphaBlend(uint8_t* d, const uint8_t* s, const uint8_t* mask, int width, int height) {
    if (ChosenSse2Variant() == KernelVariant::Vector) return AlphaBlendSSE2(d, s, mask, width, height);
    AlphaBlendPlain(d, s, mask, width, height);
}

void AlphaBlendOpacity(uint8_t* d, const uint8_t* s, const uint8_t* mask, int width, int height, uint8_t opacity) {
    if (ChosenSse2Variant() == KernelVariant::Vector) return AlphaBlendOpacitySSE2(d, s, mask, width, height, opacity);
    AlphaBlendOpacityPlain(d, s, mask, width, height, opacity);
}

void CrossFade(uint8_t* d, int wd, const uint8_t* s, int ws, int width, int height) {
    if (ChosenSse2Variant() == KernelVariant::Vector) return CrossFadeSSE2(d, wd, s, ws, width, height);
    CrossFadePlain(d, wd, s, ws, width, height);
}

}  // namespace vidcraft::video::kernels
