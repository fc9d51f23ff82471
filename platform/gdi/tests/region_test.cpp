/*
 * Checks how regions are built, combined, hit-tested and used for clipping and painting. Most
 * tests turn a region into rows of '#' and '.' through PtInRegion and compare the text, so an
 * expected shape can be read in the source; FromRows goes the other way and builds a region from
 * such a picture. The painting tests draw on a Surface and compare its pixels instead. Right and
 * bottom edges lie outside a region throughout, and the tests delete the handles they create.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/surface.h"

namespace plat::gdi {
namespace {

// The region as rows of '#' and '.', over a w × h area from (0, 0).
std::string Mask(HRGN region, int w, int h) {
    // Only the w × h area is sampled, so parts of a region beyond it, or at negative coordinates,
    // do not show up in the text.
    std::string out;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) out += PtInRegion(region, x, y) ? '#' : '.';
        out += '\n';
    }
    return out;
}

TEST(GdiRegion, UnionOfPixelRunsMergesIntoBands) {
    HRGN all = CreateRectRgn(0, 0, 0, 0);
    // A 3 × 1 row built pixel by pixel, and a second row below it.
    for (int x = 0; x < 3; ++x) {
        // A rectangle one pixel wide: x + 1 and 1 are the excluded edges.
        HRGN px = CreateRectRgn(x, 0, x + 1, 1);
        EXPECT_NE(CombineRgn(all, all, px, RGN_OR), ERROR);
        DeleteObject(px);
    }
    RECT box{};
    // Touching runs in a row must fuse: three separate pieces would cover the same pixels but
    // answer COMPLEXREGION.
    EXPECT_EQ(GetRgnBox(all, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 3);
    HRGN row = CreateRectRgn(0, 1, 3, 2);
    EXPECT_EQ(CombineRgn(all, all, row, RGN_OR), SIMPLEREGION);  // bands with equal runs join
    HRGN expect = CreateRectRgn(0, 0, 3, 2);
    EXPECT_EQ(EqualRgn(all, expect), TRUE);
    DeleteObject(row);
    DeleteObject(expect);
    DeleteObject(all);
}

TEST(GdiRegion, CombineModesOffsetAndHitTests) {
    HRGN a = CreateRectRgn(0, 0, 4, 4);
    HRGN b = CreateRectRgn(2, 2, 6, 6);
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    // The squares share x 2 to 3 and y 2 to 3, a single 2 × 2 block, so AND gives a simple region,
    // while XOR and DIFF leave shapes that need several rectangles.
    EXPECT_EQ(CombineRgn(r, a, b, RGN_AND), SIMPLEREGION);
    EXPECT_EQ(Mask(r, 6, 6), "......\n......\n..##..\n..##..\n......\n......\n");
    EXPECT_EQ(CombineRgn(r, a, b, RGN_XOR), COMPLEXREGION);
    EXPECT_EQ(Mask(r, 6, 6), "####..\n####..\n##..##\n##..##\n..####\n..####\n");
    EXPECT_EQ(CombineRgn(r, a, b, RGN_DIFF), COMPLEXREGION);
    EXPECT_EQ(Mask(r, 6, 6), "####..\n####..\n##....\n##....\n......\n......\n");
    EXPECT_EQ(CombineRgn(r, a, a, RGN_DIFF), NULLREGION);
    // RGN_COPY takes only the first source, so the second may be null.
    EXPECT_EQ(CombineRgn(r, a, nullptr, RGN_COPY), SIMPLEREGION);
    // The square 0..4 moves to x 1..5 and y 2..6, which makes (4, 5) its last pixel and (5, 5) and
    // (4, 6) the first ones outside.
    EXPECT_EQ(OffsetRgn(r, 1, 2), SIMPLEREGION);
    // Right and bottom edges are outside.
    EXPECT_EQ(PtInRegion(r, 1, 2), TRUE);
    EXPECT_EQ(PtInRegion(r, 4, 5), TRUE);
    EXPECT_EQ(PtInRegion(r, 5, 5), FALSE);
    EXPECT_EQ(PtInRegion(r, 4, 6), FALSE);
    EXPECT_EQ(CombineRgn(r, a, b, 9), ERROR);
    EXPECT_EQ(CombineRgn(r, a, reinterpret_cast<HRGN>(0x4), RGN_OR), ERROR);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(r);
}

TEST(GdiRegion, ClipRegionsLimitEveryDrawing) {
    testing::Surface d(4, 3);
    d.Fill(0);
    HRGN clip = CreateRectRgn(1, 0, 4, 3);
    EXPECT_EQ(SelectClipRgn(d.dc(), clip), SIMPLEREGION);
    DeleteObject(clip);  // the context keeps its own copy
    // Takes the single pixel (2, 1) out of the clip, which is no longer one rectangle after that.
    EXPECT_EQ(ExcludeClipRect(d.dc(), 2, 1, 3, 2), COMPLEXREGION);
    RECT box{};
    EXPECT_EQ(GetClipBox(d.dc(), &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 1);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 1));
    const RECT all{0, 0, 4, 3};
    FillRect(d.dc(), &all, brush);
    const uint32_t B = 0x00000001;  // blue in the low byte
    // Column 0 lies left of the clip and (2, 1) is the hole; the other eight pixels take the brush
    // colour.
    EXPECT_EQ(d.Pixels(), (std::vector<uint32_t>{0, B, B, B, 0, B, 0, B, 0, B, B, B}));
    // Reading obeys the clip as well: the pixel is on the surface, but it is reported as invalid
    // until the clip is removed.
    EXPECT_EQ(GetPixel(d.dc(), 2, 1), CLR_INVALID);
    EXPECT_EQ(SelectClipRgn(d.dc(), nullptr), SIMPLEREGION);
    EXPECT_EQ(GetPixel(d.dc(), 2, 1), 0u);
    DeleteObject(brush);
}

}  // namespace
}  // namespace plat::gdi

namespace plat::gdi {
namespace {

// The region of the non-'.' cells of a picture drawn as text rows.
HRGN FromRows(const std::vector<std::string>& rows, bool scanOrder) {
    HRGN all = CreateRectRgn(0, 0, 0, 0);
    // The runs are collected before any union is made, so that the same set can be added forwards
    // or backwards.
    std::vector<RECT> runs;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        for (int x = 0; x < static_cast<int>(rows[y].size());) {
            if (rows[y][x] == '.') {
                ++x;
                continue;
            }
            // `end` stops on the first '.' or at the end of the row and so is the excluded right
            // edge: "##.##.##" gives the runs 0..2, 3..5 and 6..8.
            int end = x;
            while (end < static_cast<int>(rows[y].size()) && rows[y][end] != '.') ++end;
            runs.push_back(RECT{x, y, end, y + 1});
            x = end;
        }
    }
    // Backwards, the runs arrive from the bottom right, so a union cannot simply append them at
    // the end.
    if (!scanOrder) std::reverse(runs.begin(), runs.end());
    for (const RECT& r : runs) {
        HRGN run = CreateRectRgnIndirect(&r);
        CombineRgn(all, all, run, RGN_OR);
        DeleteObject(run);
    }
    return all;
}

TEST(GdiRegion, ScanOrderUnionEqualsTheGeneralUnion) {
    // The picture has equal neighbouring rows, which should join into one band, rows split into
    // two and three runs, and an empty row that separates two bands.
    const std::vector<std::string> rows = {"..####..", ".######.", "########", "########", "###..###",
                                           "###..###", "#......#", "........", "##.##.##"};
    HRGN fast = FromRows(rows, true);
    HRGN general = FromRows(rows, false);
    // EqualRgn compares the regions themselves and the mask compares the pixels, so both the
    // stored form and the shape are covered.
    EXPECT_EQ(EqualRgn(fast, general), TRUE);
    std::string expect;
    for (const std::string& r : rows) expect += r + "\n";
    EXPECT_EQ(Mask(fast, 8, 9), expect);
    DeleteObject(fast);
    DeleteObject(general);
}

TEST(GdiRegion, RegionsFromRectangleLists) {
    auto make = [](std::vector<RECT> rects, DWORD type = RDH_RECTANGLES, int cut = 0) {
        // The block is a header followed by the rectangles. `cut` lowers only the size passed to
        // the call, while the buffer keeps its full length.
        std::vector<uint8_t> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
        // The data size and the bounding box are left at zero; the tests below still expect a
        // region, built from the count and the rectangles.
        RGNDATAHEADER h{sizeof h, type, static_cast<DWORD>(rects.size()), 0, {}};
        std::memcpy(data.data(), &h, sizeof h);
        if (!rects.empty()) std::memcpy(data.data() + sizeof h, rects.data(), rects.size() * sizeof(RECT));
        return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()) - cut,
                               reinterpret_cast<const RGNDATA*>(data.data()));
    };
    // In scan order, touching and out of order (and overlapping): the same union.
    const std::string expected = "##.#\n##.#\n####\n";
    // In the second list {1, 1, 2, 3} lies wholly under other rectangles and {5, 5, 5, 9} has no
    // width, so neither changes the shape.
    for (const std::vector<RECT>& rects :
         {std::vector<RECT>{{0, 0, 2, 2}, {3, 0, 4, 2}, {0, 2, 4, 3}},
          std::vector<RECT>{{0, 2, 4, 3}, {3, 0, 4, 3}, {0, 0, 2, 2}, {1, 1, 2, 3}, {5, 5, 5, 9}}}) {
        HRGN r = make(rects);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(Mask(r, 4, 3), expected);
        DeleteObject(r);
    }
    // A count of zero is valid and yields an empty region, not null.
    HRGN empty = make({});
    EXPECT_EQ(Mask(empty, 2, 2), "..\n..\n");
    DeleteObject(empty);
    // A block shorter than its count says, another type, or a transform: no region.
    EXPECT_EQ(make({{0, 0, 1, 1}, {2, 2, 3, 3}}, RDH_RECTANGLES, 1), nullptr);
    EXPECT_EQ(make({{0, 0, 1, 1}}, 2), nullptr);
    const float transform[6] = {1, 0, 0, 1, 0, 0};
    // Even the identity transform is refused.
    EXPECT_EQ(ExtCreateRegion(transform, 0, nullptr), nullptr);
}

TEST(GdiRegion, RoundRectanglesAndPolygons) {
    HRGN round = CreateRoundRectRgn(0, 0, 8, 6, 4, 4);
    // Corner ellipses of 4 × 4 cost the rectangle one pixel at each corner; with a corner size of
    // 0 it stays square.
    EXPECT_EQ(Mask(round, 8, 6),
              ".######.\n"
              "########\n"
              "########\n"
              "########\n"
              "########\n"
              ".######.\n");
    HRGN square = CreateRoundRectRgn(0, 0, 3, 2, 0, 0);
    EXPECT_EQ(Mask(square, 3, 2), "###\n###\n");
    const POINT triangle[] = {{0, 0}, {6, 0}, {0, 6}};
    HRGN tri = CreatePolygonRgn(triangle, 3, ALTERNATE);
    // Row 0's centre meets the slanted edge at x = 5.5: five pixel centres lie left of it.
    EXPECT_EQ(Mask(tri, 6, 6), "#####.\n####..\n###...\n##....\n#.....\n......\n");
    // A self-overlapping outline: the overlap is a hole under ALTERNATE only.
    const POINT twice[] = {{0, 0}, {4, 0}, {4, 2}, {0, 2}, {0, 0}, {4, 0}, {4, 2}, {0, 2}};
    // The outline runs twice round the same rectangle. A ray from inside crosses an even number of
    // edges, so ALTERNATE finds it outside, but the winding number is 2, not 0, so WINDING fills
    // it.
    HRGN alt = CreatePolygonRgn(twice, 8, ALTERNATE);
    HRGN wind = CreatePolygonRgn(twice, 8, WINDING);
    EXPECT_EQ(Mask(alt, 4, 2), "....\n....\n");
    EXPECT_EQ(Mask(wind, 4, 2), "####\n####\n");
    // Two points enclose no area, and 7 is not a fill mode; both give null.
    EXPECT_EQ(CreatePolygonRgn(triangle, 2, ALTERNATE), nullptr);
    EXPECT_EQ(CreatePolygonRgn(triangle, 3, 7), nullptr);
    for (HRGN r : {round, square, tri, alt, wind}) DeleteObject(r);
}

TEST(GdiRegion, EllipticRegionsHoldThePixelsEllipseDrawsWithAPen) {
    HRGN small = CreateEllipticRgn(0, 0, 6, 4);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(Mask(small, 6, 4), ".####.\n######\n######\n.####.\n");
    const RECT given{0, 0, 6, 4};
    HRGN indirect = CreateEllipticRgnIndirect(&given);
    EXPECT_TRUE(EqualRgn(small, indirect));
    // The corners may come in either order.
    HRGN reversed = CreateEllipticRgn(6, 4, 0, 0);
    EXPECT_TRUE(EqualRgn(small, reversed));
    for (HRGN r : {small, indirect, reversed}) DeleteObject(r);

    // The same pixels as Ellipse with a one-pixel pen, for odd and even sizes.
    const RECT cases[] = {{0, 0, 6, 4}, {1, 1, 8, 8}, {0, 0, 9, 5}, {2, 0, 5, 11}, {3, 3, 4, 4}, {0, 0, 12, 12}};
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    for (const RECT& c : cases) {
        testing::Surface drawn(14, 14), filled(14, 14);
        drawn.Fill(0xFFFFFF);
        filled.Fill(0xFFFFFF);
        // Brush and pen are both black, so outline and interior form one shape that can be
        // compared with the filled region.
        HGDIOBJ oldBrush = SelectObject(drawn.dc(), black);
        HGDIOBJ oldPen = SelectObject(drawn.dc(), GetStockObject(BLACK_PEN));
        ASSERT_TRUE(Ellipse(drawn.dc(), c.left, c.top, c.right, c.bottom));
        SelectObject(drawn.dc(), oldBrush);
        SelectObject(drawn.dc(), oldPen);
        HRGN region = CreateEllipticRgnIndirect(&c);
        ASSERT_TRUE(FillRgn(filled.dc(), region, black));
        EXPECT_EQ(filled.Pixels(), drawn.Pixels()) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
        DeleteObject(region);
    }
    DeleteObject(black);

    // Far-off or endless rows are refused rather than built.
    EXPECT_EQ(CreateEllipticRgn(0, 0, 10, 1 << 20), nullptr);
    EXPECT_EQ(CreateEllipticRgn(-(1 << 28), 0, 10, 10), nullptr);
    EXPECT_EQ(CreateEllipticRgnIndirect(nullptr), nullptr);
    // Zero width is not an error, unlike the oversized cases above: the result is a valid handle
    // to an empty region.
    HRGN empty = CreateEllipticRgn(3, 3, 3, 9);
    ASSERT_NE(empty, nullptr);
    RECT box{};
    EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
    DeleteObject(empty);
}

TEST(GdiRegion, FrameRgnPaintsTheBorderInsideTheRegionAndPaintRgnTheWhole) {
    // '#' where the frame's brush landed on a white surface.
    const auto painted = [](testing::Surface& s, int w, int h) {
        std::string out;
        for (int y = 0; y < h; ++y) {
            // The fourth byte is masked off, so only the colour decides whether a pixel counts as
            // painted.
            for (int x = 0; x < w; ++x) out += (s.at(x, y) & 0xFFFFFF) == 0xFFFFFF ? '.' : '#';
            out += '\n';
        }
        return out;
    };
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    struct Case {
        const char* what;
        HRGN region;
        int w, h;
        const char* expected;
    };
    // The second case paints two columns at each side and one row at top and bottom, leaving
    // column 2 of the middle rows. In the third the frames from opposite sides meet, so the whole
    // region is painted but nothing beyond it.
    const Case cases[] = {
        {"ellipse, one pixel", CreateEllipticRgn(0, 0, 6, 4), 1, 1, ".####.\n#....#\n#....#\n.####.\n"},
        {"rectangle, wider sides", CreateRectRgn(0, 0, 5, 4), 2, 1, "#####\n##.##\n##.##\n#####\n"},
        {"frame wider than the region", CreateRectRgn(1, 1, 4, 3), 2, 2, ".....\n.###.\n.###.\n.....\n"},
    };
    for (const Case& c : cases) {
        testing::Surface s(6, 4);
        s.Fill(0xFFFFFF);
        EXPECT_TRUE(FrameRgn(s.dc(), c.region, red, c.w, c.h)) << c.what;
        // The ellipse's picture is 6 columns wide and the other two are 5; the width must match
        // the length of the expected rows.
        EXPECT_EQ(painted(s, c.region == cases[0].region ? 6 : 5, 4), c.expected) << c.what;
        EXPECT_EQ(s.at(0, 0) & 0xFFFFFF, (std::string(c.expected)[0] == '#') ? 0xFF0000u : 0xFFFFFFu) << c.what;
    }

    // Bad arguments draw nothing.
    testing::Surface s(6, 4);
    s.Fill(0xFFFFFF);
    EXPECT_FALSE(FrameRgn(s.dc(), cases[1].region, red, 0, 1));
    EXPECT_FALSE(FrameRgn(s.dc(), cases[1].region, nullptr, 1, 1));
    // A handle that was valid once but has been deleted must be refused by both calls.
    HRGN gone = CreateRectRgn(0, 0, 3, 3);
    DeleteObject(gone);
    EXPECT_FALSE(FrameRgn(s.dc(), gone, red, 1, 1));
    EXPECT_FALSE(PaintRgn(s.dc(), gone));
    EXPECT_EQ(painted(s, 6, 4), "......\n......\n......\n......\n");

    // PaintRgn fills with the selected brush; a hollow one leaves the pixels.
    HGDIOBJ old = SelectObject(s.dc(), red);
    EXPECT_TRUE(PaintRgn(s.dc(), cases[0].region));
    EXPECT_EQ(painted(s, 6, 4), ".####.\n######\n######\n.####.\n");
    s.Fill(0xFFFFFF);
    // With the hollow brush the call still succeeds; it just has nothing to paint.
    SelectObject(s.dc(), GetStockObject(HOLLOW_BRUSH));
    EXPECT_TRUE(PaintRgn(s.dc(), cases[0].region));
    EXPECT_EQ(painted(s, 6, 4), "......\n......\n......\n......\n");
    SelectObject(s.dc(), old);
    // The regions were created in the table and are used up to this point, so they are deleted
    // only now, and the red brush only after the old one is selected again.
    for (const Case& c : cases) DeleteObject(c.region);
    DeleteObject(red);
}

}  // namespace
}  // namespace plat::gdi
