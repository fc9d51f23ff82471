#pragma once
// The focus frame of a skinned button, drawn from its border style: a dotted
// outline, solid corner bars or pen-drawn corner brackets inside the
// button's rectangle deflated by the style's insets.

#include <cstdint>

#include "gui/observers/property.h"
#include "platform/gdi/gdi.h"

// Border style flags.
inline constexpr uint16_t QZB_BST_COMPLETE = 0x1;
inline constexpr uint16_t QZB_BST_RELATIVE = 0x2;  // corners are the sides divided by the corner fields
inline constexpr uint16_t QZB_BST_ABSOLUTE = 0x4;  // corners are the corner fields
inline constexpr uint16_t QZB_BST_FILLSOLID = 0x8;
inline constexpr uint16_t QZB_BST_DOTTED = 0x10;
inline constexpr uint16_t QZB_BST_PENLINES = 0x20;
inline constexpr uint16_t QZB_BST_DEFAULT = 0xA;

struct tagsQZBBorderStyle {
    uint16_t flags = QZB_BST_DOTTED;
    uint16_t thickness = 2;
    CQZRect<int> inset{0, 0, 0, 0};
    int32_t cornerWidth = 6;   // or the divisor of the width with QZB_BST_RELATIVE
    int32_t cornerHeight = 6;  // or the divisor of the height
    uint32_t penColor = 0;     // Windows colour value
    uint32_t penStyle = 0;     // PS_ value
};

// Draws the frame of a width × height button in `colour` (the pen lines in
// the style's pen colour). A divisor of 0 or less counts as 1.
void DrawButtonFocusFrame(HDC dc, const tagsQZBBorderStyle& style, int width, int height, COLORREF colour);
