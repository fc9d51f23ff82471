// The program's own audio readers on real files written here: WAV in several
// codings (exact where the coding is), Ogg Vorbis and MP3 (within tolerance of
// what was encoded), and damaged files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "engine/video/readers/audio/acm_reader.h"
#include "engine/video/import_table/audio_reader_choice.h"
#include "engine/video/import_table/file_import_controller.h"
#include "engine/video/readers/audio/mp3_info_frame.h"
#include "engine/video/readers/audio/mp3_reader.h"
#include "engine/video/readers/audio/ogg_import.h"
#include "engine/video/readers/audio/ogg_page_decoder.h"
#include "engine/video/readers/audio/ogg_reader.h"
#include "engine/video/readers/audio/tests/vorbis_test_files.h"
#include "engine/video/readers/reader_wrapper.h"
#include "platform/media/audio_decoder.h"
#include "platform/media/audio_writer.h"
#include "platform/media/video_writer.h"
#include "platform/base/tests/allocation_counter.h"
#include "platform/base/tests/file_bytes.h"

namespace {
namespace fs = std::filesystem;

struct ReaderRelease {
    void operator()(IQZBasicAudioReader* r) const {
        if (r != nullptr) r->Release();
    }
};
using ReaderPtr = std::unique_ptr<IQZBasicAudioReader, ReaderRelease>;

void PutLe(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}

// A WAV file with the given "fmt " body, optional "fact" and the data.
std::string WaveBytes(const std::string& fmt, const std::string& data, int64_t fact = -1) {
    std::string body = "WAVE";
    body += "fmt ";
    PutLe(body, static_cast<uint32_t>(fmt.size()), 4);
    body += fmt;
    if (fact >= 0) {
        body += "fact";
        PutLe(body, 4, 4);
        PutLe(body, static_cast<uint32_t>(fact), 4);
    }
    body += "data";
    PutLe(body, static_cast<uint32_t>(data.size()), 4);
    body += data;
    if (data.size() & 1) body.push_back('\0');
    std::string file = "RIFF";
    PutLe(file, static_cast<uint32_t>(body.size()), 4);
    return file + body;
}

std::string FormatBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t blockAlign,
                       const std::string& extra = {}) {
    std::string f;
    PutLe(f, tag, 2);
    PutLe(f, channels, 2);
    PutLe(f, rate, 4);
    PutLe(f, rate * blockAlign, 4);
    PutLe(f, blockAlign, 2);
    PutLe(f, bits, 2);
    PutLe(f, static_cast<uint32_t>(extra.size()), 2);
    return f + extra;
}

// A sine at `hz` of peak `level` (0..1), interleaved, every channel alike.
std::vector<float> Sine(int frames, int channels, int rate, double hz, double level) {
    std::vector<float> out(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[size_t(i) * channels + c] = static_cast<float>(level * std::sin(2 * M_PI * hz * i / rate));
    return out;
}

class AudioReaders : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vidcraft-readers-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Encodes `seconds` of a 440 Hz sine with one of FFmpeg's encoders.
    std::string Encode(const std::string& name, const std::string& codec, int rate, int channels, int frames) {
        const std::string path = (dir_ / name).string();
        plat::media::AudioWriter writer;
        plat::media::AudioWriteOptions options;
        options.codec = codec;
        options.sampleRate = rate;
        options.channels = channels;
        if (plat::media::MediaError e = writer.Open(path, options)) {
            ADD_FAILURE() << e.text;
            return path;
        }
        const std::vector<float> samples = Sine(frames, channels, rate, 440, 0.5);
        EXPECT_FALSE(writer.Write(samples.data(), frames));
        EXPECT_FALSE(writer.Finish());
        return path;
    }
    static std::vector<int16_t> ReadAt(IQZBasicAudioReader& reader, int64_t position, size_t frames, int channels,
                                       int16_t fill = 0) {
        std::vector<int16_t> out(frames * channels, fill);
        EXPECT_EQ(reader.Read(static_cast<uint32_t>(position), static_cast<uint32_t>(position >> 32), out.data(),
                              static_cast<uint32_t>(out.size() * 2), 0),
                  S_OK);
        return out;
    }
    // The whole file as FFmpeg's own decoder gives it, 16-bit.
    static std::vector<int16_t> DecodeAll(const std::string& path) {
        plat::media::AudioDecoder decoder;
        plat::media::AudioOptions options;
        options.layout = plat::media::SampleLayout::Int16;
        std::vector<int16_t> all;
        if (decoder.Open(path, options)) return all;
        std::vector<int16_t> block(4096 * size_t(decoder.Channels()));
        int got = 0;
        while (!decoder.Read(block.data(), 4096, got) && got > 0)
            all.insert(all.end(), block.begin(), block.begin() + got * decoder.Channels());
        return all;
    }
    static AudioInfoRecord Info(IQZBasicAudioReader& reader) {
        AudioInfoRecord info{};
        info.cbSize = sizeof info;
        EXPECT_EQ(reader.GetInfo(&info, 0), S_OK);
        return info;
    }
    fs::path dir_;
};

}  // namespace

// PCM in every plain sample size, read sample-exact wherever a read starts.
TEST_F(AudioReaders, PcmWaveReadsExactlyAtAnyPosition) {
    struct Case {
        const char* name;
        uint16_t tag, bits, channels;
        int tolerance;  // in 16-bit steps, for sizes that are rounded
    } cases[] = {
        {"s16 stereo", 1, 16, 2, 0}, {"u8 mono", 1, 8, 1, 0}, {"s24 stereo", 1, 24, 2, 1},
        {"float mono", 3, 32, 1, 1}, {"extensible s16", 0xFFFE, 16, 2, 0},
    };
    const int frames = 30000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint16_t align = static_cast<uint16_t>(c.channels * c.bits / 8);
        std::string data;
        std::vector<int16_t> expected;
        for (int i = 0; i < frames; ++i) {
            for (int ch = 0; ch < c.channels; ++ch) {
                const int16_t v = static_cast<int16_t>((i * 37 + ch * 1000) % 65536 - 32768) & (c.bits == 8 ? ~0xFF : ~0);
                expected.push_back(v);
                if (c.bits == 8) PutLe(data, uint32_t((v >> 8) + 128), 1);
                if (c.bits == 16) PutLe(data, uint16_t(v), 2);
                if (c.bits == 24) PutLe(data, uint32_t(int32_t(v) * 256 + 0x55), 3);
                if (c.bits == 32) {
                    const float f = v / 32768.0f;
                    uint32_t u;
                    std::memcpy(&u, &f, 4);
                    PutLe(data, u, 4);
                }
            }
        }
        std::string extra;
        if (c.tag == 0xFFFE) {
            PutLe(extra, c.bits, 2);
            PutLe(extra, 3, 4);
            extra += std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
        }
        const std::string path = Write("pcm.wav", WaveBytes(FormatBody(c.tag, c.channels, 44100, c.bits, align, extra), data));
        ReaderPtr reader(CreateACMReader());
        ASSERT_EQ(reader->Probe(path.c_str()), S_OK);
        ASSERT_EQ(reader->Open(path.c_str(), nullptr, 0, nullptr), S_OK);
        const AudioInfoRecord info = Info(*reader);
        EXPECT_EQ(info.validMask, 0x3Fu);
        EXPECT_EQ(info.readerKind, 3u);
        EXPECT_EQ(info.lengthFrames, frames);
        EXPECT_EQ(info.format.channels, c.channels);
        EXPECT_EQ(info.format.bitsPerSample, 16);
        EXPECT_EQ(info.format.blockAlign, c.channels * 2);
        // Sequential reads, then jumps back and forth.
        for (int64_t at : {int64_t(0), int64_t(1000), int64_t(2000), int64_t(17), int64_t(29000), int64_t(5)}) {
            const std::vector<int16_t> got = ReadAt(*reader, at, 1000, c.channels);
            for (size_t k = 0; k < got.size(); ++k) {
                ASSERT_NEAR(got[k], expected[size_t(at) * c.channels + k], c.tolerance) << "at " << at << " + " << k;
            }
        }
        // Past the end: silence.
        const std::vector<int16_t> tail = ReadAt(*reader, frames - 10, 100, c.channels, 0x1234);
        for (size_t k = 10 * c.channels; k < tail.size(); ++k) ASSERT_EQ(tail[k], 0);
        reader->Close();
    }
}

TEST_F(AudioReaders, WaveInfoAndFileInfo) {
    std::string data(4000, '\0');
    const std::string path = Write("a.wav", WaveBytes(FormatBody(1, 2, 44100, 16, 4), data));
    ReaderPtr reader(CreateACMReader());
    AudioInfoRecord info{};
    EXPECT_EQ(reader->GetInfo(nullptr, 0), E_POINTER);
    EXPECT_EQ(reader->GetInfo(&info, 0), E_FAIL);  // nothing parsed yet
    WaveFileInfoRecord file{};
    file.cbSize = sizeof file;
    EXPECT_EQ(reader->GetFileInfo(&file), E_FAIL);
    ASSERT_EQ(reader->Open(path.c_str(), nullptr, 0, nullptr), S_OK);
    info = Info(*reader);
    EXPECT_STREQ(info.description, "PCM  1411kbs");
    EXPECT_EQ(reader->GetFileInfo(nullptr), E_INVALIDARG);
    uint32_t zero = 0;
    EXPECT_EQ(reader->GetFileInfo(&zero), E_INVALIDARG);
    ASSERT_EQ(reader->GetFileInfo(&file), S_OK);
    EXPECT_EQ(file.totalFrames, 1000);
    EXPECT_EQ(file.dataEnd, 46 + 4000);
    EXPECT_STREQ(file.container, "Microsoft Wave");
    EXPECT_STREQ(file.formatName, "PCM");
    EXPECT_EQ(file.format[0], 1);
    // A short record takes only its own bytes.
    uint8_t small[12];
    std::memset(small, 0xEE, sizeof small);
    small[0] = 8;
    small[1] = small[2] = small[3] = 0;
    ASSERT_EQ(reader->GetFileInfo(small), S_OK);
    EXPECT_EQ(small[8], 0xEE);
    uint8_t buffer[16];
    EXPECT_EQ(reader->Read(0, 0, nullptr, 16, 0), E_FAIL);
    EXPECT_EQ(reader->Read(0, 0, buffer, 0, 0), E_FAIL);
    reader->Close();
    EXPECT_EQ(reader->Read(0, 0, buffer, 16, 0), E_FAIL);
}

