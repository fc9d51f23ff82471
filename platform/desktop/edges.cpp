#include "platform/desktop/controls.h"

#include "platform/gdi/gdi.h"

namespace {

// The system colour's shared brush: painting makes no brush of its own.
void FillSpan(HDC hdc, int left, int top, int right, int bottom, int colour)
{
    if (left >= right || top >= bottom) {
        return;
    }
    const RECT r{left, top, right, bottom};
    FillRect(hdc, &r, GetSysColorBrush(colour));
}

// One border of one pixel inside r on the chosen sides: the first colour on
// the top and left, the second on the bottom and right, which run the whole
// side. The sides drawn move r's edges in by one.
void Border(HDC hdc, RECT& r, UINT flags, int topLeft, int bottomRight)
{
    const RECT outer = r;
    if ((flags & BF_BOTTOM) != 0) {
        FillSpan(hdc, outer.left, outer.bottom - 1, outer.right, outer.bottom, bottomRight);
    }
    if ((flags & BF_RIGHT) != 0) {
        FillSpan(hdc, outer.right - 1, outer.top, outer.right, outer.bottom, bottomRight);
    }
    const int stopRight = (flags & BF_RIGHT) != 0 ? outer.right - 1 : outer.right;
    const int stopBottom = (flags & BF_BOTTOM) != 0 ? outer.bottom - 1 : outer.bottom;
    if ((flags & BF_TOP) != 0) {
        FillSpan(hdc, outer.left, outer.top, stopRight, outer.top + 1, topLeft);
    }
    if ((flags & BF_LEFT) != 0) {
        FillSpan(hdc, outer.left, outer.top, outer.left + 1, stopBottom, topLeft);
    }
    if ((flags & BF_LEFT) != 0) ++r.left;
    if ((flags & BF_TOP) != 0) ++r.top;
    if ((flags & BF_RIGHT) != 0) --r.right;
    if ((flags & BF_BOTTOM) != 0) --r.bottom;
}

}  // namespace

BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags)
{
    if (hdc == nullptr || rect == nullptr) {
        return FALSE;
    }
    if (rect->left >= rect->right || rect->top >= rect->bottom) {
        return TRUE;  // nothing to draw, and nothing to adjust
    }
    RECT inside = *rect;
    if ((edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) != 0) {
        const bool raised = (edge & BDR_RAISEDOUTER) != 0;
        Border(hdc, inside, flags, raised ? COLOR_3DLIGHT : COLOR_BTNSHADOW,
               raised ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT);
    }
    if ((edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) != 0 && inside.left < inside.right && inside.top < inside.bottom) {
        const bool raised = (edge & BDR_RAISEDINNER) != 0;
        Border(hdc, inside, flags, raised ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW,
               raised ? COLOR_BTNSHADOW : COLOR_3DLIGHT);
    }
    if ((flags & BF_MIDDLE) != 0) {
        FillSpan(hdc, inside.left, inside.top, inside.right, inside.bottom, COLOR_BTNFACE);
    }
    if ((flags & BF_ADJUST) != 0) {
        *rect = inside;
    }
    return TRUE;
}
