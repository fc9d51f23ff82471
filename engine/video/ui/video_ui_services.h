#pragma once
// The index of the video engine dialogs' seams: the window layers of the QZV export
// settings and the frame cache settings. The program's start-up installs them through
// InstallVideoUiServices.

class IFrameCacheSettingsUi;
class IQzvSettingsUi;

// One member per seam of the library; null (or empty) leaves the head-less default.
struct VideoUiServices {
    IQzvSettingsUi* qzvSettingsUi = nullptr;  // engine/video/ui/qzv_settings_dialog.h
    IFrameCacheSettingsUi* frameCacheSettingsUi = nullptr;  // engine/video/ui/frame_cache_settings_dialog.h
};

// Installs every seam of the library at once: the given answers, and the
// head-less defaults for the null members. Installing an empty record resets them.
void InstallVideoUiServices(const VideoUiServices& services);
