/*
 * Checks the 24-bit pixel kernels by running the plain and vector variants on the same seeded
 * noise and comparing the results byte for byte, or against a written-out model or a tolerance
 * where their arithmetic differs. The variant comparisons repeat inside ForEachInstructionSet,
 * with sizes and start offsets chosen to reach the vector bodies as well as the leftover pixels.
 * Small hand-computed cases fix the actual values, since two variants that agree could still share
 * a mistake. The forced variant and the installed box reduction outlive a single call, so the
 * tests that set them also reset them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <random>
#include <string>
#include <vector>

#include "engine/video/kernels/pixel_kernels.h"
#include "model/records/program_settings.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "platform/pixels/vector_kernels.h"

namespace {

using namespace vidcraft::video::kernels;
using vidcraft::pixels::vector::ForEachInstructionSet;

// The same length and seed give the same bytes in each run, so a failure can be repeated. A byte
// is the low eight bits of one generator output.
std::vector<uint8_t> KernelNoise(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v) b = static_cast<uint8_t>(rng());
    return v;
}

// Bytes of one row rounded up to a multiple of 4: width 5 needs 15 bytes, 15 + 3 = 18, and
// clearing the low two bits gives 16. Width 1 gives 4.
size_t Row24(int width) { return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3}; }

// Widths around the vector steps (1 pixel up to several 64-byte vectors),
// started one to three bytes past an aligned address.
const int kKernelWidths[] = {1, 2, 5, 6, 10, 11, 21, 33, 64, 65, 127};

TEST(PixelKernels, ByteAndChannelKernelsGiveThePlainBytesOnEveryInstructionSet) {
    ForEachInstructionSet([](const char* set) {
        for (int width : kKernelWidths) {
            for (int offset = 0; offset < 4; ++offset) {
                const int height = 3;
                const size_t bytes = Row24(width) * height;
                // The buffer is longer by the offset, so the kernels still have all their rows
                // after starting that many bytes in.
                const auto input = KernelNoise(bytes + offset, static_cast<uint32_t>(width * 7 + offset));
                // The kernels work in place, so each check takes two fresh copies of the noise;
                // otherwise one kernel would read what the one before it left.
                auto check = [&](const char* what, auto run) {
                    auto plain = input, vec = input;
                    run(plain.data() + offset, KernelVariant::Plain);
                    run(vec.data() + offset, KernelVariant::Vector);
                    // Whole buffers are compared, so a variant that alone changes the bytes before
                    // the start or the row padding fails too.
                    EXPECT_EQ(plain, vec) << what << " on " << set << " width " << width << " offset " << offset;
                };
                check("mask and add", [&](uint8_t* p, KernelVariant v) { MaskAndAddBytes(p, bytes, 0x3C, 0x91, v); });
                check("threshold", [&](uint8_t* p, KernelVariant v) { ThresholdBytes(p, bytes, v); });
                // The two checks above treat the picture as one run of bytes, padding included.
                // The three below need the row step, because channel order starts anew with each
                // row.
                const auto row = static_cast<ptrdiff_t>(Row24(width));
                check("rotate left", [&](uint8_t* p, KernelVariant v) { RotateChannelsLeft(p, row, width, height, v); });
                check("rotate right", [&](uint8_t* p, KernelVariant v) { RotateChannelsRight(p, row, width, height, v); });
                check("reduce colours", [&](uint8_t* p, KernelVariant v) { ReduceColors(p, row, width, height, v); });
            }
        }
    });
}

TEST(PixelKernels, ByteKernelValues) {
    uint8_t bytes[] = {0, 127, 128, 255};
    // The limit lies between 127 and 128: the first becomes 0, the second 255.
    ThresholdBytes(bytes, 4, KernelVariant::Plain);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), (std::vector<uint8_t>{0, 0, 255, 255}));
    uint8_t pixel[] = {0x12, 0x34, 0x56, 0xFF, 0xFF, 0xFF};
    RotateChannelsLeft(pixel, 6, 1, 1, KernelVariant::Plain);
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 3), (std::vector<uint8_t>{0x34, 0x56, 0x12}));
    // The pixel now holds 34 56 12. The first right turn restores 12 34 56, the second gives 56 12
    // 34, so left and right are shown to be inverse as well.
    RotateChannelsRight(pixel, 6, 1, 1, KernelVariant::Plain);
    RotateChannelsRight(pixel, 6, 1, 1, KernelVariant::Plain);
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 3), (std::vector<uint8_t>{0x56, 0x12, 0x34}));
    // The channels do not lose the same bits: 0x12 in the second keeps its 0x10, while 0x34 in the
    // third drops it and becomes 0x20.
    ReduceColors(pixel, 6, 1, 1, KernelVariant::Plain);
    EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 3), (std::vector<uint8_t>{0x50, 0x10, 0x20}));
    EXPECT_EQ(pixel[3], 0xFF);  // past the width: untouched
    uint8_t wrap[] = {0xF0};
    // 0xF0 & 0xF0 = 0xF0, and adding 0x20 gives 0x110, of which 0x10 remains: the sum wraps and
    // does not saturate. One byte also makes the vector variant handle a run shorter than a
    // vector.
    MaskAndAddBytes(wrap, 1, 0xF0, 0x20, KernelVariant::Vector);
    EXPECT_EQ(wrap[0], 0x10);
}

// The vector blend's own arithmetic: plain steps up to an 8-byte aligned
// destination (all of it when shorter than a 32-byte step), 32-byte steps
// with the 16-bit products, plain steps for the rest.
std::vector<uint8_t> VectorBlendModel(std::vector<uint8_t> d, size_t at, const std::vector<uint8_t>& s, int a,
                                      size_t n, uintptr_t address) {
    // An address with remainder 3 gives a head of 5, an aligned one 0. The head is at most 7 when
    // n is 32 or more, so n - head below cannot go negative.
    size_t head = n < 32 ? n : (8 - address % 8) % 8;
    // Whole 32-byte steps only: n = 69 with a head of 5 gives a body of 64 and no tail, while n =
    // 33 with the same head gives no body.
    const size_t body = (n - head) / 32 * 32;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t sv = s[i], dv = d[at + i];
        const bool vec = i >= head && i < head + body;
        // The vector form cuts each product by itself, so it can come out one lower. With source
        // 1, destination 2 and a = 12345 both products cut to 0 and the sum is 0, while the plain
        // form gives (20422 + 24690) >> 15 = 1.
        d[at + i] = static_cast<uint8_t>(vec ? ((2 * sv * (32767 - a)) >> 16) + ((2 * dv * a) >> 16)
                                             : (sv * (32767 - a) + a * dv) >> 15);
    }
    return d;
}

TEST(PixelKernels, WeightedBlendVariantsFollowTheirOwnArithmetic) {
    ForEachInstructionSet([](const char* set) {
        for (int width : kKernelWidths) {
            for (int offset = 0; offset < 8; offset += 3) {
                for (int a : {0, 1, 12345, 32767}) {
                    const int height = 2;
                    // One full row with its padding plus the last row without it: width 5 gives 16
                    // + 15 = 31 bytes, just too short for a vector step.
                    const size_t n = width * 3 + Row24(width);
                    const auto source = KernelNoise(n, 3);
                    auto destination = KernelNoise(n + offset, 4);
                    // The blend overwrites its destination, so the old bytes are kept here for
                    // both expectations.
                    const auto start = destination;
                    auto plain = destination;
                    BlendRGB24WeightedPlain(plain.data() + offset, source.data(), a, width, height);
                    for (size_t i = 0; i < n; ++i)
                        ASSERT_EQ(plain[offset + i], (source[i] * (32767 - a) + a * start[offset + i]) >> 15);
                    // The model needs the address of the very buffer the vector blend will write,
                    // since the length of the plain head depends on it. The buffer must not be
                    // reallocated in between.
                    const auto expected = VectorBlendModel(start, offset, source, a, n,
                                                           reinterpret_cast<uintptr_t>(destination.data() + offset));
                    BlendRGB24WeightedVector(destination.data() + offset, source.data(), a, width, height);
                    EXPECT_EQ(destination, expected) << set << " width " << width << " weight " << a;
                }
            }
        }
    });
    // Weight 0 gives the source scaled by 32767/32768; 32767 keeps the destination likewise.
    std::vector<uint8_t> d(8, 200), s(8, 100);
    // 100 × 32767 >> 15 = 99, as the weights add up to 32767 and not 32768.
    BlendRGB24WeightedPlain(d.data(), s.data(), 0, 2, 1);
    EXPECT_EQ(d[0], 99);
    std::fill(d.begin(), d.end(), 200);
    // Two pixels cover bytes 0 to 5, so d[5] is the last one blended: 200 × 32767 >> 15 = 199.
    BlendRGB24WeightedPlain(d.data(), s.data(), 32767, 2, 1);
    EXPECT_EQ(d[5], 199);
    EXPECT_EQ(d[6], 200);  // the last row's padding is not covered
}

TEST(PixelKernels, DispatcherFollowsTheForceAndTheCapabilities) {
    // A forced variant wins over the capability argument in both directions; only Auto looks at
    // it. The force stays in effect between calls, so ending on Auto also keeps it from reaching
    // later tests.
    ForceKernelVariant(KernelVariant::Plain);
    EXPECT_EQ(ChosenVariant(true), KernelVariant::Plain);
    ForceKernelVariant(KernelVariant::Vector);
    EXPECT_EQ(ChosenVariant(false), KernelVariant::Vector);
    ForceKernelVariant(KernelVariant::Auto);
#if defined(__x86_64__)
    EXPECT_EQ(ChosenVariant(true), KernelVariant::Vector);
#endif
}

TEST(PixelKernels, SelectiveBlurKeepsFlatPicturesAndEdges) {
    const int w = 7, h = 6;
    const size_t row = Row24(w);
    // A flat picture stays flat (within one: the integer scale truncates).
    std::vector<uint8_t> flat(row * h, 90), out(row * h, 0);
    for (int radius : {1, 2}) {
        // Cleared for each radius, so the zero expected at the corner is not a leftover of the
        // previous pass.
        std::fill(out.begin(), out.end(), 0);
        ASSERT_TRUE(SelectiveBlur(flat.data(), out.data(), w, h, 20, radius));
        for (int y = radius; y < h - radius; ++y)
            for (int x = 3 * radius; x < 3 * (w - radius); ++x) EXPECT_NEAR(out[y * row + x], 90, 1) << radius;
        EXPECT_EQ(out[0], 0);  // border pixels are not written
    }
    // A pixel whose neighbours all differ by at least the threshold keeps its
    // value (the integer scale 65536 / (N × a) truncates: within one).
    std::vector<uint8_t> spot(row * h, 10);
    // First channel of pixel (2, 2) only. Its neighbours differ by 190, well above the threshold
    // of 30, so they take no part in its mean, nor does it in theirs.
    spot[2 * row + 3 * 2] = 200;
    ASSERT_TRUE(SelectiveBlur(spot.data(), out.data(), w, h, 30, 1));
    EXPECT_NEAR(out[2 * row + 3 * 2], 200, 1);
    EXPECT_NEAR(out[2 * row + 3 * 3], 10, 1);
    // Radius 3 is refused for this picture, whereas a threshold of 0 below reports success and
    // leaves the output as it was.
    EXPECT_FALSE(SelectiveBlur(spot.data(), out.data(), w, h, 30, 3));
    auto untouched = out;
    EXPECT_TRUE(SelectiveBlur(spot.data(), out.data(), w, h, 0, 1));
    EXPECT_EQ(out, untouched);
}

// The view only points into the vector, which must hold Row24(w) * h bytes and must not be resized
// while the view is in use.
vidcraft::pixels::View Rgb(std::vector<uint8_t>& bytes, int w, int h) {
    return {bytes.data(), w, h, static_cast<ptrdiff_t>(Row24(w)), 3};
}

TEST(PixelKernels, BoxResizeAveragesBlocksTruncatingInEachPass) {
    const int sw = 640, sh = 480;
    auto source = KernelNoise(Row24(sw) * sh, 9);
    std::vector<uint8_t> target(Row24(320) * 240);
    const auto sv = Rgb(source, sw, sh);
    ASSERT_EQ(BoxResizeRGB24(vidcraft::pixels::AsConst(sv), Rgb(target, 320, 240)), 1);
    for (int y : {0, 17, 239})
        for (int x : {0, 1, 200, 319})
            for (int c = 0; c < 3; ++c) {
                auto at = [&](int xx, int yy) { return source[yy * Row24(sw) + 3 * xx + c]; };
                // Pairs are averaged across first and then down, cutting each time. A block of 1,
                // 0 over 1, 2 gives 0 and 1 and then 0, though its true mean is 1.
                const int top = (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y)) / 2;
                const int bottom = (at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1)) / 2;
                EXPECT_EQ(target[y * Row24(320) + 3 * x + c], (top + bottom) / 2) << x << "," << y;
            }
    // A region of interest: the right half of a picture, into 3 × 1.
    std::vector<uint8_t> small(Row24(8) * 2, 0);
    for (int x = 4; x < 8; ++x)
        for (int c = 0; c < 3; ++c) small[3 * x + c] = small[Row24(8) + 3 * x + c] = 60;
    // Filled with 1, so the black pixel expected first must really have been written.
    std::vector<uint8_t> out(Row24(3), 1);
    // The region starts at column 2 and is 6 wide and 2 high, so each of the three target pixels
    // averages one 2 × 2 block.
    const auto roi = vidcraft::pixels::AsConst(Rgb(small, 8, 2)).Roi(2, 0, 6, 2);
    ASSERT_EQ(BoxResizeRGB24(roi, Rgb(out, 3, 1)), 1);
    EXPECT_EQ(out[0], 0);  // columns 2 and 3: black
    EXPECT_EQ(out[3], 60);
    EXPECT_EQ(out[8], 60);
}

TEST(PixelKernels, SelectiveBlurVariantsGiveThePlainBytes) {
    ForEachInstructionSet([](const char* set) {
        for (int width : {1, 3, 5, 6, 11, 33, 65}) {
            for (int offset = 0; offset < 4; offset += 3) {
                // The thresholds run from the smallest useful one to values beyond 255, the
                // largest difference two bytes can have, where no neighbour is left out.
                for (auto [a, radius] : {std::pair{1, 1}, {40, 1}, {255, 2}, {300, 2}, {1000000, 1}}) {
                    const int height = 7;
                    const size_t bytes = Row24(width) * height;
                    const auto input = KernelNoise(bytes + offset, static_cast<uint32_t>(width + a));
                    // Both outputs start from the same noise, so border pixels that are not
                    // written compare equal and a stray write by one variant shows. Widths of 1,
                    // and 3 at radius 2, have no inner pixels at all.
                    auto plain = KernelNoise(bytes + offset, 77), vec = plain;
                    ASSERT_TRUE(SelectiveBlur(input.data() + offset, plain.data() + offset, width, height, a, radius,
                                              KernelVariant::Plain));
                    ASSERT_TRUE(SelectiveBlur(input.data() + offset, vec.data() + offset, width, height, a, radius,
                                              KernelVariant::Vector));
                    EXPECT_EQ(plain, vec) << set << " width " << width << " threshold " << a << " radius " << radius;
                }
            }
        }
    });
}

TEST(PixelKernels, BoxResizeVectorVariantStaysJustBelowThePlainBytes) {
    ForEachInstructionSet([](const char* set) {
        struct Size {
            int sw, sh, dw, dh;
        };
        // The last two halve one axis only (the other in fixed point).
        for (const Size& z : {Size{64, 48, 32, 24}, Size{66, 10, 7, 3}, Size{130, 34, 13, 17}, Size{600, 8, 5, 1},
                              Size{150, 10, 75, 3}, Size{66, 10, 7, 5}}) {
            for (int offset = 0; offset < 4; offset += 3) {
                auto source = KernelNoise(Row24(z.sw) * z.sh + offset, static_cast<uint32_t>(z.sw * z.dw));
                const vidcraft::pixels::ConstView from{source.data() + offset, z.sw, z.sh,
                                                       static_cast<ptrdiff_t>(Row24(z.sw)), 3};
                std::vector<uint8_t> plain(Row24(z.dw) * z.dh, 0), vec(plain.size(), 0);
                ASSERT_EQ(BoxResizeRGB24(from, Rgb(plain, z.dw, z.dh), KernelVariant::Plain), 1);
                ASSERT_EQ(BoxResizeRGB24(from, Rgb(vec, z.dw, z.dh), KernelVariant::Vector), 1);
                int worst = 0;
                for (size_t i = 0; i < plain.size(); ++i) {
                    // The error may go one way only: the vector result never exceeds the plain
                    // one, and the check after the loop limits the gap to 2.
                    ASSERT_LE(vec[i], plain[i]) << set << " " << z.sw << "->" << z.dw << " byte " << i;
                    worst = std::max(worst, plain[i] - vec[i]);
                }
                EXPECT_LE(worst, 2) << set << " " << z.sw << "x" << z.sh << "->" << z.dw << "x" << z.dh;
            }
        }
        // Whole halvings have exact weights: the same bytes, over rows
        // longer than any vector, with tails, unaligned.
        for (const Size& z : {Size{22, 6, 11, 3}, Size{150, 6, 75, 3}, Size{262, 4, 131, 2}}) {
            for (int offset = 0; offset < 2; ++offset) {
                auto source = KernelNoise(Row24(z.sw) * z.sh + offset, static_cast<uint32_t>(z.sw + z.sh));
                const vidcraft::pixels::ConstView from{source.data() + offset, z.sw, z.sh,
                                                       static_cast<ptrdiff_t>(Row24(z.sw)), 3};
                std::vector<uint8_t> plain(Row24(z.dw) * z.dh, 0), vec(plain.size(), 0);
                ASSERT_EQ(BoxResizeRGB24(from, Rgb(plain, z.dw, z.dh), KernelVariant::Plain), 1);
                ASSERT_EQ(BoxResizeRGB24(from, Rgb(vec, z.dw, z.dh), KernelVariant::Vector), 1);
                EXPECT_EQ(plain, vec) << set << " " << z.sw << "x" << z.sh << "->" << z.dw << "x" << z.dh;
            }
        }
    });
}

TEST(PixelKernels, BoxResizeRefusesOddSourcesAndEnlargement) {
    std::vector<uint8_t> a(Row24(64) * 64), b(Row24(64) * 64);
    auto view = [](std::vector<uint8_t>& v, int w, int h) { return Rgb(v, w, h); };
    // In turn: an odd source width, an odd source height, a target wider than its source, and a
    // target with one channel instead of three.
    EXPECT_EQ(BoxResizeRGB24(vidcraft::pixels::AsConst(view(a, 63, 10)), view(b, 30, 5)), 0);
    EXPECT_EQ(BoxResizeRGB24(vidcraft::pixels::AsConst(view(a, 64, 11)), view(b, 30, 5)), 0);
    EXPECT_EQ(BoxResizeRGB24(vidcraft::pixels::AsConst(view(a, 10, 10)), view(b, 20, 5)), 0);
    vidcraft::pixels::View grey{b.data(), 5, 5, 64, 1};
    EXPECT_EQ(BoxResizeRGB24(vidcraft::pixels::AsConst(view(a, 10, 10)), grey), 0);
    EXPECT_EQ(BoxResizeRGB24(vidcraft::pixels::AsConst(view(a, 10, 10)), view(b, 10, 10)), 1);  // same size: a copy
    EXPECT_EQ(std::vector<uint8_t>(a.begin(), a.begin() + 30), std::vector<uint8_t>(b.begin(), b.begin() + 30));
}

TEST(PixelKernels, InstalledBoxReductionServesTheHalvingCopy) {
    InstallVideoKernels();
    // The settings are shared by the whole program, so the old flags are kept and restored at the
    // end.
    const int32_t saved = ProgramSettingsSnapshot().VEFlags;
    ProgramSettingsAccess()->VEFlags = 4;
    int64_t sourceSize = 0, targetSize = 0;
    void* source = CreateFilledPackedDIB(720, 576, 24, kThumbnailMemType, 0, &sourceSize);
    void* target = CreateFilledPackedDIB(360, 288, 24, kThumbnailMemType, 0, &targetSize);
    // Top-left 2 × 2 block of the picture (the last memory rows): 10, 11, 20 and 21.
    uint8_t* top = DibPixels(source) + 575 * DibRowBytes(720, 24);
    uint8_t* second = DibPixels(source) + 574 * DibRowBytes(720, 24);
    top[0] = 10, top[3] = 11, second[0] = 20, second[3] = 21;
    ASSERT_TRUE(StretchCopyDIBRect(source, sourceSize, {0, 0, 720, 576}, target, targetSize, {0, 0, 360, 288}));
    EXPECT_EQ(DibPixels(target)[287 * DibRowBytes(360, 24)], (10 + 20) / 2);  // (10 + 11) / 2, (20 + 21) / 2, truncated
    FreePackedDIB(source, sourceSize);
    FreePackedDIB(target, targetSize);
    // Takes the reduction out again, so tests that run later do not copy through it.
    SetBoxReduction(nullptr);
    ProgramSettingsAccess()->VEFlags = saved;
}

}  // namespace
