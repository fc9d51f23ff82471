/*
 * Checks that an installed service record routes the record decision to its dialog, and that an
 * empty record detaches it.
 */
#include <gtest/gtest.h>

#include "engine/audio/mixing/mixing_services.h"
#include "engine/audio/mixing/record_decision.h"

namespace {

class CancelledDecision final : public IRecordDecisionUi {
public:
    bool AskRecordKind(int32_t& /*kind*/) override {
        ++asked;
        return false;
    }
    int asked = 0;
};

TEST(MixingServicesIndex, InstallsTheRecordAndAnEmptyOneRestoresTheDefaults) {
    CancelledDecision ui;
    MixingServices services;
    services.recordDecisionUi = &ui;
    InstallMixingServices(services);
    EXPECT_EQ(ShowRecordDecision(nullptr), 0u);
    EXPECT_EQ(ui.asked, 1);

    // Also drops the installed pointer to the local ui before it goes out of scope.
    InstallMixingServices({});
    EXPECT_EQ(ShowRecordDecision(nullptr), 0u) << "head-less: no dialog, nothing chosen";
    // Cancelling and having no dialog both give 0; only the unchanged count tells them apart.
    EXPECT_EQ(ui.asked, 1);
}

}  // namespace
