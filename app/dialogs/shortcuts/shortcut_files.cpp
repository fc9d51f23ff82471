/*
 * Stores shortcut tables in the program's settings or in profile files, writes them as a text
 * export, and loads them back from the first two or from the built-in resource. A stored table is
 * a count plus one numbered key per entry, and the count decides how many keys a reader asks for.
 * Loading fills a separate table and moves it into place at the end, so a rejected source leaves
 * the destination alone. The scheme and default functions change the main frame's table directly,
 * then save it to the settings and rebuild the lookup, in that order.
 */
#include "app/dialogs/shortcuts/shortcut_files.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <vector>

#include "app/dialogs/shortcuts/shortcut_activation.h"
#include "app/dialogs/shortcuts/shortcut_names.h"
#include "core/config/program_folders.h"
#include "core/messages/app_services.h"
#include "model/records/status_progress.h"
#include "platform/config/profile.h"
#include "platform/fs/file.h"

namespace {

constexpr uint32_t kLoadShortcutsCaption = 4343;
constexpr uint32_t kFeatureFlagBasicSettings = 0x40;
// Ample for an entry: a BYTE and two WORDs in hexadecimal with two blanks take at most 12
// characters, as in "ff ffff ffff".
constexpr DWORD kShortcutValueBuffer = 100;

// Looks at the last four characters without regard to case, so "keys.CSV" counts. The casts matter
// because tolower is undefined for negative char values.
bool EndsWithCsv(const char* fileName) {
    const size_t length = std::strlen(fileName);
    if (length < 4) return false;
    const char* tail = fileName + length - 4;
    return tail[0] == '.' && std::tolower(static_cast<unsigned char>(tail[1])) == 'c' &&
           std::tolower(static_cast<unsigned char>(tail[2])) == 's' &&
           std::tolower(static_cast<unsigned char>(tail[3])) == 'v';
}

std::string LowerAscii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// One hexadecimal number as "%lx" reads it: blanks, a sign, "0x", digits.
bool ParseHexField(const char*& p, unsigned long long& value) {
    while (*p == ' ' || *p == '\t') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // The prefix is skipped only when a digit follows it. "0x1f" gives 31, while "0xg" is read as
    // 0 and stops at the "x".
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit(static_cast<unsigned char>(p[2]))) p += 2;
    if (!std::isxdigit(static_cast<unsigned char>(*p))) return false;
    value = 0;
    for (; std::isxdigit(static_cast<unsigned char>(*p)); ++p) {
        const int c = std::tolower(static_cast<unsigned char>(*p));
        // After tolower, characters up to '9' are digits and the rest are a to f: '7' gives 7 and
        // 'b' gives 11. Longer numbers wrap in the unsigned type.
        value = value * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    // Unsigned negation wraps, so "-1" becomes all ones and ends up as ffff in a WORD field.
    if (negative) value = 0 - value;
    return true;
}

// The command's text up to its last line feed, at most the export's length
// and never in the middle of a character.
std::string ExportedCommandText(uint32_t cmd) {
    std::string text = LoadShortcutString(cmd);
    if (const size_t lf = text.rfind('\n'); lf != std::string::npos) text.resize(lf);
    if (text.size() > kMaxExportedCommandText) {
        // Byte text[end] is the first one cut off. While it is a UTF-8 continuation byte the cut
        // moves back, so a two-byte character astride the limit is dropped whole.
        size_t end = kMaxExportedCommandText;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        text.resize(end);
    }
    return text;
}

// One line per entry, shortcut name and command text separated by a semicolon. The text is
// complete before the single write, and a file that cannot be opened ends the export silently.
void ExportShortcutTable(const ACCEL* entries, size_t count, const char* fileName) {
    plat::File file = plat::File::Open(fileName, plat::kWrite | plat::kCreate);
    if (!file.IsOpen()) return;
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += GetShortcutName(entries[i]) + ";" + ExportedCommandText(entries[i].cmd) + "\n";
    file.Write(text.data(), static_cast<int64_t>(text.size()));
}

// The section's lines as they are, with this table's keys set: one atomic
// replacement of the file, every other key kept.
void WriteShortcutFile(const ACCEL* entries, size_t count, const char* fileName) {
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        const DWORD used =
            ::GetPrivateProfileSection(kShortcutSection, buffer.data(), static_cast<DWORD>(buffer.size()), fileName);
        // A truncated read returns the buffer size less two. With 65536 bytes that is 65534, the
        // test fails and the buffer doubles; any smaller result means that the whole section has
        // arrived.
        if (used + 2 < buffer.size()) break;
        buffer.assign(buffer.size() * 2, '\0');
    }
    std::vector<std::string> lines;
    std::map<std::string, size_t> byKey;  // lower-case key -> line
    // The section comes back as null-terminated strings one after the other, and an empty string
    // marks the end.
    for (const char* p = buffer.data(); *p != '\0'; p += std::strlen(p) + 1) {
        const std::string line(p);
        // A line without a key no reader can ask for, and no writer can write back.
        if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '=') continue;
        // Profile keys ignore case, hence the lower-case map key. emplace keeps the first of
        // duplicate keys, which is the one a profile reader finds, so that is the line to be
        // replaced.
        byKey.emplace(LowerAscii(line.substr(0, line.find('='))), lines.size());
        lines.push_back(line);
    }
    // Replaces the line of a known key where it stands, or appends a new one. The map holds
    // indices, not pointers, because lines may reallocate as it grows.
    auto set = [&](const std::string& key, const std::string& value) {
        const std::string line = key + "=" + value;
        const auto it = byKey.find(LowerAscii(key));
        if (it != byKey.end()) {
            lines[it->second] = line;
            return;
        }
        byKey.emplace(LowerAscii(key), lines.size());
        lines.push_back(line);
    };
    set(kShortcutCountKey, std::to_string(count));
    // Entries beyond the new count stay in the file: saving 3 over 5 leaves Acc003 and Acc004,
    // which the loader does not read because it stops at the count.
    for (size_t i = 0; i < count; ++i) set(ShortcutEntryKey(static_cast<long>(i)), FormatShortcutEntry(entries[i]));
    std::string data;
    for (const std::string& line : lines) {
        data += line;
        data.push_back('\0');
    }
    // The block must end with an extra null after the last line's own. The call replaces the
    // section as a whole, which is why the kept lines are part of the block.
    data.push_back('\0');
    ::WritePrivateProfileSection(kShortcutSection, data.data(), fileName);
}

