#pragma once
// Functions of neighbouring model and core parts (broadcasts, undo,
// stretching) that the object and cursor entry code calls, gathered for its
// sources. Each is defined by its own part: the broadcasts in
// core/program_events.cpp, the undo snapshot in undo_history.cpp, the
// stretching in object_stretch.cpp and object_stretch_repair.cpp.

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;
struct MarkerListEntry;

// Program-wide broadcasts (object family, marker family).
void BroadcastObjectEvent(ProjektInfo* pi, PlayListEntry* ple, int event);
void BroadcastMarkerEvent(ProjektInfo* pi, MarkerListEntry* mle, int event);

// Undo snapshot of the project's current state.
ProjektInfo* CreateUndoSnapshot(ProjektInfo* pi);

// Stretching: value / factor rounded (unchanged within 1e-6 of 1.0), and
// the repair of the object's positions before stretching.
int32_t ScaleByStretchFactor(int32_t value, double factor);
bool RepairObjectOriginalPositions(ProjektInfo* pi, PlayListEntry* ple, double factor);
