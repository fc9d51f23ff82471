/*
 * Checks that an installed service record is the one handed out, and that installing an empty
 * record brings the default service back.
 */
#include <gtest/gtest.h>

#include "engine/video/vfx_chains/missing_video_plugin_search.h"
#include "engine/video/vfx_chains/vfx_chains_services.h"

namespace {

class OnlineOffer final : public IMissingVideoPluginServices {
public:
    bool OpenOnlineVideoPlugins() override { return true; }
};

TEST(VfxChainsServicesIndex, InstallsTheRecordAndAnEmptyOneRestoresTheDefaults) {
    OnlineOffer offer;
    VfxChainsServices services;
    services.missingVideoPluginServices = &offer;
    InstallVfxChainsServices(services);
    EXPECT_EQ(&MissingVideoPluginServices(), &offer);
    EXPECT_TRUE(MissingVideoPluginServices().OpenOnlineVideoPlugins());

    // The empty record also drops the pointer to the local offer before that object is destroyed.
    InstallVfxChainsServices({});
    EXPECT_NE(&MissingVideoPluginServices(), &offer);
    EXPECT_FALSE(MissingVideoPluginServices().OpenOnlineVideoPlugins()) << "head-less: no online offer";
}

}  // namespace
