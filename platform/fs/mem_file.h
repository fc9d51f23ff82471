#pragma once
// A file error that carries what failed, the system's error number and the
// file's path, and a file kept wholly in memory (a growable image with a
// position) for objects that read a disk file once and work on the copy.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace plat {

enum class FileErrorKind : int {
    Generic = 1,
    NotFound = 2,
    BadPath = 3,
    AccessDenied = 5,
    BadSeek = 8,
    HardIo = 9,
    SharingViolation = 10,
    LockViolation = 11,
    DiskFull = 12,
    EndOfFile = 13,
};

// System error numbers the program's callers compare with.
inline constexpr int kSystemErrorEndOfFile = 30;
inline constexpr int kSystemErrorLockViolation = 33;

class FileError : public std::runtime_error {
public:
    FileError(FileErrorKind kind, int systemError, std::string path);
    FileErrorKind Kind() const { return kind_; }
    int SystemError() const { return systemError_; }
    const std::string& Path() const { return path_; }

private:
    FileErrorKind kind_;
    int systemError_;
    std::string path_;
};

class MemFile {
public:
    // Bytes copied out from the position (fewer at the end, 0 past it).
    int64_t Read(void* buffer, int64_t count);
    // Writes at the position, growing the image (a gap is zero-filled).
    void Write(const void* buffer, int64_t count);
    // whence as for lseek; a position before the start throws BadSeek.
    // Positions past the end are allowed (a later write fills the gap).
    int64_t Seek(int64_t offset, int whence = SEEK_SET);
    int64_t GetPosition() const { return position_; }
    int64_t GetLength() const { return static_cast<int64_t>(bytes_.size()); }
    // Cuts or zero-extends; the position is left where it was.
    void SetLength(int64_t length);
    void Clear();
    uint8_t* Data() { return bytes_.data(); }
    const uint8_t* Data() const { return bytes_.data(); }

private:
    std::vector<uint8_t> bytes_;
    int64_t position_ = 0;
};

}  // namespace plat
