// Disk samples and their wave data files: written, fixed up on closing and
// read back by an independent reader; opened again; hostile files refused
// with the right message and without touching them; write failures reported
// as failures.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/tests/sample_info_test_support.h"
#include "model/arrangement/wave_data_file.h"
#include "model/records/file_access.h"
#include "model/records/marker_list_entry.h"
#include "platform/base/byte_order.h"

namespace sample_test {
namespace {

// Only the flag for an existing file sets the two sets apart. It is a request to CreateSample and
// not a lasting property: the reopening test expects it to be gone from si_Flags once the file is
// open.
constexpr uint32_t kNewWav = SI_FLAG_DISK | SI_FLAG_WAVFILE;
constexpr uint32_t kExistingWav = SI_FLAG_DISK | SI_FLAG_EXISTING | SI_FLAG_WAVFILE;

// A bare project record with what the wave file fix-up reads: rate, length,
// range and markers.
class WaveFileTest : public SampleTest {
protected:
    // The list has to be initialised before AddMarker can link into it. The rate and the length
    // are what the tests later look for in the files: 44100 in the header of a new file, and 1000
    // as the loop end where the range gives none.
    void SetUp() override {
        SampleTest::SetUp();
        pi = std::make_unique<ProjektInfo>();
        ListInit(&pi->pi_CursorList, &pi->pi_CursorCount);
        pi->pi_Periods = 44100;
        pi->pi_Size = 1000;
    }
    void TearDown() override {
        while (ListRemoveHead(&pi->pi_CursorList, &pi->pi_CursorCount, kListLockGlobal) != nullptr) {
        }
        SampleTest::TearDown();
    }
    // The entry is reset first, so it must not be on a list when it is passed in, or its links
    // would be lost. Adding at the tail keeps the order of the calls, and the cue points are
    // expected in that order.
    void AddMarker(MarkerListEntry& m, int32_t kind, int32_t position) {
        m = MarkerListEntry{};
        m.mle_Kind = kind;
        m.mle_StartSample = position;
        ListAddTail(&pi->pi_CursorList, &m.mle_Node, &pi->pi_CursorCount, kListLockGlobal);
    }

    // Made anew in SetUp, so state bits or range bounds that one test sets do not reach the next.
    std::unique_ptr<ProjektInfo> pi;
};

// Little-endian 16-bit values, two bytes each, that climb by 7 from 1: 1, 8, 15 and so on.
// Neighbours differ, so data that lands one value too early or too late fails the comparison. The
// cast wraps from index 9363 on; the 2000 values used here end at 13994.
std::vector<uint8_t> Samples16(size_t values) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < values; ++i) plat::AppendLe16(bytes, static_cast<uint16_t>(i * 7 + 1));
    return bytes;
}

