// DV in AVI through the video writer, read back with FFmpeg's own demuxer
// and decoder: the stream is "dvsd" of the standard's size, sampling and
// shape, every frame keeps its number, and coded frames copied from another
// file arrive byte for byte between the encoded ones.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include "platform/fs/tests/test_folder.h"
#include "platform/media/audio_writer.h"
#include "platform/media/coded_frames.h"
#include "platform/media/output_formats.h"
#include "platform/media/tests/clip_writer.h"
#include "platform/media/video_decoder.h"
#include "platform/media/video_writer.h"

namespace {

using namespace plat::media;

// Frame n as bottom-up 24-bit BGR: its number in eight bright stripes.
void DrawBgr(std::vector<uint8_t>& px, int height, int n) {
    // Sets the size as well, so one vector can serve frames of either standard.
    px.assign(size_t(kDvWidth) * 3 * height, 0);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < kDvWidth; ++x) {
            // Each stripe is 90 pixels wide. Frame 5 has bits 0 and 2 set, so columns 0 to 89 and
            // 180 to 269 are lit. Only the low eight bits of n show.
            const bool lit = (n >> (x * 8 / kDvWidth)) & 1;
            uint8_t* p = &px[(size_t(row) * kDvWidth + x) * 3];
            // Dark stripes run from 16 to 79 down the rows. That gives the coder some detail yet
            // stays well below the 128 at which ReadStripes calls a stripe lit.
            p[0] = p[1] = p[2] = lit ? 235 : static_cast<uint8_t>(16 + (row % 64));
        }
}

// Writes pictures numbered `first` to `first + frames - 1` and stops at the first error. A
// MediaError is true when something failed, so a result that tests false means the file was
// finished.
MediaError WriteDv(const std::string& path, const VideoWriteOptions& o, int first, int frames) {
    VideoWriter w;
    if (MediaError e = w.Open(path, o)) return e;
    std::vector<uint8_t> px;
    // Room for 1920 stereo samples, one picture's span at 25 fps; the loop below takes 1600 of
    // them per picture, close to the 1601.6 of a 30000/1001 picture.
    std::vector<int16_t> sound(size_t(48000 / 25) * 2, 1000);
    for (int n = 0; n < frames; ++n) {
        DrawBgr(px, o.height, first + n);
        if (MediaError e = w.WriteFrame(px.data(), kDvWidth * 3)) return e;
        if (o.withAudio)
            if (MediaError e = w.WriteAudio(sound.data(), 1600)) return e;
    }
    return w.Finish();
}

// Lets unique_ptr close the input file along with its context; avformat_free_context alone would
// leave the file open.
struct FormatFree {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};

// The defaults also stand for a file that could not be opened or has no video: the lists stay
// empty, so a test should check their sizes before indexing. `packets` holds coded data, `numbers`
// what the decoder made of it.
struct StreamFacts {
    std::string videoCodec, audioCodec, pixelFormat;
    uint32_t tag = 0;
    int width = 0, height = 0, sampleRate = 0, channels = 0;
    AVRational rate{0, 1}, sampleAspect{0, 1};
    std::vector<std::vector<uint8_t>> packets;  // the video stream's, in order
    std::vector<std::vector<uint8_t>> audioPackets;
    std::vector<int> numbers;                   // what each decoded frame shows
};

