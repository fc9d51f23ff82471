/*
 * Carries the look of one text control as a plain value: the options mask sits beside the values
 * its QZS_OPT_ bits are named after. The bitmaps are raw pointers with no destructor behind them,
 * so a copied record shares them with its source.
 */
#pragma once
// The design record of the skinned static text (with an optional icon).

#include <cstdint>

#include "gui/designs/color_frame_design.h"
#include "gui/designs/icon_animation.h"

// Each constant is a single bit, so they combine with OR: background colour plus font is 0x80 |
// 0x100 = 0x180.
inline constexpr uint32_t QZS_OPT_PREGENERIC = 0x10;
inline constexpr uint32_t QZS_OPT_PREGENERICSTRUCT = 0x20;
inline constexpr uint32_t QZS_OPT_BKGCOLOR = 0x80;
inline constexpr uint32_t QZS_OPT_SETFONT = 0x100;
inline constexpr uint32_t QZS_OPT_SETTEXTOFFSET = 0x200;
inline constexpr uint32_t QZS_OPT_DISABLEDCOLOR = 0x400;
inline constexpr uint32_t QZS_OPT_ACTIVECOLOR = 0x800;
inline constexpr uint32_t QZS_OPT_MINTEXTEXT = 0x2000;
inline constexpr uint32_t QZS_OPT_MAXTEXTEXT = 0x4000;
inline constexpr uint32_t QZS_OPT_SETICONDIB = 0x10000;
inline constexpr uint32_t QZS_OPT_SETICONOFFSET = 0x20000;
inline constexpr uint32_t QZS_OPT_SETDRAWTEXTFLAGS = 0x40000;
inline constexpr uint32_t QZS_OPT_SETICONINDEX = 0x80000;
inline constexpr uint32_t QZS_OPT_SETICONANIMATION = 0x100000;

struct QZStaticDesign {
    uint32_t options = 0;
    uint32_t designer[6] = {0, 0, 0, 0, 0, 0};  // set by the dialog designer
    uint32_t flags = 0;
    // The text is stored inline, which makes the record larger than 2 KB; pass it by reference.
    char text[2048] = {};  // set by the dialog designer
    int32_t textHeight = 0;
    COLORREF textColor = 0;
    CQZ_DIB* background = nullptr;
    RECT placement{0, 0, 0, 0};
    RECT genericOffset{0, 0, 0, 0};
    uint32_t genericType = 0;
    QZBitmapPlacement generic = InitialDesignPlacement();
    COLORREF backgroundColor = 0;
    LOGFONT font{};
    RECT textOffset{0, 0, 0, 0};
    POINT minTextExtent{0, 0};
    POINT maxTextExtent{0, 0};
    // 0 is black, a real colour, so the value alone cannot show that a colour was left unset.
    COLORREF disabledColor = 0;
    COLORREF activeColor = 0;
    CQZ_DIB* icon = nullptr;
    RECT iconPlacement{0, 0, 0, 0};
    int32_t iconCount = 0;
    int32_t iconIndex = 0;
    uint32_t iconFlags = 1;
    RECT iconOffset{0, 0, 0, 0};
    QZIconAnimation iconAnimation;
    uint32_t textFormat = 0;
};
