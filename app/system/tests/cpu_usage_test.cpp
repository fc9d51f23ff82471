#include "app/system/cpu_usage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A fixture counter file the test rewrites between samples, with scripted
// process and wall times.
class FixtureClock : public CpuClock {
public:
    explicit FixtureClock(const std::string& path) : CpuClock(path), path_(path) {}
    // The next reading: busy and idle ticks since boot, and the process's
    // processor time against the wall clock (microseconds).
    void Next(uint64_t busy, uint64_t idle, uint64_t process, uint64_t wall) {
        std::ofstream(path_) << "cpu  " << busy << " 0 0 " << idle << " 0 0 0 0 0 0\ncpu0 1 2 3 4\nintr 5\n";
        process_ = process;
        wall_ = wall;
    }
    bool Read(CpuClockReading& out) override {
        if (!CpuClock::Read(out)) return false;
        out.processMicros = process_;
        out.wallMicros = wall_;
        return true;
    }

private:
    std::string path_;
    uint64_t process_ = 0;
    uint64_t wall_ = 0;
};

class CpuUsage : public ::testing::Test {
protected:
    void SetUp() override { fs::remove(path_); }
    void TearDown() override { fs::remove(path_); }
    std::string path_ = (fs::temp_directory_path() / ("cpu_usage_" + std::to_string(::getpid()))).string();
    FixtureClock clock_{path_};
};

TEST_F(CpuUsage, TheFirstSampleIsZeroAndTheRingAveragesOnlyTheSamplesItHolds) {
    SystemTimesSampler sampler(&clock_);
    double system = -1, process = -1;
    clock_.Next(0, 0, 0, 0);
    ASSERT_TRUE(sampler.Sample(&system, &process, true));
    EXPECT_EQ(system, 0.0);
    EXPECT_EQ(process, 0.0);
    EXPECT_EQ(sampler.SampleCount(), 0);

    // Busy 50 of 100 ticks, then 100 of 100: the mean of two, not of five.
    clock_.Next(50, 50, 200000, 1000000);
    ASSERT_TRUE(sampler.Sample(&system, &process, true));
    EXPECT_DOUBLE_EQ(system, 50.0);
    EXPECT_DOUBLE_EQ(process, 20.0);
    clock_.Next(150, 50, 1700000, 2000000);  // 150 % of one processor
    ASSERT_TRUE(sampler.Sample(&system, &process, true));
    EXPECT_DOUBLE_EQ(system, 75.0);
    EXPECT_DOUBLE_EQ(process, 85.0);
    EXPECT_EQ(sampler.SampleCount(), 2);
}

TEST_F(CpuUsage, TheRingKeepsTheLastFiveSamples) {
    SystemTimesSampler sampler(&clock_);
    double system = 0, process = 0;
    // Shares 10, 20, ... 70 % of 100 ticks each; the ring holds 30 .. 70.
    uint64_t busy = 0, idle = 0;
    clock_.Next(busy, idle, 0, 0);
    ASSERT_TRUE(sampler.Sample(&system, &process, true));
    for (int share = 10; share <= 70; share += 10) {
        busy += share;
        idle += 100 - share;
        clock_.Next(busy, idle, 0, static_cast<uint64_t>(share) * 1000);
        ASSERT_TRUE(sampler.Sample(&system, &process, true));
    }
    EXPECT_EQ(sampler.SampleCount(), kCpuRingSize);
    EXPECT_DOUBLE_EQ(system, 50.0);
    ASSERT_TRUE(sampler.Sample(&system, &process, false));  // counters did not move
    EXPECT_EQ(system, 0.0);
}

TEST_F(CpuUsage, AnUnreadableOrBrokenCounterFileIsNoSampleAndLeavesTheOutputs) {
    SystemTimesSampler sampler(&clock_);
    double system = 7, process = 8;
    EXPECT_FALSE(sampler.Sample(&system, &process, false));  // no file
    std::ofstream(path_) << "intr 1 2 3\ncpu  1 2 3 4\n";
    EXPECT_FALSE(sampler.Sample(&system, &process, false));
    EXPECT_FALSE(sampler.Sample(nullptr, &process, false));
    EXPECT_EQ(system, 7);
    EXPECT_EQ(process, 8);
}

TEST_F(CpuUsage, TheSharedSamplerReadsThisMachine) {
    double system = -1, process = -1;
    ASSERT_TRUE(SampleSystemTimes(&system, &process, false));
    const double percent = GetCpuUsagePercent();
    EXPECT_GE(percent, 0.0);
    EXPECT_LE(percent, 100.0);
    CPUUsageCounter counter;
    EXPECT_TRUE(counter.Initialised());
    EXPECT_GE(counter.CurrentRaw(), counter.PreviousRaw());
    EXPECT_GT(counter.PreviousRaw(), 0);  // the earlier samples of the shared sampler
    EXPECT_GE(counter.Elapsed(), 0.0);
}

}  // namespace
