// 64-bit RIFF files: walking a list of 100,000 small chunks (header reads
// only) beside plain pread() of the same headers, and writing 100 MB of frame
// chunks beside plain write() of the same bytes.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/riff/riff64.h"

namespace {

// Times a chunk walk and a chunk write through the R64 calls, each beside a peer that issues plain
// file calls by hand. The walk file is built once, on the first request, and both walk benchmarks
// open it for reading. The write benchmarks open their files again in every iteration, so opening
// is part of their time. Paths come from ScratchPath, whose folder lasts until the process exits.
constexpr int kChunks = 100000;
constexpr int kFrames = 400;
constexpr size_t kFrameBytes = 250 * 1000;  // 400 frames: 100 MB

// The first call makes the folder and registers its removal; later calls just join a name to it.
// mkdtemp overwrites the X characters in place, so the pattern has to be a writable string. The
// path is on the heap and is not deleted, so it is still valid when the exit handler reads it.
std::string ScratchPath(const char* name) {
    static const std::string* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vidcraft-riff64-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        auto* path = new std::string(pattern);
        std::atexit([] { std::filesystem::remove_all(*folder); });
        return path;
    }();
    return *folder + "/" + name;
}

// A form holding one list of kChunks chunks of 8 to 40 data bytes.
const std::string& WalkFile() {
    // Runs once per process. f is destroyed before the path is handed out, so the benchmarks open
    // the finished file anew.
    static const std::string path = [] {
        const std::string p = ScratchPath("walk.qzv");
        plat::File f = plat::File::Open(p, plat::kReadWrite | plat::kCreate);
        plat::R64ListChunk* form = nullptr;
        plat::R64ListChunk* list = nullptr;
        plat::R64ChunkRef* chunk = nullptr;
        plat::R64CreateList(&f, &form, plat::kR64Form, "QZJVID64");
        plat::R64CreateList(&f, &list, plat::kR64List64, "QZJVFR64");
        char data[40] = {};
        for (int i = 0; i < kChunks; ++i) {
            plat::R64CreateChunk(&f, &chunk, "QZFRAME");
            // The length cycles from 8 to 40 and so fits data: i = 32 gives 40, i = 33 gives 8
            // again. The minimum of 8 matters to the plain walk, which reads 24 bytes at each
            // 16-byte chunk header and would take a smaller last chunk for the end of the file.
            f.Write(data, 8 + i % 33);
            plat::R64AscendChunk(&f, chunk);
        }
        // The list lies inside the form, so it is ascended first.
        plat::R64AscendList(&f, list);
        plat::R64AscendList(&f, form);
        plat::R64FreeChunk(&form);
        plat::R64FreeChunk(&list);
        plat::R64FreeChunk(&chunk);
        return p;
    }();
    return path;
}

void BM_Riff64Walk100kChunks(benchmark::State& state) {
    plat::File f = plat::File::Open(WalkFile(), plat::kRead);
    for (auto _ : state) {
        plat::R64ListChunk* form = plat::R64OpenForm(&f, "QZJVID64");
        plat::R64ListChunk* list = plat::R64FindList64(&f, form, "QZJVFR64");
        plat::R64ListChunk child{};
        int n = 0;
        while (plat::R64Descend(&f, &child, list)) ++n;
        // A walk that stopped early would look fast, so a wrong count is reported as an error.
        if (n != kChunks) state.SkipWithError("walk ended early");
        plat::R64FreeChunk(&form);
        plat::R64FreeChunk(&list);
    }
    state.SetItemsProcessed(state.iterations() * kChunks);
}

void BM_PlainPreadSameHeaders(benchmark::State& state) {
    plat::File f = plat::File::Open(WalkFile(), plat::kRead);
    for (auto _ : state) {
        // The first chunk lies behind two headers of 24 bytes, the form's and the list's.
        uint64_t at = 48;
        unsigned char header[24];
        int n = 0;
        // A short read ends the loop. The step is the 16-byte header plus the size held in its
        // bytes 8 to 15, so a size of 8 at offset 48 leads to 72. pread takes its own offset, so
        // the seek and the size query add cost without steering the walk.
        while (::pread(f.Fd(), header, sizeof header, static_cast<off_t>(at)) == static_cast<ssize_t>(sizeof header)) {
            uint64_t size = 0;
            std::memcpy(&size, header + 8, 8);
            ::lseek(f.Fd(), static_cast<off_t>(at + 16), SEEK_SET);
            (void)f.Size();
            at += 16 + size;
            ++n;
        }
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * kChunks);
}

void BM_Riff64Write100MB(benchmark::State& state) {
    const std::vector<char> frame(kFrameBytes, 'x');
    const std::string path = ScratchPath("write.qzv");
    for (auto _ : state) {
        plat::File f = plat::File::Open(path, plat::kReadWrite | plat::kCreate);
        plat::R64ListChunk* form = nullptr;
        plat::R64ChunkRef* chunk = nullptr;
        plat::R64CreateList(&f, &form, plat::kR64Form, "QZJVID64");
        // The frames sit directly in the form here, with no list between. One chunk pointer serves
        // all rounds and is freed once after them.
        for (int i = 0; i < kFrames; ++i) {
            plat::R64CreateChunk(&f, &chunk, "QZFRAME");
            f.Write(frame.data(), static_cast<int64_t>(frame.size()));
            plat::R64AscendChunk(&f, chunk);
        }
        plat::R64AscendList(&f, form);
        plat::R64FreeChunk(&form);
        plat::R64FreeChunk(&chunk);
    }
    state.SetBytesProcessed(state.iterations() * kFrames * static_cast<int64_t>(kFrameBytes));
}

void BM_PlainWriteSameBytes(benchmark::State& state) {
    const std::vector<char> frame(kFrameBytes, 'x');
    const std::string path = ScratchPath("plain.bin");
    char header[24] = {};
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        if (::write(fd, header, 24) != 24) state.SkipWithError("write failed");
        // Each round notes where its header goes, writes header and frame, then writes the header
        // again at the noted offset. pwrite leaves the file position alone, so the next chunk
        // follows the frame: the first is at 24, the second at 24 + 16 + 250,000 = 250,040.
        for (int i = 0; i < kFrames; ++i) {
            const off_t at = ::lseek(fd, 0, SEEK_CUR);
            if (::write(fd, header, 16) != 16 || ::write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size()) ||
                ::pwrite(fd, header, 16, at) != 16)
                state.SkipWithError("write failed");
        }
        ::pwrite(fd, header, 24, 0);
        ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * kFrames * static_cast<int64_t>(kFrameBytes));
}

BENCHMARK(BM_Riff64Walk100kChunks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPreadSameHeaders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Riff64Write100MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace
