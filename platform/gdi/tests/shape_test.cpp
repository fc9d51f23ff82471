// Ellipses, rounded rectangles, polygons, polylines and styled pens on small
// surfaces, compared pixel by pixel with hand-drawn masks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/surface.h"

using plat::gdi::testing::Surface;

namespace {

// Pixels hold red in the high byte, while a COLORREF holds it in the low one: RGB(255, 0, 0) is
// 0x000000FF but is stored as 0x00FF0000. That is why these constants are not written with RGB().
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
            // An unexpected colour becomes '?', so it can't pass for an untouched pixel. Zero
            // counts as untouched, which means the surface must be filled with 0 first and the pen
            // must not be black.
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
    // The lambdas hold the point arrays of the test by reference, so a case must not outlive the
    // test body that made it.
    std::function<BOOL(HDC)> draw;
    const char* mask;
    // The defaults come last so that a case can leave them out; only wide pens and the opaque case
    // name them.
    int penWidth = 1;
    bool opaque = false;  // background mode, the background colour green
};

}  // namespace

TEST(GdiShapes, DrawnPixelsMatchTheMasks) {
    // A pixel is filled when its centre lies inside. In row 0 the slanted edge leaves x from 0 to
    // 4, because the centre of pixel 5 plus that of the row, 5.5 + 0.5, falls exactly on the edge
    // x + y = 6.
    const POINT triangle[] = {{0, 0}, {6, 0}, {0, 6}};
    const POINT zigzag[] = {{0, 0}, {3, 3}, {6, 0}};
    // Long enough for a whole dash period: 18 pixels on, 6 off, then 6 of the next dash. On the
    // narrower surfaces it runs off the right edge, so its end is not seen there.
    const POINT line[] = {{0, 1}, {30, 1}};
    // Flat ends cover x from 2 to 6. Square ends on a pen 3 wide reach 1.5 further each way and
    // cover 1 to 8; round ends on a pen 5 wide reach 2.5 further and cover 0 to 9 in the middle
    // rows.
    const POINT bar[] = {{2, 2}, {7, 2}};
    // The line turns at (8, 3), and the three joins differ only in the outer corner above and to
    // the right of it. In row 1 the mitre reaches x = 10, the round join 9 and the bevel 8.
    const POINT corner[] = {{2, 3}, {8, 3}, {8, 11}};
    // The edges cross, and the middle is enclosed twice. Alternate filling counts two crossings
    // there and leaves it empty; winding adds two turns in the same direction and fills it.
    const POINT star[] = {{5, 0}, {8, 10}, {0, 3}, {10, 3}, {2, 10}};
    // All four points lie evenly on one row, so the curve must give the same pixels as a line from
    // 0 to 9, with the last point left out.
    const POINT straight[] = {{0, 1}, {3, 1}, {6, 1}, {9, 1}};
    // The curve starts at (0, 5) and ends at (8, 5). The end point is not drawn, which is why the
    // bottom row of the mask has a pixel on the left only.
    const POINT arch[] = {{0, 5}, {0, 0}, {8, 0}, {8, 5}};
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
        {"wide pen, flat ends", 10, 5, PS_SOLID | PS_ENDCAP_FLAT, false, [&](HDC dc) { return Polyline(dc, bar, 2); },
         "..........\n"
         "..PPPPP...\n"
         "..PPPPP...\n"
         "..PPPPP...\n"
         "..........\n", 3},
        {"wide pen, square ends", 10, 5, PS_SOLID | PS_ENDCAP_SQUARE, false,
         [&](HDC dc) { return Polyline(dc, bar, 2); },
         "..........\n"
         ".PPPPPPPP.\n"
         ".PPPPPPPP.\n"
         ".PPPPPPPP.\n"
         "..........\n", 3},
        {"wide pen, round ends", 12, 7, PS_SOLID, false, [&](HDC dc) { return Polyline(dc, bar, 2); },
         ".PPPPPPPP...\n"
         "PPPPPPPPPP..\n"
         "PPPPPPPPPP..\n"
         "PPPPPPPPPP..\n"
         ".PPPPPPPP...\n"
         "............\n"
         "............\n", 5},
        {"wide pen, mitre join", 12, 12, PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, false,
         [&](HDC dc) { return Polyline(dc, corner, 3); },
         "............\n"
         "..PPPPPPPPP.\n"
         "..PPPPPPPPP.\n"
         "..PPPPPPPPP.\n"
         "..PPPPPPPPP.\n"
         "..PPPPPPPPP.\n"
         "......PPPPP.\n"
         "......PPPPP.\n"
         "......PPPPP.\n"
         "......PPPPP.\n"
         "......PPPPP.\n"
         "............\n", 5},
        {"wide pen, bevel join", 12, 12, PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_BEVEL, false,
         [&](HDC dc) { return Polyline(dc, corner, 3); },
         "............\n"
         "..PPPPPPP...\n"
         "..PPPPPPPP..\n"
         "..PPPPPPPPP.\n"
         "..PPPPPPPPP.\n"
         "..PPPPPPPPP.\n"
         "......PPPPP.\n"
         "......PPPPP.\n"
         "......PPPPP.\n"
         "......PPPPP.\n"
         "......PPPPP.\n"
         "............\n", 5},
        {"wide pen, round join", 12, 12, PS_SOLID | PS_ENDCAP_FLAT, false,
         [&](HDC dc) { return Polyline(dc, corner, 3); },
         "............\n"
         "..PPPPPPPP..\n"
         "..PPPPPPPPP.\n"
         "..PPPPPPPPP.\n"
         "..PPPPPPPPP.\n"
         "..PPPPPPPPP.\n"
         "......PPPPP.\n"
         "......PPPPP.\n"
         "......PPPPP.\n"
         "......PPPPP.\n"
         "......PPPPP.\n"
         "............\n", 5},
        {"dotted ellipse outline", 16, 9, PS_DOT, true, [](HDC dc) { return Ellipse(dc, 0, 0, 16, 9); },
         "......PPP.......\n"
         "..P.BBBBBBBBPP..\n"
         ".PBBBBBBBBBBBBP.\n"
         "PBBBBBBBBBBBBBB.\n"
         ".BBBBBBBBBBBBBB.\n"
         "PBBBBBBBBBBBBBB.\n"
         ".PBBBBBBBBBBBBP.\n"
         "..P.BBBBBBBBPP..\n"
         "......PPP.......\n"},
        {"dashed round rectangle outline", 30, 6, PS_DASH, false,
         [](HDC dc) { return RoundRect(dc, 0, 0, 30, 6, 4, 4); },
         ".PPPPPPPPPPPPPPPP......PPPPPP.\n"
         "P............................P\n"
         "P............................P\n"
         "P............................P\n"
         "P............................P\n"
         ".PPPPPPPPPPPPPP......PPPPPPPP.\n"},
        {"dotted rectangle outline", 10, 5, PS_DOT, false, [](HDC dc) { return Rectangle(dc, 0, 0, 10, 5); },
         "PPP...PPP.\n"
         "P.........\n"
         "P.........\n"
         ".........P\n"
         "..PPP...PP\n"},
        {"star, alternate fill leaves the middle out", 11, 11, PS_NULL, true,
         [&](HDC dc) { return Polygon(dc, star, 5); },
         "...........\n"
         "...........\n"
         "....BB.....\n"
         ".BBB..BBB..\n"
         "..BB..BB...\n"
         "...........\n"
         "...B..B....\n"
         "...BBBB....\n"
         "..BB..BB...\n"
         "..B....B...\n"
         "...........\n"},
        {"star, winding fill", 11, 11, PS_NULL, true,
         [&](HDC dc) {
             // The mode belongs to the context, and each case gets its own surface, so it doesn't
             // reach the cases that follow. The star before this one relies on the default,
             // ALTERNATE.
             SetPolyFillMode(dc, WINDING);
             return Polygon(dc, star, 5);
         },
         "...........\n"
         "...........\n"
         "....BB.....\n"
         ".BBBBBBBB..\n"
         "..BBBBBB...\n"
         "...BBBB....\n"
         "...BBBB....\n"
         "...BBBB....\n"
         "..BB..BB...\n"
         "..B....B...\n"
         "...........\n"},
        {"straight Bezier is the line", 10, 2, PS_SOLID, false,
         [&](HDC dc) { return PolyBezier(dc, straight, 4); },
         "..........\n"
         "PPPPPPPPP.\n"},
        {"Bezier arch", 9, 6, PS_SOLID, false, [&](HDC dc) { return PolyBezier(dc, arch, 4); },
         ".........\n"
         "...PPP...\n"
         ".PP...PP.\n"
         ".P......P\n"
         "P.......P\n"
         "P........\n"},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Sized exactly to the mask, so anything a shape draws beyond the mask is cut off and not
        // compared.
        Surface s(c.width, c.height);
        s.Fill(0);
        HPEN pen = CreatePen(c.penStyle, c.penWidth, RGB(255, 0, 0));
        ASSERT_NE(pen, nullptr);
        // Without a brush the inside must stay '.', so the stock null brush replaces whatever the
        // context held.
        HBRUSH brush = c.brush ? CreateSolidBrush(RGB(0, 0, 255)) : static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        HGDIOBJ oldPen = SelectObject(s.dc(), pen);
        HGDIOBJ oldBrush = SelectObject(s.dc(), brush);
        // Decides what the gaps of a styled pen do: transparent leaves them '.', opaque paints
        // them green. Green is set in both modes, so gaps painted by mistake would appear as 'g'.
        SetBkMode(s.dc(), c.opaque ? OPAQUE : TRANSPARENT);
        SetBkColor(s.dc(), RGB(0, 255, 0));
        ASSERT_EQ(c.draw(s.dc()), TRUE);
        EXPECT_EQ(ShapeMask(s, c.width, c.height), c.mask);
        // Pen and brush leave the context before they are deleted, since GDI does not expect a
        // selected object to be deleted.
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
    // Two of the corners lie at 2^30, outside the accepted coordinates, so the polygon is refused
    // as a whole and not clipped.
    const POINT far[] = {{0, 0}, {1 << 30, 0}, {0, 1 << 30}};
    EXPECT_EQ(Polygon(s.dc(), nullptr, 3), FALSE);
    EXPECT_EQ(Polygon(s.dc(), one, 1), FALSE);
    EXPECT_EQ(Polyline(s.dc(), one, 1), FALSE);
    EXPECT_EQ(Polygon(s.dc(), far, 3), FALSE);
    EXPECT_EQ(Polyline(s.dc(), far, -5), FALSE);
    EXPECT_EQ(Ellipse(nullptr, 0, 0, 4, 4), FALSE);
    EXPECT_EQ(Ellipse(s.dc(), 0, 0, 1 << 30, 4), FALSE);
    // A real handle of the wrong kind: the call has to check what the handle refers to, not just
    // that it exists.
    EXPECT_EQ(RoundRect(reinterpret_cast<HDC>(s.bitmap()), 0, 0, 4, 4, 2, 2), FALSE);
    EXPECT_EQ(CreatePen(3, 1, 0), nullptr);
    EXPECT_EQ(CreatePen(-1, 1, 0), nullptr);
    // One look at the end covers all the refused calls above, since none of them may have left a
    // pixel behind.
    EXPECT_EQ(s.Pixels(), std::vector<uint32_t>(16, 0));

    // Shapes reaching far outside the surface draw only what falls inside.
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ old = SelectObject(s.dc(), brush);
    HGDIOBJ oldPen = SelectObject(s.dc(), GetStockObject(NULL_PEN));
    // At 2^26 the corners are far outside the surface but still accepted, and the triangle covers
    // the whole of it. Edge arithmetic on such values needs more than 32 bits: the product of two
    // of them is 2^52.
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
    // Four different values, so each pixel of a tiled surface tells which cell of the pattern it
    // came from. The caller has to delete the bitmap.
    const uint32_t bits[] = {1, 2, 3, 4};
    return CreateBitmap(2, 2, 1, 32, bits);
}

