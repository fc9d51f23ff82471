#pragma once
// The index of the effect items library's seams: the redraws and colour correction
// it asks of the windows, and the plug-in chains' access (which RegisterPluginChainQueries
// fills). The program's start-up installs them through InstallEffectsServices.

namespace vidcraft::video::effects {

class IEffectUiServices;
class IPluginChainAccess;

// One member per seam of the library; null (or empty) leaves the head-less default.
struct EffectsServices {
    IEffectUiServices* effectUiServices = nullptr;  // engine/video/effects/effect_ui_services.h
    IPluginChainAccess* pluginChainAccess = nullptr;  // engine/video/effects/plugin_chain_access.h
};

// Installs every seam of the library at once: the given answers, and the
// head-less defaults for the null members. Installing an empty record resets them.
void InstallEffectsServices(const EffectsServices& services);

}  // namespace vidcraft::video::effects
