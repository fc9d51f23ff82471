#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "model/thumbnails/thumbnails_dib.h"
#include "model/thumbnails/thumbnails_stretch.h"

namespace {

// A packed bitmap whose 24-bit pixel (x, y), y from the top, is blue x,
// green y, red 7; an 8-bit one holds x + 16 y.
struct CoordDib {
    void* block = nullptr;
    int64_t size = 0;
    CoordDib(int w, int h, int bits = 24) {
        block = CreateFilledPackedDIB(w, h, bits, kThumbnailMemType, 0x00FEFEFE, &size);
        const vidcraft::pixels::View v = View();
        for (int y = 0; y < h && v.Valid(); ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = v.Row(y) + x * v.channels;
                if (bits == 8) {
                    p[0] = static_cast<uint8_t>(x + 16 * y);
                } else {
                    p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = 7;
                }
            }
    }
    ~CoordDib() { FreePackedDIB(block, size); }
    CoordDib(const CoordDib&) = delete;
    CoordDib& operator=(const CoordDib&) = delete;
    BitmapInfoHeader* H() const { return static_cast<BitmapInfoHeader*>(block); }
    uint8_t* P() const { return DibPixels(block); }
    vidcraft::pixels::View View() const { return DibPlaneView(H(), P()); }
    const uint8_t* At(int x, int y) const { return View().Row(y) + x * View().channels; }
};

// The source column and row (blue and green) every output pixel came from.
std::vector<int> SourceColumns(const CoordDib& d, int y) {
    std::vector<int> out;
    for (int x = 0; x < d.H()->biWidth; ++x) out.push_back(d.At(x, y)[0]);
    return out;
}
std::vector<int> SourceRows(const CoordDib& d, int x) {
    std::vector<int> out;
    for (int y = 0; y < d.H()->biHeight; ++y) out.push_back(d.At(x, y)[1]);
    return out;
}

TEST(NearestStretch, ColumnsAndRowsFollowTheFixedPointWalk) {
    struct Case {
        int sw, sh, dw, dh;
        std::vector<int> columns, rows;  // rows top-down
    };
    const Case cases[] = {
        // Halving: columns 2i + 1; rows from the bottom 0, 1, 3, 5.
        {8, 8, 4, 4, {1, 3, 5, 7}, {2, 4, 6, 7}},
        // Doubling: columns ceil((i + 1) / 2) - 1; rows from the bottom 0, 0, 0, 1.
        {2, 2, 4, 4, {0, 0, 1, 1}, {0, 1, 1, 1}},
        // Unit steps: the picture as it is.
        {3, 3, 3, 3, {0, 1, 2}, {0, 1, 2}},
        // 5 to 7 columns (sx = 46811), 3 to 2 rows (sy = 98304).
        {5, 3, 7, 2, {0, 1, 2, 2, 3, 4, 4}, {1, 2}},
    };
    for (const Case& c : cases) {
        CoordDib source(c.sw, c.sh), out(c.dw, c.dh);
        ASSERT_TRUE(StretchNearestToRGB24(out.H(), out.P(), {0, 0, c.dw, c.dh}, source.H(), source.P(),
                                          {0, 0, c.sw, c.sh}));
        for (int y = 0; y < c.dh; ++y) EXPECT_EQ(SourceColumns(out, y), c.columns) << c.sw << "->" << c.dw;
        for (int x = 0; x < c.dw; ++x) EXPECT_EQ(SourceRows(out, x), c.rows) << c.sh << "->" << c.dh;

        // The 8-bit stretch walks the same way.
        CoordDib grey(c.sw, c.sh, 8), greyOut(c.dw, c.dh, 8);
        ASSERT_TRUE(StretchNearestGrey8(greyOut.H(), greyOut.P(), {0, 0, c.dw, c.dh}, grey.H(), grey.P(),
                                        {0, 0, c.sw, c.sh}));
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x)
                EXPECT_EQ(*greyOut.At(x, y), c.columns[x] + 16 * c.rows[y]) << x << "," << y;
    }
}

