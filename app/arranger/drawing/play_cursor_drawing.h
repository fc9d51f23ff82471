#pragma once
// The play cursor's line in the tracks of the arranger's views: removed at
// its old position (the track's stored picture shows there again) and drawn
// at the new one, in one track, in every visible track of a view or in
// every view. User-interface thread only.

#include <cstdint>

#include "platform/gdi/gdi.h"

struct ProjektInfo;
struct SampleInfo;

// No position: nothing to erase (or to draw).
inline constexpr int32_t kNoCursorPosition = -1;

// The line at `oldPosition` erased and the one at `newPosition` drawn in the
// track's rectangle of the view, through dc or, when it is null, the view's
// own context (fetched and given back here). False when nothing could be
// drawn (no project, track, view or context).
bool DrawPlayCursorInTrackView(ProjektInfo* pi, SampleInfo* track, int32_t view, int32_t newPosition,
                               int32_t oldPosition, HDC dc);
// Every visible track of the view; the number of tracks reached.
int DrawPlayCursorInView(ProjektInfo* pi, int32_t newPosition, int32_t oldPosition, int32_t view, HDC dc);
// Every view of the project.
int DrawPlayCursorInAllViews(ProjektInfo* pi, int32_t newPosition, int32_t oldPosition);
