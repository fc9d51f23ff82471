/*
 * Serves a disk file shared by several processes out of a memory image. Seek, Read, Write and the
 * length calls go through AcquireLock, which takes the mutex, then the byte-range lock, then
 * refreshes the image if the file's stamp differs from the remembered one. Write changes the image
 * and marks a dirty range; Release puts that range on disk, records the new stamp and gives up the
 * range lock before the mutex. The accessors leave the locks held, so the caller must end a period
 * through the factory's UnlockFile, EndBatch or Close.
 */
#include "model/thumbnails/thumbnails_locked_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <thread>

#include "platform/fs/named_mutex.h"

using plat::FileError;
using plat::FileErrorKind;

namespace {
constexpr const char* kMutexSuffix = "QZLWTCF_MUTEX_";
// Lock files are named "<name>.lock" and a file name holds 255 bytes.
constexpr size_t kLongestMutexName = 250;
// Cache files address their bytes with signed 32-bit offsets.
constexpr int64_t kLargestCacheFile = 0x7FFFFFFF;

bool LockRange(int fd, short type) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = int64_t{0x7FFFFFFF} + 1;  // bytes 0 to 0x7FFFFFFF
    // The open-file-description lock commands demand a zero l_pid and otherwise fail with EINVAL.
    fl.l_pid = 0;
    // Open-file-description locks: classic record locks belong to the
    // process and vanish when any of its descriptors of the file closes.
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

int64_t Nanoseconds(const struct timespec& t) {
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}
}  // namespace

CLockedWriteThroughCacheFile::CLockedWriteThroughCacheFile(uint32_t timeoutMs)
    : timeoutMs_(timeoutMs) {}

CLockedWriteThroughCacheFile::~CLockedWriteThroughCacheFile() {
    // Abort still tries a normal Close, so pending changes are written back where possible, but it
    // swallows errors, which must not leave a destructor.
    Abort();
    mutex_.reset();
}

std::string CLockedWriteThroughCacheFile::MutexName(const std::string& path) {
    std::string name = path.substr(0, 259);
    // The suffix has 14 bytes, so a path of 236 bytes just fits (236 + 14 = 250) and one of 237
    // gets the bare suffix. All such long paths share one mutex, which costs waiting but still
    // excludes.
    if (name.size() + std::char_traits<char>::length(kMutexSuffix) > kLongestMutexName)
        return kMutexSuffix;
    name += kMutexSuffix;
    std::replace(name.begin(), name.end(), '\\', '~');
    return name;
}

void CLockedWriteThroughCacheFile::Open(const std::string& path) {
    Close();
    fd_ = OpenCacheFileDescriptor(path);
    // The mutex is named after the path, so it is kept only when the same path is opened again.
    if (path != path_) mutex_.reset();
    path_ = path;
    lockState_ = 0;
    // An empty stamp has size -1, which no real file has, so the first lock period reads the file
    // even when it is empty.
    remembered_ = Stamp{};
    reloaded_ = true;
}

bool CLockedWriteThroughCacheFile::ReadStamp(Stamp& out) const {
    struct stat st {};
    // On failure the output is left untouched, so a caller's earlier stamp survives.
    if (fd_ < 0 || ::fstat(fd_, &st) != 0) return false;
    out.size = st.st_size;
    out.mtimeNs = Nanoseconds(st.st_mtim);
    out.ctimeNs = Nanoseconds(st.st_ctim);
    out.inode = st.st_ino;
    out.device = st.st_dev;
    return true;
}

int CLockedWriteThroughCacheFile::AcquireLock(bool forWrite) {
    if (fd_ < 0) return -1;
    if (!mutexHeld_) {
        if (!mutex_) mutex_ = std::make_unique<plat::NamedMutex>(MutexName(path_));
        if (!mutex_->Lock(timeoutMs_)) {
            mutex_.reset();
            throw FileError(FileErrorKind::LockViolation, plat::kSystemErrorLockViolation, path_);
        }
        // Set before the range lock is tried: if that times out, the mutex stays held with
        // lockState_ 0, and Release or Close gives it up.
        mutexHeld_ = true;
    }
    // Going from shared to exclusive resets lockState_, so the code below takes a new lock.
    // Nothing is dirty under a shared lock, hence no write-back, and the mutex stays held
    // throughout. A read request under an exclusive lock simply keeps it.
    if (forWrite && lockState_ == 1) ReleaseRangeLock(false);
    if (lockState_ != 0) return 0;

    using Clock = std::chrono::steady_clock;
    // The clock starts after the mutex was obtained, so each of the two waits has the full
    // time-out to itself.
    const auto start = Clock::now();
    while (!LockRange(fd_, forWrite ? F_WRLCK : F_RDLCK)) {
        // These codes mean that another holder is in the way or a signal came in, so trying again
        // makes sense; other errors would not go away by waiting.
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            throw FileError(FileErrorKind::LockViolation, plat::kSystemErrorLockViolation, path_);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (Clock::now() - start > std::chrono::milliseconds(timeoutMs_))
            throw FileError(FileErrorKind::LockViolation, plat::kSystemErrorLockViolation, path_);
    }
    dirtyStart_ = dirtyLength_ = 0;
    diskChanged_ = false;
    lockState_ = forWrite ? 2 : 1;
    ReloadWhenChanged();
    // Taken after the reload, so this is the stamp of the file before this period changes it; the
    // release compares against it.
    if (forWrite) atLock_ = remembered_;
    return 0;
}

