/*
 * Gives the side cache a plain file with no locks and no buffer, and opens cache files so that
 * only regular files are accepted. The factory makes a SimpleCacheFile, which must be opened
 * before use; Seek sets a position held in the object, and Read and Write work from there and
 * advance it. Failed system calls surface as FileError with the path. Since there is no lock, the
 * only work left for UnlockFile is to flush.
 */
#include "model/thumbnails/thumbnails_cache_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs/file.h"

using plat::FileError;
using plat::FileErrorKind;

int OpenCacheFileDescriptor(const std::string& path) {
    // The cache file lies in folders others may write to: it is never reached
    // through a link, and only a plain file is taken.
    constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    // O_NONBLOCK keeps the open from waiting on a special file before the type check below can
    // refuse it.
    int fd = ::open(path.c_str(), kFlags);
    if (fd < 0 && errno == ENOENT) {
        // O_EXCL makes creation fail if anything, a link included, has taken the name since the
        // first attempt.
        fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0644);
        // Another process made it in between.
        if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), kFlags);
    }
    if (fd < 0) {
        // Copied at once, because building the exception could change errno.
        const int err = errno;
        throw FileError(err == ENOENT   ? FileErrorKind::NotFound
                        : err == EACCES ? FileErrorKind::AccessDenied
                                        : FileErrorKind::Generic,
                        err, path);
    }
    struct stat st {};
    // The test is made on the descriptor and not on the path, so the file examined is the very one
    // that will be used.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw FileError(FileErrorKind::BadPath, 0, path);
    }
    // Reads and writes wait like those of any plain file.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

namespace {

class SimpleCacheFile : public IFileRelatedCacheFile {
public:
    ~SimpleCacheFile() override { Abort(); }
    void Open(const std::string& path) override {
        Close();
        // If opening throws, the object stays closed, and the path and position are not touched.
        file_ = plat::File::Adopt(OpenCacheFileDescriptor(path));
        path_ = path;
        position_ = 0;
    }
    bool IsOpen() const override { return file_.IsOpen(); }
    int64_t Seek(int64_t position) override {
        if (position < 0) throw FileError(FileErrorKind::BadSeek, 0, path_);
        // Seeking only records the position; it may lie past the end, where a read returns 0
        // bytes.
        position_ = position;
        return position_;
    }
    int64_t Read(void* buffer, int64_t count) override {
        int64_t done = 0;
        auto* p = static_cast<char*>(buffer);
        // pread may deliver less than asked, so the loop goes on until the count is reached or the
        // file ends. The position moves after the loop, so a throw leaves it where it was.
        while (done < count) {
            const ssize_t got = ::pread(file_.Fd(), p + done, static_cast<size_t>(count - done),
                                        position_ + done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) throw FileError(FileErrorKind::HardIo, errno, path_);
            if (got == 0) break;
            done += got;
        }
        position_ += done;
        return done;
    }
    void Write(const void* buffer, int64_t count) override {
        int64_t done = 0;
        const auto* p = static_cast<const char*>(buffer);
        // Partial writes are continued from where they stopped, and as in Read the position
        // advances only once all the bytes are written.
        while (done < count) {
            const ssize_t put = ::pwrite(file_.Fd(), p + done, static_cast<size_t>(count - done),
                                         position_ + done);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0)
                throw FileError(errno == ENOSPC ? FileErrorKind::DiskFull : FileErrorKind::HardIo,
                                errno, path_);
            done += put;
        }
        position_ += done;
    }
    int64_t GetLength() override {
        const int64_t size = file_.Size();
        if (size < 0) throw FileError(FileErrorKind::Generic, file_.LastError(), path_);
        return size;
    }
    void SetLength(int64_t length) override {
        if (!file_.Truncate(length)) throw FileError(FileErrorKind::Generic, file_.LastError(), path_);
    }
    void Close() override { file_.Close(); }
    void Abort() noexcept override { file_.Close(); }
    // With no lock to hold there is nothing to put off: each operation inside a batch still
    // flushes at its own end.
    void BeginBatch() override {}
    void EndBatch() override {}
    void Flush() { file_.Flush(); }

private:
    plat::File file_;
    std::string path_;
    int64_t position_ = 0;
};

}  // namespace

std::unique_ptr<IFileRelatedCacheFile> CFileRelatedCacheObject_SimpleFileAccess::CreateFile() {
    return std::make_unique<SimpleCacheFile>();
}

bool CFileRelatedCacheObject_SimpleFileAccess::DeleteFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

void CFileRelatedCacheObject_SimpleFileAccess::UnlockFile(IFileRelatedCacheFile& file) {
    // A file object of another kind is left alone.
    if (auto* simple = dynamic_cast<SimpleCacheFile*>(&file)) simple->Flush();
}
