// Converting the sound of WAV files in memory, buffer by buffer, to PCM:
// the same samples as the file decoder gives, whatever the buffer sizes; and
// PCM to the compressed WAV formats, read back by both.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/fs/tests/test_folder.h"
#include "platform/media/acm_stream.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/media_probe.h"
#include "platform/media/tests/clip_writer.h"
#include "platform/base/tests/file_bytes.h"

namespace {

using namespace plat::media;

// The bodies of the two chunks, without their 8-byte headers.
struct WavParts {
    std::vector<uint8_t> fmt, data;
};

// The "fmt " and "data" chunks of a plain RIFF WAVE file.
WavParts SplitWav(const std::string& path) {
    std::vector<uint8_t> b = test_files::ReadFileBytes<std::vector<uint8_t>>(path);
    WavParts parts;
    // The first chunk follows the 12 bytes of "RIFF", the file size and "WAVE".
    size_t at = 12;
    while (at + 8 <= b.size()) {
        // The top byte is widened to unsigned before the shift, since a value of 0x80 or more
        // would otherwise reach the sign bit of an int.
        const uint32_t size = b[at + 4] | b[at + 5] << 8 | b[at + 6] << 16 | uint32_t(b[at + 7]) << 24;
        const std::string id(b.begin() + at, b.begin() + at + 4);
        // A chunk whose size runs past the file is cut at the file's end, which also keeps the
        // copies below in range.
        const size_t end = std::min<size_t>(b.size(), at + 8 + size);
        if (id == "fmt ") parts.fmt.assign(b.begin() + at + 8, b.begin() + end);
        if (id == "data") parts.data.assign(b.begin() + at + 8, b.begin() + end);
        // Chunks start at even offsets: a body of 5 bytes at offset 20 ends at 25, and the next
        // chunk starts at 26.
        at = end + (size & 1);
    }
    return parts;
}

// Converts `data` as a reader would: each round offers up to `chunk` more bytes along with those
// left unused, and takes at most `room` bytes of output. With 7000 bytes and a chunk of 3001 the
// window ends at 3001, 6002 and then 7000.
std::vector<uint8_t> ConvertBytes(AcmStream& s, const std::vector<uint8_t>& data, size_t chunk, size_t room) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> buf(room);
    size_t at = 0, limit = 0;
    // The bound keeps a converter that makes no progress from hanging the test.
    for (int guard = 0; guard < 1'000'000; ++guard) {
        // Like a reader: what was not used is offered again with the next bytes.
        limit = std::min(limit + chunk, data.size());
        const size_t n = limit - at;
        // Stays true in the rounds after the last byte was offered, when the input may be empty
        // and the call just collects remaining output.
        const bool end = limit == data.size();
        size_t used = 0, produced = 0;
        EXPECT_FALSE(s.Convert(data.data() + at, n, buf.data(), buf.size(), end, used, produced));
        out.insert(out.end(), buf.data(), buf.data() + produced);
        at += used;
        // Using up the input is not enough to stop: with a small `room` the tail takes several
        // more calls, and the first that produces nothing ends it.
        if (end && at == data.size() && produced == 0) break;
    }
    return out;
}

