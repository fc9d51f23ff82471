// The sample view of a stream from its packets: counts, times in whole
// milliseconds both ways, and key frames in every direction, for the
// containers and codecs the editor reads.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/fs/tests/test_folder.h"
#include "platform/media/media_probe.h"
#include "platform/media/stream_index.h"
#include "platform/media/tests/clip_writer.h"
#include "platform/media/video_decoder.h"

namespace {

using namespace plat::media;

TEST(StreamIndex, VideoFramesTimesAndKeyFramesInEveryContainer) {
    TestFolder dir;
    struct Case {
        const char* name;
        const char* container;
        const char* codec;
        AVRational rate;
        int gop;      // 1: every frame a key frame
        // With B-frames the packets are stored in another order than the pictures are shown, so
        // the index has to number frames by their time and not by their place in the file.
        int bFrames;
    };
    const Case cases[] = {
        {"h264.mp4", "mp4", "libx264", {25, 1}, 12, 2},
        {"h264.mkv", "matroska", "libx264", {30000, 1001}, 10, 2},
        {"mpeg2.mpg", "vob", "mpeg2video", {25, 1}, 12, 2},
        {"mpeg4.avi", "avi", "mpeg4", {25, 1}, 12, 0},
        {"mpeg4.mp4", "mp4", "mpeg4", {30000, 1001}, 10, 0},
        {"mjpeg.avi", "avi", "mjpeg", {30000, 1001}, 1, 0},
    };
    const int frames = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An encoder missing from the build drops its own cases only; the others still run.
        if (!HasEncoder(c.codec)) continue;
        mediatest::ClipSpec spec;
        spec.container = c.container;
        spec.videoCodec = c.codec;
        spec.rate = c.rate;
        spec.frames = frames;
        spec.gop = c.gop;
        spec.bFrames = c.bFrames;
        const std::string path = dir.Path() + "/" + c.name;
        std::string why;
        ASSERT_TRUE(mediatest::WriteClip(path, spec, &why)) << why;

        StreamIndex ix;
        const MediaError e = ix.Open(path, StreamKind::Video);
        ASSERT_FALSE(e) << e.text;
        EXPECT_EQ(ix.Start(), 0);
        ASSERT_EQ(ix.Length(), frames);
        EXPECT_EQ(ix.Rate(), (Rational{c.rate.num, c.rate.den}));
        const double frameMs = 1000.0 * c.rate.den / c.rate.num;
        // The loop goes one past the last frame on purpose: SampleToTime(frames) is valid and
        // gives the end of the stream, while the way back from that time gives -1.
        for (int n = 0; n <= frames; ++n) {
            // Whole milliseconds, never before the frame starts (a container
            // that keeps whole milliseconds itself may round down by one).
            const int64_t ms = ix.SampleToTime(n);
            // Times are rounded up to whole milliseconds. At 30000/1001 frame 1 starts at 33.37 ms
            // and is given as 34, or as 33 where the container has already rounded it.
            EXPECT_NEAR(double(ms), n * frameMs, 1.0) << n;
            if (n == frames) {
                EXPECT_EQ(ix.TimeToSample(ms), -1);  // the end
                break;
            }
            EXPECT_EQ(ix.TimeToSample(ms), n);
            // A frame lasts until the millisecond before the next one: at 25 a second frame 1
            // covers 40 to 79.
            EXPECT_EQ(ix.TimeToSample(ix.SampleToTime(n + 1) - 1), n);
        }
        std::vector<int> keys;
        for (int k = 0; k < frames; k += c.gop) keys.push_back(k);
        keys.push_back(-1);  // none after the last
        for (int n = 0, at = 0; n < frames; ++n) {
            // Moves on to the next key frame once n reaches it. One step a frame is enough because
            // keys are at least one frame apart, and the closing -1 keeps `at` on the last key.
            if (keys[at + 1] >= 0 && keys[at + 1] <= n) ++at;
            const int prev = keys[at];
            // A key frame is its own answer in both directions; after the last key Next gives -1.
            const int next = prev == n ? n : keys[at + 1];
            EXPECT_EQ(ix.IsKeyFrame(n), prev == n) << n;
            EXPECT_EQ(ix.KeyFrame(n, KeySearch::Previous), prev) << n;
            EXPECT_EQ(ix.KeyFrame(n, KeySearch::Next), next) << n;
            // A tie goes to the earlier key. With keys at 0 and 12 frame 6 gives 0 and frame 7
            // gives 12; past the last key the previous one is nearest.
            const int nearest = next < 0 || n - prev <= next - n ? prev : next;
            EXPECT_EQ(ix.KeyFrame(n, KeySearch::Nearest), nearest) << n;
        }
        EXPECT_EQ(ix.KeyFrame(-1, KeySearch::Previous), -1);
        EXPECT_EQ(ix.KeyFrame(frames, KeySearch::Previous), -1);
        // One past the end is refused, unlike `frames` itself, which still has a time.
        EXPECT_EQ(ix.SampleToTime(frames + 1), -1);

        // The decoder agrees: a seek to a key frame's number gives that frame.
        VideoDecoder d;
        ASSERT_FALSE(d.Open(path));
        // The key before frame 35 is 24 with groups of 12, 30 with groups of 10 and 35 when each
        // frame is a key, so the decoder is never asked for just the start.
        const int64_t key = ix.KeyFrame(frames - 5, KeySearch::Previous);
        ASSERT_FALSE(d.SeekToFrame(key));
        VideoFrame f;
        ASSERT_FALSE(d.NextFrame(f));
        EXPECT_EQ(f.Number(), key);
    }
}

