// The media readers of platform/media over one file: probing, the stream
// index, a few decoded pictures and a little sound, the capture-style sample
// source, and for a WAV file its "fmt " and "data" chunks through the
// ACM-shaped converter to PCM. Probe bounds, frame and read counts keep each
// input to a few milliseconds.

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "fuzz/fuzz_target.h"
#include "platform/base/byte_order.h"
#include "platform/image/gif.h"
#include "platform/media/acm_stream.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/audio_writer.h"
#include "platform/media/coded_frames.h"
#include "platform/media/media_probe.h"
#include "platform/media/picture_span_copy.h"
#include "platform/media/sample_source.h"
#include "platform/media/stream_index.h"
#include "platform/media/video_decoder.h"
#include "platform/media/video_writer.h"

namespace fuzz_media {

using namespace plat::media;

namespace {

// Shared by the probe and the readers that open the file, so a change here moves the cost of each
// of them: 64 KiB probed, 0.2 s of media analysed, 2 s until the timeout.
OpenOptions Bounded() {
    OpenOptions o;
    o.probeBytes = 64 * 1024;
    o.analyzeMicros = 200'000;
    o.timeoutMs = 2000;
    return o;
}

void Index(const std::string& path, StreamKind kind) {
    StreamIndex index;
    // The media calls here return something that tests true on failure, so a plain if leaves early
    // and a negated call means success.
    if (index.Open(path, kind, -1, Bounded(), 4096)) return;
    const int64_t length = index.Length();
    // The first, middle and last samples, then one past the end. With a length of 0 the list
    // becomes 0, 0, -1, 0, so a negative position is asked for too.
    for (int64_t n : {int64_t(0), length / 2, length - 1, length}) {
        (void)index.TimeToSample(index.SampleToTime(n));
        (void)index.KeyFrame(n, KeySearch::Nearest);
        (void)index.IsKeyFrame(n);
    }
}

void Pictures(const std::string& path) {
    VideoOptions o;
    o.open = Bounded();
    o.threads = 1;
    o.poolFrames = 2;
    // Without this limit, a file whose packets never yield a picture would be read to its end for
    // a single NextFrame.
    o.maxPacketsWithoutFrame = 32;
    o.layout = PixelLayout::Yuv420;
    VideoDecoder decoder;
    if (decoder.Open(path, o)) return;
    VideoFrame frame;
    // The loop body is empty because the decoding happens in the condition; the first error or the
    // end of the stream stops it before three pictures.
    for (int i = 0; i < 3 && !decoder.NextFrame(frame); ++i) {
    }
    frame.Reset();
    if (!decoder.SeekToFrame(2)) (void)decoder.NextFrame(frame);
    // By time, as variable-rate files are read: the picture shown at a time
    // in the middle, the time of the one after it.
    frame.Reset();
    const plat::media::StreamInfo& s = decoder.Stream();
    int64_t next = 0;
    // Each step runs only if the one before it succeeded, so PeekTime is asked only after a
    // picture was decoded at the middle of the stream.
    if (!decoder.SeekToTime(s.startTime + s.duration / 2) && !decoder.NextFrame(frame)) (void)decoder.PeekTime(next);
}

void Sound(const std::string& path) {
    AudioOptions o;
    o.open = Bounded();
    o.sampleRate = 22050;
    o.channels = 2;
    o.layout = SampleLayout::Int16;
    o.maxPacketsWithoutFrame = 32;
    AudioDecoder decoder;
    if (decoder.Open(path, o)) return;
    // Room for 1024 frames of two interleaved channels. Read counts frames, not single values, so
    // its 1024 below fills this buffer exactly; raising either the channels or the count needs a
    // larger buffer.
    std::vector<int16_t> buffer(2 * 1024);
    int got = 0;
    for (int i = 0; i < 4 && !decoder.Read(buffer.data(), 1024, got); ++i) {
    }
    // Sample 700 lies inside the first block of 1024, so the seek goes backwards when the loop has
    // read that far, and does not land on a multiple of the block.
    if (!decoder.SeekToSample(700)) (void)decoder.Read(buffer.data(), 256, got);
}

void Samples(const std::string& path, StreamKind kind, SampleSubtype subtype) {
    SampleSource source;
    if (source.Open(path, kind, subtype, Bounded())) return;
    MediaSample sample;
    for (int i = 0; i < 3 && !source.NextSample(sample); ++i) {
    }
    // The seek runs even when the loop above stopped at an error or at the end, so recovering from
    // the end of the stream is covered as well.
    if (!source.Seek(source.Duration() / 2)) (void)source.NextSample(sample);
}

// A RIFF WAVE file's "fmt " and "data" chunks decoded to 16-bit PCM as the
// wave readers drive the converter: open, size the output, convert in parts.
void Convert(const uint8_t* data, size_t size) {
    // The RIFF size at bytes 4 to 7 is not compared with the input; the walk below relies on the
    // real size alone.
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return;
    const uint8_t* fmt = nullptr;
    const uint8_t* sound = nullptr;
    size_t fmtSize = 0, soundSize = 0;
    for (size_t at = 12; at + 8 <= size;) {
        // A chunk may claim more bytes than there are, so its length is cut to what remains after
        // its 8-byte header. The loop condition keeps that subtraction from wrapping below zero.
        const size_t length = std::min<size_t>(plat::LoadLe32(data + at + 4), size - at - 8);
        // A repeated chunk replaces the earlier one, so the last "fmt " and the last "data" are
        // used, in whichever order they come.
        if (std::memcmp(data + at, "fmt ", 4) == 0) fmt = data + at + 8, fmtSize = length;
        if (std::memcmp(data + at, "data", 4) == 0) sound = data + at + 8, soundSize = length;
        // RIFF chunks are padded to an even length: a 5-byte chunk moves the position by 8 + 5 + 1
        // = 14.
        at += 8 + length + (length & 1);
    }
    WaveFormat src;
    if (fmt == nullptr || sound == nullptr || !ParseWaveFormat(fmt, fmtSize, src)) return;
    WaveFormat dst;
    dst.channels = src.channels;
    // At the source's rate, or converted to another (the input's length picks).
    dst.samplesPerSec = size % 2 != 0 ? src.samplesPerSec : 22050;
    dst.bitsPerSample = 16;
    dst.blockAlign = static_cast<uint16_t>(2 * dst.channels);
    dst.avgBytesPerSec = dst.samplesPerSec * dst.blockAlign;
    AcmStream stream;
    if (stream.Open(src, dst)) return;
    // Four source blocks a round, with at least 1 standing in for a block size of 0, as otherwise
    // no round would be offered any input. A block of 256 bytes gives parts of 1024.
    const size_t part = std::max<size_t>(src.blockAlign, 1) * 4;
    // The block size comes from the input and can make the estimate large, so the output buffer
    // stops at 1 MiB; Convert is told the real size.
    std::vector<uint8_t> out(std::min<size_t>(stream.OutputSizeFor(part), 1 << 20));
    size_t at = 0;
    // The round limit ends the loop even if the converter keeps succeeding without taking input.
    // With 1024-byte parts at most 64 KiB of sound is offered.
    for (int round = 0; round < 64; ++round) {
        const size_t left = soundSize - at;
        // The last part is flagged as the end, and the flag stays set in later rounds until the
        // converter neither takes nor gives a byte, so output it still holds is drained.
        const bool end = left <= part;
        size_t used = 0, produced = 0;
        if (stream.Convert(sound + at, std::min(left, part), out.data(), out.size(), end, used, produced)) return;
        at += used;
        if (end && used == 0 && produced == 0) return;
    }
}

// The coded pictures a smart copy takes: in order, by time and seeking back.
void CodedPictures(const std::string& path) {
    CodedFrameReader reader;
    if (reader.Open(path, Bounded())) return;
    const uint8_t* bytes = nullptr;
    size_t length = 0;
    // Two steps in order, a jump to the last picture and a seek back to 1. A file that reports 0
    // frames turns the fourth request into -1.
    for (int64_t n : {int64_t(0), int64_t(1), int64_t(2), reader.Facts().frames - 1, int64_t(1)})
        if (!reader.ReadFrame(n, &bytes, &length)) (void)ReadDvFrameHeader(bytes, length);
    (void)reader.ReadAt(40, &bytes, &length);
    (void)reader.ReadAt(int64_t(1) << 50, &bytes, &length);
}

// A span of an MPEG-2 file copied into a writer of its shape (the
// whole-movie MPEG copy), the written file dropped.
void SpanCopy(const std::string& path) {
    CopySourceFacts facts;
    if (ReadCopySourceFacts(path, &facts) || facts.videoCodec != "mpeg2video") return;
    // The span is written out again, so larger pictures are refused to keep the cost low; the 16 ×
    // 16 seed clips pass.
    if (facts.width <= 0 || facts.height <= 0 || facts.width > 64 || facts.height > 64) return;
    const bool sound = facts.audioCodec == "mp2" || facts.audioCodec == "ac3";
    VideoWriteOptions o;
    o.container = "vob";
    o.codec = "mpeg2video";
    o.width = facts.width;
    o.height = facts.height;
    o.frameRate = facts.frameRate;
    o.threads = 1;
    o.copiesPictures = true;
    o.input = PixelLayout::Yuv420;
    // Only a usable rate and 1 to 6 channels turn the sound on. Otherwise the pictures are still
    // copied, and passing o.withAudio to the copy keeps it in step with how the writer was opened.
    if (sound && facts.sampleRate > 0 && facts.channels > 0 && facts.channels <= 6) {
        o.withAudio = true;
        o.audio.codec = facts.audioCodec;
        o.audio.sampleRate = facts.sampleRate;
        o.audio.channels = facts.channels;
        o.audio.input = SampleLayout::Int16;
    }
    VideoWriter writer;
    if (writer.Open(fuzz::TempFolder() + "/span-copy.mpg", o)) return;
    (void)CopyPictureSpan(writer, path, 1, 3, o.withAudio, nullptr);
    // Runs whether or not the copy succeeded, and no Finish comes before it.
    writer.Abort();
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    // Works on the bytes in memory before the probe, so a WAV header that the probe rejects still
    // reaches the converter.
    Convert(data, size);
    const std::string path = fuzz::WriteTempFile("media", data, size);
    MediaInfo info;
    if (!Probe(path, info, Bounded())) {
        // A negative index means that no such stream was found; a file with both kinds takes both
        // branches.
        if (info.bestVideo >= 0) {
            Index(path, StreamKind::Video);
            Pictures(path);
            Samples(path, StreamKind::Video, SampleSubtype::Rgb24);
            CodedPictures(path);
            SpanCopy(path);
        }
        if (info.bestAudio >= 0) {
            Index(path, StreamKind::Audio);
            Sound(path);
            Samples(path, StreamKind::Audio, SampleSubtype::Pcm16);
        }
    }
    unlink(path.c_str());
    return 0;
}

namespace {

constexpr int kSide = 16;
constexpr int kRate = 8000;

std::vector<int16_t> Tone(int frames, int channels) {
    std::vector<int16_t> samples(static_cast<size_t>(frames * channels));
    // A multiplicative hash gives noise-like values that are the same on each run: i = 1 gives
    // 2654435761 >> 20 = 2531. Larger results wrap into 16 bits and become negative.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i * 2654435761u) >> 20);
    return samples;
}

// Three tiny pictures (with 0.1 s of sound when `audioCodec` is given).
std::string Clip(const char* container, const char* codec, const char* audioCodec) {
    // An FFmpeg build may lack an encoder; the empty result is then dropped by FuzzSeeds instead
    // of failing the target.
    if (!HasEncoder(codec) || (*audioCodec && !HasEncoder(audioCodec))) return {};
    VideoWriteOptions o;
    o.container = container;
    o.codec = codec;
    o.width = kSide;
    o.height = kSide;
    o.threads = 1;
    // With three pictures this allows a second key picture, so seeks in the seed have more than
    // one place to land.
    o.keyFrameInterval = 2;
    if (*audioCodec) {
        o.withAudio = true;
        o.audio.codec = audioCodec;
        o.audio.sampleRate = kRate;
        o.audio.channels = 1;
        o.audio.input = SampleLayout::Int16;
    }
    const std::string path = fuzz::TempFolder() + "/seed-clip";
    VideoWriter writer;
    if (writer.Open(path, o)) return {};
    std::vector<uint8_t> bgra(kSide * kSide * 4);
    // 8000 / 25 = 320 samples, or 40 ms, go in beside each picture.
    const std::vector<int16_t> sound = Tone(kRate / 25, 1);
    for (int n = 0; n < 3; ++n) {
        // The factors 3, 4 and 5 make the three pictures differ, so the later ones have changes to
        // code.
        for (size_t i = 0; i < bgra.size(); ++i) bgra[i] = static_cast<uint8_t>(i * (n + 3));
        if (writer.WriteFrame(bgra.data(), kSide * 4)) return {};
        if (*audioCodec && writer.WriteAudio(sound.data(), kRate / 25)) return {};
    }
    if (writer.Finish()) return {};
    // The file is complete only after Finish, so it is read back here and not earlier. Its fixed
    // name is reused by each clip, which works because the clips are made one after another.
    const std::string bytes = fuzz::ReadWholeFile(path);
    unlink(path.c_str());
    return bytes;
}

std::string SoundFile(const char* container, const char* codec) {
    if (!HasEncoder(codec)) return {};
    AudioWriteOptions o;
    o.container = container;
    o.codec = codec;
    o.sampleRate = kRate;
    o.channels = 2;
    o.input = SampleLayout::Int16;
    const std::string path = fuzz::TempFolder() + "/seed-sound";
    AudioWriter writer;
    const std::vector<int16_t> sound = Tone(kRate / 10, 2);
    // The short circuit keeps the order: write only after a successful open, finish only after a
    // successful write. Tone made 800 frames of two channels, and Write is given the frame count.
    if (writer.Open(path, o) || writer.Write(sound.data(), kRate / 10) || writer.Finish()) return {};
    const std::string bytes = fuzz::ReadWholeFile(path);
    unlink(path.c_str());
    return bytes;
}

// Eight tiny pictures with B-frames at uneven times (a variable-rate file).
std::string UnevenClip() {
    if (!HasEncoder("libx264")) return {};
    VideoWriteOptions o;
    o.container = "mp4";
    o.codec = "libx264";
    o.width = kSide;
    o.height = kSide;
    o.threads = 1;
    o.variableRate = true;
    o.input = PixelLayout::Bgra;
    const std::string path = fuzz::TempFolder() + "/seed-uneven";
    VideoWriter writer;
    if (writer.Open(path, o)) return {};
    std::vector<uint8_t> bgra(kSide * kSide * 4);
    // Microseconds, rising, with gaps of 15, 80, 15, 55, 35, 20 and 75 ms, so no single frame rate
    // can place these pictures.
    const int64_t times[] = {0, 15000, 95000, 110000, 165000, 200000, 220000, 295000};
    for (int n = 0; n < 8; ++n) {
        for (size_t i = 0; i < bgra.size(); ++i) bgra[i] = static_cast<uint8_t>(i * (n + 3));
        VideoWriter::Picture picture;
        picture.planes[0] = bgra.data();
        picture.strides[0] = kSide * 4;
        picture.timeMicros = times[n];
        if (writer.WritePicture(picture)) return {};
    }
    if (writer.Finish()) return {};
    const std::string bytes = fuzz::ReadWholeFile(path);
    unlink(path.c_str());
    return bytes;
}

// A GIF of a few bytes whose canvas claims `side` × `side` pixels around a
// picture of one pixel.
std::string CanvasGif(uint16_t side) {
    namespace image = vidcraft::image;
    image::GifAnimation a;
    // At a side of 16000 the canvas is 256 million pixels while each frame stores one index, so a
    // reader must judge the claimed size before allocating.
    a.screen_width = a.screen_height = side;
    image::GifFrame f;
    f.width = f.height = 1;
    f.indices = {1};
    f.palette_size = 2;
    f.palette[4] = f.palette[5] = f.palette[6] = 255;
    f.delay_ms = 100;
    a.frames = {f, f};
    std::vector<uint8_t> bytes;
    if (image::EncodeGif(a, bytes) != image::Status::Ok) return {};
    return std::string(bytes.begin(), bytes.end());
}

// A WAV file of 0.1 s of PCM encoded by the converter to `tag`.
std::string EncodedWave(uint16_t tag) {
    WaveFormat pcm;
    pcm.channels = tag == kWaveFormatGsm610 ? 1 : 2;
    pcm.samplesPerSec = kRate;
    pcm.bitsPerSample = 16;
    pcm.blockAlign = static_cast<uint16_t>(2 * pcm.channels);
    pcm.avgBytesPerSec = kRate * pcm.blockAlign;
    WaveFormat coded;
    AcmStream stream;
    // SuggestWaveFormat has to fill `coded` before Open reads it; the short circuit ensures that
    // and skips the seed for a tag the converter cannot encode.
    if (SuggestWaveFormat(pcm, tag, coded, tag == kWaveFormatMsAdpcm || tag == kWaveFormatImaAdpcm ? 256 : 0) ||
        stream.Open(pcm, coded))
        return {};
    const std::vector<int16_t> samples = Tone(kRate / 10, pcm.channels);
    const size_t bytes = samples.size() * 2;
    // All the sound goes through one call flagged as the end, so the buffer also needs room for
    // what the encoder flushes; 4096 bytes are added to the estimate for that.
    std::vector<uint8_t> out(stream.OutputSizeFor(bytes) + 4096);
    size_t used = 0, produced = 0;
    if (stream.Convert(reinterpret_cast<const uint8_t*>(samples.data()), bytes, out.data(), out.size(), true, used,
                       produced) ||
        produced == 0)
        return {};
    const std::vector<uint8_t> fmt = WaveFormatBytes(coded);
    std::string wave = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", then 8 plus the body for each
    // chunk. A 50-byte format with 1024 bytes of sound gives 4 + 8 + 50 + 8 + 1024 = 1094.
    plat::AppendLe32(wave, static_cast<uint32_t>(4 + 8 + fmt.size() + 8 + produced));
    wave += "WAVEfmt ";
    plat::AppendLe32(wave, static_cast<uint32_t>(fmt.size()));
    wave.append(fmt.begin(), fmt.end());
    wave += "data";
    plat::AppendLe32(wave, static_cast<uint32_t>(produced));
    wave.append(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(produced));
    return wave;
}

}  // namespace

static std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds = {
        Clip("avi", "mpeg4", "pcm_s16le"),
        Clip("avi", "mjpeg", ""),
        Clip("matroska", "ffv1", "flac"),
        Clip("mp4", "libx264", "aac"),
        Clip("vob", "mpeg2video", "mp2"),
        SoundFile("wav", "pcm_s16le"),
        SoundFile("flac", "flac"),
        SoundFile("mp3", "libmp3lame"),
        // Ogg's and Matroska's own ways of placing a seek's landing.
        SoundFile("ogg", "libvorbis"),
        SoundFile("webm", "libvorbis"),
        SoundFile("matroska", "aac"),
        SoundFile("matroska", "libmp3lame"),
        UnevenClip(),
        CanvasGif(64),
        CanvasGif(16000),  // beyond the picture bound
    };
    for (uint16_t tag : {kWaveFormatMsAdpcm, kWaveFormatImaAdpcm, kWaveFormatALaw, kWaveFormatMuLaw,
                         kWaveFormatGsm610, kWaveFormatMpegLayer3})
        seeds.push_back(EncodedWave(tag));
    // Removes the seeds whose encoder is absent or failed, so the corpus varies with the FFmpeg
    // build.
    std::erase_if(seeds, [](const std::string& s) { return s.empty(); });
    return seeds;
}

}  // namespace fuzz_media

VIDCRAFT_FUZZ_TARGET(media)
