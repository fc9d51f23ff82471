#pragma once
// The look of a tree-list view: its fourteen colours (built-in values, the
// system colours, or an INI section), the template record that skins it, and
// the colour-key text parser of the INI section.

#include <cstdint>
#include <string_view>

#include "gui/designs/tree_list_view_design.h"
#include "platform/gdi/gdi.h"

// One record for the template reader and the view: the reader fills it, the
// view applies it (CQZ_QZTLCView::ApplyTemplate).
using QZTreeListViewTemplate = QZTreeListViewDesign;

// The colours in member order; their id bits (SetColor, GetColorForState)
// follow the order of the table below, which is not the bit order.
enum QZTLCViewColorIndex : int {
    kQZTLCColorText,
    kQZTLCColorBackground,
    kQZTLCColorComment,
    kQZTLCColorSelectedBackground,  // opacity in the top byte
    kQZTLCColorSelectedText,
    kQZTLCColorSelectedPassive,  // opacity in the top byte
    kQZTLCColorAlternativeText,
    kQZTLCColorAlternativeBackground,  // opacity in the top byte
    kQZTLCColorLine,
    kQZTLCColorFrame,
    kQZTLCColorFrameShadow,
    kQZTLCColorSelectedTextBackground,  // opacity in the top byte; -1 none
    kQZTLCColorDottedFrame,             // -1 none
    kQZTLCColorInactiveText,            // -1 none
    kQZTLCColorCount
};

inline constexpr uint32_t kQZTLCColorIdBits[kQZTLCColorCount] = {0x1,   0x2,  0x4,   0x8,   0x10,  0x20,  0x800,
                                                                 0x1000, 0x40, 0x80, 0x100, 0x200, 0x400, 0x2000};
inline constexpr COLORREF kQZTLCColorNone = 0xFFFFFFFF;

// The values after construction (the two selection colours are set by Create).
inline constexpr COLORREF kQZTLCBuiltInColors[kQZTLCColorCount] = {
    0xFFFFFF, 0x9B3700, 0x525252, 0, 0, 0xEFEFEF, 0xFFFFFF, 0, 0x787878, 0xC8C8C8, 0x787878, kQZTLCColorNone,
    0xFFFFFF, kQZTLCColorNone};

// A colour key's value: up to four decimal numbers separated by commas (red,
// green, blue, opacity), missing ones 0, into out. Numbers outside 0..255 are
// clamped to that range (a component is one byte; a larger value means full).
// A value in which no field holds a number gives false and four zeros.
bool ParseColorKeyValue(std::string_view value, int out[4]);

// The colour with its opacity in the top byte; an opacity of 0 counts as 255.
COLORREF ComposeAlphaColor(const int rgba[4]);