// Everything read with FFmpeg alone, none of our reading code.
StreamFacts ReadBack(const std::string& path) {
    StreamFacts facts;
    AVFormatContext* raw = nullptr;
    // On failure FFmpeg has already freed the context, so nothing needs closing on this return.
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return facts;
    std::unique_ptr<AVFormatContext, FormatFree> f(raw);
    // Reads ahead to fill in what the header may not say, such as the average frame rate used
    // below.
    avformat_find_stream_info(raw, nullptr);
    const int v = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int a = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (v < 0) return facts;
    const AVCodecParameters* vp = raw->streams[v]->codecpar;
    facts.videoCodec = avcodec_get_name(vp->codec_id);
    facts.tag = vp->codec_tag;
    facts.width = vp->width;
    facts.height = vp->height;
    facts.rate = raw->streams[v]->avg_frame_rate;
    if (a >= 0) {
        facts.audioCodec = avcodec_get_name(raw->streams[a]->codecpar->codec_id);
        facts.sampleRate = raw->streams[a]->codecpar->sample_rate;
        facts.channels = raw->streams[a]->codecpar->ch_layout.nb_channels;
    }
    const AVCodec* dec = avcodec_find_decoder(vp->codec_id);
    AVCodecContext* c = avcodec_alloc_context3(dec);
    avcodec_parameters_to_context(c, vp);
    avcodec_open2(c, dec, nullptr);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Empties the decoder of every frame it has ready. Pixel format and shape are overwritten each
    // time, so they end up as those of the last frame.
    auto take = [&] {
        while (avcodec_receive_frame(c, frame) == 0) {
            facts.pixelFormat = av_get_pix_fmt_name(AVPixelFormat(frame->format));
            facts.sampleAspect = frame->sample_aspect_ratio;
            facts.numbers.push_back(mediatest::ReadStripes(frame->width, frame->height, [&](int x, int y) {
                // Plane 0 is luma in the planar YUV formats these tests decode, so the value is
                // the brightness ReadStripes expects.
                return frame->data[0][y * frame->linesize[0] + x];
            }));
        }
    };
    while (av_read_frame(raw, pkt) >= 0) {
        if (pkt->stream_index == v) {
            // The bytes are copied because the packet's buffer is released at the end of each
            // round.
            facts.packets.emplace_back(pkt->data, pkt->data + pkt->size);
            // Frames are taken out after each packet, so the decoder's output does not fill up and
            // block the next send.
            avcodec_send_packet(c, pkt);
            take();
        } else if (pkt->stream_index == a) {
            facts.audioPackets.emplace_back(pkt->data, pkt->data + pkt->size);
        }
        av_packet_unref(pkt);
    }
    // The empty packet ends the stream and brings out frames the decoder held back for reordering;
    // without it the last pictures of an MPEG-2 file could be missing from `numbers`.
    avcodec_send_packet(c, nullptr);
    take();
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&c);
    return facts;
}

// Writes and reads back a short clip for each standard in both shapes, checking the container's
// facts, the header inside each frame and the number each picture shows.
TEST(DvWriter, BothStandardsAreDvsdOfTheirSizeSamplingAndShape) {
    TestFolder dir;
    struct Case {
        DvStandard standard;
        bool wide;
        const char* pixelFormat;
        int height;
        AVRational rate;
        AVRational sampleAspect;
    };
    // The sample aspects turn the stored size into the shown shape: 720 * 16/15 is 768, and
    // 768:576 is 4:3, while 720 * 64/45 is 1024, and 1024:576 is 16:9. The two 480-line values
    // work the same way, 8/9 giving 640:480.
    const Case cases[] = {
        {DvStandard::Pal, false, "yuv420p", 576, {25, 1}, {16, 15}},
        {DvStandard::Pal, true, "yuv420p", 576, {25, 1}, {64, 45}},
        {DvStandard::Ntsc, false, "yuv411p", 480, {30000, 1001}, {8, 9}},
        {DvStandard::Ntsc, true, "yuv411p", 480, {30000, 1001}, {32, 27}},
    };
    constexpr int kFrames = 12;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pixelFormat) + (c.wide ? " 16:9" : " 4:3"));
        const std::string path = dir.Path() + "/clip.avi";
        const MediaError e = WriteDv(path, MakeDvWriteOptions(c.standard, c.wide, true), 0, kFrames);
        ASSERT_FALSE(e) << e.text;
        // Once finished, the clip must stand under its final name with no partial file beside it.
        EXPECT_FALSE(std::filesystem::exists(path + ".part"));
        const StreamFacts facts = ReadBack(path);
        EXPECT_EQ(facts.videoCodec, "dvvideo");
        EXPECT_EQ(facts.tag, MKTAG('d', 'v', 's', 'd'));
        EXPECT_EQ(facts.width, 720);
        EXPECT_EQ(facts.height, c.height);
        // Compares the values of the fractions, so a rate stored in other terms, such as 50/2,
        // would still pass.
        EXPECT_EQ(av_cmp_q(facts.rate, c.rate), 0) << facts.rate.num << "/" << facts.rate.den;
        EXPECT_EQ(facts.pixelFormat, c.pixelFormat);
        // The shape comes from the flag inside each DV frame.
        EXPECT_EQ(av_cmp_q(facts.sampleAspect, c.sampleAspect), 0)
            << facts.sampleAspect.num << ":" << facts.sampleAspect.den;
        EXPECT_EQ(facts.audioCodec, "pcm_s16le");
        EXPECT_EQ(facts.sampleRate, 48000);
        EXPECT_EQ(facts.channels, 2);
        // An assertion, not an expectation: a wrong count ends the test before the packets are
        // relied on.
        ASSERT_EQ(facts.packets.size(), size_t(kFrames));
        for (const auto& p : facts.packets) {
            // Each packet has to be exactly one whole DV frame, and its own header must repeat the
            // standard and shape that were asked for.
            EXPECT_EQ(p.size(), size_t(DvFrameBytes(c.standard)));
            const DvFrameHeader h = ReadDvFrameHeader(p.data(), p.size());
            EXPECT_TRUE(h.valid);
            EXPECT_EQ(h.pal, c.standard == DvStandard::Pal);
            EXPECT_EQ(h.wide, c.wide);
        }
        ASSERT_EQ(facts.numbers.size(), size_t(kFrames));
        for (int n = 0; n < kFrames; ++n) EXPECT_EQ(facts.numbers[n], n);
        // The next case writes to the same path.
        std::filesystem::remove(path);
    }
}