TEST(StreamIndex, AudioSamplesAreAllKeysAtTheirRate) {
    TestFolder dir;
    struct Case {
        const char* name;
        const char* container;
        const char* codec;
        int rate;
        int64_t samples;
        bool exact;  // a coder without priming or padding
    };
    // The exact lengths are no whole number of milliseconds: 78011 samples at 48000 last 1625.23
    // ms. A length worked out from a rounded time would miss them.
    const Case cases[] = {
        {"pcm.wav", "wav", "pcm_s16le", 48000, 78011, true},
        {"sound.flac", "flac", "flac", 44100, 44100 * 2 + 17, true},
        {"sound.m4a", "ipod", "aac", 44100, 44100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!HasEncoder(c.codec)) continue;
        mediatest::ClipSpec spec;
        spec.container = c.container;
        spec.audioCodec = c.codec;
        spec.sampleRate = c.rate;
        spec.samples = c.samples;
        const std::string path = dir.Path() + "/" + c.name;
        std::string why;
        ASSERT_TRUE(mediatest::WriteClip(path, spec, &why)) << why;
        StreamIndex ix;
        const MediaError e = ix.Open(path, StreamKind::Audio);
        ASSERT_FALSE(e) << e.text;
        EXPECT_EQ(ix.Rate(), (Rational{c.rate, 1}));
        if (c.exact) {
            EXPECT_EQ(ix.Length(), c.samples);
        } else {
            // AAC codes 1024 samples at a time and may add some at either end, so two such blocks
            // of difference are allowed.
            EXPECT_NEAR(double(ix.Length()), double(c.samples), 2048.0);
        }
        EXPECT_EQ(ix.SampleToTime(c.rate), 1000);
        EXPECT_EQ(ix.SampleToTime(1), 1);  // the first whole millisecond at or after it
        EXPECT_EQ(ix.TimeToSample(1000), c.rate);
        // A millisecond holds many samples: the time of a sample shows it or a later one.
        for (int64_t n : {1, 777, 30000}) {
            // Sample 777 at 44100 lies at 17.62 ms and gets the time 18, which leads back to a
            // sample near 793. One millisecond less leads to about 749, before the sample asked
            // for.
            EXPECT_GE(ix.TimeToSample(ix.SampleToTime(n)), n);
            EXPECT_LT(ix.TimeToSample(ix.SampleToTime(n) - 1), n);
        }
        // Each sound sample can be decoded to on its own in this view, so a search returns the
        // number it was given.
        EXPECT_EQ(ix.KeyFrame(12345, KeySearch::Previous), 12345);
        EXPECT_TRUE(ix.IsKeyFrame(ix.Length() - 1));
        EXPECT_FALSE(ix.IsKeyFrame(ix.Length()));
        // The time of the end is rounded up as well, so it never falls back onto the last sample.
        EXPECT_EQ(ix.TimeToSample(ix.SampleToTime(ix.Length())), -1);
    }
}

TEST(StreamIndex, MissingStreamsAndFilesGiveTheirError) {
    TestFolder dir;
    mediatest::ClipSpec spec;
    spec.container = "wav";
    spec.audioCodec = "pcm_s16le";
    const std::string wav = dir.Path() + "/sound.wav";
    ASSERT_TRUE(mediatest::WriteClip(wav, spec));
    StreamIndex ix;
    EXPECT_EQ(ix.Open(wav, StreamKind::Video).code, MediaErrc::NoStream);
    EXPECT_EQ(ix.Open(wav, StreamKind::Subtitle).code, MediaErrc::InvalidArgument);
    // The file has a sound stream, but none with index 5; a stream asked for by number is not
    // replaced by another.
    EXPECT_EQ(ix.Open(wav, StreamKind::Audio, 5).code, MediaErrc::NoStream);
    EXPECT_EQ(ix.Open(dir.Path() + "/none.wav", StreamKind::Audio).code, MediaErrc::FileNotFound);
    // None of the failed opens leaves anything behind: the length is 0, and even sample 0, which
    // has a time in an open stream, gives -1.
    EXPECT_EQ(ix.Length(), 0);
    EXPECT_EQ(ix.SampleToTime(0), -1);
    EXPECT_EQ(ix.KeyFrame(0, KeySearch::Nearest), -1);
    // The last argument limits the packets to be indexed. Going over it is an error, not an index
    // cut short that would pass for the whole stream.
    const MediaError e = ix.Open(wav, StreamKind::Audio, -1, {}, 3);  // more packets than allowed
    EXPECT_EQ(e.code, MediaErrc::OutOfRange) << e.text;
}

}  // namespace
