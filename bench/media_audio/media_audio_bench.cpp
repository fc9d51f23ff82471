// Extracting the sound of a ten-minute 44.1 kHz stereo AAC file into a wave
// file, beside the ffmpeg program writing the same file's decode as WAV.
// Both runs include opening the file and writing the whole wave file.
// Decoding a ten-minute 48 kHz 5.1 AAC file into three stereo wave projects,
// beside the ffmpeg program writing the same three channel pairs as WAV
// files. Repairing the ID3 tag of a 100 MB MP3 file, beside copying the
// file and flushing the copy to disk.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/video/extraction/audio_extracter.h"
#include "engine/video/import/wave_project_decoding.h"
#include "engine/video/import/media_file_openers.h"
#include "engine/video/readers/audio/id3_tags.h"
#include "engine/video/readers/audio/media_audio_reader.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/media/wave_import_services.h"
#include "model/projects/project_close.h"

namespace {

// Makes the input files once per process, then times the project's own code and a peer on the same
// input. The benchmarks reach the files through TheFiles(), so whichever runs first pays for
// making them, before its timed loop starts. An ffmpeg run that fails leaves an empty path, and
// the benchmarks that need that file test for it and skip with an error. Results are written into
// the same temporary folder, which goes away with the static object at normal exit.
struct Files {
    Files() {
        // mkdtemp overwrites the six X characters in place, so it needs this writable string
        // rather than a literal. If it fails, the paths stay empty.
        std::string templ = (std::filesystem::temp_directory_path() / "media-audio-bench-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) return;
        folder = templ;
        aac = folder + "/ten minutes.m4a";
        // Two mono tones, 440 and 550 Hz, are merged into one stereo stream. The path is quoted
        // because the file name contains a space.
        const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i 'sine=frequency=440:duration=600' -f lavfi "
                                 "-i 'sine=frequency=550:duration=600' -filter_complex amerge -ac 2 -ar 44100 "
                                 "-c:a aac -b:a 160k '" + aac + "'";
        if (std::system(make.c_str()) != 0) aac.clear();
        surround = folder + "/ten minutes 5.1.m4a";
        // The six expressions separated by bars are the six channels of 5.1, each with its own
        // tone, at 48000 samples a second for 600 seconds.
        const std::string make51 =
            "ffmpeg -v error -nostdin -y -f lavfi -i "
            "'aevalsrc=0.5*sin(2*PI*200*t)|0.4*sin(2*PI*300*t)|0.3*sin(2*PI*400*t)|0.2*sin(2*PI*60*t)|"
            "0.5*sin(2*PI*500*t)|0.4*sin(2*PI*700*t):s=48000:d=600:c=5.1' -c:a aac -b:a 384k '" + surround + "'";
        if (std::system(make51.c_str()) != 0) surround.clear();
        // 100 MB of MPEG-1 Layer III frames behind a tag declared 20 bytes short.
        mp3 = folder + "/damaged.mp3";
        // The length 10 is passed because the text contains zero bytes, and a string built without
        // it would end at the first one.
        std::string head("ID3\x03\x00\x00\x00\x00\x00\x1C", 10);
        // A ten-byte frame header with size 5, then one encoding byte and the four letters: 15
        // bytes. With the 33 zeros below that makes 48.
        head += std::string("TIT2\x00\x00\x00\x05\x00\x00\x00Song", 15);
        head.append(33, '\0');  // 48 bytes of frames and padding; the size field says 28
        // This header means 128 kbit/s at 44.1 kHz without padding, so a frame is 144 * 128000 /
        // 44100 = 417 bytes, rounded down: 4 here and 413 of filler.
        std::string frame("\xFF\xFB\x90\x44", 4);
        frame.append(413, '\x55');
        std::ofstream out(mp3, std::ios::binary);
        out << head;
        // The division gives 239808 whole frames, 99,999,936 bytes, so the last frame is not cut.
        for (int64_t n = 0; n < 100 * 1000 * 1000 / 417; ++n) out << frame;
    }
    ~Files() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string folder;
    std::string aac;
    std::string surround;
    std::string mp3;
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
        // The extracter lives inside the loop, so building and destroying it is part of the
        // measured time.
        extraction::CAudioExtracter extracter;
        // Restoring extracts again each time instead of taking the earlier file.
        if (FAILED(extracter.Build(files.aac.c_str(), &target, true))) return state.SkipWithError("failed");
        // The throughput rests on the extracter's own byte count, not on a computed length.
        bytes += extracter.BytesReceived();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ExtractAacToWave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_FfmpegProgramToWave(benchmark::State& state) {
    Files& files = TheFiles();
    if (files.aac.empty()) return state.SkipWithError("ffmpeg could not make the file");
    // One thread is allowed, and -y lets each pass overwrite the wave file of the pass before.
    const std::string cmd =
        "ffmpeg -v error -nostdin -y -threads 1 -i '" + files.aac + "' -f wav '" + files.folder + "/theirs.wav'";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) return state.SkipWithError("ffmpeg failed");
    // 600 seconds of 44100 frames at 4 bytes, two 16-bit channels, are 105,840,000 bytes a pass.
    state.SetBytesProcessed(state.iterations() * int64_t{600} * 44100 * 4);
}
// Wall-clock time is needed here because ffmpeg runs as a child process, whose CPU time is not
// charged to this one.
BENCHMARK(BM_FfmpegProgramToWave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The model the wave projects are made in.
struct Model {
    Model() {
        CreateSampleBase();
        SetWaveImportServices(&MediaFileOpeners());
    }
    // Undoes the constructor in reverse order: the import services are withdrawn before the sample
    // base is released.
    ~Model() {
        SetWaveImportServices(nullptr);
        ReleaseSampleBase();
    }
};

void BM_DecodeSurroundToThreeWaveProjects(benchmark::State& state) {
    Files& files = TheFiles();
    if (files.surround.empty()) return state.SkipWithError("ffmpeg could not make the file");
    Model model;
    const std::string target = files.folder + "/ours.m4a";
    for (auto _ : state) {
        IQZBasicAudioReader* reader = CreateMediaAudioReader();
        // One slot for each stereo pair of the six channels, null until the decoder fills it.
        ProjektInfo* projects[3] = {};
        const bool ok = DecodeToWaveProjects(reader, files.surround, projects, 3, target);
        // The reader is given up before the result is tested, so a failed decode releases it too.
        reader->Close();
        reader->Release();
        if (!ok) return state.SkipWithError("decoding failed");
        state.PauseTiming();
        // Closing the projects and deleting their wave files is not timed. The projects go first,
        // so that no file is removed under an open project, and the next pass finds the three
        // names free.
        for (ProjektInfo* pi : projects) CloseProjekt(pi);
        for (const char* n : {"_01", "_02", "_03"}) std::filesystem::remove(files.folder + "/ours" + n + ".WAV");
        state.ResumeTiming();
    }
    // Six 16-bit channels make 12 bytes a frame, so a pass counts 600 * 48000 * 12 = 345,600,000
    // bytes.
    state.SetBytesProcessed(state.iterations() * int64_t{600} * 48000 * 12);
}
BENCHMARK(BM_DecodeSurroundToThreeWaveProjects)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_FfmpegProgramSurroundToThreeWaves(benchmark::State& state) {
    Files& files = TheFiles();
    if (files.surround.empty()) return state.SkipWithError("ffmpeg could not make the file");
    const std::string out = files.folder + "/theirs";
    // The three pan filters take channels 0 and 1, 2 and 3, and 4 and 5 as stereo pairs. One
    // ffmpeg run writes all three files, so the source is opened by a single process.
    const std::string cmd = "ffmpeg -v error -nostdin -y -threads 1 -i '" + files.surround +
                            "' -filter_complex '[0:a]pan=stereo|c0=c0|c1=c1[a];[0:a]pan=stereo|c0=c2|c1=c3[b];"
                            "[0:a]pan=stereo|c0=c4|c1=c5[c]' -map '[a]' '" + out + "_01.wav' -map '[b]' '" + out +
                            "_02.wav' -map '[c]' '" + out + "_03.wav'";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) return state.SkipWithError("ffmpeg failed");
    state.SetBytesProcessed(state.iterations() * int64_t{600} * 48000 * 12);
}
BENCHMARK(BM_FfmpegProgramSurroundToThreeWaves)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The damaged file is restored (untimed) before each repair.
void BM_Id3RepairOf100MB(benchmark::State& state) {
    Files& files = TheFiles();
    const std::string work = files.folder + "/work.mp3";
    for (auto _ : state) {
        state.PauseTiming();
        // Overwriting matters from the second pass on: work.mp3 then exists and has already been
        // repaired, so repairing it again would measure other work.
        std::filesystem::copy_file(files.mp3, work, std::filesystem::copy_options::overwrite_existing);
        state.ResumeTiming();
        if (CheckAndRepair(work.c_str(), true) != 1) return state.SkipWithError("repair failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(files.mp3)));
}
BENCHMARK(BM_Id3RepairOf100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CopyWithFsyncOf100MB(benchmark::State& state) {
    Files& files = TheFiles();
    const std::string copy = files.folder + "/copy.mp3";
    for (auto _ : state) {
        const int in = ::open(files.mp3.c_str(), O_RDONLY | O_CLOEXEC);
        const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ssize_t n;
        // Null offsets make the kernel advance both file positions, so repeated calls of up to 16
        // MiB walk through the file. Zero means the end and a negative value an error; n is
        // declared outside the loop so that the test after closing can tell them apart.
        do n = ::copy_file_range(in, nullptr, out, nullptr, size_t{1} << 24, 0);
        while (n > 0);
        ::fsync(out);
        ::close(out);
        ::close(in);
        if (n < 0) return state.SkipWithError("copy failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(files.mp3)));
}
// The flush waits for the disk, which wall-clock time includes and CPU time would mostly miss.
BENCHMARK(BM_CopyWithFsyncOf100MB)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
