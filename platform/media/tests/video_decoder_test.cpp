// Decoding generated clips: every frame in order, frame-exact seeks across
// GOPs and B-frames in both pixel layouts, the pool bound, thread counts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include <thread>
#include <vector>

#include "platform/fs/tests/test_folder.h"
#include "platform/media/tests/clip_writer.h"
#include "platform/media/decoder_threads.h"
#include "platform/media/video_decoder.h"

namespace {

using namespace plat::media;

int ShownNumber(const VideoFrame& f) {
    if (f.Layout() == PixelLayout::Bgra) {
        return mediatest::ReadStripes(f.Width(), f.Height(), [&](int x, int y) {
            return f.Plane(0)[y * f.Stride(0) + x * 4];
        });
    }
    return mediatest::ReadStripes(f.Width(), f.Height(),
                                  [&](int x, int y) { return f.Plane(0)[y * f.Stride(0) + x]; });
}

// A BGRA picture's rows without their padding.
std::vector<uint8_t> BgraBytes(const VideoFrame& f) {
    std::vector<uint8_t> bytes;
    for (int y = 0; y < f.Height(); ++y) {
        const uint8_t* row = f.Plane(0) + ptrdiff_t{y} * f.Stride(0);
        bytes.insert(bytes.end(), row, row + ptrdiff_t{f.Width()} * 4);
    }
    return bytes;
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

constexpr int kFrames = 40;

class VideoDecodeTable : public ::testing::Test {
protected:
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
        EXPECT_EQ(d.Stream().frameRate, (Rational{c.rate.num, c.rate.den}));
        VideoFrame f;
        for (int i = 0; i < kFrames; ++i) {
            e = d.NextFrame(f);
            ASSERT_FALSE(e) << i << ": " << e.text;
            EXPECT_EQ(f.Number(), i);
            EXPECT_EQ(ShownNumber(f), i);
            EXPECT_EQ(f.Width(), c.width);
        }
        EXPECT_EQ(d.NextFrame(f).code, MediaErrc::OutOfRange);
    }
}

TEST_F(VideoDecodeTable, SeekGivesExactlyThatFrameAcrossGops) {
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
                    if (n + 1 < kFrames) {
                        VideoFrame g;
                        ASSERT_FALSE(d.NextFrame(g));
                        EXPECT_EQ(ShownNumber(g), n + 1);
                    }
                }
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

TEST(DecoderThreads, FairShareSplitsTheBudgetEvenlyWithAtLeastTwo) {
    struct Case {
        int budget, open, share;
    };
    const Case cases[] = {
        {1, 1, 1}, {1, 3, 1},                        // one core: no frame threads
        {2, 1, 2}, {2, 3, 2},                        // two at least where two cores run
        {3, 1, 3}, {3, 2, 2}, {3, 3, 2}, {3, 4, 2},  // never fewer than two
        {8, 3, 3}, {15, 3, 5}, {16, 3, 6},          // rounded up
        {0, 0, 1}, {4, 0, 4},                        // nonsense counts as one
    };
    for (const Case& c : cases)
        EXPECT_EQ(FairDecoderThreads(c.budget, c.open), c.share) << c.budget << " / " << c.open;
}

// Decoders left to FFmpeg's choice of threads split one budget: each opens
// with the share for the decoders open then (the first alone takes the
// whole), and once they stream the share for the streaming ones; a decoder
// given its own count takes none. Read side by side, the first of three
// takes its new share near its stream's start, and every frame still comes
// in order; a seek after one of them closed gives the others the share for
// two; closing gives the threads back.
TEST_F(VideoDecodeTable, ConcurrencyDecodersOpenTogetherShareTheThreadBudget) {
    const std::string path = Write(kVideoCases[2]);
    const int budget = DecoderThreadBudget();
    ASSERT_GE(budget, 1);
    ASSERT_EQ(LentDecoderThreads(), 0);
    ASSERT_EQ(DecodersHoldingThreads(), 0);
    const int ofThree = FairDecoderThreads(budget, 3);
    {
        std::vector<VideoDecoder> decoders(3);
        int lent = 0;
        for (size_t i = 0; i < decoders.size(); ++i) {
            ASSERT_FALSE(decoders[i].Open(path, VideoOptions{}));
            const int share = FairDecoderThreads(budget, static_cast<int>(i) + 1);
            lent += share;
            EXPECT_EQ(decoders[i].DecodingThreads(), share) << i;
            EXPECT_EQ(LentDecoderThreads(), lent) << i;
        }
        VideoDecoder own;
        VideoOptions two;
        two.threads = 2;
        ASSERT_FALSE(own.Open(path, two));
        EXPECT_EQ(LentDecoderThreads(), lent);
        EXPECT_EQ(DecodersHoldingThreads(), 3);
        EXPECT_EQ(StreamingDecoders(), 0);

        // A frame at a time from each in turn, as a render reads its layers.
        std::vector<int> wrong(decoders.size(), 0);
        for (int n = 0; n < kFrames; ++n) {
            for (size_t i = 0; i < decoders.size(); ++i) {
                VideoFrame f;
                if (decoders[i].NextFrame(f) || f.Number() != n || ShownNumber(f) != n) ++wrong[i];
            }
        }
        EXPECT_EQ(wrong, std::vector<int>(decoders.size(), 0));
        EXPECT_EQ(StreamingDecoders(), 3);
        for (VideoDecoder& d : decoders) EXPECT_EQ(d.DecodingThreads(), ofThree);
        EXPECT_EQ(LentDecoderThreads(), 3 * ofThree);
        EXPECT_EQ(own.DecodingThreads(), 2);

        // On threads of their own after a seek each.
        std::vector<std::thread> threads;
        for (size_t i = 0; i < decoders.size(); ++i)
            threads.emplace_back([&, i] {
                VideoFrame g;
                if (decoders[i].SeekToFrame(3)) ++wrong[i];
                for (int n = 3; n < kFrames; ++n)
                    if (decoders[i].NextFrame(g) || g.Number() != n || ShownNumber(g) != n) ++wrong[i];
            });
        for (std::thread& t : threads) t.join();
        EXPECT_EQ(wrong, std::vector<int>(decoders.size(), 0));

        // One closes: once the others stream again after a seek, they
        // decode on the share for two (whichever share each took at its
        // seek, as the other streamed or not yet).
        decoders.pop_back();
        EXPECT_EQ(DecodersHoldingThreads(), 2);
        for (VideoDecoder& d : decoders) ASSERT_FALSE(d.SeekToFrame(3));
        for (int n = 3; n < 23; ++n) {
            for (VideoDecoder& d : decoders) {
                VideoFrame f;
                ASSERT_FALSE(d.NextFrame(f));
                EXPECT_EQ(ShownNumber(f), n);
            }
        }
        for (VideoDecoder& d : decoders) EXPECT_EQ(d.DecodingThreads(), FairDecoderThreads(budget, 2));
        EXPECT_EQ(LentDecoderThreads(), 2 * FairDecoderThreads(budget, 2));
    }
    EXPECT_EQ(LentDecoderThreads(), 0);
    EXPECT_EQ(DecodersHoldingThreads(), 0);
    EXPECT_EQ(StreamingDecoders(), 0);
}

// Three readers of one file where one does all the reading (the others gave
// a picture or two each): the one that streams keeps the whole budget
// through the render's seek, not a third of it.
TEST_F(VideoDecodeTable, ConcurrencyDecodersThatStopReadingLeaveTheBudgetToTheOneThatStreams) {
    const std::string path = Write(kVideoCases[3]);
    const int budget = DecoderThreadBudget();
    std::vector<VideoDecoder> decoders(3);
    for (VideoDecoder& d : decoders) ASSERT_FALSE(d.Open(path, VideoOptions{}));
    for (size_t i = 1; i < decoders.size(); ++i) {
        VideoFrame f;
        ASSERT_FALSE(decoders[i].SeekToFrame(0));
        for (int n = 0; n < 2; ++n) ASSERT_FALSE(decoders[i].NextFrame(f));
    }
    VideoDecoder& reading = decoders[0];
    ASSERT_FALSE(reading.SeekToFrame(0));
    for (int n = 0; n < kFrames; ++n) {
        VideoFrame f;
        ASSERT_FALSE(reading.NextFrame(f));
        ASSERT_EQ(ShownNumber(f), n);
    }
    EXPECT_EQ(StreamingDecoders(), 1);
    EXPECT_EQ(reading.DecodingThreads(), FairDecoderThreads(budget, 1));
}

// A decoder that takes its new share in the middle of reading (the other
// streams started after it) goes on with exactly the pictures a decoder on
// one thread gives, byte for byte and numbered alike, in every format; AVI,
// whose times are its chunks', keeps its share until a seek.
TEST_F(VideoDecodeTable, ConcurrencyDecoderTakingANewShareGivesTheSamePictures) {
    const int budget = DecoderThreadBudget();
    for (const VideoCase& c : kVideoCases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c);
        std::vector<std::vector<uint8_t>> expected;
        {
            VideoDecoder one;
            VideoOptions o;
            o.threads = 1;
            ASSERT_FALSE(one.Open(path, o));
            VideoFrame f;
            while (!one.NextFrame(f)) expected.push_back(BgraBytes(f));
            ASSERT_EQ(expected.size(), size_t(kFrames));
        }
        VideoDecoder first, second, third;
        ASSERT_FALSE(first.Open(path, VideoOptions{}));
        const int alone = first.DecodingThreads();
        int n = 0;
        const auto readFirst = [&](int until) {
            for (; n < until; ++n) {
                VideoFrame f;
                ASSERT_FALSE(first.NextFrame(f)) << n;
                ASSERT_EQ(f.Number(), n);
                ASSERT_TRUE(BgraBytes(f) == expected[size_t(n)]) << n;
            }
        };
        readFirst(12);
        ASSERT_FALSE(second.Open(path, VideoOptions{}));
        ASSERT_FALSE(third.Open(path, VideoOptions{}));
        for (VideoDecoder* d : {&second, &third}) {
            VideoFrame f;
            for (int k = 0; k < 10; ++k) ASSERT_FALSE(d->NextFrame(f));
        }
        EXPECT_EQ(StreamingDecoders(), 3);
        readFirst(kFrames);
        VideoFrame f;
        EXPECT_EQ(first.NextFrame(f).code, MediaErrc::OutOfRange);
        const bool chunkTimes = std::string(c.mux) == "avi";
        if (std::string(c.codec) == "libx264")
            EXPECT_EQ(first.DecodingThreads(), FairDecoderThreads(budget, 3));
        if (chunkTimes) EXPECT_EQ(first.DecodingThreads(), alone);
    }
}

