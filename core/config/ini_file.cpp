/*
 * Keeps INI files in memory as reference-counted copies shared within the process, and writes them
 * back on Save() or on the last release unless write-back is off. An owned CQZIniFile holds a
 * document; the others are handles pointing to an owned one. Key reads and writes go through
 * Route, which picks the document or, without a loaded one, the profile functions. Locks are taken
 * in the order listLock, cross-process mutex, fileLock; another order can deadlock.
 */
#include "core/config/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "platform/base/lock.h"
#include "platform/config/profile.h"
#include "platform/config/stored_file.h"
#include "platform/fs/named_mutex.h"

namespace {

namespace sf = plat::stored_file;

// Orders the loading and writing back of INI copies across every process of
// the program family.
constexpr const char* kIniProcessingMutex = "SpindoIniFileProcessing_FB79D00D-C42A-4b73-A524-B458F3AEF9BC";

// Holds the cross-process INI mutex for a scope; nested holds on one thread
// count instead of locking again. A fresh lock file descriptor per outermost
// hold keeps a forked child from sharing its parent's lock.
class IniProcessingHold {
public:
    IniProcessingHold()
    {
        // Only the outermost hold makes and locks the mutex. held_ notes whether Lock() worked, so
        // that the destructor unlocks only what was taken; the scope runs on in either case.
        if (depth_++ == 0) {
            mutex_ = new plat::NamedMutex(kIniProcessingMutex);
            held_ = mutex_->Lock();
        }
    }
    ~IniProcessingHold()
    {
        if (--depth_ == 0) {
            if (held_) {
                mutex_->Unlock();
            }
            delete mutex_;
            mutex_ = nullptr;
            held_ = false;
        }
    }
    IniProcessingHold(const IniProcessingHold&) = delete;
    IniProcessingHold& operator=(const IniProcessingHold&) = delete;

private:
    // Plain values: usable by static destructors after this thread's
    // thread-local objects are gone.
    static thread_local int depth_;
    static thread_local plat::NamedMutex* mutex_;
    static thread_local bool held_;
};
thread_local int IniProcessingHold::depth_ = 0;
thread_local plat::NamedMutex* IniProcessingHold::mutex_ = nullptr;
thread_local bool IniProcessingHold::held_ = false;

std::string ResolvedPath(const char* path) { return plat::ProfilePath(path); }

}  // namespace

// One entry of the list of copies: the path's hash and the copy while it
// lives (the copy's own count keeps it alive, not the entry).
struct TSpindoIniItem {
    int32_t key = -1;
    CQZIniFile* copy = nullptr;
};

// The process-wide list of copies and its locks. Made on first use and never
// destroyed, so that static objects may still use INI files at exit.
class SharedIniList {
public:
    static SharedIniList& Get()
    {
        static auto* list = new SharedIniList;
        return *list;
    }

    plat::RecursiveLock listLock;  // guards items and the last-reference step
    plat::RecursiveLock fileLock;  // guards reference counts and every copy's document
    std::vector<TSpindoIniItem> items;

    // A new copy of the file, loaded; null when it cannot be had. Caller holds listLock.
    static CQZIniFile* LoadCopy(const std::string& path, const CSecurityAttributes* attributes)
    {
        auto* copy = new (std::nothrow) CQZIniFile;
        if (copy == nullptr) {
            return nullptr;
        }
        bool ok;
        {
            // The mutex comes before fileLock here as in SaveCopy. With opposite orders two
            // threads could each wait for the lock the other one holds.
            IniProcessingHold cross;
            PLAT_LOCK_GUARD(hold, Get().fileLock);
            ok = copy->LoadFile(path, true, attributes);
        }
        if (!ok) {
            // LoadFile sets owned_ before it reads the document, so without this flag the
            // destructor would write a document that failed to load over the file.
            copy->noWriteBack_ = true;
            delete copy;
            return nullptr;
        }
        return copy;
    }

