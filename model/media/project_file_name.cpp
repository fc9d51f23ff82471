/*
 * Splits a path into folder, title and extension and derives related names from these parts.
 * SetPath is the one place that splits; the methods that change the title build a whole new path
 * and pass it through SetPath, so the four strings always agree. The questions about a name
 * compare its extension or ask for the file's kind by content. The name builders are const and
 * leave the object as it is; only the search for a free name also looks at the disk and the loaded
 * projects.
 */
#include "model/media/project_file_name.h"

#include <cstdio>
#include <filesystem>

#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_base.h"
#include "model/media/file_kinds.h"
#include "platform/text/nocase.h"

namespace {

// Compared with the length in bytes, so an umlaut in UTF-8 counts twice; 259 bytes still pass.
constexpr size_t kPathLimit = 260;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// An empty folder stays empty; a slash there would turn a bare name into a path at the root.
std::string WithSlash(std::string folder) {
    if (!folder.empty() && !IsSeparator(folder.back())) folder += '/';
    return folder;
}

// Whether a loaded project (wave or virtual) has that path.
bool IsLoadedProjectPath(const std::string& path) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return false;
    for (NodeList* list : {&root->sb_ProjektList, &root->sb_PLProjektList}) {
        for (auto* pi = ListFirstAs<ProjektInfo>(list); pi != nullptr; pi = ListNextAs(pi)) {
            char full[kProjektPathSize];
            // The buffer is read only after the call has succeeded. The comparison is exact, so a
            // path differing in case does not match.
            if (GetProjektFullPath(pi, full, sizeof full) && path == full) return true;
        }
    }
    return false;
}

// Changes ASCII letters only and keeps the length, so offsets counted in the original text fit the
// result.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

}  // namespace

CProjectFileName CProjectFileName::FromParts(const std::string& folder, const std::string& name) {
    CProjectFileName n;
    if (!folder.empty() && !name.empty()) n.SetPath(WithSlash(folder) + name);
    return n;
}

void CProjectFileName::SetPath(const std::string& path) {
    // This empties the members before the path is copied, so the argument must not be one of this
    // object's own strings.
    Clear();
    path_ = path;
    size_t at = path.size();
    while (at > 0 && !IsSeparator(path[at - 1])) --at;
    folder_ = path.substr(0, at);
    const std::string name = path.substr(at);
    // Searched in the name alone, so a point in a folder is no extension: "a.b/c.d.wav" gives
    // "a.b/", "c.d" and ".wav".
    const size_t dot = name.rfind('.');
    title_ = dot == std::string::npos ? name : name.substr(0, dot);
    extension_ = dot == std::string::npos ? std::string() : name.substr(dot);
}

bool CProjectFileName::HasExtension(const char* extension) const {
    return plat::EqualsNoCase(extension_, extension);
}

bool CProjectFileName::IsProjectDocument(int mode) const {
    if (mode == 1) return IsVirtualProjectByContent();
    for (std::string ext : {".EDL", ".MVM", ".ZUZ"}) {
        if (HasExtension(ext.c_str())) return true;
        ext.back() = '_';
        if (HasExtension(ext.c_str())) return true;
    }
    return false;
}

bool CProjectFileName::IsVirtualProjectByContent() const {
    return !path_.empty() && GetFileKind(path_.c_str(), __FILE__, __LINE__) == kFileKindVirtualProject;
}

bool CProjectFileName::IsAnyProjectFile() const {
    return IsProjectDocument(0) || IsDiscProjectFile() || HasExtension(".LMS") || HasExtension(".CTF") || IsAlbumFile();
}

bool CProjectFileName::IsEffectFile() const {
    for (const char* ext : {".AFX", ".3FX", ".IFX", ".VFX", ".M3D", ".T3D", ".CFX"})
        if (HasExtension(ext)) return true;
    return false;
}

bool CProjectFileName::IsMovieProjectFile(int mode) const {
    if (mode == 1) return !path_.empty() && GetFileKind(path_.c_str(), __FILE__, __LINE__) == 208;
    return HasExtension(".MVP");
}

bool CProjectFileName::IsMediaFile() const {
    // The movie project test reads the file's content, so it stands last, after the extensions
    // have ruled out what they can.
    return !IsAnyProjectFile() && !IsEffectFile() && !HasExtension(".MID") && !IsDiscOrMovieProject();
}

