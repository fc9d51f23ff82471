/*
 * Parses INI text into sections and keys, answers lookups on them and writes changes back. Load
 * gathers the lines of the file and its includes, LoadFromMemory cuts up a text, and both hand the
 * lines to ParseLines, which copies names and values and then sorts by name for binary search.
 * Sections and keys keep a line number, so WriteDocument can restore the file's order from the
 * sorted data. Edits meet in SetStringHere, which must keep the sort order, the line numbers and
 * the remembered section of LookUpSection in step. Comment lines are not stored.
 */
#include "core/config/ini_file_reader.h"

#include <algorithm>
#include <array>
#include <deque>
#include <climits>
#include <cstring>
#include <unordered_map>

#include "platform/fs/atomic_file.h"
#include "platform/text/cp1252.h"
#include "platform/text/utf8.h"

namespace {

// Larger files are refused like files that cannot be opened: skins and
// layouts are a few kilobytes, and the whole file is held in memory. The
// files of one load, includes and all, are held to it together.
constexpr size_t kMaxFileBytes = size_t{64} << 20;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Names compared without regard to ASCII case, byte by byte after lowering.
int CompareNoCase(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Unsigned values put bytes above 127 after the ASCII ones whether or not char is signed.
        // Sorting and searching both rely on this one order.
        const auto x = static_cast<unsigned char>(LowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(LowerAscii(b[i]));
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string_view TrimLineBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// A name as a header line gives it: every "[" left out, ending at the first
// "]" or line end.
std::string HeaderName(std::string_view line)
{
    std::string name;
    for (char c : line) {
        if (c == ']' || c == '\n') {
            break;
        }
        if (c != '[') {
            name.push_back(c);
        }
    }
    return name;
}

// Copies text cut to the buffer (at a character boundary) with its terminator.
void CopyCut(std::string_view text, char* buffer, DWORD size)
{
    if (buffer == nullptr || size == 0) {
        return;
    }
    const size_t n = plat::Utf8CutPoint(text, size - 1);
    if (n > 0) {
        std::memcpy(buffer, text.data(), n);
    }
    buffer[n] = '\0';
}

// A lone quote character passes, since it is both first and last.
bool IsQuoted(std::string_view value) { return !value.empty() && value.front() == '"' && value.back() == '"'; }

// The value as lookups give it: without the quotes around it.
std::string_view Unquoted(std::string_view value)
{
    if (!IsQuoted(value)) {
        return value;
    }
    // For that lone quote size() - 2 would wrap, so it becomes an empty value.
    return value.size() < 2 ? std::string_view() : value.substr(1, value.size() - 2);
}

// Splits text into lines the way a line-by-line read of kMaxLine characters
// delivers them: each with its LF, a longer line in pieces, and one more empty
// line when the last read did not reach the end of the file.
void SplitFileLines(std::string_view text, std::vector<std::string_view>& out)
{
    // For "a=1\nb" this yields "a=1\n" and "b"; for "a=1\n" it yields "a=1\n" and an empty line.
    // ParseLines numbers that extra line too, so after an included file the following lines count
    // one higher.
    size_t pos = 0;
    bool atEnd = text.empty();
    while (!atEnd) {
        const size_t lf = text.find('\n', pos);
        const size_t stop = lf == std::string_view::npos ? text.size() : lf + 1;
        size_t piece = stop - pos;
        bool hitEnd = lf == std::string_view::npos;
        if (piece > CQZIniFileReader::kMaxLine) {
            piece = CQZIniFileReader::kMaxLine;
            hitEnd = false;
        }
        out.push_back(text.substr(pos, piece));
        pos += piece;
        if (hitEnd) {
            atEnd = true;  // the read ran into the end of the file
        } else if (pos == text.size()) {
            out.push_back(std::string_view());  // the next read finds nothing
            atEnd = true;
        }
    }
}

// The file name of an include line, or false for an ordinary line.
bool IncludeName(std::string_view line, std::string& name)
{
    // Blanks do not count: a directive's first other character is "$".
    const size_t first = line.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || line[first] != '$') {
        return false;
    }
    // Blanks are dropped throughout, so "$Include < sub\a.ini >" packs to "$Include<sub\a.ini>"
    // and yields "sub/a.ini". A blank inside the file name is lost as well.
    std::string packed;
    for (char c : line) {
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            packed.push_back(c);
        }
    }
    static constexpr std::string_view kDirective = "$include<";
    if (packed.size() <= kDirective.size() || CompareNoCase(packed.substr(0, kDirective.size()), kDirective) != 0) {
        return false;
    }
    const size_t close = packed.find('>', kDirective.size());
    if (close == std::string::npos) {
        return false;
    }
    // The name may come out empty, as for "$include<>"; the line still counts as an include and
    // AddFileLines drops it.
    name = packed.substr(kDirective.size(), close - kDirective.size());
    std::replace(name.begin(), name.end(), '\\', '/');
    return true;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A key line split at its first "=" (or the whole line as key and value);
// false for a line too long to hold a key.
bool SplitKeyLine(std::string_view line, std::string& key, std::string& value)
{
    const size_t lf = line.find('\n');
    const std::string_view body = lf == std::string_view::npos ? line : line.substr(0, lf);
    const size_t eq = body.find('=');
    if (eq == std::string_view::npos) {
        if (line.size() >= CQZIniFileReader::kMaxLine) {
            return false;
        }
        // Without "=" the text serves as both: "flag" becomes key "flag" with value "flag".
        key = value = std::string(TrimLineBlanks(body));
        return true;
    }
    if (eq + 1 >= CQZIniFileReader::kMaxLine) {
        return false;
    }
    key = std::string(TrimLineBlanks(body.substr(0, eq)));
    value = std::string(TrimLineBlanks(body.substr(eq + 1)));
    return true;
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

}  // namespace

CQZIniFileReader::CQZIniFileReader() { sections_.reserve(20); }

CQZIniFileReader::~CQZIniFileReader() = default;

bool CQZIniFileReader::IsLoaded() const { return loaded_; }

std::string CQZIniFileReader::GetPath() const { return loaded_ ? path_ : std::string(); }

void CQZIniFileReader::ResetCurrentSection()
{
    // The remembered position is an index into sections_, so this has to follow each step that
    // adds, removes or reorders sections.
    currentSection_ = 0;
    haveCurrentSection_ = false;
    lastSectionName_.clear();
}

void CQZIniFileReader::Reset()
{
    if (loaded_) {
        sections_.clear();
        loaded_ = false;
        path_.clear();
    }
    ResetCurrentSection();
}

void CQZIniFileReader::ReadFileLines(const std::string& path, int level, LineSource& source) const
{
    // Past the load's budget an include is left unread, as a missing file is.
    if (source.files >= kMaxFilesPerLoad || source.bytes >= kMaxFileBytes) {
        return;
    }
    std::string bytes;
    if (plat::ReadFileWhole(path, kMaxFileBytes - source.bytes, bytes)) {
        ++source.files;
        source.bytes += bytes.size();
        AddFileLines(bytes, level, source);
    }
}

void CQZIniFileReader::AddFileLines(const std::string& bytes, int level, LineSource& source) const
{
    // Linux reads no text mode: a CR before a LF goes here.
    std::string text;
    text.reserve(bytes.size());
    for (size_t at = 0; at < bytes.size();) {
        const size_t cr = bytes.find("\r\n", at);
        const size_t stop = cr == std::string::npos ? bytes.size() : cr;
        text.append(bytes, at, stop - at);
        // Continues at the LF, so "a\r\nb" becomes "a\nb"; a CR without a LF behind it stays.
        at = cr == std::string::npos ? bytes.size() : cr + 1;
    }
    // The lines point into the text, which lives as long as the load.
    const std::string& kept = source.texts.emplace_back(plat::TextFromLegacyBytes(text));
    std::vector<std::string_view> own;
    SplitFileLines(kept, own);
    // A file at the deepest level drops its include lines unread.
    const bool dropIncludes = level >= kMaxIncludeLevel;
    for (std::string_view line : own) {
        std::string name;
        if (!IncludeName(line, name)) {
            source.lines.push_back(line);
            continue;
        }
        if (dropIncludes || name.empty()) {
            continue;
        }
        // Names are taken from the folder of the main file, also inside an included file, so path_
        // must be set before. The lines land where the directive stood: a section open there
        // continues into the included file. A file that includes itself ends at kMaxIncludeLevel
        // or when the load's budget is spent.
        ReadFileLines(FolderOf(path_) + name, level + 1, source);
    }
}

bool CQZIniFileReader::Load(const char* path)
{
    Reset();
    path_ = path != nullptr ? path : "";
    std::string bytes;
    if (path_.empty() || !plat::ReadFileWhole(path_, kMaxFileBytes, bytes)) {
        path_.clear();
        return false;
    }
    if (bytes.empty()) {
        loaded_ = true;
        return true;
    }
    LineSource source;
    source.files = 1;
    source.bytes = bytes.size();
    AddFileLines(bytes, 0, source);
    ParseLines(source.lines);
    return true;
}

bool CQZIniFileReader::LoadFromMemory(const char* text, size_t length)
{
    Reset();
    if (text == nullptr) {
        return false;
    }
    path_.clear();
    const std::string_view all(text, strnlen(text, length));
    std::vector<std::string_view> lines;
    auto push = [&](std::string_view piece) {
        // Lines longer than a read are split as a file's would be.
        while (piece.size() > kMaxLine) {
            lines.push_back(piece.substr(0, kMaxLine));
            piece.remove_prefix(kMaxLine);
        }
        lines.push_back(piece);
    };
    size_t start = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == '\n') {
            push(all.substr(start, i + 1 - start));
            start = i + 1;
        } else if (all[i] == '\r') {
            push(all.substr(start, i - start));
            start = i + 1;
        }
    }
    push(all.substr(start));
    // The lines bypass AddFileLines, so an include directive is not followed here and the text is
    // not converted from legacy bytes.
    ParseLines(lines);
    return true;
}

