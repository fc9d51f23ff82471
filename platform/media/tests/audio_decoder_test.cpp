// Decoding generated sound: sample-exact reads and seeks, float and 16-bit,
// resampling and channel conversion, the compressed formats of WAV and the
// usual containers.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/fs/tests/test_folder.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/tests/clip_writer.h"

namespace {

using namespace plat::media;

// The write is checked with EXPECT because ASSERT cannot be used in a function that returns a
// value. A failed write is reported with the writer's reason, the path still comes back, and the
// caller's asserted Open then ends the test.
std::string WriteSound(const TestFolder& dir, const char* name, const char* mux, const char* codec, int rate,
                       int channels, int64_t samples) {
    mediatest::ClipSpec s;
    s.container = mux;
    s.audioCodec = codec;
    s.sampleRate = rate;
    s.channels = channels;
    s.samples = samples;
    const std::string path = dir.Path() + "/" + name;
    std::string why;
    EXPECT_TRUE(mediatest::WriteClip(path, s, &why)) << why;
    return path;
}

TEST(AudioDecode, PcmReadsAndSeeksAreSampleExact) {
    TestFolder dir;
    const int64_t total = 96000;
    const std::string path = WriteSound(dir, "ramp.wav", "wav", "pcm_s16le", 48000, 2, total);
    for (SampleLayout layout : {SampleLayout::Int16, SampleLayout::Float}) {
        AudioDecoder d;
        AudioOptions o;
        o.layout = layout;
        ASSERT_FALSE(d.Open(path, o));
        EXPECT_EQ(d.SampleRate(), 48000);
        EXPECT_EQ(d.Channels(), 2);
        // Reads channel `ch` of interleaved stereo frame `i`. Floats are scaled by 32768 and
        // rounded, so 0.5f becomes 16384 and both layouts compare against the same integer ramp.
        auto valueAt = [&](const std::vector<uint8_t>& buf, int i, int ch) -> int {
            if (layout == SampleLayout::Int16) return reinterpret_cast<const int16_t*>(buf.data())[i * 2 + ch];
            return static_cast<int>(std::lround(reinterpret_cast<const float*>(buf.data())[i * 2 + ch] * 32768.0f));
        };
        // Sized in bytes because a frame's width depends on the layout: two 16-bit samples or two
        // floats.
        std::vector<uint8_t> buf(size_t(5000) * d.BytesPerFrame());
        // Everything in order, in odd-sized reads.
        int64_t n = 0;
        int got = 0;
        // Any error ends the loop, so the count check below is what catches a stop before the end.
        // With full reads, nineteen give 94981 frames and the twentieth the last 1019.
        while (!d.Read(buf.data(), 4999, got)) {
            for (int i = 0; i < got; ++i) {
                ASSERT_EQ(valueAt(buf, i, 0), mediatest::SampleValue(n + i)) << n + i;
                ASSERT_EQ(valueAt(buf, i, 1), mediatest::SampleValue(n + i));
            }
            n += got;
        }
        EXPECT_EQ(n, total);
        // The first seek starts from a drained stream. The order then jumps backward as well as
        // forward, including from the last sample back to 777.
        for (int64_t target : {int64_t(50000), int64_t(0), int64_t(1), int64_t(4095), int64_t(4096), total - 1, int64_t(777)}) {
            SCOPED_TRACE(target);
            ASSERT_FALSE(d.SeekToSample(target));
            EXPECT_EQ(d.Position(), target);
            ASSERT_FALSE(d.Read(buf.data(), 3, got));
            // At total - 1 a single frame is left, so a request for 3 may come back short.
            ASSERT_GE(got, 1);
            EXPECT_EQ(valueAt(buf, 0, 0), mediatest::SampleValue(target));
            EXPECT_EQ(d.Position(), target + got);
        }
        EXPECT_EQ(d.SeekToSample(total + 10).code, MediaErrc::OutOfRange);
        EXPECT_EQ(d.SeekToSample(-1).code, MediaErrc::OutOfRange);
    }
}

TEST(AudioDecode, ResamplesAndMixesToTheRequestedShape) {
    TestFolder dir;
    const std::string path = WriteSound(dir, "mono.wav", "wav", "pcm_s16le", 48000, 1, 48000);
    AudioDecoder d;
    AudioOptions o;
    o.sampleRate = 44100;
    o.channels = 2;
    o.layout = SampleLayout::Int16;
    ASSERT_FALSE(d.Open(path, o));
    EXPECT_EQ(d.Channels(), 2);
    std::vector<int16_t> buf(2 * 50000);
    int64_t total = 0;
    int got = 0;
    while (!d.Read(buf.data(), 50000, got)) total += got;
    // One second of input stays one second, so 48000 samples become 44100, give or take two at the
    // resampler's edges.
    EXPECT_NEAR(total, 44100, 2);
    // Output sample n lies at input sample n * 48000 / 44100: the ramp's value there.
    for (int64_t target : {int64_t(1000), int64_t(30000), int64_t(12345)}) {
        ASSERT_FALSE(d.SeekToSample(target));
        ASSERT_FALSE(d.Read(buf.data(), 1, got));
        // Seek targets count output samples. Target 1000 lies at input 1088.4, compared with the
        // ramp at 1088; the tolerance of 3 takes up the rounding and the interpolation.
        const double in = target * 48000.0 / 44100.0;
        EXPECT_NEAR(buf[0], mediatest::SampleValue(std::llround(in)), 3.0) << target;
        EXPECT_EQ(buf[0], buf[1]);  // mono spread to both channels
    }
}

TEST(AudioDecode, CompressedFormatsDecodeToTheirLengthAndSeek) {
    TestFolder dir;
    struct Case {
        const char* name;
        const char* mux;
        const char* codec;
        int rate;
        int channels;
    } cases[] = {
        {"ms.wav", "wav", "adpcm_ms", 44100, 2},    {"ima.wav", "wav", "adpcm_ima_wav", 22050, 1},
        {"gsm.wav", "wav", "libgsm_ms", 8000, 1},   {"alaw.wav", "wav", "pcm_alaw", 8000, 1},
        {"mulaw.wav", "wav", "pcm_mulaw", 8000, 2}, {"mp3.wav", "wav", "libmp3lame", 44100, 2},
        {"aac.mp4", "mp4", "aac", 48000, 2},        {"vorbis.mkv", "matroska", "libvorbis", 48000, 2},
        {"mp3.mkv", "matroska", "libmp3lame", 32000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Length follows each source's own rate, so after resampling to 48000 every case should
        // give about 96000 frames, whether it began as 16000 samples or 96000.
        const int64_t samples = c.rate * 2;  // two seconds
        const std::string path = WriteSound(dir, c.name, c.mux, c.codec, c.rate, c.channels, samples);
        AudioDecoder d;
        AudioOptions o;
        o.sampleRate = 48000;
        o.channels = 2;
        MediaError e = d.Open(path, o);
        ASSERT_FALSE(e) << e.text;
        // No layout is set above, so this buffer relies on float being the default.
        std::vector<float> buf(2 * 8192);
        int64_t total = 0;
        int got = 0;
        while (!(e = d.Read(buf.data(), 8192, got))) total += got;
        // The loop stops on any error; this tells the normal end of the stream from a decoding
        // failure.
        EXPECT_EQ(e.code, MediaErrc::OutOfRange);
        // The test writer leaves out a last part block; the encoders' own
        // delay is cut by the decoder.
        EXPECT_NEAR(total, 96000, 4800);
        // Also an output position: 1.25 seconds, or source sample 10000 in an 8000 Hz file. Even
        // at the shortest length accepted above, far more than 100 frames remain, so the read must
        // be full.
        ASSERT_FALSE(d.SeekToSample(60000));
        EXPECT_EQ(d.Position(), 60000);
        ASSERT_FALSE(d.Read(buf.data(), 100, got));
        EXPECT_EQ(got, 100);
    }
}

}  // namespace
