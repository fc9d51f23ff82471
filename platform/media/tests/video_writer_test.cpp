// Writing pictures (and sound) with our encoder layer and reading them back
// with our decoder: every frame keeps its number, lossless codecs every pixel,
// the frame rate stays exact; refused settings give their error and no file.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/fs/tests/test_folder.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/media_probe.h"
#include "platform/media/tests/clip_writer.h"
#include "platform/media/video_decoder.h"
#include "platform/media/video_writer.h"

namespace {

using namespace plat::media;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Frame n: its number in eight stripes on a gradient background.
void DrawNumbered(std::vector<uint8_t>& px, int n) {
    px.resize(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const bool lit = (n >> (x * 8 / kWidth)) & 1;
            uint8_t* p = &px[(size_t(y) * kWidth + x) * 4];
            p[0] = lit ? 230 : static_cast<uint8_t>(x / 8);
            p[1] = lit ? 220 : static_cast<uint8_t>(y / 8);
            p[2] = lit ? 210 : 20;
            p[3] = 255;
        }
}

int StripesOf(const VideoFrame& f) {
    return mediatest::ReadStripes(f.Width(), f.Height(), [&](int x, int y) { return f.Plane(0)[y * f.Stride(0) + x * 4 + 1]; });
}

TEST(VideoWrite, FramesKeepTheirNumbersAndTheRateStaysExact) {
    TestFolder dir;
    struct Case {
        const char* name;
        const char* container;
        const char* codec;
        Rational rate;
        bool lossless;
        const char* audioCodec;  // empty: no sound
    };
    const Case cases[] = {
        {"mpeg4.avi", "avi", "mpeg4", {25, 1}, false, "pcm_s16le"},
        {"mjpeg.avi", "avi", "mjpeg", {30000, 1001}, false, ""},
        {"h264.mp4", "mp4", "libx264", {30000, 1001}, false, "aac"},
        {"ffv1.mkv", "matroska", "ffv1", {24, 1}, true, "flac"},
    };
    const int frames = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!HasEncoder(c.codec) || (*c.audioCodec && !HasEncoder(c.audioCodec))) continue;
        const std::string path = dir.Path() + "/" + c.name;
        VideoWriteOptions o;
        o.container = c.container;
        o.codec = c.codec;
        o.width = kWidth;
        o.height = kHeight;
        o.frameRate = c.rate;
        o.keyFrameInterval = 12;
        o.withAudio = *c.audioCodec != 0;
        o.audio.codec = c.audioCodec;
        o.audio.sampleRate = 48000;
        o.audio.channels = 2;
        o.audio.input = SampleLayout::Int16;
        const int64_t samples = int64_t(frames) * 48000 * c.rate.den / c.rate.num;
        std::vector<uint8_t> px;
        {
            VideoWriter w;
            ASSERT_FALSE(w.Open(path, o));
            std::vector<int16_t> sound;
            for (int n = 0; n < frames; ++n) {
                DrawNumbered(px, n);
                ASSERT_FALSE(w.WriteFrame(px.data(), kWidth * 4));
                if (!o.withAudio) continue;
                const int64_t from = samples * n / frames, to = samples * (n + 1) / frames;
                sound.clear();
                for (int64_t s = from; s < to; ++s) sound.insert(sound.end(), 2, mediatest::SampleValue(s));
                ASSERT_FALSE(w.WriteAudio(sound.data(), static_cast<int>(to - from)));
            }
            ASSERT_FALSE(w.Finish());
        }
        EXPECT_FALSE(std::filesystem::exists(path + ".part"));

        VideoDecoder d;
        ASSERT_FALSE(d.Open(path));
        EXPECT_EQ(d.Stream().frameRate, c.rate);
        EXPECT_EQ(d.Stream().width, kWidth);
        VideoFrame f;
        int n = 0;
        for (; !d.NextFrame(f); ++n) {
            ASSERT_EQ(f.Number(), n);
            ASSERT_EQ(StripesOf(f), n);
            if (c.lossless) {
                DrawNumbered(px, n);
                for (int y = 0; y < kHeight; ++y)
                    ASSERT_EQ(0, std::memcmp(f.Plane(0) + y * f.Stride(0), &px[size_t(y) * kWidth * 4], kWidth * 4)) << y;
            }
        }
        EXPECT_EQ(n, frames);
        for (int target : {27, 3, frames - 1}) {
            ASSERT_FALSE(d.SeekToFrame(target));
            ASSERT_FALSE(d.NextFrame(f));
            EXPECT_EQ(f.Number(), target);
            EXPECT_EQ(StripesOf(f), target);
        }

