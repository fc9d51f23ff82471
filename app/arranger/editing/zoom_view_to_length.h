#pragma once
// Zooming a view to a length: around a position, around the play cursor,
// to a number of seconds, and to the whole project. An arrangement grows to
// a length longer than itself (never beyond 2^30 samples). User-interface
// thread only.

#include <cstdint>

struct ProjektInfo;
struct ViewRect;

// The view shows `length` samples centred on the position (on the view's
// middle when the position is not visible), held inside the project.
// Nothing for a length <= 0. False when nothing changed.
bool ZoomViewToLength(ProjektInfo* pi, ViewRect* rect, int32_t length, int32_t position, bool redraw);
// The same around the play cursor.
bool ZoomViewToLengthAtCursor(ProjektInfo* pi, ViewRect* rect, int32_t length, bool redraw);
// The active view shows that many seconds around the play cursor.
bool ZoomViewToSeconds(ProjektInfo* pi, double seconds, bool redraw);
