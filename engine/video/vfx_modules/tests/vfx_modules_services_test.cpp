/*
 * Checks that an installed record's host is the one VfxHostServices() returns, and that an empty
 * record brings back a default host.
 */
#include <gtest/gtest.h>

#include "engine/video/vfx_modules/vfx_host_services.h"
#include "engine/video/vfx_modules/vfx_modules_services.h"

namespace {

class ModeHost final : public IVfxHostServices {
public:
    bool HasVideoMode() override { return true; }
};

TEST(VfxModulesServicesIndex, InstallsTheRecordAndAnEmptyOneRestoresTheDefaults) {
    ModeHost host;
    VfxModulesServices services;
    services.vfxHostServices = &host;
    InstallVfxModulesServices(services);
    EXPECT_EQ(&VfxHostServices(), &host);
    EXPECT_TRUE(VfxHostServices().HasVideoMode());

    // Must happen before `host` goes out of scope, because the index refers to that very object.
    InstallVfxModulesServices({});
    EXPECT_NE(&VfxHostServices(), &host);
    EXPECT_FALSE(VfxHostServices().HasVideoMode()) << "head-less: no preview video mode";
}

}  // namespace
