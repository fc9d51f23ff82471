#pragma once
// The files of a folder and of its direct sub-folders (groups), each with a
// display name from "translation.ini", walked with a group cursor and a file
// cursor to build menus. A subclass names the folder and which files count.

#include <cstddef>
#include <string>
#include <vector>

class CFilesList {
public:
    virtual ~CFilesList() { RemoveAll(); }

    // True when files were found; once scanned, true at once. False when the
    // folder is not an existing folder. The folder's own files are group 0
    // (empty group name), then each sub-folder that gives files the next
    // group, sub-folders taken in the order of their names.
    bool Scan();
    // Adds an entry per accepted file of the folder; true when one was added.
    bool AddFolderFiles(const std::string& folder, const std::string& groupName, int groupIndex);

    bool GetFirstGroup(std::string& groupName);
    // The next entry of another group; false at the end (no cursor left).
    bool GetNextGroup(std::string& groupName);
    bool GetGroupFolder(std::string& folder) const;
    bool GetGroupDisplayName(std::string& name) const;
    bool FindFirstInGroup(int group, std::string& fileName);
    // The next entry while it belongs to the group.
    bool FindNextInGroup(int group, std::string& fileName);
    bool GetFileDisplayName(std::string& name) const;
    void RemoveAll();

    size_t GetCount() const { return m_entries.size(); }

protected:
    virtual bool AcceptFile(const std::string& /*fileName*/) { return false; }
    virtual void FillFolder(std::string& /*folder*/) {}

private:
    struct FileEntry {
        std::string path;
        int groupIndex = 0;
        std::string groupName;
        std::string groupDisplayName;
        int indexInGroup = 0;
        std::string fileName;
        std::string fileDisplayName;
    };
    static constexpr size_t kNone = static_cast<size_t>(-1);

    std::vector<FileEntry> m_entries;
    size_t m_groupCursor = kNone;
    size_t m_fileCursor = kNone;
    std::string m_folder;
    bool m_scanned = false;
};
