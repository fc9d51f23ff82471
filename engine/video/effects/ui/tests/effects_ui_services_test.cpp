/*
 * Installs a record holding a colour chooser and checks that EffectViewUi() answers with it, then
 * installs an empty record and checks that the chooser is gone.
 */
#include <gtest/gtest.h>

#include "engine/video/effects/ui/effect_view_ui.h"
#include "engine/video/effects/ui/effects_ui_services.h"

namespace {

using namespace vidcraft::video::effects;

class RedChooser final : public IEffectViewUi {
public:
    bool ChooseColor(int32_t /*initial*/, uint32_t /*flags*/, int32_t& chosen) override {
        chosen = 0x0000FF;
        return true;
    }
};

TEST(EffectsUiServicesIndex, InstallsTheRecordAndAnEmptyOneRestoresTheDefaults) {
    RedChooser ui;
    EffectsUiServices services;
    services.effectViewUi = &ui;
    InstallEffectsUiServices(services);
    int32_t chosen = 0;
    EXPECT_TRUE(EffectViewUi().ChooseColor(0, 0, chosen));
    EXPECT_EQ(chosen, 0x0000FF);

    // The record pointed at the local ui, so this also takes that pointer out of use before ui is
    // destroyed.
    InstallEffectsUiServices({});
    EXPECT_FALSE(EffectViewUi().ChooseColor(0, 0, chosen)) << "head-less: no colour chooser";
}

}  // namespace
