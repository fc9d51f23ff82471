#pragma once
// The index of the video plug-in chains library's seams: what the chains ask of
// the dialogs, the arranger and the single-effect plug-ins above them. The
// program's start-up installs them all through InstallVfxChainsServices.

class IMissingVideoPluginServices;
class IObjectEffectCommandServices;
class IVideoPluginManagerDialogRunner;
class ISingleEffectPluginMaker;
class IVideoPluginPreviewActions;

// One member per seam of the library; null leaves the head-less default.
struct VfxChainsServices {
    IMissingVideoPluginServices* missingVideoPluginServices = nullptr;  // engine/video/vfx_chains/missing_video_plugin_search.h
    IObjectEffectCommandServices* objectEffectCommandServices = nullptr;  // engine/video/vfx_chains/object_effect_commands.h
    IVideoPluginPreviewActions* videoPluginPreviewActions = nullptr;  // engine/video/vfx_chains/vd_plugin.h
    ISingleEffectPluginMaker* singleEffectPluginMaker = nullptr;  // engine/video/vfx_chains/video_plugin_manager.h
    IVideoPluginManagerDialogRunner* videoPluginManagerDialogRunner = nullptr;  // engine/video/vfx_chains/video_plugin_manager_entry.h
};

// Installs every seam of the library at once: the given answers, and the
// head-less defaults for the null members. Installing an empty record resets them.
void InstallVfxChainsServices(const VfxChainsServices& services);
