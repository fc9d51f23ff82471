// Decoding generated clips: every frame in order, frame-exact seeks across
// GOPs and B-frames in both pixel layouts, the pool bound, thread counts.

#include <gtest/gtest.h>

#include <algorithm>

#include <thread>
#include <vector>

#include "platform/fs/tests/test_folder.h"
#include "platform/media/tests/clip_writer.h"
#include "platform/media/decoder_threads.h"
#include "platform/media/video_decoder.h"

namespace {

using namespace plat::media;

// Reads the number out of the picture itself, so a test can compare it with f.Number(), which
// comes from the decoder's bookkeeping. In Bgra the first byte of each four-byte pixel is sampled;
// in the other layout plane 0 holds one luma byte per pixel. Rows are stepped by Stride(0), since
// a row in memory may be wider than the visible picture.
int ShownNumber(const VideoFrame& f) {
    if (f.Layout() == PixelLayout::Bgra) {
        return mediatest::ReadStripes(f.Width(), f.Height(), [&](int x, int y) {
            return f.Plane(0)[y * f.Stride(0) + x * 4];
        });
    }
    return mediatest::ReadStripes(f.Width(), f.Height(),
                                  [&](int x, int y) { return f.Plane(0)[y * f.Stride(0) + x]; });
}

struct VideoCase {
    const char* name;
    const char* mux;
    const char* codec;
    int bFrames;
    int width, height;
    AVRational rate;
    const char* file;
};

const VideoCase kVideoCases[] = {
    {"mpeg2_ps_bframes", "vob", "mpeg2video", 2, 320, 240, {25, 1}, "a.mpg"},
    {"mpeg2_ps_ntsc", "vob", "mpeg2video", 2, 352, 240, {30000, 1001}, "n.mpg"},
    {"h264_mp4_bframes", "mp4", "libx264", 3, 320, 240, {25, 1}, "a.mp4"},
    {"h264_mkv_bframes", "matroska", "libx264", 3, 320, 240, {30000, 1001}, "a.mkv"},
    {"mpeg4_avi_bframes", "avi", "mpeg4", 2, 320, 240, {25, 1}, "a.avi"},
    {"dv_pal", "dv", "dvvideo", 0, 720, 576, {25, 1}, "a.dv"},
    {"mjpeg_avi", "avi", "mjpeg", 0, 320, 240, {25, 1}, "m.avi"},
};

// With the gop of 10 set in Write, 40 frames span four groups, so seeks have to cross group
// borders in both directions.
constexpr int kFrames = 40;

class VideoDecodeTable : public ::testing::Test {
protected:
    // The check on WriteClip is EXPECT and not ASSERT because ASSERT returns without a value,
    // which a function returning a string cannot do. After a failed write the path still comes
    // back, and the caller's own Open check has to stop the test.
    std::string Write(const VideoCase& c) {
        mediatest::ClipSpec s;
        s.container = c.mux;
        s.videoCodec = c.codec;
        s.bFrames = c.bFrames;
        s.width = c.width;
        s.height = c.height;
        s.rate = c.rate;
        s.frames = kFrames;
        s.gop = 10;
        const std::string path = dir_.Path() + "/" + c.file;
        std::string why;
        EXPECT_TRUE(mediatest::WriteClip(path, s, &why)) << why;
        return path;
    }
    TestFolder dir_;
};

TEST_F(VideoDecodeTable, EveryFrameInOrderCarriesItsNumber) {
    for (const VideoCase& c : kVideoCases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c);
        VideoDecoder d;
        VideoOptions o;
        o.threads = 2;
        MediaError e = d.Open(path, o);
        ASSERT_FALSE(e) << e.text;
        // The rate is compared as a fraction: the NTSC case must come back as 30000/1001, not as a
        // rounded 29.97.
        EXPECT_EQ(d.Stream().frameRate, (Rational{c.rate.num, c.rate.den}));
        // One frame object serves the whole loop, so each NextFrame replaces the picture held from
        // the call before.
        VideoFrame f;
        for (int i = 0; i < kFrames; ++i) {
            e = d.NextFrame(f);
            ASSERT_FALSE(e) << i << ": " << e.text;
            EXPECT_EQ(f.Number(), i);
            EXPECT_EQ(ShownNumber(f), i);
            EXPECT_EQ(f.Width(), c.width);
        }
        // The clip holds exactly kFrames pictures, so one more read has to report the end as
        // OutOfRange. This also catches a decoder that repeats or invents a last frame.
        EXPECT_EQ(d.NextFrame(f).code, MediaErrc::OutOfRange);
    }
}

