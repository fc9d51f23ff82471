// Thumbnails: scaling a picture into the cache size, looking a thumbnail up
// in a folder's side cache that holds many entries, and the whole picture
// path with the cache on (the cached answer) and off (loading every time).
// The shared cache file: a lookup and batched stores beside the plain
// file calls they stand for, and two processes storing at once.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/thumbnails/thumbnails.h"
#include "model/thumbnails/thumbnails_cache.h"
#include "model/thumbnails/thumbnails_cache_file.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "model/thumbnails/thumbnails_locked_file.h"
#include "model/thumbnails/thumbnails_picture.h"
#include "platform/fs/named_mutex.h"

namespace {

// Each benchmark here does its setup outside the timed loop, except the two-process one, which
// times all of it. A Folder gives each run that touches files an empty directory, so no cache
// entries carry over from an earlier run. FillCache puts the same 1000 keys into a shared cache
// file, and the two plain-call baselines let it write that file, close the cache and then work on
// the file directly. The picture benchmark installs a pointer to its local Settings for the whole
// process, so it has to take it back before returning.
class Settings : public IThumbnailServices {
public:
    ThumbnailCacheSettings settings;
    ThumbnailCacheSettings CacheSettings() override { return settings; }
};

// Owns one directory for the length of a benchmark. The path ends in a slash, so callers append
// bare file names. Objects that keep files open inside it are declared after it and are therefore
// destroyed before the directory is removed.
struct Folder {
    Folder() {
        // mkdtemp writes the chosen name over the six X characters, so the template must be a
        // writable string of its own.
        std::string templ = (std::filesystem::temp_directory_path() / "thumb-bench-XXXXXX").string();
        if (mkdtemp(templ.data()) != nullptr) path = templ + "/";
    }
    ~Folder() {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

// Returns a 24-bit DIB that the caller frees with FreeThumbnail, passing the size stored here.
void* Picture(int w, int h, int64_t* size) {
    void* dib = CreatePackedDIB(w, h, 24, kThumbnailMemType, size);
    uint8_t* p = DibPixels(dib);
    // The size includes the 40-byte header, so the fill stops 40 bytes short of it. The pattern
    // wraps at a byte: i = 37 gives 259, stored as 3.
    for (int64_t i = 0; i < *size - 40; ++i) p[i] = static_cast<uint8_t>(i * 7);
    return dib;
}

void WriteJpeg(const std::string& path, int w, int h) {
    int64_t size = 0;
    void* dib = Picture(w, h, &size);
    std::vector<uint8_t> jpeg;
    PackedDibToJpeg(dib, size, 85, jpeg);
    FreeThumbnail(dib, size);
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // function returns.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                                static_cast<std::streamsize>(jpeg.size()));
}

void BM_StretchIntoThumbnail(benchmark::State& state) {
    int64_t srcSize = 0, dstSize = 0;
    // Multiplying before dividing keeps the 4:3 shape exact: 800 gives 600 rows and 4000 gives
    // 3000.
    void* src = Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)) * 3 / 4, &srcSize);
    // The target stays at 160 × 120 for both arguments, so only the source size changes between
    // runs.
    void* dst = CreateFilledPackedDIB(160, 120, 24, kThumbnailMemType, 0, &dstSize);
    const auto* h = static_cast<const BitmapInfoHeader*>(src);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            StretchCopyDIBRect(src, srcSize, {0, 0, h->biWidth, h->biHeight}, dst, dstSize, {0, 0, 160, 120}));
    }
    FreeThumbnail(src, srcSize);
    FreeThumbnail(dst, dstSize);
}
BENCHMARK(BM_StretchIntoThumbnail)->Arg(800)->Arg(4000)->Unit(benchmark::kMillisecond);

