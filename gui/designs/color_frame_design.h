#pragma once
// The design record of the skinned colour frame (a frame around a rectangle
// or a child window): filled by its control template, copied by the dialog
// designer and handed to the control.

#include <cstdint>

#include "gui/drawing/bitmap_placement.h"
#include "platform/gdi/gdi.h"

class CQZ_DIB;

// Option bits (QZCOLF_OPT_) and flags (QZCOLF_FLG_) the template reader uses.
inline constexpr uint32_t QZCOLF_OPT_SETFLAGS = 0x8;
inline constexpr uint32_t QZCOLF_OPT_PREGENERIC = 0x10;
inline constexpr uint32_t QZCOLF_OPT_PREGENERICSTRUCT = 0x20;
inline constexpr uint32_t QZCOLF_OPT_FRAMECOLOR = 0x40;
inline constexpr uint32_t QZCOLF_OPT_BKGCOLOR = 0x80;
inline constexpr uint32_t QZCOLF_OPT_TEXTOFFSET = 0x100;
inline constexpr uint32_t QZCOLF_OPT_SETFONT = 0x200;
inline constexpr uint32_t QZCOLF_OPT_CAPTIONHEIGHT = 0x400;
inline constexpr uint32_t QZCOLF_OPT_DRAWTEXTFORMAT = 0x800;
inline constexpr uint32_t QZCOLF_OPT_FRAMEMARGINS = 0x1000;
inline constexpr uint32_t QZCOLF_OPT_TRANSPARENCY = 0x4000;
inline constexpr uint32_t QZCOLF_FLG_GRAPHIC = 0x40;
inline constexpr uint32_t QZCOLF_FLG_GENERICDRAWING = 0x80;

// A placement with the values a design record starts with.
inline QZBitmapPlacement InitialDesignPlacement() {
    QZBitmapPlacement placement;
    placement.quality = 1;
    placement.rop = SRCCOPY;
    placement.transparency = 0xFF00FF;
    placement.centerColor = -1;
    placement.alpha = 255;
    return placement;
}

struct QZColorFrameDesign {
    uint32_t options = 0;
    uint32_t designer[5] = {0, 0, 0, 0, 0};  // set by the dialog designer
    uint32_t flags = 0;
    CQZ_DIB* graphic = nullptr;  // shared, owned by the template file's bitmap table
    RECT graphicPlacement{0, 0, 0, 0};
    QZBitmapPlacement generic = InitialDesignPlacement();
    RECT genericOffset{0, 0, 0, 0};
    COLORREF frameColor = 0;
    COLORREF backgroundColor = 0;
    COLORREF transparencyColor = 0;
    int32_t captionHeight = 0;
    LOGFONT font{};
    COLORREF captionColor = 0;
    char caption[256] = {};  // set by the dialog designer
    RECT frameMargins{0, 0, 0, 0};
    RECT textOffset{0, 0, 0, 0};
    uint32_t textFormat = 0;
};
