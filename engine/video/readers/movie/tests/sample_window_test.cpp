#include "engine/video/readers/movie/sample_window.h"

#include <gtest/gtest.h>

namespace sample_window_test {

constexpr int64_t kFrame = 400'000;  // 25 frames a second in 100-ns units

TEST(SampleWindow, ResetAndAdvanceQuantiseToWholeFrames) {
    SampleWindow w(kFrame);
    w.Reset(3 * kFrame + 123);  // a seek inside frame 3
    EXPECT_EQ(w.Start(), 3 * kFrame);
    EXPECT_EQ(w.End(), 4 * kFrame);
    EXPECT_EQ(w.PreviousStart(), -1);
    // Pictures count from the seek: the first starts at 0.
    EXPECT_TRUE(w.Advance(0, kFrame - 1));
    EXPECT_EQ(w.Start(), 3 * kFrame);
    EXPECT_EQ(w.End(), 4 * kFrame);  // an empty quantised picture still spans one frame
    EXPECT_TRUE(w.Advance(kFrame + 7, 2 * kFrame + 7));
    EXPECT_EQ(w.Start(), 4 * kFrame);
    EXPECT_EQ(w.PreviousStart(), 3 * kFrame);
    // A picture starting where the one before the last did: not moved.
    EXPECT_FALSE(w.Advance(0, kFrame));
}

TEST(SampleWindow, LocateAndReadBudget) {
    SampleWindow w(kFrame);
    w.Reset(0);
    w.Advance(0, kFrame);
    w.Advance(kFrame, 2 * kFrame);  // window [1, 2) frames, previous start 0
    struct Case {
        int64_t target;
        SampleWindow::Place place;
        std::optional<int64_t> budget;
    } cases[] = {
        {kFrame, SampleWindow::Place::Inside, 0},
        {2 * kFrame - 1, SampleWindow::Place::Inside, 0},
        {kFrame / 2, SampleWindow::Place::JustBehind, std::nullopt},
        {0, SampleWindow::Place::Behind, std::nullopt},
        {2 * kFrame, SampleWindow::Place::Next, 2},
        {3 * kFrame - 1, SampleWindow::Place::Next, 2},
        {7 * kFrame, SampleWindow::Place::Ahead, 7},   // five frames beyond the window's end: k = 5
        {12 * kFrame, SampleWindow::Place::Ahead, 12},  // k = 10, the last reached by reading
        {13 * kFrame, SampleWindow::Place::Ahead, std::nullopt},
        {22 * kFrame, SampleWindow::Place::Ahead, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(w.Locate(c.target), c.place) << c.target;
        EXPECT_EQ(w.ReadBudget(c.target, false), c.budget) << c.target;
    }
    // Unlimited reads lift the count, not the need to seek.
    EXPECT_GT(*w.ReadBudget(7 * kFrame, true), 1000);
    EXPECT_FALSE(w.ReadBudget(0, true).has_value());
}

TEST(SampleWindow, WithoutFrameDurationTheWindowIsEmpty) {
    SampleWindow w(0);
    w.Reset(12345);
    EXPECT_EQ(w.Start(), 0);
    EXPECT_EQ(w.Locate(0), SampleWindow::Place::Behind);  // start equals end
    EXPECT_FALSE(w.ReadBudget(0, false).has_value());
}

TEST(SampleWindow, FrameRatesSnapToStandardRates) {
    constexpr double k2997 = 30000.0 / 1001.0;
    constexpr double k5994 = 60000.0 / 1001.0;
    struct Case {
        double rate;
        std::optional<double> snapped;
    } cases[] = {
        {29.961, k2997}, {29.979, k2997}, {29.99, std::nullopt}, {30.005, 30.0},  {24.005, 24.0},
        {12.5, 12.5},    {15.0, 15.0},    {25.0, 25.0},          {60.0, 60.0},    {60.009, 60.0},
        {59.94, k5994},  {59.7, k5994},   {60.02, k5994},        {50.0, std::nullopt}, {23.9, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SnapFrameRate(c.rate), c.snapped) << c.rate;
}

}  // namespace sample_window_test