TEST(NearestStretch, ADestinationCutOnTheLeftSkipsSourceColumnsBySteps) {
    // Doubling into a rectangle 10 pixels left of the picture: 5 source columns skipped.
    CoordDib source(20, 2), out(20, 4);
    ASSERT_TRUE(StretchNearestToRGB24(out.H(), out.P(), {-10, 0, 30, 4}, source.H(), source.P(), {0, 0, 20, 2}));
    const std::vector<int> columns = SourceColumns(out, 0);
    EXPECT_EQ(columns[0], 5);
    EXPECT_EQ(columns[1], 5);
    EXPECT_EQ(columns[2], 6);
    EXPECT_EQ(columns[19], 14);
}

TEST(NearestStretch, OtherDepthsGoThroughTheirColoursAndBadCallsWriteNothing) {
    // A 4-bit picture of two colours: index 3 lies past its palette and reads black.
    int64_t size = 0;
    void* four = CreatePackedDIBOfFormat(4, 2, 4, kBiRgb, kThumbnailMemType, &size);
    ASSERT_NE(four, nullptr);
    auto* h = static_cast<BitmapInfoHeader*>(four);
    auto* palette = reinterpret_cast<uint8_t*>(h + 1);
    std::memcpy(palette, "\x10\x20\x30\x00\x40\x50\x60\x00", 8);
    h->biClrUsed = 2;
    // Memory rows after the shortened palette: bottom row indexes 0 1 3 0, top row 1 1 1 1.
    uint8_t* pixels = reinterpret_cast<uint8_t*>(h + 1) + 8;
    pixels[0] = 0x01, pixels[1] = 0x30, pixels[4] = 0x11, pixels[5] = 0x11;
    CoordDib out(4, 2);
    ASSERT_TRUE(StretchNearestToRGB24(out.H(), out.P(), {0, 0, 4, 2}, h, pixels, {0, 0, 4, 2}));
    EXPECT_EQ(0, std::memcmp(out.At(0, 1), "\x10\x20\x30", 3));
    EXPECT_EQ(0, std::memcmp(out.At(1, 1), "\x40\x50\x60", 3));
    EXPECT_EQ(0, std::memcmp(out.At(2, 1), "\x00\x00\x00", 3));
    EXPECT_EQ(0, std::memcmp(out.At(3, 0), "\x40\x50\x60", 3));
    FreePackedDIB(four, size);

    CoordDib source(4, 4), target(4, 4), grey(4, 4, 8);
    const std::vector<uint8_t> before(target.P(), target.P() + target.H()->biSizeImage);
    struct Refusal {
        const char* what;
        bool result;
    };
    const Refusal refusals[] = {
        {"8-bit destination", StretchNearestToRGB24(grey.H(), grey.P(), {0, 0, 4, 4}, source.H(), source.P(), {0, 0, 4, 4})},
        {"empty destination rectangle", StretchNearestToRGB24(target.H(), target.P(), {2, 0, 2, 4}, source.H(), source.P(), {0, 0, 4, 4})},
        {"destination rectangle outside", StretchNearestToRGB24(target.H(), target.P(), {4, 0, 8, 4}, source.H(), source.P(), {0, 0, 4, 4})},
        {"source rectangle outside", StretchNearestToRGB24(target.H(), target.P(), {0, 0, 4, 4}, source.H(), source.P(), {-4, 0, 0, 4})},
        {"24-bit source of the grey stretch", StretchNearestGrey8(grey.H(), grey.P(), {0, 0, 4, 4}, source.H(), source.P(), {0, 0, 4, 4})},
        {"null pixels", StretchNearestToRGB24(target.H(), target.P(), {0, 0, 4, 4}, source.H(), nullptr, {0, 0, 4, 4})},
        {"8-bit bilinear into 24", StretchBilinearRGB24(target.H(), target.P(), {0, 0, 4, 4}, grey.H(), grey.P(), {0, 0, 4, 4})},
    };
    for (const Refusal& r : refusals) EXPECT_FALSE(r.result) << r.what;
    EXPECT_EQ(0, std::memcmp(before.data(), target.P(), before.size()));
}

