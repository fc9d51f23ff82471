// The exact log lines of refused effect ids and mix flags, read back from the
// program's log file: one line per refusal, naming the source file and line
// first, and nothing changed on the object.

#include <gtest/gtest.h>

#include <unistd.h>

#include <iterator>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/log/logger.h"
#include "core/log/tests/logger_test_support.h"
#include "core/memory/eff_flags.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"

namespace {

// The log's lines without their time stamps.
std::vector<std::string> LoggedLines(const std::string& path) {
    // The text is split with std::getline, which breaks at the newline only, so a file with
    // two-character line ends still leaves a carriage return for the loop to strip.
    std::istringstream in(logger_test::ReadText(path));
    std::vector<std::string> lines;
    // The pattern is tied to the start of the line, so a date inside a message stays. A line that
    // carries no stamp passes through regex_replace unchanged.
    const std::regex stamp(R"(^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d: )");
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        line = std::regex_replace(line, stamp, "");
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// The expected lines are collected in the order of the calls and compared as one whole list, so a
// missing, surplus or reordered line fails the test.
TEST(ObjectEffectLogLines, RefusedIdsAndFlagsLogOneExactLineAndChangeNothing) {
    PlayListEntry ple{};
    ListInit(&ple.ple_CurveList, &ple.ple_CurveCount);
    // Effect 12 is switched on and given a value beforehand, because on an all-zero object a
    // refused call that cleared something would go unnoticed.
    ple.ple_ActiveFXFlags = CEffFlags::FromFlagNumber(12);
    ple.ple_FXValues[12] = 777;
    const CEffFlags active = ple.ple_ActiveFXFlags;
    std::vector<int32_t> values(std::begin(ple.ple_FXValues), std::end(ple.ple_FXValues));

    struct Case {
        std::function<void()> call;
        const char* source;  // file name the line starts with, "" for none
        const char* text;    // what follows "file(line) "; null: nothing is logged
    };
    // Lives outside the table because one lambda assigns 0x1800 to it and passes it on by
    // reference. The zero checked at the end is what CheckVideoMixFlag wrote back.
    uint32_t flag = 0x800;
    // The lambdas run only in the loop below, after the log file has been switched, so building
    // the table logs nothing.
    const Case cases[] = {
        {[&] { SFXSetActive(&ple, 119); }, "object_effect_values.cpp",
         "SFXSetActive error: invalid effect ID (ListNumber)"},
        {[&] { SFXSetActive(&ple, -1); }, "object_effect_values.cpp",
         "SFXSetActive error: invalid effect ID (ListNumber)"},
        {[&] { SFXSetPassive(&ple, 200); }, "object_effect_values.cpp",
         "SFXSetPassive error: invalid effect ID (ListNumber)"},
        {[&] { SFXReset(&ple, 119); }, "object_effect_values.cpp", "SFXReset error: invalid effect ID (ListNumber)"},
        {[&] { SFXSetValue(&ple, 119, 5, 1); }, "object_effect_values.cpp",
         "SFXSetValue ERROR: invalid effect ID (ListNumber) UNDEFINED = 119, no effect parameter for this effect ID"},
        {[&] { SFXSetValue(nullptr, 12, 5, 0); }, "object_effect_values.cpp",
         "SFXSetValue ERROR: invalid effect ID (ListNumber) RFX_BRIGHTNESS = 12, no effect parameter for this "
         "effect ID"},
        {[&] { SFXSetActive(nullptr, 119); }, "", nullptr},  // a null object: nothing at all
        {[&] { SFXReset(nullptr, 119); }, "", nullptr},
        {[&] { SetVideoMixFlag(&ple, 1, 0x800); }, "object_effect_mix.cpp",
         "CheckVideoMixFlag ERROR: invalid mix effect ( nIndex = 1, lFlag = 0x00000800L )"},
        {[&] { CheckVideoMixFlag(0, flag = 0x1800); }, "object_effect_mix.cpp",
         "CheckVideoMixFlag ERROR: invalid mix effect ( nIndex = 0, lFlag = 0x00001800L )"},
        {[&] { (void)CEffFlags::FromFlagNumber(130); }, "", "CEffFlags::FromFlagNumber error: index = 4 is out of bounds."},
        {[&] { (void)CEffFlags::FromFlagNumber(-1); }, "", nullptr},
        {[&] { (void)CEffFlags::FromWord(5, 4); }, "", "CEffFlags::CEffFlags error: index = 4 is out of bounds."},
        {[&] { MasterFXSetActive(nullptr, 119); }, "", nullptr},
    };

    logger_test::TempFolder logs;
    const std::string path = logs.File("effects-" + std::to_string(getpid()) + ".log");
    // The old path is copied into a string of its own, and the level is saved, before either
    // setting is changed.
    const std::string previous = GetLogFile();
    const int level = GetLoggerLevel();
    // Lines earlier tests queued go to the old file, not into this test's.
    ASSERT_TRUE(WaitUntilLogWritten(60000));
    SetLoggerLevel(1);  // every line
    ASSERT_EQ(SetLogFile(path.c_str()), 0);
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        c.call();
        if (c.text != nullptr) expected.push_back(std::string(c.source) + "|" + c.text);
    }
    // Lines are written from a queue, so reading the file without this wait could miss the last
    // ones.
    ASSERT_TRUE(WaitUntilLogWritten(60000));
    const std::vector<std::string> lines = LoggedLines(path);
    // The old file and level return before the comparisons, so a failed EXPECT does not send later
    // tests' lines here.
    SetLogFile(previous.c_str());
    SetLoggerLevel(level);

    // "<path>/<file>(<line>) <text>" becomes "<file>|<text>".
    std::vector<std::string> got;
    // The greedy first group drops the folders, and the line number is matched but not kept, so
    // editing the source file does not break the test. For example "src/object_effect_mix.cpp(57)
    // text" gives "object_effect_mix.cpp|text". A line without a location gets an empty source.
    const std::regex located(R"(^(?:\S*/)?([\w.]+)\((\d+)\) (.*)$)");
    for (const std::string& line : lines) {
        std::smatch m;
        if (std::regex_match(line, m, located))
            got.push_back(m[1].str() + "|" + m[3].str());
        else
            got.push_back("|" + line);
    }
    EXPECT_EQ(got, expected);
    EXPECT_EQ(flag, 0u);  // a refused flag is reset
    EXPECT_TRUE(ple.ple_ActiveFXFlags.Equals(active));
    EXPECT_EQ(std::vector<int32_t>(std::begin(ple.ple_FXValues), std::end(ple.ple_FXValues)), values);
    // The OR of the three mix words is zero only when each of them is still zero.
    EXPECT_EQ(ple.ple_KeyingFlags | ple.ple_EffectFlagsB | ple.ple_EffectFlagsC, 0u);
}

}  // namespace
