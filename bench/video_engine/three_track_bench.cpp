// The end-to-end composition against the ffmpeg program, each run as its own
// process in the same run. Sources: 1920x1080 25 frames/s H.264 files with
// AAC sound made by the ffmpeg program on the first run and kept beside this
// program (three 60 s files of one test pattern in three hues, and a 10 s one).
//
// The program's side (three_track_render): the files are dropped on an
// arrangement through the program's loader, which extracts each soundtrack to
// a wave file (timed as load_s); the bottom video fills the frame, the two
// above it are 960x540 pictures at 70 % level in two corners, three
// soundtracks; every frame of the span is rendered to RGB24 and handed to a
// null sink (as one run on the engine's workers, several whole frames at
// once, or with run=0 one frame at a time through the single-frame call),
// then the same span of sound is mixed down. Its frames/s is over
// the load, the frames and the mixdown; the program's own start-up (its
// settings and seams) is left out, and the whole process's wall time is given
// beside it (process_s).
//
// The ffmpeg program's side: the same composition as one filter graph (scale,
// format=yuva420p, colorchannelmixer=aa=0.7, overlay twice, amix of the three
// decoded soundtracks, null output), with and without a final bgr24
// conversion (the program's frames are RGB24); its frames/s is over the whole
// process, start-up included (a few milliseconds of 60 s). Beside it three
// bare decodes of the three files' video in one ffmpeg process.
//
// The preview's figure (BM_ProgramThreeFilesPreview): the same three files
// played through the preview's frame cache as fast as it renders, its ticks'
// frames rendered as runs against one at a time.
//
// Main figure: three different files over the whole 60 s, so that both sides
// decode three streams. Second figure: one file put three times, where the
// program's objects share one reader that decodes once a frame, against the
// ffmpeg program decoding once and splitting the picture (split=3) and the
// sound (asplit=3). Reported: frames/s, CPU seconds, peak RSS of each
// process; for the program also the bytes copied and the heap allocations per
// frame once warm (its own operator new, and every malloc-family block of the
// process, FFmpeg's included), the frame pool's and the readers' queue bytes and the peak
// RSS of a 10 s source against the 60 s one. The mixdown is timed after the
// frames and alone (BM_ProgramMixdownOfThreeSoundtracks: no reader decoding
// ahead beside it), from the wave files the load extracted and from copies
// of them in memory; its peer is sox mixing the three soundtracks from wave
// files (BM_SoxMixOfThreeSoundtracks).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace three_track_bench {

namespace fs = std::filesystem;

constexpr int kFramesPerSecond = 25;

fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// The source of `seconds` in the hue given (degrees), made once and kept beside this program.
std::string Source(int seconds, int hue = 0) {
    const fs::path path =
        ProgramFolder() / ("three-track-" + std::to_string(seconds) + "s-hue" + std::to_string(hue) + ".mp4");
    if (fs::exists(path)) return path.string();
    const fs::path partial = path.string() + ".part.mp4";
    const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=size=1920x1080:rate=25 -f lavfi -i "
                             "sine=frequency=440:sample_rate=48000 -t " + std::to_string(seconds) +
                             " -vf hue=h=" + std::to_string(hue) +
                             " -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -b:a 128k '" +
                             partial.string() + "'";
    if (std::system(make.c_str()) != 0) return {};
    std::error_code ec;
    fs::rename(partial, path, ec);
    return ec ? std::string() : path.string();
}

// The three different 60 s files.
std::vector<std::string> ThreeSources() {
    std::vector<std::string> out;
    for (int hue : {0, 120, 240}) {
        out.push_back(Source(60, hue));
        if (out.back().empty()) return {};
    }
    return out;
}

struct ProcessRun {
    bool ok = false;
    double wallSeconds = 0;
    double cpuSeconds = 0;
    double peakRssMiB = 0;
    std::string output;  // standard output
};

double Seconds(const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; }

