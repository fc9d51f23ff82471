#pragma once
// The side cache: small binary objects that belong to a media file (its
// thumbnail and the stamp of the file it was made from) kept in one cache
// file per media folder, "qzfilerelatedcache.qzc2", so that they survive
// between runs and are shared by every process of the program. Media on
// optical discs keep theirs in one file per disc in the CD cache folder.
//
// File layout (little-endian int32 fields, absolute offsets):
//   0: 16, 4: 1 (written when the file is made), 8: dead bytes,
//   12: offset of the first entry header (-1: none).
//   Entry header, 268 bytes: next-entry distance (next offset - offset - 268,
//   -1 last), first object (offset - entry offset - 268, -1 none), key (260
//   bytes, zero-terminated).
//   Object header, 12 bytes, then the data: next-object distance (next
//   offset - offset - 12, -1 last), identifier, data size.
// Objects that grow move to the end of the file; the space left behind is
// counted as dead bytes and reclaimed when it exceeds a quarter of the file.
//
// Every access goes through a file object of a file access factory
// (thumbnails_cache_access.h): the program's cache uses the locked
// write-through factory, so every operation runs under a cross-process lock
// of the cache file (or a batch of operations, BeginBatch/EndBatch), and the
// chains are read again only when another process changed the file. A
// damaged file (a chain that leaves the file, loops, or a short read) is
// emptied: it is only a cache. The object is not safe for parallel callers;
// its owner serialises the calls.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/thumbnails/thumbnails_cache_access.h"
#include "platform/config/registry.h"
#include "platform/fs/volume.h"

inline constexpr int32_t kCacheEntryHeaderBytes = 268;
inline constexpr int32_t kCacheObjectHeaderBytes = 12;
inline constexpr int32_t kCacheFileHeaderBytes = 16;
inline constexpr int kCacheKeyBytes = 260;

class CFileRelatedCacheObject {
public:
    // factory: not owned; null takes the program's locked write-through factory.
    explicit CFileRelatedCacheObject(IFileRelatedCacheObjectFileAccessFactory* factory = nullptr);
    virtual ~CFileRelatedCacheObject();
    CFileRelatedCacheObject(const CFileRelatedCacheObject&) = delete;
    CFileRelatedCacheObject& operator=(const CFileRelatedCacheObject&) = delete;

    // Selects the media file's entry (opening its cache file); serial is the
    // volume serial number to use for disc media (null: the volume's own).
    // 1 on success, 0 when the file has no side cache or it cannot be opened.
    int SetFile(const char* mediaPath, const uint32_t* serial = nullptr);
    bool IsOpen() const;
    // True when the selected media file had no entry when it was selected.
    bool IsNewEntry() const { return newEntry_; }

    // Makes sure object id of the current entry exists with exactly
    // totalSize bytes, then copies length bytes of data to its byte offset,
    // clipped to the object. 1 or 0.
    int WriteObject(int32_t id, const void* data, int32_t length, int32_t offset,
                    int32_t totalSize);
    // 1 when the entry and the object exist (the copied range is clipped to
    // the object's data, possibly to nothing), else 0.
    int ReadObject(int32_t id, void* buffer, int32_t length, int32_t offset);
    // The object's data size; 0 when the entry or the object does not exist.
    int32_t GetObjectSize(int32_t id);
    // Removes the media file's entry. 1 when an entry was removed.
    int DeleteEntry(const char* mediaPath, const uint32_t* serial = nullptr);

    // Removes from the folder's cache file every entry whose media file no
    // longer exists and compacts the file. 1 when the cache file was opened.
    int PurgeFolder(const char* folder);
    // Enumerate the entries of a folder's cache file in file order; each
    // entry returned becomes the current one. 1 while an entry is returned.
    int FindFirstEntry(const char* folder, const uint32_t* serial, std::string* key);
    int FindNextEntry(std::string* key);

    // Keeps the cross-process lock over several operations.
    void BeginBatch();
    void EndBatch();

