#pragma once
// A plain 64-bit file handle over a POSIX descriptor. Movable, closes itself.

#include <cstdint>
#include <cstdio>
#include <string>

namespace plat {

// Open flags. Exactly one of kRead/kWrite/kReadWrite chooses the access;
// kCreate, kCreateNew, kOpenAlways and kAppend choose how the file is found.
enum : unsigned {
    kRead = 1u << 0,
    kWrite = 1u << 1,
    kReadWrite = kRead | kWrite,
    kCreate = 1u << 2,      // create, or truncate an existing file
    kCreateNew = 1u << 3,   // create; fail with EEXIST when it exists
    kOpenAlways = 1u << 4,  // open, creating an empty file when missing
    kAppend = 1u << 5,      // every write goes to the end
};

class File {
public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // On failure the result is not open and *err (when given) holds errno.
    // New files get mode 0664 (less the umask): never world-writable.
    static File Open(const std::string& path, unsigned flags, int* err = nullptr);
    // Takes ownership of an open descriptor (mkstemp results and the like).
    static File Adopt(int fd);

    // Gives up ownership: the caller closes the returned descriptor.
    int Release();

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }

    // Bytes read (0 at the end), or -1 on error. Retries short reads until
    // the request is met or the end is reached.
    int64_t Read(void* buffer, int64_t size);
    // Writes everything or returns -1.
    int64_t Write(const void* buffer, int64_t size);
    // New position, or -1.
    int64_t Seek(int64_t offset, int whence = SEEK_SET);
    int64_t Tell() const;
    int64_t Size() const;
    bool Truncate(int64_t size);
    bool Flush();
    void Close();
    // errno of the last failed call on this object (0 when none failed).
    int LastError() const { return lastError_; }

private:
    explicit File(int fd) : fd_(fd) {}
    int fd_ = -1;
    int lastError_ = 0;
};

}  // namespace plat
