/*
 * Checks how the program works out its folders and settings files: system folders by kind, paths
 * below the program, content and user folders, stored folder settings, and installation settings
 * layered over defaults. The fixture installs a factory whose configuration manager supplies the
 * base folders, and the expected paths are mostly built from that same manager. Folder settings
 * are loaded from stored entries, kept in memory and written back only where changed. Installation
 * settings are read and written through the shared copy of their INI file while somebody holds
 * one.
 */
#include "core/config/program_folders.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/config/program_folders_settings.h"
#include "core/config/tests/config_manager_test_support.h"
#include "core/messages/app_services.h"
#include "core/messages/app_services_memory.h"

namespace {

using ini_test::Exists;

// Base classes are constructed before members, so the manager inside the factory is created after
// ConfigEnvironment's constructor has run and destroyed before its destructor runs.
class ProgramFolders : public config_test::ConfigEnvironment {
protected:
    // The factory is declared further down but is complete by the time this body runs, so its
    // address can be handed out.
    ProgramFolders() { SetConfigManFactory(&factory); }
    // The body runs before the members are destroyed, so the registered pointer is cleared while
    // the factory still exists.
    ~ProgramFolders() override { SetConfigManFactory(nullptr); }

    CConfigurationManager& Manager() { return factory.manager; }

