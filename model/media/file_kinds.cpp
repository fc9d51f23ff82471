// The file kind cache and CFileType.

#include "model/media/file_kinds.h"

#include <sys/stat.h>

#include <mutex>
#include <string>

#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "model/media/file_kinds_services.h"

namespace {

// The state of a file that decides whether a cached answer still holds.
struct FileStamp {
    // Keeps a missing file distinct from an empty one, since both have size 0.
    bool exists = false;
    int64_t size = 0;
    int64_t mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const std::string& path) {
    FileStamp stamp;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return stamp;
    stamp.exists = true;
    stamp.size = st.st_size;
    // Seconds and nanoseconds are joined into one number, so 5 s and 7 ns become 5000000007 and
    // two writes within the same second can still differ.
    stamp.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return stamp;
}

// Holds a single answer, so asking about two paths in turn queries the controller each time.
struct KindCache {
    std::string path;  // empty: nothing cached
    FileStamp stamp;
    int32_t kind = 0;
    GUID moduleId = GUID_NULL;
};

std::mutex g_kindCacheLock;  // guards g_kindCache
KindCache g_kindCache;

}  // namespace

int32_t GetFileKindInfoCached(const char* path, const char* /*file*/, long /*line*/, GUID* moduleId, uint32_t flags) {
    if (path == nullptr || path[0] == '\0') return kFileKindNotAsked;
    const std::string name = path;
    // Taken before the controller is asked: if the file changes during the query, the stored stamp
    // is already out of date and the next call asks again.
    const FileStamp stamp = StampOf(name);
    std::unique_lock<std::mutex> hold(g_kindCacheLock);
    // An answer of "missing" is not reused, so such a path is asked about again on each call.
    const bool fresh = (flags & kFileKindForce) == 0 && !g_kindCache.path.empty() && g_kindCache.path == name &&
                       g_kindCache.kind != kFileKindMissing && g_kindCache.stamp == stamp;
    if (!fresh) {
        // The controller may be slow: ask it without holding the cache.
        hold.unlock();
        GUID module = GUID_NULL;
        const int32_t kind = FileKindServices().QueryFileKind(name, &module, flags);
        hold.lock();
        g_kindCache.path = name;
        g_kindCache.stamp = stamp;
        g_kindCache.kind = kind;
        g_kindCache.moduleId = module;
    }
    // The lock is held here on both routes, so the kind and the module id are read as a pair from
    // the same answer.
    const int32_t kind = g_kindCache.kind;
    if (kind > 0 && moduleId != nullptr) *moduleId = g_kindCache.moduleId;
    return kind;
}

int32_t GetFileKindInfo(const char* path, const char* file, long line, GUID* moduleId) {
    return GetFileKindInfoCached(path, file, line, moduleId, 0);
}

int32_t GetFileKind(const char* path, const char* file, long line) {
    return GetFileKindInfoCached(path, file, line, nullptr, 0);
}

bool IsAudioFileKind(int32_t kind) {
    switch (kind) {
    case 40: case 43: case 48: case 49: case 50: case 105: case 117: case 124: case 125:
        return true;
    default:
        return false;
    }
}

bool IsPictureFileKind(int32_t kind) { return kind == kFileKindPicture; }
bool IsImportModuleFileKind(int32_t kind) { return kind == kFileKindImportModule; }

// ---------------------------------------------------------------------------

CFileType::CFileType(const char* path) {
    Init();
    GetFromFile(path, nullptr);
}

void CFileType::Init() {
    kind = kFileKindNotAsked;
    moduleId = GUID_NULL;
    surround = 0;
}

int CFileType::GetFromFile(const char* path, const uint32_t* loadFlags) {
    kind = GetFileKindInfo(path, __FILE__, __LINE__, &moduleId);
    // The loader's choice wins and the import mode is not asked: 0x20000 alone sets surround to 1,
    // while 0x10000 or both bits set it to 0.
    if (loadFlags != nullptr && (loadFlags[1] & 0x30000) != 0) {
        surround = (loadFlags[1] & 0x10000) != 0 ? 0 : 1;
        return 0;
    }
    if (kind <= 0) return 0;
    const int mode = FileKindServices().GetImportInfoMode(path, false);
    // Modes 1 and 2 leave surround as it was; call Init first when the record is used for another
    // file.
    if (mode >= 3) {
        surround = 1;
    } else if (mode == 0) {
        TraceLevel(5,
                   "%s(%ld) CFileType::GetFromFile WARNING: can't GetIFIMode in order to decide if \"%s\" is a "
                   "surrround file or not\n",
                   __FILE__, static_cast<long>(__LINE__), GetFileNameOfPath(path).c_str());
    }
    return 0;
}

int32_t CFileType::Requery(const char* path, GUID* moduleOut) {
    GUID module = GUID_NULL;
    const int32_t result = GetFileKindInfoCached(path, __FILE__, __LINE__, &module, kFileKindForce);
    // Only 0 keeps the old record. A negative result such as kFileKindMissing does replace kind,
    // and the id handed on is then GUID_NULL, because the cache fills it only for positive kinds.
    if (result == 0) return 0;
    kind = result;
    if (moduleOut != nullptr)
        *moduleOut = module;
    else
        moduleId = module;
    // This can only raise the surround mark; a lower mode does not clear one set earlier.
    if (result > 0 && FileKindServices().GetImportInfoMode(path, true) > 2) surround = 1;
    return result;
}
