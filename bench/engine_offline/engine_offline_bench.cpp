// Normalising and reversing a 10-minute, 44.1 kHz, 16-bit stereo wave file
// (about 106 MB) as a file-backed wave project, next to peers doing the same
// work on the same file. The project is opened and closed inside the
// timing, its file restored outside it. Warm page cache.
//   Normalise, ours: one pass reading every sample for the peak, one pass
//   reading and writing every sample scaled in place. Peer: the same two
//   passes as two `sox` runs, `stat -v` reading every sample for the peak
//   (it gathers its other statistics on the way) and `vol` reading every
//   sample and writing it scaled into a new file. (sox's own `norm` stages
//   the whole file through a temporary file, a third and fourth pass.)
//   Reverse, ours: one pass reading every sample and writing it at its
//   mirrored place in the file. Peer: libsndfile reading the whole file into
//   memory, turning the frames around there and writing them into a new
//   file, one read and one write of every sample. (sox's `reverse` also
//   writes every sample into a temporary file and reads it back.)

#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/messages/app_services_memory.h"
#include "engine/audio/offline/normalise.h"
#include "engine/audio/offline/wave_edits.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/media/wave_file_open.h"
#include "model/projects/project_save_services.h"
#include "model/projects/wave/wave_project_save_services.h"
#include "platform/base/byte_order.h"

namespace {

namespace fs = std::filesystem;

constexpr int kChannels = 2;
constexpr int64_t kFrames = 44100LL * 60 * 10;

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
        plat::AppendLe32(header, 36 + dataBytes);
        header += "WAVEfmt ";
        plat::AppendLe32(header, 16);
        plat::AppendLe16(header, 1);
        plat::AppendLe16(header, kChannels);
        plat::AppendLe32(header, 44100);
        plat::AppendLe32(header, 44100 * kChannels * 2);
        plat::AppendLe16(header, kChannels * 2);
        plat::AppendLe16(header, 16);
        header += "data";
        plat::AppendLe32(header, dataBytes);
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

// One run of sox with these arguments; its standard error in `err` when given.
bool Sox(std::vector<std::string> args, std::string* err = nullptr) {
    std::string cmd = "sox";
    for (const std::string& a : args) cmd += " '" + a + "'";
    cmd += err != nullptr ? " 2>&1" : "";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return false;
    char buffer[256];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        if (err != nullptr) err->append(buffer, n);
    return pclose(p) == 0;
}

// The peak pass (`stat -v` gives full scale over the peak) and the scaling
// pass, to the share of full scale ours gives the peak (32512 of 32768).
void BM_SoxPeakThenVol(benchmark::State& state) {
    Scratch& scratch = TheScratch();
    for (auto _ : state) {
        std::string factor;
        if (!Sox({"-D", scratch.work, "-n", "stat", "-v"}, &factor) || std::atof(factor.c_str()) <= 0.0) {
            state.SkipWithError("sox stat failed");
            break;
        }
        const std::string vol = std::to_string(std::atof(factor.c_str()) * 32512.0 / 32768.0);
        if (!Sox({"-D", scratch.work, scratch.out, "vol", vol})) {
            state.SkipWithError("sox vol failed");
            break;
        }
        state.PauseTiming();
        fs::remove(scratch.out);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kFrames * kChannels * 2);
}

void BM_SndfileReverse(benchmark::State& state) {
    Scratch& scratch = TheScratch();
    std::vector<int16_t> samples;
    for (auto _ : state) {
        SF_INFO info{};
        SNDFILE* in = sf_open(scratch.work.c_str(), SFM_READ, &info);
        if (in == nullptr) {
            state.SkipWithError("cannot open the file");
            break;
        }
        samples.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
        const sf_count_t frames = sf_readf_short(in, samples.data(), info.frames);
        sf_close(in);
        for (sf_count_t a = 0, b = frames - 1; a < b; ++a, --b) {  // frames of two samples
            std::swap(samples[size_t(a) * 2], samples[size_t(b) * 2]);
            std::swap(samples[size_t(a) * 2 + 1], samples[size_t(b) * 2 + 1]);
        }
        SNDFILE* out = sf_open(scratch.out.c_str(), SFM_WRITE, &info);
        if (out == nullptr || frames != kFrames || sf_writef_short(out, samples.data(), frames) != frames) {
            state.SkipWithError("the reverse failed");
            if (out != nullptr) sf_close(out);
            break;
        }
        sf_close(out);
        state.PauseTiming();
        fs::remove(scratch.out);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kFrames * kChannels * 2);
}

void BM_NormaliseProject(benchmark::State& state) { RunProjectEdit(state, [](ProjektInfo* pi) { return NormaliseProject(pi); }); }
BENCHMARK(BM_NormaliseProject)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

BENCHMARK(BM_SoxPeakThenVol)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

void BM_ReverseProject(benchmark::State& state) {
    RunProjectEdit(state, [](ProjektInfo* pi) {
        pi->pi_RangeInfo.ri_Left = 0;
        pi->pi_RangeInfo.ri_Right = pi->pi_Size;
        return ReverseRange(pi);
    });
}
BENCHMARK(BM_ReverseProject)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

BENCHMARK(BM_SndfileReverse)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

}  // namespace