void CLockedWriteThroughCacheFile::ReloadWhenChanged() {
    Stamp now;
    if (!ReadStamp(now)) throw FileError(FileErrorKind::Generic, errno, path_);
    if (now == remembered_) return;
    if (now.size > kLargestCacheFile) throw FileError(FileErrorKind::Generic, EFBIG, path_);
    // Resizing and refilling must not move the caller's position, so it is saved here and restored
    // below. If the image refuses it, for instance after the file shrank, the error is dropped.
    const int64_t position = image_.GetPosition();
    image_.SetLength(now.size);
    int64_t done = 0;
    while (done < now.size) {
        // A read may return fewer bytes than asked, so the loop goes on from `done`. Zero bytes
        // means the file ended before the size in its stamp.
        const ssize_t got = ::pread(fd_, image_.Data() + done, static_cast<size_t>(now.size - done), done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            // The image no longer matches the disk: read it again next time.
            remembered_ = Stamp{};
            throw FileError(FileErrorKind::EndOfFile, plat::kSystemErrorEndOfFile, path_);
        }
        done += got;
    }
    try {
        image_.Seek(position);
    } catch (const FileError&) {
    }
    reloaded_ = true;
    remembered_ = now;
}

void CLockedWriteThroughCacheFile::ReleaseRangeLock(bool writeBack) {
    if (lockState_ == 0) return;
    if (fd_ >= 0 && writeBack) {
        if (lockState_ == 2 && dirtyLength_ > 0) {
            int64_t done = 0;
            while (done < dirtyLength_) {
                const ssize_t put =
                    ::pwrite(fd_, image_.Data() + dirtyStart_ + done,
                             static_cast<size_t>(dirtyLength_ - done), dirtyStart_ + done);
                if (put < 0 && errno == EINTR) continue;
                if (put <= 0) {
                    remembered_ = Stamp{};  // the disk holds less than the image
                    throw FileError(errno == ENOSPC ? FileErrorKind::DiskFull : FileErrorKind::HardIo,
                                    errno, path_);
                }
                done += put;
            }
            ::fdatasync(fd_);
            ++writeBacks_;
            diskChanged_ = true;
        }
        dirtyStart_ = dirtyLength_ = 0;
        if (lockState_ == 2 && diskChanged_) {
            // File times move in coarse ticks: a same-size change made within
            // the tick of the last one would leave the stamp as another
            // process remembers it. The modification time is moved on by 1 ns
            // so that every written period gives a new stamp.
            Stamp now;
            if (ReadStamp(now) && now.mtimeNs <= atLock_.mtimeNs) {
                // If the time at locking was 5,000,000,000 ns and has not moved, this gives
                // 5,000,000,001, split below into 5 s and 1 ns.
                const int64_t next = atLock_.mtimeNs + 1;
                const struct timespec times[2] = {{0, UTIME_OMIT},
                                                  {next / 1000000000, next % 1000000000}};
                ::futimens(fd_, times);
            }
        }
        // Under a shared lock the file cannot have changed since it was taken.
        if (lockState_ == 2) ReadStamp(remembered_);
        diskChanged_ = false;
    }
    const bool unlocked = fd_ < 0 || LockRange(fd_, F_UNLCK);
    lockState_ = 0;
    if (!unlocked) throw FileError(FileErrorKind::Generic, plat::kSystemErrorLockViolation, path_);
}

void CLockedWriteThroughCacheFile::Release() {
    std::exception_ptr failure;
    try {
        ReleaseRangeLock(true);
    } catch (...) {
        // The failure is held back until the mutex is free, or other processes would stay shut
        // out. The dirty range is dropped, so the changes that were not written are lost to the
        // disk.
        failure = std::current_exception();
        if (fd_ >= 0 && lockState_ != 0) LockRange(fd_, F_UNLCK);
        lockState_ = 0;
        dirtyStart_ = dirtyLength_ = 0;
    }
    if (mutexHeld_) {
        mutex_->Unlock();
        mutexHeld_ = false;
    }
    if (failure) std::rethrow_exception(failure);
}

void CLockedWriteThroughCacheFile::ReleaseUnlessNested() {
    if (nesting_ > 0) return;
    Release();
}

