/*
 * Scans an effect folder once and keeps its files as one flat list ordered by group and then by
 * name. Fill asks the derived class for the folder and, file by file, whether to take it; the
 * lookups and walks then work only on the stored list, so Fill must run first. Sub-folders with
 * accepted files become named groups, and files directly in the folder come last under an empty
 * group path. One cursor for groups and one for files live in the object, so two walks of the same
 * kind cannot overlap.
 */
#include "model/effects/upright_format_files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <strings.h>
#include <cctype>
#include "model/effects/upright_format_services.h"

namespace {

namespace fs = std::filesystem;

bool LessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

bool HasSuffixNoCase(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (text.size() < n) return false;
    return strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

// Regular files of one folder that the filter takes, sorted by name.
template <class Filter>
std::vector<fs::path> FilesOf(const fs::path& folder, Filter take) {
    std::vector<fs::path> files;
    std::error_code ec;
    // With an error code the iterator reports failure instead of throwing, so a missing or
    // unreadable folder yields the files read so far, or none.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        if (it->is_regular_file(ec2) && take(it->path().filename().string())) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return LessNoCase(a.filename().string(), b.filename().string()); });
    return files;
}

}  // namespace

void CFilesList::Fill() {
    if (m_filled) return;
    // Set before the scan, so a missing folder leaves the list empty for good instead of being
    // tried again on the next call.
    m_filled = true;
    char buffer[4096];
    if (!Folder(buffer, sizeof(buffer)) || buffer[0] == '\0') return;
    const fs::path folder(buffer);

    auto take = [this](const std::string& name) { return FileFilter(name.c_str()); };
    auto addGroup = [&](const fs::path& groupFolder, const std::string& groupPath, const std::string& groupName) {
        const std::vector<fs::path> files = FilesOf(groupFolder, take);
        // A folder with no accepted file adds no group, so each stored group has at least one
        // entry.
        if (files.empty()) return;
        m_groups.push_back(groupPath);
        for (const fs::path& f : files) {
            // For "Blur.IFX" in the sub-folder "Soft" the display name is "Blur" and the group
            // name "Soft".
            m_entries.push_back({groupPath, f.string(), f.stem().string(), groupName});
        }
    };

    // Named groups: the sub-folders, by name. Links to folders are not
    // followed: the effect folder belongs to the program.
    std::vector<fs::path> subFolders;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ec2;
        if (!it->is_symlink(ec2) && it->is_directory(ec2)) subFolders.push_back(it->path());
    }
    std::sort(subFolders.begin(), subFolders.end(), [](const fs::path& a, const fs::path& b) {
        return LessNoCase(a.filename().string(), b.filename().string());
    });
    for (const fs::path& sub : subFolders) addGroup(sub, sub.string(), sub.filename().string());
    // Must stay last: menu item numbers are indexes into m_entries, with the named groups before
    // the folder's own files.
    addGroup(folder, std::string(), std::string());
}

bool CFilesList::FirstGroup(std::string& groupPath) {
    m_groupCursor = 0;
    return NextGroup(groupPath);
}

bool CFilesList::NextGroup(std::string& groupPath) {
    if (m_groupCursor >= m_groups.size()) return false;
    groupPath = m_groups[m_groupCursor++];
    return true;
}

bool CFilesList::FirstFileOfGroup(const std::string& groupPath, std::string& path) {
    m_fileGroup = groupPath;
    m_fileCursor = 0;
    return NextFileOfGroup(path);
}

bool CFilesList::NextFileOfGroup(std::string& path) {
    while (m_fileCursor < m_entries.size()) {
        // The cursor moves past the entry before the test, so the next call goes on behind a
        // match.
        const FilesListEntry& e = m_entries[m_fileCursor++];
        if (e.fle_GroupPath == m_fileGroup) {
            path = e.fle_Path;
            return true;
        }
    }
    return false;
}

std::string CFilesList::GroupTitle(const std::string& groupPath) const { return GroupDisplayName(groupPath); }

std::string CFilesList::FileDisplayName(const std::string& path) const {
    for (const FilesListEntry& e : m_entries) {
        if (e.fle_Path == path) return e.fle_DisplayName;
    }
    return std::string();
}

std::string CFilesList::GroupDisplayName(const std::string& groupPath) const {
    for (const FilesListEntry& e : m_entries) {
        if (e.fle_GroupPath == groupPath) return e.fle_GroupName;
    }
    return std::string();
}

bool CPortraitEffectFilesList::FileFilter(const char* fileName) {
    if (fileName == nullptr) return false;
    const std::string name(fileName);
    return HasSuffixNoCase(name, ".IFX") || HasSuffixNoCase(name, ".CFX");
}

bool CPortraitEffectFilesList::Folder(char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) return false;
    buffer[0] = '\0';
    const std::string folder = UprightFormatServices().PortraitEffectFolder();
    // The terminating zero needs one byte, so a path of exactly size characters is refused too;
    // the 4096 byte buffer in Fill takes up to 4095.
    if (folder.empty() || folder.size() >= size) return false;  // never a cut path
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return true;
}
