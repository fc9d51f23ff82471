/*
 * Supplies the default answers of the backup services and the switch between them and an installed
 * implementation. BackupServices picks the installed object when there is one, else a shared
 * default, and the defaults reach the disc project through the project, saver and loading
 * services.
 */
#include "model/backup/backup_services.h"

#include <atomic>
#include <filesystem>
#include <vector>

#include "core/dialogs/requester_questions.h"
#include "model/arrangement/project_info.h"
#include "core/log/logger.h"
#include "model/loading/project_file_load.h"
#include "model/projects/saving/saver_services.h"
#include "model/records/project_services.h"

namespace {

constexpr long kStringAppendFormerMovies = 3821;


// Null means the defaults apply. The release store and the acquire load pair up, so a thread that
// sees the pointer also sees the finished object behind it.
std::atomic<IBackupServices*> g_installed{nullptr};

IBackupServices& Defaults() {
    static IBackupServices services;
    return services;
}

}  // namespace

ProjektInfo* IBackupServices::GetDiscProject() { return ProjectServices().GetDiscProject(); }

bool IBackupServices::SaveDiscProject(ProjektInfo* disc) {
    if (disc == nullptr) return false;
    // Joined without a separator, so pi_DirName must already end in one.
    return SaverServices().SaveDiscProject(disc, std::string(disc->pi_DirName) + disc->pi_FileName);
}

ProjektInfo* IBackupServices::LoadDiscProject(const std::string& path, int32_t /*options*/) {
    // Without the disc maker the movie file's arrangements are loaded on
    // their own; the answer is the last of them, as for any movie file.
    std::string error;
    const std::vector<ProjektInfo*> movies = LoadMovieProjectFile(path, 0, nullptr, &error);
    if (movies.empty()) TraceLevel(4, "LoadDiscProject - error %s: %s\n", path.c_str(), error.c_str());
    return movies.empty() ? nullptr : movies.back();
}

IBackupServices& BackupServices() {
    IBackupServices* installed = g_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : Defaults();
}

// Only the pointer is kept, so the object must outlive its use; references handed out earlier
// still go to the former one.
void SetBackupServices(IBackupServices* services) { g_installed.store(services, std::memory_order_release); }

std::string IBackupServices::DiscProjectPath() {
    ProjektInfo* disc = GetDiscProject();
    // A disc project without a file name counts as having no path.
    if (disc == nullptr || disc->pi_FileName[0] == '\0') return {};
    return (std::filesystem::path(disc->pi_DirName) / disc->pi_FileName).string();
}

bool IBackupServices::AskAppendFormerMovies() {
    return AskTwoButtonsByTextID(kStringAppendFormerMovies, kStringYes, kStringNo) == 1;
}
