/*
 * Checks that one installed record of service pointers redirects the free accessor functions and
 * the global audio host to the objects it names, and that an empty record brings the defaults
 * back. The small classes give answers that differ from the defaults, so each call shows which
 * side replied. The installed state is global, so the test has to end with the empty record.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_services.h"
#include "engine/audio/effect/effect_settings_file_services.h"
#include "engine/audio/host/audio_host.h"
#include "engine/audio/services/dsp_playback_services.h"
#include "engine/audio/services/mixer_services.h"
#include "engine/audio/services/offline_dsp_services.h"

namespace {

class CountingMixerDisplay final : public IMixerDisplay {
public:
    void RefreshTrackEffectDisplay(ProjektInfo* /*pi*/, SampleInfo* /*track*/) override { ++refreshes; }
    int refreshes = 0;
};

// Overrides nothing, so the test can recognise it only by its address.
class NamedOfflineProcessing final : public IOfflineProcessingServices {};

class SavingSettingsFiles final : public IEffectSettingsFileServices {
public:
    int32_t SaveIniSettings(CAudioEffect* /*effect*/, const char* /*file*/, const char* /*section*/) override {
        return 1;
    }
};

class FixedPlayBuffer final : public IPlayBufferServices {
public:
    int32_t PlayBufferLength() override { return 4096; }
};

class AlwaysPlaying final : public IDspPlaybackServices {
public:
    bool StartProjectPlayback(ProjektInfo* /*project*/) override { return true; }
};

TEST(AudioServicesIndex, InstallsTheRecordAndAnEmptyOneRestoresTheDefaults) {
    CountingMixerDisplay display;
    NamedOfflineProcessing offline;
    AlwaysPlaying playback;
    SavingSettingsFiles settingsFiles;
    FixedPlayBuffer playBuffer;
    // Taken before the install, to compare later with what the empty record restores.
    IOfflineProcessingServices* const headless = &OfflineProcessing();
    AudioServices services;
    services.mixerDisplay = &display;
    services.offlineProcessing = &offline;
    services.dspPlaybackServices = &playback;
    services.effectSettingsFiles = &settingsFiles;
    services.playBuffer = &playBuffer;
    // The record holds plain pointers to locals, so the empty record must go in before they are
    // destroyed.
    InstallAudioServices(services);
    EXPECT_EQ(GetGlobalAudioHost()->GetPlayBufferBytes(), 4096);
    EXPECT_EQ(EffectSettingsFileServices().SaveIniSettings(nullptr, "x.ini", "Fx"), 1);
    RefreshMixerTrackEffectDisplay(nullptr, nullptr);
    EXPECT_EQ(display.refreshes, 1);
    EXPECT_EQ(&OfflineProcessing(), &offline);
    EXPECT_TRUE(DspPlaybackServices().StartProjectPlayback(nullptr));

    InstallAudioServices({});
    RefreshMixerTrackEffectDisplay(nullptr, nullptr);
    // Still 1: the second refresh no longer reaches the display.
    EXPECT_EQ(display.refreshes, 1);
    EXPECT_EQ(&OfflineProcessing(), headless);
    EXPECT_FALSE(DspPlaybackServices().StartProjectPlayback(nullptr)) << "head-less: nothing plays";
    EXPECT_EQ(EffectSettingsFileServices().SaveIniSettings(nullptr, "x.ini", "Fx"), 0) << "head-less: nothing saved";
    EXPECT_EQ(GetGlobalAudioHost()->GetPlayBufferBytes(), 0) << "head-less: no audio engine";
}

}  // namespace
