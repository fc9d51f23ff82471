/*
 * Checks that a services record given to InstallPlayServices is what the accessors then hand out,
 * and that an empty record brings the defaults back. The record holds plain pointers to two
 * objects on the test's stack, so the second install also has to come before they go out of scope,
 * or later callers would reach dead objects.
 */
#include <gtest/gtest.h>

#include "engine/audio/play/frame_cache_seam.h"
#include "engine/audio/play/play_questions_ui.h"
#include "engine/audio/play/play_services.h"

namespace {

class SixteenBitAnswer final : public IPlayQuestionsUi {
public:
    bool ForceSixteenBitOutput(const std::string& /*text*/) override { return true; }
};

class BusyFrameCache final : public IPlayFrameCache {
public:
    bool IsFrameCacheInUse() override { return true; }
};

TEST(PlayServicesIndex, InstallsTheRecordAndAnEmptyOneRestoresTheDefaults) {
    BusyFrameCache cache;
    SixteenBitAnswer questions;
    PlayServices services;
    services.playFrameCache = &cache;
    services.playQuestionsUi = &questions;
    InstallPlayServices(services);
    EXPECT_TRUE(PlayQuestionsUi().ForceSixteenBitOutput("refused"));
    EXPECT_EQ(&PlayFrameCache(), &cache);
    EXPECT_TRUE(PlayFrameCache().IsFrameCacheInUse());

    InstallPlayServices({});
    EXPECT_NE(&PlayFrameCache(), &cache);
    EXPECT_FALSE(PlayFrameCache().IsFrameCacheInUse()) << "the default has no cache";
    EXPECT_FALSE(PlayQuestionsUi().ForceSixteenBitOutput("refused")) << "head-less: the format stays";
}

}  // namespace
