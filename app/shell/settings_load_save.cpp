#include "app/shell/settings_load_save.h"

#include <cstring>

#include "app/shell/explorer_settings_services.h"
#include "core/config/program_folders.h"
#include "core/log/logger.h"
#include "model/arrangement/sample_base.h"
#include "model/records/effect_parameter_table.h"

namespace {

constexpr const char* kSpecial = "Special";
constexpr const char* kNormalAbort = "NormalAbort";
// The installation settings' kind the program's names are read with.
constexpr uint32_t kProgramTextKind = 0x70009;
constexpr const char* kApplicationName = "vidcraft";

// One of the program's names into its field of the root record; a text that
// does not fit keeps the application's name.
void ReadProgramText(char (&field)[kProgramTextLength], const char* section, const char* key) {
    std::string text = ReadInstallSetting(kProgramTextKind, section, key, kApplicationName);
    if (text.size() >= sizeof field) {
        TraceLine("Settings: %s/%s is longer than %zu characters and is not taken\n", section, key, sizeof field - 1);
        text = kApplicationName;
    }
    std::memcpy(field, text.c_str(), text.size() + 1);
}

void LimitDevice(int32_t& device, int count, bool lowWord) {
    const int32_t index = lowWord ? (device & 0xFFFF) : device;
    if (index >= count) device = 0;
}

template <typename T>
void WriteFontInt(CProgramIniAppServices& file, const char* section, const char* key, T value, T old) {
    const int v = value, o = old;
    file.WriteIniInt(section, key, v, &o);
}

}  // namespace

bool InitProgramFontRecord(ProgramFontRecord& font, const std::string& faceName, uint8_t quality) {
    font = ProgramFontRecord{};
    font.height = 13;
    font.weight = 400;
    font.charSet = 1;
    font.outPrecision = 1;
    font.clipPrecision = 2;
    font.quality = quality;
    font.pitchAndFamily = 34;
    if (faceName.size() >= sizeof font.faceName) return false;
    std::memcpy(font.faceName, faceName.c_str(), faceName.size() + 1);
    return true;
}

void SetDefaultSettingsRecord(ProgramSettings& settings) {
    const int32_t pairs[8] = {8275, 1, 275, 4, 65621, 1, 257, 10};
    std::memcpy(settings.FixedPairs, pairs, sizeof pairs);
}

ProgramSettings LoadProgramSettings(CProgramIniAppServices& file, const char* /*fontSection*/,
                                    ProgramFontRecord& font, const ProgramFontRecord& fontDefaults,
                                    ProgramSettings& settings, const SettingsDevices& devices, int* refused) {
    // The font always starts from its built-in values; no font key is read.
    font = fontDefaults;
    SetDefaultSettingsRecord(settings);
    if (SampleBase* root = GetSampleBase()) {
        ReadProgramText(root->sb_ProgramText, "Web", "ProgramText");
        ReadProgramText(root->sb_ProgName, "Web", "ProgName");
        ReadProgramText(root->sb_ProgramTextShort, "Web", "ProgramTextShort");
        ReadProgramText(root->sb_RegKey, "Install", "RegKey");
    }
    const int tooLong = LoadProgramSettingsTable(file, settings);
    if (refused != nullptr) *refused = tooLong;
    LimitDevice(settings.SyncMidiIn, devices.midiInputs, true);
    LimitDevice(settings.SyncSMPTEIn, devices.midiInputs, true);
    LimitDevice(settings.SyncMidiOut, devices.midiOutputs, false);
    LimitDevice(settings.SyncSMPTEOut, devices.midiOutputs, false);
    LoadExplorerTabs();
    LoadCurveColors();
    return settings;
}

SettingsSaveResult SaveProgramSettings(CProgramIniAppServices& file, const char* fontSection,
                                       const ProgramFontRecord& font, ProgramFontRecord& fontAtStart,
                                       ProgramSettings& settings, const ProgramSettings& snapshot,
                                       const SettingsSaveState& state) {
    if (state.applicationState != kApplicationStateRunning) return {};
    if (state.mainGraphicsWindow)
        settings.Flags = static_cast<int32_t>(static_cast<uint32_t>(settings.Flags) | 0x80000000u);
    else
        settings.Flags = static_cast<int32_t>(static_cast<uint32_t>(settings.Flags) & ~0x80000000u);

    if (fontSection != nullptr) {
        const ProgramFontRecord& old = fontAtStart;
        WriteFontInt(file, fontSection, "Height", font.height, old.height);
        if (font.height != 0) {
            WriteFontInt(file, fontSection, "Weight", font.weight, old.weight);
            WriteFontInt(file, fontSection, "Italic", font.italic, old.italic);
            WriteFontInt(file, fontSection, "Underline", font.underline, old.underline);
            WriteFontInt(file, fontSection, "PitchAndFamily", font.pitchAndFamily, old.pitchAndFamily);
            const std::string face(font.faceName, strnlen(font.faceName, sizeof font.faceName));
            const std::string oldFace(old.faceName, strnlen(old.faceName, sizeof old.faceName));
            file.WriteIniText(fontSection, "FaceName", face, &oldFace);
        }
        fontAtStart = font;
    }
    SettingsSaveResult result = SaveProgramSettingsTable(file, settings, snapshot, state.applicationState);
    SaveExplorerTabs();
    if (!SaveCurveColors()) TraceLine("Settings: the curve colours could not be written\n");
    WriteNormalAbort(file, 1);
    return result;
}

bool WriteNormalAbort(CProgramIniAppServices& file, int value) {
    return file.WriteIniInt(kSpecial, kNormalAbort, value, nullptr);
}

int ReadNormalAbort(CProgramIniAppServices& file) { return file.GetIniInt(kSpecial, kNormalAbort, -1); }
