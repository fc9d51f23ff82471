#include "app/shell/program_settings_file.h"

#include <string>

#include "core/log/logger.h"

namespace {

int ReadInt(CProgramIniAppServices& file, const ProgramSettingKey& k, int def) {
    return k.reader == SettingReader::Number ? file.GetIniNumber(k.section, k.key, def)
                                             : file.GetIniInt(k.section, k.key, def);
}

int32_t Masked(int32_t value, uint32_t mask) { return static_cast<int32_t>(static_cast<uint32_t>(value) & mask); }

}  // namespace

int LoadProgramSettingsTable(CProgramIniAppServices& file, ProgramSettings& settings) {
    int refused = 0;
    for (const ProgramSettingKey& k : ProgramSettingKeys()) {
        if (k.intField != nullptr) {
            int32_t& field = settings.*k.intField;
            const uint32_t current = static_cast<uint32_t>(field);
            const uint32_t read = static_cast<uint32_t>(ReadInt(file, k, Masked(field, k.fileMask)));
            field = static_cast<int32_t>((current & ~k.fileMask) | (read & k.fileMask) | k.forcedBits);
        } else if (k.doubleField != nullptr) {
            settings.*k.doubleField = file.GetIniDouble(k.section, k.key, settings.*k.doubleField);
        } else if (k.textField != nullptr) {
            std::string& field = settings.*k.textField;
            const std::string text = file.GetIniText(k.section, k.key, field);
            if (text.size() > k.textLimit) {
                TraceLine("Settings: %s/%s is longer than %zu characters and is not taken\n", k.section, k.key,
                          k.textLimit);
                ++refused;
                continue;
            }
            field = text;
        }
    }
    return refused;
}

SettingsSaveResult SaveProgramSettingsTable(CProgramIniAppServices& file, const ProgramSettings& settings,
                                            const ProgramSettings& snapshot, int applicationState) {
    SettingsSaveResult result;
    if (applicationState != kApplicationStateRunning) return result;
    for (const ProgramSettingKey& k : ProgramSettingKeys()) {
        const bool always = k.save == SettingSave::Always;
        if (k.intField != nullptr) {
            const int value = Masked(settings.*k.intField, k.fileMask);
            const int old = Masked(snapshot.*k.intField, k.fileMask);
            if (!always && value == old) continue;
            file.WriteIniInt(k.section, k.key, value, nullptr);
        } else if (k.doubleField != nullptr) {
            const double value = settings.*k.doubleField;
            if (!always && value == snapshot.*k.doubleField) continue;
            file.WriteIniDouble(k.section, k.key, value, nullptr);
        } else if (k.textField != nullptr) {
            const std::string& value = settings.*k.textField;
            if (!always && value == snapshot.*k.textField) continue;
            if (value.size() > k.textLimit) {
                TraceLine("Settings: %s/%s is longer than %zu characters and is not written\n", k.section, k.key,
                          k.textLimit);
                ++result.refused;
                continue;
            }
            file.WriteIniText(k.section, k.key, value, nullptr);
        }
        ++result.written;
    }
    return result;
}
