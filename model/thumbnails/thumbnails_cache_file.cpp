/*
 * Keeps numbered objects for many media files in one cache file, as a chain of entries that each
 * head a chain of objects. An operation first selects an entry, by SetFile or the folder search,
 * then works on its objects, while a Session unlocks the file at the end. The map index_ mirrors
 * the entry chain and is rebuilt when another process has changed the file. New and grown objects
 * go to the end of the file; the room they leave is counted in the file header until Compact
 * rewrites the file. A damaged chain throws CacheDamaged, upon which opening and writing empty the
 * file, while reading just answers 0.
 */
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
#include "model/thumbnails/thumbnails_locked_file.h"
#include "platform/config/registry.h"
#include "platform/fs/special_folders.h"
#include "platform/fs/volume.h"

namespace {
constexpr const char* kCacheBaseName = "QZFileRelatedCache";
constexpr const char* kCacheExtension = "QZC2";
constexpr const char* kSettingsKey = "SOFTWARE\\Tovek\\Common\\ThumbnailCache\\";

// File errors are logged by the public operations, which then answer 0.
using CacheFileError = plat::FileError;
// A chain that leaves the file or loops, read as the end of the file
// reached where data was promised: the file is emptied.
struct CacheDamaged : plat::FileError {
    explicit CacheDamaged(const std::string& path)
        : plat::FileError(plat::FileErrorKind::EndOfFile, plat::kSystemErrorEndOfFile, path) {}
};

// Changes ASCII letters alone, so the file name does not depend on the locale.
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

// A disc's serial number, from the UUID or label its file system states.
bool DiscSerial(const plat::VolumeInfo& volume, uint32_t& serial) {
    std::string uuid, label;
    plat::GetVolumeIdentity(volume.source, uuid, label);
    return plat::VolumeSerialFromIdentity(uuid, label, serial);
}
}  // namespace

