// Milliseconds and samples at the project's rate.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "app/preview/preview_time.h"
#include "model/arrangement/project_info.h"

namespace preview_time_test {

TEST(PreviewTime, MillisecondsBecomeSamplesAtTheProjectsRate) {
    static ProjektInfo project;
    std::memset(&project, 0, sizeof project);
    project.pi_Periods = 44100;
    struct Case {
        double ms;
        int32_t samples;
    } cases[] = {
        {40.0, 1764},                     // one frame at 25 fps
        {1000.0 / 29.97, 1471},           // one NTSC frame, to the nearest sample
        {0.0, 0},
        {-10.0, -441},
        {1e12, std::numeric_limits<int32_t>::max()},  // stops at the positions' bound
    };
    for (const Case& c : cases) EXPECT_EQ(MillisecondsToSamples(&project, c.ms), c.samples) << c.ms;
    EXPECT_EQ(MillisecondsToSamples(nullptr, 40.0), 0);
    project.pi_Periods = 0;
    EXPECT_EQ(MillisecondsToSamples(&project, 40.0), 0);
    EXPECT_DOUBLE_EQ(SamplesToMillisecondsAtRate(48000, 48000.0), 1000.0);
    EXPECT_DOUBLE_EQ(SamplesToMillisecondsAtRate(0, 48000.0), 0.0);
    EXPECT_DOUBLE_EQ(MillisecondsToSamplesAtRate(48000, 0.5), 24.0);
}

}  // namespace preview_time_test
