/*
 * Moves the program's settings between a ProgramSettings object and the settings file, driven by
 * one table of keys that load and save both walk. Each entry selects an integer, double or text
 * field; an integer passes through a bit mask, so a key may cover only part of its field. Save
 * compares with a snapshot from the caller and writes what differs, plus entries marked as always
 * saved or still stored under an old name. The recent folders and news items lie outside the
 * table: they are read after it and written in full on each save.
 */
#include "app/shell/program_settings_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "core/log/logger.h"
#include "model/arrangement/sample_base.h"

namespace {

// Given as the default to tell an absent key from one stored empty; the leading control character
// keeps it apart from ordinary text.
constexpr const char* kMissing = "\x01<missing>";
constexpr const char* kPathsSection = "Paths";
constexpr const char* kNewsFeedSection = "NewsFeedControl";
constexpr int kRecentFolderKeys = 16;

int ReadInt(CProgramIniAppServices& file, SettingReader reader, const char* section, const char* key, int def) {
    return reader == SettingReader::Number ? file.GetIniNumber(section, key, def) : file.GetIniInt(section, key, def);
}

int32_t Masked(int32_t value, uint32_t mask) { return static_cast<int32_t>(static_cast<uint32_t>(value) & mask); }

bool HasKey(CProgramIniAppServices& file, const char* section, const char* key) {
    return file.GetIniText(section, key, kMissing) != kMissing;
}

// Where a moved setting is read from: its new name, or its old one once while
// the new one is missing.
const char* ReadSection(CProgramIniAppServices& file, const ProgramSettingKey& k, const char** key) {
    *key = k.key;
    // The old name is used only when the new key is absent and the old one present. If both are
    // absent the new name is returned, and the read then yields the default.
    if (k.oldKey == nullptr || HasKey(file, k.section, k.key) || !HasKey(file, k.oldSection, k.oldKey))
        return k.section;
    *key = k.oldKey;
    return k.oldSection;
}

std::string RecentFolderKey(int i) { return "FormatFileDialog_RecentDir" + std::to_string(i); }
std::string NewsItemKey(int i) { return "Item_" + std::to_string(i); }

// A tab in a stored folder stands for a line break, since the file holds none.
std::string TabsToBreaks(std::string text) {
    for (char& c : text)
        if (c == '\t') c = '\n';
    return text;
}
std::string BreaksToTabs(std::string text) {
    for (char& c : text)
        if (c == '\n') c = '\t';
    return text;
}

// "<number>,<number>" with 32-bit numbers (blanks before each allowed).
bool ParseNumber(const char*& text, int32_t& value) {
    // strtoll sets errno on overflow but does not reset it on success, so a stale value would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (end == text || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int32_t>(v);
    text = end;
    return true;
}
// Text after the second number is ignored: "3,-7x" gives 3 and -7. A blank before the comma fails,
// and first may already be changed when the result is false.
bool ParsePair(const std::string& item, int32_t& first, int32_t& second) {
    const char* p = item.c_str();
    if (!ParseNumber(p, first) || *p != ',') return false;
    ++p;
    return ParseNumber(p, second);
}

void LoadLists(CProgramIniAppServices& file, ProgramSettings& settings) {
    settings.RecentFileDialogFolders.clear();
    for (int i = 0; i < kRecentFolderKeys; ++i) {
        const std::string folder = file.GetIniText(kPathsSection, RecentFolderKey(i), "");
        if (folder.empty()) break;  // the first empty entry ends the list
        settings.RecentFileDialogFolders.push_back(TabsToBreaks(folder));
    }
    settings.NewsFeedItems.clear();
    const int count = file.GetIniInt(kNewsFeedSection, "ItemCount", 0);
    // A count beyond what any file holds is not trusted to drive the loop.
    for (int i = 0; i < count && i < kNewsFeedItemLimit; ++i) {
        const std::string item = file.GetIniText(kNewsFeedSection, NewsItemKey(i), "");
        int32_t first = 0, second = 0;
        // A malformed item is skipped and later ones move up, so the next save renumbers them
        // without a gap.
        if (ParsePair(item, first, second)) settings.NewsFeedItems.emplace_back(first, second);
    }
}

int SaveLists(CProgramIniAppServices& file, const ProgramSettings& settings) {
    int written = 0;
    const size_t folders = settings.RecentFileDialogFolders.size();
    // All sixteen keys are written each time: three folders fill keys 0 to 2, and empty texts
    // overwrite 3 to 15, where a longer list may have been. Folders past the sixteenth are not
    // written.
    for (int i = 0; i < kRecentFolderKeys; ++i) {
        // An empty entry after the last one ends the list when it is read back.
        const std::string folder = static_cast<size_t>(i) < folders ? BreaksToTabs(settings.RecentFileDialogFolders[i]) : "";
        file.WriteIniText(kPathsSection, RecentFolderKey(i), folder, nullptr);
        ++written;
    }
    // The same limit as in loading. Item keys beyond the new count are not touched, but loading
    // stops at ItemCount and does not read them.
    const int items = static_cast<int>(std::min<size_t>(settings.NewsFeedItems.size(), kNewsFeedItemLimit));
    file.WriteIniInt(kNewsFeedSection, "ItemCount", items, nullptr);
    ++written;
    for (int i = 0; i < items; ++i) {
        const auto& [first, second] = settings.NewsFeedItems[static_cast<size_t>(i)];
        file.WriteIniText(kNewsFeedSection, NewsItemKey(i), std::to_string(first) + "," + std::to_string(second),
                          nullptr);
        ++written;
    }
    return written;
}

}  // namespace