// IMA ADPCM as FFmpeg's encoder writes it: every read, sequential or after a
// jump into the middle of a block, gives what a decode of the whole file gives.
TEST_F(AudioReaders, AdpcmWaveMatchesAWholeDecode) {
    const std::string path = Encode("ima.wav", "adpcm_ima_wav", 22050, 2, 22050);
    const std::vector<int16_t> whole = DecodeAll(path);
    ASSERT_GT(whole.size(), 40000u);
    ReaderPtr reader(CreateACMReader());
    ASSERT_EQ(reader->Open(path.c_str(), nullptr, 0, nullptr), S_OK);
    const AudioInfoRecord info = Info(*reader);
    EXPECT_EQ(info.format.channels, 2);
    EXPECT_EQ(info.format.samplesPerSecond, 22050u);
    EXPECT_NE(std::string(info.description).find("IMA ADPCM"), std::string::npos);
    const int64_t frames = static_cast<int64_t>(whole.size() / 2);
    EXPECT_GE(info.lengthFrames, 22050);
    EXPECT_LE(info.lengthFrames, frames);
    // Ten sequential reads equal one read of the same span, and only the
    // first of them finds its place in the data.
    const std::vector<int16_t> once = ReadAt(*reader, 3000, 10240, 2);
    const uint64_t relocations = AcmReaderRelocationCount();
    for (int i = 0; i < 10; ++i) {
        const std::vector<int16_t> part = ReadAt(*reader, 3000 + i * 1024, 1024, 2);
        ASSERT_TRUE(std::equal(part.begin(), part.end(), once.begin() + i * 2048)) << "read " << i;
    }
    EXPECT_EQ(AcmReaderRelocationCount(), relocations + 1);
    for (int64_t at : {int64_t(0), int64_t(777), int64_t(12345), int64_t(20000), int64_t(3)}) {
        const std::vector<int16_t> got = ReadAt(*reader, at, 500, 2);
        ASSERT_TRUE(std::equal(got.begin(), got.end(), whole.begin() + at * 2)) << "at " << at;
    }
}

// GSM 6.10 (the WAV form: 65 bytes for 320 frames) decodes as FFmpeg decodes
// it, sequentially and after jumps.
TEST_F(AudioReaders, GsmWaveMatchesAWholeDecode) {
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ffmpeg program";
    const std::string path = (dir_ / "gsm.wav").string();
    ASSERT_EQ(std::system(("ffmpeg -v error -nostdin -y -f lavfi -i sine=frequency=440:sample_rate=8000:duration=2 "
                           "-c:a libgsm_ms '" + path + "'").c_str()),
              0);
    const std::vector<int16_t> whole = DecodeAll(path);
    ASSERT_GE(whole.size(), 15000u);
    ReaderPtr reader(CreateACMReader());
    ASSERT_EQ(reader->Open(path.c_str(), nullptr, 0, nullptr), S_OK);
    const AudioInfoRecord info = Info(*reader);
    EXPECT_EQ(info.format.channels, 1);
    EXPECT_EQ(info.format.samplesPerSecond, 8000u);
    EXPECT_EQ(info.format.extraSize, 0);
    const uint64_t relocations = AcmReaderRelocationCount();
    std::vector<int16_t> sequential;
    for (int i = 0; i < 12; ++i) {
        const std::vector<int16_t> part = ReadAt(*reader, i * 1000, 1000, 1);
        sequential.insert(sequential.end(), part.begin(), part.end());
    }
    EXPECT_EQ(AcmReaderRelocationCount(), relocations + 1);
    const auto mismatch = std::mismatch(sequential.begin(), sequential.end(), whole.begin());
    EXPECT_EQ(mismatch.first, sequential.end()) << "first difference at " << (mismatch.first - sequential.begin())
                                                << ": " << *mismatch.first << " for " << *mismatch.second;
    // A jump starts the decoder afresh at the block that holds the position
    // (GSM carries state from block to block): what FFmpeg decodes from a
    // copy of the file that begins at that block.
    std::string bytes = test_files::ReadFileBytes(path);
    const size_t data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    for (int64_t at : {int64_t(321), int64_t(5000), int64_t(639), int64_t(12800)}) {
        const size_t block = static_cast<size_t>(at / 320);
        std::string cut = bytes.substr(0, data + 8) + bytes.substr(data + 8 + block * 65);
        const uint32_t dataSize = static_cast<uint32_t>(cut.size() - data - 8);
        const uint32_t riffSize = static_cast<uint32_t>(cut.size() - 8);
        std::memcpy(cut.data() + data + 4, &dataSize, 4);
        std::memcpy(cut.data() + 4, &riffSize, 4);
        const std::vector<int16_t> fresh = DecodeAll(Write("from-block.wav", cut));
        const std::vector<int16_t> got = ReadAt(*reader, at, 700, 1);
        const size_t skip = static_cast<size_t>(at) - block * 320;
        ASSERT_GE(fresh.size(), skip + got.size());
        EXPECT_TRUE(std::equal(got.begin(), got.end(), fresh.begin() + static_cast<std::ptrdiff_t>(skip))) << "at " << at;
    }
}

// Without a "fact" chunk the length comes from the byte rate.
TEST_F(AudioReaders, WaveWithoutFactTakesItsLengthFromTheByteRate) {
    std::string bytes = test_files::ReadFileBytes(Encode("ima.wav", "adpcm_ima_wav", 22050, 1, 10000));
    const size_t fact = bytes.find("fact");
    ASSERT_NE(fact, std::string::npos);
    bytes.replace(fact, 4, "junk");
    // FFmpeg's muxer leaves the byte rate 0 for this coding; give it the true one.
    const uint32_t trueRate = 11100;
    std::memcpy(bytes.data() + bytes.find("fmt ") + 16, &trueRate, 4);
    const std::string path = Write("nofact.wav", bytes);
    ReaderPtr reader(CreateACMReader());
    ASSERT_EQ(reader->Open(path.c_str(), nullptr, 0, nullptr), S_OK);
    WaveFileInfoRecord file{};
    file.cbSize = sizeof file;
    ASSERT_EQ(reader->GetFileInfo(&file), S_OK);
    const size_t data = bytes.find("data");
    uint32_t dataSize = 0, avg = 0;
    std::memcpy(&dataSize, bytes.data() + data + 4, 4);
    std::memcpy(&avg, bytes.data() + bytes.find("fmt ") + 16, 4);
    EXPECT_EQ(file.totalFrames, static_cast<int64_t>(double(dataSize) * 22050 / avg));
}

