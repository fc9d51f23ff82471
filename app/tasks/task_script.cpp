/*
 * Runs a list of tasks written in INI form. LoadTaskIni or LoadTaskEntries fills one flat table
 * first; Parse then picks the first product that fits the host, and HandleProduct walks its tasks
 * while RunCurrentTask sends each to its handler. Handlers read their section through
 * GetExpandedValue, which fills in #name# placeholders from defines, host settings and known
 * folders. Defines, currentTask_ and lastMoveTarget_ carry results from one task to later ones.
 * File paths from the script pass through ConfinedPath before use, and actions on the program
 * itself go to the ITaskHost.
 */
#include "app/tasks/task_script.h"

#include <fnmatch.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "core/log/logger.h"
#include "core/log/logger_registry.h"
#include "model/records/numbered_file_name.h"
#include "platform/config/profile.h"
#include "platform/config/registry.h"
#include "platform/fs/file_copy.h"
#include "platform/fs/file_info.h"
#include "platform/fs/folders.h"
#include "platform/fs/special_folders.h"
#include "platform/fs/temp_file.h"
#include "platform/zip/zip_archive.h"

namespace {

// Built at first use, so logging does not depend on the order in which static objects of different
// files are set up.
CLoggerRegistryItem& TaskLog() {
    static CLoggerRegistryItem item("task.ini-Parser", 1);
    return item;
}

// The level is tested before formatting. Arguments reach a printf-style format unchanged, so pass
// c_str() and not a std::string.
template <class... Args>
void Log(const char* format, Args... args) {
    const int level = TaskLog().GetLevel();
    if (IsLogLevelEnabled(level)) TraceLevel(level, format, args...);
}

// Works on A to Z alone and ignores the locale; other bytes, such as those of UTF-8 letters, stay
// as they are.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string text) {
    for (char& c : text) c = LowerAscii(c);
    return text;
}

// Compares without making copies. The last test refuses a mere prefix: "abc" against "abcd" gets
// through the loop but finds 'd' where the end should be.
bool SameNoCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size(); ++i)
        if (b[i] == 0 || LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return b[i] == 0;
}

bool EqualNoCase(const std::string& a, const char* b) { return Lower(a) == Lower(b); }

// Text of blanks alone becomes empty. The casts are needed because isspace is undefined for
// negative char values.
std::string Trim(const std::string& text) {
    size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first]))) ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1]))) --last;
    return text.substr(first, last - first);
}

// The \x01 between the parts keeps pairs apart that would otherwise join to the same text, such as
// "ab" + "c" and "a" + "bc". Both parts are lowered, which makes lookups ignore case.
std::string EntryKey(const std::string& section, const std::string& key) {
    return Lower(section) + '\x01' + Lower(key);
}

std::string Slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool EndsWithSeparator(const std::string& text) {
    return !text.empty() && (text.back() == '/' || text.back() == '\\');
}

// The last character is kept, so "/" stays the root while "/a//" becomes "/a".
std::string WithoutSeparator(std::string folder) {
    while (folder.size() > 1 && EndsWithSeparator(folder)) folder.pop_back();
    return folder;
}

// An empty folder becomes "/", so a caller for whom empty means "none" has to test that first.
std::string WithSeparator(std::string folder) {
    if (!EndsWithSeparator(folder)) folder += '/';
    return folder;
}

// The search goes on behind the inserted text, so a replacement that contains the searched text
// cannot loop. *replaced is set but not cleared here; the caller starts it at false.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to, bool* replaced) {
    if (from.empty()) return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
        *replaced = true;
    }
}

// Decimal like the profile readers: leading blanks, an optional sign, digits.
long ParseDecimal(const std::string& text, long def) {
    const std::string t = Trim(text);
    // The default stands for empty text alone. Text without a number gives 0, "12abc" gives 12,
    // and a value out of range gives 0 instead of the nearest limit.
    if (t.empty()) return def;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(t.c_str(), &end, 10);
    if (end == t.c_str()) return 0;
    return errno == ERANGE ? 0 : value;
}

// Packs up to four dotted parts into 16 bits each, the first one highest, so versions compare as
// plain numbers: "1.2" becomes 0x0001000200000000. Missing parts count as 0, and reading stops
// making progress at the first character that is neither digit nor dot, so "2.x" equals "2".
uint64_t ParseVersion(const std::string& text) {
    uint64_t packed = 0;
    size_t at = 0;
    for (int part = 0; part < 4; ++part) {
        unsigned long number = 0;
        size_t digits = 0;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && digits < 6) {
            number = number * 10 + static_cast<unsigned long>(text[at] - '0');
            ++at;
            ++digits;
        }
        packed = (packed << 16) | (number & 0xFFFFu);
        if (at < text.size() && text[at] == '.') ++at;
    }
    return packed;
}

// The program settings a script may read and change, as the settings spell
// them, with the size of their buffers.
constexpr const char* kSettingNames[] = {
    "ssb_ExportDirectory", "ssb_AlternateImportDirectory", "ssb_HDDirectory", "ssb_AlternateHDDirectory",
    "ssb_CaptureDirectory", "ssb_MediaAndMovieDirectory", "ssb_SoundPoolHDDirectory", "ssb_PlayListDirectory",
    "ssb_SessionDirectory", "ssb_ProjektName", "ssb_PPIRecordName", "ssb_VPIRecordName",
    "ssb_FileNameForExternBitmapEditor", "ssb_FileNameForExternSleeven", "ssb_FileNameForExternWaveEditor",
    "ssb_FileNameForZezeradeJukeBox", "ssb_OutputProjektName", "ssb_OutputDirectoryName", "ssb_MixToFilePath",
    "ssb_ExternAVIEncoderPath", "ssb_AudioFXDirectory", "ssb_ImageFXDirectory", "ssb_SynthDirectory",
    "ssb_TakeDirectory", "ssb_TitleDirectory", "ssb_SlideDirectory", "ssb_VisualsDirectory", "ssb_BorderDirectory",
    "ssb_MyVideoDirectory", "ssb_MyAudioDirectory", "ssb_MyPictureDirectory", "ssb_StyleDirectory",
    "ssb_MyAudioDirectoryForStyles", "ssb_DVDBackupDirectory", "ssb_DVDRestoreDirectory", "ssb_DownloadDiretory",
    "ssb_DefaultFilesDirectory", "ssb_OclLastDownloadDirectory", "ssb_FileNameForScanFile", "ssb_ScanDirectory",
    "ssb_TempDirectory", "ssb_RubberPresetDirectory", "ssb_ImportDirectory0", "ssb_ImportDirectory1",
    "ssb_ImportDirectory2", "ssb_CustomImportDirectory0", "ssb_CustomImportDirectory1", "ssb_CustomImportDirectory2",
};