// Puts three coded frames from one file between frames encoded here, then checks both the bytes
// and the decoded numbers, so a copy in the wrong place shows as clearly as a damaged one.
TEST(DvWriter, CopiedFramesArriveByteForByteBetweenEncodedOnes) {
    TestFolder dir;
    const std::string source = dir.Path() + "/source.avi";
    const std::string out = dir.Path() + "/out.avi";
    const VideoWriteOptions o = MakeDvWriteOptions(DvStandard::Pal, false, true);
    // The source shows numbers 100 to 105, which cannot be confused with the 0, 1 and 5 encoded
    // directly.
    ASSERT_FALSE(WriteDv(source, o, 100, 6));
    const StreamFacts src = ReadBack(source);
    ASSERT_EQ(src.packets.size(), 6u);

    VideoWriter w;
    ASSERT_FALSE(w.Open(out, o));
    std::vector<uint8_t> px;
    std::vector<int16_t> sound(1920 * 2, -500);
    // An ASSERT inside a lambda returns only from the lambda: the test is marked failed but goes
    // on with the next call.
    auto encode = [&](int n) {
        DrawBgr(px, 576, n);
        const MediaError e = w.WriteFrame(px.data(), kDvWidth * 3);
        ASSERT_FALSE(e) << e.text;
        ASSERT_FALSE(w.WriteAudio(sound.data(), 1920));
    };
    encode(0);
    encode(1);
    for (int i = 1; i <= 3; ++i) {
        // The picture only points at the bytes, so `src` has to outlive the CopyPicture call.
        VideoWriter::EncodedPicture p;
        p.data = src.packets[i].data();
        p.size = src.packets[i].size();
        const MediaError e = w.CopyPicture(p);
        ASSERT_FALSE(e) << e.text;
        // Copied pictures get their 1920 samples just as encoded ones do, 40 ms at 25 fps, so
        // sound and picture stay level.
        ASSERT_FALSE(w.WriteAudio(sound.data(), 1920));
    }
    encode(5);
    ASSERT_FALSE(w.Finish());

    const StreamFacts got = ReadBack(out);
    ASSERT_EQ(got.packets.size(), 6u);
    // Two encoded frames come first, so source packet 1 is expected at place 2 of the output, and
    // packet 3 at place 4.
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(got.packets[1 + i], src.packets[i]) << "copied frame " << i;
    EXPECT_EQ(got.numbers, (std::vector<int>{0, 1, 101, 102, 103, 5}));
}

