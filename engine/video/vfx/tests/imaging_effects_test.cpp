// The imaging effects and blur and sharpen of an object's frame: value ->
// parameter tables, and the pixels against plain references written here
// (3 × 3 morphology, integer convolutions with repeated edges, the blur
// kernel with renormalised margins, the selective forms), on bottom-up
// 24-bit frames, one pixel wide and one row high among them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/video/vfx/tests/vfx_test_frame.h"
#include "engine/video/vfx/blur_sharpen.h"
#include "engine/video/vfx/imaging_effects.h"
#include "engine/video/vfx/render_effects.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"

namespace imaging_effects_test {

using namespace vidcraft::video::vfx;
using vfx_test::VfxFrame;

using FxObject = vfx_test::EffectObject;

// Memory-order rows of a frame as plain channels (alpha planes: 1 channel).
struct Plane {
    // Channels lie side by side without row padding. They are ints, so filter sums and differences
    // do not wrap at 255.
    int w, h, c;
    std::vector<int> v;
    // Unchecked access for writing. In a plane 7 wide with 3 channels, (2, 1, 0) is element (7 +
    // 2) * 3 = 27.
    int& At(int x, int y, int ch) { return v[(static_cast<size_t>(y) * w + x) * c + ch]; }
    // Positions outside the plane read the nearest edge pixel. Morph and Convolve get their
    // repeated edges from this, while the blur references test the bounds themselves because they
    // leave outside pixels out.
    int Get(int x, int y, int ch) const {
        x = std::clamp(x, 0, w - 1), y = std::clamp(y, 0, h - 1);
        return v[(static_cast<size_t>(y) * w + x) * c + ch];
    }
};
// Row 0 of the plane is the first row in memory, and the padding at the end of each row is
// dropped. It reads three bytes a pixel, so it must be given 24-bit frames.
Plane PlaneOf(const VfxFrame& f) {
    Plane p{f.h.biWidth, f.h.biHeight, 3, {}};
    p.v.resize(static_cast<size_t>(p.w) * p.h * 3);
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            for (int ch = 0; ch < 3; ++ch) p.At(x, y, ch) = f.bits[y * f.Stride() + x * 3 + ch];
    return p;
}
// Reports the largest difference once for the whole frame instead of one failure per byte. The
// message does not say which case failed, so callers in loops add a trace. Padding bytes are not
// compared.
void ExpectFrameEquals(const VfxFrame& f, const Plane& want, int tolerance = 0) {
    int worst = 0;
    for (int y = 0; y < want.h; ++y)
        for (int x = 0; x < want.w; ++x)
            for (int ch = 0; ch < 3; ++ch)
                worst = std::max(worst, std::abs(f.bits[y * f.Stride() + x * 3 + ch] - want.Get(x, y, ch)));
    EXPECT_LE(worst, tolerance);
}

Plane Morph(Plane p, int iterations, bool dilate) {
    for (int i = 0; i < iterations; ++i) {
        // Each pass reads p and writes next; writing in place would let a changed pixel spread
        // further within the same pass. No iterations return the plane as it came.
        Plane next = p;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                for (int ch = 0; ch < 3; ++ch) {
                    int best = p.Get(x, y, ch);
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            best = dilate ? std::max(best, p.Get(x + dx, y + dy, ch)) : std::min(best, p.Get(x + dx, y + dy, ch));
                    next.At(x, y, ch) = best;
                }
        p = next;
    }
    return p;
}

// Kernel rows from the memory row before the pixel; sum >> shift, limited to 0..255.
Plane Convolve(const Plane& p, int n, const std::vector<int>& k, int shift) {
    Plane out = p;
    const int r = n / 2;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                // The shift rounds down and adds no half. Negative sums end at 0, and the limit is
                // applied per call, so a second filter starts from values in 0..255.
                int sum = 0;
                for (int ky = 0; ky < n; ++ky)
                    for (int kx = 0; kx < n; ++kx) sum += k[ky * n + kx] * p.Get(x + kx - r, y + ky - r, ch);
                out.At(x, y, ch) = std::clamp(sum >> shift, 0, 255);
            }
    return out;
}

