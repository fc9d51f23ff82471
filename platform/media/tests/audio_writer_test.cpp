// Writing sound with our encoder layer and reading it back with our decoder:
// lossless formats give every sample back, lossy ones the same tone; refused
// settings and unwritable places give their error and leave no file.

#include <gtest/gtest.h>

#include <strings.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/fs/tests/test_folder.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/audio_writer.h"
#include "platform/media/media_probe.h"

namespace {

using namespace plat::media;

// A sawtooth from -30000 to 29999, which fits 16 bits. Frame 0 gives -30000 and -29000 on two
// channels; channel 0 reaches 29997 at frame 8571 and wraps to -29996 at 8572. The step of 7
// exposes lost or repeated frames, the offset of 1000 swapped channels. As 7 and 60000 share no
// factor, a channel repeats only after 60000 frames.
int16_t RampValue(int64_t n, int ch) { return static_cast<int16_t>((n * 7 + ch * 1000) % 60000 - 30000); }

// Writes `total` stereo frames of the ramp in uneven pieces.
MediaError WriteRamp(const std::string& path, const AudioWriteOptions& o, int64_t total) {
    // The buffer holds 16-bit samples, `o.channels` wide, so the caller must set `o.input` to
    // Int16 and leave the input channel count matching the output. An error return drops the
    // writer without Finish.
    AudioWriter w;
    if (MediaError e = w.Open(path, o)) return e;
    std::vector<int16_t> buf;
    for (int64_t n = 0; n < total;) {
        // Sizes run from 777 to 1776 and start 777, 1554, 1108, so writes fall out of step with
        // any fixed encoder block. The min cuts the last piece to what is left.
        const int piece = static_cast<int>(std::min<int64_t>(total - n, 777 + n % 1000));
        buf.resize(size_t(piece) * o.channels);
        for (int i = 0; i < piece; ++i)
            for (int ch = 0; ch < o.channels; ++ch) buf[size_t(i) * o.channels + ch] = RampValue(n + i, ch);
        if (MediaError e = w.Write(buf.data(), piece)) return e;
        n += piece;
    }
    return w.Finish();
}

// The defaults let a case name only its file, container and codec. Input layout and bit rate are
// not part of it; tests that need them set them on the result of Options().
struct AudioWriteCase {
    const char* name;
    const char* container;
    const char* codec;
    int rate = 44100;
    int channels = 2;

