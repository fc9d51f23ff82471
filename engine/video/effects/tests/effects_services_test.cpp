/*
 * Checks that installing a services record makes its user interface object the one handed out,
 * compared by address, and that an empty record takes it out again.
 */
#include <gtest/gtest.h>

#include "engine/video/effects/effect_ui_services.h"
#include "engine/video/effects/effects_services.h"

namespace {

using namespace vidcraft::video::effects;

class QuietUi final : public IEffectUiServices {};

TEST(EffectsServicesIndex, InstallsTheRecordAndAnEmptyOneRestoresTheDefaults) {
    QuietUi ui;
    EffectsServices services;
    services.effectUiServices = &ui;
    InstallEffectsServices(services);
    EXPECT_EQ(&EffectUiServices(), &ui);

    InstallEffectsServices({});
    EXPECT_NE(&EffectUiServices(), &ui);
}

}  // namespace