TEST(ImagingEffects, ValuesBecomeIterationsTileSizesAndLevels) {
    struct Case {
        int32_t value, iterations;
    };
    // Among the small values a new pass starts just after a multiple of 4096 above the minimum:
    // -28672 still gives 0, and -28671 gives 1. The count ends at 14, also for a value beyond the
    // normal range.
    for (const Case c : {Case{-32768, 0}, Case{-28672, 0}, Case{-28671, 1}, Case{-24576, 1}, Case{-24575, 2},
                         Case{0, 7}, Case{32767, 14}, Case{99999, 14}})
        EXPECT_EQ(MorphologyIterations(c.value), c.iterations) << c.value;
    EXPECT_EQ(MosaicTileSize(-32768), 0);
    EXPECT_EQ(MosaicTileSize(0), 25);
    EXPECT_EQ(MosaicTileSize(32767), 49);
    EXPECT_EQ(PosterizeLevels(-32768), 0);  // skipped
    EXPECT_EQ(PosterizeLevels(32767), 4);
    // The marker has to be -1, as a threshold of 0 would be a real one that inverts every value
    // above 0.
    EXPECT_EQ(SolarizeThreshold(-32768), -1);  // skipped
    EXPECT_EQ(SolarizeThreshold(0), 127);
    EXPECT_EQ(SaturationChange(-32768), -1000);
    EXPECT_EQ(SaturationChange(32767), 999);
    EXPECT_EQ(SaturationChange(-32), 0);  // truncated toward zero: skipped
    EXPECT_EQ(HueDegrees(-32768), -180);
    EXPECT_EQ(HueDegrees(32767), 179);
    EXPECT_EQ(EmbossDepth(-32768), 0);
    EXPECT_EQ(EmbossDepth(32767), 999);
    EXPECT_EQ(SandAmount(-32768), 0);
    EXPECT_EQ(SandAmount(32767), 15);
    EXPECT_EQ(FisheyeAmount(-32768), 0);
    EXPECT_EQ(FisheyeAmount(32767), 31);
    // The exact quotient is 292.97, so the fraction is dropped, not rounded.
    EXPECT_EQ(LensAmount(0, 480), 292);  // 40000 × 480 / 65536
}

TEST(ImagingEffects, DilateAndErodeMatchTheReferenceIterationCount) {
    for (const auto& size : {std::pair{1, 7}, std::pair{9, 1}, std::pair{7, 5}}) {
        VfxFrame f(size.first, size.second);
        f.Noise(11);
        // These values stand for 0, 1, 2 and 14 passes. Fourteen exceed every side of these
        // frames, so the last case fills each channel with its largest or smallest value.
        for (const int32_t value : {-28672, -28671, -24575, 32767}) {
            for (const bool dilate : {true, false}) {
                // Each case works on its own copy of the noise and a new object, so neither pixels
                // nor switched-on effects carry over.
                VfxFrame g = f;
                FxObject o;
                o.On(dilate ? 22 : 21, value);
                DoIntelGeomFX({&g.h, g.bits.data()}, o.Run());
                SCOPED_TRACE(testing::Message() << size.first << "x" << size.second << " " << value << " " << dilate);
                ExpectFrameEquals(g, Morph(PlaneOf(f), MorphologyIterations(value), dilate));
            }
        }
    }
}

TEST(ImagingEffects, PlaneProjectionAloneLeavesTheFrameAndRemapsCarryAlphaWithColour) {
    VfxFrame f(16, 12);
    f.Noise(3);
    const auto before = f.bits;
    FxObject o;
    o.On(91, 0);
    DoIntelGeomFX({&f.h, f.bits.data()}, o.Run());
    EXPECT_EQ(f.bits, before);

    // Alpha is processed as a fourth channel: with alpha equal to blue it stays equal.
    for (const int32_t id : {16, 17, 18, 20}) {
        VfxFrame colour(16, 12), alpha(16, 12, 8);
        colour.Noise(5);
        // The two planes have strides of their own, so the blue bytes are copied pixel by pixel
        // and not as a block.
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) alpha.bits[y * alpha.Stride() + x] = colour.bits[y * colour.Stride() + x * 3];
        FxObject fx;
        fx.On(id, id == 16 ? 8000 : 20000);
        DoIntelGeomFX({&colour.h, colour.bits.data(), &alpha.h, alpha.bits.data()}, fx.Run());
        // Counts blue bytes that are not zero. An all-black result would also keep alpha equal to
        // blue, and this count rules it out.
        int changed = 0;
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                EXPECT_EQ(alpha.bits[y * alpha.Stride() + x], colour.bits[y * colour.Stride() + x * 3]) << id;
                changed += colour.bits[y * colour.Stride() + x * 3] != 0;
            }
        EXPECT_GT(changed, 0) << id;
    }
}

