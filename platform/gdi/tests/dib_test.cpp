/*
 * Sends device-independent bitmaps through the drawing layer and checks what comes out: drawn to a
 * surface, read back as rows, turned into sections or device bitmaps, and loaded as resources,
 * with palettes, device contexts and object descriptions checked alongside. Make encodes one small
 * picture in a chosen depth, compression and row order, and many tests compare the resulting
 * pixels with that picture, through Expected where the depth may not hold its colours. Refusal
 * tests spoil a header or an argument and look for a zero or null answer, some also for untouched
 * pixels or an unchanged object count. Bitmaps are selected out of their context before they are
 * deleted, because a selected one cannot be deleted. The resource finder outlasts a single call,
 * so the test that sets it also clears it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/base/tests/largest_allocation.h"
#include "platform/gdi/tests/surface.h"


namespace plat::gdi {
namespace {

using testing::Surface;

// A DIB in memory: header with its colour table or masks, then the rows.
struct Dib {
    std::vector<uint8_t> header;  // BITMAPINFO with what follows it
    std::vector<uint8_t> bits;
    // The pointer leads into the header vector, so it holds good until that vector is resized or
    // the Dib goes. Tests that patch the header write into the same bytes and then call this.
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(header.data()); }
};

// The fixture picture, top row first, as 0x00RRGGBB pixels.
constexpr int kW = 3;
constexpr int kH = 2;
// Each of these colours is also in kPalette. Make relies on that: a colour missing there would
// silently be encoded as index 0, black.
const uint32_t kPicture[kH][kW] = {{0x00FF0000, 0x0000FF00, 0x000000FF}, {0x00FFFFFF, 0x00000000, 0x00FF0000}};
// The order fixes the indexes that the indexed formats store: 0 black, 1 red, 2 green, 3 blue, 4
// white. The hand-written run-length bytes below use the same numbers, so a reordering here must
// be carried over to them.
const uint32_t kPalette[] = {0x00000000, 0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};

// Encodes kPicture as a DIB. The sign of the height in the header gives the row order, negative
// for top-down, and the rows are laid out to match, so both orders describe the same picture. The
// image size stays 0, which is allowed for uncompressed rows; tests that swap in run-length data
// set it themselves.
Dib Make(WORD bpp, DWORD compression, bool topDown) {
    Dib d;
    BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), kW, topDown ? -kH : kH, 1, bpp, compression, 0, 0, 0, 0, 0};
    std::vector<uint8_t> table;
    if (bpp <= 8) {
        // The colour count goes into the header because the table is shorter than the depth
        // allows: with a count of 0 a reader would expect 16 entries at 4 bits and 256 at 8 bits,
        // and would look for them past the five stored here.
        const int colours = bpp == 1 ? 2 : 5;
        h.biClrUsed = static_cast<DWORD>(colours);
        for (int i = 0; i < colours; ++i) {
            const uint32_t c = bpp == 1 ? (i == 0 ? 0x00000000 : 0x00FFFFFF) : kPalette[i];
            // A colour table entry is stored as blue, green, red and a zero byte, which is the low
            // byte of 0x00RRGGBB first. Red, 0x00FF0000, becomes 0, 0, 255, 0.
            table.insert(table.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                                       static_cast<uint8_t>(c >> 16), 0});
        }
    } else if (compression == BI_BITFIELDS) {
        // Masks stand in the order red, green, blue, directly behind the 40-byte header: 5-6-5 for
        // 16 bits, plain 8-8-8 for 32 bits.
        const uint32_t masks[3] = {bpp == 16 ? 0xF800u : 0x00FF0000u, bpp == 16 ? 0x07E0u : 0x0000FF00u,
                                   bpp == 16 ? 0x001Fu : 0x000000FFu};
        table.resize(12);
        std::memcpy(table.data(), masks, 12);
    }
    // BITMAPINFO itself contains one colour entry, so at least four bytes follow the header even
    // when the format has no table. Without them the pointer from info() would refer to a
    // structure reaching past the buffer.
    d.header.resize(sizeof h + std::max<size_t>(table.size(), 4));
    std::memcpy(d.header.data(), &h, sizeof h);
    if (!table.empty()) std::memcpy(d.header.data() + sizeof h, table.data(), table.size());
    // Rows are padded to a multiple of four bytes. With three pixels, 1, 4 and 8 bits take 4
    // bytes, 16 bits take 8 (48 bits rounded up to 64), and 24 and 32 bits both take 12.
    const size_t stride = (kW * bpp + 31) / 32 * 4;
    d.bits.assign(stride * kH, 0);
    for (int y = 0; y < kH; ++y) {
        // Bottom-up storage starts with the lowest picture row, so with two rows picture row 0
        // lands in the second stored row.
        uint8_t* row = d.bits.data() + (topDown ? y : kH - 1 - y) * stride;
        for (int x = 0; x < kW; ++x) {
            // One bit cannot hold red, green or blue. They are stored as black here, and Expected
            // makes the same reduction, so the two must change together.
            const uint32_t p = bpp == 1 ? (kPicture[y][x] == 0x00FFFFFF ? 0x00FFFFFF : 0) : kPicture[y][x];
            const uint8_t r = p >> 16, g = p >> 8, b = p;
            int index = 0;
            for (int i = 0; i < 5; ++i)
                if (kPalette[i] == p) index = i;
            switch (bpp) {
                // The leftmost pixel is the highest bit. The lower picture row, white, black, red,
                // gives 1, 0, 0 and so the byte 0x80.
                case 1: row[x / 8] |= static_cast<uint8_t>((p != 0 ? 1 : 0) << (7 - x % 8)); break;
                // The even pixel takes the high half of the byte. The upper picture row has
                // indexes 1, 2, 3 and is stored as 0x12, 0x30.
                case 4: row[x / 2] |= static_cast<uint8_t>(index << (x % 2 == 0 ? 4 : 0)); break;
                case 8: row[x] = static_cast<uint8_t>(index); break;
                case 16: {
                    // Without masks a 16-bit pixel is 5-5-5 with the top bit clear, so red is
                    // 0x7C00; with the masks above it is 5-6-5 and red is 0xF800. Mixing up the
                    // two layouts would show as wrong colours in the tests.
                    const uint16_t v = compression == BI_BITFIELDS
                                           ? static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3))
                                           : static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
                    std::memcpy(row + x * 2, &v, 2);
                    break;
                }
                case 24: row[x * 3] = b, row[x * 3 + 1] = g, row[x * 3 + 2] = r; break;
                case 32: std::memcpy(row + x * 4, &p, 4); break;
            }
        }
    }
    return d;
}

// The colour a format gives back: the 1-bit fixture is black and white.
uint32_t Expected(uint32_t p, WORD bpp) {
    if (bpp == 1) return p == 0x00FFFFFF ? p : 0;
    return p;  // the fixture uses 0 and 255 only, which every format keeps
}

// Draws each format one to one and compares whole 32-bit pixels. The fill of 0x77 bytes is in none
// of the expected values, so a pixel that was skipped shows up, and so does a fourth byte that was
// not written as zero.
TEST(GdiDib, EverySourceFormatInBothRowOrders) {
    struct Format {
        WORD bpp;
        DWORD compression;
    };
    const Format formats[] = {{1, BI_RGB}, {4, BI_RGB}, {8, BI_RGB}, {16, BI_RGB}, {16, BI_BITFIELDS},
                              {24, BI_RGB}, {32, BI_RGB}, {32, BI_BITFIELDS}};
    for (const Format& f : formats) {
        for (bool topDown : {false, true}) {
            const Dib dib = Make(f.bpp, f.compression, topDown);
            Surface d(kW, kH);
            d.Fill(0x77777777);
            ASSERT_EQ(StretchDIBits(d.dc(), 0, 0, kW, kH, 0, 0, kW, kH, dib.bits.data(), dib.info(),
                                    DIB_RGB_COLORS, SRCCOPY),
                      kH)
                << f.bpp << " bits, compression " << f.compression << (topDown ? " top-down" : " bottom-up");
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    EXPECT_EQ(d.at(x, y), Expected(kPicture[y][x], f.bpp))
                        << f.bpp << " bits " << f.compression << (topDown ? " top-down" : " bottom-up") << " at " << x
                        << "," << y;
        }
    }
}

// A run is a pair of count and index; the pair 0, 0 ends a row and 0, 1 ends the picture. The
// fixture header is reused with its five-colour table, and only the compression, the size and the
// bits change.
TEST(GdiDib, RunLengthRowsGoThroughTheBmpReader) {
    Dib dib = Make(8, BI_RGB, false);
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.header.data(), sizeof h);
    h.biCompression = 1;  // RLE8: bottom row first
    // Bottom row: white, black, red (indexes 4, 0, 1); top row: red, green, blue.
    dib.bits = {1, 4, 1, 0, 1, 1, 0, 0, 1, 1, 1, 2, 1, 3, 0, 1};
    // The length of run-length data does not follow from width and height, so the header has to
    // state it: 16 bytes here.
    h.biSizeImage = static_cast<DWORD>(dib.bits.size());
    std::memcpy(dib.header.data(), &h, sizeof h);
    Surface d(kW, kH);
    ASSERT_EQ(StretchDIBits(d.dc(), 0, 0, kW, kH, 0, 0, kW, kH, dib.bits.data(), dib.info(), DIB_RGB_COLORS,
                            SRCCOPY),
              kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) EXPECT_EQ(d.at(x, y), kPicture[y][x]) << x << "," << y;
}

// A tiny input may declare an enormous picture. The declared 32768 x 4200 is 137,625,600 pixels,
// so even one byte for each would be far over the 1 MiB bound checked below. The size has to be
// refused from the header, before any buffer for the picture is made.
TEST(GdiDib, RunLengthHeaderOfAHugePictureTakesNoMemory) {
    if (!testing_alloc::LargestAllocation::Available()) GTEST_SKIP() << "needs the address sanitizer's hooks";
    // 18 bytes of runs declaring 32768 x 4200 pixels, just past the pixel limit.
    Dib dib = Make(8, BI_RGB, false);
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.header.data(), sizeof h);
    h.biCompression = 1;
    h.biWidth = 32768;
    h.biHeight = 4200;
    dib.bits = {4, 1, 0, 0, 4, 2, 0, 0, 4, 3, 0, 0, 4, 4, 0, 0, 0, 1};
    h.biSizeImage = static_cast<DWORD>(dib.bits.size());
    std::memcpy(dib.header.data(), &h, sizeof h);
    Surface d(2, 2);
    d.Fill(5);
    // The watch is created after the DIB and the surface, just ahead of the two calls it is meant
    // to measure.
    testing_alloc::LargestAllocation watch;
    EXPECT_EQ(StretchDIBits(d.dc(), 0, 0, 2, 2, 0, 0, 2, 2, dib.bits.data(), dib.info(), DIB_RGB_COLORS, SRCCOPY),
              0);
    // The device path is given all 4200 scan lines, so the same header is tried through the second
    // entry point as well.
    EXPECT_EQ(SetDIBitsToDevice(d.dc(), 0, 0, 2, 2, 0, 0, 0, 4200, dib.bits.data(), dib.info(), DIB_RGB_COLORS), 0);
    EXPECT_LT(watch.Bytes(), size_t{1} << 20);
    EXPECT_EQ(d.Pixels(), std::vector<uint32_t>(4, 5));
}

// Reads a bitmap out in two depths and both row orders, then writes the 32-bit rows into a second
// surface and compares. The one header is reused throughout, so each step depends on the fields
// left by the step before.
TEST(GdiDib, GetDIBitsQueryAndRowsAndSetDIBits) {
    Surface s(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) s.at(x, y) = kPicture[y][x];
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // With no buffer and a bit count of 0 the call fills in the header and copies no rows. The
    // header size must be set beforehand, since it tells the callee which structure it was given.
    ASSERT_EQ(GetDIBits(s.dc(), s.bitmap(), 0, 0, nullptr, &info, DIB_RGB_COLORS), kH);
    EXPECT_EQ(info.bmiHeader.biBitCount, 32);
    EXPECT_EQ(info.bmiHeader.biCompression, BI_RGB);
    EXPECT_EQ(info.bmiHeader.biWidth, kW);
    EXPECT_EQ(info.bmiHeader.biHeight, kH);
    EXPECT_EQ(info.bmiHeader.biSizeImage, static_cast<DWORD>(kW * kH * 4));

    // Bottom-up rows: scan line 0 is the bottom row.
    std::vector<uint32_t> rows(kW * kH);
    // Ten lines are asked for and the bitmap has two; the answer is the number copied, so a caller
    // can tell how much of the buffer is filled.
    ASSERT_EQ(GetDIBits(s.dc(), s.bitmap(), 0, 10, rows.data(), &info, DIB_RGB_COLORS), kH);  // clamped
    EXPECT_EQ(rows[0], kPicture[1][0]);
    EXPECT_EQ(rows[kW], kPicture[0][0]);
    // 24-bit rows, top-down.
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biHeight = -kH;
    // Nine bytes of colour in a row are padded to 12.
    std::vector<uint8_t> bgr(12 * kH);
    ASSERT_EQ(GetDIBits(s.dc(), s.bitmap(), 1, 1, bgr.data(), &info, DIB_RGB_COLORS), 1);
    EXPECT_EQ(bgr[0], 0xFF);  // second row starts white
    EXPECT_EQ(bgr[3], 0x00);

    // Back in through SetDIBits, one scan line at a time.
    Surface t(kW, kH);
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biHeight = kH;
    ASSERT_EQ(SetDIBits(t.dc(), t.bitmap(), 0, 1, rows.data(), &info, DIB_RGB_COLORS), 1);
    ASSERT_EQ(SetDIBits(t.dc(), t.bitmap(), 1, 1, rows.data() + kW, &info, DIB_RGB_COLORS), 1);
    EXPECT_EQ(t.Pixels(), s.Pixels());
    EXPECT_EQ(SetDIBits(t.dc(), t.bitmap(), 2, 1, rows.data(), &info, DIB_RGB_COLORS), 0);
}

TEST(GdiDib, OneScanLineToTheDevice) {
    const Dib dib = Make(32, BI_RGB, false);
    Surface d(kW, kH);
    d.Fill(0);
    // Scan line 1 of a bottom-up DIB is the top picture row; its bits alone are passed.
    const uint8_t* topRow = dib.bits.data() + kW * 4;
    // The header still describes the full two-row picture while the pointer starts at the first
    // passed line, 12 bytes in. The line lands on destination row 1, and row 0 must keep its fill.
    ASSERT_EQ(SetDIBitsToDevice(d.dc(), 0, 1, kW, 1, 0, 0, 1, 1, topRow, dib.info(), DIB_RGB_COLORS), 1);
    for (int x = 0; x < kW; ++x) {
        EXPECT_EQ(d.at(x, 0), 0u);
        EXPECT_EQ(d.at(x, 1), kPicture[0][x]);
    }
}

// Uses one buffer for two formats in turn: first 5-6-5 pixels with the masks inside the header,
// then a 1-bit picture with its colours behind the header.
TEST(GdiDib, LongerHeadersKeepTheirMasksAndColourTable) {
    // A 108-byte header holds its bit masks in its own fields; the colour
    // table of a palette picture starts where the header ends.
    struct {
        BITMAPINFOHEADER h;
        uint32_t masks[4];
        uint8_t rest[52];
        uint32_t colours[2];
    } info{};
    // The layout is the point of the test: 40 bytes of basic header, 16 of masks and 52 of other
    // fields make 108, then two colours of 4 bytes. Padding between the members would move the
    // colours away from where the header ends.
    static_assert(sizeof info == 108 + 8);
    info.h.biSize = 108;
    info.h.biWidth = 2;
    info.h.biHeight = -1;
    info.h.biPlanes = 1;
    info.h.biBitCount = 16;
    info.h.biCompression = BI_BITFIELDS;
    info.masks[0] = 0xF800;  // 5-6-5
    info.masks[1] = 0x07E0;
    info.masks[2] = 0x001F;
    const uint16_t pixels[2] = {0xF800, 0x07E0};  // red, green
    Surface d(2, 1);
    d.Fill(0);
    ASSERT_EQ(SetDIBitsToDevice(d.dc(), 0, 0, 2, 1, 0, 0, 0, 1, pixels, reinterpret_cast<const BITMAPINFO*>(&info),
                                DIB_RGB_COLORS),
              1);
    EXPECT_EQ(d.at(0, 0), 0x00FF0000u);
    EXPECT_EQ(d.at(1, 0), 0x0000FF00u);

    // The old masks stay in place on purpose of the check: a reader that looked for colours at
    // byte 40 instead of 108 would take 0xF800 and 0x07E0 for the two entries, and the pixels
    // below would not be blue and white.
    info.h.biBitCount = 1;
    info.h.biCompression = BI_RGB;
    info.h.biClrUsed = 2;
    info.colours[0] = 0x000000FF;  // blue
    info.colours[1] = 0x00FFFFFF;
    // On a little-endian machine 0x40 is the first byte, binary 01000000, so the pixels are 0 and
    // 1. The four-byte integer also supplies the whole padded row.
    const uint32_t bits = 0x40;  // first pixel 0, second 1
    ASSERT_EQ(SetDIBitsToDevice(d.dc(), 0, 0, 2, 1, 0, 0, 0, 1, &bits, reinterpret_cast<const BITMAPINFO*>(&info),
                                DIB_RGB_COLORS),
              1);
    EXPECT_EQ(d.at(0, 0), 0x000000FFu);
    EXPECT_EQ(d.at(1, 0), 0x00FFFFFFu);
}

// Each case spoils one thing in an otherwise good 24-bit DIB, so the refusal can be put down to
// that field. The surface is compared once at the end, which covers all the calls before it.
TEST(GdiDib, AbsurdHeadersAreRefused) {
    Surface d(2, 2);
    d.Fill(5);
    Dib dib = Make(24, BI_RGB, false);
    auto tweak = [&](auto change) {
        // The change is made to a copy, so one case does not leak into the next.
        Dib copy = dib;
        BITMAPINFOHEADER h;
        std::memcpy(&h, copy.header.data(), sizeof h);
        change(h);
        std::memcpy(copy.header.data(), &h, sizeof h);
        return StretchDIBits(d.dc(), 0, 0, 2, 2, 0, 0, 2, 2, copy.bits.data(), copy.info(), DIB_RGB_COLORS,
                             SRCCOPY);
    };
    // 12 is smaller than the 40-byte header the other fields are read from.
    EXPECT_EQ(tweak([](BITMAPINFOHEADER& h) { h.biSize = 12; }), 0);
    EXPECT_EQ(tweak([](BITMAPINFOHEADER& h) { h.biBitCount = 7; }), 0);
    EXPECT_EQ(tweak([](BITMAPINFOHEADER& h) { h.biWidth = 0; }), 0);
    // At 24 bits this width needs 3 x 2^30 bytes for a row, more than a signed 32-bit number
    // holds.
    EXPECT_EQ(tweak([](BITMAPINFOHEADER& h) { h.biWidth = 1 << 30; }), 0);
    // A negative height is negated to get the row count, and this value has no positive
    // counterpart in 32 bits.
    EXPECT_EQ(tweak([](BITMAPINFOHEADER& h) { h.biHeight = INT32_MIN; }), 0);
    EXPECT_EQ(tweak([](BITMAPINFOHEADER& h) { h.biPlanes = 3; }), 0);
    EXPECT_EQ(tweak([](BITMAPINFOHEADER& h) { h.biCompression = 9; }), 0);
    // The table would take 400,000 bytes, while the buffer holds four bytes behind the header.
    EXPECT_EQ(tweak([](BITMAPINFOHEADER& h) { h.biClrUsed = 100000; }), 0);
    EXPECT_EQ(StretchDIBits(d.dc(), 0, 0, 2, 2, 0, 0, 2, 2, nullptr, dib.info(), DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(StretchDIBits(d.dc(), 0, 0, 2, 2, 0, 0, 2, 2, dib.bits.data(), nullptr, DIB_RGB_COLORS, SRCCOPY), 0);
    // Columns 2 and 3 are asked for from a picture three wide. Column 2 exists, yet the call is
    // refused as a whole instead of being cut down to it.
    EXPECT_EQ(StretchDIBits(d.dc(), 0, 0, 2, 2, 2, 0, 2, 2, dib.bits.data(), dib.info(), DIB_RGB_COLORS, SRCCOPY),
              0);  // source off the picture
    EXPECT_EQ(d.Pixels(), std::vector<uint32_t>(4, 5));
}


// Takes a section both ways: bytes written through the pointer must blit out as the right colours,
// and colours blitted in must produce the bytes Make would have written. Together they tie the
// reader and the writer of each format to the same layout.
TEST(GdiDib, SectionsOfEveryDepthDrawAndAreDrawnInto) {
    struct Format {
        WORD bpp;
        DWORD compression;
    };
    const Format formats[] = {{1, BI_RGB},  {4, BI_RGB},  {8, BI_RGB},        {16, BI_RGB},
                              {16, BI_BITFIELDS}, {24, BI_RGB}, {32, BI_BITFIELDS}};
    for (const Format& f : formats) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(::testing::Message() << f.bpp << " bits, compression " << f.compression
                                              << (topDown ? " top-down" : " bottom-up"));
            const Dib dib = Make(f.bpp, f.compression, topDown);
            void* bits = nullptr;
            HBITMAP section = CreateDIBSection(nullptr, dib.info(), DIB_RGB_COLORS, &bits, nullptr, 0);
            ASSERT_NE(section, nullptr);
            ASSERT_NE(bits, nullptr);
            BITMAP bm{};
            ASSERT_EQ(GetObject(section, sizeof bm, &bm), static_cast<int>(sizeof bm));
            EXPECT_EQ(bm.bmBitsPixel, f.bpp);
            EXPECT_EQ(bm.bmBits, bits);
            // Width in bytes times rows equals the size Make computed, so the section pads its
            // rows the same way and the plain memcpy below is in bounds.
            EXPECT_EQ(static_cast<size_t>(bm.bmWidthBytes) * kH, dib.bits.size());
            std::memcpy(bits, dib.bits.data(), dib.bits.size());
            HDC dc = CreateCompatibleDC(nullptr);
            HGDIOBJ old = SelectObject(dc, section);
            // A memory context reports the depth of the bitmap selected into it, not that of the
            // screen.
            EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), f.bpp);

            // Read: the section's pixels blit out as their colours.
            Surface out(kW, kH);
            ASSERT_EQ(BitBlt(out.dc(), 0, 0, kW, kH, dc, 0, 0, SRCCOPY), TRUE);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) EXPECT_EQ(out.at(x, y), Expected(kPicture[y][x], f.bpp)) << x << "," << y;

            // Written: blitting the picture in gives the DIB's own bytes.
            std::memset(bits, 0, dib.bits.size());
            Surface in(kW, kH);
            // The source is reduced to what the depth can store, so the 1-bit case does not depend
            // on how colours are turned into black or white.
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) in.at(x, y) = Expected(kPicture[y][x], f.bpp);
            ASSERT_EQ(BitBlt(dc, 0, 0, kW, kH, in.dc(), 0, 0, SRCCOPY), TRUE);
            // The comparison includes the padding at the end of each row, which was cleared above
            // and is zero in Make's output. A blit that wrote into the padding would fail here.
            EXPECT_EQ(std::memcmp(bits, dib.bits.data(), dib.bits.size()), 0);

            // Rows out through GetDIBits as 32-bit colours.
            BITMAPINFO query{};
            query.bmiHeader = {sizeof(BITMAPINFOHEADER), kW, -kH, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
            std::vector<uint32_t> rows(kW * kH);
            if (f.bpp != 1) {
                ASSERT_EQ(GetDIBits(dc, section, 0, kH, rows.data(), &query, DIB_RGB_COLORS), kH);
                // The query has a negative height, so the first pixel after kW entries belongs to
                // the second picture row.
                EXPECT_EQ(rows[kW], Expected(kPicture[1][0], f.bpp));
            }
            // The section has to leave the context before it can be deleted, which is why the old
            // bitmap goes back first.
            SelectObject(dc, old);
            DeleteDC(dc);
            EXPECT_EQ(DeleteObject(section), TRUE);
        }
    }
}

TEST(GdiDib, PaletteSectionsTakeTheNearestColourAndBlend) {
    Dib dib = Make(8, BI_RGB, true);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, dib.info(), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, section);
    // The answer is the colour really stored, not the one asked for. In squared distance (200, 30,
    // 20) is 4,325 from red and 41,300 from black, so red, index 1, is taken.
    EXPECT_EQ(SetPixel(dc, 0, 0, RGB(200, 30, 20)), RGB(255, 0, 0));  // nearest palette entry: red
    // The DIB is top-down, so byte 0 is pixel (0, 0) and the index can be read there directly.
    EXPECT_EQ(static_cast<uint8_t*>(bits)[0], 1);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(section);

    // A 24-bit section takes an alpha blend.
    Dib rgb = Make(24, BI_RGB, true);
    section = CreateDIBSection(nullptr, rgb.info(), DIB_RGB_COLORS, &bits, nullptr, 0);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, section);
    Surface white(kW, kH);
    white.Fill(0xFFFFFFFF);
    // The source has no alpha of its own in use; the constant 128 of 255 weighs white against the
    // section's untouched black pixels: 255 x 128 / 255 = 128 in each channel.
    ASSERT_EQ(AlphaBlend(dc, 0, 0, kW, kH, white.dc(), 0, 0, kW, kH, BLENDFUNCTION{AC_SRC_OVER, 0, 128, 0}), TRUE);
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(128, 128, 128));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(section);
}

// Refused sections must leave nothing behind: a null handle, a cleared bits pointer, and the same
// object count as before.
TEST(GdiDib, SectionHeadersOutsideTheFormatsAreRefused) {
    const size_t before = LiveObjectCount();
    auto make = [](WORD bpp, DWORD compression, auto change) {
        Dib dib = Make(bpp, compression, false);
        BITMAPINFOHEADER h;
        std::memcpy(&h, dib.header.data(), sizeof h);
        // Space for 256 entries is made behind the header, so a case can write masks there
        // whatever table the format started with.
        dib.header.resize(sizeof h + 256 * 4);
        change(h, reinterpret_cast<uint32_t*>(dib.header.data() + sizeof h));
        std::memcpy(dib.header.data(), &h, sizeof h);
        // A non-null start value shows that the failing call itself clears the pointer; starting
        // from null would prove nothing.
        void* bits = reinterpret_cast<void*>(1);
        HBITMAP b = CreateDIBSection(nullptr, dib.info(), DIB_RGB_COLORS, &bits, nullptr, 0);
        EXPECT_EQ(bits, nullptr);
        return b;
    };
    // Eight bits can address 256 colours, so a table of 300 does not fit the format.
    EXPECT_EQ(make(8, BI_RGB, [](BITMAPINFOHEADER& h, uint32_t*) { h.biClrUsed = 300; }), nullptr);
    EXPECT_EQ(make(8, BI_RGB, [](BITMAPINFOHEADER& h, uint32_t*) { h.biBitCount = 2; }), nullptr);
    EXPECT_EQ(make(24, BI_RGB, [](BITMAPINFOHEADER& h, uint32_t*) { h.biCompression = BI_BITFIELDS; }), nullptr);
    // Red and blue trade places here. The masks are whole and do not overlap, but this order is
    // outside the accepted 32-bit layout.
    EXPECT_EQ(make(32, BI_BITFIELDS, [](BITMAPINFOHEADER&, uint32_t* m) { m[0] = 0xFF, m[2] = 0xFF0000; }), nullptr);
    // 0xF0F0 has a gap in it, so the channel is not one run of bits; it also overlaps the green
    // mask 0x07E0.
    EXPECT_EQ(make(16, BI_BITFIELDS, [](BITMAPINFOHEADER&, uint32_t* m) { m[0] = 0xF0F0; }), nullptr);
    EXPECT_EQ(make(16, BI_BITFIELDS, [](BITMAPINFOHEADER&, uint32_t* m) { m[1] = 0; }), nullptr);
    EXPECT_EQ(make(8, BI_RGB, [](BITMAPINFOHEADER& h, uint32_t*) { h.biWidth = -3; }), nullptr);
    EXPECT_EQ(LiveObjectCount(), before);
}

// The device bitmap takes its size from the header but has the screen's 32 bits, not the 8 of the
// source. The palette colours are resolved while it is made.
TEST(GdiDib, DeviceBitmapsFromDibs) {
    const Dib dib = Make(8, BI_RGB, false);
    HDC screen = GetScreenDC();
    HBITMAP b = CreateDIBitmap(screen, &dib.info()->bmiHeader, CBM_INIT, dib.bits.data(), dib.info(), DIB_RGB_COLORS);
    ASSERT_NE(b, nullptr);
    BITMAP bm{};
    GetObject(b, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, b);
    // GetPixel answers with red in the low byte, while the fixture has red in the high one, so
    // ToColor converts before the comparison.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) EXPECT_EQ(GetPixel(dc, x, y), ToColor(kPicture[y][x])) << x << "," << y;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(b);
    // Without CBM_INIT the header alone is enough, and bits and colour information may be null.
    // With the flag, null bits make the call fail, as the next case shows.
    HBITMAP blank = CreateDIBitmap(screen, &dib.info()->bmiHeader, 0, nullptr, nullptr, DIB_RGB_COLORS);
    EXPECT_NE(blank, nullptr);
    DeleteObject(blank);
    EXPECT_EQ(CreateDIBitmap(screen, &dib.info()->bmiHeader, CBM_INIT, nullptr, dib.info(), DIB_RGB_COLORS), nullptr);
    EXPECT_EQ(CreateDIBitmap(screen, nullptr, 0, nullptr, nullptr, DIB_RGB_COLORS), nullptr);
}

// A resource is a packed DIB: header, colour table and rows in one block. The test plays the
// finder, with one good resource, one cut short and one missing.
TEST(GdiDib, LoadBitmapAsksTheResourceFinder) {
    EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(101)), nullptr);  // no finder: no resources
    const Dib dib = Make(4, BI_RGB, false);
    // The table is cut to exactly five entries because the rows must begin where the declared
    // colours end: 40 + 20 = 60 bytes, then two rows of 4, 68 in all.
    std::vector<uint8_t> packed(dib.header.begin(), dib.header.begin() + sizeof(BITMAPINFOHEADER) + 5 * 4);
    packed.insert(packed.end(), dib.bits.begin(), dib.bits.end());
    SetBitmapResourceFinder([&](HINSTANCE, const char* name, std::vector<uint8_t>& out) {
        // MAKEINTRESOURCE carries the number in the pointer value itself, so the name is compared
        // as an integer and must not be read as text.
        const auto id = reinterpret_cast<uintptr_t>(name);
        if (id == 101) out = packed;
        else if (id == 102) out.assign(packed.begin(), packed.end() - 1);  // one byte short
        else return false;
        return true;
    });
    ASSERT_TRUE(GetBitmapResourceFinder());  // handed out to other loaders
    HBITMAP b = LoadBitmap(nullptr, MAKEINTRESOURCE(101));
    ASSERT_NE(b, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    // The source has 4 bits a pixel; the loaded bitmap has 32.
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) EXPECT_EQ(GetPixel(dc, x, y), ToColor(kPicture[y][x])) << x << "," << y;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(b);
    // With 67 of 68 bytes the last row is incomplete, and the loader refuses the resource rather
    // than reading past it.
    EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(102)), nullptr);
    EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(103)), nullptr);
    EXPECT_EQ(LoadBitmap(nullptr, nullptr), nullptr);
    // The finder refers to the local packed vector by reference, so it has to be removed before
    // this test returns.
    SetBitmapResourceFinder(nullptr);
    EXPECT_FALSE(GetBitmapResourceFinder());
}

// Separates three kinds of context: the shared screen one, an information context that answers
// questions but has no pixels, and a display context that draws on the screen and is owned by its
// creator.
TEST(GdiDib, ScreenWindowAndInformationContexts) {
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(screen, GetScreenDC());
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    // A made-up handle that is not null is enough, as window contexts are refused here.
    auto window = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
    EXPECT_EQ(GetDC(window), nullptr);  // windows here have no pixels
    EXPECT_EQ(GetWindowDC(window), nullptr);
    EXPECT_EQ(ReleaseDC(window, screen), 0);

    HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(ic, nullptr);
    EXPECT_EQ(GetDeviceCaps(ic, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(ic, HORZRES), GetDeviceCaps(screen, HORZRES));
    EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSY), 96);
    TEXTMETRIC tm{};
    EXPECT_EQ(GetTextMetrics(ic, &tm), TRUE);
    HBITMAP b = CreateCompatibleBitmap(ic, 2, 2);
    EXPECT_EQ(SelectObject(ic, b), nullptr);  // holds no bitmap
    EXPECT_EQ(SetPixel(ic, 0, 0, 0), CLR_INVALID);
    DeleteObject(b);
    EXPECT_EQ(DeleteDC(ic), TRUE);
    EXPECT_EQ(CreateIC("WINSPOOL", "printer", nullptr, nullptr), nullptr);

    // A display context draws on the screen and goes again.
    HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(SetPixel(display, 3, 4, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(screen, 3, 4), RGB(1, 2, 3));
    // Deleting the display context must not take the screen's pixels with it; the next line still
    // draws through the shared context.
    EXPECT_EQ(DeleteDC(display), TRUE);
    EXPECT_EQ(SetPixel(screen, 3, 4, RGB(4, 5, 6)), RGB(4, 5, 6));
    EXPECT_EQ(CreateDC("WINSPOOL", nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateIC(nullptr, nullptr, nullptr, nullptr), nullptr);
}

}  // namespace
}  // namespace plat::gdi

namespace plat::gdi {
namespace {

// LOGPALETTE has room for one entry, so the struct places two more directly behind it to make
// three in a row.
TEST(GdiPalette, LogicalPalettesHoldTheirEntries) {
    struct {
        LOGPALETTE head;
        PALETTEENTRY more[2];
    } three{{0x300, 3, {{255, 0, 0, 0}}}, {{0, 255, 0, 0}, {0, 0, 255, 0}}};
    HPALETTE palette = CreatePalette(&three.head);
    ASSERT_NE(palette, nullptr);
    // A null array asks for the number of entries.
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 3u);
    PALETTEENTRY got[3]{};
    // Five are asked for from index 1, and two remain, so the third element of the array is not
    // filled.
    EXPECT_EQ(GetPaletteEntries(palette, 1, 5, got), 2u);
    EXPECT_EQ(got[0].peGreen, 255);
    EXPECT_EQ(got[1].peBlue, 255);
    Surface s(1, 1);
    HPALETTE old = SelectPalette(s.dc(), palette, FALSE);
    EXPECT_EQ(old, GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(RealizePalette(s.dc()), 0u);  // true colour: nothing to map
    // The palette is in use by the context, so deletion is refused; once the old one is selected
    // back, the same call succeeds.
    EXPECT_EQ(DeleteObject(palette), FALSE);  // selected
    EXPECT_EQ(SelectPalette(s.dc(), old, FALSE), palette);
    EXPECT_EQ(DeleteObject(palette), TRUE);
    EXPECT_EQ(RealizePalette(nullptr), GDI_ERROR);
    three.head.palNumEntries = 0;
    EXPECT_EQ(CreatePalette(&three.head), nullptr);
    // The count is put back to 3, so that the next refusal can come from the version alone.
    three.head.palNumEntries = 3;
    three.head.palVersion = 0x200;
    EXPECT_EQ(CreatePalette(&three.head), nullptr);
    EXPECT_EQ(GdiFlush(), TRUE);
}

// GetObject answers with the size of the description, which differs by kind. Fonts also show the
// two edge cases: a buffer one byte short gives 0, and a null buffer gives the size needed.
TEST(GdiObjects, DescriptionsOfEveryKind) {
    LOGFONT lf{};
    lf.lfHeight = -13;
    lf.lfItalic = 1;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT font = CreateFontIndirect(&lf);
    ASSERT_NE(font, nullptr);
    LOGFONT back{};
    EXPECT_EQ(GetObject(font, sizeof back, &back), static_cast<int>(sizeof(LOGFONT)));
    EXPECT_STREQ(back.lfFaceName, "Arial");
    EXPECT_EQ(back.lfHeight, -13);
    EXPECT_EQ(back.lfItalic, 1);
    EXPECT_EQ(GetObject(font, sizeof back - 1, &back), 0);
    EXPECT_EQ(GetObject(font, 0, nullptr), static_cast<int>(sizeof(LOGFONT)));

    HPEN pen = CreatePen(PS_DASH, 1, RGB(1, 2, 3));
    LOGPEN lp{};
    EXPECT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof(LOGPEN)));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
    EXPECT_EQ(lp.lopnWidth.x, 1);
    EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));

    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(9, 8, 7));
    LOGBRUSH lb{};
    EXPECT_EQ(GetObject(hatch, sizeof lb, &lb), static_cast<int>(sizeof(LOGBRUSH)));
    EXPECT_EQ(lb.lbStyle, BS_HATCHED);
    EXPECT_EQ(lb.lbHatch, static_cast<uintptr_t>(HS_CROSS));
    EXPECT_EQ(GetObject(GetStockObject(NULL_BRUSH), sizeof lb, &lb), static_cast<int>(sizeof(LOGBRUSH)));
    EXPECT_EQ(lb.lbStyle, BS_NULL);

    WORD entries = 0;
    // A palette is described by its entry count alone, a two-byte number, and not by its colours.
    EXPECT_EQ(GetObject(GetStockObject(DEFAULT_PALETTE), sizeof entries, &entries), 2);
    EXPECT_EQ(entries, 16);
    EXPECT_EQ(GetObject(nullptr, sizeof lb, &lb), 0);
    DeleteObject(font);
    DeleteObject(pen);
    DeleteObject(hatch);
}


// The same DIB with its colour table as indexes into a palette.
Dib WithPaletteIndexes(const Dib& dib, const std::vector<uint16_t>& indexes) {
    Dib d = dib;
    // Indexes take two bytes each where colours took four, so five of them end the header at 50
    // bytes. The lower bound of four keeps a whole BITMAPINFO in the buffer. Rows and colour count
    // are carried over unchanged.
    const size_t size = sizeof(BITMAPINFOHEADER) + std::max<size_t>(indexes.size() * 2, 4);
    d.header.assign(size, 0);
    std::memcpy(d.header.data(), dib.header.data(), sizeof(BITMAPINFOHEADER));
    std::memcpy(d.header.data() + sizeof(BITMAPINFOHEADER), indexes.data(), indexes.size() * 2);
    return d;
}

TEST(GdiDib, SetDIBitsToDeviceDrawsAsStretchDIBitsOneToOne) {
    // Every depth, whole and in parts, against the stretch of the same rows.
    struct Part {
        UINT startScan;
        UINT lines;
    };
    const Part parts[] = {{0, kH}, {0, 1}, {1, 1}};
    for (WORD bpp : {WORD{1}, WORD{4}, WORD{8}, WORD{24}}) {
        const Dib dib = Make(bpp, BI_RGB, false);
        const size_t stride = (kW * bpp + 31) / 32 * 4;
        for (const Part& p : parts) {
            Surface a(kW, kH), b(kW, kH);
            a.Fill(0x11111111);
            b.Fill(0x11111111);
            // Bottom-up: scan line 0 is the picture's bottom row.
            const uint8_t* band = dib.bits.data() + p.startScan * stride;
            ASSERT_EQ(SetDIBitsToDevice(a.dc(), 0, 0, kW, kH, 0, 0, p.startScan, p.lines, band, dib.info(),
                                        DIB_RGB_COLORS),
                      static_cast<int>(p.lines));
            // Turns scan lines counted from the bottom into a row counted from the top. One line
            // from scan 0 gives 2 - (0 + 1) = 1, the lower row; from scan 1 it gives 0.
            const int firstRow = kH - static_cast<int>(p.startScan + p.lines);
            // The stretch gets the full bits and picks the same row by its position. It answers
            // with the height of the DIB even when one row is drawn, while the device call above
            // answers with the lines it was passed.
            ASSERT_EQ(StretchDIBits(b.dc(), 0, firstRow, kW, static_cast<int>(p.lines), 0, firstRow, kW,
                                    static_cast<int>(p.lines), dib.bits.data(), dib.info(), DIB_RGB_COLORS, SRCCOPY),
                      kH);
            EXPECT_EQ(a.Pixels(), b.Pixels()) << bpp << " bits from scan " << p.startScan << ", " << p.lines;
        }
    }
}

TEST(GdiDib, PaletteIndexTablesTakeTheSelectedPalettesColours) {
    // A palette whose entries 0..4 are the fixture's colours in another order.
    const uint32_t order[] = {0x00FFFFFF, 0x000000FF, 0x00000000, 0x00FF0000, 0x0000FF00};
    // LOGPALETTE already includes one entry, so five more leave space for six; five are used.
    std::vector<uint8_t> storage(sizeof(LOGPALETTE) + 5 * sizeof(PALETTEENTRY));
    auto* log = reinterpret_cast<LOGPALETTE*>(storage.data());
    log->palVersion = 0x300;
    log->palNumEntries = 5;
    for (int i = 0; i < 5; ++i)
        log->palPalEntry[i] = PALETTEENTRY{static_cast<BYTE>(order[i] >> 16), static_cast<BYTE>(order[i] >> 8),
                                           static_cast<BYTE>(order[i]), 0};
    HPALETTE palette = CreatePalette(log);
    ASSERT_NE(palette, nullptr);
    // The DIB's colour i is kPalette[i]; its index table points at the same colour.
    std::vector<uint16_t> indexes;
    // Looks up each fixture colour in the shuffled palette: black is at 2, red at 3, green at 4,
    // blue at 1 and white at 0, so the table becomes 2, 3, 4, 1, 0. Reading it as colours, or
    // skipping the palette, cannot give the right picture.
    for (uint32_t c : kPalette)
        for (uint16_t k = 0; k < 5; ++k)
            if (order[k] == c) indexes.push_back(k);
    for (WORD bpp : {WORD{4}, WORD{8}}) {
        const Dib byIndex = WithPaletteIndexes(Make(bpp, BI_RGB, true), indexes);
        Surface d(kW, kH);
        d.Fill(0x77777777);
        // The indexes are resolved through the palette selected in the destination context, so it
        // must be selected before the draw.
        HPALETTE old = SelectPalette(d.dc(), palette, FALSE);
        ASSERT_EQ(StretchDIBits(d.dc(), 0, 0, kW, kH, 0, 0, kW, kH, byIndex.bits.data(), byIndex.info(), DIB_PAL_COLORS,
                                SRCCOPY),
                  kH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) EXPECT_EQ(d.at(x, y), kPicture[y][x]) << bpp << " bits at " << x << "," << y;
        Surface e(kW, kH);
        SelectPalette(e.dc(), palette, FALSE);
        ASSERT_EQ(SetDIBitsToDevice(e.dc(), 0, 0, kW, kH, 0, 0, 0, kH, byIndex.bits.data(), byIndex.info(),
                                    DIB_PAL_COLORS),
                  kH);
        EXPECT_EQ(e.Pixels(), d.Pixels());
        HBITMAP made = CreateDIBitmap(d.dc(), &byIndex.info()->bmiHeader, CBM_INIT, byIndex.bits.data(),
                                      byIndex.info(), DIB_PAL_COLORS);
        ASSERT_NE(made, nullptr);
        DeleteObject(made);
        SelectPalette(d.dc(), old, FALSE);
    }
    // An index past the palette takes entry 0 (white here), never a read beyond it.
    const Dib far = WithPaletteIndexes(Make(8, BI_RGB, true), {400, 400, 400, 400, 400});
    Surface f(kW, kH);
    SelectPalette(f.dc(), palette, FALSE);
    ASSERT_EQ(StretchDIBits(f.dc(), 0, 0, kW, kH, 0, 0, kW, kH, far.bits.data(), far.info(), DIB_PAL_COLORS, SRCCOPY),
              kH);
    // All five table entries are 400, so whatever index a pixel has, it ends at entry 0 of the
    // palette.
    for (uint32_t v : f.Pixels()) EXPECT_EQ(v, 0x00FFFFFFu);
    // Without a palette of its own a context answers with the default one:
    // its entry 0 is black.
    Surface g(kW, kH);
    g.Fill(0x77777777);
    ASSERT_EQ(StretchDIBits(g.dc(), 0, 0, kW, kH, 0, 0, kW, kH, far.bits.data(), far.info(), DIB_PAL_COLORS, SRCCOPY),
              kH);
    EXPECT_EQ(g.at(0, 0), 0u);
    // 7 is neither of the two ways to read a colour table, and the draw is refused.
    EXPECT_EQ(StretchDIBits(g.dc(), 0, 0, kW, kH, 0, 0, kW, kH, far.bits.data(), far.info(), 7, SRCCOPY), 0);
    DeleteObject(palette);
}

TEST(GdiDib, AndStretchFromATwentyFourBitDib) {
    const Dib dib = Make(24, BI_RGB, true);
    Surface d(kW, kH);
    d.Fill(0x00F0F0F0);
    ASSERT_EQ(StretchDIBits(d.dc(), 0, 0, kW, kH, 0, 0, kW, kH, dib.bits.data(), dib.info(), DIB_RGB_COLORS, SRCAND),
              kH);
    // Each channel keeps its high four bits where the picture has 255, so red becomes 0x00F00000.
    // The fourth byte is masked off and left out of the comparison.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) EXPECT_EQ(d.at(x, y) & 0xFFFFFF, kPicture[y][x] & 0x00F0F0F0u);
}

// 24-bit rows of any bytes, padded to four bytes, in both row orders: blue, green and
// red with a zero fourth byte, drawn one to one and stretched.
TEST(GdiDib, TwentyFourBitRowsOfAnyWidth) {
    // The widths cover every padding length: 8 needs none, 1, 5 and 33 need one byte, 2 needs two
    // and 3 needs three.
    for (int width : {1, 2, 3, 5, 8, 33}) {
        for (bool topDown : {false, true}) {
            const int height = 3;
            const size_t stride = (size_t(width) * 3 + 3) / 4 * 4;
            std::vector<uint8_t> bits(stride * height);
            uint32_t seed = uint32_t(width);
            // The seed comes from the width, so a failure repeats exactly. Padding bytes get noise
            // as well, so a reader that took them for colour would produce wrong pixels.
            for (uint8_t& b : bits) b = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
            BITMAPINFO info{};
            info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, topDown ? -height : height, 1, 24,
                                              BI_RGB, 0, 0, 0, 0, 0};
            auto expected = [&](int x, int y) {
                const uint8_t* p = bits.data() + (topDown ? y : height - 1 - y) * stride + 3 * size_t(x);
                return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
            };
            Surface d(width, height);
            d.Fill(0x77777777);
            ASSERT_EQ(StretchDIBits(d.dc(), 0, 0, width, height, 0, 0, width, height, bits.data(), &info,
                                    DIB_RGB_COLORS, SRCCOPY),
                      height);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ(d.at(x, y), expected(x, y)) << width << (topDown ? " top-down" : " bottom-up") << " at "
                                                          << x << "," << y;
            Surface twice(2 * width, height);
            ASSERT_EQ(StretchDIBits(twice.dc(), 0, 0, 2 * width, height, 0, 0, width, height, bits.data(), &info,
                                    DIB_RGB_COLORS, SRCCOPY),
                      height);
            // At double width, column 2w - 1 comes from source column w - 1: for a width of 33,
            // column 65 shows column 32. The last pixel is the one a rounding slip would push off
            // the row.
            EXPECT_EQ(twice.at(2 * width - 1, height - 1), expected(width - 1, height - 1));
        }
    }
}

// The runs are well formed, three pixels of index 1 and three of index 2, so the refusal is due to
// the compression. StretchDIBits does accept such data, as the earlier run-length test shows.
TEST(GdiDib, RunLengthSourcesAreRefusedByTheDevicePath) {
    Dib dib = Make(8, BI_RGB, false);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(dib.header.data());
    h->biCompression = 1;  // RLE8
    const uint8_t runs[] = {3, 1, 0, 0, 3, 2, 0, 1};
    h->biSizeImage = sizeof runs;
    Surface d(kW, kH);
    EXPECT_EQ(SetDIBitsToDevice(d.dc(), 0, 0, kW, kH, 0, 0, 0, kH, runs, dib.info(), DIB_RGB_COLORS), 0);
}

}  // namespace
}  // namespace plat::gdi