struct PatternCase {
    const char* name;
    bool monochrome;
    POINT origin;
    // Gets the brush as an argument because FillRect takes one directly, while PatBlt and Polygon
    // use the selected brush and their cases select it themselves.
    std::function<BOOL(HDC, HBRUSH)> draw;
    std::vector<uint32_t> expected;  // 4 × 3 surface, starting all 9
};

}  // namespace

TEST(GdiBrushes, PatternsTileFromTheBrushOrigin) {
    // Covers x 1 and 2 in all three rows, so columns 0 and 3 must keep their 9. The tiles still
    // start at the brush origin, not at the polygon: the first filled pixel is 2, not 1.
    const POINT square[] = {{1, 0}, {3, 0}, {3, 3}, {1, 3}};
    const RECT all{0, 0, 4, 3};
    // Pixel (x, y) takes the cell at (x - origin.x, y - origin.y), each modulo 2. With the origin
    // at (1, 1), pixel (0, 0) gives -1 and -1, which wrap to 1 and 1, the cell holding 4. Division
    // that keeps the minus sign would miss the pattern.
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
             // The selection is left in place here; the loop puts the old brush back before it
             // deletes this one. PATINVERT combines by exclusive or, so 1 over 9 gives 8 and 2
             // over 9 gives 11.
             SelectObject(dc, b);
             return PatBlt(dc, 0, 0, 2, 1, PATINVERT);
         },
         {1 ^ 9, 2 ^ 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
        {"polygon filled with the pattern", false, {0, 0},
         [&](HDC dc, HBRUSH b) {
             SelectObject(dc, b);
             // Without this the outline would be drawn over part of the pattern.
             SelectObject(dc, GetStockObject(NULL_PEN));
             return Polygon(dc, square, 4);
         },
         {9, 2, 1, 9, 9, 4, 3, 9, 9, 2, 1, 9}},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s(4, 3);
        // 9 is not a value of the pattern, so untouched pixels stand out.
        s.Fill(9);
        HBITMAP bitmap = nullptr;
        if (c.monochrome) {
            // The highest bit is the leftmost pixel: 0x80 sets the first pixel of row 0 and 0x40
            // the second of row 1.
            const uint8_t bits[] = {0x80, 0, 0x40, 0};  // 1 0 / 0 1, rows padded to 16 bits
            bitmap = CreateBitmap(2, 2, 1, 1, bits);
        } else {
            bitmap = ColourPattern();
        }
        HBRUSH brush = CreatePatternBrush(bitmap);
        ASSERT_NE(brush, nullptr);
        ASSERT_EQ(DeleteObject(bitmap), TRUE);  // the brush keeps its own copy
        // Set after the brush was made: a monochrome pattern takes its colours from the context
        // when it is drawn. The coloured patterns ignore both.
        SetTextColor(s.dc(), RGB(255, 0, 0));
        SetBkColor(s.dc(), RGB(0, 255, 0));
        SetBrushOrgEx(s.dc(), c.origin.x, c.origin.y, nullptr);
        // Selecting stock objects here is a way to get hold of the old ones. Some cases select
        // their own brush and pen, and the two restoring calls below undo that whatever the case
        // did.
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
    // Compared again at the end, so a refused call that still left an object behind would be
    // noticed.
    const size_t before = plat::gdi::LiveObjectCount();
    EXPECT_EQ(CreatePatternBrush(nullptr), nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    // The handle is live but names a pen, so a check for existence alone would let it through.
    EXPECT_EQ(CreatePatternBrush(reinterpret_cast<HBITMAP>(pen)), nullptr);
    DeleteObject(pen);
    HBITMAP bitmap = ColourPattern();
    DeleteObject(bitmap);
    EXPECT_EQ(CreatePatternBrush(bitmap), nullptr);  // a deleted handle
    EXPECT_EQ(plat::gdi::LiveObjectCount(), before);
}

TEST(GdiBrushes, HatchesRunFromTheBrushOriginOverTheBackground) {
    struct Case {
        int style;
        POINT origin;
        bool opaque;
        const char* mask;  // 'P' hatch, 'g' background, '.' untouched
    };
    // The lines repeat every 8 pixels from the brush origin, and 10 pixels show where the second
    // period begins. Vertical with origin 3 inks column 3 only, as the next would be 11. The
    // falling diagonal inks x equal to y modulo 8; the rising one inks x + y equal to 7 modulo 8,
    // so x = 7 in row 0.
    const Case cases[] = {
        {HS_HORIZONTAL, {0, 0}, false, "PPPPPPPPPP\n..........\n..........\n..........\n..........\n"
                                       "..........\n..........\n..........\nPPPPPPPPPP\n..........\n"},
        {HS_VERTICAL, {3, 0}, true, "gggPgggggg\ngggPgggggg\ngggPgggggg\ngggPgggggg\ngggPgggggg\n"
                                    "gggPgggggg\ngggPgggggg\ngggPgggggg\ngggPgggggg\ngggPgggggg\n"},
        {HS_FDIAGONAL, {0, 0}, false, "P.......P.\n.P.......P\n..P.......\n...P......\n....P.....\n"
                                      ".....P....\n......P...\n.......P..\nP.......P.\n.P.......P\n"},
        {HS_BDIAGONAL, {0, 0}, false, ".......P..\n......P...\n.....P....\n....P.....\n...P......\n"
                                      "..P.......\n.P.......P\nP.......P.\n.......P..\n......P...\n"},
        {HS_CROSS, {0, 0}, false, "PPPPPPPPPP\nP.......P.\nP.......P.\nP.......P.\nP.......P.\n"
                                  "P.......P.\nP.......P.\nP.......P.\nPPPPPPPPPP\nP.......P.\n"},
        {HS_DIAGCROSS, {0, 0}, false, "P......PP.\n.P....P..P\n..P..P....\n...PP.....\n...PP.....\n"
                                      "..P..P....\n.P....P..P\nP......PP.\nP......PP.\n.P....P..P\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        Surface s(10, 10);
        s.Fill(0);
        HBRUSH brush = CreateHatchBrush(c.style, RGB(255, 0, 0));
        ASSERT_NE(brush, nullptr);
        SetBkMode(s.dc(), c.opaque ? OPAQUE : TRANSPARENT);
        SetBkColor(s.dc(), RGB(0, 255, 0));
        SetBrushOrgEx(s.dc(), c.origin.x, c.origin.y, nullptr);
        const RECT all{0, 0, 10, 10};
        // FillRect takes the brush directly, so it is never selected and can be deleted without
        // putting an old one back.
        EXPECT_EQ(FillRect(s.dc(), &all, brush), 1);
        EXPECT_EQ(ShapeMask(s, 10, 10), c.mask);
        DeleteObject(brush);
    }
    // 6 and -1 are the nearest values on either side of the six styles above, which run from 0 to
    // 5.
    EXPECT_EQ(CreateHatchBrush(6, 0), nullptr);
    EXPECT_EQ(CreateHatchBrush(-1, 0), nullptr);
}

TEST(GdiShapes, FarOffLinesDrawOnlyTheirVisibleSteps) {
    Surface s(32, 32);
    s.Fill(0);
    HPEN pen = CreatePen(PS_DASH, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(s.dc(), pen);
    SetBkMode(s.dc(), TRANSPARENT);
    // A dash pattern counts the steps taken outside the surface too.
    MoveToEx(s.dc(), -1000000, 1, nullptr);
    EXPECT_EQ(LineTo(s.dc(), 32, 1), TRUE);
    // The period is 24 steps, 18 inked and 6 not. 1000000 modulo 24 is 16, so x = 0 is the 17th
    // step: 0 and 1 are inked, 2 to 7 are a gap, 8 to 25 are inked and 26 to 31 are a gap again.
    for (int x = 0; x < 32; ++x) EXPECT_EQ(s.at(x, 1), (1000000 + x) % 24 < 18 ? kPen : 0u) << x;
    // Lines from one end of the coordinate range to the other, in black on white.
    SelectObject(s.dc(), GetStockObject(BLACK_PEN));
    // White, because black ink is the value 0 and the count below looks for zeros.
    s.Fill(0x00FFFFFF);
    // Follows y = x + 3, so it crosses the surface from (0, 3) to (28, 31), which is 29 pixels.
    // The distance along each axis is 2^31, one more than a signed 32-bit integer holds.
    MoveToEx(s.dc(), -(1 << 30), -(1 << 30) + 3, nullptr);
    EXPECT_EQ(LineTo(s.dc(), 1 << 30, (1 << 30) + 3), TRUE);
    // The distance here is 2^32 - 1 steps, so it overflows 32-bit signed arithmetic, and walking
    // it step by step would take very long. Only the 32 steps on the surface matter.
    MoveToEx(s.dc(), INT32_MAX, 5, nullptr);
    EXPECT_EQ(LineTo(s.dc(), INT32_MIN, 5), TRUE);
    int inked = 0;
    for (uint32_t v : s.Pixels()) inked += v == 0;
    // The shared pixel is (2, 5), where y = x + 3 meets row 5.
    EXPECT_EQ(inked, 29 + 32 - 1);  // the diagonal (shifted down 3) and row 5 share one pixel
    EXPECT_EQ(s.at(0, 3), 0u);
    EXPECT_EQ(s.at(28, 31), 0u);
    SelectObject(s.dc(), old);
    DeleteObject(pen);
}

TEST(GdiShapes, BezierAndPenCallsCheckTheirArguments) {
    Surface s(8, 8);
    s.Fill(0);
    const POINT three[] = {{0, 0}, {1, 1}, {2, 2}};
    const POINT five[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
    // A curve needs its start and then three points for each segment, so 4, 7 or 10 are valid and
    // 3 and 5 are not. PolyBezierTo starts from the current position and needs a multiple of
    // three, so 2 is refused and 3 accepted.
    EXPECT_EQ(PolyBezier(s.dc(), three, 3), FALSE);
    EXPECT_EQ(PolyBezier(s.dc(), five, 5), FALSE);
    EXPECT_EQ(PolyBezier(s.dc(), nullptr, 4), FALSE);
    EXPECT_EQ(PolyBezierTo(s.dc(), five, 2), FALSE);
    EXPECT_EQ(PolyBezierTo(s.dc(), three, 3), TRUE);
    POINT at{};
    // Called for what it reports: MoveToEx hands back the position it replaces, which is where
    // PolyBezierTo stopped.
    MoveToEx(s.dc(), 0, 0, &at);
    EXPECT_EQ(at.x, 2);  // moved to the last end point
    EXPECT_EQ(at.y, 2);

    const LOGBRUSH solid{BS_SOLID, RGB(1, 2, 3), 0};
    const LOGBRUSH hatched{BS_HATCHED, 0, HS_CROSS};
    EXPECT_NE(ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_MITER, 4, &solid, 0, nullptr), nullptr);
    // A geometric pen is made here from a solid brush only; a hatched brush, a missing one, and
    // user-defined dashes each give null.
    EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC, 4, &hatched, 0, nullptr), nullptr);
    EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC, 4, nullptr, 0, nullptr), nullptr);
    const DWORD user[] = {2, 2};
    EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC, 4, &solid, 2, user), nullptr);
    EXPECT_EQ(CreatePen(PS_SOLID | 0x300, 4, 0), nullptr);
    // The return value is the previous mode, and 0 means refused, which can't be mistaken for one.
    // The next call still reports ALTERNATE, so the refused 3 changed nothing.
    EXPECT_EQ(SetPolyFillMode(s.dc(), 3), 0);
    EXPECT_EQ(SetPolyFillMode(s.dc(), WINDING), ALTERNATE);
    EXPECT_EQ(GetPolyFillMode(s.dc()), WINDING);
    EXPECT_EQ(GetPolyFillMode(nullptr), 0);
}

