/*
 * Checks the table that links a section and key to a field of the settings record, and the default
 * values put into that record. The lookup tests fill a record with defaults, find a row by name
 * and read the field through the row's own accessor, so a row pointing at the wrong field shows up
 * as a wrong value. Walking the whole table then checks that each row is well formed and is the
 * one its own name finds.
 */
#include <gtest/gtest.h>

#include "model/records/program_settings.h"

namespace {

TEST(ProgramSettingKeys, EveryKeyOfTheTableFindsItsField) {
    ProgramSettings s{};
    SetProgramSettingsDefaults(s, false);
    struct Case {
        const char* section;
        const char* key;
        double value;
    };
    const Case cases[] = {
        {"Factors", "StudioBuffer", 16384},   {"Factors", "MaxWaveLen", 2097152},
        {"special", "alwayssnaptoframes", 1}, {"Record", "Samplingrate", 2},
        {"Colors", "TimeWindowFlags", 18},    {"Video Settings", "PreviewTransitions", 1},
        {"Video", "DynamicFrameCacheSize", 2}, {"Project", "TrackNumber", 3},
        {"Project", "FrameRate", 25.0},       {"Project", "AspectRatio", 1.3333333333},
        {"system", "maxMRU", 8},              {"Mixer", "MixerWindowLeft", 353},
        {"Factors", "Flags6", 0x004CC080},    {"Audio Export", "AudioExportMP3Bitrate", 128},
        {"Sync", "MMC_UnitID", 127},          {"Video", "ProcessWorkingSize", 0x0C000000},
    };
    for (const Case& c : cases) {
        const ProgramSettingKey* k = FindProgramSettingKey(c.section, c.key);
        ASSERT_NE(k, nullptr) << c.key;
        // A row reaches an integer through Int(), which yields a pointer into the given record,
        // and a double through a member pointer; calling Int() on a double row would have no
        // integer to point at.
        const double v = k->IsInt() ? *k->Int(s) : s.*(k->doubleField);
        EXPECT_DOUBLE_EQ(v, c.value) << c.key;
    }
    EXPECT_EQ(FindProgramSettingKey("Project", "Nope"), nullptr);
    // Every section and key is listed once.
    for (const ProgramSettingKey& k : ProgramSettingKeys()) EXPECT_EQ(FindProgramSettingKey(k.section, k.key), &k) << k.key;
    EXPECT_EQ(FindProgramSettingKey(nullptr, "TrackNumber"), nullptr);
    for (const ProgramSettingKey& k : ProgramSettingKeys()) {
        SCOPED_TRACE(k.key);
        // Exactly one field, and the reader that suits it.
        EXPECT_EQ((k.intField != nullptr) + (k.intAt != nullptr) + (k.doubleField != nullptr) + (k.textField != nullptr), 1);
        // A moved setting names both parts of its old name.
        EXPECT_EQ(k.oldSection == nullptr, k.oldKey == nullptr);
        // Comparing the two conditions as booleans ties them both ways: a double field needs the
        // Double reader, and that reader needs a double field.
        EXPECT_EQ(k.doubleField != nullptr, k.reader == SettingReader::Double);
        EXPECT_EQ(k.textField != nullptr, k.reader == SettingReader::Text);
        if (k.textField != nullptr) {
            EXPECT_GT(k.textLimit, 0u);
        }
    }
}

TEST(ProgramSettingsDefaults, AudioExportBlock) {
    ProgramSettings s{};
    SetProgramSettingsDefaults(s, false);
    const AudioExportSettings& a = s.AudioExport;
    // The two arrays are matched by position, so a field added to one needs its value at the same
    // index in the other; a failure prints that index.
    const int32_t got[] = {a.valid,     a.saveToFile,  a.sendBluetooth,       a.sendInfrared,  a.sendEmail,
                           a.sendOther, a.normalize,   a.bluetoothDevice,     a.wavChannels,   a.wavChannelsSurround,
                           a.wavSampleRate, a.mp3Channels, a.mp3ChannelsSurround, a.mp3BitRate};
    const int32_t expected[] = {1, 1, 0, 0, 0, 0, 1, -1, 2, 6, 44100, 2, 6, 128};
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(got[i], expected[i]) << i;
}

}  // namespace