TEST_F(VideoDecodeTable, SeekGivesExactlyThatFrameAcrossGops) {
    // The order mixes long jumps back (17 to 0, 39 to 5) with both sides of a group border (9,
    // then 10), starts of groups (30, 20) and the last frame (39). One decoder takes them all, so
    // state left over from one seek would show in the next.
    const int targets[] = {17, 0, 39, 5, 23, 9, 10, 30, 1, 38, 20};
    for (const VideoCase& c : kVideoCases) {
        const std::string path = Write(c);
        for (PixelLayout layout : {PixelLayout::Bgra, PixelLayout::Yuv420}) {
            for (int threads : {1, 4}) {
                SCOPED_TRACE(std::string(c.name) + (layout == PixelLayout::Bgra ? " bgra " : " yuv ") +
                             std::to_string(threads));
                VideoDecoder d;
                VideoOptions o;
                o.layout = layout;
                o.threads = threads;
                ASSERT_FALSE(d.Open(path, o));
                for (int n : targets) {
                    MediaError e = d.SeekToFrame(n);
                    ASSERT_FALSE(e) << n << ": " << e.text;
                    VideoFrame f;
                    ASSERT_FALSE(d.NextFrame(f));
                    EXPECT_EQ(f.Number(), n);
                    EXPECT_EQ(ShownNumber(f), n);
                    // A seek must also leave the decoder able to carry on: the read after frame n
                    // has to show n + 1, which fails if reordered B-frames are dropped or given
                    // twice. Frame 39 has no successor and is left out.
                    if (n + 1 < kFrames) {
                        VideoFrame g;
                        ASSERT_FALSE(d.NextFrame(g));
                        EXPECT_EQ(ShownNumber(g), n + 1);
                    }
                }
                // Number 45 lies past the 40 frames and -1 before them; both are refused with the
                // same code.
                EXPECT_EQ(d.SeekToFrame(kFrames + 5).code, MediaErrc::OutOfRange);
                EXPECT_EQ(d.SeekToFrame(-1).code, MediaErrc::OutOfRange);
                // Still usable after running off the end.
                ASSERT_FALSE(d.SeekToFrame(3));
                VideoFrame f;
                ASSERT_FALSE(d.NextFrame(f));
                EXPECT_EQ(ShownNumber(f), 3);
            }
        }
    }
}

