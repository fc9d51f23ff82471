// Timestamped samples from a file as the capture-graph readers take them:
// the pin format, both time formats, absolute seeks, pictures as bottom-up
// RGB24 or YUY2 and sound as 16-bit PCM, each with its times from the seek.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fs/tests/test_folder.h"
#include "platform/media/sample_source.h"
#include "platform/media/tests/clip_writer.h"

namespace {

using namespace plat::media;

// Reads four bytes, lowest first: 322 is stored as 66, 1, 0, 0, and 66 + 1 * 256 gives it back.
// The top byte is made unsigned before the shift, since a value of 128 or more would not fit a
// signed int. The caller makes sure that at + 3 is inside the vector.
uint32_t HeaderField(const std::vector<uint8_t>& h, size_t at) {
    return h[at] | h[at + 1] << 8 | h[at + 2] << 16 | uint32_t(h[at + 3]) << 24;
}

// The number a picture shows, read from its luminance (green for RGB).
int ShownNumber(const SampleSource& src, const MediaSample& s) {
    const SampleFormat& f = src.Format();
    // The length of a stored row with its padding, taken from the sample size: 232320 / 240 = 968
    // bytes for RGB24 at 322 pixels, where the pixels fill 966.
    const size_t row = f.sampleSize / f.height;
    // YUY2 keeps a luminance byte at each even position, and its rows run from the top down, so y
    // needs no turning.
    if (f.subtype == SampleSubtype::Yuy2)
        return mediatest::ReadStripes(f.width, f.height, [&](int x, int y) { return s.data[y * row + x * 2]; });
    // RGB24 rows are stored from the bottom up, so picture row y lies at height - 1 - y. The bytes
    // of a pixel are blue, green, red, and + 1 picks green.
    return mediatest::ReadStripes(f.width, f.height,
                                  [&](int x, int y) { return s.data[(f.height - 1 - y) * row + x * 3 + 1]; });
}

TEST(SampleSource, PicturesInBothSubtypesWithTimesFromTheSeek) {
    TestFolder dir;
    mediatest::ClipSpec spec;
    spec.container = "mp4";
    spec.videoCodec = "libx264";
    spec.width = 322;  // rows of RGB24 need padding to four bytes
    spec.height = 240;
    spec.frames = 40;
    spec.gop = 12;
    spec.bFrames = 2;
    const std::string path = dir.Path() + "/clip.mp4";
    std::string why;
    ASSERT_TRUE(mediatest::WriteClip(path, spec, &why)) << why;

    for (SampleSubtype subtype : {SampleSubtype::Rgb24, SampleSubtype::Yuy2}) {
        SCOPED_TRACE(subtype == SampleSubtype::Rgb24 ? "RGB24" : "YUY2");
        SampleSource src;
        ASSERT_FALSE(src.Open(path, StreamKind::Video, subtype));
        const SampleFormat& f = src.Format();
        EXPECT_EQ(f.width, 322);
        EXPECT_EQ(f.height, 240);
        // Times are in units of 100 nanoseconds: at 25 pictures a second one lasts 10,000,000 / 25
        // = 400000.
        EXPECT_EQ(f.avgTimePerFrame, 400000);
        // The shape of the picture with square pixels, reduced: 322:240 divided by 2 is 161:120.
        EXPECT_EQ(f.aspectX, 161);
        EXPECT_EQ(f.aspectY, 120);
        EXPECT_EQ(f.interlaceFlags, 0);
        // Fatal, because the reads below go up to byte 23 of the header.
        ASSERT_EQ(f.bitmapHeader.size(), 40u);
        EXPECT_EQ(HeaderField(f.bitmapHeader, 4), 322u);
        EXPECT_EQ(HeaderField(f.bitmapHeader, 8), 240u);
        EXPECT_EQ(f.bitmapHeader[14], subtype == SampleSubtype::Rgb24 ? 24 : 16);
        EXPECT_EQ(HeaderField(f.bitmapHeader, 20), f.sampleSize);
        // 322 * 3 = 966 bytes are padded to 968, the next multiple of four; 322 * 2 = 644 is one
        // already.
        EXPECT_EQ(f.sampleSize, subtype == SampleSubtype::Rgb24 ? 968u * 240 : 644u * 240);

        EXPECT_EQ(src.GetTimeFormat(), TimeFormat::MediaTime);
        EXPECT_EQ(src.Duration(), 16'000'000);
        // The format sets the unit of Duration and Seek only. The sample times below stay in units
        // of 100 nanoseconds although the seek is given in frames.
        ASSERT_FALSE(src.SetTimeFormat(TimeFormat::Frame));
        EXPECT_EQ(src.Duration(), 40);

        MediaSample s;
        // Frame 17 lies inside the group that starts at 12, so the source has to decode up to it
        // and still deliver 17 first.
        ASSERT_FALSE(src.Seek(17));
        for (int n = 17; n < 20; ++n) {
            ASSERT_FALSE(src.NextSample(s));
            EXPECT_EQ(ShownNumber(src, s), n);
            EXPECT_EQ(s.size, f.sampleSize);
            // Times count from the seek position: picture 17 runs from 0 to 400000, picture 18
            // from 400000 to 800000.
            EXPECT_EQ(s.start, (n - 17) * 400000);
            EXPECT_EQ(s.end, (n - 16) * 400000);
        }
        ASSERT_FALSE(src.SetTimeFormat(TimeFormat::MediaTime));
        // 8,200,000 / 400,000 is 20.5, so the position falls halfway into frame 20, which began at
        // 8,000,000. The whole picture is delivered, with a start 200000 before zero.
        ASSERT_FALSE(src.Seek(8'200'000));  // within frame 20
        ASSERT_FALSE(src.NextSample(s));
        EXPECT_EQ(ShownNumber(src, s), 20);
        EXPECT_EQ(s.start, -200000);  // the picture began before the seek position
        // The start of the last picture, 39 * 400000. One sample is left, and the read after it
        // reports the end as OutOfRange.
        ASSERT_FALSE(src.Seek(15'600'000));
        ASSERT_FALSE(src.NextSample(s));
        EXPECT_EQ(ShownNumber(src, s), 39);
        EXPECT_EQ(src.NextSample(s).code, MediaErrc::OutOfRange);
        EXPECT_EQ(src.Seek(16'400'000).code, MediaErrc::OutOfRange);
        ASSERT_FALSE(src.Seek(0));  // usable again after the end
        ASSERT_FALSE(src.NextSample(s));
        EXPECT_EQ(ShownNumber(src, s), 0);
    }
}

// RGB24 pictures hold the bytes of the ffmpeg program's own conversion of
// the same pictures to bgr24 (the scaler's defaults on both sides), whether
// the decoder converts a picture in bands of rows (a short band last, a
// height of whole bands) or in one call (a picture no higher than a band).
TEST(SampleSource, RgbPicturesAreTheFfmpegProgramsConversion) {
    struct Size {
        int width, height;
    };
    // Of these widths only 322 gives padded rows; 96 and 64 pixels take 288 and 192 bytes, both
    // multiples of four.
    for (const Size size : {Size{322, 180}, Size{96, 64}, Size{64, 16}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        TestFolder dir;
        mediatest::ClipSpec spec;
        spec.container = "mp4";
        spec.videoCodec = "libx264";
        spec.width = size.width;
        spec.height = size.height;
        spec.frames = 3;
        const std::string path = dir.Path() + "/clip.mp4", raw = dir.Path() + "/clip.bgr";
        std::string why;
        ASSERT_TRUE(mediatest::WriteClip(path, spec, &why)) << why;
        // The rawvideo output holds the three pictures back to back, rows from the top down and
        // without padding, which is what the offsets below count on.
        const std::string convert =
            "ffmpeg -v error -nostdin -y -i '" + path + "' -frames:v 3 -f rawvideo -pix_fmt bgr24 '" + raw + "'";
        // Skipping leaves the whole test, so the sizes still to come are not tried either.
        if (std::system(convert.c_str()) != 0) GTEST_SKIP() << "the ffmpeg program cannot convert here";
        std::ifstream in(raw, std::ios::binary);
        const std::vector<uint8_t> expected{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const size_t rowBytes = size_t(size.width) * 3, pictureBytes = rowBytes * size_t(size.height);
        // Fatal, since the row pointers below would run past a shorter file.
        ASSERT_EQ(expected.size(), 3 * pictureBytes);

        SampleSource src;
        ASSERT_FALSE(src.Open(path, StreamKind::Video, SampleSubtype::Rgb24));
        const size_t stride = src.Format().sampleSize / size_t(size.height);
        for (int n = 0; n < 3; ++n) {
            MediaSample s;
            ASSERT_FALSE(src.NextSample(s));
            // Wrong rows are counted, so a bad picture gives one message, not one per row.
            int wrongRows = 0;
            for (int y = 0; y < size.height; ++y) {  // bottom-up rows against top-down ones
                const uint8_t* got = s.data + size_t(size.height - 1 - y) * stride;
                const uint8_t* want = expected.data() + size_t(n) * pictureBytes + size_t(y) * rowBytes;
                // Compares the pixels only. The padding at the end of a stored row has no
                // counterpart in the raw file.
                if (!std::equal(got, got + rowBytes, want)) ++wrongRows;
            }
            EXPECT_EQ(wrongRows, 0) << "picture " << n;
        }
    }
}

TEST(SampleSource, InterlacedPicturesSayWhichFieldComesFirst) {
    TestFolder dir;
    mediatest::ClipSpec spec;
    spec.container = "vob";
    spec.videoCodec = "mpeg2video";
    spec.width = 720;
    spec.height = 480;
    spec.rate = {30000, 1001};
    spec.frames = 4;
    // Pixels are wider than high here: 720 * 32 to 480 * 27 is 23040 to 12960, which reduces to
    // 16:9.
    spec.sampleAspect = {32, 27};
    spec.interlaced = true;
    const std::string path = dir.Path() + "/ntsc.mpg";
    ASSERT_TRUE(mediatest::WriteClip(path, spec));
    SampleSource src;
    ASSERT_FALSE(src.Open(path, StreamKind::Video, SampleSubtype::Yuy2));
    EXPECT_EQ(src.Format().interlaceFlags, 0x5);
    EXPECT_EQ(src.Format().aspectX, 16);
    EXPECT_EQ(src.Format().aspectY, 9);
    // 10,000,000 * 1001 / 30000 is 333666.67, rounded to the nearest unit.
    EXPECT_EQ(src.Format().avgTimePerFrame, 333667);
}

TEST(SampleSource, SoundAsPcmWithSampleExactTimes) {
    TestFolder dir;
    mediatest::ClipSpec spec;
    spec.container = "wav";
    spec.audioCodec = "pcm_s16le";
    spec.sampleRate = 48000;
    spec.channels = 2;
    spec.samples = 48000;
    const std::string path = dir.Path() + "/sound.wav";
    ASSERT_TRUE(mediatest::WriteClip(path, spec));
    SampleSource src;
    ASSERT_FALSE(src.Open(path, StreamKind::Audio, SampleSubtype::Pcm16));
    const WaveFormat& w = src.Format().wave;
    EXPECT_EQ(w.formatTag, kWaveFormatPcm);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.samplesPerSec, 48000u);
    // Two channels of two bytes each make a step of four bytes from one sample time to the next.
    EXPECT_EQ(w.blockAlign, 4);
    EXPECT_FALSE(src.IsFormatSupported(TimeFormat::Frame));
    // The refusal must leave the time format as it was: the duration read next is still one second
    // in units of 100 nanoseconds.
    EXPECT_EQ(src.SetTimeFormat(TimeFormat::Frame).code, MediaErrc::InvalidArgument);
    EXPECT_EQ(src.Duration(), 10'000'000);

    ASSERT_FALSE(src.Seek(5'000'000));  // half a second: sample 24000
    // `next` is the sample's number in the whole file and keeps the seek offset; expectStart
    // counts from the seek, as the sample times do.
    int64_t next = 24000, expectStart = 0, total = 0;
    MediaSample s;
    // An error in the middle ends this loop just as the end of the sound does; the total after it
    // tells the two apart.
    while (!src.NextSample(s)) {
        const auto* v = reinterpret_cast<const int16_t*>(s.data);
        const int64_t frames = int64_t(s.size / 4);
        ASSERT_GT(frames, 0);
        // Only the left channel is compared. The check is fatal, so the first wrong sample ends
        // the test and gives its number.
        for (int64_t i = 0; i < frames; ++i) ASSERT_EQ(v[i * 2], mediatest::SampleValue(next + i)) << next + i;
        EXPECT_EQ(s.start, expectStart);
        // The end comes from all samples since the seek, not from adding up rounded lengths. After
        // three blocks of 1024 samples it is 640000, while three times 213333 would give 639999.
        EXPECT_EQ(s.end, (next + frames - 24000) * 10'000'000 / 48000);
        expectStart = s.end;
        next += frames;
        total += frames;
    }
    EXPECT_EQ(total, 24000);
}

TEST(SampleSource, WrongSubtypesAndMissingStreamsAreRefused) {
    TestFolder dir;
    mediatest::ClipSpec spec;
    spec.container = "wav";
    spec.audioCodec = "pcm_s16le";
    const std::string path = dir.Path() + "/sound.wav";
    ASSERT_TRUE(mediatest::WriteClip(path, spec));
    SampleSource src;
    EXPECT_EQ(src.Open(path, StreamKind::Audio, SampleSubtype::Rgb24).code, MediaErrc::InvalidArgument);
    // The file has no video stream either, yet the wrong pairing of kind and subtype is what gets
    // reported; the next line, with a matching pair, reaches NoStream.
    EXPECT_EQ(src.Open(path, StreamKind::Video, SampleSubtype::Pcm16).code, MediaErrc::InvalidArgument);
    EXPECT_EQ(src.Open(path, StreamKind::Video, SampleSubtype::Rgb24).code, MediaErrc::NoStream);
    MediaSample s;
    // After failed opens the source has nothing to read: reading and seeking are refused with an
    // error, and the duration is 0.
    EXPECT_EQ(src.NextSample(s).code, MediaErrc::InvalidArgument);
    EXPECT_EQ(src.Seek(0).code, MediaErrc::InvalidArgument);
    EXPECT_EQ(src.Duration(), 0);
}

}  // namespace