TEST(BilinearStretch, EndsLandOnTheSourceEndsAndMiddlesMix) {
    std::mt19937 rng(5);
    CoordDib source(5, 4), out(9, 7);
    for (uint32_t i = 0; i < source.H()->biSizeImage; ++i) source.P()[i] = static_cast<uint8_t>(rng());
    ASSERT_TRUE(StretchBilinearRGB24(out.H(), out.P(), {0, 0, 9, 7}, source.H(), source.P(), {0, 0, 5, 4}));
    for (auto [ox, oy, sx, sy] : {std::array<int, 4>{0, 0, 0, 0}, {8, 0, 4, 0}, {0, 6, 0, 3}, {8, 6, 4, 3}})
        EXPECT_EQ(0, std::memcmp(out.At(ox, oy), source.At(sx, sy), 3)) << ox << "," << oy;

    // Two pixels to three: the middle is the mean; rows of one pixel repeat.
    CoordDib pair(2, 1), wide(3, 2);
    std::memcpy(pair.P(), "\x00\x00\x00\xC8\x64\x0A", 6);
    ASSERT_TRUE(StretchBilinearRGB24(wide.H(), wide.P(), {0, 0, 3, 2}, pair.H(), pair.P(), {0, 0, 2, 1}));
    for (int y = 0; y < 2; ++y) EXPECT_EQ(0, std::memcmp(wide.At(1, y), "\x64\x32\x05", 3)) << y;

    CoordDib greyPair(2, 1, 8), greyWide(3, 1, 8);
    greyPair.P()[0] = 0, greyPair.P()[1] = 200;
    ASSERT_TRUE(StretchBilinearGrey8(greyWide.H(), greyWide.P(), {0, 0, 3, 1}, greyPair.H(), greyPair.P(), {0, 0, 2, 1}));
    EXPECT_EQ(greyWide.P()[1], 100);
}

