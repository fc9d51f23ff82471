// Placing pictures at fractional rectangles, the soft mask beside them and
// the rounding of double rectangles.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/video/geometry/rect_rounding.h"
#include "engine/video/placing/subpixel_placement.h"
#include "platform/pixels/vector_kernels.h"
#include "platform/base/hresult.h"

namespace {

// An uncompressed bottom-up picture with pixel access by top-down rows.
struct PlacementPicture {
    PlacementPicture(int32_t w, int32_t h, int bits, uint8_t fill = 0)
        : header{40, w, h, 1, uint16_t(bits), kBiRgb, 0, 0, 0, 0, 0},
          stride(((w * bits / 8) + 3) & ~3),
          pixels(size_t(stride) * size_t(h), fill) {}
    uint8_t* At(int32_t x, int32_t y, int c = 0) {
        return &pixels[size_t(header.biHeight - 1 - y) * stride + size_t(x) * (header.biBitCount / 8) + c];
    }
    BitmapInfoHeader header;
    int32_t stride;
    std::vector<uint8_t> pixels;
};

PlacementPicture Gradient(int32_t w, int32_t h) {
    PlacementPicture p(w, h, 24);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            *p.At(x, y, 0) = uint8_t(2 * x);
            *p.At(x, y, 1) = uint8_t(2 * y);
            *p.At(x, y, 2) = 200;
        }
    return p;
}

TEST(SubpixelPlacement, BadHeadersAndEmptyWorkAreRefusedWithoutWriting) {
    PlacementPicture dst(20, 20, 24, 7), src(10, 10, 24, 99), grey(20, 20, 8);
    const DibRect all{0, 0, 10, 10};
    const DibRectD inside{2, 2, 12, 12};
    EXPECT_EQ(ResampleRGB24Subpixel(&grey.header, grey.pixels.data(), inside, &src.header, src.pixels.data(), all,
                                    false),
              E_INVALIDARG);
    EXPECT_EQ(ResampleRGB24Subpixel(&dst.header, nullptr, inside, &src.header, src.pixels.data(), all, false),
              E_INVALIDARG);
    PlacementPicture topDown(10, 10, 24);
    topDown.header.biHeight = -10;
    EXPECT_EQ(ResampleRGB24Subpixel(&dst.header, dst.pixels.data(), inside, &topDown.header,
                                    topDown.pixels.data(), all, false),
              E_INVALIDARG);
    PlacementPicture fields(10, 10, 24);
    fields.header.biCompression = kBiBitfields;
    EXPECT_EQ(ResampleRGB24Subpixel(&dst.header, dst.pixels.data(), inside, &fields.header, fields.pixels.data(),
                                    all, false),
              E_INVALIDARG);
    EXPECT_EQ(ResampleGrey8Subpixel(&dst.header, dst.pixels.data(), inside, &src.header, src.pixels.data(), all,
                                    false),
              E_INVALIDARG);

    const struct {
        DibRectD target;
        DibRect source;
    } nothing[] = {
        {{5, 2, 5, 12}, all},           // x0 = x1
        {{12, 2, 2, 12}, all},          // inverted
        {{-20, 2, 0, 12}, all},         // ends at the left edge
        {{2, -20, 12, 0}, all},         // ends at the top edge
        {{20, 2, 30, 12}, all},         // starts at the right edge
        {{2, 25, 12, 30}, all},         // below the picture
        {{2, 2, 12, 12}, {10, 0, 20, 10}},  // source rectangle outside the source
        {{2, 2, 12, 12}, {3, 3, 3, 8}},     // empty source rectangle
    };
    // A huge target enlarges onto the whole destination.
    PlacementPicture big(8, 8, 24, 0);
    EXPECT_EQ(ResampleRGB24Subpixel(&big.header, big.pixels.data(), {-1e12, -1e12, 1e12, 1e12}, &src.header,
                                    src.pixels.data(), all, false),
              0);
    EXPECT_EQ(*big.At(3, 3, 0), 99);
    for (const auto& c : nothing) {
        EXPECT_EQ(ResampleRGB24Subpixel(&dst.header, dst.pixels.data(), c.target, &src.header, src.pixels.data(),
                                        c.source, false),
                  1)
            << c.target.left << "," << c.target.top;
    }
    for (uint8_t v : dst.pixels) ASSERT_EQ(v, 7);
}

