// Saving an audio project held in memory as an ".HDP" with its wave file
// (ten seconds of 44.1 kHz stereo, 16-bit), against writing the same bytes
// of both files with write() into the same folder: once as plain writes,
// once with each file flushed to disk (fdatasync) as a save that must
// survive a crash flushes it.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/projects/wave/audio_project_file.h"

namespace {

// Saves one recording held in memory again and again, and compares that with writing the bytes of
// the two resulting files directly. Recording() and Folder() make their project and folder on
// first use and then hand out the same ones. The peers run a save of their own first and read the
// pair back, so they do not depend on HdpSave having run. A pass counts 441000 frames * 4 bytes =
// 1,764,000 bytes.
constexpr int32_t kFrames = 441000;

std::string Folder() {
    static const std::string folder = [] {
        // The process id in the name keeps two runs at the same time out of each other's files.
        const std::string f =
            (std::filesystem::temp_directory_path() / ("audio-projects-bench-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

ProjektInfo* Recording() {
    // A failed attempt is kept as well: the null pointer is stored, later calls return it without
    // trying again, and the callers test for it.
    static ProjektInfo* pi = []() -> ProjektInfo* {
        if (GetSampleBase() == nullptr && !CreateSampleBase()) return nullptr;
        // The parameters take a bare pointer into this string, so it has to live until
        // CreateProjekt has returned.
        const std::string folder = Folder() + "/";
        ProjektParams p;
        p.Init();
        p.pp_Type = PI_TYPE_WAVE;
        p.pp_FileName = "Take.HDP";
        p.pp_DirName = folder.c_str();
        p.pp_TrackCount = 1;
        p.sp_Flags = SI_FLAG_RAM | SI_FLAG_STEREO;
        p.sp_Size = kFrames;
        p.sp_Bits = 16;
        p.pp_Rate = 44100;
        ProjektInfo* made = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        if (made == nullptr) return made;
        int64_t n = 0;
        // The samples lie in a list of memory blocks. The counter n runs on from block to block,
        // so the pattern does not restart at a block border.
        for (auto* be = ListFirstAs<BlockEntry>(&ListFirstAs<SampleInfo>(&made->pi_SampleInfoList)->si_Blocks);
             be != nullptr; be = ListNextAs(be)) {
            auto* v = reinterpret_cast<int16_t*>(be->be_Memory);
            // The remainder keeps values between 0 and 19999, which fits 16 bits: n = 3 gives
            // 23757 % 20000 = 3757.
            for (int64_t i = 0; i < be->be_ByteCount / 2; ++i) v[i] = static_cast<int16_t>((n++ * 7919) % 20000);
        }
        return made;
    }();
    return pi;
}

std::string ReadAll(const std::string& path) {
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WriteWhole(const std::string& path, const std::string& bytes, bool flush) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    // write() may take fewer bytes than offered, so the loop goes on from where it stopped. An
    // error or a zero result ends it, and the length test at the end then reports failure.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    const bool synced = !flush || ::fdatasync(fd) == 0;
    // close() stands first in the condition so that the descriptor is released even when the flush
    // or a write has failed.
    return ::close(fd) == 0 && synced && done == bytes.size();
}

void HdpSave(benchmark::State& state) {
    ProjektInfo* pi = Recording();
    const std::string path = Folder() + "/Take.HDP";
    for (auto _ : state)
        if (pi == nullptr || !SaveHdpProject(pi, path, false)) state.SkipWithError("SaveHdpProject failed");
    // Counts the sample data alone, without the wave header or the project file.
    state.SetBytesProcessed(state.iterations() * (int64_t{kFrames} * 4));
}
BENCHMARK(HdpSave)->Unit(benchmark::kMillisecond);

// The bytes of the pair the save writes, written again by the peers.
void WriteSameBytes(benchmark::State& state, bool flush) {
    ProjektInfo* pi = Recording();
    const std::string path = Folder() + "/Take.HDP";
    // This untimed save produces the pair of files whose bytes the loop writes again.
    if (pi == nullptr || !SaveHdpProject(pi, path, false)) {
        state.SkipWithError("SaveHdpProject failed");
        return;
    }
    const std::string hdp = ReadAll(path), wave = ReadAll(Folder() + "/Take.WAV");
    const std::string hdpCopy = Folder() + "/Copy.HDP", waveCopy = Folder() + "/Copy.WAV";
    for (auto _ : state)
        if (!WriteWhole(waveCopy, wave, flush) || !WriteWhole(hdpCopy, hdp, flush)) state.SkipWithError("write failed");
    state.SetBytesProcessed(state.iterations() * (int64_t{kFrames} * 4));
}
// BENCHMARK registers a function that takes the state alone, so the flush choice is fixed in two
// small wrappers.
void WriteSameBytesPlain(benchmark::State& state) { WriteSameBytes(state, false); }
void WriteSameBytesFlushed(benchmark::State& state) { WriteSameBytes(state, true); }
BENCHMARK(WriteSameBytesPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(WriteSameBytesFlushed)->Unit(benchmark::kMillisecond);

}  // namespace
