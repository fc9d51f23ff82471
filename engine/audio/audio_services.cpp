/*
 * Passes the members of one record to the setters of the separate audio modules, so that a single
 * call wires them all.
 */
#include "engine/audio/audio_services.h"

#include "engine/audio/effect/effect_settings_file_services.h"
#include "engine/audio/grouping/grouped_preset_file.h"
#include "engine/audio/host/audio_host.h"
#include "engine/audio/services/dsp_playback_services.h"
#include "engine/audio/services/mixer_services.h"
#include "engine/audio/services/offline_dsp_services.h"
#include "engine/audio/windows/dsp_fx_window.h"
#include "engine/audio/windows/popup_menu_tracker.h"

// Nothing is checked or skipped: a member left null is handed on as null. The setters run one
// after another, so the set does not change as a unit.
void InstallAudioServices(const AudioServices& services) {
    SetGroupedPresetUi(services.groupedPresetUi);
    SetDspPlaybackServices(services.dspPlaybackServices);
    SetMixerDisplay(services.mixerDisplay);
    SetOfflineProcessing(services.offlineProcessing);
    SetEffectSettingsFileServices(services.effectSettingsFiles);
    SetDspWindowSystem(services.dspWindowSystem);
    SetPopupMenuTracker(services.popupMenuTracker);
    SetPlayBufferServices(services.playBuffer);
}
