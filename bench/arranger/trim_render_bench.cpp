// The trim window's render of a 10-second range into its temporary QZV file
// (the arrangement's frames through the sequence render, JPEG at quality 75
// by the program's QZV writer, 320 x 240 at 25 fps, pictures only) of a
// movie holding one 640 x 480 clip loaded through the program's loader,
// against the ffmpeg program encoding the same range of the same clip to
// MJPEG at the same size and rate in the same run (one thread each side's
// encoder; ours renders on its workers). Reported: seconds of ours and of
// ffmpeg, their ratio, our frames.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/arranger/trim/ui/trim_rendered_preview.h"
#include "app/startup.h"
#include "engine/video/frames/video_allocator.h"
#include "model/arrangement/project_info.h"
#include "model/import/load_file_as_object.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSeconds = 10;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void TrimRenderVersusFfmpeg(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / ("vidcraft-trim-render-" + std::to_string(getpid()));
    for (const char* name : {"config", "data", "cache", "state", "work"}) fs::create_directories(root / name);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root / "cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    const std::string clip = (root / "work" / "clip.avi").string();
    const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=size=640x480:rate=25 -t " +
                             std::to_string(kSeconds + 1) + " -c:v mjpeg -q:v 3 '" + clip + "'";
    std::ostringstream err;
    if (std::system(make.c_str()) != 0 || !vidcraft::StartProgram(err)) {
        state.SkipWithError("ffmpeg cannot make the clip, or the program does not start");
        return;
    }
    ProjektParams p;
    p.Init();
    p.pp_FileName = "Trim.ZUZ";
    const std::string dir = (root / "work").string();
    p.pp_DirName = dir.c_str();
    p.pp_TrackCount = 2;
    ProjektInfo* movie = CreateProjekt(&p, 0);
    if (movie == nullptr || LoadFileAsObject(clip.c_str(), clip.c_str(), 0, 0, movie, 2, 1, 0, 0, -1) == nullptr) {
        state.SkipWithError("the clip did not load");
        return;
    }
    movie->pi_FrameRate = 25.0;
    movie->pi_Res[0] = 640;
    movie->pi_Res[1] = 480;
    IQZVideoAllocator* pool = CreateVideoAllocator("Trimmer");
    const std::string ours = (root / "work" / "ours.qzv").string();
    const std::string theirs = (root / "work" / "theirs.avi").string();
    const std::string peer = "ffmpeg -v error -nostdin -y -threads 1 -i '" + clip + "' -t " + std::to_string(kSeconds) +
                             " -vf scale=320:240 -r 25 -an -c:v mjpeg -q:v 5 '" + theirs + "'";
    double oursTotal = 0, theirsTotal = 0;
    int64_t frames = 0;
    int runs = 0;
    for (auto _ : state) {
        double t0 = Now();
        const HRESULT hr = RenderTrimRange(movie, 0, kSeconds * movie->pi_Periods, 320, 240, 25.0, pool, ours, &frames);
        oursTotal += Now() - t0;
        if (FAILED(hr)) {
            state.SkipWithError("the trim render failed");
            break;
        }
        t0 = Now();
        if (std::system(peer.c_str()) != 0) {
            state.SkipWithError("ffmpeg did not encode the range");
            break;
        }
        theirsTotal += Now() - t0;
        ++runs;
    }
    if (runs > 0) {
        state.counters["ours_s"] = oursTotal / runs;
        state.counters["ffmpeg_s"] = theirsTotal / runs;
        state.counters["ratio"] = oursTotal / theirsTotal;
        state.counters["frames"] = static_cast<double>(frames);
    }
    pool->Release();
    vidcraft::ShutDownProgram();
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace

BENCHMARK(TrimRenderVersusFfmpeg)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();