// Follows one stereo file through its life: the header right after creation, the sample data
// written into it, and the chunks that closing adds. The length given to Params counts frames
// while si_Size counts single values, so 1000 stereo frames give a size of 2000 and, at 2 bytes
// each, 4000 bytes of data.
TEST_F(WaveFileTest, StereoWaveFileIsWrittenFixedUpAndReadableByOthers) {
    const std::string path = Path("Song.WAV");
    MarkerListEntry start{}, verse{}, chorus{};
    AddMarker(start, MARKER_START, 100);
    AddMarker(verse, MARKER_GENERAL, 250);
    AddMarker(chorus, MARKER_GENERAL, 700);
    pi->pi_RangeInfo.ri_Left = 100;
    pi->pi_RangeInfo.ri_Right = INT_MAX;  // no loop end: the project length

    SampleParams p = Params(1000, 16, kNewWav | SI_FLAG_STEREO);
    SampleInfo* si = CreateSample(pi.get(), &p, path.c_str(), 1);
    ASSERT_NE(si, nullptr);
    EXPECT_EQ(si->si_Size, 2000);
    EXPECT_EQ(si->si_Flags, kNewWav | SI_FLAG_STEREO);
    ASSERT_NE(si->si_Extension, nullptr);
    EXPECT_EQ(SampleDataFileName(si), path);
    EXPECT_EQ(si->si_Extension->fsi_DataOffset, 44);
    // A new disk sample has its block entries at once, but none of them holds or owns sample
    // memory yet.
    for (auto* be = ListFirstAs<BlockEntry>(&si->si_Blocks); be != nullptr; be = ListNextAs(be)) {
        EXPECT_EQ(be->be_OwnsMemory, 0);
        EXPECT_EQ(be->be_Memory, nullptr);
    }
    // The file has its full length from the start, and a header that already
    // names the right channel count and rate.
    EXPECT_EQ(std::filesystem::file_size(path), 44u + 4000u);
    // The format fields begin at byte 20: 12 bytes of RIFF header, then 8 bytes of chunk id and
    // size. The channel count stands 2 bytes into them and the rate 4.
    const std::vector<uint8_t> header = ReadBytes(path);
    ASSERT_EQ(std::string(header.begin() + 12, header.begin() + 16), "fmt ");
    EXPECT_EQ(plat::LoadLe16(header, 20 + 2), 2u);      // channels
    EXPECT_EQ(plat::LoadLe32(header, 20 + 4), 44100u);  // rate

    const std::vector<uint8_t> samples = Samples16(2000);
    // Position 0 means the first sample byte and not the start of the file: the comparison below
    // finds these bytes from file offset 44 on, behind the header.
    EXPECT_EQ(WriteSampleFileData(si, samples.data(), 0, static_cast<int64_t>(samples.size()), 0), 4000);
    // Set before DeleteSample because closing writes the final header, and the rate in it is read
    // back below.
    si->si_Rate = 44100;
    DeleteSample(pi.get(), si);

    const std::vector<uint8_t> file = ReadBytes(path);
    const ParsedWav w = ParseWav(file);
    ASSERT_TRUE(w.riff);
    // A RIFF size leaves out the 8 bytes of its own id and size field. It can match only if
    // closing sets it again after the last chunk has been added.
    EXPECT_EQ(w.riffSize, file.size() - 8);
    EXPECT_EQ(w.tag, 1);
    EXPECT_EQ(w.channels, 2);
    EXPECT_EQ(w.rate, 44100u);
    EXPECT_EQ(w.avgBytes, 44100u * 4);
    EXPECT_EQ(w.blockAlign, 4);
    EXPECT_EQ(w.bits, 16);
    EXPECT_EQ(w.dataSize, 2000u * 2);
    ASSERT_EQ(w.dataOffset, 44);
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), file.begin() + 44));
    // The order matters: "fmt " and "data" keep their places so that the samples stay at offset
    // 44, and what closing adds goes behind them. "LIST" appears here with user markers present;
    // the file without markers further down has none.
    EXPECT_EQ(w.chunks, (std::vector<std::string>{"fmt ", "data", "smpl", "cue ", "LIST", "tuvo", "dspm"}));
    const std::vector<uint8_t>& smpl = w.chunkData.at("smpl");
    // 36 fixed bytes and one loop of 24. The loop count is at 28, and the loop's start and end are
    // 8 and 12 bytes into its record.
    ASSERT_EQ(smpl.size(), 36u + 24u);
    EXPECT_EQ(plat::LoadLe32(smpl, 28), 1u);          // one loop
    EXPECT_EQ(plat::LoadLe32(smpl, 36 + 8), 100u);    // loop start
    EXPECT_EQ(plat::LoadLe32(smpl, 36 + 12), 1000u);  // loop end: the project length
    const std::vector<uint8_t>& cue = w.chunkData.at("cue ");
    // A count of 4 bytes, then 24 bytes for each point, so 52 for two. The position is the last
    // field of a point, 20 bytes in: at 24 for the first and at 48 for the second.
    ASSERT_EQ(cue.size(), 4u + 2 * 24u);
    EXPECT_EQ(plat::LoadLe32(cue, 0), 2u);  // the markers of the user, not the range bounds
    EXPECT_EQ(plat::LoadLe32(cue, 4 + 20), 250u);
    EXPECT_EQ(plat::LoadLe32(cue, 4 + 24 + 20), 700u);
    EXPECT_TRUE(boxes.texts.empty());
}

