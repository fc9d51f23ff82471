// Every fuzz target's seeds and kept regression inputs (fuzz/regressions/
// <target>/) run through the target's entry points in the sanitized test
// build: a fault found once by fuzzing stays found.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "fuzz/fuzz_target.h"

namespace {

namespace fs = std::filesystem;

// Joins two lists that must agree: the names the build passes in VIDCRAFT_FUZZ_NAMES and the
// targets registered in the program. The parameterised test takes its names from the build, so a
// target that was built but not registered fails its lookup instead of going unnoticed. It then
// runs the seeds, damaged copies of them and the kept files through RunInput. The last test covers
// the other direction with a count and a look at the folder names.
const fuzz::Target* FindTarget(const std::string& name) {
    for (const fuzz::Target& t : fuzz::Targets())
        if (name == t.name) return &t;
    return nullptr;
}

std::vector<std::string> BuiltTargetNames() {
    std::vector<std::string> names;
    std::stringstream list(VIDCRAFT_FUZZ_NAMES);
    for (std::string name; std::getline(list, name, ',');) names.push_back(name);
    return names;
}

// A target returns 0 for input it refuses as well as for input it accepts; a broken rule aborts
// the process and so ends the whole test run, not just one case.
int RunInput(const fuzz::Target& target, const std::string& bytes) {
    return target.one(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

class FuzzReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzReplay, SeedsAndKeptFaultsRunClean) {
    const fuzz::Target* target = FindTarget(GetParam());
    ASSERT_NE(target, nullptr) << "no target registered as " << GetParam();
    const std::vector<std::string> seeds = target->seeds();
    ASSERT_FALSE(seeds.empty());
    for (size_t i = 0; i < seeds.size(); ++i) {
        SCOPED_TRACE("seed " + std::to_string(i + 1));
        ASSERT_FALSE(seeds[i].empty());
        EXPECT_EQ(RunInput(*target, seeds[i]), 0);
        // Every prefix and a few damaged copies: what a first fuzzing minute tries.
        for (size_t cut = 0; cut < seeds[i].size(); cut += std::max<size_t>(1, seeds[i].size() / 16))
            EXPECT_EQ(RunInput(*target, seeds[i].substr(0, cut)), 0);
        // Inverts bytes 4, 11, 18 and so on, keeping the first four so that a leading signature
        // survives. A seed of four bytes or fewer runs unchanged.
        std::string flipped = seeds[i];
        for (size_t at = 4; at < flipped.size(); at += 7) flipped[at] = static_cast<char>(~flipped[at]);
        EXPECT_EQ(RunInput(*target, flipped), 0);
    }
    const fs::path kept = fs::path(VIDCRAFT_FUZZ_FOLDER) / "regressions" / GetParam();
    // With an error code a missing folder gives an empty walk instead of an exception, so a target
    // without kept faults passes.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(kept, ec)) {
        if (!entry.is_regular_file()) continue;
        SCOPED_TRACE(entry.path().string());
        EXPECT_EQ(RunInput(*target, fuzz::ReadWholeFile(entry.path().string())), 0);
    }
}

// The target name becomes the test name, where gtest accepts just ASCII letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(BuiltTargetNames()),
                         [](const auto& info) { return info.param; });

TEST(FuzzTargets, EveryKeptFaultFolderNamesATarget) {
    EXPECT_EQ(fuzz::Targets().size(), BuiltTargetNames().size());
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(VIDCRAFT_FUZZ_FOLDER) / "regressions", ec))
        EXPECT_NE(FindTarget(entry.path().filename().string()), nullptr) << entry.path();
}

}  // namespace