TEST(GdiShapes, FramesAndFocusRectangles) {
    Surface s(5, 4);
    s.Fill(0);
    // Red, so that ShapeMask shows the frame as 'P'. FrameRect draws with the brush it is given,
    // not with the pen.
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    const RECT r{0, 0, 5, 4};
    // Right and bottom are exclusive: a rectangle to (5, 4) has its frame in columns 0 and 4 and
    // rows 0 and 3.
    EXPECT_EQ(FrameRect(s.dc(), &r, brush), 1);
    EXPECT_EQ(ShapeMask(s, 5, 4), "PPPPP\nP...P\nP...P\nPPPPP\n");
    EXPECT_EQ(FrameRect(s.dc(), nullptr, brush), 0);
    DeleteObject(brush);

    // Every other border pixel inverted; a second call restores them.
    s.Fill(0);
    ASSERT_EQ(DrawFocusRect(s.dc(), &r), TRUE);
    std::string inverted;
    for (int y = 0; y < 4; ++y) {
        // Inverting 0 sets all 32 bits, the unused top byte included.
        for (int x = 0; x < 5; ++x) inverted += s.at(x, y) == 0xFFFFFFFFu ? '#' : '.';
        inverted += '\n';
    }
    // A border pixel is inverted when x + y is even. Row 1 therefore has none, since its border
    // pixels sum to 1 and 5, while row 3 has x = 1 and x = 3.
    EXPECT_EQ(inverted, "#.#.#\n.....\n#...#\n.#.#.\n");
    ASSERT_EQ(DrawFocusRect(s.dc(), &r), TRUE);
    EXPECT_EQ(s.Pixels(), std::vector<uint32_t>(20, 0));
    EXPECT_EQ(DrawFocusRect(nullptr, &r), FALSE);
}

