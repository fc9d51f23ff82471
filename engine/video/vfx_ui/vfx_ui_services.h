#pragma once
// The index of the video plug-in dialogs' seams: the window layer they ask and
// the registry's probe of candidate files. The program's start-up installs them
// all through InstallVfxUiServices.

namespace vidcraft::video::vfx {

class IVideoPluginManagerDialogUi;
class IVideoPluginProbe;

// One member per seam of the library; null leaves the head-less default.
struct VfxUiServices {
    IVideoPluginProbe* videoPluginProbe = nullptr;  // engine/video/vfx_ui/plugin_scan.h
    IVideoPluginManagerDialogUi* videoPluginManagerDialogUi = nullptr;  // engine/video/vfx_ui/video_plugin_manager_dialog.h
};

// Installs every seam of the library at once: the given answers, and the
// head-less defaults for the null members. Installing an empty record resets them.
void InstallVfxUiServices(const VfxUiServices& services);

}  // namespace vidcraft::video::vfx