// Neither the stereo nor the mono flag is given, and the header must still name one channel rather
// than none. It is read twice, before and after DeleteSample, because creation and closing each
// have to get it right.
TEST_F(WaveFileTest, NewWaveFileWithoutChannelFlagsNamesOneChannel) {
    const std::string path = Path("mono.WAV");
    SampleParams p = Params(10, 8, kNewWav);
    SampleInfo* si = CreateSample(pi.get(), &p, path.c_str(), 1);
    ASSERT_NE(si, nullptr);
    const std::vector<uint8_t> header = ReadBytes(path);
    EXPECT_EQ(plat::LoadLe16(header, 20 + 2), 1u);   // channels
    EXPECT_EQ(plat::LoadLe16(header, 20 + 12), 1u);  // block align
    EXPECT_EQ(plat::LoadLe16(header, 20 + 14), 8u);  // bits
    DeleteSample(pi.get(), si);
    const ParsedWav w = ParseWav(ReadBytes(path));
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.dataSize, 10u);
}

TEST_F(WaveFileTest, WrittenFileOpensAgainAndChangesLengthWithTheSample) {
    const std::string path = Path("take.WAV");
    {
        // The inner block finishes with the first sample before the file is opened a second time.
        // The rate 48000 differs from the project's 44100, so finding it again later proves that
        // it came from the file.
        SampleParams p = Params(30000, 16, kNewWav | SI_FLAG_STEREO);
        SampleInfo* si = CreateSample(pi.get(), &p, path.c_str(), 1);
        ASSERT_NE(si, nullptr);
        si->si_Rate = 48000;
        DeleteSample(pi.get(), si);
    }
    SampleParams p = Params(30000, 16, kExistingWav | SI_FLAG_STEREO);
    SampleInfo* si = CreateSample(pi.get(), &p, path.c_str(), 1);
    ASSERT_NE(si, nullptr);
    EXPECT_EQ(si->si_Size, 60000);
    // Opening removes the request flag, so from here on the sample carries the same flags as one
    // that was newly made.
    EXPECT_EQ(si->si_Flags, (kExistingWav | SI_FLAG_STEREO) & ~SI_FLAG_EXISTING);
    EXPECT_EQ(si->si_Extension->fsi_DataOffset, 44);
    EXPECT_EQ(si->si_Extension->fsi_Format.wf_SamplesPerSec, 48000u);
    // A block takes 32768 bytes, so 120000 bytes fill three blocks and part of a fourth.
    EXPECT_EQ(si->si_BlockCount, 4);  // 120000 bytes

    // Growing and shrinking move the end of the data in the file.
    ASSERT_EQ(SetSampleSize(pi.get(), si, 70000), 1);
    EXPECT_EQ(std::filesystem::file_size(path), 44u + 140000u);
    // 32768 values are 65536 bytes, exactly two blocks. The count must be 2, with no empty third
    // block left behind the boundary.
    ASSERT_EQ(SetSampleSize(pi.get(), si, 32768), 1);  // a block boundary
    EXPECT_EQ(si->si_BlockCount, 2);
    EXPECT_EQ(std::filesystem::file_size(path), 44u + 65536u);
    si->si_Rate = 48000;
    DeleteSample(pi.get(), si);
    const ParsedWav w = ParseWav(ReadBytes(path));
    EXPECT_EQ(w.dataSize, 65536u);
    EXPECT_EQ(w.channels, 2);
    EXPECT_TRUE(boxes.texts.empty());
}

