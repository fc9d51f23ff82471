// The wave writers against libsndfile writing the same frames to the same
// disk in the same run: CFormatSave (stereo 16-bit, with its ".H0" peak
// file) and CWAVExport (six channels, WAVE_FORMAT_EXTENSIBLE). Each pass
// writes one minute of sound in buffers of 4096 frames.

#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/video/export/audio_save_formats.h"
#include "engine/video/export/wave_exporter.h"

namespace {

// Times the two writers beside libsndfile in matching pairs, stereo against stereo and six
// channels against six. A benchmark builds one buffer of samples and a path before timing starts,
// then every iteration opens, fills and closes a file at that same path. Finish runs after the
// loop to report throughput and delete the output, so opening and closing are measured and cleanup
// is not.
constexpr int kRate = 44100, kSeconds = 60, kBufferFrames = 4096;

// Interleaved sine: frame i, channel c sits at i * channels + c. A step of 0.0627 radians at 44100
// Hz is about 440 Hz, and each channel leads the one before by one radian.
std::vector<int16_t> Tone(int channels) {
    std::vector<int16_t> v(static_cast<size_t>(kBufferFrames) * channels);
    for (int i = 0; i < kBufferFrames; ++i)
        for (int c = 0; c < channels; ++c)
            v[static_cast<size_t>(i) * channels + c] = static_cast<int16_t>(9000 * std::sin(0.0627 * i + c));
    return v;
}

// The process id keeps two simultaneous runs from writing to the same file.
std::string Target(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("wave-writers-") + std::to_string(getpid()) + name))
        .string();
}

// Whole buffers only: 2646000 / 4096 rounds down to 645, so a pass writes 2641920 frames, slightly
// under 60 seconds.
constexpr int64_t kBuffers = int64_t{kRate} * kSeconds / kBufferFrames;

void Finish(benchmark::State& state, int channels, const std::string& path) {
    // The 2 is bytes per sample, so a stereo pass counts 10567680 bytes; headers and the peak file
    // are left out.
    state.SetBytesProcessed(state.iterations() * kBuffers * kBufferFrames * channels * 2);
    std::remove(path.c_str());
    std::filesystem::path peaks(path);
    // Where a benchmark made no peak file this remove fails, and the result is ignored.
    std::remove(peaks.replace_extension(".H0").c_str());
}

void FormatSaveWithPeaks(benchmark::State& state) {
    const std::vector<int16_t> tone = Tone(2);
    const std::string path = Target("-save.wav");
    for (auto _ : state) {
        CFormatSave saver(nullptr, 0, path, true);
        for (int64_t b = 0; b < kBuffers; ++b) saver.WriteFrames(kBufferFrames, tone.data());
        if (saver.Close() != S_OK) state.SkipWithError("CFormatSave failed");
    }
    Finish(state, 2, path);
}
BENCHMARK(FormatSaveWithPeaks)->Unit(benchmark::kMillisecond);

void SndfileStereo(benchmark::State& state) {
    const std::vector<int16_t> tone = Tone(2);
    const std::string path = Target("-sndfile2.wav");
    for (auto _ : state) {
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        // Counts frames, not samples: 4096 stereo frames take 8192 values from tone.
        for (int64_t b = 0; b < kBuffers; ++b) sf_writef_short(file, tone.data(), kBufferFrames);
        sf_close(file);
    }
    Finish(state, 2, path);
}
BENCHMARK(SndfileStereo)->Unit(benchmark::kMillisecond);

void WaveExportSixChannels(benchmark::State& state) {
    const std::vector<int16_t> tone = Tone(6);
    const std::string path = Target("-export6.wav");
    // Six 16-bit channels make a 12-byte frame, hence kRate * 12 = 529200 bytes a second.
    const AudioWaveFormat format{1, 6, kRate, kRate * 12, 12, 16, 0};
    for (auto _ : state) {
        CWAVExport* exporter = CWAVExport::Create();
        exporter->InitWriter(path.c_str(), nullptr, 0, &format, 0);
        uint32_t written = 0;
        for (int64_t b = 0; b < kBuffers; ++b)
            exporter->WriteAudioBuffer(kExportUnitSamples, 0, tone.data(), kBufferFrames, &written, 0);
        if (exporter->CloseWriter() != S_OK) state.SkipWithError("CWAVExport failed");
        exporter->Release();
    }
    Finish(state, 6, path);
}
BENCHMARK(WaveExportSixChannels)->Unit(benchmark::kMillisecond);

void SndfileSixChannels(benchmark::State& state) {
    const std::vector<int16_t> tone = Tone(6);
    const std::string path = Target("-sndfile6.wav");
    for (auto _ : state) {
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 6;
        info.format = SF_FORMAT_WAVEX | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        for (int64_t b = 0; b < kBuffers; ++b) sf_writef_short(file, tone.data(), kBufferFrames);
        sf_close(file);
    }
    Finish(state, 6, path);
}
BENCHMARK(SndfileSixChannels)->Unit(benchmark::kMillisecond);

}  // namespace