    // The cache file and key of a media path; false when it has none.
    virtual bool MakeCacheNames(const char* mediaPath, const uint32_t* serial,
                                std::string& cacheFile, std::string& key);
    // The cache file of a disc (cacheName "CD-<serial>"); the base class has none.
    virtual bool GetCDCacheFilePath(std::string& out, const std::string& cacheName);

    // For inspection: the open cache file's path, its dead-byte count.
    const std::string& CacheFilePath() const { return path_; }
    int32_t DeadBytes();

    struct EntryHeader {
        int32_t next;
        int32_t firstObject;
        char key[kCacheKeyBytes];
    };
    struct ObjectHeader {
        int32_t next;
        int32_t id;
        int32_t size;
    };
    struct ChainInfo {
        int64_t offset = -1;
        int64_t previous = -1;
        EntryHeader header{};
    };
    struct ObjInfo {
        int64_t offset = -1;
        int64_t previous = -1;
        ObjectHeader header{};
    };

private:
    class Session;
    void OpenCacheFile(const std::string& path);
    void CloseCacheFile();
    void Acquire(bool forWrite);
    void ResetCacheFile();
    void LoadIndex(bool force);
    bool LookupEntry(const std::string& key, ChainInfo& chain);
    void WriteEntry(const std::string& key, ChainInfo& chain);
    void RemoveEntry(const std::string& key, const ChainInfo& chain);
    bool ListObjects(const ChainInfo& chain, int32_t id, std::vector<ObjInfo>& list);
    bool FindObject(const ChainInfo& chain, int32_t id, ObjInfo& object);
    void AllocateObject(const std::string& key, int32_t size, ObjInfo& object);
    void Compact(bool purge, const std::string& mediaRoot);
    void CompactIfWasteful();
    std::vector<std::string> KeysInFileOrder() const;
    bool SelectFolder(const char* folder, const uint32_t* serial, std::string& mediaRoot);
    bool VolumeOf(const std::string& folder, plat::VolumeInfo& volume);
    int32_t ReadHeaderWord(int64_t at);
    void WriteHeaderWord(int64_t at, int32_t value);
    void AddDeadBytes(int64_t bytes);
    void ReadAt(int64_t at, void* buffer, int64_t n);
    void WriteAt(int64_t at, const void* buffer, int64_t n);
    int64_t Length();
    void SetLength(int64_t n);

    IFileRelatedCacheObjectFileAccessFactory* factory_;
    std::unique_ptr<IFileRelatedCacheFile> file_;
    std::string path_;
    std::string current_;
    std::string tail_;
    bool newEntry_ = false;
    std::unordered_map<std::string, ChainInfo> index_;
    bool indexLoaded_ = false;
    struct VolumeMemo {
        std::string folder;
        uint64_t device;
        plat::VolumeInfo volume;
    };
    std::optional<VolumeMemo> volumeMemo_;
    // FindFirstEntry's keys in file order and the position in them (-1: none).
    std::vector<std::string> found_;
    int64_t foundAt_ = -1;
};

// The program's cache object: disc media get their cache file in the CD
// cache folder when the CD cache is enabled.
class CFileRelatedCacheObjectForCDMedia : public CFileRelatedCacheObject {
public:
    bool GetCDCacheFilePath(std::string& out, const std::string& cacheName) override;
};

// The thumbnail cache settings, "SOFTWARE\Tovek\Common\ThumbnailCache\"
// of the user's registry store (opened, or created); nullopt when neither
// works.
std::optional<plat::RegistryKey> OpenThumbnailCacheKey();
// A DWORD setting of that key. A missing value takes the machine store's
// value (or fallback when it has none) and is written to the user's store.
DWORD ThumbnailCacheSetting(plat::RegistryKey& user, const char* name, DWORD fallback);

// "CD-Cache-enabled" of the thumbnail cache settings (1 when missing; off
// when the settings key cannot be had).
bool IsCDCacheEnabled();
// The CD cache folder, ending with '/': the user's setting "CD-Cache" when
// it names a folder, else "Tovek/Common/CD-Cache/" in the user's cache folder
// (created with mode 0700 and stored as the setting). Empty when it cannot be
// made.
std::string GetCDCacheFolder();
