/*
 * Collects the accepted files of one folder and its direct sub-folders into a flat list and walks
 * it with two cursors. Scan asks the subclass for the folder and calls AddFolderFiles once per
 * folder, so the entries of a group lie next to each other, which the group and file walks rely
 * on. The cursors are indices into that list, and the getters answer for the entry under them, so
 * a First call has to come before a Next call or a getter.
 */
#include "app/paths/files_list.h"

#include <algorithm>

#include "app/paths/path_names.h"
#include "core/files/path_helpers.h"
#include "platform/fs/file_info.h"
#include "platform/fs/folders.h"

namespace {

std::vector<plat::FolderEntry> SortedEntries(const std::string& folder) {
    std::vector<plat::FolderEntry> entries;
    plat::ListFolder(folder, entries);
    std::sort(entries.begin(), entries.end(),
              [](const plat::FolderEntry& a, const plat::FolderEntry& b) { return a.name < b.name; });
    return entries;
}

}  // namespace

bool CFilesList::Scan() {
    if (m_scanned) return true;
    RemoveAll();
    m_folder.clear();
    FillFolder(m_folder);
    const std::string folder = ToForwardSlashes(m_folder);
    if (folder.empty() || !plat::IsDirectory(folder)) return false;
    // Set only once the folder is known to exist, so a scan that failed for want of a folder is
    // tried again at the next call.
    m_scanned = true;
    int group = 0;
    // The number moves on only when a folder gave files. If the main folder gives none, the first
    // sub-folder with files becomes group 0, and its entries carry a group name.
    if (AddFolderFiles(folder, std::string(), group)) ++group;
    for (const plat::FolderEntry& entry : SortedEntries(folder)) {
        if (!entry.isFolder) continue;
        if (AddFolderFiles(JoinPathStr(folder.c_str(), entry.name.c_str()), entry.name, group)) ++group;
    }
    return !m_entries.empty();
}

bool CFilesList::AddFolderFiles(const std::string& folder, const std::string& groupName, int groupIndex) {
    // For a sub-folder the name comes from the "translation.ini" in its parent; the files below
    // use the one in their own folder.
    const std::string groupDisplay = groupName.empty() ? std::string() : GetTranslatedName(folder);
    int index = 0;
    for (const plat::FolderEntry& entry : SortedEntries(ToForwardSlashes(folder))) {
        if (entry.isFolder || !AcceptFile(entry.name)) continue;
        FileEntry file;
        file.path = JoinPathStr(folder.c_str(), entry.name.c_str());
        file.groupIndex = groupIndex;
        file.groupName = groupName;
        file.groupDisplayName = groupDisplay;
        file.indexInGroup = index++;
        file.fileName = entry.name;
        file.fileDisplayName = GetTranslatedName(file.path);
        m_entries.push_back(std::move(file));
    }
    return index > 0;
}

bool CFilesList::GetFirstGroup(std::string& groupName) {
    if (m_entries.empty()) return false;
    m_groupCursor = 0;
    groupName = m_entries[0].groupName;
    return true;
}

bool CFilesList::GetNextGroup(std::string& groupName) {
    if (m_groupCursor == kNone) return false;
    const int current = m_entries[m_groupCursor].groupIndex;
    // With group numbers 0, 0, 1 the cursor goes from entry 0 to entry 2, and the next call ends
    // the walk.
    for (size_t i = m_groupCursor + 1; i < m_entries.size(); ++i) {
        if (m_entries[i].groupIndex != current) {
            m_groupCursor = i;
            groupName = m_entries[i].groupName;
            return true;
        }
    }
    m_groupCursor = kNone;
    return false;
}

bool CFilesList::GetGroupFolder(std::string& folder) const {
    if (m_groupCursor == kNone) return false;
    folder = GetFolderOfPath(m_entries[m_groupCursor].path.c_str());
    return !folder.empty();
}

bool CFilesList::GetGroupDisplayName(std::string& name) const {
    if (m_groupCursor == kNone) return false;
    name = m_entries[m_groupCursor].groupDisplayName;
    return !name.empty();
}

bool CFilesList::FindFirstInGroup(int group, std::string& fileName) {
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].groupIndex == group) {
            m_fileCursor = i;
            fileName = m_entries[i].fileName;
            return true;
        }
    }
    m_fileCursor = kNone;
    return false;
}

bool CFilesList::FindNextInGroup(int group, std::string& fileName) {
    // At the end of the group the cursor stays on the last file, so GetFileDisplayName still
    // answers for it; a failed FindFirstInGroup clears the cursor.
    if (m_fileCursor == kNone || m_fileCursor + 1 >= m_entries.size() ||
        m_entries[m_fileCursor + 1].groupIndex != group)
        return false;
    ++m_fileCursor;
    fileName = m_entries[m_fileCursor].fileName;
    return true;
}

bool CFilesList::GetFileDisplayName(std::string& name) const {
    if (m_fileCursor == kNone) return false;
    name = m_entries[m_fileCursor].fileDisplayName;
    return !name.empty();
}

void CFilesList::RemoveAll() {
    m_entries.clear();
    // The getters index the list without a range check, so the cursors must be reset together with
    // the entries.
    m_groupCursor = kNone;
    m_fileCursor = kNone;
}
