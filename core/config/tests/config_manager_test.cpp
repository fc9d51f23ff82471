/*
 * Checks which folders and files the configuration manager answers with, what it creates on the
 * way and what it leaves on disk. A test first lays out its surroundings in a temporary tree (an
 * Install.cfg, a registry hive, a file that blocks a folder), then asks a manager for paths and
 * compares them with paths built by hand. Stored values are often read with plat::ProfileGetInt or
 * plat::ProfileGetString, which show the file itself and not the manager's copy. Folders already
 * handed out stay until Reset, so the layout has to stand before the first question.
 */
#include "core/config/config_manager.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/tests/config_manager_test_support.h"
#include "platform/fs/folders.h"

namespace {

using ini_test::Exists;
using ini_test::ModeOf;

class ConfigManager : public config_test::ConfigEnvironment {};

// Records the folder errors the manager reports.
class RecordingManager : public CConfigurationManager {
public:
    // Copies the path into a std::string, so the record outlives the pointer; the latest error is
    // at the back.
    void OnFolderError(const char* path, DWORD error) override { errors.emplace_back(path, error); }
    std::vector<std::pair<std::string, DWORD>> errors;
};

TEST_F(ConfigManager, WithoutInstallCfgEverythingIsSharedInTheUsersXdgFolders)
{
    CConfigurationManager m;
    const std::string shared = ConfigHome() + "/Tovek/vidcraft/";
    EXPECT_EQ(m.GetProgramFolderName(), "vidcraft");
    EXPECT_EQ(m.GetSharedDataFolder(), shared);
    EXPECT_EQ(m.GetSharedIniPath(), shared + Title() + ".ini");
    EXPECT_EQ(m.GetUserConfigFolder(), shared + "UserData/");
    EXPECT_EQ(m.GetUserIniPath(), shared + "UserData/" + Title() + ".ini");
    EXPECT_EQ(m.GetContentFolder(), DataHome() + "/Tovek/vidcraft/");
    EXPECT_EQ(m.GetUserDataFolder(), DataHome() + "/Tovek/vidcraft/");
    EXPECT_EQ(m.GetCommonDataFolder(), DataHome() + "/Tovek/vidcraft/");
    EXPECT_FALSE(m.UsesUserProfiles());
    EXPECT_FALSE(m.IsProfileChoiceMade());

    // Made on request, private to the user.
    for (const std::string& folder : {ConfigHome() + "/Tovek", shared, shared + "UserData", DataHome() + "/Tovek",
                                      DataHome() + "/Tovek/vidcraft"}) {
        EXPECT_EQ(ModeOf(folder), 0700u) << folder;
    }
    EXPECT_TRUE(Exists(m.GetSharedIniPath()));
    EXPECT_EQ(ModeOf(m.GetSharedIniPath()), 0600u);

    CQZIniFilePtr own = m.GetUserIni();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->GetPath(), m.GetUserIniPath());
    EXPECT_TRUE(Exists(m.GetUserIniPath()));
    EXPECT_EQ(ModeOf(m.GetUserIniPath()), 0600u);
    // A default of -5 is no sum of the flags 1, 4 and 8, so getting it back means the key is
    // absent, not zero.
    EXPECT_EQ(m.GetSharedIni()->GetInt("UserProfiles", "UseUserProfiles", -5), -5);  // nothing stored yet

    m.Reset();  // stores the flags and writes the copies back
    // The loaded flag, 1, stands alone because no choice was made;
    // SetUseUserProfilesStoresTheChoice ends with 1 + 4 + 8 = 13.
    EXPECT_EQ(plat::ProfileGetInt(shared + Title() + ".ini", "UserProfiles", "UseUserProfiles", 0), 1);
}

TEST_F(ConfigManager, FilesOfTheFoldersArePreparedByKind)
{
    // The delivered file is made readable for others (0644), so the 0600 found on the copy must
    // come from the manager and not from the source's mode.
    dir.Write("program/vidcraft/defaults.dat", "delivered");
    ::chmod(dir.Path("program/vidcraft/defaults.dat").c_str(), 0644);
    CConfigurationManager m;
    const std::string content = m.GetContentFolder();

    EXPECT_EQ(m.GetContentFile("none.dat", kConfigPrepareNothing), content + "none.dat");
    EXPECT_FALSE(Exists(content + "none.dat"));

    const std::string copied = m.GetContentFile("defaults.dat", kConfigPrepareDefaultOnly);
    EXPECT_EQ(ini_test::ReadAll(copied), "delivered");
    EXPECT_EQ(ModeOf(copied), 0600u);
    // An existing file is never replaced by the default.
    dir.Write(copied.substr(dir.Root().size() + 1), "mine");
    // Write takes a path relative to the temporary folder, hence the substr above, which cuts off
    // the root and its slash.
    m.GetContentFile("defaults.dat", kConfigPrepareFile);
    EXPECT_EQ(ini_test::ReadAll(copied), "mine");

    // The program folder delivers no fresh.ini, so preparing the file creates an empty one.
    const std::string empty = m.GetUserConfigFile("fresh.ini", kConfigPrepareFile);
    EXPECT_TRUE(Exists(empty));
    EXPECT_EQ(ini_test::ReadAll(empty), "");

    const std::string folder = m.GetUserDataFile("Velmo Song Templates", kConfigPrepareFolder);
    EXPECT_EQ(ModeOf(folder), 0700u);
    // Names written with backslashes name subfolders.
    EXPECT_EQ(m.GetContentFile("HistoricContent\\MusicTitles", kConfigPrepareNothing),
              content + "HistoricContent/MusicTitles");
}