TEST(GdiShapes, MixModesCombinePenAndPicture) {
    constexpr uint32_t P = 0x00C030A0u;  // the pen's pixel
    // Together with P this gives all four pairs of bits, already in the red byte (0xC0 over 0x55),
    // so no two of the sixteen modes produce the same colour.
    constexpr uint32_t D = 0x0055AA0Fu;  // the picture's pixel
    const struct {
        int mode;
        uint32_t expect;
    } cases[] = {
        {R2_BLACK, 0},          {R2_NOTMERGEPEN, ~(P | D)}, {R2_MASKNOTPEN, ~P & D}, {R2_NOTCOPYPEN, ~P},
        {R2_MASKPENNOT, P & ~D}, {R2_NOT, ~D},             {R2_XORPEN, P ^ D},      {R2_NOTMASKPEN, ~(P & D)},
        {R2_MASKPEN, P & D},    {R2_NOTXORPEN, ~(P ^ D)},  {R2_NOP, D},             {R2_MERGENOTPEN, ~P | D},
        {R2_COPYPEN, P},        {R2_MERGEPENNOT, P | ~D},  {R2_MERGEPEN, P | D},    {R2_WHITE, ~0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Surface s(3, 3);
        s.Fill(D);
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0xC0, 0x30, 0xA0));
        HGDIOBJ old = SelectObject(s.dc(), pen);
        // Returns the mode before the call, which in a new context is R2_COPYPEN.
        EXPECT_EQ(SetROP2(s.dc(), c.mode), R2_COPYPEN);
        MoveToEx(s.dc(), 0, 1, nullptr);
        LineTo(s.dc(), 2, 1);
        // The unused top byte is masked off. The modes that invert set it in the expected value:
        // ~D is 0xFFAA55F0, but only 0xAA55F0 is compared.
        EXPECT_EQ(s.at(0, 1) & 0xFFFFFF, c.expect & 0xFFFFFF);
        EXPECT_EQ(s.at(2, 1), D);  // the end point is left out
        SelectObject(s.dc(), old);
        DeleteObject(pen);
    }

    // Inverting shapes twice gives the picture back.
    Surface s(12, 8);
    // Each pixel gets a value of its own, as y stays below 20, so a change anywhere shows in the
    // comparison.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x) s.at(x, y) = static_cast<uint32_t>(x * 20 + y);
    const std::vector<uint32_t> before = s.Pixels();
    SetROP2(s.dc(), R2_NOT);
    const POINT curve[] = {{0, 7}, {2, 0}, {9, 0}, {11, 7}};
    // The shapes overlap, so one pass may invert a pixel several times. The second pass inverts it
    // equally often, the total is even, and the picture returns, provided that each shape touches
    // the same pixels both times.
    for (int pass = 0; pass < 2; ++pass) {
        Rectangle(s.dc(), 1, 1, 6, 5);
        Ellipse(s.dc(), 4, 2, 12, 8);
        PolyBezier(s.dc(), curve, 4);
    }
    EXPECT_EQ(s.Pixels(), before);
    // The modes run from 1 to 16, so 0 and 17 are the nearest values outside. Both answer 0, and
    // the mode set earlier stays.
    EXPECT_EQ(SetROP2(s.dc(), 0), 0);
    EXPECT_EQ(SetROP2(s.dc(), 17), 0);
    EXPECT_EQ(GetROP2(s.dc()), R2_NOT);
}

