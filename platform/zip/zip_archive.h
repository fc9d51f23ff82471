#pragma once
// Zip archives over minizip: packing a folder, listing an archive's entries
// and unpacking it into a folder.
//
// Unpacking never writes outside the target folder: an archive holding an
// entry with an absolute name, a drive letter, a ".." step, a symbolic link
// or a name that is not a plain relative path is refused as a whole before
// any file is written. Entries are checked against their CRC and their
// stated size; a failure part-way removes what the unpacking wrote.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

struct ZipEntry {
    std::string name;  // as stored; '/' separates folders ('\\' from some packers)
    uint64_t size = 0;            // unpacked size as stated
    uint64_t compressedSize = 0;  // as stored
    uint32_t method = 0;          // 0 stored, 8 deflated
    bool isFolder = false;
    bool isLink = false;  // a symbolic link made on a Unix system
};

struct ZipFolderOptions {
    // File-name patterns (fnmatch, "*.*" matching every name); empty: every file.
    std::vector<std::string> patterns;
    // 0 stores the files as they are (media do not shrink); 1-9 deflates.
    int level = 0;
    // Called after every file with the files done and the count; false cancels.
    std::function<bool(size_t done, size_t total)> progress;
};

// Packs every regular file below `folder` (sub-folders included, names
// relative to it, links not followed) into `archive`, which is written under
// a temporary name and renamed into place when complete. The archive may lie
// inside the folder: it is not packed into itself. False with a reason in
// *error on any failure; nothing is left at `archive` then.
bool ZipFolder(const std::string& folder, const std::string& archive, const ZipFolderOptions& options,
               std::string* error = nullptr);

// The archive's entries in stored order. False for a file that is no zip
// archive or whose directory cannot be read.
bool ListZipEntries(const std::string& archive, std::vector<ZipEntry>& entries, std::string* error = nullptr);

// Why an entry name may not be unpacked, or empty when it may: the relative
// path it lands on (with '/') comes out in *relative.
std::string CheckZipEntryName(const std::string& name, std::string* relative = nullptr);

// Unpacks every entry into `folder` (made when missing). Files already in the
// folder under an entry's name are not replaced (a failure). On success
// `extracted` holds the relative paths of the files written, in stored order.
bool UnzipArchive(const std::string& archive, const std::string& folder, std::vector<std::string>* extracted,
                  std::string* error = nullptr);

}  // namespace plat
