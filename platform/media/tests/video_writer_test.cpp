// Writing pictures (and sound) with our encoder layer and reading them back
// with our decoder: every frame keeps its number, lossless codecs every pixel,
// the frame rate stays exact; refused settings give their error and no file.

#include <gtest/gtest.h>

#include <strings.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/fs/tests/test_folder.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/media_probe.h"
#include "platform/media/tests/clip_writer.h"
#include "platform/media/video_decoder.h"
#include "platform/media/video_writer.h"

namespace {

using namespace plat::media;

// Both sizes are even, as 4:2:0 needs for its halved chroma planes, and the width divides by 8,
// which makes each stripe exactly 40 pixels wide.
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Frame n: its number in eight stripes on a textured gradient background
// (texture, so that the coarseness of a coder shows).
void DrawNumbered(std::vector<uint8_t>& px, int n) {
    // Four bytes per pixel without row padding, so callers pass kWidth * 4 as the stride. The
    // buffer can be reused from frame to frame, since every byte is written again below.
    px.resize(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Stripe 0, at the left, carries the lowest bit. For n = 5 (binary 101) stripes 0 and
            // 2 are lit, which are columns 0 to 39 and 80 to 119.
            const bool lit = (n >> (x * 8 / kWidth)) & 1;
            // The texture depends only on x, y and n, so drawing frame n again gives the same
            // bytes, which the comparisons after decoding rely on. The arithmetic is unsigned, so
            // overflow wraps in a defined way.
            const uint32_t h = uint32_t(x * 73856093u ^ y * 19349663u ^ n * 83492791u) >> 7;
            uint8_t* p = &px[(size_t(y) * kWidth + x) * 4];
            // Unlit pixels stay dark enough to tell from lit ones after lossy coding: blue reaches
            // at most 39 + 63 = 102, green 29 + 31 = 60 and red 20 + 63 = 83, against 210 and more
            // when lit.
            p[0] = lit ? 230 : static_cast<uint8_t>(x / 8 + h % 64);
            p[1] = lit ? 220 : static_cast<uint8_t>(y / 8 + h % 32);
            p[2] = lit ? 210 : static_cast<uint8_t>(20 + (h >> 6) % 64);
            // The lossless check compares whole rows including this byte, so decoded pictures must
            // come back opaque as well.
            p[3] = 255;
        }
}

// Reads the number from luma in Yuv420 and from the green byte (offset 1) in the packed layout.
// Green is the channel with the widest gap between lit and unlit in DrawNumbered.
int StripesOf(const VideoFrame& f) {
    if (f.Layout() == PixelLayout::Yuv420)
        return mediatest::ReadStripes(f.Width(), f.Height(), [&](int x, int y) { return f.Plane(0)[y * f.Stride(0) + x]; });
    return mediatest::ReadStripes(f.Width(), f.Height(), [&](int x, int y) { return f.Plane(0)[y * f.Stride(0) + x * 4 + 1]; });
}

// Frame n as planar 4:2:0: its number in eight bright stripes of Y.
struct YuvPicture {
    // These vectors own the pixels; the Picture returned by Draw only points into them. It is
    // valid until the next Draw on the same object or until the object is destroyed.
    std::vector<uint8_t> y, u, v;
    VideoWriter::Picture Draw(int n) {
        y.resize(size_t(kWidth) * kHeight);
        // Each chroma plane has half the width and half the height, 160 by 120, and one flat
        // value, so the number and the gradient are in Y alone. There unlit pixels reach at most
        // 20 + 29 = 49, against 230 when lit.
        u.assign(size_t(kWidth / 2) * (kHeight / 2), 100);
        v.assign(u.size(), 150);
        for (int row = 0; row < kHeight; ++row)
            for (int x = 0; x < kWidth; ++x) y[size_t(row) * kWidth + x] = (n >> (x * 8 / kWidth)) & 1 ? 230 : 20 + row / 8;
        // Draw leaves the time of the picture untouched; a test that writes at a variable rate has
        // to set timeMicros itself.
        VideoWriter::Picture p;
        p.planes[0] = y.data();
        p.planes[1] = u.data();
        p.planes[2] = v.data();
        p.strides[0] = kWidth;
        p.strides[1] = p.strides[2] = kWidth / 2;
        return p;
    }
};

// Keys are compared without regard to case, since a container may store them in another case than
// they were given. A missing tag gives an empty string, just as a tag with an empty value would.
std::string TagOf(const std::map<std::string, std::string>& tags, const std::string& key) {
    for (const auto& [k, v] : tags)
        if (strcasecmp(k.c_str(), key.c_str()) == 0) return v;
    return {};
}

// Settings shared by several tests; frame rate, input layout and quality keep their defaults
// unless the caller sets them afterwards.
VideoWriteOptions SmallPictures(const char* container, const char* codec) {
    VideoWriteOptions o;
    o.container = container;
    o.codec = codec;
    o.width = kWidth;
    o.height = kHeight;
    o.keyFrameInterval = 12;
    return o;
}

// Writes `frames` numbered BGRA pictures.
MediaError WriteNumbered(const std::string& path, const VideoWriteOptions& o, int frames) {
    VideoWriter w;
    // A MediaError counts as true when something failed. Returning early destroys the writer
    // without Finish, which gives up the file.
    if (MediaError e = w.Open(path, o)) return e;
    std::vector<uint8_t> px;
    for (int n = 0; n < frames; ++n) {
        DrawNumbered(px, n);
        if (MediaError e = w.WriteFrame(px.data(), kWidth * 4)) return e;
    }
    // The result of Finish is part of the outcome: the file is complete only once it succeeds.
    return w.Finish();
}

// Every frame read back in order carries its number; returns the mean
// difference of the green channel from what was drawn.
double CheckNumberedAndMeasure(const std::string& path, int frames) {
    VideoDecoder d;
    // Opened with default options, as the sum below reads packed four-byte pixels from plane 0.
    EXPECT_FALSE(d.Open(path));
    VideoFrame f;
    std::vector<uint8_t> px;
    double diff = 0;
    int n = 0;
    for (; !d.NextFrame(f); ++n) {
        EXPECT_EQ(StripesOf(f), n);
        // The drawing is repeatable, so the original of frame n is made again here and need not be
        // kept from the time of writing.
        DrawNumbered(px, n);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                diff += std::abs(int(f.Plane(0)[y * f.Stride(0) + x * 4 + 1]) - int(px[(size_t(y) * kWidth + x) * 4 + 1]));
    }
    EXPECT_EQ(n, frames);
    // The sum is divided by the number of pixels in all decoded frames. max(n, 1) avoids dividing
    // by zero when no frame could be read; the check above has then already failed.
    return diff / (double(kWidth) * kHeight * std::max(n, 1));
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
        // Which encoders exist depends on the FFmpeg build, so a case without its encoder is
        // passed over. The sound encoder is asked for only where the case names one.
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
        // The sound lasts exactly as long as the pictures: 40 * 48000 / 25 = 76800 samples per
        // channel at 25 frames per second, and 40 * 48000 * 1001 / 30000 = 64064 at the NTSC rate.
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
                // Both ends are computed from the total, so rounding never adds up. At the NTSC
                // rate a frame is worth 1601.6 samples: frame 0 gets 0 to 1601, frame 1 gets 1601
                // to 3203, and the last range ends exactly at 64064.
                const int64_t from = samples * n / frames, to = samples * (n + 1) / frames;
                sound.clear();
                // Each value goes in twice, once for the left and once for the right channel.
                for (int64_t s = from; s < to; ++s) sound.insert(sound.end(), 2, mediatest::SampleValue(s));
                // The length is given in samples per channel, half the number of values in the
                // buffer.
                ASSERT_FALSE(w.WriteAudio(sound.data(), static_cast<int>(to - from)));
            }
            ASSERT_FALSE(w.Finish());
        }
        // While writing, the data is under a name ending in .part; after Finish that name must be
        // gone and the final one readable.
        EXPECT_FALSE(std::filesystem::exists(path + ".part"));

        VideoDecoder d;
        ASSERT_FALSE(d.Open(path));
        EXPECT_EQ(d.Stream().frameRate, c.rate);
        EXPECT_EQ(d.Stream().width, kWidth);
        VideoFrame f;
        int n = 0;
        for (; !d.NextFrame(f); ++n) {
            // ASSERT and not EXPECT, so that one lost frame does not produce a failure for each
            // frame after it.
            ASSERT_EQ(f.Number(), n);
            ASSERT_EQ(StripesOf(f), n);
            if (c.lossless) {
                DrawNumbered(px, n);
                // Compared row by row, because the decoder's stride may be larger than the 1280
                // bytes of visible pixels.
                for (int y = 0; y < kHeight; ++y)
                    ASSERT_EQ(0, std::memcmp(f.Plane(0) + y * f.Stride(0), &px[size_t(y) * kWidth * 4], kWidth * 4)) << y;
            }
        }
        EXPECT_EQ(n, frames);
        // The decoder has just run to its end, so these seeks also show that it can be used again.
        // With key frames at most 12 apart, 27 and the last frame usually need decoding from an
        // earlier key frame.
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
        // Room for 8192 samples in each of two channels, matching the limit passed to Read.
        std::vector<int16_t> buf(8192 * 2);
        int64_t total = 0;
        int got = 0;
        // PCM and FLAC give back every sample. AAC is lossy and works in blocks with a delay of
        // its own, so there only the length is checked.
        const bool exact = std::string(c.audioCodec) != "aac";
        while (!a.Read(buf.data(), 8192, got)) {
            // The samples are interleaved, so index i * 2 is the left channel; total + i is the
            // position counted from the start of the file.
            for (int i = 0; exact && i < got; ++i) ASSERT_EQ(buf[size_t(i) * 2], mediatest::SampleValue(total + i));
            total += got;
        }
        // Without loss the length must match exactly; for AAC 5 percent is allowed, about 3203 of
        // 64064 samples.
        EXPECT_NEAR(double(total), double(samples), exact ? 0.0 : 0.05 * samples);
    }
}