// The home folder resolved, once.
const std::string& HomeRoot() {
    // ConfinedPath compares this with resolved roots, so links in the home path have to be
    // resolved here too. If that fails, "/" is used, which ConfinedPath refuses as a root anyway.
    static const std::string home = [] {
        char buffer[PATH_MAX];
        return realpath(plat::HomeFolder().c_str(), buffer) ? std::string(buffer) : std::string("/");
    }();
    return home;
}

// Names ending in .mtp or .mis in either case; Task_Fileop leaves such files in place when asked
// to delete them.
bool IsPackageFile(const std::string& path) {
    const std::string name = Lower(path);
    auto ends = [&](const char* ext) {
        const size_t n = std::strlen(ext);
        return name.size() >= n && name.compare(name.size() - n, n, ext) == 0;
    };
    return ends(".mtp") || ends(".mis");
}

// Expects forward slashes: "/a/b" gives "/a", "/a" gives "/", and a bare name gives empty text.
std::string ParentFolder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Takes either kind of slash. A path that ends in a separator has an empty file name.
std::string FileNameOf(const std::string& path) {
    const std::string p = Slashes(path);
    const size_t slash = p.find_last_of('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// Reads the text as hexadecimal with or without "0x", so "10" means 16. Eight digits at most keep
// the value within 32 bits, and out is left untouched on failure.
bool ParseHexDword(const std::string& text, uint32_t& out) {
    std::string t = Trim(text);
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t = t.substr(2);
    if (t.empty() || t.size() > 8) return false;
    uint32_t value = 0;
    for (char c : t) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        value = value * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(c))
                                                       ? c - '0'
                                                       : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
    }
    out = value;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Host defaults

bool ITaskHost::StartProgram(const std::vector<std::string>& argv, int, bool, bool) {
    Log("\tno program launcher: %s not started", argv.empty() ? "" : argv[0].c_str());
    return false;
}
// False is the cancel answer, so Task_AskUser follows action_cancel when the host can show no
// question.
bool ITaskHost::Ask(const std::string& question, const std::string&, const std::string&, bool) {
    Log("\tno requester: '%s' answered cancel", question.c_str());
    return false;
}
bool ITaskHost::SendCommand(unsigned id) {
    Log("\tno main window: command %u not sent", id);
    return false;
}
bool ITaskHost::ImportFile(const std::string& path) {
    Log("\tno arrangement: %s not imported", path.c_str());
    return false;
}
bool ITaskHost::OpenProject(const std::string& path) {
    Log("\tno movie opener: %s not opened", path.c_str());
    return false;
}
// False lets ResolvePlaceholder go on to the names it knows itself.
bool ITaskHost::GetSetting(const std::string&, std::string&) { return false; }
bool ITaskHost::SetSetting(const std::string& name, const std::string&) {
    Log("\tno program settings: %s not changed", name.c_str());
    return false;
}
// With an empty id, products that name an id do not apply; those without one still can.
std::string ITaskHost::ContentProductId() { return {}; }
// Version 0 lies below any versionstart greater than 0 but within any versionend.
uint64_t ITaskHost::ProgramVersion() { return 0; }

// Looks the name up without regard to case and returns the table's spelling, which the host's
// exact comparison relies on. An unknown name gives empty text and size 0.
std::string CanonicalSettingName(const std::string& name, size_t* bufferSize) {
    if (bufferSize) *bufferSize = 0;
    if (name.size() < 4 || LowerAscii(name[0]) != 's') return {};
    for (const char* candidate : kSettingNames) {
        if (SameNoCase(name, candidate)) {
            // The size counts the terminating null, so Task_SsbModify keeps one character less.
            if (bufferSize) *bufferSize = std::strcmp(candidate, "ssb_FileNameForScanFile") == 0 ? 256 : 260;
            return candidate;
        }
    }
    return {};
}

// Splits at blanks and tabs, with double quotes holding words together: tool "my file" "" gives
// three arguments, the last one empty. A backslash escapes a quote inside quotes alone; elsewhere
// it is an ordinary character, as in paths. An unclosed quote runs to the end of the line.
std::vector<std::string> SplitCommandLine(const std::string& line) {
    std::vector<std::string> argv;
    std::string current;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
                current += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == '"') {
            // Marking the word as begun here is what makes "" an empty argument instead of
            // nothing.
            quoted = inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) argv.push_back(std::move(current));
            // A moved-from string has unspecified content, so it is cleared before the next word.
            current.clear();
            inWord = false;
        } else {
            current += c;
            inWord = true;
        }
    }
    if (inWord) argv.push_back(std::move(current));
    return argv;
}

// ---------------------------------------------------------------------------
// Loading and values

CTaskIniParser::CTaskIniParser(TaskPlaces places, ITaskHost& host) : places_(std::move(places)), host_(host) {
    entries_.reserve(123);
}

