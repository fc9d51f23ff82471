// Packed bitmap fills and copies on a 1920 x 1080 RGB24 picture against
// memset/memcpy of the same bytes, and the import table's module search
// against one open, 64-byte read and close per file.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/video/import_table/file_import_controller.h"
#include "model/thumbnails/thumbnails_dib.h"

namespace {
// Measures the bitmap routines and the import module search, each beside a plain memory or file
// operation doing comparable work. The bitmap cases draw on Picture, which owns one packed bitmap,
// and report bytes per second; the file cases share the folder built by MixedFiles and report
// files per second. Setup happens before each timed loop and cleanup in the destructors, so
// neither enters the figures.
constexpr int kW = 1920, kH = 1080;

// Owns the block and frees it with the size and memory type it was created with. size must stay
// declared before block: the creation call writes to it, and a later initializer would set it back
// to 0. A copy would free the same block twice, so pass it by reference.
struct Picture {
    int64_t size = 0;
    void* block = CreatePackedDIBOfFormat(kW, kH, 24, kBiRgb, kThumbnailMemType, &size);
    ~Picture() { FreePackedDIB(block, size, kThumbnailMemType); }
    BitmapInfoHeader* header() const { return static_cast<BitmapInfoHeader*>(block); }
    uint8_t* bits() const { return DibPixels(block); }
    // Bytes of pixels without the header, 1920 * 3 * 1080 = 6,220,800 here. Uncompressed bitmaps
    // may legally carry 0 in this field, so the rates and the plain memory calls depend on the
    // creator filling it in.
    int64_t image() const { return header()->biSizeImage; }
};

void BM_FillDIBRectWithRGB(benchmark::State& state) {
    Picture p;
    for (auto _ : state) FillDIBRectWithRGB(p.header(), p.bits(), 0x00123456, nullptr);
    state.SetBytesProcessed(state.iterations() * p.image());
}
void BM_ClearDIBRect(benchmark::State& state) {
    Picture p;
    for (auto _ : state) ClearDIBRect(p.header(), p.bits(), nullptr);
    state.SetBytesProcessed(state.iterations() * p.image());
}
void BM_Memset(benchmark::State& state) {
    Picture p;
    for (auto _ : state) {
        std::memset(p.bits(), 0, static_cast<size_t>(p.image()));
        // Makes the compiler treat the written memory as read, so that it cannot drop a memset
        // whose result nobody uses.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * p.image());
}
void BM_CopyDIBRectFullWidth(benchmark::State& state) {
    Picture a, b;
    for (auto _ : state) CopyDIBRect(b.header(), b.bits(), 0, 0, a.header(), a.bits(), DibRect{0, 0, kW, kH});
    state.SetBytesProcessed(state.iterations() * a.image());
}
void BM_CopyDIBRect1000Columns(benchmark::State& state) {
    Picture a, b;
    for (auto _ : state) CopyDIBRect(b.header(), b.bits(), 0, 0, a.header(), a.bits(), DibRect{0, 0, 1000, kH});
    // 1000 columns of 3 bytes make 3000 bytes a row, or 3,240,000 a pass; counting the whole image
    // would overstate the rate.
    state.SetBytesProcessed(state.iterations() * 3000 * kH);
}
void BM_MemcpyRows1000Columns(benchmark::State& state) {
    Picture a, b;
    const int64_t stride = DibRowBytes(kW, 24);
    for (auto _ : state) {
        // The stride steps over whole rows while only their first 3000 bytes are copied, so one
        // memcpy for the block would not do the same work.
        for (int y = 0; y < kH; ++y) std::memcpy(b.bits() + y * stride, a.bits() + y * stride, 3000);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 3000 * kH);
}
void BM_CopyPackedDIB(benchmark::State& state) {
    Picture a, b;
    for (auto _ : state) CopyPackedDIB(b.header(), b.bits(), a.header(), a.bits());
    state.SetBytesProcessed(state.iterations() * a.image());
}
void BM_Memcpy(benchmark::State& state) {
    Picture a, b;
    for (auto _ : state) {
        std::memcpy(b.bits(), a.bits(), static_cast<size_t>(a.image()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * a.image());
}

// Copies of pictures that are not in the processor's caches: eight pairs
// (100 MB) taken in turn, as frames of a playing video are.
void BM_CopyPackedDIBUncached(benchmark::State& state) {
    // Sized once and never grown: growing would copy the elements, and each copy's destructor
    // would free a block still in use.
    std::vector<Picture> a(8), b(8);
    size_t i = 0;
    for (auto _ : state) {
        CopyPackedDIB(b[i].header(), b[i].bits(), a[i].header(), a[i].bits());
        // After pair 7 comes pair 0, so about 87 MB of other pictures pass through before a pair
        // is used again.
        i = (i + 1) % a.size();
    }
    state.SetBytesProcessed(state.iterations() * a[0].image());
}
void BM_MemcpyUncached(benchmark::State& state) {
    std::vector<Picture> a(8), b(8);
    size_t i = 0;
    for (auto _ : state) {
        std::memcpy(b[i].bits(), a[i].bits(), static_cast<size_t>(a[i].image()));
        benchmark::ClobberMemory();
        i = (i + 1) % a.size();
    }
    state.SetBytesProcessed(state.iterations() * a[0].image());
}

// 1,000 files of mixed kinds in a temporary folder.
struct MixedFiles {
    MixedFiles() {
        std::string templ = (std::filesystem::temp_directory_path() / "import-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs the writable buffer. On failure folder
        // and paths stay empty.
        if (mkdtemp(templ.data()) == nullptr) return;
        folder = templ;
        // The .wav and .mpg heads contain zero bytes, hence the explicit lengths 16 and 4. Without
        // its length the .mpg head would end at its first byte and be empty.
        const std::pair<const char*, std::string> kinds[] = {
            {".wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16)}, {".mid", "MThd\0\0\0\x06"},
            {".jpg", "\xFF\xD8\xFF\xE0"}, {".png", "\x89PNG\r\n\x1a\n"}, {".txt", "plain"},
            {"", "noext"}, {".mpg", std::string("\0\0\1\xBA", 4)}, {".t3d", "x"}};
        for (int i = 0; i < 1000; ++i) {
            // Eight kinds over 1000 files give 125 of each, interleaved: f0.wav, f1.mid, up to
            // f7.t3d, then f8.wav.
            const auto& [ext, bytes] = kinds[i % std::size(kinds)];
            paths.push_back(folder + "/f" + std::to_string(i) + ext);
            // The 64 bytes of filler let a 64-byte read be satisfied in full even for the shortest
            // head. The temporary stream closes at the end of the statement, so the file is
            // written before timing starts.
            std::ofstream(paths.back(), std::ios::binary) << bytes << std::string(64, 'x');
        }
    }
    ~MixedFiles() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string folder;
    std::vector<std::string> paths;
};

void BM_FindImportModule(benchmark::State& state) {
    MixedFiles files;
    // One controller serves all passes, so anything it keeps from one pass can shorten the next.
    FileImportController controller;
    controller.Init();
    for (auto _ : state)
        for (const std::string& path : files.paths)
            benchmark::DoNotOptimize(controller.FindImportModule(path, nullptr, 0));
    state.SetItemsProcessed(state.iterations() * 1000);
}
// The same with every file's time changed before each pass, so that no
// answer kept from an earlier pass is used.
void BM_FindImportModuleChangedFiles(benchmark::State& state) {
    MixedFiles files;
    FileImportController controller;
    controller.Init();
    int64_t second = 1'000'000'000;
    for (auto _ : state) {
        state.PauseTiming();
        // Braced initializers run left to right, so access and modification time get the same new
        // second, 1,000,000,001 in the first pass. It rises with each pass and so never repeats
        // within a run.
        const timespec times[2] = {{++second, 0}, {second, 0}};
        for (const std::string& path : files.paths) ::utimensat(AT_FDCWD, path.c_str(), times, 0);
        state.ResumeTiming();
        for (const std::string& path : files.paths)
            benchmark::DoNotOptimize(controller.FindImportModule(path, nullptr, 0));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
void BM_OpenRead64Close(benchmark::State& state) {
    MixedFiles files;
    char head[64];
    for (auto _ : state)
        for (const std::string& path : files.paths) {
            const int fd = ::open(path.c_str(), O_RDONLY);
            benchmark::DoNotOptimize(::read(fd, head, 64));
            ::close(fd);
        }
    state.SetItemsProcessed(state.iterations() * 1000);
}
}  // namespace

// Benchmarks run in the order registered, which prints each routine near its plain counterpart;
// register a new one beside the case it is compared with.
BENCHMARK(BM_FillDIBRectWithRGB);
BENCHMARK(BM_ClearDIBRect);
BENCHMARK(BM_Memset);
BENCHMARK(BM_CopyDIBRectFullWidth);
BENCHMARK(BM_CopyPackedDIB);
BENCHMARK(BM_Memcpy);
BENCHMARK(BM_CopyPackedDIBUncached);
BENCHMARK(BM_MemcpyUncached);
BENCHMARK(BM_CopyDIBRect1000Columns);
BENCHMARK(BM_MemcpyRows1000Columns);
BENCHMARK(BM_FindImportModule);
BENCHMARK(BM_FindImportModuleChangedFiles);
BENCHMARK(BM_OpenRead64Close);
