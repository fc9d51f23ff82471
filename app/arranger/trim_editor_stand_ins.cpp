// The trim editor's answer while it is not built: no key is its.

#include "app/arranger/trim_editor_services.h"
#include "app/arranger/trim_window_services.h"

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

// Without the trim window nothing opens: the editor would take its keys
// program-wide with nothing on screen.
class TrimWindowStandIn final : public ITrimWindowServices {
public:
    ObjectToolAnswer OpenTrimWindow(ProjektInfo*, PlayListEntry*, int32_t) override {
        NoteAbsentOnce(noted_, "Trim window", "OpenTrimWindow");
        return ObjectToolAnswer::kNotAvailable;
    }
    bool IsTrimWindowOpen() override { return false; }

private:
    std::atomic<bool> noted_{false};
};

constinit TrimWindowStandIn g_windowStandIn;
constinit ServiceSlot<ITrimWindowServices> g_windowSlot{g_windowStandIn};

}  // namespace

ITrimEditorServices& TrimEditorServices() { return g_slot.Get(); }
void SetTrimEditorServices(ITrimEditorServices* services) { g_slot.Set(services); }

ITrimWindowServices& TrimWindowServices() { return g_windowSlot.Get(); }
void SetTrimWindowServices(ITrimWindowServices* services) { g_windowSlot.Set(services); }
