/*
 * Moves layout records to and from INI text: one section of global keys and one per window, in a
 * file through a reader or in the loose settings when the reader is null. The readers and writers
 * go through ReadLayoutString and WriteLayoutString, which choose between the two stores, while
 * symbol tables turn names into values and back. A read lays the keys it finds over the caller's
 * record; a write deletes the section, then puts the keys back. The caller's reader is changed but
 * not saved here, so calling Save on it is left to the caller.
 */
#include "layout/records/layout_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "core/config/program_folders.h"
#include "core/text/text_helpers.h"
#include "model/projects/movie_format_aspect.h"
#include "platform/fs/file_times.h"
#include "platform/fs/folders.h"

namespace layout {
namespace {

// Loose settings have no "missing": a value no file holds stands for it.
constexpr const char* kMissing = "\x01";

std::string WindowSection(const char* layoutName, _tLayoutWndID id, int mode) {
    std::string section;
    return BuildWindowSectionName(layoutName, id, mode, section) ? section : std::string();
}

// `count` blank-separated decimal numbers; false (nothing written) when one
// is missing, is no number or does not fit 32 bits.
bool ScanInts(const std::string& text, int32_t* out, int count) {
    // Numbers gather here first, so a failure at the last one still leaves `out` as it was. The
    // array limits `count` to 12.
    int32_t v[12] = {};
    const char* p = text.c_str();
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        errno = 0;
        const long long value = std::strtoll(p, &end, 10);
        // end == p means no number was found, which also catches text that ran out: "10 20" fails
        // at the third when four are wanted. Text after the last number wanted is not looked at,
        // so "12 x" gives 12 for a count of one.
        if (end == p || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
        v[i] = static_cast<int32_t>(value);
        p = end;
    }
    for (int i = 0; i < count; ++i) out[i] = v[i];
    return true;
}

// Fields 0 to 5 are symbols: the window, then left, top, right, bottom and options. Fields 6 to 11
// are the four offsets and the two screen resolution numbers. A blank ends a field, so a list of
// several symbols must hold none. `a` is assigned only after the field count and the numbers have
// passed.
bool ReadAnchor(std::string_view text, _tLayoutAlignInfo& a) {
    // Twelve fields separated by blanks once the commas are blanks.
    std::string_view field[12];
    size_t at = 0;
    for (int i = 0; i < 12; ++i) {
        while (at < text.size() && text[at] == ' ') ++at;
        if (at >= text.size()) return false;
        const size_t end = std::min(text.find(' ', at), text.size());
        field[i] = text.substr(at, end - at);
        at = end;
    }
    int32_t numbers[6];
    for (int i = 0; i < 6; ++i) {
        char digits[32];
        // A string_view has no terminating zero and strtoll needs one, hence the copy; 31
        // characters is the longest field that fits.
        if (field[6 + i].size() >= sizeof digits) return false;
        std::memcpy(digits, field[6 + i].data(), field[6 + i].size());
        digits[field[6 + i].size()] = '\0';
        char* end = nullptr;
        errno = 0;
        const long long value = std::strtoll(digits, &end, 10);
        // Unlike in ScanInts, a number must fill its whole field: "12px" is refused, not read as
        // 12.
        if (end == digits || *end != '\0' || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
        numbers[i] = static_cast<int32_t>(value);
    }
    _tLayoutAlignInfo r;
    r.refWindow = ParseSymbolList(field[0], WindowIdSymbols(), false, 0);
    r.left = ParseSymbolList(field[1], AnchorSymbols(), false, 0);
    r.top = ParseSymbolList(field[2], AnchorSymbols(), false, 0);
    r.right = ParseSymbolList(field[3], AnchorSymbols(), false, 0);
    r.bottom = ParseSymbolList(field[4], AnchorSymbols(), false, 0);
    r.options = ParseSymbolList(field[5], AnchorSymbols(), false, 0);
    for (int i = 0; i < 4; ++i) r.offset[i] = numbers[i];
    r.screenResX = numbers[4];
    r.screenResY = numbers[5];
    a = r;
    return true;
}

// Writes the twelve fields in the order ReadAnchor takes them. The entry's number is left out,
// since it is part of the key. Six 32-bit numbers need at most 66 characters and their separators
// 10, so the buffer holds them.
std::string AnchorText(const _tLayoutAlignInfo& a) {
    char numbers[128];
    std::snprintf(numbers, sizeof numbers, "%d, %d, %d, %d, %d, %d", a.offset[0], a.offset[1], a.offset[2], a.offset[3],
                  a.screenResX, a.screenResY);
    return FormatSymbolList(a.refWindow, WindowIdSymbols(), false) + ", " + FormatSymbolList(a.left, AnchorSymbols(), false) +
           ", " + FormatSymbolList(a.top, AnchorSymbols(), false) + ", " + FormatSymbolList(a.right, AnchorSymbols(), false) +
           ", " + FormatSymbolList(a.bottom, AnchorSymbols(), false) + ", " +
           FormatSymbolList(a.options, AnchorSymbols(), false) + ", " + numbers;
}

std::string RectText(const RECT& r) {
    char text[96];
    std::snprintf(text, sizeof text, "%d, %d, %d, %d", static_cast<int>(r.left), static_cast<int>(r.top),
                  static_cast<int>(r.right), static_cast<int>(r.bottom));
    return text;
}

std::string SizeText(const LayoutSize& s) {
    char text[64];
    std::snprintf(text, sizeof text, "%d, %d", static_cast<int>(s.cx), static_cast<int>(s.cy));
    return text;
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// An anchor family's keys 000 to 003 into its list; the count only when one was found.
void ReadAnchors(uint32_t kind, const std::string& section, const char* family, _tLayoutAlignInfo* list,
                 int32_t& count, CQZIniFileReader* reader) {
    // Good entries are packed to the front, each keeping its key's suffix: align000 and align002
    // give list[0] with number 0 and list[1] with number 2, count 2. When no entry is good, the
    // list and count the record already had stay.
    int found = 0;
    for (int i = 0; i < kMaxLayoutEntries; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "%s%03d", family, i);
        bool present = false;
        const std::string text = ReadLayoutString(kind, section.c_str(), key, reader, &present);
        if (!present) continue;
        _tLayoutAlignInfo a;
        if (!ReadAnchor(NormalizeNumberList(text.c_str()), a)) continue;
        a.number = i;
        list[found++] = a;
    }
    if (found > 0) count = found;
}

// The same packing for entries of plain numbers, without recording the key's suffix. `fields` may
// be at most 6, the size of v; `fill` turns the scanned numbers into one entry.
template <class Entry, class Fill>
void ReadFamily(uint32_t kind, const std::string& section, const char* family, Entry* list, int32_t& count,
                CQZIniFileReader* reader, int fields, Fill fill) {
    int found = 0;
    for (int i = 0; i < kMaxLayoutEntries; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "%s%03d", family, i);
        bool present = false;
        const std::string text = ReadLayoutString(kind, section.c_str(), key, reader, &present);
        int32_t v[6];
        if (!present || !ScanInts(NormalizeNumberList(text.c_str()), v, fields)) continue;
        fill(list[found++], v);
    }
    if (found > 0) count = found;
}

std::string FileTitle(const std::string& path) { return std::filesystem::path(path).stem().string(); }

bool SameNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // tolower needs values in the range of unsigned char, so a byte above 127 must not arrive as a
    // negative char.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Whether `path` lies in `folder` (both made absolute, links resolved where they exist).
bool LiesIn(const std::string& path, const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code error;
    // weakly_canonical accepts a path whose last parts do not exist yet, which matters because
    // Load asks before it makes the file.
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    std::filesystem::path root = std::filesystem::weakly_canonical(folder, error);
    if (error || root.empty()) return false;
    // The slash leaves an empty last element in the path, which would not match the element a file
    // has there.
    if (!root.has_filename()) root = root.parent_path();  // a trailing '/'
    // Compares whole path elements, not characters, so /opt/app2/x does not lie in /opt/app. The
    // folder itself does not count either, as nothing of the target is left over.
    const auto [end, rest] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    return end == root.end() && rest != target.end();
}

bool IsShippedData(const std::string& path) {
    char presets[4096];
    return LiesIn(path, GetProgramFolder()) ||
           (GetProgramFolderPath(presets, sizeof presets, "Default", nullptr, false) >= 0 && LiesIn(path, presets));
}

}  // namespace

// The refusals come before anything is created. A folder or file that cannot be made is not
// reported separately: the caller gets the result of the base Load.
bool CLayoutInitFileReader::Load(const char* path) {
    if (path == nullptr || *path == '\0') return false;
    // The shipped data is read-only: nothing inside the program's folder or
    // the presets' "Default" folder is written or made through this reader.
    if (IsShippedData(path)) return false;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        const std::filesystem::path file(path);
        if (file.has_parent_path()) plat::CreateFolders(file.parent_path().string());
        std::FILE* f = std::fopen(path, "wx");  // create-new: never over a file made meanwhile
        if (f) std::fclose(f);
    }
    return CQZIniFileReader::Load(path);
}