TEST(ImagingEffects, ContourFiltersRunInTheirOrderOnTheResultOfTheOneBefore) {
    // The weights of both kernels add up to 0, so flat areas turn black and the sums need no
    // shift.
    const std::vector<int> laplacian = {-1, -1, -1, -1, 8, -1, -1, -1, -1};
    const std::vector<int> sobelVertical = {-1, 0, 1, -2, 0, 2, -1, 0, 1};
    for (const auto& size : {std::pair{1, 6}, std::pair{6, 1}, std::pair{8, 7}}) {
        VfxFrame f(size.first, size.second);
        f.Noise(21);
        // The first result is already limited to 0..255 when the second filter reads it, so adding
        // the kernels together would not give the same bytes. On the frame one pixel wide, left
        // and right neighbours repeat the same column and cancel, so the expected picture is
        // black.
        const Plane want = Convolve(Convolve(PlaneOf(f), 3, laplacian, 0), 3, sobelVertical, 0);
        FxObject o;
        o.On(51, 0).On(48, 0);
        DoIntelColorFX(&f.h, f.bits.data(), o.Run());
        ExpectFrameEquals(f, want);
    }
}

TEST(ImagingEffects, SolarisePosteriseAndMosaicThroughTheirValues) {
    VfxFrame f(7, 5);
    f.Noise(8);
    Plane want = PlaneOf(f);
    for (int& v : want.v) v = v > 127 ? 255 - v : v;  // solarise at value 0: threshold 127
    // Adding 42, about half a step, picks the nearest of 0, 85, 170 and 255. A byte of 200 is
    // first solarised to 55, and then (55 + 42) / 85 = 1 gives 85.
    for (int& v : want.v) v = (v + 42) / 85 * 85;      // posterise at 32767: 4 levels
    VfxFrame g = f;
    FxObject o;
    o.On(25, 0).On(27, 32767);
    DoLeadColorFX(&g.h, g.bits.data(), o.Run());
    ExpectFrameEquals(g, want);

    // Skipped values leave the frame; a mosaic of 25 on a 7 × 5 frame is one tile.
    FxObject off;
    // All three effects are switched on at their lowest value, so this checks that the value skips
    // them, not that they are absent.
    off.On(25, -32768).On(27, -32768).On(24, -32768);
    VfxFrame h = f;
    DoLeadColorFX(&h.h, h.bits.data(), off.Run());
    DoLeadGeomFX({&h.h, h.bits.data()}, off.Run(), false);
    EXPECT_EQ(h.bits, f.bits);
    FxObject mosaic;
    // The frame h is still equal to f here, as the check above has shown. Below, the pixels are
    // compared with the first one in memory; the test does not fix which colour the tile takes.
    mosaic.On(24, 0);
    DoLeadGeomFX({&h.h, h.bits.data()}, mosaic.Run(), false);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(h.bits[y * h.Stride() + x * 3 + ch], h.bits[ch]);
}

TEST(BlurSharpen, KernelGrowsWithTheValue) {
    struct Case {
        int32_t value, size;
        double ring, inner;
    };
    // The offset 65535 is two steps of 25000 and a rest of 15535, and the rest sets the weight of
    // the outer ring. In a 7 x 7 kernel that ring has 24 cells at about 0.01268; the 25 inside
    // share what is left, about 0.02783 each.
    const double ring7 = static_cast<float>(15535 * 0.00004 / 49);
    // The kernel grows without a jump. At -7769 it is 3 x 3 with a ring weight of 24999 * 0.00004
    // / 9, just under 1/9; one value later it is 5 x 5 with an empty ring around nine cells of
    // 1/9.
    for (const Case c : {Case{-32768, 3, 0.0, 1.0}, Case{-7768, 5, 0.0, 1.0 / 9}, Case{-7769, 3, 24999 * 0.00004 / 9, -1},
                         Case{32767, 7, ring7, (1 - 24 * ring7) / 25}}) {
        const BlurKernel k = BuildBlurKernel(c.value);
        EXPECT_EQ(k.size, c.size) << c.value;
        EXPECT_NEAR(k.ring, c.ring, 1e-7) << c.value;
        // A negative inner weight in the table means it is not compared directly. The sum below
        // still ties it to the ring.
        if (c.inner >= 0) {
            EXPECT_NEAR(k.inner, c.inner, 1e-7) << c.value;
        }
        // Weights that add up to 1 keep the brightness of flat areas.
        double sum = 0;
        for (int y = 0; y < k.size; ++y)
            for (int x = 0; x < k.size; ++x) sum += k.At(x, y);
        EXPECT_NEAR(sum, 1.0, 1e-6) << c.value;
    }
}

