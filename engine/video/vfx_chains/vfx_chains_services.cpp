/*
 * Hands one record of service pointers to the setters of the separate chain modules, so start-up
 * needs a single call.
 */
#include "engine/video/vfx_chains/vfx_chains_services.h"

#include "engine/video/vfx_chains/missing_video_plugin_search.h"
#include "engine/video/vfx_chains/object_effect_commands.h"
#include "engine/video/vfx_chains/vd_plugin.h"
#include "engine/video/vfx_chains/video_plugin_manager.h"
#include "engine/video/vfx_chains/video_plugin_manager_entry.h"

// Null members are passed on too, so a later call replaces the whole set: repeat the pointers that
// should stay.
void InstallVfxChainsServices(const VfxChainsServices& services) {
    SetMissingVideoPluginServices(services.missingVideoPluginServices);
    SetObjectEffectCommandServices(services.objectEffectCommandServices);
    SetVideoPluginPreviewActions(services.videoPluginPreviewActions);
    SetSingleEffectPluginMaker(services.singleEffectPluginMaker);
    SetVideoPluginManagerDialogRunner(services.videoPluginManagerDialogRunner);
}