// Replaces the entries of an earlier load but leaves the defines, so SetDefine may be called
// before or after. A missing file is logged and leaves an empty table, on which Parse returns
// false.
void CTaskIniParser::LoadTaskIni(const std::string& fileName) {
    Log("CTaskIniParser::LoadTaskIni fileName=%s", fileName.c_str());
    entries_.clear();
    std::vector<char> names(16384);
    const DWORD got = GetPrivateProfileSectionNamesA(names.data(), static_cast<DWORD>(names.size()), fileName.c_str());
    if (got == 0 && !plat::IsRegularFile(fileName)) {
        Log("::GetPrivateProfileSectionNames failed. Error=0x%08lx", static_cast<unsigned long>(ENOENT));
    }
    // The names lie one after another, each null-terminated, with an empty one as the end. The
    // buffer starts zeroed, so the loop ends at once if nothing was written.
    for (const char* name = names.data(); *name; name += std::strlen(name) + 1) LoadTaskIniSection(fileName, name);
    Log("CTaskIniParser::LoadTaskIni exit m_IniFileEntries.GetCount() -> %ld", static_cast<long>(entries_.size()));
}

void CTaskIniParser::LoadTaskIniSection(const std::string& fileName, const std::string& section) {
    Log("LoadTaskIniSection() fileName=%s sectionName=%s", fileName.c_str(), section.c_str());
    // The buffer is a member so that its memory is reused from section to section. Resizing does
    // not clear what an earlier section left, so it must not be read when the call returns 0.
    std::vector<char>& lines = sectionBuffer_;
    lines.resize(32766);
    const DWORD got =
        GetPrivateProfileSectionA(section.c_str(), lines.data(), static_cast<DWORD>(lines.size()), fileName.c_str());
    if (got == 0) {
        Log("::GetPrivateProfileSection failed. Error=0x%08lx", static_cast<unsigned long>(ENOENT));
        return;
    }
    Log("::GetPrivateProfileSection returned %s", lines.data());
    for (const char* line = lines.data(); *line; line += std::strlen(line) + 1) {
        const std::string text(line);
        const size_t equals = text.find('=');
        // The first '=' splits the line: "a=b=c" has the key "a" and the value "b=c". A line
        // without one becomes a key with an empty value.
        const std::string key = equals == std::string::npos ? text : text.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : text.substr(equals + 1);
        const std::string entry = EntryKey(section, key);
        Log("AddEntry '%s' -> '%s'", entry.c_str(), value.c_str());
        // A key that comes twice in a section keeps its later value.
        entries_[entry] = value;
    }
}

// Takes texts of the form section|key|value. An empty section repeats the last one, so
// "start|count|1" followed by "|item1|main" fills two entries of "start". Further bars belong to
// the value, a text with fewer than two is skipped, and an empty text ends the list.
void CTaskIniParser::LoadTaskEntries(const std::vector<std::string>& texts) {
    entries_.clear();
    std::string section;
    for (const std::string& text : texts) {
        if (text.empty()) break;
        const size_t first = text.find('|');
        if (first == std::string::npos) continue;
        const size_t second = text.find('|', first + 1);
        if (second == std::string::npos) continue;
        if (first > 0) section = text.substr(0, first);
        entries_[EntryKey(section, text.substr(first + 1, second - first - 1))] = text.substr(second + 1);
    }
}

void CTaskIniParser::SetDefine(const std::string& name, const std::string& value) { defines_[name] = value; }

std::string CTaskIniParser::GetValue(const std::string& section, const std::string& key,
                                     const std::string& def) const {
    // The default is used when the entry is absent. An entry that is present but empty gives empty
    // text, a difference that options such as createdirs depend on.
    const auto found = entries_.find(EntryKey(section, key));
    return Trim(found == entries_.end() ? def : found->second);
}

std::string CTaskIniParser::GetExpandedValue(const std::string& section, const std::string& key,
                                             const std::string& def) {
    // The default is expanded like a written value, which is how "#mtpname#" can serve as one.
    const std::string raw = GetValue(section, key, def);
    const std::string expanded = ExpandPlaceholders(raw);
    if (IsLogLevelEnabled(TaskLog().GetLevel()))
        Log("\t[%s/%s (%s)] -> %s -> %s", section.c_str(), key.c_str(), def.c_str(), raw.c_str(), expanded.c_str());
    return expanded;
}

// Replaces each #name# in a single pass; inserted text is not searched again. A leading '*' in the
// name strips separators from the end of the value, and a leading '\' makes sure there is one:
// with "/tmp/" for tempdir, "#*tempdir#.log" becomes "/tmp.log". An unclosed '#' drops the rest of
// the text, and "##" yields nothing, so a literal '#' is written "#23#".
std::string CTaskIniParser::ExpandPlaceholders(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t open = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '#') {
            if (open == std::string::npos) out += text[i];
            continue;
        }
        if (open == std::string::npos) {
            // open is the index just behind the opening '#'; npos means that the scan is outside a
            // placeholder.
            open = i + 1;
            continue;
        }
        const std::string name = text.substr(open, i - open);
        open = std::string::npos;
        if (!name.empty() && name[0] == '*') {
            std::string value = ResolvePlaceholder(name.substr(1));
            while (EndsWithSeparator(value)) value.pop_back();
            out += value;
        } else if (!name.empty() && name[0] == '\\') {
            out += WithSeparator(ResolvePlaceholder(name.substr(1)));
        } else {
            out += ResolvePlaceholder(name);
        }
    }
    return out;
}

