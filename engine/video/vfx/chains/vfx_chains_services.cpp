/*
 * Passes each member of one services bundle to the setter of the component that uses it, so a host
 * wires up the effect chains with a single call; all five are forwarded every time, including
 * members left unset.
 */
#include "engine/video/vfx/chains/vfx_chains_services.h"

#include "engine/video/vfx/chains/missing_video_plugin_search.h"
#include "engine/video/vfx/chains/object_effect_commands.h"
#include "engine/video/vfx/chains/vd_plugin.h"
#include "engine/video/vfx/chains/video_plugin_manager.h"
#include "engine/video/vfx/chains/video_plugin_manager_entry.h"

void InstallVfxChainsServices(const VfxChainsServices& services) {
    SetMissingVideoPluginServices(services.missingVideoPluginServices);
    SetObjectEffectCommandServices(services.objectEffectCommandServices);
    SetVideoPluginPreviewActions(services.videoPluginPreviewActions);
    SetSingleEffectPluginMaker(services.singleEffectPluginMaker);
    SetVideoPluginManagerDialogRunner(services.videoPluginManagerDialogRunner);
}
