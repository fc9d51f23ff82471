// Ellipses, rounded rectangles, polygons, polylines and styled pens on small
// surfaces, compared pixel by pixel with hand-drawn masks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/surface.h"

using plat::gdi::testing::Surface;

namespace {

constexpr uint32_t kPen = 0x00FF0000;    // red pixel (BGRX)
constexpr uint32_t kBrush = 0x000000FF;  // blue pixel
constexpr uint32_t kBack = 0x0000FF00;   // green pixel

// Rows of the surface as characters: 'P' pen, 'B' brush, 'g' background
// colour, '.' untouched.
std::string ShapeMask(Surface& s, int width, int height) {
    std::string out;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t v = s.at(x, y);
            out += v == kPen ? 'P' : v == kBrush ? 'B' : v == kBack ? 'g' : v == 0 ? '.' : '?';
        }
        out += '\n';
    }
    return out;
}

struct ShapeCase {
    const char* name;
    int width;
    int height;
    int penStyle;
    bool brush;
    std::function<BOOL(HDC)> draw;
    const char* mask;
    int penWidth = 1;
    bool opaque = false;  // background mode, the background colour green
};

}  // namespace

TEST(GdiShapes, DrawnPixelsMatchTheMasks) {
    const POINT triangle[] = {{0, 0}, {6, 0}, {0, 6}};
    const POINT zigzag[] = {{0, 0}, {3, 3}, {6, 0}};
    const POINT line[] = {{0, 1}, {30, 1}};
    const ShapeCase cases[] = {
        {"ellipse outlined and filled", 5, 5, PS_SOLID, true, [](HDC dc) { return Ellipse(dc, 0, 0, 5, 5); },
         ".PPP.\n"
         "PBBBP\n"
         "PBBBP\n"
         "PBBBP\n"
         ".PPP.\n"},
        {"ellipse without pen is a pixel smaller", 5, 5, PS_NULL, true, [](HDC dc) { return Ellipse(dc, 0, 0, 5, 5); },
         ".BB..\n"
         "BBBB.\n"
         "BBBB.\n"
         ".BB..\n"
         ".....\n"},
        {"ellipse outline only", 6, 4, PS_SOLID, false, [](HDC dc) { return Ellipse(dc, 0, 0, 6, 4); },
         ".PPPP.\n"
         "P....P\n"
         "P....P\n"
         ".PPPP.\n"},
        {"round rectangle", 6, 5, PS_SOLID, true, [](HDC dc) { return RoundRect(dc, 0, 0, 6, 5, 4, 4); },
         ".PPPP.\n"
         "PBBBBP\n"
         "PBBBBP\n"
         "PBBBBP\n"
         ".PPPP.\n"},
        {"filled triangle: pixel centres inside", 6, 6, PS_NULL, true, [&](HDC dc) { return Polygon(dc, triangle, 3); },
         "BBBBB.\n"
         "BBBB..\n"
         "BBB...\n"
         "BB....\n"
         "B.....\n"
         "......\n"},
        {"outlined triangle", 7, 7, PS_SOLID, false, [&](HDC dc) { return Polygon(dc, triangle, 3); },
         "PPPPPPP\n"
         "P....P.\n"
         "P...P..\n"
         "P..P...\n"
         "P.P....\n"
         "PP.....\n"
         "P......\n"},
        {"polyline leaves out its last point", 7, 4, PS_SOLID, true, [&](HDC dc) { return Polyline(dc, zigzag, 3); },
         "P......\n"
         ".P...P.\n"
         "..P.P..\n"
         "...P...\n"},
        {"dashed pen", 30, 2, PS_DASH, false, [&](HDC dc) { return Polyline(dc, line, 2); },
         "..............................\n"
         "PPPPPPPPPPPPPPPPPP......PPPPPP\n"},
        {"dotted pen", 10, 2, PS_DOT, false, [&](HDC dc) { return Polyline(dc, line, 2); },
         "..........\n"
         "PPP...PPP.\n"},
        {"dotted gaps take the background colour when opaque", 10, 2, PS_DOT, false,
         [&](HDC dc) { return Polyline(dc, line, 2); },
         "..........\n"
         "PPPgggPPPg\n",
         1, true},
        {"styled pens wider than a pixel draw solid", 8, 3, PS_DASH, false,
         [&](HDC dc) { return Polyline(dc, line, 2); },
         "PPPPPPPP\n"
         "PPPPPPPP\n"
         "PPPPPPPP\n",
         3},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s(c.width, c.height);
        s.Fill(0);
        HPEN pen = CreatePen(c.penStyle, c.penWidth, RGB(255, 0, 0));
        ASSERT_NE(pen, nullptr);
        HBRUSH brush = c.brush ? CreateSolidBrush(RGB(0, 0, 255)) : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        HGDIOBJ oldPen = SelectObject(s.dc(), pen);
        HGDIOBJ oldBrush = SelectObject(s.dc(), brush);
        SetBkMode(s.dc(), c.opaque ? OPAQUE : TRANSPARENT);
        SetBkColor(s.dc(), RGB(0, 255, 0));
        ASSERT_EQ(c.draw(s.dc()), TRUE);
        EXPECT_EQ(ShapeMask(s, c.width, c.height), c.mask);
        SelectObject(s.dc(), oldPen);
        SelectObject(s.dc(), oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
}

TEST(GdiShapes, BadArgumentsAnswerFailureAndDrawNothing) {
    Surface s(4, 4);
    s.Fill(0);
    const POINT one[] = {{1, 1}};
    const POINT far[] = {{0, 0}, {1 << 30, 0}, {0, 1 << 30}};
    EXPECT_EQ(Polygon(s.dc(), nullptr, 3), FALSE);
    EXPECT_EQ(Polygon(s.dc(), one, 1), FALSE);
    EXPECT_EQ(Polyline(s.dc(), one, 1), FALSE);
    EXPECT_EQ(Polygon(s.dc(), far, 3), FALSE);
    EXPECT_EQ(Polyline(s.dc(), far, -5), FALSE);
    EXPECT_EQ(Ellipse(nullptr, 0, 0, 4, 4), FALSE);
    EXPECT_EQ(Ellipse(s.dc(), 0, 0, 1 << 30, 4), FALSE);
    EXPECT_EQ(RoundRect(reinterpret_cast<HDC>(s.bitmap()), 0, 0, 4, 4, 2, 2), FALSE);
    EXPECT_EQ(CreatePen(3, 1, 0), nullptr);
    EXPECT_EQ(CreatePen(-1, 1, 0), nullptr);
    EXPECT_EQ(s.Pixels(), std::vector<uint32_t>(16, 0));

    // Shapes reaching far outside the surface draw only what falls inside.
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ old = SelectObject(s.dc(), brush);
    HGDIOBJ oldPen = SelectObject(s.dc(), GetStockObject(NULL_PEN));
    const POINT big[] = {{-(1 << 26), -(1 << 26)}, {1 << 26, -(1 << 26)}, {0, 1 << 26}};
    EXPECT_EQ(Polygon(s.dc(), big, 3), TRUE);
    EXPECT_EQ(s.at(2, 2), kBrush);
    EXPECT_EQ(Ellipse(s.dc(), -(1 << 26), -(1 << 26), 1 << 26, 1 << 26), TRUE);
    SelectObject(s.dc(), old);
    SelectObject(s.dc(), oldPen);
    DeleteObject(brush);
}

namespace {

// A 2 × 2 colour pattern: 1 2 / 3 4.
HBITMAP ColourPattern() {
    const uint32_t bits[] = {1, 2, 3, 4};
    return CreateBitmap(2, 2, 1, 32, bits);
}

struct PatternCase {
    const char* name;
    bool monochrome;
    POINT origin;
    std::function<BOOL(HDC, HBRUSH)> draw;
    std::vector<uint32_t> expected;  // 4 × 3 surface, starting all 9
};

}  // namespace

TEST(GdiBrushes, PatternsTileFromTheBrushOrigin) {
    const POINT square[] = {{1, 0}, {3, 0}, {3, 3}, {1, 3}};
    const RECT all{0, 0, 4, 3};
    const PatternCase cases[] = {
        {"fill from the origin", false, {0, 0}, [&](HDC dc, HBRUSH b) { return FillRect(dc, &all, b) != 0; },
         {1, 2, 1, 2, 3, 4, 3, 4, 1, 2, 1, 2}},
        {"origin shifts the tiles", false, {1, 1}, [&](HDC dc, HBRUSH b) { return FillRect(dc, &all, b) != 0; },
         {4, 3, 4, 3, 2, 1, 2, 1, 4, 3, 4, 3}},
        {"negative origin", false, {-1, 0}, [&](HDC dc, HBRUSH b) { return FillRect(dc, &all, b) != 0; },
         {2, 1, 2, 1, 4, 3, 4, 3, 2, 1, 2, 1}},
        {"monochrome: 0 text colour, 1 background", true, {0, 0},
         [&](HDC dc, HBRUSH b) { return FillRect(dc, &all, b) != 0; },
         {kBack, kPen, kBack, kPen, kPen, kBack, kPen, kBack, kBack, kPen, kBack, kPen}},
        {"PATINVERT through the selected brush", false, {0, 0},
         [](HDC dc, HBRUSH b) {
             SelectObject(dc, b);
             return PatBlt(dc, 0, 0, 2, 1, PATINVERT);
         },
         {1 ^ 9, 2 ^ 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
        {"polygon filled with the pattern", false, {0, 0},
         [&](HDC dc, HBRUSH b) {
             SelectObject(dc, b);
             SelectObject(dc, GetStockObject(NULL_PEN));
             return Polygon(dc, square, 4);
         },
         {9, 2, 1, 9, 9, 4, 3, 9, 9, 2, 1, 9}},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s(4, 3);
        s.Fill(9);
        HBITMAP bitmap = nullptr;
        if (c.monochrome) {
            const uint8_t bits[] = {0x80, 0, 0x40, 0};  // 1 0 / 0 1, rows padded to 16 bits
            bitmap = CreateBitmap(2, 2, 1, 1, bits);
        } else {
            bitmap = ColourPattern();
        }
        HBRUSH brush = CreatePatternBrush(bitmap);
        ASSERT_NE(brush, nullptr);
        ASSERT_EQ(DeleteObject(bitmap), TRUE);  // the brush keeps its own copy
        SetTextColor(s.dc(), RGB(255, 0, 0));
        SetBkColor(s.dc(), RGB(0, 255, 0));
        SetBrushOrgEx(s.dc(), c.origin.x, c.origin.y, nullptr);
        HGDIOBJ oldBrush = SelectObject(s.dc(), GetStockObject(WHITE_BRUSH));
        HGDIOBJ oldPen = SelectObject(s.dc(), GetStockObject(BLACK_PEN));
        ASSERT_EQ(c.draw(s.dc(), brush), TRUE);
        EXPECT_EQ(s.Pixels(), c.expected);
        SelectObject(s.dc(), oldBrush);
        SelectObject(s.dc(), oldPen);
        EXPECT_EQ(DeleteObject(brush), TRUE);
    }
}

TEST(GdiBrushes, PatternBrushRefusesWhatIsNoBitmap) {
    const size_t before = plat::gdi::LiveObjectCount();
    EXPECT_EQ(CreatePatternBrush(nullptr), nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    EXPECT_EQ(CreatePatternBrush(reinterpret_cast<HBITMAP>(pen)), nullptr);
    DeleteObject(pen);
    HBITMAP bitmap = ColourPattern();
    DeleteObject(bitmap);
    EXPECT_EQ(CreatePatternBrush(bitmap), nullptr);  // a deleted handle
    EXPECT_EQ(plat::gdi::LiveObjectCount(), before);
}
