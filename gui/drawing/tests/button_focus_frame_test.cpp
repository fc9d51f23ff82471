// The button's focus frame against small golden pictures: the dotted
// outline, solid corner bars by relative and absolute corners (a divisor of
// 0 or less counting as 1), the complete forms and the pen brackets.
#include "gui/drawing/button_focus_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace button_focus_frame_test {

constexpr COLORREF kBack = RGB(7, 7, 7);
constexpr COLORREF kFrame = RGB(200, 10, 10);
constexpr COLORREF kPen = RGB(10, 10, 200);

// The frame drawn on a w × h surface, as rows of '.', '#' (frame colour) and 'p' (pen colour).
std::vector<std::string> Drawn(const tagsQZBBorderStyle& style, int w, int h) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(kBack);
    const RECT all{0, 0, w, h};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    DrawButtonFocusFrame(dc, style, w, h, kFrame);
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
        std::string row;
        for (int x = 0; x < w; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            row += c == kFrame ? '#' : c == kPen ? 'p' : c == kBack ? '.' : '?';
        }
        rows.push_back(row);
    }
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return rows;
}

tagsQZBBorderStyle Style(uint16_t flags, int32_t cornerWidth, int32_t cornerHeight, uint16_t thickness = 1) {
    tagsQZBBorderStyle style;
    style.flags = flags;
    style.cornerWidth = cornerWidth;
    style.cornerHeight = cornerHeight;
    style.thickness = thickness;
    style.penColor = kPen;
    return style;
}

using Rows = std::vector<std::string>;

TEST(ButtonFocusFrame, TheDottedOutlineSetsThePixelsWhoseCoordinatesSumEven) {
    EXPECT_EQ(Drawn(tagsQZBBorderStyle{}, 5, 4), (Rows{"#.#.#", ".....", "#...#", ".#.#."}));
    // An inset moves the outline; its corner at an odd sum stays clear.
    tagsQZBBorderStyle inset;
    inset.inset = {1, 0, 0, 0};
    EXPECT_EQ(Drawn(inset, 5, 3), (Rows{"..#.#", ".#...", "..#.#"}));
}

TEST(ButtonFocusFrame, SolidCornersFromRelativeAndAbsoluteCorners) {
    struct Case {
        const char* name;
        tagsQZBBorderStyle style;
        int w, h;
        Rows expected;
    };
    tagsQZBBorderStyle absolute = Style(QZB_BST_FILLSOLID | QZB_BST_ABSOLUTE, 2, 1);
    absolute.inset = {1, 1, 1, 1};
    const Rows outline{"######", "#....#", "#....#", "######"};
    const Case cases[] = {
        {"relative 3 and 2: four corners", Style(QZB_BST_FILLSOLID | QZB_BST_RELATIVE, 3, 2), 6, 4,
         {"##..##", "#....#", "#....#", "##..##"}},
        {"complete: top-left and bottom-right only", Style(QZB_BST_FILLSOLID | QZB_BST_RELATIVE | QZB_BST_COMPLETE, 2, 2),
         6, 4, {"###...", "#.....", ".....#", "...###"}},
        {"complete with full corners: the whole outline",
         Style(QZB_BST_FILLSOLID | QZB_BST_RELATIVE | QZB_BST_COMPLETE, 1, 1), 6, 4, outline},
        // A divisor of 0 or less counts as 1.
        {"divisors 0", Style(QZB_BST_FILLSOLID | QZB_BST_RELATIVE | QZB_BST_COMPLETE, 0, 0), 6, 4, outline},
        {"negative divisors", Style(QZB_BST_FILLSOLID | QZB_BST_RELATIVE | QZB_BST_COMPLETE, -3, -1), 6, 4, outline},
        {"absolute corners inside the inset", absolute, 8, 5,
         {"........", ".##..##.", "........", ".##..##.", "........"}},
        {"no drawing flag", Style(QZB_BST_RELATIVE, 1, 1), 4, 2, {"....", "...."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Drawn(c.style, c.w, c.h), c.expected);
    }
}

TEST(ButtonFocusFrame, PenBracketsMeetWhenComplete) {
    EXPECT_EQ(Drawn(Style(QZB_BST_PENLINES | QZB_BST_COMPLETE, 6, 6), 6, 4),
              (Rows{"......", ".ppppp", ".p...p", ".ppppp"}));
    // Absolute corners of 1: each bracket is its corner point and one pixel
    // along its first line (a line's end point is not drawn).
    EXPECT_EQ(Drawn(Style(QZB_BST_PENLINES | QZB_BST_ABSOLUTE, 1, 1), 6, 5),
              (Rows{"......", ".pp..p", ".....p", "......", ".pp.pp"}));
}

TEST(ButtonFocusFrame, AnInsetLargerThanTheButtonDrawsNothing) {
    tagsQZBBorderStyle style = Style(QZB_BST_FILLSOLID | QZB_BST_ABSOLUTE, 2, 2);
    style.inset = {3, 0, 3, 0};
    EXPECT_EQ(Drawn(style, 6, 2), (Rows{"......", "......"}));
}

}  // namespace button_focus_frame_test
