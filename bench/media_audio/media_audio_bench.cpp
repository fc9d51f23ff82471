// Extracting the sound of a ten-minute 44.1 kHz stereo AAC file into a wave
// file, beside the ffmpeg program writing the same file's decode as WAV.
// Both runs include opening the file and writing the whole wave file.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/video/extraction/audio_extracter.h"

namespace {

struct Files {
    Files() {
        std::string templ = (std::filesystem::temp_directory_path() / "media-audio-bench-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) return;
        folder = templ;
        aac = folder + "/ten minutes.m4a";
        const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i 'sine=frequency=440:duration=600' -f lavfi "
                                 "-i 'sine=frequency=550:duration=600' -filter_complex amerge -ac 2 -ar 44100 "
                                 "-c:a aac -b:a 160k '" + aac + "'";
        if (std::system(make.c_str()) != 0) aac.clear();
    }
    ~Files() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string folder;
    std::string aac;
};
Files& TheFiles() {
    static Files files;
    return files;
}

void BM_ExtractAacToWave(benchmark::State& state) {
    Files& files = TheFiles();
    if (files.aac.empty()) return state.SkipWithError("ffmpeg could not make the file");
    int64_t bytes = 0;
    for (auto _ : state) {
        std::string target = files.folder + "/ours";
        extraction::CAudioExtracter extracter;
        // Restoring extracts again each time instead of taking the earlier file.
        if (FAILED(extracter.Build(files.aac.c_str(), &target, true))) return state.SkipWithError("failed");
        bytes += extracter.BytesReceived();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ExtractAacToWave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_FfmpegProgramToWave(benchmark::State& state) {
    Files& files = TheFiles();
    if (files.aac.empty()) return state.SkipWithError("ffmpeg could not make the file");
    const std::string cmd =
        "ffmpeg -v error -nostdin -y -threads 1 -i '" + files.aac + "' -f wav '" + files.folder + "/theirs.wav'";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) return state.SkipWithError("ffmpeg failed");
    state.SetBytesProcessed(state.iterations() * int64_t{600} * 44100 * 4);
}
BENCHMARK(BM_FfmpegProgramToWave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