std::string GetLayoutFilePath(uint32_t kind, const char* name) {
    if (name == nullptr || *name == '\0') return {};
    const std::string relative = std::string("layout/") + name;
    if (kind == LayoutLocationUser) return GetUserConfigPath(relative.c_str(), 0);
    if (kind == LayoutLocationPreset) {
        char buffer[4096];
        return GetProgramFolderPath(buffer, sizeof buffer, "Default", relative.c_str(), false) >= 0 ? buffer : "";
    }
    return {};
}

// The source's folder is dropped. "x/Wide.pmly" with number 3 gives "3_1.umly" when
// LAYOUT_OPT_FREE is set and "3_0.umly" when not, so presets with the same number and bit share
// one file; "x/Mine.umly" stays "Mine.umly".
std::string GetUserLayoutFilePath(const char* path, uint32_t kind, int32_t options, _tLayoutNumber number) {
    if (path == nullptr || *path == '\0') return {};
    const std::filesystem::path p(path);
    std::string title = p.stem().string();
    if (SameNoCase(p.extension().string(), ".pmly"))
        title = std::to_string(number) + "_" + std::to_string((options & LAYOUT_OPT_FREE) ? 1 : 0);
    return GetLayoutFilePath(kind, (title + ".umly").c_str());
}

// kMissing is passed as the default value, so a key with an empty value still counts as found. An
// absent key also returns empty text; only `found` tells them apart. It is cleared first, so
// callers can reuse one variable for a run of keys.
std::string ReadLayoutString(uint32_t kind, const char* section, const char* key, CQZIniFileReader* reader, bool* found) {
    if (found) *found = false;
    if (section == nullptr) return {};
    if (reader) {
        if (key == nullptr) {
            if (found) *found = reader->HasSection(section);
            return {};
        }
        char buffer[1024];
        const DWORD n = reader->GetString(section, key, kMissing, buffer, sizeof buffer);
        // The terminator is forced before strlen runs, and the shorter of the reported and the
        // actual length counts. Values are thus limited to 1023 characters.
        buffer[sizeof buffer - 1] = '\0';
        std::string value(buffer, std::min<size_t>(n, std::strlen(buffer)));
        if (value == kMissing) return {};
        if (found) *found = true;
        return value;
    }
    if (key == nullptr) return {};
    std::string value = ReadInstallSetting(kind, section, key, kMissing);
    if (value == kMissing) return {};
    if (found) *found = true;
    return value;
}

