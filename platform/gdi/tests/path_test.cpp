#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/surface.h"

using plat::gdi::testing::Surface;

namespace {

constexpr int kArea = 64;

// The pixels of a region as a mask of the test area.
std::vector<bool> PathMaskOf(HRGN region) {
    std::vector<bool> mask;
    for (int y = 0; y < kArea; ++y)
        for (int x = 0; x < kArea; ++x) mask.push_back(PtInRegion(region, x, y) != FALSE);
    return mask;
}

const POINT kPathStar[] = {{32, 2}, {50, 60}, {2, 22}, {62, 22}, {14, 60}};

}  // namespace

TEST(GdiPaths, FiguresBecomeTheRegionsOfTheirPixelCentres) {
    Surface s(kArea, kArea);
    struct Case {
        const char* what;
        int fillMode;
        bool centreFilled;  // the star's middle, inside two of its strokes
    };
    for (const Case& c : {Case{"alternate", ALTERNATE, false}, Case{"winding", WINDING, true}}) {
        SCOPED_TRACE(c.what);
        SetPolyFillMode(s.dc(), c.fillMode);
        ASSERT_TRUE(BeginPath(s.dc()));
        ASSERT_TRUE(Polygon(s.dc(), kPathStar, 5));
        ASSERT_TRUE(EndPath(s.dc()));
        HRGN fromPath = PathToRegion(s.dc());
        ASSERT_NE(fromPath, nullptr);
        HRGN golden = CreatePolygonRgn(kPathStar, 5, c.fillMode);
        EXPECT_EQ(PathMaskOf(fromPath), PathMaskOf(golden));
        EXPECT_EQ(PtInRegion(fromPath, 32, 32) != FALSE, c.centreFilled);
        EXPECT_EQ(PathToRegion(s.dc()), nullptr);  // the path was taken
        DeleteObject(fromPath);
        DeleteObject(golden);
    }
    SetPolyFillMode(s.dc(), ALTERNATE);

    // A rounded rectangle is the outline of its pixels; the same figure from
    // MoveToEx and LineTo (closed for the region) as from Polygon; and two
    // figures of one path, which cut each other in the alternate mode.
    ASSERT_TRUE(BeginPath(s.dc()));
    RoundRect(s.dc(), 4, 6, 40, 30, 12, 10);
    ASSERT_TRUE(EndPath(s.dc()));
    HRGN rounded = PathToRegion(s.dc());
    HRGN goldenRounded = CreateRoundRectRgn(4, 6, 40, 30, 12, 10);
    EXPECT_EQ(PathMaskOf(rounded), PathMaskOf(goldenRounded));

    const POINT triangle[] = {{10, 10}, {60, 20}, {20, 55}};
    BeginPath(s.dc());
    MoveToEx(s.dc(), 10, 10, nullptr);
    LineTo(s.dc(), 60, 20);
    LineTo(s.dc(), 20, 55);
    EndPath(s.dc());
    HRGN lines = PathToRegion(s.dc());
    HRGN goldenTriangle = CreatePolygonRgn(triangle, 3, ALTERNATE);
    EXPECT_EQ(PathMaskOf(lines), PathMaskOf(goldenTriangle));

    BeginPath(s.dc());
    Polygon(s.dc(), triangle, 3);
    RoundRect(s.dc(), 4, 6, 40, 30, 12, 10);
    Rectangle(s.dc(), 50, 40, 60, 50);
    EndPath(s.dc());
    HRGN both = PathToRegion(s.dc());
    HRGN goldenBoth = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(goldenBoth, goldenTriangle, goldenRounded, RGN_XOR);
    HRGN square = CreateRectRgn(50, 40, 60, 50);
    CombineRgn(goldenBoth, goldenBoth, square, RGN_XOR);
    EXPECT_EQ(PathMaskOf(both), PathMaskOf(goldenBoth));
    for (HRGN r : {rounded, goldenRounded, lines, goldenTriangle, both, goldenBoth, square}) DeleteObject(r);
}

TEST(GdiPaths, RecordingDrawsNothingAndFillOrStrokeDrawsOnce) {
    Surface s(kArea, kArea);
    s.Fill(0x000000);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ oldBrush = SelectObject(s.dc(), red);
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(s.dc(), white);
    BeginPath(s.dc());
    Rectangle(s.dc(), 10, 10, 30, 30);
    for (uint32_t v : s.Pixels()) ASSERT_EQ(v & 0xFFFFFFu, 0u);  // nothing drawn while recording
    EndPath(s.dc());
    ASSERT_TRUE(FillPath(s.dc()));
    EXPECT_EQ(s.at(10, 10) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(s.at(29, 29) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(s.at(30, 30) & 0xFFFFFFu, 0u);
    EXPECT_FALSE(FillPath(s.dc()));  // taken

    BeginPath(s.dc());
    Rectangle(s.dc(), 40, 40, 50, 50);
    EndPath(s.dc());
    ASSERT_TRUE(StrokePath(s.dc()));
    EXPECT_EQ(s.at(40, 40) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(s.at(45, 40) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_EQ(s.at(45, 45) & 0xFFFFFFu, 0u);  // only the outline
    SelectObject(s.dc(), oldBrush);
    SelectObject(s.dc(), oldPen);
    DeleteObject(red);
    DeleteObject(white);
}

TEST(GdiPaths, MisusedPathsFailWithAnError) {
    Surface s(kArea, kArea);
    plat::SetLastError(0);
    EXPECT_FALSE(EndPath(s.dc()));  // no path begun
    EXPECT_EQ(plat::GetLastError(), 1003u);
    EXPECT_EQ(PathToRegion(s.dc()), nullptr);
    BeginPath(s.dc());
    Polygon(s.dc(), kPathStar, 5);
    EXPECT_EQ(PathToRegion(s.dc()), nullptr);  // still recording
    ASSERT_TRUE(AbortPath(s.dc()));
    EXPECT_FALSE(EndPath(s.dc()));

    // Past the point limit the call fails, and so does the end of the path.
    std::vector<POINT> many(60000);
    for (size_t i = 0; i < many.size(); ++i) many[i] = POINT{static_cast<LONG>(i % 64), static_cast<LONG>(i % 61)};
    BeginPath(s.dc());
    EXPECT_TRUE(Polyline(s.dc(), many.data(), static_cast<int>(many.size())));
    EXPECT_FALSE(Polyline(s.dc(), many.data(), static_cast<int>(many.size())));
    EXPECT_FALSE(LineTo(s.dc(), 5, 5));
    EXPECT_FALSE(EndPath(s.dc()));
    EXPECT_EQ(PathToRegion(s.dc()), nullptr);
    // An empty path is a path with an empty region.
    BeginPath(s.dc());
    EndPath(s.dc());
    HRGN empty = PathToRegion(s.dc());
    ASSERT_NE(empty, nullptr);
    RECT box{};
    EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
    DeleteObject(empty);
    EXPECT_FALSE(BeginPath(nullptr));
}
