// The program's audio readers on a one-minute 44.1 kHz stereo file of each
// kind: sequential 4096-byte reads through the whole file (bytes per second
// of decoded sound; 176,400 is real time), reads at random places, and
// opening an MP3 file with and without the frame table a project stores.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/video/readers/acm_reader.h"
#include "engine/video/readers/mp3_reader.h"
#include "engine/video/readers/ogg_reader.h"
#include "platform/media/audio_writer.h"

namespace {
constexpr int kRate = 44100, kSeconds = 60;

struct Files {
    Files() {
        std::string templ = (std::filesystem::temp_directory_path() / "readers-bench-XXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) return;
        folder = templ;
        std::vector<float> second(2 * kRate);
        for (int i = 0; i < kRate; ++i) second[2 * i] = second[2 * i + 1] = 0.3f * std::sin(0.0627f * i);
        for (const auto& [name, codec] : {std::pair{"pcm.wav", "pcm_s16le"}, std::pair{"ima.wav", "adpcm_ima_wav"},
                                           std::pair{"tone.ogg", "libvorbis"}, std::pair{"tone.mp3", "libmp3lame"}}) {
            plat::media::AudioWriter writer;
            plat::media::AudioWriteOptions options;
            options.codec = codec;
            if (writer.Open(folder + "/" + name, options)) continue;
            for (int s = 0; s < kSeconds; ++s) writer.Write(second.data(), kRate);
            writer.Finish();
        }
    }
    ~Files() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::string folder;
};
Files& TheFiles() {
    static Files files;
    return files;
}

IQZBasicAudioReader* Make(int which) {
    switch (which) {
        case 0:
        case 1: return CreateACMReader();
        case 2: return CreateOGGReader();
        default: return CreateMP3Reader();
    }
}
const char* kNames[] = {"pcm.wav", "ima.wav", "tone.ogg", "tone.mp3"};

// The reader of file `which`, open; null (and the benchmark skipped) when it does not open.
IQZBasicAudioReader* OpenReader(benchmark::State& state, int which) {
    IQZBasicAudioReader* reader = Make(which);
    const std::string path = TheFiles().folder + "/" + kNames[which];
    if (reader->Open(path.c_str(), nullptr, 0, nullptr) == S_OK) return reader;
    state.SkipWithError("open failed");
    reader->Release();
    return nullptr;
}

void BM_SequentialReads(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    IQZBasicAudioReader* reader = OpenReader(state, which);
    if (reader == nullptr) return;
    std::vector<uint8_t> buffer(4096);
    int64_t position = 0;
    for (auto _ : state) {
        reader->Read(static_cast<uint32_t>(position), 0, buffer.data(), 4096, 0);
        position = (position + 1024) % (int64_t(kRate) * kSeconds);
    }
    state.SetBytesProcessed(state.iterations() * 4096);
    state.SetLabel(kNames[which]);
    reader->Close();
    reader->Release();
}

void BM_RandomReads(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    IQZBasicAudioReader* reader = OpenReader(state, which);
    if (reader == nullptr) return;
    std::vector<uint8_t> buffer(4096);
    std::mt19937 random(7);
    std::uniform_int_distribution<int64_t> place(0, int64_t(kRate) * kSeconds - 2048);
    for (auto _ : state) reader->Read(static_cast<uint32_t>(place(random)), 0, buffer.data(), 4096, 0);
    state.SetLabel(kNames[which]);
    reader->Close();
    reader->Release();
}

void BM_Mp3Open(benchmark::State& state) {
    const std::string path = TheFiles().folder + "/tone.mp3";
    std::vector<uint32_t> table;
    {
        IQZBasicAudioReader* reader = CreateMP3Reader();
        AudioInfoRecord info{};
        info.cbSize = sizeof info;
        if (reader->Open(path.c_str(), nullptr, 0, nullptr) == S_OK && reader->GetInfo(&info, 0) == S_OK) {
            const auto* entries = static_cast<const uint32_t*>(info.extraData);
            table.assign(entries, entries + info.extraDataBytes / 4);
        }
        reader->Release();
    }
    const AudioOpenParams stored{1, static_cast<uint32_t>(table.size() * 4), table.data()};
    const bool withTable = state.range(0) != 0;
    for (auto _ : state) {
        IQZBasicAudioReader* reader = CreateMP3Reader();
        benchmark::DoNotOptimize(reader->Open(path.c_str(), withTable ? &stored : nullptr, 0, nullptr));
        reader->Release();
    }
    state.SetLabel(withTable ? "stored table" : "frame walk");
}
}  // namespace

BENCHMARK(BM_SequentialReads)->DenseRange(0, 3);
BENCHMARK(BM_RandomReads)->DenseRange(0, 3);
BENCHMARK(BM_Mp3Open)->Arg(0)->Arg(1);