std::string CTaskIniParser::ResolvePlaceholder(const std::string& name) {
    // Defines come first, so a script can override a setting or a folder name. A name found
    // nowhere becomes empty text.
    if (const auto define = defines_.find(name); define != defines_.end()) return define->second;
    const std::string setting = CanonicalSettingName(name);
    std::string value;
    // A setting that the host does not supply falls through to the names below.
    if (!setting.empty() && host_.GetSetting(setting, value)) return value;
    const std::string lowered = Lower(name);
    if (lowered == "installdir") return WithoutSeparator(places_.contentFolder);
    if (lowered == "windir" || lowered == "winsysdir") return {};
    if (lowered == "tempdir") return WithSeparator(places_.tempFolder);
    if (lowered == "folder_mydocuments") return places_.documentsFolder;
    if (lowered == "folder_mypictures") return places_.picturesFolder;
    if (lowered == "folder_mymusic") return places_.musicFolder;
    if (lowered == "folder_myvideos") return places_.videosFolder;
    // A name that begins with "tempfile" makes a file of its own, so "tempfile1" and "tempfile2"
    // are two files.
    if (lowered.compare(0, 8, "tempfile") == 0) {
        std::string path;
        int err = 0;
        plat::File file = plat::CreateTempFile(WithoutSeparator(places_.tempFolder), "qz", "", &path, &err);
        if (!file.IsOpen()) {
            Log("\ttemporary file in %s not made: error %d", places_.tempFolder.c_str(), err);
            return {};
        }
        file.Close();
        // Kept as a define, so the next use of the same spelling gives the same path instead of a
        // new file.
        defines_[name] = path;
        return path;
    }
    if (lowered == "r") return "\r";
    if (lowered == "n") return "\n";
    if (lowered == "t") return "\t";
    // Two hex digits stand for one byte: "#20#" is a space and "#41#" is "A".
    if (lowered.size() == 2 && std::isxdigit(static_cast<unsigned char>(lowered[0])) &&
        std::isxdigit(static_cast<unsigned char>(lowered[1]))) {
        return std::string(1, static_cast<char>(std::strtoul(lowered.c_str(), nullptr, 16)));
    }
    return {};
}

// Moves a path from the install folder to the folder a setting names. If "#installdir#" is
// "/opt/app" and "#ssb_StyleDirectory#" is "/data/styles/", then "/opt/app/Styles/a.x" becomes
// "/data/styles/a.x". The first rule that changes the path ends the work.
void CTaskIniParser::RewritePath(std::string& path, const std::string& condition) {
    struct Rule {
        const char* from;
        const char* to;
        const char* condition;
    };
    // The narrower rule stands first, since the second would also match its paths. The second
    // applies when the caller's condition contains "Styles", with case mattering.
    static const Rule kRules[] = {
        {"#installdir#\\Styles\\", "#ssb_StyleDirectory#", nullptr},
        {"#installdir#", "#ssb_ImageFXDirectory#", "Styles"},
    };
    path = Slashes(path);
    for (const Rule& rule : kRules) {
        std::string from = ExpandPlaceholders(rule.from);
        std::string to = ExpandPlaceholders(rule.to);
        // An expansion that leaves only separators named nothing: keep the raw text.
        if (from.empty() || from.find_first_not_of("/\\") == std::string::npos) from = rule.from;
        if (to.empty()) to = rule.to;
        from = Slashes(from);
        to = Slashes(to);
        if (rule.condition && condition.find(rule.condition) == std::string::npos) continue;
        bool replaced = false;
        ReplaceAll(path, from, to, &replaced);
        if (replaced) return;
    }
}

// ---------------------------------------------------------------------------
// Running

bool CTaskIniParser::IsProductApplicable(const std::string& product) {
    // The product's id need only be the beginning of the host's id: "ab" fits "AB12". A product
    // without an id fits any host.
    const std::string id = Lower(GetExpandedValue(product, "id"));
    if (!id.empty() && Lower(host_.ContentProductId()).compare(0, id.size(), id) != 0) return false;
    const uint64_t version = host_.ProgramVersion();
    const std::string start = GetExpandedValue(product, "versionstart");
    if (!start.empty() && version < ParseVersion(start)) return false;
    const std::string end = GetExpandedValue(product, "versionend");
    if (!end.empty() && version > ParseVersion(end)) return false;
    return true;
}

// Runs one product at most, the first that applies in the order item1, item2 and so on. False
// means that none applied or that a task of the chosen one failed.
bool CTaskIniParser::Parse() {
    Log("CTaskIniParser::Parse()");
    const long count = ParseDecimal(GetExpandedValue("start", "count", "0"), 0);
    // Gaps in the numbering are skipped, and the fixed limit keeps an absurd count from holding up
    // the program.
    for (long i = 1; i <= count && i <= 100000; ++i) {
        const std::string product = GetExpandedValue("start", "item" + std::to_string(i));
        if (product.empty()) continue;
        if (IsProductApplicable(product)) return HandleProduct(product);
    }
    return false;
}

// Task names are expanded and collected before the first task runs, so defines made by the tasks
// do not change the list itself.
bool CTaskIniParser::HandleProduct(const std::string& product) {
    Log("CTaskIniParser::HandleProduct() productName=%s", product.empty() ? "NULL" : product.c_str());
    const long count = ParseDecimal(GetExpandedValue(product, "count", "0"), 0);
    for (long i = 1; i <= count && i <= 100000; ++i) {
        const std::string task = GetExpandedValue(product, "task" + std::to_string(i));
        if (!task.empty()) tasks_.push_back(task);
    }
    bool overall = true;
    // A script whose jumps go round forever is stopped.
    size_t steps = 0;
    // Jumps back are allowed within this budget; a list of 3 tasks may take 1300 steps.
    const size_t mostSteps = 100 * tasks_.size() + 1000;
    currentTask_ = 0;
    while (currentTask_ >= 0 && static_cast<size_t>(currentTask_) < tasks_.size()) {
        const std::string& name = tasks_[static_cast<size_t>(currentTask_)];
        Log("Next task: %s(%ld)", name.c_str(), static_cast<long>(currentTask_));
        // Tested before the step is counted or run, so an "end" entry also works as the goal of a
        // jump from Task_AskUser.
        if (EqualNoCase(name, "end")) break;
        if (++steps > mostSteps) {
            Log("\ttoo many steps: the task list jumps round in a loop");
            overall = false;
            break;
        }
        const bool result = RunCurrentTask();
        Log("RESULT: %s", result ? "true" : "false");
        // A failed task spoils the overall result but does not stop the tasks after it.
        if (!result) overall = false;
    }
    Log("CTaskIniParser::HandleProduct() Overall Result=%s", overall ? "true" : "false");
    return overall;
}

