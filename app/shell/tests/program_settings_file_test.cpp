#include "app/shell/program_settings_file.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/config/tests/config_manager_test_support.h"

namespace {

class ProgramSettingsFile : public config_test::ConfigEnvironment {
protected:
    ProgramSettingsFile() { SetProgramSettingsDefaults(defaults, false); }

    // The settings file as a start finds it on disk.
    void WriteIni(const std::string& text) {
        const std::string path = config.manager.GetUserIniPath();
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
        config.manager.Reset();  // the next read loads the file afresh
    }
    // What the file on disk holds after the save and the flush.
    std::string OnDisk(const char* section, const char* key) {
        EXPECT_TRUE(file.SaveIni());
        return plat::ProfileGetString(config.manager.GetUserIniPath(), section, key, "<none>");
    }

    config_test::OwnConfigManager config;
    CProgramIniAppServices file;
    ProgramSettings defaults{};
};

TEST_F(ProgramSettingsFile, AnEmptyFileGivesTheDefaultsAndOnlyTheAlwaysWrittenKeysAreSaved) {
    WriteIni("");
    ProgramSettings settings = defaults;
    EXPECT_EQ(LoadProgramSettingsTable(file, settings), 0);
    EXPECT_EQ(settings.TrackNumber, defaults.TrackNumber);
    EXPECT_DOUBLE_EQ(settings.FrameRate, defaults.FrameRate);
    EXPECT_EQ(settings.Flags3, defaults.Flags3 | 0x02A00F90);
    const ProgramSettings snapshot = settings;

    // Below the running state nothing at all is written.
    EXPECT_EQ(SaveProgramSettingsTable(file, settings, snapshot, 2).written, 0);
    EXPECT_EQ(OnDisk("Factors", "Flags3"), "<none>");

    const SettingsSaveResult saved = SaveProgramSettingsTable(file, settings, snapshot, kApplicationStateRunning);
    size_t always = 0;
    for (const ProgramSettingKey& k : ProgramSettingKeys()) always += k.save == SettingSave::Always;
    // With them the lists: sixteen recent folder entries and the news feed's count.
    EXPECT_EQ(saved.written, static_cast<int>(always) + 16 + 1);
    EXPECT_EQ(OnDisk("Project", "TrackNumber"), "<none>");  // unchanged: not written
    EXPECT_EQ(OnDisk("Special", "RecordDevice"), std::to_string(defaults.RecordDevice));
    EXPECT_EQ(OnDisk("Factors", "Flags3"), std::to_string(settings.Flags3 & 0x07FC3000));
}

TEST_F(ProgramSettingsFile, ChangedValuesAreWrittenAndReadBack) {
    WriteIni("");
    ProgramSettings settings = defaults;
    LoadProgramSettingsTable(file, settings);
    const ProgramSettings snapshot = settings;
    settings.TrackNumber = 7;
    settings.FrameRate = 29.97002997;
    settings.ProjectPath = "/home/u/Filme/";
    SaveProgramSettingsTable(file, settings, snapshot, kApplicationStateRunning);
    ASSERT_TRUE(file.SaveIni());

    config.manager.Reset();
    ProgramSettings again = defaults;
    LoadProgramSettingsTable(file, again);
    EXPECT_EQ(again.TrackNumber, 7);
    EXPECT_NEAR(again.FrameRate, 29.97002997, 1e-12);
    EXPECT_EQ(again.ProjectPath, "/home/u/Filme/");
    EXPECT_EQ(again.ResX, defaults.ResX);
}

TEST_F(ProgramSettingsFile, FileValuesWithinTheirRules) {
    const std::string longPath(300, 'p');
    WriteIni("[Factors]\nFlags3=-1\n[Project]\nTrackNumber=abc\nResX=99999999999\nFrameRate=nan\nAspectRatio=1.5\n"
             "Path=" + longPath + "\n[Special]\nRecordDevice=  4\n");
    ProgramSettings settings = defaults;
    settings.Flags3 = 0;
    settings.ProjectPath = "/kept/";
    EXPECT_EQ(LoadProgramSettingsTable(file, settings), 1);  // the long path
    // Only the file's bits of Flags3 come from it; the forced bits are set.
    EXPECT_EQ(static_cast<uint32_t>(settings.Flags3), 0x07FC3000u | 0x02A00F90u);
    EXPECT_EQ(settings.TrackNumber, defaults.TrackNumber);  // no number: the default
    EXPECT_EQ(settings.ResX, defaults.ResX);                // out of range: the default
    EXPECT_DOUBLE_EQ(settings.FrameRate, defaults.FrameRate);
    EXPECT_DOUBLE_EQ(settings.AspectRatio, 1.5);
    EXPECT_EQ(settings.RecordDevice, 4);
    EXPECT_EQ(settings.ProjectPath, "/kept/");  // refused, not cut

    // A text over its limit is not written either, and says so.
    const ProgramSettings snapshot = settings;
    settings.ProjectPath = std::string(260, 'q');
    EXPECT_EQ(SaveProgramSettingsTable(file, settings, snapshot, kApplicationStateRunning).refused, 1);
    EXPECT_EQ(OnDisk("Project", "Path"), longPath);
}

}  // namespace
