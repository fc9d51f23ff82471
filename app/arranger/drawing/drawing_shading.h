#pragma once
// The glass look of timeline objects: every pixel row of an object's media
// part is blended towards white (a positive row alpha) or black (a negative
// one). The row alphas run linearly from the top border's value to the upper
// half's, on to the value just above the middle, then from the value just
// below the middle to the lower half's and on to the bottom border's; the
// borders are height / fraction rows high. User-interface thread only.

#include <cstdint>

#include "app/arranger/drawing/arranger_skin_values.h"
#include "platform/gdi/gdi.h"

// The alpha of each of `height` rows into rows[0 .. height). False (rows
// untouched) for a height of 0 or less or a fraction of 0 or less.
bool BuildShadingRows(const ObjectShadingKeys& keys, int32_t height, int32_t* rows);

// Shades the rectangle of dc with the keys: 0 when done (also when the keys
// set no alpha, which leaves the pixels as they are), 1 when the shading
// could not run (no context, no height, a fraction of 0 or less), logged
// and the pixels untouched.
int ShadeObjectRows(HDC dc, const RECT& rect, const ObjectShadingKeys& keys);
// The same with the skin's keys; nothing while the display options switch
// shading off.
int ShadeObjectRows(HDC dc, const RECT& rect);
