// Kind queries past the cache and the checks of wave files, on real files
// the tests write: good ones, cut ones and ones with hostile header values.

#include "model/loading/file_kind_queries.h"

#include <gtest/gtest.h>

#include "model/arrangement/tests/project_test_support.h"
#include "model/media/file_kinds.h"
#include "model/media/file_kinds_services.h"
#include "model/media/media_loader_file.h"
#include "model/records/file_access.h"
#include "model/media/tests/wave_split_test_support.h"
#include "model/records/tests/support/riff_fixture.h"

namespace file_kind_queries_test {

using riff_fixture::Chunk;
using riff_fixture::Form;
using wave_test::BuildWav;

// Overwrites width bytes from offset at with value, lowest byte first as RIFF stores numbers:
// 0xFFFFFFF0 at 16 with width 4 puts F0 FF FF FF into bytes 16 to 19. The string is taken by
// value, so the caller's good file stays intact for the next case. There is no range check: at +
// width must lie within the bytes, and width must not exceed 4, the size of value.
std::string WithField(std::string bytes, size_t at, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

class WaveChecksTest : public projekt_test::ProjektFixture {
protected:
    // Gives back the full path, since the queries under test take a path. Cases in a loop reuse
    // one name, so each case replaces the file of the one before.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = TempPath(name);
        riff_fixture::WriteBytes(path, bytes);
        return path;
    }
};

// Offsets in a plain file: "fmt " size at 16, format at 20, "data" size at 40, samples at 44.
TEST_F(WaveChecksTest, BadFilesAreRefusedWithTheirMessage) {
    const std::string good = BuildWav({.channels = 2, .frames = 100});
    // The 16 format bytes alone, without their chunk header, so that Form and Chunk can put a
    // valid format into another container.
    const std::string format = good.substr(20, 16);
    const int32_t openBefore = OpenFileCount.load();
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;  // null: refused without a message
    };
    // The cuts follow the offsets above: 12 bytes end before the first chunk, 30 leave 10 of the
    // 16 format bytes, and 38 stop two bytes into the "data" id at 36. The file with the oversized
    // format keeps 20 bytes after the format header, enough for a plain format, and is still
    // refused because the stated size runs past the end.
    const Case cases[] = {
        {"not a riff file", "just some text, no wave at all", nullptr},
        {"another form", Form("AVI ", Chunk("fmt ", format)), nullptr},
        {"ADPCM", BuildWav({.channels = 2, .tag = 2, .frames = 100}), nullptr},
        {"no format", BuildWav({.noFormat = true}), "Wave file corrupt!"},
        {"cut before the format", good.substr(0, 12), "Wave file corrupt!"},
        {"cut inside the format", good.substr(0, 30), "Failed to read format chunk!"},
        {"format size past the end", WithField(good, 16, 0xFFFFFFF0u, 4).substr(0, 40),
         "Failed to read format chunk!"},
        {"a format without its tag", Form("WAVE", Chunk("fmt ", "\x01") + Chunk("data", "abcd")),
         "Failed to read format chunk!"},
        {"cut before the samples", good.substr(0, 38), "WAVE file has no data chunk!"},
        {"no data", BuildWav({.noData = true}), "WAVE file has no data chunk!"},
        {"no samples", BuildWav({.frames = 0}), "This file has no sample data!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The texts add up over calls, so they are emptied for each case to compare only its own
        // messages.
        boxes_.texts.clear();
        const std::string path = Write("bad.wav", c.bytes);
        {
            // The block ends the handle's life before the two queries below open the same file by
            // its path.
            ScopedFileHandle file(FileOpen(path.c_str(), MMIO_READ, 0));
            ASSERT_NE(file.get(), nullptr);
            EXPECT_EQ(CheckWaveFile(file.get(), path.c_str()), 0);
        }
        uint8_t format[16];
        uint32_t size = 0;
        EXPECT_EQ(ReadWaveFormatAndSize(path.c_str(), format, &size), E_INVALIDARG);
        WaveFileInfo info;
        EXPECT_EQ(GetWaveFileInfo(path.c_str(), &info), E_INVALIDARG);
        // Three entry points meet the same bad file, the open handle check and the two queries by
        // path, and each reports once. A case therefore expects its message three times, or no
        // text at all when message is null.
        const std::vector<std::string> expected =
            c.message == nullptr ? std::vector<std::string>{}
                                 : std::vector<std::string>{c.message, c.message, c.message};
        EXPECT_EQ(boxes_.texts, expected);
    }
    // The files were closed again every time.
    EXPECT_EQ(OpenFileCount.load(), openBefore);
}

TEST_F(WaveChecksTest, GoodFilesAreDescribed) {
    struct Case {
        const char* name;
        std::string bytes;
        WaveFileInfo info;
    };
    const std::string stereo24 = BuildWav({.channels = 2, .bits = 24, .frames = 100});
    const std::string format = BuildWav({.channels = 2, .rate = 44100, .frames = 0}).substr(20, 16);
    // The expected values stand in the order they are compared below. The data size counts packed
    // bytes, while bytesPerSample is the size of the sample's container: 100 stereo frames of 24
    // bits take 100 * 2 * 3 = 600 bytes, yet bytesPerSample is 4. The flags share 0x20; one
    // channel adds 0x40, two add 0x80, and six add neither.
    const Case cases[] = {
        {"mono 16", BuildWav({.channels = 1, .rate = 8000, .frames = 100}), {40, 16, 2, 1, 200, 8000, 0x60}},
        {"stereo 24", stereo24, {40, 24, 4, 2, 600, 48000, 0xA0}},
        {"six channels of float", BuildWav({.channels = 6, .bits = 32, .tag = 3, .rate = 44100, .frames = 10}),
         {40, 32, 4, 6, 240, 44100, 0x20}},
        {"8 bits", BuildWav({.channels = 1, .bits = 8, .rate = 44100, .frames = 10}), {40, 8, 1, 1, 10, 44100, 0x60}},
        // A longer format (extensible) is read for its first 16 bytes.
        {"extensible", BuildWav({.channels = 2, .tag = 0xFFFE, .rate = 44100, .frames = 2}),
         {40, 16, 2, 2, 8, 44100, 0xA0}},
        {"RF64", BuildWav({.channels = 2, .rate = 44100, .frames = 3, .rf64 = true}), {40, 16, 2, 2, 12, 44100, 0xA0}},
        // Samples before the format are found too.
        {"samples first", Form("WAVE", Chunk("data", std::string(12, 'x')) + Chunk("fmt ", format)),
         {40, 16, 2, 2, 12, 44100, 0xA0}},
        // A data size past the end counts what the file holds.
        {"data size past the end", WithField(stereo24, 40, 0x7FFFFFF0u, 4), {40, 24, 4, 2, 600, 48000, 0xA0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("good.wav", c.bytes);
        WaveFileInfo info;
        // Stops the test on failure, because the fields below mean nothing unless the query filled
        // them.
        ASSERT_EQ(GetWaveFileInfo(path.c_str(), &info), S_OK);
        EXPECT_EQ(info.kind, c.info.kind);
        EXPECT_EQ(info.bitsPerSample, c.info.bitsPerSample);
        EXPECT_EQ(info.bytesPerSample, c.info.bytesPerSample);
        EXPECT_EQ(info.channels, c.info.channels);
        EXPECT_EQ(info.dataSize, c.info.dataSize);
        EXPECT_EQ(info.sampleRate, c.info.sampleRate);
        EXPECT_EQ(info.materialFlags, c.info.materialFlags);
    }
    EXPECT_TRUE(boxes_.texts.empty());
    // The file exists and is good here, so the missing result pointer alone causes the refusal.
    EXPECT_EQ(GetWaveFileInfo(TempPath("good.wav").c_str(), nullptr), E_INVALIDARG);
    EXPECT_EQ(ReadWaveFormatAndSize(nullptr, nullptr, nullptr), E_INVALIDARG);
}

// The check leaves an open file at the samples, where a reader goes on.
TEST_F(WaveChecksTest, CheckLeavesTheFileAtTheSamples) {
    const std::string bytes = BuildWav({.channels = 2, .frames = 4});
    const std::string path = Write("take.wav", bytes);
    ScopedFileHandle file(FileOpen(path.c_str(), MMIO_READ, 0));
    ASSERT_EQ(CheckWaveFile(file.get(), path.c_str()), kFileKindWave);
    char first[4] = {};
    // Four bytes are one whole frame here, two channels of 16 bits. They must equal the bytes at
    // 44, just past the 8 byte "data" header.
    ASSERT_EQ(file.get()->Read(first, 4), 4);
    EXPECT_EQ(std::string(first, 4), bytes.substr(44, 4));
}

// Formats that describe no samples are refused by the description, not
// guessed at.
TEST_F(WaveChecksTest, HostileFormatValuesAreRefused) {
    // Format offsets: channels at 22, rate at 24, bits at 34.
    const std::string good = BuildWav({.channels = 2, .frames = 16});
    struct Case {
        const char* name;
        size_t at;
        uint32_t value;
        int width;
    };
    // Each width matches its field, so the neighbours keep their good values: channels take 2
    // bytes at 22 and the rate starts right after at 24. 0xFFFFFFFB is -5 when read as a signed 32
    // bit rate, and 33 bits is one more than the 32 bit samples accepted above.
    for (const Case& c : {Case{"no channels", 22, 0, 2}, Case{"no rate", 24, 0, 4}, Case{"negative rate", 24, 0xFFFFFFFBu, 4},
                          Case{"0 bits", 34, 0, 2}, Case{"33 bits", 34, 33, 2}, Case{"65535 bits", 34, 0xFFFF, 2}}) {
        SCOPED_TRACE(c.name);
        const std::string path = Write("hostile.wav", WithField(good, c.at, c.value, c.width));
        WaveFileInfo info;
        EXPECT_EQ(GetWaveFileInfo(path.c_str(), &info), E_INVALIDARG);
    }
}

// A controller that counts its questions and knows one module's properties.
class CountingKinds : public IFileKindServices {
public:
    int32_t QueryFileKind(const std::string& path, GUID* moduleId, uint32_t flags) override {
        ++asked;
        lastFlags = flags;
        if (moduleId != nullptr) *moduleId = module;
        // The kind comes from the base class, which gets a null module pointer so that it cannot
        // replace the id stored just above.
        return IFileKindServices::QueryFileKind(path, nullptr, flags);
    }
    bool QueryModuleProperties(const GUID& id, uint32_t* properties) override {
        // An unknown id leaves *properties untouched, so a caller may read it only after true.
        if (id != module) return false;
        *properties = moduleProperties;
        return true;
    }
    int asked = 0;
    uint32_t lastFlags = 0;
    GUID module = {0x1234, 0x5678, 0x9abc, {1, 2, 3, 4, 5, 6, 7, 8}};
    uint32_t moduleProperties = 0x8;
};

TEST_F(WaveChecksTest, DirectQueriesGoPastTheCache) {
    CountingKinds kinds;
    // The services are held by pointer to a local object, so they must be taken out again before
    // this test returns.
    SetFileKindServices(&kinds);
    const std::string path = Write("direct.wav", BuildWav({.channels = 2, .frames = 4}));
    EXPECT_EQ(GetFileKind(path.c_str(), __FILE__, __LINE__), kFileKindWave);
    EXPECT_EQ(GetFileKind(path.c_str(), __FILE__, __LINE__), kFileKindWave);
    // Two queries but one question: the second answer came from the cache. The direct query below
    // raises the count to 2 although the same path is already cached.
    EXPECT_EQ(kinds.asked, 1);
    GUID module = GUID_NULL;
    EXPECT_EQ(QueryImportFileInfo(path.c_str(), &module), kFileKindWave);
    EXPECT_EQ(kinds.asked, 2);
    EXPECT_EQ(kinds.lastFlags, 1u);
    EXPECT_TRUE(module == kinds.module);
    EXPECT_TRUE(ImportModuleFlagBit3(kinds.module));
    // 0x7 sets bits 0 to 2 and leaves bit 3 clear, so the answer must turn false although the
    // module is still known.
    kinds.moduleProperties = 0x7;
    EXPECT_FALSE(ImportModuleFlagBit3(kinds.module));
    EXPECT_FALSE(ImportModuleFlagBit3(GUID_NULL));
    SetFileKindServices(nullptr);
    EXPECT_FALSE(ImportModuleFlagBit3(kinds.module));
}

}  // namespace file_kind_queries_test