int LoadProgramSettingsTable(CProgramIniAppServices& file, ProgramSettings& settings) {
    int refused = 0;
    for (const ProgramSettingKey& k : ProgramSettingKeys()) {
        const char* key = nullptr;
        const char* section = ReadSection(file, k, &key);
        if (int32_t* fieldPtr = k.Int(settings)) {
            int32_t& field = *fieldPtr;
            const uint32_t current = static_cast<uint32_t>(field);
            // The field's present value serves as the default, directly or through fileDefault, so
            // the caller must fill the settings before loading.
            const int32_t def = k.fileDefault != nullptr ? k.fileDefault(field) : field;
            int32_t read = ReadInt(file, k.reader, section, key, Masked(def, k.fileMask));
            // Works on the value as read, before masking, so bits it sets outside fileMask are
            // dropped.
            if (k.adjust != nullptr) read = k.adjust(read);
            // With mask 0x0F, a field of 0x35 and a read value of 0x02, this gives 0x32. Forced
            // bits 0x40 then make it 0x72, and cleared bits 0x10 leave 0x62; a bit in both sets
            // ends up cleared.
            const uint32_t value = (current & ~k.fileMask) | (static_cast<uint32_t>(read) & k.fileMask);
            field = static_cast<int32_t>((value | k.forcedBits) & ~k.clearedBits);
            // Written under the new name even when read under the old, so the next load finds the
            // new key.
            if (k.writeBack) file.WriteIniInt(k.section, k.key, Masked(field, k.fileMask), nullptr);
        } else if (k.doubleField != nullptr) {
            settings.*k.doubleField = file.GetIniDouble(section, key, settings.*k.doubleField);
        } else if (k.textField != nullptr) {
            std::string& field = settings.*k.textField;
            const std::string text = file.GetIniText(section, key, field);
            // A text exactly at the limit is accepted; a longer one leaves the field as it was.
            if (text.size() > k.textLimit) {
                TraceLine("Settings: %s/%s is longer than %zu characters and is not taken\n", k.section, k.key,
                          k.textLimit);
                ++refused;
                continue;
            }
            field = text;
        }
    }
    settings.LastMouseMode = settings.MouseMode;
    // A play device that no longer exists falls back to the first one.
    if (const SampleBase* root = GetSampleBase(); root != nullptr && settings.PlayDevice >= root->sb_WaveOutDevices)
        settings.PlayDevice = 0;
    LoadLists(file, settings);
    return refused;
}

SettingsSaveResult SaveProgramSettingsTable(CProgramIniAppServices& file, const ProgramSettings& settings,
                                            const ProgramSettings& snapshot, int applicationState) {
    SettingsSaveResult result;
    // In any other state nothing is written, the lists included.
    if (applicationState != kApplicationStateRunning) return result;
    for (const ProgramSettingKey& k : ProgramSettingKeys()) {
        // A value read under its old name is written under the new one even unchanged.
        const bool always = k.save == SettingSave::Always ||
                            (k.oldKey != nullptr && !HasKey(file, k.section, k.key) && HasKey(file, k.oldSection, k.oldKey));
        if (const int32_t* field = k.Int(settings)) {
            const int value = Masked(*field, k.fileMask);
            // Both sides are masked first, so a change outside the key's own bits causes no write:
            // under mask 0x0F, 0x32 and 0x72 both compare as 2.
            const int old = Masked(*k.Int(snapshot), k.fileMask);
            if (!always && value == old) continue;
            file.WriteIniInt(k.section, k.key, value, nullptr);
        } else if (k.doubleField != nullptr) {
            const double value = settings.*k.doubleField;
            if (!always && value == snapshot.*k.doubleField) continue;
            file.WriteIniDouble(k.section, k.key, value, nullptr);
        } else if (k.textField != nullptr) {
            const std::string& value = settings.*k.textField;
            // Tested before the length, so an unchanged text that is not always saved is never
            // counted as refused.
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
    // New projects' custom settings are also kept under their older key.
    file.WriteIniInt("Project", "UseProperties", settings.UseCustomSettings, &snapshot.UseCustomSettings);
    // Adds every list write, changed or not: two news items give 16 folder keys, the count and 2
    // items, 19 in all. The UseProperties write above is not counted.
    result.written += SaveLists(file, settings);
    return result;
}