// The target (10.5, 20.25, 110.5, 120.25) keeps the scale 1 and shifts the
// picture by half a pixel across and a quarter down: the first and last
// column and row are only partly covered.
TEST(SubpixelPlacement, PartlyCoveredEdgesMixIntoTheOldPixelsUnlessTheEdgeIsHard) {
    PlacementPicture src(100, 100, 24, 200);
    const DibRectD target{10.5, 20.25, 110.5, 120.25};
    const DibRect all{0, 0, 100, 100};
    for (bool hard : {false, true}) {
        SCOPED_TRACE(hard ? "hard edge" : "soft edge");
        PlacementPicture dst(130, 130, 24, 0);
        ASSERT_EQ(ResampleRGB24Subpixel(&dst.header, dst.pixels.data(), target, &src.header, src.pixels.data(),
                                        all, hard),
                  0);
        const struct {
            int32_t x, y;
            int soft;
        } cases[] = {
            {50, 50, 200},   // inside
            {10, 50, 100},   // first column: half covered
            {50, 20, 150},   // first row: three quarters
            {10, 20, 75},    // corner: both shares
            {110, 50, 100},  // last column: half
            {50, 120, 50},   // last row: a quarter
            {9, 50, 0},      // outside stays
            {111, 50, 0},
            {50, 19, 0},
            {50, 121, 0},
        };
        for (const auto& c : cases) {
            const int want = hard && c.soft != 0 ? 200 : c.soft;
            EXPECT_NEAR(*dst.At(c.x, c.y, 2), want, 1) << c.x << "," << c.y;
        }
    }
    // The half-pixel shift averages neighbouring source columns.
    PlacementPicture grad = Gradient(100, 100);
    PlacementPicture dst(130, 130, 24, 0);
    ASSERT_EQ(ResampleRGB24Subpixel(&dst.header, dst.pixels.data(), target, &grad.header, grad.pixels.data(), all,
                                    true),
              0);
    EXPECT_EQ(*dst.At(11, 50, 0), 1);   // (0 + 2) / 2
    EXPECT_EQ(*dst.At(50, 50, 0), 79);  // (78 + 80) / 2
    EXPECT_EQ(*dst.At(10, 50, 0), 0);   // the first column takes the first source pixel alone
}

TEST(SubpixelPlacement, TargetsReachingOutOfTheLeftAndTopKeepTheVisiblePartInPlace) {
    PlacementPicture grad = Gradient(100, 100);
    PlacementPicture dst(100, 100, 24, 0);
    ASSERT_EQ(ResampleRGB24Subpixel(&dst.header, dst.pixels.data(), {-50, -20, 50, 80}, &grad.header,
                                    grad.pixels.data(), {0, 0, 100, 100}, false),
              0);
    for (int32_t x : {0, 1, 25, 49}) {
        EXPECT_EQ(*dst.At(x, 0, 0), 2 * (x + 50)) << x;
        EXPECT_EQ(*dst.At(x, 0, 1), 40) << x;
    }
    EXPECT_EQ(*dst.At(50, 0, 2), 0);  // right of the target
    EXPECT_EQ(*dst.At(10, 80, 2), 0);  // below it
}

TEST(SubpixelPlacement, ReductionAveragesAreasAndEnlargementInterpolates) {
    // 4 x 2 reduced into 2 x 1: each target pixel the mean of a 2 x 2 block.
    PlacementPicture small(4, 2, 24);
    const uint8_t values[2][4] = {{10, 20, 100, 200}, {30, 40, 0, 100}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) *small.At(x, y, 0) = values[y][x];
    PlacementPicture reduced(2, 1, 24, 0);
    ASSERT_EQ(ResampleRGB24Subpixel(&reduced.header, reduced.pixels.data(), {0, 0, 2, 1}, &small.header,
                                    small.pixels.data(), {0, 0, 4, 2}, false),
              0);
    EXPECT_EQ(*reduced.At(0, 0, 0), 25);
    EXPECT_EQ(*reduced.At(1, 0, 0), 100);

    // 2 x 1 enlarged to 5 x 1: the ends copy the source's ends, the rest is linear.
    PlacementPicture pair(2, 1, 24);
    *pair.At(1, 0, 0) = 255;
    PlacementPicture wide(5, 1, 24, 9);
    ASSERT_EQ(ResampleRGB24Subpixel(&wide.header, wide.pixels.data(), {0, 0, 5, 1}, &pair.header,
                                    pair.pixels.data(), {0, 0, 2, 1}, false),
              0);
    const int want[5] = {0, 64, 128, 191, 255};
    for (int x = 0; x < 5; ++x) EXPECT_EQ(*wide.At(x, 0, 0), want[x]) << x;
}

