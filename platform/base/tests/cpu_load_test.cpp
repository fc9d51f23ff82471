#include "platform/base/cpu_load.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(CpuLoad, TheSummaryLineIsReadAndAnythingElseRefused) {
    plat::CpuTimes t;
    ASSERT_TRUE(plat::ParseCpuTimes("cpu  10 2 3 80 5 1 1 0 7 0\ncpu0 1 1 1 1\n", &t));
    EXPECT_EQ(t.busy, 17u);   // user, nice, system, irq, softirq, steal; guest is inside user
    EXPECT_EQ(t.total, 102u);  // and idle, iowait
    ASSERT_TRUE(plat::ParseCpuTimes("cpu 4 0 0 6", &t));  // an older kernel's four counters
    EXPECT_EQ(t.busy, 4u);
    EXPECT_EQ(t.total, 10u);

    const plat::CpuTimes kept{1, 2};
    for (const char* bad : {"", "cpu", "cpu 1 2 3", "cpu0 1 2 3 4", "intr 1 2 3 4", "cpu 1 2 x 4",
                            "cpu 1 2 3 -4", "cpu 1 2 3 4x", "cpu 99999999999999999999 0 0 1",
                            "cpu 9223372036854775807 9223372036854775807 0 1", "\ncpu 1 2 3 4"}) {
        plat::CpuTimes out = kept;
        EXPECT_FALSE(plat::ParseCpuTimes(bad, &out)) << bad;
        EXPECT_EQ(out.busy, kept.busy) << bad;
        EXPECT_EQ(out.total, kept.total) << bad;
    }
    EXPECT_FALSE(plat::ParseCpuTimes("cpu 1 2 3 4", nullptr));
}

class CpuLoadFile : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("cpu_load_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        path_ = (dir_ / "stat").string();
    }
    void TearDown() override { fs::remove_all(dir_); }
    void Write(const std::string& text) { std::ofstream(path_, std::ios::trunc) << text; }

    fs::path dir_;
    std::string path_;
};

// Exact values from a counter file the test rewrites between readings.
TEST_F(CpuLoadFile, TheLoadIsTheBusyShareBetweenTwoReadings) {
    plat::CpuLoadSampler sampler(path_);
    Write("cpu  100 0 100 800 0 0 0 0 0 0\ncpu0 100 0 100 800 0 0 0 0 0 0\n");
    EXPECT_EQ(sampler.Sample(), 0.0);  // nothing to compare with yet
    Write("cpu  130 10 110 850 0 0 0 0 0 0\n");  // 50 busy of 100
    EXPECT_DOUBLE_EQ(sampler.Sample(), 50.0);
    Write("cpu  160 10 110 850 5 2 2 1 0 0\n");  // 35 busy of 40 (iowait counts as idle)
    EXPECT_DOUBLE_EQ(sampler.Sample(), 87.5);
    EXPECT_EQ(sampler.Sample(), 0.0);  // the counters did not move

    // A broken file reads as 0 and the next good reading compares with the last good one.
    Write("garbage\n");
    EXPECT_EQ(sampler.Sample(), 0.0);
    Write("cpu  170 10 110 880 5 2 2 1 0 0\n");  // 10 busy of 40
    EXPECT_DOUBLE_EQ(sampler.Sample(), 25.0);
    fs::remove(path_);
    EXPECT_EQ(sampler.Sample(), 0.0);
}

TEST(CpuLoad, TheMachinesOwnCountersGiveAShare) {
    plat::CpuLoadSampler sampler;
    EXPECT_EQ(sampler.Sample(), 0.0);
    ::usleep(20000);
    const double load = sampler.Sample();
    EXPECT_GE(load, 0.0);
    EXPECT_LE(load, 100.0);
    EXPECT_EQ(plat::CpuLoadSampler("/no/such/stat").Sample(), 0.0);
}

}  // namespace
