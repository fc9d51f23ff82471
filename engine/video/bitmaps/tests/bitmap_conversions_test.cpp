// Bitmap conversions and the 24-bit drawing functions on blocks made here.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/video/bitmaps/bitmap_conversions.h"
#include "core/memory/tracked_alloc.h"
#include "platform/base/hresult.h"

namespace {

// A packed block: header, colour table, pixels.
struct Block {
    // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words,
    // so 16 bytes. The tests below index pixels with these strides written out as numbers. A
    // negative height counts by its size, and all bytes start at zero.
    Block(int32_t w, int32_t h, int bits, uint32_t colours = 0, uint32_t compression = 0, size_t imageBytes = 0) {
        const size_t stride = ((size_t(w) * size_t(bits) + 31) / 32) * 4;
        // Run-length data has no fixed size per row, so its callers pass the byte count, which
        // also goes into the header as the image size.
        const size_t image = imageBytes != 0 ? imageBytes : stride * size_t(h < 0 ? -h : h);
        bytes.assign(sizeof(BitmapInfoHeader) + colours * 4 + image, 0);
        *Header() = BitmapInfoHeader{40, w, h, 1, static_cast<uint16_t>(bits), compression,
                                     static_cast<uint32_t>(image), 0, 0, colours, 0};
        pixelOffset = sizeof(BitmapInfoHeader) + colours * 4;
    }
    // This pointer and those of Table and Pixels point into bytes and last only as long as the
    // Block; a temporary Block lives to the end of the full expression, long enough for the call
    // it is passed to.
    BitmapInfoHeader* Header() { return reinterpret_cast<BitmapInfoHeader*>(bytes.data()); }
    uint8_t* Table() { return bytes.data() + sizeof(BitmapInfoHeader); }
    uint8_t* Pixels() { return bytes.data() + pixelOffset; }
    std::vector<uint8_t> bytes;
    size_t pixelOffset;
};

TEST(BitmapConversions, PaletteAndRunLengthSourcesBecome24Bit) {
    EXPECT_TRUE(IsDrawableDIBFormat(Block(2, 2, 24).Header()));
    EXPECT_TRUE(IsDrawableDIBFormat(Block(2, 2, 8, 256, 1).Header()));
    EXPECT_FALSE(IsDrawableDIBFormat(Block(2, 2, 4, 16, 1).Header()));  // RLE8 needs 8 bits
    EXPECT_FALSE(IsDrawableDIBFormat(Block(2, 2, 32, 0, 3).Header()));
    EXPECT_FALSE(IsDrawableDIBFormat(nullptr));

    // Every pixel gets its palette colour.
    Block indexed(4, 2, 8, 256);
    // Each channel follows a different rule, so swapped channels would show: entry 200 is blue
    // 200, green 55, red 100.
    for (int i = 0; i < 256; ++i) {
        indexed.Table()[i * 4] = static_cast<uint8_t>(i);
        indexed.Table()[i * 4 + 1] = static_cast<uint8_t>(255 - i);
        indexed.Table()[i * 4 + 2] = static_cast<uint8_t>(i / 2);
    }
    const uint8_t indexes[8] = {0, 1, 100, 255, 7, 8, 9, 200};
    std::memcpy(indexed.Pixels(), indexes, 4);
    std::memcpy(indexed.Pixels() + 4, indexes + 4, 4);
    Block rgb(4, 2, 24);
    ASSERT_TRUE(ConvertDIB(rgb.Header(), rgb.Pixels(), indexed.Header(), indexed.Pixels()));
    for (int i = 0; i < 8; ++i) {
        // Four 24-bit pixels fill exactly 12 bytes, so rows have no padding and the 24 bytes
        // compared further down are all colour.
        const uint8_t* p = rgb.Pixels() + (i / 4) * 12 + (i % 4) * 3;
        EXPECT_EQ(p[0], indexes[i]) << i;
        EXPECT_EQ(p[1], 255 - indexes[i]) << i;
        EXPECT_EQ(p[2], indexes[i] / 2) << i;
    }
    int64_t size = 0;
    BitmapInfoHeader* converted = ConvertToRGB24(indexed.Header(), &size);
    // Asserted rather than expected, because the next lines read through the pointer.
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(std::memcmp(reinterpret_cast<uint8_t*>(converted) + 40, rgb.Pixels(), 24), 0);
    // The size reported by ConvertToRGB24 is handed back when freeing, with the pointer it belongs
    // to.
    FreePackedDIB(converted, size, 17);

    // Run-length data that skips pixels: they come out black, not palette entry 0.
    const uint8_t runs[] = {1, 7, 0, 2, 2, 0, 1, 7, 0, 0, 0, 1};
    // The runs read: one pixel of entry 7, move 2 right and 0 up, one pixel of entry 7, end of
    // line, end of bitmap. Columns 0 and 3 of the first row are set, columns 1 and 2 are skipped,
    // and the second row gets nothing.
    Block rle(4, 2, 8, 256, 1, sizeof runs);
    // Every entry is white, entry 0 included, so a skipped pixel looked up in the palette would
    // come out white and fail the comparison with black.
    for (int i = 0; i < 256; ++i) std::memset(rle.Table() + i * 4, 255, 3);
    rle.Table()[7 * 4] = 10, rle.Table()[7 * 4 + 1] = 20, rle.Table()[7 * 4 + 2] = 30;
    std::memcpy(rle.Pixels(), runs, sizeof runs);
    Block out(4, 2, 24);
    // The filler proves that the conversion writes the black itself; skipped pixels left alone
    // would still read 0x77.
    std::memset(out.Pixels(), 0x77, 24);
    ASSERT_TRUE(ConvertDIB(out.Header(), out.Pixels(), rle.Header(), rle.Pixels()));
    const uint8_t bottom[12] = {10, 20, 30, 0, 0, 0, 0, 0, 0, 10, 20, 30};
    EXPECT_EQ(std::memcmp(out.Pixels(), bottom, 12), 0);
    for (int i = 12; i < 24; ++i) EXPECT_EQ(out.Pixels()[i], 0) << i;

    // Runs that break off or point past the picture are refused.
    for (const std::vector<uint8_t>& broken : {std::vector<uint8_t>{0, 5, 1, 2}, std::vector<uint8_t>{0, 2, 9}}) {
        // The first case announces five literal indexes but holds two; the second is a move that
        // lacks its vertical byte. ConvertDIB takes no length, so the image size in the header is
        // what records where the data ends.
        Block bad(4, 2, 8, 256, 1, broken.size());
        std::memcpy(bad.Pixels(), broken.data(), broken.size());
        EXPECT_FALSE(ConvertDIB(out.Header(), out.Pixels(), bad.Header(), bad.Pixels())) << broken.size();
    }

    // Sizes must agree.
    Block small(3, 2, 24);
    EXPECT_FALSE(ConvertDIB(small.Header(), small.Pixels(), indexed.Header(), indexed.Pixels()));
}

TEST(BitmapConversions, PlanesSplitJoinAndMasks) {
    // Colour rows take 16 bytes (15 used) and 8-bit rows take 8 (5 used), hence the row steps
    // below.
    Block colour(5, 3, 24), alpha(5, 3, 8), grey(5, 3, 8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            uint8_t* p = colour.Pixels() + y * 16 + x * 3;
            // Column 2 has blue 0 but red 255, which the mask check needs; elsewhere blue is 10 *
            // x + y, so column 3 of row 1 holds 31.
            p[0] = static_cast<uint8_t>(x == 2 ? 0 : 10 * x + y), p[1] = 1, p[2] = 255;
            alpha.Pixels()[y * 8 + x] = static_cast<uint8_t>(40 * x + y);
        }
    BitmapInfoHeader* rgba = CombineRGBA32(colour.Header(), colour.Pixels(), alpha.Header(), alpha.Pixels());
    ASSERT_NE(rgba, nullptr);
    Block colourBack(5, 3, 24), alphaBack(5, 3, 8);
    ASSERT_TRUE(SplitRGBA32(rgba, reinterpret_cast<uint8_t*>(rgba) + 40, colourBack.Pixels(), alphaBack.Pixels()));
    for (int y = 0; y < 3; ++y) {
        // Only the 15 colour bytes are compared, leaving out the padding byte of the row.
        EXPECT_EQ(std::memcmp(colourBack.Pixels() + y * 16, colour.Pixels() + y * 16, 15), 0) << y;
        EXPECT_EQ(std::memcmp(alphaBack.Pixels() + y * 8, alpha.Pixels() + y * 8, 5), 0) << y;
    }
    // The size is the header plus 5 x 3 pixels of 4 bytes; 32-bit rows never need padding.
    TrackedFree(rgba, 40 + 5 * 3 * 4, 12);
    EXPECT_EQ(CombineRGBA32(colour.Header(), colour.Pixels(), Block(4, 3, 8).Header(), alpha.Pixels()), nullptr);

    // Only the first (blue) byte counts: pure red is no mask.
    RGB24ToMask8(colour.Header(), colour.Pixels(), grey.Header(), grey.Pixels());
    EXPECT_EQ(grey.Pixels()[2], 0);
    EXPECT_EQ(grey.Pixels()[1], 255);
    RGB24ToGrey8(colour.Header(), colour.Pixels(), grey.Header(), grey.Pixels());
    // Row 1, column 3: the grey is the blue byte 31, with green 1 and red 255 not mixed in.
    EXPECT_EQ(grey.Pixels()[8 + 3], 31);
    BitmapInfoHeader* fromGrey = CreateRGB24FromGrey8(grey.Header(), grey.Pixels(), 17);
    ASSERT_NE(fromGrey, nullptr);
    EXPECT_EQ(fromGrey->biBitCount, 24);
    // Past the 40-byte header, one 16-byte row and three pixels: the same row 1, column 3 as
    // above.
    const uint8_t* p = reinterpret_cast<uint8_t*>(fromGrey) + 40 + 16 + 9;
    EXPECT_EQ(p[0], 31);
    EXPECT_EQ(p[2], 31);
    FreeRGB24FromGrey8(fromGrey, 17);
}

TEST(BitmapConversions, DrawingFramesCopiesAndTints) {
    struct FrameCase {
        // Right and bottom are inclusive: 0, 0, 5, 3 frames the whole 6 x 4 block, two lines of 6
        // plus two columns of 2 more, 16 pixels.
        int32_t left, top, right, bottom;
        int painted;  // pixels of the 6 x 4 block that take the colour
    } cases[] = {
        {-1, -1, 6, 4, 0},    // larger on every side: nothing
        {0, 0, 5, 3, 16},     // the whole border
        {1, 1, 3, 2, 6},      // inside
        {-3, 1, 2, 2, 6},     // out on the left: no left column, lines cut at the edge
        {2, 1, 9, 2, 8},      // out on the right
    };
    for (const FrameCase& c : cases) {
        Block b(6, 4, 24);
        // The blue byte of this colour is 3 and the block starts at zero, so counting threes
        // counts painted pixels, each once even where lines meet at a corner.
        DrawRGB24Frame(b.Header(), b.Pixels(), c.left, c.top, c.right, c.bottom, 0x00030201);
        int painted = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) painted += b.Pixels()[y * 20 + x * 3] == 3 ? 1 : 0;  // blue is the high byte
        EXPECT_EQ(painted, c.painted) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
    }
    // Image row 0 is the top: the last memory row of a bottom-up block.
    Block line(6, 4, 24);
    DrawRGB24HLine(line.Header(), line.Pixels(), 0, 1, 0, 0x00FF0000);
    EXPECT_EQ(line.Pixels()[3 * 20], 0xFF);
    EXPECT_EQ(line.Pixels()[0], 0);

