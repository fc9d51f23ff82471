#include <gtest/gtest.h>

#include "engine/audio/audio_services.h"
#include "engine/audio/services/dsp_playback_services.h"
#include "engine/audio/services/mixer_services.h"
#include "engine/audio/services/offline_dsp_services.h"

namespace {

class CountingMixerDisplay final : public IMixerDisplay {
public:
    void RefreshTrackEffectDisplay(ProjektInfo* /*pi*/, SampleInfo* /*track*/) override { ++refreshes; }
    int refreshes = 0;
};

class NamedOfflineProcessing final : public IOfflineProcessingServices {};

class AlwaysPlaying final : public IDspPlaybackServices {
public:
    bool StartProjectPlayback(ProjektInfo* /*project*/) override { return true; }
};

TEST(AudioServicesIndex, InstallsTheRecordAndAnEmptyOneRestoresTheDefaults) {
    CountingMixerDisplay display;
    NamedOfflineProcessing offline;
    AlwaysPlaying playback;
    IOfflineProcessingServices* const headless = &OfflineProcessing();
    AudioServices services;
    services.mixerDisplay = &display;
    services.offlineProcessing = &offline;
    services.dspPlaybackServices = &playback;
    InstallAudioServices(services);
    RefreshMixerTrackEffectDisplay(nullptr, nullptr);
    EXPECT_EQ(display.refreshes, 1);
    EXPECT_EQ(&OfflineProcessing(), &offline);
    EXPECT_TRUE(DspPlaybackServices().StartProjectPlayback(nullptr));

    InstallAudioServices({});
    RefreshMixerTrackEffectDisplay(nullptr, nullptr);
    EXPECT_EQ(display.refreshes, 1);
    EXPECT_EQ(&OfflineProcessing(), headless);
    EXPECT_FALSE(DspPlaybackServices().StartProjectPlayback(nullptr)) << "head-less: nothing plays";
}

}  // namespace
