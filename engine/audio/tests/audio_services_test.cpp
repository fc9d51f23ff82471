#include <gtest/gtest.h>

#include "engine/audio/audio_services.h"
#include "engine/audio/host/project_access.h"
#include "engine/audio/services/mixer_services.h"
#include "engine/audio/services/offline_dsp_services.h"

namespace {

class CountingMixerDisplay final : public IMixerDisplay {
public:
    void RefreshTrackEffectDisplay(ProjektInfo* /*pi*/, SampleInfo* /*track*/) override { ++refreshes; }
    int refreshes = 0;
};

class NamedOfflineProcessing final : public IOfflineProcessingServices {};

bool StartNothing(ProjektInfo* /*project*/) { return true; }

TEST(AudioServicesIndex, InstallsTheRecordAndAnEmptyOneRestoresTheDefaults) {
    CountingMixerDisplay display;
    NamedOfflineProcessing offline;
    IOfflineProcessingServices* const headless = &OfflineProcessing();
    AudioServices services;
    services.mixerDisplay = &display;
    services.offlineProcessing = &offline;
    services.dspPlaybackStarter = &StartNothing;
    InstallAudioServices(services);
    RefreshMixerTrackEffectDisplay(nullptr, nullptr);
    EXPECT_EQ(display.refreshes, 1);
    EXPECT_EQ(&OfflineProcessing(), &offline);
    EXPECT_EQ(GetDspPlaybackStarter(), &StartNothing);

    InstallAudioServices({});
    RefreshMixerTrackEffectDisplay(nullptr, nullptr);
    EXPECT_EQ(display.refreshes, 1);
    EXPECT_EQ(&OfflineProcessing(), headless);
    EXPECT_EQ(GetDspPlaybackStarter(), nullptr);
}

}  // namespace