    // The item of the path (by hash and canonical path), or null. Caller holds listLock.
    TSpindoIniItem* Find(int32_t key, const std::string& canonical)
    {
        for (TSpindoIniItem& item : items) {
            if (item.key == key && (item.copy == nullptr || item.copy->canonical_ == canonical)) {
                return &item;
            }
        }
        return nullptr;
    }

    // The referenced copy of the file, loaded when missing (create) or null.
    CQZIniFile* Acquire(const char* path, bool create, const CSecurityAttributes* attributes)
    {
        if (path == nullptr || *path == '\0') {
            return nullptr;
        }
        // Key and comparison use the canonical path, so that different spellings of one file can
        // meet; the file itself is loaded under the resolved spelling.
        const std::string resolved = ResolvedPath(path);
        const std::string canonical = sf::CanonicalPath(resolved);
        const int32_t key = HashIniPath(canonical.c_str());
        PLAT_LOCK_GUARD(hold, listLock);
        TSpindoIniItem* item = Find(key, canonical);
        if (item != nullptr && item->copy != nullptr) {
            // Counting up while listLock is held keeps Release in another thread from deleting the
            // copy between the search and the return.
            item->copy->AddRef();
            return item->copy;
        }
        if (!create) {
            return nullptr;
        }
        // listLock stays held while the file is read, so a second thread asking for the same file
        // waits instead of loading it at the same time.
        CQZIniFile* copy = LoadCopy(resolved, attributes);
        if (copy == nullptr) {
            return nullptr;
        }
        if (item != nullptr) {
            item->copy = copy;
        } else {
            items.push_back(TSpindoIniItem{key, copy});
        }
        // No AddRef here: the caller takes over the reference a new copy starts with.
        return copy;
    }

    // Drops the item's pointer to a copy that goes. Caller holds listLock.
    void Forget(const CQZIniFile* copy)
    {
        for (TSpindoIniItem& item : items) {
            if (item.copy == copy) {
                item.copy = nullptr;
            }
        }
    }
};

// Starts at 5381, then multiplies by 33 and adds each byte, with ASCII capitals read as small
// letters: "A" and "a" both give 5381 * 33 + 97 = 177670. Paths that differ only in case therefore
// share a key, which is why Find also compares the canonical path of a live copy. The final mask
// keeps results at 0 or above, so -1 stands for a null path alone.
int32_t HashIniPath(const char* path)
{
    if (path == nullptr) {
        return -1;
    }
    uint32_t h = 5381;
    for (const char* p = path; *p != '\0'; ++p) {
        char c = *p;
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        // Bytes from 0x80 up count as negative: 0xE9 adds -23, with unsigned wraparound. The casts
        // give the same key whether plain char is signed or not.
        h = h * 33u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    }
    return static_cast<int32_t>(h & 0x7FFFFFFFu);
}

// Builds the list, then tries the mutex without waiting, so that another process busy with its INI
// files does not hold up this one.
bool InitSharedIniFiles()
{
    SharedIniList::Get();
    plat::NamedMutex probe(kIniProcessingMutex);
    if (!probe.TryLock()) {
        // Held elsewhere is fine; only a lock file that cannot be made is not.
        return ::access(probe.Path().c_str(), F_OK) == 0;
    }
    probe.Unlock();
    return true;
}

// Saves the live copies and drops entries whose copy is gone. The result of Save() is not used, so
// a live copy stays listed either way.
void ClearSharedIniFiles()
{
    SharedIniList& list = SharedIniList::Get();
    PLAT_LOCK_GUARD(hold, list.listLock);
    std::vector<TSpindoIniItem> kept;
    for (TSpindoIniItem& item : list.items) {
        if (item.copy != nullptr) {
            item.copy->Save();
            kept.push_back(item);
        }
    }
    list.items = std::move(kept);
}

