// RIFF writing and reading of a 100 MB "data" chunk through the multimedia
// file layer, next to plain write()/read() of the same bytes.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/riff/mmio.h"

namespace {

constexpr int64_t kDataBytes = 100 * 1000 * 1000;

// One scratch folder for the whole run, removed at exit. It lives on the heap
// so that it outlasts the static destructors that run before the exit handler.
const std::string& Folder() {
    static const std::string* folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vidcraft-riff-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        auto* path = new std::string(pattern);
        std::atexit([] { std::filesystem::remove_all(Folder()); });
        return path;
    }();
    return *folder;
}

const std::vector<char>& Samples() {
    static const std::vector<char> samples = [] {
        std::vector<char> s(1 << 20);
        for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(i * 31);
        return s;
    }();
    return samples;
}

// The plain runs lay the bytes out as the RIFF file does: a 44-byte header
// and the samples behind it, so both move the same bytes to the same offsets.
constexpr int64_t kHeaderBytes = 44;

void WritePlain(const std::string& path, int64_t piece) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const char header[kHeaderBytes] = {};
    if (::write(fd, header, kHeaderBytes) != kHeaderBytes) std::abort();
    const auto& s = Samples();
    for (int64_t done = 0; done < kDataBytes; done += piece) {
        const int64_t n = std::min(piece, kDataBytes - done);
        if (::write(fd, s.data() + done % (int64_t(s.size()) - piece + 1),
                    static_cast<size_t>(n)) != n)
            std::abort();
    }
    ::close(fd);
}

void WriteRiff(const std::string& path, int64_t piece) {
    HMMIO h = mmioOpen(path.c_str(), MMIO_CREATE | MMIO_WRITE);
    MMCKINFO riff, fmt, data;
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    mmioCreateChunk(h, &riff, MMIO_CREATERIFF);
    fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
    mmioCreateChunk(h, &fmt, 0);
    const unsigned char format[16] = {1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0};
    mmioWrite(h, format, 16);
    mmioAscend(h, &fmt, 0);
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    mmioCreateChunk(h, &data, 0);
    const auto& s = Samples();
    for (int64_t done = 0; done < kDataBytes; done += piece) {
        const int64_t n = std::min(piece, kDataBytes - done);
        if (mmioWrite(h, s.data() + done % (int64_t(s.size()) - piece + 1), static_cast<LONG>(n)) !=
            n)
            std::abort();
    }
    if (mmioAscend(h, &data, 0) || mmioAscend(h, &riff, 0) || mmioClose(h)) std::abort();
}

// Each run writes a new file; removing the last one is not timed.
void BM_PlainWrite(benchmark::State& state) {
    const std::string path = Folder() + "/plain.raw";
    for (auto _ : state) {
        state.PauseTiming();
        ::unlink(path.c_str());
        state.ResumeTiming();
        WritePlain(path, state.range(0));
    }
    state.SetBytesProcessed(state.iterations() * kDataBytes);
}

void BM_RiffWrite(benchmark::State& state) {
    const std::string path = Folder() + "/riff.wav";
    for (auto _ : state) {
        state.PauseTiming();
        ::unlink(path.c_str());
        state.ResumeTiming();
        WriteRiff(path, state.range(0));
    }
    state.SetBytesProcessed(state.iterations() * kDataBytes);
}

void BM_PlainRead(benchmark::State& state) {
    const std::string path = Folder() + "/plain-read.raw";
    WritePlain(path, 1 << 20);
    std::vector<char> buffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        char header[kHeaderBytes];
        if (::read(fd, header, kHeaderBytes) != kHeaderBytes) std::abort();
        int64_t total = 0;
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) total += n;
        ::close(fd);
        if (total != kDataBytes) std::abort();
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * kDataBytes);
}

void BM_RiffRead(benchmark::State& state) {
    const std::string path = Folder() + "/riff-read.wav";
    WriteRiff(path, 1 << 20);
    std::vector<char> buffer(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        HMMIO h = mmioOpen(path.c_str(), MMIO_READ);
        MMCKINFO riff, data;
        riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
        data.ckid = mmioFOURCC('d', 'a', 't', 'a');
        if (mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF) ||
            mmioDescend(h, &data, &riff, MMIO_FINDCHUNK))
            std::abort();
        int64_t left = data.cksize;
        while (left > 0) {
            const LONG n = mmioRead(h, buffer.data(),
                                    static_cast<LONG>(std::min<int64_t>(left, buffer.size())));
            if (n <= 0) std::abort();
            left -= n;
        }
        mmioClose(h);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * kDataBytes);
}

// Piece sizes: the small records project writers emit, a sample block, and
// pieces large enough to bypass the buffer.
#define PIECES \
    ->Arg(256)->Arg(4096)->Arg(65536)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_PlainWrite) PIECES;
BENCHMARK(BM_RiffWrite) PIECES;
BENCHMARK(BM_PlainRead) PIECES;
BENCHMARK(BM_RiffRead) PIECES;

}  // namespace
