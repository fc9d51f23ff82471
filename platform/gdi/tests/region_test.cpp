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
        HRGN px = CreateRectRgn(x, 0, x + 1, 1);
        EXPECT_NE(CombineRgn(all, all, px, RGN_OR), ERROR);
        DeleteObject(px);
    }
    RECT box{};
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
    EXPECT_EQ(CombineRgn(r, a, b, RGN_AND), SIMPLEREGION);
    EXPECT_EQ(Mask(r, 6, 6), "......\n......\n..##..\n..##..\n......\n......\n");
    EXPECT_EQ(CombineRgn(r, a, b, RGN_XOR), COMPLEXREGION);
    EXPECT_EQ(Mask(r, 6, 6), "####..\n####..\n##..##\n##..##\n..####\n..####\n");
    EXPECT_EQ(CombineRgn(r, a, b, RGN_DIFF), COMPLEXREGION);
    EXPECT_EQ(Mask(r, 6, 6), "####..\n####..\n##....\n##....\n......\n......\n");
    EXPECT_EQ(CombineRgn(r, a, a, RGN_DIFF), NULLREGION);
    EXPECT_EQ(CombineRgn(r, a, nullptr, RGN_COPY), SIMPLEREGION);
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
    EXPECT_EQ(ExcludeClipRect(d.dc(), 2, 1, 3, 2), COMPLEXREGION);
    RECT box{};
    EXPECT_EQ(GetClipBox(d.dc(), &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 1);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 1));
    const RECT all{0, 0, 4, 3};
    FillRect(d.dc(), &all, brush);
    const uint32_t B = 0x00000001;  // blue in the low byte
    EXPECT_EQ(d.Pixels(), (std::vector<uint32_t>{0, B, B, B, 0, B, 0, B, 0, B, B, B}));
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
    std::vector<RECT> runs;
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        for (int x = 0; x < static_cast<int>(rows[y].size());) {
            if (rows[y][x] == '.') {
                ++x;
                continue;
            }
            int end = x;
            while (end < static_cast<int>(rows[y].size()) && rows[y][end] != '.') ++end;
            runs.push_back(RECT{x, y, end, y + 1});
            x = end;
        }
    }
    if (!scanOrder) std::reverse(runs.begin(), runs.end());
    for (const RECT& r : runs) {
        HRGN run = CreateRectRgnIndirect(&r);
        CombineRgn(all, all, run, RGN_OR);
        DeleteObject(run);
    }
    return all;
}

TEST(GdiRegion, ScanOrderUnionEqualsTheGeneralUnion) {
    const std::vector<std::string> rows = {"..####..", ".######.", "########", "########", "###..###",
                                           "###..###", "#......#", "........", "##.##.##"};
    HRGN fast = FromRows(rows, true);
    HRGN general = FromRows(rows, false);
    EXPECT_EQ(EqualRgn(fast, general), TRUE);
    std::string expect;
    for (const std::string& r : rows) expect += r + "\n";
    EXPECT_EQ(Mask(fast, 8, 9), expect);
    DeleteObject(fast);
    DeleteObject(general);
}

TEST(GdiRegion, RegionsFromRectangleLists) {
    auto make = [](std::vector<RECT> rects, DWORD type = RDH_RECTANGLES, int cut = 0) {
        std::vector<uint8_t> data(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
        RGNDATAHEADER h{sizeof h, type, static_cast<DWORD>(rects.size()), 0, {}};
        std::memcpy(data.data(), &h, sizeof h);
        if (!rects.empty()) std::memcpy(data.data() + sizeof h, rects.data(), rects.size() * sizeof(RECT));
        return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()) - cut,
                               reinterpret_cast<const RGNDATA*>(data.data()));
    };
    // In scan order, touching and out of order (and overlapping): the same union.
    const std::string expected = "##.#\n##.#\n####\n";
    for (const std::vector<RECT>& rects :
         {std::vector<RECT>{{0, 0, 2, 2}, {3, 0, 4, 2}, {0, 2, 4, 3}},
          std::vector<RECT>{{0, 2, 4, 3}, {3, 0, 4, 3}, {0, 0, 2, 2}, {1, 1, 2, 3}, {5, 5, 5, 9}}}) {
        HRGN r = make(rects);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(Mask(r, 4, 3), expected);
        DeleteObject(r);
    }
    HRGN empty = make({});
    EXPECT_EQ(Mask(empty, 2, 2), "..\n..\n");
    DeleteObject(empty);
    // A block shorter than its count says, another type, or a transform: no region.
    EXPECT_EQ(make({{0, 0, 1, 1}, {2, 2, 3, 3}}, RDH_RECTANGLES, 1), nullptr);
    EXPECT_EQ(make({{0, 0, 1, 1}}, 2), nullptr);
    const float transform[6] = {1, 0, 0, 1, 0, 0};
    EXPECT_EQ(ExtCreateRegion(transform, 0, nullptr), nullptr);
}

TEST(GdiRegion, RoundRectanglesAndPolygons) {
    HRGN round = CreateRoundRectRgn(0, 0, 8, 6, 4, 4);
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
    HRGN alt = CreatePolygonRgn(twice, 8, ALTERNATE);
    HRGN wind = CreatePolygonRgn(twice, 8, WINDING);
    EXPECT_EQ(Mask(alt, 4, 2), "....\n....\n");
    EXPECT_EQ(Mask(wind, 4, 2), "####\n####\n");
    EXPECT_EQ(CreatePolygonRgn(triangle, 2, ALTERNATE), nullptr);
    EXPECT_EQ(CreatePolygonRgn(triangle, 3, 7), nullptr);
    for (HRGN r : {round, square, tri, alt, wind}) DeleteObject(r);
}

}  // namespace
}  // namespace plat::gdi
