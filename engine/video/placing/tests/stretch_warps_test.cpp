/*
 * Places small bitmaps through the stretch, rotation and perspective calls and checks the
 * destination bytes. Expected values come either from a ramp or flat colour worked out by hand, or
 * from a second route to the same picture, such as the plain affine warp or the general rotation.
 * A `WarpDib` owns its pixels, and the `WarpBitmaps` handed to the calls merely point into it. The
 * flags go in by address, so they are set afresh before each call. Trace output is caught through
 * a sink where a message is part of the result. The last test checks key fill colours and uses no
 * bitmap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "engine/video/geometry/object_geometry.h"
#include "engine/video/mixing/key_fill_colour.h"
#include "engine/video/mixing/mix_modes.h"
#include "engine/video/placing/stretch_warps.h"
#include "engine/video/frames/engine_traces.h"
#include "engine/video/frames/video_allocator.h"
#include "platform/pixels/warp.h"
#include "model/arrangement/play_list_entry.h"

namespace {

// A bottom-up bitmap of 24 or 8 bits with its own pixels.
struct WarpDib {
    BitmapInfoHeader header{};
    std::vector<uint8_t> bits;
    // A positive height makes the rows bottom-up. The buffer is sized by padded rows, not by width
    // times bytes: three 24-bit pixels take 9 bytes, but their row takes 12.
    WarpDib(int32_t width, int32_t height, int bitCount, uint8_t fill = 0) {
        header.biSize = 40;
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = static_cast<uint16_t>(bitCount);
        header.biCompression = kBiRgb;
        bits.assign(static_cast<size_t>(DibRowBytes(width, bitCount) * height), fill);
    }
    int Channels() const { return header.biBitCount / 8; }
    // Channel k of pixel (x, y), y from the top.
    uint8_t& At(int x, int y, int k = 0) {
        // The pointer is null for a position outside the bitmap or an unsuitable layout, and it is
        // dereferenced unchecked, so callers must stay inside.
        return *(GetPixelPointer(&header, bits.data(), x, y) + k);
    }
    // The generator's sequence is fixed by the C++ standard, so a seed gives the same picture on
    // every run. Padding bytes at the row ends are filled too.
    void Random(uint32_t seed) {
        std::mt19937 random(seed);
        for (auto& b : bits) b = static_cast<uint8_t>(random());
    }
};

// The result borrows the header and pixels, so the `WarpDib` must outlive the call it is passed
// to. The null pair means there is no alpha plane.
WarpBitmaps Colour(WarpDib& d) { return {&d.header, d.bits.data(), nullptr, nullptr}; }
WarpBitmaps WithAlpha(WarpDib& d, WarpDib& a) { return {&d.header, d.bits.data(), &a.header, a.bits.data()}; }

struct WarpTraceLines {
    std::string lines;
    WarpTraceLines() {
        // The sink captures `this`, so the object must stay where it is until the destructor
        // removes the sink.
        SetVideoEngineTraceSink([this](const std::string& line) { lines += line; });
    }
    ~WarpTraceLines() { SetVideoEngineTraceSink(nullptr); }
};

// Every pixel of the rectangle of `d` equals the source's at the offset.
bool SameAs(WarpDib& d, int dx, int dy, WarpDib& s, const DibRect& r) {
    // The rectangle is in source coordinates, and the offset is added for the destination. Padding
    // bytes are not compared.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            for (int k = 0; k < s.Channels(); ++k)
                if (d.At(x + dx, y + dy, k) != s.At(x, y, k)) return false;
    return true;
}

TEST(StretchWarps, PixelPointerFollowsTheBottomUpRowsAndKnownLayoutsOnly) {
    WarpDib dib(3, 2, 24);
    const int64_t row = DibRowBytes(3, 24);
    EXPECT_EQ(dib.bits.data() + row, GetPixelPointer(&dib.header, dib.bits.data(), 0, 0));  // top row last in memory
    EXPECT_EQ(dib.bits.data() + 2 * 3, GetPixelPointer(&dib.header, dib.bits.data(), 2, 1));
    // Columns run from 0 to 2 here, so x = 3 is the first one outside; the position is refused
    // instead of running into the padding.
    EXPECT_EQ(nullptr, GetPixelPointer(&dib.header, dib.bits.data(), 3, 0));
    EXPECT_EQ(nullptr, GetPixelPointer(&dib.header, dib.bits.data(), 0, -1));
    dib.header.biCompression = 0x32595559u;  // YUY2
    EXPECT_NE(nullptr, GetPixelPointer(&dib.header, dib.bits.data(), 0, 0));
    dib.header.biCompression = 0x47504A4Du;  // MJPG: no pixel to point at
    EXPECT_EQ(nullptr, GetPixelPointer(&dib.header, dib.bits.data(), 0, 0));
}

TEST(StretchWarps, IdentityAffineAndEqualSizesCopyThePixels) {
    WarpDib source(12, 9, 24);
    source.Random(1);
    const DibRect sr{2, 1, 10, 8};
    for (uint32_t start : {uint32_t{kStretchAffine}, uint32_t{0}}) {
        WarpDib dest(20, 16, 24);
        uint32_t flags = start;
        // Both rectangles are 8 by 7, so no scaling is involved and the picture moves by 3 in each
        // direction, from (2, 1) to (5, 4).
        MoveStretchBuffers(Colour(dest), DibRect{5, 4, 13, 11}, DibRectD{5, 4, 13, 11}, Colour(source), sr, &flags);
        EXPECT_TRUE(SameAs(dest, 3, 3, source, sr)) << start;
        EXPECT_EQ(0, dest.At(4, 4)) << "nothing outside the rectangle";
    }
}

// Sizes equal with sub-pixel moves allowed: a pure translation by half a
// pixel averages neighbours; 0x10 moves along x, otherwise along y.
TEST(StretchWarps, SubPixelMoveTranslatesByTheFraction) {
    WarpDib source(4, 4, 24);
    // Neighbours differ by 40 along x and by 8 along y, so a result shows which axis was mixed.
    // The largest value, 120 + 24 = 144, still fits a byte.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) source.At(x, y) = static_cast<uint8_t>(x * 40 + y * 8);
    WarpDib dest(10, 10, 24);
    uint32_t flags = kStretchSubPixel | kStretchMoveHorizontal2;
    MoveStretchBuffers(Colour(dest), DibRect{2, 3, 6, 7}, DibRectD{2.5, 3, 6.5, 7}, Colour(source),
                       DibRect{0, 0, 4, 4}, &flags);
    EXPECT_EQ((0 + 40 + 1) / 2, dest.At(3, 3));  // between source columns 0 and 1
    // Column 5 lies between source columns 2 and 3, and row 4 is source row 1: (80 + 120 + 1) / 2
    // = 100, plus 8 for the row, gives 108.
    EXPECT_EQ((80 + 120 + 1) / 2 + 8, dest.At(5, 4));
    WarpDib vertical(10, 10, 24);
    flags = kStretchSubPixel;
    MoveStretchBuffers(Colour(vertical), DibRect{2, 3, 6, 7}, DibRectD{2, 3.5, 6, 7.5}, Colour(source),
                       DibRect{0, 0, 4, 4}, &flags);
    // The values mixed are 0 and 8, hence 4. A move along x by mistake would bring in the step of
    // 40.
    EXPECT_EQ(4, vertical.At(2, 4));  // between source rows 0 and 1
}

// The banded fixed-point move agrees with the general smoothed-edge warp
// within one step everywhere, borders (mixed with what the target held)
// and pixels beyond the picture included, on both axes and off the edges.
TEST(StretchWarps, SubPixelMoveMatchesTheGeneralWarp) {
    namespace px = vidcraft::pixels;
    struct Case {
        double x, y;
        bool horizontal;
    };
    // The picture is 29 by 17 in a 40 by 24 target. The rows cover a start left of the target or
    // above it, an end beyond the right edge (30.9 + 29 = 59.9), and a fraction so small that it
    // nearly vanishes (7.0001).
    for (const Case& c : {Case{3.25, 2, true}, Case{-2.7, 5, true}, Case{30.9, 1, true}, Case{4, 3.6, false},
                          Case{1, -4.3, false}, Case{6, 7.0001, false}}) {
        WarpDib source(29, 17, 24);
        source.Random(11);
        // Both targets start with the same 77, since the border pixels mix with what is already
        // there.
        WarpDib moved(40, 24, 24, 77), reference(40, 24, 24, 77);
        uint32_t flags = kStretchSubPixel | (c.horizontal ? kStretchMoveHorizontal2 : 0u);
        MoveStretchBuffers(Colour(moved), DibRect{0, 0, 29, 17}, DibRectD{c.x, c.y, c.x + 29, c.y + 17},
                           Colour(source), DibRect{0, 0, 29, 17}, &flags);
        // The matrix maps source to destination positions: the unit part keeps the size and the
        // last column is the shift.
        const double coefficients[2][3] = {{1, 0, c.x}, {0, 1, c.y}};
        ASSERT_EQ(px::Status::Ok, px::WarpAffine(px::AsConst(DibPlaneView(&source.header, source.bits.data())),
                                                 DibPlaneView(&reference.header, reference.bits.data()),
                                                 coefficients, px::Sampling::LinearSmoothEdges));
        int worst = 0;
        // The whole buffers are compared, so a stray write outside the picture counts as well.
        // Rows of 40 pixels take 120 bytes and have no padding.
        for (size_t i = 0; i < moved.bits.size(); ++i) worst = std::max(worst, std::abs(moved.bits[i] - reference.bits[i]));
        EXPECT_LE(worst, 1) << c.x << "," << c.y;
    }
}

// Frames large enough for the band workers give the bytes of one pass: the
// affine placement against the plain warp, and the quarter turn against the
// general rotation.
TEST(StretchWarps, BandedWarpsGiveTheBytesOfOnePass) {
    namespace px = vidcraft::pixels;
    WarpDib source(400, 240, 24);
    source.Random(5);
    WarpDib banded(640, 400, 24, 9), single(640, 400, 24, 9);
    uint32_t flags = kStretchAffine;
    MoveStretchBuffers(Colour(banded), DibRect{0, 0, 600, 360}, DibRectD{0, 0, 600, 360}, Colour(source),
                       DibRect{0, 0, 400, 240}, &flags);
    // Scaling 400 by 240 to 600 by 360 is a factor of 1.5. The 0.25 keeps pixel centres aligned:
    // (x + 0.5) × 1.5 − 0.5 = 1.5x + 0.25.
    const double c[2][3] = {{1.5, 0, 0.25}, {0, 1.5, 0.25}};
    ASSERT_EQ(px::Status::Ok, px::WarpAffine(px::AsConst(DibPlaneView(&source.header, source.bits.data())),
                                             DibPlaneView(&single.header, single.bits.data()), c,
                                             px::Sampling::LinearSmoothEdges));
    EXPECT_EQ(single.bits, banded.bits);

    const double pi = 4 * std::atan(1.0);
    // The 400 by 240 rectangle turns about (300, 220) and then spans (180, 20) to (420, 420), so
    // nothing is cut off at the edges of the target.
    WarpDib shortcut(640, 640, 24), general(640, 640, 24);
    flags = kStretchHighQuality;
    MoveStretchRotateBuffers_HQ(Colour(shortcut), Colour(source), 1.0, DibRectD{100, 100, 500, 340},
                                DibRect{0, 0, 400, 240}, &flags, pi / 2, nullptr, -1);
    flags = kStretchHighQuality | kStretchNoQuarterTurn;
    MoveStretchRotateBuffers_HQ(Colour(general), Colour(source), 1.0, DibRectD{100, 100, 500, 340},
                                DibRect{0, 0, 400, 240}, &flags, pi / 2, nullptr, -1);
    EXPECT_EQ(shortcut.bits, general.bits);
}

// The affine warp interpolates a destination at a fraction; a source wider
// than 8191 pixels never takes it and gets the plain copy instead.
TEST(StretchWarps, AffineWarpOnlyForSourcesUpTo8191PixelsWide) {
    // One width lies below the limit of 8191 and one above it; the same half-pixel request must
    // then give different results.
    for (int32_t width : {64, 8200}) {
        WarpDib source(width, 2, 24);
        // Alternating 0 and 200 makes the routes easy to tell apart: interpolation half way gives
        // 100, while a copy leaves 0 or 200.
        for (int x = 0; x < width; ++x) source.At(x, 0) = source.At(x, 1) = static_cast<uint8_t>(x % 2 ? 200 : 0);
        WarpDib dest(width + 4, 2, 24);
        uint32_t flags = kStretchAffine;
        MoveStretchBuffers(Colour(dest), DibRect{0, 0, width, 2}, DibRectD{0.5, 0, width + 0.5, 2}, Colour(source),
                           DibRect{0, 0, width, 2}, &flags);
        if (width == 64)
            EXPECT_EQ(100, dest.At(2, 0)) << "half way between a dark and a light column";
        else
            EXPECT_TRUE(SameAs(dest, 0, 0, source, DibRect{0, 0, width, 2})) << "plain copy at the integer rectangle";
    }
}

TEST(StretchWarps, HighQualityResizeScalesColourAndFillsAMissingSourceAlpha) {
    // A flat colour stays 90 under interpolation, so the checks concern the covered area and not
    // the filter.
    WarpDib source(4, 4, 24, 90);
    WarpDib dest(16, 16, 24), destAlpha(16, 16, 8);
    uint32_t flags = kStretchHighQuality;
    MoveStretchBuffers(WithAlpha(dest, destAlpha), DibRect{2, 2, 10, 10}, DibRectD{2, 2, 10, 10}, Colour(source),
                       DibRect{0, 0, 4, 4}, &flags);
    EXPECT_EQ(90, dest.At(2, 2));
    EXPECT_EQ(90, dest.At(9, 9));
    // The right and bottom edges are exclusive: the rectangle ends at 10, so 9 is the last pixel
    // written.
    EXPECT_EQ(0, dest.At(10, 10));
    // The source has no alpha plane, so the placed area becomes opaque, while alpha outside it
    // stays as it was.
    EXPECT_EQ(255, destAlpha.At(5, 5));
    EXPECT_EQ(0, destAlpha.At(1, 1));
}

// A rotation by pi/2 through the quarter-turn shortcut and through the
// general rotation (flag 0x40) lands the same bytes; 2 pi is no rotation.
TEST(StretchWarps, QuarterTurnShortcutEqualsTheGeneralRotation) {
    WarpDib source(8, 6, 24);
    source.Random(7);
    const double pi = 4 * std::atan(1.0);
    const DibRectD to{10, 10, 18, 16};
    WarpDib shortcut(30, 30, 24), general(30, 30, 24);
    uint32_t flags = kStretchHighQuality;
    EXPECT_EQ(S_OK, MoveStretchRotateBuffers_HQ(Colour(shortcut), Colour(source), 1.0, to, DibRect{0, 0, 8, 6}, &flags,
                                                pi / 2, nullptr, -1));
    flags = kStretchHighQuality | kStretchNoQuarterTurn;
    EXPECT_EQ(S_OK, MoveStretchRotateBuffers_HQ(Colour(general), Colour(source), 1.0, to, DibRect{0, 0, 8, 6}, &flags,
                                                pi / 2, nullptr, -1));
    // Turned counterclockwise about (14, 13): 6 wide, 8 high at (11, 9); the source's right-top lands left-top.
    EXPECT_EQ(source.At(7, 0), shortcut.At(11, 9));
    // The source's left-bottom pixel lands right-bottom. Columns 11 to 16 and rows 9 to 16 are
    // covered, so (16, 16) is the last pixel.
    EXPECT_EQ(source.At(0, 5), shortcut.At(16, 16));
    EXPECT_EQ(shortcut.bits, general.bits);
    EXPECT_EQ(0, shortcut.At(10, 9));

    WarpDib full(30, 30, 24), plain(30, 30, 24);
    flags = kStretchHighQuality;
    // A full turn must give the bytes of the unrotated call, which takes the same target as a
    // whole-pixel rectangle as well.
    MoveStretchRotateBuffers_HQ(Colour(full), Colour(source), 1.0, to, DibRect{0, 0, 8, 6}, &flags, 2 * pi, nullptr, -1);
    flags = kStretchHighQuality;
    MoveStretchBuffers(Colour(plain), DibRect{10, 10, 18, 16}, to, Colour(source), DibRect{0, 0, 8, 6}, &flags);
    EXPECT_EQ(plain.bits, full.bits);
}

TEST(StretchWarps, RotationWithoutFlagsIsTracedAndCoversTheTurnedRectangle) {
    WarpTraceLines trace;
    WarpDib source(10, 10, 24, 200);
    WarpDib dest(40, 40, 24);
    DibRect covered{};
    const double pi = 4 * std::atan(1.0);
    // The flags pointer is null here, which is what brings the trace line checked below.
    MoveStretchRotateBuffers(Colour(dest), Colour(source), 1.0, DibRectD{10, 10, 20, 20}, DibRect{0, 0, 10, 10},
                             nullptr, pi / 4, &covered, -1);
    EXPECT_NE(std::string::npos, trace.lines.find("HQ stretch/rotate disabled for this call"));
    // A square of side 10 turned 45 degrees reaches 5 sqrt 2 from its centre (15, 15).
    EXPECT_TRUE((covered == DibRect{7, 7, 23, 23})) << covered.left << "," << covered.top;
    EXPECT_EQ(200, dest.At(15, 15));
    // The pixel's centre (15.5, 9.5) is 0.5 + 5.5 = 6 from the middle, counted along both axes;
    // the diamond reaches 7.07 that way. For (10, 10) the sum is 9, which is outside.
    EXPECT_EQ(200, dest.At(15, 9));   // near the top corner of the diamond
    EXPECT_EQ(0, dest.At(10, 10));    // the square's old corner is left
}

// A perspective quad: pixels just inside each corner are the picture's,
// pixels just outside keep the destination's (corners within one pixel).
TEST(StretchWarps, PerspectiveCornersLandWithinOnePixel) {
    WarpDib source(40, 30, 24, 255);
    WarpDib dest(100, 80, 24);
    // Corners run left-top, right-top, right-bottom, left-bottom. The covered rectangle is their
    // extent: 5 to 75 across and 8 to 60 down.
    const double quad[4][2] = {{10, 12}, {70, 8}, {75, 60}, {5, 55}};
    DibRect covered{};
    ASSERT_EQ(S_OK, WarpPerspectiveBuffers(Colour(dest), quad, &covered, Colour(source), DibRect{0, 0, 40, 30}));
    EXPECT_TRUE((covered == DibRect{5, 8, 75, 60}));
    // Roughly the average of the four corners; it merely has to lie inside the quad to give each
    // corner an inward direction.
    const double cx = 40, cy = 34;
    for (const auto& corner : quad) {
        const double dx = cx - corner[0], dy = cy - corner[1], len = std::hypot(dx, dy);
        // Walks from the corner towards the centre, or away from it for a negative step. At corner
        // (10, 12) a step of 2 reaches (11.6, 13.2), pixel (11, 13); a step of −1.5 reaches (8.8,
        // 11.1), pixel (8, 11).
        const auto at = [&](double step) {
            return dest.At(static_cast<int>(std::floor(corner[0] + dx / len * step)),
                           static_cast<int>(std::floor(corner[1] + dy / len * step)));
        };
        EXPECT_EQ(255, at(2.0)) << corner[0] << "," << corner[1];
        EXPECT_EQ(0, at(-1.5)) << corner[0] << "," << corner[1];
    }
}

TEST(StretchWarps, ConcaveOrEmptyQuadFailsWithItsLineBeforeAnyPixel) {
    WarpDib source(8, 8, 24, 255);
    // The third corner (6, 6) lies inside the triangle of the other three, which makes the quad
    // concave. The other quad has no area because its corners coincide.
    const double concave[4][2] = {{0, 0}, {20, 0}, {6, 6}, {0, 20}};
    const double empty[4][2] = {{5, 5}, {5, 5}, {5, 5}, {5, 5}};
    for (const auto* quad : {&concave, &empty}) {
        WarpTraceLines trace;
        WarpDib dest(30, 30, 24);
        EXPECT_EQ(E_FAIL, WarpPerspectiveBuffers(Colour(dest), *quad, nullptr, Colour(source), DibRect{0, 0, 8, 8}));
        EXPECT_NE(std::string::npos, trace.lines.find("most likely a concave or empty quad"));
        // The failure must come before drawing starts, so the target still holds its zeros.
        EXPECT_EQ(std::vector<uint8_t>(dest.bits.size(), 0), dest.bits);
    }
    WarpDib dest(30, 30, 24);
    // The quad is concave here too, yet the missing source pixels decide the result: the pointers
    // are checked before the shape.
    EXPECT_EQ(E_POINTER, WarpPerspectiveBuffers(Colour(dest), concave, nullptr, WarpBitmaps{}, DibRect{0, 0, 8, 8}));
}

// A quad whose left corners lie right of its right corners shows the
// picture mirrored: the source's left half ends up on the right.
TEST(StretchWarps, MirroredQuadShowsTheSourceMirrored) {
    WarpDib source(20, 10, 24), alpha(20, 10, 8);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) {
            // Channel 2 is red, as 24-bit pixels are stored blue, green, red. Alpha is split at
            // the same column, so both planes can be checked for mirroring.
            source.At(x, y, 2) = x < 10 ? 255 : 0;  // red left, black right
            alpha.At(x, y) = x < 10 ? 100 : 200;
        }
    WarpDib dest(40, 20, 24), destAlpha(40, 20, 8);
    // The first corner belongs to the source's left-top and sits at x = 30. Column 27 therefore
    // shows source position 30 − 27.5 = 2.5 in the left half, and column 13 shows 16.5 in the
    // right half.
    const double quad[4][2] = {{30, 5}, {10, 5}, {10, 15}, {30, 15}};
    ASSERT_EQ(S_OK, WarpPerspectiveBuffers(WithAlpha(dest, destAlpha), quad, nullptr, WithAlpha(source, alpha),
                                           DibRect{0, 0, 20, 10}));
    EXPECT_EQ(255, dest.At(27, 10, 2));
    EXPECT_EQ(0, dest.At(13, 10, 2));
    EXPECT_EQ(100, destAlpha.At(27, 10));
    EXPECT_EQ(200, destAlpha.At(13, 10));
}

TEST(StretchWarps, KeyFillColourFollowsTheKeyOfTheObject) {
    struct Case {
        const char* name;
        uint32_t word0;
        int32_t level;
        uint32_t colour;
    };
    // Blue box 60/40 %: 60 × 510 / 100 = 306, (306 + 1) / 2 = 153, + 1 = 154;
    // at level 128: 153 → 77 → 78. Green box 20/30 %: 153 → 77 → 78.
    const Case cases[] = {
        {"blue box", GRAPHIC_BLUE_BOX, 256, 154u << 16},
        {"blue box at half level", GRAPHIC_BLUE_BOX, 128, 78u << 16},
        {"green box", GRAPHIC_GREEN_BOX, 256, 78u << 8},
        {"transparent key", GRAPHIC_COLOR_KEYING, 256, 0x302010},
        {"transparent key at half level", GRAPHIC_COLOR_KEYING, 128, 0x181008},
        {"white keying", GRAPHIC_WHITE_KEYING, 256, 0xFFFFFF},
        {"solid", GRAPHIC_SOLID, 256, 0},
    };
    for (const Case& c : cases) {
        PlayListEntry object{};
        // Every row gets all the key parameters, so the flag word alone decides which are used.
        // The expected box colours follow the larger percentage of each pair: 60 of 60/40 and 30
        // of 20/30.
        object.ple_KeyingParams[kMixBlueBoxUpper] = 60;
        object.ple_KeyingParams[kMixBlueBoxLower] = 40;
        object.ple_KeyingParams[kMixGreenBoxUpper] = 20;
        object.ple_KeyingParams[kMixGreenBoxLower] = 30;
        // The three minima become red, green and blue from the low byte up, giving 0x302010. Level
        // 128 halves each of them: 0x30 to 0x18, 0x20 to 0x10 and 0x10 to 0x08.
        object.ple_KeyingParams[kMixTransparentRedMin] = 0x10;
        object.ple_KeyingParams[kMixTransparentRedMin + 2] = 0x20;
        object.ple_KeyingParams[kMixTransparentRedMin + 4] = 0x30;
        VideoMixFlagWord(&object, 0) = c.word0;
        EXPECT_EQ(c.colour, GetObjectKeyFillColour(&object, c.level)) << c.name;
    }
}

}  // namespace