void CProjectFileName::CapitalizeTitle() {
    if (title_.empty()) return;
    std::string title = title_;
    if (title[0] >= 'a' && title[0] <= 'z') {
        title[0] = static_cast<char>(title[0] - 'a' + 'A');
    } else if (title.size() >= 2 && title[0] == '\xC3') {
        // UTF-8 ä ö ü (C3 A4, C3 B6, C3 BC) to Ä Ö Ü (C3 84, C3 96, C3 9C).
        if (title[1] == '\xA4' || title[1] == '\xB6' || title[1] == '\xBC') title[1] = static_cast<char>(title[1] - 0x20);
    }
    // The sum is a new string, complete before SetPath clears the parts it was made from.
    SetPath(folder_ + title + extension_);
}

void CProjectFileName::StripTrailingUnderscore() {
    if (!title_.empty() && title_.back() == '_') SetPath(folder_ + title_.substr(0, title_.size() - 1) + extension_);
}

int32_t CProjectFileName::GetPartNumber() const {
    const size_t n = title_.size();
    // At least one character must stand before the underscore: "name_07" gives 7, "_07" gives 0.
    if (n <= 3 || title_[n - 3] != '_') return 0;
    const char a = title_[n - 2], b = title_[n - 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return 0;
    const int32_t number = (a - '0') * 10 + (b - '0');
    // Shorter titles return here because n - 8 below would wrap around.
    if (n < 8) return number;
    const std::string lower = Lower(title_);
    // "track_01" and "disc1_track_01" are track names and give 0, but "mytrack_01" gives 1.
    if (lower.compare(n - 8, 5, "track") == 0 && (n == 8 || lower.rfind("disc", 0) == 0)) return 0;
    return number;
}

std::string CProjectFileName::MakePartName(int32_t n, int32_t count) const {
    if (count <= 1) return path_;
    char suffix[16];
    // Two digits at least: part 100 becomes "_100", which GetPartNumber does not read back.
    std::snprintf(suffix, sizeof suffix, "_%02d", static_cast<int>(n));
    return folder_ + title_ + suffix + extension_;
}

bool CProjectFileName::MakeVariantName(std::string& out, int folderChoice, int nameForm, int extensionForm,
                                       const std::string& folder, int64_t number) const {
    std::string where = folder_;
    if (folderChoice == 3 && !folder.empty()) where = WithSlash(folder);
    if (folderChoice == 4 || folderChoice == 5) {
        // An empty answer keeps the object's own folder.
        const std::string chosen = ProjectLookupServices().GetFolderByType(folderChoice == 4 ? 6 : 7, nullptr);
        if (!chosen.empty()) where = WithSlash(chosen);
    }
    std::string name = title_;
    switch (nameForm) {
        case kMediaSuffix:
        case kMediaSuffixAny:
            // "take.mp3" becomes "take_mp3", so it cannot share a name with "take.wav", which gets
            // no suffix.
            if (!HasExtension(".WAV") && !extension_.empty()) name += "_" + Lower(extension_.substr(1));
            if (nameForm == kMediaSuffixAny) name += "_*";
            break;
        case kBackup: name += "_BAK"; break;
        case kNumberedBackup: name += "_BAK" + std::to_string(number); break;
        case kPlaceHolder: name += "_plhld"; break;
        default: break;
    }
    std::string ext = extension_;
    switch (extensionForm) {
        case kAudioProject: ext = ".HDP"; break;
        case kVideoDescription: ext = ".AVD"; break;
        case kWave: ext = ".WAV"; break;
        case kBackupExtension:
            if (!ext.empty()) ext.back() = '_';
            break;
        default: break;
    }
    const std::string result = where + name + ext;
    if (result.size() >= kPathLimit) return false;
    out = result;
    return true;
}

bool CProjectFileName::MakeFreeNumberedName(std::string& out, int32_t count) const {
    for (int n = 0; n <= 999; ++n) {
        char suffix[16] = "";
        if (n > 0) std::snprintf(suffix, sizeof suffix, "_%03d", n);
        const std::string candidate = title_ + suffix;
        if (count < 1) {
            out = folder_ + candidate + extension_;
            return true;
        }
        bool taken = false;
        for (int32_t i = 1; i <= count && !taken; ++i) {
            char part[16] = "";
            // A single part is tested without a number. With count 3, an existing title_02 rejects
            // the title, and title_001_01 is tried next.
            if (count > 1) std::snprintf(part, sizeof part, "_%02d", static_cast<int>(i));
            const std::string path = folder_ + candidate + part + extension_;
            std::error_code ec;
            // The loaded projects are asked as well, since one in memory need not have a file at
            // its path.
            taken = std::filesystem::exists(path, ec) || IsLoadedProjectPath(path);
        }
        if (!taken) {
            // The part number is left out here even when count is above 1.
            out = folder_ + candidate + extension_;
            return true;
        }
    }
    return false;
}
