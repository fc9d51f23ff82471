/*
 * Passes each member of the record to its dialog's setter, null included, replacing the earlier
 * one.
 */
#include "engine/video/ui/video_ui_services.h"

#include "engine/video/ui/frame_cache_settings_dialog.h"
#include "engine/video/ui/qzv_settings_dialog.h"

void InstallVideoUiServices(const VideoUiServices& services) {
    SetQzvSettingsUi(services.qzvSettingsUi);
    SetFrameCacheSettingsUi(services.frameCacheSettingsUi);
}
