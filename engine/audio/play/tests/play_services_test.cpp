#include <gtest/gtest.h>

#include "engine/audio/play/frame_cache_seam.h"
#include "engine/audio/play/play_services.h"

namespace {

class BusyFrameCache final : public IPlayFrameCache {
public:
    bool IsFrameCacheInUse() override { return true; }
};

TEST(PlayServicesIndex, InstallsTheRecordAndAnEmptyOneRestoresTheDefaults) {
    BusyFrameCache cache;
    PlayServices services;
    services.playFrameCache = &cache;
    InstallPlayServices(services);
    EXPECT_EQ(&PlayFrameCache(), &cache);
    EXPECT_TRUE(PlayFrameCache().IsFrameCacheInUse());

    InstallPlayServices({});
    EXPECT_NE(&PlayFrameCache(), &cache);
    EXPECT_FALSE(PlayFrameCache().IsFrameCacheInUse()) << "the default has no cache";
}

}  // namespace
