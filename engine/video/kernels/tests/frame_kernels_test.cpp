/*
 * Checks the frame kernels byte for byte against reference formulas written out here, so a change
 * in rounding, block layout or range shows up as a differing byte. In the randomized test two
 * buffers start with the same contents and alignment; the kernel changes one, the reference the
 * other, and both are compared including their guard bytes. The references split a picture into
 * head, blocks and tail, because cross-fade and alpha blending round differently inside vector
 * blocks. The remaining tests pin extreme values, untouched bytes, rejected input and the choice
 * between plain and vector code. That last test changes global dispatch state and restores it on
 * exit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/memory/processor_features.h"
#include "engine/video/kernels/frame_kernels.h"
#include "platform/pixels/vector_kernels.h"

namespace frame_kernels_test {

using namespace vidcraft::video::kernels;
using vidcraft::pixels::vector::ForEachInstructionSet;

// A buffer whose data starts `offset` bytes past a 64-byte boundary, with
// guard bytes behind the picture.
struct Buffer {
    // Owns the bytes that data points into, so it must not be resized after construction. The two
    // extra blocks of 64 leave room for the alignment shift of up to 63 bytes and for the guard.
    std::vector<uint8_t> storage;
    uint8_t* data;
    // Counts the picture plus its 64 guard bytes, not the picture alone.
    size_t size;
    // Equal n, offset and seed give equal contents and equal alignment, which is what lets a
    // kernel's result and a reference's result be compared directly.
    Buffer(size_t n, size_t offset, uint32_t seed) : storage(n + 64 + offset + 64), size(n + 64) {
        const auto base = reinterpret_cast<uintptr_t>(storage.data());
        // Moves up to the next 64-byte boundary, then adds the offset. With base % 64 == 48 the
        // shift is 16 bytes; the outer % 64 turns a shift of 64 into 0 when base is already
        // aligned.
        data = storage.data() + (64 - base % 64) % 64 + offset;
        std::mt19937 rng(seed);
        for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(rng());
    }
    // Includes the guard, so comparing two results also catches writes of up to 64 bytes past the
    // picture.
    std::vector<uint8_t> Bytes() const { return {data, data + size}; }
};

// ---- The kernels' own formulas, written from their description -------------

size_t Head(const uint8_t* d, size_t alignment, size_t n) {
    // Bytes up to the next aligned address, capped at n: an address 5 past a 16-byte boundary
    // gives 11, an aligned one gives 0.
    const size_t mis = reinterpret_cast<uintptr_t>(d) % alignment;
    return std::min(n, mis ? alignment - mis : 0);
}

// The head in whole pixels. Steps of 3 bytes run through all 16 residues, so an aligned pixel
// turns up within the first 16 if the picture is long enough. From an address 5 past a boundary it
// is pixel 9, since 5 + 27 = 32. With no aligned pixel the whole picture counts as head.
size_t PixelHead(const uint8_t* d, size_t pixels) {
    for (size_t k = 0; k < pixels; ++k)
        if (reinterpret_cast<uintptr_t>(d + 3 * k) % 16 == 0) return k;
    return pixels;
}

// Byte kernels: `plain` on the head and tail, `block` inside whole blocks.
void ReferenceBytes(uint8_t* d, const uint8_t* s, size_t n, size_t head, size_t block,
                    const std::function<int(int, int)>& plain, const std::function<int(int, int)>& inBlock) {
    // Needs head <= n, or the unsigned subtraction wraps. For n = 100, head = 11 and block = 32
    // the body is 64 bytes, so bytes 11 to 74 use the block formula and 75 to 99 are the tail.
    const size_t body = (n - head) / block * block;
    for (size_t i = 0; i < n; ++i) {
        const bool blocked = i >= head && i < head + body;
        d[i] = static_cast<uint8_t>((blocked ? inBlock : plain)(d[i], s ? s[i] : 0));
    }
}

// Shifts each product on its own and so loses two fractions: two ones at weights 128 and 128 give
// 0 + 0, where one shift of the sum gives 1. The clamp matters once the weights add up to more
// than 256.
int Truncated(int d, int s, int keep, int take) { return std::min(255, ((d * keep) >> 8) + ((s * take) >> 8)); }

// Alpha kernels; `opacity` < 0 for the plain mask blend.
void ReferenceAlpha(uint8_t* d, const uint8_t* s, const uint8_t* m, size_t pixels, int opacity) {
    // Opacity -1 is a marker outside the 0 to 255 range, so opacity 0 remains a real value that
    // leaves the picture unchanged.
    const int g = opacity;
    auto plainPixel = [&](size_t p) {
        for (int c = 0; c < 3; ++c) {
            uint8_t& x = d[3 * p + c];
            const int y = s[3 * p + c];
            // Without opacity the mask is scaled by 255, so in both modes 0 means keep and 255 *
            // 255 means copy exactly. The unsigned type also keeps the 16-bit weighting below in
            // unsigned arithmetic.
            const uint32_t w = static_cast<uint32_t>(m[p] * (g < 0 ? 255 : g));
            if (w == 0) continue;
            if (w == 255 * 255) x = static_cast<uint8_t>(y);
            else if (g < 0) x = static_cast<uint8_t>((m[p] * y + (255 - m[p]) * x) >> 8);
            else x = static_cast<uint8_t>(std::min<uint32_t>(255, ((x * (65535 - w)) >> 16) + ((y * w) >> 16)));
        }
    };
    // Depends on the address of d, so the reference must run on a buffer aligned like the
    // kernel's.
    const size_t head = PixelHead(d, pixels);
    const size_t body = (pixels - head) / 16 * 16;
    for (size_t p = 0; p < head; ++p) plainPixel(p);
    for (size_t b = head; b < head + body; b += 16) {
        // The choice is made for 16 pixels together: the same mask value of 255 gets different
        // weights in a fully opaque block than in a mixed one.
        const bool none = std::all_of(m + b, m + b + 16, [](uint8_t a) { return a == 0; });
        const bool all = std::all_of(m + b, m + b + 16, [](uint8_t a) { return a == 255; });
        if (none) continue;
        for (size_t p = b; p < b + 16; ++p)
            for (int c = 0; c < 3; ++c) {
                uint8_t& x = d[3 * p + c];
                const int y = s[3 * p + c];
                // Truncating can turn a small mask value into no change: mask 2 at opacity 100
                // gives 200 >> 8 = 0. The plain formula still blends that pixel with weight 200.
                const int a = g < 0 ? m[p] : (m[p] * g) >> 8;
                // Branch order matters. Opaque pixels that need no opacity are copied first, so
                // the fully opaque branch is reached only with g from 0 to 254. There opacity 100
                // uses weights 156 and 100; an opaque pixel in a mixed block has a = 99 and uses
                // 156 and 99.
                if (m[p] == 255 && (g < 0 || g == 255)) x = static_cast<uint8_t>(y);
                else if (all) x = static_cast<uint8_t>(Truncated(x, y, 256 - g, g));
                else if (a != 0) x = static_cast<uint8_t>(Truncated(x, y, 255 - a, a));
            }
    }
    for (size_t p = head + body; p < pixels; ++p) plainPixel(p);
}

// Masks with whole transparent and opaque runs as well as mixed ones.
std::vector<uint8_t> Mask(size_t pixels, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> mask(pixels + 64);
    // Runs of 8 are shorter than a 16-pixel block, so neighbouring runs can combine into uniform
    // blocks or into mixed ones.
    for (size_t p = 0; p < mask.size(); p += 8) {
        const uint32_t kind = rng() % 4;
        for (size_t k = p; k < std::min(p + 8, mask.size()); ++k)
            mask[k] = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<uint8_t>(rng());
    }
    return mask;
}

struct Size { int width, height; };
// Pictures smaller than a block or a head, widths not a multiple of four and
// frames of many blocks.
const Size kSizes[] = {{1, 1}, {2, 1}, {3, 2}, {5, 3}, {4, 4}, {16, 1}, {21, 5}, {33, 3}, {64, 2}, {100, 4}};

TEST(FrameKernels, VectorKernelsFollowTheirOwnFormulaOnRandomFrames) {
    ForEachInstructionSet([](const char* set) {
        for (const Size& size : kSizes)
            for (size_t offset : {0u, 1u, 5u, 13u, 16u, 37u}) {
                const int w = size.width, h = size.height;
                const size_t padded = PaddedFrameBytes(w, h), pixels = size_t(w) * h;
                const uint32_t seed = static_cast<uint32_t>(w * 131 + h * 7 + offset);
                const std::string where = std::string(set) + " " + std::to_string(w) + "x" + std::to_string(h) +
                                          " offset " + std::to_string(offset);
                // The source starts elsewhere in its block than the destination.
                const Buffer source(padded, (offset + 7) % 64, seed + 1);
                const auto mask = Mask(pixels, seed + 2);
                // Both buffers are rebuilt from the same seed for each kernel, so no result
                // depends on the kernel before it.
                auto check = [&](const char* what, auto run, auto reference) {
                    Buffer got(padded, offset, seed), want(padded, offset, seed);
                    run(got.data);
                    reference(want.data);
                    EXPECT_EQ(got.Bytes(), want.Bytes()) << what << " " << where;
                };
                // Scaling uses one formula in blocks and outside them, so the head passed to the
                // reference does not affect the expected bytes. Row padding is scaled too.
                for (uint8_t factor : {0, 1, 128, 255})
                    check("scale", [&](uint8_t* d) { ScaleBytesSSE2(d, factor, w, h); },
                          [&](uint8_t* d) {
                              auto f = [&](int x, int) { return (x * factor + 128) >> 8; };
                              ReferenceBytes(d, nullptr, padded, Head(d, 16, padded), 32, f, f);
                          });
                check("add", [&](uint8_t* d) { AddBytesSaturatedSSE2(d, source.data, w, h); },
                      [&](uint8_t* d) {
                          auto f = [](int x, int y) { return std::min(255, x + y); };
                          // Unlike Head, this gives a full 64 bytes for an aligned address. The
                          // result is the same either way, as both formulas passed on are f.
                          const size_t head = std::min(padded, 64 - reinterpret_cast<uintptr_t>(d) % 64);
                          ReferenceBytes(d, source.data, padded, head, 64, f, f);
                      });
                check("alpha", [&](uint8_t* d) { AlphaBlendSSE2(d, source.data, mask.data(), w, h); },
                      [&](uint8_t* d) { ReferenceAlpha(d, source.data, mask.data(), pixels, -1); });
                for (int g : {0, 100, 254, 255})
                    check("alpha opacity",
                          [&](uint8_t* d) { AlphaBlendOpacitySSE2(d, source.data, mask.data(), w, h, uint8_t(g)); },
                          [&](uint8_t* d) { ReferenceAlpha(d, source.data, mask.data(), pixels, g); });
                // The pair 256 and 256 forces saturation, and 0 and 256 must reproduce the source;
                // the other two add up to 256.
                for (auto [wd, ws] : {std::pair{128, 128}, std::pair{256, 256}, std::pair{200, 56}, std::pair{0, 256}})
                    check("cross-fade", [&](uint8_t* d) { CrossFadeSSE2(d, wd, source.data, ws, w, h); },
                          [&](uint8_t* d) {
                              // Three bytes per pixel fill a row to a multiple of four only if the
                              // width is one too. For other widths the expected result is the
                              // unchanged picture.
                              if (w % 4 != 0) return;
                              const size_t n = pixels * 3;
                              ReferenceBytes(
                                  d, source.data, n, Head(d, 16, n), 32,
                                  [&](int x, int y) { return std::min(255, (ws * y + wd * x) >> 8); },
                                  [&](int x, int y) { return Truncated(x, y, wd, ws); });
                          });
            }
    });
}

TEST(FrameKernels, PlainLoopsUseOneFormulaForEveryByte) {
    const int w = 21, h = 5;
    const size_t padded = PaddedFrameBytes(w, h), pixels = size_t(w) * h;
    const Buffer source(padded, 3, 1);
    const auto mask = Mask(pixels, 2);
    Buffer got(padded, 5, 3), want(padded, 5, 3);
    // The four kernels run in turn on one buffer, so the loops below must apply their formulas in
    // the same order.
    ScaleBytesPlain(got.data, 77, w, h);
    AddBytesSaturatedPlain(got.data, source.data, w, h);
    AlphaBlendPlain(got.data, source.data, mask.data(), w, h);
    AlphaBlendOpacityPlain(got.data, source.data, mask.data(), w, h, 200);
    for (size_t i = 0; i < padded; ++i) want.data[i] = static_cast<uint8_t>((want.data[i] * 77 + 128) >> 8);
    for (size_t i = 0; i < padded; ++i) want.data[i] = static_cast<uint8_t>(std::min(255, want.data[i] + source.data[i]));
    // The blends cover 3 * 21 * 5 = 315 bytes as one run, while scaling and adding cover all 320
    // padded bytes.
    for (size_t i = 0; i < 3 * pixels; ++i) {
        const int a = mask[i / 3];
        if (a == 255) want.data[i] = source.data[i];
        else if (a != 0) want.data[i] = static_cast<uint8_t>((a * source.data[i] + (255 - a) * want.data[i]) >> 8);
    }
    for (size_t i = 0; i < 3 * pixels; ++i) {
        // At most 255 * 200 = 51000, so the exact-copy case at 255 * 255 does not arise here.
        const uint32_t wt = mask[i / 3] * 200u;
        if (wt != 0)
            want.data[i] = static_cast<uint8_t>(((want.data[i] * (65535 - wt)) >> 16) + ((source.data[i] * wt) >> 16));
    }
    EXPECT_EQ(got.Bytes(), want.Bytes());

    // Cross-fade of bright pictures with full weights saturates instead of
    // wrapping to dark bytes.
    std::vector<uint8_t> bright(48, 255), other(48, 255);
    CrossFadePlain(bright.data(), 256, other.data(), 256, 4, 4);
    EXPECT_EQ(bright, std::vector<uint8_t>(48, 255));
    std::vector<uint8_t> grey(48, 100), white(48, 255);
    // 45440 >> 8 gives 177, the fraction being dropped.
    CrossFadePlain(grey.data(), 128, white.data(), 128, 4, 4);
    EXPECT_EQ(grey, std::vector<uint8_t>(48, (128 * 255 + 128 * 100) >> 8));
}

// Runs `body` for both variants with the destination at every offset of a block.
void ForBothVariantsAndOffsets(const std::function<void(bool vector, size_t offset)>& body) {
    // Sixteen offsets cover each possible alignment to a 16-byte block.
    for (bool vec : {false, true})
        for (size_t offset = 0; offset < 16; ++offset) body(vec, offset);
}

TEST(FrameKernels, FadeFactorsZeroAndFullScale) {
    // 21 × 5: 64 + 4 bytes per padded row, a head, blocks and a tail at every offset.
    const int w = 21, h = 5;
    const size_t n = PaddedFrameBytes(w, h);
    ForBothVariantsAndOffsets([&](bool vec, size_t offset) {
        Buffer zero(n, offset, 1);
        vec ? ScaleBytesSSE2(zero.data, 0, w, h) : ScaleBytesPlain(zero.data, 0, w, h);
        EXPECT_TRUE(std::all_of(zero.data, zero.data + n, [](uint8_t b) { return b == 0; })) << vec << offset;
        Buffer extremes(n, offset, 1);
        for (size_t i = 0; i < n; ++i) extremes.data[i] = i % 2 ? 255 : 0;
        vec ? ScaleBytesSSE2(extremes.data, 255, w, h) : ScaleBytesPlain(extremes.data, 255, w, h);
        // Full scale is not the identity: (255 * 255 + 128) >> 8 is 254. A failed ASSERT leaves
        // just this lambda call, so the other offsets still run.
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(extremes.data[i], i % 2 ? 254 : 0) << vec << " " << offset << " " << i;
    });
}

TEST(FrameKernels, SaturatedAddReachesEveryByteOfThePaddedPicture) {
    const int w = 23, h = 7;
    const size_t n = PaddedFrameBytes(w, h);
    // 23 pixels take 69 bytes, padded to 72, so the sum is expected in the 3 padding bytes of each
    // row as well.
    ASSERT_EQ(n, 7u * 72);
    ForBothVariantsAndOffsets([&](bool vec, size_t offset) {
        Buffer d(n, offset, 1), s(n, (offset + 9) % 64, 2);
        // The fill includes the guard; an addition that ran on would turn its 200 into 255.
        std::fill(d.data, d.data + d.size, 200);
        std::fill(s.data, s.data + s.size, 100);
        vec ? AddBytesSaturatedSSE2(d.data, s.data, w, h) : AddBytesSaturatedPlain(d.data, s.data, w, h);
        for (size_t i = 0; i < n; ++i) ASSERT_EQ(d.data[i], 255) << vec << " " << offset << " " << i;
        // Nothing after the picture.
        EXPECT_TRUE(std::all_of(d.data + n, d.data + d.size, [](uint8_t b) { return b == 200; }));
    });
}

TEST(FrameKernels, TransparentMasksKeepAndOpaqueMasksCopy) {
    const int w = 50, h = 3;
    const size_t pixels = size_t(w) * h;
    const std::vector<uint8_t> transparent(pixels, 0), opaque(pixels, 255);
    ForBothVariantsAndOffsets([&](bool vec, size_t offset) {
        // Sized without row padding, because the blends treat the picture as one run of 3 * pixels
        // bytes.
        const Buffer s(3 * pixels, (offset + 1) % 64, 2);
        // Opacity -1: the blend without one.
        auto blend = [&](uint8_t* d, const std::vector<uint8_t>& mask, int g) {
            if (g < 0) {
                vec ? AlphaBlendSSE2(d, s.data, mask.data(), w, h) : AlphaBlendPlain(d, s.data, mask.data(), w, h);
            } else {
                vec ? AlphaBlendOpacitySSE2(d, s.data, mask.data(), w, h, uint8_t(g))
                    : AlphaBlendOpacityPlain(d, s.data, mask.data(), w, h, uint8_t(g));
            }
        };
        for (int g : {-1, 0, 128, 255}) {
            Buffer d(3 * pixels, offset, 1);
            const auto before = d.Bytes();
            blend(d.data, transparent, g);
            EXPECT_EQ(d.Bytes(), before) << vec << " " << offset << " opacity " << g;
        }
        // No opacity at all leaves the picture under an opaque mask too.
        Buffer unchanged(3 * pixels, offset, 1);
        const auto before = unchanged.Bytes();
        blend(unchanged.data, opaque, 0);
        EXPECT_EQ(unchanged.Bytes(), before) << vec << " " << offset;
        for (int g : {-1, 255}) {
            Buffer d(3 * pixels, offset, 1);
            blend(d.data, opaque, g);
            // Every pixel holds the source exactly; the guard bytes stay.
            EXPECT_TRUE(std::equal(d.data, d.data + 3 * pixels, s.data)) << vec << " " << offset << " opacity " << g;
            // The buffer built for opacity 0 had the same offset and seed, so its saved bytes also
            // hold the guard expected here.
            EXPECT_TRUE(std::equal(d.data + 3 * pixels, d.data + d.size, before.begin() + 3 * pixels));
        }
    });
}

TEST(FrameKernels, CrossFadeLeavesPicturesWithPaddedRowsAlone) {
    // 722 pixels per row carry two bytes of padding each: the byte run is not the picture.
    const int w = 722, h = 3;
    const size_t n = PaddedFrameBytes(w, h);
    for (bool vec : {false, true}) {
        Buffer d(n, 3, 1);
        const Buffer s(n, 0, 2);
        const auto before = d.Bytes();
        vec ? CrossFadeSSE2(d.data, 128, s.data, 128, w, h) : CrossFadePlain(d.data, 128, s.data, 128, w, h);
        EXPECT_EQ(d.Bytes(), before) << vec;
    }
    // A width of 724 is faded; out-of-range weights are taken as 0 and 256.
    Buffer d(PaddedFrameBytes(724, 1), 0, 1);
    const Buffer s(PaddedFrameBytes(724, 1), 0, 2);
    const auto before = d.Bytes();
    // After clamping, (0 * x + 256 * y) >> 8 is exactly y, so the result must equal the source.
    CrossFadeSSE2(d.data, -5, s.data, 1000, 724, 1);
    EXPECT_TRUE(std::equal(d.data, d.data + 724 * 3, s.data));
    EXPECT_TRUE(std::equal(d.data + 724 * 3, d.data + d.size, before.begin() + 724 * 3));
}

TEST(FrameKernels, NullBuffersAndEmptySizesDoNothing) {
    Buffer d(64, 0, 1);
    const auto before = d.Bytes();
    const uint8_t mask[16] = {};
    for (auto [w, h] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{-4, 4}, std::pair{4, -1}}) {
        // Factor 0 would blank the buffer if a size were wrongly accepted, which the final
        // comparison would show.
        ScaleBytes(d.data, 0, w, h);
        AddBytesSaturated(d.data, d.data, w, h);
        AlphaBlend(d.data, d.data, mask, w, h);
        AlphaBlendOpacity(d.data, d.data, mask, w, h, 9);
        CrossFade(d.data, 0, d.data, 0, w, h);
    }
    AddBytesSaturated(d.data, nullptr, 4, 4);
    AlphaBlend(d.data, d.data, nullptr, 4, 4);
    CrossFade(d.data, 0, nullptr, 0, 4, 4);
    ScaleBytes(nullptr, 0, 4, 4);
    EXPECT_EQ(d.Bytes(), before);
}

TEST(FrameKernels, DispatchersFollowTheCapabilityRecordAndTheForcedVariant) {
    // An aligned 4 × 4 cross-fade of ones at half weights: the vector blocks
    // truncate each half to 0, the plain loop gives (128 + 128) >> 8 = 1.
    Buffer d(48, 0, 1), s(48, 0, 2);
    // Returns 0 when the vector kernel ran and 1 for the plain one. Both buffers are refilled
    // because the fade overwrites its destination, and the 64-byte alignment puts byte 0 inside a
    // vector block.
    auto firstByte = [&] {
        std::fill(d.data, d.data + 48, 1);
        std::fill(s.data, s.data + 48, 1);
        CrossFade(d.data, 128, s.data, 128, 4, 4);
        return d.data[0];
    };
    // Resets the forced variant and the capability record even if the test leaves early, so later
    // tests do not inherit them.
    struct Restore {
        ~Restore() {
            ForceKernelVariant(KernelVariant::Auto);
            ResetProcessorCaps();
        }
    } restore;
    ProcessorCaps caps = GetProcessorCaps();
    // Switches the other flags on, so that the outcome depends on the flag being varied and not on
    // the host's record.
    caps.mmx = caps.sse = caps.sseUsable = 1;
    caps.sse2 = 1;
    SetProcessorCaps(caps);
    EXPECT_EQ(firstByte(), 0);
    caps.sse2 = 0;
    SetProcessorCaps(caps);
    EXPECT_EQ(firstByte(), 1);
    caps.sse2 = 1;
    caps.sseUsable = 0;  // a system that does not save the SSE registers
    SetProcessorCaps(caps);
    EXPECT_EQ(firstByte(), 1);
    // The record still says the SSE registers are unusable, so a 0 here shows that forcing
    // overrides it.
    ForceKernelVariant(KernelVariant::Vector);
    EXPECT_EQ(firstByte(), 0);
    ForceKernelVariant(KernelVariant::Plain);
    caps.sseUsable = 1;
    SetProcessorCaps(caps);
    EXPECT_EQ(firstByte(), 1);
}

}  // namespace frame_kernels_test
