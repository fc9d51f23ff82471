// Playback fill: one minute of a 44.1 kHz 16-bit wave project (mono and
// stereo, in RAM and file-backed with a warm page cache) mixed through play
// unit 0 without a device in 4096-frame buffers, next to an in-memory float
// mix (sum with gain) of the same samples. One iteration is one minute of
// material: its time divided by the argument (channels, each counted as a
// track) is the time per track-minute. Goals: RAM within 1.5x of the float mix,
// file-backed within 2.5x. A last run plays on the real-time null device for
// two seconds and reports the refills' share of the buffer time (audio load).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/messages/app_services_memory.h"
#include "engine/audio/play/play_range.h"
#include "engine/audio/play/play_unit.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"
#include "model/media/wave_file_open.h"
#include "model/records/program_settings.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kRate = 44100;
constexpr int64_t kFrames = kRate * 60LL;
constexpr int32_t kBuffer = 4096;

int16_t Value(int64_t i) { return static_cast<int16_t>((i * 7919) % 60000 - 30000); }

std::string RawBytes(int32_t channels) {
    std::string b(static_cast<size_t>(kFrames * channels * 2), '\0');
    auto* p = reinterpret_cast<int16_t*>(b.data());
    for (int64_t i = 0; i < kFrames * channels; ++i) p[i] = Value(i);
    return b;
}

class Projects {
public:
    Projects() {
        std::string templ = (fs::temp_directory_path() / "play-bench-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) std::abort();
        folder_ = templ;
        InMemoryAppServices().Reset();
        if (!CreateSampleBase()) std::abort();
        SetOutputBitDepthFlags(16);
        ProgramSettingsAccess()->TestBuffer1 = kBuffer;
    }
    ~Projects() {
        CloseAllWaveOut();
        ReleaseSampleBase();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    ProjektInfo* Get(bool file, int32_t channels) {
        ProjektInfo*& pi = made_[file ? 1 : 0][channels - 1];
        if (pi == nullptr) pi = file ? FromFile(channels) : InRam(channels);
        return pi;
    }

private:
    ProjektInfo* InRam(int32_t channels) {
        ProjektParams p;
        p.Init();
        p.pp_Type = PI_TYPE_WAVE;
        p.pp_FileName = channels == 2 ? "ram2.wav" : "ram1.wav";
        p.pp_DirName = "";
        p.pp_TrackCount = 1;
        p.sp_Flags = SI_FLAG_RAM | (channels == 2 ? SI_FLAG_STEREO : 0);
        p.sp_Size = static_cast<int32_t>(kFrames);
        p.pp_Rate = kRate;
        ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        if (pi == nullptr) std::abort();
        VPointer* vp = CreateVPointer(ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList), 0, VP_WRITE, 2);
        for (int64_t i = 0; i < kFrames * channels; ++i) {
            *reinterpret_cast<int16_t*>(vp->vp_Cur) = Value(i);
            AdvanceVPointer(vp);
        }
        FreeVPointer(vp);
        return pi;
    }
    ProjektInfo* FromFile(int32_t channels) {
        const std::string path = folder_.string() + "/file" + std::to_string(channels) + ".wav";
        const std::string data = RawBytes(channels);
        std::string h = "RIFF....WAVEfmt ";
        auto put = [&](uint32_t v, int n) { for (int i = 0; i < n; ++i) h += static_cast<char>(v >> (8 * i)); };
        put(16, 4), put(1, 2), put(static_cast<uint32_t>(channels), 2), put(kRate, 4);
        put(static_cast<uint32_t>(kRate * channels * 2), 4), put(static_cast<uint32_t>(channels * 2), 2), put(16, 2);
        h += "data";
        put(static_cast<uint32_t>(data.size()), 4);
        std::ofstream(path, std::ios::binary) << h << data;
        ProjektInfo* pi = OpenWaveFileAsProjekt(path);
        if (pi == nullptr) std::abort();
        return pi;
    }
    fs::path folder_;
    ProjektInfo* made_[2][2] = {};
};

Projects& TheProjects() {
    static Projects p;
    return p;
}

void MixProject(benchmark::State& state, bool file) {
    const auto channels = static_cast<int32_t>(state.range(0));
    ProjektInfo* pi = TheProjects().Get(file, channels);
    SetProjectPlayMode(pi, 5);
    PlayUnit* pu = &PlayUnits()[0];
    if (!PreparePlayUnit(pu, pi, -1, nullptr)) std::abort();
    std::vector<uint8_t> out(static_cast<size_t>(pu->pu_BufferBytes));
    pu->pu_MixIndex = 100;
    for (auto _ : state) {
        pu->pu_Position = 0;
        for (int64_t done = 0; done < kFrames; done += kBuffer) {
            pu->pu_BufferSamples = kBuffer;
            PrepareMixBuffer(pu);
            if (MixPlayBuffer(pu, true, out.data()) == 0) std::abort();
        }
        benchmark::DoNotOptimize(out.data());
    }
    CloseWaveOut(pu);
}

void BM_MixPlayBufferRam(benchmark::State& state) { MixProject(state, false); }
void BM_MixPlayBufferFile(benchmark::State& state) { MixProject(state, true); }

// The peer: sum with gain of the same 16-bit samples into a float buffer.
void BM_FloatMixBaseline(benchmark::State& state) {
    const auto channels = static_cast<int32_t>(state.range(0));
    const std::string bytes = RawBytes(channels);
    const auto* src = reinterpret_cast<const int16_t*>(bytes.data());
    std::vector<float> mix(static_cast<size_t>(kBuffer * channels));
    for (auto _ : state) {
        for (int64_t done = 0; done < kFrames; done += kBuffer) {
            const int64_t n = std::min<int64_t>(kBuffer, kFrames - done) * channels;
            const int16_t* s = src + done * channels;
            std::fill(mix.begin(), mix.end(), 0.0f);
            for (int64_t i = 0; i < n; ++i) mix[static_cast<size_t>(i)] += s[i] * 0.7f;
            benchmark::DoNotOptimize(mix.data());
        }
    }
}

// Plays a stereo RAM project on the real-time null device; the counter is
// the refill time divided by the buffer time.
void BM_AudioLoadOnNullDevice(benchmark::State& state) {
    ProjektInfo* pi = TheProjects().Get(false, 2);
    SetProjectPlayMode(pi, 5);
    SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
    double load = 0;
    for (auto _ : state) {
        if (StartPlayback(pi, 0, 0) != 1) std::abort();
        PumpWaveOutDone(2000);
        const PlayUnit& pu = PlayUnits()[0];
        const double bufferMs = 1000.0 * kBuffer / kRate;
        load = pu.pu_PumpCount > 0 ? pu.pu_PumpMsSum / (static_cast<double>(pu.pu_PumpCount) * bufferMs) : 0;
        StopPlaybackNow(0);
        CloseAllWaveOut();
    }
    SetPlaySinkFactory({});
    state.counters["audio_load"] = load;
}

}  // namespace

BENCHMARK(BM_FloatMixBaseline)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixPlayBufferRam)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MixPlayBufferFile)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AudioLoadOnNullDevice)->Iterations(1)->Unit(benchmark::kMillisecond);
