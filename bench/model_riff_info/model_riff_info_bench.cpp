// Writing and reading the chunks a project keeps beside its sound (loop, cue
// points, labels, INFO texts, tempo record, DSP markers) for 1k, 5k and 20k
// markers, against a plain write and read of the same bytes. Both sides must
// grow linearly; reading also makes every marker of the model.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "model/arrangement/project_info.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/riff_info/wave_extra_chunks.h"
#include "model/arrangement/sample_base.h"
#include "model/markers/cursor_entries.h"
#include "model/media/riff_info/wave_extra_chunks_read.h"
#include "platform/riff/mmio_file.h"

namespace {

// Puts the file on the memory-backed /dev/shm when that folder exists, so disk speed stays out of
// the timings. The process id keeps two running copies apart, but within one process every
// benchmark gets the same path, so each one writes the file anew before using it and unlinks it at
// the end.
std::string FilePath() {
    const std::string folder =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path().string();
    return folder + "/riffinfo-" + std::to_string(getpid()) + ".wav";
}

ProjektInfo* NewProject() {
    // The sample base is shared by all projects of the process: the first call creates it and
    // later calls reuse it.
    if (GetSampleBase() == nullptr && !CreateSampleBase()) return nullptr;
    ProjektParams p;
    p.Init();
    p.pp_FileName = "bench";
    return CreateProjekt(&p, 0);
}

ProjektInfo* ProjectWithMarkers(int64_t count) {
    ProjektInfo* pi = NewProject();
    if (pi == nullptr) return nullptr;
    // Leaves room behind the last marker: for 1000 markers the size is 100100 and the last one
    // sits at 99900.
    pi->pi_Size = static_cast<int32_t>(count * 100 + 100);
    for (int64_t i = 0; i < count; ++i) {
        const std::string name = "Marker " + std::to_string(i);
        const auto position = static_cast<int32_t>(i * 100);
        const CursorDescription d{position, position, 0x7FFF, -0x8000, name.c_str()};
        NewCursorEntry(pi, MARKER_GENERAL, &d, nullptr);
    }
    SetProjectInfoText(pi, INFO_NAME, "Benchmark");
    SetTempoInfoBPM(pi, 120.5, false);
    return pi;
}

bool WriteChunks(ProjektInfo* pi, const std::string& path) {
    return WriteExtraChunksFile(pi, path.c_str(), mmioFOURCC('W', 'A', 'V', 'E'));
}

std::string ReadAll(const std::string& path) {
    // The buffer must have its full length before read() fills it in place.
    std::string bytes(std::filesystem::file_size(path), '\0');
    const int fd = open(path.c_str(), O_RDONLY);
    const ssize_t got = read(fd, bytes.data(), bytes.size());
    close(fd);
    // A failed read returns -1, which would turn into a huge size if cast directly, so the result
    // becomes an empty string instead.
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return bytes;
}

void BM_WriteChunks(benchmark::State& state) {
    ProjektInfo* pi = ProjectWithMarkers(state.range(0));
    const std::string path = FilePath();
    for (auto _ : state)
        if (!WriteChunks(pi, path)) state.SkipWithError("write failed");
    state.SetComplexityN(state.range(0));
    DeleteProjekt(pi);
    unlink(path.c_str());
}

void BM_PlainWrite(benchmark::State& state) {
    ProjektInfo* pi = ProjectWithMarkers(state.range(0));
    const std::string path = FilePath();
    // One untimed write through the model produces the exact bytes for the loop, so both sides
    // store the same amount of data.
    WriteChunks(pi, path);
    const std::string bytes = ReadAll(path);
    DeleteProjekt(pi);
    for (auto _ : state) {
        // O_TRUNC makes every pass start from an empty file instead of overwriting the previous
        // contents.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(write(fd, bytes.data(), bytes.size()));
        close(fd);
    }
    state.SetComplexityN(state.range(0));
    unlink(path.c_str());
}

void BM_ReadChunks(benchmark::State& state) {
    ProjektInfo* source = ProjectWithMarkers(state.range(0));
    const std::string path = FilePath();
    WriteChunks(source, path);
    // From here on the markers exist only in the file, so whatever the loop finds in a project
    // came from reading.
    DeleteProjekt(source);
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass needs an empty project. In a reused one, markers from earlier passes could
        // satisfy the count check below even if the current read had failed.
        ProjektInfo* pi = NewProject();
        state.ResumeTiming();
        auto file = plat::MmioFile::Open(path, MMIO_READ);
        benchmark::DoNotOptimize(ReadWaveExtraChunks(pi, file.get(), path.c_str()));
        // Closing the file before the timer pauses counts it as part of the read.
        file.reset();
        state.PauseTiming();
        // Only a shortfall is an error: with 5000 markers written, 4999 fails and 5001 passes.
        if (pi->pi_CursorCount < state.range(0)) state.SkipWithError("markers missing");
        DeleteProjekt(pi);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    unlink(path.c_str());
}

void BM_PlainRead(benchmark::State& state) {
    ProjektInfo* source = ProjectWithMarkers(state.range(0));
    const std::string path = FilePath();
    WriteChunks(source, path);
    DeleteProjekt(source);
    // The timed work includes the size query, the zero-filled allocation, and opening and closing
    // the file.
    for (auto _ : state) benchmark::DoNotOptimize(ReadAll(path));
    state.SetComplexityN(state.range(0));
    unlink(path.c_str());
}

}  // namespace

BENCHMARK(BM_WriteChunks)->Arg(1000)->Arg(5000)->Arg(20000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainWrite)->Arg(1000)->Arg(5000)->Arg(20000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadChunks)->Arg(1000)->Arg(5000)->Arg(20000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainRead)->Arg(1000)->Arg(5000)->Arg(20000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