bool CTaskIniParser::RunCurrentTask() {
    const std::string section = tasks_[static_cast<size_t>(currentTask_)];
    const std::string kind = Lower(GetExpandedValue(section, "task"));
    bool result = false;
    // Returns directly because Task_AskUser sets currentTask_ itself; the increment below would
    // skip the task it jumped to.
    if (kind == "askuser") return Task_AskUser(section);
    if (kind == "deflate") result = Task_Deflate(section);
    else if (kind == "execute") result = Task_Execute(section);
    else if (kind == "fileop") result = Task_Fileop(section);
    else if (kind == "cmdid") result = Task_Cmdid(section);
    else if (kind == "inimodify") result = Task_IniModify(section);
    else if (kind == "regmodify") result = Task_RegModify(section);
    else if (kind == "ssbmodify") result = Task_SsbModify(section);
    else if (kind == "define") result = Task_Define(section);
    else if (kind == "dropfile") result = Task_DropFile(section);
    else if (kind == "openproject") result = Task_OpenProject(section);
    else Log("\tunknown task kind '%s'", kind.c_str());
    // Moves on after failures and unknown kinds too; otherwise the same task would run again until
    // the step limit.
    ++currentTask_;
    return result;
}

// ---------------------------------------------------------------------------
// Confinement

std::string CTaskIniParser::ConfinedPath(const std::string& path, const std::vector<std::string>& roots) {
    // Gives back the path with its links resolved if it is one of the roots or lies below one, and
    // empty text if not. Relative paths are refused, as they would depend on the working folder.
    const std::string p = Slashes(path);
    if (p.empty() || p[0] != '/') return {};
    // Split into names, refusing "." and ".." outright: a script has no need of them.
    std::vector<std::string> names;
    for (size_t at = 1; at <= p.size();) {
        const size_t slash = std::min(p.find('/', at), p.size());
        const std::string name = p.substr(at, slash - at);
        at = slash + 1;
        // Doubled slashes and one at the end leave empty names, which are dropped.
        if (name.empty()) continue;
        if (name == "." || name == "..") return {};
        names.push_back(name);
    }
    // Resolve the longest existing prefix (links included); the rest must not exist yet.
    std::string resolved = "/";
    size_t used = 0;
    // Tries the full path first and then drops one name at a time. For "/data/new/a.txt" where
    // only "/data" exists, "/data" is resolved and "new/a.txt" is added again below.
    for (size_t n = names.size(); n > 0; --n) {
        std::string prefix;
        for (size_t i = 0; i < n; ++i) prefix += "/" + names[i];
        char buffer[PATH_MAX];
        if (realpath(prefix.c_str(), buffer)) {
            resolved = buffer;
            used = n;
            break;
        }
    }
    std::string full = resolved;
    for (size_t i = used; i < names.size(); ++i) full = WithSeparator(full) + names[i];
    for (const std::string& root : roots) {
        if (root.empty()) continue;
        char buffer[PATH_MAX];
        // Roots are resolved as well, since a root reached through a link would not match the
        // resolved path. One that does not exist is passed over.
        if (!realpath(Slashes(root).c_str(), buffer)) continue;
        const std::string base = buffer;
        // These two are too wide to confine anything: a setting that points at the home folder
        // would open all of it to the script.
        if (base == "/" || base == HomeRoot()) continue;
        // The separator belongs to the comparison, so "/data/media" does not cover "/data/media2".
        if (full == base || full.compare(0, WithSeparator(base).size(), WithSeparator(base)) == 0) return full;
    }
    return {};
}

// Neither the temporary folder nor the package folder is added, so Task_Deflate has to add the
// package's places for reading. Folders that are not set may be empty here; ConfinedPath skips
// those.
std::vector<std::string> CTaskIniParser::WritableRoots() const {
    std::vector<std::string> roots{places_.contentFolder, places_.userDataFolder};
    roots.insert(roots.end(), places_.mediaFolders.begin(), places_.mediaFolders.end());
    return roots;
}

// Callers go on with the returned path and not with the one they passed in, because it is the
// resolved one that was checked.
std::string CTaskIniParser::ConfinedFile(const std::string& path, const char* task) const {
    std::string confined = ConfinedPath(path, WritableRoots());
    if (confined.empty()) Log("\t%s refused: %s lies outside the program's folders", task, path.c_str());
    return confined;
}

// ---------------------------------------------------------------------------
// The task kinds

