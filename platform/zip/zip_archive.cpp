/*
 * Packs folders into zip archives, lists them and unpacks them, using the minizip calls for the
 * format and POSIX calls for the files. Packing collects a sorted list of names, writes them to a
 * temporary archive and renames it once complete. Unpacking walks the directory twice: the first
 * pass checks every entry, the second writes, with UnpackUndo removing what was made if a step
 * fails. Functions return false on failure and put the reason in an optional error string.
 */
#include "platform/zip/zip_archive.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace plat {
namespace {

namespace fs = std::filesystem;

// Size of the one buffer that is reused for all files of a call: 1 MiB.
constexpr size_t kBlock = 1 << 20;
constexpr unsigned kHostUnix = 3;  // "version made by" high byte of a Unix packer

// Returns false so that a caller can report and fail in one expression, as in "return Fail(...)"
// or "ok = Fail(...)". Callers that pass no error string get just the result.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

std::string ErrnoText(int e) { return std::strerror(e); }

// No patterns means every name matches. "*.*" is handled apart because fnmatch would demand a dot
// and miss a name such as "noext". Other patterns are matched with case.
bool MatchesAny(const std::string& name, const std::vector<std::string>& patterns) {
    if (patterns.empty()) return true;
    for (const std::string& p : patterns) {
        if (p == "*.*" || p == "*" || ::fnmatch(p.c_str(), name.c_str(), 0) == 0) return true;
    }
    return false;
}

// Every regular file below the folder, relative names with '/', sorted so an
// archive of the same folder always lists its entries in the same order.
bool CollectFiles(const fs::path& root, const ZipFolderOptions& options, const fs::path& skip,
                  std::vector<std::string>& out, std::string* error) {
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
    if (ec) return Fail(error, "cannot read folder " + root.string() + ": " + ec.message());
    for (const fs::recursive_directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return Fail(error, "cannot read folder " + root.string() + ": " + ec.message());
        // Asks about the entry itself rather than what a link points to, so a link to a regular
        // file is not taken for one.
        const fs::file_status st = it->symlink_status(ec);
        if (ec || !fs::is_regular_file(st)) continue;  // links and special files are left out
        // An earlier archive of the same name inside the folder must not be packed into its
        // successor.
        if (fs::equivalent(it->path(), skip, ec)) continue;
        // Patterns see just the last part of the path, so "*.wav" also finds files in sub-folders.
        if (!MatchesAny(it->path().filename().string(), options.patterns)) continue;
        out.push_back(it->path().lexically_relative(root).generic_string());
    }
    std::sort(out.begin(), out.end());
    return true;
}

// Carries the modification time, as local time, and the Unix mode into the entry. The mode goes
// into the upper 16 bits: a plain 0644 file has mode 0x81A4, giving 0x81A40000. Months stay
// counted from 0 as in struct tm, while the year is made a full one.
zip_fileinfo InfoOf(const struct stat& st) {
    zip_fileinfo zi{};
    struct tm local{};
    const time_t when = st.st_mtime;
    localtime_r(&when, &local);
    zi.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    zi.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    zi.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    zi.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    zi.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    zi.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    zi.external_fa = static_cast<uLong>(st.st_mode & 0xFFFF) << 16;
    return zi;
}

// Adds one file under its relative name, reading it block by block. The buffer must not be empty,
// or the first read would return 0 and count as a failure.
bool AddFile(zipFile zf, const fs::path& root, const std::string& name, int level, std::vector<char>& buffer,
             std::string* error) {
    const std::string path = (root / name).string();
    // The file may have been replaced since it was collected; O_NOFOLLOW makes the open fail if it
    // is now a link, and the fstat below checks the type of what was really opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return Fail(error, "cannot open " + path + ": " + ErrnoText(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Fail(error, "not a regular file: " + path);
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    const zip_fileinfo zi = InfoOf(st);
    // Sizes from 4 GiB - 1 up need the 64-bit fields, since 0xFFFFFFFF in a 32-bit size field is
    // the marker for them. This has to be decided before the data is written.
    const int zip64 = static_cast<uint64_t>(st.st_size) >= 0xFFFFFFFFull ? 1 : 0;
    // Level 0 stores the data, a higher one deflates it. The negative window size asks for raw
    // deflate data without a zlib header, as zip entries hold it.
    int rc = zipOpenNewFileInZip4_64(zf, name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr,
                                     level > 0 ? Z_DEFLATED : 0, level, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                     Z_DEFAULT_STRATEGY, nullptr, 0, kHostUnix << 8 | 20, 0, zip64);
    bool ok = rc == ZIP_OK;
    int64_t left = st.st_size;
    while (ok && left > 0) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 with bytes still expected means the file got shorter since fstat; that fails
        // the packing instead of storing a cut file.
        if (n <= 0) {
            ok = Fail(error, "cannot read " + path);
            break;
        }
        left -= n;
        if (zipWriteInFileInZip(zf, buffer.data(), static_cast<unsigned>(n)) != ZIP_OK)
            ok = Fail(error, "cannot write the archive");
    }
    ::close(fd);
    // An entry that was opened is closed even after a failed read or write, but an earlier error
    // message is kept.
    if (rc == ZIP_OK && zipCloseFileInZip(zf) != ZIP_OK && ok) ok = Fail(error, "cannot write the archive");
    if (rc != ZIP_OK) return Fail(error, "cannot add " + name + " to the archive");
    return ok;
}

