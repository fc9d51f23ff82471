// The frame a window's styles put around its client area.
#pragma once

#include "platform/ui/window.h"

namespace layout {

// Shrinks a rectangle by the frame the window's own window-rectangle
// calculation adds (each side by the absolute difference); nothing for a
// null window or rectangle.
void RemoveWindowFrame(HWND hwnd, RECT* rect);
// Grows a rectangle by that frame.
void AddWindowFrame(HWND hwnd, RECT* rect);

}  // namespace layout
