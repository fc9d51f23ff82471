// The transport's answer while it is not built: no key is its.

#include "app/preview/transport_services.h"

#include "core/log/absent_note.h"
#include "core/messages/service_slot.h"

namespace {

class TransportStandIn final : public ITransportServices {
public:
    bool HandleTransportKeys(MSG*) override {
        NoteAbsentOnce(noted_, "Preview and transport", "HandleTransportKeys");
        return false;
    }

private:
    std::atomic<bool> noted_{false};
};

constinit TransportStandIn g_standIn;
constinit ServiceSlot<ITransportServices> g_slot{g_standIn};

}  // namespace

ITransportServices& TransportServices() { return g_slot.Get(); }
void SetTransportServices(ITransportServices* services) { g_slot.Set(services); }