TEST(GdiShapes, StyledOutlinesKeepTheirPatternWhenPartlyOffTheSurface) {
    Surface whole(16, 9);
    Surface half(8, 9);
    whole.Fill(0);
    half.Fill(0);
    HPEN pen = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
    for (Surface* s : {&whole, &half}) {
        SelectObject(s->dc(), pen);
        SelectObject(s->dc(), GetStockObject(NULL_BRUSH));
        SetBkMode(s->dc(), TRANSPARENT);
    }
    ASSERT_EQ(Ellipse(whole.dc(), 0, 0, 16, 9), TRUE);
    // The same ellipse moved 8 to the left, so only its right half lands on the surface and column
    // x must match column x + 8 of the whole one. A pattern that began at the first visible pixel
    // would be out of step.
    ASSERT_EQ(Ellipse(half.dc(), -8, 0, 8, 9), TRUE);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(half.at(x, y), whole.at(x + 8, y)) << x << "," << y;
    // The one pen is selected into both contexts and has to leave both before it can be deleted.
    for (Surface* s : {&whole, &half}) SelectObject(s->dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

namespace {

// The fill of a figure alone: the brush blue, no pen.
std::string FillMask(int width, int height, const std::function<BOOL(HDC)>& draw) {
    // A new surface for each call, so a fill mode set by `draw` ends with it.
    Surface s(width, height);
    s.Fill(0);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HGDIOBJ oldBrush = SelectObject(s.dc(), brush);
    HGDIOBJ oldPen = SelectObject(s.dc(), GetStockObject(NULL_PEN));
    // An EXPECT, because an ASSERT returns without a value and can't be used in a function that
    // returns a string. The cleanup below runs in either case.
    EXPECT_TRUE(draw(s.dc()));
    SelectObject(s.dc(), oldPen);
    SelectObject(s.dc(), oldBrush);
    DeleteObject(brush);
    return ShapeMask(s, width, height);
}

}  // namespace

TEST(GdiShapes, PolyPolygonFillsSeveralPolygonsAsOneFigure) {
    // Two overlapping squares, both drawn the same way round.
    const POINT points[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {3, 3}, {9, 3}, {9, 9}, {3, 9}};
    // Splits the one array: the first four points are the first square, the next four the second.
    const INT counts[] = {4, 4};
    auto draw = [&](int mode) {
        // `mode` is copied because it is a parameter of the outer lambda and is gone when the
        // inner one runs; the arrays live as long as the test and are held by reference.
        return [&, mode](HDC dc) {
            SetPolyFillMode(dc, mode);
            return PolyPolygon(dc, points, counts, 2);
        };
    };
    // The squares share x and y from 3 to 5. Points there are enclosed twice, an even number, and
    // stay empty.
    EXPECT_EQ(FillMask(9, 9, draw(ALTERNATE)),
              "BBBBBB...\n"
              "BBBBBB...\n"
              "BBBBBB...\n"
              "BBB...BBB\n"
              "BBB...BBB\n"
              "BBB...BBB\n"
              "...BBBBBB\n"
              "...BBBBBB\n"
              "...BBBBBB\n");
    // Both squares run the same way round, so the shared part has a winding number of 2 and is
    // filled. Opposite directions would cancel to 0 and leave it empty.
    EXPECT_EQ(FillMask(9, 9, draw(WINDING)),
              "BBBBBB...\n"
              "BBBBBB...\n"
              "BBBBBB...\n"
              "BBBBBBBBB\n"
              "BBBBBBBBB\n"
              "BBBBBBBBB\n"
              "...BBBBBB\n"
              "...BBBBBB\n"
              "...BBBBBB\n");
}

TEST(GdiShapes, APolygonCoversTheSamePixelsAsItsRegion) {
    const POINT star[] = {{8, 0}, {11, 15}, {0, 5}, {16, 5}, {4, 15}};
    for (int mode : {ALTERNATE, WINDING}) {
        const std::string drawn = FillMask(17, 16, [&](HDC dc) {
            SetPolyFillMode(dc, mode);
            return Polygon(dc, star, 5);
        });
        const std::string asRegion = FillMask(17, 16, [&](HDC dc) {
            // The region takes the fill mode when it is made, while Polygon reads it from the
            // context.
            HRGN region = CreatePolygonRgn(star, 5, mode);
            HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
            // The result is kept so that brush and region can be deleted before returning. FillRgn
            // uses the brush passed to it, not the one FillMask selected.
            const BOOL ok = FillRgn(dc, region, brush);
            DeleteObject(brush);
            DeleteObject(region);
            return ok;
        });
        EXPECT_EQ(drawn, asRegion) << mode;
        // With a single count PolyPolygon describes the same star, so it must cover the same
        // pixels as Polygon.
        const INT one[] = {5};
        EXPECT_EQ(FillMask(17, 16, [&](HDC dc) {
                      SetPolyFillMode(dc, mode);
                      return PolyPolygon(dc, star, one, 1);
                  }),
                  drawn);
    }
}

TEST(GdiShapes, PolyPolygonRefusesCountsThatDoNotFit) {
    Surface s(4, 4);
    s.Fill(0);
    const POINT points[] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
    struct Case {
        std::vector<INT> counts;
    };
    // The points are the caller's: only counts that cannot describe polygons
    // (or sum past any picture) are known to be wrong.
    const Case cases[] = {{{1, 3}}, {{0}}, {{-4}}, {{}}, {{4, 100000}}};
    // {1, 3} adds up to the four points there are, so it can only be refused for its polygon of
    // one point. The empty list passes a count of 0, and {4, 100000} is refused for its sum.
    for (const Case& c : cases) {
        EXPECT_FALSE(PolyPolygon(s.dc(), points, c.counts.data(), static_cast<int>(c.counts.size())));
    }
    // The count itself is good, which leaves the null points as the only reason to refuse.
    const INT four[] = {4};
    EXPECT_FALSE(PolyPolygon(s.dc(), nullptr, four, 1));
    // Coordinates beyond ±2^27 are refused, as Polygon refuses them.
    const POINT far[] = {{-(1 << 30), -(1 << 30)}, {1 << 30, -(1 << 30)}, {1 << 30, 1 << 30}};
    const INT three[] = {3};
    EXPECT_FALSE(PolyPolygon(s.dc(), far, three, 1));
    EXPECT_EQ(s.Pixels(), std::vector<uint32_t>(16, 0));
}
