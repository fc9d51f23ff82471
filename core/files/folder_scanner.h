#pragma once
// Listing a folder through a filter, one entry at a time: its files of some
// extensions (compared in lower case), or its sub-folders. Sub-folders that
// are symbolic links are never listed, so a walk down the listed folders
// cannot run around a link loop. A folder path longer than the system's path
// limit is refused, never cut.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// One listed entry.
struct CQZExplorerFileEntry {
    std::string fullPath;
    std::string fileName;   // with its extension
    std::string extension;  // lower case, with its dot; empty for none
    bool isFolder = false;
};

class CQZFolderScannerFilter {
public:
    // Kinds combine: kSubFolders | kFiles lists both in one pass.
    enum Kind : int32_t {
        kNone = 0,
        kSubFolders = 2,  // sub-folders (not links to folders)
        kFiles = 4,       // files whose extension is in the list
    };

    CQZFolderScannerFilter() = default;
    // Extensions with or without their dot, any case.
    CQZFolderScannerFilter(int32_t kind, const std::vector<std::string>& extensions) { Set(kind, extensions); }
    void Set(int32_t kind, const std::vector<std::string>& extensions);
    int32_t Kind() const { return kind_; }
    // The entry's name and type (not followed through a link for folders).
    bool Accepts(const std::filesystem::directory_entry& entry, std::string& lowerExtension, bool& isFolder) const;

private:
    int32_t kind_ = kNone;
    std::vector<std::string> extensions_;  // lower case, with the dot
};

class CQZWin32FolderScanner {
public:
    void SetFilter(const CQZFolderScannerFilter& filter) { filter_ = filter; }
    // The first entry of the folder that passes the filter; null when none,
    // when the folder cannot be read or its path is too long.
    std::unique_ptr<CQZExplorerFileEntry> First(const std::string& folder);
    // The next entry; null after the last.
    std::unique_ptr<CQZExplorerFileEntry> Next();

private:
    std::unique_ptr<CQZExplorerFileEntry> Advance(bool first);

    CQZFolderScannerFilter filter_;
    std::filesystem::directory_iterator it_;
};

// The lower-case extension of a file name, with its dot ("" without one; a
// leading dot alone is a hidden name, not an extension).
std::string LowerExtension(const std::string& fileName);
