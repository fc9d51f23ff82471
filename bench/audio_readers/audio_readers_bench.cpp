// The program's audio readers on a ten-minute 44.1 kHz stereo file of each
// kind: sequential 4096-byte reads through the whole file (bytes per second
// of decoded sound; 176,400 is real time) beside FFmpeg decoding the same
// file into 16-bit PCM in 4096-byte steps (and pread for plain PCM; for Ogg
// Vorbis also the vorbisfile library's own 16-bit output, ov_read, and its
// float output alone, ov_read_float: the Ogg reader decodes with FFmpeg's
// Vorbis decoder over its own page layer, numbering samples as the library
// does, and its samples differ from the library's by a unit), reads of 1024
// frames at random places (for Ogg Vorbis beside FFmpeg's own seek and decode and
// the library's, ov_pcm_seek and ov_read, of the same places), and opening an
// MP3 file with and without the frame table a project stores, and opening the
// Ogg Vorbis reader beside the library's own open. The import's conversion of a
// one-minute stereo Ogg Vorbis file into a 16-bit wave file beside FFmpeg
// decoding the same file into 16-bit PCM in memory (the same bytes).
// Sequential reads also count their allocations.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <vorbis/vorbisfile.h>
#include <unistd.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/base/tests/allocation_counter.h"
#include "engine/video/readers/audio/acm_reader.h"
#include "engine/video/readers/audio/mp3_reader.h"
#include "engine/video/readers/audio/ogg_import.h"
#include "engine/video/readers/audio/ogg_reader.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/audio_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {
constexpr int kRate = 44100, kSeconds = 600;
constexpr int kConvertSeconds = 60;  // the conversion's file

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
        plat::media::AudioWriter writer;
        plat::media::AudioWriteOptions options;
        options.codec = "libvorbis";
        if (!writer.Open(folder + "/minute.ogg", options)) {
            for (int s = 0; s < kConvertSeconds; ++s) writer.Write(second.data(), kRate);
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
    reader->Read(0, 0, buffer.data(), 4096, 0);  // the first read sets the reader up
    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocations(true);
    for (auto _ : state) {
        reader->Read(static_cast<uint32_t>(position), 0, buffer.data(), 4096, 0);
        position = (position + 1024) % (int64_t(kRate) * kSeconds);
    }
    allocation_test::CountAllocations(false);
    // Allocations per read, the wrap-around to the start included.
    state.counters["allocs_per_read"] = benchmark::Counter(
        static_cast<double>(allocation_test::CountedAllocations()), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(state.iterations() * 4096);
    state.SetLabel(kNames[which]);
    reader->Close();
    reader->Release();
}

// The peer: FFmpeg's decoder of the same file, 1024 frames a step, from the
// start again at the end.
void BM_FfmpegSequential(benchmark::State& state) {
    const int which = static_cast<int>(state.range(0));
    const std::string path = TheFiles().folder + "/" + kNames[which];
    plat::media::AudioOptions options;
    options.layout = plat::media::SampleLayout::Int16;
    auto decoder = std::make_unique<plat::media::AudioDecoder>();
    if (decoder->Open(path, options)) {
        state.SkipWithError("open failed");
        return;
    }
    std::vector<int16_t> buffer(2048);
    for (auto _ : state) {
        int got = 0;
        if (decoder->Read(buffer.data(), 1024, got) || got == 0) {
            state.PauseTiming();
            decoder = std::make_unique<plat::media::AudioDecoder>();
            (void)decoder->Open(path, options);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * 4096);
    state.SetLabel(std::string("ffmpeg ") + kNames[which]);
}

// The peer of plain PCM: pread of the same bytes.
void BM_PreadSequential(benchmark::State& state) {
    const std::string path = TheFiles().folder + "/" + kNames[0];
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        state.SkipWithError("open failed");
        return;
    }
    std::vector<uint8_t> buffer(4096);
    const int64_t end = int64_t(kRate) * kSeconds * 4;
    int64_t offset = 44;
    for (auto _ : state) {
        benchmark::DoNotOptimize(::pread(fd, buffer.data(), 4096, offset));
        offset = offset + 4096 >= end ? 44 : offset + 4096;
    }
    state.SetBytesProcessed(state.iterations() * 4096);
    ::close(fd);
}

// The Ogg Vorbis file opened by the library itself (false, the benchmark skipped, when it does not open).
bool OpenTone(benchmark::State& state, OggVorbis_File* file) {
    const std::string path = TheFiles().folder + "/" + kNames[2];
    if (OpenOggStream(path.c_str(), file)) return true;
    state.SkipWithError("open failed");
    return false;
}

// The Ogg Vorbis reader's library: ov_read of the same file in 4096-byte steps,
// from the start again at the end.
void BM_VorbisfileSequential(benchmark::State& state) {
    OggVorbis_File file{};
    if (!OpenTone(state, &file)) return;
    std::vector<char> buffer(4096);
    for (auto _ : state) {
        int done = 0, section = 0;
        while (done < 4096) {
            const long n = ov_read(&file, buffer.data() + done, 4096 - done, 0, 2, 1, &section);
            if (n <= 0) break;
            done += static_cast<int>(n);
        }
        if (done < 4096) ov_pcm_seek(&file, 0);
        benchmark::DoNotOptimize(buffer.data());
    }
    ov_clear(&file);
    state.SetBytesProcessed(state.iterations() * 4096);
    state.SetLabel("vorbisfile tone.ogg");
}

// The part of the reader's read that is the library's: ov_read_float of the
// same 1024 frames a step, the samples left as the decoder gives them (no
// conversion, no copy). The reader's sequential read less this is the cost of
// its own layer (the interleaving into 16 bits and the bookkeeping).
void BM_VorbisfileFloatSequential(benchmark::State& state) {
    OggVorbis_File file{};
    if (!OpenTone(state, &file)) return;
    for (auto _ : state) {
        int done = 0, section = 0;
        while (done < 1024) {
            float** pcm = nullptr;
            const long n = ov_read_float(&file, &pcm, 1024 - done, &section);
            if (n <= 0) break;
            benchmark::DoNotOptimize(pcm);
            done += static_cast<int>(n);
        }
        if (done < 1024) ov_pcm_seek(&file, 0);
    }
    ov_clear(&file);
    state.SetBytesProcessed(state.iterations() * 4096);
    state.SetLabel("vorbisfile float tone.ogg");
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

// The peers of the Ogg reader's random reads: 1024 frames at the same places
// through FFmpeg's own seek (libavformat's nearest earlier page, the decoder
// flushed, frames decoded until the place is passed; not sample-exact, so it
// does less than the reader), and through the library (ov_pcm_seek, ov_read).
void BM_FfmpegRandomOgg(benchmark::State& state) {
    const std::string path = TheFiles().folder + "/" + kNames[2];
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        state.SkipWithError("open failed");
        return;
    }
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    const AVCodec* codec = index >= 0 ? avcodec_find_decoder(format->streams[index]->codecpar->codec_id) : nullptr;
    AVCodecContext* context = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    if (context == nullptr || avcodec_parameters_to_context(context, format->streams[index]->codecpar) < 0 ||
        avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        avformat_close_input(&format);
        state.SkipWithError("decoder failed");
        return;
    }
    const AVRational base = format->streams[index]->time_base;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::mt19937 random(7);
    std::uniform_int_distribution<int64_t> place(0, int64_t(kRate) * kSeconds - 2048);
    for (auto _ : state) {
        const int64_t target = place(random);
        const int64_t ts = av_rescale_q(target, AVRational{1, kRate}, base);
        if (av_seek_frame(format, index, ts, AVSEEK_FLAG_BACKWARD) < 0) continue;
        avcodec_flush_buffers(context);
        int64_t given = 0;
        bool passed = false;
        while (given < 1024 && av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(context, packet) >= 0) {
                while (avcodec_receive_frame(context, frame) >= 0) {
                    const int64_t at =
                        frame->pts != AV_NOPTS_VALUE ? av_rescale_q(frame->pts, base, AVRational{1, kRate}) : -1;
                    if (!passed && at >= 0 && at + frame->nb_samples <= target) continue;
                    passed = true;
                    given += frame->nb_samples;
                    benchmark::DoNotOptimize(frame->data[0]);
                }
            }
            av_packet_unref(packet);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
    avformat_close_input(&format);
    state.SetLabel("ffmpeg seek tone.ogg");
}

void BM_VorbisfileRandom(benchmark::State& state) {
    OggVorbis_File file{};
    if (!OpenTone(state, &file)) return;
    std::vector<char> buffer(4096);
    std::mt19937 random(7);
    std::uniform_int_distribution<int64_t> place(0, int64_t(kRate) * kSeconds - 2048);
    for (auto _ : state) {
        int done = 0, section = 0;
        if (ov_pcm_seek(&file, place(random)) == 0) {
            while (done < 4096) {
                const long n = ov_read(&file, buffer.data() + done, 4096 - done, 0, 2, 1, &section);
                if (n <= 0) break;
                done += static_cast<int>(n);
            }
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    ov_clear(&file);
    state.SetLabel("vorbisfile tone.ogg");
}

// Opening the Ogg Vorbis reader on the ten-minute file (the library finds its
// sections and length; the reader then sets its own decoder up) beside the
// library's own open of the same file.
void BM_OggOpen(benchmark::State& state) {
    const std::string path = TheFiles().folder + "/" + kNames[2];
    for (auto _ : state) {
        IQZBasicAudioReader* reader = CreateOGGReader();
        benchmark::DoNotOptimize(reader->Open(path.c_str(), nullptr, 0, nullptr));
        reader->Release();
    }
    state.SetLabel("tone.ogg");
}

void BM_VorbisfileOpen(benchmark::State& state) {
    for (auto _ : state) {
        OggVorbis_File file{};
        if (!OpenTone(state, &file)) return;
        ov_clear(&file);
    }
    state.SetLabel("vorbisfile tone.ogg");
}

// The import's conversion of the one-minute file into a wave file (the file written,
// then removed outside the timing).
void BM_OggToWave(benchmark::State& state) {
    const std::string ogg = TheFiles().folder + "/minute.ogg";
    const std::string wav = TheFiles().folder + "/minute.wav";
    for (auto _ : state) {
        if (ConvertOggToWave(wav.c_str(), ogg.c_str(), kOggImportNoProgress) != S_OK) {
            state.SkipWithError("conversion failed");
            return;
        }
        state.PauseTiming();
        std::filesystem::remove(wav);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kRate) * kConvertSeconds * 4);
    state.SetLabel("minute.ogg");
}

// The peer: FFmpeg's demuxer and decoder (libavformat, libavcodec, in-process) decoding
// the same file into 16-bit PCM, 16384 frames a step, each step copied into one buffer of
// the whole sound in memory (argument 0), or written to a file as the conversion does
// (argument 1: the same bytes' cost in the kernel, the file removed outside the timing).
void BM_FfmpegOggTo16Bit(benchmark::State& state) {
    const bool toFile = state.range(0) != 0;
    const std::string ogg = TheFiles().folder + "/minute.ogg";
    const std::string raw = TheFiles().folder + "/minute.raw";
    plat::media::AudioOptions options;
    options.layout = plat::media::SampleLayout::Int16;
    std::vector<int16_t> whole(size_t(kRate) * (kConvertSeconds + 1) * 2);
    std::vector<int16_t> block(16384 * 2);
    for (auto _ : state) {
        plat::media::AudioDecoder decoder;
        const int fd = toFile ? ::open(raw.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
        if (decoder.Open(ogg, options) || (toFile && fd < 0)) {
            state.SkipWithError("open failed");
            return;
        }
        size_t at = 0;
        for (;;) {
            int got = 0;
            if (decoder.Read(block.data(), 16384, got) || got == 0) break;
            const size_t n = std::min(size_t(got) * 2, whole.size() - at);
            if (toFile) {
                benchmark::DoNotOptimize(::write(fd, block.data(), n * sizeof(int16_t)));
            } else {
                std::memcpy(whole.data() + at, block.data(), n * sizeof(int16_t));
            }
            at += n;
        }
        benchmark::DoNotOptimize(whole.data());
        if (toFile) ::close(fd);
        if (at < size_t(kRate) * kConvertSeconds * 2) {
            state.SkipWithError("short decode");
            return;
        }
        if (toFile) {
            state.PauseTiming();
            std::filesystem::remove(raw);
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kRate) * kConvertSeconds * 4);
    state.SetLabel(toFile ? "ffmpeg minute.ogg into a file" : "ffmpeg minute.ogg into memory");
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
BENCHMARK(BM_FfmpegSequential)->DenseRange(0, 3);
BENCHMARK(BM_PreadSequential);
BENCHMARK(BM_VorbisfileSequential);
BENCHMARK(BM_VorbisfileFloatSequential);
BENCHMARK(BM_RandomReads)->DenseRange(0, 3);
BENCHMARK(BM_FfmpegRandomOgg);
BENCHMARK(BM_VorbisfileRandom);
BENCHMARK(BM_OggOpen);
BENCHMARK(BM_VorbisfileOpen);
BENCHMARK(BM_Mp3Open)->Arg(0)->Arg(1);
BENCHMARK(BM_OggToWave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegOggTo16Bit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
