// Batch conversion against the same exports run one by one: three 5-second
// clips (320 x 240, with sound; EXPORT_BENCH_SECONDS overrides the length)
// are each imported into a new movie and exported as MP4, once as a batch of
// three file entries and once as three direct CExport::Export calls on
// movies made and filled the same way, in the same run. Reported: seconds of
// each, their ratio, and the batch's overhead per entry
// (overhead_per_entry_s = (batch - direct) / 3).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "engine/video/export/export_factories.h"
#include "engine/video/export/export_params.h"
#include "engine/video/export/module_pool.h"
#include "export/batch_export.h"
#include "export/export_engine.h"
#include "model/arrangement/project_info.h"
#include "model/import/load_file_as_object.h"

namespace {

namespace fs = std::filesystem;

// Times the same three conversions through the batch exporter and through direct exports inside
// one running program, so that the difference shows the batch's own cost. The order is fixed:
// private folders and environment first, then the clips, then StartProgram, the module folder and
// the batch host; shutdown and folder removal come last. Both halves use the same silent callback
// and write to separate folders. The clip length comes from the environment, and an unset, zero,
// negative or non-numeric value falls back to 5 seconds.
int Seconds() {
    const char* v = std::getenv("EXPORT_BENCH_SECONDS");
    return v != nullptr && std::atoi(v) > 0 ? std::atoi(v) : 5;
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Accepts the progress calls and shows nothing; S_OK from CheckContinue lets an export run on. The
// reference counts are fixed numbers because the object is a member of the host and must not
// delete itself.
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

// The batch's host: the bench's progress, output files into the work folder.
class BenchHost final : public batch_export::IBatchExportHost {
public:
    video_export::IQZUserInterfaceCallback* UserInterface() override { return &ui; }
    std::string OutputFolder(const batch_export::SBatchConfig&) override { return folder; }
    void Say(const std::string& text) override { std::fprintf(stderr, "batch: %s\n", text.c_str()); }
    QuietUi ui;
    std::string folder;
};

void BatchVersusDirectExports(benchmark::State& state) {
    // The process id keeps runs at the same time in separate folders.
    const fs::path root = fs::temp_directory_path() / ("vidcraft-export-batch-" + std::to_string(getpid()));
    for (const char* name : {"config", "data", "cache", "state", "work", "batch", "direct"})
        fs::create_directories(root / name);
    // Set before StartProgram, so that the program looks for its settings and data in the
    // temporary folder and not in the user's own.
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    const int seconds = Seconds();
    std::vector<std::string> clips;
    for (int i = 0; i < 3; ++i) {
        clips.push_back((root / "work" / ("clip" + std::to_string(i) + ".mp4")).string());
        // Both generated sources are endless, so -t sets the length; the quotes keep a path with
        // spaces as one argument.
        const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=size=320x240:rate=25 -f lavfi -i "
                                 "sine=frequency=1000:sample_rate=48000 -t " + std::to_string(seconds) +
                                 " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -ac 2 '" + clips.back() + "'";
        if (std::system(make.c_str()) != 0) {
            state.SkipWithError("ffmpeg cannot make the clips");
            return;
        }
    }
    std::ostringstream err;
    if (!vidcraft::StartProgram(err)) {
        state.SkipWithError("the program does not start");
        return;
    }
    SetRegModuleFolder(EXPORT_BENCH_REGMODULE_FOLDER);
    BenchHost host;
    host.folder = (root / "batch").string();
    batch_export::SetBatchExportHost(&host);
    double batchSeconds = 0, directSeconds = 0;
    for (auto _ : state) {
        // The batch: three file entries, each imported and exported by the batch.
        batch_export::CBatchExporter batch;
        for (const std::string& clip : clips)
            batch.AddEntry(batch_export::kEntryFile, clip, nullptr, nullptr, -1, nullptr, -1, nullptr);
        // Taken after the entries are added, so only RunAll is measured.
        const double t0 = Now();
        const HRESULT batchResult = batch.RunAll();
        batchSeconds = Now() - t0;
        if (batchResult != S_OK) {
            state.SkipWithError("the batch failed");
            break;
        }
        // The peer: the same three, each a new movie with the clip imported, exported directly.
        const double t1 = Now();
        bool failed = false;
        for (const std::string& clip : clips) {
            ProjektInfo* movie = CreateProjektLike(fs::path(clip).stem().c_str(), nullptr);
            if (movie == nullptr ||
                LoadFileAsObject(clip.c_str(), clip.c_str(), 0, INT_MAX, movie, 0, 1, 0, kLoadNoTitleEditor, -1) == nullptr) {
                failed = true;
                break;
            }
            TExportParams params;
            ClearExportParams(&params);
            params.project = movie;
            params.exporterFactory = &CreateMpeg4ExportModule;
            params.userInterface = &host.ui;
            const std::string out = (root / "direct" / (fs::path(clip).stem().string() + ".mp4")).string();
            SetExportParamsFileName(&params, out.c_str());
            params.sourceOption = 1;
            params.exportFlags = kExportSilent | kExportNested;
            params.rangeMode = kExportRangeWhole;
            movie_export::CExport exporter;
            failed = exporter.Export(&params) != S_OK;
            // Deleted before the result is checked, so a failed export also frees its movie. The
            // deletion counts towards the direct time, as do creating and importing.
            DeleteProjekt(movie);
            if (failed) break;
        }
        directSeconds = Now() - t1;
        if (failed) {
            state.SkipWithError("a direct export failed");
            break;
        }
        // Only the batch's time becomes the benchmark's time; the direct run shows up in the
        // counters. A failed iteration leaves the loop before this.
        state.SetIterationTime(batchSeconds);
    }
    state.counters["batch_s"] = batchSeconds;
    state.counters["direct_s"] = directSeconds;
    state.counters["ratio"] = directSeconds > 0 ? batchSeconds / directSeconds : 0;
    // The 3 is the number of clips made above and must change with it. A batch of 6.6 s against
    // 6.0 s direct gives 0.2 s per entry and a ratio of 1.1.
    state.counters["overhead_per_entry_s"] = (batchSeconds - directSeconds) / 3;
    // The host is a local variable, so it is unregistered before it goes out of scope.
    batch_export::SetBatchExportHost(nullptr);
    vidcraft::ShutDownProgram();
    // With an error code, remove_all reports a failure instead of throwing, so leftover files do
    // not end the benchmark program.
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace

// UseManualTime makes the reported time the one given to SetIterationTime, not the length of the
// whole loop body.
BENCHMARK(BatchVersusDirectExports)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