// An odd byte count would mean half a sample was left at the end, as the pieces of output may be
// cut anywhere but their sum may not.
std::vector<int16_t> ConvertAll(AcmStream& s, const std::vector<uint8_t>& data, size_t chunk, size_t room) {
    const std::vector<uint8_t> bytes = ConvertBytes(s, data, chunk, room);
    EXPECT_EQ(bytes.size() % 2, 0u);
    std::vector<int16_t> out(bytes.size() / 2);
    if (!out.empty()) std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

// A WAV file of `fmt` and `data`, with the "fact" chunk compressed formats carry.
void WriteWav(const std::string& path, const WaveFormat& fmt, const std::vector<uint8_t>& data, uint32_t frames) {
    const std::vector<uint8_t> f = WaveFormatBytes(fmt);
    std::vector<uint8_t> b;
    auto le32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    auto chunk = [&](const char* id, const std::vector<uint8_t>& body) {
        b.insert(b.end(), id, id + 4);
        // The size written is that of the body alone; the pad byte after an odd body is not
        // counted in it.
        le32(uint32_t(body.size()));
        b.insert(b.end(), body.begin(), body.end());
        if (body.size() & 1) b.push_back(0);
    };
    b.insert(b.end(), {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'});
    chunk("fmt ", f);
    chunk("fact", {uint8_t(frames), uint8_t(frames >> 8), uint8_t(frames >> 16), uint8_t(frames >> 24)});
    chunk("data", data);
    // The RIFF size leaves out the 8 bytes of its own header and is known only once the chunks are
    // in place, so it is filled in last.
    const uint32_t riff = uint32_t(b.size() - 8);
    std::memcpy(&b[4], &riff, 4);
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the caller opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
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

        // The rate and channels stay those of the source, so no resampling or mixing comes between
        // the two decoders and their samples can be compared exactly.
        WaveFormat dst;
        dst.channels = src.channels;
        dst.samplesPerSec = src.samplesPerSec;
        dst.bitsPerSample = 16;
        dst.blockAlign = 2 * dst.channels;
        AcmStream s;
        MediaError e = s.Open(src, dst);
        ASSERT_FALSE(e) << e.text;
        // One second of 16-bit output is the least the estimate may give: 44100 frames of 2
        // channels make 176400 bytes.
        EXPECT_GE(s.OutputSizeFor(parts.data.size()), size_t(c.rate) * 2 * c.channels);
        // An odd chunk size cuts through samples and coded blocks, while 1 MiB of room holds the
        // whole clip at once.
        const std::vector<int16_t> big = ConvertAll(s, parts.data, 3001, 1 << 20);
        // A second stream, so that nothing held back by the first can reach the comparison. Its
        // 100 bytes of room hold just 25 stereo frames a call.
        AcmStream t;
        ASSERT_FALSE(t.Open(src, dst));
        // Output that does not fit waits for the next call.
        const std::vector<int16_t> small = ConvertAll(t, parts.data, 517, 100);
        EXPECT_EQ(big, small);

        AudioDecoder d;
        AudioOptions o;
        o.layout = SampleLayout::Int16;
        ASSERT_FALSE(d.Open(path, o));
        // Room for two seconds, twice the clip, so a decoder that returns too much shows up in the
        // length check.
        std::vector<int16_t> ref(size_t(c.rate) * 2 * c.channels);
        int got = 0;
        ASSERT_FALSE(d.Read(ref.data(), c.rate * 2, got));
        ref.resize(size_t(got) * c.channels);
        // The two ways may differ in how much they give at the end, by up to 2304 frames; over the
        // length they share, the samples must be identical.
        EXPECT_NEAR(double(big.size()), double(ref.size()), 2304.0 * c.channels);
        const size_t common = std::min(big.size(), ref.size());
        EXPECT_TRUE(std::equal(big.begin(), big.begin() + common, ref.begin()));
    }
}

// MP3 in WAV goes through FFmpeg's frame parser, which reads past the bytes
// it is handed: pieces held in buffers of exactly their own size (as a
// reader's block buffer may be) convert to the same samples as one buffer
// of the whole, with nothing read beyond a piece (AddressSanitizer).
TEST(AcmStream, Mp3PiecesInBuffersOfTheirOwnSizeConvertAsTheWhole) {
    TestFolder dir;
    mediatest::ClipSpec spec;
    spec.container = "wav";
    spec.audioCodec = "libmp3lame";
    spec.sampleRate = 44100;
    spec.channels = 2;
    spec.samples = 44100;
    const std::string path = dir.Path() + "/mp3.wav";
    std::string why;
    ASSERT_TRUE(mediatest::WriteClip(path, spec, &why)) << why;
    const WavParts parts = SplitWav(path);
    WaveFormat src;
    ASSERT_TRUE(ParseWaveFormat(parts.fmt.data(), parts.fmt.size(), src));
    WaveFormat dst;
    dst.channels = src.channels;
    dst.samplesPerSec = src.samplesPerSec;
    dst.bitsPerSample = 16;
    dst.blockAlign = static_cast<uint16_t>(2 * dst.channels);
    AcmStream whole;
    ASSERT_FALSE(whole.Open(src, dst));
    const std::vector<uint8_t> expected = ConvertBytes(whole, parts.data, parts.data.size(), 1 << 22);
    // One second of 16-bit stereo is 176400 bytes. Without this floor two empty results would
    // compare equal below.
    ASSERT_GT(expected.size(), 100000u);
    for (size_t pieceSize : {size_t{97}, size_t{417}, size_t{1500}}) {
        SCOPED_TRACE(pieceSize);
        AcmStream s;
        ASSERT_FALSE(s.Open(src, dst));
        std::vector<uint8_t> got;
        std::vector<uint8_t> out(1 << 20);
        for (size_t at = 0; at < parts.data.size();) {
            const size_t n = std::min(pieceSize, parts.data.size() - at);
            // The last piece gets a single call, so that call must also bring out what the decoder
            // still holds; nothing asks again afterwards.
            const bool end = at + n == parts.data.size();
            // Allocated anew in each round, so a pointer kept into the previous piece would refer
            // to freed memory and be caught as well.
            const std::vector<uint8_t> piece(parts.data.begin() + static_cast<std::ptrdiff_t>(at),
                                             parts.data.begin() + static_cast<std::ptrdiff_t>(at + n));
            size_t used = 0, produced = 0;
            ASSERT_FALSE(s.Convert(piece.data(), piece.size(), out.data(), out.size(), end, used, produced));
            ASSERT_EQ(used, n);  // the parser takes every byte it is given
            got.insert(got.end(), out.data(), out.data() + produced);
            at += n;
        }
        EXPECT_EQ(got, expected);
    }
}

TEST(AcmStream, ResamplesToTheDestinationShape) {
    WaveFormat src{kWaveFormatPcm, 1, 8000, 16000, 2, 16, {}};
    WaveFormat dst{kWaveFormatPcm, 2, 16000, 64000, 4, 16, {}};
    std::vector<uint8_t> data(16000);  // one second of mono silence with a step
    // Sets the high byte of each sample from byte 8000 on, which is sample 4000 or half a second
    // in, to give a level of 0x2000 = 8192.
    for (size_t i = 8000; i < data.size(); i += 2) data[i + 1] = 0x20;
    AcmStream s;
    ASSERT_FALSE(s.Open(src, dst));
    const std::vector<int16_t> out = ConvertAll(s, data, 1000, 4096);
    // One second at 16000 Hz in two channels is 32000 samples; the resampler may be off by 64, or
    // 32 frames.
    EXPECT_NEAR(double(out.size()), 32000.0, 64.0);
    ASSERT_GT(out.size(), 20000u);
    // Samples 1000 and 1001 are the left and right of frame 500, in the silence. Frame 10000,
    // checked next, lies at 0.625 s, past the step at 0.5 s.
    EXPECT_EQ(out[1000], out[1001]);  // both channels
    EXPECT_EQ(out[20000], out[20001]);
    EXPECT_NE(out[20000], 0);
}

// Encodes a known tone, decodes the result both with AcmStream and with the file decoder, and
// compares the two with each other and with the tone itself.
TEST(AcmStream, PcmEncodesToTheWavFormatsAndBack) {
    TestFolder dir;
    struct Case {
        const char* name;
        uint16_t tag;
        uint16_t channels;
        uint32_t rate;
        uint16_t sourceBits;   // 16 or 24
        uint32_t sourceRate;   // resampled to `rate` when it differs
        uint16_t blockAlign;   // 0: as suggested
        double minSnrDb;       // 0: only the level is compared (a vocoder)
    };
    const Case cases[] = {
        {"ima.wav", kWaveFormatImaAdpcm, 2, 22050, 16, 22050, 0, 30},
        {"ima-512.wav", kWaveFormatImaAdpcm, 1, 22050, 16, 22050, 512, 30},
        {"ima-from-24bit.wav", kWaveFormatImaAdpcm, 2, 22050, 24, 44100, 0, 30},
        {"ms-256.wav", kWaveFormatMsAdpcm, 2, 22050, 16, 22050, 256, 30},
        {"alaw.wav", kWaveFormatALaw, 2, 8000, 16, 8000, 0, 34},
        {"ulaw.wav", kWaveFormatMuLaw, 1, 11025, 16, 11025, 0, 34},
        {"gsm.wav", kWaveFormatGsm610, 1, 8000, 16, 8000, 0, 0},
        {"mp3.wav", kWaveFormatMpegLayer3, 2, 44100, 16, 44100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One second of a 440 Hz tone at half scale, the right channel a quarter turn on.
        const uint16_t bytes = c.sourceBits / 8;
        // Derived from the case: 24-bit stereo at 44100 Hz has 6-byte frames and 264600 bytes a
        // second.
        const WaveFormat pcm{kWaveFormatPcm, c.channels, c.sourceRate, c.sourceRate * c.channels * bytes,
                             uint16_t(c.channels * bytes), c.sourceBits, {}};
        const uint32_t frames = c.sourceRate;
        std::vector<uint8_t> data;
        auto tone = [](double t, int ch) { return 0.5 * std::sin(2 * M_PI * 440.0 * t + ch * M_PI / 2); };
        for (uint32_t i = 0; i < frames; ++i)
            for (int ch = 0; ch < c.channels; ++ch) {
                // Half scale peaks at 16384 in 16 bits and at 4194304 in 24 bits; the loop below
                // stores the value low byte first.
                const int32_t v = int32_t(std::lround(tone(double(i) / c.sourceRate, ch) * (1 << (c.sourceBits - 1))));
                for (int k = 0; k < bytes; ++k) data.push_back(uint8_t(v >> (8 * k)));
            }

        // The coded format is suggested for the destination rate, while the encoder is opened with
        // `pcm` at the source rate. In the 24-bit case it therefore has to go from 44100 to 22050
        // Hz too.
        WaveFormat shape = pcm;
        shape.samplesPerSec = c.rate;
        WaveFormat coded;
        const MediaError se = SuggestWaveFormat(shape, c.tag, coded, c.blockAlign);
        if (se.code == MediaErrc::NotAvailable) continue;  // an FFmpeg built without this encoder
        ASSERT_FALSE(se) << se.text;
        if (c.blockAlign) {
            EXPECT_EQ(coded.blockAlign, c.blockAlign);
        }
        EXPECT_EQ(coded.formatTag, c.tag);
        EXPECT_EQ(coded.channels, c.channels);
        EXPECT_EQ(coded.samplesPerSec, c.rate);
        EXPECT_GT(coded.avgBytesPerSec, 0u);

        AcmStream enc;
        ASSERT_FALSE(enc.Open(pcm, coded));
        // Asked before any conversion, as a caller sizing its buffer would; it has to cover the
        // tail that is flushed at the end as well.
        const size_t bound = enc.OutputSizeFor(data.size());
        const std::vector<uint8_t> packed = ConvertBytes(enc, data, 3001, 777);  // odd pieces both ways
        ASSERT_FALSE(packed.empty());
        EXPECT_LE(packed.size(), bound);
        // The output is collected in pieces of up to 777 bytes that may cut a block, but the total
        // must be whole blocks, the last one included.
        EXPECT_EQ(packed.size() % coded.blockAlign, 0u);

        // Back to PCM through the stream, and through FFmpeg's own WAV reader.
        WaveFormat back{kWaveFormatPcm, c.channels, c.rate, c.rate * c.channels * 2, uint16_t(c.channels * 2), 16, {}};
        AcmStream dec;
        ASSERT_FALSE(dec.Open(coded, back));
        const std::vector<int16_t> out = ConvertAll(dec, packed, 1000, 4096);
        const size_t outFrames = out.size() / c.channels;
        // Up to two frames may be missing from the second.
        EXPECT_GE(outFrames + 2, size_t(c.rate));
        EXPECT_LE(outFrames, size_t(c.rate) + 4096);  // the last block filled up, a coder's delay

        const std::string path = dir.Path() + "/" + c.name;
        // The frame count given is the tone's own length, not the decoded length, which may
        // include filling in the last block.
        WriteWav(path, coded, packed, c.rate);
        AudioDecoder file;
        AudioOptions ao;
        ao.layout = SampleLayout::Int16;
        ASSERT_FALSE(file.Open(path, ao));
        std::vector<int16_t> fromFile(size_t(c.rate + 4096) * c.channels);
        int got = 0;
        ASSERT_FALSE(file.Read(fromFile.data(), int(c.rate + 4096), got));
        EXPECT_GE(size_t(got) + 2, size_t(c.rate));

        double signal = 0, noise = 0;
        const size_t skip = c.sourceRate != c.rate ? 64 : 0;  // the resampler's start
        // When the case resamples, 64 frames are left out at both ends, where the filter has no
        // full run of input.
        for (size_t i = skip; i + skip < size_t(c.rate); ++i)
            for (int ch = 0; ch < c.channels; ++ch) {
                // The decoded sound is 16-bit whatever the source was, so the wanted value is
                // scaled by 32768 in each case.
                const double want = tone(double(i) / c.rate, ch) * 32768.0;
                const double have = out[i * c.channels + ch];
                signal += want * want;
                noise += (have - want) * (have - want);
                // Frames beyond what the file reader returned have nothing to be compared with; up
                // to there both decoders must agree to the sample, also for the formats compared
                // by level alone.
                if (i < size_t(got)) {
                    ASSERT_EQ(fromFile[i * c.channels + ch], out[i * c.channels + ch]) << i;
                }
            }
        if (c.minSnrDb > 0) {
            // A ratio of energies in decibels: 30 dB means the error holds less than a thousandth
            // of the tone's energy.
            EXPECT_GT(10 * std::log10(signal / noise), c.minSnrDb);
        } else {
            // A coder's delay shifts the samples against the tone, so only the root mean square is
            // compared. The tone's is about 11585 (16384 divided by the square root of 2), and
            // half to one and a half times that passes.
            double level = 0;
            for (int16_t v : out) level += double(v) * v;
            EXPECT_NEAR(std::sqrt(level / double(out.size())) / std::sqrt(signal / double(c.rate * c.channels)), 1.0, 0.5);
        }
    }
}

// One stream object goes through the refused opens in turn, and most formats are a good one with a
// single field spoiled, so that the error code points at that field.
TEST(AcmStream, UnsupportedAndBadFormatsAreRefused) {
    const WaveFormat pcm{kWaveFormatPcm, 2, 44100, 176400, 4, 16, {}};
    WaveFormat ms = pcm;
    ms.formatTag = kWaveFormatMsAdpcm;
    AcmStream s;
    WaveFormat unknown = pcm;
    unknown.formatTag = 0x1234;
    EXPECT_EQ(s.Open(pcm, unknown).code, MediaErrc::NotAvailable);  // no such encoder
    WaveFormat suggested;
    EXPECT_EQ(SuggestWaveFormat(pcm, 0x1234, suggested).code, MediaErrc::NotAvailable);
    WaveFormat mp3Blocks = pcm;
    mp3Blocks.formatTag = kWaveFormatMpegLayer3;  // block size 4 copied from PCM
    // Without the encoder the answer would be NotAvailable instead, so the check depends on the
    // FFmpeg build.
    if (HasEncoder("libmp3lame")) {
        EXPECT_EQ(s.Open(pcm, mp3Blocks).code, MediaErrc::InvalidArgument);
    }
    EXPECT_EQ(s.Open(pcm, ms).code, MediaErrc::InvalidArgument);  // a 4-byte ADPCM block holds no sound
    WaveFormat ima = pcm;
    ima.formatTag = kWaveFormatImaAdpcm;
    ima.blockAlign = 1000;  // not a power of two
    EXPECT_EQ(s.Open(pcm, ima).code, MediaErrc::InvalidArgument);
    WaveFormat wrongExtra;
    // Starts from a valid suggestion and flips one bit of its extra bytes, which leaves the block
    // size itself correct.
    ASSERT_FALSE(SuggestWaveFormat(pcm, kWaveFormatImaAdpcm, wrongExtra));
    wrongExtra.extra[0] ^= 1;  // samples per block that the blocks do not hold
    EXPECT_EQ(s.Open(pcm, wrongExtra).code, MediaErrc::InvalidArgument);
    WaveFormat gsmStereo = pcm;
    gsmStereo.formatTag = kWaveFormatGsm610;
    // 65 bytes is the proper block of this format, so the second channel is what has to be
    // refused.
    gsmStereo.blockAlign = 65;
    if (HasEncoder("libgsm_ms")) {
        EXPECT_EQ(s.Open(pcm, gsmStereo).code, MediaErrc::InvalidArgument);
    }
    WaveFormat odd = pcm;
    odd.bitsPerSample = 12;
    // The destination is a valid A-law format here, which leaves the 12-bit source as the reason
    // for the refusal.
    ASSERT_FALSE(SuggestWaveFormat(pcm, kWaveFormatALaw, suggested));
    EXPECT_EQ(s.Open(odd, suggested).code, MediaErrc::InvalidArgument);  // 12-bit source
    EXPECT_EQ(s.Open(suggested, suggested).code, MediaErrc::InvalidArgument);  // compressed to compressed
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
    // No open above succeeded, so there is nothing to convert with. Both counts start at 1 to show
    // that a refused call sets them to 0, and a caller adding them up does not move on.
    size_t used = 1, produced = 1;
    uint8_t b[4] = {};
    EXPECT_EQ(s.Convert(b, 4, b, 4, true, used, produced).code, MediaErrc::InvalidArgument);
    EXPECT_EQ(used + produced, 0u);

    // The header with its length field takes 18 of the 20 bytes, so 2 are left where 32 are
    // announced.
    const uint8_t tooLong[20] = {2, 0, 1, 0, 0x40, 0x1f, 0, 0, 0, 0, 0, 0, 0, 1, 4, 0, 0x20, 0};
    WaveFormat f;
    EXPECT_FALSE(ParseWaveFormat(tooLong, sizeof tooLong, f));  // cbSize 32 past the chunk
    EXPECT_FALSE(ParseWaveFormat(tooLong, 15, f));
    // The first 16 bytes are enough for a format without extra data, and the bad length behind
    // them is then not looked at; 15 bytes cut the last field in half.
    EXPECT_TRUE(ParseWaveFormat(tooLong, 16, f));
    EXPECT_EQ(f.samplesPerSec, 8000u);
}

}  // namespace
