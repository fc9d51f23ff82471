#include "platform/module/module_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/base/hresult.h"
#include "platform/text/nocase.h"

namespace plat {

namespace {

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// The module folder with '\' read as '/' and without trailing separators;
// "" when it is not an absolute path.
std::string NormaliseFolder(std::string_view folder) {
    std::string f(folder);
    std::replace(f.begin(), f.end(), '\\', '/');
    if (f.empty() || f[0] != '/' || f.find('\0') != std::string::npos) return "";
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    return f;
}

std::string Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string RealPath(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> real(realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* e = readdir(dir)) names.emplace_back(e->d_name);
    closedir(dir);
    // Directory order is arbitrary; sorting makes the choice among names that
    // differ only in case the same on every run.
    std::sort(names.begin(), names.end());
    return names;
}

std::string Fail(DWORD code, std::string text, DWORD* error, std::string* message) {
    if (error) *error = code;
    if (message) *message = std::move(text);
    return "";
}

}  // namespace

std::vector<std::string> ModuleFileCandidates(std::string_view name) {
    if (!IsPlainFileName(name)) return {};
    if (EndsWithNoCase(name, ".so")) return {std::string(name)};
    std::string stem(name);
    for (std::string_view ext : {".dll", ".ax", ".acm", ".drv", ".ocx", ".vdf"}) {
        if (EndsWithNoCase(name, ext) && name.size() > ext.size()) {
            stem = std::string(name.substr(0, name.size() - ext.size()));
            break;
        }
    }
    return {stem + ".so", "lib" + stem + ".so"};
}

std::string FindModuleFile(std::string_view folderIn, std::string_view name, DWORD* error,
                           std::string* message) {
    const std::vector<std::string> candidates = ModuleFileCandidates(name);
    if (candidates.empty())
        return Fail(ERROR_INVALID_NAME,
                    "module name \"" + std::string(name) + "\" is not a plain file name", error,
                    message);
    const std::string folder = NormaliseFolder(folderIn);
    if (folder.empty())
        return Fail(ERROR_BAD_PATHNAME,
                    "module folder \"" + std::string(folderIn) + "\" is not an absolute path",
                    error, message);
    const std::string realFolder = RealPath(folder);
    if (realFolder.empty())
        return Fail(ERROR_MOD_NOT_FOUND, "module folder " + folder + " does not exist", error,
                    message);

    std::string found;
    for (const std::string& c : candidates) {
        if (IsRegularFile(Join(folder, c))) {
            found = c;
            break;
        }
    }
    if (found.empty()) {
        const std::vector<std::string> entries = FolderEntries(folder);
        for (const std::string& c : candidates) {
            auto it = std::find_if(entries.begin(), entries.end(), [&](const std::string& e) {
                return EqualsNoCase(e, c) && IsRegularFile(Join(folder, e));
            });
            if (it != entries.end()) {
                found = *it;
                break;
            }
        }
    }
    if (found.empty()) {
        std::string tried;
        for (const std::string& c : candidates) tried += (tried.empty() ? "" : ", ") + c;
        return Fail(ERROR_MOD_NOT_FOUND,
                    "module \"" + std::string(name) + "\" not found in " + folder +
                        " (looked for " + tried + ")",
                    error, message);
    }

    const std::string real = RealPath(Join(folder, found));
    const std::string prefix = realFolder == "/" ? "/" : realFolder + "/";
    if (real.empty() || real.compare(0, prefix.size(), prefix) != 0)
        return Fail(
            ERROR_ACCESS_DENIED,
            "module file " + Join(folder, found) + " leads outside the module folder " + folder,
            error, message);
    if (error) *error = ERROR_SUCCESS;
    if (message) message->clear();
    return real;
}

}  // namespace plat
