// The effect user interface's calls upward, with this build's defaults.

#include "engine/video/effects/effect_ui_services.h"

#include "engine/video/effects/plugin_chain_access.h"
#include "model/arrangement/play_list_entry.h"

namespace vidcraft::video::effects {

namespace {
// Stands in whenever nothing is installed, so EffectUiServices() can return a reference.
IEffectUiServices g_defaults;
// Not owned here: whoever installs it keeps it alive until it is replaced.
IEffectUiServices* g_services = nullptr;
}  // namespace

// Only sets a flag on the object; the project goes unused.
void IEffectUiServices::RedrawObject(PlayListEntry* object, ProjektInfo* /*project*/) {
    if (object != nullptr) object->ple_Flags |= PLE_NEEDS_REDRAW;
}

IUnknown* IEffectUiServices::FindColourCorrectionInstance(PlayListEntry* object) {
    IPluginChainAccess* chains = PluginChainAccess();
    return chains != nullptr && object != nullptr ? chains->FindColourCorrectionInstance(object) : nullptr;
}

void SetEffectUiServices(IEffectUiServices* services) { g_services = services; }

// Chosen at each call, so a kept reference misses a later installation.
IEffectUiServices& EffectUiServices() { return g_services != nullptr ? *g_services : g_defaults; }

}  // namespace vidcraft::video::effects
