#pragma once
// Whole-file reads and atomic whole-file replacement for the settings stores
// (INI files, registry hives), with the file identity used to validate
// in-memory copies.

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace plat::stored_file {

// Larger files are refused: a settings file of that size is not one.
inline constexpr int64_t kMaxBytes = 64 * 1024 * 1024;

// What tells one version of a file from another without reading it. Writers
// replace files by rename, so every write gives a new inode as well.
struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    timespec ctime{};
    bool operator==(const Stamp& o) const;
};

// stat() of the path; false with errno-style err.
bool StatFile(const std::string& path, Stamp& stamp, int& err);

// Reads the whole regular file; the stamp belongs to the bytes read.
// err: ENOENT missing, EISDIR not a regular file, EFBIG over kMaxBytes, ...
bool ReadFile(const std::string& path, std::string& text, Stamp& stamp, int& err);

// The path made absolute (relative to the working folder) with symbolic links
// of the file and its folder resolved where they exist: two spellings of one
// file give one answer.
std::string CanonicalPath(const std::string& path);

// Name of the cross-process mutex guarding one file: prefix + hash of the
// canonical path.
std::string MutexNameFor(const char* prefix, const std::string& canonicalPath);

// Creates the folder and its missing parents with mode 0700.
bool MakePrivateFolders(const std::string& folder);

enum class Edit { Unchanged, Changed, Refused };

struct RewriteOptions {
    const char* mutexPrefix = "file";
    // Mode of the file after every write (0 = keep the existing file's mode;
    // a new file then gets 0666 less the umask).
    mode_t forcedMode = 0;
};

// Read-modify-write under this process's writer lock and the file's named
// mutex: reads the current text (current == nullptr when the file is missing),
// lets edit produce the next text, and replaces the file atomically (a
// temporary file in the same folder, flushed, then renamed over it; a symbolic
// link is followed, not replaced). Edit::Unchanged writes nothing and
// succeeds; Edit::Refused writes nothing and fails with err = EINVAL.
// stamp receives the identity of the file after the call.
bool Rewrite(const std::string& path, const RewriteOptions& options,
             const std::function<Edit(const std::string* current, std::string& next)>& edit,
             Stamp& stamp, int& err);

}  // namespace plat::stored_file