TEST(VideoWrite, QualityAndPresetChooseTheEncodersOwnScale) {
    TestFolder dir;
    struct Case {
        const char* container;
        const char* codec;
        // Lower numbers mean finer pictures on each of these scales: CRF for libx264, the
        // quantiser from 2 to 31 for the two others.
        int best, worst;
        const char* preset;
    };
    const Case cases[] = {
        {"mp4", "libx264", 10, 45, "ultrafast"},
        {"avi", "mpeg4", 2, 31, ""},
        {"avi", "mjpeg", 2, 31, ""},
    };
    const int frames = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codec);
        if (!HasEncoder(c.codec)) continue;
        VideoWriteOptions o = SmallPictures(c.container, c.codec);
        // An empty preset means that none is chosen, as is needed for encoders that have no
        // presets.
        o.preset = c.preset;
        const std::string fine = dir.Path() + "/fine." + c.container, coarse = dir.Path() + "/coarse." + c.container;
        o.quality = c.best;
        ASSERT_FALSE(WriteNumbered(fine, o, frames));
        o.quality = c.worst;
        ASSERT_FALSE(WriteNumbered(coarse, o, frames));
        // The textured background makes the size react strongly to quality, so a factor of two
        // shows that the setting reached the encoder.
        EXPECT_GT(std::filesystem::file_size(fine), 2 * std::filesystem::file_size(coarse));
        const double fineDiff = CheckNumberedAndMeasure(fine, frames);
        const double coarseDiff = CheckNumberedAndMeasure(coarse, frames);
        // Size alone could mislead, so the finer file must also be closer to what was drawn, and
        // on average less than 4 levels of green away from it.
        EXPECT_LT(fineDiff, coarseDiff);
        EXPECT_LT(fineDiff, 4.0);
    }
}

