#pragma once
// The program's zip object: packs file patterns of a folder into an archive
// and unpacks an archive into a folder, keeping the list of extracted files.
// The zip code is linked in, so loading and freeing always succeed; they are
// kept so that callers read as they do with a zip library bound at run time.

#include <string>
#include <vector>

class CInfoZip {
public:
    // 1: the packer (unpacker) is ready.
    int LoadZipDll() { return 1; }
    int LoadUnzipDll() { return 1; }
    void FreeZipDll() {}
    void FreeUnzipDll() {}

    // The folder whose files Zip packs, in place of the current folder; the
    // current folder when empty.
    void SetRootFolder(const std::string& folder) { root_ = folder; }

    // Packs the files matching `count` patterns ("*.*": every file) of the
    // root folder and its sub-folders into the archive, stored without
    // compression. True on success; on failure no archive is left and
    // LastError says why.
    bool Zip(const char* archive, const char* const* patterns, int count);
    // Unpacks every file of the archive into the folder ("*.*"). True on
    // success; an archive with an entry that would land outside the folder is
    // refused before anything is written.
    bool Unzip(const char* archive, const char* folder);

    // The files the last Unzip extracted, as paths relative to its folder.
    int GetExtractedCount() const { return static_cast<int>(extracted_.size()); }
    const char* GetExtractedName(int index) const;
    const std::string& LastError() const { return error_; }

private:
    std::string root_;
    std::vector<std::string> extracted_;
    std::string error_;
};
