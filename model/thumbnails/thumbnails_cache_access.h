#pragma once
// How the side cache reaches its cache file: a file object made by a file
// access factory, which decides how the file is shared. The side cache holds
// no lock and no buffer of its own; it asks the factory to lock the file for
// reading or writing before it touches it and to unlock it at the end of each
// operation.
//
// Two factories: the locked write-through factory (every process of the
// program works on the same file at once; thumbnails_locked_file.h) and the
// simple one below (one process, a plain file, no locks).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/fs/mem_file.h"

// A cache file object. Errors throw plat::FileError.
class IFileRelatedCacheFile {
public:
    virtual ~IFileRelatedCacheFile() = default;
    // Opens the file for reading and writing, creating it (empty) when it is
    // missing. Only a plain file is taken, never one reached through a link.
    virtual void Open(const std::string& path) = 0;
    virtual bool IsOpen() const = 0;
    virtual int64_t Seek(int64_t position) = 0;
    // Bytes read, fewer at the end of the file.
    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual void Write(const void* buffer, int64_t count) = 0;
    virtual int64_t GetLength() = 0;
    virtual void SetLength(int64_t length) = 0;
    virtual void Close() = 0;
    // Close that never throws.
    virtual void Abort() noexcept = 0;
    // While a batch is open, unlocking at the end of an operation is put off
    // until the batch ends, so that several operations share one lock period.
    virtual void BeginBatch() = 0;
    virtual void EndBatch() = 0;
};

class IFileRelatedCacheObjectFileAccessFactory {
public:
    virtual ~IFileRelatedCacheObjectFileAccessFactory() = default;
    virtual std::unique_ptr<IFileRelatedCacheFile> CreateFile() = 0;
    virtual bool IsFileOpen(IFileRelatedCacheFile& file) = 0;
    virtual bool DeleteFile(const std::string& path) = 0;
    // True when the file's contents were read again from disk since the flag
    // was last cleared (another process changed them).
    virtual bool WasReloaded(IFileRelatedCacheFile& file) = 0;
    virtual void ClearReloaded(IFileRelatedCacheFile& file) = 0;
    virtual void LockFile(IFileRelatedCacheFile& file, bool forWrite) = 0;
    virtual void UnlockFile(IFileRelatedCacheFile& file) = 0;
};

// Opens (or creates with mode 0644) a cache file for reading and writing:
// never through a link, and only a plain file. Throws plat::FileError.
int OpenCacheFileDescriptor(const std::string& path);

// A plain file, read and written directly; for a cache only one process uses.
class CFileRelatedCacheObject_SimpleFileAccess : public IFileRelatedCacheObjectFileAccessFactory {
public:
    std::unique_ptr<IFileRelatedCacheFile> CreateFile() override;
    bool IsFileOpen(IFileRelatedCacheFile& file) override { return file.IsOpen(); }
    bool DeleteFile(const std::string& path) override;
    bool WasReloaded(IFileRelatedCacheFile&) override { return false; }
    void ClearReloaded(IFileRelatedCacheFile&) override {}
    void LockFile(IFileRelatedCacheFile&, bool) override {}
    // Flushes the file to the disk.
    void UnlockFile(IFileRelatedCacheFile& file) override;
};