// Reads of any byte count follow on from each other: a read that ends inside a frame
// gives that frame's first bytes and the next read, which starts at that frame, gives it
// whole. Reads larger than the read-ahead, frames split by its edge (6-byte frames) and
// a data chunk that ends inside a frame (silence after the last whole one).
TEST_F(AudioReaders, PcmReadsOfAnyLengthFollowOnExactly) {
    struct Case {
        const char* name;
        uint16_t bits, channels;
    } cases[] = {{"s16 stereo", 16, 2}, {"s24 stereo", 24, 2}, {"u8 mono", 8, 1}, {"s32 mono", 32, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int frames = 70000;
        const uint16_t align = static_cast<uint16_t>(c.channels * c.bits / 8);
        std::string data, expected;  // expected: the 16-bit bytes the reader gives
        for (int i = 0; i < frames * c.channels; ++i) {
            const uint32_t v = uint32_t(i) * 2654435761u;  // every byte differs from its neighbours
            for (int b = 0; b < c.bits / 8; ++b) data.push_back(static_cast<char>(v >> (8 * b)));
            const uint16_t sample = c.bits == 8 ? uint16_t(((v & 0xFF) ^ 0x80) << 8) : uint16_t(v >> (c.bits - 16));
            PutLe(expected, sample, 2);
        }
        data += std::string(align - 1, '\x7F');  // a frame cut short: never delivered
        const std::string path = Write("pcm.wav", WaveBytes(FormatBody(1, c.channels, 44100, c.bits, align), data));
        ReaderPtr reader(CreateACMReader());
        ASSERT_EQ(reader->Open(path.c_str(), nullptr, 0, nullptr), S_OK);
        const size_t frame = 2 * c.channels;
        int64_t position = 5;
        for (size_t bytes : {size_t(4095), size_t(3), size_t(1), size_t(frame), size_t(70001), size_t(65536 * 3 + 5),
                             size_t(21845 * frame + 1), size_t(7)}) {
            std::vector<uint8_t> got(bytes, 0xEE);
            ASSERT_EQ(reader->Read(static_cast<uint32_t>(position), 0, got.data(), static_cast<uint32_t>(bytes), 0), S_OK);
            const size_t at = size_t(position) * frame;
            const size_t real = std::min(bytes, expected.size() - std::min(at, expected.size()));
            for (size_t k = 0; k < real; ++k)
                ASSERT_EQ(got[k], uint8_t(expected[at + k])) << bytes << " bytes at frame " << position << ", byte " << k;
            for (size_t k = real; k < bytes; ++k) ASSERT_EQ(got[k], 0) << "past the end, byte " << k;
            position += static_cast<int64_t>(bytes / frame);
        }
        EXPECT_GT(position, frames);  // the reads ran past the end
    }
}

namespace {
// An IMA ADPCM block of random codes: each channel's header with a random first sample
// and step index, then `groups` groups of 4 bytes per channel.
std::string RandomImaBlock(std::mt19937& random, int channels, int groups) {
    std::string block;
    for (int c = 0; c < channels; ++c) {
        PutLe(block, random() & 0xFFFF, 2);
        PutLe(block, random() % 89, 2);
    }
    for (int i = 0; i < 4 * channels * groups; ++i) block.push_back(static_cast<char>(random()));
    return block;
}
}  // namespace

// IMA ADPCM of random codes (every code, steps hitting both ends of the sample range):
// what FFmpeg's decoder gives, read in pieces of any length across the blocks and after
// jumps into them. A part block at the end of the data gives nothing; a block whose
// header is damaged is a block of silence, the blocks after it where they belong.
TEST_F(AudioReaders, ImaAdpcmReadsOfAnyLengthGiveTheDecodersSamples) {
    std::mt19937 random(86);
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const int groups = 63, blocks = 40;
        const size_t align = size_t(4 * channels * (groups + 1));
        const int perBlock = 1 + 8 * groups;
        std::string data;
        for (int b = 0; b < blocks; ++b) data += RandomImaBlock(random, channels, groups);
        std::string extra;
        PutLe(extra, perBlock, 2);
        const std::string fmt = FormatBody(0x11, uint16_t(channels), 22050, 4, uint16_t(align), extra);
        const std::string wholePath = Write("whole.wav", WaveBytes(fmt, data, blocks * perBlock));
        const std::vector<int16_t> whole = DecodeAll(wholePath);
        ASSERT_EQ(whole.size(), size_t(blocks * perBlock * channels));
        // A part block after the last whole one.
        const std::string path = Write("ima.wav", WaveBytes(fmt, data + data.substr(0, align - 5), blocks * perBlock));
        ReaderPtr reader(CreateACMReader());
        ASSERT_EQ(reader->Open(path.c_str(), nullptr, 0, nullptr), S_OK);
        const size_t frame = 2 * size_t(channels);
        auto check = [&](IQZBasicAudioReader& r, int64_t position, size_t bytes, int silentBlock) {
            std::vector<uint8_t> got(bytes, 0xEE);
            ASSERT_EQ(r.Read(static_cast<uint32_t>(position), 0, got.data(), static_cast<uint32_t>(bytes), 0), S_OK);
            for (size_t k = 0; k < bytes; ++k) {
                const size_t sample = size_t(position) * channels + k / 2;
                const bool silent = sample >= whole.size() || int(sample / channels / perBlock) == silentBlock;
                const uint16_t v = silent ? 0 : uint16_t(whole[sample]);
                ASSERT_EQ(got[k], uint8_t(v >> (8 * (k & 1)))) << bytes << " bytes at frame " << position << ", byte " << k;
            }
        };
        int64_t position = 0;
        for (size_t bytes : {size_t(1), size_t(4096), size_t(4095), size_t(3), size_t(perBlock * frame),
                             size_t(3 * perBlock * frame + 1), size_t(17), size_t(perBlock * frame * 40)}) {
            check(*reader, position, bytes, -1);
            position += static_cast<int64_t>(bytes / frame);
        }
        // Jumps (in a file without the part block, which would move the places that the
        // byte rate gives positions).
        ReaderPtr jumps(CreateACMReader());
        ASSERT_EQ(jumps->Open(wholePath.c_str(), nullptr, 0, nullptr), S_OK);
        for (int64_t at : {int64_t(perBlock - 1), int64_t(perBlock), int64_t(7 * perBlock + 300), int64_t(12),
                           int64_t(blocks * perBlock - 3)})
            check(*jumps, at, 1001 * frame + 1, -1);

        // Block 9 with a step index past the table (its reserved byte set).
        std::string damaged = data;
        damaged[9 * align + 3] = '\x01';
        const std::string bad = Write("bad.wav", WaveBytes(fmt, damaged, blocks * perBlock));
        ReaderPtr second(CreateACMReader());
        ASSERT_EQ(second->Open(bad.c_str(), nullptr, 0, nullptr), S_OK);
        position = 8 * perBlock + 5;
        for (int i = 0; i < 6; ++i, position += 400) check(*second, position, 400 * frame, 9);
        check(*second, 9 * perBlock + 7, 2 * perBlock * frame, 9);
    }
}

// Damaged and hostile wave files: refused or read as far as they go, never
// read past their end (the sanitizer watches), never a crash.
TEST_F(AudioReaders, DamagedWaveFiles) {
    std::string pcm;
    for (int i = 0; i < 2000; ++i) PutLe(pcm, uint32_t(i * 13), 2);
    const std::string good = WaveBytes(FormatBody(1, 1, 8000, 16, 2), pcm);
    ReaderPtr reader(CreateACMReader());
    for (size_t cut = 0; cut < 64; ++cut) {
        // From byte 48 on the data holds a whole frame, read as far as it goes.
        const std::string path = Write("cut.wav", good.substr(0, cut));
        EXPECT_EQ(reader->Probe(path.c_str()) == S_OK, cut >= 48) << cut;
        EXPECT_EQ(reader->Open(path.c_str(), nullptr, 0, nullptr), cut >= 48 ? S_OK : E_FAIL) << cut;
        if (cut >= 48) {
            EXPECT_EQ(Info(*reader).lengthFrames, int64_t(cut - 46) / 2);
        }
    }
    // The data size a recorder never wrote: read to the end of the file.
    for (uint32_t size : {0u, 0xFFFFFFFFu}) {
        std::string bytes = good;
        const uint32_t riff = size;
        std::memcpy(bytes.data() + 4, &riff, 4);
        std::memcpy(bytes.data() + bytes.find("data") + 4, &size, 4);
        const std::string path = Write("open.wav", bytes);
        if (size == 0) {
            EXPECT_EQ(reader->Open(path.c_str(), nullptr, 0, nullptr), E_FAIL);  // no frames
            continue;
        }
        ASSERT_EQ(reader->Open(path.c_str(), nullptr, 0, nullptr), S_OK);
        EXPECT_EQ(Info(*reader).lengthFrames, 2000);
        const std::vector<int16_t> got = ReadAt(*reader, 1990, 20, 1, 7);
        EXPECT_EQ(got[9], int16_t(1999 * 13));
        EXPECT_EQ(got[10], 0);
    }
    struct Bad {
        const char* what;
        std::string bytes;
    } bad[] = {
        {"zero byte rate", WaveBytes(FormatBody(1, 1, 0, 16, 2), pcm)},
        {"no channels", WaveBytes(FormatBody(1, 0, 8000, 16, 2), pcm)},
        {"unknown coding", WaveBytes(FormatBody(0x1234, 1, 8000, 16, 2), pcm)},
        {"huge format", WaveBytes(FormatBody(1, 1, 8000, 16, 2, std::string(5000, 'x')), pcm)},
        {"format past the end", good.substr(0, 30)},
        {"not a wave", "RIFF\x10\0\0\0AVI LIST\0\0\0\0"},
    };
    for (const Bad& b : bad) {
        const std::string path = Write("bad.wav", b.bytes);
        EXPECT_NE(reader->Probe(path.c_str()), S_OK) << b.what;
        EXPECT_NE(reader->Open(path.c_str(), nullptr, 0, nullptr), S_OK) << b.what;
    }
    fs::create_directory(dir_ / "folder.wav");
    EXPECT_EQ(reader->Open((dir_ / "folder.wav").c_str(), nullptr, 0, nullptr), E_FAIL);
    ASSERT_EQ(mkfifo((dir_ / "fifo.wav").c_str(), 0600), 0);
    EXPECT_EQ(reader->Open((dir_ / "fifo.wav").c_str(), nullptr, 0, nullptr), E_FAIL);
    EXPECT_EQ(reader->Open((dir_ / "missing.wav").c_str(), nullptr, 0, nullptr), E_FAIL);
}

