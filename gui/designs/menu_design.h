#pragma once
// The design record of the skinned menu (also inside every combo box's): the
// menu's properties block followed by the template's options and flags.

#include <cstdint>

#include "platform/gdi/gdi.h"

inline constexpr uint32_t QZM_DEFAULT_FLAGS = 0x11;

struct QZMenuProperties {
    int32_t itemWidth = 5;   // not set by templates: grows to the widest item
    int32_t itemHeight = 10;  // not set by templates
    int32_t textHeight = 11;
    int32_t selectedTextHeight = 11;
    COLORREF textColor = 0;
    COLORREF selectedTextColor = 0;
    COLORREF disabledColor = 0x808080;  // not set by templates
    COLORREF selectedBackgroundColor = 0x3000;
    COLORREF backgroundColor = 0x3000;
    COLORREF headlineColor = 0x3000;
    COLORREF headlineTextColor = 0;
    COLORREF headlineUnderlineColor = 0;
    COLORREF defaultItemColor = 0;
    COLORREF selectedDefaultItemColor = 0;
    LOGFONT font{};
    LOGFONT selectedFont{};
    LOGFONT headlineFont{};
    LOGFONT defaultItemFont{};
    RECT itemMargins{0, 0, 0, 0};
};

struct QZMenuDesign : QZMenuProperties {
    uint32_t options = 0;
    uint32_t flags = QZM_DEFAULT_FLAGS;
};
