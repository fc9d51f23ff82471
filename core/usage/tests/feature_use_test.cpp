/*
 * Checks the usage counters through their public functions: key suffixes and nested scopes,
 * ignored input, and counting from several threads. The counters are shared by the whole process,
 * so the fixture clears them before and after each test. Expected counts can then be absolute
 * numbers.
 */
#include "core/usage/feature_use.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vidcraft {
namespace {

class FeatureUse : public ::testing::Test {
protected:
    void SetUp() override { ResetFeatureUseStatistics(); }
    void TearDown() override { ResetFeatureUseStatistics(); }
};

TEST_F(FeatureUse, KeysCarryHowTheCommandWasStartedUnlessAskedExact) {
    RecordFeatureUse("UseKeyframeAnimator", "MODULES");
    {
        MenuCommandScope menu(true);
        RecordFeatureUse("UseKeyframeAnimator", "MODULES");
        RecordFeatureUse("UseKeyframeAnimator", "MODULES");
        {
            MenuCommandScope button(false);
            // The inner scope overrides the outer one, so this use counts as a button. With the
            // first call, made outside any scope, it brings "_BUTTON" to 2.
            RecordFeatureUse("UseKeyframeAnimator", "MODULES");
        }
        // The menu scope is active again here, yet the exact flag keeps "_MENU" off the key.
        RecordFeatureUse("Blur", "KEYFRAME_EFFECTS", kFeatureUseExactKey);
    }
    RecordFeatureUse("UseKeyframeAnimator", "SESSION");

    EXPECT_EQ(FeatureUseCount("MODULES", "UseKeyframeAnimator_BUTTON"), 2);
    EXPECT_EQ(FeatureUseCount("MODULES", "UseKeyframeAnimator_MENU"), 2);
    EXPECT_EQ(FeatureUseCount("MODULES", "UseKeyframeAnimator"), 0);
    EXPECT_EQ(FeatureUseCount("KEYFRAME_EFFECTS", "Blur"), 1);
    EXPECT_EQ(FeatureUseCount("SESSION", "UseKeyframeAnimator_BUTTON"), 1);
}

TEST_F(FeatureUse, EmptyKeysOrSectionsCountNothing) {
    RecordFeatureUse(nullptr, "MODULES");
    RecordFeatureUse("", "MODULES", kFeatureUseExactKey);
    RecordFeatureUse("Key", nullptr, kFeatureUseExactKey);
    RecordFeatureUse("Key", "", kFeatureUseExactKey);
    EXPECT_EQ(FeatureUseCount("MODULES", ""), 0);
    EXPECT_EQ(FeatureUseCount("", "Key"), 0);
}

TEST_F(FeatureUse, UsesFromManyThreadsAreAllCounted) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            // Threads 0 and 2 record as menu, 1 and 3 as button, so each key gets 2 * 1000 uses. A
            // flag shared between threads would mix the two totals.
            MenuCommandScope scope(t % 2 == 0);
            for (int i = 0; i < 1000; ++i) RecordFeatureUse("EditKFARubberBand", "SESSION");
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(FeatureUseCount("SESSION", "EditKFARubberBand_MENU"), 2000);
    EXPECT_EQ(FeatureUseCount("SESSION", "EditKFARubberBand_BUTTON"), 2000);
}

}  // namespace
}  // namespace vidcraft
