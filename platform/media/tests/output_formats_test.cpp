// The format table's rows write files that FFmpeg reads back with the
// container and codecs the row names; the MP4 row's settings are those that
// play everywhere (checked with ffprobe where it is installed); BGR, bottom-up
// and YUY2 input come out as the same picture as BGRA.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "platform/fs/tests/test_folder.h"
#include "platform/media/audio_writer.h"
#include "platform/media/media_probe.h"
#include "platform/media/output_formats.h"
#include "platform/media/tests/clip_writer.h"
#include "platform/media/video_decoder.h"
#include "platform/media/video_writer.h"

namespace {

using namespace plat::media;

// A picture whose number shows in eight vertical stripes across its middle
// half, with a red top quarter and a blue bottom quarter (so a flipped
// picture shows).
void PaintFormatPicture(std::vector<uint8_t>& px, int width, int height, int n, int bytesPerPixel) {
    // `assign` sizes and clears the buffer, so one vector can serve picture after picture. Rows
    // are packed without padding: the stride is width * bytesPerPixel, and that is what callers
    // must hand to the writer.
    px.assign(size_t(width) * height * bytesPerPixel, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &px[(size_t(y) * width + x) * bytesPerPixel];
            const bool middle = y >= height / 4 && y < height * 3 / 4;
            // Stripe k, counted from the left, shows bit k of n. At width 320 a stripe is 40
            // pixels wide, so n = 5 lights columns 0 to 39 and 80 to 119. Eight stripes hold
            // numbers up to 255.
            const bool lit = middle && ((n >> (x * 8 / width)) & 1);
            // `top` matters just outside the middle band. At height 240 rows 0 to 59 are red, 60
            // to 179 hold the stripes and 180 to 239 are blue.
            const bool top = y < height / 2;
            p[0] = lit ? 235 : middle ? 30 : top ? 30 : 200;  // blue
            p[1] = lit ? 235 : 30;                            // green
            p[2] = lit ? 235 : middle ? 30 : top ? 200 : 30;  // red
            // With three bytes per pixel p[3] belongs to the next pixel, and for the last pixel
            // lies past the end of the buffer.
            if (bytesPerPixel == 4) p[3] = 255;
        }
}

// Reads the green byte, which is 235 in lit stripes and 30 elsewhere. The offset assumes four-byte
// BGRA frames, so decoders used with this must not be opened for another layout.
int NumberOf(const VideoFrame& f) {
    return mediatest::ReadStripes(f.Width(), f.Height(),
                                  [&](int x, int y) { return f.Plane(0)[y * f.Stride(0) + x * 4 + 1]; });
}

// Red minus blue at the picture's top centre: positive when the top is red.
int TopRedness(const VideoFrame& f) {
    // At 320x240 this is row 30, column 20, well inside the red quarter. The painted difference
    // there is 200 - 30 = 170; a flipped picture puts blue there and gives about -170.
    const uint8_t* p = f.Plane(0) + size_t(f.Height() / 8) * f.Stride(0) + size_t(f.Width() / 16) * 4;
    return int(p[2]) - int(p[0]);
}

// Writes `frames` BGRA pictures with a 1 kHz tone under them.
MediaError WriteFormatClip(const std::string& path, const VideoWriteOptions& o, int frames) {
    // Returns the first error met, from Open through Finish. The pictures are four-byte, so
    // `o.input` has to be a BGRA layout.
    VideoWriter w;
    if (MediaError e = w.Open(path, o)) return e;
    std::vector<uint8_t> px;
    // The division drops fractions: 48000 Hz at 25 fps gives 1920 samples per picture, and at
    // 30000/1001 it gives 1601 instead of 1601.6. The sound then ends a few samples before the
    // picture.
    const int perFrame = int(int64_t{o.audio.sampleRate} * o.frameRate.den / o.frameRate.num);
    std::vector<float> sound(size_t(perFrame) * o.audio.channels);
    for (int n = 0; n < frames; ++n) {
        PaintFormatPicture(px, o.width, o.height, n, 4);
        if (MediaError e = w.WriteFrame(px.data(), o.width * 4)) return e;
        // The phase counts from the start of the clip, not of the picture, so the tone runs on
        // without a jump between blocks. Channels are interleaved and carry the same value.
        for (int i = 0; i < perFrame; ++i)
            for (int c = 0; c < o.audio.channels; ++c)
                sound[size_t(i) * o.audio.channels + c] = 0.3f * float(std::sin(2 * M_PI * 1000 * (n * perFrame + i) / o.audio.sampleRate));
        // A picture's sound follows it at once, so both streams advance together.
        if (o.withAudio)
            if (MediaError e = w.WriteAudio(sound.data(), perFrame)) return e;
    }
    // The result counts as much as the earlier ones: a file is complete once Finish has succeeded.
    return w.Finish();
}

// ffprobe's facts of a file, flat ("streams.stream.0.codec_name" -> "h264");
// empty when ffprobe is not installed.
std::map<std::string, std::string> ProbeFlat(const std::string& path) {
    std::map<std::string, std::string> facts;
    // The shell sees the path in single quotes, so it must not contain one itself. With errors
    // sent to /dev/null, a machine without ffprobe yields no lines and the map stays empty.
    const std::string cmd = "ffprobe -v error -show_streams -show_format -of flat '" + path + "' 2>/dev/null";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    // popen starts a shell, so it succeeds even where ffprobe is absent; null means that the pipe
    // or process could not be made.
    if (!pipe) return facts;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string s(line);
        // Splits at the first '=', so a value may contain more of them. A line such as
        // streams.stream.0.level=31 has no quotes, while text values lose theirs below.
        const size_t eq = s.find('=');
        if (eq == std::string::npos) continue;
        std::string value = s.substr(eq + 1);
        while (!value.empty() && (value.back() == '\n' || value.back() == '"')) value.pop_back();
        if (!value.empty() && value.front() == '"') value.erase(0, 1);
        facts[s.substr(0, eq)] = value;
    }
    ::pclose(pipe);
    return facts;
}

