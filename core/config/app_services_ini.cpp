/*
 * Reads and writes program settings in the user's ini file and answers questions about the main
 * window. Each settings call fetches the ini anew, and without one reads give the caller's default
 * and actual writes report failure. Text passes through a line break escape on its way in and out,
 * and the chapter marker settings are built from the same single-value calls under composed keys.
 * Window questions go to a registered shell object, or to the in-memory services when there is
 * none.
 */
#include "core/config/app_services_ini.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/config/config_manager.h"
#include "core/config/ini_file.h"
#include "core/messages/app_services_memory.h"
#include "core/text/string_table.h"
#include "platform/text/utf8.h"

namespace {

// Gives an empty pointer when there is no configuration manager, so callers test the result before
// using it.
CQZIniFilePtr ProgramIni()
{
    CConfigurationManager* manager = GetConfigurationManager();
    return manager != nullptr ? manager->GetUserIni() : CQZIniFilePtr();
}

// The three characters a CR LF pair is stored as.
constexpr char kLineBreakEscape[] = "\\\\n";
// String table entry used as the marker name when the ini has no DefName.
constexpr long kStringChapter = 5195;

// Only a CR LF pair is escaped; a CR or LF standing alone is copied as it is.
std::string EscapeLineBreaks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += kLineBreakEscape;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Each escape becomes a single LF, so text written as "a", CR LF, "b" reads back as "a", LF, "b".
std::string UnescapeLineBreaks(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Near the end compare() sees fewer than three characters and reports a mismatch, so a
        // cut-off escape is kept as plain text.
        if (text.compare(i, 3, kLineBreakEscape) == 0) {
            out += '\n';
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Null marks an unknown kind. Callers must stop there, because ChapterKey builds a string from the
// name: "User" and "Option" give "CMG_UserOption".
const char* ChapterSetName(int kind)
{
    return kind == kChapterMarkersUser ? "User" : kind == kChapterMarkersAutoBurn ? "AutoBurn" : nullptr;
}

std::string ChapterKey(const char* name, const char* what) { return std::string("CMG_") + name + what; }

}  // namespace

int CProgramIniAppServices::GetIniNumber(const std::string& section, const std::string& key, int def)
{
    CQZIniFilePtr ini = ProgramIni();
    return ini ? ini->GetInt(section.c_str(), key.c_str(), def) : def;
}

// Parses the stored text as decimal here instead of leaving it to the ini object. "12abc" gives
// 12, while "abc" or a number outside the int range gives def.
int CProgramIniAppServices::GetIniInt(const std::string& section, const std::string& key, int def)
{
    std::string text;
    CQZIniFilePtr ini = ProgramIni();
    if (!ini || !ini->FindValue(section.c_str(), key.c_str(), text)) {
        return def;
    }
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but doesn't clear it on success, so an old ERANGE would reject
    // a good value.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        return def;
    }
    return static_cast<int>(value);
}

double CProgramIniAppServices::GetIniDouble(const std::string& section, const std::string& key, double def)
{
    // The empty default makes a missing key and an empty value look alike, and both end in def.
    const std::string text = GetIniText(section, key, std::string());
    if (text.empty()) {
        return def;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Text such as "inf", "nan" or "1e999" parses but isn't finite, so it gives def too.
    return end == text.c_str() || !std::isfinite(value) ? def : value;
}

bool CProgramIniAppServices::WriteIniDouble(const std::string& section, const std::string& key, double value,
                                            const double* oldValue)
{
    // An unchanged value succeeds without touching the ini; a null oldValue forces the write. NaN
    // never equals itself, so it goes on to the finite check and is refused.
    if (oldValue != nullptr && *oldValue == value) {
        return true;
    }
    if (!std::isfinite(value)) {
        return false;
    }
    // The largest double prints 309 digits before the point; with sign, point, 16 decimals and
    // terminator that is 328 characters.
    char text[400];
    std::snprintf(text, sizeof text, "%.16f", value);
    return WriteIniText(section, key, text, nullptr);
}

std::vector<std::string> CProgramIniAppServices::GetIniSection(const std::string& section)
{
    std::vector<std::string> keys;
    CQZIniFilePtr ini = ProgramIni();
    if (!ini) {
        return keys;
    }
    // The section's lines as the profile functions list them; a line without
    // '=' names no entry. The buffer grows until the whole section fits.
    std::vector<char> buffer(32766);
    DWORD length = 0;
    for (;;) {
        length = ini->GetSection(section.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
        // The profile functions return the buffer size minus 2 when they cut a section short:
        // 32764 here means cut, so the buffer doubles. Growth stops once the buffer has reached 64
        // MiB, and the lines that fit are used.
        if (length + 2 < buffer.size() || buffer.size() >= (size_t{1} << 26)) {
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    // Lines lie back to back, each ending in a NUL, and an empty line ends the list.
    for (size_t at = 0; at < length && buffer[at] != '\0';) {
        const std::string line(buffer.data() + at);
        at += line.size() + 1;
        const size_t equals = line.find('=');
        if (equals != std::string::npos) {
            // The key ends at the first '=', so "a=b=c" gives "a".
            keys.push_back(line.substr(0, equals));
        }
    }
    return keys;
}

bool CProgramIniAppServices::DeleteIniSection(const std::string& section)
{
    CQZIniFilePtr ini = ProgramIni();
    // A null key with a null value is the profile functions' way of asking for the whole section
    // to be removed.
    return ini && ini->SetString(section.c_str(), nullptr, nullptr);
}

bool CProgramIniAppServices::SaveIni()
{
    CQZIniFilePtr ini = ProgramIni();
    if (!ini) {
        return false;
    }
    // An unmodified ini counts as saved. The write methods here don't call Save() themselves.
    return !ini->IsModified() || ini->Save();
}

ChapterMarkerSettings CProgramIniAppServices::ReadChapterMarkerSettings(int kind, const std::string& section)
{
    ChapterMarkerSettings set;
    const char* name = ChapterSetName(kind);
    if (name == nullptr) {
        return set;
    }
    // The option default depends on the kind: 2 for the user's markers, 1 for auto burn.
    set.option = GetIniInt(section, ChapterKey(name, "Option"), kind == kChapterMarkersUser ? 2 : 1);
    set.scanTrack = GetIniInt(section, ChapterKey(name, "ScanTrack"), 0);
    set.interval = GetIniInt(section, ChapterKey(name, "Interval"), 300);
    set.numMarkers = GetIniInt(section, ChapterKey(name, "NumMarkers"), 6);
    // The three flags are reduced to 0 or 1, so a stored 5 reads as 1.
    set.useRange = GetIniNumber(section, ChapterKey(name, "UseRange"), 0) != 0 ? 1 : 0;
    set.removeOld = GetIniNumber(section, ChapterKey(name, "RemoveOld"), 0) != 0 ? 1 : 0;
    set.cutObjectsAtMarkers = GetIniNumber(section, ChapterKey(name, "CutObjectsAtMarkers"), 0) != 0 ? 1 : 0;
    set.nameOption = GetIniInt(section, ChapterKey(name, "NameOption"), 1);
    const std::string text = GetIniText(section, ChapterKey(name, "DefName"), LoadStringLogged(kStringChapter));
    // The limit leaves one byte of defaultName for the terminator written below.
    const size_t length = plat::Utf8CutPoint(text, sizeof set.defaultName - 1);
    std::memcpy(set.defaultName, text.data(), length);
    set.defaultName[length] = '\0';
    return set;
}

int CProgramIniAppServices::WriteChapterMarkerSettings(int kind, const ChapterMarkerSettings& set,
                                                       const ChapterMarkerSettings* oldSet,
                                                       const std::string& section)
{
    const char* name = ChapterSetName(kind);
    if (name == nullptr) {
        return 0;
    }
    // Each row ties a key suffix to the field it stores, so a new numeric setting needs a row here
    // and a matching read in ReadChapterMarkerSettings.
    const struct {
        const char* what;
        int32_t ChapterMarkerSettings::*field;
    } numbers[] = {
        {"Option", &ChapterMarkerSettings::option},
        {"ScanTrack", &ChapterMarkerSettings::scanTrack},
        {"Interval", &ChapterMarkerSettings::interval},
        {"NumMarkers", &ChapterMarkerSettings::numMarkers},
        {"UseRange", &ChapterMarkerSettings::useRange},
        {"RemoveOld", &ChapterMarkerSettings::removeOld},
        {"CutObjectsAtMarkers", &ChapterMarkerSettings::cutObjectsAtMarkers},
        {"NameOption", &ChapterMarkerSettings::nameOption},
    };
    for (const auto& n : numbers) {
        // With an old set, only changed fields are written: interval going from 300 to 600
        // rewrites just that key. Without one, a null pointer is passed and every field is
        // written.
        const int old = oldSet != nullptr ? oldSet->*n.field : 0;
        WriteIniInt(section, ChapterKey(name, n.what), set.*n.field, oldSet != nullptr ? &old : nullptr);
    }
    const std::string oldName = oldSet != nullptr ? std::string(oldSet->defaultName) : std::string();
    WriteIniText(section, ChapterKey(name, "DefName"), set.defaultName, oldSet != nullptr ? &oldName : nullptr);
    return 1;
}

bool CProgramIniAppServices::WriteIniInt(const std::string& section, const std::string& key, int value,
                                         const int* oldValue)
{
    if (oldValue != nullptr && *oldValue == value) {
        return true;
    }
    CQZIniFilePtr ini = ProgramIni();
    return ini && ini->WriteInt(section.c_str(), key.c_str(), value);
}

// The escape is undone before the length limit is applied, so the limit counts the text the caller
// gets. The default comes back as given, neither unescaped nor shortened.
std::string CProgramIniAppServices::GetIniText(const std::string& section, const std::string& key,
                                               const std::string& def)
{
    std::string text;
    CQZIniFilePtr ini = ProgramIni();
    if (!ini || !ini->FindValue(section.c_str(), key.c_str(), text)) {
        return def;
    }
    text = UnescapeLineBreaks(text);
    return text.substr(0, plat::Utf8CutPoint(text, kMaxSettingsText));
}

bool CProgramIniAppServices::WriteIniText(const std::string& section, const std::string& key,
                                          const std::string& text, const std::string* oldText)
{
    // Both texts are compared in unescaped form, so oldText must be the plain text and not the
    // stored one.
    if (oldText != nullptr && *oldText == text) {
        return true;
    }
    CQZIniFilePtr ini = ProgramIni();
    return ini && ini->SetString(section.c_str(), key.c_str(), EscapeLineBreaks(text).c_str());
}

namespace {

// Shared by all instances and not owned here. The release store pairs with the acquire loads, so a
// thread that sees the pointer also sees the object fully set up.
std::atomic<IProgramShellAnswers*> g_shellAnswers{nullptr};

}  // namespace

// Null brings back the in-memory answers. The store doesn't wait for calls already using the old
// object, so that object must outlive them.
void SetProgramShellAnswers(IProgramShellAnswers* answers) { g_shellAnswers.store(answers, std::memory_order_release); }

std::string CProgramIniAppServices::GetProgramTextShort() {
    // Loading once into a local keeps the tested pointer and the called one the same, even if
    // another thread replaces it meanwhile.
    if (IProgramShellAnswers* shell = g_shellAnswers.load(std::memory_order_acquire)) {
        std::string text = shell->GetProgramTextShort();
        // An empty text counts as no answer and falls through to the in-memory one.
        if (!text.empty()) return text;
    }
    return InMemoryAppServices().GetProgramTextShort();
}
std::string CProgramIniAppServices::GetDefaultProjectName() { return InMemoryAppServices().GetDefaultProjectName(); }
bool CProgramIniAppServices::HasMainFrame() {
    IProgramShellAnswers* shell = g_shellAnswers.load(std::memory_order_acquire);
    // Unlike an empty program text, a "no" from the shell is final; the in-memory services are
    // asked only when no shell is registered.
    return shell != nullptr ? shell->HasMainFrame() : InMemoryAppServices().HasMainFrame();
}
void CProgramIniAppServices::FocusMainFrame() {
    if (IProgramShellAnswers* shell = g_shellAnswers.load(std::memory_order_acquire)) shell->FocusMainFrame();
    else InMemoryAppServices().FocusMainFrame();
}
void CProgramIniAppServices::SetMainFrameHintText(const std::string& text)
{
    if (IProgramShellAnswers* shell = g_shellAnswers.load(std::memory_order_acquire)) shell->SetMainFrameHintText(text);
    else InMemoryAppServices().SetMainFrameHintText(text);
}
