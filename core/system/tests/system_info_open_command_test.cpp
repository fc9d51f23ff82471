/*
 * Exercises the lookup that turns a file extension or MIME type into a command line, against a
 * small desktop installation written to a temporary folder. The fixture points the XDG variables
 * and PATH at that folder, so the user's own settings play no part. GetShellOpenCommand fills a
 * ShellOpenCommand whose argv still holds the field codes; OpenCommandArguments then puts in the
 * program and the file. SplitDesktopExec, which cuts an Exec line into words, is tested without
 * the fixture.
 */
#include "core/system/system_info_open_command.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/system/tests/system_info_test_support.h"

namespace {

using Strings = std::vector<std::string>;

// A desktop of its own: user and system data and configuration folders and
// a PATH, all in a fresh folder; the environment is restored afterwards.
class OpenCommand : public ::testing::Test {
protected:
    void SetUp() override {
        env_.Set("XDG_DATA_HOME", root_ + "/data");
        env_.Set("XDG_DATA_DIRS", root_ + "/sysdata:relative/ignored");
        env_.Set("XDG_CONFIG_HOME", root_ + "/config");
        env_.Set("XDG_CONFIG_DIRS", root_ + "/sysconfig");
        // Both folders get a file named viewer, but the one in the first folder has no execute
        // permission, so a search that stops at the first matching name gives the wrong path.
        env_.Set("PATH", root_ + "/nothing:" + root_ + "/bin");
        env_.Set("XDG_CURRENT_DESKTOP", nullptr);

        Write("sysdata/mime/globs2",
              "# comment\n50:video/mp4:*.mp4\n50:text/plain:*.txt\n40:image/png:*.png\n50:text/x-Makefile:*.Mk:cs\n");
        // The action group has an Exec line of its own, which must not replace the one in the main
        // group.
        Write("sysdata/applications/player.desktop",
              "[Desktop Entry]\nType=Application\nName=Player\nExec=\"/opt/My Player/player\" --open %f\n"
              "[Desktop Action other]\nExec=wrong %f\n");
        Write("sysdata/applications/hidden.desktop", "[Desktop Entry]\nExec=hidden %f\nHidden=true\n");
        Write("sysdata/applications/viewer.desktop", "[Desktop Entry]\nExec=viewer --fullscreen\n");
        Write("sysdata/applications/kde/editor.desktop",
              "[Desktop Entry]\nExec=editor --title=%c --icon %i --file=%u 100%%\n");
        Write("sysdata/applications/desk.desktop", "[Desktop Entry]\nExec=desk %F\n");
        Write("sysdata/applications/link.desktop", "[Desktop Entry]\nType=Link\nURL=http://example.org\n");
        Write("sysdata/applications/mimeinfo.cache", "[MIME Cache]\ntext/plain=viewer.desktop;\n");
        // Only player.desktop is usable for video/mp4: missing.desktop is never written,
        // hidden.desktop has Hidden=true and link.desktop is a Link without Exec. The id
        // kde-editor.desktop names the file kde/editor.desktop, the dash standing for the
        // subfolder.
        Write("config/mimeapps.list",
              "[Default Applications]\nvideo/mp4=missing.desktop;hidden.desktop;link.desktop;player.desktop;\n"
              "image/png=player.desktop\ntext/x-Makefile=kde-editor.desktop\n");
        Write("config/test-mimeapps.list", "[Default Applications]\nimage/png=desk.desktop\n");
        Write("bin/viewer", "#!/bin/sh\n");
        ::chmod((root_ + "/bin/viewer").c_str(), 0755);
        Write("nothing/viewer", "not executable\n");
    }
    // The stream is a temporary that closes at the end of its statement, so the text is in the
    // file before chmod or a lookup touches it.
    void Write(const std::string& relative, const std::string& text) {
        const std::filesystem::path path = root_ + "/" + relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    // root_ is read from folder_ and must stay below it. Destruction runs in reverse order, so the
    // environment is restored before the folder is removed.
    system_info_test::TempFolder folder_{"vidcraft-open"};
    const std::string root_ = folder_.Path();
    system_info_test::ScopedEnvironment env_;
};

TEST_F(OpenCommand, DefaultApplicationOfAnExtension) {
    for (const char* fileClass : {".mp4", "mp4", ".MP4", "video/mp4"}) {
        ShellOpenCommand command;
        ASSERT_TRUE(GetShellOpenCommand(fileClass, &command)) << fileClass;
        EXPECT_EQ(command.mimeType, "video/mp4");
        // Missing, hidden and non-application entries are passed over.
        EXPECT_EQ(command.desktopEntry, root_ + "/sysdata/applications/player.desktop");
        EXPECT_EQ(command.argv, (Strings{"/opt/My Player/player", "--open", "%f"}));
        EXPECT_EQ(command.program, "/opt/My Player/player");
        // The quoted program path without quotes and without the file argument;
        // a hostile file name stays one argument.
        const std::string file = "/home/u/a b\";rm -rf ~ $(x) %u.mp4";
        EXPECT_EQ(OpenCommandArguments(command, file), (Strings{"/opt/My Player/player", "--open", file}));
    }
}

TEST_F(OpenCommand, CommandWithoutFileArgumentAndProgramAlongPath) {
    ShellOpenCommand command;
    ASSERT_TRUE(GetShellOpenCommand(".txt", &command));  // from the desktop database cache
    EXPECT_EQ(command.argv, (Strings{"viewer", "--fullscreen"}));
    EXPECT_EQ(command.program, root_ + "/bin/viewer");  // the first entry along PATH is not executable
    // Exec has no field code here, so the file is added at the end, and argv[0] gives way to the
    // path found along PATH.
    EXPECT_EQ(OpenCommandArguments(command, "notes.txt"), (Strings{root_ + "/bin/viewer", "--fullscreen", "notes.txt"}));
}

TEST_F(OpenCommand, FieldCodesAndEntriesInSubfolders) {
    ShellOpenCommand command;
    ASSERT_TRUE(GetShellOpenCommand(".Mk", &command));  // a case-sensitive glob
    EXPECT_EQ(command.desktopEntry, root_ + "/sysdata/applications/kde/editor.desktop");
    EXPECT_EQ(command.program, "editor");  // not found along PATH: as written
    // %c gives nothing and leaves --title= bare, %i standing alone drops out as an argument, %u is
    // replaced within its word and %% becomes one percent sign.
    EXPECT_EQ(OpenCommandArguments(command, "/x/Build.Mk"),
              (Strings{"editor", "--title=", "--icon", "--file=/x/Build.Mk", "100%"}));
    // The glob is marked cs, so .mk does not match *.Mk, whereas .MP4 does match the unmarked
    // *.mp4.
    EXPECT_FALSE(GetShellOpenCommand(".mk", &command));
}

TEST_F(OpenCommand, DesktopSpecificListsComeFirst) {
    ShellOpenCommand command;
    ASSERT_TRUE(GetShellOpenCommand(".png", &command));
    EXPECT_EQ(command.argv[0], "/opt/My Player/player") << "without a current desktop";
    // Other has no list, so the search goes on to TEST, whose list is test-mimeapps.list with the
    // name in lower case. For image/png it wins over mimeapps.list.
    env_.Set("XDG_CURRENT_DESKTOP", "Other:TEST");
    ASSERT_TRUE(GetShellOpenCommand(".png", &command));
    EXPECT_EQ(command.argv, (Strings{"desk", "%F"}));
    EXPECT_EQ(OpenCommandArguments(command, "a.png"), (Strings{"desk", "a.png"}));
}

TEST_F(OpenCommand, UnknownClassesFindNothing) {
    ShellOpenCommand command;
    // A marker to show that failed lookups leave the caller's record alone.
    command.program = "untouched";
    for (const char* fileClass : {".xyz", "", ".", "audio/unknown"}) {
        EXPECT_FALSE(GetShellOpenCommand(fileClass, &command)) << fileClass;
    }
    EXPECT_FALSE(GetShellOpenCommand(nullptr, &command));
    EXPECT_FALSE(GetShellOpenCommand(".mp4", nullptr));
    EXPECT_EQ(command.program, "untouched");
}

TEST(DesktopExec, SplitsLikeTheDesktopEntryRules) {
    // Within double quotes a backslash makes the next quote, dollar, backslash or backtick a plain
    // character; within single quotes the double quotes and the dollar need no backslash. An empty
    // pair of quotes still makes an argument, but a line of blanks fails.
    const struct {
        const char* exec;
        bool ok;
        Strings argv;
    } cases[] = {
        {"prog %f", true, {"prog", "%f"}},
        {"  prog   a\tb  ", true, {"prog", "a", "b"}},
        {"\"/opt/a b/prog\" \"x \\\"y\\\" \\$HOME \\\\ \\`\"", true, {"/opt/a b/prog", "x \"y\" $HOME \\ `"}},
        {"prog 'a \"b\" $c'", true, {"prog", "a \"b\" $c"}},
        {"prog a\\ b", true, {"prog", "a b"}},
        {"prog \"\"", true, {"prog", ""}},
        {"prog;rm -rf ~", true, {"prog;rm", "-rf", "~"}},  // no shell: just words
        {"prog \"unterminated", false, {}},
        {"prog 'unterminated", false, {}},
        {"   ", false, {}},
    };
    for (const auto& c : cases) {
        Strings argv;
        EXPECT_EQ(SplitDesktopExec(c.exec, &argv), c.ok) << c.exec;
        if (c.ok) {
            EXPECT_EQ(argv, c.argv) << c.exec;
        }
    }
}

}  // namespace
