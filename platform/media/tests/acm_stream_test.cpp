// Converting the sound of WAV files in memory, buffer by buffer, to PCM:
// the same samples as the file decoder gives, whatever the buffer sizes.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/fs/tests/test_folder.h"
#include "platform/media/acm_stream.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/tests/clip_writer.h"

namespace {

using namespace plat::media;

struct WavParts {
    std::vector<uint8_t> fmt, data;
};

// The "fmt " and "data" chunks of a plain RIFF WAVE file.
WavParts SplitWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
    WavParts parts;
    size_t at = 12;
    while (at + 8 <= b.size()) {
        const uint32_t size = b[at + 4] | b[at + 5] << 8 | b[at + 6] << 16 | uint32_t(b[at + 7]) << 24;
        const std::string id(b.begin() + at, b.begin() + at + 4);
        const size_t end = std::min<size_t>(b.size(), at + 8 + size);
        if (id == "fmt ") parts.fmt.assign(b.begin() + at + 8, b.begin() + end);
        if (id == "data") parts.data.assign(b.begin() + at + 8, b.begin() + end);
        at = end + (size & 1);
    }
    return parts;
}

std::vector<int16_t> ConvertAll(AcmStream& s, const std::vector<uint8_t>& data, size_t chunk, size_t room) {
    std::vector<int16_t> out;
    std::vector<uint8_t> buf(room);
    size_t at = 0, limit = 0;
    for (int guard = 0; guard < 1'000'000; ++guard) {
        // Like a reader: what was not used is offered again with the next bytes.
        limit = std::min(limit + chunk, data.size());
        const size_t n = limit - at;
        const bool end = limit == data.size();
        size_t used = 0, produced = 0;
        EXPECT_FALSE(s.Convert(data.data() + at, n, buf.data(), buf.size(), end, used, produced));
        EXPECT_EQ(produced % 2, 0u);
        out.insert(out.end(), reinterpret_cast<int16_t*>(buf.data()),
                   reinterpret_cast<int16_t*>(buf.data() + produced));
        at += used;
        if (end && at == data.size() && produced == 0) break;
    }
    return out;
}

TEST(AcmStream, WavFormatsConvertToTheSamplesTheDecoderGives) {
    TestFolder dir;
    struct Case {
        const char* codec;
        uint16_t tag;
        int rate;
        int channels;
    } cases[] = {
        {"pcm_s16le", kWaveFormatPcm, 44100, 2},       {"pcm_u8", kWaveFormatPcm, 22050, 1},
        {"adpcm_ms", kWaveFormatMsAdpcm, 22050, 2},    {"adpcm_ima_wav", kWaveFormatImaAdpcm, 44100, 1},
        {"libgsm_ms", kWaveFormatGsm610, 8000, 1},     {"pcm_alaw", kWaveFormatALaw, 8000, 1},
        {"pcm_mulaw", kWaveFormatMuLaw, 11025, 2},     {"libmp3lame", kWaveFormatMpegLayer3, 44100, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codec);
        mediatest::ClipSpec spec;
        spec.container = "wav";
        spec.audioCodec = c.codec;
        spec.sampleRate = c.rate;
        spec.channels = c.channels;
        spec.samples = c.rate;  // one second
        const std::string path = dir.Path() + "/" + c.codec + ".wav";
        std::string why;
        ASSERT_TRUE(mediatest::WriteClip(path, spec, &why)) << why;
        const WavParts parts = SplitWav(path);
        WaveFormat src;
        ASSERT_TRUE(ParseWaveFormat(parts.fmt.data(), parts.fmt.size(), src));
        EXPECT_EQ(src.formatTag, c.tag);
        EXPECT_STRNE(WaveFormatTagName(src.formatTag), "Unknown");

        WaveFormat dst;
        dst.channels = src.channels;
        dst.samplesPerSec = src.samplesPerSec;
        dst.bitsPerSample = 16;
        dst.blockAlign = 2 * dst.channels;
        AcmStream s;
        MediaError e = s.Open(src, dst);
        ASSERT_FALSE(e) << e.text;
        EXPECT_GE(s.OutputSizeFor(parts.data.size()), size_t(c.rate) * 2 * c.channels);
        const std::vector<int16_t> big = ConvertAll(s, parts.data, 3001, 1 << 20);
        AcmStream t;
        ASSERT_FALSE(t.Open(src, dst));
        // Output that does not fit waits for the next call.
        const std::vector<int16_t> small = ConvertAll(t, parts.data, 517, 100);
        EXPECT_EQ(big, small);

        AudioDecoder d;
        AudioOptions o;
        o.layout = SampleLayout::Int16;
        ASSERT_FALSE(d.Open(path, o));
        std::vector<int16_t> ref(size_t(c.rate) * 2 * c.channels);
        int got = 0;
        ASSERT_FALSE(d.Read(ref.data(), c.rate * 2, got));
        ref.resize(size_t(got) * c.channels);
        EXPECT_NEAR(double(big.size()), double(ref.size()), 2304.0 * c.channels);
        const size_t common = std::min(big.size(), ref.size());
        EXPECT_TRUE(std::equal(big.begin(), big.begin() + common, ref.begin()));
    }
}