TEST_F(AudioReaders, OggVorbisDecodesWithoutSeekingWhenSequential) {
    const std::string path = Encode("tone.ogg", "libvorbis", 44100, 1, 44100);
    ReaderPtr reader(CreateOGGReader());
    ASSERT_EQ(reader->Probe(path.c_str()), S_OK);
    ASSERT_EQ(reader->Open(path.c_str(), nullptr, 0, nullptr), S_OK);
    AudioInfoRecord info = Info(*reader);
    EXPECT_EQ(info.validMask, 0xF3u);  // length given but not flagged
    EXPECT_EQ(info.readerKind, 5u);
    EXPECT_EQ(info.lengthFrames, 44100);
    EXPECT_EQ(info.format.channels, 1);
    EXPECT_EQ(info.format.samplesPerSecond, 44100u);
    EXPECT_EQ(info.extraDataBytes, 18u);
    EXPECT_GT(info.bitRateKbit, 0u);
    EXPECT_EQ(std::string(info.description), "44100 Hz, Mono, " + std::to_string(info.bitRateKbit) + " kBit/s");
    EXPECT_EQ(reader->GetInfo(nullptr, 0), E_POINTER);

    // The whole stream in one read, then pieces of it: sequential reads and
    // jumps give the same samples, within the encoder's tolerance of the sine.
    const std::vector<int16_t> whole = ReadAt(*reader, 0, 44100, 1);
    const uint64_t seeks = OggReaderSeekCount();
    const std::vector<int16_t> a = ReadAt(*reader, 0, 2048, 1);
    EXPECT_EQ(OggReaderSeekCount(), seeks + 1);  // back to the start
    const std::vector<int16_t> b = ReadAt(*reader, 2048, 2048, 1);
    for (int i = 0; i < 10; ++i) {
        const std::vector<int16_t> piece = ReadAt(*reader, 4096 + i * 1024, 1024, 1);
        ASSERT_TRUE(std::equal(piece.begin(), piece.end(), whole.begin() + 4096 + i * 1024)) << i;
    }
    EXPECT_EQ(OggReaderSeekCount(), seeks + 1);  // sequential reads never seek
    const std::vector<int16_t> c = ReadAt(*reader, 30000, 1000, 1);
    const std::vector<int16_t> d = ReadAt(*reader, 123, 1000, 1);
    EXPECT_TRUE(std::equal(a.begin(), a.end(), whole.begin()));
    EXPECT_TRUE(std::equal(b.begin(), b.end(), whole.begin() + 2048));
    EXPECT_TRUE(std::equal(c.begin(), c.end(), whole.begin() + 30000));
    EXPECT_TRUE(std::equal(d.begin(), d.end(), whole.begin() + 123));
    const std::vector<float> sine = Sine(44100, 1, 44100, 440, 0.5);
    double error = 0;
    for (int i = 0; i < 44100; ++i) error += std::pow(whole[size_t(i)] / 32768.0 - sine[size_t(i)], 2);
    EXPECT_LT(std::sqrt(error / 44100), 0.01);
    // FFmpeg's own decoder gives the same stream up to the codec delay it
    // leaves out at the end, within a unit of rounding.
    const std::vector<int16_t> ffmpeg = DecodeAll(path);
    ASSERT_GE(ffmpeg.size() + 2048, whole.size());
    ASSERT_LE(ffmpeg.size(), whole.size());
    const size_t delay = whole.size() - ffmpeg.size();
    int worst = 0;
    for (size_t i = 0; i < ffmpeg.size(); ++i) worst = std::max(worst, std::abs(int(ffmpeg[i]) - int(whole[i])));
    EXPECT_LE(worst, 1) << "FFmpeg leaves out the last " << delay << " frames";
    // What lies past the end is silence, never what the destination held.
    const std::vector<int16_t> past = ReadAt(*reader, 50000, 100, 1, 0x1234);
    EXPECT_TRUE(std::all_of(past.begin(), past.end(), [](int16_t v) { return v == 0; }));
    const std::vector<int16_t> end = ReadAt(*reader, 44000, 200, 1, 0x1234);
    EXPECT_TRUE(std::equal(end.begin(), end.begin() + 100, whole.begin() + 44000));
    EXPECT_TRUE(std::all_of(end.begin() + 100, end.end(), [](int16_t v) { return v == 0; }));
    reader->Close();
    EXPECT_EQ(reader->Read(0, 0, const_cast<int16_t*>(past.data()), 100, 0), E_FAIL);

    // Not an Ogg file, whatever its name.
    const std::string wav = Write("fake.ogg", WaveBytes(FormatBody(1, 1, 8000, 16, 2), std::string(200, '\0')));
    EXPECT_NE(reader->Probe(wav.c_str()), S_OK);
    EXPECT_EQ(reader->Open(wav.c_str(), nullptr, 0, nullptr), E_FAIL);
    EXPECT_EQ(reader->Open(Write("cut.ogg", "OggS\0\x02").c_str(), nullptr, 0, nullptr), E_FAIL);
}

namespace ogg_reader_samples {
// The whole stream as the Vorbis library's own 16-bit output (ov_read) gives it.
std::vector<int16_t> LibrarySamples(const std::string& path) {
    std::vector<int16_t> library;
    OggVorbis_File file{};
    if (!OpenOggStream(path.c_str(), &file)) return library;
    // From the first sample: the library leaves a chained stream at its last section.
    if (ov_pcm_seek(&file, 0) != 0) {
        ov_clear(&file);
        return library;
    }
    std::vector<char> block(4096);
    int section = 0;
    long n;
    while ((n = ov_read(&file, block.data(), int(block.size()), 0, 2, 1, &section)) > 0)
        library.insert(library.end(), reinterpret_cast<int16_t*>(block.data()),
                       reinterpret_cast<int16_t*>(block.data() + n));
    ov_clear(&file);
    return library;
}

// `frames` frames from sample `at` as the library's own jump (ov_pcm_seek) and reads give them.
std::vector<int16_t> LibraryAt(const std::string& path, int64_t at, size_t frames, int channels) {
    std::vector<int16_t> out;
    OggVorbis_File file{};
    if (!OpenOggStream(path.c_str(), &file)) return out;
    if (ov_pcm_seek(&file, at) == 0) {
        out.resize(frames * size_t(channels));
        size_t done = 0;
        int section = 0;
        long n;
        while (done < out.size() * 2 &&
               (n = ov_read(&file, reinterpret_cast<char*>(out.data()) + done, int(out.size() * 2 - done), 0, 2, 1,
                            &section)) > 0)
            done += size_t(n);
        out.resize(done / 2);
    }
    ov_clear(&file);
    return out;
}

// The largest difference between `got` and the library's samples from `first` on.
int WorstDifference(const std::vector<int16_t>& got, const std::vector<int16_t>& library, size_t first) {
    int worst = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        if (first + i >= library.size()) return INT_MAX;
        worst = std::max(worst, std::abs(int(got[i]) - int(library[first + i])));
    }
    return worst;
}

vorbis_test_files::VorbisFileOptions SmallPageOptions(size_t bytes) {
    vorbis_test_files::VorbisFileOptions options;
    options.pageBytes = bytes;
    return options;
}
vorbis_test_files::VorbisFileOptions SerialOptions(int serial) {
    vorbis_test_files::VorbisFileOptions options;
    options.serial = serial;
    return options;
}

}  // namespace ogg_reader_samples
using ogg_reader_samples::LibraryAt;
using ogg_reader_samples::SerialOptions;
using ogg_reader_samples::SmallPageOptions;
using ogg_reader_samples::LibrarySamples;
using ogg_reader_samples::WorstDifference;
using vorbis_test_files::EditPages;
using vorbis_test_files::EncodeWithLibrary;
using vorbis_test_files::PageGranule;
using vorbis_test_files::Pages;
using vorbis_test_files::SetPageGranule;
using vorbis_test_files::SoundPages;
using vorbis_test_files::WithSerial;

// The reader's samples are the Vorbis library's own 16-bit output (ov_read) within one
// unit of 16-bit sound at every sample (FFmpeg's decoder, which reads these streams, rounds
// its float arithmetic differently; a sample out of place differs by thousands of units):
// in reads of any length, into a buffer at an odd address, after jumps back and forth into
// the first and last pages and anywhere between, over the end (the library's last sample,
// then silence), and exactly the library's length. Streams of one page, three rates, mono
// and stereo, short and long, written by libvorbisenc and by FFmpeg's muxer.
TEST_F(AudioReaders, OggVorbisGivesTheLibrarysOwnSamples) {
    struct Fixture {
        int rate, channels, frames;
        bool onePage;
        bool ffmpegMuxer = false;
        size_t pageBytes = 0;  // pages smaller than a packet: some end only a packet begun before
    } fixtures[] = {
        {8000, 1, 1500, true},          {22050, 2, 1800, true},          {44100, 2, 1000, true},
        {8000, 2, 70000, false},        {22050, 1, 70000, false},        {44100, 2, 70000, false},
        {44100, 2, 44100 * 30, false},  {44100, 2, 200000, false, false, 300},
        {44100, 1, 70000, false, true}, {44100, 2, 70000, false, true},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(std::to_string(f.rate) + " Hz, " + std::to_string(f.channels) + " channels, " +
                     std::to_string(f.frames) + " frames" + (f.pageBytes ? ", small pages" : "") +
                     (f.ffmpegMuxer ? ", FFmpeg's muxer" : ""));
        const std::string path =
            f.ffmpegMuxer ? Encode("tone.ogg", "libvorbis", f.rate, f.channels, f.frames)
                          : Write("tone.ogg", EncodeWithLibrary(f.rate, f.channels, f.frames, SmallPageOptions(f.pageBytes)));
        if (f.onePage) {
            ASSERT_EQ(SoundPages(test_files::ReadFileBytes(path)), 1);
        }
        const int channels = f.channels;
        const int64_t length = f.frames;
        const std::vector<int16_t> library = LibrarySamples(path);
        ASSERT_EQ(library.size(), size_t(length * channels));
        const uint64_t opens = OggReaderPageDecoderOpens();
        ReaderPtr reader(CreateOGGReader());
        ASSERT_EQ(reader->Open(path.c_str(), nullptr, 0, nullptr), S_OK);
        EXPECT_EQ(OggReaderPageDecoderOpens(), opens + 1) << "decoded by the library";
        ASSERT_EQ(Info(*reader).lengthFrames, length);
        // Sequential reads of odd lengths through the whole stream.
        const size_t frame = 2 * size_t(channels);
        int64_t position = 0;
        const size_t steps[] = {1, 7, 1000, 4099, 3, 30001, 1024};
        for (size_t i = 0; position < length; ++i) {
            const size_t frames = steps[i % std::size(steps)];
            const std::vector<int16_t> got = ReadAt(*reader, position, frames, channels, 0x1234);
            const size_t inside = std::min<size_t>(frames, size_t(length - position)) * size_t(channels);
            ASSERT_LE(WorstDifference({got.begin(), got.begin() + std::ptrdiff_t(inside)}, library,
                                      size_t(position) * channels),
                      1)
                << frames << " frames at " << position;
            ASSERT_TRUE(std::all_of(got.begin() + std::ptrdiff_t(inside), got.end(), [](int16_t v) { return v == 0; }))
                << "past the end at " << position;
            position += static_cast<int64_t>(frames);
        }
        // An odd address and an odd length: the frames that fit, the part frame silent.
        const int64_t oddAt = length / 3;
        const size_t oddFrames = std::min<size_t>(999, size_t(length - oddAt));
        std::vector<uint8_t> odd(1 + oddFrames * frame + 1, 0xEE);
        ASSERT_EQ(reader->Read(static_cast<uint32_t>(oddAt), 0, odd.data() + 1, uint32_t(odd.size() - 1), 0), S_OK);
        std::vector<int16_t> oddSamples(oddFrames * size_t(channels));
        std::memcpy(oddSamples.data(), odd.data() + 1, oddFrames * frame);
        EXPECT_LE(WorstDifference(oddSamples, library, size_t(oddAt) * channels), 1);
        EXPECT_EQ(odd.back(), 0);
        // Jumps back and forth, into the first and last pages, and reads over the end.
        std::vector<int64_t> places = {length - 900, 5, length / 2, 0, 1025, length - 1, length / 3, length - 2000,
                                       length - 1, 1, length - 300};
        std::mt19937 random(11);
        for (int i = 0; i < 24; ++i) places.push_back(std::uniform_int_distribution<int64_t>(0, length - 1)(random));
        for (int64_t at : places) {
            at = std::clamp<int64_t>(at, 0, length - 1);
            const size_t frames = 900;
            const std::vector<int16_t> got = ReadAt(*reader, at, frames, channels, 0x1234);
            const size_t inside = std::min<size_t>(frames, size_t(length - at)) * size_t(channels);
            EXPECT_LE(WorstDifference({got.begin(), got.begin() + std::ptrdiff_t(inside)}, library,
                                      size_t(at) * channels),
                      1)
                << "at " << at;
            EXPECT_TRUE(std::all_of(got.begin() + std::ptrdiff_t(inside), got.end(), [](int16_t v) { return v == 0; }))
                << "at " << at;
        }
    }
}

