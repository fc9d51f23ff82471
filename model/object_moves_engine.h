#pragma once
// The small move engine the model's edits run on: the selected objects of a
// project move together by a time delta. A trial asks how much of the delta
// is possible (no start before 0, no end past INT_MAX); the real move
// applies it and keeps every track sorted. Trimming and rippling of
// neighbours and moves between tracks belong to the arranger, not here.
//
// User-interface thread only.

#include <cstdint>

struct ProjektInfo;
struct PlayListEntry;

// Move flags of MoveSelectedObjects.
inline constexpr uint32_t kMoveSelectedTrial = 0x02;
inline constexpr uint32_t kMoveSelectedReal = 0x04;

// The first and last track index holding a selected object, noted by PrepareMove.
struct MovePreparation {
    int32_t firstTrack = -1;
    int32_t lastTrack = -1;
};

// Notes the first and the last track index that hold selected objects.
MovePreparation PrepareMove(ProjektInfo* pi);

// Every selected object of the project gets the redraw mark.
void MarkSelectedForRedraw(ProjektInfo* pi);

// Moves (flag 4) or tries (flag 2) the selection of the project by *timeDelta;
// *timeDelta is reduced to what is possible, *trackDelta is set to 0 (the
// model does not move objects between tracks). The leading object and the
// transition set are accepted for the arranger's engine and not used here.
// Returns false for a null project or delta pointer.
bool MoveSelectedObjects(ProjektInfo* pi, ProjektInfo* target, int32_t* timeDelta, int32_t* trackDelta,
                         PlayListEntry* leading, void* transitions, uint32_t flags);
