// Packed bitmaps of every pixel format: sizes, fills, clipping and copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/memory/tracked_alloc.h"
#include "model/thumbnails/thumbnails_dib.h"

namespace {
// A packed bitmap that frees itself with the size it was made with.
struct OwnedDib {
    int64_t size = 0;  // before block: the constructor's call sets it
    void* block = nullptr;
    OwnedDib(int32_t w, int32_t h, int bits, uint32_t code = kBiRgb)
        : block(CreatePackedDIBOfFormat(w, h, bits, code, kThumbnailMemType, &size)) {}
    ~OwnedDib() { FreePackedDIB(block, size, kThumbnailMemType); }
    BitmapInfoHeader* header() const { return static_cast<BitmapInfoHeader*>(block); }
    uint8_t* bits() const { return DibPixels(block); }
};
}  // namespace

TEST(PackedDibFormats, SizeRuleForEveryCode) {
    struct Case {
        int32_t w, h;
        int bits;
        uint32_t code;
        int64_t image;
    } cases[] = {
        {100, 1, 1, kBiRgb, 16},           {1, 1, 24, kBiRgb, 4},
        {720, 576, 12, kFourccI420, 622080}, {720, 576, 12, kFourccYV12, 622080},
        {720, 576, 12, kFourccIYUV, 622080}, {720, 576, 12, kFourccY411, 622080},
        {3, 2, 16, kFourccYUY2, 16},       {3, 2, 16, kFourccV422, 16},
        {3, 2, 16, kFourccYUNV, 16},       {3, 2, 16, kFourccYUYV, 16},
        {2, 2, 32, kFourccRGBA, 16},       {2, 2, 16, kBiBitfields, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        BitmapInfoHeader h{40, c.w, c.h, 1, static_cast<uint16_t>(c.bits), c.code, 0, 0, 0, 0, 0};
        EXPECT_EQ(GetDIBImageSize(&h), c.image);
        EXPECT_EQ(h.biSizeImage, static_cast<uint32_t>(c.image));  // stored back
    }
    // Unknown codes have no size unless one is stored; absurd sides are refused.
    BitmapInfoHeader rle{40, 10, 10, 1, 8, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(GetDIBImageSize(&rle), 0);
    rle.biSizeImage = 77;
    EXPECT_EQ(GetDIBImageSize(&rle), 77);
    BitmapInfoHeader huge{40, 0x7FFFFFFF, 0x7FFFFFFF, 1, 32, kBiRgb, 0, 0, 0, 0, 0};
    EXPECT_EQ(GetDIBImageSize(&huge), 0);
    BitmapInfoHeader negative{40, 10, INT32_MIN, 1, 24, kBiRgb, 0, 0, 0, 0, 0};
    EXPECT_EQ(GetDIBImageSize(&negative), 0);
}

TEST(PackedDibFormats, CreateRefusesBadSizesBeforeAllocating) {
    const int64_t before = MemTypeBytes[kThumbnailMemType].load();
    int64_t size = 1;
    EXPECT_EQ(CreatePackedDIBOfFormat(0, 10, 24, kBiRgb, kThumbnailMemType, &size), nullptr);
    EXPECT_EQ(CreatePackedDIBOfFormat(10, 0, 24, kBiRgb, kThumbnailMemType, &size), nullptr);
    EXPECT_EQ(CreatePackedDIBOfFormat(10, 10, 0, kBiRgb, kThumbnailMemType, &size), nullptr);
    EXPECT_EQ(CreatePackedDIBOfFormat(10, 10, 24, 1, kThumbnailMemType, &size), nullptr);
    EXPECT_EQ(CreatePackedDIBOfFormat(65535, 65535, 32, kBiRgb, kThumbnailMemType, &size), nullptr);
    EXPECT_EQ(CreatePackedDIBOfFormat(INT32_MAX, 2, 24, kBiRgb, kThumbnailMemType, &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(MemTypeBytes[kThumbnailMemType].load(), before);

    // A negative height keeps its sign and allocates |height| rows; the block is counted.
    OwnedDib topDown(4, -10, 24);
    ASSERT_NE(topDown.block, nullptr);
    EXPECT_EQ(topDown.header()->biHeight, -10);
    EXPECT_EQ(topDown.size, 40 + 12 * 10);
    EXPECT_EQ(MemTypeBytes[kThumbnailMemType].load(), before + topDown.size);
    OwnedDib yv12(720, 576, 12, kFourccYV12);
    ASSERT_NE(yv12.block, nullptr);
    EXPECT_EQ(yv12.size, 40 + 622080);
}

TEST(PackedDibFormats, GreyTableAndPixelAccess) {
    std::vector<uint8_t> block(40 + 256 * 4);
    auto* h = reinterpret_cast<BitmapInfoHeader*>(block.data());
    ASSERT_TRUE(InitDIBHeader(h, 4, 4, 8, 256, true));
    EXPECT_EQ(block[40 + 128 * 4], 128);
    ASSERT_TRUE(InitDIBHeader(h, 4, 4, 1, 2, true));
    EXPECT_EQ(block[40], 0);
    EXPECT_EQ(block[44], 255);
    EXPECT_FALSE(SetGreyColorTable(nullptr));
    EXPECT_FALSE(InitDIBHeader(h, 0, 4, 8, 0, false));

    OwnedDib rgb(3, 2, 24);
    uint8_t* px = rgb.bits();
    px[3] = 10, px[4] = 20, px[5] = 30;  // memory row 0, x 1 (stride 12)
    EXPECT_EQ(GetRGB24Pixel(rgb.header(), px, 12, 1, 0), 0x000A141Eu);
    for (auto [x, y] : {std::pair{3, 0}, {0, 2}, {-1, 0}, {0, -1}})
        EXPECT_EQ(GetRGB24Pixel(rgb.header(), px, 12, x, y), 0x00FFFFFFu);
    SetRGB24Pixel(rgb.header(), px, 12, 0, 1, 0x00332211);
    EXPECT_EQ(px[12], 0x33);
    EXPECT_EQ(px[14], 0x11);
    SetRGB24Pixel(rgb.header(), px, 12, 9, 9, 0);  // outside: nothing
}

TEST(PackedDibFills, ColourAndByteFills) {
    OwnedDib rgb(5, 4, 24);
    ASSERT_TRUE(FillDIBRectWithColor(rgb.header(), rgb.bits(), 0x00804020, nullptr));
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(rgb.bits()[x * 3], 0x80);
        EXPECT_EQ(rgb.bits()[x * 3 + 2], 0x20);
    }
    // A zero-height rectangle: the RGB fill takes the whole image, the clear fails.
    const DibRect flat{1, 1, 3, 1};
    ASSERT_TRUE(FillDIBRectWithRGB(rgb.header(), rgb.bits(), 0x00010203, &flat));
    EXPECT_EQ(rgb.bits()[3 * 16 + 12], 0x03);  // last row, last pixel
    EXPECT_FALSE(ClearDIBRect(rgb.header(), rgb.bits(), &flat));
    // A rectangle in image coordinates lands in the right memory rows of a bottom-up block.
    const DibRect top{1, 0, 3, 1};
    ASSERT_TRUE(ClearDIBRect(rgb.header(), rgb.bits(), &top));
    const uint8_t* lastRow = rgb.bits() + 3 * 16;
    EXPECT_EQ(lastRow[0], 0x03);
    EXPECT_EQ(lastRow[3], 0);
    EXPECT_EQ(lastRow[8], 0);
    EXPECT_EQ(lastRow[9], 0x03);
    EXPECT_EQ(rgb.bits()[3], 0x03);  // image bottom row untouched
    // A grey goes through the byte fill, so it takes 32-bit blocks too.
    OwnedDib rgba(2, 2, 32, kFourccRGBA);
    EXPECT_TRUE(FillDIBRectWithColor(rgba.header(), rgba.bits(), 0x00404040, nullptr));
    EXPECT_EQ(rgba.bits()[15], 0x40);
    EXPECT_FALSE(FillDIBRectWithColor(rgba.header(), rgba.bits(), 0x00404041, nullptr));
    // Rectangle fills refuse the planar formats; outside rectangles fail.
    OwnedDib i420(8, 8, 12, kFourccI420);
    const DibRect part{0, 0, 4, 4};
    EXPECT_FALSE(ClearDIBRect(i420.header(), i420.bits(), &part));
    const DibRect outside{10, 10, 20, 20};
    EXPECT_FALSE(ClearDIBRect(rgb.header(), rgb.bits(), &outside));
    EXPECT_FALSE(ClearDIBRect(nullptr, rgb.bits(), nullptr));
}

TEST(PackedDibFills, YuvFillLeavesAnOddLastPixel) {
    OwnedDib yuy2(6, 2, 16, kFourccYUY2);
    const DibRect five{0, 0, 5, 2};
    ASSERT_TRUE(FillDIBRectWithYUV(yuy2.header(), yuy2.bits(), 16, 128, 130, &five));
    const uint8_t expected[12] = {16, 128, 16, 130, 16, 128, 16, 130, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(yuy2.bits(), expected, 12), 0);
    EXPECT_EQ(std::memcmp(yuy2.bits() + 12, expected, 12), 0);
    OwnedDib rgb(2, 2, 24);
    EXPECT_FALSE(FillDIBRectWithYUV(rgb.header(), rgb.bits(), 1, 2, 3, nullptr));
}

TEST(PackedDibCopies, ClipAndCopyRectangles) {
    OwnedDib src(4, 4, 24), dst(4, 4, 24);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) SetRGB24Pixel(src.header(), src.bits(), 12, x, y, (y * 4 + x) + 1);
    // A source sticking out on the left is clipped first; the destination keeps its point.
    const DibRect sticking{-2, 0, 2, 4};
    ASSERT_TRUE(CopyDIBRect(dst.header(), dst.bits(), 1, 0, src.header(), src.bits(), sticking));
    EXPECT_EQ(GetRGB24Pixel(dst.header(), dst.bits(), 12, 0, 0), 0u);
    EXPECT_EQ(GetRGB24Pixel(dst.header(), dst.bits(), 12, 1, 0), 1u);
    EXPECT_EQ(GetRGB24Pixel(dst.header(), dst.bits(), 12, 2, 3), 14u);
    // Whole-width copy is one run and equals the source.
    OwnedDib whole(4, 4, 24);
    ASSERT_TRUE(CopyDIBRect(whole.header(), whole.bits(), 0, 0, src.header(), src.bits(),
                            DibRect{0, 0, 4, 4}));
    EXPECT_EQ(std::memcmp(whole.bits(), src.bits(), 48), 0);
    // Clipping at the far edge; nothing left; mismatched or planar formats.
    DibRect d{3, 3, 0, 0}, s{0, 0, 4, 4};
    d.right = 7, d.bottom = 7;
    ASSERT_TRUE(ClipCopyRects(dst.header(), &d, src.header(), &s));
    EXPECT_EQ(d.right - d.left, 1);
    EXPECT_EQ(s.right, 1);
    DibRect far{9, 9, 10, 10}, all{0, 0, 4, 4};
    EXPECT_FALSE(ClipCopyRects(dst.header(), &far, src.header(), &all));
    OwnedDib i420(4, 4, 12, kFourccI420), rgb32(4, 4, 32);
    EXPECT_FALSE(CopyDIBRect(i420.header(), i420.bits(), 0, 0, i420.header(), i420.bits(), all));
    EXPECT_FALSE(CopyDIBRect(rgb32.header(), rgb32.bits(), 0, 0, src.header(), src.bits(), all));
}

TEST(PackedDibCopies, CloneCarriesColourTableAndCopyChecksSizes) {
    OwnedDib pal(4, 4, 8);
    pal.bits()[5] = 77;
    pal.bits()[-4 * 256 + 4 * 3] = 99;  // an edited palette entry
    int64_t size = 0;
    void* clone = ClonePackedDIB(pal.header(), pal.bits(), kThumbnailMemType, &size);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(size, pal.size);
    EXPECT_EQ(std::memcmp(clone, pal.block, static_cast<size_t>(size)), 0);
    FreePackedDIB(clone, size, kThumbnailMemType);
    EXPECT_EQ(ClonePackedDIB(nullptr, pal.bits(), kThumbnailMemType), nullptr);
    BitmapInfoHeader hostile = *pal.header();
    hostile.biWidth = 70000;
    EXPECT_EQ(ClonePackedDIB(&hostile, pal.bits(), kThumbnailMemType), nullptr);

    OwnedDib a(4, 4, 24), b(4, 4, 24), c(4, 5, 24);
    FillDIBRectWithRGB(a.header(), a.bits(), 0x00123456, nullptr);
    ASSERT_TRUE(CopyPackedDIB(b.header(), b.bits(), a.header(), a.bits()));
    EXPECT_EQ(std::memcmp(a.block, b.block, static_cast<size_t>(a.size)), 0);
    EXPECT_FALSE(CopyPackedDIB(c.header(), c.bits(), a.header(), a.bits()));
    EXPECT_FALSE(CopyPackedDIB(b.header(), nullptr, a.header(), a.bits()));
}

TEST(PackedDibFills, FullWidthBandsFillExactlyTheirRows) {
    // Full-width bands are filled as one run of rows: only the band's rows change.
    for (int32_t height : {40, -40}) {
        OwnedDib rgb(7, height, 24);
        const DibRect band{0, 3, 7, 33};
        ASSERT_TRUE(FillDIBRectWithRGB(rgb.header(), rgb.bits(), 0x00AABBCC, &band));
        for (int32_t y = 0; y < 40; ++y) {
            const int32_t memoryRow = height > 0 ? 39 - y : y;
            const bool inside = y >= 3 && y < 33;
            for (int32_t x = 0; x < 7; ++x)
                ASSERT_EQ(GetRGB24Pixel(rgb.header(), rgb.bits(), 24, x, memoryRow),
                          inside ? 0x00CCBBAAu : 0u)
                    << height << " " << x << "," << y;
        }
    }
    OwnedDib yuv(4, 3, 16, kFourccYUYV);
    ASSERT_TRUE(FillDIBRectWithYUV(yuv.header(), yuv.bits(), 1, 2, 3, nullptr));
    const uint8_t row[8] = {1, 2, 1, 3, 1, 2, 1, 3};
    for (int y = 0; y < 3; ++y) EXPECT_EQ(std::memcmp(yuv.bits() + 8 * y, row, 8), 0);
}

// The plain creation: the sizes and signs of the format, black pixels and
// padding (also where the memory held a picture before), a black palette;
// refusals as for every format.
TEST(PackedDibFormats, PlainCreationGivesBlackPixels) {
    for (int round = 0; round < 3; ++round) {
        int64_t size = 0;
        void* block = CreatePackedDIB(5, 7, 24, kThumbnailMemType, &size);  // rows of 15 + 1 bytes
        ASSERT_NE(block, nullptr);
        ASSERT_EQ(size, 40 + 16 * 7);
        const uint8_t* pixels = DibPixels(block);
        EXPECT_EQ(std::count(pixels, pixels + 16 * 7, 0), 16 * 7) << round;
        std::memset(DibPixels(block), 0xAB, 16 * 7);  // what the next block must not show
        FreePackedDIB(block, size, kThumbnailMemType);
    }
    // A caller that writes every byte may skip the clearing.
    int64_t size = 0;
    void* raw = CreatePackedDIBUncleared(5, 7, 8, kThumbnailMemType, &size);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(size, 40 + 1024 + 8 * 7);
    const auto* rawTable = static_cast<const uint8_t*>(raw) + 40;
    EXPECT_EQ(std::count(rawTable, rawTable + 1024, 0), 1024);
    FreePackedDIB(raw, size, kThumbnailMemType);
}

TEST(PackedDibFormats, PlainCreationSizesAndRefusals) {
    int64_t size = 1;
    EXPECT_EQ(CreatePackedDIB(0, 10, 24, kThumbnailMemType, &size), nullptr);
    EXPECT_EQ(CreatePackedDIB(10, 0, 24, kThumbnailMemType, &size), nullptr);
    EXPECT_EQ(CreatePackedDIB(10, 10, 0, kThumbnailMemType, &size), nullptr);
    EXPECT_EQ(size, 0);
    void* topDown = CreatePackedDIB(4, -10, 24, kThumbnailMemType, &size);
    ASSERT_NE(topDown, nullptr);
    EXPECT_EQ(static_cast<BitmapInfoHeader*>(topDown)->biHeight, -10);
    EXPECT_EQ(size, 40 + 12 * 10);
    FreePackedDIB(topDown, size, kThumbnailMemType);
    void* palette = CreatePackedDIB(3, 2, 8, kThumbnailMemType, &size);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(size, 40 + 256 * 4 + 4 * 2);
    const auto* table = static_cast<const uint8_t*>(palette) + 40;
    EXPECT_EQ(std::count(table, table + 1024, 0), 1024);
    static_cast<BitmapInfoHeader*>(palette)->biClrUsed = 256;  // a caller that wants grey levels
    EXPECT_TRUE(SetGreyColorTable(static_cast<BitmapInfoHeader*>(palette)));
    EXPECT_EQ(table[4 * 128], 128);
    FreePackedDIB(palette, size, kThumbnailMemType);
    // Filled creation gives a defined picture.
    void* black = CreateFilledPackedDIB(5, 3, 24, kThumbnailMemType, 0, &size);
    ASSERT_NE(black, nullptr);
    const uint8_t* pixels = DibPixels(black);
    EXPECT_EQ(std::count(pixels, pixels + 3 * 16, 0), 3 * 16);
    FreePackedDIB(black, size, kThumbnailMemType);
}