int CQZIniFileReader::FindSectionExact(std::string_view headerName) const
{
    // Walks the list in turn because the sort order ignores case: "Main" and "main" can both be
    // present, and a binary search cannot tell them apart.
    for (size_t i = 0; i < sections_.size(); ++i) {
        if (sections_[i].name == headerName) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CQZIniFileReader::ParseLines(const std::vector<std::string_view>& lines)
{
    // Headers continue the section of exactly their name.
    std::unordered_map<std::string, int> byName;
    int current = -1;
    int32_t number = 0;
    for (std::string_view line : lines) {
        // Skipped lines count as well, so the gaps between entries survive into WriteDocument.
        ++number;
        size_t first = 0;
        while (first < line.size() && IsBlank(line[first])) {
            ++first;
        }
        if (!line.empty() && line[0] == '\n') {
            continue;
        }
        if (first < line.size() &&
            (line[first] == '#' || line[first] == ';' || line.compare(first, 2, "//") == 0)) {
            continue;
        }
        // A "[" without a later "]" is no header and goes on to be read as a key line.
        if (first < line.size() && line[first] == '[' && line.find(']', first + 1) != std::string_view::npos) {
            std::string name = HeaderName(line);
            const auto known = byName.find(name);
            current = known != byName.end() ? known->second : -1;
            if (current < 0) {
                // The map holds positions in sections_ as they are during this loop, so sorting
                // has to wait until the last line is read.
                byName.emplace(name, static_cast<int>(sections_.size()));
                Section section;
                section.keys.reserve(20);
                section.name = std::move(name);
                section.line = number;
                sections_.push_back(std::move(section));
                current = static_cast<int>(sections_.size()) - 1;
            }
            continue;
        }
        if (line.empty() || current < 0) {
            continue;
        }
        Key key;
        if (!SplitKeyLine(line, key.name, key.value)) {
            continue;
        }
        key.line = number;
        sections_[static_cast<size_t>(current)].keys.push_back(std::move(key));
    }
    SortSections();
    for (Section& section : sections_) {
        SortKeys(section);
    }
    ResetCurrentSection();
    loaded_ = true;
}

void CQZIniFileReader::SortSections()
{
    std::sort(sections_.begin(), sections_.end(),
              [](const Section& a, const Section& b) { return CompareNoCase(a.name, b.name) < 0; });
}

void CQZIniFileReader::SortKeys(Section& section)
{
    std::sort(section.keys.begin(), section.keys.end(),
              [](const Key& a, const Key& b) { return CompareNoCase(a.name, b.name) < 0; });
}

int CQZIniFileReader::FindSection(std::string_view name) const
{
    auto it = std::lower_bound(sections_.begin(), sections_.end(), name, [](const Section& s, std::string_view n) {
        return CompareNoCase(s.name, n) < 0;
    });
    if (it == sections_.end() || CompareNoCase(it->name, name) != 0) {
        return -1;
    }
    return static_cast<int>(it - sections_.begin());
}

int CQZIniFileReader::FindKey(const Section& section, std::string_view name)
{
    auto it = std::lower_bound(section.keys.begin(), section.keys.end(), name,
                               [](const Key& k, std::string_view n) { return CompareNoCase(k.name, n) < 0; });
    if (it == section.keys.end() || CompareNoCase(it->name, name) != 0) {
        return -1;
    }
    return static_cast<int>(it - section.keys.begin());
}

CQZIniFileReader::Section* CQZIniFileReader::LookUpSection(const char* name)
{
    // Repeated reads of one section skip the search. The name must match in case as well; another
    // spelling is searched again. Since this updates the remembered section, even a read changes
    // the object. The name must not be null.
    if (haveCurrentSection_ && lastSectionName_ == name &&
        static_cast<size_t>(currentSection_) < sections_.size()) {
        return &sections_[static_cast<size_t>(currentSection_)];
    }
    ++sectionSearches_;
    const int index = FindSection(name);
    if (index < 0) {
        return nullptr;
    }
    currentSection_ = index;
    haveCurrentSection_ = true;
    lastSectionName_ = name;
    return &sections_[static_cast<size_t>(index)];
}

DWORD CQZIniFileReader::GetString(const char* section, const char* key, const char* def, char* buffer, DWORD size,
                                  const char* /*file*/)
{
    const std::string_view fallback = def != nullptr ? std::string_view(def) : std::string_view();
    // The length returned is that of the whole default, even when the buffer holds less: "abcdef"
    // with size 4 copies "abc" and returns 6.
    auto give_default = [&]() {
        CopyCut(fallback, buffer, size);
        return static_cast<DWORD>(fallback.size());
    };
    if (!loaded_ || section == nullptr || key == nullptr || std::strlen(section) > kMaxLine ||
        std::strlen(key) > kMaxLine) {
        return give_default();
    }
    const Section* found = LookUpSection(section);
    if (found == nullptr) {
        return give_default();
    }
    const int k = FindKey(*found, key);
    if (k < 0) {
        return give_default();
    }
    const std::string& value = found->keys[static_cast<size_t>(k)].value;
    CopyCut(Unquoted(value), buffer, size);
    return static_cast<DWORD>(IsQuoted(value) ? value.size() - 1 : value.size());
}

int CQZIniFileReader::GetInt(const char* section, const char* key, int def, const char* /*file*/)
{
    if (!loaded_) {
        return def;
    }
    std::vector<char> text(kMaxLine + 1);
    // Named with its class so that an override of GetString is not called. The empty default makes
    // a missing key and an empty value alike return def.
    if (CQZIniFileReader::GetString(section, key, "", text.data(), static_cast<DWORD>(text.size())) == 0) {
        return def;
    }
    const char* p = text.data();
    while (IsBlank(*p)) {
        ++p;
    }
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    int64_t n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        n = n * 10 + (*p - '0');
        if (n > int64_t{INT_MAX} + 1) {
            // Capped at 2147483648, one above INT_MAX, so that "-2147483648" still comes out
            // exactly, while "99999999999" ends as INT_MAX. The cap also keeps n * 10 far from
            // overflow.
            n = int64_t{INT_MAX} + 1;  // enough to clamp either way
        }
    }
    if (negative) {
        n = -n;
    }
    // Digits end at the first other character: "12px" gives 12, and "abc" gives 0, not def.
    return static_cast<int>(std::clamp<int64_t>(n, INT_MIN, INT_MAX));
}

// Moves what stands below line "from" by the given number of lines. A header on that line itself
// moves only with sectionsAtFrom, while a key on it stays.
void CQZIniFileReader::ShiftLines(int32_t from, int32_t by, bool sectionsAtFrom)
{
    for (Section& section : sections_) {
        if (section.line > from || (sectionsAtFrom && section.line == from)) {
            section.line += by;
        }
        for (Key& key : section.keys) {
            if (key.line > from) {
                key.line += by;
            }
        }
    }
}

BOOL CQZIniFileReader::SetString(const char* section, const char* key, const char* value, const char* /*file*/)
{
    return SetStringHere(section, key, value);
}

// Edits from SetString, MergeFrom and WriteSection meet here. A null key removes the section, a
// null value removes the key, and removing something absent gives FALSE. The two bulk methods call
// it directly, so an override of SetString is not entered for their entries.
BOOL CQZIniFileReader::SetStringHere(const char* section, const char* key, const char* value)
{
    if (section == nullptr) {
        return FALSE;
    }
    if (key != nullptr) {
        // A key that would read back as something else (another key, a
        // header), or a value that would start a line of its own, would let
        // the saved file say what nobody set.
        const std::string_view k = TrimLineBlanks(key);
        if (HasLineBreak(key) || std::strchr(key, '=') != nullptr || (!k.empty() && k.front() == '[')) {
            return FALSE;
        }
        if (value != nullptr && HasLineBreak(value)) {
            return FALSE;
        }
    }
    const int index = FindSection(section);
    if (index < 0) {
        if (key == nullptr || value == nullptr) {
            return FALSE;
        }
        int32_t lastKey = -1;
        for (const Section& s : sections_) {
            for (const Key& k : s.keys) {
                lastKey = std::max(lastKey, k.line);
            }
        }
        Section added;
        added.keys.reserve(20);
        added.name = HeaderName(section);
        added.line = lastKey + 2;
        added.keys.push_back(Key{key, value, lastKey + 3});
        sections_.push_back(std::move(added));
        SortSections();
        ResetCurrentSection();
        modified_ = true;
        return TRUE;
    }
    Section& found = sections_[static_cast<size_t>(index)];
    auto block_end = [&]() {
        int32_t last = found.line;
        for (const Key& k : found.keys) {
            last = std::max(last, k.line);
        }
        return last;
    };
    if (key == nullptr) {
        // Taken before the erase, since found and block_end refer to the element that goes. With
        // the header on 5 and the last key on 8, count is 4 and a header on 9 moves up to 5.
        const int32_t last = block_end();
        const int32_t count = last - found.line + 1;
        sections_.erase(sections_.begin() + index);
        ShiftLines(last, -count, false);
        ResetCurrentSection();
        modified_ = true;
        return TRUE;
    }
    const int k = FindKey(found, key);
    if (k >= 0) {
        if (value != nullptr) {
            found.keys[static_cast<size_t>(k)].value = value;
        } else {
            const int32_t line = found.keys[static_cast<size_t>(k)].line;
            found.keys.erase(found.keys.begin() + k);
            ShiftLines(line, -1, false);
        }
        modified_ = true;
        return TRUE;
    }
    if (value == nullptr) {
        return FALSE;
    }
    // With the header on 3 and keys on 4 and 5, the new key takes 6; a next header on 6 moves to 7
    // and its key from 7 to 8.
    const int32_t last = block_end();
    // Keys below the new line, and a header standing on it, move down one.
    for (Section& s : sections_) {
        if (s.line >= last + 1) {
            ++s.line;
        }
        for (Key& other : s.keys) {
            if (other.line > last + 1) {
                ++other.line;
            }
        }
    }
    found.keys.push_back(Key{key, value, last + 1});
    // Only the keys are reordered; sections stay where they are, so the remembered section remains
    // valid.
    SortKeys(found);
    modified_ = true;
    return TRUE;
}

bool CQZIniFileReader::WriteDocument(std::string& text) const
{
    // What stands on each line: a header or a key, with its section. Two
    // entries the line arithmetic gave one line (a removed section that
    // shared lines with another's later block) are both written, the header
    // first, rather than one replacing the other.
    struct Entry {
        int32_t line = 0;
        bool header = false;
        int section = -1;
        std::string text;
    };
    std::vector<Entry> placed;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        // A section without keys or without a name leaves nothing in the file, not even its
        // header.
        if (section.keys.empty() || section.name.empty()) {
            continue;
        }
        bool any = false;
        for (const Key& key : section.keys) {
            // A line of blanks, or one starting with "=", parses to an empty key name; it is left
            // out here.
            if (key.name.empty()) {
                continue;
            }
            placed.push_back(Entry{key.line, false, static_cast<int>(s), key.name + "=" + key.value + "\r\n"});
            any = true;
        }
        if (any) {
            placed.push_back(Entry{section.line, true, static_cast<int>(s), "[" + section.name + "]\r\n"});
        }
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Entry& a, const Entry& b) {
        return a.line != b.line ? a.line < b.line : (a.header && !b.header);
    });
    text.clear();
    int32_t previous = 0;
    bool wroteAny = false;
    bool lastEmpty = false;
    int context = -1;
    // Example: [A] on 1 with a key on 2, [B] on 4 with a key on 5, and a further key of A on 8.
    // Before [B], 4 - 2 - 1 = 1 gives an empty line. The key on 8 needs its header again, and 8 -
    // 5 - 1 - 1 = 1 gives an empty line, then [A], then the key.
    for (const Entry& entry : placed) {
        const int32_t line = entry.line;
        // A later block of a repeated header gets its header again (on the
        // line before it), so that its keys stay in their section when the
        // file is read back.
        const bool again = !entry.header && entry.section != context;
        // Lines between entries are empty; a run of them shrinks to one.
        if (line - previous - 1 - (again ? 1 : 0) > 0 && wroteAny && !lastEmpty) {
            text += "\r\n";
            lastEmpty = true;
        }
        previous = line;
        if (again) {
            text += "[" + sections_[static_cast<size_t>(entry.section)].name + "]\r\n";
        }
        context = entry.section;
        text += entry.text;
        wroteAny = true;
        lastEmpty = false;
    }
    return true;
}

