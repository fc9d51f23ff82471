// The effect pages: the answers while they are not built.

#include "fx/effect_pages_services.h"

#include <atomic>

#include "core/log/absent_note.h"
#include "core/log/logger.h"

namespace {

// Answers for the effect pages while no services are installed, logging instead of acting.
// EffectPagesServices picks the installed object or this one; the commands answer false from the
// base class, so an installed service that doesn't override them inherits that too.
class StandIns final : public IEffectPagesServices {
public:
    // No explorer is ever open without them: there are no pages to switch.
    void SetExplorerPagesActive(bool /*active*/) override { Absent("SetExplorerPagesActive"); }

private:
    void Absent(const char* call) {
        // The exchange returns the previous value, so even with concurrent first calls one thread
        // alone logs.
        if (!noted_.exchange(true))
            TraceLine("Effect pages: not available in this build (first asked for %s)\n", call);
    }
    std::atomic<bool> noted_{false};
};

StandIns& TheStandIns() {
    static StandIns standIns;
    return standIns;
}

std::atomic<IEffectPagesServices*> g_installed{nullptr};

}  // namespace

namespace {
std::atomic<bool> g_explorerNoted{false};
}  // namespace

bool IEffectPagesServices::ExplorerHandleCommand(unsigned) {
    NoteAbsentOnce(g_explorerNoted, "Effect pages", "ExplorerHandleCommand");
    return false;
}
bool IEffectPagesServices::OpenEffectSubPage(const char*) {
    NoteAbsentOnce(g_explorerNoted, "Effect pages", "OpenEffectSubPage");
    return false;
}
bool IEffectPagesServices::RunEffectPageButton(unsigned) {
    NoteAbsentOnce(g_explorerNoted, "Effect pages", "RunEffectPageButton");
    return false;
}

IEffectPagesServices& EffectPagesServices() {
    // Loaded once, so the null test and the dereference see the same pointer even if another
    // thread swaps it.
    IEffectPagesServices* installed = g_installed.load();
    return installed ? *installed : TheStandIns();
}

// References already handed out still point to the old object, which must outlive their use.
void SetEffectPagesServices(IEffectPagesServices* services) { g_installed.store(services); }
