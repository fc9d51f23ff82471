#pragma once
// One line of the classic widgets' drawing: a solid one-pixel pen from
// (x0, y0) to (x1, y1), the end point left out.

#include "platform/afx/gdi_objects.h"

inline void DrawSolidLine(CDC* dc, int x0, int y0, int x1, int y1, COLORREF color) {
    CPen pen(PS_SOLID, 1, color);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(x0, y0);
    dc->LineTo(x1, y1);
    if (old != nullptr) dc->SelectObject(old);
}
