// Exporting an arrangement of 16 stereo tracks (one object of RAM media
// each, 10 s at 48 kHz, the media as long as the span, so no silence is
// mixed) to a stereo wave file through the export driver and the built-in
// wave exporter, against the same mixdown through the engine into memory
// buffers followed by libsndfile writing the result, in the same run.
// Each side counts the sample bytes its file holds after the pass (the
// file's size less its header), and a pass whose file is short fails: both
// mix and write the same 10 s. The ratio of the two is the export's own
// cost; the driver with an exporter that keeps nothing (counted by the
// bytes it is handed) shows what the file writing adds. Run with
// --benchmark_enable_random_interleaving=true: the first benchmark of a run
// otherwise pays for the scene's pages warming up.

#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/messages/app_services_memory.h"
#include "engine/audio/mixing/arrangement_mixer.h"
#include "engine/audio/play/mixdown.h"
#include "engine/audio/play/play_unit.h"
#include "engine/audio/play/ring_output.h"
#include "export/export_driver.h"
#include "export/export_engine.h"
#include "engine/video/export/wave_exporter.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"
#include "model/records/arrangement_mixdown.h"

namespace {

constexpr int kTracks = 16;
constexpr int32_t kRate = 48000;
constexpr int32_t kLength = 10 * kRate;

std::string Target(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("audio-export-") + std::to_string(getpid()) + name))
        .string();
}

struct Scene {
    Scene() {
        InMemoryAppServices().Reset();
        if (!CreateSampleBase()) std::abort();
        InstallArrangementMixer();
        SetArrangementMixdown(EngineArrangementMixdown());
        SetOutputBitDepthFlags(16);
        ProjektParams v;
        v.Init();
        v.pp_FileName = "bench";
        v.pp_TrackCount = kTracks;
        v.pp_Rate = kRate;
        pi = CreateProjekt(&v, 0);
        if (pi == nullptr) std::abort();
        pi->pi_Size = kLength;
        auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        for (int t = 0; t < kTracks; ++t, track = ListNextAs(track)) {
            ProjektParams w;
            w.Init();
            w.pp_Type = PI_TYPE_WAVE;
            const std::string name = "media" + std::to_string(t);
            w.pp_FileName = name.c_str();
            w.pp_DirName = "";
            w.pp_TrackCount = 1;
            w.sp_Flags = SI_FLAG_RAM | SI_FLAG_STEREO;
            w.sp_Size = kLength;
            ProjektInfo* media = CreateProjekt(&w, CPO_NO_OVERVIEWS);
            if (media == nullptr || track == nullptr) std::abort();
            SampleInfo* si = ListFirstAs<SampleInfo>(&media->pi_SampleInfoList);
            VPointer* vp = CreateVPointerForSample(si, 0, VP_WRITE);
            for (int64_t i = 0; i < si->si_Size; ++i) {
                *reinterpret_cast<int16_t*>(vp->vp_Cur) =
                    static_cast<int16_t>(1500 * std::sin(0.0031 * (t + 1) * static_cast<double>(i)));
                AdvanceVPointer(vp);
            }
            FreeVPointer(vp);
            // The object plays the whole span from media at least as long.
            if (si->si_Channels != 2 || si->si_Size / si->si_Channels < kLength) std::abort();
            PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
            ple->ple_SampleInfo = LockSample(si);
            ple->ple_EndZeit = ple->ple_TempEndZeit = kLength;
            ple->ple_EndSample = ple->ple_OrigEndSample = kLength;
            ple->ple_Volume = 65535;
            InsertObjectSorted(ple, track, true);
        }
    }
    ProjektInfo* pi = nullptr;
};

Scene& TheScene() {
    static Scene scene;
    return scene;
}

constexpr int64_t kSpanBytes = int64_t{kLength} * 4;

// The sample bytes of the wave file a pass wrote (its size less the header
// of 44 bytes both writers give a 16-bit PCM file), removed afterwards;
// the pass fails when they fall short of the span.
int64_t WrittenSampleBytes(benchmark::State& state, const std::string& path) {
    std::error_code ec;
    const auto size = static_cast<int64_t>(std::filesystem::file_size(path, ec));
    std::remove(path.c_str());
    const int64_t bytes = ec ? 0 : size - 44;
    if (bytes < kSpanBytes) state.SkipWithError("the file holds less than the span");
    return bytes;
}

