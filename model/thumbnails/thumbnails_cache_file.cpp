#include "model/thumbnails/thumbnails_cache_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <unordered_set>

#include "core/log/logger.h"
#include "platform/config/registry.h"
#include "platform/fs/named_mutex.h"
#include "platform/fs/special_folders.h"
#include "platform/fs/volume.h"

namespace {
constexpr const char* kCacheBaseName = "QZFileRelatedCache";
constexpr const char* kCacheExtension = "QZC2";
constexpr const char* kSettingsKey = "SOFTWARE\\Tovek\\Common\\ThumbnailCache\\";
constexpr uint32_t kLockTimeoutMs = 20000;

// A file error: logged by the public operations, which then answer 0.
struct CacheFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A chain that leaves the file or loops: the file is emptied.
struct CacheDamaged : CacheFileError {
    using CacheFileError::CacheFileError;
};

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string Slashed(const char* path) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

void LogError(const std::exception& e) {
    std::string text = e.what();
    if (text.size() > 1024) text.resize(1024);
    TraceLine("ERR CFileRelatedCacheObject: %s\n", text.c_str());
}

// A disc's serial number: what identifies the disc among those the drive saw.
uint32_t DiscSerial(const plat::VolumeInfo& volume) {
    struct stat st {};
    uint64_t seed = 1469598103934665603ull;
    auto mix = [&](const std::string& s) {
        for (unsigned char c : s) seed = (seed ^ c) * 1099511628211ull;
    };
    mix(volume.mountPoint);
    if (::stat(volume.mountPoint.c_str(), &st) == 0) mix(std::to_string(st.st_mtim.tv_sec));
    return static_cast<uint32_t>(seed ^ (seed >> 32));
}
}  // namespace

struct CFileRelatedCacheObject::MutexHolder {
    explicit MutexHolder(const std::string& name) : mutex(name) {}
    plat::NamedMutex mutex;
};

// Holds the cross-process lock for one public operation.
class CFileRelatedCacheObject::Lock {
public:
    explicit Lock(CFileRelatedCacheObject& o) : o_(o) { o_.Acquire(); }
    ~Lock() { o_.Release(); }

private:
    CFileRelatedCacheObject& o_;
};

CFileRelatedCacheObject::CFileRelatedCacheObject() = default;

CFileRelatedCacheObject::~CFileRelatedCacheObject() {
    depth_ = 0;
    CloseCacheFile();
}

// --- File access ---------------------------------------------------------------

void CFileRelatedCacheObject::ReadAt(int64_t at, void* buffer, int64_t n) {
    auto* p = static_cast<char*>(buffer);
    while (n > 0) {
        const ssize_t got = ::pread(fd_, p, static_cast<size_t>(n), at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) throw CacheDamaged("end of file reached in " + path_);
        p += got;
        at += got;
        n -= got;
    }
}

void CFileRelatedCacheObject::WriteAt(int64_t at, const void* buffer, int64_t n) {
    const auto* p = static_cast<const char*>(buffer);
    while (n > 0) {
        const ssize_t put = ::pwrite(fd_, p, static_cast<size_t>(n), at);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0)
            throw CacheFileError(std::string("cannot write ") + path_ + ": " +
                                 std::strerror(errno));
        p += put;
        at += put;
        n -= put;
    }
}

int64_t CFileRelatedCacheObject::Length() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) throw CacheFileError("cannot measure " + path_);
    return st.st_size;
}

void CFileRelatedCacheObject::SetLength(int64_t n) {
    if (n > INT32_MAX) throw CacheFileError("cache file too large: " + path_);
    if (::ftruncate(fd_, n) != 0) throw CacheFileError("cannot set the length of " + path_);
}

int32_t CFileRelatedCacheObject::ReadHeaderWord(int64_t at) {
    int32_t v = 0;
    ReadAt(at, &v, 4);
    return v;
}

void CFileRelatedCacheObject::WriteHeaderWord(int64_t at, int32_t value) { WriteAt(at, &value, 4); }

