#pragma once
// Where a dialog's small player shows its picture: the largest rectangle of
// the video's display aspect inside the picture area, centred, at a whole
// multiple or fraction of the video's square-pixel size when that costs at
// most a tenth of the area's extent (a crisper picture than any scale).

#include <cstdint>

#include "platform/gdi/gdi.h"

// The extent n shown in m pixels at a whole scale: n when they are equal; 0
// when either is not positive; above n the largest multiple of n that fits;
// below it n divided by the first divisor from ceil(n / m) (1 at the worst).
// Its time grows with the square root of n.
int32_t FitIntegerScale(int32_t natural, int32_t available);

// The picture rectangle in `frame` for a video of videoWidth x videoHeight
// shown at display aspect `aspect`: empty (all zero) for a video without
// size, an aspect outside [0.1, 10] or an empty frame; the frame itself
// when it already has the aspect.
RECT FitRectToAspectRatio(const RECT& frame, int32_t videoWidth, int32_t videoHeight, double aspect);
