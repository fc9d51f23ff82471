/*
 * Checks where the user's folders are found, given the environment and the user-dirs.dirs file.
 * The fixture builds a home in a fresh folder and clears the variables that could redirect a
 * lookup; a test then sets the ones it needs and, for user folders, writes the file. The folder
 * functions are called again after such changes and must follow the new state. For a user folder
 * the order is file, environment, conventional folder, home.
 */
#include "platform/fs/special_folders.h"

#include <gtest/gtest.h>

#include "platform/fs/file.h"
#include "platform/fs/folders.h"
#include "platform/fs/tests/env_override.h"
#include "platform/fs/tests/test_folder.h"

namespace {

class SpecialFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = tmp.Path() + "/home";
        ASSERT_TRUE(plat::CreateFolders(home));
        // The trailing slash is deliberate: the folders built from HOME must come out without it.
        env.Set("HOME", home + "/");
        // Values from the session running the tests would otherwise win over the defaults expected
        // here.
        for (const char* name :
             {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_VIDEOS_DIR",
              "XDG_DOWNLOAD_DIR", "XDG_MUSIC_DIR", "VIDCRAFT_DATA_DIR", "TMPDIR"})
            env.Unset(name);
    }
    // Writes to the folder that ConfigHome() gives at this moment, so XDG_CONFIG_HOME must be set
    // before the call.
    void WriteUserDirs(const std::string& text) {
        ASSERT_TRUE(plat::CreateFolders(plat::ConfigHome()));
        plat::File f =
            plat::File::Open(plat::ConfigHome() + "/user-dirs.dirs", plat::kWrite | plat::kCreate);
        ASSERT_EQ(f.Write(text.data(), static_cast<int64_t>(text.size())),
                  static_cast<int64_t>(text.size()));
    }
    TestFolder tmp;
    EnvOverride env;
    std::string home;
};

TEST_F(SpecialFoldersTest, BaseDirectoriesFollowTheEnvironment) {
    EXPECT_EQ(plat::HomeFolder(), home);
    EXPECT_EQ(plat::ConfigHome(), home + "/.config");
    EXPECT_EQ(plat::DataHome(), home + "/.local/share");
    EXPECT_EQ(plat::CacheHome(), home + "/.cache");
    EXPECT_EQ(plat::ProgramConfigFolder(), home + "/.config/Tovek/vidcraft");
    EXPECT_EQ(plat::TempFolder(), "/tmp");

    // One slash or several at the end are cut: "/cfg//" gives "/cfg".
    env.Set("XDG_CONFIG_HOME", tmp.Path() + "/cfg//");
    env.Set("XDG_DATA_HOME", tmp.Path() + "/data");
    env.Set("XDG_CACHE_HOME", "relative/cache");  // relative values are ignored
    env.Set("TMPDIR", tmp.Path() + "/t/");
    env.Set("VIDCRAFT_DATA_DIR", tmp.Path() + "/share/");
    EXPECT_EQ(plat::ConfigHome(), tmp.Path() + "/cfg");
    EXPECT_EQ(plat::DataHome(), tmp.Path() + "/data");
    EXPECT_EQ(plat::CacheHome(), home + "/.cache");
    EXPECT_EQ(plat::TempFolder(), tmp.Path() + "/t");
    EXPECT_EQ(plat::ProgramDataFolder(), tmp.Path() + "/share");
    EXPECT_EQ(plat::ProgramConfigFolder(), tmp.Path() + "/cfg/Tovek/vidcraft");
}

TEST_F(SpecialFoldersTest, UserDirsFileWithHomeExpansion) {
    env.Set("XDG_CONFIG_HOME", tmp.Path() + "/cfg");
    // The last line would change the Videos result if names were matched by their beginning only.
    WriteUserDirs(
        "# This file is written by xdg-user-dirs-update\n"
        "XDG_DESKTOP_DIR=\"$HOME/\"\n"
        "XDG_VIDEOS_DIR=\"$HOME/Meine Filme\"\n"
        "XDG_MUSIC_DIR=\"/srv/music/\"\n"
        "XDG_PICTURES_DIR=\"Pictures\"\n"           // not absolute: invalid
        "XDG_DOCUMENTS_DIR=\"$HOME/Doc\\\"s\"\r\n"  // escaped quote, CRLF
        "XDG_DOWNLOAD_DIR=\"$HOMEWORK/x\"\n"        // not $HOME: invalid
        "XDG_VIDEOS_DIR_EXTRA=\"/wrong\"\n");
    // "$HOME/" expands to the home folder with a slash, which is then dropped.
    EXPECT_EQ(plat::UserDir(plat::UserDirKind::Desktop), home);
    EXPECT_EQ(plat::UserDir(plat::UserDirKind::Videos), home + "/Meine Filme");
    EXPECT_EQ(plat::UserDir(plat::UserDirKind::Music), "/srv/music");
    EXPECT_EQ(plat::UserDir(plat::UserDirKind::Documents), home + "/Doc\"s");
    // Invalid lines fall back: the conventional folder when it exists, else home.
    EXPECT_EQ(plat::UserDir(plat::UserDirKind::Pictures), home);
    ASSERT_TRUE(plat::CreateFolder(home + "/Pictures"));
    // The same call now gives another answer, so the earlier fallback to home must not be
    // remembered.
    EXPECT_EQ(plat::UserDir(plat::UserDirKind::Pictures), home + "/Pictures");
    // HOME must end where the name ends: "$HOMEWORK" is another variable, and the line does not
    // count.
    EXPECT_EQ(plat::UserDir(plat::UserDirKind::Download), home);
}

TEST_F(SpecialFoldersTest, EnvironmentFillsWhatTheFileLeavesOut) {
    env.Set("XDG_CONFIG_HOME", tmp.Path() + "/cfg");
    WriteUserDirs("XDG_VIDEOS_DIR=\"$HOME/FromFile\"\n");
    env.Set("XDG_VIDEOS_DIR", "/from/env/videos");
    env.Set("XDG_DOWNLOAD_DIR", "/from/env/dl/");
    EXPECT_EQ(plat::UserDir(plat::UserDirKind::Videos), home + "/FromFile");  // the file wins
    // The file has no download line, so the variable is used, again without its last slash.
    EXPECT_EQ(plat::UserDir(plat::UserDirKind::Download), "/from/env/dl");
}

TEST_F(SpecialFoldersTest, NoUserDirsFile) {
    ASSERT_TRUE(plat::CreateFolder(home + "/Videos"));
    EXPECT_EQ(plat::UserDir(plat::UserDirKind::Videos), home + "/Videos");
    // Neither file, variable nor a Music folder exists, which leaves home.
    EXPECT_EQ(plat::UserDir(plat::UserDirKind::Music), home);
}

}  // namespace