void CFileRelatedCacheObject::AddDeadBytes(int64_t bytes) {
    // The stored count may be any word a damaged file holds.
    const int64_t dead = int64_t{ReadHeaderWord(8)} + bytes;
    WriteHeaderWord(8, static_cast<int32_t>(std::clamp<int64_t>(dead, 0, INT32_MAX)));
}

bool CFileRelatedCacheObject::StampChanged() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return true;
    Stamp now{st.st_size, static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
              static_cast<int64_t>(st.st_ino), 0, 0};
    // File times advance in coarse steps, so size and time alone may miss a
    // change. Every change of the chains also changes the size, the dead-byte
    // count (removals) or the first entry (a file emptied and filled anew).
    int32_t words[2] = {0, 0};
    if (st.st_size >= kCacheFileHeaderBytes &&
        ::pread(fd_, words, sizeof words, 8) == sizeof words) {
        now.deadBytes = words[0];
        now.firstEntry = words[1];
    }
    const bool changed = !(now == stamp_);
    stamp_ = now;
    return changed;
}

// --- Locking ---------------------------------------------------------------------

void CFileRelatedCacheObject::Acquire() {
    if (fd_ < 0) return;
    if (depth_++ > 0) return;
    if (!mutex_) {
        // A name too long for a lock file stands for every cache file at once.
        std::string name = "QZLWTCF_MUTEX_";
        if (path_.size() + name.size() < 240) name += path_;
        mutex_ = std::make_unique<MutexHolder>(name);
    }
    if (!mutex_->mutex.Lock(kLockTimeoutMs)) {
        --depth_;
        throw CacheFileError("lock violation on " + path_);
    }
    // Another process changed the file since this one last looked: read the chains anew.
    if (StampChanged()) indexLoaded_ = false;
}

void CFileRelatedCacheObject::Release() {
    if (depth_ == 0) return;
    if (--depth_ > 0) return;
    if (fd_ >= 0) StampChanged();  // remember what this process left
    if (mutex_) mutex_->mutex.Unlock();
}

void CFileRelatedCacheObject::BeginBatch() {
    try {
        Acquire();
    } catch (const CacheFileError& e) {
        LogError(e);
    }
}

void CFileRelatedCacheObject::EndBatch() { Release(); }

// --- Opening ---------------------------------------------------------------------

void CFileRelatedCacheObject::CloseCacheFile() {
    index_.clear();
    indexLoaded_ = false;
    tail_.clear();
    current_.clear();
    newEntry_ = false;
    while (depth_ > 0) Release();
    mutex_.reset();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
    stamp_ = Stamp{};
}

void CFileRelatedCacheObject::OpenCacheFile(const std::string& path) {
    if (fd_ >= 0 && path == path_) return;
    CloseCacheFile();
    // The cache file lies in folders others may write to: it is never reached
    // through a link, and only a plain file is taken.
    constexpr int kFlags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(path.c_str(), kFlags);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0644);
        // Another process made it in between.
        if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), kFlags);
    }
    if (fd < 0) throw CacheFileError("cannot open " + path + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw CacheFileError("not a plain file: " + path);
    }
    fd_ = fd;
    path_ = path;
    Lock lock(*this);
    // A file without its header is new (made here or by another process that
    // has not initialised it yet): initialised under the lock, once.
    if (Length() < kCacheFileHeaderBytes) {
        ResetCacheFile();
        return;
    }
    try {
        LoadIndex(true);
    } catch (const CacheDamaged& e) {
        LogError(e);
        ResetCacheFile();
    }
}

void CFileRelatedCacheObject::ResetCacheFile() {
    index_.clear();
    tail_.clear();
    const int32_t header[4] = {16, 1, 0, -1};
    WriteAt(0, header, sizeof header);
    SetLength(kCacheFileHeaderBytes);
    indexLoaded_ = true;
}

// --- Entries ---------------------------------------------------------------------

