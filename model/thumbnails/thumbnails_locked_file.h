#pragma once
// The cache file under the side cache when every process of the program may
// read and write it at the same time: a memory image of the disk file. The
// first access of a lock period takes a cross-process mutex named after the
// file's exact path and a lock on bytes 0..0x7FFFFFFF of the disk file
// (shared for reading, exclusive for writing); when the disk file changed
// since this object last saw it (size, modification and change time in ns,
// inode) the whole file is read into the image again and the reloaded flag
// is set. Reads and writes then act on the image; releasing an exclusive
// period writes the one byte range it changed back in a single write and
// syncs it. Locks are kept until the end of the side cache operation, or of
// the batch that encloses several.
//
// The object is not thread-safe: its owner serialises the calls.

#include <cstdint>
#include <memory>
#include <string>

#include "model/thumbnails/thumbnails_cache_access.h"
#include "platform/fs/mem_file.h"

namespace plat {
class NamedMutex;
}

inline constexpr uint32_t kCacheFileLockTimeoutMs = 20000;

class CLockedWriteThroughCacheFile : public IFileRelatedCacheFile {
public:
    explicit CLockedWriteThroughCacheFile(uint32_t timeoutMs = kCacheFileLockTimeoutMs);
    ~CLockedWriteThroughCacheFile() override;
    CLockedWriteThroughCacheFile(const CLockedWriteThroughCacheFile&) = delete;
    CLockedWriteThroughCacheFile& operator=(const CLockedWriteThroughCacheFile&) = delete;

    void Open(const std::string& path) override;
    bool IsOpen() const override { return fd_ >= 0; }
    int64_t Seek(int64_t position) override;
    int64_t Read(void* buffer, int64_t count) override;
    void Write(const void* buffer, int64_t count) override;
    int64_t GetLength() override;
    void SetLength(int64_t length) override;
    void Close() override;
    void Abort() noexcept override;
    void BeginBatch() override { ++nesting_; }
    void EndBatch() override;

    // Takes the mutex and the range lock (a no-op when held; a write lock
    // asked for under a read lock re-locks exclusively). -1 when not open.
    // Time-outs throw a lock-violation FileError with system error 33.
    int AcquireLock(bool forWrite);
    // Releases unless a batch is open; the side cache's unlock.
    void ReleaseUnlessNested();
    // Writes the changed range back, unlocks the range and the mutex.
    void Release();

    bool WasReloaded() const { return reloaded_; }
    void ClearReloaded() { reloaded_ = false; }
    // 0 none, 1 shared (reading), 2 exclusive (writing).
    int LockState() const { return lockState_; }
    // Disk writes made by releases since the file was opened.
    int WriteBacks() const { return writeBacks_; }

    // The mutex name of a cache file: the path, '\' turned into '~', then
    // "QZLWTCF_MUTEX_"; the bare suffix when that is too long for a lock file.
    static std::string MutexName(const std::string& path);

private:
    struct Stamp {
        int64_t size = -1, mtimeNs = 0, ctimeNs = 0;
        uint64_t inode = 0, device = 0;
        bool operator==(const Stamp&) const = default;
    };
    bool ReadStamp(Stamp& out) const;
    void ReleaseRangeLock(bool writeBack);
    void ReloadWhenChanged();
    void WidenDirty(int64_t from, int64_t to);

    plat::MemFile image_;
    int fd_ = -1;
    std::string path_;
    uint32_t timeoutMs_;
    int lockState_ = 0;
    Stamp remembered_;
    Stamp atLock_;  // the disk file's stamp when the exclusive lock was taken
    std::unique_ptr<plat::NamedMutex> mutex_;
    bool mutexHeld_ = false;
    int nesting_ = 0;
    bool reloaded_ = false;
    bool diskChanged_ = false;  // the disk file's length was set in this period
    int64_t dirtyStart_ = 0, dirtyLength_ = 0;
    int writeBacks_ = 0;
};

class CLockedWriteThroughCacheFileFactory : public IFileRelatedCacheObjectFileAccessFactory {
public:
    explicit CLockedWriteThroughCacheFileFactory(uint32_t timeoutMs = kCacheFileLockTimeoutMs)
        : timeoutMs_(timeoutMs) {}
    std::unique_ptr<IFileRelatedCacheFile> CreateFile() override;
    bool IsFileOpen(IFileRelatedCacheFile& file) override { return file.IsOpen(); }
    bool DeleteFile(const std::string& path) override;
    bool WasReloaded(IFileRelatedCacheFile& file) override;
    void ClearReloaded(IFileRelatedCacheFile& file) override;
    void LockFile(IFileRelatedCacheFile& file, bool forWrite) override;
    void UnlockFile(IFileRelatedCacheFile& file) override;

private:
    uint32_t timeoutMs_;
};

// The factory of the program's side cache.
CLockedWriteThroughCacheFileFactory& ProgramCacheFileFactory();