// `def` stands for an absent key and for text that does not begin with a 32-bit number. Only the
// first number counts: "7 9" gives 7.
int ReadLayoutInt(uint32_t kind, const char* section, const char* key, CQZIniFileReader* reader, int def) {
    bool found = false;
    const std::string text = ReadLayoutString(kind, section, key, reader, &found);
    int32_t value = def;
    if (found && !ScanInts(text, &value, 1)) value = def;
    return value;
}

// A null key forces a null value. Through a reader such a deletion counts as done whatever
// SetString returns, so the writers that start with one do not fail because of it; the result of
// the loose settings is passed on as it is.
bool WriteLayoutString(uint32_t kind, const char* section, const char* key, const char* value, CQZIniFileReader* reader) {
    if (section == nullptr) return false;
    if (reader) return reader->SetString(section, key, key == nullptr ? nullptr : value) != FALSE || key == nullptr;
    return WriteInstallSetting(kind, section, key, key == nullptr ? nullptr : value);
}

bool WriteLayoutInt(uint32_t kind, const char* section, const char* key, int value, CQZIniFileReader* reader) {
    return WriteLayoutString(kind, section, key, std::to_string(value).c_str(), reader);
}

// An absent key leaves its field alone, except for the version. "number" is read first, so a
// rejected file has changed nothing in `d`; a file without that key is accepted.
bool ReadLayoutGlobals(uint32_t kind, _tLayoutDescription& d, CQZIniFileReader* reader, int mode) {
    std::string section;
    if (!BuildLayoutSectionName(d.name.c_str(), section, mode)) return false;
    const char* s = section.c_str();
    bool found = false;
    std::string text = ReadLayoutString(kind, s, "number", reader, &found);
    if (found) {
        const int32_t number = ParseSymbolList(text.c_str(), LayoutNumberSymbols(), true, -1);
        if (number == -1) return false;  // a number no layout has: not a layout file
        d.number = number;
    }
    text = ReadLayoutString(kind, s, "flags", reader, &found);
    if (found) d.visibleWindows = ParseSymbolList(text.c_str(), WindowIdSymbols(), false, 0);
    text = ReadLayoutString(kind, s, "options", reader, &found);
    if (found) d.options = ParseSymbolList(text.c_str(), LayoutOptionSymbols(), false, 0);
    // Zero and absent are alike here: the key can set the field but not clear it.
    if (const int calculated = ReadLayoutInt(kind, s, "wasCalculated", reader, 0); calculated != 0)
        d.wasCalculated = calculated;
    text = ReadLayoutString(kind, s, "fallbackCalculator", reader, &found);
    if (found) d.fallbackCalculator = text.substr(0, 255);
    text = ReadLayoutString(kind, s, "allowedWindows", reader, &found);
    if (found) d.allowedWindows = ParseSymbolList(text.c_str(), WindowIdSymbols(), false, 0);
    text = ReadLayoutString(kind, s, "defaultFocus", reader, &found);
    if (found) d.defaultFocus = ParseSymbolList(text.c_str(), WindowIdSymbols(), true, 0);
    text = ReadLayoutString(kind, s, "OriginalPreset", reader, &found);
    if (found) d.originalPreset = text.substr(0, 259);
    // A section without this key reads as version 1, while WriteLayoutGlobals writes 2.
    d.version = ReadLayoutInt(kind, s, "version", reader, 1);
    if (reader != nullptr && !reader->GetPath().empty()) d.fileTime = plat::FileCreationTime(reader->GetPath());
    return true;
}