// A holder may go on changing its copy afterwards: the last Release deletes the copy, and the
// destructor saves it once more.
void ShutdownSharedIniFiles()
{
    SharedIniList& list = SharedIniList::Get();
    PLAT_LOCK_GUARD(hold, list.listLock);
    for (TSpindoIniItem& item : list.items) {
        if (item.copy != nullptr) {
            item.copy->Save();
        }
    }
    // Copies still held stay alive for their holders but are no longer found.
    list.items.clear();
}

// Loads the file when no copy is found, and makes an empty one when the path is missing on disk.
// The pointer is empty for a null or empty path and after a failed load.
CQZIniFilePtr GetSharedIniFile(const char* path, const CSecurityAttributes* attributes)
{
    return CQZIniFilePtr(SharedIniList::Get().Acquire(path, true, attributes));
}

// Looks only among the live copies; no file is read or made.
CQZIniFilePtr FindSharedIniFile(const char* path)
{
    return CQZIniFilePtr(SharedIniList::Get().Acquire(path, false, nullptr));
}

// The reference ends with this call, so a copy nobody else holds is written back and deleted
// before the return. True tells only that the copy could be had.
bool RegisterSharedIniFile(const char* path, bool create, const CSecurityAttributes* attributes)
{
    CQZIniFilePtr copy(SharedIniList::Get().Acquire(path, create, attributes));
    return static_cast<bool>(copy);
}

// Entries whose copy is gone stay listed until they are reused or cleared, so they must be left
// out of the count.
int CountSharedIniCopies()
{
    SharedIniList& list = SharedIniList::Get();
    PLAT_LOCK_GUARD(hold, list.listLock);
    int n = 0;
    for (const TSpindoIniItem& item : list.items) {
        n += item.copy != nullptr ? 1 : 0;
    }
    return n;
}

// ---- CQZIniFilePtr ----

CQZIniFilePtr::CQZIniFilePtr(const CQZIniFilePtr& other) : p_(other.p_)
{
    if (p_ != nullptr) {
        p_->AddRef();
    }
}

// The argument is already a counted copy. After the swap it carries the old pointer and releases
// it on its way out, which also covers self-assignment.
CQZIniFilePtr& CQZIniFilePtr::operator=(CQZIniFilePtr other) noexcept
{
    std::swap(p_, other.p_);
    return *this;
}

CQZIniFilePtr::~CQZIniFilePtr() { reset(); }

void CQZIniFilePtr::reset()
{
    // p_ is null before Release runs, so a second reset() or the destructor afterwards does
    // nothing.
    if (CQZIniFile* p = std::exchange(p_, nullptr)) {
        p->Release();
    }
}

// ---- CQZIniFile ----

CQZIniFile::CQZIniFile() = default;

// Handles have owned_ false and only give back their shared copy. An owned copy gets here from
// Release, which still holds listLock but has given back fileLock, so SaveCopy can take its locks
// in the usual order.
CQZIniFile::~CQZIniFile()
{
    if (owned_ && !noWriteBack_) {
        SaveCopy();
    }
    DropShared();
}

bool CQZIniFile::LoadFile(const std::string& path, bool owned, const CSecurityAttributes* attributes)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            return false;
        }
        // O_EXCL ensures that the mode goes only to a file made here. EEXIST means another process
        // was quicker, and its file is loaded instead.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                              FileModeOf(attributes));
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
        if (fd >= 0) {
            ::close(fd);
        }
    }
    filePath_ = path;
    canonical_ = sf::CanonicalPath(path);
    owned_ = owned;
    return profile_.Load(path.c_str());
}

void CQZIniFile::DropShared()
{
    if (CQZIniFile* shared = std::exchange(shared_, nullptr)) {
        shared->Release();
    }
}

// A null or empty name means the object's own file. The canonical paths are compared last, so that
// another spelling or a link to the same file does not count as a different one.
bool CQZIniFile::NamesOtherFile(const char* file) const
{
    if (file == nullptr || *file == '\0' || filePath_ == file) {
        return false;
    }
    const std::string resolved = ResolvedPath(file);
    return resolved != filePath_ && sf::CanonicalPath(resolved) != canonical_;
}