bool CQZIniFileReader::Save()
{
    // False also means that there was nothing to write, or no path, as after LoadFromMemory.
    if (!loaded_ || !modified_ || path_.empty()) {
        return false;
    }
    std::string text;
    WriteDocument(text);
    if (!plat::WriteFileAtomically(path_, text)) {
        return false;
    }
    // Cleared only after the write succeeded, so a failed save can be tried again.
    modified_ = false;
    return true;
}

bool CQZIniFileReader::MergeFrom(const CQZIniFileReader& other)
{
    if (&other == this) {
        return true;
    }
    // Gathered first, so that the walk over other is finished before anything here changes. Values
    // from other win over existing ones; keys it lacks stay. An entry SetStringHere refuses is
    // left out without affecting the result.
    std::vector<std::array<std::string, 3>> entries;
    other.VisitKeys([&](const std::string& section, const std::string& key, const std::string& value) {
        entries.push_back({section, key, value});
    });
    for (const auto& e : entries) {
        SetStringHere(e[0].c_str(), e[1].c_str(), e[2].c_str());
    }
    return true;
}

// Passes sections and keys in sorted order, values with their quotes. The references point into
// sections_, so visit must not change this object.
void CQZIniFileReader::VisitKeys(const std::function<void(const std::string& section, const std::string& key,
                                                          const std::string& value)>& visit) const
{
    for (const Section& section : sections_) {
        for (const Key& key : section.keys) {
            visit(section.name, key.name, key.value);
        }
    }
}

