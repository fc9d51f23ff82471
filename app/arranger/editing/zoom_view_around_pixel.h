#pragma once
// The wheel's zoom: the active view halves or doubles its visible length
// while the sample under a pixel of the view stays under that pixel. Held
// inside the project as the other zooms are: a wave project does not grow,
// an arrangement grows but never past 2^30 samples (message 381 instead).
// User-interface thread only.

#include <cstdint>

struct ProjektInfo;

// x in the coordinates of the view's rectangle (its Left and Width). A
// pixel outside the view zooms around the play cursor as the zoom commands
// do. False when nothing changed.
bool ZoomViewAroundPixel(ProjektInfo* pi, int32_t x, bool in, bool redraw);