// One lookup among n entries of a folder's cache file, as a second process sees it.
void BM_CachedThumbnailAmongEntries(benchmark::State& state) {
    Folder folder;
    ThumbnailCacheSettings s;
    s.format = kThumbnailFormatRaw;
    s.size = 48;
    int64_t size = 0;
    void* thumb = Picture(48, 36, &size);
    {
        // The writer lives in its own block and is gone before the reader is created, so the
        // reader has to get its entries from the file.
        CFileRelatedCacheObject writer;
        for (int i = 0; i < state.range(0); ++i) {
            const std::string media = folder.path + "clip" + std::to_string(i) + ".jpg";
            // The media file holds just its number as text. It is never decoded here, because the
            // thumbnail is handed over ready-made.
            std::ofstream(media) << i;
            CQzStretchedExtendedThumbnailInfoObject entry(&writer, s);
            entry.SetFile(media.c_str());
            entry.StoreThumbnail(thumb, size);
        }
    }
    FreeThumbnail(thumb, size);
    CFileRelatedCacheObject reader;
    // Picks the middle entry: clip5 of 10, clip500 of 1000.
    const std::string media = folder.path + "clip" + std::to_string(state.range(0) / 2) + ".jpg";
    for (auto _ : state) {
        // A new entry object each time puts its construction, SetFile and the validity check into
        // the measured time, while the reader is kept.
        CQzStretchedExtendedThumbnailInfoObject entry(&reader, s);
        entry.SetFile(media.c_str());
        int64_t got = 0;
        void* dib = entry.IsCachedThumbnailValid() ? entry.ReadCachedThumbnail(&got) : nullptr;
        if (dib == nullptr) state.SkipWithError("no cached thumbnail");
        FreeThumbnail(dib, got);
    }
}
BENCHMARK(BM_CachedThumbnailAmongEntries)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_PictureThumbnail(benchmark::State& state) {
    Folder folder;
    Settings services;
    services.settings.enabled = state.range(0) != 0;
    SetThumbnailServices(&services);
    const std::string path = folder.path + "photo.jpg";
    WriteJpeg(path, 1600, 1200);
    for (auto _ : state) {
        int64_t size = 0;
        void* dib = GetPictureThumbnail(path.c_str(), &size, true);
        benchmark::DoNotOptimize(dib);
        FreeThumbnail(dib, size);
    }
    // Runs while the services are still installed and the folder still exists. The pointer is
    // cleared next, since it refers to a local object.
    ExitThumbnailCache();
    SetThumbnailServices(nullptr);
}
BENCHMARK(BM_PictureThumbnail)->ArgName("cache")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

constexpr int kCacheKeys = 1000;
constexpr int kObjectBytes = 1024;

// FillCache and the lookup must build the same names to meet on a key. No file is created under
// these names.
std::string KeyPath(const Folder& folder, int i) { return folder.path + "clip" + std::to_string(i) + ".jpg"; }

// Stores one object per key, each filled with the mark, in a single batch. A second call with the
// same folder overwrites the entries of the first.
void FillCache(const Folder& folder, CFileRelatedCacheObject& cache, char mark) {
    const std::vector<char> data(kObjectBytes, mark);
    cache.BeginBatch();
    for (int i = 0; i < kCacheKeys; ++i) {
        cache.SetFile(KeyPath(folder, i).c_str());
        cache.WriteObject(1, data.data(), kObjectBytes, 0, kObjectBytes);
    }
    cache.EndBatch();
}

// One lookup and read of 64 bytes under one lock period, the file unchanged.
void BM_CacheFileLookup(benchmark::State& state) {
    Folder folder;
    CFileRelatedCacheObject cache;
    FillCache(folder, cache, 'a');
    char buffer[64];
    int i = 0;
    for (auto _ : state) {
        cache.BeginBatch();
        cache.SetFile(KeyPath(folder, i).c_str());
        if (cache.ReadObject(1, buffer, sizeof buffer, 0) != 1) state.SkipWithError("no entry");
        cache.EndBatch();
        // Walks through all keys in turn and goes from 999 back to 0, so no single entry is read
        // repeatedly.
        i = (i + 1) % kCacheKeys;
    }
}
BENCHMARK(BM_CacheFileLookup)->Unit(benchmark::kMicrosecond);

