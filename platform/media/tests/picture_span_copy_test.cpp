// Spans of an MPEG-2 program stream written by the test, copied into a
// writer of the same shape: whole groups come out byte for byte, the
// pictures of a cut group are encoded again, every picture of the span is
// there once and in order, and the sound of the span comes along.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "platform/fs/tests/test_folder.h"
#include "platform/media/coded_frames.h"
#include "platform/media/picture_span_copy.h"
#include "platform/media/video_decoder.h"
#include "platform/media/video_writer.h"

namespace picture_span_copy_test {

using namespace plat::media;

// The width divides evenly by the eight stripes, so each is 40 pixels wide, and both sizes are
// even, as planes with halved colour rows and columns need.
constexpr int kSpanWidth = 320;
constexpr int kSpanHeight = 240;
constexpr int kGroup = 10;  // at most; a change of scene starts a group sooner

// Both encoders have to be in the libavcodec that is linked, since the clips carry mp2 sound
// beside the pictures. A build that lacks either one skips the tests of the fixture instead of
// failing them.
bool HaveMpeg2() {
    return avcodec_find_encoder_by_name("mpeg2video") != nullptr && avcodec_find_encoder_by_name("mp2") != nullptr;
}

// The source clips and the writers that receive the spans take their options from here, so copied
// pictures meet a stream of the same size, rate and codec. Changing a value changes both sides
// together; a test that needs a mismatch has to alter its own copy.
VideoWriteOptions MpegOptions(bool withAudio) {
    VideoWriteOptions o;
    o.container = "vob";
    o.codec = "mpeg2video";
    o.width = kSpanWidth;
    o.height = kSpanHeight;
    o.frameRate = {25, 1};
    o.keyFrameInterval = kGroup;
    o.quality = 3;
    o.copiesPictures = true;
    o.input = PixelLayout::Yuv420;
    o.withAudio = withAudio;
    o.audio.codec = "mp2";
    o.audio.sampleRate = 48000;
    o.audio.channels = 2;
    o.audio.bitRate = 192000;
    o.audio.input = SampleLayout::Int16;
    o.audio.inputRate = 48000;
    o.audio.inputChannels = 2;
    return o;
}

// Planes of a picture that shows `n` as eight stripes, bright for a set bit.
struct NumberedPicture {
    // The order of declaration matters: members are initialized in this order and v is a copy of
    // u. Both colour planes hold 128, which is neutral, so the number is carried by luminance
    // alone.
    std::vector<uint8_t> y, u, v;
    explicit NumberedPicture(int n)
        : y(size_t(kSpanWidth) * kSpanHeight), u(size_t(kSpanWidth / 2) * (kSpanHeight / 2), 128), v(u) {
        // Bit k of the number fills stripe k from the left. For n = 5 bits 0 and 2 are set, so
        // columns 0-39 and 80-119 are 235 and the others 16. Numbers repeat after 256 pictures, so
        // clips whose numbers are read back must be shorter than that.
        for (int row = 0; row < kSpanHeight; ++row)
            for (int x = 0; x < kSpanWidth; ++x) y[size_t(row) * kSpanWidth + x] = (n >> (x * 8 / kSpanWidth)) & 1 ? 235 : 16;
    }
    // The result points into this object's vectors and owns nothing. In WriteSource the temporary
    // NumberedPicture lives to the end of the full expression, which covers the whole WritePicture
    // call.
    VideoWriter::Picture Picture() const {
        VideoWriter::Picture p;
        p.planes[0] = y.data();
        p.planes[1] = u.data();
        p.planes[2] = v.data();
        p.strides[0] = kSpanWidth;
        p.strides[1] = p.strides[2] = kSpanWidth / 2;
        return p;
    }
};

// A failed ASSERT returns from this helper only, not from the test that called it, so a caller has
// to notice a bad clip itself, as SetUp does by reading the numbers back.
void WriteSource(const std::string& path, int frames, bool withAudio) {
    VideoWriter w;
    ASSERT_FALSE(w.Open(path, MpegOptions(withAudio)));
    // One picture lasts 48000 / 25 = 1920 samples, each held twice, for left and right. Sound and
    // pictures therefore stay equally long after each turn of the loop.
    std::vector<int16_t> tone(1920 * 2);
    for (int n = 0; n < frames; ++n) {
        ASSERT_FALSE(w.WritePicture(NumberedPicture(n).Picture()));
        if (withAudio) {
            // The phase comes from the sample's place in the whole clip, n * 1920 + i, so the tone
            // runs on without a jump from one picture's block to the next.
            for (int i = 0; i < 1920; ++i)
                tone[2 * i] = tone[2 * i + 1] = int16_t(8000 * std::sin((n * 1920 + i) * 2 * M_PI * 440 / 48000));
            ASSERT_FALSE(w.WriteAudio(tone.data(), 1920));
        }
    }
    ASSERT_FALSE(w.Finish());
}

// Decodes the whole file and reads the number off each picture. A file that won't open gives an
// empty list, and an error on the way ends the list just as the end of the file does, so callers
// compare the full list with the one they expect.
std::vector<int> Numbers(const std::string& path) {
    VideoOptions options;
    options.layout = PixelLayout::Yuv420;
    VideoDecoder d;
    std::vector<int> numbers;
    if (d.Open(path, options)) return numbers;
    VideoFrame f;
    while (!d.NextFrame(f)) {
        int n = 0;
        for (int bit = 0; bit < 8; ++bit) {
            // The middle of the stripe, away from edges that lossy coding blurs: for 320 columns
            // that is 20, 60, 100 and so on up to 300. The threshold of 128 lies about halfway
            // between 16 and 235.
            const int x = (2 * bit + 1) * f.Width() / 16;
            if (f.Plane(0)[size_t(f.Height() / 2) * f.Stride(0) + x] > 128) n |= 1 << bit;
        }
        numbers.push_back(n);
    }
    return numbers;
}

std::vector<std::vector<uint8_t>> Coded(const std::string& path) {
    CodedFrameReader r;
    std::vector<std::vector<uint8_t>> frames;
    if (r.Open(path)) return frames;
    const uint8_t* data = nullptr;
    size_t size = 0;
    // Reads by rising number until the first refusal, which is taken as the end. The bytes go into
    // vectors of their own because the reader is gone when the function returns.
    for (int64_t n = 0; !r.ReadFrame(n, &data, &size); ++n) frames.emplace_back(data, data + size);
    return frames;
}

// The file's packets as FFmpeg reads them: the sound's bytes, and where
// the pictures' groups begin (the encoder starts one at a change of scene too).
struct Packets {
    std::vector<std::vector<uint8_t>> sound;
    std::vector<int> groupStarts;
};
Packets PacketsOf(const std::string& path) {
    Packets packets;
    AVFormatContext* f = nullptr;
    if (avformat_open_input(&f, path.c_str(), nullptr, nullptr) < 0) return packets;
    avformat_find_stream_info(f, nullptr);
    // A missing stream gives a negative result, which no packet's stream_index equals, so the loop
    // below simply collects nothing for it.
    const int v = av_find_best_stream(f, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int a = av_find_best_stream(f, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    AVPacket* p = av_packet_alloc();
    int pictures = 0;
    while (av_read_frame(f, p) >= 0) {
        if (p->stream_index == a) packets.sound.emplace_back(p->data, p->data + p->size);
        // The start is noted before the counter moves on, so it is the zero-based position of the
        // key picture itself.
        if (p->stream_index == v && (p->flags & AV_PKT_FLAG_KEY)) packets.groupStarts.push_back(pictures);
        if (p->stream_index == v) ++pictures;
        av_packet_unref(p);
    }
    // The total closes the list, so group g covers starts[g] to starts[g + 1] - 1, the last group
    // included. Groups at 0, 10, 20 and 30 in a clip of 40 give 0, 10, 20, 30, 40.
    packets.groupStarts.push_back(pictures);
    av_packet_free(&p);
    avformat_close_input(&f);
    return packets;
}

// Both ends are included; the list is empty when `to` is below `from`.
std::vector<int> Range(int from, int to) {
    std::vector<int> r;
    for (int n = from; n <= to; ++n) r.push_back(n);
    return r;
}

class PictureSpanCopy : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveMpeg2()) GTEST_SKIP() << "no mpeg2video or mp2 encoder";
        source = dir.Path() + "/clip.mpg";
        WriteSource(source, 40, true);
        // Proves the clip and the number reading before anything is copied, so a later mismatch
        // points at the copy. A fatal failure or a skip in SetUp keeps the test body from running.
        ASSERT_EQ(Numbers(source), Range(0, 39));
    }
    TestFolder dir;
    std::string source;
};

