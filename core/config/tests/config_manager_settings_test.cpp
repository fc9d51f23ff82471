// Folders named by settings files: taken only inside the user's own
// configuration folders; hostile values are refused and nothing outside is
// created, copied or deleted.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "core/config/config_manager.h"
#include "core/config/tests/config_manager_test_support.h"

namespace {

using ini_test::Exists;
using ini_test::ModeOf;

// Works on ini files and folders below the temporary home of the environment. SharedIni and
// UserIni rebuild the paths by hand, so the tests can read and write the files without asking a
// manager.
class ConfigSettings : public config_test::ConfigEnvironment {
protected:
    std::string SharedIni() const { return ConfigHome() + "/Tovek/vidcraft/" + Title() + ".ini"; }
    std::string UserIni() const {
        return ConfigHome() + "/Tovek/vidcraft/UserData/" + Title() + ".ini";
    }
    // A folder with a file in it, outside every configuration folder.
    std::string Victim() const {
        // Each call writes the file anew; later checks compare its text to show that nothing
        // outside was touched.
        dir.Folder("victim");
        dir.Write("victim/precious.txt", "keep me");
        return dir.Path("victim");
    }
};

TEST_F(ConfigSettings, UserDataPathNoneOrOutsideIsIgnored) {
    const std::string fallback = DataHome() + "/Tovek/vidcraft/";
    const std::string inside = DataHome() + "/Tovek/Chosen";
    struct Case {
        std::string value;
        std::string expected;
    };
    // An accepted path comes back with a trailing slash; a refused one gives the default folder.
    // The climbing path starts with an allowed root as text, so a plain prefix check would let it
    // through.
    const Case cases[] = {
        {"none", fallback},
        {"NONE", fallback},
        {inside, inside + "/"},
        {dir.Path("victim/sub"), fallback},                 // outside the roots
        {DataHome() + "/Tovek/../../../victim", fallback},  // climbs out
        {DataHome() + "/Tovek", fallback},                  // the root itself
        {"relative/folder", fallback},
    };
    for (const Case& c : cases) {
        WriteInstallCfg("[install]\nUserDataPath=" + c.value + "\n");
        // A new manager for each case, built after the install settings are written, so that no
        // folder found for an earlier value is reused.
        CConfigurationManager m;
        EXPECT_EQ(m.GetUserDataFolder(), c.expected) << c.value;
    }
    EXPECT_FALSE(Exists(dir.Path("victim")));
}

TEST_F(ConfigSettings, UserDataPathOfAnotherInstallerIsNotTakenWithProfiles) {
    const std::string inside = DataHome() + "/Tovek/Installer";
    std::string sid;
    ASSERT_TRUE(CConfigurationManager::GetUserSidString(sid));
    // The ID is the user's own with a 1 added, so the two differ although one begins with the
    // other. The path is not taken and the data folder falls back to the one among the documents;
    // with the exact ID below, the same path is used.
    WriteInstallCfg("[install]\nUserShareConfigAndData=1\nUserInstallID=" + sid +
                    "1\nUserDataPath=" + inside + "\n");
    {
        CConfigurationManager m;
        EXPECT_EQ(m.GetUserDataFolder(), Documents() + "/vidcraft/");
    }
    WriteInstallCfg("[install]\nUserShareConfigAndData=1\nUserInstallID=" + sid +
                    "\nUserDataPath=" + inside + "\n");
    CConfigurationManager m;
    EXPECT_EQ(m.GetUserDataFolder(), inside + "/");
}

TEST_F(ConfigSettings, UserDirectoriesPointingElsewhereAreReplaced) {
    WriteInstallCfg("[install]\nUserShareConfigAndData=1\n");
    const std::string user = CConfigurationManager::GetUserName();
    const std::string victim = Victim();
    dir.Folder("home/.config");
    dir.Folder("home/.config/Tovek");
    ::chmod((ConfigHome() + "/Tovek").c_str(), 0700);
    // The link lies inside the configuration folder but leads to victim, so a path through it
    // looks right as text and must still be refused.
    ASSERT_EQ(::symlink(victim.c_str(), (ConfigHome() + "/Tovek/link").c_str()), 0);
    for (const std::string& hostile :
         {victim, ConfigHome() + "/Tovek/link/inner", ConfigHome() + "/Tovek/../x"}) {
        dir.Folder("home/.config/Tovek/vidcraft");
        ASSERT_TRUE(plat::ProfileWriteString(SharedIni(), "UserDirectories", user, hostile));
        CConfigurationManager m;
        const std::string folder = m.GetUserConfigFolder();
        EXPECT_EQ(folder, ConfigHome() + "/Tovek/" + user + "/vidcraft/") << hostile;
        // Reset writes the replaced entry to disk, where the next check reads it by path.
        m.Reset();
        EXPECT_EQ(plat::ProfileGetString(SharedIni(), "UserDirectories", user, ""), folder)
            << hostile;
    }
    EXPECT_FALSE(Exists(victim + "/inner"));
}

TEST_F(ConfigSettings, FolderWritableByOthersOnTheWayIsRefused) {
    const std::string open = ConfigHome() + "/Tovek/open";
    dir.Folder("home/.config");
    dir.Folder("home/.config/Tovek");
    ::chmod((ConfigHome() + "/Tovek").c_str(), 0700);
    dir.Folder("home/.config/Tovek/open");
    ::chmod(open.c_str(), 0777);
    // mine does not exist yet, so the mode of its parent decides: 0777 is refused, and the same
    // path passes once the parent is 0700.
    EXPECT_FALSE(CConfigurationManager::IsAcceptedSettingsFolder(open + "/mine"));
    ::chmod(open.c_str(), 0700);
    EXPECT_TRUE(CConfigurationManager::IsAcceptedSettingsFolder(open + "/mine"));
    // Backslashes count as separators and a trailing one is accepted, but an empty part as in
    // //mine is not. A folder among the documents is allowed, one directly in the home folder is
    // not.
    EXPECT_TRUE(CConfigurationManager::IsAcceptedSettingsFolder(open + "\\mine\\"));
    EXPECT_TRUE(CConfigurationManager::IsAcceptedSettingsFolder(Documents() + "/vidcraft"));
    EXPECT_FALSE(CConfigurationManager::IsAcceptedSettingsFolder(Home() + "/vidcraft"));
    EXPECT_FALSE(CConfigurationManager::IsAcceptedSettingsFolder(open + "//mine"));
    EXPECT_FALSE(CConfigurationManager::IsAcceptedSettingsFolder(""));
}

TEST_F(ConfigSettings, DeleteAndSizeOnlyTouchFoldersInsideTheConfiguration) {
    const std::string victim = Victim();
    {
        CConfigurationManager m;
        const std::string mine = DataHome() + "/Tovek/someone";
        ASSERT_TRUE(m.EnsureFolder(mine, false, nullptr, false));
        // dir.Write takes a path relative to the temporary root, so the root and its slash are cut
        // off.
        dir.Write(mine.substr(dir.Root().size() + 1) + "/a.bin", std::string(100, 'x'));
        CQZIniFilePtr shared = m.GetSharedIni();
        ASSERT_TRUE(shared->SetString("UserDirectories", "someone", mine.c_str()));
        ASSERT_TRUE(shared->SetString("UserDirectories", "attacker", victim.c_str()));
        EXPECT_EQ(m.GetUserDirectoriesSize(), 100u);  // the victim's file is not counted

        // Called with false, it drops the entries and leaves the folders, so both entries are set
        // again before the deleting call.
        EXPECT_TRUE(m.DeleteUserDirectories(false));  // only forgets
        EXPECT_TRUE(Exists(mine));
        ASSERT_TRUE(shared->SetString("UserDirectories", "someone", mine.c_str()));
        ASSERT_TRUE(shared->SetString("UserDirectories", "attacker", victim.c_str()));
        // One refused entry makes the result false, yet the other is still handled: the accepted
        // folder is gone and its entry empty, while the refused entry keeps its path.
        EXPECT_FALSE(m.DeleteUserDirectories(true));
        EXPECT_FALSE(Exists(mine));
        EXPECT_EQ(shared->GetStringText("UserDirectories", "someone", "?"), "");
        EXPECT_EQ(shared->GetStringText("UserDirectories", "attacker", "?"), victim);
    }
    EXPECT_EQ(ini_test::ReadAll(victim + "/precious.txt"), "keep me");

    // A folder among the documents may hold the user's data, but it is never
    // deleted as somebody's configuration.
    {
        dir.Folder("home/Documents/Letters");
        dir.Write("home/Documents/Letters/letter.txt", "dear");
        CConfigurationManager m;
        CQZIniFilePtr shared = m.GetSharedIni();
        // With this entry empty, a false result below can come only from the Letters folder.
        ASSERT_TRUE(shared->SetString("UserDirectories", "attacker", ""));
        ASSERT_TRUE(
            shared->SetString("UserDirectories", "someone", (Documents() + "/Letters").c_str()));
        EXPECT_TRUE(CConfigurationManager::IsAcceptedSettingsFolder(Documents() + "/Letters"));
        EXPECT_FALSE(m.DeleteUserDirectories(true));
        EXPECT_EQ(ini_test::ReadAll(Documents() + "/Letters/letter.txt"), "dear");
        ASSERT_TRUE(shared->SetString("UserDirectories", "someone", ""));
        // The refused entry is put back for the last part, where a new manager reads it from the
        // file the old one leaves behind.
        ASSERT_TRUE(shared->SetString("UserDirectories", "attacker", victim.c_str()));
    }

    CConfigurationManager m;
    const std::string shared = m.GetSharedDataFolder();
    EXPECT_FALSE(m.DeleteAllConfiguration());  // the attacker's entry is still refused
    EXPECT_FALSE(Exists(shared));
    EXPECT_EQ(ini_test::ReadAll(victim + "/precious.txt"), "keep me");
}

TEST_F(ConfigSettings, ProfileCopyRunsOnceAtTheNextStartInsideTheConfigurationOnly) {
    const std::string from = ConfigHome() + "/Tovek/vidcraft/UserData";
    const std::string to = ConfigHome() + "/Tovek/copy/vidcraft";
    {
        CConfigurationManager m;
        m.GetUserIni()->SetString("Settings", "Value", "42");
        m.GetUserIni()->SetString("UserProfiles", "CopyProfilesSrc", from.c_str());
        // This only records the request; it is saved when the manager goes out of scope, and the
        // next manager carries it out.
        m.GetUserIni()->SetString("UserProfiles", "CopyProfilesDst", to.c_str());
    }
    {
        CConfigurationManager m;
        m.GetSharedDataFolder();
        EXPECT_EQ(plat::ProfileGetString(to + "/" + Title() + ".ini", "Settings", "Value", ""),
                  "42");
        EXPECT_EQ(ModeOf(to), 0700u);
        EXPECT_EQ(ModeOf(to + "/" + Title() + ".ini"), 0600u);
        // The emptied entry is what keeps a later start from copying again.
        EXPECT_EQ(m.GetUserIni()->GetStringText("UserProfiles", "CopyProfilesSrc", "?"), "");
    }
    // A destination outside the configuration is refused, and asked for only once.
    const std::string outside = dir.Path("stolen");
    {
        CConfigurationManager m;
        m.GetUserIni()->SetString("UserProfiles", "CopyProfilesSrc", from.c_str());
        m.GetUserIni()->SetString("UserProfiles", "CopyProfilesDst", outside.c_str());
    }
    {
        CConfigurationManager m;
        m.GetSharedDataFolder();
        EXPECT_EQ(m.GetUserIni()->GetStringText("UserProfiles", "CopyProfilesDst", "?"), "");
    }
    EXPECT_FALSE(Exists(outside));
}

}  // namespace
