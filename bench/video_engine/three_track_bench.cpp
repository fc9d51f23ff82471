// The end-to-end composition against the ffmpeg program, each run as its own
// process in the same run: a 1920x1080 25 frames/s H.264 file with AAC sound
// (60 s and 10 s, made by the ffmpeg program on the first run and kept beside
// this program) is put three times into an arrangement (one file name, so one
// reader; and briefly under three names, three readers) (full frame below, two
// 960x540 pictures in pictures at 70 % level in two corners, three
// soundtracks) and every frame rendered to a null sink with the sound mixed
// for the same span (three_track_render). The ffmpeg program runs the same
// composition as a filter graph (scale, format=yuva420p,
// colorchannelmixer=aa=0.7, overlay, amix, null output) with and without a
// final bgr24 conversion, and three bare decodes of the file. Reported:
// frames/s, CPU seconds, peak RSS of each process; for the program also the
// bytes copied per frame, the frame pool's and the readers' queue bytes and
// the peak RSS of a 10 s source against the 60 s one.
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

// The source of `seconds`, made once and kept beside this program.
std::string Source(int seconds) {
    const fs::path path = ProgramFolder() / ("three-track-" + std::to_string(seconds) + "s.mp4");
    if (fs::exists(path)) return path.string();
    const fs::path partial = path.string() + ".part.mp4";
    const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=size=1920x1080:rate=25 -f lavfi -i "
                             "sine=frequency=440:sample_rate=48000 -t " + std::to_string(seconds) +
                             " -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -b:a 128k '" +
                             partial.string() + "'";
    if (std::system(make.c_str()) != 0) return {};
    std::error_code ec;
    fs::rename(partial, path, ec);
    return ec ? std::string() : path.string();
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

// The program's render of the source; peak RSS kept per source length.
std::map<int, double> g_programPeakRss;

// `span` seconds of the source of `seconds`; `mode`: "separate" (the objects
// read it under three names), "pictures" (a picture and a title above one video).
bool RenderWithProgram(benchmark::State& state, int seconds, int span = 0, const char* mode = nullptr) {
    const bool plain = mode == nullptr;
    const std::string source = Source(seconds);
    if (source.empty()) {
        state.SkipWithError("the ffmpeg program could not make the source");
        return false;
    }
    std::vector<std::string> args{(ProgramFolder() / "three_track_render").string(), source,
                                  std::to_string(span > 0 ? span : seconds)};
    if (mode != nullptr) args.push_back(mode);
    const ProcessRun run = Spawn(args);
    if (!run.ok) {
        state.SkipWithError("the render failed");
        return false;
    }
    auto f = Figures(run.output);
    const double frames = f["frames"];
    const double total = f["video_s"] + f["audio_s"];
    state.SetIterationTime(total);
    state.counters["frames/s"] = frames / total;
    state.counters["video_frames/s"] = frames / f["video_s"];
    state.counters["cpu_s"] = f["video_cpu_s"] + f["audio_cpu_s"];
    state.counters["audio_s"] = f["audio_s"];
    state.counters["copied_MB/frame"] = f["copied_per_frame"] / 1e6;
    state.counters["pool_MB"] = f["pool_bytes"] / 1e6;
    state.counters["queue_MB"] = f["queue_bytes"] / 1e6;
    state.counters["peak_rss_MiB"] = run.peakRssMiB;
    state.counters["objects_end_s"] = f["objects_end_s"];
    if (plain && span == 0) g_programPeakRss[seconds] = run.peakRssMiB;
    return true;
}

void BM_ProgramThreeTracks(benchmark::State& state) {
    for (auto _ : state) {
        if (!RenderWithProgram(state, 60)) return;
    }
}
BENCHMARK(BM_ProgramThreeTracks)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The file under three names: three readers, three decodes a frame. Only the
// first 2 s of the 10 s source: readers of one module still take the pool's
// reader from each other at every frame (each time seeking and decoding from
// the key frame), about a second a frame.
void BM_ProgramThreeTracksThreeNames(benchmark::State& state) {
    for (auto _ : state) {
        if (!RenderWithProgram(state, 10, 2, "separate")) return;
    }
}
BENCHMARK(BM_ProgramThreeTracksThreeNames)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// The upper two tracks with a still picture (960x540 at 70 % in a corner)
// and a title instead of the two videos, against the three videos over the
// same 4 s (the picture's and the title's default length) of the 10 s source.
void BM_ProgramThreeTracksPictureAndTitle(benchmark::State& state) {
    for (auto _ : state) {
        if (!RenderWithProgram(state, 10, 4, state.range(0) != 0 ? "pictures" : nullptr)) return;
    }
}
BENCHMARK(BM_ProgramThreeTracksPictureAndTitle)
    ->ArgName("pictures")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// The 10 s source against the 60 s one: the peak RSS should not grow with the length.
void BM_ProgramPeakRss10sVs60s(benchmark::State& state) {
    for (auto _ : state) {
        if (g_programPeakRss.count(60) == 0 && !RenderWithProgram(state, 60)) return;
        const double sixty = g_programPeakRss[60];
        if (!RenderWithProgram(state, 10)) return;
        state.counters["peak_rss_60s_MiB"] = sixty;
        state.counters["rss_10s/60s"] = g_programPeakRss[10] / sixty;
    }
}
BENCHMARK(BM_ProgramPeakRss10sVs60s)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void RunFfmpeg(benchmark::State& state, std::vector<std::string> args, int frames) {
    const std::string source = Source(60);
    if (source.empty()) return state.SkipWithError("the ffmpeg program could not make the source");
    for (std::string& a : args) {
        if (a == "SOURCE") a = source;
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

std::vector<std::string> Graph(bool bgr24) {
    const std::string pip = "scale=960:540,format=yuva420p,colorchannelmixer=aa=0.7";
    const std::string graph = "[1:v]" + pip + "[a];[2:v]" + pip + "[b];[0:v][a]overlay=48:54[t];[t][b]overlay=" +
                              std::to_string(1920 - 960 - 48) + ":" + std::to_string(1080 - 540 - 54) +
                              (bgr24 ? ",format=bgr24" : "") + "[v];[0:a][1:a][2:a]amix=inputs=3[s]";
    return {"ffmpeg", "-v", "error", "-nostdin", "-i", "SOURCE", "-i", "SOURCE", "-i", "SOURCE",
            "-filter_complex", graph, "-map", "[v]", "-map", "[s]", "-f", "null", "-"};
}

void BM_FfmpegGraph(benchmark::State& state) { RunFfmpeg(state, Graph(state.range(0) != 0), 60 * kFramesPerSecond); }
BENCHMARK(BM_FfmpegGraph)->ArgName("bgr24")->Arg(1)->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Three decodes of the video in one process, nothing else.
void BM_FfmpegThreeBareDecodes(benchmark::State& state) {
    RunFfmpeg(state,
              {"ffmpeg", "-v", "error", "-nostdin", "-i", "SOURCE", "-i", "SOURCE", "-i", "SOURCE", "-map", "0:v",
               "-map", "1:v", "-map", "2:v", "-f", "null", "-"},
              60 * kFramesPerSecond);
}
BENCHMARK(BM_FfmpegThreeBareDecodes)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace three_track_bench