void CFileRelatedCacheObject::LoadIndex(bool force) {
    if (indexLoaded_ && !force) return;
    index_.clear();
    tail_.clear();
    indexLoaded_ = false;
    const int64_t length = Length();
    if (length < kCacheFileHeaderBytes) throw CacheDamaged("cache file without header: " + path_);
    std::unordered_set<int64_t> seen;
    int64_t at = ReadHeaderWord(12);
    while (at != -1) {
        if (at < kCacheFileHeaderBytes || at + kCacheEntryHeaderBytes > length ||
            !seen.insert(at).second)
            throw CacheDamaged("entry chain leaves the file: " + path_);
        ChainInfo chain;
        ReadAt(at, &chain.header, kCacheEntryHeaderBytes);
        if (std::memchr(chain.header.key, 0, kCacheKeyBytes) == nullptr)
            throw CacheDamaged("entry key without end: " + path_);
        chain.offset = at;
        chain.previous = tail_.empty() ? -1 : index_[tail_].offset;
        tail_ = chain.header.key;
        index_[tail_] = chain;
        if (chain.header.next == -1) break;
        at = at + kCacheEntryHeaderBytes + chain.header.next;
    }
    indexLoaded_ = true;
}

bool CFileRelatedCacheObject::LookupEntry(const std::string& key, ChainInfo& chain) {
    LoadIndex(false);
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    chain = it->second;
    return true;
}

void CFileRelatedCacheObject::WriteEntry(const std::string& key, ChainInfo& chain) {
    if (chain.offset == -1) {
        chain.offset = Length();
        if (!tail_.empty()) {
            auto it = index_.find(tail_);
            if (it == index_.end()) throw CacheFileError("tail entry missing in " + path_);
            ChainInfo& tail = it->second;
            tail.header.next =
                static_cast<int32_t>(chain.offset - tail.offset - kCacheEntryHeaderBytes);
            WriteAt(tail.offset, &tail.header, kCacheEntryHeaderBytes);
            chain.previous = tail.offset;
        } else {
            WriteHeaderWord(12, static_cast<int32_t>(chain.offset));
            chain.previous = -1;
        }
        chain.header.next = -1;
        tail_ = key;
    }
    WriteAt(chain.offset, &chain.header, kCacheEntryHeaderBytes);
    index_[key] = chain;
}

void CFileRelatedCacheObject::RemoveEntry(const std::string& key, const ChainInfo& chain) {
    std::vector<ObjInfo> objects;
    ListObjects(chain, -1, objects);
    int64_t dead = kCacheEntryHeaderBytes;
    for (const ObjInfo& o : objects) dead += o.header.size + kCacheObjectHeaderBytes;
    const int64_t next =
        chain.header.next == -1 ? -1 : chain.offset + kCacheEntryHeaderBytes + chain.header.next;
    std::string previousKey;
    if (chain.previous == -1) {
        WriteHeaderWord(12, static_cast<int32_t>(next));
    } else {
        EntryHeader ph;
        ReadAt(chain.previous, &ph, kCacheEntryHeaderBytes);
        ph.key[kCacheKeyBytes - 1] = 0;
        previousKey = ph.key;
        auto it = index_.find(previousKey);
        if (it == index_.end()) throw CacheDamaged("bad seek to the previous entry in " + path_);
        it->second.header.next =
            next == -1 ? -1 : static_cast<int32_t>(next - chain.previous - kCacheEntryHeaderBytes);
        WriteAt(chain.previous, &it->second.header, kCacheEntryHeaderBytes);
    }
    if (key == tail_) tail_ = previousKey;
    if (next != -1) {
        EntryHeader nh;
        ReadAt(next, &nh, kCacheEntryHeaderBytes);
        nh.key[kCacheKeyBytes - 1] = 0;
        auto it = index_.find(nh.key);
        if (it == index_.end()) throw CacheDamaged("bad seek to the next entry in " + path_);
        it->second.previous = chain.previous;
    }
    index_.erase(key);
    AddDeadBytes(dead);
}

// --- Objects ---------------------------------------------------------------------

