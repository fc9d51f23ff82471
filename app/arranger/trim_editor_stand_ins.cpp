// The trim editor's answer while it is not built: no key is its.

#include "app/arranger/trim_editor_services.h"

#include "core/log/absent_note.h"
#include "core/messages/service_slot.h"

namespace {

class TrimEditorStandIn final : public ITrimEditorServices {
public:
    bool HandleTrimEditorKeys(MSG*) override {
        NoteAbsentOnce(noted_, "Trim editor", "HandleTrimEditorKeys");
        return false;
    }

private:
    std::atomic<bool> noted_{false};
};

constinit TrimEditorStandIn g_standIn;
constinit ServiceSlot<ITrimEditorServices> g_slot{g_standIn};

}  // namespace

ITrimEditorServices& TrimEditorServices() { return g_slot.Get(); }
void SetTrimEditorServices(ITrimEditorServices* services) { g_slot.Set(services); }
