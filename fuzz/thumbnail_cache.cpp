// The thumbnail side-cache file: a damaged or hostile cache file beside a
// media file is opened, its entry and objects read and written, its entries
// enumerated, one deleted and the folder purged.

#include <unistd.h>

#include "fuzz/fuzz_target.h"
#include "model/thumbnails/thumbnails_cache_file.h"

namespace fuzz_thumbnail_cache {

namespace {

const char* kCacheName = "qzfilerelatedcache.qzc2";

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string media = fuzz::TempFolder() + "/m.bmp";
    fuzz::WriteTempFile(kCacheName, data, size);
    {
        CFileRelatedCacheObject cache;
        if (cache.SetFile(media.c_str()) == 1) {
            char buffer[64];
            for (int32_t id = 0; id < 4; ++id) {
                const int32_t length = cache.GetObjectSize(id);
                (void)length;
                (void)cache.ReadObject(id, buffer, sizeof buffer, 0);
                (void)cache.ReadObject(id, buffer, 8, 5);
            }
            (void)cache.DeadBytes();
            std::string key;
            for (int more = cache.FindFirstEntry(fuzz::TempFolder().c_str(), nullptr, &key), n = 0;
                 more && n < 64; more = cache.FindNextEntry(&key), ++n)
                (void)cache.GetObjectSize(1);
            (void)cache.WriteObject(1, "again", 5, 0, 5);
            (void)cache.ReadObject(1, buffer, 5, 0);
            (void)cache.DeleteEntry(media.c_str());
            (void)cache.PurgeFolder(fuzz::TempFolder().c_str());
        }
    }
    unlink((fuzz::TempFolder() + "/" + kCacheName).c_str());
    return 0;
}

// A cache file written by the cache: two entries, one with two objects.
static std::vector<std::string> FuzzSeeds() {
    const std::string path = fuzz::TempFolder() + "/" + kCacheName;
    unlink(path.c_str());
    {
        CFileRelatedCacheObject cache;
        if (cache.SetFile((fuzz::TempFolder() + "/m.bmp").c_str()) == 1) {
            cache.WriteObject(1, "hello", 5, 0, 5);
            cache.WriteObject(2, "thumbnail bytes", 15, 0, 15);
        }
        if (cache.SetFile((fuzz::TempFolder() + "/other.jpg").c_str()) == 1) cache.WriteObject(1, "x", 1, 0, 1);
    }
    std::string seed = fuzz::ReadWholeFile(path);
    unlink(path.c_str());
    return {seed};
}

}  // namespace fuzz_thumbnail_cache

VIDCRAFT_FUZZ_TARGET(thumbnail_cache)
