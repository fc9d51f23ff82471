#pragma once
// The arranger's drawing entry points as the lower arranger folders reach
// them: the drawing installs them at start-up; until then (and in tests
// without the drawing) every pointer is null and callers answer as a
// program without the drawing (nothing drawn, said in the log once).
// User-interface thread only.

#include <cstdint>

struct ProjektInfo;

struct ArrangerDrawingEntryPoints {
    void (*redrawArrangement)(ProjektInfo* pi, int flags) = nullptr;
    int (*drawInvalidatedTracks)(ProjektInfo* pi) = nullptr;
    // Frees an object's kept pixels and its drawing context.
    void (*releaseObjectBitmap)(void* bitmap) = nullptr;
    void (*deleteObjectDC)(void* dc) = nullptr;
    // Moves the play cursor's line in every view from oldPos to newPos.
    void (*redrawPlayCursor)(ProjektInfo* pi, int32_t newPos, int32_t oldPos) = nullptr;
};

// The installed entry points (all null without the drawing).
const ArrangerDrawingEntryPoints& DrawingEntryPoints();
// Null restores the empty set. The caller keeps ownership.
void SetDrawingEntryPoints(const ArrangerDrawingEntryPoints* points);