    AudioWriteOptions Options() const {
        AudioWriteOptions o;
        o.container = container;
        o.codec = codec;
        o.sampleRate = rate;
        o.channels = channels;
        return o;
    }
};

TEST(AudioWrite, LosslessFormatsGiveEverySampleBack) {
    TestFolder dir;
    using Case = AudioWriteCase;
    // The mono case gives an empty container, so the writer has to settle on one without being
    // told.
    for (const Case& c : {Case{"pcm.wav", "wav", "pcm_s16le", 48000, 2}, Case{"mono.wav", "", "pcm_s16le", 22050, 1},
                          Case{"sound.flac", "flac", "flac", 44100, 2}, Case{"pcm.mkv", "matroska", "pcm_s16le", 32000, 2}}) {
        SCOPED_TRACE(c.name);
        // A codec this FFmpeg build cannot encode is passed over, not failed.
        if (!HasEncoder(c.codec)) continue;
        const std::string path = dir.Path() + "/" + c.name;
        AudioWriteOptions o = c.Options();
        o.input = SampleLayout::Int16;
        const int64_t total = 30011;
        ASSERT_FALSE(WriteRamp(path, o, total));
        // Sound is written under a ".part" name until Finish; afterwards that name must be gone.
        EXPECT_FALSE(std::filesystem::exists(path + ".part"));

        AudioDecoder d;
        AudioOptions ao;
        // Staying in 16-bit on both sides keeps float rounding out of the exact comparison.
        ao.layout = SampleLayout::Int16;
        ASSERT_FALSE(d.Open(path, ao));
        EXPECT_EQ(d.SampleRate(), c.rate);
        // Asserted, not just expected, because the buffer size and the indexing below depend on
        // it.
        ASSERT_EQ(d.Channels(), c.channels);
        std::vector<int16_t> buf(size_t(4000) * c.channels);
        int64_t n = 0;
        int got = 0;
        while (!d.Read(buf.data(), 4000, got)) {
            for (int i = 0; i < got; ++i)
                for (int ch = 0; ch < c.channels; ++ch)
                    ASSERT_EQ(buf[size_t(i) * c.channels + ch], RampValue(n + i, ch)) << n + i;
            n += got;
        }
        EXPECT_EQ(n, total);
    }
}

TEST(AudioWrite, LossyFormatsKeepTheToneAndLength) {
    TestFolder dir;
    using Case = AudioWriteCase;
    for (const Case& c : {Case{"tone.mp3", "mp3", "libmp3lame"}, Case{"tone.m4a", "ipod", "aac"},
                          Case{"tone.ogg", "ogg", "libvorbis"}}) {
        SCOPED_TRACE(c.name);
        if (!HasEncoder(c.codec)) continue;
        const std::string path = dir.Path() + "/" + c.name;
        AudioWriteOptions o = c.Options();
        o.bitRate = 128000;
        const int total = 44100;
        std::vector<float> tone(size_t(total) * 2);
        // Both channels carry the same 440 Hz sine with a peak of 0.5.
        for (int i = 0; i < total; ++i)
            tone[size_t(i) * 2] = tone[size_t(i) * 2 + 1] = 0.5f * std::sin(2 * M_PI * 440.0 * i / 44100.0);
        {
            AudioWriter w;
            ASSERT_FALSE(w.Open(path, o));
            ASSERT_FALSE(w.Write(tone.data(), 1000));
            // The pointer moves by floats and the count is in frames: 1000 stereo frames already
            // written are 2000 floats.
            ASSERT_FALSE(w.Write(tone.data() + 2000, total - 1000));
            ASSERT_FALSE(w.Finish());
        }
        AudioDecoder d;
        ASSERT_FALSE(d.Open(path));
        EXPECT_EQ(d.SampleRate(), 44100);
        std::vector<float> buf(size_t(4096) * d.Channels());
        int64_t n = 0;
        double energy = 0;
        int got = 0;
        while (!d.Read(buf.data(), 4096, got)) {
            // Sums squares over all channels, which is why the mean below divides by frames times
            // channels. A sine with a peak of 0.5 has an RMS of about 0.354.
            for (int i = 0; i < got * d.Channels(); ++i) energy += double(buf[i]) * buf[i];
            n += got;
        }
        // Encoder delay and padding may add a few frames; the tone's level stays.
        EXPECT_NEAR(double(n), double(total), 0.05 * total);
        EXPECT_NEAR(std::sqrt(energy / (double(n) * d.Channels())), 0.5 / std::sqrt(2.0), 0.05);
    }
}

TEST(AudioWrite, ConvertsTheCallersRateAndChannelsAndWritesTags) {
    TestFolder dir;
    const std::string path = dir.Path() + "/converted.flac";
    AudioWriteOptions o;
    o.codec = "flac";
    o.sampleRate = 48000;
    o.channels = 2;
    // inputRate and inputChannels describe the buffers passed to Write, while sampleRate and
    // channels describe the file, so this run must both resample and spread mono to stereo.
    o.inputRate = 22050;
    o.inputChannels = 1;
    o.tags = {{"title", "Harbour at dusk"}, {"artist", "Tovek"}};
    const int total = 22050 * 3 / 2;
    std::vector<float> tone(total);
    for (int i = 0; i < total; ++i) tone[i] = 0.5f * float(std::sin(2 * M_PI * 1000.0 * i / 22050.0));
    {
        AudioWriter w;
        ASSERT_FALSE(w.Open(path, o));
        // The input is mono, so a frame index is also a float index. The 33075 frames go in as 33
        // pieces of 1001 and a last one of 42.
        for (int at = 0; at < total; at += 1001) ASSERT_FALSE(w.Write(&tone[at], std::min(1001, total - at)));
        ASSERT_FALSE(w.Finish());
    }
    MediaInfo info;
    ASSERT_FALSE(Probe(path, info));
    // Key case is ignored because a container may store tag names in another case. A missing tag
    // gives an empty string, which fails the comparisons below.
    auto tag = [&](const char* key) {
        for (const auto& [k, v] : info.tags)
            if (strcasecmp(k.c_str(), key) == 0) return v;
        return std::string();
    };
    EXPECT_EQ(tag("title"), "Harbour at dusk");
    EXPECT_EQ(tag("artist"), "Tovek");

    AudioDecoder d;
    ASSERT_FALSE(d.Open(path));
    ASSERT_EQ(d.SampleRate(), 48000);
    ASSERT_EQ(d.Channels(), 2);
    std::vector<float> buf(4096 * 2);
    int64_t n = 0, crossings = 0;
    double energy = 0;
    float last = 0;
    int got = 0;
    while (!d.Read(buf.data(), 4096, got)) {
        for (int i = 0; i < got; ++i) {
            const float l = buf[size_t(i) * 2], r = buf[size_t(i) * 2 + 1];
            // Exact equality is fair here: both channels come from one mono source and FLAC is
            // lossless.
            ASSERT_EQ(l, r) << n + i;
            energy += double(l) * l;
            // A sine changes sign twice per cycle, so 1.5 seconds at 1000 Hz give about 3000
            // crossings. `last` outlives each read, so a crossing between two buffers is counted
            // too.
            if ((l >= 0) != (last >= 0)) ++crossings;
            last = l;
        }
        n += got;
    }
    // The same second and a half at the new rate, the same 1 kHz tone, one
    // channel spread to both (at most 3 dB down).
    EXPECT_NEAR(double(n), 72000.0, 64.0);
    EXPECT_NEAR(double(crossings), 3000.0, 10.0);
    // Only the left channel was summed, so this divides by frames alone. The limits below come to
    // about 0.244 and 0.361: the lower allows for a 3 dB drop (a factor of 0.707) with a little
    // room.
    const double rms = std::sqrt(energy / double(n));
    EXPECT_GT(rms, 0.5 / std::sqrt(2.0) * 0.69);
    EXPECT_LT(rms, 0.5 / std::sqrt(2.0) * 1.02);

    // The unary plus turns each lambda into a plain function pointer; without it the two would
    // have different types and the braced list could not be deduced. Each change is applied to a
    // fresh copy of the good options, so one setting at a time is wrong.
    for (auto change : {+[](AudioWriteOptions& x) { x.inputRate = -1; }, +[](AudioWriteOptions& x) { x.inputChannels = 9; }}) {
        AudioWriteOptions bad = o;
        change(bad);
        AudioWriter w;
        EXPECT_EQ(w.Open(dir.Path() + "/bad.flac", bad).code, MediaErrc::InvalidArgument);
    }
}

TEST(AudioWrite, RefusedSettingsAndUnwritablePlacesLeaveNoFile) {
    TestFolder dir;
    const std::string path = dir.Path() + "/out.wav";
    struct Case {
        AudioWriteCase set;  // name: what is wrong
        int64_t bitRate;
        MediaErrc code;
    };
    const Case cases[] = {
        {{"unknown encoder", "wav", "no_such_codec", 44100, 2}, 0, MediaErrc::NoEncoder},
        {{"video encoder", "wav", "mjpeg", 44100, 2}, 0, MediaErrc::NoEncoder},
        {{"unknown container", "no_such_muxer", "pcm_s16le", 44100, 2}, 0, MediaErrc::InvalidArgument},
        {{"container cannot hold codec", "flac", "pcm_s16le", 44100, 2}, 0, MediaErrc::InvalidArgument},
        {{"zero rate", "wav", "pcm_s16le", 0, 2}, 0, MediaErrc::InvalidArgument},
        {{"zero channels", "wav", "pcm_s16le", 44100, 0}, 0, MediaErrc::InvalidArgument},
        {{"too many channels", "wav", "pcm_s16le", 44100, 9}, 0, MediaErrc::InvalidArgument},
        {{"negative bit rate", "wav", "pcm_s16le", 44100, 2}, -1, MediaErrc::InvalidArgument},
        {{"rate the encoder lacks", "mp3", "libmp3lame", 12345, 2}, 0, MediaErrc::InvalidArgument},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set.name);
        // Cases that expect NoEncoder must run even when the lookup fails, since that is their
        // point. The others need a real encoder, or the missing codec would hide the setting under
        // test.
        if (c.code != MediaErrc::NoEncoder && !HasEncoder(c.set.codec)) continue;
        AudioWriter w;
        AudioWriteOptions o = c.set.Options();
        o.bitRate = c.bitRate;
        const MediaError e = w.Open(path, o);
        EXPECT_EQ(e.code, c.code) << e.text;
        EXPECT_FALSE(e.text.empty());
        // A writer whose Open failed must refuse Write as well, even for zero frames.
        EXPECT_FALSE(w.Write(nullptr, 0).code == MediaErrc::Ok);
        EXPECT_FALSE(std::filesystem::exists(path));
        EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    }

    AudioWriteOptions o;
    o.codec = "pcm_s16le";
    // A folder that does not exist, and a name that looks like a protocol.
    for (const std::string& bad : {dir.Path() + "/missing/out.wav", std::string("http://localhost/out.wav")}) {
        AudioWriter w;
        const MediaError e = w.Open(bad, o);
        EXPECT_EQ(e.code, MediaErrc::CannotWrite) << e.text;
        // The message has to contain the path as the caller gave it.
        EXPECT_NE(e.text.find(bad), std::string::npos);
    }

    // Dropped before Finish: neither the file nor its partial copy stays.
    {
        AudioWriter w;
        ASSERT_FALSE(w.Open(path, o));
        std::vector<float> silence(2000);
        ASSERT_FALSE(w.Write(silence.data(), 1000));
        // Shows that the partial file really exists during writing, which gives the checks for its
        // absence their meaning. The writer is destroyed at the end of this block, before those
        // checks run.
        EXPECT_TRUE(std::filesystem::exists(path + ".part"));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
    // Catches leftovers under any other name, from the refused settings above as well as from the
    // dropped writer.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

}  // namespace