// Streams whose numbering FFmpeg's path would not keep stay with the library, read
// exactly as it reads them: more than two channels (the decoders order them differently),
// a first page whose granule position asks for samples to be skipped, and one whose
// stream starts later than sample 0.
TEST_F(AudioReaders, OggVorbisStreamsTheLibraryKeeps) {
    const std::string stereo = EncodeWithLibrary(22050, 2, 30000);
    const int64_t firstGranule = [&] {
        int64_t g = -1;
        EditPages(stereo, [&g](std::string& page, int) {
            if (g < 0 && PageGranule(page) > 0) g = PageGranule(page);
            return true;
        });
        return g;
    }();
    ASSERT_GT(firstGranule, 1000);
    auto firstGranuleMoved = [&](int64_t by) {
        bool done = false;
        return EditPages(stereo, [&](std::string& page, int) {
            if (!done && PageGranule(page) > 0) {
                SetPageGranule(page, PageGranule(page) + by);
                done = true;
            }
            return true;
        });
    };
    struct Case {
        const char* name;
        std::string bytes;
        int channels;
    } cases[] = {
        {"three channels", EncodeWithLibrary(22050, 3, 30000), 3},
        {"samples to skip", firstGranuleMoved(-700), 2},
        {"a later start", firstGranuleMoved(5000), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("kept.ogg", c.bytes);
        const std::vector<int16_t> library = LibrarySamples(path);
        ASSERT_FALSE(library.empty());
        const uint64_t opens = OggReaderPageDecoderOpens();
        ReaderPtr reader(CreateOGGReader());
        ASSERT_EQ(reader->Open(path.c_str(), nullptr, 0, nullptr), S_OK);
        EXPECT_EQ(OggReaderPageDecoderOpens(), opens);
        const int64_t frames = static_cast<int64_t>(library.size()) / c.channels;
        const std::vector<int16_t> whole = ReadAt(*reader, 0, size_t(frames), c.channels, 0x1234);
        EXPECT_EQ(WorstDifference(whole, library, 0), 0);
    }
}

// Streams one after the other in one file (a chained stream; two from FFmpeg's muxer, one
// from libvorbisenc): read from the first section's first sample (the library, once open,
// stands at the last section), across the joins, and after jumps into every section, its
// first and last pages too.
TEST_F(AudioReaders, ChainedOggVorbisReadsBothSections) {
    const std::string first = WithSerial(test_files::ReadFileBytes(Encode("a.ogg", "libvorbis", 44100, 2, 30000)), 1);
    const std::string second = WithSerial(test_files::ReadFileBytes(Encode("b.ogg", "libvorbis", 44100, 2, 20000)), 2);
    const std::string third = EncodeWithLibrary(44100, 2, 15000, SerialOptions(3));
    const std::string path = Write("chained.ogg", first + second + third);
    const std::vector<int16_t> library = LibrarySamples(path);
    ASSERT_EQ(library.size(), size_t(2 * 65000));
    const uint64_t opens = OggReaderPageDecoderOpens();
    ReaderPtr reader(CreateOGGReader());
    ASSERT_EQ(reader->Open(path.c_str(), nullptr, 0, nullptr), S_OK);
    EXPECT_EQ(OggReaderPageDecoderOpens(), opens + 1);
    EXPECT_EQ(Info(*reader).lengthFrames, 65000);
    const std::vector<int16_t> whole = ReadAt(*reader, 0, 65000, 2, 0x1234);
    EXPECT_LE(WorstDifference(whole, library, 0), 1);
    for (int64_t at : {int64_t(29500), int64_t(100), int64_t(45000), int64_t(30000), int64_t(29999), int64_t(49999),
                       int64_t(50000), int64_t(64999), int64_t(0), int64_t(64100), int64_t(30001), int64_t(49100)}) {
        const std::vector<int16_t> got = ReadAt(*reader, at, 1000, 2, 0x1234);
        const size_t inside = std::min<size_t>(1000, size_t(65000 - at)) * 2;
        EXPECT_LE(WorstDifference({got.begin(), got.begin() + std::ptrdiff_t(inside)}, library, size_t(at) * 2), 1)
            << "at " << at;
        EXPECT_TRUE(std::all_of(got.begin() + std::ptrdiff_t(inside), got.end(), [](int16_t v) { return v == 0; }));
    }
}

// Cut and flipped Ogg files: refused, or read as far as they go with the rest
// silent, never past their end (the sanitizer watches).
TEST_F(AudioReaders, DamagedOggFiles) {
    std::string good = test_files::ReadFileBytes(Encode("good.ogg", "libvorbis", 22050, 2, 11025));
    ReaderPtr reader(CreateOGGReader());
    std::vector<std::string> damaged;
    for (size_t cut = 0; cut < good.size(); cut += cut < 300 ? 11 : 257) damaged.push_back(good.substr(0, cut));
    for (size_t at = 0; at < good.size(); at += 61) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ 0xA5);
        damaged.push_back(bytes);
    }
    for (size_t i = 0; i < damaged.size(); ++i) {
        const std::string path = Write("bad.ogg", damaged[i]);
        const HRESULT probe = reader->Probe(path.c_str());
        const HRESULT open = reader->Open(path.c_str(), nullptr, 0, nullptr);
        EXPECT_EQ(probe == S_OK, open == S_OK) << i;
        if (open != S_OK) {
            EXPECT_EQ(open, E_FAIL) << i;
            continue;
        }
        const int64_t length = Info(*reader).lengthFrames;
        for (int64_t at : {int64_t(0), int64_t(5000), length - 100, int64_t(1) << 32}) {
            const std::vector<int16_t> got = ReadAt(*reader, std::max<int64_t>(at, 0), 4096, 2, 0x7777);
            EXPECT_EQ(std::count(got.begin(), got.end(), int16_t(0x7777)), 0) << i << " at " << at;
        }
    }
    reader->Close();
}

// Damage inside a stream FFmpeg's path has taken: the samples before it as the library
// gives them, jumps past it landing where the library's jumps land, and never a stale
// sample, a read past a buffer (the sanitizer watches) or a hang. Headers missing: refused.
TEST_F(AudioReaders, OggPageLayerOnDamagedStreams) {
    const std::string good = EncodeWithLibrary(44100, 2, 200000);
    const std::vector<std::string> pages = Pages(good);
    ASSERT_GT(pages.size(), 16u);
    const int hit = 9;  // the damaged page
    auto edited = [&](const std::function<bool(std::string&, int)>& edit) { return EditPages(good, edit); };
    std::string flipped = good;  // a bad checksum: the page is passed by
    size_t hitOffset = 0;
    for (int i = 0; i < hit; ++i) hitOffset += pages[size_t(i)].size();
    flipped[hitOffset + pages[hit].size() / 2] ^= 0x5A;
    std::string huge;  // a page claiming 255 segments of 255 bytes, with little of it there
    for (size_t i = 0; i < pages.size(); ++i) {
        if (int(i) != hit) {
            huge += pages[i];
            continue;
        }
        std::string page = pages[i].substr(0, 26) + char(255) + std::string(255, char(255)) + std::string(300, 'x');
        huge += page;
    }
    struct Case {
        const char* name;
        std::string bytes;
        bool jumpsAfterAsLibrary;  // the positions past the damage are the library's
    } cases[] = {
        {"bad checksum", flipped, true},
        {"lost page", edited([&](std::string&, int i) { return i != hit; }), true},
        {"huge page", huge, true},
        {"pages swapped", edited([&](std::string& page, int i) {
             if (i == hit) page = pages[hit + 1];
             if (i == hit + 1) page = pages[hit];
             return true;
         }), false},
        {"granule going backwards", edited([&](std::string& page, int i) {
             if (i == hit) SetPageGranule(page, PageGranule(pages[4]));
             return true;
         }), false},
        {"granule far ahead", edited([&](std::string& page, int i) {
             if (i == hit) SetPageGranule(page, int64_t(1) << 50);
             return true;
         }), false},
        {"cut inside a page", good.substr(0, hitOffset + pages[hit].size() / 3), true},
    };
    const int64_t before = PageGranule(pages[hit - 1]) - 2048;  // safely before the damage
    const int64_t after = PageGranule(pages[hit + 3]);          // safely after it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("damaged.ogg", c.bytes);
        const std::vector<int16_t> library = LibrarySamples(path);
        const uint64_t opens = OggReaderPageDecoderOpens();
        ReaderPtr reader(CreateOGGReader());
        ASSERT_EQ(reader->Open(path.c_str(), nullptr, 0, nullptr), S_OK);
        ASSERT_EQ(OggReaderPageDecoderOpens(), opens + 1);
        const int64_t length = Info(*reader).lengthFrames;
        ASSERT_GT(length, before);
        std::vector<int16_t> whole;
        for (int64_t at = 0; at < length + 4096; at += 4096) {
            const std::vector<int16_t> got = ReadAt(*reader, at, 4096, 2, 0x7777);
            ASSERT_EQ(std::count(got.begin(), got.end(), int16_t(0x7777)), 0) << "at " << at;
            whole.insert(whole.end(), got.begin(), got.end());
        }
        whole.resize(size_t(before) * 2);
        EXPECT_LE(WorstDifference(whole, library, 0), 1);
        std::mt19937 random(5);
        for (int i = 0; i < 12; ++i) {
            const int64_t at = std::uniform_int_distribution<int64_t>(0, length + 1000)(random);
            const std::vector<int16_t> got = ReadAt(*reader, at, 1000, 2, 0x7777);
            EXPECT_EQ(std::count(got.begin(), got.end(), int16_t(0x7777)), 0) << "at " << at;
        }
        for (int64_t at : {before - 1000, int64_t(0), after, after + 5000, length - 500}) {
            if (at < 0 || at >= length || (at >= before && !c.jumpsAfterAsLibrary)) continue;
            const std::vector<int16_t> got = ReadAt(*reader, at, 400, 2, 0x7777);
            const std::vector<int16_t> jump = LibraryAt(path, at, 400, 2);
            EXPECT_LE(WorstDifference({got.begin(), got.begin() + std::ptrdiff_t(jump.size())}, jump, 0), 1)
                << "at " << at;
        }
    }
    // The setup header's page missing: no stream to decode.
    ReaderPtr reader(CreateOGGReader());
    const std::string noSetup = Write("headless.ogg", edited([](std::string&, int i) { return i != 1; }));
    EXPECT_EQ(reader->Open(noSetup.c_str(), nullptr, 0, nullptr), E_FAIL);
}

