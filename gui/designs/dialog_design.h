#pragma once
// The design record of the skinned dialog: background, caption, window
// region and darkening overlay. It owns its region points: copies copy them.

#include <cstdint>
#include <vector>

#include "gui/designs/color_frame_design.h"
#include "gui/library/skin_values.h"

inline constexpr uint32_t QZBDLG_OPT_PREINITGENERIC = 0x2;
inline constexpr uint32_t QZBDLG_OPT_INIT = 0x4;
inline constexpr uint32_t QZBDLG_OPT_BACKGROUNDDIB = 0x8;
inline constexpr uint32_t QZBDLG_OPT_CAPTIONFONT = 0x10;
inline constexpr uint32_t QZBDLG_OPT_CAPTIONBARHEIGHT = 0x20;
inline constexpr uint32_t QZBDLG_OPT_REGIONDIB = 0x40;
inline constexpr uint32_t QZBDLG_OPT_REGIONCORNERS = 0x80;
inline constexpr uint32_t QZBDLG_OPT_REGIONPOINTS = 0x100;
inline constexpr uint32_t QZBDLG_OPT_DARKEN_SURFACE = 0x400;

// x, y, distance from the right, distance from the bottom.
using QZRegionPoint = QZPointRecord;

struct QZCaptionFontRequest {
    uint32_t mode = 0;
    const char* fontPathOverride = nullptr;  // not set by templates
    char fontPath[260] = {};
    COLORREF activeColor = 0;
    COLORREF inactiveColor = 0;
    COLORREF backgroundColor = 0;
    int32_t captionId = 0;
    int32_t textHeight = 0;
    int32_t textX = 0;
    int32_t textY = 0;
    CQZ_DIB* background = nullptr;
    RECT backgroundRect{0, 0, 0, 0};
    QZBitmapPlacement backgroundPlacement = InitialDesignPlacement();
};

struct QZDialogDesignRecord {
    uint32_t mask = 0;
    RECT size{0, 0, 0, 0};  // set by the dialog designer
    QZBitmapPlacement generic = InitialDesignPlacement();
    uint32_t flags = 0;
    COLORREF backgroundColor = 0;
    CQZ_DIB* background = nullptr;
    RECT backgroundRect{0, 0, 0, 0};
    QZCaptionFontRequest caption;
    int32_t captionBarHeight = 0;
    CQZ_DIB* region = nullptr;
    QZBitmapPlacement regionPlacement = InitialDesignPlacement();
    int32_t cornerWidth = 0;
    int32_t cornerHeight = 0;
    std::vector<QZRegionPoint> regionPoints;  // owned: a copy has its own
    int32_t blendInDuration = 600;
    int32_t blendInDelay = 0;
    int32_t blendOutDuration = 200;
    int32_t blendOutDelay = 0;
    uint8_t targetAlpha = 127;
    COLORREF darkenColor = RGB(10, 10, 10);
};
