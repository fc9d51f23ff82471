// Probing generated clips: containers, codecs, exact rates, picture and
// sound facts, tags; file names are never read as protocols; bad files give
// their error.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/fs/tests/test_folder.h"
#include "platform/media/media_probe.h"
#include "platform/media/tests/clip_writer.h"

namespace {

using namespace plat::media;

// One clip to write and the codec names its probe must report. ProbeCases builds the rows; the
// round-trip test writes a row's spec with WriteClip, probes the file and compares the answer with
// that same spec, so sizes, rates and counts are not repeated as literals.
struct ProbeCase {
    const char* name;
    mediatest::ClipSpec spec;
    const char* file;
    const char* videoCodec;  // expected FFmpeg codec names ("" none)
    const char* audioCodec;
};

std::vector<ProbeCase> ProbeCases() {
    // Fields not set here keep ClipSpec's defaults. The codec arguments are encoder names, which
    // can differ from what a probe reports: libx264 comes back as h264 and libmp3lame as mp3,
    // which is why a row carries both.
    auto clip = [](const char* mux, const char* v, const char* a) {
        mediatest::ClipSpec s;
        s.container = mux;
        s.videoCodec = v;
        s.audioCodec = a;
        s.frames = 12;
        return s;
    };
    std::vector<ProbeCase> cases = {
        {"mpeg2_ps", clip("vob", "mpeg2video", "mp2"), "c.mpg", "mpeg2video", "mp2"},
        {"h264_mp4", clip("mp4", "libx264", "aac"), "c.mp4", "h264", "aac"},
        {"h264_mkv", clip("matroska", "libx264", "libvorbis"), "c.mkv", "h264", "vorbis"},
        {"mpeg4_avi", clip("avi", "mpeg4", "libmp3lame"), "c.avi", "mpeg4", "mp3"},
        {"mjpeg_avi", clip("avi", "mjpeg", "pcm_s16le"), "c2.avi", "mjpeg", "pcm_s16le"},
        {"pcm_wav", clip("wav", "", "pcm_s16le"), "c.wav", "", "pcm_s16le"},
        {"msadpcm_wav", clip("wav", "", "adpcm_ms"), "ms.wav", "", "adpcm_ms"},
        {"imaadpcm_wav", clip("wav", "", "adpcm_ima_wav"), "ima.wav", "", "adpcm_ima_wav"},
        {"alaw_wav", clip("wav", "", "pcm_alaw"), "alaw.wav", "", "pcm_alaw"},
        {"mulaw_wav", clip("wav", "", "pcm_mulaw"), "mulaw.wav", "", "pcm_mulaw"},
        {"mp3_wav", clip("wav", "", "libmp3lame"), "mp3.wav", "", "mp3"},
    };
    // DV allows a few fixed picture sizes, so 720x576, the PAL one, is set here rather than left
    // to the default.
    ProbeCase dv{"dv_pal", clip("dv", "dvvideo", ""), "c.dv", "dvvideo", ""};
    dv.spec.width = 720;
    dv.spec.height = 576;
    cases.push_back(dv);
    // GSM full rate codes 8000 Hz mono speech, so both sound fields must change together.
    ProbeCase gsm{"gsm_wav", clip("wav", "", "libgsm_ms"), "gsm.wav", "", "gsm_ms"};
    gsm.spec.sampleRate = 8000;
    gsm.spec.channels = 1;
    cases.push_back(gsm);
    return cases;
}

TEST(MediaProbe, EveryWritableCodecAndContainerProbesBack) {
    TestFolder dir;
    for (const ProbeCase& c : ProbeCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Path() + "/" + c.file;
        std::string why;
        // ASSERT leaves the test, so the first clip that cannot be written or probed ends the run;
        // the trace names its row.
        ASSERT_TRUE(mediatest::WriteClip(path, c.spec, &why)) << why;
        MediaInfo info;
        MediaError e = Probe(path, info);
        ASSERT_FALSE(e) << e.text;
        // An empty name takes the else branch, where the probe must report -1 rather than an
        // invented picture stream. The ASSERT on bestVideo must come before it is used as an
        // index.
        if (*c.videoCodec) {
            ASSERT_GE(info.bestVideo, 0);
            const StreamInfo& v = info.streams[info.bestVideo];
            EXPECT_EQ(v.kind, StreamKind::Video);
            EXPECT_EQ(v.codec, c.videoCodec);
            EXPECT_TRUE(HasDecoder(v.codec));
            EXPECT_EQ(v.width, c.spec.width);
            EXPECT_EQ(v.height, c.spec.height);
            EXPECT_EQ(v.frameRate, (Rational{c.spec.rate.num, c.spec.rate.den}));
            // Containers may count or estimate frames differently, so one either way passes: 11 to
            // 13 for 12 written.
            EXPECT_NEAR(v.frameCount, c.spec.frames, 1);
        } else {
            EXPECT_EQ(info.bestVideo, -1);
        }
        if (*c.audioCodec) {
            ASSERT_GE(info.bestAudio, 0);
            const StreamInfo& a = info.streams[info.bestAudio];
            EXPECT_EQ(a.codec, c.audioCodec);
            EXPECT_TRUE(HasDecoder(a.codec));
            EXPECT_EQ(a.sampleRate, c.spec.sampleRate);
            EXPECT_EQ(a.channels, c.spec.channels);
            // This covers one or two channels; a row with more would need its own layout name.
            EXPECT_EQ(a.channelLayout, c.spec.channels == 2 ? "stereo" : "mono");
        }
        EXPECT_GT(info.durationMicros, 0);
    }
}

TEST(MediaProbe, NtscRateAspectFieldOrderAndTagsComeBackExactly) {
    TestFolder dir;
    mediatest::ClipSpec s;
    s.container = "vob";
    s.videoCodec = "mpeg2video";
    s.width = 720;
    s.height = 480;
    s.rate = {30000, 1001};
    s.frames = 6;
    s.sampleAspect = {32, 27};  // 16:9 on 720x480
    s.interlaced = true;
    const std::string mpg = dir.Path() + "/ntsc.mpg";
    std::string why;
    ASSERT_TRUE(mediatest::WriteClip(mpg, s, &why)) << why;
    MediaInfo info;
    ASSERT_FALSE(Probe(mpg, info));
    const StreamInfo& v = info.streams.at(info.bestVideo);
    EXPECT_EQ(v.frameRate, (Rational{30000, 1001}));
    // The display shape is the picture size times the sample shape: 720 × 32 to 480 × 27 is 23040
    // to 12960, or 16:9.
    EXPECT_EQ(v.displayAspect, (Rational{16, 9}));
    EXPECT_EQ(v.fieldOrder, FieldOrder::TopFirst);

    mediatest::ClipSpec t;
    t.container = "matroska";
    t.videoCodec = "libx264";
    t.frames = 3;
    t.tags = {{"title", "Harbour at dusk"}, {"artist", "Tovek"}};
    const std::string mkv = dir.Path() + "/tags.mkv";
    ASSERT_TRUE(mediatest::WriteClip(mkv, t, &why)) << why;
    ASSERT_FALSE(Probe(mkv, info));
    EXPECT_EQ(info.tags["title"], "Harbour at dusk");
    // The tag name may come back in either case, so the lower-case key is compared when the
    // upper-case one is empty.
    EXPECT_EQ(info.tags["ARTIST"].empty() ? info.tags["artist"] : info.tags["ARTIST"], "Tovek");
    EXPECT_EQ(info.streams.at(info.bestVideo).fieldOrder, FieldOrder::Progressive);
}

TEST(MediaProbe, NamesThatLookLikeProtocolsAreFiles) {
    TestFolder dir;
    mediatest::ClipSpec s;
    s.container = "wav";
    s.audioCodec = "pcm_s16le";
    std::string why;
    // A file literally called "http:clip.wav" in the folder.
    const std::string odd = dir.Path() + "/http:clip.wav";
    ASSERT_TRUE(mediatest::WriteClip(odd, s, &why)) << why;
    MediaInfo info;
    EXPECT_FALSE(Probe(odd, info));
    // Relative names with a scheme are looked up as files, never fetched.
    for (const char* name : {"http://127.0.0.1:9/x.wav", "x:y", "concat:a|b", "pipe:0", "data:,abc"}) {
        SCOPED_TRACE(name);
        // On the first pass `info` still holds the streams of the wave file probed above, so the
        // empty list below also shows that a failed probe clears old results.
        MediaError e = Probe(name, info);
        EXPECT_EQ(e.code, MediaErrc::FileNotFound) << e.text;
        EXPECT_TRUE(info.streams.empty());
    }
}

TEST(MediaProbe, BadFilesGiveTheirError) {
    TestFolder dir;
    // The stream is a temporary that closes at the end of its statement, so the bytes are on disk
    // before the path is returned.
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir.Path() + "/" + name, std::ios::binary) << bytes;
        return dir.Path() + "/" + name;
    };
    // The `write` calls run while this array is being filled, so the files exist before the loop
    // starts. A folder counts as not found, while an empty path is a bad argument. The text file
    // has a movie's extension, so its content must decide.
    struct Bad {
        std::string path;
        MediaErrc code;
    } cases[] = {
        {dir.Path() + "/missing.mp4", MediaErrc::FileNotFound},
        {dir.Path(), MediaErrc::FileNotFound},
        {"", MediaErrc::InvalidArgument},
        {write("empty.avi", ""), MediaErrc::NotMedia},
        {write("text.mkv", std::string(4000, 'q')), MediaErrc::NotMedia},
    };
    for (const Bad& b : cases) {
        SCOPED_TRACE(b.path);
        MediaInfo info;
        MediaError e = Probe(b.path, info);
        EXPECT_EQ(e.code, b.code) << e.text;
        EXPECT_FALSE(e.text.empty());
        // Position 0 means that the text begins with the code's name.
        EXPECT_EQ(e.text.find(MediaErrcName(b.code)), 0u);
    }
}

// Unknown and empty names must answer false, not fail.
TEST(MediaProbe, AvailabilityAnswersFromTheInstalledLibraries) {
    EXPECT_TRUE(HasDecoder("h264"));
    EXPECT_TRUE(HasDecoder("adpcm_ms"));
    EXPECT_TRUE(HasEncoder("pcm_s16le"));
    EXPECT_FALSE(HasDecoder("no_such_codec"));
    EXPECT_FALSE(HasEncoder(""));
}

}  // namespace
