// The photo overview's answer while its window is not installed: nothing shown.

#include "app/arranger/photo_overview_services.h"

#include "core/log/absent_note.h"
#include "core/messages/service_slot.h"

namespace {

class PhotoOverviewStandIn final : public IPhotoOverviewServices {
public:
    bool OpenPhotoOverview(ProjektInfo*) override {
        NoteAbsentOnce(noted_, "Photo overview", "OpenPhotoOverview");
        return false;
    }
    // Answers without a log note, so asking for the state does not use up the single one.
    bool IsPhotoOverviewOpen(const ProjektInfo*) override { return false; }

private:
    std::atomic<bool> noted_{false};
};

constinit PhotoOverviewStandIn g_photoOverviewStandIn;
constinit ServiceSlot<IPhotoOverviewServices> g_photoOverviewSlot{g_photoOverviewStandIn};

}  // namespace

IPhotoOverviewServices& PhotoOverviewServices() { return g_photoOverviewSlot.Get(); }
void SetPhotoOverviewServices(IPhotoOverviewServices* services) { g_photoOverviewSlot.Set(services); }
