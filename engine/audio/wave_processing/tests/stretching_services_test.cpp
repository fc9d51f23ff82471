/*
 * Checks that an installed service record supplies the tempo/pitch renderer and that an empty
 * record takes it out again.
 */
#include <gtest/gtest.h>

#include "engine/audio/wave_processing/stretching_services.h"
#include "engine/audio/wave_processing/tempo_pitch_services.h"

namespace {

class NoEffects final : public ITempoPitchServices {
public:
    std::unique_ptr<ITempoPitchEffect> CreateTempoPitchEffect(ProjektInfo* /*source*/) override { return nullptr; }
};

TEST(StretchingServicesIndex, InstallsTheRecordAndAnEmptyOneRestoresTheDefaults) {
    NoEffects renderer;
    StretchingServices services;
    services.tempoPitchServices = &renderer;
    InstallStretchingServices(services);
    EXPECT_EQ(&TempoPitchServices(), &renderer);

    // The renderer is local to this test, so it has to be replaced before the test returns.
    InstallStretchingServices({});
    EXPECT_NE(&TempoPitchServices(), &renderer);
}

}  // namespace