// Files and folders an unpacking made, removed again when it fails.
class UnpackUndo {
public:
    // Files go first and folders in reverse order of creation, because rmdir removes only empty
    // folders: "a/b" has to go before "a". A folder that has gained other content stays.
    ~UnpackUndo() {
        if (done_) return;
        for (auto it = files_.rbegin(); it != files_.rend(); ++it) ::unlink(it->c_str());
        for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) ::rmdir(it->c_str());
    }
    // To be called only after this unpacking has created the path itself; a recorded path is
    // deleted on failure.
    void File(const std::string& path) { files_.push_back(path); }
    void Folder(const std::string& path) { folders_.push_back(path); }
    void Keep() { done_ = true; }

private:
    std::vector<std::string> files_, folders_;
    bool done_ = false;
};

// Makes every folder of the relative path below the root; an existing step
// must be a real folder (never a link).
bool MakeFolders(const std::string& root, const std::string& relative, UnpackUndo& undo, std::string* error) {
    // For "a/b" this makes root/a and then root/a/b. The relative path must come from
    // CheckZipEntryName, as no parent steps are looked for here.
    std::string path = root;
    size_t start = 0;
    while (start < relative.size()) {
        const size_t slash = relative.find('/', start);
        const size_t end = slash == std::string::npos ? relative.size() : slash;
        path += "/" + relative.substr(start, end - start);
        start = end + 1;
        // Trying mkdir first tells new folders from existing ones, and only the new ones are
        // recorded for removal.
        if (::mkdir(path.c_str(), 0755) == 0) {
            undo.Folder(path);
            continue;
        }
        // lstat does not follow links, so a link to a folder counts as a failure and nothing is
        // written through it.
        struct stat st;
        if (errno != EEXIST || ::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return Fail(error, "cannot make folder " + path);
    }
    return true;
}

bool ReadEntryInfo(unzFile uf, ZipEntry& entry, unz_file_info64& info, std::string* error) {
    // A zip name length is a 16-bit number, so the longest name, 65535 bytes, fits with its
    // closing zero.
    char name[65536];
    if (unzGetCurrentFileInfo64(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
        return Fail(error, "damaged archive directory");
    const size_t stored = std::min<size_t>(info.size_filename, sizeof name - 1);
    name[stored] = '\0';
    entry = ZipEntry();
    // Copied by length rather than up to the first zero, so that CheckZipEntryName can see and
    // refuse a zero byte inside the name.
    entry.name.assign(name, stored);
    entry.size = info.uncompressed_size;
    entry.compressedSize = info.compressed_size;
    entry.method = static_cast<uint32_t>(info.compression_method);
    // Zip marks a folder by a trailing separator; the backslash form is accepted as well.
    entry.isFolder = !entry.name.empty() && (entry.name.back() == '/' || entry.name.back() == '\\');
    const uint32_t mode = static_cast<uint32_t>(info.external_fa >> 16);
    // The upper attribute bits are a Unix mode only if the packer's host was Unix, so other
    // archives are not tested for links.
    entry.isLink = (info.version >> 8) == kHostUnix && S_ISLNK(mode);
    return true;
}

// Walks the archive's entries; false when the directory cannot be read.
template <typename Visit>
bool ForEachEntry(unzFile uf, Visit visit, std::string* error) {
    int rc = unzGoToFirstFile(uf);
    while (rc == UNZ_OK) {
        ZipEntry entry;
        unz_file_info64 info;
        if (!ReadEntryInfo(uf, entry, info, error)) return false;
        // The library's cursor stands on the entry during the visit, which lets the visitor open
        // its data. A visitor that returns false ends the walk and must have set the error itself.
        if (!visit(entry, info)) return false;
        rc = unzGoToNextFile(uf);
    }
    // Running off the end of the list is the only normal way out of the loop.
    if (rc != UNZ_END_OF_LIST_OF_FILE) return Fail(error, "damaged archive directory");
    return true;
}

// Unpacks the entry under the cursor into a new file. On failure the partial file is left for the
// undo object to remove.
bool WriteEntry(unzFile uf, const ZipEntry& entry, const std::string& target, std::vector<char>& buffer,
                UnpackUndo& undo, std::string* error) {
    if (unzOpenCurrentFile(uf) != UNZ_OK) return Fail(error, "cannot read entry " + entry.name);
    // O_EXCL makes the open fail if anything already has this name, a link included, so existing
    // files are never overwritten.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        unzCloseCurrentFile(uf);
        return Fail(error, "cannot create " + target + ": " + ErrnoText(errno));
    }
    // Recorded only now that the open has succeeded; earlier, a failure on an existing file would
    // get that file deleted.
    undo.File(target);
    bool ok = true;
    uint64_t written = 0;
    for (;;) {
        const int n = unzReadCurrentFile(uf, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (n == 0) break;
        if (n < 0) {
            ok = Fail(error, "damaged entry " + entry.name);
            break;
        }
        written += static_cast<uint64_t>(n);
        // Checked before the block is written, so the file never grows past the size in the
        // directory: with 10 bytes stated, a block of 12 is dropped whole.
        if (written > entry.size) {
            ok = Fail(error, "entry " + entry.name + " is larger than stated");
            break;
        }
        // write may take only part of the block, so the rest is offered again from where it
        // stopped.
        for (int done = 0; done < n;) {
            const ssize_t w = ::write(fd, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                // A write of 0 bytes sets no errno, so it is reported as a full disk.
                ok = Fail(error, "cannot write " + target + ": " + ErrnoText(w < 0 ? errno : ENOSPC));
                break;
            }
            done += static_cast<int>(w);
        }
        if (!ok) break;
    }
    if (ok && written != entry.size) ok = Fail(error, "entry " + entry.name + " is shorter than stated");
    // The library compares the checksum when the entry is closed after being read to its end, so
    // the result is known only here.
    const int closed = unzCloseCurrentFile(uf);
    if (ok && closed == UNZ_CRCERROR) ok = Fail(error, "entry " + entry.name + " fails its CRC check");
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0 && ok) ok = Fail(error, "cannot write " + target);
    return ok;
}

}  // namespace

// Returns an empty string for a usable name, otherwise the reason against it. Any ".." step is
// refused, even where the path would stay inside, as in "a/../b". The cleaned path is handed out
// only on success.
std::string CheckZipEntryName(const std::string& name, std::string* relative) {
    if (name.empty()) return "empty name";
    if (name.find('\0') != std::string::npos) return "name with a zero byte";
    std::string path = name;
    // Done before the other checks so that "..\evil.txt" and "\evil.txt" are judged like their
    // forms with slashes.
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path[0] == '/') return "absolute name";
    if (path.size() >= 2 && path[1] == ':') return "name with a drive";
    std::string out;
    size_t start = 0;
    // The bound includes the size itself: for "a/" the last round starts at 2, finds an empty step
    // and leaves by the break.
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        const std::string step = path.substr(start, end - start);
        if (step == "..") return "name leading out of the folder";
        if (!step.empty() && step != ".") out += (out.empty() ? "" : "/") + step;
        if (slash == std::string::npos) break;
        start = end + 1;
    }
    if (out.empty()) return "name without a file";
    if (relative) *relative = out;
    return std::string();
}

