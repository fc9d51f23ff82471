#pragma once
// Shared by the cursor entry sources only.

#include <cstdint>

struct ProjektInfo;
struct MarkerListEntry;

// Links the entry behind the last entry with a smaller position (at the head
// when there is none): ascending positions, the newest first among equal ones.
void InsertCursorEntrySorted(ProjektInfo* pi, MarkerListEntry* mle);
// Unlinks the entry and inserts it again.
void ResortCursorEntry(ProjektInfo* pi, MarkerListEntry* mle);
// Copies a name into an entry's 36-byte name field: at most 29 bytes, cut at a character boundary.
void StoreCursorName(char* field, const char* name);
// Moves mle_Name into mle_PositionName (a position entry's display name) and empties mle_Name.
void MoveNameToPositionName(MarkerListEntry* mle);
// Calls the marker listeners of the root record with event 4 directly.
void TellMarkerListenersEvent4(ProjektInfo* pi, MarkerListEntry* mle);