DWORD CQZIniFileReader::GetSectionNames(char* buffer, DWORD size, const char* /*file*/)
{
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    // The zeros serve as terminators, so the loop copies bare names. Sections A and BC give "A",
    // NUL, "BC", NUL, NUL: the result is 5 and the size must be at least 6. When a name does not
    // fit, those before it stay whole in the buffer and size - 2 is returned.
    std::memset(buffer, 0, size);
    std::vector<const Section*> ordered;
    ordered.reserve(sections_.size());
    for (const Section& section : sections_) {
        ordered.push_back(&section);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Section* a, const Section* b) { return a->line < b->line; });
    size_t at = 0;
    for (const Section* section : ordered) {
        if (at + section->name.size() + 2 > size) {
            return size >= 2 ? size - 2 : 0;
        }
        std::memcpy(buffer + at, section->name.data(), section->name.size());
        at += section->name.size() + 1;
    }
    return static_cast<DWORD>(at);
}

DWORD CQZIniFileReader::GetSection(const char* section, char* buffer, DWORD size, const char* /*file*/)
{
    if (section == nullptr) {
        return 0;
    }
    const int index = FindSection(section);
    if (index < 0) {
        return 0;
    }
    const Section& found = sections_[static_cast<size_t>(index)];
    size_t total = 0;
    for (const Key& key : found.keys) {
        total += key.name.size() + key.value.size() + 2;
    }
    // Nothing is copied unless the whole section fits. Keys a=1 and b=22 make a total of 4 + 5 =
    // 9, each with its "=" and NUL, and need a size of 10 for the closing NUL.
    if (buffer == nullptr || total + 1 > size) {
        return size >= 2 ? size - 2 : 0;
    }
    size_t at = 0;
    for (const Key& key : found.keys) {
        const std::string_view value = Unquoted(key.value);
        std::memcpy(buffer + at, key.name.data(), key.name.size());
        at += key.name.size();
        buffer[at++] = '=';
        if (!value.empty()) {
            std::memcpy(buffer + at, value.data(), value.size());
        }
        at += value.size();
        buffer[at++] = '\0';
    }
    buffer[at] = '\0';
    return static_cast<DWORD>(total);
}