TEST(AcmStream, ResamplesToTheDestinationShape) {
    WaveFormat src{kWaveFormatPcm, 1, 8000, 16000, 2, 16, {}};
    WaveFormat dst{kWaveFormatPcm, 2, 16000, 64000, 4, 16, {}};
    std::vector<uint8_t> data(16000);  // one second of mono silence with a step
    for (size_t i = 8000; i < data.size(); i += 2) data[i + 1] = 0x20;
    AcmStream s;
    ASSERT_FALSE(s.Open(src, dst));
    const std::vector<int16_t> out = ConvertAll(s, data, 1000, 4096);
    EXPECT_NEAR(double(out.size()), 32000.0, 64.0);
    ASSERT_GT(out.size(), 20000u);
    EXPECT_EQ(out[1000], out[1001]);  // both channels
    EXPECT_EQ(out[20000], out[20001]);
    EXPECT_NE(out[20000], 0);
}

TEST(AcmStream, UnsupportedAndBadFormatsAreRefused) {
    const WaveFormat pcm{kWaveFormatPcm, 2, 44100, 176400, 4, 16, {}};
    WaveFormat ms = pcm;
    ms.formatTag = kWaveFormatMsAdpcm;
    AcmStream s;
    EXPECT_EQ(s.Open(pcm, ms).code, MediaErrc::NotAvailable);  // no encoding
    WaveFormat unknown = pcm;
    unknown.formatTag = 0x1234;
    EXPECT_EQ(s.Open(unknown, pcm).code, MediaErrc::NoDecoder);
    WaveFormat noBlock = ms;
    noBlock.blockAlign = 0;
    EXPECT_EQ(s.Open(noBlock, pcm).code, MediaErrc::InvalidArgument);
    WaveFormat noRate = pcm;
    noRate.samplesPerSec = 0;
    EXPECT_EQ(s.Open(noRate, pcm).code, MediaErrc::InvalidArgument);
    WaveFormat float32 = pcm;
    float32.bitsPerSample = 32;
    EXPECT_EQ(s.Open(pcm, float32).code, MediaErrc::InvalidArgument);
    size_t used = 1, produced = 1;
    uint8_t b[4] = {};
    EXPECT_EQ(s.Convert(b, 4, b, 4, true, used, produced).code, MediaErrc::InvalidArgument);
    EXPECT_EQ(used + produced, 0u);

    const uint8_t tooLong[20] = {2, 0, 1, 0, 0x40, 0x1f, 0, 0, 0, 0, 0, 0, 0, 1, 4, 0, 0x20, 0};
    WaveFormat f;
    EXPECT_FALSE(ParseWaveFormat(tooLong, sizeof tooLong, f));  // cbSize 32 past the chunk
    EXPECT_FALSE(ParseWaveFormat(tooLong, 15, f));
    EXPECT_TRUE(ParseWaveFormat(tooLong, 16, f));
    EXPECT_EQ(f.samplesPerSec, 8000u);
}

}  // namespace
