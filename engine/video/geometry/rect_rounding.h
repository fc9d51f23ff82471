#pragma once
// Rectangles given in doubles turned into whole pixels.

#include "engine/video/geometry/object_geometry.h"
#include "model/thumbnails/thumbnails_dib.h"

// Integer edges of (x, y, x + width, y + height) by `RoundToInt`: mode 1.0
// rounds left and top down and right and bottom up (the covering rectangle),
// mode 0.0 rounds left and top up and right and bottom down (the covered
// rectangle), any other mode rounds all four to nearest. Nothing for a null out.
void RoundDoubleRect(double x, double y, double width, double height, DibRect* out, double mode);
// The same as a value.
DibRect RoundDoubleRect(double x, double y, double width, double height, double mode);

// The first and last pixel corners of a rectangle (left, top, right, bottom)
// in the bottom-up pixel grid of a picture `height` rows high; a picture
// without a positive size is taken as top + 1 rows high.
struct BottomUpCorners {
    double x0, y0, x1, y1;
};
void RectToBottomUpCorners(BottomUpCorners* out, int32_t width, int32_t height, double left, double top,
                           double right, double bottom);

// Rectangles of doubles (right and bottom exclusive; empty unless right >
// left and bottom > top), as the picture code and the layouts carry
// sub-pixel places. Null pointers are refused: false, nothing written.
bool CopyDoubleRect(DoubleRect* destination, const DoubleRect* source);
// True for null and for an empty rectangle.
bool IsDoubleRectEmpty(const DoubleRect* rect);
bool OffsetDoubleRect(DoubleRect* rect, double dx, double dy);
// Left and top move out by dl and dt, right and bottom by dr and db.
void InflateDoubleRect(DoubleRect* rect, double dl, double dt, double dr, double db);
// The rectangle mirrored into the bottom-up rows of a frame `height` rows
// high with inclusive right and bottom (top is then the larger row): the
// corners of RectToBottomUpCorners. Returns `out` (null: nothing).
DoubleRect* FlipDoubleRectToBottomUp(DoubleRect* out, int32_t width, int32_t height, const DoubleRect& source);
