/*
 * Wraps one descriptor with a single owner: Open translates the flags for the system call, and
 * Read and Write loop until the request is met. Moving or releasing leaves -1 behind, which Close
 * skips, so the old object does not close the descriptor again. Failures of Read, Write, Seek,
 * Truncate and Flush are kept in lastError_, which a later success does not clear.
 */
#include "platform/fs/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plat {

File::~File() { Close(); }

File::File(File&& other) noexcept : fd_(other.fd_), lastError_(other.lastError_) { other.fd_ = -1; }

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far is closed first, or it would leak; the self-assignment test
        // keeps this from closing the one being moved.
        Close();
        fd_ = other.fd_;
        lastError_ = other.lastError_;
        other.fd_ = -1;
    }
    return *this;
}

File File::Open(const std::string& path, unsigned flags, int* err) {
    int oflags = O_CLOEXEC;
    // kReadWrite is both access bits, so it serves as the mask. kWrite | kCreate is 2 | 4 = 6;
    // masked with 3 it gives 2, write only. No access bit at all gives EINVAL.
    const unsigned access = flags & kReadWrite;
    if (access == kReadWrite)
        oflags |= O_RDWR;
    else if (access == kWrite)
        oflags |= O_WRONLY;
    else if (access == kRead)
        oflags |= O_RDONLY;
    else {
        if (err) *err = EINVAL;
        return File();
    }
    // When several creation flags are given, the strictest wins: kCreateNew before kCreate before
    // kOpenAlways.
    if (flags & kCreateNew)
        oflags |= O_CREAT | O_EXCL;
    else if (flags & kCreate)
        oflags |= O_CREAT | O_TRUNC;
    else if (flags & kOpenAlways)
        oflags |= O_CREAT;
    if (flags & kAppend) oflags |= O_APPEND;
    if (path.empty()) {
        if (err) *err = ENOENT;
        return File();
    }
    int fd;
    do fd = ::open(path.c_str(), oflags, 0664);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (err) *err = errno;
        return File();
    }
    // A folder is not a file: refuse it here rather than failing on the first read.
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        if (err) *err = EISDIR;
        return File();
    }
    if (err) *err = 0;
    return File(fd);
}

File File::Adopt(int fd) { return File(fd); }

int File::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

int64_t File::Read(void* buffer, int64_t size) {
    if (fd_ < 0 || size < 0) {
        lastError_ = EBADF;
        return -1;
    }
    auto* p = static_cast<char*>(buffer);
    int64_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd_, p + done, static_cast<size_t>(size - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            lastError_ = errno;
            // Bytes read before the error are not reported, though the file offset has already
            // moved past them.
            return -1;
        }
        if (n == 0) break;
        done += n;
    }
    return done;
}

int64_t File::Write(const void* buffer, int64_t size) {
    if (fd_ < 0 || size < 0) {
        lastError_ = EBADF;
        return -1;
    }
    const auto* p = static_cast<const char*>(buffer);
    int64_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, p + done, static_cast<size_t>(size - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            lastError_ = errno;
            return -1;
        }
        // Zero progress on a non-empty request would repeat forever, so it ends as a full disk.
        if (n == 0) {
            lastError_ = ENOSPC;
            return -1;
        }
        done += n;
    }
    return done;
}

int64_t File::Seek(int64_t offset, int whence) {
    const off_t r = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (r < 0) {
        lastError_ = errno;
        return -1;
    }
    return r;
}

// Moving by 0 from the current place returns the offset without changing it. Being const, Tell and
// Size leave lastError_ alone.
int64_t File::Tell() const { return fd_ < 0 ? -1 : ::lseek(fd_, 0, SEEK_CUR); }

int64_t File::Size() const {
    struct stat st;
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
    return st.st_size;
}

bool File::Truncate(int64_t size) {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
        lastError_ = errno;
        return false;
    }
    return true;
}

bool File::Flush() {
    if (::fsync(fd_) != 0) {
        lastError_ = errno;
        return false;
    }
    return true;
}

void File::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

}  // namespace plat