// Runs the program and measures it through wait4.
ProcessRun Spawn(const std::vector<std::string>& args) {
    ProcessRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned == 0) {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, size_t(n));
    }
    close(pipeFds[0]);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    run.peakRssMiB = double(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// "key=value key=value" into numbers.
std::map<std::string, double> Figures(const std::string& line) {
    std::map<std::string, double> out;
    std::istringstream in(line);
    std::string item;
    while (in >> item) {
        const size_t eq = item.find('=');
        if (eq != std::string::npos) out[item.substr(0, eq)] = std::atof(item.c_str() + eq + 1);
    }
    return out;
}

// The program's render; peak RSS kept per source length.
std::map<int, double> g_programPeakRss;

// `span` seconds of the sources (one: put three times); `pictures`: a picture
// and a title above one video.
bool RenderWithProgram(benchmark::State& state, const std::vector<std::string>& sources, int span,
                       bool pictures = false, bool single = false, int previewPerTick = 0) {
    if (sources.empty() || sources.front().empty()) {
        state.SkipWithError("the ffmpeg program could not make the sources");
        return false;
    }
    std::vector<std::string> args{(ProgramFolder() / "three_track_render").string(), std::to_string(span)};
    if (pictures) args.push_back("pictures");
    if (previewPerTick > 0) args.push_back("preview=" + std::to_string(previewPerTick));
    if (single) args.push_back("single");
    args.insert(args.end(), sources.begin(), sources.end());
    const ProcessRun run = Spawn(args);
    if (!run.ok) {
        state.SkipWithError("the render failed");
        return false;
    }
    auto f = Figures(run.output);
    const double frames = f["frames"];
    const double total = f["load_s"] + f["video_s"] + f["audio_s"];
    state.SetIterationTime(total);
    state.counters["frames/s"] = frames / total;
    state.counters["video_frames/s"] = frames / f["video_s"];
    state.counters["cpu_s"] = f["load_cpu_s"] + f["video_cpu_s"] + f["audio_cpu_s"];
    state.counters["load_s"] = f["load_s"];
    state.counters["audio_s"] = f["audio_s"];
    // The mixdown of the three soundtracks (extracted to wave files at load) per track-minute.
    state.counters["mix_ms/track-minute"] = f["audio_s"] * 1000.0 / (3.0 * span / 60.0);
    state.counters["process_s"] = run.wallSeconds;
    state.counters["copied_MB/frame"] = f["copied_per_frame"] / 1e6;
    state.counters["allocs/frame"] = f["allocs_per_frame"];
    // Every malloc-family block of the process per frame, FFmpeg's included
    // (the program's own are allocs/frame).
    state.counters["heap_blocks/frame"] = f["heap_blocks_per_frame"];
    state.counters["pool_MB"] = f["pool_bytes"] / 1e6;
    state.counters["queue_MB"] = f["queue_bytes"] / 1e6;
    state.counters["peak_rss_MiB"] = run.peakRssMiB;
    state.counters["objects_end_s"] = f["objects_end_s"];
    state.counters["workers"] = f["workers"];
    if (!pictures && !single && previewPerTick == 0 && span >= 10) g_programPeakRss[span] = run.peakRssMiB;
    return true;
}

// Main figure: three different files, three readers, three decodes a frame.
// run=1: one run on the workers; run=0: one frame at a time.
void AsRunAndFrameByFrame(benchmark::internal::Benchmark* b) {
    b->ArgName("run")->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
}

void BM_ProgramThreeFiles(benchmark::State& state) {
    for (auto _ : state) {
        if (!RenderWithProgram(state, ThreeSources(), 60, false, state.range(0) == 0)) return;
    }
}
BENCHMARK(BM_ProgramThreeFiles)->Apply(AsRunAndFrameByFrame);

// The three files played through the preview's frame cache as fast as it
// renders: each tick of the cache renders two frames ahead (the cache's
// default "NumberOfReLoadFrames"), as one run (run=1) or one at a time
// (run=0, as before the cache rendered runs).
void BM_ProgramThreeFilesPreview(benchmark::State& state) {
    for (auto _ : state) {
        if (!RenderWithProgram(state, ThreeSources(), 60, false, state.range(0) == 0, 2)) return;
    }
}
BENCHMARK(BM_ProgramThreeFilesPreview)->Apply(AsRunAndFrameByFrame);

// Second figure: one file put three times: one reader decodes once a frame.
void BM_ProgramOneFileThreeTimes(benchmark::State& state) {
    for (auto _ : state) {
        if (!RenderWithProgram(state, {Source(60)}, 60, false, state.range(0) == 0)) return;
    }
}
BENCHMARK(BM_ProgramOneFileThreeTimes)->Apply(AsRunAndFrameByFrame);

// The upper two tracks with a still picture (960x540 at 70 % in a corner)
// and a title instead of the two videos, against the three videos over the
// same 4 s (the picture's and the title's default length) of the 10 s source.
void BM_ProgramThreeTracksPictureAndTitle(benchmark::State& state) {
    for (auto _ : state) {
        if (!RenderWithProgram(state, {Source(10)}, 4, state.range(0) != 0)) return;
    }
}
BENCHMARK(BM_ProgramThreeTracksPictureAndTitle)
    ->ArgName("pictures")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The 10 s source against the 60 s one (one file): the peak RSS should not grow with the length.
void BM_ProgramPeakRss10sVs60s(benchmark::State& state) {
    for (auto _ : state) {
        if (g_programPeakRss.count(60) == 0 && !RenderWithProgram(state, {Source(60)}, 60)) return;
        const double sixty = g_programPeakRss[60];
        if (!RenderWithProgram(state, {Source(10)}, 10)) return;
        state.counters["peak_rss_60s_MiB"] = sixty;
        state.counters["rss_10s/60s"] = g_programPeakRss[10] / sixty;
    }
}
BENCHMARK(BM_ProgramPeakRss10sVs60s)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// `args` with SOURCE0..SOURCE2 standing for the sources.
void RunFfmpeg(benchmark::State& state, std::vector<std::string> args, const std::vector<std::string>& sources,
               int frames) {
    if (sources.empty() || sources.front().empty())
        return state.SkipWithError("the ffmpeg program could not make the sources");
    for (std::string& a : args) {
        if (a.rfind("SOURCE", 0) == 0) a = sources[size_t(std::atoi(a.c_str() + 6)) % sources.size()];
    }
    for (auto _ : state) {
        const ProcessRun run = Spawn(args);
        if (!run.ok) return state.SkipWithError("the ffmpeg program failed");
        state.SetIterationTime(run.wallSeconds);
        state.counters["frames/s"] = frames / run.wallSeconds;
        state.counters["cpu_s"] = run.cpuSeconds;
        state.counters["peak_rss_MiB"] = run.peakRssMiB;
    }
}

const std::string kPictureInPicture = "scale=960:540,format=yuva420p,colorchannelmixer=aa=0.7";
const std::string kCorners =
    "overlay=48:54[t];[t][b]overlay=" + std::to_string(1920 - 960 - 48) + ":" + std::to_string(1080 - 540 - 54);

// Three inputs, three decodes of picture and sound.
std::vector<std::string> ThreeFileGraph(bool bgr24) {
    const std::string graph = "[1:v]" + kPictureInPicture + "[a];[2:v]" + kPictureInPicture + "[b];[0:v][a]" +
                              kCorners + (bgr24 ? ",format=bgr24" : "") + "[v];[0:a][1:a][2:a]amix=inputs=3[s]";
    return {"ffmpeg", "-v", "error", "-nostdin", "-i", "SOURCE0", "-i", "SOURCE1", "-i", "SOURCE2",
            "-filter_complex", graph, "-map", "[v]", "-map", "[s]", "-f", "null", "-"};
}

// One input decoded once, its picture and sound split three ways.
std::vector<std::string> OneFileGraph(bool bgr24) {
    const std::string graph = "[0:v]split=3[m][p][q];[p]" + kPictureInPicture + "[a];[q]" + kPictureInPicture +
                              "[b];[m][a]" + kCorners + (bgr24 ? ",format=bgr24" : "") +
                              "[v];[0:a]asplit=3[x][y][z];[x][y][z]amix=inputs=3[s]";
    return {"ffmpeg", "-v", "error", "-nostdin", "-i", "SOURCE0", "-filter_complex", graph,
            "-map", "[v]", "-map", "[s]", "-f", "null", "-"};
}

// A graph run with and without the final bgr24 conversion.
void WithAndWithoutBgr24(benchmark::internal::Benchmark* b) {
    b->ArgName("bgr24")->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
}

void BM_FfmpegGraphThreeFiles(benchmark::State& state) {
    RunFfmpeg(state, ThreeFileGraph(state.range(0) != 0), ThreeSources(), 60 * kFramesPerSecond);
}
BENCHMARK(BM_FfmpegGraphThreeFiles)->Apply(WithAndWithoutBgr24);

// The three files' video decoded in one process, nothing else.
void BM_FfmpegThreeBareDecodes(benchmark::State& state) {
    RunFfmpeg(state,
              {"ffmpeg", "-v", "error", "-nostdin", "-i", "SOURCE0", "-i", "SOURCE1", "-i", "SOURCE2", "-map", "0:v",
               "-map", "1:v", "-map", "2:v", "-f", "null", "-"},
              ThreeSources(), 60 * kFramesPerSecond);
}
BENCHMARK(BM_FfmpegThreeBareDecodes)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The three soundtracks as wave files (16-bit, as the program's load
// extracts them), made once by the ffmpeg program beside this program.
std::vector<std::string> ThreeSoundtracks() {
    std::vector<std::string> out;
    for (const std::string& source : ThreeSources()) {
        const std::string wave = source + ".wav";
        const std::string make = "ffmpeg -v error -nostdin -y -i '" + source + "' -vn -c:a pcm_s16le '" + wave + "'";
        if (!fs::exists(wave) && std::system(make.c_str()) != 0) return {};
        out.push_back(wave);
    }
    return out;
}

// The hex word after "mix_hash=" in the program's line of figures.
std::string MixHash(const std::string& line) {
    const size_t at = line.find("mix_hash=");
    return at == std::string::npos ? std::string() : line.substr(at + 9, 16);
}

// The hash of the file-backed mixdown, for the in-memory one to compare with.
std::string g_fileMixHash;

// The program's mixdown alone: the three files loaded (their soundtracks
// extracted to wave files), no frame rendered, so that no reader decodes
// ahead beside it; then the 60 s of the three soundtracks mixed down. With
// "memory" (arg 1) the objects mix from copies of the wave files imported
// into memory after the load (the in-memory peer of the same mix); same_sound
// says whether its samples equal the file-backed mix's. Each process mixes
// the span kMixRounds times after its load and reports the median round (a
// round is tens of milliseconds; the load before it seconds). The CPU
// seconds are steadier than the wall time on a loaded machine.
constexpr int kMixRounds = 9;
void BM_ProgramMixdownOfThreeSoundtracks(benchmark::State& state) {
    const std::vector<std::string> sources = ThreeSources();
    if (sources.empty()) return state.SkipWithError("the ffmpeg program could not make the sources");
    const bool inMemory = state.range(0) != 0;
    std::vector<std::string> args{(ProgramFolder() / "three_track_render").string(), "60", "sound"};
    if (inMemory) args.push_back("memory");
    args.push_back("rounds=" + std::to_string(kMixRounds));
    args.insert(args.end(), sources.begin(), sources.end());
    double wall = 0, cpu = 0, allocations = 0;
    bool same = true;
    for (auto _ : state) {
        const ProcessRun run = Spawn(args);
        if (!run.ok) return state.SkipWithError("the mixdown failed");
        auto f = Figures(run.output);
        state.SetIterationTime(f["audio_s"]);
        wall += f["audio_s"];
        cpu += f["audio_cpu_s"];
        allocations += f["mix_allocs_per_buffer"];
        const std::string hash = MixHash(run.output);
        if (!inMemory) g_fileMixHash = hash;
        same = same && hash == g_fileMixHash;
    }
    // Means over the iterations.
    const auto mean = [](double sum) { return benchmark::Counter(sum, benchmark::Counter::kAvgIterations); };
    state.counters["mix_ms/track-minute"] = mean(wall * 1000.0 / 3.0);
    state.counters["cpu_ms/track-minute"] = mean(cpu * 1000.0 / 3.0);
    state.counters["cpu_s"] = mean(cpu);
    state.counters["allocs/buffer"] = mean(allocations);
    if (inMemory && !g_fileMixHash.empty()) state.counters["same_sound"] = same ? 1 : 0;
}
BENCHMARK(BM_ProgramMixdownOfThreeSoundtracks)
    ->ArgName("memory")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The peer of the program's mixdown: sox mixing the same three soundtracks
// from their wave files (60 s each) to a null output, start-up included.
void BM_SoxMixOfThreeSoundtracks(benchmark::State& state) {
    const std::vector<std::string> waves = ThreeSoundtracks();
    if (waves.size() != 3) return state.SkipWithError("the ffmpeg program could not make the wave files");
    for (auto _ : state) {
        const ProcessRun run = Spawn({"sox", "-m", waves[0], waves[1], waves[2], "-t", "null", "-"});
        if (!run.ok) return state.SkipWithError("sox failed");
        state.SetIterationTime(run.wallSeconds);
        state.counters["mix_ms/track-minute"] = run.wallSeconds * 1000.0 / 3.0;
        state.counters["cpu_s"] = run.cpuSeconds;
    }
}
BENCHMARK(BM_SoxMixOfThreeSoundtracks)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FfmpegGraphOneFileSplit(benchmark::State& state) {
    RunFfmpeg(state, OneFileGraph(state.range(0) != 0), {Source(60)}, 60 * kFramesPerSecond);
}
BENCHMARK(BM_FfmpegGraphOneFileSplit)->Apply(WithAndWithoutBgr24);

}  // namespace three_track_bench
