/*
 * Keeps one process-wide record of the plug-in search folders and switches, moves it to and from
 * the settings file, and decides whether a file lies in a folder that plug-ins may come from.
 * Loading replaces the stored part of the record and saving writes a snapshot of it, while getters
 * and setters copy values under the record's one mutex. The path check walks a list joined afresh
 * on each call from the standard, stored and manual folders. Settings and file system calls are
 * made without holding the mutex.
 */
#include "engine/video/vfx_chains/video_plugin_search_settings.h"

#include <filesystem>
#include <mutex>

#include "core/config/program_folders.h"
#include "core/messages/app_services.h"
#include "platform/fs/special_folders.h"

namespace {

constexpr const char* kSection = "VideoPlugins";
// The starting values here, the defaults in the load function and those in the reset function
// agree; change them together.
struct SearchSettings {
    std::mutex lock;
    std::vector<std::string> folders;
    bool recursive = true;
    bool extensionOnly = false;
    std::vector<std::string> manualFolders;
};

SearchSettings& Settings() {
    static SearchSettings settings;
    return settings;
}

std::string SearchPathKey(int n) { return "SearchPath" + std::to_string(n); }

// Expects `file` to be canonical already. Whole path components are compared, so "/plug" does not
// contain "/plugins/a.vdf". For folder "/a/b" and file "/a/b/c.vdf" the parts "/", "a" and "b"
// match and "c.vdf" is left over, giving true; the folder itself leaves nothing over and gives
// false. A folder that does not exist contains nothing.
bool IsInside(const std::filesystem::path& file, const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::canonical(folder, ec);
    if (ec) return false;
    auto f = file.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++f) {
        if (f == file.end() || *f != *r) return false;
    }
    return f != file.end();
}

}  // namespace

void LoadVideoPluginSearchSettings() {
    IAppServices& app = AppServices();
    std::vector<std::string> folders;
    // A gap ends the list: with SearchPath1, 2 and 4 set, the fourth is not read.
    for (int n = 1;; ++n) {
        std::string value = app.GetIniText(kSection, SearchPathKey(n), "");
        if (value.empty()) break;
        folders.push_back(std::move(value));
    }
    const bool recursive = app.GetIniInt(kSection, "SearchRecursive", 1) == 1;
    const bool extensionOnly = app.GetIniInt(kSection, "ScanFileExtOnly", 0) == 1;
    SearchSettings& s = Settings();
    std::lock_guard<std::mutex> guard(s.lock);
    s.folders = std::move(folders);
    s.recursive = recursive;
    s.extensionOnly = extensionOnly;
}

void SaveVideoPluginSearchSettings() {
    IAppServices& app = AppServices();
    // Old keys are blanked first, or a shorter list would keep its old tail: going from five
    // folders to two leaves 3 to 5 empty, and loading stops at 3.
    for (int n = 1;; ++n) {
        if (app.GetIniText(kSection, SearchPathKey(n), "").empty()) break;
        app.WriteIniText(kSection, SearchPathKey(n), "", nullptr);
    }
    std::vector<std::string> folders;
    bool recursive = true, extensionOnly = false;
    // The getter takes the mutex, which is not re-entrant, so it must not be held here.
    GetVideoPluginSearchSettings(&folders, &recursive, &extensionOnly);
    for (size_t i = 0; i < folders.size(); ++i) {
        app.WriteIniText(kSection, SearchPathKey(static_cast<int>(i) + 1), folders[i], nullptr);
    }
    app.WriteIniInt(kSection, "SearchRecursive", recursive ? 1 : 0, nullptr);
    app.WriteIniInt(kSection, "ScanFileExtOnly", extensionOnly ? 1 : 0, nullptr);
}

bool GetVideoPluginSearchSettings(std::vector<std::string>* folders, bool* recursive, bool* extensionOnly) {
    SearchSettings& s = Settings();
    std::lock_guard<std::mutex> guard(s.lock);
    if (folders != nullptr) *folders = s.folders;
    if (recursive != nullptr) *recursive = s.recursive;
    if (extensionOnly != nullptr) *extensionOnly = s.extensionOnly;
    return true;
}

void SetVideoPluginSearchSettings(const std::vector<std::string>& folders, bool recursive, bool extensionOnly) {
    SearchSettings& s = Settings();
    std::lock_guard<std::mutex> guard(s.lock);
    s.folders = folders;
    s.recursive = recursive;
    s.extensionOnly = extensionOnly;
}

int GetVideoPluginSearchPathCount() {
    SearchSettings& s = Settings();
    std::lock_guard<std::mutex> guard(s.lock);
    return static_cast<int>(s.folders.size());
}

void AddVideoPluginManualSearchFolder(const std::string& folder) {
    SearchSettings& s = Settings();
    std::lock_guard<std::mutex> guard(s.lock);
    s.manualFolders.push_back(folder);
}

std::vector<std::string> GetVideoPluginManualSearchFolders() {
    SearchSettings& s = Settings();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.manualFolders;
}

void ResetVideoPluginSearchSettings() {
    SearchSettings& s = Settings();
    std::lock_guard<std::mutex> guard(s.lock);
    s.folders.clear();
    s.recursive = true;
    s.extensionOnly = false;
    s.manualFolders.clear();
}

std::vector<std::string> VideoPluginStandardFolders() {
    std::vector<std::string> result;
    char program[4096];
    if (GetProgramFolderPath(program, sizeof program, "VideoPlugins", nullptr, false) >= 0 && program[0] != 0) {
        result.emplace_back(program);
    }
    const std::string data = plat::DataHome();
    if (!data.empty()) {
        // Both "/home/x" and "/home/x/" give "/home/x/Tovek/...". Whether these folders exist is
        // not checked here.
        const std::string base = data.back() == '/' ? data : data + "/";
        result.push_back(base + "Tovek/vidcraft/VideoPlugins/");
        result.push_back(base + "Tovek/Common/VfxPlugins/");
    }
    return result;
}

std::vector<std::string> VideoPluginFolders() {
    std::vector<std::string> result = VideoPluginStandardFolders();
    SearchSettings& s = Settings();
    std::lock_guard<std::mutex> guard(s.lock);
    result.insert(result.end(), s.folders.begin(), s.folders.end());
    result.insert(result.end(), s.manualFolders.begin(), s.manualFolders.end());
    return result;
}

// Relative paths are refused before the file system is asked, and a file that does not exist gives
// false because it has no canonical path. Any depth below a folder counts, whatever the recursive
// switch says.
bool IsInVideoPluginFolder(const std::string& path) {
    if (path.empty() || path[0] != '/') return false;
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::canonical(path, ec);
    if (ec) return false;
    for (const std::string& folder : VideoPluginFolders()) {
        if (IsInside(file, folder)) return true;
    }
    return false;
}
