#pragma once
// One view of a project following a place in another: the target view
// centred on the time and track under a point of the source view, or
// showing the samples and tracks a rectangle of the source view covers
// (the overview's clicks and frames). Through SetViewRange, so the range
// stays inside the project and the track window inside the plain tracks.
// User-interface thread only.

#include <cstdint>

#include "platform/base/wintypes.h"

struct ProjektInfo;

// Views 0..2. False when nothing changed (no track under the point among
// others).
bool CentreViewOnPoint(ProjektInfo* pi, int32_t targetView, POINT point, int32_t sourceView);
bool ShowRectangleInView(ProjektInfo* pi, int32_t targetView, const RECT& rect, int32_t sourceView);
