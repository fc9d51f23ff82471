/*
 * Checks scaled copies of packed bitmaps against the pixels library, against each other and
 * against sums worked out by hand. Pictures start as noise seeded from their size, which makes
 * them repeatable and shows whether pixels outside a target rectangle were left alone. The scaler
 * chosen depends on process-wide state, the video engine flags and the installed box reduction, so
 * a test that changes the flags puts them back at its end. Memory holds the bottom row first,
 * while views and rectangles count rows from the top.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "model/records/program_settings.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "model/thumbnails/thumbnails_stretch.h"
#include "platform/pixels/resize.h"

namespace {

namespace px = vidcraft::pixels;

// Owns one 24-bit block and frees it with the size the creation call reported. Copying is deleted
// because two owners would free the same block.
struct StretchDib {
    void* block = nullptr;
    int64_t size = 0;
    StretchDib(int w, int h) {
        block = CreateFilledPackedDIB(w, h, 24, kThumbnailMemType, 0, &size);
        // Equal sizes give equal noise: every 720 × 576 picture is seeded with 720 * 31 + 576 =
        // 22896.
        std::mt19937 rng(static_cast<uint32_t>(w * 31 + h));
        uint8_t* p = DibPixels(block);
        for (int64_t i = 0; i < DibImageBytes(w, h, 24); ++i) p[i] = static_cast<uint8_t>(rng());
    }
    ~StretchDib() { FreePackedDIB(block, size); }
    StretchDib(const StretchDib&) = delete;
    StretchDib& operator=(const StretchDib&) = delete;
    BitmapInfoHeader* H() const { return static_cast<BitmapInfoHeader*>(block); }
    px::View View() const { return DibView(H(), DibPixels(block)); }
};

// The box reduction is installed as a plain function, so the spy shares its state with the test
// through globals. An answer of 0 makes it decline before it touches a pixel; 1 tells the caller
// that the picture is done.
int g_boxCalls = 0;
int g_boxAnswer = 1;
int SpyBox(const px::ConstView& s, const px::View& d) {
    ++g_boxCalls;
    if (g_boxAnswer == 0) return 0;
    // Marks its work so the test sees whose pixels landed.
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width * 3; ++x) d.Row(y)[x] = static_cast<uint8_t>(s.Row(2 * y)[x] ^ 1);
    return 1;
}

void SetVideoEngineFlags(int32_t flags) {
    // The access object ends with this function, before the code under test reads the settings.
    ProgramSettingsAccess access;
    access->VEFlags = flags;
}

// What the pixels library gives for the same rectangles: the expected picture.
std::vector<uint8_t> ResizedLike(const StretchDib& source, int w, int h, px::Interpolation mode) {
    StretchDib expected(w, h);
    EXPECT_EQ(px::Resize(px::AsConst(source.View()), expected.View(), mode), px::Status::Ok);
    const uint8_t* p = DibPixels(expected.block);
    return {p, p + DibImageBytes(w, h, 24)};
}

// Takes every image byte, row padding included. The widths compared this way are multiples of
// four, so their 24-bit rows have no padding.
std::vector<uint8_t> PixelsOf(const StretchDib& d) {
    const uint8_t* p = DibPixels(d.block);
    return {p, p + DibImageBytes(d.H()->biWidth, d.H()->biHeight, 24)};
}

TEST(StretchCopyDIBRect, ChoosesBoxSupersamplingOrLinearByScaleAndFlags) {
    const int32_t savedFlags = ProgramSettingsSnapshot().VEFlags;
    SetBoxReduction(SpyBox);
    StretchDib pal(720, 576);
    struct Case {
        int32_t flags;
        int boxAnswer;
        int w, h;
        int boxCalls;
        px::Interpolation expected;  // when the box did not do the work
    };
    // From 720 × 576, 360 × 288 is exactly half on both sides, and the box is asked only there and
    // only with flag 4 set. 400 × 300 shrinks by just 1.8 and 1.92, so it stays linear although
    // the flag is set.
    const Case cases[] = {
        {4, 1, 360, 288, 1, px::Interpolation::Super},    // half: the box reduction
        {4, 0, 360, 288, 1, px::Interpolation::Super},    // box declines: supersampling
        {0, 1, 360, 288, 0, px::Interpolation::Linear},   // flag clear: linear
        {4, 1, 400, 300, 0, px::Interpolation::Linear},   // less than half: linear
        {4, 1, 1000, 700, 0, px::Interpolation::Linear},  // enlarging: linear
    };
    for (const Case& c : cases) {
        SetVideoEngineFlags(c.flags);
        g_boxCalls = 0;
        g_boxAnswer = c.boxAnswer;
        StretchDib out(c.w, c.h);
        ASSERT_TRUE(StretchCopyDIBRect(pal.block, pal.size, {0, 0, 720, 576}, out.block, out.size,
                                       {0, 0, c.w, c.h}));
        EXPECT_EQ(g_boxCalls, c.boxCalls) << c.w << " flags " << c.flags;
        // The spy does not average, it copies every second row with the lowest bit flipped. Its
        // output is therefore recognised by that bit and not compared with a library result.
        if (c.boxCalls == 1 && c.boxAnswer == 1) {
            // Top row of the picture: the last memory row of both.
            EXPECT_EQ(DibPixels(out.block)[287 * DibRowBytes(360, 24)],
                      DibPixels(pal.block)[575 * DibRowBytes(720, 24)] ^ 1);
            continue;
        }
        EXPECT_EQ(PixelsOf(out), ResizedLike(pal, c.w, c.h, c.expected)) << c.w << " flags " << c.flags;
    }
    // Null takes the spy out again, so that later tests do not run through it.
    SetBoxReduction(nullptr);
    SetVideoEngineFlags(savedFlags);
}

TEST(StretchCopyDIBRect, RectanglesAddressTopDownRowsOfBottomUpBlocks) {
    StretchDib source(8, 8), target(4, 4);
    // The source's top-left 4 × 4 into the target's bottom-right 2 × 2.
    const int32_t savedFlags = ProgramSettingsSnapshot().VEFlags;
    // 4 × 4 to 2 × 2 is an exact half, which flag 4 would send to the box or to supersampling.
    // With the flags cleared, the linear result is the one to expect.
    SetVideoEngineFlags(0);
    const std::vector<uint8_t> before = PixelsOf(target);
    ASSERT_TRUE(StretchCopyDIBRect(source.block, source.size, {0, 0, 4, 4}, target.block, target.size,
                                   {2, 2, 4, 4}));
    StretchDib expected(2, 2);
    px::Resize(px::AsConst(source.View().Roi(0, 0, 4, 4)), expected.View(), px::Interpolation::Linear);
    // The copy's rectangles name edges while Roi takes a corner and a size, so {2, 2, 4, 4} and
    // Roi(2, 2, 2, 2) are the same pixels. Six bytes are one row of two pixels.
    EXPECT_EQ(0, std::memcmp(target.View().Roi(2, 2, 2, 2).Row(1), expected.View().Row(1), 6));
    EXPECT_EQ(target.View().Row(0)[0], before[3 * DibRowBytes(4, 24)]);  // outside the rectangle: as it was
    // Image row 2 is memory row 4 - 1 - 2 = 1. Its first six bytes are the two pixels left of the
    // rectangle, which must keep their noise.
    EXPECT_EQ(0, std::memcmp(target.View().Row(2), before.data() + DibRowBytes(4, 24), 6));
    SetVideoEngineFlags(savedFlags);
}

TEST(ResizeDIB, ExactFactorsTakeTheBlockMeanOtherSizesTheScaledCopy) {
    SetBoxReduction(nullptr);
    StretchDib source(720, 576);
    const uint8_t* sp = DibPixels(source.block);
    {
        StretchDib out(360, 288);
        ASSERT_TRUE(ResizeDIB(out.H(), DibPixels(out.block), source.H(), sp, false));
        const int64_t sRow = DibRowBytes(720, 24), dRow = DibRowBytes(360, 24);
        for (int y : {0, 100, 287})
            for (int x : {0, 3, 1079}) {  // byte columns
                // Maps a byte column of the half-size row to the same colour channel in the
                // source. For x = 1079 that is 359 * 6 + 2 = 2156, and the right-hand neighbour
                // lies 3 bytes on. The mean is cut off, not rounded.
                const int px = x / 3 * 6 + x % 3;
                const int sum = sp[2 * y * sRow + px] + sp[2 * y * sRow + px + 3] + sp[(2 * y + 1) * sRow + px] +
                                sp[(2 * y + 1) * sRow + px + 3];
                EXPECT_EQ(DibPixels(out.block)[y * dRow + x], sum / 4) << x << "," << y;
            }
    }
    {
        // 700 × 500 is no whole fraction of the source, so ResizeDIB must give exactly what the
        // rectangle copy gives under the same flags.
        StretchDib out(700, 500), copy(700, 500);
        ASSERT_TRUE(ResizeDIB(out.H(), DibPixels(out.block), source.H(), sp, false));
        ASSERT_TRUE(StretchCopyDIBRect(source.block, source.size, {0, 0, 720, 576}, copy.block, copy.size,
                                       {0, 0, 700, 500}));
        EXPECT_EQ(PixelsOf(out), PixelsOf(copy));
    }
    {
        StretchDib out(100, 90);
        StretchDib stretched(100, 90);
        // With the last argument true the result must equal the nearest-neighbour stretch, so no
        // colours are mixed.
        ASSERT_TRUE(ResizeDIB(out.H(), DibPixels(out.block), source.H(), sp, true));
        ASSERT_TRUE(StretchNearestToRGB24(stretched.H(), DibPixels(stretched.block), {0, 0, 100, 90}, source.H(),
                                          sp, {0, 0, 720, 576}));
        EXPECT_EQ(PixelsOf(out), PixelsOf(stretched));
    }
}

TEST(ResizeDIB, RefusesMixedAndOtherDepthsAndKeepsPalettes) {
    StretchDib colour(8, 8);
    int64_t greySize = 0, wideSize = 0;
    void* grey = CreatePackedDIB(4, 4, 8, kThumbnailMemType, &greySize);
    void* wide = CreatePackedDIB(4, 4, 32, kThumbnailMemType, &wideSize);
    auto* gh = static_cast<BitmapInfoHeader*>(grey);
    EXPECT_FALSE(ResizeDIB(gh, DibPixels(grey), colour.H(), DibPixels(colour.block), false));
    // Equal depths are not enough: 32 bits to 32 bits is refused as well.
    EXPECT_FALSE(ResizeDIB(static_cast<BitmapInfoHeader*>(wide), DibPixels(wide),
                           static_cast<BitmapInfoHeader*>(wide), DibPixels(wide), false));
    EXPECT_FALSE(ResizeDIB(colour.H(), nullptr, colour.H(), DibPixels(colour.block), false));

    // 8 bits: indexes averaged per 2 × 2 block, the palette copied along.
    uint8_t* g = DibPixels(grey);
    for (int i = 0; i < 16; ++i) g[i] = static_cast<uint8_t>(i * 10);
    // Palette entries take 4 bytes and follow the header directly, so this marks the first byte of
    // entry 7 to see whether it reaches the smaller bitmap.
    reinterpret_cast<uint8_t*>(gh + 1)[4 * 7] = 0x77;
    int64_t halfSize = 0;
    void* half = ResizePackedDIB(gh, g, 2, 2, false, &halfSize);
    ASSERT_NE(half, nullptr);
    // The first block holds pixels 0 and 1 of memory rows 0 and 1, so its index is 100 / 4 = 25.
    EXPECT_EQ(DibPixels(half)[0], (0 + 10 + 40 + 50) / 4);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(static_cast<BitmapInfoHeader*>(half) + 1)[4 * 7], 0x77);
    FreePackedDIB(half, halfSize);
    // Null also answers a request for the size the bitmap already has, so a caller cannot take it
    // as a sign of failure alone.
    EXPECT_EQ(ResizePackedDIB(gh, g, 4, 4, false, &halfSize), nullptr);  // its own size
    EXPECT_EQ(halfSize, 0);
    FreePackedDIB(grey, greySize);
    FreePackedDIB(wide, wideSize);
}

}  // namespace
