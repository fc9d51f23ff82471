/*
 * Holds the current table of drawing functions behind a pointer that is never null, though its
 * members may be.
 */
#include "app/arranger/arranger_drawing_entry_points.h"

namespace {
const ArrangerDrawingEntryPoints kNone{};
const ArrangerDrawingEntryPoints* g_points = &kNone;
}  // namespace

const ArrangerDrawingEntryPoints& DrawingEntryPoints() { return *g_points; }
void SetDrawingEntryPoints(const ArrangerDrawingEntryPoints* points) { g_points = points != nullptr ? points : &kNone; }
