// The search for a moved plug-in file (see missing_video_plugin_search.h).
#include "engine/video/vfx_chains/missing_video_plugin_search.h"

#include <atomic>
#include <filesystem>

#include "core/dialogs/requester_flex.h"
#include "core/text/string_table.h"
#include "engine/video/media/file_type_filters.h"
#include "engine/video/vfx_chains/video_plugin_log.h"
#include "engine/video/vfx_chains/video_plugin_search_settings.h"
#include "model/arrangement/project_info.h"
#include "model/loading/project_finder.h"

namespace {

constexpr long kStringMissingPlugin = 6050;
constexpr long kStringInternet = 6049;
constexpr long kStringRetry = 1581;
constexpr long kStringManualSearch = 6048;
constexpr long kStringIgnore = 1089;
constexpr long kStringPickTitle = 5154;
constexpr long kStringAllFiles = 1540;
constexpr int32_t kFileDialogOpen = 1;
constexpr int32_t kFileDialogMustExist = 0x40000000;

// Serves every call while no other services are installed. It holds no data, so it needs no setup
// before its first use.
IMissingVideoPluginServices g_defaultServices;
// Null means the defaults. The pointer is not owned, so installed services must stay alive until
// they are replaced and calls already using them have returned; the atomic covers only the pointer
// itself.
std::atomic<IMissingVideoPluginServices*> g_services{nullptr};
std::atomic<bool> g_rescanRequested{false};

// The error_code form of the query makes a failed lookup count as no file instead of throwing for
// it.
bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string Joined(const std::string& folder, const std::string& fileName) {
    // Without this an empty folder would turn "a.dll" into "/a.dll", a file in the root. The empty
    // result is then refused by IsFile.
    if (folder.empty()) return {};
    return folder + (folder.back() == '/' ? "" : "/") + fileName;
}

// The folder part of a stored path, which may use either separator.
std::string FolderOf(const std::string& path) {
    // The separator stays on the folder: "C:\fx\a.dll" gives "C:\fx\", while a bare "a.dll" gives
    // an empty string.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The first existing file of that name in the folders, inside the plug-in folders.
std::string FirstIn(const std::vector<std::string>& folders, const std::string& fileName) {
    // The order of the folders is the priority, because the first match ends the search. Each
    // folder is checked directly, without going into its subfolders.
    for (const std::string& folder : folders) {
        const std::string candidate = Joined(folder, fileName);
        if (IsFile(candidate) && IsInVideoPluginFolder(candidate)) return candidate;
    }
    return {};
}

// One pass over every place the program looks by itself.
std::string SearchOnce(const std::string& fileName, const std::string& storedPath, const ProjektInfo* project) {
    // The settings are read again on each pass, so a retry sees folders that were added while the
    // requester was open.
    std::vector<std::string> folders;
    GetVideoPluginSearchSettings(&folders, nullptr, nullptr);
    std::string found = FirstIn(folders, fileName);
    if (found.empty()) found = FirstIn(VideoPluginStandardFolders(), fileName);
    if (found.empty() && project != nullptr) {
        std::string answer;
        const std::string inProject = Joined(project->pi_DirName, fileName);
        // A true return alone is not enough: the answer must also be an existing file inside a
        // plug-in folder. Otherwise it is dropped and the search goes on with the manual folders.
        if (MissingVideoPluginServices().FindWithProjectFinder(storedPath, inProject, &answer) && IsFile(answer) &&
            IsInVideoPluginFolder(answer)) {
            found = answer;
        }
    }
    if (found.empty()) found = FirstIn(GetVideoPluginManualSearchFolders(), fileName);
    return found;
}

// Each button is set under the constant that the switch in FindMissingVideoPlugin tests, so the
// two must change together.
int AskTheUser(const std::string& storedPath) {
    CFlexReq req(nullptr, 4);
    req.SetTextID(kStringMissingPlugin, storedPath);
    req.SetStyle(kMissingPluginRequesterStyle);
    req.SetButtonTextID(kMissingPluginInternet, kStringInternet);
    req.SetButtonTextID(kMissingPluginRetry, kStringRetry);
    req.SetButtonTextID(kMissingPluginManualSearch, kStringManualSearch);
    req.SetButtonTextID(kMissingPluginIgnore, kStringIgnore);
    return req.DoModal();
}

std::string PickFile(const std::string& fileName, const std::string& storedPath) {
    // Works both ways: it goes in as the suggested file name and comes back as the path the user
    // chose.
    std::string picked = fileName;
    const char* title = FindProgramString(kStringPickTitle);
    const char* filter = FindProgramString(kStringAllFiles);
    const int chosen = FileDialogHost().ShowFileDialog(picked, title != nullptr ? title : "",
                                                       FolderOf(storedPath), filter != nullptr ? filter : "",
                                                       kFileDialogOpen, kFileDialogMustExist, 0);
    // A cancelled dialog and a path that is not an existing file both become an empty string,
    // which the caller reads as not found.
    return chosen == 1 && IsFile(picked) ? picked : std::string();
}

}  // namespace

bool IMissingVideoPluginServices::FindWithProjectFinder(const std::string& storedPath,
                                                        const std::string& inProjectFolder, std::string* found) {
    // No flags: nothing is decoded or offered for recapture on the way.
    CProjectFinder finder(storedPath, inProjectFolder);
    // Only S_OK counts. Another success code, such as S_FALSE, is treated as not found.
    return finder.FindMissingFile(found, nullptr, 0, nullptr) == S_OK;
}

bool IMissingVideoPluginServices::OpenOnlineVideoPlugins() {
    VideoPluginLogText("The online offer of video plug-ins is not available");
    return false;
}

IMissingVideoPluginServices& MissingVideoPluginServices() {
    IMissingVideoPluginServices* installed = g_services.load();
    return installed != nullptr ? *installed : g_defaultServices;
}

void SetMissingVideoPluginServices(IMissingVideoPluginServices* services) { g_services.store(services); }

bool IsVideoPluginRescanRequested() { return g_rescanRequested.load(); }
void SetVideoPluginRescanRequested(bool requested) { g_rescanRequested.store(requested); }

MissingVideoPluginResult FindMissingVideoPlugin(const std::string& fileName, const std::string& storedPath,
                                                const ProjektInfo* project) {
    MissingVideoPluginResult result;
    // Each round is one full search followed by at most one question. Only the internet and retry
    // answers lead to another round.
    for (int round = 0; round < kMissingPluginMaxRounds; ++round) {
        result.path = SearchOnce(fileName, storedPath, project);
        // Without a project this always leaves in the first round, possibly with an empty path, so
        // unattended callers never reach the requester.
        if (!result.path.empty() || project == nullptr) return result;
        switch (AskTheUser(storedPath)) {
        case kMissingPluginInternet:
            MissingVideoPluginServices().OpenOnlineVideoPlugins();
            // Set whatever the call above returned. The next round searches again and asks again
            // if the file is still missing.
            SetVideoPluginRescanRequested(true);
            break;
        case kMissingPluginRetry:
            break;
        case kMissingPluginManualSearch:
            // The pick ends the search without another pass. Cancelling the dialog also ends it,
            // with an empty path and manualSearch left false.
            result.path = PickFile(fileName, storedPath);
            result.manualSearch = !result.path.empty();
            return result;
        default:   // "Ignore", closed, or not shown
            return result;
        }
    }
    // Reached only when all 32 rounds ended in internet or retry; the path is empty here.
    VideoPluginLog(" ## ! gave up looking for %s", fileName.c_str());
    return result;
}

void RememberManualSearchFolder(const std::string& pickedFile) {
    const std::string folder = FolderOf(pickedFile);
    if (folder.empty()) return;
    AddVideoPluginManualSearchFolder(folder);
    std::vector<std::string> folders;
    bool recursive = true, extensionOnly = false;
    // Both options are read only so they can be written back unchanged with the longer folder
    // list.
    GetVideoPluginSearchSettings(&folders, &recursive, &extensionOnly);
    for (const std::string& known : folders) {
        // A folder already listed leaves the stored settings unwritten, though it has joined the
        // manual-search folders above.
        if (known == folder) return;
    }
    folders.push_back(folder);
    SetVideoPluginSearchSettings(folders, recursive, extensionOnly);
}
