// A ten-minute 44.1 kHz stereo MP3 file and the same sound as an IMA ADPCM
// WAV file dropped on an arrangement through the program's loader, until the
// sound object stands on its track (the sound decoded into a wave file and
// opened as its wave project), beside the ffmpeg program decoding the same
// file to 16-bit samples ("ffmpeg -i f -f s16le -", written to /dev/null).
// Between runs (untimed) the object, its project and the decoded file go.

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/startup.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_base.h"
#include "model/import/load_file_as_object.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t kSeconds = 600;
constexpr int64_t kSoundBytes = kSeconds * 44100 * 4;  // what either side decodes

struct Program {
    Program() {
        std::string templ = (fs::temp_directory_path() / "audio-drop-bench-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) return;
        folder = templ;
        // The program's folders inside the bench's own.
        for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "HOME"}) {
            const std::string path = folder + "/" + variable;
            fs::create_directories(path);
            ::setenv(variable, path.c_str(), 1);
        }
        const std::string noise = "ffmpeg -v error -nostdin -y -f lavfi -i 'anoisesrc=d=" + std::to_string(kSeconds) +
                                  ":c=pink:a=0.3:seed=1' -ar 44100 -ac 2 ";
        mp3 = folder + "/ten minutes.mp3";
        if (std::system((noise + "-c:a libmp3lame -b:a 128k '" + mp3 + "'").c_str()) != 0) mp3.clear();
        adpcm = folder + "/ten minutes.wav";
        if (std::system((noise + "-c:a adpcm_ima_wav '" + adpcm + "'").c_str()) != 0) adpcm.clear();
        std::ostringstream err;
        started = vidcraft::StartProgram(err);
    }
    ~Program() {
        if (started) vidcraft::ShutDownProgram();
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
    }
    std::string folder, mp3, adpcm;
    bool started = false;
};
Program& TheProgram() {
    static Program program;
    return program;
}

ProjektInfo* NewArrangement(const std::string& folder) {
    ProjektParams p;
    p.Init();
    p.pp_FileName = "Drop.ZUZ";
    p.pp_DirName = folder.c_str();
    p.pp_TrackCount = 2;
    return CreateProjekt(&p, 0);
}

// Every project closed and every decoded wave file of the audio working
// folder removed: the next drop decodes again.
void Forget(ProjektInfo* movie) {
    const std::string audio = ProjectLookupServices().GetFolderByType(6, movie);
    SampleBase* root = GetSampleBase();
    while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList)) DeleteProjekt(pi);
    while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList)) DeleteProjekt(pi);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(audio, ec)) fs::remove(entry.path(), ec);
}

void Drop(benchmark::State& state, const std::string Program::*file) {
    Program& program = TheProgram();
    const std::string& path = program.*file;
    if (!program.started || path.empty()) return state.SkipWithError("no program or ffmpeg could not make the file");
    for (auto _ : state) {
        state.PauseTiming();
        ProjektInfo* movie = NewArrangement(program.folder);
        state.ResumeTiming();
        PlayListEntry* object = LoadFileAsObject(path.c_str(), path.c_str(), 0, 0, movie, 2, 1, 0, 0, -1);
        state.PauseTiming();
        if (object == nullptr) return state.SkipWithError("the drop made no object");
        Forget(movie);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kSoundBytes);
}

void Ffmpeg(benchmark::State& state, const std::string Program::*file) {
    Program& program = TheProgram();
    const std::string& path = program.*file;
    if (path.empty()) return state.SkipWithError("ffmpeg could not make the file");
    const std::string cmd = "ffmpeg -v error -nostdin -threads 1 -i '" + path + "' -f s16le - >/dev/null";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) return state.SkipWithError("ffmpeg failed");
    state.SetBytesProcessed(state.iterations() * kSoundBytes);
}

void BM_DropMp3(benchmark::State& state) { Drop(state, &Program::mp3); }
void BM_FfmpegProgramMp3ToS16(benchmark::State& state) { Ffmpeg(state, &Program::mp3); }
void BM_DropImaAdpcmWave(benchmark::State& state) { Drop(state, &Program::adpcm); }
void BM_FfmpegProgramImaAdpcmToS16(benchmark::State& state) { Ffmpeg(state, &Program::adpcm); }
BENCHMARK(BM_DropMp3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FfmpegProgramMp3ToS16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_DropImaAdpcmWave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FfmpegProgramImaAdpcmToS16)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