// Checks refusals in three states: a writer not yet opened, an open one given empty data, and one
// whose encoder delays its output. The last two must still be able to finish their file.
TEST(DvWriter, ACopyThatCannotBePlacedIsRefusedAndTheFileGoesOn) {
    TestFolder dir;
    const uint8_t bytes[16] = {};
    VideoWriter closed;
    EXPECT_EQ(closed.CopyPicture({bytes, sizeof bytes}).code, MediaErrc::InvalidArgument);

    VideoWriter w;
    const std::string path = dir.Path() + "/out.avi";
    ASSERT_FALSE(w.Open(path, MakeDvWriteOptions(DvStandard::Ntsc, false, false)));
    // A plausible size does not make up for a null pointer, nor a valid pointer for a zero size in
    // the next check.
    EXPECT_EQ(w.CopyPicture({nullptr, 120000}).code, MediaErrc::InvalidArgument);
    EXPECT_EQ(w.CopyPicture({bytes, 0}).code, MediaErrc::InvalidArgument);
    std::vector<uint8_t> px;
    DrawBgr(px, 480, 7);
    ASSERT_FALSE(w.WriteFrame(px.data(), kDvWidth * 3));
    ASSERT_FALSE(w.Finish());
    // Exactly one picture, number 7: the refused copies left nothing in the file.
    EXPECT_EQ(ReadBack(path).numbers, std::vector<int>{7});

    // An encoder that holds pictures back cannot take a copy between its own.
    const AVCodec* x264 = avcodec_find_encoder_by_name("libx264");
    // The DV checks above have already run by here; only the rest needs this encoder.
    if (!x264) GTEST_SKIP() << "no libx264 encoder";
    VideoWriteOptions h;
    h.container = "matroska";
    h.codec = "libx264";
    h.width = 64;
    h.height = 48;
    h.input = PixelLayout::Bgr24;
    VideoWriter x;
    ASSERT_FALSE(x.Open(dir.Path() + "/x.mkv", h));
    std::vector<uint8_t> small(64 * 48 * 3, 90);
    // Gives the encoder a picture of its own first, so the copy would have to be placed after one
    // it may not have put out yet.
    ASSERT_FALSE(x.WriteFrame(small.data(), 64 * 3));
    const MediaError refused = x.CopyPicture({bytes, sizeof bytes});
    EXPECT_EQ(refused.code, MediaErrc::InvalidArgument);
    // InvalidArgument covers other refusals too, so the text is searched to make sure this is the
    // expected one.
    EXPECT_NE(refused.text.find("holds pictures back"), std::string::npos) << refused.text;
    EXPECT_FALSE(x.Finish());
}

// Encodes a source with AC-3 sound, then builds a second file whose pictures are encoded again but
// whose sound packets are copied, and compares those packets byte for byte.
TEST(PacketCopy, CodedSoundOfASourceGoesIntoAnMpegFileUnchanged) {
    if (!HasEncoder("ac3") || !HasEncoder("mpeg2video")) GTEST_SKIP() << "no ac3 or mpeg2video encoder";
    TestFolder dir;
    VideoWriteOptions o;
    o.container = "vob";
    o.codec = "mpeg2video";
    o.width = 320;
    o.height = 240;
    o.input = PixelLayout::Bgr24;
    o.withAudio = true;
    o.audio.codec = "ac3";
    o.audio.sampleRate = 48000;
    o.audio.channels = 2;
    o.audio.bitRate = 192000;
    std::vector<uint8_t> px(320 * 240 * 3, 80);
    std::vector<float> tone(48000 * 2);
    // `i / 2` gives left and right the same phase. A step of 0.13 radians per sample at 48000 Hz
    // is a tone of about 993 Hz.
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.3f * float(std::sin(double(i / 2) * 0.13));
    const std::string source = dir.Path() + "/source.mpg";
    {
        VideoWriter w;
        const MediaError opened = w.Open(source, o);
        ASSERT_FALSE(opened) << opened.text;
        for (int n = 0; n < 25; ++n) ASSERT_FALSE(w.WriteFrame(px.data(), 320 * 3));
        // One second of sound is 31.25 AC-3 frames of 1536 samples, so the encoder is left with an
        // incomplete frame when the copy is tried.
        ASSERT_FALSE(w.WriteAudio(tone.data(), 48000));
        // The encoder holds sound back: a copy cannot follow its own.
        const uint8_t bytes[8] = {};
        const MediaError refused = w.CopyAudio(bytes, sizeof bytes, 1536);
        EXPECT_EQ(refused.code, MediaErrc::InvalidArgument);
        EXPECT_NE(refused.text.find("holds sound back"), std::string::npos) << refused.text;
        ASSERT_FALSE(w.Finish());
    }
    const StreamFacts src = ReadBack(source);
    // A loose lower bound, enough to show that the source really holds a run of sound packets to
    // copy.
    ASSERT_GT(src.audioPackets.size(), 20u);

    const std::string out = dir.Path() + "/copied.mpg";
    VideoWriter w;
    ASSERT_FALSE(w.Open(out, o));
    // Refused before any sound has gone in; the loop below shows that the writer still takes valid
    // copies afterwards.
    EXPECT_EQ(w.CopyAudio(nullptr, 10, 1536).code, MediaErrc::InvalidArgument);
    size_t next = 0;
    for (int n = 0; n < 25; ++n) {
        // A packet is copied once its first sample lies before the end of this picture. Picture 0
        // ends at 1920 and takes packets 0 and 1, starting at 0 and 1536; picture 1 ends at 3840
        // and takes only packet 2, starting at 3072.
        ASSERT_FALSE(w.WriteFrame(px.data(), 320 * 3));
        // The sound of each picture's span: 1920 samples, in frames of 1536.
        while (next < src.audioPackets.size() && int64_t(next) * 1536 < int64_t(n + 1) * 1920) {
            const MediaError e = w.CopyAudio(src.audioPackets[next].data(), src.audioPackets[next].size(), 1536);
            ASSERT_FALSE(e) << e.text;
            ++next;
        }
    }
    ASSERT_FALSE(w.Finish());
    const StreamFacts got = ReadBack(out);
    EXPECT_EQ(got.audioCodec, "ac3");
    // Compared with the number copied rather than the source's total, since a packet starting at
    // or after sample 48000 would not be taken.
    ASSERT_EQ(got.audioPackets.size(), next);
    for (size_t i = 0; i < next; ++i) EXPECT_EQ(got.audioPackets[i], src.audioPackets[i]) << "sound packet " << i;
    EXPECT_EQ(got.numbers.size(), 25u);
}

