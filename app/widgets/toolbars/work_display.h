#pragma once
// The work display: the hint line that shows what the program is doing or
// what the control under the mouse does. The main frame writes its hint texts
// into it, and long operations paint their progress into it between
// BeginWorkPaint and EndWorkPaint. The interface is mixed into the window
// that carries the display (a CWnd).

#include "platform/afx/wnd.h"

class COldWorkDisplay {
public:
    virtual ~COldWorkDisplay();
    // A device context to paint the display in: by default one of the carrying
    // window, held until EndWorkPaint; null without a window.
    virtual HDC BeginWorkPaint(bool withText);
    // Releases what BeginWorkPaint gave; by default 1 when a context was held, else 0.
    virtual int EndWorkPaint(bool withText);
    // These do nothing by default.
    virtual void SetWorkText(const char* text, bool frame);
    virtual void DrawWorkBackground(HDC dc, bool frame);
    virtual void RedrawWorkDisplay(bool frame);

private:
    HWND paintWindow_ = nullptr;
    HDC paintDC_ = nullptr;
};
