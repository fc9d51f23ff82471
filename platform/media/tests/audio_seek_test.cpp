// Seeks in every container the generic audio decoder serves: after
// SeekToSample(n) the samples read must be those a fresh open gives from
// sample n on, to the same end, wherever n lies (the start, the first packet,
// the middle, the last packet or page, the last sample) and after the stream
// was read to its end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "platform/fs/tests/test_folder.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/tests/clip_writer.h"

namespace audio_seek_test {

using namespace plat::media;

namespace {

struct Format {
    const char* name;
    const char* mux;
    const char* codec;
    int rate;
    bool lossless;  // the written ramp comes back exactly
    // The largest difference allowed from a fresh open's samples: 0, but
    // Opus's decoder carries state across packets that a pre-roll brings
    // close to, not bit-for-bit back to, what the sequential decode had.
    double tolerance;
    // The container says where the sound starts and ends (the encoder's
    // delay and last block's padding): a file of many pages or frames comes
    // back at its written length. (FFmpeg cannot trim an Ogg file of a
    // single page, and ignores an M4A file's end.)
    bool keepsLength;
};

// Every sample of the file from a fresh open, in order.
std::vector<float> DecodeAll(const std::string& path, int& channels, MediaError& error) {
    AudioDecoder d;
    std::vector<float> all;
    error = d.Open(path);
    if (error) return all;
    channels = d.Channels();
    std::vector<float> buf(size_t(4096) * channels);
    int got = 0;
    while (!(error = d.Read(buf.data(), 4096, got))) all.insert(all.end(), buf.begin(), buf.begin() + size_t(got) * channels);
    if (error.code == MediaErrc::OutOfRange) error = {};
    return all;
}

// Reads from the decoder's position to the end.
std::vector<float> ReadRest(AudioDecoder& d, MediaError& error) {
    std::vector<float> rest;
    std::vector<float> buf(size_t(3000) * d.Channels());
    int got = 0;
    while (!(error = d.Read(buf.data(), 3000, got))) rest.insert(rest.end(), buf.begin(), buf.begin() + size_t(got) * d.Channels());
    if (error.code == MediaErrc::OutOfRange) error = {};
    return rest;
}

// The largest difference between `got` and `want` read from sample
// `shift` on (both interleaved, `channels` wide), over their common frames.
double MaxDifference(const std::vector<float>& got, const std::vector<float>& want, int64_t shift, int channels) {
    double worst = 0;
    const int64_t frames = std::min<int64_t>(int64_t(got.size()) / channels, int64_t(want.size()) / channels - shift);
    for (int64_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            worst = std::max(worst, std::fabs(double(got[i * channels + c]) - want[(i + shift) * channels + c]));
        }
    }
    return worst;
}

}  // namespace