    struct Factory : CConfigManFactory {
        // Hands out the same manager on each call and remains its owner; callers must not delete
        // it.
        CConfigurationManager* GetConfigManager() override { return &manager; }
        CConfigurationManager manager;
    } factory;
};

std::string SpecialFolder(int kind)
{
    // The call returns 1 even when it copies nothing, so this start text is what would show that
    // the buffer was left alone.
    char buffer[MAX_PATH] = "untouched";
    EXPECT_EQ(GetSpecialWindowsFolder(buffer, sizeof buffer, kind), 1);
    return buffer;
}

TEST_F(ProgramFolders, SystemFoldersByKind)
{
    long fallback = -1;
    // The extra bit 0x8000 must not change which folder kind 4 stands for. The second argument may
    // be null when the fallback number is not wanted.
    EXPECT_EQ(GetSpecialFolderCsidl(0x8004, &fallback), GetSpecialFolderCsidl(4, nullptr));
    EXPECT_EQ(fallback, 2610);
    // An unknown kind gives the desktop, and the fallback is set to 0 instead of keeping the 2610
    // of the call before.
    EXPECT_EQ(GetSpecialFolderCsidl(77, &fallback), ShellFolder::Desktop);
    EXPECT_EQ(fallback, 0);

    EXPECT_EQ(SpecialFolder(kFolderDocuments), Documents() + "/");
    EXPECT_EQ(SpecialFolder(kFolderProfile), Home() + "/");
    EXPECT_EQ(SpecialFolder(kFolderComputer), "/");
    EXPECT_EQ(SpecialFolder(kFolderCommonAppData), ConfigHome() + "/");

    // No pictures folder: documents + "My pictures", made with the create flag.
    EXPECT_EQ(SpecialFolder(kFolderPictures), Documents() + "/My pictures/");
    EXPECT_FALSE(Exists(Documents() + "/My pictures"));
    EXPECT_EQ(SpecialFolder(kFolderPictures | kFolderCreate), Documents() + "/My pictures/");
    EXPECT_TRUE(Exists(Documents() + "/My pictures"));

    // A videos folder of the user is taken as it is.
    dir.Folder("home/Videos");
    EXPECT_EQ(SpecialFolder(kFolderVideos), Home() + "/Videos/");

    // A folder that does not fit the buffer leaves it alone.
    char tiny[4] = "abc";
    // The result is 1 here too, so a caller can tell only from the buffer that nothing was copied.
    EXPECT_EQ(GetSpecialWindowsFolder(tiny, sizeof tiny, kFolderDocuments), 1);
    EXPECT_STREQ(tiny, "abc");
}

TEST_F(ProgramFolders, ProgramFilesAndNamedFolders)
{
    const std::string program = ProgramFolder();
    EXPECT_EQ(GetProgramFolder(), program);
    const std::string expected = program + "x.dat";
    char buffer[MAX_PATH];
    std::strcpy(buffer, "keep");
    const DWORD tooSmall = static_cast<DWORD>(expected.size() - 1);
    // A size that is too small comes back unchanged, while success gives the length plus one for
    // the terminator. For a path of 20 characters, sizes 19 and 20 fail and return 19 and 20, and
    // a large buffer returns 21.
    EXPECT_EQ(GetProgramFilePath(buffer, "x.dat", tooSmall), tooSmall);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(GetProgramFilePath(buffer, "x.dat", static_cast<DWORD>(expected.size())),
              static_cast<DWORD>(expected.size()));  // no room for the terminator
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(GetProgramFilePath(buffer, "x.dat", sizeof buffer), expected.size() + 1);
    EXPECT_EQ(buffer, expected);

    const std::string content = Manager().GetContentFolder();
    // The name is matched without regard to case and comes out in the program's own spelling,
    // "Plugins/", below the content folder.
    EXPECT_EQ(GetProgramFolderPath(buffer, sizeof buffer, "plugins", nullptr, false), 0);
    EXPECT_EQ(std::string(buffer), content + "Plugins/");
    // Backslashes in the folder name become '/', and the file name is put after the folder.
    EXPECT_EQ(GetProgramFolderPath(buffer, sizeof buffer, "HistoricContent\\MusicTitles", "a.wav", false), 0);
    EXPECT_EQ(std::string(buffer), content + "HistoricContent/MusicTitles/a.wav");

    // Crash lies below the user's configuration folder, not the content folder. The result is not
    // 0 here, unlike in the other calls that succeed, so a test for 0 alone does not show success.
    EXPECT_NE(GetProgramFolderPath(buffer, sizeof buffer, "Crash", "Crash.log", true), 0);
    EXPECT_EQ(std::string(buffer), Manager().GetUserConfigFolder() + "Crash/Crash.log");
    // The folder holds the user's own data, so only the owner has access.
    EXPECT_EQ(ini_test::ModeOf(Manager().GetUserConfigFolder() + "Crash"), 0700u);

    // A name without a special place goes below the program folder, and a null name gives the
    // program folder itself.
    EXPECT_EQ(GetProgramFolderPath(buffer, sizeof buffer, "Tools", nullptr, false), 0);
    EXPECT_EQ(std::string(buffer), program + "Tools/");
    EXPECT_EQ(GetProgramFolderPath(buffer, sizeof buffer, nullptr, nullptr, false), 0);
    EXPECT_EQ(std::string(buffer), program);

    char small[8];
    // "Tools/" with its terminator already takes 7 of the 8 bytes, so no room is left for the
    // program folder in front; -1 reports that.
    EXPECT_EQ(GetProgramFolderPath(small, sizeof small, "Tools", nullptr, false), -1);
}

TEST_F(ProgramFolders, ConfigFilePathsByMode)
{
    // This is the default that mode 3 brings into the shared data folder further down; k=1 there
    // proves that it was copied and not just created empty.
    dir.Write("program/vidcraft/preset.ini", "[P]\nk=1\n");
    const std::string shared = Manager().GetSharedDataFolder();
    EXPECT_EQ(GetSharedDataPath(nullptr, 0), "");
    // Mode 0 only works out the path and leaves the disk alone.
    EXPECT_EQ(GetSharedDataPath("a.ini", 0), shared + "a.ini");
    EXPECT_FALSE(Exists(shared + "a.ini"));
    EXPECT_EQ(GetSharedDataPath("preset.ini", 3), shared + "preset.ini");
    EXPECT_EQ(plat::ProfileGetInt(shared + "preset.ini", "P", "k", 0), 1);
    EXPECT_EQ(GetSharedDataPath("other.ini", 3), shared + "other.ini");  // no default: created empty
    EXPECT_TRUE(Exists(shared + "other.ini"));
    // Mode 1 treats the name as a folder and makes it, open to the owner only.
    EXPECT_EQ(GetUserDataPath("Sub", 1), Manager().GetUserDataFolder() + "Sub");
    EXPECT_EQ(ini_test::ModeOf(Manager().GetUserDataFolder() + "Sub"), 0700u);
    EXPECT_EQ(GetTemplateSongsFolder(), Manager().GetUserDataFolder() + "Velmo Song Templates");

    char buffer[MAX_PATH];
    EXPECT_TRUE(CopyUserConfigPath("u.ini", buffer, sizeof buffer, 0));
    EXPECT_EQ(std::string(buffer), Manager().GetUserConfigFolder() + "u.ini");
    char small[10] = "x";
    // A path that does not fit leaves an empty text behind, not the old "x".
    // GetSpecialWindowsFolder differs: it keeps what the buffer held.
    EXPECT_FALSE(CopySharedDataPath("a.ini", small, sizeof small, 0));
    EXPECT_STREQ(small, "");
    EXPECT_FALSE(CopySharedDataPath("a.ini", nullptr, 10, 0));
}

TEST_F(ProgramFolders, ProjectFolderSettings)
{
    std::string project;
    std::string hd;
    // Nothing is stored yet, so the project folder is the user data folder itself and the second
    // folder is AudioTemp below it, which the call makes.
    ASSERT_EQ(InitProjectFolderSettings(project, hd), 1);
    const std::string data = Manager().GetUserDataFolder();
    EXPECT_EQ(project, data);
    EXPECT_EQ(hd, data + "AudioTemp/");
    EXPECT_TRUE(Exists(data + "AudioTemp"));

    const std::string chosen = dir.Path("projects");
    // The folder has only a name so far; the next call has to make it.
    ASSERT_TRUE(AppServices().WriteIniText("Paths", "VipDirectory", chosen, nullptr));
    ASSERT_TRUE(AppServices().WriteIniText("Paths", "HDDirectory", std::string(300, 'x'), nullptr));
    ASSERT_EQ(InitProjectFolderSettings(project, hd), 1);
    EXPECT_EQ(project, chosen + "/");  // a folder ends with '/'
    EXPECT_TRUE(Exists(chosen));
    EXPECT_EQ(hd, data + "AudioTemp/");  // a text too long for a path field is not taken
    // An empty entry names no folder: the default again.
    AppServices().WriteIniText("Paths", "VipDirectory", "", nullptr);
    AppServices().WriteIniText("Paths", "HDDirectory", "", nullptr);
    // Both strings still hold the results of the call before, so the defaults must replace them
    // and not merely fill empty ones.
    ASSERT_EQ(InitProjectFolderSettings(project, hd), 1);
    EXPECT_EQ(project, data);
    EXPECT_EQ(hd, data + "AudioTemp/");

    std::string folder;
    // Without a manager there is no content folder to build on, so the call refuses.
    EXPECT_FALSE(InitContentFolderSetting(nullptr, &AppServices(), folder, "x", nullptr, nullptr, false));
    // With neither section nor key there is no entry to look up, and the default name below the
    // content folder is taken, with a '/' at its end.
    EXPECT_TRUE(InitContentFolderSetting(&Manager(), &AppServices(), folder, "Default", nullptr, nullptr, false));
    EXPECT_EQ(folder, Manager().GetContentFolder() + "Default/");
}

TEST_F(ProgramFolders, FolderSettingsRefuseTextsThatDoNotFit)
{
    // A path field has 260 bytes, so 259 characters and the terminator just fit. The setter
    // returns the bytes used, here 260, and 0 when it refuses; a refused text leaves the old
    // setting in place.
    const std::string fits(259, 'a');
    EXPECT_EQ(SetMyVideoDirectory(fits.c_str()), 260);
    EXPECT_EQ(GetMyVideoDirectory(), fits);
    EXPECT_EQ(SetMyVideoDirectory(std::string(260, 'b').c_str()), 0);
    EXPECT_EQ(SetMyVideoDirectory(nullptr), 0);
    EXPECT_EQ(GetMyVideoDirectory(), fits);

    EXPECT_EQ(SetVisualsDirectory("/v/"), 4);
    EXPECT_EQ(GetVisualsDirectory(), "/v/");
    // "/presets/" has nine characters, and the terminator makes ten.
    EXPECT_EQ(SetFolderSetting(FolderSetting::EffectPreset, "/presets/"), 10);
    char buffer[16];
    EXPECT_TRUE(CopyEffectPresetFolder(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "/presets/");
    char small[5];
    EXPECT_FALSE(CopyEffectPresetFolder(small, sizeof small));

    // The '/' added at the end is not counted: "/dl" gives 3 + 1 = 4, although "/dl/" is what gets
    // stored.
    EXPECT_EQ(SetOnlineDownloadFolder("/dl"), 4);
    EXPECT_EQ(GetOnlineDownloadFolder(), "/dl/");
    EXPECT_EQ(SetOnlineDownloadFolder(std::string(259, 'c').c_str()), 0);  // its '/' would not fit
    EXPECT_EQ(GetOnlineDownloadFolder(), "/dl/");
    EXPECT_EQ(SetOnlineDownloadFolder(std::string(300, 'c').c_str()), 0);
    EXPECT_EQ(GetOnlineDownloadFolder(), "/dl/");

    EXPECT_TRUE(SetExportDirectoryDirect("/export/"));
    EXPECT_EQ(GetExportDirectoryDirect(), "/export/");
    // The direct setters answer true or false instead of a byte count, and they too keep the old
    // folder when they refuse.
    EXPECT_FALSE(SetExportDirectoryDirectWrap(std::string(260, 'e').c_str()));
    EXPECT_FALSE(SetExportDirectoryDirect(nullptr));
    EXPECT_EQ(GetExportDirectoryDirect(), "/export/");
}

// Loading and saving the folder settings through the program's settings.
class FolderSettingsStore : public ProgramFolders {
protected:
    // The stored entries live outside the fixture, so they are emptied before and after each test;
    // otherwise one test would read what another had written.
    FolderSettingsStore() { InMemoryAppServices().Reset(); }
    ~FolderSettingsStore() override { InMemoryAppServices().Reset(); }

    // Reading with "" as the default cannot tell a missing entry from an empty one, so the key is
    // looked for first. The tests depend on this: BorderDirectory must stay as an empty entry,
    // while VideoPath must not appear at all.
    static std::string Entry(const char* section, const char* key)
    {
        return InMemoryAppServices().HasIniKey(section, key) ? AppServices().GetIniText(section, key, "")
                                                              : "<none>";
    }
};

TEST_F(FolderSettingsStore, UnsetEntriesGiveTheUsersFoldersAndTheProgramsContentFolders)
{
    dir.Folder("home/.config");
    // The user's own list names the videos folder, so it decides. The test does not make Filme,
    // which shows that the name in the list is enough.
    dir.Write("home/.config/user-dirs.dirs", "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n");
    // Music and Downloads have no line in that list and are found under their usual names instead.
    dir.Folder("home/Music");
    dir.Folder("home/Downloads");
    const std::string audioTemp = dir.Path("audio-temp/");
    LoadFolderSettings(audioTemp);

    EXPECT_EQ(GetMyVideoDirectory(), Home() + "/Filme/");
    EXPECT_EQ(GetFolderSetting(FolderSetting::MyAudio), Home() + "/Music/");
    // No pictures folder: one named in the documents folder, not made.
    EXPECT_EQ(GetFolderSetting(FolderSetting::MyPicture), Documents() + "/My pictures/");
    EXPECT_FALSE(Exists(Documents() + "/My pictures"));
    // The general downloads folder and the one for online downloads are separate settings with
    // different defaults.
    EXPECT_EQ(GetDownloadsFolder(), Documents() + "/Tovek downloads/");
    EXPECT_EQ(GetOnlineDownloadFolder(), Home() + "/Downloads/");
    // With no entry for either and no import folder stored, both alternate folders take the folder
    // handed to the load.
    EXPECT_EQ(GetAlternateHDDirectory(), audioTemp);
    EXPECT_EQ(GetAlternateImportDirectory(), audioTemp);
    EXPECT_EQ(GetVisualsDirectory(), ProgramFolder() + "Visuals/");

    // The program's own content folders are made.
    const std::string content = Manager().GetContentFolder();
    EXPECT_EQ(GetTitleDirectory(), content + "Titles/");
    EXPECT_EQ(GetSlideDirectory(), content + "Plugins/");
    EXPECT_EQ(GetSynthDirectory(), content + "Synth/");
    // The load has to create these folders itself; the test only asks for them afterwards.
    EXPECT_TRUE(Exists(content + "Titles"));
    EXPECT_TRUE(Exists(content + "VideoEffects"));
    EXPECT_TRUE(Exists(content + "Borders"));

    // Saving what nobody changed writes nothing: the defaults keep following the system.
    EXPECT_TRUE(SaveFolderSettings());
    EXPECT_EQ(Entry("ContentPath", "VideoPath"), "<none>");
    EXPECT_EQ(Entry("Paths", "TitleDirectory"), "<none>");
}

TEST_F(FolderSettingsStore, EntriesAreReadAndChangedSettingsSaved)
{
    // Each row ties a stored entry to the setting it feeds and to the folder expected after
    // loading. Between them the rows cover a missing '/' that is added, one already there that is
    // not doubled, a text that is too long and an empty one.
    struct Case {
        const char* section;
        const char* key;
        std::string stored;
        FolderSetting which;
        std::string loaded;
    };
    const std::string longText(300, 'x');
    // The default comes from the system folder lookup, so the load must fall back to the same
    // place as a direct question for the pictures folder.
    const std::string pictures = SpecialFolder(kFolderPictures);
    const Case cases[] = {
        {"ContentPath", "VideoPath", "/films", FolderSetting::MyVideo, "/films/"},
        {"ContentPath", "AudioPath", "/music/", FolderSetting::MyAudio, "/music/"},
        {"ContentPath", "PicturePath", longText, FolderSetting::MyPicture, pictures},  // too long: default
        {"Paths", "IFXDirectory", dir.Path("fx"), FolderSetting::ImageFX, dir.Path("fx") + "/"},
        {"Paths", "BorderDirectory", "", FolderSetting::Border, Manager().GetContentFolder() + "Borders/"},
        {"Paths", "AltHDDirectory", "/alt-hd/", FolderSetting::AlternateHD, "/alt-hd/"},
        {"Paths", "DownloadDirectory", "/dl/", FolderSetting::Downloads, "/dl/"},
        {"OCL", "LastDownloadDirectory", "/ocl", FolderSetting::OnlineDownload, "/ocl/"},
    };
    // All entries are stored before the single load, so a setting that read its neighbour's key
    // would show up as a wrong folder.
    for (const Case& c : cases) {
        ASSERT_TRUE(AppServices().WriteIniText(c.section, c.key, c.stored, nullptr));
    }
    // The alternate import folder starts as the first import folder when it has none.
    ASSERT_TRUE(AppServices().WriteIniText("Paths", "ImportDirectory1", "/import/", nullptr));
    LoadFolderSettings("/audio-temp/");
    for (const Case& c : cases) {
        // The key is printed on failure, since the line alone does not tell which row went wrong.
        EXPECT_EQ(GetFolderSetting(c.which), c.loaded) << c.key;
    }
    // A content folder is made even when an entry of the user names it, not just when the default
    // is used.
    EXPECT_TRUE(Exists(dir.Path("fx")));
    // AlternateImportDirectory has no entry, so ImportDirectory1 comes before the folder passed to
    // the load.
    EXPECT_EQ(GetAlternateImportDirectory(), "/import/");

    // Settings changed while the program runs are written; the others keep their entries.
    EXPECT_GT(SetMyAudioDirectory("/other music/"), 0);
    // The alternate import folder came from another entry, so the save must now create an entry
    // under its own key and leave ImportDirectory1 out of it.
    EXPECT_GT(SetAlternateImportDirectory("/alt-import/"), 0);
    EXPECT_GT(SetVisualsDirectory("/visuals/"), 0);
    EXPECT_TRUE(SaveFolderSettings());
    EXPECT_EQ(Entry("ContentPath", "AudioPath"), "/other music/");
    EXPECT_EQ(Entry("Paths", "AlternateImportDirectory"), "/alt-import/");
    EXPECT_EQ(Entry("Paths", "VisualsDirectory"), "/visuals/");
    // The setting in memory reads "/films/", yet the entry keeps its own spelling because nobody
    // changed it. The text that was too long and the empty one survive in the same way, though the
    // program is using defaults for both.
    EXPECT_EQ(Entry("ContentPath", "VideoPath"), "/films");
    EXPECT_EQ(Entry("ContentPath", "PicturePath"), longText);
    EXPECT_EQ(Entry("Paths", "BorderDirectory"), "");

    // The next load reads what was saved.
    SetMyAudioDirectory("/stale/");
    LoadFolderSettings("/audio-temp/");
    EXPECT_EQ(GetFolderSetting(FolderSetting::MyAudio), "/other music/");
    EXPECT_EQ(GetVisualsDirectory(), "/visuals/");
}

TEST_F(ProgramFolders, InstallationSettingsLayerOverTheDefaults)
{
    // The area number sits from bit 16 upwards, and the low bits choose the layers: 1 reads the
    // defaults file, 2 the installation file, and 3 both, with the installation file asked first.
    constexpr uint32_t kArea = 0x03u << 16;
    // "both" is stored in each file with a different value, "onlyDefault" in this one alone, and
    // "number" holds text that is no number.
    WriteInstallCfg("[Tuner]\nboth=from-default\nonlyDefault=d\nnumber=default\n");
    const std::string installation = GetInstallationIniPath(kArea | 3);
    EXPECT_EQ(installation, Manager().GetSharedDataFolder() + "installation.ini");
    EXPECT_EQ(GetInstallCfgPath(kArea | 3), ProgramFolder() + "Install.cfg");  // found without regard to case
    ASSERT_TRUE(plat::ProfileWriteString(installation, "Tuner", "both", "from-installation"));

    EXPECT_EQ(ReadInstallSetting(kArea | 3, "Tuner", "both", "caller"), "from-installation");
    EXPECT_EQ(ReadInstallSetting(kArea | 3, "Tuner", "onlyDefault", "caller"), "d");
    EXPECT_EQ(ReadInstallSetting(kArea | 3, "Tuner", "neither", "caller"), "caller");
    EXPECT_EQ(ReadInstallSetting(kArea | 1, "Tuner", "both", "caller"), "from-default");
    // With layer 2 alone the defaults file is not asked, so its "d" stays hidden and the caller's
    // text comes back.
    EXPECT_EQ(ReadInstallSetting(kArea | 2, "Tuner", "onlyDefault", "caller"), "caller");

    // Layer 1 alone names only the defaults, which are not written to, so the write is refused.
    EXPECT_FALSE(WriteInstallSetting(kArea | 1, "Tuner", "w", "1"));
    EXPECT_TRUE(WriteInstallSetting(kArea | 3, "Tuner", "w", "12"));
    EXPECT_EQ(ReadInstallSettingInt(kArea | 3, "Tuner", "w", 7), 12);
    EXPECT_EQ(ReadInstallSettingInt(kArea | 3, "Tuner", "missing", 7), 7);
    // The entry exists, but "default" is no number, so the caller's 7 is returned and not 0.
    EXPECT_EQ(ReadInstallSettingInt(kArea | 1, "Tuner", "number", 7), 7);

    char buffer[6];
    // Six bytes hold five characters and the terminator: "from-installation" is cut to "from-",
    // and the result is 5.
    EXPECT_EQ(ReadInstallSettingBuf(buffer, sizeof buffer, kArea | 3, "Tuner", "both", ""), 5u);
    EXPECT_STREQ(buffer, "from-");
    EXPECT_EQ(ReadInstallSettingBuf(nullptr, 6, kArea | 3, "Tuner", "both", ""), 0u);
    // "\xC3\x84\xC3\x96\xC3\x9C" is three two-byte characters: the third does not fit.
    EXPECT_EQ(ReadInstallSettingBuf(buffer, sizeof buffer, kArea | 3, "Tuner", "none", "\xC3\x84\xC3\x96\xC3\x9C"), 4u);
    // Five bytes are free, but cutting there would leave half of the third character, so the text
    // stops after four bytes.
    EXPECT_STREQ(buffer, "\xC3\x84\xC3\x96");

    const uint8_t data[] = {1, 2, 3, 4};
    ASSERT_EQ(WriteInstallSettingBinary(kArea | 3, "Tuner", "bin", data, 4), S_OK);
    uint8_t back[4] = {};
    // The size goes in as the room in the buffer, so it has to be set before the call.
    int size = 4;
    ASSERT_EQ(ReadInstallSettingBinary(kArea | 3, "Tuner", "bin", back, &size), S_OK);
    EXPECT_EQ(std::memcmp(back, data, 4), 0);
}

TEST_F(ProgramFolders, InstallationSettingsGoThroughALiveCopyOfTheFile)
{
    constexpr uint32_t kKind = (0x03u << 16) | 3;
    const std::string installation = GetInstallationIniPath(kKind);
    // Holding this pointer keeps the copy alive; the settings functions must then work on it and
    // not go past it to the file.
    CQZIniFilePtr held = GetSharedIniFile(installation.c_str());
    ASSERT_TRUE(held);
    // A change in the copy, not yet on disk, is what the setting reads.
    ASSERT_TRUE(held->SetString("Tuner", "channel", "7"));
    EXPECT_EQ(ReadInstallSetting(kKind, "Tuner", "channel", ""), "7");
    // A written setting is in the copy at once and on disk.
    EXPECT_TRUE(WriteInstallSetting(kKind, "Tuner", "band", "UHF"));
    EXPECT_EQ(held->GetStringText("Tuner", "band", ""), "UHF");
    EXPECT_EQ(plat::ProfileGetString(installation, "Tuner", "band", ""), "UHF");
    // Writing the band saves the whole copy, so the channel change that was still waiting reaches
    // the disk with it.
    EXPECT_EQ(plat::ProfileGetString(installation, "Tuner", "channel", ""), "7");
    // The copy going later writes back nothing that undoes the setting.
    held.reset();
    // By now the copy has been released and anything due has been written back, so the file read
    // next is in its final state.
    ClearSharedIniFiles();
    EXPECT_EQ(plat::ProfileGetString(installation, "Tuner", "band", ""), "UHF");
}

TEST_F(ProgramFolders, InstallationSettingsInTheProgramsOwnFileAndByArea)
{
    // Bit 4 selects the program's own user INI file instead of an area's file, and 2 is again the
    // installation layer.
    constexpr uint32_t kOwn = 4 | 2;
    EXPECT_EQ(GetInstallationIniPath(kOwn), Manager().GetUserIniPath());
    EXPECT_TRUE(WriteInstallSetting(kOwn, "Install", "Key", "in-memory"));
    // The write has to arrive in the copy the manager holds open; a change made only on disk would
    // be missed by readers of that copy.
    EXPECT_EQ(Manager().GetUserIni()->GetStringText("Install", "Key", ""), "in-memory");
    EXPECT_EQ(ReadInstallSetting(kOwn, "Install", "Key", ""), "in-memory");

    // The shift binds tighter than the '|', so this is area 0x0B with both layers. Each area has
    // its own folder, file names and defaults file.
    EXPECT_EQ(GetInstallationIniPath(0x0Bu << 16 | 3), ConfigHome() + "/Tovek/Common/EPG/installation.ini");
    // Asking for the path also leaves the file in place, along with the folders above it.
    EXPECT_TRUE(Exists(ConfigHome() + "/Tovek/Common/EPG/installation.ini"));
    EXPECT_EQ(GetInstallCfgPath(0x0Bu << 16 | 3), ProgramFolder() + "bitmaps/default/surface.ini");
    EXPECT_EQ(GetInstallationIniPath(0x0Eu << 16 | 3), Manager().GetUserConfigFolder() + "DovuzIrizaz/devicemanager.dat");
    // No layer bits are set here: the folder and the defaults path follow from the area alone.
    EXPECT_EQ(GetInstallFolder(0x20u << 16), DataHome() + "/Tovek Shared/EPG/");
    EXPECT_EQ(GetInstallCfgPath(0x20u << 16), DataHome() + "/Tovek Shared/EPG/channelidentify.ini");
    EXPECT_EQ(GetInstallFolder(0x10u << 16), Manager().GetUserConfigFolder() + "EPG/");
    // An area without a folder of its own gives the program folder.
    EXPECT_EQ(GetInstallFolder(0x77u << 16), ProgramFolder());
    // An empty path means there is no installation file to use, so callers have to check for it
    // before opening anything.
    EXPECT_EQ(GetInstallationIniPath(0x77u << 16 | 1), "");
}

}  // namespace