TEST_F(VideoDecodeTable, PoolBoundsTheFramesHeldAtOnce) {
    const std::string path = Write(kVideoCases[2]);
    VideoDecoder d;
    VideoOptions o;
    o.poolFrames = 2;
    ASSERT_FALSE(d.Open(path, o));
    VideoFrame a, b, c;
    ASSERT_FALSE(d.NextFrame(a));
    ASSERT_FALSE(d.NextFrame(b));
    EXPECT_EQ(d.NextFrame(c).code, MediaErrc::PoolExhausted);
    const uint8_t* reused = a.Plane(0);
    a.Reset();
    ASSERT_FALSE(d.NextFrame(c));
    // The refused call lost no frame.
    EXPECT_EQ(ShownNumber(c), 2);
    EXPECT_EQ(c.Plane(0), reused);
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
    EXPECT_EQ(numbers, (std::vector<int64_t>{0, 1, 2, 10, 11, 12}));
    // A number inside the gap gives the first frame after it.
    ASSERT_FALSE(d.SeekToFrame(5));
    ASSERT_FALSE(d.NextFrame(f));
    EXPECT_EQ(f.Number(), 10);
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
    const auto pts = [&](int64_t ms) { return st.startTime + ms * st.timeBase.den / (1000 * st.timeBase.num); };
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
        EXPECT_EQ(f.Pts(), next);
        const MediaError after = d.PeekTime(next);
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
    EXPECT_EQ(d.Open(path).code, MediaErrc::NoStream);
    VideoFrame f;
    EXPECT_EQ(d.NextFrame(f).code, MediaErrc::InvalidArgument);
}

}  // namespace
