#pragma once
// What lies in a project's rulers under a point, asked without pressing:
// the marker whose label (its symbol in its row of the strip) is under the
// point, sorted into the kinds a right click answers with a menu. Nothing
// moves and no drag begins; only the project's focus marker becomes the hit
// one, so that the menu's commands (rename, delete) act on it. A point in a
// strip with no label under it is not a hit: the right click then goes on
// to the ruler's own click. User-interface thread.

#include <cstdint>

#include "app/arranger/arranger_key_services.h"

struct MarkerListEntry;
struct ProjektInfo;

// The START, END and PLAY markers win over others whose labels overlap
// theirs; among the others the first in the project's list. `hit` (may be
// null) receives the marker, null when none.
RulerHit QueryRulerMarker(ProjektInfo* pi, int32_t x, int32_t y, MarkerListEntry** hit);
