#pragma once
// The mouse on a view's scroll bars and buttons: beside a thumb a press
// pages or steps, a drag of the thumb scrolls, a drag of a horizontal
// thumb's edge zooms around the view's middle, a double click on a thumb
// shows everything, a right press beside a horizontal thumb jumps to the
// next object edge; the eight buttons zoom and scroll. The ruler's handling
// gives every press, move and release here first.
//
// Bars are numbered as the project keeps them: 0..2 the vertical bars of
// views 0..2, 3..5 their horizontal bars; every bar belongs to its own view.
// One press at a time on the user-interface thread.

#include <cstdint>

#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"

struct ProjektInfo;

// The bar under the point (edges count as inside), -1 when none.
int HitTestView(ProjektInfo* pi, int32_t x, int32_t y);
// The view a bar belongs to, -1 for numbers outside 0..5.
int ViewOfScrollBar(int bar);
inline bool IsVerticalScrollBar(int bar) { return bar >= 0 && bar < 3; }

// 1 when a view button was hit and its action done.
int ViewButtonDown(ProjektInfo* pi, int32_t x, int32_t y);
// 1 when the press was taken (a switch of a track's head, a view button or a
// scroll bar).
int ScrollBarButtonDown(ProjektInfo* pi, int32_t x, int32_t y);
// Drags a thumb or a thumb's edge; true while a bar is pressed (the move is the bar's).
bool ScrollBarMouseMove(ProjektInfo* pi, int32_t x, int32_t y);
// Ends the press: the bar under the point, -1 when none.
int ScrollBarButtonUp(ProjektInfo* pi, int32_t x, int32_t y);
bool IsScrollBarPressed();
// The press ends without its final drawing (the capture went away); a view
// button held down is drawn up again unless `redraw` is false (the mouse
// is uninstalled and the project may be gone).
void CancelScrollBarPress(bool redraw = true);

// A double click on a track's name (edited in place), a scroll bar, a view
// button, or in the tracks (the range zoom); what none of them takes goes to
// the object editing.
void ViewDoubleClick(ProjektInfo* pi, int32_t x, int32_t y, UINT keys);
// A right press: true when a scroll bar took it (a vertical bar takes it and does nothing).
bool ViewRightButtonDown(HDC dc, ProjektInfo* pi, int32_t x, int32_t y, UINT keys);

// The drag as it stands (tests).
struct ScrollBarDragView {
    bool pressed = false;
    int bar = -1;
    bool thumbDrag = false;
    int part = 0;  // 0 the thumb's body, 1 its left edge, 2 its right edge
};
ScrollBarDragView ScrollBarDragState();
