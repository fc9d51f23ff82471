#pragma once
// The index of the audio effect library's seams: what the effect framework asks
// of the windows and the playback around it. The program's start-up installs
// them all through InstallAudioServices.

class IDspPlaybackServices;
class IDspWindowSystem;
class IEffectSettingsFileServices;
class IGroupedPresetUi;
class IMixerDisplay;
class IOfflineProcessingServices;
class IPlayBufferServices;
class IPopupMenuTracker;

// One member per seam of the library; null leaves the head-less default.
struct AudioServices {
    IGroupedPresetUi* groupedPresetUi = nullptr;  // engine/audio/grouping/grouped_preset_file.h
    IDspPlaybackServices* dspPlaybackServices = nullptr;  // engine/audio/services/dsp_playback_services.h
    IMixerDisplay* mixerDisplay = nullptr;  // engine/audio/services/mixer_services.h
    IOfflineProcessingServices* offlineProcessing = nullptr;  // engine/audio/services/offline_dsp_services.h
    IEffectSettingsFileServices* effectSettingsFiles = nullptr;  // engine/audio/effect/effect_settings_file_services.h
    IDspWindowSystem* dspWindowSystem = nullptr;  // engine/audio/windows/dsp_fx_window.h
    IPlayBufferServices* playBuffer = nullptr;  // engine/audio/host/audio_host.h
    IPopupMenuTracker* popupMenuTracker = nullptr;  // engine/audio/windows/popup_menu_tracker.h
};

// Installs every seam of the library at once: the given answers, and the
// head-less defaults for the null members. The caller keeps ownership and
// installs an empty record again before destroying them.
void InstallAudioServices(const AudioServices& services);