bool WriteLayoutGlobals(uint32_t kind, const _tLayoutDescription& d, CQZIniFileReader* reader, int mode) {
    std::string section;
    if (!BuildLayoutSectionName(d.name.c_str(), section, mode)) return false;
    const char* s = section.c_str();
    // Some keys below are written only when they have a value, so the old section has to go first:
    // a left-over "fallbackCalculator" would otherwise come back at the next read.
    bool ok = WriteLayoutString(kind, s, nullptr, nullptr, reader);
    // The write stands left of && so that it runs even after an earlier one failed; the result is
    // false all the same.
    ok = WriteLayoutString(kind, s, "flags", FormatSymbolList(d.visibleWindows, WindowIdSymbols(), false).c_str(), reader) && ok;
    ok = WriteLayoutString(kind, s, "options", FormatSymbolList(d.options, LayoutOptionSymbols(), false).c_str(), reader) && ok;
    if (d.wasCalculated != 0) ok = WriteLayoutInt(kind, s, "wasCalculated", d.wasCalculated, reader) && ok;
    if (!d.fallbackCalculator.empty())
        ok = WriteLayoutString(kind, s, "fallbackCalculator", d.fallbackCalculator.c_str(), reader) && ok;
    ok = WriteLayoutString(kind, s, "number", FormatSymbolList(d.number, LayoutNumberSymbols(), true).c_str(), reader) && ok;
    ok = WriteLayoutString(kind, s, "allowedWindows", FormatSymbolList(d.allowedWindows, WindowIdSymbols(), false).c_str(),
                           reader) && ok;
    ok = WriteLayoutString(kind, s, "defaultFocus", FormatSymbolList(d.defaultFocus, WindowIdSymbols(), true).c_str(),
                           reader) && ok;
    if (!d.originalPreset.empty()) ok = WriteLayoutString(kind, s, "OriginalPreset", d.originalPreset.c_str(), reader) && ok;
    ok = WriteLayoutInt(kind, s, "version", 2, reader) && ok;
    // A display name of its own goes beside the file, for the list of layouts.
    if (reader && !d.displayName.empty() && !SameNoCase(d.displayName, d.name) && !reader->GetPath().empty()) {
        // The section is the file's title: a layout in 3_1.umly is listed under "3_1". This second
        // file has its own reader and is saved here at once. When it cannot be loaded the result
        // is false, but the keys already written stay.
        const std::filesystem::path file(reader->GetPath());
        CLayoutInitFileReader translation;
        if (translation.Load((file.parent_path() / "translation.ini").string().c_str())) {
            translation.SetString(FileTitle(file.string()).c_str(), "name", d.displayName.c_str());
            ok = translation.Save() && ok;
        } else {
            ok = false;
        }
    }
    return ok;
}

