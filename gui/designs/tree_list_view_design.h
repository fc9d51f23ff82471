#pragma once
// The design record of a tree-list view: bitmaps, colours, fonts and the
// rectangles of its header, scroll bars and fader buttons, with a mask of the
// groups a template section set, so that the view applies only those. The
// bitmaps and the dynamic scroll bar records belong to the loaded template
// file; the item placement record belongs to the caller.

#include <cstdint>

#include "gui/designs/list_control_designs.h"
#include "gui/drawing/bitmap_placement.h"
#include "platform/gdi/gdi.h"

class CQZ_DIB;

inline constexpr uint32_t QZTV_ENABLEKEYBOARD = 0x1000;
inline constexpr uint32_t QZTV_VARIABLEITEMHEIGHT = 0x10000;
inline constexpr uint32_t QZTV_MULTISELECT_MOUSE = 0x40000;
inline constexpr uint32_t QZTV_DYNAMIC_WINCONTROLS = 0x100000;
inline constexpr uint32_t QZTVX_CUSTOM_WINCONTROLS = 0x4;

// Bits of the what-is-set mask.
inline constexpr uint32_t QZTLCV_SET_FLAGS = 0x1;
inline constexpr uint32_t QZTLCV_SET_COLORS = 0x2;
inline constexpr uint32_t QZTLCV_SET_FONT = 0x4;
inline constexpr uint32_t QZTLCV_SET_PLACEMENT = 0x8;
inline constexpr uint32_t QZTLCV_SET_PARENT_PLACEMENTS = 0x10;
inline constexpr uint32_t QZTLCV_SET_LAYOUT_RECTS = 0x20;
inline constexpr uint32_t QZTLCV_SET_MINIMUM_SIZE = 0x40;
inline constexpr uint32_t QZTLCV_SET_HEADER_PLACEMENT = 0x80;
inline constexpr uint32_t QZTLCV_SET_HEADER_COLORS = 0x100;
inline constexpr uint32_t QZTLCV_SET_HEADER_FONT = 0x200;
inline constexpr uint32_t QZTLCV_SET_EXTENDED_FLAGS = 0x400;
inline constexpr uint32_t QZTLCV_SET_DYNAMIC_SCROLLBARS = 0x800;
inline constexpr uint32_t QZTLCV_SET_FADER_FLAGS = 0x1000;
inline constexpr uint32_t QZTLCV_SET_FOREGROUND_CORNERS = 0x2000;
inline constexpr uint32_t QZTLCV_SET_BIG_ICON_SIZE = 0x4000;
inline constexpr uint32_t QZTLCV_SET_ITEM_HEIGHT = 0x8000;
inline constexpr uint32_t QZTLCV_SET_CHILD_INDENT = 0x10000;

// Header text flags when "headerPlacement" is given without "headerTextFlags":
// DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER | DT_CENTER.
inline constexpr uint32_t kTreeListHeaderTextFlagsDefault = 0x8025;

// A colour with alpha: red in the low byte, then green, blue and alpha in the high byte.
using QZAlphaColor = uint32_t;

struct QZTreeListViewDesign {
    uint32_t whatIsSet = 0;
    uint32_t flagsToAdd = 0;     // QZTV_
    uint32_t flagsToRemove = 0;  // QZTV_
    COLORREF textColor = 0;
    COLORREF backgroundColor = 0;
    COLORREF commentColor = 0;
    QZAlphaColor selectedBackgroundColor = 0;
    COLORREF selectedTextColor = 0;
    QZAlphaColor selectedPassiveColor = 0;
    COLORREF alternativeTextColor = 0;
    QZAlphaColor alternativeBackgroundColor = 0;
    COLORREF lineColor = 0;
    COLORREF frameColor = 0;
    COLORREF frameShadowColor = 0;
    QZAlphaColor selectedTextBackgroundColor = 0;
    COLORREF dottedFrameColor = 0;
    COLORREF inactiveTextColor = 0;
    LOGFONT font{};
    CQZ_DIB* standard = nullptr;
    CQZ_DIB* pressed = nullptr;
    CQZ_DIB* highlighted = nullptr;
    RECT itemPlacementRect{};
    QZBitmapPlacement* itemPlacement = nullptr;  // the caller's, or null
    CQZ_DIB* parentButtons = nullptr;
    RECT parentClosedPlacement{};
    RECT parentOpenedPlacement{};
    RECT itemRect{};
    RECT treeListRect{};
    RECT headerControlRect{};
    RECT vScrollRect{};
    RECT faderUpRect{};
    RECT faderDownRect{};
    RECT hScrollRect{};
    RECT faderLeftRect{};
    RECT faderRightRect{};
    RECT foregroundClipRect{};
    SIZE minimumMainSize{};
    CQZ_DIB* headerBitmap = nullptr;
    RECT headerPlacement{};
    RECT headerBorders{};
    uint32_t headerTextFlags = 0;  // DT_
    uint32_t headerStates = 0;
    uint32_t headerMouseOverState = 0;
    uint32_t headerPressedState = 0;
    COLORREF headerTextColor = 0;
    COLORREF headerDividerColor = 0;
    LOGFONT headerFont{};
    uint32_t extendedFlagsToAdd = 0;     // QZTVX_
    uint32_t extendedFlagsToRemove = 0;  // QZTVX_
    const QZScrollBarDesign* hDynamicScrollBar = nullptr;
    const QZScrollBarDesign* vDynamicScrollBar = nullptr;
    uint32_t hFaderExFlagsToAdd = 0;
    uint32_t hFaderExFlagsToRemove = 0;
    uint32_t hFaderFlagsToAdd = 0;
    uint32_t hFaderFlagsToRemove = 0;
    uint32_t vFaderExFlagsToAdd = 0;
    uint32_t vFaderExFlagsToRemove = 0;
    uint32_t vFaderFlagsToAdd = 0;
    uint32_t vFaderFlagsToRemove = 0;
    SIZE foregroundCorners{};
    SIZE bigIconSize{};
    int32_t itemHeight = 0;
    int32_t childIndent = 0;
};
