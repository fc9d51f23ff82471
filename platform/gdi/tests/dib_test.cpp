#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/base/tests/largest_allocation.h"
#include "platform/gdi/tests/surface.h"


namespace plat::gdi {
namespace {

using testing::Surface;

// A DIB in memory: header with its colour table or masks, then the rows.
struct Dib {
    std::vector<uint8_t> header;  // BITMAPINFO with what follows it
    std::vector<uint8_t> bits;
    const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(header.data()); }
};

// The fixture picture, top row first, as 0x00RRGGBB pixels.
constexpr int kW = 3;
constexpr int kH = 2;
const uint32_t kPicture[kH][kW] = {{0x00FF0000, 0x0000FF00, 0x000000FF}, {0x00FFFFFF, 0x00000000, 0x00FF0000}};
const uint32_t kPalette[] = {0x00000000, 0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF};

Dib Make(WORD bpp, DWORD compression, bool topDown) {
    Dib d;
    BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), kW, topDown ? -kH : kH, 1, bpp, compression, 0, 0, 0, 0, 0};
    std::vector<uint8_t> table;
    if (bpp <= 8) {
        const int colours = bpp == 1 ? 2 : 5;
        h.biClrUsed = static_cast<DWORD>(colours);
        for (int i = 0; i < colours; ++i) {
            const uint32_t c = bpp == 1 ? (i == 0 ? 0x00000000 : 0x00FFFFFF) : kPalette[i];
            table.insert(table.end(), {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                                       static_cast<uint8_t>(c >> 16), 0});
        }
    } else if (compression == BI_BITFIELDS) {
        const uint32_t masks[3] = {bpp == 16 ? 0xF800u : 0x00FF0000u, bpp == 16 ? 0x07E0u : 0x0000FF00u,
                                   bpp == 16 ? 0x001Fu : 0x000000FFu};
        table.resize(12);
        std::memcpy(table.data(), masks, 12);
    }
    d.header.resize(sizeof h + std::max<size_t>(table.size(), 4));
    std::memcpy(d.header.data(), &h, sizeof h);
    if (!table.empty()) std::memcpy(d.header.data() + sizeof h, table.data(), table.size());
    const size_t stride = (kW * bpp + 31) / 32 * 4;
    d.bits.assign(stride * kH, 0);
    for (int y = 0; y < kH; ++y) {
        uint8_t* row = d.bits.data() + (topDown ? y : kH - 1 - y) * stride;
        for (int x = 0; x < kW; ++x) {
            const uint32_t p = bpp == 1 ? (kPicture[y][x] == 0x00FFFFFF ? 0x00FFFFFF : 0) : kPicture[y][x];
            const uint8_t r = p >> 16, g = p >> 8, b = p;
            int index = 0;
            for (int i = 0; i < 5; ++i)
                if (kPalette[i] == p) index = i;
            switch (bpp) {
                case 1: row[x / 8] |= static_cast<uint8_t>((p != 0 ? 1 : 0) << (7 - x % 8)); break;
                case 4: row[x / 2] |= static_cast<uint8_t>(index << (x % 2 == 0 ? 4 : 0)); break;
                case 8: row[x] = static_cast<uint8_t>(index); break;
                case 16: {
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

TEST(GdiDib, RunLengthRowsGoThroughTheBmpReader) {
    Dib dib = Make(8, BI_RGB, false);
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.header.data(), sizeof h);
    h.biCompression = 1;  // RLE8: bottom row first
    // Bottom row: white, black, red (indexes 4, 0, 1); top row: red, green, blue.
    dib.bits = {1, 4, 1, 0, 1, 1, 0, 0, 1, 1, 1, 2, 1, 3, 0, 1};
    h.biSizeImage = static_cast<DWORD>(dib.bits.size());
    std::memcpy(dib.header.data(), &h, sizeof h);
    Surface d(kW, kH);
    ASSERT_EQ(StretchDIBits(d.dc(), 0, 0, kW, kH, 0, 0, kW, kH, dib.bits.data(), dib.info(), DIB_RGB_COLORS,
                            SRCCOPY),
              kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) EXPECT_EQ(d.at(x, y), kPicture[y][x]) << x << "," << y;
}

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
    testing_alloc::LargestAllocation watch;
    EXPECT_EQ(StretchDIBits(d.dc(), 0, 0, 2, 2, 0, 0, 2, 2, dib.bits.data(), dib.info(), DIB_RGB_COLORS, SRCCOPY),
              0);
    EXPECT_EQ(SetDIBitsToDevice(d.dc(), 0, 0, 2, 2, 0, 0, 0, 4200, dib.bits.data(), dib.info(), DIB_RGB_COLORS), 0);
    EXPECT_LT(watch.Bytes(), size_t{1} << 20);
    EXPECT_EQ(d.Pixels(), std::vector<uint32_t>(4, 5));
}

TEST(GdiDib, GetDIBitsQueryAndRowsAndSetDIBits) {
    Surface s(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) s.at(x, y) = kPicture[y][x];
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    ASSERT_EQ(GetDIBits(s.dc(), s.bitmap(), 0, 0, nullptr, &info, DIB_RGB_COLORS), kH);
    EXPECT_EQ(info.bmiHeader.biBitCount, 32);
    EXPECT_EQ(info.bmiHeader.biCompression, BI_RGB);
    EXPECT_EQ(info.bmiHeader.biWidth, kW);
    EXPECT_EQ(info.bmiHeader.biHeight, kH);
    EXPECT_EQ(info.bmiHeader.biSizeImage, static_cast<DWORD>(kW * kH * 4));

    // Bottom-up rows: scan line 0 is the bottom row.
    std::vector<uint32_t> rows(kW * kH);
    ASSERT_EQ(GetDIBits(s.dc(), s.bitmap(), 0, 10, rows.data(), &info, DIB_RGB_COLORS), kH);  // clamped
    EXPECT_EQ(rows[0], kPicture[1][0]);
    EXPECT_EQ(rows[kW], kPicture[0][0]);
    // 24-bit rows, top-down.
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biHeight = -kH;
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
    ASSERT_EQ(SetDIBitsToDevice(d.dc(), 0, 1, kW, 1, 0, 0, 1, 1, topRow, dib.info(), DIB_RGB_COLORS), 1);
    for (int x = 0; x < kW; ++x) {
        EXPECT_EQ(d.at(x, 0), 0u);
        EXPECT_EQ(d.at(x, 1), kPicture[0][x]);
    }
}

TEST(GdiDib, AbsurdHeadersAreRefused) {
    Surface d(2, 2);
    d.Fill(5);
    Dib dib = Make(24, BI_RGB, false);
    auto tweak = [&](auto change) {
        Dib copy = dib;
        BITMAPINFOHEADER h;
        std::memcpy(&h, copy.header.data(), sizeof h);
        change(h);
        std::memcpy(copy.header.data(), &h, sizeof h);
        return StretchDIBits(d.dc(), 0, 0, 2, 2, 0, 0, 2, 2, copy.bits.data(), copy.info(), DIB_RGB_COLORS,
                             SRCCOPY);
    };
    EXPECT_EQ(tweak([](BITMAPINFOHEADER& h) { h.biSize = 12; }), 0);
    EXPECT_EQ(tweak([](BITMAPINFOHEADER& h) { h.biBitCount = 7; }), 0);
    EXPECT_EQ(tweak([](BITMAPINFOHEADER& h) { h.biWidth = 0; }), 0);
    EXPECT_EQ(tweak([](BITMAPINFOHEADER& h) { h.biWidth = 1 << 30; }), 0);
    EXPECT_EQ(tweak([](BITMAPINFOHEADER& h) { h.biHeight = INT32_MIN; }), 0);
    EXPECT_EQ(tweak([](BITMAPINFOHEADER& h) { h.biPlanes = 3; }), 0);
    EXPECT_EQ(tweak([](BITMAPINFOHEADER& h) { h.biCompression = 9; }), 0);
    EXPECT_EQ(tweak([](BITMAPINFOHEADER& h) { h.biClrUsed = 100000; }), 0);
    EXPECT_EQ(StretchDIBits(d.dc(), 0, 0, 2, 2, 0, 0, 2, 2, nullptr, dib.info(), DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(StretchDIBits(d.dc(), 0, 0, 2, 2, 0, 0, 2, 2, dib.bits.data(), nullptr, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(StretchDIBits(d.dc(), 0, 0, 2, 2, 2, 0, 2, 2, dib.bits.data(), dib.info(), DIB_RGB_COLORS, SRCCOPY),
              0);  // source off the picture
    EXPECT_EQ(d.Pixels(), std::vector<uint32_t>(4, 5));
}

}  // namespace
}  // namespace plat::gdi