void BM_ExportArrangementToWav(benchmark::State& state) {
    Scene& scene = TheScene();
    const std::string path = Target("-export.wav");
    int64_t bytes = 0;
    for (auto _ : state) {
        CWAVExport* wav = CWAVExport::Create();
        TExportParams params;
        ClearExportParams(&params);
        params.project = scene.pi;
        SetExportParamsFileName(&params, path.c_str());
        params.exporter = wav;
        params.audioSampleRate = kRate;
        params.audioChannels = 2;
        params.exportFlags = kExportQuiet;
        if (movie_export::CExport().Export(params) != S_OK) state.SkipWithError("export failed");
        wav->Release();
        bytes += WrittenSampleBytes(state, path);  // each pass writes a new file
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ExportArrangementToWav)->Unit(benchmark::kMillisecond);

// The driver alone: an exporter that keeps nothing.
class DiscardingExport final : public VideoExport {
public:
    HRESULT SetSource(const void*, uint32_t, uint32_t, uint32_t, PrivateBlockDescriptor*) override { return S_OK; }
    HRESULT GetSubObjects(void*, uint32_t) override { return E_FAIL; }
    HRESULT GetExportInfo(MediaFormatInfo*, PrivateBlockDescriptor*) override { return E_NOTIMPL; }
    HRESULT InitWriter(const char*, const BITMAPINFOHEADER*, int64_t, const AudioWaveFormat*, uint32_t) override {
        return S_OK;
    }
    HRESULT CloseWriter() override { return S_OK; }
    HRESULT WriteVideoFrame(uint32_t, int64_t, const void*, uint32_t*, uint32_t) override { return S_OK; }
    HRESULT WriteAudioBuffer(uint32_t, int64_t, const void* data, uint32_t frames, uint32_t*, uint32_t) override {
        benchmark::DoNotOptimize(data);
        handed += int64_t{frames} * 4;  // 16-bit stereo
        return S_OK;
    }
    int64_t handed = 0;
};

void BM_ExportArrangementDiscarded(benchmark::State& state) {
    Scene& scene = TheScene();
    auto* discard = new DiscardingExport;
    for (auto _ : state) {
        TExportParams params;
        ClearExportParams(&params);
        params.project = scene.pi;
        SetExportParamsFileName(&params, "unused.wav");
        params.exporter = discard;
        params.audioSampleRate = kRate;
        params.audioChannels = 2;
        params.exportFlags = kExportQuiet;
        if (movie_export::CExport().Export(params) != S_OK) state.SkipWithError("export failed");
    }
    if (discard->handed < state.iterations() * kSpanBytes) state.SkipWithError("less than the span handed over");
    state.SetBytesProcessed(discard->handed);
    discard->Release();
}
BENCHMARK(BM_ExportArrangementDiscarded)->Unit(benchmark::kMillisecond);

void BM_MixdownToMemoryThenSndfile(benchmark::State& state) {
    Scene& scene = TheScene();
    const std::string path = Target("-sndfile.wav");
    std::vector<int16_t> mix(static_cast<size_t>(kLength) * 2);
    int64_t bytes = 0;
    for (auto _ : state) {
        size_t at = 0;
        const bool ok = MixRangeIntoBuffers(scene.pi, 0, kLength, kExportMixFrames, [&](const int16_t* s, int64_t n) {
            std::copy(s, s + n * 2, mix.begin() + static_cast<std::ptrdiff_t>(at));
            at += static_cast<size_t>(n) * 2;
            return true;
        });
        if (!ok) state.SkipWithError("mixdown failed");
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        sf_writef_short(file, mix.data(), kLength);
        sf_close(file);
        bytes += WrittenSampleBytes(state, path);
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_MixdownToMemoryThenSndfile)->Unit(benchmark::kMillisecond);

}  // namespace
