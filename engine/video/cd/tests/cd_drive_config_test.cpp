/*
 * Drives the CD import's settings dialogs and the import command without a window, and checks what
 * ends up in the drive record, the drive map and the map's file. ScriptedUi takes the place of the
 * user: ImportAudioCD and CDriveDlg call it whenever a dialog would open, and it runs the dialog's
 * own handlers or answers from its script. UiScope installs it for one test. Each test that
 * touches files or message boxes creates a CdEnvironment first, so that the map is stored in a
 * temporary folder.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/video/cd/cd_drive_config.h"
#include "engine/video/cd/tests/cd_test_support.h"

namespace cd_drive_config_test {

// Runs the dialogs as a user would: the track list ends with the scripted
// codes, the drive settings press OK, the set-up file dialog answers a path.
class ScriptedUi final : public ICdImportUi {
public:
    int RunTrackList(TrackListDlg& dialog) override {
        // Keeps a copy of the record as it was when the list opened. The number of copies also
        // tells how often the list was opened.
        records.push_back(dialog.Record());
        // With no scripted code left the list ends with OK, so a test that scripts nothing sees
        // one list and then the end of the command.
        if (trackListResults.empty()) return IDOK;
        const int r = trackListResults.front();
        trackListResults.erase(trackListResults.begin());
        return r;
    }
    int RunDriveList(CDriveDlg& dialog) override {
        ++driveLists;
        dialog.OnInitDialog();
        dialog.OnOK();
        return IDOK;
    }
    // A refused entry makes OnOK return 0, which is passed on as a cancelled dialog.
    int RunDriveSettings(CConfigDlg& dialog) override { return dialog.OnOK() == IDOK ? IDOK : IDCANCEL; }
    std::string ChooseSetupFile(bool, const std::string&, const std::string&) override { return setupFile; }

    std::vector<TDriveInfo> records;
    std::vector<int> trackListResults;
    int driveLists = 0;
    std::string setupFile;
};

// Declare it after the ScriptedUi it is given: locals end in reverse order, so the global pointer
// is cleared before the object behind it goes.
struct UiScope {
    explicit UiScope(ICdImportUi* ui) { SetCdImportUi(ui); }
    ~UiScope() { SetCdImportUi(nullptr); }
};

TEST(CdConfigDialog, ValidationTable) {
    cd_test::CdEnvironment env;
    // The rows sit at the edges of the rules. Sectors of 2 and 1000 are refused and 999 passes,
    // sync counts 0 and 10 are refused and 9 passes, and a name may have 16 characters but not 17.
    // With 9 sync sectors, 18 read sectors are enough; 17 shows the message and returns IDOK, yet
    // writes nothing.
    const struct {
        const char* name;
        const char* host;
        const char* sectors;
        const char* sync;
        int result;
        int failed;
        bool written;
        bool message293;
    } cases[] = {
        {"Drive", "0", "17", "9", IDOK, 0, false, true},
        {"Drive", "0", "18", "9", IDOK, 0, true, false},
        {"Drive", "0", "2", "1", 0, 1028, false, false},
        {"Drive", "0", "1000", "1", 0, 1028, false, false},
        {"Drive", "0", "27", "10", 0, 1029, false, false},
        {"Drive", "0", "27", "0", 0, 1029, false, false},
        {"Drive", "x", "27", "3", 0, 1021, false, false},
        {"12345678901234567", "0", "27", "3", 0, 1020, false, false},
        {"1234567890123456", "0", "999", "9", IDOK, 0, true, false},
    };
    for (const auto& c : cases) {
        env.boxes.ui.shown.clear();
        TDriveInfo record;
        // These start values let the check below tell an untouched record from a written one,
        // since no written row uses 27 sectors.
        record.sectorsPerCycle = 27;
        record.syncSectors = 3;
        CConfigDlg dialog(record);
        dialog.OnInitDialog();
        dialog.name = c.name;
        dialog.hostAdapter = c.host;
        dialog.sectors = c.sectors;
        dialog.sync = c.sync;
        dialog.checkedMode = 1027;
        EXPECT_EQ(dialog.OnOK(), c.result) << c.sectors << "/" << c.sync;
        EXPECT_EQ(dialog.FailedControl(), c.failed) << c.sectors << "/" << c.sync;
        EXPECT_EQ(dialog.Written(), c.written) << c.sectors << "/" << c.sync;
        EXPECT_EQ(env.Shown("The number of read sectors must be twice the number of sync sectors!"), c.message293);
        if (c.written) {
            EXPECT_EQ(record.sectorsPerCycle, std::atoi(c.sectors));
            EXPECT_EQ(record.copyMode, kCopyModeBurst);
            EXPECT_STREQ(record.name, c.name);
        } else {
            EXPECT_EQ(record.sectorsPerCycle, 27);
            EXPECT_EQ(record.copyMode, kCopyModeNormal);
        }
    }
}

TEST(CdConfigDialog, FieldsShowTheRecord) {
    TDriveInfo record;
    record.sectorsPerCycle = 0;
    // No mode button belongs to 7, so none is checked, and a sector count of 0 is shown as 27.
    record.copyMode = 7;
    CConfigDlg dialog(record);
    dialog.OnInitDialog();
    EXPECT_EQ(dialog.sectors, "27");
    EXPECT_EQ(dialog.checkedMode, 0);
}

TEST(CdDriveList, LinesAddDeleteAndSetupFiles) {
    cd_test::CdEnvironment env;
    cd_fixture::CdImage image;
    ScriptedUi ui;
    UiScope scope(&ui);
    CMapDrive map(1);
    CDriveDlg dialog(map);
    dialog.OnInitDialog();
    ASSERT_EQ(dialog.Lines().size(), 1u);
    EXPECT_EQ(dialog.Lines()[0], "disc.cue\tDrive A:\tDisc image");
    EXPECT_EQ(dialog.selection, 0);

    // The script confirms the settings dialog at once, so the new entry keeps its default values.
    dialog.OnAdd();
    ASSERT_EQ(map.GetMaxDrives(), 2);
    const TDriveInfo* added = map.GetInfo(1);
    EXPECT_STREQ(added->name, "<New Drive>");
    EXPECT_EQ(added->sectorsPerCycle, 27);
    EXPECT_EQ(added->syncSectors, 3);
    EXPECT_EQ(added->copyMode, kCopyModeNormal);

    // The name has no extension: saving adds ".cfg", while loading further down is given the full
    // name.
    ui.setupFile = env.ConfigFolder() + "/drives";
    dialog.OnSaveSetup();
    EXPECT_TRUE(std::filesystem::exists(ui.setupFile + ".cfg"));
    // Deleting the added drive first makes the loaded file the only possible source of the second
    // entry.
    dialog.selection = 1;
    dialog.OnDelete();
    EXPECT_EQ(map.GetMaxDrives(), 1);
    ui.setupFile += ".cfg";
    dialog.OnLoadSetup();
    EXPECT_EQ(map.GetMaxDrives(), 2);
    EXPECT_EQ(dialog.Lines().size(), 2u);

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // load reads it.
    std::ofstream(env.ConfigFolder() + "/bad.cfg") << "not a map";
    ui.setupFile = env.ConfigFolder() + "/bad.cfg";
    dialog.OnLoadSetup();
    EXPECT_TRUE(env.Shown("Error while reading data!"));
    // A failed load leaves the map as it was, still with both drives.
    EXPECT_EQ(map.GetMaxDrives(), 2);
    // Reset goes back to the detected drives, here only the disc image.
    dialog.OnReset();
    EXPECT_EQ(map.GetMaxDrives(), 1);

}

TEST(CdImportCommand, OpensTheTrackListAndStoresTheMap) {
    cd_test::CdEnvironment env;
    cd_fixture::CdImage image;
    ScriptedUi ui;
    UiScope scope(&ui);
    // The first answer asks for the drive options, after which the command opens the track list
    // again; the second answer ends it. That gives two records and one drive list.
    ui.trackListResults = {kCdDriveOptionsCommand, IDOK};
    ImportAudioCD();
    ASSERT_EQ(ui.records.size(), 2u);
    EXPECT_EQ(ui.driveLists, 1);
    EXPECT_EQ(ui.records[0].copyMode, kCopyModeSectorSync);
    EXPECT_EQ(ui.records[0].sectorsPerCycle, 27);
    EXPECT_EQ(GetCdDriveMapFileName(), env.ConfigFolder() + "/Tovek/vidcraft/CDImport.cfg");
    // Starts with an empty map, so the one drive counted below must have come from the file.
    CMapDrive stored(0);
    ASSERT_NE(stored.Read(GetCdDriveMapFileName().c_str()), 0);
    EXPECT_EQ(stored.GetMaxDrives(), 1);
    EXPECT_EQ(PrepareAspi(), 1);
}

TEST(CdImportCommand, DamagedOrEmptyMapsAreReplacedByDetectedDrives) {
    // The length 12 is given because the text contains zero bytes, at which a plain C string would
    // end.
    for (const std::string& bytes : {std::string("VCDM\x01\0\0\0\xFF\xFF\xFF\x0F", 12), std::string("VCDM\x01\0\0\0\0\0\0\0", 12)}) {
        cd_test::CdEnvironment env;
        cd_fixture::CdImage image;
        ScriptedUi ui;
        UiScope scope(&ui);
        // An output stream does not create missing folders, so they must exist before the map file
        // is planted.
        std::filesystem::create_directories(env.ConfigFolder() + "/Tovek/vidcraft");
        std::ofstream(GetCdDriveMapFileName(), std::ios::binary) << bytes;
        ImportAudioCD();
        ASSERT_EQ(ui.records.size(), 1u);
        EXPECT_STREQ(ui.records[0].name, "disc.cue");
        CMapDrive stored(0);
        EXPECT_NE(stored.Read(GetCdDriveMapFileName().c_str()), 0);
        EXPECT_EQ(stored.GetMaxDrives(), 1);
        // The replacement happens silently: the user gets no message about the old file.
        EXPECT_TRUE(env.boxes.ui.shown.empty());
    }
}

TEST(CdImportCommand, WithoutADriveTheUserHearsOfItAfterOneMoreDetection) {
    cd_test::CdEnvironment env;
    int scans = 0;
    // The detector holds a reference to the local counter, so it is removed right after the
    // import.
    SetCdDeviceDetector([&scans] {
        ++scans;
        return std::vector<std::string>{};
    });
    ScriptedUi ui;
    UiScope scope(&ui);
    ImportAudioCD();
    SetCdDeviceDetector(nullptr);
    EXPECT_TRUE(ui.records.empty());
    // One scan comes with the first attempt and one with the repeat, and only then is the message
    // shown.
    EXPECT_EQ(scans, 2);
    EXPECT_TRUE(env.Shown("Your CD Drive is not supported !"));
}

}  // namespace cd_drive_config_test