// Uses ReadBack's packets as the truth and checks that CodedFrameReader returns the same bytes in
// order, out of order and by time, and that it survives requests outside the clip.
TEST(CodedFrames, PicturesComeAsTheFileHoldsThemByNumberAndByTime) {
    TestFolder dir;
    struct Case {
        DvStandard standard;
        int frames;
    };
    for (const Case c : {Case{DvStandard::Pal, 30}, Case{DvStandard::Ntsc, 31}}) {
        SCOPED_TRACE(DvHeight(c.standard));
        const std::string path = dir.Path() + "/clip.avi";
        const VideoWriteOptions o = MakeDvWriteOptions(c.standard, false, true);
        ASSERT_FALSE(WriteDv(path, o, 0, c.frames));
        const StreamFacts truth = ReadBack(path);
        ASSERT_EQ(truth.packets.size(), size_t(c.frames));

        CodedFrameReader r;
        ASSERT_FALSE(r.Open(path));
        EXPECT_EQ(r.Facts().codec, "dvvideo");
        EXPECT_EQ(r.Facts().width, 720);
        EXPECT_EQ(r.Facts().height, DvHeight(c.standard));
        // Cross-multiplied, so the two rates only have to be equal in value, not written in the
        // same terms.
        EXPECT_EQ(r.Facts().frameRate.num * o.frameRate.den, o.frameRate.num * r.Facts().frameRate.den);
        EXPECT_EQ(r.Facts().frames, c.frames);
        EXPECT_TRUE(r.Facts().allKeyFrames);
        const uint8_t* data = nullptr;
        size_t size = 0;
        // Compares whatever the latest read left in `data` and `size`, so it must be called
        // straight after that read.
        auto same = [&](int n) {
            return size == truth.packets[n].size() && std::equal(data, data + size, truth.packets[n].begin());
        };
        for (int n = 0; n < c.frames; ++n) {
            ASSERT_FALSE(r.ReadFrame(n, &data, &size));
            EXPECT_TRUE(same(n)) << "in order, picture " << n;
        }
        // Back and forth, and by the millisecond times a caller cuts to whole numbers.
        for (int n : {17, 3, 4, 0, c.frames - 1, 9}) {
            ASSERT_FALSE(r.ReadFrame(n, &data, &size));
            EXPECT_TRUE(same(n)) << "picture " << n;
            // The cut can put the time just before the picture's start: at 30000/1001, picture 1
            // begins at 33.37 ms and is asked for at 33. ReadAt must still return picture 1 and
            // not picture 0.
            const int64_t millis = int64_t(n * 1000.0 * o.frameRate.den / o.frameRate.num);
            ASSERT_FALSE(r.ReadAt(millis, &data, &size));
            EXPECT_TRUE(same(n)) << "at " << millis << " ms";
        }
        ASSERT_FALSE(r.ReadAt(39, &data, &size));  // inside the first picture's span at either rate
        // At 25 fps picture 0 lasts until 40 ms, while at 30000/1001 picture 1 has begun at 33.37
        // ms, so the check takes either.
        EXPECT_TRUE(same(1) || same(0));
        EXPECT_EQ(r.ReadFrame(c.frames, &data, &size).code, MediaErrc::OutOfRange);
        // A refused read clears the caller's pointer, so the bytes of the read before cannot be
        // mistaken for its result.
        EXPECT_EQ(data, nullptr);
        EXPECT_EQ(r.ReadFrame(-1, &data, &size).code, MediaErrc::OutOfRange);
        EXPECT_EQ(r.ReadAt(-5, &data, &size).code, MediaErrc::OutOfRange);
        ASSERT_FALSE(r.ReadFrame(2, &data, &size));  // still usable after a refusal
        EXPECT_TRUE(same(2));
        std::filesystem::remove(path);
    }
}

