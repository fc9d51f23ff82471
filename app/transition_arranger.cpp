#include "app/transition_arranger.h"

#include "app/dialogs/transitions/transition_partners.h"

namespace vidcraft {

// The transition insertion's neighbour search is the partner search of a
// dropped transition: the outgoing object is the one ending in the range (A),
// the incoming one the one starting later (B). The caller's hint of a nearby
// object and the length are not needed by that search.
bool ArrangerTransitionNeighbours::FindTransitionNeighbours(ProjektInfo* pi, int32_t track, int32_t /*length*/,
                                                            int32_t from, int32_t to, TransitionNeighbours* out,
                                                            bool strict) {
    if (out == nullptr) return false;
    *out = TransitionNeighbours{};
    TransitionPartners partners;
    const bool accepted = FindTransitionPartners(pi, track, from, to, strict, &partners);
    if (!accepted) return false;
    out->a = partners.outgoing;
    out->aPartner = partners.outgoingPartner;
    out->rowA = partners.outgoing != nullptr ? partners.confirmedOutgoingTrack : -1;
    out->b = partners.incoming;
    out->bPartner = partners.incomingPartner;
    out->rowB = partners.incoming != nullptr ? partners.confirmedIncomingTrack : -1;
    return true;
}

// Room for a transition: A's new row is the low limit, the transition's row
// the first track that may be blocked, B's new row the target.
bool ArrangerTransitionNeighbours::MakeRoomForTransition(ProjektInfo* pi, const int32_t* blockedRows,
                                                         int32_t blockedCount, PlayListEntry* a, int32_t newRowA,
                                                         PlayListEntry* b, int32_t rowT, int32_t newRowB) {
    return MakeTracksForTransition(pi, blockedRows, blockedCount, a, newRowA, rowT, b, newRowB);
}

ArrangerTransitionNeighbours& ProgramTransitionArranger() {
    static ArrangerTransitionNeighbours arranger;
    return arranger;
}

}  // namespace vidcraft