// Decoders left to FFmpeg's choice of threads split one budget while open:
// the first takes the whole, later ones two threads each (one where the
// budget is one core); a decoder given its own count takes none. Decoded side by side on threads of their own, every
// frame still comes in order, and closing gives the threads back.
TEST_F(VideoDecodeTable, ConcurrencyDecodersOpenTogetherShareTheThreadBudget) {
    // Entry 2 of the table is the H.264 clip in MP4 with three B-frames; reordering the table
    // would change what this test decodes.
    const std::string path = Write(kVideoCases[2]);
    const int budget = DecoderThreadBudget();
    ASSERT_GE(budget, 1);
    // The figures below are absolute, so they hold only if no other decoder in the process still
    // has threads on loan.
    ASSERT_EQ(LentDecoderThreads(), 0);
    {
        // The inner scope destroys the decoders before the last check, which expects the whole
        // loan to be back.
        std::vector<VideoDecoder> decoders(3);
        // With a budget of 8, least is 2 and the loans add up to 8, 10 and 12; with a budget of 1,
        // least is 1 and they add up to 1, 2 and 3. The total may therefore exceed the budget, as
        // later decoders still get their minimum.
        const int least = std::min(budget, 2);
        const int lentAfter[3] = {budget, budget + least, budget + 2 * least};
        for (size_t i = 0; i < decoders.size(); ++i) {
            ASSERT_FALSE(decoders[i].Open(path, VideoOptions{}));
            EXPECT_EQ(LentDecoderThreads(), lentAfter[i]) << i;
        }
        VideoDecoder own;
        VideoOptions two;
        two.threads = 2;
        ASSERT_FALSE(own.Open(path, two));
        EXPECT_EQ(LentDecoderThreads(), budget + 2 * least);
        // Opened again, a decoder gives back its share before it takes one.
        ASSERT_FALSE(decoders[0].Open(path, VideoOptions{}));
        // With a budget of 8, the two others hold 4, so the reopened decoder takes the remaining 4
        // and the total is 8. With a budget of 1 nothing remains, max() picks the minimum of 1,
        // and the total is 3.
        EXPECT_EQ(LentDecoderThreads(), std::max(least, budget - 2 * least) + 2 * least);

        // Each thread counts only in its own element, so no lock is needed. A failed NextFrame
        // counts as wrong before the frame is looked at, because || stops at the first true
        // operand.
        std::vector<int> wrong(decoders.size(), 0);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < decoders.size(); ++i)
            threads.emplace_back([&, i] {
                VideoFrame f;
                for (int n = 0; n < kFrames; ++n)
                    if (decoders[i].NextFrame(f) || f.Number() != n || ShownNumber(f) != n) ++wrong[i];
            });
        // Joining comes before the counts are read and before the decoders go out of scope, as the
        // threads hold references to both.
        for (std::thread& t : threads) t.join();
        EXPECT_EQ(wrong, std::vector<int>(decoders.size(), 0));
    }
    EXPECT_EQ(LentDecoderThreads(), 0);
}

TEST_F(VideoDecodeTable, PoolBoundsTheFramesHeldAtOnce) {
    const std::string path = Write(kVideoCases[2]);
    VideoDecoder d;
    VideoOptions o;
    // Two frames may be out at once; a and b below take them both.
    o.poolFrames = 2;
    ASSERT_FALSE(d.Open(path, o));
    VideoFrame a, b, c;
    ASSERT_FALSE(d.NextFrame(a));
    ASSERT_FALSE(d.NextFrame(b));
    EXPECT_EQ(d.NextFrame(c).code, MediaErrc::PoolExhausted);
    // The address is noted before Reset, so that c can be shown to get the very buffer that a
    // released.
    const uint8_t* reused = a.Plane(0);
    a.Reset();
    ASSERT_FALSE(d.NextFrame(c));
    // The refused call lost no frame.
    EXPECT_EQ(ShownNumber(c), 2);
    EXPECT_EQ(c.Plane(0), reused);
    // Moving hands over the picture and leaves the source empty, so a pool buffer never has two
    // owners here.
    VideoFrame moved = std::move(b);
    EXPECT_TRUE(b.Empty());
    EXPECT_EQ(ShownNumber(moved), 1);
}

TEST(VideoDecode, VariableRateFramesAreNumberedByTheirTime) {
    TestFolder dir;
    mediatest::ClipSpec s;
    s.container = "matroska";
    s.videoCodec = "libx264";
    s.frames = 6;
    s.rate = {25, 1};
    // Frames at 0, 40, 80 ms, then a gap to 400 ms, then 440 and 480 ms.
    s.vfrMillis = {0, 40, 80, 400, 440, 480};
    const std::string path = dir.Path() + "/vfr.mkv";
    std::string why;
    ASSERT_TRUE(mediatest::WriteClip(path, s, &why)) << why;
    VideoDecoder d;
    ASSERT_FALSE(d.Open(path));
    std::vector<int64_t> numbers;
    VideoFrame f;
    while (!d.NextFrame(f)) numbers.push_back(f.Number());
    // At 25 frames per second a number stands for 40 ms, so the picture at 400 ms is number 10 and
    // the one at 480 ms is 12. Numbers 3 to 9 do not occur.
    EXPECT_EQ(numbers, (std::vector<int64_t>{0, 1, 2, 10, 11, 12}));
    // A number inside the gap gives the first frame after it.
    ASSERT_FALSE(d.SeekToFrame(5));
    ASSERT_FALSE(d.NextFrame(f));
    EXPECT_EQ(f.Number(), 10);
    // The stripes count pictures as written, not time: the picture at 400 ms is the fourth one,
    // hence 3, while its Number() is 10.
    EXPECT_EQ(ShownNumber(f), 3);
}

