#include "app/arranger/multicam/multicam_state.h"

#include <mutex>
#include <unordered_map>

#include "app/arranger/multicam/multicam_preview_clicks.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_teardown.h"

namespace {

// Guards the map only; the states belong to the user-interface thread.
std::mutex g_multicamStatesLock;
std::unordered_map<const ProjektInfo*, MulticamState> g_multicamStates;

void ForgetMulticamState(const ProjektInfo* pi) {
    DetachMulticamPreviewClicks(pi);  // a deleted movie hears no more clicks
    std::lock_guard guard(g_multicamStatesLock);
    g_multicamStates.erase(pi);
}
[[maybe_unused]] const bool g_multicamStatesReleased = AddProjektReleaseHook(ForgetMulticamState);

}  // namespace

MulticamState& MulticamStateOf(const ProjektInfo* pi) {
    std::lock_guard guard(g_multicamStatesLock);
    return g_multicamStates[pi];
}
