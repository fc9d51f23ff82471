// Damaged and hostile files: cut, flipped, absurd sizes, mutated headers.
// Every one ends in a clear error or a clean decode of what is there, never
// a crash, a hang or unbounded memory (the sanitizers watch the loop).

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "platform/base/tests/largest_allocation.h"
#include "platform/fs/tests/test_folder.h"
#include "platform/image/tests/canvas_gif.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/media_probe.h"
#include "platform/media/sample_source.h"
#include "platform/media/stream_index.h"
#include "platform/media/tests/clip_writer.h"
#include "platform/media/video_decoder.h"
#include "platform/base/tests/file_bytes.h"

namespace {

using namespace plat::media;

std::string ReadAll(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Indexes one stream as an AVI-style caller would: an error with its text,
// or answers that stay inside the stream.
void IndexAndQuery(const std::string& path, StreamKind kind) {
    StreamIndex ix;
    if (MediaError e = ix.Open(path, kind)) {
        EXPECT_FALSE(e.text.empty());
        return;
    }
    const int64_t length = ix.Length();
    EXPECT_GT(length, 0);
    int64_t before = -1;
    for (int64_t n : {int64_t(0), length / 2, length - 1, length}) {
        const int64_t ms = ix.SampleToTime(n);
        EXPECT_GE(ms, before);
        before = ms;
        for (KeySearch how : {KeySearch::Previous, KeySearch::Next, KeySearch::Nearest}) {
            const int64_t key = ix.KeyFrame(n, how);
            EXPECT_TRUE(key == -1 || (key >= 0 && key < length && ix.IsKeyFrame(key))) << key;
        }
    }
    EXPECT_EQ(ix.TimeToSample(-1), -1);
}

// Takes samples as a graph reader would: an error with its text, or samples
// that end within a bounded count.
void TakeSamples(const std::string& path, StreamKind kind) {
    SampleSource src;
    if (MediaError e = src.Open(path, kind, kind == StreamKind::Video ? SampleSubtype::Rgb24 : SampleSubtype::Pcm16)) {
        EXPECT_FALSE(e.text.empty());
        return;
    }
    MediaSample s;
    int samples = 0;
    MediaError last;
    while (samples < 2000 && !(last = src.NextSample(s))) {
        EXPECT_LE(s.size, src.Format().sampleSize);
        ++samples;
    }
    EXPECT_LT(samples, 2000);
    EXPECT_FALSE(last.text.empty());
    if (!src.Seek(src.Duration() / 2)) src.NextSample(s);
}

// Probes, indexes, takes samples and decodes a file as a reader would;
// returns the probe's code.
MediaErrc ProbeAndDecode(const std::string& path) {
    MediaInfo info;
    MediaError e = Probe(path, info);
    EXPECT_EQ(!e.text.empty(), bool(e));
    if (e) return e.code;
    for (StreamKind kind : {StreamKind::Video, StreamKind::Audio}) {
        if ((kind == StreamKind::Video ? info.bestVideo : info.bestAudio) < 0) continue;
        IndexAndQuery(path, kind);
        TakeSamples(path, kind);
    }
    if (info.bestVideo >= 0) {
        VideoDecoder d;
        VideoOptions o;
        o.threads = 2;
        o.open.timeoutMs = 5000;
        if (MediaError oe = d.Open(path, o)) {
            EXPECT_FALSE(oe.text.empty());
            return e.code;
        }
        VideoFrame f;
        int frames = 0;
        MediaError last;
        while (frames < 400 && !(last = d.NextFrame(f))) ++frames;
        EXPECT_LT(frames, 400);
        EXPECT_FALSE(last.text.empty());
        d.SeekToFrame(3);
        d.NextFrame(f);
    }
    if (info.bestAudio >= 0) {
        AudioDecoder d;
        AudioOptions o;
        o.sampleRate = 48000;
        o.channels = 2;
        if (MediaError oe = d.Open(path, o)) {
            EXPECT_FALSE(oe.text.empty());
            return e.code;
        }
        std::vector<float> buf(2 * 4096);
        int reads = 0, got = 0;
        while (reads < 2000 && !d.Read(buf.data(), 4096, got)) ++reads;
        EXPECT_LT(reads, 2000);
        d.SeekToSample(1000);
    }
    return e.code;
}

struct Source {
    const char* name;
    const char* mux;
    const char* video;
    const char* audio;
};

const Source kSources[] = {
    {"h264.mp4", "mp4", "libx264", "aac"},
    {"mpeg2.mpg", "vob", "mpeg2video", "mp2"},
    {"mpeg4.avi", "avi", "mpeg4", "pcm_s16le"},
    {"h264.mkv", "matroska", "libx264", ""},
    {"pcm.wav", "wav", "", "pcm_s16le"},
};

std::string WriteSource(const TestFolder& dir, const Source& s) {
    mediatest::ClipSpec spec;
    spec.container = s.mux;
    spec.videoCodec = s.video;
    spec.audioCodec = s.audio;
    spec.frames = 12;
    spec.bFrames = *s.video && std::string(s.video) != "mpeg4" ? 2 : 0;
    const std::string path = dir.Path() + "/" + s.name;
    std::string why;
    EXPECT_TRUE(mediatest::WriteClip(path, spec, &why)) << why;
    return path;
}

TEST(MediaHostile, CutFlippedAndAbsurdFilesEndCleanly) {
    TestFolder dir;
    for (const Source& s : kSources) {
        const std::string good = ReadAll(WriteSource(dir, s));
        ASSERT_GT(good.size(), 1000u);
        const std::string bad = dir.Path() + "/bad_" + s.name;
        struct Damage {
            std::string what;
            std::string bytes;
        };
        std::vector<Damage> damages;
        for (double cut : {0.002, 0.05, 0.3, 0.6, 0.95}) {
            damages.push_back({"cut at " + std::to_string(cut), good.substr(0, size_t(good.size() * cut))});
        }
        std::string flipped = good;
        for (size_t i = 8; i < flipped.size(); i += 97) flipped[i] = static_cast<char>(~flipped[i]);
        damages.push_back({"every 97th byte flipped", flipped});
        std::string garbage = good.substr(0, 600) + std::string(20000, '\xA5');
        damages.push_back({"garbage after the header", garbage});
        // Every 32-bit field of the header that could be a size set to a huge value.
        for (size_t at : {4u, 16u, 40u, 64u, 128u}) {
            std::string huge = good;
            if (at + 4 > huge.size()) continue;
            huge[at] = huge[at + 1] = huge[at + 2] = '\xFF';
            huge[at + 3] = '\x7F';
            damages.push_back({"huge size at " + std::to_string(at), huge});
        }
        for (const Damage& d : damages) {
            SCOPED_TRACE(std::string(s.name) + ": " + d.what);
            WriteAll(bad, d.bytes);
            ProbeAndDecode(bad);
        }
        // The tiniest cut can only be "not media" (or, for a container that
        // is recognised by its first bytes, damaged).
        WriteAll(bad, good.substr(0, 8));
        MediaInfo info;
        const MediaErrc code = Probe(bad, info).code;
        EXPECT_TRUE(code == MediaErrc::NotMedia || code == MediaErrc::Damaged || code == MediaErrc::NoStream)
            << s.name << ": " << MediaErrcName(code);
    }
}

TEST(MediaHostile, MutatedHeadersNeverCrash) {
    TestFolder dir;
    std::mt19937 rng(18);
    for (const Source& s : kSources) {
        const std::string good = ReadAll(WriteSource(dir, s));
        const std::string bad = dir.Path() + "/mut_" + s.name;
        for (int round = 0; round < 40; ++round) {
            SCOPED_TRACE(std::string(s.name) + " round " + std::to_string(round));
            std::string m = good;
            const size_t span = std::min<size_t>(m.size(), 1024);
            const int edits = 1 + static_cast<int>(rng() % 8);
            for (int i = 0; i < edits; ++i) m[rng() % span] = static_cast<char>(rng());
            WriteAll(bad, m);
            ProbeAndDecode(bad);
        }
    }
}

// A GIF of a few bytes under a movie's name that claims a huge canvas: a
// canvas beyond the picture bound is refused before any picture memory is
// taken, one within it costs nothing until a picture is decoded, and then
// one picture's memory, once.
TEST(MediaHostile, ClaimedCanvasCostsNothingUntilAPictureIsDecoded) {
    TestFolder dir;
    const struct {
        const char* name;
        uint16_t width, height;
        bool refused;
    } cases[] = {
        {"square.avi", 16000, 16000, true},
        {"square.mp4", 16000, 16000, true},
        {"wide.mp4", 16384, 4097, true},  // one row over 8192 × 8192 pixels
        {"wide.avi", 16384, 4096, false},
        {"large.mp4", 8000, 8000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Path() + "/" + c.name;
        const std::vector<uint8_t> gif = testing_gif::CanvasGif(c.width, c.height, 3);
        WriteAll(path, std::string(gif.begin(), gif.end()));
        testing_alloc::LargestAllocation watch;
        MediaInfo info;
        const MediaError probed = Probe(path, info);
        VideoDecoder decoder;
        const MediaError opened = decoder.Open(path);
        SampleSource source;
        const MediaError sourced = source.Open(path, StreamKind::Video, SampleSubtype::Rgb24);
        const std::string size = "picture size " + std::to_string(c.width) + "x" + std::to_string(c.height);
        if (c.refused) {
            for (const MediaError& e : {probed, opened, sourced}) {
                EXPECT_EQ(e.code, MediaErrc::Damaged);
                EXPECT_NE(e.text.find(size + " is beyond the bound"), std::string::npos) << e.text;
            }
        } else {
            ASSERT_FALSE(probed) << probed.text;
            ASSERT_GE(info.bestVideo, 0);
            EXPECT_EQ(info.streams[size_t(info.bestVideo)].width, c.width);
            EXPECT_FALSE(opened) << opened.text;
            EXPECT_FALSE(sourced) << sourced.text;
            EXPECT_EQ(decoder.PoolBytes(), 0u);
        }
        if (testing_alloc::LargestAllocation::Available()) {
            EXPECT_LT(watch.Bytes(), size_t{16} << 20);
        }
    }

    const std::string path = dir.Path() + "/small.mp4";
    const std::vector<uint8_t> gif = testing_gif::CanvasGif(1000, 600, 3);
    WriteAll(path, std::string(gif.begin(), gif.end()));
    VideoDecoder decoder;
    ASSERT_FALSE(decoder.Open(path));
    EXPECT_EQ(decoder.PoolBytes(), 0u);
    VideoFrame frame;
    ASSERT_FALSE(decoder.NextFrame(frame));
    const size_t one = decoder.PoolBytes();
    EXPECT_GE(one, size_t{1000} * 4 * 600);
    EXPECT_LT(one, size_t{1100} * 4 * 600);
    frame.Reset();
    ASSERT_FALSE(decoder.NextFrame(frame));
    EXPECT_EQ(decoder.PoolBytes(), one);  // the given-back buffer serves again
}

TEST(MediaHostile, StreamWithoutFramesStopsAfterTheBound) {
    TestFolder dir;
    const std::string path = WriteSource(dir, kSources[0]);
    VideoDecoder d;
    VideoOptions o;
    // Frame threads hold back a frame per thread: with a bound below that
    // no frame can come out before the bound is reached.
    o.threads = 6;
    o.maxPacketsWithoutFrame = 2;
    ASSERT_FALSE(d.Open(path, o));
    VideoFrame f;
    MediaError e = d.NextFrame(f);
    EXPECT_EQ(e.code, MediaErrc::NoProgress) << e.text;
    EXPECT_NE(e.text.find("packets without a frame"), std::string::npos) << e.text;
}

}  // namespace

namespace {

// A 16-bit PCM wave file: the "fmt " fields as given, then `dataBytes` of data.
std::string PcmWave(uint16_t channels, uint32_t rate, uint32_t dataBytes) {
    std::string out = "RIFF";
    auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    put(4 + 8 + 16 + 8 + dataBytes, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(channels, 2);
    put(rate, 4);
    put(rate * channels * 2, 4);
    put(channels * 2u, 2);
    put(16, 2);
    out += "data";
    put(dataBytes, 4);
    for (uint32_t i = 0; i < dataBytes; ++i) out.push_back(static_cast<char>(i * 7));
    return out;
}

}  // namespace

// A header declaring 285 MHz sound: converting it to a usual rate would build
// a converter of hundreds of megabytes for seconds; it is a damaged file instead.
TEST(MediaHostile, AbsurdSampleRateIsRefusedBeforeConverting) {
    TestFolder dir;
    const std::string path = dir.Path() + "/fast.wav";
    WriteAll(path, PcmWave(2, 285351744, 4096));
    AudioDecoder d;
    AudioOptions o;
    o.sampleRate = 22050;
    o.channels = 2;
    {
        testing_alloc::LargestAllocation watch;
        EXPECT_EQ(d.Open(path, o).code, MediaErrc::Damaged);
        if (testing_alloc::LargestAllocation::Available()) {
            EXPECT_LT(watch.Bytes(), size_t{16} << 20);
        }
    }
    // The same file at a real rate reads.
    WriteAll(path, PcmWave(2, 44100, 4096));
    ASSERT_FALSE(d.Open(path, o));
    std::vector<float> buf(2 * 256);
    int got = 0;
    EXPECT_FALSE(d.Read(buf.data(), 256, got));
    EXPECT_GT(got, 0);
}
