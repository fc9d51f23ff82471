#pragma once
// Effect files of one folder, grouped by sub-folder, as the effect menus
// offer them. Files directly in the folder form the group with the empty
// name; each sub-folder is one named group. Groups and files are ordered by
// name without regard to case. The list is filled once.

#include <cstddef>
#include <string>
#include <vector>

struct FilesListEntry {
    std::string fle_GroupPath;     // sub-folder ("" for files directly in the folder)
    std::string fle_Path;          // full path
    std::string fle_DisplayName;   // file name without extension
    std::string fle_GroupName;     // display name of the group (the sub-folder's name)
};

class CFilesList {
public:
    virtual ~CFilesList() = default;

    // Take the file (by its name) into the list or not.
    virtual bool FileFilter(const char* fileName) = 0;
    // Writes the folder to scan into the buffer; false when there is none.
    virtual bool Folder(char* buffer, size_t size) = 0;

    // Scans the folder on the first call; later calls keep the list.
    void Fill();
    bool IsFilled() const { return m_filled; }
    bool IsEmpty() const { return m_entries.empty(); }
    const std::vector<FilesListEntry>& Entries() const { return m_entries; }

    // Walking: groups in order (each yields its path), the files of one group.
    bool FirstGroup(std::string& groupPath);
    bool NextGroup(std::string& groupPath);
    bool FirstFileOfGroup(const std::string& groupPath, std::string& path);
    bool NextFileOfGroup(std::string& path);
    // Display texts; empty when the group or file is not in the list.
    std::string GroupTitle(const std::string& groupPath) const;
    std::string FileDisplayName(const std::string& path) const;
    std::string GroupDisplayName(const std::string& groupPath) const;

private:
    std::vector<FilesListEntry> m_entries;   // by group, then by file name
    std::vector<std::string> m_groups;       // group paths in order
    size_t m_groupCursor = 0;
    std::string m_fileGroup;
    size_t m_fileCursor = 0;
    bool m_filled = false;
};

// The portrait effect files: ".IFX" and ".CFX" (any case) in the program's
// portrait effect folder.
class CPortraitEffectFilesList : public CFilesList {
public:
    bool FileFilter(const char* fileName) override;
    bool Folder(char* buffer, size_t size) override;
};
