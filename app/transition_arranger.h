#pragma once
// The arranger's answers to the transitions: the neighbour search around a
// cut is the partner search of a dropped transition, and room for a
// transition object comes from empty tracks at the end of the project moved
// in front of the first blocked track (app/dialogs/transitions).

#include "engine/video/transitions/transition_services.h"

namespace vidcraft {

class ArrangerTransitionNeighbours : public ITransitionArranger {
public:
    bool FindTransitionNeighbours(ProjektInfo* pi, int32_t track, int32_t length, int32_t from, int32_t to,
                                  TransitionNeighbours* out, bool strict) override;
    bool MakeRoomForTransition(ProjektInfo* pi, const int32_t* blockedRows, int32_t blockedCount, PlayListEntry* a,
                               int32_t newRowA, PlayListEntry* b, int32_t rowT, int32_t newRowB) override;
};

ArrangerTransitionNeighbours& ProgramTransitionArranger();

}  // namespace vidcraft
