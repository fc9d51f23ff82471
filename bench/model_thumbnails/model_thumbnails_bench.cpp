// Thumbnails: scaling a picture into the cache size, looking a thumbnail up
// in a folder's side cache that holds many entries, and the whole picture
// path with the cache on (the cached answer) and off (loading every time).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/thumbnails/thumbnails.h"
#include "model/thumbnails/thumbnails_cache.h"
#include "model/thumbnails/thumbnails_cache_file.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "model/thumbnails/thumbnails_picture.h"

namespace {

class Settings : public IThumbnailServices {
public:
    ThumbnailCacheSettings settings;
    ThumbnailCacheSettings CacheSettings() override { return settings; }
};

struct Folder {
    Folder() {
        std::string templ = (std::filesystem::temp_directory_path() / "thumb-bench-XXXXXX").string();
        if (mkdtemp(templ.data()) != nullptr) path = templ + "/";
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

void* Picture(int w, int h, int64_t* size) {
    void* dib = CreatePackedDIB(w, h, 24, kThumbnailMemType, size);
    uint8_t* p = DibPixels(dib);
    for (int64_t i = 0; i < *size - 40; ++i) p[i] = static_cast<uint8_t>(i * 7);
    return dib;
}

void WriteJpeg(const std::string& path, int w, int h) {
    int64_t size = 0;
    void* dib = Picture(w, h, &size);
    std::vector<uint8_t> jpeg;
    PackedDibToJpeg(dib, size, 85, jpeg);
    FreeThumbnail(dib, size);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                                static_cast<std::streamsize>(jpeg.size()));
}

void BM_StretchIntoThumbnail(benchmark::State& state) {
    int64_t srcSize = 0, dstSize = 0;
    void* src = Picture(static_cast<int>(state.range(0)), static_cast<int>(state.range(0)) * 3 / 4, &srcSize);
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
        CFileRelatedCacheObject writer;
        for (int i = 0; i < state.range(0); ++i) {
            const std::string media = folder.path + "clip" + std::to_string(i) + ".jpg";
            std::ofstream(media) << i;
            CQzStretchedExtendedThumbnailInfoObject entry(&writer, s);
            entry.SetFile(media.c_str());
            entry.StoreThumbnail(thumb, size);
        }
    }
    FreeThumbnail(thumb, size);
    CFileRelatedCacheObject reader;
    const std::string media = folder.path + "clip" + std::to_string(state.range(0) / 2) + ".jpg";
    for (auto _ : state) {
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
    ExitThumbnailCache();
    SetThumbnailServices(nullptr);
}
BENCHMARK(BM_PictureThumbnail)->ArgName("cache")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