// Chooses where a request goes and returns what the chosen operation returns. A different file
// goes to its shared copy, a handle passes on to its owned copy, and a loaded owned copy runs
// docOp. Otherwise sysOp works on the file by path: when the other file could not be loaded, for
// an unloaded substitute, or for a handle without a copy.
bool CQZIniFile::Route(const char* file, plat::FunctionRef<bool(ProfileIniDocument& doc)> docOp,
                       plat::FunctionRef<bool(const std::string& path)> sysOp)
{
    if (NamesOtherFile(file)) {
        CQZIniFilePtr other = GetSharedIniFile(file);
        if (other) {
            // The null name makes the other copy serve its own file. "other" may be the last
            // reference, so a file can be loaded, used and written back within this one call.
            return other->Route(nullptr, docOp, sysOp);
        }
        return sysOp(ResolvedPath(file));
    }
    if (owned_) {
        // Held while docOp runs, so that no other thread changes the document meanwhile, and given
        // back before sysOp goes to the file.
        PLAT_LOCK_GUARD(hold, SharedIniList::Get().fileLock);
        if (profile_.IsLoaded()) {
            return docOp(profile_);
        }
    } else if (shared_ != nullptr) {
        return shared_->Route(nullptr, docOp, sysOp);
    }
    return sysOp(file != nullptr && *file != '\0' ? ResolvedPath(file) : filePath_);
}

bool CQZIniFile::IsLoaded() const
{
    if (owned_) {
        PLAT_LOCK_GUARD(hold, SharedIniList::Get().fileLock);
        return profile_.IsLoaded();
    }
    return shared_ != nullptr && shared_->IsLoaded();
}

std::string CQZIniFile::GetPath() const { return filePath_; }

// Handles on either side are followed to their owned copies, so the merge runs between two
// documents. fileLock is common to all copies: one hold covers both sides, and two merges in
// opposite directions cannot block each other.
bool CQZIniFile::MergeFrom(const CQZIniFileReader& other)
{
    if (!owned_) {
        return shared_ != nullptr && shared_->MergeFrom(other);
    }
    if (const auto* ini = dynamic_cast<const CQZIniFile*>(&other); ini != nullptr) {
        const CQZIniFile* source = ini->owned_ ? ini : ini->shared_;
        if (source == nullptr) {
            return false;
        }
        PLAT_LOCK_GUARD(hold, SharedIniList::Get().fileLock);
        return profile_.MergeFrom(source->profile_);
    }
    // A skin reader's keys, as stored.
    PLAT_LOCK_GUARD(hold, SharedIniList::Get().fileLock);
    other.VisitKeys([&](const std::string& section, const std::string& key, const std::string& value) {
        profile_.SetString(section.c_str(), key.c_str(), value.c_str());
    });
    return true;
}

bool CQZIniFile::SaveCopy()
{
    IniProcessingHold cross;
    PLAT_LOCK_GUARD(hold, SharedIniList::Get().fileLock);
    return profile_.Save();
}

bool CQZIniFile::Save()
{
    // With write-back turned off, success is reported although nothing is written.
    if (noWriteBack_) {
        return true;
    }
    if (owned_) {
        return SaveCopy();
    }
    return shared_ != nullptr && shared_->Save();
}

void CQZIniFile::AttachShared(CQZIniFile& other)
{
    if (owned_ || &other == this) {
        return;
    }
    // Points at the owned copy and not at another handle, so no chain of handles forms. If the
    // other handle has no copy, only its path and flag are taken over.
    CQZIniFile* target = other.owned_ ? &other : other.shared_;
    if (target != nullptr) {
        // Counted before DropShared(): if old and new are the same copy, dropping first could
        // bring its count to 0 and delete it.
        target->AddRef();
    }
    DropShared();
    shared_ = target;
    filePath_ = other.filePath_;
    canonical_ = other.canonical_;
    noWriteBack_ = other.noWriteBack_;
}

