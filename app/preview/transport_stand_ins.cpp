// The transport's answer while it is not built: no key is its.

#include "app/preview/transport_services.h"

#include "core/log/absent_note.h"
#include "core/messages/service_slot.h"

namespace {

// The slot below is built on this object, so HandleTransportKeys has something to run on before
// SetTransportServices is first called. The other transport calls here have their bodies on
// ITransportServices itself and do not go through it.
class TransportStandIn final : public ITransportServices {
public:
    bool HandleTransportKeys(MSG*) override {
        NoteAbsentOnce(noted_, "Preview and transport", "HandleTransportKeys");
        return false;
    }

private:
    // Handed to NoteAbsentOnce by reference; it belongs to this one method, so its note does not
    // depend on the others.
    std::atomic<bool> noted_{false};
};

// constinit makes the compiler refuse a run-time initialiser, so the object and the slot are ready
// before dynamic initialisers run.
constinit TransportStandIn g_standIn;
constinit ServiceSlot<ITransportServices> g_slot{g_standIn};

}  // namespace

void ITransportServices::TogglePlayback(ProjektInfo*) {
    // A flag local to the function: a note for this call does not use up the one for StopPreview.
    static std::atomic<bool> noted{false};
    NoteAbsentOnce(noted, "Preview and transport", "TogglePlayback");
}
void ITransportServices::StopPreview(ProjektInfo*) {
    static std::atomic<bool> noted{false};
    NoteAbsentOnce(noted, "Preview and transport", "StopPreview");
}

void ITransportServices::TransportToStart(ProjektInfo*) {
    static std::atomic<bool> noted{false};
    NoteAbsentOnce(noted, "Preview and transport", "TransportToStart");
}
void ITransportServices::TransportFastForward(ProjektInfo*) {
    static std::atomic<bool> noted{false};
    NoteAbsentOnce(noted, "Preview and transport", "TransportFastForward");
}
void ITransportServices::TransportRewind(ProjektInfo*) {
    static std::atomic<bool> noted{false};
    NoteAbsentOnce(noted, "Preview and transport", "TransportRewind");
}
bool ITransportServices::SelectMulticamSource(ProjektInfo*, int) {
    static std::atomic<bool> noted{false};
    NoteAbsentOnce(noted, "Preview and transport", "SelectMulticamSource");
    return false;
}
// Callers get a null handle for any slot number and have to cope with it.
HWND ITransportServices::FindGraphicsWindowOfSlot(int) {
    static std::atomic<bool> noted{false};
    NoteAbsentOnce(noted, "Preview and transport", "FindGraphicsWindowOfSlot");
    return nullptr;
}

ITransportServices& TransportServices() { return g_slot.Get(); }
void SetTransportServices(ITransportServices* services) { g_slot.Set(services); }