TEST_F(ConfigManager, SharedIniStartsFromTheProgramFoldersCopy)
{
    dir.Write("program/vidcraft/" + Title() + ".ini", "[Delivered]\nvalue=3\n");
    CConfigurationManager m;
    EXPECT_EQ(m.GetSharedIni()->GetInt("Delivered", "value", 0), 3);
}

TEST_F(ConfigManager, UserProfilesChosenByTheInstallerAreRecordedPerUser)
{
    WriteInstallCfg("[install]\nUserShareConfigAndData=1\n");
    // The name becomes a folder in the expected paths and a key in the shared INI, so the test
    // stops if it is empty.
    const std::string user = CConfigurationManager::GetUserName();
    ASSERT_FALSE(user.empty());
    std::string configFolder;
    {
        CConfigurationManager m;
        EXPECT_TRUE(m.UsesUserProfiles());
        EXPECT_TRUE(m.IsProfileChoiceMade());
        configFolder = m.GetUserConfigFolder();
        EXPECT_EQ(configFolder, ConfigHome() + "/Tovek/" + user + "/vidcraft/");
        EXPECT_EQ(ModeOf(configFolder), 0700u);
        EXPECT_EQ(m.GetUserIniPath(), configFolder + Title() + ".ini");
        EXPECT_EQ(m.GetUserDataFolder(), Documents() + "/vidcraft/");
        EXPECT_EQ(m.GetSharedIni()->GetStringText("UserDirectories", user.c_str(), ""), configFolder);
        EXPECT_EQ(m.GetUserDirectoriesSize(), 0u);  // not summed with profiles
    }
    // A later start finds the folder recorded under the user's name.
    const std::string moved = ConfigHome() + "/Tovek/elsewhere/";
    // Changes the record on disk after the first manager is gone, and names a folder that does not
    // exist yet.
    ASSERT_TRUE(plat::ProfileWriteString(ConfigHome() + "/Tovek/vidcraft/" + Title() + ".ini", "UserDirectories",
                                         user, moved));
    CConfigurationManager again;
    // The recorded path wins over the one computed from the user's name, and asking for it creates
    // the folder.
    EXPECT_EQ(again.GetUserConfigFolder(), moved);
    EXPECT_EQ(ModeOf(moved), 0700u);
}

TEST_F(ConfigManager, SetUseUserProfilesStoresTheChoice)
{
    CConfigurationManager m;
    // The result tells whether the setting changed: false on top of false gives false, yet the
    // choice counts as made from here on.
    EXPECT_FALSE(m.SetUseUserProfiles(false));  // unchanged
    EXPECT_TRUE(m.IsProfileChoiceMade());
    EXPECT_TRUE(m.SetUseUserProfiles(true));
    EXPECT_TRUE(m.UsesUserProfiles());
    // Written at once: loaded, choice made, profiles.
    EXPECT_EQ(plat::ProfileGetInt(m.GetSharedIniPath(), "UserProfiles", "UseUserProfiles", 0), 1 | 4 | 8);
    // No copy was asked for, since the hook answers no.
    EXPECT_EQ(m.GetUserIni()->GetStringText("UserProfiles", "CopyProfilesSrc", ""), "");
    // The folders already handed out stay until the next start.
    EXPECT_EQ(m.GetUserConfigFolder(), m.GetSharedDataFolder() + "UserData/");
    // Reset acts like a new start: the folders are worked out again, now with profiles, so the
    // path leaves UserData/.
    m.Reset();
    EXPECT_NE(m.GetUserConfigFolder(), m.GetSharedDataFolder() + "UserData/");
}

TEST_F(ConfigManager, PortableFoldersBesideTheProgram)
{
    // Folders with these two names in the program folder take the place of the XDG data folders;
    // the shared folder stays under the configuration home.
    dir.Folder("program/vidcraft/_Content");
    dir.Folder("program/vidcraft/_User");
    CConfigurationManager m;
    EXPECT_EQ(m.GetContentFolder(), ProgramFolder() + "_Content/");
    EXPECT_EQ(m.GetUserDataFolder(), ProgramFolder() + "_User/");
    EXPECT_EQ(m.GetSharedDataFolder(), ConfigHome() + "/Tovek/vidcraft/");
}

