#pragma once
// STAND-INS: functions of neighbouring model and core parts (broadcasts,
// undo, stretching) that the object and cursor entry code calls and that
// were not in the tree when it was written. Their definitions in
// play_list_entry_deps.cpp are weak: the real definitions replace them at
// link time. Remove each one as its real counterpart arrives.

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