bool ZipFolder(const std::string& folder, const std::string& archive, const ZipFolderOptions& options,
               std::string* error) {
    if (folder.empty() || archive.empty()) return Fail(error, "no folder or archive name");
    const fs::path root(folder);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return Fail(error, "not a folder: " + folder);
    std::vector<std::string> files;
    if (!CollectFiles(root, options, fs::path(archive), files, error)) return false;

    // Built beside the final name, so that the rename stays within one folder and replaces an
    // older archive only when the new one is complete. The process id keeps two programs from
    // sharing the temporary file.
    const std::string part = archive + ".part" + std::to_string(::getpid());
    ::unlink(part.c_str());
    zipFile zf = zipOpen64(part.c_str(), APPEND_STATUS_CREATE);
    if (zf == nullptr) return Fail(error, "cannot create " + archive + ": " + ErrnoText(errno));
    std::vector<char> buffer(kBlock);
    bool ok = true;
    for (size_t i = 0; ok && i < files.size(); ++i) {
        // The temporary archive itself lies in the folder when the archive does.
        if ((root / files[i]).lexically_normal() == fs::path(part).lexically_normal()) continue;
        ok = AddFile(zf, root, files[i], std::clamp(options.level, 0, 9), buffer, error);
        // Called after each finished file, with 1 of 3, 2 of 3, 3 of 3; returning false cancels
        // the packing.
        if (ok && options.progress && !options.progress(i + 1, files.size())) ok = Fail(error, "cancelled");
    }
    // zipClose writes the archive's directory, so its result counts as much as that of the data.
    // It also runs after a failure, to release the handle.
    if (zipClose(zf, nullptr) != ZIP_OK && ok) ok = Fail(error, "cannot write the archive");
    if (ok && ::rename(part.c_str(), archive.c_str()) != 0) ok = Fail(error, "cannot name " + archive);
    if (!ok) ::unlink(part.c_str());
    return ok;
}

