/*
 * Passes both pointers of one record to their setters unconditionally, so a null member also
 * replaces an answer installed earlier.
 */
#include "engine/video/effects/effects_services.h"

#include "engine/video/effects/effect_ui_services.h"
#include "engine/video/effects/plugin_chain_access.h"

namespace vidcraft::video::effects {

void InstallEffectsServices(const EffectsServices& services) {
    SetEffectUiServices(services.effectUiServices);
    SetPluginChainAccess(services.pluginChainAccess);
}

}  // namespace vidcraft::video::effects
