/*
 * Hands each member of the record to its own setter, null included, so one call replaces both
 * earlier installations.
 */
#include "engine/video/vfx_ui/vfx_ui_services.h"

#include "engine/video/vfx_ui/plugin_scan.h"
#include "engine/video/vfx_ui/video_plugin_manager_dialog.h"

namespace vidcraft::video::vfx {

void InstallVfxUiServices(const VfxUiServices& services) {
    SetVideoPluginProbe(services.videoPluginProbe);
    SetVideoPluginManagerDialogUi(services.videoPluginManagerDialogUi);
}

}  // namespace vidcraft::video::vfx