bool CTaskIniParser::Task_Deflate(const std::string& section) {
    const std::string zipFile = GetExpandedValue(section, "zipfile", "#mtpname#");
    if (zipFile.empty()) return false;
    // Reading is allowed in more places than writing: the unpacked package and the folder that
    // holds the checked archive are added to this list alone.
    std::vector<std::string> readable = WritableRoots();
    readable.push_back(places_.packageFolder);
    if (const auto package = defines_.find("mtpname"); package != defines_.end())
        readable.push_back(ParentFolder(Slashes(package->second)));
    const std::string archive = ConfinedPath(zipFile, readable);
    if (archive.empty()) {
        Log("\tDeflate refused: %s lies outside the program's folders", zipFile.c_str());
        return false;
    }
    std::string target = WithoutSeparator(Slashes(GetExpandedValue(section, "target", ParentFolder(archive))));
    const std::string source = GetExpandedValue(section, "source", "*.*");
    // The rewrite comes before the check, so the path that is checked is the one written to.
    RewritePath(target, source);
    target = ConfinedFile(target, "Deflate");
    if (target.empty()) return false;
    // Without the entry the folders are kept; an entry that is present but empty counts as 0 and
    // unpacks flat.
    const bool keepFolders = ParseDecimal(GetExpandedValue(section, "createdirs", "1"), 0) != 0;

    // Every entry is checked before anything is written.
    std::vector<plat::ZipEntry> entries;
    std::string error;
    if (!plat::ListZipEntries(archive, entries, &error)) {
        Log("\tDeflate: %s is no archive: %s", archive.c_str(), error.c_str());
        return false;
    }
    for (const plat::ZipEntry& entry : entries) {
        const std::string why = plat::CheckZipEntryName(entry.name);
        if (!why.empty()) {
            Log("\tDeflate refused: entry '%s': %s", entry.name.c_str(), why.c_str());
            return false;
        }
    }
    int err = 0;
    if (!plat::CreateFolders(target, &err)) {
        Log("\tDeflate: folder %s not made: error %d", target.c_str(), err);
        return false;
    }
    // Unpacked beside the target first, then the matching files moved into place.
    char stagingName[PATH_MAX];
    // The staging folder lies inside the target, so files can normally be moved by a rename
    // without crossing file systems.
    std::snprintf(stagingName, sizeof stagingName, "%s/.unpack-XXXXXX", target.c_str());
    if (!mkdtemp(stagingName)) {
        Log("\tDeflate: no staging folder in %s: error %d", target.c_str(), errno);
        return false;
    }
    const std::string staging = stagingName;
    std::vector<std::string> extracted;
    bool ok = plat::UnzipArchive(archive, staging, &extracted, &error);
    if (!ok) Log("\tDeflate: %s not unpacked: %s", archive.c_str(), error.c_str());
    size_t moved = 0;
    const std::string pattern = Slashes(source);
    for (size_t i = 0; ok && i < extracted.size(); ++i) {
        const std::string& relative = extracted[i];
        const std::string name = FileNameOf(relative);
        const bool matches = pattern == "*.*" || pattern == "*" ||
                             fnmatch(pattern.c_str(), name.c_str(), 0) == 0 ||
                             fnmatch(pattern.c_str(), relative.c_str(), FNM_PATHNAME) == 0;
        if (!matches) continue;
        // A link already in the target must not lead the file outside.
        const std::string to = ConfinedFile(target + "/" + (keepFolders ? relative : name), "Deflate");
        if (to.empty()) {
            ok = false;
        } else if (keepFolders && !plat::CreateFolders(ParentFolder(to), &err)) {
            ok = false;
        } else if (!plat::RenamePath(staging + "/" + relative, to, true, &err)) {
            Log("\tDeflate: %s not written: error %d", to.c_str(), err);
            ok = false;
        } else {
            ++moved;
        }
    }
    // Reached after failures too. Files already moved into the target stay there.
    plat::DeleteFolderTree(staging);
    // A pattern that matched nothing counts as failure.
    return ok && moved > 0;
}

bool CTaskIniParser::Task_Execute(const std::string& section) {
    const std::string line = GetExpandedValue(section, "file");
    if (line.empty() || line.size() > 2048) return false;
    std::vector<std::string> argv = SplitCommandLine(line);
    if (argv.empty()) return false;
    // Without a package folder the path stays empty and the task is refused, so a script loaded on
    // its own cannot start programs.
    const std::string program = places_.packageFolder.empty()
                                    ? std::string()
                                    : ConfinedPath(argv[0], {places_.packageFolder});
    if (program.empty() || !plat::IsRegularFile(program)) {
        Log("\tExecute refused: %s is no program of the package", argv[0].c_str());
        return false;
    }
    // The unpacker keeps no mode bits: a program of the package is made
    // executable for its owner before it starts.
    struct stat info {};
    // The mask takes off the file type bits that st_mode also carries; mode 0644 becomes 0744.
    if (access(program.c_str(), X_OK) != 0 &&
        (stat(program.c_str(), &info) != 0 || chmod(program.c_str(), (info.st_mode & 07777) | S_IXUSR) != 0)) {
        Log("\tExecute: %s cannot be made executable: error %d", program.c_str(), errno);
        return false;
    }
    // The host receives the resolved path that was checked, not the script's spelling of it.
    argv[0] = program;
    const int show = static_cast<int>(ParseDecimal(GetExpandedValue(section, "showwindow", "-1"), -1));
    const bool pump = ParseDecimal(GetExpandedValue(section, "msgloop", "0"), 0) != 0;
    // Waiting is the default when the entry is absent, while an empty entry counts as 0.
    const bool wait = ParseDecimal(GetExpandedValue(section, "wait", "1"), 0) != 0;
    return host_.StartProgram(argv, show, wait, pump);
}

bool CTaskIniParser::Task_Fileop(const std::string& section) {
    const std::string op = Lower(GetExpandedValue(section, "op"));
    std::string file = GetExpandedValue(section, "file");
    std::string target = GetExpandedValue(section, "targetfile");
    // With an empty condition the "Styles" rule of RewritePath cannot apply; the rule without a
    // condition still does.
    RewritePath(file, "");
    RewritePath(target, "");
    Log("\tTask_Fileop[op=%s, %s->%s]", op.c_str(), file.c_str(), target.c_str());
    if (file.empty()) return false;
    const std::string from = ConfinedFile(file, "Fileop");
    if (from.empty()) return false;
    int err = 0;
    if (op == "delete") {
        // Reported as done although the file stays, so the overall result is not spoiled by it.
        if (IsPackageFile(from)) return true;
        // A file that is already gone counts as deleted.
        return plat::DeleteFile(from, &err) || err == ENOENT;
    }
    if (op == "mkdir") return plat::CreateFolder(from, &err);
    if (op == "rmdir") return plat::RemoveFolder(from, &err);
    if (op != "copy" && op != "move") return false;
    if (target.empty()) return false;
    // Numbering is for moves that carry an override entry other than "1", such as "override=0".
    // Without the entry it is an ordinary move.
    const bool numbered = op == "move" && !GetExpandedValue(section, "override").empty() &&
                          GetExpandedValue(section, "override") != "1";
    std::string to = ConfinedFile(target, "Fileop");
    if (to.empty()) return false;
    if (op == "copy") {
        if (!plat::CopyFile(from, to, {}, &err)) {
            Log("\tcopy %s -> %s failed: error %d", from.c_str(), to.c_str(), err);
            return false;
        }
        return true;
    }
    if (numbered) {
        // Remembered for Task_OpenProject, which looks for the project where this move put it.
        lastMoveTarget_ = to;
        // When the wanted folder already exists, a free numbered name takes its place.
        if (plat::IsDirectory(lastMoveTarget_)) {
            std::string free;
            if (!MakeNumberedFreeFileName(free, WithoutSeparator(to), nullptr, true)) return false;
            lastMoveTarget_ = WithSeparator(free);
        }
        // The remembered form may end in a separator, which the rename is given without.
        to = WithoutSeparator(lastMoveTarget_);
    }
    if (!plat::RenamePath(from, to, !numbered, &err)) {
        Log("\tmove %s -> %s failed: error %d", from.c_str(), to.c_str(), err);
        return false;
    }
    return true;
}