// Width in memory and width in the file are separate: 24-bit values take 3 bytes in the file but 4
// in memory. Float samples report the same value range as 24-bit ones.
TEST_F(WaveFileTest, FixturesOfEveryBitDepthOpen) {
    struct Case {
        const char* name;
        uint16_t tag, bits;
        int32_t mem, file, min, max;
    };
    const Case cases[] = {
        {"u8.wav", 1, 8, 1, 1, -128, 127},
        {"s16.wav", 1, 16, 2, 2, -32768, 32767},
        {"s24.wav", 1, 24, 4, 3, -8388608, 8388607},
        {"f32.wav", 3, 32, 4, 4, -8388608, 8388607},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t frames = 20000;  // more than one block at every depth
        WavFixture fixture;
        fixture.tag = c.tag;
        fixture.bits = c.bits;
        // The data is sized by the width in the file, so that it holds exactly the frames asked
        // for: 60000 bytes at 24 bits.
        fixture.data.assign(static_cast<size_t>(frames) * c.file, 0x11);
        const std::string path = Path(c.name);
        WriteBytes(path, fixture.Build());
        SampleParams p = Params(frames, c.bits, kExistingWav | SI_FLAG_MONO_WAV);
        SampleInfo* si = CreateSample(pi.get(), &p, path.c_str(), 1);
        ASSERT_NE(si, nullptr);
        EXPECT_EQ(si->si_Size, frames);
        EXPECT_EQ(si->si_Bits, c.bits);
        EXPECT_EQ(si->si_MemBytesPerSample, c.mem);
        EXPECT_EQ(si->si_FileBytesPerSample, c.file);
        EXPECT_EQ(si->si_MinValue, c.min);
        EXPECT_EQ(si->si_MaxValue, c.max);
        EXPECT_EQ(si->si_Extension->fsi_DataOffset, 44);
        // Blocks are counted by the width in memory and rounded up. 20000 values at 24 bits are
        // 80000 bytes in memory and need 3 blocks, where their 60000 file bytes would need only 2.
        // At 16 bits 40000 bytes need 2, and at 8 bits 20000 bytes fit in one.
        EXPECT_EQ(si->si_BlockCount, (frames * c.mem + kSampleBlockBytes - 1) / kSampleBlockBytes);
        si->si_Rate = 44100;
        DeleteSample(pi.get(), si);
        // Closing keeps the format the file had.
        const ParsedWav w = ParseWav(ReadBytes(path));
        EXPECT_EQ(w.tag, c.tag);
        EXPECT_EQ(w.bits, c.bits);
        EXPECT_EQ(w.blockAlign, c.file);
        EXPECT_EQ(w.dataSize, static_cast<uint32_t>(frames * c.file));
        EXPECT_EQ(w.avgBytes, 44100u * c.file);
    }
    EXPECT_TRUE(boxes.texts.empty());
}

// A file of the user's that is refused must come out byte for byte as it was, with one message
// shown and no memory kept.
TEST_F(WaveFileTest, HostileFilesAreRefusedWithTheirMessageAndLeftUntouched) {
    struct Case {
        const char* what;
        WavFixture fixture;
        const char* message;
    };
    std::vector<Case> cases;
    // Each case starts from a file that would open, 2000 bytes for the 1000 mono 16-bit frames
    // requested below, and then spoils one aspect. The refusal and its message therefore have a
    // single cause. A new case should keep to this.
    auto add = [&cases](const char* what, const char* message, auto change) {
        Case c{what, WavFixture{}, message};
        c.fixture.data.assign(2000, 0x22);
        change(c.fixture);
        cases.push_back(c);
    };
    add("not RIFF", "Wave file corrupt!", [](WavFixture& f) { f.riffId = "RIFX"; });
    add("not WAVE", "Wave file corrupt!", [](WavFixture& f) { f.form = "AVI "; });
    // The cut falls inside the RIFF size field, after 4 bytes of id and 2 of the size.
    add("header only", "Wave file corrupt!", [](WavFixture& f) { f.cutTo = 6; });
    add("format tag 2", "Not a PCM wave file!", [](WavFixture& f) { f.tag = 2; });
    add("extensible format", "Not a PCM wave file!", [](WavFixture& f) { f.tag = 0xFFFE; });
    add("no fmt", "Failed to read format chunk!", [](WavFixture& f) { f.withFmt = false; });
    // Here the chunk itself says it is too short: 12 bytes end before the block align and bits
    // fields. The next case has a chunk of normal size whose bytes stop after 10.
    add("short fmt", "Failed to read format chunk!", [](WavFixture& f) { f.fmtSize = f.fmtBytesPresent = 12; });
    add("truncated fmt", "Failed to read format chunk!", [](WavFixture& f) {
        f.withData = false;
        f.cutTo = 12 + 8 + 10;
    });
    add("no data", "WAVE file has no data chunk!", [](WavFixture& f) { f.withData = false; });
    // A data chunk that is present but empty gets a different message from one that is missing, so
    // the two conditions must stay apart.
    add("empty data", "This file has no sample data!", [](WavFixture& f) { f.data.clear(); });
    add("channels 0", "Wave file corrupt!", [](WavFixture& f) { f.channels = 0; });
    add("bits 0", "Wave file corrupt!", [](WavFixture& f) { f.bits = 0; });
    add("block align 0", "Wave file corrupt!", [](WavFixture& f) { f.blockAlign = 0; });
    // The data is doubled along with the channels, so the file still holds 1000 frames. Only the
    // channel count disagrees with the request, not the length.
    add("stereo file for a mono sample", "Wave file corrupt!", [](WavFixture& f) {
        f.channels = 2;
        f.data.resize(4000, 0x22);
    });
    // The chunk claims 2000 bytes and the file ends after 100 of them.
    add("truncated data", "Wave file corrupt!", [](WavFixture& f) {
        f.dataSizeField = 2000;
        f.cutTo = 44 + 100;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so that the count of one below covers this attempt alone.
        boxes.texts.clear();
        const std::string path = Path("user.wav");
        const std::vector<uint8_t> bytes = c.fixture.Build();
        WriteBytes(path, bytes);
        SampleParams p = Params(1000, 16, kExistingWav | SI_FLAG_MONO_WAV);
        EXPECT_EQ(CreateSample(pi.get(), &p, path.c_str(), 0), nullptr);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], c.message);
        // The user's file is neither changed nor removed.
        EXPECT_EQ(ReadBytes(path), bytes);
        // Whatever a failed attempt had set up by the time it found the fault must be released
        // again, however far it got.
        EXPECT_EQ(TakeMemorySnapshot(), start);
    }
}

