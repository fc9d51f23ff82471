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
    };
    for (const Case& c : cases) {
        const ProgramSettingKey* k = FindProgramSettingKey(c.section, c.key);
        ASSERT_NE(k, nullptr) << c.key;
        const double v = k->intField ? s.*(k->intField) : s.*(k->doubleField);
        EXPECT_DOUBLE_EQ(v, c.value) << c.key;
    }
    EXPECT_EQ(FindProgramSettingKey("Project", "Nope"), nullptr);
    EXPECT_EQ(FindProgramSettingKey(nullptr, "TrackNumber"), nullptr);
    for (const ProgramSettingKey& k : ProgramSettingKeys()) {
        SCOPED_TRACE(k.key);
        // Exactly one field, and the reader that suits it.
        EXPECT_EQ((k.intField != nullptr) + (k.doubleField != nullptr) + (k.textField != nullptr), 1);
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
    const int32_t got[] = {a.valid,     a.saveToFile,  a.sendBluetooth,       a.sendInfrared,  a.sendEmail,
                           a.sendOther, a.normalize,   a.bluetoothDevice,     a.wavChannels,   a.wavChannelsSurround,
                           a.wavSampleRate, a.mp3Channels, a.mp3ChannelsSurround, a.mp3BitRate};
    const int32_t expected[] = {1, 1, 0, 0, 0, 0, 1, -1, 2, 6, 44100, 2, 6, 128};
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(got[i], expected[i]) << i;
}

}  // namespace