// Unlocks the cache file at the end of a public operation, whatever its outcome.
class CFileRelatedCacheObject::Session {
public:
    explicit Session(CFileRelatedCacheObject& o) : o_(o) {}
    ~Session() {
        // A Session may be made before the file object exists, as in SetFile, hence the test for
        // null. Errors are logged here because a destructor must not throw.
        if (done_ || !o_.file_) return;
        try {
            o_.factory_->UnlockFile(*o_.file_);
        } catch (const CacheFileError& e) {
            LogError(e);
        }
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    // Unlocks, which writes the changes back: its errors reach the caller.
    void Finish() {
        // Set before unlocking, so that if unlocking throws, the destructor does not try it again.
        done_ = true;
        if (o_.file_) o_.factory_->UnlockFile(*o_.file_);
    }

private:
    CFileRelatedCacheObject& o_;
    bool done_ = false;
};

// A null factory selects the one shared by the program.
CFileRelatedCacheObject::CFileRelatedCacheObject(IFileRelatedCacheObjectFileAccessFactory* factory)
    : factory_(factory != nullptr ? factory : &ProgramCacheFileFactory()) {}

CFileRelatedCacheObject::~CFileRelatedCacheObject() {
    CloseCacheFile();
    file_.reset();
}

bool CFileRelatedCacheObject::IsOpen() const { return file_ && factory_->IsFileOpen(*file_); }

// --- File access ---------------------------------------------------------------

void CFileRelatedCacheObject::Acquire(bool forWrite) { factory_->LockFile(*file_, forWrite); }

void CFileRelatedCacheObject::ReadAt(int64_t at, void* buffer, int64_t n) {
    Acquire(false);
    file_->Seek(at);
    // The offsets come from the file itself, so a short read means that a link or size points past
    // the end.
    if (file_->Read(buffer, n) != n) throw CacheDamaged(path_);
}

void CFileRelatedCacheObject::WriteAt(int64_t at, const void* buffer, int64_t n) {
    Acquire(true);
    file_->Seek(at);
    file_->Write(buffer, n);
}

int64_t CFileRelatedCacheObject::Length() {
    Acquire(false);
    return file_->GetLength();
}

void CFileRelatedCacheObject::SetLength(int64_t n) {
    Acquire(true);
    // Offsets and links are stored as 32-bit values, so the file may not grow past 2147483647
    // bytes.
    if (n > INT32_MAX) throw CacheFileError(plat::FileErrorKind::DiskFull, EFBIG, path_);
    file_->SetLength(n);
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
    // Summed in 64 bits and clamped: 2147483600 plus 100 is stored as 2147483647, and a damaged
    // -500 plus 100 as 0.
    WriteHeaderWord(8, static_cast<int32_t>(std::clamp<int64_t>(dead, 0, INT32_MAX)));
}

void CFileRelatedCacheObject::BeginBatch() {
    // A batch may begin before any cache file is open, so the file object is made here if needed.
    if (!file_) file_ = factory_->CreateFile();
    file_->BeginBatch();
}

void CFileRelatedCacheObject::EndBatch() {
    if (!file_) return;
    try {
        file_->EndBatch();
    } catch (const CacheFileError& e) {
        LogError(e);
    }
}

// --- Opening ---------------------------------------------------------------------

void CFileRelatedCacheObject::CloseCacheFile() {
    // Everything that refers to the old file is dropped, the selected entry and a running search
    // included. Callers therefore set current_ and found_ after OpenCacheFile, not before.
    index_.clear();
    indexLoaded_ = false;
    tail_.clear();
    current_.clear();
    newEntry_ = false;
    path_.clear();
    found_.clear();
    foundAt_ = -1;
    if (!file_) return;
    try {
        file_->Close();
    } catch (const CacheFileError& e) {
        LogError(e);
        // Leaves the file object closed even though Close failed.
        file_->Abort();
    }
}

void CFileRelatedCacheObject::OpenCacheFile(const std::string& path) {
    // The index is kept when the same file is asked for again; changes by other processes are
    // picked up by LoadIndex at the next lookup.
    if (IsOpen() && path == path_) return;
    CloseCacheFile();
    if (!file_) file_ = factory_->CreateFile();
    file_->Open(path);
    path_ = path;
    Acquire(false);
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

// Empties the file and makes the index match it. Entry and object offsets obtained earlier no
// longer hold after this call.
void CFileRelatedCacheObject::ResetCacheFile() {
    Acquire(true);
    index_.clear();
    tail_.clear();
    // The word at byte 8 is the dead byte count. The word at byte 12 is the offset of the first
    // entry, counted from the start of the file, with -1 for none.
    const int32_t header[4] = {16, 1, 0, -1};
    WriteAt(0, header, sizeof header);
    SetLength(kCacheFileHeaderBytes);
    // The empty index is already right for the empty file; with the flag cleared as well, the next
    // lookup does not read the file.
    indexLoaded_ = true;
    factory_->ClearReloaded(*file_);
}

// --- Entries ---------------------------------------------------------------------

void CFileRelatedCacheObject::LoadIndex(bool force) {
    Acquire(false);
    // Lookups cost no file access until another process changes the file.
    if (indexLoaded_ && !force && !factory_->WasReloaded(*file_)) return;
    factory_->ClearReloaded(*file_);
    index_.clear();
    tail_.clear();
    // Stays false until the whole chain has been walked, so an exception halfway leads to a full
    // reload next time.
    indexLoaded_ = false;
    const int64_t length = Length();
    if (length < kCacheFileHeaderBytes) throw CacheDamaged("cache file without header: " + path_);
    std::unordered_set<int64_t> seen;
    int64_t at = ReadHeaderWord(12);
    while (at != -1) {
        // An offset must leave room for a whole entry header, and one visited before means that
        // the chain loops.
        if (at < kCacheFileHeaderBytes || at + kCacheEntryHeaderBytes > length ||
            !seen.insert(at).second)
            throw CacheDamaged(path_);
        ChainInfo chain;
        ReadAt(at, &chain.header, kCacheEntryHeaderBytes);
        // The key is used as a C string below, so its closing zero must lie within the field.
        if (std::memchr(chain.header.key, 0, kCacheKeyBytes) == nullptr)
            throw CacheDamaged(path_);
        chain.offset = at;
        // At this point tail_ still names the entry before this one; the loop ends with tail_
        // naming the last entry.
        chain.previous = tail_.empty() ? -1 : index_[tail_].offset;
        tail_ = chain.header.key;
        index_[tail_] = chain;
        if (chain.header.next == -1) break;
        // Links between entries count from the end of the entry header that holds them: a link of
        // 0 would mean that the next entry follows the header directly. The link in the file
        // header, by contrast, is an absolute offset.
        at = at + kCacheEntryHeaderBytes + chain.header.next;
    }
    indexLoaded_ = true;
}

bool CFileRelatedCacheObject::LookupEntry(const std::string& key, ChainInfo& chain) {
    LoadIndex(false);
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    // The caller gets a copy; changes to it reach the file and the index through WriteEntry.
    chain = it->second;
    return true;
}

// An offset of -1 marks a new entry, which goes to the end of the file and is linked behind the
// tail. Any other entry is rewritten where it lies. The index takes the same values as the file in
// both cases, and the caller's chain receives the new offset.
void CFileRelatedCacheObject::WriteEntry(const std::string& key, ChainInfo& chain) {
    if (chain.offset == -1) {
        chain.offset = Length();
        if (!tail_.empty()) {
            auto it = index_.find(tail_);
            if (it == index_.end()) throw CacheFileError(plat::FileErrorKind::Generic, 0, path_);
            ChainInfo& tail = it->second;
            // With the tail at 16 and the new entry at 1000 the link is 984 less the size of an
            // entry header, which is what LoadIndex adds back.
            tail.header.next =
                static_cast<int32_t>(chain.offset - tail.offset - kCacheEntryHeaderBytes);
            WriteAt(tail.offset, &tail.header, kCacheEntryHeaderBytes);
            chain.previous = tail.offset;
        } else {
            // The first entry of an empty file is linked from the file header, by its absolute
            // offset.
            WriteHeaderWord(12, static_cast<int32_t>(chain.offset));
            chain.previous = -1;
        }
        chain.header.next = -1;
        tail_ = key;
    }
    WriteAt(chain.offset, &chain.header, kCacheEntryHeaderBytes);
    index_[key] = chain;
}

// Takes the entry out of the chain without touching its bytes, which are merely counted as dead
// until the next compaction. The selection in current_ is left to the caller.
void CFileRelatedCacheObject::RemoveEntry(const std::string& key, const ChainInfo& chain) {
    std::vector<ObjInfo> objects;
    ListObjects(chain, -1, objects);
    // The entry header and, for each object, its header and data: objects of 32 and 5228 bytes
    // make 5260 plus two object headers and one entry header.
    int64_t dead = kCacheEntryHeaderBytes;
    for (const ObjInfo& o : objects) dead += o.header.size + kCacheObjectHeaderBytes;
    // Made absolute first, because a link is relative to the header that holds it and has to be
    // worked out again for the predecessor.
    const int64_t next =
        chain.header.next == -1 ? -1 : chain.offset + kCacheEntryHeaderBytes + chain.header.next;
    std::string previousKey;
    if (chain.previous == -1) {
        WriteHeaderWord(12, static_cast<int32_t>(next));
    } else {
        EntryHeader ph;
        ReadAt(chain.previous, &ph, kCacheEntryHeaderBytes);
        // Ensures a closing zero before the bytes just read are used as a string.
        ph.key[kCacheKeyBytes - 1] = 0;
        previousKey = ph.key;
        auto it = index_.find(previousKey);
        if (it == index_.end()) throw CacheDamaged(path_);
        it->second.header.next =
            next == -1 ? -1 : static_cast<int32_t>(next - chain.previous - kCacheEntryHeaderBytes);
        // Writes the header held in the index, so that the map and the file agree on the new link.
        WriteAt(chain.previous, &it->second.header, kCacheEntryHeaderBytes);
    }
    // When the last entry goes, its predecessor becomes the tail; if there was none, tail_ becomes
    // empty and the next entry is linked from the file header.
    if (key == tail_) tail_ = previousKey;
    if (next != -1) {
        EntryHeader nh;
        ReadAt(next, &nh, kCacheEntryHeaderBytes);
        nh.key[kCacheKeyBytes - 1] = 0;
        auto it = index_.find(nh.key);
        if (it == index_.end()) throw CacheDamaged(path_);
        // Back links exist in memory alone, so nothing is written for the successor.
        it->second.previous = chain.previous;
    }
    index_.erase(key);
    AddDeadBytes(dead);
}

// --- Objects ---------------------------------------------------------------------

bool CFileRelatedCacheObject::ListObjects(const ChainInfo& chain, int32_t id,
                                          std::vector<ObjInfo>& list) {
    // With id -1 the whole chain is listed. With any other id the walk stops at the match, which
    // is then the last element of the list and still carries its predecessor's offset.
    list.clear();
    if (chain.offset < 0 || chain.header.firstObject == -1) return false;
    const int64_t length = Length();
    // Sound objects lie apart, so a chain of more objects than the file has
    // room for loops (or overlaps): no set of visited offsets is needed.
    const int64_t most = length / kCacheObjectHeaderBytes;
    int64_t at = chain.offset + kCacheEntryHeaderBytes + chain.header.firstObject;
    int64_t previous = -1;
    for (int64_t steps = 0;; ++steps) {
        if (at < kCacheFileHeaderBytes || at + kCacheObjectHeaderBytes > length || steps >= most)
            throw CacheDamaged(path_);
        ObjInfo o;
        ReadAt(at, &o.header, kCacheObjectHeaderBytes);
        // Computed in 64 bits, so a huge stored size cannot wrap round and pass the test.
        if (o.header.size < 0 || at + kCacheObjectHeaderBytes + o.header.size > length)
            throw CacheDamaged(path_);
        o.offset = at;
        o.previous = previous;
        list.push_back(o);
        if (id != -1 && o.header.id == id) return true;
        // Reaching the end is a success for a full listing and a miss for a search; after a miss
        // the list still holds the objects passed on the way.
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
    // The entry must already be in the index: at() throws for an unknown key, and that exception
    // is not a file error, so the public operations would not catch it.
    ChainInfo chain = index_.at(key);
    // An object that exists and is large enough stays where it is.
    if (object.offset != -1 && object.header.size >= size) {
        // Shrinking keeps the object in place; the freed tail is not counted.
        object.header.size = size;
        WriteAt(object.offset, &object.header, kCacheObjectHeaderBytes);
        return;
    }
    std::vector<ObjInfo> all;
    ListObjects(chain, -1, all);
    // A new or growing object is put at the present end of the file.
    const int64_t newOffset = Length();
    int64_t predecessor = -1;
    std::vector<char> old;
    if (object.offset == -1) {
        // A new object is linked behind the last one of the chain, or becomes the first.
        if (!all.empty()) predecessor = all.back().offset;
        object.header.next = -1;
    } else {
        // The contents move along with a growing object: going from 100 to 300 bytes keeps the
        // first 100.
        old.resize(static_cast<size_t>(object.header.size));
        ReadAt(object.offset + kCacheObjectHeaderBytes, old.data(), object.header.size);
        predecessor = object.previous;
        AddDeadBytes(int64_t{object.header.size} + kCacheObjectHeaderBytes);
        if (object.header.next != -1) {
            const int64_t next = object.offset + kCacheObjectHeaderBytes + object.header.next;
            // The successor stays put while the link moves, so the distance changes and usually
            // turns negative: with the successor at 500 and the new place at 2000 it is -1500 less
            // the size of an object header.
            object.header.next = static_cast<int32_t>(next - newOffset - kCacheObjectHeaderBytes);
        }
    }
    // Room is made before any link is changed, so if the file cannot grow, the chains in it still
    // lead to the old object.
    SetLength(newOffset + size + kCacheObjectHeaderBytes);
    if (!old.empty())
        WriteAt(newOffset + kCacheObjectHeaderBytes, old.data(), static_cast<int64_t>(old.size()));
    object.offset = newOffset;
    object.previous = predecessor;
    if (predecessor == -1) {
        // A first object is linked from its entry, and WriteEntry brings the index up to date as
        // well.
        chain.header.firstObject =
            static_cast<int32_t>(newOffset - chain.offset - kCacheEntryHeaderBytes);
        WriteEntry(key, chain);
    } else {
        ObjectHeader ph;
        // The predecessor's header is read back because just its link changes; its id and size
        // must be written again as they were.
        ReadAt(predecessor, &ph, kCacheObjectHeaderBytes);
        ph.next = static_cast<int32_t>(newOffset - predecessor - kCacheObjectHeaderBytes);
        WriteAt(predecessor, &ph, kCacheObjectHeaderBytes);
    }
    object.header.size = size;
    WriteAt(object.offset, &object.header, kCacheObjectHeaderBytes);
}

// Reads all surviving objects into memory, empties the file and stores them again without gaps,
// which resets the dead byte count. With purge set, entries whose media file is gone are left out.
// An entry with no objects is not carried over, and object offsets held by a caller become
// useless.
void CFileRelatedCacheObject::Compact(bool purge, const std::string& mediaRoot) {
    Acquire(true);
    // Brought up to date under the write lock, so that the index describes the file about to be
    // rewritten.
    LoadIndex(false);
    struct Saved {
        std::string key;
        int32_t id;
        std::vector<char> data;
    };
    std::vector<Saved> saved;
    bool missing = false;
    // In file order, so that a compacted file keeps the order of its entries.
    for (const std::string& key : KeysInFileOrder()) {
        const ChainInfo& chain = index_.at(key);
        if (purge) {
            // Only a file known to be gone loses its entry: one that cannot
            // be checked (no permission, a name too long) keeps it.
            struct stat st {};
            // lstat looks at the name itself, so a link whose target is missing still counts as
            // present.
            if (::lstat((mediaRoot + key).c_str(), &st) != 0 && errno == ENOENT) {
                missing = true;
                continue;
            }
        }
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
    // With nothing to remove, a purge ends before the first write.
    if (purge && !missing) return;
    ResetCacheFile();
    for (Saved& s : saved) {
        // The first object of a key creates the entry and later ones join its chain, so the
        // objects keep their order.
        if (index_.find(s.key) == index_.end()) {
            ChainInfo chain;
            chain.header.next = -1;
            chain.header.firstObject = -1;
            std::memcpy(chain.header.key, s.key.c_str(), s.key.size() + 1);
            WriteEntry(s.key, chain);
        }
        ObjInfo o;
        o.header = {-1, s.id, static_cast<int32_t>(s.data.size())};
        // The fresh ObjInfo has no place in the file yet, so AllocateObject appends it and fills
        // in the offset used for the data.
        AllocateObject(s.key, o.header.size, o);
        WriteAt(o.offset + kCacheObjectHeaderBytes, s.data.data(),
                static_cast<int64_t>(s.data.size()));
    }
}

std::vector<std::string> CFileRelatedCacheObject::KeysInFileOrder() const {
    std::vector<std::pair<int64_t, std::string>> byOffset;
    // WriteEntry puts new entries at the end of the file, so sorting by offset gives the order in
    // which they were added.
    for (const auto& [key, chain] : index_) byOffset.emplace_back(chain.offset, key);
    std::sort(byOffset.begin(), byOffset.end());
    std::vector<std::string> keys;
    for (auto& [offset, key] : byOffset) keys.push_back(std::move(key));
    return keys;
}

void CFileRelatedCacheObject::CompactIfWasteful() {
    // Compacts once more than a quarter of the file is dead: in a file of 10000 bytes, 2500 dead
    // bytes are left alone and 2501 are not. The product is formed in 64 bits, since four times
    // the largest count overflows 32.
    if (4 * static_cast<int64_t>(ReadHeaderWord(8)) > Length()) Compact(false, std::string());
}

// --- Public operations -----------------------------------------------------------

bool CFileRelatedCacheObject::VolumeOf(const std::string& folder, plat::VolumeInfo& volume) {
    // Reading the mount table costs more than the lookup it serves: the last
    // folder's volume is kept while the folder stays on the same device. A
    // disc is looked up every time (another may have been put in).
    struct stat st {};
    const bool known = ::stat(folder.c_str(), &st) == 0;
    // Comparing the device as well notices another volume mounted on the same folder.
    if (known && volumeMemo_.has_value() && volumeMemo_->folder == folder &&
        volumeMemo_->device == st.st_dev) {
        volume = volumeMemo_->volume;
        return true;
    }
    // Forgotten before the lookup, so that a failure leaves no stale volume behind.
    volumeMemo_.reset();
    if (!plat::GetVolumeInfo(folder, volume)) return false;
    if (known && volume.kind != plat::VolumeKind::Optical)
        volumeMemo_ = VolumeMemo{folder, st.st_dev, volume};
    return true;
}

bool CFileRelatedCacheObject::MakeCacheNames(const char* mediaPath, const uint32_t* serial,
                                             std::string& cacheFile, std::string& key) {
    // For media in an ordinary folder the cache file lies beside them and the key is the bare
    // name: "/photos/a.jpg" gives "/photos/qzfilerelatedcache.qzc2" and "a.jpg". For a disc
    // GetCDCacheFilePath names the file and the key is the path on the disc.
    cacheFile.clear();
    key.clear();
    if (mediaPath == nullptr || *mediaPath == 0) return false;
    const std::string path = Slashed(mediaPath);
    const size_t slash = path.rfind('/');
    // Both a folder and a name are needed: "a.jpg" and "/photos/" are refused.
    if (slash == std::string::npos || slash + 1 >= path.size()) return false;
    const std::string folder = path.substr(0, slash + 1);
    const std::string name = path.substr(slash + 1);

    plat::VolumeInfo volume;
    if (VolumeOf(folder, volume) && volume.kind == plat::VolumeKind::Optical) {
        uint32_t number = 0;
        // A disc that states no identity has no side cache: another disc in
        // the drive could not be told from it.
        if (serial != nullptr) {
            number = *serial;
        } else if (!DiscSerial(volume, number)) {
            return false;
        }
        if (!GetCDCacheFilePath(cacheFile, "CD-" + std::to_string(number))) return false;
        // The key is the path on the disc, from its root.
        std::string mount = volume.mountPoint;
        // Without the trailing slash of the mount point the key keeps its leading one: mounted at
        // "/media/disc/", "/media/disc/dcim/1.jpg" gets the key "/dcim/1.jpg".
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
    // The key has to fit its fixed field together with the closing zero. A longer one is refused
    // and not cut, since two shortened paths could become the same key; the memcpy calls that fill
    // the field rely on this limit.
    if (key.size() >= kCacheKeyBytes) {
        cacheFile.clear();
        key.clear();
        return false;
    }
    return !cacheFile.empty();
}

bool CFileRelatedCacheObject::GetCDCacheFilePath(std::string& out, const std::string&) {
    // This class offers no place for disc caches, so MakeCacheNames fails for media on a disc
    // unless a derived class supplies a path.
    out.clear();
    return false;
}

bool CFileRelatedCacheObjectForCDMedia::GetCDCacheFilePath(std::string& out,
                                                           const std::string& cacheName) {
    out.clear();
    // The settings are consulted on each call, so switching disc caches off takes effect at the
    // next SetFile.
    if (!IsCDCacheEnabled()) return false;
    const std::string folder = GetCDCacheFolder();
    if (folder.empty()) return false;
    out = folder + Lower(cacheName + "." + kCacheExtension);
    return out.size() < PATH_MAX;
}

// Answers 1 also when the media file has no entry yet: newEntry_ records that, and the entry
// itself is written by the first WriteObject.
int CFileRelatedCacheObject::SetFile(const char* mediaPath, const uint32_t* serial) {
    // Whatever happens, the entry of the previous media file is no longer addressed.
    current_.clear();
    newEntry_ = false;
    std::string file, key;
    if (!MakeCacheNames(mediaPath, serial, file, key)) return 0;
    // Made before the file is opened, so that the lock taken while opening is released on every
    // way out.
    Session session(*this);
    try {
        OpenCacheFile(file);
        ChainInfo chain;
        // Set after OpenCacheFile, which clears the selection when it changes files.
        current_ = key;
        try {
            newEntry_ = !LookupEntry(key, chain);
        } catch (const CacheDamaged& e) {
            // Damaged by another process since it was opened: start afresh.
            LogError(e);
            ResetCacheFile();
            newEntry_ = true;
        }
        // Called inside the try block, so that an error while writing changes back turns the
        // answer into 0.
        session.Finish();
        return 1;
    } catch (const CacheFileError& e) {
        LogError(e);
    }
    current_.clear();
    return 0;
}

int CFileRelatedCacheObject::WriteObject(int32_t id, const void* data, int32_t length,
                                         int32_t offset, int32_t totalSize) {
    // totalSize is the size of the whole object and length that of the piece given here. A caller
    // who writes in pieces passes the same total each time, as another total resizes the object.
    if (!IsOpen() || current_.empty() || totalSize < 0 || length < 0) return 0;
    // Kept as a lambda because it may have to run twice; it looks everything up anew, as no offset
    // survives a reset.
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
        // The piece is clipped to the object. For an object of 100 bytes, offset 90 and length 20
        // write 10 bytes; offset -5 and length 20 write 15 bytes, taken from byte 5 of the data. A
        // clipped write still answers 1.
        const int64_t from = std::max(start, start + offset);
        const int64_t to = std::min(end, start + static_cast<int64_t>(offset) + length);
        if (to > from && data != nullptr)
            WriteAt(from, static_cast<const char*>(data) + (from - start - offset), to - from);
        // Comes last, because compaction moves objects and makes the offsets found above invalid.
        CompactIfWasteful();
    };
    Session session(*this);
    try {
        // Locked for writing from the start, so that no other process can change the chains
        // between the lookup and the write.
        Acquire(true);
        try {
            write();
        } catch (const CacheDamaged& e) {
            // The file is only a cache: start it afresh and write again.
            LogError(e);
            ResetCacheFile();
            // A second CacheDamaged is a file error too, so the outer handler logs it and the
            // answer is 0.
            write();
        }
        session.Finish();
        return 1;
    } catch (const CacheFileError& e) {
        LogError(e);
    }
    return 0;
}

int CFileRelatedCacheObject::ReadObject(int32_t id, void* buffer, int32_t length, int32_t offset) {
    if (!IsOpen() || current_.empty() || length < 0) return 0;
    Session session(*this);
    try {
        Acquire(false);
        ChainInfo chain;
        ObjInfo object;
        // An absent entry or object is an ordinary miss and is not logged; the Session's
        // destructor unlocks.
        if (!LookupEntry(current_, chain) || !FindObject(chain, id, object)) return 0;
        const int64_t start = object.offset + kCacheObjectHeaderBytes;
        const int64_t end = start + object.header.size;
        // Clipped as in WriteObject. Parts of the buffer that fall outside the object are left as
        // they were and the answer is still 1, so a caller who needs every byte checks
        // GetObjectSize first.
        const int64_t from = std::max(start, start + offset);
        const int64_t to = std::min(end, start + static_cast<int64_t>(offset) + length);
        if (to > from && buffer != nullptr)
            ReadAt(from, static_cast<char*>(buffer) + (from - start - offset), to - from);
        session.Finish();
        return 1;
    } catch (const CacheFileError& e) {
        // Damage found while reading ends here as well: the file is left as it is until an opening
        // or writing operation resets it.
        LogError(e);
    }
    return 0;
}

// Returns 0 for a missing object, an empty one and a failure alike.
int32_t CFileRelatedCacheObject::GetObjectSize(int32_t id) {
    if (!IsOpen() || current_.empty()) return 0;
    Session session(*this);
    try {
        Acquire(false);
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
    Session session(*this);
    try {
        Acquire(true);
        ChainInfo chain;
        if (!LookupEntry(current_, chain)) return 0;
        RemoveEntry(current_, chain);
        // The media file stays selected, so a following WriteObject creates its entry afresh.
        newEntry_ = true;
        CompactIfWasteful();
        session.Finish();
        return 1;
    } catch (const CacheFileError& e) {
        LogError(e);
    }
    return 0;
}

bool CFileRelatedCacheObject::SelectFolder(const char* folder, const uint32_t* serial,
                                           std::string& mediaRoot) {
    current_.clear();
    newEntry_ = false;
    if (folder == nullptr || *folder == 0) return false;
    std::string f = Slashed(folder);
    if (f.back() != '/') f += '/';
    // The folder's cache file is the one of a file "." in it; its key tells
    // where the keys of that cache start (the folder, or a disc's root).
    std::string file, key;
    if (!MakeCacheNames((f + ".").c_str(), serial, file, key)) return false;
    // Cuts off what the key adds to the root. In a plain folder the key is ".", so nothing is cut.
    // For "/media/disc/dcim/" on a disc the key is "/dcim/.", 7 characters, so 6 are cut and
    // "/media/disc" remains; root plus key is then the full path of a media file.
    mediaRoot = f.substr(0, f.size() - (key.size() - 1));
    OpenCacheFile(file);
    return true;
}

int CFileRelatedCacheObject::PurgeFolder(const char* folder) {
    Session session(*this);
    try {
        std::string root;
        if (!SelectFolder(folder, nullptr, root)) return 0;
        Acquire(true);
        try {
            Compact(true, root);
        } catch (const CacheDamaged& e) {
            LogError(e);
            // A damaged file is emptied, which also counts as a successful purge.
            ResetCacheFile();
        }
        session.Finish();
        return 1;
    } catch (const CacheFileError& e) {
        LogError(e);
    }
    return 0;
}

int CFileRelatedCacheObject::FindFirstEntry(const char* folder, const uint32_t* serial,
                                            std::string* key) {
    found_.clear();
    foundAt_ = -1;
    {
        // The inner block ends this Session, and with it the lock, before FindNextEntry starts one
        // of its own.
        Session session(*this);
        try {
            std::string root;
            if (!SelectFolder(folder, serial, root)) return 0;
            LoadIndex(false);
            // Taken after SelectFolder, which may clear found_ on changing files. The list is a
            // snapshot: entries added later are not visited.
            found_ = KeysInFileOrder();
            session.Finish();
        } catch (const CacheFileError& e) {
            LogError(e);
            found_.clear();
            return 0;
        }
    }
    if (found_.empty()) return 0;
    foundAt_ = -1;
    return FindNextEntry(key);
}

int CFileRelatedCacheObject::FindNextEntry(std::string* key) {
    if (found_.empty() || foundAt_ + 1 >= static_cast<int64_t>(found_.size())) {
        found_.clear();
        foundAt_ = -1;
        return 0;
    }
    ++foundAt_;
    // The entry found becomes the selected one, so ReadObject and GetObjectSize work on it without
    // SetFile.
    current_ = found_[static_cast<size_t>(foundAt_)];
    newEntry_ = false;
    if (key != nullptr) *key = current_;
    Session session(*this);
    try {
        ChainInfo chain;
        // An entry removed since the snapshot answers 0, but the position has already moved on, so
        // another call goes on with the next key.
        const bool present = LookupEntry(current_, chain);
        session.Finish();
        return present ? 1 : 0;
    } catch (const CacheFileError& e) {
        LogError(e);
    }
    return 0;
}

int32_t CFileRelatedCacheObject::DeadBytes() {
    if (!IsOpen()) return 0;
    Session session(*this);
    try {
        Acquire(false);
        const int32_t dead = ReadHeaderWord(8);
        session.Finish();
        return dead;
    } catch (const CacheFileError& e) {
        LogError(e);
    }
    return 0;
}

// --- Settings of the disc caches ------------------------------------------------

std::optional<plat::RegistryKey> OpenThumbnailCacheKey() {
    return plat::RegistryKey::Open(plat::Hive::CurrentUser, kSettingsKey, true);
}

DWORD ThumbnailCacheSetting(plat::RegistryKey& user, const char* name, DWORD fallback) {
    if (auto value = user.GetDword(name)) return *value;
    // The machine's value (set at installation) is the default of every user.
    if (auto machine = plat::RegistryKey::Open(plat::Hive::LocalMachine, kSettingsKey, false))
        fallback = machine->GetDword(name).value_or(fallback);
    // Writing the result to the user's store fixes it for this user: a later change of the
    // machine's value or of the default no longer has an effect.
    user.SetDword(name, fallback);
    return fallback;
}

bool IsCDCacheEnabled() {
    auto key = OpenThumbnailCacheKey();
    return key && ThumbnailCacheSetting(*key, "CD-Cache-enabled", 1) != 0;
}

std::string GetCDCacheFolder() {
    auto key = OpenThumbnailCacheKey();
    if (key) {
        if (auto stored = key->GetString("CD-Cache"); stored && !stored->empty()) {
            std::string f = Slashed(stored->c_str());
            if (f.back() != '/') f += '/';
            struct stat st {};
            // A stored folder that no longer exists is passed over; the default folder below then
            // takes its place in the settings.
            if (::stat(f.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return f;
        }
    }
    // The user's own folder: a folder all users share would let one plant
    // cache files that another's program reads.
    std::string folder = plat::CacheHome();
    if (folder.empty()) return std::string();
    if (folder.back() != '/') folder += '/';
    for (const char* part : {"Tovek/", "Common/", "CD-Cache/"}) {
        folder += part;
        // mkdir makes one level at a time, so each part is created in turn. One that exists
        // already is fine; any other failure gives the empty string, which GetCDCacheFilePath
        // takes as having no disc cache.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
    }
    if (key) key->SetString("CD-Cache", folder);
    return folder;
}
