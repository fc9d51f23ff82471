#pragma once
// Placing a window against another window's rectangle: aligning edges,
// anchoring edges by distance or percentage (the flags the layout manager
// reads from layout files), centring; and two small window-tree helpers, a
// free dialog item identifier and clipping out contained siblings.

#include <cstdint>

#include "platform/afx/wnd.h"

// One edge's anchor, and the flags of a placement.
inline constexpr int32_t QZGUI_NONE = 0;
inline constexpr int32_t QZGUI_LEFT = 0x1;
inline constexpr int32_t QZGUI_RIGHT = 0x2;
inline constexpr int32_t QZGUI_TOP = 0x4;
inline constexpr int32_t QZGUI_BOTTOM = 0x8;
inline constexpr int32_t QZGUI_PERCENT_WIDTH = 0x10;
inline constexpr int32_t QZGUI_PERCENT_HEIGHT = 0x20;
// Repaint after the move (no symbolic name).
inline constexpr int32_t QZGUI_REPAINT = 0x40;
inline constexpr int32_t QZGUI_SIZEX = 0x80;
inline constexpr int32_t QZGUI_SIZEY = 0x100;
inline constexpr int32_t QZGUI_CENTERX = 0x200;
inline constexpr int32_t QZGUI_CENTERY = 0x400;
inline constexpr int32_t QZGUI_CENTER = 0x600;

// Left, top, right and bottom: an anchor value each.
struct QZGuiAnchors {
    int32_t left = QZGUI_NONE;
    int32_t top = QZGUI_NONE;
    int32_t right = QZGUI_NONE;
    int32_t bottom = QZGUI_NONE;
};
// Left, top, right and bottom: pixels for an edge anchor, percent for a percent anchor.
struct QZGuiOffsets {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Moves the window's named edges to the reference's named edges (plus the
// offset); without stretch the size stays.
void AlignWindowToWindow(CWnd* window, const CWnd* reference, int32_t referenceEdges, int32_t ownEdges, bool stretch,
                         const POINT* offset, UINT extraFlags);
void ComputeAnchoredRect(RECT* rect, const RECT& reference, const QZGuiAnchors& anchors, int32_t flags,
                         const QZGuiOffsets& offsets, const POINT* centerOffset);
void AnchorWindowToWindow(CWnd* window, const CWnd* reference, const QZGuiAnchors& anchors, int32_t flags,
                          const QZGuiOffsets& offsets, UINT extraFlags, const POINT* centerOffset);
void AnchorWindowToClientArea(CWnd* window, const CWnd* reference, const QZGuiAnchors& anchors, int32_t flags,
                              const QZGuiOffsets& offsets, UINT extraFlags, const POINT* centerOffset);

// The first identifier from 101 up without a child of the parent; 0xE000
// when 101 to 0xDFFF are all taken, 0 for a null parent.
inline constexpr UINT kFirstFreeDlgItemId = 101;
inline constexpr UINT kNoFreeDlgItemId = 0xE000;
UINT FindFreeDlgItemId(HWND parent);
// Clips out of the context every visible sibling lying wholly inside the
// window's rectangle (in the window's coordinates).
bool ExcludeContainedSiblingsFromClip(HDC dc, HWND window);

// The menu information record the skinned menus keep (seven 32-bit fields).
struct QZMenuInfo {
    uint32_t cbSize = 28;
    uint32_t fMask = 0;
    uint32_t dwStyle = 0;
    uint32_t cyMax = 0;
    uint32_t hbrBack = 0;
    uint32_t dwContextHelpID = 0;
    uint32_t dwMenuData = 0;
    friend bool operator==(const QZMenuInfo&, const QZMenuInfo&) = default;
};
static_assert(sizeof(QZMenuInfo) == 28);
