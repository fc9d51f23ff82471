/*
 * Keeps the two replaceable hooks of the transitions in atomic pointers and hands out a do-nothing
 * default while none is installed. Setters store with release and getters load with acquire, so a
 * thread that sees a new pointer also sees the object's finished construction.
 */
#include "engine/video/transitions/transition_services.h"

#include <atomic>

namespace {

class NoArranger : public ITransitionArranger {
public:
    bool FindTransitionNeighbours(ProjektInfo*, int32_t, int32_t, int32_t, int32_t, TransitionNeighbours*,
                                  bool) override {
        return false;
    }
    bool MakeRoomForTransition(ProjektInfo*, const int32_t*, int32_t, PlayListEntry*, int32_t, PlayListEntry*,
                               int32_t, int32_t) override {
        return false;
    }
};

std::atomic<ITransitionArranger*> g_arranger{nullptr};
// Holds the ITransitionServices object, not an arranger; the arranger is in g_arranger.
std::atomic<ITransitionServices*> g_installedTransitionArranger{nullptr};

}  // namespace

ITransitionArranger& TransitionArranger() {
    static NoArranger none;
    ITransitionArranger* installed = g_arranger.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : none;
}

// Ownership stays with the caller; null brings the default back.
void SetTransitionArranger(ITransitionArranger* arranger) { g_arranger.store(arranger, std::memory_order_release); }

ITransitionServices& TransitionServices() {
    static ITransitionServices defaults;
    ITransitionServices* installed = g_installedTransitionArranger.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : defaults;
}

void SetTransitionServices(ITransitionServices* services) { g_installedTransitionArranger.store(services, std::memory_order_release); }