bool HaveFfprobe() { return std::system("ffprobe -version >/dev/null 2>&1") == 0; }

// The top-level boxes of an MP4 file in order ("ftyp", "moov", "mdat").
std::vector<std::string> TopBoxes(const std::string& path) {
    // Walks the file box by box: a header starts with a 32-bit big-endian length that includes the
    // header itself, then a four-letter type, and adding the length leads to the next box.
    std::vector<std::string> boxes;
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    const uint64_t size = uint64_t(in.tellg());
    uint64_t at = 0;
    // A header needs 8 bytes, and the cap of 64 boxes bounds the walk on an odd file.
    while (at + 8 <= size && boxes.size() < 64) {
        in.seekg(std::streamoff(at));
        unsigned char h[16] = {};
        // The last box may have fewer than 16 bytes left; the zeroed buffer then supplies the
        // rest, and the walk ends after that box.
        in.read(reinterpret_cast<char*>(h), 16);
        uint64_t length = (uint64_t(h[0]) << 24) | (uint64_t(h[1]) << 16) | (uint64_t(h[2]) << 8) | h[3];
        // Length 1 means that the real length is the 64-bit number after the type. Eight shifts by
        // 8 push the initial 1 out of the 64-bit value, so nothing of it remains.
        if (length == 1)
            for (int i = 8; i < 16; ++i) length = (length << 8) | h[i];
        boxes.emplace_back(reinterpret_cast<char*>(h + 4), 4);
        // A length below 8 cannot lead past its own header, and 0 means "to the end of the file".
        // The type is already recorded, so stopping here loses nothing of this box.
        if (length < 8) break;
        at += length;
    }
    return boxes;
}