bool CFileRelatedCacheObject::ListObjects(const ChainInfo& chain, int32_t id,
                                          std::vector<ObjInfo>& list) {
    list.clear();
    if (chain.offset < 0 || chain.header.firstObject == -1) return false;
    const int64_t length = Length();
    std::unordered_set<int64_t> seen;
    int64_t at = chain.offset + kCacheEntryHeaderBytes + chain.header.firstObject;
    int64_t previous = -1;
    for (;;) {
        if (at < kCacheFileHeaderBytes || at + kCacheObjectHeaderBytes > length ||
            !seen.insert(at).second)
            throw CacheDamaged("object chain leaves the file: " + path_);
        ObjInfo o;
        ReadAt(at, &o.header, kCacheObjectHeaderBytes);
        if (o.header.size < 0 || at + kCacheObjectHeaderBytes + o.header.size > length)
            throw CacheDamaged("object larger than the file: " + path_);
        o.offset = at;
        o.previous = previous;
        list.push_back(o);
        if (id != -1 && o.header.id == id) return true;
        if (o.header.next == -1) return id == -1;
        previous = at;
        at = at + kCacheObjectHeaderBytes + o.header.next;
    }
}

bool CFileRelatedCacheObject::FindObject(const ChainInfo& chain, int32_t id, ObjInfo& object) {
    std::vector<ObjInfo> list;
    if (!ListObjects(chain, id, list)) return false;
    object = list.back();
    return true;
}

void CFileRelatedCacheObject::AllocateObject(const std::string& key, int32_t size,
                                             ObjInfo& object) {
    ChainInfo chain = index_.at(key);
    if (object.offset != -1 && object.header.size >= size) {
        // Shrinking keeps the object in place; the freed tail is not counted.
        object.header.size = size;
        WriteAt(object.offset, &object.header, kCacheObjectHeaderBytes);
        return;
    }
    std::vector<ObjInfo> all;
    ListObjects(chain, -1, all);
    const int64_t newOffset = Length();
    int64_t predecessor = -1;
    std::vector<char> old;
    if (object.offset == -1) {
        if (!all.empty()) predecessor = all.back().offset;
        object.header.next = -1;
    } else {
        old.resize(static_cast<size_t>(object.header.size));
        ReadAt(object.offset + kCacheObjectHeaderBytes, old.data(), object.header.size);
        predecessor = object.previous;
        AddDeadBytes(int64_t{object.header.size} + kCacheObjectHeaderBytes);
        if (object.header.next != -1) {
            const int64_t next = object.offset + kCacheObjectHeaderBytes + object.header.next;
            object.header.next = static_cast<int32_t>(next - newOffset - kCacheObjectHeaderBytes);
        }
    }
    SetLength(newOffset + size + kCacheObjectHeaderBytes);
    if (!old.empty())
        WriteAt(newOffset + kCacheObjectHeaderBytes, old.data(), static_cast<int64_t>(old.size()));
    object.offset = newOffset;
    object.previous = predecessor;
    if (predecessor == -1) {
        chain.header.firstObject =
            static_cast<int32_t>(newOffset - chain.offset - kCacheEntryHeaderBytes);
        WriteEntry(key, chain);
    } else {
        ObjectHeader ph;
        ReadAt(predecessor, &ph, kCacheObjectHeaderBytes);
        ph.next = static_cast<int32_t>(newOffset - predecessor - kCacheObjectHeaderBytes);
        WriteAt(predecessor, &ph, kCacheObjectHeaderBytes);
    }
    object.header.size = size;
    WriteAt(object.offset, &object.header, kCacheObjectHeaderBytes);
}

void CFileRelatedCacheObject::Compact() {
    LoadIndex(false);
    struct Saved {
        std::string key;
        int32_t id;
        std::vector<char> data;
    };
    std::vector<Saved> saved;
    for (const auto& [key, chain] : index_) {
        std::vector<ObjInfo> objects;
        try {
            ListObjects(chain, -1, objects);
        } catch (const CacheDamaged&) {
            continue;  // an entry whose chain is damaged does not survive
        }
        for (const ObjInfo& o : objects) {
            Saved s{key, o.header.id, std::vector<char>(static_cast<size_t>(o.header.size))};
            ReadAt(o.offset + kCacheObjectHeaderBytes, s.data.data(), o.header.size);
            saved.push_back(std::move(s));
        }
    }
    ResetCacheFile();
    for (Saved& s : saved) {
        if (index_.find(s.key) == index_.end()) {
            ChainInfo chain;
            chain.header.next = -1;
            chain.header.firstObject = -1;
            std::memcpy(chain.header.key, s.key.c_str(), s.key.size() + 1);
            WriteEntry(s.key, chain);
        }
        ObjInfo o;
        o.header = {-1, s.id, static_cast<int32_t>(s.data.size())};
        AllocateObject(s.key, o.header.size, o);
        WriteAt(o.offset + kCacheObjectHeaderBytes, s.data.data(),
                static_cast<int64_t>(s.data.size()));
    }
}

