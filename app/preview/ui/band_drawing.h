#pragma once
// The band of the shuttle and jog controls: a horizontally scrolling strip
// drawn from a band picture, flat or as seen on a turning cylinder. Each
// target column averages the band pixels of its source span, so a drag
// moves the band smoothly. Runs on every mouse move of a drag: once the
// target has its size, a redraw allocates nothing.

#include "platform/image/picture.h"

// Makes `target` a 24-bit picture of width × height (its memory reused when
// the size stays) and draws the band into it for the control's value. A band
// without pixels leaves the target black.
void DrawShuttleBand(const vidcraft::image::Picture& band, double value, bool cylinder, int width, int height,
                     vidcraft::image::Picture& target);