// Accepts both kinds of slash; a path that ends in one gives an empty name.
std::string FileNameOnly(const char* path) {
    std::string name(path);
    const size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

}  // namespace

// Three digits are the minimum width: 7 gives "Acc007" and 1000 gives "Acc1000". Reader and
// writers share this function, so a change of format would orphan tables already stored.
std::string ShortcutEntryKey(long index) {
    char key[32];
    std::snprintf(key, sizeof key, "Acc%03ld", index);
    return key;
}

// Ctrl+S for command 57603 has fVirt 9 (FVIRTKEY and FCONTROL) and key 0x53, and is written as "9
// 53 e103". ParseShortcutEntry expects the same order.
std::string FormatShortcutEntry(const ACCEL& entry) {
    char text[48];
    std::snprintf(text, sizeof text, "%lx %lx %lx", static_cast<unsigned long>(entry.fVirt),
                  static_cast<unsigned long>(entry.key), static_cast<unsigned long>(entry.cmd));
    return text;
}

// The entry is cleared first and filled only once all three fields have been read, so false leaves
// it zeroed. Text after the third field is ignored, and values too wide for a field lose their
// high bits.
bool ParseShortcutEntry(const char* text, ACCEL& entry) {
    entry = ACCEL{};
    if (text == nullptr) return false;
    unsigned long long values[3] = {};
    const char* p = text;
    for (unsigned long long& value : values) {
        if (!ParseHexField(p, value)) return false;
    }
    entry.fVirt = static_cast<BYTE>(values[0]);
    entry.key = static_cast<WORD>(values[1]);
    entry.cmd = static_cast<WORD>(values[2]);
    return true;
}

bool ParseShortcutCount(const char* text, long& count) {
    count = 0;
    if (text == nullptr) return false;
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
        value = value * 10 + (*p - '0');
        // Checked at each digit, so a long run of digits is rejected before the value can
        // overflow.
        if (value > kMaxShortcutCount) return false;
    }
    // Zero and negative numbers are refused, and count is still 0 then. Digits followed by other
    // text pass: "12abc" gives 12.
    if (negative || value < 1) return false;
    count = static_cast<long>(value);
    return true;
}

void SaveShortcutTable(const ACCEL* entries, size_t count, const char* fileName) {
    // A null pointer is accepted for an empty table, where just the count is written.
    if (entries == nullptr && count != 0) return;
    if (fileName == nullptr) {
        IAppServices& settings = AppServices();
        settings.WriteIniInt(kShortcutSection, kShortcutCountKey, static_cast<int>(count), nullptr);
        for (size_t i = 0; i < count; ++i)
            settings.WriteIniText(kShortcutSection, ShortcutEntryKey(static_cast<long>(i)),
                                  FormatShortcutEntry(entries[i]), nullptr);
        return;
    }
    if (EndsWithCsv(fileName))
        ExportShortcutTable(entries, count, fileName);
    else
        WriteShortcutFile(entries, count, fileName);
}