    // Copies are cut to what both blocks hold.
    Block from(4, 4, 24), to(3, 3, 24);
    // Each byte holds its offset plus one, so a copied value tells where it came from.
    for (size_t i = 0; i < 48; ++i) from.Pixels()[i] = static_cast<uint8_t>(i + 1);
    // Unlike DrawRGB24HLine, the rows here count in memory order: source row 0 lands in memory row
    // 1. Counted from the top, the byte checked next would be 37 instead of 1.
    CopyRGB24Rect(to.Header(), 1, 1, from.Header(), 0, 0, 10, 10);
    EXPECT_EQ(to.Pixels()[12 + 3], 1);
    EXPECT_EQ(to.Pixels()[24 + 6 + 2], 18);  // from row 1, column 1
    // Offset 33 is the padding after the third pixel of the last row.
    EXPECT_EQ(to.Pixels()[24 + 9], 0);       // the row ends at the block's edge
    EXPECT_EQ(to.Pixels()[12], 0);

    // Tint: mask 0 leaves, 255 sets, inverted the reverse.
    Block pixels(3, 1, 24), mask(3, 1, 24);
    const uint8_t start[9] = {100, 100, 100, 100, 100, 100, 100, 100, 100};
    // Only the first byte of each mask pixel is set, so that byte alone drives the tint.
    mask.Pixels()[0] = 0, mask.Pixels()[3] = 255, mask.Pixels()[6] = 128;
    std::memcpy(pixels.Pixels(), start, 9);
    // The extent is one row by three columns. The colour is 200 in every channel, so mask 128
    // moves 100 about halfway, to 150.
    TintRGB24RectByMask(pixels.Header(), 0, 0, mask.Header(), 0, 0, 1, 3, 0x00C8C8C8, false);
    EXPECT_EQ(pixels.Pixels()[0], 100);
    EXPECT_EQ(pixels.Pixels()[3], 200);
    EXPECT_EQ(pixels.Pixels()[6], 150);
    // The tint works in place, so the pixels are reset before the inverted pass.
    std::memcpy(pixels.Pixels(), start, 9);
    TintRGB24RectByMask(pixels.Header(), 0, 0, mask.Header(), 0, 0, 1, 3, 0x00C8C8C8, true);
    EXPECT_EQ(pixels.Pixels()[0], 200);
    EXPECT_EQ(pixels.Pixels()[3], 100);
}

TEST(BitmapConversions, DrawDibRendering) {
    Block source(4, 4, 24), dest(2, 2, 24);
    // With one value throughout, the shrink to 2 x 2 must give 90 whichever source pixels it picks
    // or blends.
    for (size_t i = 0; i < 48; ++i) source.Pixels()[i] = 90;
    // Left equals right, so the rectangle has no width and is refused.
    EXPECT_EQ(RenderDIBThroughDrawDib(dest.Header(), dest.Pixels(), source.Header(), source.Pixels(), {1, 1, 1, 3}),
              E_INVALIDARG);
    ASSERT_EQ(RenderWholeDIBThroughDrawDib(dest.Header(), dest.Pixels(), source.Header(), source.Pixels()), S_OK);
    EXPECT_EQ(dest.Pixels()[0], 90);
    // Destination rows are 8 bytes, so this is the last colour byte of the second row.
    EXPECT_EQ(dest.Pixels()[8 + 5], 90);
}

}  // namespace