TEST(BlurSharpen, PlainBlurUsesTheRenormalisedKernelAtEveryEdge) {
    for (const auto& size : {std::pair{1, 9}, std::pair{9, 1}, std::pair{10, 8}, std::pair{2, 2}}) {
        VfxFrame f(size.first, size.second);
        f.Noise(33);
        for (const int32_t value : {-32768, -20000, -7768, 5000, 32767}) {
            // The kernel comes from the function under test, so this test covers how it is
            // applied; its weights are covered by the test before.
            const BlurKernel k = BuildBlurKernel(value);
            const Plane p = PlaneOf(f);
            Plane want = p;
            const int r = k.size / 2;
            for (int y = 0; y < p.h; ++y)
                for (int x = 0; x < p.w; ++x)
                    for (int ch = 0; ch < 3; ++ch) {
                        double sum = 0, weight = 0;
                        for (int ky = 0; ky < k.size; ++ky)
                            for (int kx = 0; kx < k.size; ++kx) {
                                const int sx = x + kx - r, sy = y + ky - r;
                                // Cells outside the frame are left out and the sum is divided by
                                // the weight that remains. With the 3 x 3 box of value -7768, a
                                // corner of the 10 x 8 frame has 4 cells inside with a total of
                                // 4/9, so each of them counts for a quarter.
                                if (sx < 0 || sy < 0 || sx >= p.w || sy >= p.h) continue;
                                sum += k.At(kx, ky) * p.Get(sx, sy, ch);
                                weight += k.At(kx, ky);
                            }
                        want.At(x, y, ch) = std::clamp(static_cast<int>(std::lround(sum / weight)), 0, 255);
                    }
            VfxFrame g = f;
            FxObject o;
            o.On(19, value);
            DoBlurSharpenFX({&g.h, g.bits.data()}, o.Run());
            SCOPED_TRACE(testing::Message() << size.first << "x" << size.second << " " << value);
            ExpectFrameEquals(g, want, 1);  // float rounding at exact halves
        }
    }
}

TEST(BlurSharpen, PlainSharpenKernelFromTheValue) {
    VfxFrame f(6, 5);
    f.Noise(4);
    // The second and third values lie on either side of a step: 5463 / 683 is 7 and 7 / 8 is 0,
    // while 5464 / 683 is 8 and gives k = 1. The largest value gives k = 11.
    for (const int32_t value : {-32768, -27305, -27304, 0, 32767}) {
        const int k = ((value + 32768) / 683) / 8;
        std::vector<int> kernel(9, -k);
        // The centre balances the eight neighbours: 32 + 8k - 8k = 32, which the shift by 5
        // divides out again, so flat areas keep their value.
        kernel[4] = 32 + 8 * k;
        VfxFrame g = f;
        FxObject o;
        o.On(26, value);
        DoBlurSharpenFX({&g.h, g.bits.data()}, o.Run());
        SCOPED_TRACE(value);
        // With k = 0 the whole buffer must stay as it was, row padding included, which the plane
        // comparison would not see.
        if (k == 0) {
            EXPECT_EQ(g.bits, f.bits);
        } else {
            ExpectFrameEquals(g, Convolve(PlaneOf(f), 3, kernel, 5));
        }
    }
}