// The extensible form with a sub-format (1 PCM, 3 float, others unknown),
// 20 valid bits and a front-centre speaker mask.
std::vector<uint8_t> ExtensibleFile(uint16_t subFormat, uint16_t bits, size_t dataBytes) {
    WavFixture f;
    f.tag = 0xFFFE;
    f.bits = bits;
    f.fmtSize = f.fmtBytesPresent = 40;
    f.data.assign(dataBytes, 0x5A);
    // Build lays out a format chunk of 40 bytes: the 16 common ones and 24 of extension. The
    // extension starts at 12 + 8 + 16 = 36, where the copy below puts it, and the sample data
    // follows at 68. Changing fmtSize would move the data but not the copy.
    std::vector<uint8_t> bytes = f.Build();
    // Only the low byte of subFormat is stored, so the number has to stay below 256.
    const uint8_t extension[24] = {22, 0, 20, 0, 4, 0, 0, 0, static_cast<uint8_t>(subFormat), 0,
                                   0,  0, 0,  0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    std::memcpy(bytes.data() + 36, extension, sizeof extension);
    return bytes;
}

TEST_F(WaveFileTest, ExtensibleAndStreamedFilesOpenAndAreNeverRewritten) {
    const std::string path = Path("today.wav");
    SampleParams p = Params(1000, 24, kExistingWav | SI_FLAG_MONO_WAV);
    // Extensible 24-bit PCM: read as tag 1, its valid bits and mask kept, and
    // closing leaves the header as it is.
    std::vector<uint8_t> bytes = ExtensibleFile(1, 24, 3000);
    // 3000 bytes are 1000 mono frames of 3 bytes, just the length that the parameters ask for.
    WriteBytes(path, bytes);
    SampleInfo* si = CreateSample(pi.get(), &p, path.c_str(), 0);
    ASSERT_NE(si, nullptr);
    EXPECT_EQ(si->si_Extension->fsi_Format.wf_FormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(si->si_Extension->fsi_Extensible, 1);
    EXPECT_EQ(si->si_Extension->fsi_ValidBits, 20);
    EXPECT_EQ(si->si_Extension->fsi_ChannelMask, 4u);
    EXPECT_EQ(si->si_Extension->fsi_DataOffset, 68);
    si->si_Rate = 44100;
    DeleteSample(pi.get(), si);
    EXPECT_EQ(ReadBytes(path), bytes);

    // A stream: "data" and RIFF sizes never written, the last frame cut.
    WavFixture stream;
    stream.bits = 24;
    // 1000 whole frames of 3 bytes and 2 bytes of one more. The rest is too short for a frame and
    // must not keep the file from opening.
    stream.data.assign(3002, 0x66);
    stream.dataSizeField = 0xFFFFFFFF;
    bytes = stream.Build();
    std::memset(bytes.data() + 4, 0xFF, 4);
    WriteBytes(path, bytes);
    si = CreateSample(pi.get(), &p, path.c_str(), 0);
    ASSERT_NE(si, nullptr);
    // With sizes that were never filled in, the file is opened as read-only, and the comparison
    // after DeleteSample shows that closing leaves even those sizes alone.
    EXPECT_EQ(si->si_Extension->fsi_ReadOnly, 1);
    si->si_Rate = 44100;
    DeleteSample(pi.get(), si);
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_TRUE(boxes.texts.empty());

    // An unknown sub-format, and a stream shorter than the sample.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // Copied from the stream above, so its size fields are unset too and the length can be judged
    // only by the file itself. 2000 bytes hold 666 whole frames, fewer than the 1000 requested.
    std::vector<uint8_t> shortStream = bytes;
    shortStream.resize(44 + 2000);
    const Case cases[] = {
        {"sub-format 2", ExtensibleFile(2, 24, 3000), "Not a PCM wave file!"},
        {"stream shorter than the sample", shortStream, "Wave file corrupt!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.texts.clear();
        WriteBytes(path, c.bytes);
        EXPECT_EQ(CreateSample(pi.get(), &p, path.c_str(), 0), nullptr);
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], c.message);
        EXPECT_EQ(ReadBytes(path), c.bytes);
    }
    EXPECT_EQ(TakeMemorySnapshot(), start);
}

// Closing adds chunks only where it has to. The first half closes a sample of unchanged length and
// expects the same bytes, odd data size and foreign chunk included; the second changes the length
// and expects a rebuilt tail.
TEST_F(WaveFileTest, ChunksBehindTheDataSurviveAnUnchangedSample) {
    WavFixture f;
    f.fmtAfterData = true;
    f.fmtSize = f.fmtBytesPresent = 18;  // with the extra-size field
    f.data.assign(2001, 0x33);           // odd size: padded
    PutId(f.trailing, "LIST");
    // The size covers just the four letters that follow, so this is a list without entries.
    plat::AppendLe32(f.trailing, 4);
    PutId(f.trailing, "INFO");
    const std::string path = Path("odd.wav");
    const std::vector<uint8_t> bytes = f.Build();
    WriteBytes(path, bytes);
    SampleParams p = Params(1000, 16, kExistingWav | SI_FLAG_MONO_WAV);
    SampleInfo* si = CreateSample(pi.get(), &p, path.c_str(), 0);
    ASSERT_NE(si, nullptr);
    // With "fmt " behind the data, the data chunk comes straight after the 12-byte RIFF header and
    // its samples start at 12 + 8 = 20.
    EXPECT_EQ(si->si_Extension->fsi_DataOffset, 20);
    si->si_Rate = 44100;
    DeleteSample(pi.get(), si);
    EXPECT_EQ(ReadBytes(path), bytes);

    // A changed length moves the end of the data over what stood behind it:
    // the format is written again behind the data.
    si = CreateSample(pi.get(), &p, path.c_str(), 0);
    ASSERT_NE(si, nullptr);
    // 3000 values need 6000 bytes, so the data now ends at 6020, far beyond the old "fmt " and
    // "LIST" chunks, which began a little after 2000.
    ASSERT_EQ(SetSampleSize(pi.get(), si, 3000), 1);
    si->si_Rate = 22050;
    DeleteSample(pi.get(), si);
    const std::vector<uint8_t> file = ReadBytes(path);
    const ParsedWav w = ParseWav(file);
    ASSERT_TRUE(w.riff);
    EXPECT_EQ(w.riffSize, file.size() - 8);
    // "fmt " is back, now behind the data, since the samples stay at offset 20. The file's own
    // "LIST" was overwritten and is not restored.
    EXPECT_EQ(w.chunks, (std::vector<std::string>{"data", "fmt ", "smpl", "cue ", "tuvo", "dspm"}));
    EXPECT_EQ(w.dataSize, 6000u);
    EXPECT_EQ(w.tag, 1);
    EXPECT_EQ(w.channels, 1);
    EXPECT_EQ(w.rate, 22050u);
    EXPECT_EQ(w.bits, 16);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(WaveFileTest, FilesMarkedNotToBeFixedUpStayAsTheyAre) {
    WavFixture f;
    f.data.assign(2000, 0x44);
    const std::string path = Path("keep.wav");
    const std::vector<uint8_t> bytes = f.Build();
    WriteBytes(path, bytes);
    // Set before the sample is created, and still set when DeleteSample closes the file, which is
    // when the header would otherwise be written.
    pi->pi_State |= PI_STATE_NO_FIXUP;
    SampleParams p = Params(1000, 16, kExistingWav | SI_FLAG_MONO_WAV);
    SampleInfo* si = CreateSample(pi.get(), &p, path.c_str(), 0);
    ASSERT_NE(si, nullptr);
    DeleteSample(pi.get(), si);
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_TRUE(std::filesystem::exists(path));
}

// The sample is made before the limit applies, so the file already has its full length and only
// the chunks added on closing can fail.
TEST_F(WaveFileTest, FixUpThatCannotBeWrittenIsAFailure) {
    const std::string path = Path("full.WAV");
    SampleParams p = Params(1000, 16, kNewWav | SI_FLAG_STEREO);
    SampleInfo* si = CreateSample(pi.get(), &p, path.c_str(), 1);
    ASSERT_NE(si, nullptr);
    si->si_Rate = 44100;
    {
        // The disk is full right behind the data: "smpl" cannot be written.
        FileSizeLimit limit(44 + 4000 + 10);
        // The 10 bytes left take the 8 of a chunk header but not the 60 of "smpl" contents. The
        // result 0 reports the failure; the sample still exists afterwards and has to be deleted
        // by the caller.
        EXPECT_EQ(CloseWaveFile(pi.get(), si, -1), 0);
    }
    DeleteSample(pi.get(), si);
}

TEST_F(WaveFileTest, DataFileThatCannotGetItsLengthIsNotMade) {
    const std::string path = Path("big.WAV");
    {
        FileSizeLimit limit(64 * 1024);
        // 100000 stereo frames need 400000 bytes against a limit of 65536. Since a new file gets
        // its full length at creation, the lack of space shows up here and not at the first write.
        SampleParams p = Params(100000, 16, kNewWav | SI_FLAG_STEREO);
        EXPECT_EQ(CreateSample(pi.get(), &p, path.c_str(), 1), nullptr);
    }
    EXPECT_TRUE(boxes.Saw("Cannot change length of file"));
    // The file this attempt created is gone again.
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(WaveFileTest, GrowingBeyondWhatTheFileCanTakeLeavesTheSampleAsItWas) {
    const std::string path = Path("grow.WAV");
    SampleParams p = Params(10000, 16, kNewWav | SI_FLAG_STEREO);
    SampleInfo* si = CreateSample(pi.get(), &p, path.c_str(), 1);
    ASSERT_NE(si, nullptr);
    // Kept for comparison, because growing touches both the number of blocks and the fill of the
    // last one. 40000 bytes make 2 blocks, the last with 40000 - 32768 = 7232 bytes.
    const int32_t blocks = si->si_BlockCount;
    const int32_t lastBytes = FindLastBlockEntry(si)->be_ByteCount;
    {
        // The limit lies above the present 40044 bytes and below the 400044 asked for, so the file
        // as it stands is fine and only the growth fails. It is lifted at the end of the inner
        // block, so that the later growth can succeed.
        FileSizeLimit limit(100000);
        EXPECT_EQ(SetSampleSize(pi.get(), si, 200000), 0);
    }
    // A failed growth must be undone as a whole: value count, block list and file length have to
    // agree, or later access would reach past the end of the file.
    EXPECT_EQ(si->si_Size, 20000);
    EXPECT_EQ(si->si_BlockCount, blocks);
    EXPECT_EQ(FindLastBlockEntry(si)->be_ByteCount, lastBytes);
    EXPECT_EQ(std::filesystem::file_size(path), 44u + 40000u);
    // It still works afterwards.
    ASSERT_EQ(SetSampleSize(pi.get(), si, 30000), 1);
    EXPECT_EQ(std::filesystem::file_size(path), 44u + 60000u);
    DeleteSample(pi.get(), si);
}

TEST_F(WaveFileTest, ChannelDataFilesWithoutWaveFormatHoldOnlySamples) {
    // The name ends in two bytes outside ASCII. They must reach the file system unchanged, since
    // the size checks below look the file up by the same bytes.
    const std::string path = Path("Song.S0\xC2\xB0");
    SampleParams p = Params(5000, 16, SI_FLAG_DISK);
    SampleInfo* si = CreateSample(pi.get(), &p, path.c_str(), 1);
    ASSERT_NE(si, nullptr);
    // Without the wave flag there is no header: the samples start at byte 0, and the file is
    // exactly 5000 values of 2 bytes long.
    EXPECT_EQ(si->si_Extension->fsi_DataOffset, 0);
    EXPECT_EQ(std::filesystem::file_size(path), 10000u);
    DeleteSample(pi.get(), si);
    EXPECT_EQ(std::filesystem::file_size(path), 10000u);  // no header written on closing
    // Opened again as an existing file.
    SampleParams again = Params(5000, 16, SI_FLAG_DISK | SI_FLAG_EXISTING);
    si = CreateSample(pi.get(), &again, path.c_str(), 1);
    ASSERT_NE(si, nullptr);
    DeleteSample(pi.get(), si);
    // A missing file cannot be opened.
    SampleParams missing = Params(5000, 16, SI_FLAG_DISK | SI_FLAG_EXISTING);
    EXPECT_EQ(CreateSample(pi.get(), &missing, Path("gone.S0").c_str(), 0), nullptr);
}

TEST_F(WaveFileTest, FileAccessEdges) {
    const std::string path = Path("edges.bin");
    HMMIO file = FileOpen(path.c_str(), MMIO_CREATE | MMIO_READWRITE, 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(FileWriteData(file, "abcdef", 6, path.c_str(), 0), 6);
    EXPECT_EQ(FileSeek(file, 2, FILE_SEEK_BEGIN), 2);
    // Seeking by 0 from the current position, in the next line, reads the position back: still 2,
    // so the refused call moved nothing. Its result of 0 alone would look like a seek to the
    // start.
    EXPECT_EQ(FileSeek(file, 1, 4), 0);  // not a mode: nothing moves
    EXPECT_EQ(FileSeek(file, 0, FILE_SEEK_CURRENT), 2);
    char buffer[10];
    // From position 2 the bytes "cdef" are left. A short read returns their number, while a
    // missing buffer returns -1, so callers can tell the end of the file from an error.
    EXPECT_EQ(FileReadData(file, buffer, 10, path.c_str(), 0), 4);  // short read: what was there
    EXPECT_EQ(FileReadData(file, nullptr, 10, path.c_str(), 0), -1);
    // Length 0 is a success, and the handle is usable afterwards.
    EXPECT_EQ(SetFileLength(&file, 0, 0, path.c_str()), 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(FileWriteData(file, "xy", 2, path.c_str(), 0), 2);
    EXPECT_EQ(FileClose(file), 0u);
    // The read above had left the position at 6. A size of 2 shows that the write began at the
    // start of the emptied file; from the old position the file would have become 8 bytes long.
    EXPECT_EQ(std::filesystem::file_size(path), 2u);
    EXPECT_TRUE(FileExists(path.c_str()));
    EXPECT_TRUE(FileDelete(path.c_str(), 0));
    EXPECT_FALSE(FileExists(path.c_str()));
    // A second delete finds no file and has to report failure. With 1 as the last argument the
    // user gets a message as well.
    EXPECT_FALSE(FileDelete(path.c_str(), 1));
    EXPECT_TRUE(boxes.Saw("cannot be deleted"));
    EXPECT_EQ(FileOpen(path.c_str(), MMIO_READ, 1), nullptr);
    EXPECT_TRUE(boxes.Saw("Cannot open file"));
    // Closing a null handle is answered with an error code and a message.
    EXPECT_EQ(FileClose(nullptr), MMSYSERR_INVALHANDLE);
    EXPECT_TRUE(boxes.Saw("No FileHandle in Close"));
}

}  // namespace
}  // namespace sample_test
