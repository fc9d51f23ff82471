/*
 * Finds the "_" sub-folders of the content folder and reports, once per run, that they get no
 * shortcut; separately, it searches the wave project list for a source with the same file.
 * CreateContentFolderShortcuts takes its folders from ListContentShortcutFolders, and its result
 * is 0 on each path. The duplicate test shares nothing with these two and reads the list under a
 * CListAccess.
 */
#include "app/paths/content_shortcuts.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "core/config/config_manager.h"
#include "core/log/logger.h"
#include "core/memory/list_access.h"
#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/projects/clips/clip_projects.h"
#include "platform/fs/file_info.h"
#include "platform/fs/folders.h"

namespace {

std::once_flag g_noIconLocationLogged;

std::string WithSlash(std::string folder) {
    // An empty folder stays empty, so the caller can still tell that there is no content folder; a
    // slash added here would turn it into the root.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

std::vector<std::string> ListContentShortcutFolders() {
    std::vector<std::string> folders;
    CConfigurationManager* manager = GetConfigurationManager();
    if (manager == nullptr) return folders;
    const std::string content = WithSlash(manager->GetContentFolder());
    std::vector<plat::FolderEntry> entries;
    if (content.empty() || !plat::ListFolder(content, entries)) return folders;
    for (const plat::FolderEntry& e : entries)
        if (e.isFolder && !e.name.empty() && e.name[0] == '_') folders.push_back(content + e.name + "/");
    std::sort(folders.begin(), folders.end());
    return folders;
}

int CreateContentFolderShortcuts() {
    const std::vector<std::string> folders = ListContentShortcutFolders();
    CConfigurationManager* manager = GetConfigurationManager();
    if (folders.empty() || manager == nullptr || !plat::IsDirectory(manager->GetUserDataFolder())) return 0;
    // Later calls skip the lambda, even if the number of folders has changed since.
    std::call_once(g_noIconLocationLogged, [&folders] {
        TraceLine("Content shortcuts: the desktop gives no icon location for folders; %zu special content "
                  "folder(s) get no shortcut\n",
                  folders.size());
    });
    return 0;
}

bool IsDuplicateSourceProject(ProjektInfo* project, const ProjektInfo* waveProject, int count) {
    SampleBase* root = GetSampleBase();
    if (project == nullptr || waveProject == nullptr || root == nullptr || waveProject->pi_Type != 1) return false;
    CListAccess hold;  // the wave project list does not change under the walk
    if (count < 0 || count >= root->sb_ProjektCount) return false;
    // With a count of 2, only the entries at index 0 and 1 are compared; a count of 0 compares
    // none and gives false.
    int index = 0;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList); pi != nullptr && index < count;
         pi = ListNextAs(pi), ++index) {
        if (!ProjektUsesSource(project, pi)) continue;
        if (std::strcmp(pi->pi_FileName, waveProject->pi_FileName) == 0 &&
            std::strcmp(pi->pi_DirName, waveProject->pi_DirName) == 0)
            return true;
    }
    return false;
}