// Asks the user and jumps to the task named by action_ok or action_cancel. With both button texts
// it is a real choice; with the cancel text alone it is a notice, and the answer stays "cancel".
bool CTaskIniParser::Task_AskUser(const std::string& section) {
    std::string answer = "cancel";
    const std::string question = GetExpandedValue(section, "question");
    const std::string okText = GetExpandedValue(section, "name_ok");
    const std::string cancelText = GetExpandedValue(section, "name_cancel");
    if (!question.empty() && !okText.empty() && !cancelText.empty()) {
        if (host_.Ask(question, okText, cancelText, true)) answer = "ok";
    } else if (!question.empty() && !cancelText.empty()) {
        host_.Ask(question, {}, cancelText, false);
    }
    // A non-empty "existing" entry turns the answer into "ok" after the question has been shown,
    // whatever was pressed.
    if (!GetExpandedValue(section, "existing").empty()) answer = "ok";
    const std::string next = Lower(GetExpandedValue(section, "action_" + answer));
    // The jump goes to the first task of that name, forward or back. Without an action, or with a
    // name that is not in the list, the run goes on with the next task and this one counts as
    // failed.
    for (size_t i = 0; !next.empty() && i < tasks_.size(); ++i) {
        if (Lower(tasks_[i]) == next) {
            currentTask_ = static_cast<int>(i);
            return true;
        }
    }
    ++currentTask_;
    return false;
}

bool CTaskIniParser::Task_Cmdid(const std::string& section) {
    const long id = ParseDecimal(GetExpandedValue(section, "cmdid", "0"), 0);
    // Text that is no number parses as 0 and is refused here with the values that do not fit 16
    // bits.
    if (id <= 0 || id > 0xFFFF) return false;
    return host_.SendCommand(static_cast<unsigned>(id));
}

namespace {

// The key pattern with its one integer conversion filled in; empty when the
// pattern has none or another conversion.
std::string FillCounterKey(const std::string& pattern, long n) {
    std::string out;
    bool filled = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out += pattern[i];
            continue;
        }
        // The pattern comes from the script, so it is filled in by hand: "File%d" with 3 gives
        // "File3", and "%%" gives "%". As a printf format, a stray "%s" would read an argument
        // that is not there. A second number conversion also ends in empty text.
        if (pattern.compare(i, 3, "%ld") == 0 && !filled) {
            out += std::to_string(n);
            i += 2;
            filled = true;
        } else if (pattern.compare(i, 2, "%d") == 0 && !filled) {
            out += std::to_string(n);
            i += 1;
            filled = true;
        } else if (pattern.compare(i, 2, "%%") == 0) {
            out += '%';
            ++i;
        } else {
            return {};
        }
    }
    return filled ? out : std::string();
}

}  // namespace

bool CTaskIniParser::Task_IniModify(const std::string& section) {
    const std::string fileName = GetExpandedValue(section, "file");
    const std::string iniSection = GetExpandedValue(section, "section");
    if (fileName.empty() || iniSection.empty()) return false;
    const std::string file = ConfinedFile(fileName, "IniModify");
    if (file.empty()) return false;
    const std::string op = Lower(GetExpandedValue(section, "op"));
    const std::string key = GetExpandedValue(section, "key");
    const std::string value = GetExpandedValue(section, "value");
    if (key.empty()) return false;
    if (op == "add") return WritePrivateProfileStringA(iniSection.c_str(), key.c_str(), value.c_str(), file.c_str());
    // A null value tells the profile writer to remove the key.
    if (op == "delete") return WritePrivateProfileStringA(iniSection.c_str(), key.c_str(), nullptr, file.c_str());
    if (op != "addlist") return false;
    const long first = ParseDecimal(GetExpandedValue(section, "counterIdx", "0"), 0);
    const std::string counter = GetExpandedValue(section, "countername");
    long n = first;
    if (counter.empty()) {
        // Without a counter entry, numbers are tried upward from counterIdx until one has no key
        // yet. The marker text is passed as the default, so getting it back means that the key is
        // absent.
        for (long tries = 0; tries < 100000; ++tries, ++n) {
            const std::string name = FillCounterKey(key, n);
            if (name.empty()) return false;
            std::vector<char> buffer(4096);
            GetPrivateProfileStringA(iniSection.c_str(), name.c_str(), "n1x2d", buffer.data(), 4096, file.c_str());
            if (std::strcmp(buffer.data(), "n1x2d") == 0) break;
        }
    } else {
        std::vector<char> buffer(1024);
        GetPrivateProfileStringA(iniSection.c_str(), counter.c_str(), "", buffer.data(), 1024, file.c_str());
        // The counter holds how many entries there are. With counterIdx 1 and a count of 3, the
        // new entry gets number 4 and the counter becomes 4; with counterIdx 0 they are 3 and 4.
        if (buffer[0] != 0) n = first + ParseDecimal(buffer.data(), 0);
    }
    const std::string name = FillCounterKey(key, n);
    if (name.empty()) return false;
    // The entry is written before the counter, so a failure here leaves the count as it was.
    if (!WritePrivateProfileStringA(iniSection.c_str(), name.c_str(), value.c_str(), file.c_str())) return false;
    if (counter.empty()) return true;
    return WritePrivateProfileStringA(iniSection.c_str(), counter.c_str(), std::to_string(n - first + 1).c_str(),
                                      file.c_str());
}

