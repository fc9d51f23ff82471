// Snapping without a view: video frames and fields, beats and bars at the
// project's tempo, the project's length, and what a missing project gives.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/editing/object_stretch_frame_snap.h"
#include "model/editing/snapping.h"

namespace snapping_test {

std::unique_ptr<ProjektInfo> Project(int32_t rate, double fps) {
    auto pi = std::make_unique<ProjektInfo>();
    pi->pi_Periods = rate;
    pi->pi_FrameRate = fps;
    pi->pi_BPM = 120.0;
    pi->pi_BarMeasures[0] = 3;
    pi->pi_BarMeasures[1] = 4;
    pi->pi_GridDivision = 4;
    pi->pi_Type = PI_TYPE_VIRTUAL;
    return pi;
}

// 48000 samples and 25 frames: 1920 samples a frame.
TEST(Snapping, FrameBoundariesAt48000And25Frames) {
    auto pi = Project(48000, 25.0);
    struct Case {
        int32_t position;
        double mode;
        int32_t expected;
    };
    const Case cases[] = {
        {1920, 1.0, 1920}, {1921, 1.0, 1920}, {1922, 1.0, 3840}, {0, 1.0, 0},
        {3839, 0.0, 1920}, {2880, 2.0, 3840}, {2879, 2.0, 1920}, {1, 1.0, 0}, {2, 1.0, 1920},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " mode " << c.mode);
        EXPECT_EQ(SnapToFrame(pi.get(), c.position, c.mode), c.expected);
    }
    // The exact form has no one-sample slack.
    EXPECT_DOUBLE_EQ(SnapToFrameExact(pi.get(), 1921.0, 1.0), 3840.0);
    EXPECT_DOUBLE_EQ(SnapToFrameExact(pi.get(), 1921.0, 0.0), 1920.0);
    EXPECT_DOUBLE_EQ(SnapToFrameExact(pi.get(), 2900.0, 2.0), 3840.0);
    EXPECT_EQ(NextFrameBoundary(pi.get(), 1920), 3840);
    EXPECT_EQ(NextFrameBoundary(pi.get(), 1919), 1920);
    EXPECT_EQ(NextFrameBoundary(pi.get(), 0), 1920);
    // Fields are half frames; up-rounding keeps one sample past a field on it.
    EXPECT_EQ(SnapToField(pi.get(), 961, 1.0), 960);
    EXPECT_EQ(SnapToField(pi.get(), 962, 1.0), 1920);
    EXPECT_EQ(SnapToField(pi.get(), 1900, 0.0), 960);
    EXPECT_DOUBLE_EQ(SnapMillisecondsToFrame(55.0, 25.0, 2.0), 40.0);
    EXPECT_DOUBLE_EQ(SnapMillisecondsToFrame(55.0, 0.0, 2.0), 0.0);
}

// A snapped position always fits a signed 32-bit position.
TEST(Snapping, PositionsNearTheLargestPositionStayBelowIt) {
    auto pi = Project(48000, 25.0);
    const double lastFrame = static_cast<double>(INT32_MAX / 1920) * 1920.0;
    EXPECT_DOUBLE_EQ(SnapToFrameAtRate(48000, INT32_MAX - 5.0, 25.0, 1.0), lastFrame);
    EXPECT_DOUBLE_EQ(SnapToFrameAtRate(48000, 2147483647.0, 25.0, 2.0), lastFrame);
    EXPECT_LE(SnapToFrame(pi.get(), INT32_MAX, 1.0), INT32_MAX);
    EXPECT_LE(NextFrameBoundary(pi.get(), INT32_MAX - 1), INT32_MAX);
    EXPECT_LE(SnapToField(pi.get(), INT32_MAX, 1.0), INT32_MAX);
    // 29.97 frames: a frame is not a whole number of samples.
    EXPECT_LE(SnapToFrameAtRate(48000, 2147483640.0, 30000.0 / 1001.0, 1.0), 2147483647.0);
}

// 44100 samples, 120 beats a minute, 3/4: divisions count notes in a bar of
// four beats, whole bars and triplets follow the metre.
TEST(Snapping, BeatLengthsByDivision) {
    auto pi = Project(44100, 25.0);
    const struct {
        int32_t division;
        int32_t expected;
    } cases[] = {{4, 22050}, {1, 66150}, {6, 11025}, {8, 11025}, {12, 5512}, {16, 5512}, {0, 22050}, {-3, 22050}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.division);
        EXPECT_EQ(GetBeatLengthSamples(pi.get(), c.division), c.expected);
    }
    pi->pi_GridDivision = 0;
    EXPECT_EQ(GetBeatLengthSamples(pi.get(), -1), 1);
    pi->pi_GridDivision = 4;
    pi->pi_BPM = 0.0;
    EXPECT_EQ(GetBeatLengthSamples(pi.get(), 4), 1);
    pi->pi_BPM = 1e-9;
    EXPECT_EQ(GetBeatLengthSamples(pi.get(), 4), 1);
    // A tempo so slow that a beat outgrows a position still answers a length.
    pi->pi_BPM = 1e-4;
    EXPECT_EQ(GetBeatLengthSamples(pi.get(), 1), INT32_MAX);
}

TEST(Snapping, BarsAndTheProjectLength) {
    auto pi = Project(44100, 25.0);
    EXPECT_DOUBLE_EQ(GetBarLengthSamples(pi.get()), 88200.0);
    EXPECT_EQ(SnapToBar(100000.0, pi.get(), 0.0), 88200);
    EXPECT_EQ(SnapToBar(100000.0, pi.get(), 1.0), 176400);
    EXPECT_DOUBLE_EQ(RoundToBeatMultiple(30000.0, 44100.0, 120.0, 1.0, 2.0), 22050.0);
    EXPECT_DOUBLE_EQ(RoundToBeatMultiple(30000.0, 44100.0, 0.0, 1.0, 2.0), 30000.0);
    pi->pi_Size = 5000;
    EXPECT_EQ(ClampToProjectLength(pi.get(), -7), 0);
    EXPECT_EQ(ClampToProjectLength(pi.get(), 4999), 4999);
    EXPECT_EQ(ClampToProjectLength(pi.get(), INT32_MAX), 5000);
}

// Without a project: 44100 samples and 120 beats a minute, 88200 samples a
// bar, a beat of 1, and no length to clamp to.
TEST(Snapping, AMissingProjectGivesTheDefaults) {
    EXPECT_EQ(GetBeatLengthSamples(nullptr, 4), 1);
    EXPECT_DOUBLE_EQ(GetBarLengthSamples(nullptr), 88200.0);
    EXPECT_EQ(SnapToBar(100000.0, nullptr, 2.0), 88200);
    EXPECT_EQ(ClampToProjectLength(nullptr, 10), -1);
    EXPECT_EQ(SnapToFrameAtRate(0, 1234.0, 25.0, 1.0), 1234.0);
    EXPECT_EQ(SnapToFrameAtRate(48000, 1234.0, 0.0, 1.0), 1234.0);
}

}  // namespace snapping_test
