#pragma once
// Setting a view's visible range and track window from outside (the
// overview, the ruler, marker moves): the range goes into the view's first
// track rectangle and every other track, the track window is held within
// the plain tracks. User-interface thread only.

#include <cstdint>

struct ProjektInfo;

// Sets view 0..2 to show start..end and the tracks first..endTrack. False,
// with nothing changed, for a missing project or tracks, a view outside
// 0..2, a negative value, start >= end or first >= endTrack; else true when
// the range or the track window changed. A window past the plain tracks is
// cut to them; a move that keeps the window's track count shifts it instead.
bool SetViewRange(ProjektInfo* pi, int32_t view, int32_t start, int32_t end, int32_t first, int32_t endTrack,
                  bool redraw);
// The active view shows start..end; an empty span is only centred on.
bool SetActiveViewRange(ProjektInfo* pi, int32_t start, int32_t end);