TEST_F(PictureSpanCopy, WholeGroupsAreCopiedAndCutOnesEncoded) {
    const auto sourceFrames = Coded(source);
    ASSERT_EQ(sourceFrames.size(), 40u);
    const std::vector<int> starts = PacketsOf(source).groupStarts;
    // Forty pictures in groups of at most ten make at least four groups, and the closing total
    // adds a fifth entry, so starts[3] is there.
    ASSERT_GE(starts.size(), 4u);
    const int g1 = starts[1], g2 = starts[2], g3 = starts[3];
    struct Case {
        int first, last;
        int64_t copied;  // pictures of whole groups inside the span
    };
    // The cases are built from the groups found in the file, as the encoder may start one early.
    // With starts at 10, 20 and 30 the spans are 10-29, 8-31, 0-39, 11-18 and 11-29, with 20, 20,
    // 40, 0 and 10 pictures copied.
    const Case cases[] = {
        {g1, g3 - 1, g3 - g1},          // two whole groups
        {g1 - 2, g3 + 1, g3 - g1},      // cut at both ends: the cut pictures encoded again
        {0, 39, 40},                    // the whole file
        {g1 + 1, g2 - 2, 0},            // inside one group
        {g1 + 1, g3 - 1, g3 - g2},      // a cut group, then a whole one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + "-" + std::to_string(c.last));
        const std::string out = dir.Path() + "/out.mpg";
        VideoWriter w;
        ASSERT_FALSE(w.Open(out, MpegOptions(true)));
        SpanCopyCounts counts;
        const MediaError e = CopyPictureSpan(w, source, c.first, c.last, true, &counts);
        ASSERT_FALSE(e) << e.text;
        ASSERT_FALSE(w.Finish());
        EXPECT_EQ(counts.copiedPictures, c.copied);
        // Each picture must be counted either as copied or as encoded: span 8-31 has 24 pictures,
        // 20 copied and 4 encoded.
        EXPECT_EQ(counts.copiedPictures + counts.encodedPictures, c.last - c.first + 1);
        EXPECT_EQ(Numbers(out), Range(c.first, c.last));
        // The copied groups are the source's own bytes, at their place in the span.
        const auto written = Coded(out);
        ASSERT_EQ(written.size(), size_t(c.last - c.first + 1));
        for (size_t g = 0; g + 1 < starts.size(); ++g) {
            // Groups that reach outside the span were encoded again and need not match byte for
            // byte. For span 8-31 only groups 10-19 and 20-29 are compared, and source picture 10
            // is found at written[2].
            if (starts[g] < c.first || starts[g + 1] - 1 > c.last) continue;
            for (int n = starts[g]; n < starts[g + 1]; ++n) EXPECT_EQ(written[n - c.first], sourceFrames[n]) << n;
        }
        // About the span's length of sound, packet for packet the source's.
        const double seconds = (c.last - c.first + 1) / 25.0;
        // An mp2 packet holds 1152 samples. Twenty pictures last 0.8 seconds, or 33.3 packets, and
        // the margin allows for whole packets at the two cuts.
        EXPECT_NEAR(double(counts.copiedSoundPackets), seconds * 48000 / 1152, 1.5);
        const auto sound = PacketsOf(out).sound;
        EXPECT_EQ(int64_t(sound.size()), counts.copiedSoundPackets);
        const auto sourceSound = PacketsOf(source).sound;
        // Shows that each packet occurs somewhere in the source, so none was encoded again;
        // neither its place nor the order is checked here.
        for (const auto& packet : sound)
            EXPECT_NE(std::find(sourceSound.begin(), sourceSound.end(), packet), sourceSound.end());
    }
}