// A setup header with a byte changed that the Vorbis library still accepts but FFmpeg's
// decoder refuses is damaged: the library decodes some of these into a fault (a division
// by zero while decoding), so the reader's probe and open refuse them alike, as does the
// conversion of a dropped file. Changes both decoders accept stay readable.
TEST_F(AudioReaders, OggVorbisDamagedSetupHeadersAreRefused) {
    const std::string good = EncodeWithLibrary(11025, 1, 3000);
    const std::vector<std::string> pages = Pages(good);
    ASSERT_GE(pages.size(), 3u);
    const size_t setupFrom = pages[0].size() + 27 + uint8_t(pages[1][26]);
    const size_t setupTo = pages[0].size() + pages[1].size();
    int refusedByFfmpegOnly = 0;
    for (size_t at = setupFrom; at < setupTo; at += 5) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(~bytes[at]);
        const std::string path = Write("setup.ogg", EditPages(bytes, [](std::string&, int) { return true; }));
        OggVorbis_File library{};
        if (!OpenOggStream(path.c_str(), &library)) continue;  // the library refuses it too
        const bool decodable = OggPageDecoder::HeadersDecodable(path.c_str(), library);
        ov_clear(&library);
        ReaderPtr reader(CreateOGGReader());
        const HRESULT probe = reader->Probe(path.c_str());
        const HRESULT open = reader->Open(path.c_str(), nullptr, 0, nullptr);
        EXPECT_EQ(probe == S_OK, decodable) << at;
        EXPECT_EQ(open == S_OK, decodable) << at;
        if (!decodable) {
            ++refusedByFfmpegOnly;
            const std::string wave = (dir_ / "setup.wav").string();
            EXPECT_EQ(ConvertOggToWave(wave.c_str(), path.c_str(), kOggImportNoProgress), E_FAIL) << at;
            EXPECT_FALSE(fs::exists(wave));
            continue;
        }
        const std::vector<int16_t> got = ReadAt(*reader, 0, 3000, 1, 0x7777);
        EXPECT_EQ(std::count(got.begin(), got.end(), int16_t(0x7777)), 0) << at;
    }
    EXPECT_GT(refusedByFfmpegOnly, 0);
    // Two of them that the library decodes into a division by zero when it jumps back after
    // reading to the end.
    for (size_t at : {setupFrom + 302, setupFrom + 345}) {
        std::string bytes = good;
        bytes[at] = static_cast<char>(~bytes[at]);
        const std::string path = Write("fault.ogg", EditPages(bytes, [](std::string&, int) { return true; }));
        ReaderPtr reader(CreateOGGReader());
        EXPECT_NE(reader->Probe(path.c_str()), S_OK);
        if (reader->Open(path.c_str(), nullptr, 0, nullptr) != S_OK) continue;
        ADD_FAILURE() << "opened, at " << at;
        (void)ReadAt(*reader, 0, 3000, 1);
        (void)ReadAt(*reader, 1000, 100, 1);
    }
}

// Reads that follow each other take no memory once the reader is set up: the packets
// and the decoded frame are reused (FFmpeg's own buffer pool aside, which this counter,
// of operator new, does not see).
TEST_F(AudioReaders, OggVorbisSequentialReadsAllocateNothing) {
    const std::string path = Write("tone.ogg", EncodeWithLibrary(44100, 2, 200000));
    const uint64_t opens = OggReaderPageDecoderOpens();
    ReaderPtr reader(CreateOGGReader());
    ASSERT_EQ(reader->Open(path.c_str(), nullptr, 0, nullptr), S_OK);
    ASSERT_EQ(OggReaderPageDecoderOpens(), opens + 1);
    std::vector<int16_t> buffer(2048);
    ASSERT_EQ(reader->Read(0, 0, buffer.data(), 4096, 0), S_OK);
    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocations(true);
    for (uint32_t at = 1024; at < 150000; at += 1024) (void)reader->Read(at, 0, buffer.data(), 4096, 0);
    allocation_test::CountAllocations(false);
    EXPECT_EQ(allocation_test::CountedAllocations(), 0);
}

TEST_F(AudioReaders, Mp3ProbeOpenAndRead) {
    const std::string path = Encode("tone.mp3", "libmp3lame", 44100, 2, 44100);
    ReaderPtr reader(CreateMP3Reader());
    AudioInfoRecord info{};
    info.cbSize = sizeof info;
    EXPECT_EQ(reader->GetInfo(&info, 0), E_FAIL);
    EXPECT_EQ(reader->GetInfo(nullptr, 0), E_FAIL);
    ASSERT_EQ(reader->Probe(path.c_str()), S_OK);
    info = Info(*reader);
    EXPECT_EQ(info.validMask, 0xB3u);
    EXPECT_EQ(info.readerKind, 1u);
    EXPECT_EQ(info.format.channels, 2);
    EXPECT_EQ(info.format.samplesPerSecond, 44100u);
    // An estimate from the first header's bit rate (the encoder's information frame).
    EXPECT_GT(info.lengthFrames, 44100 / 3);
    EXPECT_LT(info.lengthFrames, 44100 * 3);
    EXPECT_EQ(std::string(info.description), "44100 Hz, Stereo, " + std::to_string(info.bitRateKbit) + " kBit/s");

    ASSERT_EQ(reader->Open(path.c_str(), nullptr, 0, nullptr), S_OK);
    EXPECT_EQ(reader->Open(path.c_str(), nullptr, 0, nullptr), E_FAIL);  // already open
    info = Info(*reader);
    EXPECT_EQ(info.validMask, 0xFBu);
    const uint32_t entries = info.extraDataBytes / 4;
    EXPECT_GE(entries, 39u);  // one second of 1152-sample frames, plus the encoder's own
    EXPECT_EQ(info.lengthFrames, int64_t(entries) * 1152);
    const std::vector<uint32_t> table(static_cast<const uint32_t*>(info.extraData),
                                      static_cast<const uint32_t*>(info.extraData) + entries);

    // One long read, the same span in pieces, and jumps give the same samples.
    const size_t frames = static_cast<size_t>(info.lengthFrames);
    const std::vector<int16_t> all = ReadAt(*reader, 0, frames, 2);
    for (int64_t at : {int64_t(4096), int64_t(4096 + 1024), int64_t(20000), int64_t(777), int64_t(40000)}) {
        const std::vector<int16_t> part = ReadAt(*reader, at, 1024, 2);
        ASSERT_TRUE(std::equal(part.begin(), part.end(), all.begin() + at * 2)) << "at " << at;
    }
    // The sine that went in, at the encoder's delay.
    const std::vector<float> sine = Sine(44100, 2, 44100, 440, 0.5);
    double best = 1e9;
    for (int delay = 0; delay < 4000; ++delay) {
        double error = 0;
        for (int i = 0; i < 2000; i += 2) {
            const double d = all[size_t(20000 + delay + i) * 2] / 32768.0 - sine[size_t(20000 + i) * 2];
            error += d * d;
        }
        best = std::min(best, std::sqrt(error / 1000));
    }
    EXPECT_LT(best, 0.02);
    reader->Close();

    // A stored table opens without a scan; one that no longer fits the file is rebuilt.
    std::vector<uint32_t> stored = table;
    AudioOpenParams params{1, static_cast<uint32_t>(stored.size() * 4), stored.data()};
    ASSERT_EQ(reader->Open(path.c_str(), &params, 0, nullptr), S_OK);
    EXPECT_EQ(Info(*reader).extraDataBytes, entries * 4);
    reader->Close();
    stored.back() = 0x7FFFFFFF;
    ASSERT_EQ(reader->Open(path.c_str(), &params, 0, nullptr), S_OK);
    info = Info(*reader);
    EXPECT_EQ(std::vector<uint32_t>(static_cast<const uint32_t*>(info.extraData),
                                    static_cast<const uint32_t*>(info.extraData) + entries),
              table);
    reader->Close();

    // An ID3v2 tag in front: scanned from its end, the same frames behind it.
    std::string bytes = test_files::ReadFileBytes(path);
    std::string tag = std::string("ID3\x03\x00\x00", 6) + std::string("\x00\x00\x27\x70", 4);  // 5,104 bytes
    tag += std::string(5104, '\xFF');  // sync-like bytes the scan must not take for a header
    const std::string tagged = Write("tagged.mp3", tag + bytes);
    ASSERT_EQ(reader->Open(tagged.c_str(), nullptr, 0, nullptr), S_OK);
    EXPECT_EQ(Info(*reader).extraDataBytes, entries * 4);
    EXPECT_EQ(static_cast<const uint32_t*>(Info(*reader).extraData)[0], table[0] + 5114);
    reader->Close();
    uint32_t rate = 0;
    EXPECT_GT(GetMp3SampleCount(tagged.c_str(), &rate), 0);
    EXPECT_EQ(rate, 44100u);
}

