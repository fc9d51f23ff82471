/*
 * Routes each request to the installed services or, while none are installed, to one static
 * default object, chosen through an atomic pointer. The default copy hands its progress callback
 * through the file layer as an untyped pointer. The default disc save gathers arrangements from
 * the global project list, writes them, then renames the disc project.
 */
#include "model/projects/saving/saver_services.h"

#include <atomic>

#include "core/files/file_access_copy.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/projects/movie_project_file.h"
#include "model/records/sample_memory_playback.h"
#include "core/log/logger.h"

namespace {

ISaverServices g_defaults;
std::atomic<ISaverServices*> g_installed{nullptr};

DWORD ReportCopyProgress(int64_t total, int64_t copied, void* data) {
    const auto& progress = *static_cast<const std::function<void(int32_t)>*>(data);
    // Multiplying before dividing keeps the fraction: 1 of 4 bytes gives 1000 / 4 = 250. An empty
    // file reports nothing, which avoids dividing by zero.
    if (progress && total > 0) progress(static_cast<int32_t>(copied * 1000 / total));
    return PROGRESS_CONTINUE;
}

}  // namespace

bool ISaverServices::CopyMediaFile(const std::string& from, const std::string& to,
                                   const std::function<void(int32_t)>& progress) {
    return CopyFileWithProgress(from.c_str(), to.c_str(), &ReportCopyProgress,
                                const_cast<std::function<void(int32_t)>*>(&progress), nullptr,
                                COPY_FILE_FAIL_IF_EXISTS) != 0;
}

bool ISaverServices::SaveDiscProject(ProjektInfo* disc, const std::string& path) {
    SampleBase* root = GetSampleBase();
    if (disc == nullptr || root == nullptr) return false;
    MovieFileContents contents;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
        // The bin is tested first, so it never lands among the movies even when shown.
        if (IsBinProjekt(pi)) contents.binProjects.push_back(pi);
        else if (IsShownProjekt(pi)) contents.movies.push_back(pi);
    }
    std::string error;
    if (!SaveMovieProjectFile(contents, path, 0, &error)) {
        TraceLevel(5, "SaveDiscProject: %s", error.c_str());
        return false;
    }
    const std::string::size_type slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    // Both lengths are checked before either field changes, so name and folder change together; >=
    // reserves the terminating zero.
    if (name.size() >= sizeof disc->pi_FileName || folder.size() >= sizeof disc->pi_DirName) return true;
    name.copy(disc->pi_FileName, name.size());
    disc->pi_FileName[name.size()] = '\0';
    folder.copy(disc->pi_DirName, folder.size());
    disc->pi_DirName[folder.size()] = '\0';
    return true;
}

bool ISaverServices::IsPlaybackRunning() { return IsPlaying(nullptr, 1); }

ISaverServices& SaverServices() {
    // Loaded once, so the null test and the dereference see the same pointer.
    ISaverServices* s = g_installed.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaults;
}

void SetSaverServices(ISaverServices* services) { g_installed.store(services, std::memory_order_release); }
