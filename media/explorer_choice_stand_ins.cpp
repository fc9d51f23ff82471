// The media explorer's chosen files while it is not built: none.

#include "media/explorer_choice_services.h"

#include "core/log/absent_note.h"
#include "core/messages/service_slot.h"

namespace {

// Gives empty answers and leaves the caller's RECT untouched. The methods share noted_, so
// whichever is called first uses up the one log line for all of them.
class ExplorerChoiceStandIn final : public IExplorerChoiceServices {
public:
    bool HasChosenFiles() override {
        NoteAbsentOnce(noted_, "Media explorer", "HasChosenFiles");
        return false;
    }
    int ApplyChosenFiles(ProjektInfo*, int) override {
        NoteAbsentOnce(noted_, "Media explorer", "ApplyChosenFiles");
        return 0;
    }
    bool GetControlRect(UINT, RECT&) override {
        NoteAbsentOnce(noted_, "Media explorer", "GetControlRect");
        return false;
    }

private:
    std::atomic<bool> noted_{false};
};

constinit ExplorerChoiceStandIn g_explorerChoiceStandIn;
// constinit sets both objects up before any dynamic initialisation, so a static constructor
// elsewhere can already use the slot.
constinit ServiceSlot<IExplorerChoiceServices> g_explorerChoiceSlot{g_explorerChoiceStandIn};

}  // namespace

IExplorerChoiceServices& ExplorerChoiceServices() { return g_explorerChoiceSlot.Get(); }
void SetExplorerChoiceServices(IExplorerChoiceServices* services) { g_explorerChoiceSlot.Set(services); }