// Reads that follow each other go on with one running decoder; the sound is
// the same as one long read gives, and only a jump starts the decoder again.
TEST_F(AudioReaders, Mp3SequentialReadsKeepTheirDecoder) {
    for (const auto& [name, rate, channels] : {std::tuple{"stereo.mp3", 44100, 2}, std::tuple{"mono.mp3", 22050, 1}}) {
        SCOPED_TRACE(name);
        const std::string path = Encode(name, "libmp3lame", rate, channels, rate * 3);
        ReaderPtr reader(CreateMP3Reader());
        ASSERT_EQ(reader->Open(path.c_str(), nullptr, 0, nullptr), S_OK);
        const size_t frames = static_cast<size_t>(Info(*reader).lengthFrames);
        const std::vector<int16_t> all = ReadAt(*reader, 0, frames, channels);

        // 4096-byte steps from the start and from an odd place, through the end.
        for (const size_t start : {size_t(0), size_t(12345)}) {
            const size_t step = 4096 / (2 * channels);
            std::vector<int16_t> pieces;
            ReadAt(*reader, static_cast<int64_t>(frames) - 2000, 16, channels);  // elsewhere first
            const uint64_t starts = Mp3DecoderStartCount();
            for (size_t at = start; at < frames + step; at += step) {
                const std::vector<int16_t> part = ReadAt(*reader, static_cast<int64_t>(at), step, channels);
                pieces.insert(pieces.end(), part.begin(), part.end());
            }
            EXPECT_EQ(Mp3DecoderStartCount(), starts + 1) << "from " << start;
            ASSERT_GE(pieces.size(), (frames - start) * channels);
            EXPECT_TRUE(std::equal(all.begin() + static_cast<ptrdiff_t>(start * channels), all.end(), pieces.begin()))
                << "from " << start;
            // Behind the end the reads gave zeros.
            EXPECT_TRUE(std::all_of(pieces.begin() + static_cast<ptrdiff_t>((frames - start) * channels), pieces.end(),
                                    [](int16_t v) { return v == 0; }));
        }
        // Overlapping and slightly skipping reads stay on the decoder; a step
        // back or far ahead does not.
        const uint64_t before = Mp3DecoderStartCount();
        for (const int64_t at : {int64_t(20000), int64_t(20500), int64_t(21000), int64_t(23000)}) {
            const std::vector<int16_t> part = ReadAt(*reader, at, 700, channels);
            ASSERT_TRUE(std::equal(part.begin(), part.end(), all.begin() + at * channels)) << "at " << at;
        }
        EXPECT_EQ(Mp3DecoderStartCount(), before + 1);
        for (const int64_t at : {int64_t(19000), int64_t(60000)}) {
            const std::vector<int16_t> part = ReadAt(*reader, at, 700, channels);
            ASSERT_TRUE(std::equal(part.begin(), part.end(), all.begin() + at * channels)) << "at " << at;
        }
        EXPECT_EQ(Mp3DecoderStartCount(), before + 3);
        // Closing forgets the decoder: a reopened reader starts afresh.
        reader->Close();
        ASSERT_EQ(reader->Open(path.c_str(), nullptr, 0, nullptr), S_OK);
        const std::vector<int16_t> again = ReadAt(*reader, 23700, 700, channels);
        EXPECT_TRUE(std::equal(again.begin(), again.end(), all.begin() + 23700 * channels));
        EXPECT_EQ(Mp3DecoderStartCount(), before + 4);
    }
}

TEST_F(AudioReaders, DamagedMp3Files) {
    const std::string path = Encode("tone.mp3", "libmp3lame", 22050, 1, 22050);
    std::string bytes = test_files::ReadFileBytes(path);
    ReaderPtr reader(CreateMP3Reader());
    // 60 MPEG-1 layer III frames (128 kbit/s, 44.1 kHz) around the given body.
    const auto frames = [](const std::string& body) {
        std::string out;
        for (int i = 0; i < 60; ++i) out += std::string("\xFF\xFB\x90\x64", 4) + body;
        return out;
    };
    struct Bad {
        const char* what;
        std::string bytes;
    } bad[] = {
        {"empty", ""},
        {"free format", std::string("\xFF\xFB\x00\x00", 4) + std::string(3000, '\0')},
        {"no header", std::string(200000, 'a')},
        {"two frames only", bytes.substr(0, 200)},
        {"tag larger than the file", std::string("ID3\x03\x00\x00\x7F\x7F\x7F\x7F", 10)},
        {"headers over undecodable frames", frames(std::string(413, '\xFF'))},
    };
    for (const Bad& b : bad) {
        const std::string p = Write("bad.mp3", b.bytes);
        EXPECT_EQ(reader->Open(p.c_str(), nullptr, 0, nullptr), E_FAIL) << b.what;
        reader->Close();
    }
    // Cut in the middle and with garbage inside: the frames that remain are read.
    std::string damaged = bytes.substr(0, bytes.size() / 2);
    damaged.replace(damaged.size() / 2, 300, std::string(300, 'x'));
    const std::string p = Write("damaged.mp3", damaged);
    ASSERT_EQ(reader->Open(p.c_str(), nullptr, 0, nullptr), S_OK);
    const AudioInfoRecord info = Info(*reader);
    std::vector<int16_t> out(4096);
    for (int64_t at = 0; at < info.lengthFrames + 5000; at += 3000)
        EXPECT_EQ(reader->Read(static_cast<uint32_t>(at), 0, out.data(), 8192, 0), S_OK);
}

// The encoder's information frame in front of an MP3's sound: where the
// sound lies in a decode of the whole file, for the tags encoders write and
// for tags that are cut, empty or lie about the file.
TEST(Mp3InfoFrames, SoundSpanOfEveryTag) {
    // An MPEG-1 layer III stereo frame of 417 bytes (128 kbit/s, 44.1 kHz);
    // the tag sits behind 32 bytes of side information.
    const auto frame = [](const std::string& tag) {
        std::string f("\xFF\xFB\x90\x64", 4);
        f += std::string(32, '\0') + tag;
        f.resize(417, '\0');
        return f;
    };
    const auto be32 = [](uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    const auto lame = [](uint32_t delay, uint32_t padding) {
        std::string t = "LAME3.100" + std::string(12, '\0');
        const uint32_t v = delay << 12 | padding;
        return t + std::string{char(v >> 16), char(v >> 8), char(v)};
    };
    const std::string xing = "Xing" + be32(0xF) + be32(100) + be32(41700) + std::string(100, '\0') + be32(50);
    const std::string vbri = std::string("VBRI\0\x01", 6) + std::string(4, '\0') + be32(41700) + be32(100);
    constexpr int64_t kDecoded = 101 * 1152;  // the information frame and 100 frames of sound
    struct Case {
        const char* what;
        std::string bytes;
        int64_t first, frames;
    } cases[] = {
        {"Info with the LAME tag", frame("Info" + be32(0x3) + be32(100) + be32(41700) + lame(576, 1000)),
         1152 + 576 + 529, 100 * 1152 - 576 - 1000},
        // Padding shorter than the decoder's delay: the decode ends before the padding would.
        {"Xing, TOC and quality, with LAME", frame(xing + lame(576, 300)), 1152 + 576 + 529, kDecoded - 1152 - 1105},
        {"Xing without LAME", frame(xing), 1152, 100 * 1152},
        {"VBRI", frame(vbri), 1152, 100 * 1152},
        {"a tag that says nothing is sound", frame("Xing" + be32(0)), 0, kDecoded},
        {"no tag", frame(""), 0, kDecoded},
        {"padding beyond the sound", frame("Info" + be32(0x1) + be32(100) + lame(576, 4095)), 1152 + 1105,
         100 * 1152 - 576 - 4095},
        {"frames beyond the file", frame("Info" + be32(0x1) + be32(5000) + lame(576, 0)), 1152 + 1105,
         kDecoded - 1152 - 1105},
        {"a delay longer than the frames named", frame("Info" + be32(0x1) + be32(1) + lame(4095, 0)), 1152 + 4095 + 529,
         0},
    };
    for (const Case& c : cases) {
        const Mp3InfoFrame info = ParseMp3InfoFrame(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size());
        const Mp3SoundSpan span = Mp3SoundSpanOf(info, 1152, kDecoded);
        EXPECT_EQ(span.first, c.first) << c.what;
        EXPECT_EQ(span.frames, c.frames) << c.what;
    }
    // Cut inside the tag: the frame is read as far as it goes, never beyond.
    const std::string whole = frame("Info" + be32(0x3) + be32(100) + be32(41700) + lame(576, 1000));
    for (size_t n : {size_t(0), size_t(3), size_t(40), size_t(48), size_t(60), size_t(75)}) {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(n));
        const Mp3InfoFrame info = ParseMp3InfoFrame(cut.data(), cut.size());
        EXPECT_EQ(info.delay, -1) << n;
    }
}

