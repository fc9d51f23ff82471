/*
 * Holds independent helpers that shorten, extend, compare and name paths, and that keep the last
 * export file in the registry. The buffer versions work on a std::string first and copy back only
 * a result that fits with its terminator. GetExportLastFile and SetExportLastFile meet in the key
 * named by GetExportConfiguratorKey. AddUniqueSuffixToPath builds on MakeUniqueSuffix, whose form
 * ParseVtsFileName recognises in order to turn such names down.
 */
#include "app/paths/path_names.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/paths/working_folders.h"
#include "core/files/path_helpers.h"
#include "core/system/version_info.h"
#include "core/files/path_helpers_names.h"
#include "model/arrangement/project_lookup_services.h"
#include "platform/config/profile.h"
#include "platform/config/registry.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_times.h"
#include "platform/text/nocase.h"

namespace {

// The first limit counts the dot, the second the extension as passed in. Lengths of 255 and 256
// are therefore accepted but cut to 254.
constexpr size_t kMaxExtensionTaken = 254;
constexpr size_t kExtensionRefused = 257;

// 100-nanosecond steps since 1601, as the file times of the program's names count.
uint64_t FileTimeUnits(int64_t nanosecondsSince1970) {
    // The 100-nanosecond steps between the start of 1601 and the start of 1970.
    constexpr uint64_t kEpochDifference = 116444736000000000ull;
    return static_cast<uint64_t>(nanosecondsSince1970 / 100) + kEpochDifference;
}

}  // namespace

void CompactPath(IPathTextMetrics& metrics, int width, std::string& path, int margin) {
    if (!path.empty() && IsPathSeparator(path.back())) path.pop_back();
    if (width >= metrics.TextWidth(path) + margin) return;
    std::vector<size_t> separators;
    for (size_t i = 0; i < path.size(); ++i)
        if (IsPathSeparator(path[i])) separators.push_back(i);
    const size_t n = separators.size();
    std::string candidate = path;
    // Each pass drops one more folder around the middle of the original path. "C:/a/b/c/f.txt" has
    // four separators and becomes "C:/a/.../c/f.txt", then "C:/a/.../f.txt", then "C:/.../f.txt".
    // With fewer than two separators the loop does not run and the path stays as it is, however
    // wide.
    for (size_t i = 1; i < n; ++i) {
        const size_t c = (n - i) / 2;
        candidate = path.substr(0, separators[c] + 1) + "..." + path.substr(separators[c + i]);
        if (width >= metrics.TextWidth(candidate) + margin) break;
    }
    path = candidate;
}

bool CompactPathBuffer(IPathTextMetrics& metrics, int width, char* buffer, size_t size, int margin) {
    if (buffer == nullptr || size == 0) return false;
    // strnlen keeps the read inside the buffer even when no terminator is found.
    std::string path(buffer, strnlen(buffer, size));
    CompactPath(metrics, width, path, margin);
    if (path.size() + 1 > size) return false;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return true;
}

void AddBackslashStr(std::string& text) {
    if (!text.empty()) AppendBackslash(text);
}

bool AddBackslash(char* buffer, size_t size) {
    if (buffer == nullptr || size == 0 || buffer[0] == '\0') return true;
    return AppendBackslash(buffer, size);
}

bool IsSamePathOrDisc(const std::string& first, const std::string& second) {
    // The model's own rule, called past any installed services.
    IProjectLookupServices rules;
    return rules.IProjectLookupServices::IsSameMediaPath(first, second);
}

HRESULT AppendFileExtension(char* path, size_t size, const char* extension) {
    if (path == nullptr || path[0] == '\0' || extension == nullptr || extension[0] == '\0') return E_FAIL;
    const size_t extensionLength = std::strlen(extension);
    if (extensionLength >= kExtensionRefused) return E_FAIL;
    std::string wanted = extension[0] == '.' ? std::string(extension) : "." + std::string(extension);
    if (wanted.size() > kMaxExtensionTaken) wanted.resize(kMaxExtensionTaken);
    const PathParts parts = SplitPathParts(path);
    if (plat::EqualsNoCase(parts.extension, wanted)) return S_OK;
    const size_t kept = parts.drive.size() + parts.folder.size() + parts.title.size() + parts.extension.size();
    std::string result;
    // "clip.avi" with ".mpg" counts 8 + 4 + 4 = 16: a buffer of 16 gives "clip.avi.mpg", while one
    // of 15 gives "clip.mpg".
    if (kept + wanted.size() + 4 <= size)
        result = std::string(path) + wanted;
    else
        result = MakePathFromParts(parts.drive, parts.folder, parts.title, wanted);
    if (result.size() + 1 > size) return E_FAIL;
    std::memcpy(path, result.c_str(), result.size() + 1);
    return S_OK;
}