TEST(OutputFormats, EveryRowWritesAFileThatReadsBackAsTheRowSays) {
    TestFolder dir;
    struct Expect {
        OutputFormatId id;
        const char* format;  // part of the demuxer's name
        const char* video;   // decoder's codec name
        const char* audio;
    };
    // Strings here are what the probe reports, not what the writer is asked for. An empty `video`
    // marks a sound-only row.
    const Expect rows[] = {
        {OutputFormatId::Mp4, "mp4", "h264", "aac"},        {OutputFormatId::Mov, "mov", "h264", "aac"},
        {OutputFormatId::MpegPs, "mpeg", "mpeg2video", "mp2"}, {OutputFormatId::Avi, "avi", "mpeg4", "mp3"},
        {OutputFormatId::Asf, "asf", "wmv2", "wmav2"},      {OutputFormatId::Mp3, "mp3", "", "mp3"},
        {OutputFormatId::RealMedia, "rm", "rv20", "ac3"},
    };
    // A format added to the table fails here until it has an expectation too.
    ASSERT_EQ(OutputFormats().size(), std::size(rows));
    constexpr int kFrames = 12;
    for (const Expect& row : rows) {
        const OutputFormat& f = GetOutputFormat(row.id);
        SCOPED_TRACE(f.name);
        ASSERT_EQ(f.id, row.id);
        const std::string path = dir.Path() + "/clip" + f.extension;
        if (!*f.videoCodec) {
            AudioWriteOptions a;
            ASSERT_FALSE(MakeAudioWriteOptions(row.id, &a));
            AudioWriter w;
            ASSERT_FALSE(w.Open(path, a));
            // One second of stereo: the buffer holds 96000 floats, while Write is given the 48000
            // samples per channel.
            std::vector<float> tone(48000 * 2, 0.25f);
            ASSERT_FALSE(w.Write(tone.data(), 48000));
            ASSERT_FALSE(w.Finish());
        } else {
            VideoWriteOptions o;
            // 320x240 suits every row with a picture, including RealMedia, which needs multiples
            // of 4.
            const MediaError made = MakeVideoWriteOptions(row.id, {320, 240, {25, 1}, {4, 3}}, &o);
            if (made.code == MediaErrc::NoEncoder) {
                // Only where Debian's FFmpeg lacks the encoder: the text names it.
                EXPECT_NE(made.text.find("not available here"), std::string::npos) << made.text;
                continue;
            }
            ASSERT_FALSE(made) << made.text;
            const MediaError e = WriteFormatClip(path, o, kFrames);
            ASSERT_FALSE(e) << e.text;
        }
        MediaInfo info;
        ASSERT_FALSE(Probe(path, info));
        // FFmpeg has one demuxer for MP4 and MOV whose name lists both, hence a search for a part
        // instead of equality.
        EXPECT_NE(info.format.find(row.format), std::string::npos) << info.format;
        ASSERT_GE(info.bestAudio, 0);
        EXPECT_EQ(info.streams[info.bestAudio].codec, row.audio);
        EXPECT_EQ(info.streams[info.bestAudio].sampleRate, 48000);
        EXPECT_EQ(info.streams[info.bestAudio].channels, 2);
        if (!*row.video) {
            EXPECT_LT(info.bestVideo, 0);
            continue;
        }
        ASSERT_GE(info.bestVideo, 0);
        EXPECT_EQ(info.streams[info.bestVideo].codec, row.video);
        EXPECT_EQ(info.streams[info.bestVideo].width, 320);
        // First, second and last picture decode to their numbers, the right way up.
        VideoDecoder d;
        ASSERT_FALSE(d.Open(path));
        VideoFrame frame;
        int n = 0;
        // The end of the stream arrives as an error like any other, so the loop cannot tell it
        // from a failure. The count after the loop does: a decode that breaks off early leaves n
        // below 12.
        for (; !d.NextFrame(frame); ++n) {
            if (n == 0 || n == 1 || n == kFrames - 1) {
                EXPECT_EQ(NumberOf(frame), n);
                // The painted difference is 170; the margin leaves room for what lossy coding does
                // to colour.
                EXPECT_GT(TopRedness(frame), 60);
            }
        }
        EXPECT_EQ(n, kFrames);
    }
}

