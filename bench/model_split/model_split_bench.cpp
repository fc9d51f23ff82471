// Splitting a 6-channel, 10-minute, 48 kHz, 16-bit wave file (345.6 MB) into
// its three stereo pair projects, next to copying the same file with `cp`.
// The split reads every byte once and writes every byte once, as the copy
// does, so it should stay within twice the copy's time. Both run on a warm
// page cache; the outputs are removed between runs outside the timing.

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
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/media/wave_split.h"
#include "platform/base/byte_order.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kChannels = 6;
constexpr int64_t kFrames = 48000LL * 60 * 10;

// A scratch folder with the source file, removed at exit.
class Scratch {
public:
    Scratch() {
        std::string templ = (fs::temp_directory_path() / "split-bench-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) std::abort();
        folder = templ;
        out = folder + "/out";
        fs::create_directory(out);
        source = folder + "/scene.wav";
        WriteSource();
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    void ClearOutputs() const {
        for (const auto& entry : fs::directory_iterator(out)) fs::remove(entry.path());
    }

    std::string folder;
    std::string out;
    std::string source;

private:
    void WriteSource() const {
        const uint32_t dataBytes = static_cast<uint32_t>(kFrames * kChannels * 2);
        std::string header = "RIFF";
        plat::AppendLe32(header, 36 + dataBytes);
        header += "WAVEfmt ";
        plat::AppendLe32(header, 16);
        plat::AppendLe16(header, 1);
        plat::AppendLe16(header, kChannels);
        plat::AppendLe32(header, 48000);
        plat::AppendLe32(header, 48000 * kChannels * 2);
        plat::AppendLe16(header, kChannels * 2);
        plat::AppendLe16(header, 16);
        header += "data";
        plat::AppendLe32(header, dataBytes);
        std::ofstream file(source, std::ios::binary);
        file.write(header.data(), static_cast<std::streamsize>(header.size()));
        std::vector<int16_t> block(48000 * kChannels);
        for (int64_t done = 0; done < kFrames; done += 48000) {
            for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<int16_t>((done + i) * 37);
            file.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 2));
        }
    }
};

Scratch& TheScratch() {
    static Scratch scratch;
    return scratch;
}

void BM_SplitSixChannels(benchmark::State& state) {
    Scratch& scratch = TheScratch();
    InMemoryAppServices().Reset();
    if (!CreateSampleBase()) {
        state.SkipWithError("no root record");
        return;
    }
    for (auto _ : state) {
        ProjektInfo* first = nullptr;
        int32_t count = 0;
        SplitMultichannelWav(&first, &count, 0, scratch.source.c_str(), scratch.out.c_str());
        if (count != 3) {
            state.SkipWithError("split failed");
            break;
        }
        state.PauseTiming();
        while (auto* pi = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_ProjektList)) DeleteProjekt(pi);
        scratch.ClearOutputs();
        state.ResumeTiming();
    }
    ReleaseSampleBase();
    state.SetBytesProcessed(state.iterations() * kFrames * kChannels * 2);
}
BENCHMARK(BM_SplitSixChannels)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

// The same bytes copied by cp, as a separate process.
void BM_CopyWithCp(benchmark::State& state) {
    Scratch& scratch = TheScratch();
    const std::string target = scratch.out + "/copy.wav";
    for (auto _ : state) {
        char cp[] = "cp";
        std::string from = scratch.source;
        std::string to = target;
        char* argv[] = {cp, from.data(), to.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "cp", nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot run cp");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        state.PauseTiming();
        scratch.ClearOutputs();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kFrames * kChannels * 2);
}
BENCHMARK(BM_CopyWithCp)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);

}  // namespace
