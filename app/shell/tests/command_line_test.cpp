/*
 * Checks the decisions drawn from the command line and the screen at the program's start: how
 * arguments become one line, which mode or file that line selects, and whether the display
 * suffices. Rows of input and expected answer run through plain functions. Content detection and
 * the two screen prompts are passed in as callbacks, so no file, dialog or particular display is
 * needed. Joining puts quotes around an argument with blanks, and the file check takes such quotes
 * off again.
 */
#include "app/shell/command_line.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/screen_requirements.h"

namespace {

// An argument is quoted when it is empty or holds a blank or a tab, and one blank separates
// neighbours. An empty list gives an empty line, while a single empty argument still shows up as a
// pair of quotes.
TEST(CommandLine, ArgumentsAreJoinedWithBlanksQuotedAndLongLinesKeptWhole) {
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{}, ""},
        {{"-register"}, "-register"},
        {{"/home/u/My Movie.ZUZ"}, "\"/home/u/My Movie.ZUZ\""},
        {{"a", "b c", "", "d\te"}, "a \"b c\" \"\" \"d\te\""},
        {{"", "x"}, "\"\" x"},
    };
    for (const auto& c : cases) EXPECT_EQ(JoinCommandLine(c.args), c.line);
    // A line far longer than any fixed field is neither cut nor refused.
    const std::string longName(100000, 'n');
    // Neither name needs quotes, so the length is 100000 + 1 + 100000 = 200001, the one being the
    // blank between them.
    EXPECT_EQ(JoinCommandLine({longName, longName}).size(), 2 * longName.size() + 1);
}

TEST(CommandLine, ModesFollowTheWholeLineOrItsFirstNineCharacters) {
    const struct {
        const char* line;
        bool unregister, registerShell, reset;
    } cases[] = {
        {"", false, false, false},
        {"-unregister", true, false, false},
        {"/UNREGISTER", true, false, false},
        {"-unregister ", false, false, false},  // a trailing blank: not the whole line
        {"-unregisterX", false, false, false},
        {"-register", false, true, false},
        {"/REGISTER", false, true, false},
        {"-registerAndMore text", false, true, false},
        {"-regist", false, false, false},
        {"/SUITE_NO_HIDDEN_DIALOGS", false, false, true},
        {"/suite_no_hidden_dialogs", false, false, true},
        {"/SUITE_NO_HIDDEN_DIALOGS x", false, false, false},
        {"--bogus", false, false, false},
    };
    // All three flags are compared in each row, so "-unregister" must also leave registerShell
    // off: its first nine characters are "-unregist", not "-register".
    for (const auto& c : cases) {
        const CommandLineModes m = ClassifyCommandLine(c.line);
        EXPECT_EQ(m.unregister, c.unregister) << c.line;
        EXPECT_EQ(m.registerShell, c.registerShell) << c.line;
        EXPECT_EQ(m.resetHiddenDialogs, c.reset) << c.line;
    }
}

TEST(CommandLine, TheNamedFileIsOpenedByItsKind) {
    // Stands in for a look into the file. The .bin ending says nothing, so that row can become a
    // Project only through this callback.
    const auto projectContent = [](const std::string& path) { return path == "/data/inside-a-project.bin"; };
    const struct {
        const char* line;
        bool restored;
        CommandLineFileKind kind;
        const char* path;
    } cases[] = {
        {"", false, CommandLineFileKind::None, ""},
        {"-edit.ZUZ", false, CommandLineFileKind::None, ""},
        {"/Extra.ZUZ", false, CommandLineFileKind::None, ""},
        {"/e", false, CommandLineFileKind::None, ""},
        {"\"/m/My Movie.ZUZ\"", false, CommandLineFileKind::Movie, "/m/My Movie.ZUZ"},
        {"  /m/a.zuz  ", false, CommandLineFileKind::Movie, "/m/a.zuz"},
        {"/m/a.ZU_", false, CommandLineFileKind::Movie, "/m/a.ZU_"},  // its backup name
        {"/m/a.EDL", false, CommandLineFileKind::Movie, "/m/a.EDL"},
        {"/m/a.MVM", false, CommandLineFileKind::Movie, "/m/a.MVM"},
        {"/m/tracks.wx", false, CommandLineFileKind::MultiTrack, "/m/tracks.wx"},
        {"/m/disc.DIP", false, CommandLineFileKind::Project, "/m/disc.DIP"},
        {"/data/inside-a-project.bin", false, CommandLineFileKind::Project, "/data/inside-a-project.bin"},
        {"/m/notes.txt", false, CommandLineFileKind::Ignored, "/m/notes.txt"},
        {"-unregister ", false, CommandLineFileKind::Ignored, "-unregister"},
        {"\"\"", false, CommandLineFileKind::None, ""},
        {"/m/a.ZUZ", true, CommandLineFileKind::None, ""},  // a restored backup is the start project
    };
    for (const auto& c : cases) {
        const CommandLineFile f = ClassifyCommandLineFile(c.line, c.restored, projectContent);
        // None comes with an empty path, while Ignored still carries the name with outer blanks
        // removed: "-unregister " gives "-unregister".
        EXPECT_EQ(f.kind, c.kind) << c.line;
        EXPECT_EQ(f.path, c.path) << c.line;
    }
}

TEST(ScreenRequirements, TheMinimumPassesSmallerAsksAndFewColoursEndTheStart) {
    const struct {
        ScreenSize screen;
        int bits;
        int answer;  // of the question, when it is asked
        bool asked, depthShown, ok;
    } cases[] = {
        {{1019, 763}, 16, 2, false, false, true},
        {{1018, 763}, 32, 1, true, false, true},   // ignored
        {{1018, 763}, 32, 2, true, false, false},  // cancelled
        {{1019, 762}, 32, 0, true, false, false},  // closed
        {{1280, 1024}, 15, 1, false, true, false},
    };
    for (const auto& c : cases) {
        // The flags tell which prompt appeared, apart from the result: 15 bits on a large screen
        // must show the depth notice, ask nothing and still fail.
        bool asked = false, shown = false;
        const bool ok = CheckScreenRequirements(
            c.screen, c.bits, MinimumScreenSize(nullptr),
            [&] {
                asked = true;
                return c.answer;
            },
            [&] { shown = true; });
        EXPECT_EQ(ok, c.ok) << c.screen.width << "x" << c.screen.height << "x" << c.bits;
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(shown, c.depthShown);
    }
    // The rectangle is left, top, right, bottom, and the minimum is its extent: 810 - 10 = 800 by
    // 620 - 20 = 600. Without one, as in the loop above, the minimum is 1019 by 763.
    const int skin[4] = {10, 20, 810, 620};
    const ScreenSize minimum = MinimumScreenSize(skin);
    EXPECT_EQ(minimum.width, 800);
    EXPECT_EQ(minimum.height, 600);
}

}  // namespace
