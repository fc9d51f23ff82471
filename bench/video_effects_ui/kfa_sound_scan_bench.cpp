// The curve form page's sound scan over a 10-minute 48 kHz stereo 16-bit WAV
// file opened as a wave project, against reading the same samples from the
// file with plain sequential reads (pread of 1 MiB, the lowest and highest
// value taken): frames per second, the page cache warm for both.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/memory/node_list.h"
#include "core/messages/app_services_memory.h"
#include "engine/video/keyframes/ui/kfa_sound_scan.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/media/wave_file_open.h"

namespace kfa_sound_scan_bench {

namespace fs = std::filesystem;

// Writes ten minutes of generated noise to a WAV file in a temporary folder, opens it as a project
// and places its whole length as one object in a second project, so the sound scan has a real
// object to work on. Each benchmark builds this setup before its timed loop, which keeps file
// writing and project creation out of the measurement. One loop scans the object, the other reads
// the same file directly, starting behind its header. Both count frames rather than single
// samples, so their items per second compare directly.
constexpr int32_t kScanRate = 48000;
constexpr int64_t kScanFrames = int64_t{kScanRate} * 600;
constexpr int kHeaderBytes = 44;

class ScannedSound {
public:
    ScannedSound() {
        std::string templ = (fs::temp_directory_path() / "scan-bench-XXXXXX").string();
        // mkdtemp replaces the six X in place with a unique ending, so templ has to be a writable
        // buffer and holds the real folder name only after this call.
        if (mkdtemp(templ.data()) == nullptr) std::abort();
        folder_ = templ;
        path_ = folder_.string() + "/sound.wav";
        WriteFile();
        InMemoryAppServices().Reset();
        if (!CreateSampleBase()) std::abort();
        wave_ = OpenWaveFileAsProjekt(path_);
        ProjektParams v;
        v.Init();
        v.pp_FileName = "Movie";
        v.pp_Rate = kScanRate;
        movie_ = CreateProjekt(&v, 0);
        if (wave_ == nullptr || movie_ == nullptr) std::abort();
        object_ = CreatePlayListEntry(__FILE__, __LINE__, false);
        if (object_ == nullptr) std::abort();
        object_->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&wave_->pi_SampleInfoList));
        object_->ple_Projekt = wave_;
        object_->ple_StartZeit = 0;
        // Movie and file share the 48 kHz rate, so the object maps one to one: positions 0 to
        // 28,800,000 stand for samples 0 to 28,800,000, which fits int32_t.
        object_->ple_EndZeit = static_cast<int32_t>(kScanFrames);
        object_->ple_StartSample = object_->ple_OrigStartSample = 0;
        object_->ple_EndSample = object_->ple_OrigEndSample = static_cast<int32_t>(kScanFrames);
        InsertObjectSorted(object_, ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList), true);
    }
    ~ScannedSound() {
        // Both projects are deleted while the sample base still exists, and the folder goes last.
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        DeleteProjekt(movie_);
        DeleteProjekt(wave_);
        ReleaseSampleBase();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    PlayListEntry* Object() const { return object_; }
    const std::string& Path() const { return path_; }

private:
    void WriteFile() const {
        std::string h = "RIFF....WAVEfmt ";
        auto put = [&h](uint32_t v, int n) {
            // Low byte first, as RIFF stores numbers: 48000 is 0xBB80 and becomes 80 BB 00 00.
            for (int i = 0; i < n; ++i) h += static_cast<char>(v >> (8 * i));
        };
        const auto dataBytes = static_cast<uint32_t>(kScanFrames * 4);
        put(16, 4), put(1, 2), put(2, 2), put(kScanRate, 4), put(kScanRate * 4, 4), put(4, 2), put(16, 2);
        h += "data";
        put(dataBytes, 4);
        // Overwrites the four dots at offset 4, which is possible only now that the header has its
        // full 44 bytes: 44 - 8 + 115,200,000 = 115,200,036.
        for (int i = 0; i < 4; ++i) h[4 + static_cast<size_t>(i)] = static_cast<char>((h.size() - 8 + dataBytes) >> (8 * i));
        std::ofstream out(path_, std::ios::binary);
        out << h;
        std::vector<int16_t> chunk(1 << 16);
        uint32_t seed = 1;
        for (int64_t done = 0; done < kScanFrames * 2; done += static_cast<int64_t>(chunk.size())) {
            // The fixed seed gives the same noise on each run. The state wraps at 32 bits and its
            // upper half becomes the sample.
            for (int16_t& v : chunk) v = static_cast<int16_t>((seed = seed * 1664525u + 1013904223u) >> 16);
            // Trims the last chunk: 57,600,000 values are 878 full chunks of 65,536 and a rest of
            // 59,392.
            const int64_t n = std::min<int64_t>(static_cast<int64_t>(chunk.size()), kScanFrames * 2 - done);
            out.write(reinterpret_cast<const char*>(chunk.data()), n * 2);
        }
    }

    fs::path folder_;
    std::string path_;
    ProjektInfo* wave_ = nullptr;
    ProjektInfo* movie_ = nullptr;
    PlayListEntry* object_ = nullptr;
};

void BM_KfaScanAudio(benchmark::State& state) {
    ScannedSound sound;
    for (auto _ : state) {
        auto curve = vidcraft::video::keyframes::ScanObjectSound(sound.Object(), 0.0, 1.0);
        if (curve.empty()) state.SkipWithError("no curve");
        benchmark::DoNotOptimize(curve.data());
    }
    state.SetItemsProcessed(state.iterations() * kScanFrames);
}
BENCHMARK(BM_KfaScanAudio)->Unit(benchmark::kMillisecond);

void BM_KfaScanPlainRead(benchmark::State& state) {
    ScannedSound sound;
    const int fd = open(sound.Path().c_str(), O_RDONLY);
    if (fd < 0) std::abort();
    std::vector<int16_t> buffer(1 << 19);
    for (auto _ : state) {
        int16_t lo = INT16_MAX;
        int16_t hi = INT16_MIN;
        off_t at = kHeaderBytes;
        for (;;) {
            // pread takes its position as an argument, so each iteration starts again behind the
            // header without a seek. End of file (0) and an error (-1) both end the pass.
            const ssize_t got = pread(fd, buffer.data(), buffer.size() * 2, at);
            if (got <= 0) break;
            const auto* p = buffer.data();
            for (ssize_t i = 0; i < got / 2; ++i) {
                lo = std::min(lo, p[i]);
                hi = std::max(hi, p[i]);
            }
            at += got;
        }
        benchmark::DoNotOptimize(lo);
        benchmark::DoNotOptimize(hi);
    }
    close(fd);
    state.SetItemsProcessed(state.iterations() * kScanFrames);
}
BENCHMARK(BM_KfaScanPlainRead)->Unit(benchmark::kMillisecond);

}  // namespace kfa_sound_scan_bench