// What it stands for: the mutex and the range lock taken and given back
// around one pread of the same bytes.
void BM_CacheFilePreadWithLocks(benchmark::State& state) {
    Folder folder;
    {
        CFileRelatedCacheObject cache;
        FillCache(folder, cache, 'a');
    }
    const std::string path = folder.path + "qzfilerelatedcache.qzc2";
    const int fd = ::open(path.c_str(), O_RDWR);
    // The name comes from the cache's own function, so this is the mutex the cache uses for that
    // path.
    plat::NamedMutex mutex(CLockedWriteThroughCacheFile::MutexName(path));
    char buffer[64];
    // Open file description locks require l_pid to be 0, which the empty initialiser provides.
    // With l_start also 0, the range covers the first 2 GiB.
    struct flock fl {};
    fl.l_whence = SEEK_SET;
    fl.l_len = 0x80000000LL;
    int i = 0;
    for (auto _ : state) {
        mutex.Lock();
        fl.l_type = F_RDLCK;
        ::fcntl(fd, F_OFD_SETLK, &fl);
        // The offset steps by 1304 bytes per key: key 0 reads at 296, key 1 at 1600. The modulo
        // keeps it at or below 1302992 however many iterations run.
        benchmark::DoNotOptimize(::pread(fd, buffer, sizeof buffer, 16 + (i % kCacheKeys) * 1304 + 280));
        fl.l_type = F_UNLCK;
        ::fcntl(fd, F_OFD_SETLK, &fl);
        mutex.Unlock();
        ++i;
    }
    ::close(fd);
}
BENCHMARK(BM_CacheFilePreadWithLocks)->Unit(benchmark::kMicrosecond);

// 1000 stores of 1 KB into existing entries, in one batch.
void BM_CacheFileBatchedStores(benchmark::State& state) {
    Folder folder;
    CFileRelatedCacheObject cache;
    FillCache(folder, cache, 'a');
    // The setup wrote 'a', and the mark then runs from 'b' to 'z' and starts over at 'b', so two
    // passes in a row never store the same bytes.
    char mark = 'b';
    for (auto _ : state) {
        FillCache(folder, cache, mark);
        mark = mark == 'z' ? 'b' : static_cast<char>(mark + 1);
    }
}
BENCHMARK(BM_CacheFileBatchedStores)->Unit(benchmark::kMillisecond);

// What it stands for: one pwrite of the file's bytes and one fdatasync.
void BM_CacheFilePwriteAndSync(benchmark::State& state) {
    Folder folder;
    {
        CFileRelatedCacheObject cache;
        FillCache(folder, cache, 'a');
    }
    const std::string path = folder.path + "qzfilerelatedcache.qzc2";
    const int fd = ::open(path.c_str(), O_RDWR);
    // The buffer is as long as the file, so each pwrite at offset 0 replaces the contents without
    // changing the length. After that the file no longer holds cache entries.
    std::vector<char> bytes(static_cast<size_t>(::lseek(fd, 0, SEEK_END)), 'b');
    for (auto _ : state) {
        benchmark::DoNotOptimize(::pwrite(fd, bytes.data(), bytes.size(), 0));
        ::fdatasync(fd);
    }
    ::close(fd);
}
BENCHMARK(BM_CacheFilePwriteAndSync)->Unit(benchmark::kMillisecond);

// Two processes each storing 1000 new entries one by one into one file.
void BM_CacheFileTwoProcessesStoring(benchmark::State& state) {
    for (auto _ : state) {
        Folder folder;
        // Each process builds its own cache object after the fork, so they share only the file.
        // The prefixes keep their keys apart.
        auto store = [&](const char* prefix) {
            CFileRelatedCacheObject cache;
            const std::vector<char> data(256, 'x');
            for (int i = 0; i < kCacheKeys; ++i) {
                cache.SetFile((folder.path + prefix + std::to_string(i)).c_str());
                cache.WriteObject(1, data.data(), 256, 0, 256);
            }
        };
        const pid_t child = ::fork();
        if (child == 0) {
            store("child");
            // _exit skips the destructors, so the child does not remove the folder the parent is
            // still using. Its cache object was already destroyed when store returned.
            _exit(0);
        }
        store("parent");
        int status = 0;
        ::waitpid(child, &status, 0);
    }
}
BENCHMARK(BM_CacheFileTwoProcessesStoring)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