void CFileRelatedCacheObject::CompactIfWasteful() {
    if (4 * static_cast<int64_t>(ReadHeaderWord(8)) > Length()) Compact();
}

// --- Public operations -----------------------------------------------------------

bool CFileRelatedCacheObject::MakeCacheNames(const char* mediaPath, const uint32_t* serial,
                                             std::string& cacheFile, std::string& key) {
    cacheFile.clear();
    key.clear();
    if (mediaPath == nullptr || *mediaPath == 0) return false;
    const std::string path = Slashed(mediaPath);
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash + 1 >= path.size()) return false;
    const std::string folder = path.substr(0, slash + 1);
    const std::string name = path.substr(slash + 1);

    plat::VolumeInfo volume;
    if (plat::GetVolumeInfo(folder, volume) && volume.kind == plat::VolumeKind::Optical) {
        const uint32_t number = serial != nullptr ? *serial : DiscSerial(volume);
        if (!GetCDCacheFilePath(cacheFile, "CD-" + std::to_string(number))) return false;
        // The key is the path on the disc, from its root.
        std::string mount = volume.mountPoint;
        if (!mount.empty() && mount.back() == '/') mount.pop_back();
        key = path.compare(0, mount.size(), mount) == 0 ? path.substr(mount.size()) : path;
    } else {
        // The cache file's path is kept in no fixed field here: any folder the
        // system can reach can hold one.
        if (folder.size() + std::strlen(kCacheBaseName) + std::strlen(kCacheExtension) + 1 >=
            PATH_MAX)
            return false;
        cacheFile = folder + Lower(std::string(kCacheBaseName) + "." + kCacheExtension);
        key = name;
    }
    if (key.size() >= kCacheKeyBytes) {
        cacheFile.clear();
        key.clear();
        return false;
    }
    return !cacheFile.empty();
}

bool CFileRelatedCacheObject::GetCDCacheFilePath(std::string& out, const std::string&) {
    out.clear();
    return false;
}

bool CFileRelatedCacheObjectForCDMedia::GetCDCacheFilePath(std::string& out,
                                                           const std::string& cacheName) {
    out.clear();
    if (!IsCDCacheEnabled()) return false;
    const std::string folder = GetCDCacheFolder();
    if (folder.empty()) return false;
    out = folder + Lower(cacheName + "." + kCacheExtension);
    return out.size() < PATH_MAX;
}

int CFileRelatedCacheObject::SetFile(const char* mediaPath, const uint32_t* serial) {
    // Whatever happens, the entry of the previous media file is no longer addressed.
    current_.clear();
    newEntry_ = false;
    std::string file, key;
    if (!MakeCacheNames(mediaPath, serial, file, key)) return 0;
    try {
        OpenCacheFile(file);
        Lock lock(*this);
        ChainInfo chain;
        current_ = key;
        try {
            newEntry_ = !LookupEntry(key, chain);
        } catch (const CacheDamaged& e) {
            // Damaged by another process since it was opened: start afresh.
            LogError(e);
            ResetCacheFile();
            newEntry_ = true;
        }
        return 1;
    } catch (const CacheFileError& e) {
        LogError(e);
    }
    current_.clear();
    return 0;
}