bool ReadWindowSection(uint32_t kind, const char* layoutName, _tLayoutWndID id, LayoutWindowMap& map,
                       CQZIniFileReader* reader, int mode) {
    if (WindowIdName(id) == nullptr) return false;
    const std::string section = WindowSection(layoutName, id, mode);
    if (section.empty()) return false;
    const char* s = section.c_str();
    // Work is done on a copy that enters the map at the end, so a false return leaves the map
    // unchanged. A window with a record keeps the values whose keys are absent, userFlags apart,
    // and succeeds even without a section.
    _tLayoutWindowInfo w;
    if (const auto it = map.find(id); it != map.end()) {
        w = it->second;
    } else {
        bool exists = false;
        if (reader) {
            exists = reader->HasSection(s);
        } else {
            // Without a reader, ReadLayoutString cannot answer whether a section exists, so one of
            // two keys has to prove it. A section holding neither counts as missing.
            ReadLayoutString(kind, s, "flags", nullptr, &exists);  // loose sections: by their first key
            if (!exists) ReadLayoutString(kind, s, "position", nullptr, &exists);
        }
        if (!exists) return false;
    }
    bool found = false;
    int32_t v[6];
    std::string text = ReadLayoutString(kind, s, "position", reader, &found);
    if (found && ScanInts(NormalizeNumberList(text.c_str()), v, 4)) {
        const RECT r{v[0], v[1], v[2], v[3]};
        if (!IsEmptyRect(r)) w.position = r;
    }
    text = ReadLayoutString(kind, s, "flags", reader, &found);
    if (found) {
        const int32_t flags = ParseSymbolList(text.c_str(), WindowFlagSymbols(), false, 0);
        // With mode bit 1 the section can add flags but not remove them: a record with 4 and a
        // section with 1 give 5, without the bit 1.
        w.flags = (mode & 1) ? (w.flags | flags) : flags;
    }
    text = ReadLayoutString(kind, s, "minSize", reader, &found);
    if (found && ScanInts(NormalizeNumberList(text.c_str()), v, 2)) w.minSize = LayoutSize{v[0], v[1]};
    text = ReadLayoutString(kind, s, "maxSize", reader, &found);
    if (found && ScanInts(NormalizeNumberList(text.c_str()), v, 2)) w.maxSize = LayoutSize{v[0], v[1]};
    auto sizeForRes = [](_tLayoutSizeForRes& e, const int32_t* n) { e = _tLayoutSizeForRes{n[0], n[1], n[2], n[3]}; };
    ReadFamily(kind, section, "minSizeForRes", w.minSizeForRes, w.minSizeForResCount, reader, 4, sizeForRes);
    ReadFamily(kind, section, "maxSizeForRes", w.maxSizeForRes, w.maxSizeForResCount, reader, 4, sizeForRes);
    text = ReadLayoutString(kind, s, "defaultPosition", reader, &found);
    if (found && ScanInts(NormalizeNumberList(text.c_str()), v, 4)) {
        const RECT r{v[0], v[1], v[2], v[3]};
        if (!IsEmptyRect(r)) w.defaultPosition = r;
    }
    // The text has the rectangle first, the record has it last: "0, 0, 800, 600, 1920, 1080" puts
    // 1920 and 1080 into the first two members and the other four into the rectangle.
    ReadFamily(kind, section, "defaultPosForRes", w.defaultPosForRes, w.defaultPosForResCount, reader, 6,
               [](_tLayoutPosForRes& e, const int32_t* n) { e = _tLayoutPosForRes{n[4], n[5], RECT{n[0], n[1], n[2], n[3]}}; });
    text = ReadLayoutString(kind, s, "aspectRatio", reader, &found);
    if (found) {
        const double ratio = ParseRatio(text.c_str());
        // Zero stands for no ratio, and the writer skips it. Negative, infinite and NaN results
        // become 0 too, as NaN > 0 is false.
        w.aspectRatio = ratio > 0 && std::isfinite(ratio) ? ratio : 0;
    }
    ReadAnchors(kind, section, "align", w.align, w.alignCount, reader);
    ReadAnchors(kind, section, "alignAlternate", w.alignAlternate, w.alignAlternateCount, reader);
    ReadAnchors(kind, section, "alignScreenRes", w.alignScreenRes, w.alignScreenResCount, reader);
    text = ReadLayoutString(kind, s, "positionFlags", reader, &found);
    if (found) w.positionFlags = ParseSymbolList(text.c_str(), PositionFlagSymbols(), false, 0);
    // Any non-zero number is stored as 1; an absent key falls back on the record's value.
    w.isMaximized = static_cast<uint8_t>(ReadLayoutInt(kind, s, "isMaximized", reader, w.isMaximized) != 0);
    w.isFirstCalculated = static_cast<uint8_t>(ReadLayoutInt(kind, s, "isFirstCalculated", reader, w.isFirstCalculated) != 0);
    // The fallback depends on the window, not on the record: without the key,
    // LAYOUT_WINDOW_VISIBLE_PROJECT_FREE gets 1 and other windows 0.
    w.userFlags = ReadLayoutInt(kind, s, "userFlags", reader, id == LAYOUT_WINDOW_VISIBLE_PROJECT_FREE ? 1 : 0);
    text = ReadLayoutString(kind, s, "insertAfter", reader, &found);
    if (found) w.insertAfter = ParseSymbolList(text.c_str(), WindowIdSymbols(), false, 0);
    map[id] = w;
    return true;
}