LONG CQZIniFile::AddRef() { return refs_.fetch_add(1) + 1; }

LONG CQZIniFile::Release()
{
    // A handle is not deleted when its count reaches 0; only owned copies are.
    if (!owned_) {
        return refs_.fetch_sub(1) - 1;
    }
    SharedIniList& list = SharedIniList::Get();
    PLAT_LOCK_GUARD(hold, list.listLock);
    LONG left;
    {
        // This scope ends before the delete below, because the destructor takes the cross-process
        // mutex ahead of fileLock.
        PLAT_LOCK_GUARD(fileHold, list.fileLock);
        left = refs_.fetch_sub(1) - 1;
    }
    if (left == 0) {
        // Under the list lock: nobody can find this copy while it is written
        // back, and a new request loads what was written.
        list.Forget(this);
        delete this;
    }
    return left;
}

// Makes this object a handle to the file's shared copy; owned copies and empty paths are refused.
// The result is also true for a substitute, so it does not prove that the file could be loaded.
bool CQZIniFile::Open(const char* path, const CSecurityAttributes* attributes)
{
    if (owned_ || path == nullptr || *path == '\0') {
        return false;
    }
    // The old copy goes first: if this was its last reference, its write-back is over before the
    // new file is looked up, which may be the same one.
    DropShared();
    filePath_ = ResolvedPath(path);
    canonical_ = sf::CanonicalPath(filePath_);
    CQZIniFilePtr copy = GetSharedIniFile(filePath_.c_str(), attributes);
    if (copy) {
        noWriteBack_ = copy->noWriteBack_;
        shared_ = copy.get();
        // The local pointer gives back its reference at the end of the scope, so the handle needs
        // one of its own.
        shared_->AddRef();
        return true;
    }
    // No copy: a substitute that goes to the file through the profile functions.
    auto* substitute = new (std::nothrow) CQZIniFile;
    if (substitute == nullptr) {
        return false;
    }
    substitute->owned_ = true;
    // No file content was read into this document, so writing it back would replace the file with
    // nothing from it.
    substitute->noWriteBack_ = true;
    substitute->filePath_ = filePath_;
    substitute->canonical_ = canonical_;
    substitute->profile_.SetPathOnly(filePath_);
    shared_ = substitute;
    noWriteBack_ = true;
    return true;
}

// ---- routed access ----

DWORD CQZIniFile::GetString(const char* section, const char* key, const char* def, char* buffer, DWORD size,
                            const char* file)
{
    // Route carries only a bool, so the real result leaves through the captured variable. The
    // other readers with a result variable work the same way.
    DWORD result = 0;
    Route(
        file,
        [&](ProfileIniDocument& doc) {
            result = doc.GetString(section, key, def, buffer, size);
            return true;
        },
        [&](const std::string& path) {
            result = GetPrivateProfileStringA(section, key, def, buffer, size, path.c_str());
            return true;
        });
    return result;
}

int CQZIniFile::GetInt(const char* section, const char* key, int def, const char* file)
{
    int result = def;
    Route(
        file,
        [&](ProfileIniDocument& doc) {
            result = doc.GetInt(section, key, def);
            return true;
        },
        [&](const std::string& path) {
            result = static_cast<int>(GetPrivateProfileIntA(section, key, def, path.c_str()));
            return true;
        });
    return result;
}

BOOL CQZIniFile::SetString(const char* section, const char* key, const char* value, const char* file)
{
    // A change to a document stays in memory until Save() or the last Release; without a document
    // it goes to the profile function for the file.
    return Route(
        file, [&](ProfileIniDocument& doc) { return doc.SetString(section, key, value); },
        [&](const std::string& path) {
            return WritePrivateProfileStringA(section, key, value, path.c_str()) != FALSE;
        });
}

