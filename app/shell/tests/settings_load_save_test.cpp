/*
 * Runs the loading and saving of the program's settings against a settings file that each test
 * writes itself. Load puts the text on disk, drops what the manager holds, and reads the values
 * over the defaults; it keeps the snapshot and the start font that a later Save compares with.
 * Tests change the settings or font members in between and look at the result through OnDisk,
 * which flushes first and then reads the file past the services object. A test must therefore call
 * Load before Save, and change the members, not the copy that Load returns.
 */
#include "app/shell/settings_load_save.h"

#include "app/shell/explorer_settings_services.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/config/tests/config_manager_test_support.h"
#include "model/arrangement/sample_base.h"

namespace {

class SettingsLoadSave : public config_test::ConfigEnvironment {
protected:
    SettingsLoadSave() {
        SetProgramSettingsDefaults(defaults, false);
        InitProgramFontRecord(fontDefaults, "Liberation Sans", 5);
    }

    // The file is replaced behind the manager's back, so the Reset is what makes the next read see
    // the new text and not values loaded earlier.
    void WriteIni(const std::string& text) {
        const std::string path = config.manager.GetUserIniPath();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        config.manager.Reset();
    }
    // Reads the file without flushing: values still held by the services show up only after
    // SaveIni or OnDisk has run.
    std::string FileBytes() {
        std::ifstream in(config.manager.GetUserIniPath(), std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    std::string OnDisk(const char* section, const char* key) {
        EXPECT_TRUE(file.SaveIni());
        return plat::ProfileGetString(config.manager.GetUserIniPath(), section, key, "<none>");
    }
    // Settings start from the defaults on each call, so nothing carries over from an earlier Load
    // in the same test. The font copy is taken after the load because Save writes font fields by
    // their difference from it.
    ProgramSettings Load(const std::string& ini, SettingsDevices devices = {}) {
        WriteIni(ini);
        settings = defaults;
        snapshot = LoadProgramSettings(file, "Font", font, fontDefaults, settings, devices);
        fontAtStart = font;
        return settings;
    }
    // The state decides whether anything is written: 1 stands for a start-up still under way, the
    // default for the running program.
    SettingsSaveResult Save(int state = kApplicationStateRunning) {
        return SaveProgramSettings(file, "Font", font, fontAtStart, settings, snapshot, {.applicationState = state});
    }
    // The integer of the table's entry for section and key.
    static int32_t Value(const ProgramSettings& s, const char* section, const char* key) {
        // An unknown key fails the test here; an entry that is no integer gives INT32_MIN, which
        // none of the expected values equals.
        const ProgramSettingKey* k = FindProgramSettingKey(section, key);
        EXPECT_NE(k, nullptr) << key;
        return k != nullptr && k->IsInt() ? *k->Int(s) : INT32_MIN;
    }

    config_test::OwnConfigManager config;
    CProgramIniAppServices file;
    ProgramSettings defaults{}, settings{}, snapshot{};
    ProgramFontRecord font{}, fontAtStart{}, fontDefaults{};
};

TEST_F(SettingsLoadSave, AnEmptyFileGivesTheBuiltInValuesWithTheirFixedBits) {
    const ProgramSettings s = Load("");
    struct Case {
        const char* section;
        const char* key;
        uint32_t expected;
    };
    const Case cases[] = {
        {"Factors", "Flags", 0x03400B83u},  // bit 3 cleared, 0x00400A00 set
        {"Factors", "Flags2", 0x80C85148u},  // no DirectSound, 16-bit output, 0x00C00000 set
        {"Factors", "Flags3", 0x02A00F90u},
        {"Factors", "Flags4", 0x0A60u},
        {"system", "maxMRU", 8u},
        {"Mixer", "MixerWindowLeft", 353u},
        {"Mixer", "MixerWindowTop", 130u},
        {"Video Settings", "AntiCroppingPercentLeft", 10u},  // a 0 is the built-in 10 %
        {"Video Settings", "Realtime Precision", 1u},
        {"Sync", "MMC_InputID", 127u},
        {"vovev", "getlasttrakoid", 34663u},
        {"Factors", "TransportWindowBottom", 200u},
    };
    // Compared unsigned because Flags2 has its top bit set: 0x80C85148 is a negative number in the
    // int32_t that holds it.
    for (const Case& c : cases) EXPECT_EQ(static_cast<uint32_t>(Value(s, c.section, c.key)), c.expected) << c.key;
    EXPECT_EQ(s.LastMouseMode, s.MouseMode);
    EXPECT_EQ(s.FixedPairs[4], 65621);
    EXPECT_TRUE(s.RecentFileDialogFolders.empty());
    // The font starts from its defaults, whatever the file holds.
    EXPECT_EQ(std::memcmp(&font, &fontDefaults, sizeof font), 0);
    EXPECT_STREQ(font.faceName, "Liberation Sans");
    EXPECT_EQ(font.height, 13);
    EXPECT_EQ(font.pitchAndFamily, 34);
}

TEST_F(SettingsLoadSave, StoredValuesAreHeldToTheirRules) {
    struct Case {
        const char* line;  // "[section]\nkey=value"
        const char* section;
        const char* key;
        int32_t expected;
    };
    // Each row shows one rule. A maxMRU of 40 is cut to 16, not sent back to the built-in 8, while
    // 15 passes. Flags3=-1 offers every bit: the mask 0x07FC3000 lets its own through and
    // 0x02A00F90 is forced on, giving 0x07FC3F90. Flags=8 holds just bit 3, which is cleared, so
    // the forced 0x00400A00 is left. Where the old and the new name are both present, the new one
    // wins: 50, not 400.
    const Case cases[] = {
        {"[system]\nmaxMRU=40", "system", "maxMRU", 16},
        {"[system]\nmaxMRU=15", "system", "maxMRU", 15},
        {"[Video Settings]\nAntiCroppingPercentLeft=0", "Video Settings", "AntiCroppingPercentLeft", 10},
        {"[Video Settings]\nAntiCroppingPercentTop=5", "Video Settings", "AntiCroppingPercentTop", 5},
        {"[Video Settings]\nRealtime Precision=131073", "Video Settings", "Realtime Precision", 1},  // 0x20001
        {"[Factors]\nFlags3=0", "Factors", "Flags3", 0x02A00F90},
        {"[Factors]\nFlags3=-1", "Factors", "Flags3", 0x07FC3000 | 0x02A00F90},
        {"[Factors]\nFlags=8", "Factors", "Flags", 0x00400A00},
        {"[Factors]\nFlags2=8192", "Factors", "Flags2", 0x00C04000},  // bit 13 cleared
        {"[Audio Export]\nAudioExportMP3Bitrate=192", "Audio Export", "AudioExportMP3Bitrate", 192},
        {"[Mixer]\nLeftPos=400", "Mixer", "MixerWindowLeft", 400},  // the old name, read once
        {"[Mixer]\nLeftPos=400\nMixerWindowLeft=50", "Mixer", "MixerWindowLeft", 50},
        {"[VideoCapture]\nHeight=90", "VideoCache", "Height", 90},
        {"[Project]\nAutoSaveInterval=abc", "Project", "AutoSaveInterval", 10},
    };
    // Load rewrites the whole file for each row, so one row's keys cannot influence the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(Value(Load(c.line), c.section, c.key), c.expected);
    }
}

TEST_F(SettingsLoadSave, DevicesThatAreGoneFallBackToTheFirst) {
    // The sample base has to exist before Load, because the number of wave outputs that PlayDevice
    // is checked against is taken from it.
    ASSERT_TRUE(CreateSampleBase());
    GetSampleBase()->sb_WaveOutDevices = 2;
    // With two wave outputs the valid indexes are 0 and 1, so 5 falls back to 0. SyncMidiIn=65537
    // is 0x10001; its low word 1 is past the single input, and the whole value becomes 0, high
    // word included.
    ProgramSettings s = Load("[Special]\nPlayDevice=5\n[Sync]\nSyncMidiIn=65537\nSyncSMPTEIn=1\nSyncMidiOut=3\nSyncSMPTEOut=1\n",
                             {.midiInputs = 1, .midiOutputs = 2});
    EXPECT_EQ(s.PlayDevice, 0);
    EXPECT_EQ(s.SyncMidiIn, 0);   // low word 1, one input
    EXPECT_EQ(s.SyncSMPTEIn, 0);
    EXPECT_EQ(s.SyncMidiOut, 0);  // 3 of two outputs
    EXPECT_EQ(s.SyncSMPTEOut, 1);
    // Index 1 is the last valid one of two and is kept.
    s = Load("[Special]\nPlayDevice=1\n");
    EXPECT_EQ(s.PlayDevice, 1);
    // The program's names come from the installation settings, the application's name by default.
    EXPECT_STREQ(GetSampleBase()->sb_ProgramTextShort, "vidcraft");
    // The sample base is global, so it is released here to keep its device count out of other
    // tests.
    ReleaseSampleBase();
}

TEST_F(SettingsLoadSave, RecentFoldersEndAtTheFirstEmptyEntryAndKeepTheirLineBreaks) {
    // Entry 3 is empty and ends the list, so /e/ in entry 4 is not read. A tab in the file stands
    // for a line break in memory, since a line break would end the ini line.
    ProgramSettings s = Load("[Paths]\nFormatFileDialog_RecentDir0=/a/\nFormatFileDialog_RecentDir1=/b\tc/\n"
                             "FormatFileDialog_RecentDir2=/d/\nFormatFileDialog_RecentDir3=\nFormatFileDialog_RecentDir4=/e/\n");
    ASSERT_EQ(s.RecentFileDialogFolders.size(), 3u);
    EXPECT_EQ(s.RecentFileDialogFolders[1], "/b\nc/");

    // The new list is shorter than the stored one. Entry 1 must be overwritten with an empty text,
    // or the old /b folder would come back at the next load.
    settings.RecentFileDialogFolders = {"/x\ny/"};
    Save();
    EXPECT_EQ(OnDisk("Paths", "FormatFileDialog_RecentDir0"), "/x\ty/");
    EXPECT_EQ(OnDisk("Paths", "FormatFileDialog_RecentDir1"), "");
    config.manager.Reset();
    // FileBytes is evaluated before Load truncates the file, and the OnDisk calls above have
    // already flushed the saved list.
    EXPECT_EQ(Load(FileBytes()).RecentFileDialogFolders, std::vector<std::string>{"/x\ny/"});
}

TEST_F(SettingsLoadSave, NewsFeedPairsSkipWhatIsNoPair) {
    // Item_1 has one number and Item_2 a number beyond 32 bits; both are dropped without ending
    // the list, so Item_3 still follows. Blanks around its numbers do no harm.
    const ProgramSettings s = Load("[NewsFeedControl]\nItemCount=4\nItem_0=1,2\nItem_1=3\nItem_2=99999999999,1\nItem_3= -4, 5\n");
    const std::vector<std::pair<int32_t, int32_t>> expected{{1, 2}, {-4, 5}};
    EXPECT_EQ(s.NewsFeedItems, expected);
    // The count is no proof of items: two billion announced and none stored gives an empty list.
    EXPECT_TRUE(Load("[NewsFeedControl]\nItemCount=2000000000\n").NewsFeedItems.empty());
}

TEST_F(SettingsLoadSave, OnlyChangedValuesAndTheAlwaysWrittenKeysOverwriteOtherWriters) {
    Load("[Project]\nTrackNumber=4\nResX=640\n[system]\nBasicSetting=3\n[Special]\nAlwaysSnapToFrames=0\n");
    // Read and written straight back: the file holds it before any save.
    EXPECT_EQ(OnDisk("Special", "AlwaysSnapToFrames"), "0");
    // Another writer changes three keys during the run; the program changes one of them.
    file.WriteIniInt("Project", "TrackNumber", 9, nullptr);
    file.WriteIniInt("Project", "ResX", 1024, nullptr);
    file.WriteIniInt("system", "BasicSetting", 5, nullptr);
    settings.ResX = 1280;
    settings.UseCustomSettings = 0;
    Save();
    EXPECT_EQ(OnDisk("Project", "TrackNumber"), "9");       // unchanged here: the other writer's value stays
    EXPECT_EQ(OnDisk("Project", "ResX"), "1280");           // changed here: ours
    EXPECT_EQ(OnDisk("system", "BasicSetting"), "3");       // written every time
    EXPECT_EQ(OnDisk("Project", "UseProperties"), "0");     // the older key follows
    EXPECT_EQ(OnDisk("Special", "NormalAbort"), "1");
    EXPECT_EQ(OnDisk("Project", "FrameRate"), "<none>");   // never changed: never written
}

TEST_F(SettingsLoadSave, AMovedSettingIsReadUnderItsOldNameOnlyOnce) {
    Load("[Mixer]\nLeftPos=400\n[VideoCapture]\nWidth=320\n");
    Save();  // unchanged, but now stored under the new names
    EXPECT_EQ(OnDisk("Mixer", "MixerWindowLeft"), "400");
    EXPECT_EQ(OnDisk("VideoCache", "Width"), "320");
    EXPECT_EQ(OnDisk("Mixer", "MixerWindowTop"), "<none>");  // neither name held it

    // The new name is in the file by now and is looked up first, so a later change under the old
    // name has no effect.
    file.WriteIniInt("Mixer", "LeftPos", 999, nullptr);
    ASSERT_TRUE(file.SaveIni());
    EXPECT_EQ(Load(FileBytes()).MixerWindowLeft, 400);
}

TEST_F(SettingsLoadSave, NothingIsWrittenBeforeStartUpCompleted) {
    Load("[Project]\nTrackNumber=4\n");
    // Loading can itself write keys back. Flushing them before the bytes are taken keeps them out
    // of the comparison below.
    ASSERT_TRUE(file.SaveIni());
    const std::string before = FileBytes();
    settings.TrackNumber = 7;
    font.height = 20;
    // Both a setting and the font differ from their start copies here, so the state alone holds
    // the save back.
    EXPECT_EQ(Save(1).written, 0);
    ASSERT_TRUE(file.SaveIni());
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(SettingsLoadSave, TheFontIsWrittenWhereItDiffersFromTheStartRecord) {
    Load("");
    font.weight = 700;
    Save();
    EXPECT_EQ(OnDisk("Font", "Weight"), "700");
    EXPECT_EQ(OnDisk("Font", "Height"), "<none>");  // as at the start
    EXPECT_EQ(OnDisk("Font", "FaceName"), "<none>");
    EXPECT_EQ(fontAtStart.weight, 700);  // the start copy follows the saved record

    // A height of 0 writes only the height.
    font.height = 0;
    font.italic = 1;
    Save();
    EXPECT_EQ(OnDisk("Font", "Height"), "0");
    EXPECT_EQ(OnDisk("Font", "Italic"), "<none>");

    // A face name of 32 characters is refused, not shortened: the call returns false and the name
    // stays empty.
    ProgramFontRecord record{};
    EXPECT_FALSE(InitProgramFontRecord(record, std::string(32, 'f'), 0));
    EXPECT_STREQ(record.faceName, "");
}

TEST_F(SettingsLoadSave, NormalAbortTellsWhetherTheLastRunEnded) {
    Load("");
    EXPECT_EQ(ReadNormalAbort(file), -1);  // a first start
    ASSERT_TRUE(WriteNormalAbort(file, 0));
    EXPECT_EQ(OnDisk("Special", "NormalAbort"), "0");
    // A save in the running state stores 1 over the 0 written above, which is how the next start
    // knows that the run ended normally.
    Save();
    EXPECT_EQ(ReadNormalAbort(file), 1);
    // The main preview window's existence is kept in the top bit of the option word.
    SaveProgramSettings(file, "Font", font, fontAtStart, settings, snapshot,
                        {.applicationState = kApplicationStateRunning, .mainGraphicsWindow = true});
    // Read through a 64-bit number, so the word is understood whether the file holds it as a
    // negative number or as an unsigned one above the int range.
    EXPECT_EQ(static_cast<uint32_t>(std::stoll(OnDisk("Factors", "Flags"))) & 0x80000000u, 0x80000000u);
}

// Notes each call with its tab and section in one list, so that the order of loads and saves can
// be checked as well as their number.
class ExplorerTabs final : public IExplorerSettingsServices {
public:
    void LoadExplorerTabSettings(int tab, const std::string& section) override {
        calls.push_back("load " + std::to_string(tab) + " " + section);
    }
    void SaveExplorerTabSettings(int tab, const std::string& section) override {
        calls.push_back("save " + std::to_string(tab) + " " + section);
    }
    std::vector<std::string> calls;
};

TEST_F(SettingsLoadSave, TheExplorersTabsLoadAndSaveInTheirOwnSections) {
    ExplorerTabs tabs;
    SetExplorerSettingsServices(&tabs);
    Load("");
    Save();
    Save(1);  // before start-up completed: not even the tabs
    // Unregistered before the first ASSERT, which may leave the test early while the services
    // still point at the local object.
    SetExplorerSettingsServices(nullptr);
    // Five loads and five saves; the Save(1) adds none.
    ASSERT_EQ(tabs.calls.size(), 10u);
    EXPECT_EQ(tabs.calls.front(), "load 0 ExplorerV3_Tab0");
    EXPECT_EQ(tabs.calls[4], "load 4 ExplorerV3_Tab4");
    EXPECT_EQ(tabs.calls.back(), "save 4 ExplorerV3_Tab4");
}

}  // namespace