TEST_F(ConfigManager, EverythingMovesIntoTheProgramFolderWhenTheDataFolderCannotBeMade)
{
    // A regular file in the path makes creating blocker/share fail for root as well, which missing
    // write permission would not.
    dir.Write("blocker", "a file where a folder would have to be");
    ini_test::ScopedEnv data("XDG_DATA_HOME", dir.Path("blocker/share"));
    RecordingManager m;
    // Only the data home is blocked, but the shared folder, normally under the configuration home,
    // moves too, so the set stays together.
    EXPECT_EQ(m.GetContentFolder(), ProgramFolder());
    EXPECT_EQ(m.GetSharedDataFolder(), ProgramFolder());
    EXPECT_EQ(m.GetUserDataFolder(), ProgramFolder() + "My Audio Video/");
    EXPECT_EQ(m.GetUserIniPath(), ProgramFolder() + "UserData/" + Title() + ".ini");
    // Never deleted as a whole.
    EXPECT_FALSE(m.DeleteAllConfiguration());
    EXPECT_TRUE(Exists(ProgramFolder()));
}

TEST_F(ConfigManager, FolderErrorsGoToTheHookAndThePathIsStillGiven)
{
    dir.Write("blocker", "x");
    WriteInstallCfg("[install]\nUserContentPath=" + dir.Path("blocker/content") + "\n");
    RecordingManager m;
    // A content path named by Install.cfg is returned even though it can't be created; there is no
    // move into the program folder as in the test before.
    EXPECT_EQ(m.GetContentFolder(), dir.Path("blocker/content") + "/");
    // Has to be fatal, since back() on an empty vector is undefined.
    ASSERT_FALSE(m.errors.empty());
    EXPECT_NE(m.errors.back().second, 0u);
}

TEST_F(ConfigManager, ProgramFolderNameFromTheRegistryOrTheInstallFile)
{
    WriteInstallCfg("[install]\nRegKey=Studio\n[WEB]\nProgName=WebName\n");
    {
        CConfigurationManager m;
        EXPECT_EQ(m.GetProgramFolderName(), "WebName");
    }
    // After C++ unescaping the hive holds doubled backslashes, which stand for
    // C:\Programs\Registered\; the last folder of that path becomes the name and beats ProgName.
    dir.Write("registry/registry-machine.ini", "[Software\\Tovek\\Studio]\n\"ProgramPath\"=\"C:\\\\Programs\\\\Registered\\\\\"\n");
    CConfigurationManager m;
    EXPECT_EQ(m.GetProgramFolderName(), "Registered");
    EXPECT_EQ(m.GetSharedDataFolder(), ConfigHome() + "/Tovek/Registered/");
    // A name that is not a plain folder name is not taken.
    WriteInstallCfg("[WEB]\nProgName=../../escape\n");
    // The rewritten Install.cfg has no RegKey, so the registered name is out of play, and the
    // refused ProgName leaves vidcraft.
    CConfigurationManager plain;
    EXPECT_EQ(plain.GetProgramFolderName(), "vidcraft");
}

TEST_F(ConfigManager, DefaultManagerAndFactory)
{
    CConfigurationManager* first = GetConfigurationManager();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetConfigurationManager(), first);

    struct Factory : CConfigManFactory {
        CConfigurationManager* GetConfigManager() override { return &own; }
        CConfigurationManager own;
    } factory;
    SetConfigManFactory(&factory);
    EXPECT_EQ(GetConfigurationManager(), &factory.own);
    // The factory is a local object, so it must be taken out before the test returns. The checks
    // in between are EXPECT, which don't return early and leave a dangling pointer.
    SetConfigManFactory(nullptr);
    EXPECT_EQ(GetConfigurationManager(), first);
}

// Threads of this process (a forked child that exits normally must not
// inherit the memory of threads that do not exist in it).
int CountThreads()
{
    // Linux lists one entry per thread here; -1 for an unreadable folder also differs from 1, so
    // the caller skips the test.
    std::vector<plat::FolderEntry> tasks;
    return plat::ListFolder("/proc/self/task", tasks) ? static_cast<int>(tasks.size()) : -1;
}

TEST_F(ConfigManager, TheDefaultManagerWritesTheProgramsSettingsBackAtExit)
{
    if (CountThreads() != 1) {
        GTEST_SKIP() << "needs a process of one thread (run through ctest)";
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CConfigurationManager* m = GetConfigurationManager();
        m->Reset();  // made earlier in this process perhaps: take this environment's folders
        CQZIniFilePtr own = m->GetUserIni();
        // No Save follows: if the value reaches the disk, the exit has written it.
        const bool ok = own && own->SetString("Settings", "WrittenAtExit", "yes");
        // std::exit doesn't destroy local variables, so the handle has to be released by hand or
        // it would still hold the INI copy.
        own.reset();
        // For the same reason the fixture's destructor doesn't run in the child, and the temporary
        // folder stays for the parent to read.
        std::exit(ok ? 0 : 2);  // a normal exit, with the static objects' destructors
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status to compare.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string own = ConfigHome() + "/Tovek/vidcraft/UserData/" + Title() + ".ini";
    EXPECT_EQ(plat::ProfileGetString(own, "Settings", "WrittenAtExit", ""), "yes");
}

}  // namespace