TEST(VideoWrite, YuvInputFieldOrderAndTagsComeBack) {
    TestFolder dir;
    struct Case {
        const char* name;
        const char* container;
        const char* codec;
        FieldOrder order;
    };
    const Case cases[] = {
        {"tff.mkv", "matroska", "libx264", FieldOrder::TopFirst},
        {"bff.mkv", "matroska", "mpeg4", FieldOrder::BottomFirst},
        {"tff.mp4", "mp4", "libx264", FieldOrder::TopFirst},
        {"progressive.mkv", "matroska", "ffv1", FieldOrder::Progressive},
    };
    const int frames = 16;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!HasEncoder(c.codec)) continue;
        const std::string path = dir.Path() + "/" + c.name;
        VideoWriteOptions o = SmallPictures(c.container, c.codec);
        o.input = PixelLayout::Yuv420;
        o.fieldOrder = c.order;
        o.tags = {{"title", "Harbour at dusk"}, {"comment", "second take"}};
        {
            VideoWriter w;
            ASSERT_FALSE(w.Open(path, o));
            std::vector<uint8_t> bgra(size_t(kWidth) * kHeight * 4);
            // The refused picture must not take up a place in the file: the numbers read back
            // below still start at 0.
            EXPECT_EQ(w.WriteFrame(bgra.data(), kWidth * 4).code, MediaErrc::InvalidArgument);  // wrong layout
            YuvPicture pic;
            // One YuvPicture is enough, as each picture is handed over before the next Draw
            // overwrites the planes.
            for (int n = 0; n < frames; ++n) ASSERT_FALSE(w.WritePicture(pic.Draw(n)));
            ASSERT_FALSE(w.Finish());
        }
        MediaInfo info;
        ASSERT_FALSE(Probe(path, info));
        EXPECT_EQ(TagOf(info.tags, "title"), "Harbour at dusk");
        EXPECT_EQ(TagOf(info.tags, "comment"), "second take");
        // The order is checked as the probe reports it from the finished file, so it must have
        // survived both the encoder and the container.
        EXPECT_EQ(info.streams.at(info.bestVideo).fieldOrder, c.order);

        VideoDecoder d;
        VideoOptions vo;
        // Reading in the layout that was written avoids a colour conversion, which would spoil the
        // exact comparison of Y.
        vo.layout = PixelLayout::Yuv420;
        ASSERT_FALSE(d.Open(path, vo));
        VideoFrame f;
        int n = 0;
        for (; !d.NextFrame(f); ++n) {
            ASSERT_EQ(StripesOf(f), n);
            // The progressive case is the one coded with ffv1, which is lossless; the others can
            // only be checked by their stripes. A new progressive case with a lossy codec would
            // fail here.
            if (c.order == FieldOrder::Progressive) {
                YuvPicture pic;
                pic.Draw(n);
                for (int y = 0; y < kHeight; ++y)
                    ASSERT_EQ(0, std::memcmp(f.Plane(0) + y * f.Stride(0), &pic.y[size_t(y) * kWidth], kWidth)) << y;
            }
        }
        EXPECT_EQ(n, frames);
    }
}