bool CTaskIniParser::Task_RegModify(const std::string& section) {
    // Both kinds of slash are accepted; they are made alike first and then turned into the
    // registry's backslashes.
    std::string keyName = Slashes(GetExpandedValue(section, "keyname"));
    std::replace(keyName.begin(), keyName.end(), '/', '\\');
    static const char* const kRoots[] = {"HKEY_CLASSES_ROOT\\", "HKEY_CURRENT_CONFIG\\", "HKEY_CURRENT_USER\\",
                                         "HKEY_LOCAL_MACHINE\\", "HKEY_USERS\\", "HKEY_PERFORMANCE_DATA\\",
                                         "HKEY_DYN_DATA\\"};
    // Used when the name starts with none of the known roots. The other roots are recognised so
    // that they can be refused below.
    std::string root = "HKEY_CURRENT_USER\\";
    for (const char* candidate : kRoots) {
        const size_t n = std::strlen(candidate);
        if (Lower(keyName.substr(0, n)) == Lower(candidate)) {
            root = candidate;
            keyName = keyName.substr(n);
            break;
        }
    }
    while (!keyName.empty() && keyName.back() == '\\') keyName.pop_back();
    // Only the program's own key, in the user's store.
    const std::string own = Lower(places_.registryKey);
    const std::string lowered = Lower(keyName);
    const bool atOwn = !own.empty() && lowered == own;
    // The backslash has to follow directly, so "software\app" covers "software\app\x" but not
    // "software\app2". An empty registryKey covers nothing.
    const bool belowOwn = !own.empty() && lowered.size() > own.size() + 1 && lowered.compare(0, own.size(), own) == 0 &&
                          lowered[own.size()] == '\\';
    if (root != "HKEY_CURRENT_USER\\" || !(atOwn || belowOwn)) {
        Log("\tRegModify refused: %s%s is not the program's key", root.c_str(), keyName.c_str());
        return false;
    }
    const std::string op = Lower(GetExpandedValue(section, "op"));
    std::string valueName = GetExpandedValue(section, "valname");
    if (op == "delete" && valueName.empty()) {
        // The program's key itself stays: only keys below it may go.
        return belowOwn && plat::RegistryKey::DeleteKey(plat::Hive::CurrentUser, keyName);
    }
    // Unknown operations are turned away before the key is opened.
    if (op != "addstring" && op != "adddword" && op != "delete") return false;
    std::optional<plat::RegistryKey> key = plat::RegistryKey::Open(plat::Hive::CurrentUser, keyName, true);
    if (!key) return false;
    // "@" stands for the key's unnamed default value. To delete that value a script has to write
    // "@", since a delete with an empty valname removes the whole key above.
    if (valueName == "@") valueName.clear();
    const std::string value = GetExpandedValue(section, "value");
    if (op == "addstring") return key->SetString(valueName, value);
    if (op == "delete") return key->DeleteValue(valueName);
    uint32_t number = 0;
    if (!ParseHexDword(value, number)) return false;
    return key->SetDword(valueName, number);
}

bool CTaskIniParser::Task_SsbModify(const std::string& section) {
    size_t size = 0;
    const std::string field = CanonicalSettingName(GetExpandedValue(section, "field"), &size);
    if (field.empty()) return false;
    std::string value = GetExpandedValue(section, "value");
    // Leaves room for the terminating null: a size of 260 keeps 259 characters. The size cannot be
    // 0 here, because a known field comes with 256 or 260.
    if (value.size() > size - 1) value.resize(size - 1);
    return host_.SetSetting(field, value);
}

bool CTaskIniParser::Task_Define(const std::string& section) {
    const std::string name = GetExpandedValue(section, "name");
    if (name.empty()) return false;
    // The value is expanded now, so later changes to the defines it used do not reach it. Defining
    // a name again replaces its value.
    defines_[name] = GetExpandedValue(section, "value");
    return true;
}

bool CTaskIniParser::Task_DropFile(const std::string& section) {
    const std::string file = GetExpandedValue(section, "file");
    if (file.empty()) return false;
    // Read without expansion to tell an absent option from a written one. When it is still
    // "#dodropfile#", the define of that name decides, and the file is imported if its value
    // contains a '1'.
    const std::string raw = GetValue(section, "option", "#dodropfile#");
    const bool import = raw.empty() || raw != "#dodropfile#" ||
                        GetExpandedValue(section, "option", "#dodropfile#").find('1') != std::string::npos;
    if (!import) return false;
    const std::string path = ConfinedFile(file, "DropFile");
    if (path.empty()) return false;
    return host_.ImportFile(path);
}

bool CTaskIniParser::Task_OpenProject(const std::string& section) {
    std::string file = Slashes(GetExpandedValue(section, "file"));
    // After a numbered move the script still names the old place. With "/data/p2/" remembered,
    // "/data/p/a.x" is looked up as "/data/p2/a.x" and used if that exists; otherwise the script's
    // path stands.
    if (!lastMoveTarget_.empty() && !file.empty()) {
        const std::string moved = WithSeparator(lastMoveTarget_) + FileNameOf(file);
        if (plat::PathExists(moved)) file = moved;
    }
    if (file.empty()) return false;
    const std::string path = ConfinedFile(file, "OpenProject");
    if (path.empty()) return false;
    if (!host_.OpenProject(path)) return false;
    // Set after the host reports success, so a refused or failed opening leaves it unchanged.
    projectOpened_ = true;
    return true;
}