TEST(BilinearStretch, OnePixelSourcesAndUnitStepsReadOnlyWhatIsThere) {
    // One source pixel onto 4 x 4: every pixel is that one (nothing read past it).
    CoordDib dot(1, 1), big(4, 4);
    std::memcpy(dot.P(), "\x11\x22\x33", 3);
    ASSERT_TRUE(StretchBilinearRGB24(big.H(), big.P(), {0, 0, 4, 4}, dot.H(), dot.P(), {0, 0, 1, 1}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(0, std::memcmp(big.At(x, y), "\x11\x22\x33", 3));

    // Unit steps with the destination cut on the left and at the bottom.
    CoordDib source(6, 5), out(4, 4);
    ASSERT_TRUE(StretchBilinearRGB24(out.H(), out.P(), {-2, 1, 4, 6}, source.H(), source.P(), {0, 0, 6, 5}));
    EXPECT_EQ(SourceColumns(out, 1), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(out.At(0, 1)[1], 0);
    EXPECT_EQ(out.At(0, 3)[1], 2);
    EXPECT_EQ(out.At(1, 0)[0], 1);  // above the rectangle: as it was
}

TEST(WarpDIBAffine, PlacesTheRectangleOntoTheTargetAndKeepsTheRest) {
    // Onto a rectangle of its own size: an exact copy.
    CoordDib source(6, 4), copy(6, 4);
    ASSERT_TRUE(WarpDIBAffine(copy.H(), copy.P(), {0, 0, 6, 4}, source.H(), source.P(), {0, 0, 6, 4}));
    EXPECT_EQ(0, std::memcmp(copy.P(), source.P(), source.H()->biSizeImage));

    // Columns 1 and 2 (blue 1 and 2) onto three pixels at (2, 1): 1, 1.5, 2;
    // the rows 0 and 1 land on rows 1 and 2 (top-down kept).
    CoordDib out(6, 4);
    ASSERT_TRUE(WarpDIBAffine(out.H(), out.P(), {2, 1, 5, 3}, source.H(), source.P(), {1, 0, 3, 2}));
    EXPECT_EQ(out.At(2, 1)[0], 1);
    EXPECT_EQ(out.At(3, 1)[0], 2);  // 1.5 rounds up
    EXPECT_EQ(out.At(4, 1)[0], 2);
    EXPECT_EQ(out.At(2, 1)[1], 0);
    EXPECT_EQ(out.At(2, 2)[1], 1);
    EXPECT_EQ(out.At(1, 1)[0], 1);  // left of the target: as it was (the coordinate fill)
    EXPECT_EQ(out.At(2, 3)[1], 3);
    EXPECT_EQ(out.At(5, 1)[0], 5);

    CoordDib grey(6, 4, 8);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(WarpDIBAffine(grey.H(), grey.P(), {0, 0, 6, 4}, source.H(), source.P(), {0, 0, 6, 4}));
    EXPECT_FALSE(WarpDIBAffine(out.H(), out.P(), {nan, 0, 6, 4}, source.H(), source.P(), {0, 0, 6, 4}));
    EXPECT_FALSE(WarpDIBAffine(out.H(), out.P(), {0, 0, 6, 4}, source.H(), source.P(), {6, 0, 9, 4}));
}

// Fills a 24-bit picture with one colour.
void FillRgb(const CoordDib& d, uint8_t b, uint8_t g, uint8_t r) {
    const vidcraft::pixels::View v = d.View();
    for (int y = 0; y < v.height; ++y)
        for (int x = 0; x < v.width; ++x) {
            uint8_t* p = v.Row(y) + x * 3;
            p[0] = b, p[1] = g, p[2] = r;
        }
}

TEST(ResizeRGB24Bilinear, FlatStaysFlatAndGradientsRiseInBothDirections) {
    struct Size {
        int sw, sh, w, h;
    };
    // Enlargements by whole and odd factors, reductions, one direction only.
    const Size sizes[] = {{4, 3, 16, 12}, {5, 4, 15, 13}, {9, 7, 6, 4}, {8, 8, 3, 5}, {6, 2, 6, 9}, {3, 9, 11, 9}};
    for (const Size& z : sizes) {
        CoordDib flat(z.sw, z.sh), out(z.w, z.h);
        FillRgb(flat, 37, 150, 211);
        ASSERT_TRUE(ResizeRGB24Bilinear(flat.H(), flat.P(), out.H(), out.P(), 0, 0, z.w, z.h));
        for (int y = 0; y < z.h; ++y)
            for (int x = 0; x < z.w; ++x)
                ASSERT_EQ(0, std::memcmp(out.At(x, y), "\x25\x96\xD3", 3))
                    << z.sw << "x" << z.sh << "->" << z.w << "x" << z.h << " at " << x << "," << y;

        // Blue rises with the column and green with the row (top-down), 30 per step.
        CoordDib ramp(z.sw, z.sh), scaled(z.w, z.h);
        const vidcraft::pixels::View v = ramp.View();
        for (int y = 0; y < z.sh; ++y)
            for (int x = 0; x < z.sw; ++x) {
                v.Row(y)[x * 3] = static_cast<uint8_t>(30 * x);
                v.Row(y)[x * 3 + 1] = static_cast<uint8_t>(30 * y);
            }
        ASSERT_TRUE(ResizeRGB24Bilinear(ramp.H(), ramp.P(), scaled.H(), scaled.P(), 0, 0, z.w, z.h));
        for (int y = 0; y < z.h; ++y)
            for (int x = 0; x < z.w; ++x) {
                const uint8_t* p = scaled.At(x, y);
                if (x > 0) {
                    EXPECT_GE(p[0], scaled.At(x - 1, y)[0]) << x << "," << y;
                }
                if (y > 0) {
                    EXPECT_GE(p[1], scaled.At(x, y - 1)[1]) << x << "," << y;
                }
                EXPECT_LE(p[0], 30 * (z.sw - 1));
                EXPECT_EQ(p[2], 7);
            }
        // The walk starts on the first column and the bottom row.
        EXPECT_EQ(scaled.At(0, z.h - 1)[0], 0);
        EXPECT_EQ(scaled.At(0, z.h - 1)[1], 30 * (z.sh - 1));
    }

    // Two pixels to four: positions 0, 0.5, 1 and 1.5 (the last column repeats).
    CoordDib pair(2, 1), four(4, 1);
    std::memcpy(pair.P(), "\x00\x00\x00\xC8\x64\x0A", 6);
    ASSERT_TRUE(ResizeRGB24Bilinear(pair.H(), pair.P(), four.H(), four.P(), 0, 0, 4, 1));
    EXPECT_EQ(SourceColumns(four, 0), (std::vector<int>{0, 100, 200, 200}));
    EXPECT_EQ(four.At(1, 0)[1], 50);
}

TEST(ResizeRGB24Bilinear, RepeatedRowsBelowAComputedOneAreSmoothed) {
    // One column, bottom row 0 and top row 200. Four times as high: the rows
    // between the source rows repeat, the last of them becomes the mean.
    CoordDib column(1, 2), tall(1, 8), third(1, 6);
    FillRgb(column, 0, 0, 0);
    std::memcpy(column.View().Row(0), "\xC8\xC8\xC8", 3);
    ASSERT_TRUE(ResizeRGB24Bilinear(column.H(), column.P(), tall.H(), tall.P(), 0, 0, 1, 8));
    std::vector<int> top_down;
    for (int y = 0; y < 8; ++y) top_down.push_back(tall.At(0, y)[2]);
    EXPECT_EQ(top_down, (std::vector<int>{200, 200, 200, 200, 100, 0, 0, 0}));
    // Three times: the sum stops at 65535 on the fourth row, so that row repeats too.
    ASSERT_TRUE(ResizeRGB24Bilinear(column.H(), column.P(), third.H(), third.P(), 0, 0, 1, 6));
    top_down.clear();
    for (int y = 0; y < 6; ++y) top_down.push_back(third.At(0, y)[2]);
    EXPECT_EQ(top_down, (std::vector<int>{200, 200, 100, 0, 0, 0}));
}

TEST(ResizeRGB24Bilinear, UnitStepsCopyRowsAndPlacementFollowsXAndY) {
    std::mt19937 rng(9);
    CoordDib source(5, 3), copy(5, 3);
    for (uint32_t i = 0; i < source.H()->biSizeImage; ++i) source.P()[i] = static_cast<uint8_t>(rng());
    ASSERT_TRUE(ResizeRGB24Bilinear(source.H(), source.P(), copy.H(), copy.P(), 0, 0, 5, 3));
    for (int y = 0; y < 3; ++y) EXPECT_EQ(0, std::memcmp(copy.At(0, y), source.At(0, y), 15)) << y;

    struct Placement {
        int x, y, w, h;
        int left, top, columns, rows;  // where the source's top-left lands and how much is written
        int skippedRows;               // source rows cut off at the top
    };
    const Placement placements[] = {
        {5, 1, 5, 3, 5, 1, 3, 3, 0},     // cut at the right edge
        {-2, 0, 5, 3, 0, 0, 5, 3, 0},    // a negative x counts as 0
        {1, 4, 5, 3, 1, 3, 5, 3, 0},     // below the bottom: moved up onto the last row
        {0, -2, 5, 3, 0, 0, 5, 1, 2},    // above the top: only the bottom row is written
    };
    for (const Placement& p : placements) {
        CoordDib target(8, 6);
        FillRgb(target, 1, 2, 3);
        ASSERT_TRUE(ResizeRGB24Bilinear(source.H(), source.P(), target.H(), target.P(), p.x, p.y, p.w, p.h));
        int written = 0;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool inside = x >= p.left && x < p.left + p.columns && y >= p.top && y < p.top + p.rows;
                if (inside) {
                    ++written;
                    EXPECT_EQ(0, std::memcmp(target.At(x, y), source.At(x - p.left, y - p.top + p.skippedRows), 3))
                        << p.x << "," << p.y << " at " << x << "," << y;
                } else {
                    EXPECT_EQ(0, std::memcmp(target.At(x, y), "\x01\x02\x03", 3)) << p.x << "," << p.y << " at " << x << "," << y;
                }
            }
        EXPECT_EQ(written, p.columns * p.rows);
    }
}

TEST(ResizeRGB24Bilinear, OtherDepthsWriteNothingAndBadHeadersAreRefused) {
    CoordDib source(4, 4), target(4, 4), grey(4, 4, 8);
    const std::vector<uint8_t> before(target.P(), target.P() + target.H()->biSizeImage);
    // A palette source is accepted and leaves the pixels as they were.
    EXPECT_TRUE(ResizeRGB24Bilinear(grey.H(), grey.P(), target.H(), target.P(), 0, 0, 2, 2));

    auto with = [&](auto change) {
        BitmapInfoHeader h = *source.H();
        change(h);
        return h;
    };
    const BitmapInfoHeader core = with([](BitmapInfoHeader& h) { h.biSize = 12; });
    const BitmapInfoHeader rle8 = with([](BitmapInfoHeader& h) { h.biCompression = 1; });
    const BitmapInfoHeader rle4 = with([](BitmapInfoHeader& h) { h.biCompression = 2; });
    const BitmapInfoHeader narrow = with([](BitmapInfoHeader& h) { h.biWidth = 0; });
    const BitmapInfoHeader flat = with([](BitmapInfoHeader& h) { h.biHeight = 0; });
    struct Refusal {
        const char* what;
        bool result;
    };
    const Refusal refusals[] = {
        {"12-byte header", ResizeRGB24Bilinear(&core, source.P(), target.H(), target.P(), 0, 0, 4, 4)},
        {"RLE8", ResizeRGB24Bilinear(&rle8, source.P(), target.H(), target.P(), 0, 0, 4, 4)},
        {"RLE4", ResizeRGB24Bilinear(&rle4, source.P(), target.H(), target.P(), 0, 0, 4, 4)},
        {"source width 0", ResizeRGB24Bilinear(&narrow, source.P(), target.H(), target.P(), 0, 0, 4, 4)},
        {"source height 0", ResizeRGB24Bilinear(&flat, source.P(), target.H(), target.P(), 0, 0, 4, 4)},
        {"width 0", ResizeRGB24Bilinear(source.H(), source.P(), target.H(), target.P(), 0, 0, 0, 4)},
        {"negative height", ResizeRGB24Bilinear(source.H(), source.P(), target.H(), target.P(), 0, 0, 4, -4)},
        {"null source pixels", ResizeRGB24Bilinear(source.H(), nullptr, target.H(), target.P(), 0, 0, 4, 4)},
        {"null source", ResizeRGB24Bilinear(nullptr, source.P(), target.H(), target.P(), 0, 0, 4, 4)},
        {"8-bit destination", ResizeRGB24Bilinear(source.H(), source.P(), grey.H(), grey.P(), 0, 0, 4, 4)},
        {"right of the destination", ResizeRGB24Bilinear(source.H(), source.P(), target.H(), target.P(), 4, 0, 4, 4)},
        {"above the destination", ResizeRGB24Bilinear(source.H(), source.P(), target.H(), target.P(), 0, -4, 4, 4)},
    };
    for (const Refusal& r : refusals) EXPECT_FALSE(r.result) << r.what;
    EXPECT_EQ(0, std::memcmp(before.data(), target.P(), before.size()));
}

TEST(WarpIplAffine, PlacesTheRegionOfInterestWithTheChosenSamplingAndReportsEachCall) {
    namespace px = vidcraft::pixels;
    // Grey 4 x 2; the region (2, 1, 2, 1) holds 0 and 90, the rest 200.
    std::vector<uint8_t> grey = {200, 200, 200, 200, 200, 200, 0, 90};
    const px::ConstView picture{grey.data(), 4, 2, 4, 1};
    const px::ConstView region = picture.Roi(2, 1, 2, 1);
    std::vector<uint8_t> out(4 * 3, 7);
    const px::View target{out.data(), 4, 3, 4, 1};
    px::Status status = px::Status::BadArgument;
    ASSERT_TRUE(WarpIplAffine(region, target, {0, 1, 4, 2}, px::Sampling::Linear, &status));
    EXPECT_EQ(status, px::Status::Ok);
    EXPECT_EQ(out, (std::vector<uint8_t>{7, 7, 7, 7, 0, 30, 60, 90, 7, 7, 7, 7}));
    ASSERT_TRUE(WarpIplAffine(region, target, {0, 1, 4, 2}, px::Sampling::Nearest));
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + 4, out.begin() + 8), (std::vector<uint8_t>{0, 0, 90, 90}));

    // Every call reports its own outcome, and a failed one writes nothing.
    std::vector<uint8_t> rgb(4 * 3 * 3, 5);
    const px::View colour{rgb.data(), 4, 3, 12, 3};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Failure {
        const char* what;
        px::ConstView source;
        px::View destination;
        DibRectD target;
        px::Status expected;
    };
    const Failure failures[] = {
        {"channel counts differ", region, colour, {0, 0, 4, 3}, px::Status::SizeMismatch},
        {"region outside the picture", picture.Roi(3, 0, 2, 1), target, {0, 0, 4, 3}, px::Status::BadArgument},
        {"non-finite target", region, target, {0, nan, 4, 3}, px::Status::BadArgument},
        {"target of no width", region, target, {2, 0, 2, 3}, px::Status::BadArgument},
    };
    const std::vector<uint8_t> before = out;
    for (const Failure& f : failures) {
        status = px::Status::Ok;
        EXPECT_FALSE(WarpIplAffine(f.source, f.destination, f.target, px::Sampling::Linear, &status)) << f.what;
        EXPECT_EQ(status, f.expected) << f.what;
    }
    EXPECT_EQ(out, before);
    EXPECT_EQ(rgb, std::vector<uint8_t>(4 * 3 * 3, 5));
    EXPECT_TRUE(WarpIplAffine(region, target, {0, 0, 4, 3}, px::Sampling::Linear, &status));
    EXPECT_EQ(status, px::Status::Ok);
}

TEST(BoxReduction, PaddedRowsOfOddWidthsAverageWholeBlocks) {
    // 6 x 4 to 3 x 2: source rows of 18 bytes padded to 20, destination 9 to 12.
    std::vector<uint8_t> source(20 * 4, 0xEE), out(12 * 2, 0xAA);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 18; ++x) source[y * 20 + x] = static_cast<uint8_t>(10 * y + x);
    ReduceRGB24ByBox(source.data(), out.data(), 3, 2, 2, 2);
    // Byte 0 of block (0, 0): (0 + 3 + 10 + 13) / 4; byte 8 of the second row: (34 + 37 + 44 + 47) / 4.
    EXPECT_EQ(out[0], 6);
    EXPECT_EQ(out[12 + 8], 40);
    EXPECT_EQ(out[9], 0xAA);  // the padding is not written

    std::vector<uint8_t> grey = {1, 2, 3, 0xEE, 5, 6, 7, 0xEE}, g(4, 0);
    ReduceGrey8ByBox(grey.data(), g.data(), 1, 1, 3, 2);
    EXPECT_EQ(g[0], (1 + 2 + 3 + 5 + 6 + 7) / 6);
}

}  // namespace