TEST(OutputFormats, Mp4SettingsArePlayableEverywhere) {
    if (!HasEncoder("libx264") || !HasEncoder("aac")) GTEST_SKIP() << "no libx264 or aac encoder";
    const bool ffprobe = HaveFfprobe();
    TestFolder dir;
    struct Case {
        const char* what;
        PictureShape shape;
        // ffprobe prints the level times ten, so "31" is level 3.1.
        const char* level;
        // The sample shape is the display shape divided by the size's own: 16:9 on 720x576 is 16 ×
        // 576 to 9 × 720, or 64:45, and 4:3 on 720x480 gives 8:9.
        const char* sar;
        const char* colours;   // primaries / transfer / matrix
        const char* fieldOrder;
    };
    const Case cases[] = {
        {"HD", {1280, 720, {25, 1}, {16, 9}}, "31", "1:1", "bt709/bt709/bt709", "progressive"},
        {"PAL wide, interlaced", {720, 576, {25, 1}, {16, 9}, FieldOrder::TopFirst}, "30", "64:45",
         "bt470bg/bt709/bt470bg", "tt"},
        {"NTSC", {720, 480, {30000, 1001}, {4, 3}, FieldOrder::BottomFirst}, "30", "8:9",
         "smpte170m/smpte170m/smpte170m", "bb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VideoWriteOptions o;
        ASSERT_FALSE(MakeVideoWriteOptions(OutputFormatId::Mp4, c.shape, &o));
        // Set after MakeVideoWriteOptions, which fills `o`; the profile and level below must hold
        // with this preset as well.
        o.preset = "ultrafast";
        // `c` refers into the array, so the subtraction gives its index and the cases write 0.mp4,
        // 1.mp4 and 2.mp4.
        const std::string path = dir.Path() + "/" + std::to_string(&c - cases) + ".mp4";
        const MediaError e = WriteFormatClip(path, o, 6);
        ASSERT_FALSE(e) << e.text;
        // The index first, so that a player starts before the whole file is there.
        const std::vector<std::string> boxes = TopBoxes(path);
        const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
        const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
        // Both boxes must be found before their order means anything: a missing mdat would be
        // end(), and moov would count as earlier.
        ASSERT_NE(moov, boxes.end());
        ASSERT_NE(mdat, boxes.end());
        EXPECT_LT(moov, mdat);
        if (!ffprobe) continue;
        // Looking up a fact that ffprobe did not print yields an empty string, so it shows as a
        // failed comparison. The map must stay non-const for that.
        std::map<std::string, std::string> f = ProbeFlat(path);
        // These prefixes rely on the picture being stream 0 and the sound stream 1.
        const std::string v = "streams.stream.0.", a = "streams.stream.1.";
        EXPECT_EQ(f[v + "codec_name"], "h264");
        EXPECT_EQ(f[v + "profile"], "High");
        EXPECT_EQ(f[v + "level"], c.level);
        EXPECT_EQ(f[v + "pix_fmt"], "yuv420p");
        EXPECT_EQ(f[v + "color_range"], "tv");
        EXPECT_EQ(f[v + "color_primaries"] + "/" + f[v + "color_transfer"] + "/" + f[v + "color_space"], c.colours);
        EXPECT_EQ(f[v + "sample_aspect_ratio"], c.sar);
        EXPECT_EQ(f[v + "field_order"], c.fieldOrder);
        EXPECT_EQ(f[a + "codec_name"], "aac");
        EXPECT_EQ(f[a + "profile"], "LC");
        EXPECT_EQ(f[a + "sample_rate"], "48000");
        EXPECT_EQ(f[a + "channels"], "2");
        // A missing rate turns into 0 and fails. The tolerance accepts 152 to 232 kbit/s, as a
        // short clip seldom meets its target exactly.
        const int kbits = std::atoi(f[a + "bit_rate"].c_str()) / 1000;
        EXPECT_NEAR(kbits, 192, 40);
    }
    // The box order has been checked by now; the skip makes it visible that the rest was not.
    if (!ffprobe) GTEST_SKIP() << "ffprobe is not installed: the streams' facts were not read back";
}

TEST(OutputFormats, TheColourMatrixFollowsTheStandard) {
    if (!HasEncoder("libx264")) GTEST_SKIP() << "no libx264 encoder";
    TestFolder dir;
    // Pure red in limited range: Y = 16 + 219 * Kr (0.2126 for BT.709, 0.299 for BT.601).
    struct Case {
        int width, height;
        PixelLayout layout;
        // 16 + 219 × 0.2126 is 62.6 and 16 + 219 × 0.299 is 81.5. The two lie 18 apart, so a
        // tolerance of 2 cannot let the wrong matrix pass.
        int luma;
    };
    const Case cases[] = {{1280, 720, PixelLayout::Bgra, 63}, {1280, 720, PixelLayout::Bgr24, 63},
                          {720, 576, PixelLayout::Bgra, 81}, {720, 576, PixelLayout::Bgr24, 81}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + (c.layout == PixelLayout::Bgra ? " BGRA" : " BGR"));
        VideoWriteOptions o;
        // The shape names no colour standard, so the size alone has to select it: BT.709 for 720
        // lines, BT.601 for 576.
        ASSERT_FALSE(MakeVideoWriteOptions(OutputFormatId::Mp4, {c.width, c.height, {25, 1}}, &o));
        o.withAudio = false;
        o.quality = 5;
        o.preset = "ultrafast";
        o.input = c.layout;
        const int bpp = c.layout == PixelLayout::Bgra ? 4 : 3;
        std::vector<uint8_t> red(size_t(c.width) * c.height * bpp, 0);
        for (size_t i = 0; i < red.size(); i += bpp) {
            red[i + 2] = 255;
            if (bpp == 4) red[i + 3] = 255;
        }
        const std::string path = dir.Path() + "/red.mp4";
        {
            // The braces end the writer's life before the decoder opens the same path, which the
            // next case then overwrites.
            VideoWriter w;
            ASSERT_FALSE(w.Open(path, o));
            ASSERT_FALSE(w.WriteFrame(red.data(), c.width * bpp));
            ASSERT_FALSE(w.Finish());
        }
        VideoOptions vo;
        // Plane 0 is then the stored luma. Decoding to BGRA would apply a matrix again and could
        // cancel out a wrong one.
        vo.layout = PixelLayout::Yuv420;
        VideoDecoder d;
        ASSERT_FALSE(d.Open(path, vo));
        VideoFrame f;
        ASSERT_FALSE(d.NextFrame(f));
        EXPECT_NEAR(f.Plane(0)[size_t(c.height / 2) * f.Stride(0) + c.width / 2], c.luma, 2);
    }
}