bool WriteWindowSection(uint32_t kind, const char* layoutName, _tLayoutWndID id, const LayoutWindowMap& current,
                        const LayoutWindowMap& defaults, CQZIniFileReader* reader, int mode) {
    const auto it = current.find(id);
    if (it == current.end()) return false;
    const std::string section = WindowSection(layoutName, id, mode);
    if (section.empty()) return false;
    const char* s = section.c_str();
    const _tLayoutWindowInfo& w = it->second;
    const auto d = defaults.find(id);
    // A window that the defaults do not hold is compared with a fresh record.
    const _tLayoutWindowInfo base = d != defaults.end() ? d->second : _tLayoutWindowInfo{};
    const bool intoFile = reader != nullptr;
    bool ok = WriteLayoutString(kind, s, nullptr, nullptr, reader);
    // A position stays out when it is empty, when it equals the base's defaultPosition (not its
    // position), or when the window's flags forbid saving it.
    if (!IsEmptyRect(w.position) && !SameRect(w.position, base.defaultPosition) && !(w.flags & LAYOUT_WND_FLAG_DONT_SAVE_POS))
        ok = WriteLayoutString(kind, s, "position", RectText(w.position).c_str(), reader) && ok;
    // The calculated bit is masked on both sides, so it is neither stored nor counted as a
    // difference from the base.
    const int32_t flags = w.flags & ~LAYOUT_WND_FLAG_CALCULATED;
    // A file gets the flags even when they are zero or unchanged; loose settings get them only
    // when they are non-zero and differ from the base.
    if ((flags != 0 && flags != (base.flags & ~LAYOUT_WND_FLAG_CALCULATED)) || intoFile)
        ok = WriteLayoutString(kind, s, "flags", FormatSymbolList(flags, WindowFlagSymbols(), false).c_str(), reader) && ok;
    ok = WriteLayoutInt(kind, s, "isMaximized", w.isMaximized ? 1 : 0, reader) && ok;
    ok = WriteLayoutInt(kind, s, "isFirstCalculated", w.isFirstCalculated ? 1 : 0, reader) && ok;
    ok = WriteLayoutInt(kind, s, "userFlags", w.userFlags, reader) && ok;
    ok = WriteLayoutString(kind, s, "insertAfter", FormatSymbolList(w.insertAfter, WindowIdSymbols(), false).c_str(),
                           reader) && ok;
    // The user's loose settings end with the keys above. Sizes, default position, ratio, anchors
    // and position flags go only into files or another kind's settings.
    if (intoFile || kind != LayoutLocationUser) {
        // One positive side is enough: 0 by 300 is written as "0, 300", 0 by 0 is not.
        if (w.minSize.cx > 0 || w.minSize.cy > 0) ok = WriteLayoutString(kind, s, "minSize", SizeText(w.minSize).c_str(), reader) && ok;
        if (w.maxSize.cx > 0 || w.maxSize.cy > 0) ok = WriteLayoutString(kind, s, "maxSize", SizeText(w.maxSize).c_str(), reader) && ok;
        if (!IsEmptyRect(w.defaultPosition))
            ok = WriteLayoutString(kind, s, "defaultPosition", RectText(w.defaultPosition).c_str(), reader) && ok;
        if (w.aspectRatio != 0 && w.aspectRatio != base.aspectRatio)
            ok = WriteLayoutString(kind, s, "aspectRatio", FormatExportAspectRatio(w.aspectRatio, 0.001).c_str(), reader) && ok;
        struct Family {
            const char* name;
            const _tLayoutAlignInfo* list;
            int32_t count;
        };
        for (const Family& f : {Family{"align", w.align, w.alignCount}, Family{"alignAlternate", w.alignAlternate, w.alignAlternateCount},
                                Family{"alignScreenRes", w.alignScreenRes, w.alignScreenResCount}}) {
            for (int i = 0; i < std::min(f.count, kMaxLayoutEntries); ++i) {
                char key[32];
                // The key uses the entry's own number, not its place, so an entry read from
                // align002 into list[1] goes back to align002. Numbers within one list must
                // therefore differ.
                std::snprintf(key, sizeof key, "%s%03d", f.name, static_cast<int>(f.list[i].number));
                ok = WriteLayoutString(kind, s, key, AnchorText(f.list[i]).c_str(), reader) && ok;
            }
        }
        // Zero is left out; with the section deleted above, the key is then absent.
        if (w.positionFlags != 0)
            ok = WriteLayoutString(kind, s, "positionFlags", FormatSymbolList(w.positionFlags, PositionFlagSymbols(), false).c_str(),
                                   reader) && ok;
    }
    return ok;
}

}  // namespace layout