// Uneven steps with B-frames, read by time: a seek gives the picture whose
// display time covers the time (the first before its start, the last to the
// stream's end, nothing past it) and the time of the picture after it.
TEST(VideoDecode, VariableRateSeekByTimeGivesThePictureShownThen) {
    TestFolder dir;
    mediatest::ClipSpec s;
    s.container = "mp4";
    s.videoCodec = "libx264";
    s.bFrames = 3;
    s.frames = 8;
    s.rate = {25, 1};
    s.vfrMillis = {0, 20, 95, 110, 165, 200, 220, 295};
    const std::string path = dir.Path() + "/uneven.mp4";
    std::string why;
    ASSERT_TRUE(mediatest::WriteClip(path, s, &why)) << why;
    VideoDecoder d;
    ASSERT_FALSE(d.Open(path));
    const StreamInfo& st = d.Stream();
    ASSERT_TRUE(st.variableFrameRate);
    // Turns milliseconds into ticks of the stream, counted from its start time. With a time base
    // of 1/16000, 95 ms is 95 * 16000 / 1000 = 1520 ticks. Multiplying first keeps the integer
    // division from losing precision.
    const auto pts = [&](int64_t ms) { return st.startTime + ms * st.timeBase.den / (1000 * st.timeBase.num); };
    // A picture is shown from its own time up to, but not including, the next one's: 94 ms still
    // gives picture 1, 95 ms gives picture 2, and 294 ms gives picture 6, which lasts from 220 to
    // 295. The times are out of order so that seeks go both ways.
    const struct {
        int64_t ms;
        int shown;
    } table[] = {{95, 2}, {0, 0}, {294, 6}, {19, 0}, {20, 1}, {165, 4}, {110, 3}, {94, 1}, {300, 7}, {199, 4}};
    for (const auto& c : table) {
        SCOPED_TRACE(c.ms);
        ASSERT_FALSE(d.SeekToTime(pts(c.ms)));
        int64_t next = 0;
        ASSERT_FALSE(d.PeekTime(next));  // the picture itself, still to come
        VideoFrame f;
        ASSERT_FALSE(d.NextFrame(f));
        EXPECT_EQ(ShownNumber(f), c.shown);
        // Peeking must not use up the picture: the frame read afterwards has the time that was
        // announced.
        EXPECT_EQ(f.Pts(), next);
        const MediaError after = d.PeekTime(next);
        // After picture 4 (165 ms) the peek must give 200 ms. After the last picture there is no
        // next time, and the peek reports OutOfRange.
        if (c.shown + 1 < s.frames) {
            ASSERT_FALSE(after) << after.text;
            EXPECT_EQ(next, pts(s.vfrMillis[size_t(c.shown) + 1]));
        } else {
            EXPECT_EQ(after.code, MediaErrc::OutOfRange);
        }
    }
    EXPECT_EQ(d.SeekToTime(pts(60'000)).code, MediaErrc::OutOfRange);
}

TEST(VideoDecode, AudioOnlyFileHasNoVideoStream) {
    TestFolder dir;
    mediatest::ClipSpec s;
    s.container = "wav";
    s.audioCodec = "pcm_s16le";
    const std::string path = dir.Path() + "/a.wav";
    ASSERT_TRUE(mediatest::WriteClip(path, s));
    VideoDecoder d;
    // The file itself is valid, so the error has to be NoStream. The decoder stays unopened after
    // it, and a read is then refused as InvalidArgument, not as the end of the stream.
    EXPECT_EQ(d.Open(path).code, MediaErrc::NoStream);
    VideoFrame f;
    EXPECT_EQ(d.NextFrame(f).code, MediaErrc::InvalidArgument);
}

}  // namespace