        if (!o.withAudio) continue;
        AudioDecoder a;
        AudioOptions ao;
        ao.layout = SampleLayout::Int16;
        ASSERT_FALSE(a.Open(path, ao));
        std::vector<int16_t> buf(8192 * 2);
        int64_t total = 0;
        int got = 0;
        const bool exact = std::string(c.audioCodec) != "aac";
        while (!a.Read(buf.data(), 8192, got)) {
            for (int i = 0; exact && i < got; ++i) ASSERT_EQ(buf[size_t(i) * 2], mediatest::SampleValue(total + i));
            total += got;
        }
        EXPECT_NEAR(double(total), double(samples), exact ? 0.0 : 0.05 * samples);
    }
}

TEST(VideoWrite, RefusedSettingsAndUnwritablePlacesLeaveNoFile) {
    TestFolder dir;
    const std::string path = dir.Path() + "/out.avi";
    auto base = [] {
        VideoWriteOptions o;
        o.container = "avi";
        o.codec = "mpeg4";
        o.width = kWidth;
        o.height = kHeight;
        return o;
    };
    struct Case {
        const char* what;
        void (*change)(VideoWriteOptions&);
        MediaErrc code;
    };
    const Case cases[] = {
        {"unknown encoder", [](VideoWriteOptions& o) { o.codec = "no_such_codec"; }, MediaErrc::NoEncoder},
        {"audio encoder", [](VideoWriteOptions& o) { o.codec = "flac"; }, MediaErrc::NoEncoder},
        {"no size", [](VideoWriteOptions& o) { o.width = 0; }, MediaErrc::InvalidArgument},
        {"absurd size", [](VideoWriteOptions& o) { o.height = 100000; }, MediaErrc::InvalidArgument},
        {"odd size for 4:2:0", [](VideoWriteOptions& o) { o.width = 321; }, MediaErrc::InvalidArgument},
        {"zero rate", [](VideoWriteOptions& o) { o.frameRate = {0, 1}; }, MediaErrc::InvalidArgument},
        {"rate without denominator", [](VideoWriteOptions& o) { o.frameRate = {25, 0}; }, MediaErrc::InvalidArgument},
        {"time base the encoder cannot hold", [](VideoWriteOptions& o) { o.frameRate = {100000, 99999}; },
         MediaErrc::InvalidArgument},
        {"container cannot hold codec", [](VideoWriteOptions& o) { o.container = "mp3"; }, MediaErrc::InvalidArgument},
        {"bad sound", [](VideoWriteOptions& o) { o.withAudio = true; o.audio.codec = "pcm_s16le"; o.audio.channels = 0; },
         MediaErrc::InvalidArgument},
    };
    if (!HasEncoder("mpeg4")) GTEST_SKIP();
    std::vector<uint8_t> px;
    DrawNumbered(px, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VideoWriteOptions o = base();
        c.change(o);
        VideoWriter w;
        const MediaError e = w.Open(path, o);
        EXPECT_EQ(e.code, c.code) << e.text;
        EXPECT_FALSE(e.text.empty());
        EXPECT_NE(w.WriteFrame(px.data(), kWidth * 4).code, MediaErrc::Ok);
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    }

    {
        VideoWriter w;
        const MediaError e = w.Open(dir.Path() + "/missing/out.avi", base());
        EXPECT_EQ(e.code, MediaErrc::CannotWrite) << e.text;
    }
    // Misuse after opening, then dropped before Finish: no file stays.
    {
        VideoWriter w;
        ASSERT_FALSE(w.Open(path, base()));
        ASSERT_FALSE(w.WriteFrame(px.data(), kWidth * 4));
        EXPECT_EQ(w.WriteFrame(px.data(), kWidth).code, MediaErrc::InvalidArgument);
        EXPECT_EQ(w.WriteAudio(px.data(), 10).code, MediaErrc::InvalidArgument);
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

}  // namespace
