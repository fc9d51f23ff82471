// Three-dimensional edges in the system colours, compared with hand-drawn
// 8 x 8 masks.
#include <gtest/gtest.h>

#include <string>

#include "platform/desktop/controls.h"
#include "platform/gdi/tests/surface.h"

namespace {

using plat::gdi::testing::Surface;

// The surface's pixels as letters: L light (the face has the same colour in
// the default scheme), K dark shadow, H highlight, S shadow, '.' untouched.
std::string EdgeMask(Surface& s)
{
    // A COLORREF holds red in its low byte while the surface's pixels hold blue there, so red and
    // blue change places: 0x123456 becomes 0x563412.
    auto bgrx = [](COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); };
    // The search stops at the first match, so when two system colours are equal the earlier entry
    // gives the letter. Light and face share L for that reason.
    const std::pair<int, char> names[] = {{COLOR_3DLIGHT, 'L'}, {COLOR_3DDKSHADOW, 'K'}, {COLOR_BTNHIGHLIGHT, 'H'},
                                          {COLOR_BTNSHADOW, 'S'}, {COLOR_BTNFACE, 'L'}};
    std::string out;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const uint32_t v = s.at(x, y) & 0xFFFFFF;
            // A pixel still in the fill colour reads as '.', and one in a colour outside the table
            // stays '?', which no expected mask contains, so a wrong colour fails the comparison.
            char c = v == 0x123456 ? '.' : '?';
            for (const auto& [index, letter] : names) {
                if (v == bgrx(GetSysColor(index))) {
                    c = letter;
                    break;
                }
            }
            out += c;
        }
        out += '\n';
    }
    return out;
}

TEST(DrawEdge, EdgeKindsAndSides)
{
    struct Case {
        const char* name;
        RECT rect;
        UINT edge;
        UINT flags;
        const char* mask;
        // The rectangle after the call. With BF_ADJUST each drawn side moves in by one pixel per
        // ring: the two-ring bump on top and left gives {2, 2, 8, 8}, the single outer ring at the
        // bottom {0, 0, 8, 7}. Without the flag it must come back unchanged.
        RECT adjusted;
    };
    const Case cases[] = {
        {"raised", {0, 0, 8, 8}, EDGE_RAISED, BF_RECT | BF_ADJUST,
         "LLLLLLLK\n"
         "LHHHHHSK\n"
         "LH....SK\n"
         "LH....SK\n"
         "LH....SK\n"
         "LH....SK\n"
         "LSSSSSSK\n"
         "KKKKKKKK\n",
         {2, 2, 6, 6}},
        {"sunken with its middle", {0, 0, 8, 8}, EDGE_SUNKEN, BF_RECT | BF_MIDDLE,
         "SSSSSSSH\n"
         "SKKKKKLH\n"
         "SKLLLLLH\n"
         "SKLLLLLH\n"
         "SKLLLLLH\n"
         "SKLLLLLH\n"
         "SLLLLLLH\n"
         "HHHHHHHH\n",
         {0, 0, 8, 8}},
        {"etched", {1, 1, 7, 7}, EDGE_ETCHED, BF_RECT,
         "........\n"
         ".SSSSSH.\n"
         ".SHHHSH.\n"
         ".SH..SH.\n"
         ".SH..SH.\n"
         ".SSSSSH.\n"
         ".HHHHHH.\n"
         "........\n",
         {1, 1, 7, 7}},
        {"bump, top and left only", {0, 0, 8, 8}, EDGE_BUMP, BF_TOP | BF_LEFT | BF_ADJUST,
         "LLLLLLLL\n"
         "LKKKKKKK\n"
         "LK......\n"
         "LK......\n"
         "LK......\n"
         "LK......\n"
         "LK......\n"
         "LK......\n",
         {2, 2, 8, 8}},
        {"outer raised, bottom only", {0, 0, 8, 8}, BDR_RAISEDOUTER, BF_BOTTOM | BF_ADJUST,
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "KKKKKKKK\n",
         {0, 0, 8, 7}},
        {"inverted: nothing", {6, 6, 2, 2}, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE,
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n",
         {6, 6, 2, 2}},
    };
    for (const Case& c : cases) {
        Surface s(8, 8);
        // The fill must come before the drawing, since EdgeMask tells untouched pixels by this
        // very value.
        s.Fill(0x123456);
        RECT r = c.rect;
        // The inverted rectangle must also report success, although it draws nothing and is not
        // adjusted.
        EXPECT_TRUE(DrawEdge(s.dc(), &r, c.edge, c.flags)) << c.name;
        EXPECT_EQ(EdgeMask(s), c.mask) << c.name;
        EXPECT_EQ(r.left, c.adjusted.left) << c.name;
        EXPECT_EQ(r.top, c.adjusted.top) << c.name;
        EXPECT_EQ(r.right, c.adjusted.right) << c.name;
        EXPECT_EQ(r.bottom, c.adjusted.bottom) << c.name;
    }
    // Only a missing device context makes the call fail here; the rectangle and flags are valid
    // ones.
    RECT r{0, 0, 8, 8};
    EXPECT_FALSE(DrawEdge(nullptr, &r, EDGE_RAISED, BF_RECT));
}

}  // namespace