TEST(SubpixelPlacement, PlaneTwinMatchesTheColourVersionChannelByChannel) {
    std::mt19937 random(7);
    PlacementPicture colour(37, 23, 24), plane(37, 23, 8);
    for (int32_t y = 0; y < 23; ++y)
        for (int32_t x = 0; x < 37; ++x) *plane.At(x, y) = *colour.At(x, y, 0) = uint8_t(random());
    const DibRectD targets[] = {{3.3, 1.7, 20.9, 14.2}, {-4.5, 2.5, 60.25, 50.75}, {0.1, 0.1, 8.6, 5.3}};
    for (const DibRectD& t : targets) {
        PlacementPicture a(50, 40, 24, 33), b(50, 40, 8, 33);
        ASSERT_EQ(ResampleRGB24Subpixel(&a.header, a.pixels.data(), t, &colour.header, colour.pixels.data(),
                                        {2, 1, 35, 22}, false),
                  0);
        ASSERT_EQ(ResampleGrey8Subpixel(&b.header, b.pixels.data(), t, &plane.header, plane.pixels.data(),
                                        {2, 1, 35, 22}, false),
                  0);
        for (int32_t y = 0; y < 40; ++y)
            for (int32_t x = 0; x < 50; ++x) ASSERT_EQ(*a.At(x, y, 0), *b.At(x, y)) << x << "," << y;
    }
}

// The bytes of placements (reduced, enlarged, mixed into old pixels or with
// hard edges, colour and plane, odd sizes) pinned as hashes of what an
// earlier, plainer version of the passes produced: faster passes keep them.
TEST(SubpixelPlacement, PlacedBytesAreThoseOfTheReferencePasses) {
    std::mt19937 random(11);
    PlacementPicture colour(97, 61, 24), plane(97, 61, 8);
    for (uint8_t& b : colour.pixels) b = uint8_t(random());
    for (uint8_t& b : plane.pixels) b = uint8_t(random());
    struct Case {
        DibRectD target;
        DibRect source;
        bool hardEdge;
        uint64_t colourHash, planeHash;
    };
    const Case cases[] = {
        {{3.5, 2.25, 67.25, 44.75}, {0, 0, 97, 61}, false, 17097337743280032221ull, 15572017891191981616ull},  // reduced by about 1.5
        {{-7.75, 1.5, 150.5, 95.25}, {5, 3, 90, 58}, false, 16158945829146168215ull, 15524883659852119132ull},  // enlarged, out at the left
        {{10.1, 12.9, 31.6, 26.2}, {0, 0, 97, 61}, true, 7833540197438805549ull, 3022222353133543389ull},  // reduced by 4, hard edges
        {{0.5, 0.5, 119.5, 79.5}, {1, 1, 96, 60}, false, 14003430393219144863ull, 14088698507671414920ull},  // nearly the source's size
        {{0, 0, 60, 40}, {0, 0, 97, 61}, false, 5936560246456943954ull, 15008097170352227842ull},  // whole pixels: no partly covered column
        {{8.25, 3, 9, 70.5}, {0, 0, 97, 61}, false, 11100452789933472599ull, 10162080805730639356ull},  // narrower than a pixel: no fully covered column
        {{2, 5.5, 90.75, 6}, {0, 0, 97, 61}, false, 16229672645285820552ull, 10939911942353404400ull},  // lower than a pixel: no fully covered row
    };
    auto hash = [](const std::vector<uint8_t>& bytes) {
        uint64_t h = 1469598103934665603ull;
        for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
        return h;
    };
    // The vector passes of every instruction set give the same bytes.
    vidcraft::pixels::vector::ForEachInstructionSet([&](const char* name) {
        for (const Case& c : cases) {
            PlacementPicture a(120, 80, 24, 77), b(120, 80, 8, 77);
            ASSERT_EQ(ResampleRGB24Subpixel(&a.header, a.pixels.data(), c.target, &colour.header,
                                            colour.pixels.data(), c.source, c.hardEdge),
                      0);
            ASSERT_EQ(ResampleGrey8Subpixel(&b.header, b.pixels.data(), c.target, &plane.header, plane.pixels.data(),
                                            c.source, c.hardEdge),
                      0);
            EXPECT_EQ(hash(a.pixels), c.colourHash) << name << " " << c.target.left;
            EXPECT_EQ(hash(b.pixels), c.planeHash) << name << " " << c.target.left;
        }
    });
}

