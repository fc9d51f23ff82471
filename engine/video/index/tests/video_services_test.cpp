#include <gtest/gtest.h>

#include "engine/video/transitions/transition_services.h"
#include "engine/video/index/video_services.h"

namespace {

class CoarseGrid final : public ITransitionServices {
public:
    int32_t SnapToGrid(ProjektInfo* /*pi*/, int32_t position, int /*mode*/) override { return position / 100 * 100; }
};

TEST(VideoServicesIndex, InstallsTheRecordAndAnEmptyOneRestoresTheDefaults) {
    CoarseGrid grid;
    VideoServices services;
    services.transitionServices = &grid;
    InstallVideoServices(services);
    EXPECT_EQ(&TransitionServices(), &grid);
    EXPECT_EQ(TransitionServices().SnapToGrid(nullptr, 1234, 2), 1200);

    InstallVideoServices({});
    EXPECT_NE(&TransitionServices(), &grid);
    EXPECT_EQ(TransitionServices().SnapToGrid(nullptr, 1234, 2), 1234) << "without a grid the position stays";
}

}  // namespace
