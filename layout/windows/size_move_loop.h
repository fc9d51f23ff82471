// The move and size loop of child layout windows: a nested message loop in
// place of the system's own, which sends WM_MOVING or WM_SIZING on every step
// (so that docking can snap and push), repositions with SWP_NOZORDER (the
// layout windows' z-order never changes while dragging) and confines the
// pointer to the parent's client area, or to the virtual screen for a
// top-level window. Without full-window dragging (a child window with
// SPI_GETDRAGFULLWINDOWS off) an XOR outline follows the pointer and the
// window moves once at the end. Enter or the button going up ends the drag
// there; Escape cancels it in both modes, leaving the window at its start.
// WM_QUIT (posted again) or the loss of the capture end the loop.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/ui/window_tree.h"

namespace layout {

// Runs the loop for WM_SYSCOMMAND SC_MOVE or SC_SIZE; the low four bits of
// `wParam` carry the hit-test code (SC_MOVE) or the WMSZ edge (SC_SIZE) of a
// mouse drag, 0 when started from the keyboard or the system menu. Nothing
// for a maximised or invisible window.
void DoSizeMove(HWND hwnd, WPARAM wParam);
// The system's size limits adapted to the window and its monitor, after the
// window's own WM_GETMINMAXINFO; each output may be null.
void GetMinMaxInfo(HWND hwnd, POINT* maxSize, POINT* maxPosition, POINT* minTrackSize, POINT* maxTrackSize);
// A keyboard start: parks the pointer on the caption's middle (SC_MOVE) or
// waits for an arrow key or a mouse move onto a border (SC_SIZE); the
// hit-test code, 0 when cancelled. `point` receives the pointer.
int StartSizeMove(HWND hwnd, WPARAM wParam, POINT* point, DWORD style);
// The drag outline, drawn with XOR: drawing it twice erases it.
void DrawMovingFrame(HDC dc, const RECT& rect, bool thickFrame);

}  // namespace layout
