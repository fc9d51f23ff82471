// The MP4 export (H.264 and AAC through the "qzmpeg4" module) of a movie of
// one 1080p25 clip with sound, loaded through the program's loader, against
// the ffmpeg program re-encoding the same clip with the same preset and
// constant quality ("medium", CRF 20: the module's defaults) in the same run.
// Reported per export: seconds of ours and of ffmpeg, their ratio, and where
// ours spent its time (calc_audio_s: mixing the sound; render_s: rendering
// the pictures; encode_s: the module's conversion, encoding and writing;
// allocs_per_frame: the program's operator new calls of the run per frame).
// The same movie is then exported interlaced (top field first: two renders a
// frame, combined field by field, "combine_half_s") against ffmpeg writing
// interlaced H.264 of the clip with the same preset and quality
// (interlaced_s, interlaced_ffmpeg_s, interlaced_ratio); ffmpeg re-encodes
// the clip's frames as fields and renders nothing twice, so that ratio is
// apart from the progressive one.
// The clip is 10 s (EXPORT_BENCH_SECONDS overrides) so that a loaded machine
// finishes in reasonable time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "bench/allocation_counter.h"
#include "app/startup.h"
#include "engine/video/export/export_factories.h"
#include "engine/video/export/export_module_params.h"
#include "engine/video/export/export_params.h"
#include "engine/video/export/module_pool.h"
#include "export/export_engine.h"
#include "model/arrangement/project_info.h"
#include "model/import/load_file_as_object.h"