TEST(SubpixelPlacement, WorkBufferIsKeptAndOnlyGrows) {
    PlacementPicture grad = Gradient(100, 100);
    PlacementPicture dst(200, 200, 24);
    ASSERT_EQ(ResampleRGB24SubpixelRect(&dst.header, dst.pixels.data(), {0.5, 0.5, 180.5, 170.5}, &grad.header,
                                        grad.pixels.data(), nullptr, false),
              0);
    const int64_t kept = GetPlacementWorkBufferBytes(3);
    EXPECT_GT(kept, 0);
    ASSERT_EQ(ResampleRGB24SubpixelRect(&dst.header, dst.pixels.data(), {0.5, 0.5, 180.5, 170.5}, &grad.header,
                                        grad.pixels.data(), nullptr, false),
              0);
    ASSERT_EQ(ResampleRGB24SubpixelRect(&dst.header, dst.pixels.data(), {1, 1, 11, 11}, &grad.header,
                                        grad.pixels.data(), nullptr, false),
              0);
    EXPECT_EQ(GetPlacementWorkBufferBytes(3), kept);
}

TEST(SubpixelPlacement, SoftMaskHoldsTheCoverageOfEachPixel) {
    PlacementPicture mask(6, 6, 8, 0);
    ASSERT_TRUE(FillAntialiasedRectMask(&mask.header, mask.pixels.data(), {0.5, 0.5, 2.5, 2.5}));
    const int want[3][3] = {{64, 128, 64}, {128, 255, 128}, {64, 128, 64}};
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(*mask.At(x, y), (x < 3 && y < 3) ? want[y][x] : 0) << x << "," << y;

    PlacementPicture whole(6, 6, 8, 0);
    ASSERT_TRUE(FillAntialiasedRectMask(&whole.header, whole.pixels.data(), {1, 2, 4, 5}));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(*whole.At(x, y), (x >= 1 && x < 4 && y >= 2 && y < 5) ? 255 : 0) << x << "," << y;

    // Reaching past the mask writes only inside it.
    PlacementPicture edge(4, 4, 8, 0);
    ASSERT_TRUE(FillAntialiasedRectMask(&edge.header, edge.pixels.data(), {-1.5, 2.5, 6.5, 9.5}));
    EXPECT_EQ(*edge.At(0, 2), 128);
    EXPECT_EQ(*edge.At(3, 3), 255);
    PlacementPicture colour(4, 4, 24);
    EXPECT_FALSE(FillAntialiasedRectMask(&colour.header, colour.pixels.data(), {0, 0, 2, 2}));
    // A huge rectangle covers the whole mask at once.
    PlacementPicture all(4, 4, 8, 0);
    ASSERT_TRUE(FillAntialiasedRectMask(&all.header, all.pixels.data(), {-1e12, -1e12, 1e12, 1e12}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(*all.At(x, y), 255);
}

TEST(SubpixelPlacement, DoubleRectanglesRoundByMode) {
    DibRect r{};
    RoundDoubleRect(10.5, 20.25, 100, 100, &r, 1.0);
    EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}), (std::vector<int32_t>{10, 20, 111, 121}));
    RoundDoubleRect(10.5, 20.25, 100, 100, &r, 0.0);
    EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}), (std::vector<int32_t>{11, 21, 110, 120}));
    RoundDoubleRect(10.5, 20.25, 100, 100, &r, 2.0);
    EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}), (std::vector<int32_t>{11, 20, 111, 120}));
    RoundDoubleRect(2.9999995, 0, 1, 1, &r, 0.0);  // a hair below a whole pixel counts as on it
    EXPECT_EQ(r.left, 3);
    RoundDoubleRect(0, 0, 1, 1, nullptr, 1.0);

    BottomUpCorners c{};
    RectToBottomUpCorners(&c, 100, 50, 10, 5, 30, 25);
    EXPECT_EQ((std::vector<double>{c.x0, c.y0, c.x1, c.y1}), (std::vector<double>{10, 44, 29, 25}));
    RectToBottomUpCorners(&c, 0, 0, 2, 7, 2, 7);  // no picture size: height is top + 1
    EXPECT_EQ((std::vector<double>{c.x0, c.y0, c.x1, c.y1}), (std::vector<double>{2, 0, 2, 0}));
}

}  // namespace