bool CQZIniFileReader::WriteSection(const char* section, const char* list, const char* /*file*/)
{
    if (list == nullptr) {
        return false;
    }
    // Entries such as "a=1" follow one another, each ended by a NUL, and an empty one ends the
    // list. Keys not in the list stay as they are, and entries set before a failing one remain.
    for (const char* entry = list; *entry != '\0'; entry += std::strlen(entry) + 1) {
        const char* eq = std::strchr(entry, '=');
        if (eq == nullptr) {
            return false;
        }
        const std::string key(entry, eq);
        if (SetStringHere(section, key.c_str(), eq + 1) == FALSE) {
            return false;
        }
    }
    return true;
}

bool CQZIniFileReader::HasSection(const char* name) const { return name != nullptr && FindSection(name) >= 0; }

// Starts a walk in sorted key order, values with their quotes. HeaderName lets "[Main]" and "Main"
// name the same section, but case must match. The object has one cursor whatever the section, so
// two walks at once disturb each other.
bool CQZIniFileReader::GetFirstKeyValue(const char* section, char* key, char* value, DWORD size)
{
    if (section == nullptr) {
        return false;
    }
    const int index = FindSectionExact(HeaderName(section));
    if (index < 0 || sections_[static_cast<size_t>(index)].keys.empty()) {
        return false;
    }
    const Key& first = sections_[static_cast<size_t>(index)].keys.front();
    CopyCut(first.name, key, size);
    CopyCut(first.value, value, size);
    keyCursor_ = 0;
    return true;
}

// Continues from the cursor GetFirstKeyValue set, looking the section up anew on each call. Adding
// or removing keys during a walk shifts positions, so keys may be repeated or missed.
bool CQZIniFileReader::GetNextKeyValue(const char* section, char* key, char* value, DWORD size)
{
    if (section == nullptr) {
        return false;
    }
    const int index = FindSectionExact(HeaderName(section));
    if (index < 0) {
        return false;
    }
    const std::vector<Key>& keys = sections_[static_cast<size_t>(index)].keys;
    // Adding 1 on the left also covers a section without keys, where size() - 1 would wrap.
    if (size_t{keyCursor_} + 1 >= keys.size()) {
        return false;
    }
    ++keyCursor_;
    CopyCut(keys[keyCursor_].name, key, size);
    CopyCut(keys[keyCursor_].value, value, size);
    return true;
}
