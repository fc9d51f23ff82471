// The standard monitor sizes: the search by mode and aspect, with the
// remembered row steering the next search, and the window menu's commands.
#include "app/preview/monitor_resolutions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr double k16by9 = 16.0 / 9.0;

std::string Text(SIZE s) { return std::to_string(s.cx) + "x" + std::to_string(s.cy); }

class MonitorResolutionTest : public ::testing::Test {
protected:
    void SetUp() override { ResetRememberedMonitorResolution(); }
    void TearDown() override { ResetRememberedMonitorResolution(); }
};

TEST_F(MonitorResolutionTest, FindsTheRowOfEachModeForItsAspect) {
    struct Case {
        SIZE size;
        double aspect;
        int mode;
        const char* expected;  // null: nothing chosen
    };
    const Case cases[] = {
        // 5:4 of its own (aspect -1): only 360x288 is smaller, nothing larger.
        {{720, 576}, -1.0, kResolutionSmaller, "360x288"},
        {{720, 576}, -1.0, kResolutionLarger, nullptr},
        {{720, 576}, -1.0, kResolutionNearest, "720x576"},
        {{720, 576}, -1.0, kResolutionLargest, "720x576"},
        // Between 960x540 and 1024x576, nearer the larger by area.
        {{1000, 563}, k16by9, kResolutionNearest, "1024x576"},
        {{1000, 563}, k16by9, kResolutionSmaller, "960x540"},
        {{1000, 563}, k16by9, kResolutionLarger, "1024x576"},
        {{1000, 563}, k16by9, kResolutionLargest, "1280x720"},
        // Bit 2 wins over the others.
        {{1000, 563}, k16by9, kResolutionLargest | kResolutionSmaller, "1280x720"},
        // A row of exactly the size is never the answer of modes 1 and 2.
        {{640, 360}, k16by9, kResolutionSmaller, "512x288"},
        {{640, 360}, k16by9, kResolutionLarger, "960x540"},
        // Mode 3 takes a row of the same width at once, even of another area.
        {{640, 400}, 1.6, kResolutionNearest, nullptr},  // no 16:10 row
        {{640, 481}, -1.0, kResolutionNearest, "640x480"},
        // An aspect outside [0.1, 10] is the size's own; a size without area has none.
        {{1280, 720}, 11.0, kResolutionSmaller, "1024x576"},
        {{0, 720}, -1.0, kResolutionNearest, nullptr},
        {{320, 240}, -1.0, 0, nullptr},
        // Below the smallest 4:3 row.
        {{160, 120}, -1.0, kResolutionSmaller, nullptr},
        {{160, 120}, -1.0, kResolutionLarger, "320x240"},
    };
    for (const Case& c : cases) {
        ResetRememberedMonitorResolution();
        SIZE out{-7, -7};
        const bool found = FindMonitorResolution(c.size, &out, c.aspect, c.mode);
        const std::string label = Text(c.size) + " mode " + std::to_string(c.mode);
        ASSERT_EQ(found, c.expected != nullptr) << label;
        if (c.expected != nullptr) {
            EXPECT_EQ(Text(out), c.expected) << label;
        } else {
            EXPECT_EQ(Text(out), "-7x-7") << label << ": untouched when nothing is chosen";
            EXPECT_EQ(RememberedMonitorResolution(), -1) << label;
        }
    }
}

TEST_F(MonitorResolutionTest, TheRememberedRowIsKeptAndClearedButItsStoredAspectSteersNothing) {
    SIZE out{};
    ASSERT_TRUE(FindMonitorResolution({720, 576}, &out, -1.0, kResolutionSmaller));
    const int32_t row = RememberedMonitorResolution();
    ASSERT_GE(row, 0);
    EXPECT_EQ(MonitorResolutions()[row].width, 360);
    EXPECT_EQ(MonitorResolutions()[row].height, 288);
    // Every row stores -1, so the 5:4 row chosen before does not turn the
    // next 16:9 search into a 5:4 one.
    ASSERT_TRUE(FindMonitorResolution({1000, 563}, &out, k16by9, kResolutionSmaller));
    EXPECT_EQ(Text(out), "960x540");
    EXPECT_FALSE(FindMonitorResolution({720, 576}, &out, -1.0, kResolutionLarger));
    EXPECT_EQ(RememberedMonitorResolution(), -1);
}

TEST_F(MonitorResolutionTest, SmallSizesOffTheTableAreNonStandard) {
    EXPECT_TRUE(IsNonStandardSmallSize({200, 150}));    // nothing smaller in 4:3, not a row
    EXPECT_FALSE(IsNonStandardSmallSize({320, 240}));   // itself a row
    EXPECT_FALSE(IsNonStandardSmallSize({700, 525}));   // 320x240 is smaller
    EXPECT_TRUE(IsNonStandardSmallSize({300, 500}));    // an aspect no row has
}

TEST_F(MonitorResolutionTest, WindowMenuCommandsGiveTheirRowsAndNothingElse) {
    // The table is in ascending size within each aspect.
    const MonitorResolution* rows = MonitorResolutions();
    for (int i = 0; i < kMonitorResolutionCount; ++i) {
        SIZE out{};
        ASSERT_TRUE(GetResolutionForCommand(rows[i].command, &out)) << rows[i].command;
        EXPECT_EQ(out.cx, rows[i].width);
        EXPECT_EQ(out.cy, rows[i].height);
        EXPECT_EQ(rows[i].aspect, -1.0);
        for (int j = 0; j < i; ++j) {
            if (rows[j].width * rows[i].height == rows[i].width * rows[j].height) {
                EXPECT_LT(rows[j].width, rows[i].width) << rows[j].command << " before " << rows[i].command;
            }
        }
    }
    SIZE out{};
    ASSERT_TRUE(GetResolutionForCommand(34993, &out));
    EXPECT_EQ(Text(out), "1280x720");
    for (UINT other : {34981u, 34996u, 0u}) {
        SIZE untouched{5, 5};
        EXPECT_FALSE(GetResolutionForCommand(other, &untouched)) << other;
        EXPECT_EQ(Text(untouched), "5x5");
    }
}

}  // namespace