TEST(AudioSeek, EveryContainerLandsOnTheSampleAFreshOpenGives) {
    TestFolder dir;
    const Format formats[] = {
        {"pcm.wav", "wav", "pcm_s16le", 44100, true, 0, true},
        {"flac.flac", "flac", "flac", 44100, true, 0, true},
        {"mp3.mp3", "mp3", "libmp3lame", 44100, false, 0, true},
        {"aac.m4a", "ipod", "aac", 44100, false, 0, false},
        {"opus.ogg", "ogg", "libopus", 48000, false, 1e-6, true},
        {"vorbis.ogg", "ogg", "libvorbis", 44100, false, 0, true},
        {"flac.oga", "ogg", "flac", 44100, true, 0, true},
        // Matroska's times are whole milliseconds, coarser than a sample.
        {"vorbis.webm", "webm", "libvorbis", 44100, false, 0, false},
        {"opus.webm", "webm", "libopus", 48000, false, 5e-4, false},
        {"aac.mkv", "matroska", "aac", 48000, false, 0, false},
        {"mp3.mkv", "matroska", "libmp3lame", 44100, false, 0, false},
    };
    int rows = 0;
    for (const Format& f : formats) {
        if (!avcodec_find_encoder_by_name(f.codec) || !av_guess_format(f.mux, nullptr, nullptr)) {
            std::printf("[ skipped  ] %s: no encoder %s or muxer %s in this FFmpeg\n", f.name, f.codec, f.mux);
            continue;
        }
        for (int channels : {1, 2}) {
            // One of fewer samples than any of these codecs puts in a packet,
            // and one of a few seconds over many packets and pages, whose
            // last Ogg page (a second long for Opus) is nearly whole.
            for (int64_t length : {int64_t(300), int64_t(f.rate) * 3 - 1500}) {
                const std::string name = std::to_string(channels) + "ch_" + std::to_string(length) + "_" + f.name;
                SCOPED_TRACE(name);
                mediatest::ClipSpec s;
                s.container = f.mux;
                s.audioCodec = f.codec;
                s.sampleRate = f.rate;
                s.channels = channels;
                s.samples = length;
                const std::string path = dir.Path() + "/" + name;
                std::string why;
                ASSERT_TRUE(mediatest::WriteClip(path, s, &why)) << why;
                ++rows;

                int ch = 0;
                MediaError e;
                const std::vector<float> all = DecodeAll(path, ch, e);
                ASSERT_FALSE(e) << e.text;
                ASSERT_EQ(ch, channels);
                const int64_t total = int64_t(all.size()) / ch;
                ASSERT_GT(total, 0);
                if (f.keepsLength && length > 1000) {
                    EXPECT_EQ(total, length);
                }
                if (f.lossless) {
                    // The sequential decode itself is the written sound.
                    ASSERT_EQ(total, length);
                    for (int64_t i = 0; i < total; ++i) {
                        ASSERT_EQ(std::lround(all[i * ch] * 32768.0f), mediatest::SampleValue(i)) << i;
                    }
                }

                // Samples inside the first packet, the middle, the last page
                // and packet, the last sample; then the start again, each
                // after the stream was read to its end.
                std::vector<int64_t> targets = {0, 100, total / 2, total - 2500, total - 300, total - 1, 0};
                targets.erase(std::remove_if(targets.begin(), targets.end(),
                                             [&](int64_t n) { return n < 0 || n >= total; }),
                              targets.end());
                AudioDecoder d;
                ASSERT_FALSE(d.Open(path));
                ASSERT_FALSE(ReadRest(d, e).empty());
                for (int64_t n : targets) {
                    SCOPED_TRACE("sample " + std::to_string(n));
                    e = d.SeekToSample(n);
                    if (e) {
                        ADD_FAILURE() << e.text;
                        continue;
                    }
                    EXPECT_EQ(d.Position(), n);
                    const std::vector<float> rest = ReadRest(d, e);
                    EXPECT_FALSE(e) << e.text;
                    // Where the seek truly landed: the nearest place in reach
                    // where the samples match, to tell how far off it was.
                    int64_t landed = n;
                    double diff = MaxDifference(rest, all, n, ch);
                    for (int64_t at = std::max<int64_t>(n - 64, 0); diff > f.tolerance && at <= std::min(n + 64, total - 1); ++at) {
                        const double there = MaxDifference(rest, all, at, ch);
                        if (there < diff) diff = there, landed = at;
                    }
                    EXPECT_EQ(landed, n) << "landed " << landed - n << " samples off";
                    EXPECT_LE(diff, f.tolerance);
                    EXPECT_EQ(int64_t(rest.size()) / ch, total - n) << "length after the seek";
                    // The tolerance is tight enough that one sample off fails
                    // (where the sound is not yet the encoder's closing silence).
                    if (n + 1 <= total / 2) {
                        EXPECT_GT(MaxDifference(rest, all, n + 1, ch), f.tolerance);
                    }
                }
            }
        }
    }
    EXPECT_GT(rows, 0);
}

}  // namespace audio_seek_test
