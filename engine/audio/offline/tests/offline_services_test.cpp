/*
 * Checks that an installed record makes LoopStretchServices return the very object it names, and
 * that an empty record brings back a default that refuses the call.
 */
#include <gtest/gtest.h>

#include "engine/audio/offline/loop_finder.h"
#include "engine/audio/offline/offline_services.h"

namespace {

class StretchingArranger final : public ILoopStretchServices {
public:
    bool SetObjectStretchLength(ProjektInfo* /*arrangement*/, double /*tempo*/, int32_t /*mode*/,
                                PlayListEntry* /*ple*/) override {
        return true;
    }
};

TEST(OfflineServicesIndex, InstallsTheRecordAndAnEmptyOneRestoresTheDefaults) {
    StretchingArranger arranger;
    OfflineServices services;
    services.loopStretchServices = &arranger;
    InstallOfflineServices(services);
    EXPECT_EQ(&LoopStretchServices(), &arranger);
    EXPECT_TRUE(LoopStretchServices().SetObjectStretchLength(nullptr, 120.0, 0, nullptr));

    // The arranger is a local object, so the record pointing to it has to be replaced before the
    // test ends.
    InstallOfflineServices({});
    EXPECT_NE(&LoopStretchServices(), &arranger);
    EXPECT_FALSE(LoopStretchServices().SetObjectStretchLength(nullptr, 120.0, 0, nullptr)) << "head-less: no arranger";
}

}  // namespace