TEST_F(PictureSpanCopy, TwoSpansFollowEachOtherAsOneStream) {
    const std::string second = dir.Path() + "/second.mpg";
    const std::string out = dir.Path() + "/joined.mpg";
    {
        VideoWriter w;
        ASSERT_FALSE(w.Open(out, MpegOptions(true)));
        SpanCopyCounts a, b;
        ASSERT_FALSE(CopyPictureSpan(w, source, 0, 19, true, &a));
        // The second span begins inside a group when groups are ten long: 25-29 have to be encoded
        // and 30-39 can be copied. The writer carries on from the first span, with no gap for the
        // pictures left out.
        ASSERT_FALSE(CopyPictureSpan(w, source, 25, 39, true, &b));
        ASSERT_FALSE(w.Finish());
        EXPECT_GT(a.copiedPictures, 0);
        EXPECT_GT(b.encodedPictures, 0);
    }
    std::vector<int> expected = Range(0, 19);
    for (int n : Range(25, 39)) expected.push_back(n);
    EXPECT_EQ(Numbers(out), expected);
}

// A writer that takes copies holds sound written long before the pictures
// it belongs with (a copied run is muxed when it ends) until they come: in
// the file the sound never runs far ahead of the pictures.
TEST_F(PictureSpanCopy, SoundWrittenBeforeALongCopiedRunStaysBesideItsPictures) {
    const std::string longer = dir.Path() + "/long.mpg";
    WriteSource(longer, 15 * 25, false);
    const std::string out = dir.Path() + "/out.mpg";
    {
        VideoWriter w;
        ASSERT_FALSE(w.Open(out, MpegOptions(true)));
        std::vector<int16_t> tone(1920 * 2, 1000);
        // All 15 seconds of sound go in before the first picture, the hardest order for the
        // writer: passing packets on as they arrive would put the sound at the front of the file.
        for (int n = 0; n < 15 * 25; ++n) ASSERT_FALSE(w.WriteAudio(tone.data(), 1920));
        // The source has no sound, so none is asked for; with true the call would be refused with
        // NoStream. The counts are optional.
        ASSERT_FALSE(CopyPictureSpan(w, longer, 0, 15 * 25 - 1, false, nullptr));
        ASSERT_FALSE(w.Finish());
    }
    AVFormatContext* f = nullptr;
    ASSERT_GE(avformat_open_input(&f, out.c_str(), nullptr, nullptr), 0);
    avformat_find_stream_info(f, nullptr);
    const int v = av_find_best_stream(f, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int a = av_find_best_stream(f, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    ASSERT_GE(v, 0);
    ASSERT_GE(a, 0);
    AVPacket* p = av_packet_alloc();
    double lastPicture = 0, mostAhead = 0;
    int pictures = 0;
    while (av_read_frame(f, p) >= 0) {
        // Each stream counts in its own time base, so times are turned into seconds before sound
        // and pictures are compared.
        const AVRational base = f->streams[p->stream_index]->time_base;
        const int64_t at = p->dts != AV_NOPTS_VALUE ? p->dts : p->pts;
        if (at != AV_NOPTS_VALUE && p->stream_index == v) {
            lastPicture = at * av_q2d(base);
            ++pictures;
        }
        // Sound ahead of the first picture is left out, because lastPicture is still 0 then and
        // says nothing about the file's clock.
        if (at != AV_NOPTS_VALUE && p->stream_index == a && pictures > 0)
            mostAhead = std::max(mostAhead, at * av_q2d(base) - lastPicture);
        av_packet_unref(p);
    }
    av_packet_free(&p);
    avformat_close_input(&f);
    // Without pictures mostAhead would stay 0 and the next check would pass on nothing.
    EXPECT_GT(pictures, 0);
    EXPECT_LT(mostAhead, 1.5) << "seconds of sound ahead of the pictures";
}

TEST_F(PictureSpanCopy, BadSpansAndSourcesAreRefused) {
    const std::string silent = dir.Path() + "/silent.mpg";
    WriteSource(silent, 12, false);
    VideoWriter w;
    ASSERT_FALSE(w.Open(dir.Path() + "/out.mpg", MpegOptions(true)));
    EXPECT_EQ(CopyPictureSpan(w, source, 5, 4, true, nullptr).code, MediaErrc::InvalidArgument);
    EXPECT_EQ(CopyPictureSpan(w, source, -1, 4, true, nullptr).code, MediaErrc::InvalidArgument);
    EXPECT_EQ(CopyPictureSpan(w, silent, 0, 4, true, nullptr).code, MediaErrc::NoStream);
    // Only the fact of an error is checked here, not its code.
    EXPECT_TRUE(CopyPictureSpan(w, dir.Path() + "/absent.mpg", 0, 4, true, nullptr));
    // The clip ends at picture 39, so a span that starts inside it and runs past the end is an
    // error, not a shorter copy.
    EXPECT_EQ(CopyPictureSpan(w, source, 30, 45, true, nullptr).code, MediaErrc::OutOfRange);
    w.Abort();

    CopySourceFacts facts;
    ASSERT_FALSE(ReadCopySourceFacts(source, &facts));
    EXPECT_EQ(facts.videoCodec, "mpeg2video");
    EXPECT_EQ(facts.width, kSpanWidth);
    EXPECT_EQ(facts.height, kSpanHeight);
    EXPECT_EQ(facts.frameRate.num, 25);
    EXPECT_EQ(facts.frameRate.den, 1);
    EXPECT_EQ(facts.audioCodec, "mp2");
    EXPECT_EQ(facts.sampleRate, 48000);
    EXPECT_EQ(facts.channels, 2);
    ASSERT_FALSE(ReadCopySourceFacts(silent, &facts));
    EXPECT_EQ(facts.audioCodec, "");
}

}  // namespace picture_span_copy_test