TEST(OutputFormats, BgrBottomUpAndPackedYuvInputGiveTheSamePicture) {
    TestFolder dir;
    constexpr int kW = 320, kH = 240, kFrames = 4;
    struct Case {
        const char* what;
        PixelLayout layout;
        bool bottomUp;
    };
    const Case cases[] = {
        {"BGRA", PixelLayout::Bgra, false},
        {"BGRA bottom-up", PixelLayout::Bgra, true},
        {"BGR", PixelLayout::Bgr24, false},
        {"BGR bottom-up", PixelLayout::Bgr24, true},
        {"YUY2", PixelLayout::Yuy2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VideoWriteOptions o;
        o.container = "avi";
        o.codec = "mpeg4";
        o.quality = 2;
        o.width = kW;
        o.height = kH;
        o.input = c.layout;
        o.rowsBottomUp = c.bottomUp;
        // Must agree with the hand conversion below: YUY2 input already has its matrix applied,
        // while the BGR inputs are converted by the writer.
        o.colour = ColourStandard::Bt601;
        const std::string path = dir.Path() + "/in.avi";
        {
            VideoWriter w;
            ASSERT_FALSE(w.Open(path, o));
            std::vector<uint8_t> bgr, px;
            for (int n = 0; n < kFrames; ++n) {
                // YUY2 starts from a three-byte picture too, which is why its conversion steps
                // through the source in threes.
                const int bpp = c.layout == PixelLayout::Bgra ? 4 : 3;
                PaintFormatPicture(bgr, kW, kH, n, bpp);
                px.clear();
                int stride = kW * bpp;
                if (c.layout == PixelLayout::Yuy2) {
                    // BT.601 limited range by hand: Y U Y V for each pair.
                    stride = kW * 2;
                    px.resize(size_t(stride) * kH);
                    // Fixed point in 256ths, with 128 added to round; p is in blue, green, red
                    // order. A lit pixel of 235 gives 16 + 51828 / 256 = 218.
                    auto y = [](const uint8_t* p) { return uint8_t(16 + (66 * p[2] + 129 * p[1] + 25 * p[0] + 128) / 256); };
                    for (int row = 0; row < kH; ++row)
                        for (int x = 0; x < kW; x += 2) {
                            const uint8_t* p = &bgr[(size_t(row) * kW + x) * 3];
                            uint8_t* q = &px[size_t(row) * stride + x * 2];
                            q[0] = y(p);
                            // Both pixels of a pair share the colour of the first. Nothing is lost
                            // here, since stripes are 40 pixels wide and their edges fall on even
                            // columns. The red quarter gives U = 128 - 24 = 104 and V = 128 + 74 =
                            // 202.
                            q[1] = uint8_t(128 + (-38 * p[2] - 74 * p[1] + 112 * p[0] + 128) / 256);
                            q[2] = y(p + 3);
                            q[3] = uint8_t(128 + (112 * p[2] - 94 * p[1] - 18 * p[0] + 128) / 256);
                        }
                } else if (c.bottomUp) {
                    // Stores the last picture row first. The writer is told so by rowsBottomUp and
                    // must turn the picture back, or the redness check below goes negative.
                    px.resize(bgr.size());
                    for (int row = 0; row < kH; ++row)
                        std::copy_n(&bgr[size_t(row) * stride], stride, &px[size_t(kH - 1 - row) * stride]);
                } else {
                    px = bgr;
                }
                ASSERT_FALSE(w.WriteFrame(px.data(), stride));
            }
            ASSERT_FALSE(w.Finish());
        }
        VideoDecoder d;
        ASSERT_FALSE(d.Open(path));
        VideoFrame f;
        int n = 0;
        for (; !d.NextFrame(f); ++n) {
            EXPECT_EQ(NumberOf(f), n);
            EXPECT_GT(TopRedness(f), 100);
            // The lower half is blue.
            const uint8_t* low = f.Plane(0) + size_t(kH * 7 / 8) * f.Stride(0) + size_t(kW / 16) * 4;
            // Row 210, column 20 lies in the blue quarter, painted 200 - 30 = 170. Checking both
            // ends catches a flip as well as swapped red and blue.
            EXPECT_GT(int(low[0]) - int(low[2]), 100);
        }
        EXPECT_EQ(n, kFrames);
    }
}

TEST(OutputFormats, RowsAndPresetsThatCannotBeWrittenSayWhy) {
    struct Case {
        const char* what;
        OutputFormatId id;
        PictureShape shape;
        MediaErrc code;
        const char* says;
    };
    const Case cases[] = {
        {"odd width", OutputFormatId::Mp4, {721, 576}, MediaErrc::InvalidArgument, "multiple of 2"},
        {"odd height", OutputFormatId::Avi, {720, 575}, MediaErrc::InvalidArgument, "multiple of 2"},
        {"RealVideo needs fours", OutputFormatId::RealMedia, {322, 240}, MediaErrc::InvalidArgument, "multiple of 4"},
        {"sound only", OutputFormatId::Mp3, {320, 240}, MediaErrc::InvalidArgument, "sound only"},
        {"no rate", OutputFormatId::Mp4, {320, 240, {0, 1}}, MediaErrc::InvalidArgument, "frame rate"},
        {"beyond every level", OutputFormatId::Mp4, {8192, 8192, {120, 1}}, MediaErrc::InvalidArgument, "level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VideoWriteOptions o;
        // A marker value: a refused call must leave the caller's options as they were, which the
        // last check in the loop confirms.
        o.codec = "untouched";
        const MediaError e = MakeVideoWriteOptions(c.id, c.shape, &o);
        EXPECT_EQ(e.code, c.code);
        EXPECT_NE(e.text.find(c.says), std::string::npos) << e.text;
        EXPECT_EQ(o.codec, "untouched");
    }
    // Presets naming the Windows Media 9 family or WMA Pro cannot be written here.
    for (const char* codec : {"wmv3", "wmapro"}) {
        const MediaError e = CheckEncoder(codec);
        EXPECT_EQ(e.code, MediaErrc::NoEncoder);
        // `codec` is a plain pointer; comparing it with a std::string compares the letters, not
        // the addresses.
        EXPECT_NE(e.text.find(codec == std::string("wmv3") ? "Windows Media Video 9" : "Windows Media Audio Pro"),
                  std::string::npos)
            << e.text;
        EXPECT_NE(e.text.find("not available here"), std::string::npos);
    }
    EXPECT_FALSE(CheckEncoder("wmv2")) << "Windows Media Video 8 is written by Debian's FFmpeg";
    // The writer itself refuses an odd 4:2:0 size with the size in its text.
    VideoWriteOptions o;
    // Starts from options that are valid and spoils just the width, so the refusal has to come
    // from Open and not from MakeVideoWriteOptions.
    ASSERT_FALSE(MakeVideoWriteOptions(OutputFormatId::Mp4, {720, 576}, &o));
    o.width = 719;
    TestFolder dir;
    VideoWriter w;
    const MediaError e = w.Open(dir.Path() + "/odd.mp4", o);
    EXPECT_EQ(e.code, MediaErrc::InvalidArgument);
    EXPECT_NE(e.text.find("719x576"), std::string::npos) << e.text;
    // The refusal must come before the output file is created, so nothing is left behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST(OutputFormats, H264LevelFollowsSizeAndRate) {
    struct Case {
        int width, height;
        Rational rate;
        // Ten times the level number; 0 means that no level fits, as for an empty picture.
        int level;
    };
    // Levels limit 16x16 blocks per picture and per second as well as the picture's sides.
    // 1280x720 is 80 × 45 = 3600 blocks: 90000 a second at 25 fps fit level 3.1, but 180000 at 50
    // fps need 3.2. 8192x16 has a mere 512 blocks, yet its width alone calls for 5.1.
    const Case cases[] = {
        {320, 240, {25, 1}, 13},          {720, 576, {25, 1}, 30},   {720, 480, {30000, 1001}, 30},
        {1280, 720, {25, 1}, 31},         {1280, 720, {50, 1}, 32},  {1920, 1080, {25, 1}, 40},
        {1920, 1080, {30000, 1001}, 40},  {1920, 1080, {50, 1}, 42}, {3840, 2160, {30, 1}, 51},
        {3840, 2160, {60, 1}, 52},        {8192, 16, {1, 1}, 51},     {0, 576, {25, 1}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(H264LevelFor(c.width, c.height, c.rate), c.level) << c.width << "x" << c.height << " at "
                                                                    << c.rate.num << "/" << c.rate.den;
}

}  // namespace