namespace {

namespace fs = std::filesystem;

int Seconds() {
    const char* v = std::getenv("EXPORT_BENCH_SECONDS");
    return v != nullptr && std::atoi(v) > 0 ? std::atoi(v) : 10;
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// A user interface that only lets the run go on.
class QuietUi final : public video_export::IQZUserInterfaceCallback {
public:
    HRESULT QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT SetStatusText(const char*, int32_t) override { return S_OK; }
    HRESULT OpenProgress(const char*, int32_t, int32_t) override { return S_OK; }
    HRESULT SetProgress(int32_t) override { return S_OK; }
    HRESULT Refresh() override { return S_OK; }
    HRESULT CloseUI() override { return S_OK; }
    HRESULT CheckContinue() override { return S_OK; }
    HRESULT ShowMessage(const char*, int32_t) override { return S_OK; }
    HRESULT SetMode(uint32_t, void*, uint32_t) override { return S_OK; }
};

void ExportMp4VersusFfmpeg(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / ("vidcraft-export-mp4-" + std::to_string(getpid()));
    for (const char* name : {"config", "data", "cache", "state", "work"}) fs::create_directories(root / name);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    const int seconds = Seconds();
    const std::string clip = (root / "work" / "clip.mp4").string();
    const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=size=1920x1080:rate=25 -f lavfi -i "
                             "sine=frequency=1000:sample_rate=48000 -t " + std::to_string(seconds) +
                             " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -ac 2 '" + clip + "'";
    std::ostringstream err;
    if (std::system(make.c_str()) != 0 || !vidcraft::StartProgram(err)) {
        state.SkipWithError("ffmpeg cannot make the clip, or the program does not start");
        return;
    }
    SetRegModuleFolder(EXPORT_BENCH_REGMODULE_FOLDER);
    ProjektParams p;
    p.Init();
    p.pp_FileName = "Export.ZUZ";
    const std::string dir = (root / "work").string();
    p.pp_DirName = dir.c_str();
    p.pp_TrackCount = 2;
    ProjektInfo* movie = CreateProjekt(&p, 0);
    if (movie == nullptr) {
        state.SkipWithError("no arrangement");
        return;
    }
    movie->pi_FrameRate = 25.0;
    movie->pi_Res[0] = 1920;
    movie->pi_Res[1] = 1080;
    movie->pi_AspectRatio = 16.0 / 9.0;
    if (LoadFileAsObject(clip.c_str(), clip.c_str(), 0, 0, movie, 2, 1, 0, 0, -1) == nullptr) {
        state.SkipWithError("the clip did not load");
        return;
    }
    QuietUi ui;
    const std::string ours = (root / "work" / "ours.mp4").string();
    const std::string theirs = (root / "work" / "theirs.mp4").string();
    struct Run {
        double ours = 0, theirs = 0;
        movie_export::ExportTimes times;
        size_t allocs = 0;
        int64_t frames = 0;
    };
    // One export of ours and one of ffmpeg; false (with the reason given to the state) when one fails.
    auto exportBoth = [&](bool interlaced, Run& run) {
        fs::remove(ours);
        TExportParams params;
        ClearExportParams(&params);
        params.project = movie;
        params.userInterface = &ui;
        IQZVideoExport* fields = nullptr;
        if (interlaced) {
            fields = CreateMpeg4ExportModule();
            IQZParameter* parameter = nullptr;
            const uint32_t order = kExportFieldsTopFirst;
            if (fields == nullptr ||
                FAILED(fields->QueryInterface(IID_IQZParameter, reinterpret_cast<void**>(&parameter))) ||
                FAILED(parameter->SetParameter(kExporterParamFieldOrder, kParameterInteger, &order, 4, 0))) {
                if (parameter != nullptr) parameter->Release();
                if (fields != nullptr) fields->Release();
                state.SkipWithError("the MP4 module does not write fields");
                return false;
            }
            parameter->Release();
            params.exporter = fields;
        } else {
            params.exporterFactory = &CreateMpeg4ExportModule;
        }
        SetExportParamsFileName(&params, ours.c_str());
        params.sourceOption = 1;
        params.exportFlags = kExportSilent;
        params.rangeMode = kExportRangeExplicit;
        params.rangeLength = static_cast<int64_t>(seconds) * movie->pi_Periods;
        movie_export::CExport exporter;
        const size_t allocs0 = bench_alloc::Count();
        const double t0 = Now();
        const HRESULT hr = exporter.Export(&params);
        run.ours = Now() - t0;
        run.allocs = bench_alloc::Count() - allocs0;
        run.frames = exporter.Engine().FramesWritten();
        run.times = exporter.Engine().Times();
        if (fields != nullptr) fields->Release();
        if (hr != S_OK) {
            state.SkipWithError(("the export failed: " + exporter.Engine().FailureText()).c_str());
            return false;
        }
        const std::string peer = "ffmpeg -v error -nostdin -y -i '" + clip + "' -t " + std::to_string(seconds) +
                                 " -c:v libx264 -preset medium -crf 20" +
                                 (interlaced ? " -flags +ildct+ilme -x264-params tff=1" : "") + " -c:a aac '" +
                                 theirs + "'";
        const double t1 = Now();
        if (std::system(peer.c_str()) != 0) {
            state.SkipWithError("the ffmpeg program failed");
            return false;
        }
        run.theirs = Now() - t1;
        return true;
    };
    Run progressive, interlaced;
    for (auto _ : state) {
        if (!exportBoth(false, progressive) || !exportBoth(true, interlaced)) break;
        state.SetIterationTime(progressive.ours);
    }
    state.counters["ours_s"] = progressive.ours;
    state.counters["ffmpeg_s"] = progressive.theirs;
    state.counters["ratio"] = progressive.theirs > 0 ? progressive.ours / progressive.theirs : 0;
    state.counters["calc_audio_s"] = progressive.times.calcAudio;
    state.counters["render_s"] = progressive.times.render;
    state.counters["encode_s"] = progressive.times.encode;
    // The program's own allocations (operator new) of the whole run, set-up included, per frame.
    state.counters["allocs_per_frame"] =
        progressive.frames > 0 ? static_cast<double>(progressive.allocs) / static_cast<double>(progressive.frames) : 0;
    state.counters["interlaced_s"] = interlaced.ours;
    state.counters["interlaced_ffmpeg_s"] = interlaced.theirs;
    state.counters["interlaced_ratio"] = interlaced.theirs > 0 ? interlaced.ours / interlaced.theirs : 0;
    state.counters["interlaced_render_s"] = interlaced.times.render;
    state.counters["interlaced_encode_s"] = interlaced.times.encode;
    state.counters["combine_half_s"] = interlaced.times.combineHalf;
    state.counters["interlaced_allocs_per_frame"] =
        interlaced.frames > 0 ? static_cast<double>(interlaced.allocs) / static_cast<double>(interlaced.frames) : 0;
    vidcraft::ShutDownProgram();
    std::error_code ec;
    fs::remove_all(root, ec);
}
BENCHMARK(ExportMp4VersusFfmpeg)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