TEST(VideoWrite, VariableRatePicturesKeepTheirOwnTimes) {
    TestFolder dir;
    // Microseconds with uneven steps: 40 ms, then gaps of 120 and 760 ms, then 33 ms, which does
    // not fit the nominal 25 frames per second.
    const int64_t times[] = {0, 40000, 80000, 200000, 240000, 1000000, 1033000, 1066000};
    const int frames = int(std::size(times));
    for (const char* container : {"matroska", "mp4"}) {
        SCOPED_TRACE(container);
        // Both containers need the same encoder, so without it the whole test is skipped and not
        // just one round.
        if (!HasEncoder("libx264")) GTEST_SKIP();
        const std::string path = dir.Path() + "/vfr." + container;
        VideoWriteOptions o = SmallPictures(container, "libx264");
        o.frameRate = {25, 1};
        o.variableRate = true;
        o.input = PixelLayout::Yuv420;
        {
            VideoWriter w;
            ASSERT_FALSE(w.Open(path, o));
            YuvPicture pic;
            for (int n = 0; n < frames; ++n) {
                VideoWriter::Picture p = pic.Draw(n);
                // Replaces the time that Draw left at its default; with variableRate each picture
                // is placed by this value.
                p.timeMicros = times[n];
                ASSERT_FALSE(w.WritePicture(p));
                p.timeMicros = times[n] - 1;  // not after the one written: refused, the file goes on
                EXPECT_EQ(w.WritePicture(p).code, MediaErrc::InvalidArgument);
            }
            ASSERT_FALSE(w.Finish());
        }
        VideoDecoder d;
        ASSERT_FALSE(d.Open(path));
        const Rational tb = d.Stream().timeBase;
        VideoFrame f;
        int n = 0;
        for (; !d.NextFrame(f); ++n) {
            // Stops before times[n] is read out of bounds, should the file give more pictures than
            // were written.
            ASSERT_LT(n, frames);
            EXPECT_EQ(StripesOf(f), n);
            // Ticks from the start of the stream become microseconds: with a time base of 1/1000,
            // tick 1033 gives 1033000.
            const int64_t micros = (f.Pts() - d.Stream().startTime) * 1000000 * tb.num / tb.den;
            // A container rounds times to its own ticks, so a difference of up to one millisecond
            // is accepted.
            EXPECT_NEAR(double(micros), double(times[n]), 1000.0) << n;
        }
        EXPECT_EQ(n, frames);
        // A seek by number lands on the first picture at or after n / rate
        // (the rate the file is probed with).
        const int64_t n08 = std::llround(0.8 * d.Stream().frameRate.Value());
        // The moment 0.8 s falls in the gap between picture 4 at 240 ms and picture 5 at 1 s, so
        // the seek must land on picture 5. At a probed rate of 25 the number asked for is 20.
        ASSERT_FALSE(d.SeekToFrame(n08));
        ASSERT_FALSE(d.NextFrame(f));
        EXPECT_EQ(StripesOf(f), 5);
    }
}