std::string MakeUniqueSuffix(const std::string& path) {
    const std::string file = ToForwardSlashes(path);
    uint64_t time = 0;
    uint64_t size = 0;
    if (plat::IsRegularFile(file)) {
        time = FileTimeUnits(plat::FileCreationTime(file));
        size = static_cast<uint64_t>(plat::FileSizeOf(file));
    } else {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        time = FileTimeUnits(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    }
    char suffix[16];
    // Both halves are masked to 16 bits, so the suffix is always nine characters long. A size of
    // 0x123456 gives "1234" as the second half: the lowest byte is dropped, and files that differ
    // only there share it.
    std::snprintf(suffix, sizeof suffix, "_%04X%04X", static_cast<unsigned>(time & 0xFFFF),
                  static_cast<unsigned>((size >> 8) & 0xFFFF));
    return suffix;
}

std::string AddUniqueSuffixToPath(const std::string& path) {
    const PathParts parts = SplitPathParts(path);
    // The suffix joins the title first and the extension is put back afterwards: "clip.avi"
    // becomes "clip_XXXXYYYY.avi".
    const std::string named = MakePathFromParts(parts.drive, parts.folder, parts.title + MakeUniqueSuffix(path), "");
    return parts.extension.empty() ? named : ChangeExtensionStr(named, parts.extension.c_str());
}

int ParseVtsFileName(char* title, long* titleSet, long* part) {
    if (title == nullptr) return 0;
    // The pattern below is in lower case and sscanf matches its letters exactly. The title stays
    // lowered even when the result is 0.
    for (char* c = title; *c != '\0'; ++c) *c = plat::AsciiToLower(*c);
    long set = 0;
    long number = 0;
    unsigned long suffix = 0;
    // "vts_01_1" converts two numbers and passes; "vts_01_1_0a1b2c3d" converts the third as well
    // and is refused.
    if (std::sscanf(title, "vts_%02ld_%ld_%08lX", &set, &number, &suffix) != 2) return 0;
    if (titleSet != nullptr) *titleSet = set;
    if (part != nullptr) *part = number;
    return 1;
}

std::string GetTranslatedName(const std::string& path) {
    // Trailing slashes are taken off so that a folder's own name becomes the title; a lone "/" is
    // kept.
    std::string file = ToForwardSlashes(path);
    while (file.size() > 1 && file.back() == '/') file.pop_back();
    if (file.empty() || !plat::PathExists(file)) return std::string();
    const PathParts parts = SplitPathParts(file);
    std::string title = parts.title;
    // The cleaned title is both the section looked up and the name returned when the section has
    // none.
    RemoveInvalidFileNameChars(title);
    const std::string ini = MakePathFromParts(parts.drive, parts.folder, "translation", ".ini");
    char name[260] = {};
    GetPrivateProfileStringA(title.c_str(), "name", "", name, sizeof name, ini.c_str());
    return name[0] != '\0' ? std::string(name) : title;
}

bool GetExportConfiguratorKey(std::string& key) {
    const std::string company = GetProgramVersionString("CompanyName");
    const std::string internal = GetProgramVersionString("InternalName");
    if (company.empty() || internal.empty()) return false;
    key = "Software\\" + company + "\\" + internal + "\\ExportConfigurator";
    return true;
}

bool GetExportLastFile(char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) return false;
    buffer[0] = '\0';
    std::string name;
    if (!GetExportConfiguratorKey(name)) return false;
    std::string last;
    if (auto key = plat::RegistryKey::Open(plat::Hive::CurrentUser, name, true))
        last = key->GetString("LastFile").value_or(std::string());
    // The default is only returned, not stored, so it follows the export folder until
    // SetExportLastFile is called.
    if (last.empty()) {
        std::string folder;
        GetFolderByTypeStr(7, nullptr, &folder, 0x01);
        last = JoinPathStr(folder.c_str(), "export.wav");
    }
    return StorePathInBuffer(last, buffer, size);
}

bool SetExportLastFile(const char* path) {
    std::string name;
    if (path == nullptr || !GetExportConfiguratorKey(name)) return false;
    auto key = plat::RegistryKey::Open(plat::Hive::CurrentUser, name, true);
    return key && key->SetString("LastFile", path);
}