// Files made by the ffmpeg program read as the program decodes them, behind
// the encoder's delay (which the program trims), wherever a read starts.
TEST_F(AudioReaders, Mp3MatchesTheFfmpegProgramAtEveryPosition) {
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ffmpeg program";
    const std::string bigTag = " -id3v2_version 3 -metadata comment=" + std::string(30000, 'c');
    struct Case {
        const char* name;
        std::string encode;
        uint32_t rate;
        uint16_t channels;
    } cases[] = {
        {"cbr.mp3", "-ac 2 -c:a libmp3lame -b:a 128k", 44100, 2},
        {"mpeg2.mp3", "-ac 1 -c:a libmp3lame -b:a 32k", 22050, 1},  // 576 samples a frame
        {"vbr.mp3", "-ac 2 -c:a libmp3lame -q:a 5", 48000, 2},
        {"layer2.mp2", "-ac 2 -c:a mp2 -b:a 192k -f mp2", 32000, 2},
        {"tagged.mp3", "-ac 2 -c:a libmp3lame -b:a 96k" + bigTag, 44100, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string mp3 = (dir_ / c.name).string();
        const std::string raw = mp3 + ".raw";
        const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i anoisesrc=d=2:c=pink:a=0.3:seed=7:r=" +
                                 std::to_string(c.rate) + " " + c.encode + " '" + mp3 + "'";
        ASSERT_EQ(std::system(make.c_str()), 0) << make;
        ASSERT_EQ(std::system(("ffmpeg -v error -nostdin -y -i '" + mp3 + "' -f s16le -c:a pcm_s16le '" + raw + "'")
                                  .c_str()),
                  0);
        std::vector<int16_t> tool(fs::file_size(raw) / 2);
        std::ifstream(raw, std::ios::binary).read(reinterpret_cast<char*>(tool.data()), std::streamsize(tool.size() * 2));
        const size_t toolFrames = tool.size() / c.channels;
        ASSERT_GT(toolFrames, size_t(c.rate));

        ReaderPtr reader(CreateMP3Reader());
        ASSERT_EQ(reader->Open(mp3.c_str(), nullptr, 0, nullptr), S_OK);
        const AudioInfoRecord info = Info(*reader);
        EXPECT_EQ(info.format.samplesPerSecond, c.rate);
        EXPECT_EQ(info.format.channels, c.channels);
        const std::vector<int16_t> all = ReadAt(*reader, 0, static_cast<size_t>(info.lengthFrames), c.channels);

        // The delay: where a stretch of the program's samples lies in ours. The
        // largest difference, or the first that reaches `enough` (the search
        // needs no more to know that a stretch is not the best).
        const auto differenceAt = [&](const std::vector<int16_t>& ours, size_t oursFrom, size_t toolFrom, size_t n,
                                      int enough = INT_MAX) {
            int worst = 0;
            for (size_t i = 0; i < n * c.channels && worst < enough; ++i)
                worst = std::max(worst, std::abs(ours[oursFrom * c.channels + i] - tool[toolFrom * c.channels + i]));
            return worst;
        };
        const size_t probe = 4096;
        size_t delay = 0;
        int best = 1 << 30;
        for (size_t d = 0; d < 4000 && probe + d + 2048 <= all.size() / c.channels; ++d) {
            const int worst = differenceAt(all, probe + d, probe, 2048, best);
            if (worst < best) best = worst, delay = d;
        }
        ASSERT_LE(best, 2);
        ASSERT_GE(all.size() / c.channels, toolFrames + delay);  // the padding stays in ours
        EXPECT_LE(differenceAt(all, delay, 0, toolFrames), 2);

        // Sample-exact reads at any position, frame borders or not.
        const size_t frame = c.rate >= 32000 ? 1152 : 576;
        for (size_t at : {delay, delay + 1, delay + frame - 1, delay + 7 * frame, delay + 11111,
                          delay + toolFrames - 1000}) {
            const std::vector<int16_t> part = ReadAt(*reader, static_cast<int64_t>(at), 1000, c.channels);
            EXPECT_LE(differenceAt(part, 0, at - delay, 1000), 2) << "at " << at;
        }
        // Past the end, however far: zeros, no failure.
        for (int64_t at : {info.lengthFrames, int64_t(1) << 40, INT64_MAX}) {
            const std::vector<int16_t> past = ReadAt(*reader, at, 64, c.channels, 0x5555);
            EXPECT_TRUE(std::all_of(past.begin(), past.end(), [](int16_t v) { return v == 0; })) << at;
        }
    }
}

// The reading mode picks the program's readers for real files.
TEST_F(AudioReaders, ChosenForRealFilesByTheReadingMode) {
    const std::string wav = Write("a.wav", WaveBytes(FormatBody(1, 1, 8000, 16, 2), std::string(800, '\0')));
    const std::string mp3 = Encode("b.mp3", "libmp3lame", 22050, 1, 22050);
    Encode("c.OGG", "libvorbis", 22050, 2, 22050);
    const std::string beside = (dir_ / "c.mp3").string();  // only its Ogg companion exists
    struct Case {
        uint32_t mode;
        std::string path;
        bool readable;
    } cases[] = {{0, wav, false}, {2, wav, true}, {8, wav, false}, {8, mp3, true},
                 {2, mp3, true},  {4, mp3, false}, {1, beside, true}, {0, beside, false}};
    for (const Case& c : cases) {
        ReadingModeWord = c.mode;
        EXPECT_EQ(CanReadAudioFile(c.path.c_str()), c.readable) << c.path << " mode " << c.mode;
    }
    ReadingModeWord = 1;
    char path[260];
    std::snprintf(path, sizeof path, "%s", beside.c_str());
    int32_t kind = -1;
    ReaderPtr reader(CreateAudioReaderForFile(path, sizeof path, &kind));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(kind, 6);
    ASSERT_EQ(reader->Open(path, nullptr, 0, nullptr), S_OK);
    EXPECT_EQ(Info(*reader).format.channels, 2);
    ReadingModeWord = 0;
}

namespace {
IUnknown* MakeOggReaderObject() { return CreateOGGReader(); }
}  // namespace

// A module's reader reached through a reader wrapper reads as the reader
// does; the wrapper's last release takes the open reader with it (the leak
// check sees what stays).
TEST_F(AudioReaders, ReaderWrapperForwardsTheAudioReader) {
    const std::string path = Encode("w.ogg", "libvorbis", 22050, 1, 22050);
    IUnknown* wrapper = CreateReaderWrapper(MakeOggReaderObject, GUID_NULL, 2);
    ASSERT_NE(wrapper, nullptr);
    IQZBasicAudioReader* audio = nullptr;
    ASSERT_EQ(wrapper->QueryInterface(IID_IQZBasicAudioReader, reinterpret_cast<void**>(&audio)), S_OK);
    void* plugIn = nullptr;
    EXPECT_EQ(wrapper->QueryInterface(IID_IQZVideoImportPlugIn, &plugIn), E_NOINTERFACE);
    ASSERT_EQ(audio->Open(path.c_str(), nullptr, 0, nullptr), S_OK);
    EXPECT_EQ(Info(*audio).readerKind, 5u);
    EXPECT_EQ(ReadAt(*audio, 100, 100, 1).size(), 100u);
    audio->Release();
    wrapper->Release();
}

// The multi-audio row takes what an audio reader reads; the media probe row
// takes sound files that FFmpeg recognises, but no video.
TEST_F(AudioReaders, ImportTableRowsForSoundFiles) {
    const std::string mp3 = Encode("song.mp3", "libmp3lame", 22050, 1, 22050);
    const std::string video = (dir_ / "clip.avi").string();
    {
        plat::media::VideoWriter writer;
        plat::media::VideoWriteOptions options;
        options.codec = "mpeg4";
        options.width = 32;
        options.height = 32;
        options.withAudio = true;
        options.audio.codec = "pcm_s16le";
        ASSERT_FALSE(writer.Open(video, options));
        std::vector<uint8_t> picture(32 * 32 * 4, 0x80);
        for (int i = 0; i < 3; ++i) ASSERT_FALSE(writer.WriteFrame(picture.data(), 32 * 4));
        std::vector<float> sound(2 * 4410, 0.1f);
        ASSERT_FALSE(writer.WriteAudio(sound.data(), 4410));
        ASSERT_FALSE(writer.Finish());
    }
    FileImportController controller;
    ASSERT_EQ(controller.Init(), S_OK);
    // The multi-audio row has extensions but no kind bit that lets them admit
    // a file, so the search never asks it; asked directly, it answers.
    IUnknown* module = nullptr;
    ASSERT_EQ(controller.GetModule(7, &module), S_OK);
    IQZVideoStream* multiAudio = nullptr;
    ASSERT_EQ(module->QueryInterface(IID_IQZVideoStream, reinterpret_cast<void**>(&multiAudio)), S_OK);
    int32_t reserved = 0, kind = 0;
    ReadingModeWord = 8;
    EXPECT_EQ(multiAudio->ProbeFile(mp3.c_str(), &reserved, &kind), S_OK);
    EXPECT_EQ(kind, 53);
    EXPECT_EQ(controller.FindImportModule(mp3, nullptr, 0), 105);
    ReadingModeWord = 0;
    EXPECT_EQ(multiAudio->ProbeFile(mp3.c_str(), &reserved, &kind), S_FALSE);  // no reader chosen
    multiAudio->Release();
    EXPECT_EQ(controller.FindImportModule(mp3, nullptr, 0), 105);
    // A video is the movie reader's, never its sound alone.
    EXPECT_EQ(controller.FindImportModule(video, nullptr, 0), 45);
    EXPECT_EQ(controller.FindImportModule(Write("noise.mp3", std::string(3000, 'x')), nullptr, 0), 0);
}

