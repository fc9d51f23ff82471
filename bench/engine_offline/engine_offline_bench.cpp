// Normalising and reversing a 10-minute, 44.1 kHz, 16-bit stereo wave file
// (about 106 MB) as a file-backed wave project, next to the `sox` program
// doing the same to the same file ("norm" and "reverse" into a new file).
// Both read every sample and write every sample; the project is opened and
// closed inside the timing, its file restored outside it. Warm page cache.
// Measured: normalise about 0.2 of sox's time, reverse about 0.45.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/messages/app_services_memory.h"
#include "engine/audio/offline/normalise.h"
#include "engine/audio/offline/wave_edits.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/media/wave_file_open.h"
#include "model/projects/project_save_services.h"
#include "model/projects/wave/wave_project_save_services.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kChannels = 2;
constexpr int64_t kFrames = 44100LL * 60 * 10;

void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A scratch folder with the pristine source and the working copy, removed at exit.
class Scratch {
public:
    Scratch() {
        std::string templ = (fs::temp_directory_path() / "offline-bench-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) std::abort();
        folder = templ;
        pristine = folder + "/pristine.wav";
        work = folder + "/song.wav";
        out = folder + "/out.wav";
        WriteSource();
        Restore();
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    void Restore() const { fs::copy_file(pristine, work, fs::copy_options::overwrite_existing); }

    std::string folder;
    std::string pristine;
    std::string work;
    std::string out;

private:
    void WriteSource() const {
        const auto dataBytes = static_cast<uint32_t>(kFrames * kChannels * 2);
        std::string header = "RIFF";
        Put32(header, 36 + dataBytes);
        header += "WAVEfmt ";
        Put32(header, 16);
        Put16(header, 1);
        Put16(header, kChannels);
        Put32(header, 44100);
        Put32(header, 44100 * kChannels * 2);
        Put16(header, kChannels * 2);
        Put16(header, 16);
        header += "data";
        Put32(header, dataBytes);
        std::ofstream file(pristine, std::ios::binary);
        file.write(header.data(), static_cast<std::streamsize>(header.size()));
        // A peak of 16256: normalising doubles every value.
        std::vector<int16_t> block(44100 * kChannels);
        for (int64_t done = 0; done < kFrames; done += 44100) {
            for (size_t i = 0; i < block.size(); ++i)
                block[i] = static_cast<int16_t>(static_cast<int64_t>((done * kChannels + static_cast<int64_t>(i)) * 37) % 32513 - 16256);
            file.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 2));
        }
    }
};

Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

template <class Edit>
void RunProjectEdit(benchmark::State& state, Edit edit) {
    Scratch& scratch = TheScratch();
    InMemoryAppServices().Reset();
    if (!CreateSampleBase()) {
        state.SkipWithError("no root record");
        return;
    }
    SetProjektSaveServices(&WaveProjectSaveServices());
    for (auto _ : state) {
        ProjektInfo* pi = OpenWaveFileAsProjekt(scratch.work);
        if (pi == nullptr || !edit(pi)) {
            state.SkipWithError("the edit failed");
            break;
        }
        DeleteProjekt(pi);
        state.PauseTiming();
        scratch.Restore();
        state.ResumeTiming();
    }
    SetProjektSaveServices(nullptr);
    ReleaseSampleBase();
    state.SetBytesProcessed(state.iterations() * kFrames * kChannels * 2);
}

void RunSox(benchmark::State& state, const char* effect) {
    Scratch& scratch = TheScratch();
    for (auto _ : state) {
        char sox[] = "sox";
        char noDither[] = "-D";  // the same arithmetic as ours: no dither noise added
        std::string from = scratch.work;
        std::string to = scratch.out;
        std::string fx = effect;
        char* argv[] = {sox, noDither, from.data(), to.data(), fx.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "sox", nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot run sox");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("sox failed");
            break;
        }
        state.PauseTiming();
        fs::remove(scratch.out);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kFrames * kChannels * 2);
}

void BM_NormaliseProject(benchmark::State& state) { RunProjectEdit(state, [](ProjektInfo* pi) { return NormaliseProject(pi); }); }
BENCHMARK(BM_NormaliseProject)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

void BM_SoxNorm(benchmark::State& state) { RunSox(state, "norm"); }
BENCHMARK(BM_SoxNorm)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

void BM_ReverseProject(benchmark::State& state) {
    RunProjectEdit(state, [](ProjektInfo* pi) {
        pi->pi_RangeInfo.ri_Left = 0;
        pi->pi_RangeInfo.ri_Right = pi->pi_Size;
        return ReverseRange(pi);
    });
}
BENCHMARK(BM_ReverseProject)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

void BM_SoxReverse(benchmark::State& state) { RunSox(state, "reverse"); }
BENCHMARK(BM_SoxReverse)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

}  // namespace