TEST(CodedFrames, ADvHeaderOfTheWrongSizeOrSystemIsNotValid) {
    // 144000 bytes is one 625-line frame and 120000 one 525-line frame. The checks start from a
    // header that passes and then change one thing at a time: the size, the pointer, the first
    // byte.
    std::vector<uint8_t> frame(144000, 0);
    frame[3] = 0x80;  // 625 lines
    EXPECT_TRUE(ReadDvFrameHeader(frame.data(), frame.size()).valid);
    EXPECT_FALSE(ReadDvFrameHeader(frame.data(), 120000).valid);  // 525-line size, 625-line bit
    EXPECT_FALSE(ReadDvFrameHeader(frame.data(), 143999).valid);
    EXPECT_FALSE(ReadDvFrameHeader(nullptr, 144000).valid);
    frame[0] = 0x3F;  // not a header block
    EXPECT_FALSE(ReadDvFrameHeader(frame.data(), frame.size()).valid);
}

TEST(CodedFrames, FilesWithoutPicturesAreRefused) {
    TestFolder dir;
    const std::string wav = dir.Path() + "/tone.wav";
    AudioWriteOptions a;
    a.codec = "pcm_s16le";
    a.sampleRate = 48000;
    a.channels = 2;
    AudioWriter w;
    ASSERT_FALSE(w.Open(wav, a));
    // A tenth of a second of stereo sound: a proper media file that simply has no video stream,
    // unlike the junk file below.
    std::vector<float> tone(4800 * 2, 0.1f);
    ASSERT_FALSE(w.Write(tone.data(), 4800));
    ASSERT_FALSE(w.Finish());
    const std::string junk = dir.Path() + "/junk.avi";
    FILE* f = std::fopen(junk.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("RIFF\x10\0\0\0AVI LIST not really", f);
    std::fclose(f);

    CodedFrameReader r;
    EXPECT_EQ(r.Open(wav).code, MediaErrc::NoStream);
    // A failed open leaves the reader closed, and the same object is then used for the next
    // attempts.
    EXPECT_FALSE(r.IsOpen());
    // A MediaError is true on failure. Only the fact of an error is checked here, not its code,
    // since the demuxer may turn the file down in more than one way.
    EXPECT_TRUE(r.Open(junk));
    EXPECT_EQ(r.Open(dir.Path() + "/absent.avi").code, MediaErrc::FileNotFound);
    const uint8_t* data = nullptr;
    size_t size = 0;
    // With no file open the answer is InvalidArgument; OutOfRange is what an open reader gives for
    // a number outside its clip.
    EXPECT_EQ(r.ReadFrame(0, &data, &size).code, MediaErrc::InvalidArgument);
}

}  // namespace