TEST(VideoWrite, RefusedSettingsAndUnwritablePlacesLeaveNoFile) {
    TestFolder dir;
    const std::string path = dir.Path() + "/out.avi";
    // A set of options that is valid as it stands, as the last block shows by opening with it.
    // Each case spoils it in one respect, so the error can be traced to that change.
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
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*change)(VideoWriteOptions&);
        MediaErrc code;
    };
    // Several entries sit just outside a limit: 32 is above the quantiser's 31 and CRF 52 above
    // the 51 of 8-bit H.264. The rate 100000/99999 needs a clock finer than the 16 bits MPEG-4 has
    // for it, and 321 pixels cannot be halved for 4:2:0 chroma.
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
        {"quantiser 0", [](VideoWriteOptions& o) { o.quality = 0; }, MediaErrc::InvalidArgument},
        {"quantiser 32", [](VideoWriteOptions& o) { o.quality = 32; }, MediaErrc::InvalidArgument},
        {"quality without a scale", [](VideoWriteOptions& o) { o.codec = "ffv1"; o.quality = 5; }, MediaErrc::InvalidArgument},
        {"CRF 52", [](VideoWriteOptions& o) { o.container = "mp4"; o.codec = "libx264"; o.quality = 52; },
         MediaErrc::InvalidArgument},
        {"unknown preset", [](VideoWriteOptions& o) { o.container = "mp4"; o.codec = "libx264"; o.preset = "fastest"; },
         MediaErrc::InvalidArgument},
        {"preset without presets", [](VideoWriteOptions& o) { o.preset = "fast"; }, MediaErrc::InvalidArgument},
        {"own times in AVI", [](VideoWriteOptions& o) { o.variableRate = true; }, MediaErrc::InvalidArgument},
        {"interlaced Motion JPEG", [](VideoWriteOptions& o) { o.codec = "mjpeg"; o.fieldOrder = FieldOrder::TopFirst; },
         MediaErrc::InvalidArgument},
    };
    // The base settings use this encoder, so without it every case would fail for the wrong
    // reason.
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
        // A writer whose Open failed must refuse pictures too, and the folder must hold neither
        // the final file nor a partial one. As the folder is shared, anything left by one case
        // would also show in the next.
        EXPECT_NE(w.WriteFrame(px.data(), kWidth * 4).code, MediaErrc::Ok);
        EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
    }

    {
        VideoWriter w;
        // The settings are valid and only the folder is absent, so the error has to be CannotWrite
        // and not InvalidArgument.
        const MediaError e = w.Open(dir.Path() + "/missing/out.avi", base());
        EXPECT_EQ(e.code, MediaErrc::CannotWrite) << e.text;
    }
    // Misuse after opening, then dropped before Finish: no file stays.
    {
        VideoWriter w;
        ASSERT_FALSE(w.Open(path, base()));
        ASSERT_FALSE(w.WriteFrame(px.data(), kWidth * 4));
        // A stride of 320 bytes is less than the 1280 that a row of BGRA pixels takes, so the
        // picture is refused before rows could overlap.
        EXPECT_EQ(w.WriteFrame(px.data(), kWidth).code, MediaErrc::InvalidArgument);
        // The file was opened without sound, so there is no stream to take these samples.
        EXPECT_EQ(w.WriteAudio(px.data(), 10).code, MediaErrc::InvalidArgument);
    }
    // Checked after the scope has ended, because it is the writer's destructor that has to remove
    // the unfinished file.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

}  // namespace