DWORD CQZIniFile::GetSectionNames(char* buffer, DWORD size, const char* file)
{
    DWORD result = 0;
    Route(
        file,
        [&](ProfileIniDocument& doc) {
            result = doc.GetSectionNames(buffer, size);
            return true;
        },
        [&](const std::string& path) {
            result = GetPrivateProfileSectionNamesA(buffer, size, path.c_str());
            return true;
        });
    return result;
}

DWORD CQZIniFile::GetSection(const char* section, char* buffer, DWORD size, const char* file)
{
    if (buffer != nullptr && size > 0) {
        // Clears old text, so that a caller finds zeros behind the result. The buffer must really
        // hold size bytes.
        std::memset(buffer, 0, size);
    }
    DWORD result = 0;
    Route(
        file,
        [&](ProfileIniDocument& doc) {
            result = doc.GetSection(section, buffer, size);
            return true;
        },
        [&](const std::string& path) {
            result = GetPrivateProfileSectionA(section, buffer, size, path.c_str());
            return true;
        });
    return result;
}

bool CQZIniFile::WriteSection(const char* section, const char* list, const char* file)
{
    return Route(
        file, [&](ProfileIniDocument& doc) { return doc.WriteSection(section, list); },
        [&](const std::string& path) { return WritePrivateProfileSectionA(section, list, path.c_str()) != FALSE; });
}

std::vector<std::pair<std::string, std::string>> CQZIniFile::GetSectionEntries(const char* section,
                                                                               const char* file)
{
    std::vector<std::pair<std::string, std::string>> entries;
    Route(
        file,
        [&](ProfileIniDocument& doc) {
            entries = doc.GetSectionEntries(section);
            return true;
        },
        [&](const std::string& path) {
            // A temporary document reads the file for this one call. If it cannot be loaded, the
            // list stays empty and the request still counts as done.
            ProfileIniDocument reader;
            if (reader.Load(path.c_str())) {
                entries = reader.GetSectionEntries(section);
            }
            return true;
        });
    return entries;
}

bool CQZIniFile::FindValue(const char* section, const char* key, std::string& value, const char* file)
{
    return Route(
        file, [&](ProfileIniDocument& doc) { return doc.FindValue(section, key, value); },
        [&](const std::string& path) {
            if (section == nullptr || key == nullptr) {
                return false;
            }
            // The marker as default tells a missing key from an empty value. On a miss, value is
            // left holding the marker, so callers must go by the result.
            value = plat::ProfileGetString(path, section, key, kIniNoEntry);
            return value != kIniNoEntry;
        });
}

bool CQZIniFile::GetFirstKeyValue(const char* section, char* key, char* value, DWORD size)
{
    // Serves only this object's own file, and only from a loaded document; otherwise the answer is
    // false, as in GetNextKeyValue and IsModified.
    return Route(
        nullptr, [&](ProfileIniDocument& doc) { return doc.GetFirstKeyValue(section, key, value, size); },
        [](const std::string&) { return false; });
}

bool CQZIniFile::GetNextKeyValue(const char* section, char* key, char* value, DWORD size)
{
    return Route(
        nullptr, [&](ProfileIniDocument& doc) { return doc.GetNextKeyValue(section, key, value, size); },
        [](const std::string&) { return false; });
}

void CQZIniFile::VisitKeys(const std::function<void(const std::string& section, const std::string& key,
                                                    const std::string& value)>& visit) const
{
    const CQZIniFile* copy = owned_ ? this : shared_;
    if (copy == nullptr) {
        return;
    }
    // Held over the whole walk: other threads cannot change the document between two visits, and
    // they wait until the last visitor call has returned, so visitors should be quick.
    PLAT_LOCK_GUARD(hold, SharedIniList::Get().fileLock);
    for (const std::string& section : copy->profile_.SectionNames()) {
        for (const auto& [key, value] : copy->profile_.GetSectionEntries(section.c_str())) {
            visit(section, key, value);
        }
    }
}

bool CQZIniFile::IsModified()
{
    return Route(
        nullptr, [](ProfileIniDocument& doc) { return doc.IsModified(); }, [](const std::string&) { return false; });
}
