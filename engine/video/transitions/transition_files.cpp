/*
 * Finds transition files in a handful of folders, keeps them in four lists that are filled on
 * demand, and reads names, lengths and previews from the text files stored with them. The folders
 * come from CurrentTransitionFolders, which determines them on first use; SetTransitionFolders
 * replaces them and empties the lists, so the next Refresh reads the disk again. The lists share
 * the walk in Refresh and Fill and differ in their patterns. Listings leave out links and are
 * sorted without case, so equal folder contents give equal indexes. Nothing here locks, so callers
 * must not use the lists from two threads at once.
 */
#include "engine/video/transitions/transition_files.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <sys/stat.h>

#include "core/config/program_folders.h"
#include "core/config/program_folders_settings.h"
#include "core/messages/message_box.h"
#include "platform/fs/atomic_file.h"
#include "platform/fs/folders.h"
#include "platform/fs/special_folders.h"

namespace {

// An exclusive limit for folder paths, preview names and translated names: at most 259 bytes pass.
constexpr size_t kPathLimit = 260;
constexpr size_t kDescriptionLineLimit = 4096;
// Used when the description file or the key is missing, or its value is no usable number.
constexpr int32_t kDefaultLengthMs = 3000;
constexpr int32_t kStaticLengthMs = 2000;

// Empty until the first use, and again after SetTransitionFolders(nullptr).
std::optional<TransitionFolders> g_folders;

// An empty folder stays empty; with a slash added, "no folder" would become the root of the file
// system.
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// Works byte by byte, so the length never changes. The cast matters because tolower is undefined
// for negative values, which char can hold for bytes above 127.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// By name without case (names equal so keep a fixed order by bytes).
void SortNoCase(std::vector<std::string>& names) {
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    // std::move is only a cast here: the string is taken over inside emplace_back, after Lower has
    // read it. Sorting the pairs puts "b", "a", "A" in the order "A", "a", "b".
    for (std::string& n : names) keyed.emplace_back(Lower(n), std::move(n));
    std::sort(keyed.begin(), keyed.end());
    for (size_t i = 0; i < keyed.size(); ++i) names[i] = std::move(keyed[i].second);
}

// lstat does not follow a link at the end of the path, so a link to a folder is no folder here.
// With a trailing slash it would be followed, so pass the path without one.
bool IsFolderPath(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFilePath(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Subfolders of a folder (real folders, no links), sorted without case.
std::vector<std::string> ListSubfolders(const std::string& folder) {
    std::vector<plat::FolderEntry> entries;
    std::vector<std::string> names;
    // A folder that cannot be read gives the same empty result as one without subfolders.
    if (folder.empty() || !plat::ListFolder(folder, entries)) return names;
    for (const plat::FolderEntry& e : entries)
        if (e.isFolder && !e.isSymlink) names.push_back(e.name);
    SortNoCase(names);
    return names;
}

// Trailing slashes do not count: "/a/b//" gives "b", and "/" gives an empty name.
std::string LastFolderName(const std::string& folder) {
    std::string f = folder;
    while (!f.empty() && f.back() == '/') f.pop_back();
    const size_t slash = f.rfind('/');
    return slash == std::string::npos ? f : f.substr(slash + 1);
}

// The slash stays with the folder, so FolderOf and NameOf put together give the path again. A bare
// name has an empty folder.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The value of "key = value" on a line, parsed by hand: blanks before the
// key and around the sign are optional; the value is the run of non-blank
// characters after the sign. Nothing when the line holds another key.
std::optional<std::string_view> KeyValue(std::string_view line, std::string_view key) {
    size_t i = 0;
    auto blanks = [&] {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    };
    blanks();
    // The comparison is case-sensitive and covers only the start of the word. The sign demanded
    // below rejects longer keys: looking for "DefaultLength", the line "DefaultLengthX = 5" stops
    // at the X.
    if (line.substr(i, key.size()) != key) return std::nullopt;
    i += key.size();
    blanks();
    if (i >= line.size() || line[i] != '=') return std::nullopt;
    ++i;
    blanks();
    size_t end = i;
    while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
    // A key without a value counts as not found, so the search goes on with the lines after it.
    if (end == i) return std::nullopt;
    // From "DefaultLength = 1500 ms" this is "1500". The view points into the caller's line and
    // lives no longer than that.
    return line.substr(i, end - i);
}

// The first value of the key in the description file.
std::optional<std::string> ReadDescriptionValue(const std::string& path, std::string_view key) {
    // In binary mode a carriage return at the end of a line is kept, but KeyValue treats it as a
    // blank and it does not get into the value.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string line;
    while (std::getline(in, line)) {
        // Lines count up to their first 4,096 characters.
        const std::string_view view = std::string_view(line).substr(0, kDescriptionLineLimit);
        // Copied, because the view refers to the line buffer of this loop.
        if (auto value = KeyValue(view, key)) return std::string(*value);
    }
    return std::nullopt;
}

int32_t ReadDescriptionNumber(const std::string& path, std::string_view key, int32_t fallback) {
    const auto value = ReadDescriptionValue(path, key);
    if (!value) return fallback;
    const std::string text(*value);
    char* end = nullptr;
    // strtoll sets errno on overflow but does not reset it on success, so an older error would be
    // taken for one of this call.
    errno = 0;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // "1500ms" is read as 1500, since text behind the digits is ignored. Without any digits, or
    // outside 32 bits, the fallback applies; negative numbers are passed on.
    if (end == text.c_str() || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return fallback;
    return static_cast<int32_t>(v);
}

}  // namespace

// ---- Folders ------------------------------------------------------------------

TransitionFolders ProgramTransitionFolders() {
    TransitionFolders f;
    f.slide = WithSlash(GetSlideDirectory());
    f.seriesRoot = WithSlash(GetContentPath("3DSeries", 0));
    f.standardPlugins = WithSlash(GetContentPath("Plugins/standard", 0));
    const std::string data = plat::DataHome();
    // Without a data folder commonPlugins stays empty, and Refresh then leaves it out.
    if (!data.empty()) f.commonPlugins = WithSlash(data) + "Tovek/Common/VfxPlugins/";
    return f;
}

void SetTransitionFolders(const TransitionFolders* folders) {
    if (folders != nullptr) {
        TransitionFolders f = *folders;
        // The rest of the code appends names directly to these folders, so each needs its slash,
        // whatever the caller passed.
        for (std::string* s : {&f.slide, &f.seriesRoot, &f.standardPlugins, &f.commonPlugins}) *s = WithSlash(*s);
        g_folders = f;
    } else {
        g_folders.reset();
    }
    // The entries hold full paths below the former folders. Emptying the lists also makes them
    // read the disk at the next Refresh.
    AlphaFilesList().Clear();
    ThreeDFilesList().Clear();
    SeriesFilesList().Clear();
    ExternPluginFilesList().Clear();
}

// The reference leads into g_folders; do not keep it across a call of SetTransitionFolders.
const TransitionFolders& CurrentTransitionFolders() {
    if (!g_folders) g_folders = ProgramTransitionFolders();
    return *g_folders;
}

// Two characters at least rule out both the empty path and the bare root "/".
bool IsUsableTransitionFolder(const std::string& folder) { return folder.size() >= 2 && folder.size() < kPathLimit; }

// ---- Lists --------------------------------------------------------------------

bool CTransitionFilesList::Refresh() {
    // Once filled, the disk is not looked at again until Reload or Clear. An empty result is
    // remembered as well.
    if (filled_) return !entries_.empty();
    entries_.clear();
    const TransitionFolders& folders = CurrentTransitionFolders();
    // filled_ is still false here, so a later Refresh tries again once the folder is usable.
    if (!IsUsableTransitionFolder(folders.slide)) return false;
    filled_ = true;
    bool any = false;
    int32_t n = 0;
    // Files directly in the slide folder form category 0 without a name. If there are none, the
    // first subfolder with files becomes category 0 instead.
    if (Fill(folders.slide, std::string(), 0)) {
        any = true;
        n = 1;
    }
    for (const std::string& root : {folders.slide, folders.seriesRoot}) {
        for (const std::string& sub : ListSubfolders(root)) {
            if (Fill(root + sub + "/", sub, n)) {
                any = true;
                // The number advances only for folders that had matching files, so the categories
                // are consecutive: of three subfolders with an empty one in the middle, the outer
                // two get neighbouring numbers.
                ++n;
            }
        }
    }
    if (!folders.commonPlugins.empty() && Fill(folders.commonPlugins, LastFolderName(folders.commonPlugins), n))
        any = true;
    return any;
}

bool CTransitionFilesList::Reload() {
    // Refresh then drops the old entries, which ends the validity of pointers from At and can
    // change the indexes.
    filled_ = false;
    return Refresh();
}

void CTransitionFilesList::Clear() {
    entries_.clear();
    filled_ = false;
}

bool CTransitionFilesList::Fill(const std::string& folder, const std::string& categoryName, int32_t category) {
    if (!IsUsableTransitionFolder(folder)) return false;
    // Counts within this category and on across the patterns: with two files for the first pattern
    // and three for the second, the numbers run 0 to 1 and then 2 to 4. The index used by At
    // counts over all categories instead.
    int32_t number = 0;
    bool made = false;
    for (const std::string& pattern : Patterns()) {
        for (const std::string& name : ListTransitionFolder(folder, {pattern})) {
            TransitionFileEntry e;
            e.path = WithSlash(folder) + name;
            e.category = category;
            e.categoryName = categoryName;
            e.number = number++;
            e.name = name;
            entries_.push_back(std::move(e));
            made = true;
        }
    }
    return made;
}

// The pointer leads into the vector and is good until the list is refilled or cleared. Any index
// out of range, negative ones included, gives null.
const TransitionFileEntry* CTransitionFilesList::At(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return nullptr;
    return &entries_[static_cast<size_t>(index)];
}

// Paths are compared without case; of several that match, the first wins, and -1 means none.
int32_t CTransitionFilesList::IndexOfPath(const std::string& path) const {
    const std::string wanted = Lower(path);
    for (size_t i = 0; i < entries_.size(); ++i)
        if (Lower(entries_[i].path) == wanted) return static_cast<int32_t>(i);
    return -1;
}

std::vector<std::pair<int32_t, std::string>> CTransitionFilesList::Categories() const {
    std::vector<std::pair<int32_t, std::string>> out;
    for (const TransitionFileEntry& e : entries_)
        if (out.empty() || out.back().first != e.category) out.emplace_back(e.category, e.categoryName);
    return out;
}

// Created at the first call, so the order in which source files are initialised does not matter.
// The same holds for the three lists below.
CAlphaFilesList& AlphaFilesList() {
    static CAlphaFilesList list;
    return list;
}
C3DTransFilesList& ThreeDFilesList() {
    static C3DTransFilesList list;
    return list;
}
C3DSeriesFilesList& SeriesFilesList() {
    static C3DSeriesFilesList list;
    return list;
}
CExternPluginTransFilesList& ExternPluginFilesList() {
    static CExternPluginTransFilesList list;
    return list;
}

// Costs next to nothing for lists that are filled already.
void RefreshTransitionLists() {
    AlphaFilesList().Refresh();
    ThreeDFilesList().Refresh();
    SeriesFilesList().Refresh();
    ExternPluginFilesList().Refresh();
}

// The other three lists keep their contents.
void ReloadAlphaList() { AlphaFilesList().Reload(); }

// ---- Listings -----------------------------------------------------------------

std::vector<std::string> ListTransitionFolder(const std::string& folder, const std::vector<std::string>& extensions) {
    std::vector<plat::FolderEntry> entries;
    std::vector<std::string> names;
    if (folder.empty() || !plat::ListFolder(folder, entries)) return names;
    for (const plat::FolderEntry& e : entries) {
        if (e.isFolder || e.isSymlink) continue;
        // No extensions means that every regular entry is taken.
        if (!extensions.empty()) {
            const bool match = std::any_of(extensions.begin(), extensions.end(),
                                           [&](const std::string& ext) { return HasExtensionNoCase(e.name, ext.c_str()); });
            if (!match) continue;
        }
        names.push_back(e.name);
    }
    SortNoCase(names);
    return names;
}

std::string GetStandardPluginFolder() {
    const TransitionFolders& f = CurrentTransitionFolders();
    // The final slash is cut off for the test, as lstat would otherwise follow a link and accept
    // it as a folder. An empty setting fails the test too and leads to the slide folder.
    return IsFolderPath(f.standardPlugins.empty() ? std::string() : f.standardPlugins.substr(0, f.standardPlugins.size() - 1))
               ? f.standardPlugins
               : f.slide;
}

std::string MakeStandardPluginPath(const std::string& name) {
    const std::string standard = GetStandardPluginFolder() + name;
    // Decided per file, so a plug-in missing from the standard folder is looked for in the slide
    // folder. That second path is returned unchecked; the file need not exist.
    return IsFilePath(standard) ? standard : CurrentTransitionFolders().slide + name;
}

std::vector<std::string> ListVfxFiles(std::string* folder) {
    std::string listed = GetStandardPluginFolder();
    std::vector<std::string> names = ListTransitionFolder(listed, {".vfx"});
    // One folder supplies the whole list, the two are never mixed. The folder reported is the one
    // the names belong to, or the slide folder when neither has any.
    if (names.empty()) {
        listed = CurrentTransitionFolders().slide;
        names = ListTransitionFolder(listed, {".vfx"});
    }
    if (folder != nullptr) *folder = listed;
    return names;
}

std::vector<std::string> ListTemplateFiles() {
    const std::string& slide = CurrentTransitionFolders().slide;
    if (!IsUsableTransitionFolder(slide)) return {};
    return ListTransitionFolder(slide, {".trp"});
}

// Both counts read the folder anew at each call, independent of the lists above.
int32_t CountVfxFiles() { return static_cast<int32_t>(ListVfxFiles().size()); }
int32_t CountTemplateFiles() { return static_cast<int32_t>(ListTemplateFiles().size()); }

// ---- Names --------------------------------------------------------------------

bool HasExtensionNoCase(const std::string& path, const char* extension) {
    // A plain comparison of the end of the path, so the extension has to be passed with its dot.
    const std::string_view ext(extension);
    if (path.size() < ext.size()) return false;
    return Lower(std::string_view(path).substr(path.size() - ext.size())) == Lower(ext);
}

// Lower keeps the length, so different sizes can be refused before any copy is made.
bool EqualNoCase(const std::string& a, const std::string& b) { return a.size() == b.size() && Lower(a) == Lower(b); }

std::string CleanFileTitle(const std::string& path) {
    std::string name = NameOf(path);
    const size_t dot = name.rfind('.');
    // Only the last extension goes: "a.b.trp" becomes "a.b". A dot in first place is no extension,
    // so ".name" stays whole.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    std::string out;
    for (char c : name)
        if (std::string_view("\\/:*?\"<>|").find(c) == std::string_view::npos && static_cast<unsigned char>(c) >= 32)
            out.push_back(c);
    return out;
}

const plat::IniDocument* TranslationFiles::For(const std::string& folder) {
    auto it = files_.find(folder);
    if (it == files_.end()) {
        // A missing or unreadable file is stored as an empty result, so its folder is not tried
        // again for each name.
        std::optional<plat::IniDocument> doc;
        std::string bytes;
        // A translation file is small; a larger one is not read.
        if (plat::ReadFileWhole(folder + "translation.ini", 1u << 20, bytes)) doc = plat::IniDocument::Parse(bytes);
        it = files_.emplace(folder, std::move(doc)).first;
    }
    return it->second ? &*it->second : nullptr;
}

std::optional<std::string> GetTranslatedName(const std::string& path, bool isFolder, const std::string& description,
                                             TranslationFiles* cache) {
    std::string folder = FolderOf(path);
    std::string name = NameOf(path);
    // A bare file name is taken to lie in the slide folder.
    if (folder.empty()) folder = CurrentTransitionFolders().slide;
    std::string section;
    std::string iniFolder;
    if (isFolder) {
        std::string f = folder + name;
        while (!f.empty() && f.back() == '/') f.pop_back();
        // A folder is named by the file in its parent: "/fx/Wipes/" is section "Wipes" of
        // "/fx/translation.ini". A file such as "/fx/star.trp" is section "star" of the file
        // beside it.
        section = LastFolderName(f);
        iniFolder = FolderOf(f);
    } else {
        section = CleanFileTitle(name);
        iniFolder = folder;
    }
    if (iniFolder.empty()) return std::nullopt;
    // Stands in when the caller has no cache. It ends with this call, so the text is returned as a
    // copy; for a whole list, pass a cache to read each file once.
    TranslationFiles own;
    const plat::IniDocument* ini = (cache != nullptr ? cache : &own)->For(iniFolder);
    if (ini == nullptr) return std::nullopt;
    const std::string* value = ini->FindValue(section, "name");
    // The description is a second choice for the section, tried when the file title has no name or
    // an empty one.
    if ((value == nullptr || value->empty()) && !description.empty())
        value = ini->FindValue(CleanFileTitle(description), "name");
    if (value == nullptr || value->empty()) return std::nullopt;
    std::string text = *value;
    if (text.size() >= kPathLimit) text.resize(kPathLimit - 1);
    return text;
}

std::string RemoveDashBlanks(std::string text) {
    // The search resumes at the place of the removal, not behind it, so a pair that moves up is
    // caught as well: "- - x" becomes "x", and "A - B" becomes "A B".
    for (size_t at = text.find("- "); at != std::string::npos; at = text.find("- ", at)) text.erase(at, 2);
    return text;
}

// ---- Description files --------------------------------------------------------

int32_t ReadDefaultLength(const std::string& path) { return ReadDescriptionNumber(path, "DefaultLength", kDefaultLengthMs); }

int32_t ReadStaticLength(const std::string& path) { return ReadDescriptionNumber(path, "StaticLength", kStaticLengthMs); }

int32_t DefaultLengthInSamples(const std::string& path, int32_t rate) {
    // Calculated in floating point, where a long duration times the rate cannot overflow, and
    // rounded to the nearest sample: 3000 ms at 44100 give 132300, and 25 ms give 1103 from
    // 1102.5.
    return static_cast<int32_t>(std::llround(static_cast<double>(ReadDefaultLength(path)) * rate / 1000.0));
}

std::string GetPreviewFile(const std::string& descriptionPath) {
    const auto value = ReadDescriptionValue(descriptionPath, "PreviewFile");
    // A value longer than a path field is no file name of ours.
    if (!value || value->size() >= kPathLimit) return std::string();
    // The name is relative to the description file. Callers get either the path of an existing
    // regular file or an empty string.
    const std::string path = FolderOf(descriptionPath) + *value;
    return IsFilePath(path) ? path : std::string();
}

// Counts both extensions in the folder itself, without its subfolders.
int32_t Count3DFiles(const std::string& folder) {
    return static_cast<int32_t>(ListTransitionFolder(folder, {".t3d", ".m3d"}).size());
}

long Show3DTransitionError(int code) {
    long id = 5263;
    // The codes -2 to -8 map to consecutive messages, -2 to 5264 and -8 to 5270. Codes not listed
    // here, such as -1 or -11, keep the general message 5263.
    if (code <= -2 && code >= -8) id = 5264 + (-2 - code);
    else if (code == -9) id = 6553;
    else if (code == -10) id = 6554;
    // The message is shown before the return, so the caller gets the id for information and need
    // not show it again.
    ShowMessageID(id, 0);
    return id;
}