TEST(BlurSharpen, SelectiveFormsFollowTheThreshold) {
    // Reference selective blur.
    const auto reference = [](const Plane& p, int T, int r) {
        Plane out = p;
        // W is the largest total weight the neighbours can reach, and f is its reciprocal in
        // 16-bit fixed point, cut to an integer. The loss shows: with T = 1 and r = 2, W is 24 and
        // f is 2730, so a pixel of 100 among equal ones becomes (2730 * 2400) >> 16 = 99. The
        // reference must divide in the same way to match exactly.
        const int64_t W = static_cast<int64_t>((2 * r + 1) * (2 * r + 1) - 1) * T, f = 65536 / W;
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x)
                for (int ch = 0; ch < 3; ++ch) {
                    const int e = p.Get(x, y, ch);
                    int64_t S = 0, P = 0;
                    for (int dy = -r; dy <= r; ++dy)
                        for (int dx = -r; dx <= r; ++dx) {
                            const int sx = x + dx, sy = y + dy;
                            if ((dx == 0 && dy == 0) || sx < 0 || sy < 0 || sx >= p.w || sy >= p.h) continue;
                            // A neighbour counts more the closer its value is, and not at all once
                            // it differs by T or more. That keeps edges from being smeared.
                            const int w = std::max(0, T - std::abs(e - p.Get(sx, sy, ch)));
                            S += w, P += w * p.Get(sx, sy, ch);
                        }
                    // Weight the neighbours did not use, W - S, goes to the pixel itself. This
                    // also covers neighbours outside the frame, so nothing is renormalised at the
                    // margins as it is in the plain blur.
                    out.At(x, y, ch) = static_cast<int>(std::min<int64_t>(255, (f * (P + (W - S) * e)) >> 16));
                }
        return out;
    };
    for (const auto& size : {std::pair{1, 7}, std::pair{7, 1}, std::pair{9, 6}, std::pair{37, 19}}) {
        VfxFrame f(size.first, size.second);
        f.Noise(9);
        // The noise is squeezed into 100..139, so that neighbours differ by at most 39 and many
        // fall within the wider thresholds.
        for (int i = 0; i < static_cast<int>(f.bits.size()); ++i) f.bits[i] = static_cast<uint8_t>(100 + f.bits[i] % 40);
        struct Case {
            int32_t selValue, blurValue;
        };
        for (const Case c : {Case{-32768, 0}, Case{0, -32767}, Case{20000, 32767}}) {
            const int T = SelectiveThreshold(c.selValue);
            // The three blur values give radii 2, 1 and 4: 32768 * 3 / 65535 + 1 is cut from 2.5
            // to 2, and the largest value reaches exactly 4.
            const int r = static_cast<int>((c.blurValue + 32768) * 3.0 / 65535.0 + 1.0);
            VfxFrame g = f;
            FxObject o;
            // The second effect turns the blur into its selective form and supplies the threshold;
            // the first still sets the radius.
            o.On(19, c.blurValue).On(74, c.selValue);
            DoBlurSharpenFX({&g.h, g.bits.data()}, o.Run());
            SCOPED_TRACE(testing::Message() << size.first << "x" << size.second << " T " << T << " r " << r);
            ExpectFrameEquals(g, reference(PlaneOf(f), T, r));
        }
    }
    EXPECT_EQ(SelectiveThreshold(-32768), 1);
    EXPECT_EQ(SelectiveThreshold(32767), 255);

    // Selective sharpen: a flat frame stays; value -32768 does nothing; an edge sharpens.
    VfxFrame flat(5, 4);
    flat.Fill(90, 90, 90);
    const auto flatBefore = flat.bits;
    FxObject sharp;
    // The threshold is 1 here, the smallest, while the sharpening value is at its top.
    sharp.On(26, 32767).On(74, -32768);
    DoBlurSharpenFX({&flat.h, flat.bits.data()}, sharp.Run());
    EXPECT_EQ(flat.bits, flatBefore);
    VfxFrame edge(4, 1);
    edge.Set(0, 0, 50, 50, 50), edge.Set(1, 0, 50, 50, 50), edge.Set(2, 0, 200, 200, 200), edge.Set(3, 0, 200, 200, 200);
    DoBlurSharpenFX({&edge.h, edge.bits.data()}, sharp.Run());
    // a = 65535 / 21845 + 1 = 4; pixel 1: q = -3 / 2 per neighbour: trunc(-75), trunc(-375) -> 4 × 50 - 375 < 0.
    EXPECT_EQ(edge.At(1, 0)[0], 0);
    // Pixel 2 has the same neighbours, 50 and 200, so the same -375 is added: 4 × 200 - 375 = 425,
    // limited to 255.
    EXPECT_EQ(edge.At(2, 0)[0], 255);
}

TEST(BlurSharpen, PipelineRunsBlurAndSharpenForAnObjectWithAlpha) {
    VfxFrame colour(8, 6), alpha(8, 6, 8);
    colour.Noise(2);
    alpha.Noise(3);
    FxObject o;
    o.On(19, 32767);
    const auto colourBefore = colour.bits, alphaBefore = alpha.bits;
    RenderEffectsArgs a;
    // The arguments hold plain pointers into the two frames and the object, so these must stay
    // alive and their buffers must not be resized until the call returns.
    a.colourHeader = &colour.h;
    a.colourBits = colour.bits.data();
    a.alphaHeader = &alpha.h;
    a.alphaBits = alpha.bits.data();
    a.object = &o.ple;
    ApplyRenderEffects(a);
    // Only a change is asked for in both planes. The exact bytes of the blur are compared in the
    // tests above, which call the step directly.
    EXPECT_NE(colour.bits, colourBefore);
    EXPECT_NE(alpha.bits, alphaBefore);  // the alpha byte is blurred like a colour
}

}  // namespace imaging_effects_test
