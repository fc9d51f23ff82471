#pragma once
// Crash-safe replacement of a whole file: the bytes go to a temporary file in
// the target's folder, are flushed to disk and renamed over the target, and
// the folder is synced. Until the rename nothing is visible; on any failure
// the temporary file is removed and the old file stays as it was. Every
// writer of whole files (settings stores, copies, project files) goes through
// here so they all follow one rule for links, modes and leftovers.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

struct AtomicWriteOptions {
    // Mode of the written file; 0 keeps the existing file's mode, and a new
    // file gets 0666 less the umask.
    mode_t mode = 0;
    // false: the commit fails with EEXIST when the target exists by then.
    bool replace = true;
};

// The file a write to path lands in: a symbolic link is followed (also one
// whose file does not exist yet), so the link itself stays.
std::string ResolveWriteTarget(const std::string& path);

class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();  // abandons an uncommitted write
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file beside the (resolved) target. Leftovers of
    // killed saves into that folder (this writer's name pattern, their
    // process gone) are removed first. False with errno in *err.
    bool Open(const std::string& target, const AtomicWriteOptions& options = {},
              int* err = nullptr);
    bool IsOpen() const { return fd_ >= 0; }

    // Appends bytes; the first failure sticks and makes Commit fail.
    bool Write(const void* data, size_t size);
    bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // For callers that fill the file themselves (copy_file_range); they report
    // their own failure through Fail.
    int Fd() const { return fd_; }
    void Fail(int err);
    int64_t Written() const { return written_; }

    // Flushes, renames over the target and syncs the folder. On failure the
    // temporary file is gone and *err holds errno.
    bool Commit(int* err = nullptr);
    // Removes the temporary file; the target is untouched.
    void Abandon();

    const std::string& Target() const { return target_; }
    const std::string& TempPath() const { return temp_; }

private:
    int fd_ = -1;
    int error_ = 0;
    int64_t written_ = 0;
    bool replace_ = true;
    std::string target_;
    std::string temp_;
};

// One buffer written through AtomicFileWriter.
bool WriteFileAtomically(const std::string& target, std::string_view bytes,
                         const AtomicWriteOptions& options = {}, int* err = nullptr);

// For tests: the next Commit in this process fails at its rename with `err`
// (0 withdraws it), as a full or failing disk would make it fail.
void FailNextAtomicRenameForTests(int err);
// The same for the commit after `passing` more that succeed (a save of two
// files whose second rename fails).
void FailAtomicRenameAfterForTests(int passing, int err);

// True for a name this writer gives its temporary files.
bool IsAtomicWriteTempName(std::string_view name);

// The counterpart for small files read whole: false with *err set (errno, or
// EFBIG past `limit` bytes) instead of reading without bound.
bool ReadFileWhole(const std::string& path, size_t limit, std::string& bytes, int* err = nullptr);

}  // namespace plat