void CLockedWriteThroughCacheFile::EndBatch() {
    // With two batches open, the first EndBatch takes the count from 2 to 1 and keeps the locks;
    // the second reaches 0 and releases them.
    if (nesting_ > 0) --nesting_;
    ReleaseUnlessNested();
}

int64_t CLockedWriteThroughCacheFile::Seek(int64_t position) {
    // The lock comes first because taking it may reload the image and change its length.
    AcquireLock(false);
    return image_.Seek(position);
}

int64_t CLockedWriteThroughCacheFile::Read(void* buffer, int64_t count) {
    AcquireLock(false);
    return image_.Read(buffer, count);
}

int64_t CLockedWriteThroughCacheFile::GetLength() {
    AcquireLock(false);
    return image_.GetLength();
}

void CLockedWriteThroughCacheFile::WidenDirty(int64_t from, int64_t to) {
    if (dirtyLength_ == 0) {
        dirtyStart_ = from;
        dirtyLength_ = to - from;
        return;
    }
    // One range covers both, gap included: 10 to 20 and 50 to 60 become start 10, length 50.
    // Writing the gap does no harm, since the image matches the disk there.
    const int64_t start = std::min(dirtyStart_, from);
    const int64_t end = std::max(dirtyStart_ + dirtyLength_, to);
    dirtyStart_ = start;
    dirtyLength_ = end - start;
}

void CLockedWriteThroughCacheFile::Write(const void* buffer, int64_t count) {
    if (AcquireLock(true) < 0) throw FileError(FileErrorKind::Generic, EBADF, path_);
    if (count <= 0) return;
    const int64_t position = image_.GetPosition();
    if (position + count > kLargestCacheFile) throw FileError(FileErrorKind::DiskFull, EFBIG, path_);
    image_.Write(buffer, count);
    WidenDirty(position, position + count);
}

void CLockedWriteThroughCacheFile::SetLength(int64_t length) {
    if (fd_ < 0) return;
    AcquireLock(true);
    if (length < 0 || length > kLargestCacheFile)
        throw FileError(FileErrorKind::BadSeek, EINVAL, path_);
    // The disk file is resized at once, before the image, so a failure leaves the image and the
    // dirty range as they were.
    if (::ftruncate(fd_, length) != 0) throw FileError(FileErrorKind::Generic, errno, path_);
    image_.SetLength(length);
    diskChanged_ = true;
    // Clips the dirty range to the new length, so that the write-back does not run past the image.
    // A range of 100 to 300 cut at 200 keeps start 100, length 100; cut at 50 it becomes empty.
    const int64_t start = std::min(dirtyStart_, length);
    const int64_t end = std::min(dirtyStart_ + dirtyLength_, length);
    dirtyStart_ = end > start ? start : 0;
    dirtyLength_ = end > start ? end - start : 0;
}

void CLockedWriteThroughCacheFile::Close() {
    // The write-back needs the image and the descriptor, so it precedes clearing and closing.
    if (fd_ >= 0 || mutexHeld_) Release();
    image_.Clear();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void CLockedWriteThroughCacheFile::Abort() noexcept {
    try {
        Close();
    } catch (...) {
    }
    // Reached with an open descriptor only when Close threw. Closing it also drops any range lock
    // still tied to it.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    lockState_ = 0;
    if (mutexHeld_) {
        mutex_->Unlock();
        mutexHeld_ = false;
    }
}

// --- Factory ---------------------------------------------------------------------

namespace {
CLockedWriteThroughCacheFile& Locked(IFileRelatedCacheFile& file) {
    // The cast is unchecked: only files made by this factory's CreateFile may be passed in.
    return static_cast<CLockedWriteThroughCacheFile&>(file);
}
}  // namespace

std::unique_ptr<IFileRelatedCacheFile> CLockedWriteThroughCacheFileFactory::CreateFile() {
    return std::make_unique<CLockedWriteThroughCacheFile>(timeoutMs_);
}

bool CLockedWriteThroughCacheFileFactory::DeleteFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool CLockedWriteThroughCacheFileFactory::WasReloaded(IFileRelatedCacheFile& file) {
    return Locked(file).WasReloaded();
}

void CLockedWriteThroughCacheFileFactory::ClearReloaded(IFileRelatedCacheFile& file) {
    Locked(file).ClearReloaded();
}

void CLockedWriteThroughCacheFileFactory::LockFile(IFileRelatedCacheFile& file, bool forWrite) {
    Locked(file).AcquireLock(forWrite);
}

void CLockedWriteThroughCacheFileFactory::UnlockFile(IFileRelatedCacheFile& file) {
    // Does nothing inside a batch; the outermost EndBatch releases then.
    Locked(file).ReleaseUnlessNested();
}

CLockedWriteThroughCacheFileFactory& ProgramCacheFileFactory() {
    // Built on the first call, with the default time-out, and shared by all callers.
    static CLockedWriteThroughCacheFileFactory factory;
    return factory;
}
