/*
 * Installing a services record makes its host answer the calls, and installing an empty record
 * brings back the default host, which toggles no playback.
 */
#include <gtest/gtest.h>

#include "engine/video/keyframes/ui/kfa_dialog_services.h"
#include "engine/video/keyframes/ui/keyframes_ui_services.h"

namespace {

using namespace vidcraft::video::keyframes;

class PlayingHost final : public IKfaHostServices {
public:
    bool TogglePlayback(ProjektInfo* /*project*/) override { return true; }
};

TEST(KeyframesUiServicesIndex, InstallsTheRecordAndAnEmptyOneRestoresTheDefaults) {
    PlayingHost host;
    KeyframesUiServices services;
    services.kfaHostServices = &host;
    InstallKeyframesUiServices(services);
    EXPECT_TRUE(KfaHostServices().TogglePlayback(nullptr));

    // The test's host lives on the stack, so it must be uninstalled before the test returns.
    InstallKeyframesUiServices({});
    EXPECT_FALSE(KfaHostServices().TogglePlayback(nullptr)) << "head-less: no transport";
}

}  // namespace
