// Remembered folders of missing media.

#include "model/loading/import_path_memory.h"

#include <mutex>
#include <vector>

#include "core/config/program_folders_settings.h"
#include "model/arrangement/project_info.h"

namespace {

struct PathEntry {
    std::string folder;
    std::string project;
};

std::mutex g_lock;
std::vector<PathEntry> g_entries;  // newest first

}  // namespace

// The key is also empty when the full path cannot be had, so such projects and a null one share
// the same remembered folders.
std::string RememberedFolderKey(const ProjektInfo* project) {
    char full[kProjektPathSize] = {};
    if (project == nullptr || !GetProjektFullPath(project, full, sizeof full)) return {};
    return full;
}

void RememberReplacedPath(const std::string& folder, const ProjektInfo* project) {
    {
        const std::lock_guard lock(g_lock);
        g_entries.insert(g_entries.begin(), PathEntry{folder, RememberedFolderKey(project)});
    }
    // Runs after the block above has released g_lock, so the settings code is not entered with the
    // list locked.
    SetAlternateImportDirectory(folder.c_str());
}

HRESULT GetRememberedFolder(std::string* folder, int* index, const ProjektInfo* project) {
    const std::string key = RememberedFolderKey(project);
    const std::lock_guard lock(g_lock);
    // Tested before the cast, which would turn -1 into a huge index. With entries of projects A,
    // B, A, a walk for A from 0 returns entry 0 and leaves 1, then returns entry 2 and leaves 3,
    // then fails with -1, and goes on failing until the caller sets a new start.
    if (*index >= 0) {
        for (size_t i = static_cast<size_t>(*index); i < g_entries.size(); ++i) {
            if (g_entries[i].project != key) continue;
            *folder = g_entries[i].folder;
            *index = static_cast<int>(i + 1);
            return S_OK;
        }
    }
    *index = -1;
    return E_FAIL;
}

HRESULT GetRememberedFolderOfOtherProject(std::string* folder, const ProjektInfo* project) {
    const std::string key = RememberedFolderKey(project);
    const std::lock_guard lock(g_lock);
    for (const PathEntry& e : g_entries) {
        if (e.project == key) continue;
        *folder = e.folder;
        return S_OK;
    }
    return E_FAIL;
}

void ForgetRememberedFolders() {
    const std::lock_guard lock(g_lock);
    g_entries.clear();
}