bool ListZipEntries(const std::string& archive, std::vector<ZipEntry>& entries, std::string* error) {
    entries.clear();
    unzFile uf = unzOpen64(archive.c_str());
    if (uf == nullptr) return Fail(error, "not a zip archive: " + archive);
    const bool ok = ForEachEntry(
        uf,
        [&](const ZipEntry& entry, const unz_file_info64&) {
            entries.push_back(entry);
            return true;
        },
        error);
    unzClose(uf);
    // A walk that breaks off midway leaves no partial list behind.
    if (!ok) entries.clear();
    return ok;
}

bool UnzipArchive(const std::string& archive, const std::string& folder, std::vector<std::string>* extracted,
                  std::string* error) {
    if (extracted) extracted->clear();
    if (folder.empty()) return Fail(error, "no target folder");
    unzFile uf = unzOpen64(archive.c_str());
    if (uf == nullptr) return Fail(error, "not a zip archive: " + archive);
    std::string root = folder;
    while (root.size() > 1 && root.back() == '/') root.pop_back();

    // Every name is checked before anything is written.
    std::vector<std::string> relatives;
    // First pass. One refused entry fails the whole archive, and relatives receives one cleaned
    // path per entry, folders included, in directory order.
    bool ok = ForEachEntry(
        uf,
        [&](const ZipEntry& entry, const unz_file_info64& info) {
            std::string relative;
            const std::string why = CheckZipEntryName(entry.name, &relative);
            if (!why.empty()) return Fail(error, "refused entry \"" + entry.name + "\": " + why);
            if (entry.isLink) return Fail(error, "refused entry \"" + entry.name + "\": a link");
            if (info.flag & 1) return Fail(error, "refused entry \"" + entry.name + "\": encrypted");
            relatives.push_back(relative);
            return true;
        },
        error);

    // From here on, each return before Keep removes the files and sub-folders made so far.
    UnpackUndo undo;
    std::vector<std::string> written;
    if (ok) {
        std::error_code ec;
        fs::create_directories(root, ec);
        // The check decides rather than the error code above, so a target that already exists is
        // fine. The target folder is not recorded for undo and stays after a failure.
        ok = fs::is_directory(root, ec) || Fail(error, "cannot make folder " + root);
    }
    if (ok) {
        std::vector<char> buffer(kBlock);
        size_t index = 0;
        // Second pass, over the same directory in the same order, so index pairs each entry with
        // the path checked for it.
        ok = ForEachEntry(
            uf,
            [&](const ZipEntry& entry, const unz_file_info64&) {
                if (index >= relatives.size()) return Fail(error, "archive changed while unpacking");
                const std::string& relative = relatives[index++];
                if (entry.isFolder) return MakeFolders(root, relative, undo, error);
                // An archive need not list its folders, so the parents of each file are made here:
                // for "a/b/c.txt" that is "a/b".
                const size_t slash = relative.rfind('/');
                if (slash != std::string::npos && !MakeFolders(root, relative.substr(0, slash), undo, error))
                    return false;
                if (!WriteEntry(uf, entry, root + "/" + relative, buffer, undo, error)) return false;
                written.push_back(relative);
                return true;
            },
            error);
    }
    unzClose(uf);
    if (!ok) return false;
    undo.Keep();
    // The caller's list is filled only after complete success and names files, not folders.
    if (extracted) *extracted = std::move(written);
    return true;
}

}  // namespace plat