bool LoadShortcutTable(ShortcutTable* table, const char* fileName) {
    IShortcutMainFrame* frame = ShortcutMainFrame();
    // The main frame is required even when the caller passes a table of its own.
    if (frame == nullptr) return false;
    ShortcutTable& destination = table != nullptr ? *table : frame->GetShortcutTable();
    long count = 0;
    bool valid = false;
    if (fileName != nullptr) {
        char text[kShortcutValueBuffer] = {};
        ::GetPrivateProfileString(kShortcutSection, kShortcutCountKey, "0", text, sizeof text, fileName);
        // A missing file, section or key yields the default "0", which is refused here like any
        // count below 1.
        valid = ParseShortcutCount(text, count);
        RecordShortcutFeatureUse("MODULES", "LoadAcceleratorTable", 0);
        RecordShortcutFeatureUse("BASIC_SETTINGS", "ShortCutTable_" + FileNameOnly(fileName), kFeatureFlagBasicSettings);
    } else {
        const int stored = AppServices().GetIniInt(kShortcutSection, kShortcutCountKey, 0);
        valid = stored >= 1 && stored <= kMaxShortcutCount;
        count = valid ? stored : 0;
    }
    if (!valid) return false;
    // Sized by the count before reading, so entry i stays at index i. One that is missing or
    // cannot be parsed remains a zeroed ACCEL instead of moving the later ones up.
    ShortcutTable loaded(static_cast<size_t>(count));
    // Opened only after the count has been accepted, so the early returns above have no progress
    // display to close.
    OpenStatusProgressText(0, count, LoadShortcutString(kLoadShortcutsCaption), 0, 0, 0);
    for (long i = 0; i < count; ++i) {
        ACCEL entry{};
        if (fileName != nullptr) {
            char text[kShortcutValueBuffer] = {};
            ::GetPrivateProfileString(kShortcutSection, ShortcutEntryKey(i).c_str(), "", text, sizeof text, fileName);
            ParseShortcutEntry(text, entry);
        } else {
            ParseShortcutEntry(AppServices().GetIniText(kShortcutSection, ShortcutEntryKey(i), "").c_str(), entry);
        }
        loaded[static_cast<size_t>(i)] = entry;
        SetStatusProgress(i);
    }
    CloseStatusProgress();
    destination = std::move(loaded);
    return true;
}

bool LoadBuiltInShortcutTable(ShortcutTable& table) {
    HINSTANCE module = ShortcutResourceModule();
    if (module == nullptr) return false;
    HACCEL accelerators = ::LoadAccelerators(module, MAKEINTRESOURCE(kBuiltInShortcutTable));
    if (accelerators == nullptr) return false;
    // With a null destination the call only returns the number of entries; the second call copies
    // them.
    const int count = ::CopyAcceleratorTable(accelerators, nullptr, 0);
    ShortcutTable loaded(static_cast<size_t>(count > 0 ? count : 0));
    if (!loaded.empty()) ::CopyAcceleratorTable(accelerators, loaded.data(), count);
    ::DestroyAcceleratorTable(accelerators);
    // An empty table counts as a failure, and the caller's table is left unchanged.
    if (loaded.empty()) return false;
    table = std::move(loaded);
    return true;
}

bool GetShortcutFolder(char* buffer) {
    if (buffer == nullptr) return false;
    std::string folder = GetProgramFolder();
    if (folder.empty() || folder.back() != '/') folder += '/';
    folder += "Default";
    if (folder.back() != '/') folder += '/';
    // The buffer must hold MAX_PATH characters. The 2 covers the closing slash and the null: with
    // a MAX_PATH of 260, a folder of 249 characters just fits. On false the buffer is not written.
    if (folder.size() + std::strlen("Shortcuts") + 2 > MAX_PATH) return false;
    folder += "Shortcuts/";
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return true;
}

void LoadShortcutScheme(const char* fileName) {
    if (fileName == nullptr || *fileName == '\0') return;
    IShortcutMainFrame* frame = ShortcutMainFrame();
    if (frame == nullptr) return;
    char folder[MAX_PATH] = {};
    if (!GetShortcutFolder(folder)) return;
    const std::string path = std::string(folder) + fileName;
    std::error_code error;
    // The overload with an error code returns false when the path cannot be examined, instead of
    // throwing.
    if (!std::filesystem::is_regular_file(path, error)) return;
    // The null table selects the main frame's own. If the file's count is refused, that table is
    // unchanged and the steps below save and activate it again.
    LoadShortcutTable(nullptr, path.c_str());
    ShortcutTable& table = frame->GetShortcutTable();
    SaveShortcutTable(table.data(), table.size(), nullptr);
    // Must follow the load, because the move gives the table new storage and possibly a new size.
    RebuildShortcutLookup(table.size(), table.data());
}

void ResetShortcutsToDefault() {
    IShortcutMainFrame* frame = ShortcutMainFrame();
    if (frame == nullptr) return;
    ShortcutTable& table = frame->GetShortcutTable();
    // Unlike a scheme, a failed load ends here, so neither the settings nor the lookup is touched.
    if (!LoadBuiltInShortcutTable(table)) return;
    SaveShortcutTable(table.data(), table.size(), nullptr);
    RebuildShortcutLookup(table.size(), table.data());
    RecordShortcutFeatureUse("BASIC_SETTINGS", "ShortCutTable_default", kFeatureFlagBasicSettings);
}