int CFileRelatedCacheObject::WriteObject(int32_t id, const void* data, int32_t length,
                                         int32_t offset, int32_t totalSize) {
    if (fd_ < 0 || current_.empty() || totalSize < 0 || length < 0) return 0;
    auto write = [&] {
        ChainInfo chain;
        if (!LookupEntry(current_, chain)) {
            chain = ChainInfo{};
            chain.header.next = -1;
            chain.header.firstObject = -1;
            std::memcpy(chain.header.key, current_.c_str(), current_.size() + 1);
            WriteEntry(current_, chain);
        }
        ObjInfo object;
        if (!FindObject(chain, id, object)) {
            object = ObjInfo{};
            object.header = {-1, id, totalSize};
            AllocateObject(current_, totalSize, object);
        } else if (object.header.size != totalSize) {
            AllocateObject(current_, totalSize, object);
        }
        const int64_t start = object.offset + kCacheObjectHeaderBytes;
        const int64_t end = start + object.header.size;
        const int64_t from = std::max(start, start + offset);
        const int64_t to = std::min(end, start + static_cast<int64_t>(offset) + length);
        if (to > from && data != nullptr)
            WriteAt(from, static_cast<const char*>(data) + (from - start - offset), to - from);
        CompactIfWasteful();
    };
    try {
        Lock lock(*this);
        try {
            write();
        } catch (const CacheDamaged& e) {
            // The file is only a cache: start it afresh and write again.
            LogError(e);
            ResetCacheFile();
            write();
        }
        return 1;
    } catch (const CacheFileError& e) {
        LogError(e);
    }
    return 0;
}

int CFileRelatedCacheObject::ReadObject(int32_t id, void* buffer, int32_t length, int32_t offset) {
    if (fd_ < 0 || current_.empty() || length < 0) return 0;
    try {
        Lock lock(*this);
        ChainInfo chain;
        ObjInfo object;
        if (!LookupEntry(current_, chain) || !FindObject(chain, id, object)) return 0;
        const int64_t start = object.offset + kCacheObjectHeaderBytes;
        const int64_t end = start + object.header.size;
        const int64_t from = std::max(start, start + offset);
        const int64_t to = std::min(end, start + static_cast<int64_t>(offset) + length);
        if (to > from && buffer != nullptr)
            ReadAt(from, static_cast<char*>(buffer) + (from - start - offset), to - from);
        return 1;
    } catch (const CacheFileError& e) {
        LogError(e);
    }
    return 0;
}

int32_t CFileRelatedCacheObject::GetObjectSize(int32_t id) {
    if (fd_ < 0 || current_.empty()) return 0;
    try {
        Lock lock(*this);
        ChainInfo chain;
        ObjInfo object;
        if (!LookupEntry(current_, chain) || !FindObject(chain, id, object)) return 0;
        return object.header.size;
    } catch (const CacheFileError& e) {
        LogError(e);
    }
    return 0;
}

int CFileRelatedCacheObject::DeleteEntry(const char* mediaPath, const uint32_t* serial) {
    if (!SetFile(mediaPath, serial)) return 0;
    try {
        Lock lock(*this);
        ChainInfo chain;
        if (!LookupEntry(current_, chain)) return 0;
        RemoveEntry(current_, chain);
        newEntry_ = true;
        CompactIfWasteful();
        return 1;
    } catch (const CacheFileError& e) {
        LogError(e);
    }
    return 0;
}

int32_t CFileRelatedCacheObject::DeadBytes() {
    if (fd_ < 0) return 0;
    try {
        Lock lock(*this);
        return ReadHeaderWord(8);
    } catch (const CacheFileError& e) {
        LogError(e);
    }
    return 0;
}

// --- Settings of the disc caches ------------------------------------------------

bool IsCDCacheEnabled() {
    auto key = plat::RegistryKey::Open(plat::Hive::LocalMachine, kSettingsKey, false);
    if (!key) return true;
    return key->GetDword("CD-Cache-enabled").value_or(1) != 0;
}

std::string GetCDCacheFolder() {
    auto key = plat::RegistryKey::Open(plat::Hive::LocalMachine, kSettingsKey, false);
    if (key) {
        if (auto folder = key->GetString("CD-Cache"); folder && !folder->empty()) {
            std::string f = Slashed(folder->c_str());
            if (f.back() != '/') f += '/';
            return f;
        }
    }
    std::string folder = plat::CacheHome();
    if (folder.empty()) return std::string();
    if (folder.back() != '/') folder += '/';
    for (const char* part : {"Tovek/", "Common/", "CD-Cache/"}) {
        folder += part;
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
    }
    return folder;
}
