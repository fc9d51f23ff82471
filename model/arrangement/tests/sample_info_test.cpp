// Sample infos in memory: creation parameters, formats, RAM block memory,
// growing and shrinking, use counts, file names and the memory they give back.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "core/memory/entry_pool.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/tests/sample_info_test_support.h"
#include "model/records/rubber_list_entry.h"

namespace {

using sample_test::Params;
using sample_test::SampleTest;

// Exercises sample infos through creation, resizing, block lookup, use counting and deletion, and
// checks the file names built for them. Most tests fill a SampleParams, call CreateSample and
// compare the record and its block list with worked-out numbers. Each test must delete what it
// creates, because the fixture's TearDown compares counted memory, pool entries and open files
// with a snapshot from SetUp. The fixture also records message box texts, so a test can demand a
// certain error or none at all.
std::vector<BlockEntry*> Blocks(SampleInfo* si) {
    std::vector<BlockEntry*> out;
    for (auto* be = ListFirstAs<BlockEntry>(&si->si_Blocks); be != nullptr; be = ListNextAs(be)) out.push_back(be);
    return out;
}

// The block list covers [0, si_Size) without gaps, each block within the block size.
void ExpectConsistentBlocks(SampleInfo* si) {
    // Carries the end of the previous block, so the first block has to start at 0 and each later
    // one exactly where its neighbour stopped.
    int64_t next = 0;
    const std::vector<BlockEntry*> blocks = Blocks(si);
    EXPECT_EQ(si->si_BlockCount, static_cast<int32_t>(blocks.size()));
    for (BlockEntry* be : blocks) {
        EXPECT_EQ(be->be_FirstSample, next);
        // Strictly greater: an empty block in the list counts as an error.
        EXPECT_GT(be->be_EndSample, be->be_FirstSample);
        EXPECT_LE(be->be_ByteCount, kSampleBlockBytes);
        // Uses the width in memory, not in the file: a 24-bit element takes 4 bytes here.
        EXPECT_EQ(be->be_ByteCount, (be->be_EndSample - be->be_FirstSample) * si->si_MemBytesPerSample);
        EXPECT_EQ(be->be_FirstByte, int64_t{be->be_FirstSample} * si->si_MemBytesPerSample);
        EXPECT_EQ(be->be_EndByte, int64_t{be->be_EndSample} * si->si_MemBytesPerSample);
        next = be->be_EndSample;
    }
    // Also holds for an empty sample, where no block and size 0 agree.
    EXPECT_EQ(next, si->si_Size);
}

// Gives write access to one element of a 16-bit sample. The index counts elements, not frames, and
// must lie in [0, si_Size), because FindBlockEntry answers null elsewhere. Don't keep the
// reference across a resize, which can cut or remove the block.
int16_t& Value16(SampleInfo* si, int64_t index) {
    BlockEntry* be = FindBlockEntry(si, index);
    return reinterpret_cast<int16_t*>(be->be_Memory)[index - be->be_FirstSample];
}

TEST_F(SampleTest, ParamsInitGivesSixteenBitRamAndNoName) {
    SampleParams p;
    // Non-zero filling makes a field that Init leaves alone show up in the checks below.
    std::memset(&p, 0x5A, sizeof p);
    p.Init();
    EXPECT_EQ(p.sp_Size, 0);
    EXPECT_EQ(p.sp_Bits, 16);
    EXPECT_EQ(p.sp_Flags, 1u);
    EXPECT_STREQ(p.sp_Name, "");
    EXPECT_EQ(p.sp_Reader, nullptr);
    EXPECT_EQ(p.sp_ReaderParam, 0u);
}

TEST_F(SampleTest, FormatFollowsTheBitCount) {
    struct Case {
        int32_t bits, mem, file, min, max;
    };
    // For 8, 16 and 24 bits the range is that of a signed integer, e.g. 2^23 = 8388608 at 24 bits.
    // 32 bits keeps the 24-bit range, and 24 bits is the one row where memory and file widths
    // differ.
    const Case cases[] = {
        {8, 1, 1, -128, 127},
        {16, 2, 2, -32768, 32767},
        {24, 4, 3, -8388608, 8388607},
        {32, 4, 4, -8388608, 8388607},
        {0, 1, 1, INT_MIN, INT_MAX},  // the shift is taken modulo 32
    };
    for (const Case& c : cases) {
        // A fresh zeroed record for each case, so no value from the previous row can satisfy a
        // check.
        SampleInfo si{};
        // Only one byte width is passed in, yet 24 bits must give 4 in memory and 3 in the file,
        // so the other has to follow from the bit count.
        SetSampleFormat(&si, c.bits, BytesPerSampleFromBits(c.bits));
        EXPECT_EQ(si.si_Bits, c.bits);
        EXPECT_EQ(si.si_MemBytesPerSample, c.mem) << c.bits;
        EXPECT_EQ(si.si_FileBytesPerSample, c.file) << c.bits;
        EXPECT_EQ(si.si_MinValue, c.min) << c.bits;
        EXPECT_EQ(si.si_MaxValue, c.max) << c.bits;
    }
    // Even a bit count of 0 passes without a box, unlike 33 and -1 in the next test.
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(SampleTest, BytesPerSampleAndBadBitCounts) {
    EXPECT_EQ(BytesPerSampleFromBits(12), 2);
    // The two functions part here: 20 bits need 3 whole bytes, (20 + 7) / 8, but are held in 4 in
    // memory.
    EXPECT_EQ(BytesPerSampleFromBits(20), 4);
    EXPECT_EQ(BytesPerSampleExact(20), 3);
    EXPECT_EQ(BytesPerSampleExact(25), 4);
    // A count outside the range answers 0 and shows one box. The four valid calls above show none,
    // hence exactly two texts below.
    EXPECT_EQ(BytesPerSampleFromBits(33), 0);
    EXPECT_EQ(BytesPerSampleExact(-1), 0);
    EXPECT_EQ(boxes.texts.size(), 2u);
    EXPECT_TRUE(boxes.Saw("Bad bit resolution"));

    // A sample of such a bit count is not made.
    SampleParams p = Params(100, 40, SI_FLAG_RAM);
    // There is nothing to delete after the refusal; TearDown checks that it left no counted memory
    // behind.
    EXPECT_EQ(CreateSample(nullptr, &p, "", 1), nullptr);
}

TEST_F(SampleTest, StereoRamSampleIsSplitIntoBlocks) {
    SampleParams p = Params(40000, 16, SI_FLAG_RAM | SI_FLAG_STEREO);
    // The counter is shared by the whole process, so only the difference across CreateSample says
    // anything about this sample.
    const int64_t blockBytesBefore = MemTypeBytes[kSampleBlockMemType].load();
    SampleInfo* si = CreateSample(nullptr, &p, "", 1);
    ASSERT_NE(si, nullptr);
    // The parameters count frames, si_Size counts elements: 40000 frames x 2 channels = 80000, at
    // 2 bytes each 160000 bytes.
    EXPECT_EQ(si->si_Size, 80000);
    EXPECT_EQ(si->si_Channels, 2);
    EXPECT_EQ(si->si_Flags, SI_FLAG_RAM | SI_FLAG_STEREO);
    EXPECT_EQ(MemTypeBytes[kSampleBlockMemType].load() - blockBytesBefore, 160000);
    // 160000 bytes: four full blocks and one of 28928 bytes.
    const std::vector<BlockEntry*> blocks = Blocks(si);
    ASSERT_EQ(blocks.size(), 5u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(blocks[i]->be_ByteCount, 32768);
    EXPECT_EQ(blocks[4]->be_ByteCount, 28928);
    EXPECT_EQ(blocks[4]->be_EndSample, 80000);
    for (BlockEntry* be : blocks) {
        EXPECT_EQ(be->be_OwnsMemory, 1);
        ASSERT_NE(be->be_Memory, nullptr);
    }
    ExpectConsistentBlocks(si);
    // New sample memory is silence.
    EXPECT_EQ(Value16(si, 0), 0);
    // The last element lies in the short block, at 79999 - 65536 = 14463, the final one of its
    // 14464.
    EXPECT_EQ(Value16(si, 79999), 0);
    // The creation defaults of the record.
    EXPECT_EQ(si->si_Colors[0], 255);
    EXPECT_EQ(si->si_Colors[3], 255);
    EXPECT_EQ(si->si_EffectLevel, 32767);
    EXPECT_EQ(si->si_EditedCurve, -1);
    EXPECT_EQ(si->si_TrackValue2, 4);
    EXPECT_EQ(si->si_TrackFlags, SI_TRACK_FLAGS_INITIAL);
    EXPECT_EQ(si->si_Overview, nullptr);
    // Curve lists must be ready for use after creation: the track test below adds a point without
    // initialising the list first.
    EXPECT_TRUE(ListIsEmpty(&si->si_TrackCurves[118].tec_Points));
    DeleteSample(nullptr, si);
}

TEST_F(SampleTest, FindBlockEntryAnswersInsideTheSampleOnly) {
    SampleParams p = Params(40000, 16, SI_FLAG_RAM | SI_FLAG_STEREO);
    SampleInfo* si = CreateSample(nullptr, &p, "", 1);
    ASSERT_NE(si, nullptr);
    const std::vector<BlockEntry*> blocks = Blocks(si);
    EXPECT_EQ(FindBlockEntry(si, 0), blocks[0]);
    // A block holds 32768 / 2 = 16384 elements at 16 bits, so 16383 is the last of block 0 and
    // 16384 the first of block 1.
    EXPECT_EQ(FindBlockEntry(si, 16383), blocks[0]);
    EXPECT_EQ(FindBlockEntry(si, 16384), blocks[1]);
    EXPECT_EQ(FindBlockEntry(si, 79999), blocks[4]);
    // si_Size itself is one past the end and belongs to no block.
    EXPECT_EQ(FindBlockEntry(si, 80000), nullptr);
    EXPECT_EQ(FindBlockEntry(si, -1), nullptr);
    EXPECT_EQ(FindLastBlockEntry(si), blocks[4]);
    DeleteSample(nullptr, si);
}

TEST_F(SampleTest, ShrinkingToABlockBoundaryRemovesThatBlock) {
    SampleParams p = Params(40000, 16, SI_FLAG_RAM | SI_FLAG_STEREO);
    SampleInfo* si = CreateSample(nullptr, &p, "", 1);
    ASSERT_NE(si, nullptr);
    const int64_t bytesBefore = MemTypeBytes[kSampleBlockMemType].load();
    // The new size counts elements even for stereo: 32768 x 2 bytes fill exactly two blocks, and
    // no empty third one may stay in the list.
    ASSERT_EQ(SetSampleSize(nullptr, si, 32768), 1);  // the start of block 2
    EXPECT_EQ(si->si_Size, 32768);
    ASSERT_EQ(si->si_BlockCount, 2);
    EXPECT_EQ(FindLastBlockEntry(si)->be_EndSample, 32768);
    EXPECT_EQ(FindLastBlockEntry(si)->be_ByteCount, 32768);
    EXPECT_EQ(bytesBefore - MemTypeBytes[kSampleBlockMemType].load(), 160000 - 65536);
    ExpectConsistentBlocks(si);

    // Inside a block the block is cut, and its memory with it.
    ASSERT_EQ(SetSampleSize(nullptr, si, 20000), 1);
    EXPECT_EQ(si->si_BlockCount, 2);
    // 3616 elements remain in the second block, 7232 bytes.
    EXPECT_EQ(FindLastBlockEntry(si)->be_ByteCount, (20000 - 16384) * 2);
    // bytesBefore - 160000 is the count without this sample, so the difference is all it still
    // holds: 32768 + 7232 = 40000.
    EXPECT_EQ(MemTypeBytes[kSampleBlockMemType].load() - (bytesBefore - 160000), 40000);
    ExpectConsistentBlocks(si);

    // Size 0 empties the block list but leaves the record alive, so it still has to be deleted.
    ASSERT_EQ(SetSampleSize(nullptr, si, 0), 1);
    EXPECT_EQ(si->si_BlockCount, 0);
    EXPECT_EQ(si->si_Size, 0);
    DeleteSample(nullptr, si);
}

TEST_F(SampleTest, GrowingKeepsTheSamplesAndAddsSilence) {
    SampleParams p = Params(10000, 16, SI_FLAG_RAM);
    SampleInfo* si = CreateSample(nullptr, &p, "", 1);
    ASSERT_NE(si, nullptr);
    // The largest value is 9999 x 3 = 29997, which fits 16 bits, so the cast loses nothing.
    for (int64_t i = 0; i < si->si_Size; ++i) Value16(si, i) = static_cast<int16_t>(i * 3);
    ASSERT_EQ(SetSampleSize(nullptr, si, 50000), 1);
    EXPECT_EQ(si->si_Size, 50000);
    ExpectConsistentBlocks(si);
    // The partly filled block was filled up before new blocks were added.
    const std::vector<BlockEntry*> blocks = Blocks(si);
    // 100000 bytes are three full blocks (98304) and one of 1696 bytes.
    ASSERT_EQ(blocks.size(), 4u);
    EXPECT_EQ(blocks[0]->be_ByteCount, 32768);
    for (int64_t i = 0; i < 10000; ++i) ASSERT_EQ(Value16(si, i), static_cast<int16_t>(i * 3)) << i;
    // The stride of 997 visits both the refilled rest of block 0 and all the blocks added behind
    // it.
    for (int64_t i = 10000; i < 50000; i += 997) EXPECT_EQ(Value16(si, i), 0) << i;
    EXPECT_EQ(MemTypeBytes[kSampleBlockMemType].load() - start.blocks, 100000);
    DeleteSample(nullptr, si);
}

TEST_F(SampleTest, SameSizeDoesNothingAndNegativeSizeIsRefused) {
    SampleParams p = Params(1000, 16, SI_FLAG_RAM);
    SampleInfo* si = CreateSample(nullptr, &p, "", 1);
    ASSERT_NE(si, nullptr);
    // Success is also the answer when there is nothing to change.
    EXPECT_EQ(SetSampleSize(nullptr, si, 1000), 1);
    EXPECT_EQ(si->si_Size, 1000);
    EXPECT_EQ(si->si_BlockCount, 1);
    EXPECT_TRUE(boxes.texts.empty());
    // The refusal comes before any change: the size checked below is still the old one.
    EXPECT_EQ(SetSampleSize(nullptr, si, -1), 0);
    EXPECT_TRUE(boxes.Saw("NewSize<0 in SetSampleSize"));
    EXPECT_EQ(si->si_Size, 1000);
    DeleteSample(nullptr, si);
}

TEST_F(SampleTest, TracksOfVirtualProjectsHaveNoSampleMemory) {
    SampleParams p = Params(10, 16, SI_FLAG_VIRTUAL_TRACK | SI_FLAG_STEREO);
    SampleInfo* si = CreateSample(nullptr, &p, "Master", 1);
    ASSERT_NE(si, nullptr);
    // Channels are multiplied in here too, 10 frames x 2, although no memory stands behind the
    // number.
    EXPECT_EQ(si->si_Size, 20);
    EXPECT_EQ(si->si_Channels, 2);
    EXPECT_EQ(si->si_BlockCount, 0);
    EXPECT_EQ(si->si_Extension, nullptr);
    // Not audio material: the size is only a number.
    EXPECT_EQ(SetSampleSize(nullptr, si, 5000), 1);
    EXPECT_EQ(si->si_Size, 5000);
    EXPECT_EQ(si->si_BlockCount, 0);
    DeleteSample(nullptr, si);
}

TEST_F(SampleTest, UseCountsGoingBelowZeroAreReported) {
    SampleParams p = Params(0, 16, SI_FLAG_RAM);
    SampleInfo* si = CreateSample(nullptr, &p, "", 1);
    ASSERT_NE(si, nullptr);
    EXPECT_EQ(si->si_BlockCount, 0);
    // A null sample passes straight through, and the empty box list below shows that it isn't
    // reported.
    EXPECT_EQ(LockSample(nullptr), nullptr);
    EXPECT_EQ(LockSample(si), si);
    EXPECT_EQ(si->si_Users, 1);
    UnLockSample(si);
    EXPECT_EQ(si->si_Users, 0);
    EXPECT_TRUE(boxes.texts.empty());
    UnLockSample(si);
    // The count isn't held at 0; the error is reported and the negative value stays.
    EXPECT_EQ(si->si_Users, -1);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(boxes.texts[0].find("Negative SI->si_Users in UnLockSample"), std::string::npos);
    EXPECT_NE(boxes.texts[0].find("Intern_SI"), std::string::npos);
    EXPECT_NE(boxes.texts[0].find("1204"), std::string::npos);
    UnLockSample(nullptr);
    DeleteSample(nullptr, si);
}

TEST_F(SampleTest, DeletingATrackFreesItsObjectsAndCurvesAndReleasesTheirMedia) {
    SampleParams sourceParams = Params(1000, 16, SI_FLAG_RAM);
    SampleInfo* source = CreateSample(nullptr, &sourceParams, "", 1);
    SampleParams trackParams = Params(10, 16, SI_FLAG_VIRTUAL_TRACK);
    SampleInfo* track = CreateSample(nullptr, &trackParams, "", 1);
    ASSERT_NE(source, nullptr);
    ASSERT_NE(track, nullptr);
    for (int i = 0; i < 2; ++i) {
        // The objects have to come from the pool, since deleting the track gives them back there,
        // as the count at the end shows.
        auto* ple = static_cast<PlayListEntry*>(AllocElement(CommonEntryPool(), kPlayListEntryPoolClass,
                                                             sizeof(PlayListEntry), __FILE__, __LINE__));
        ASSERT_NE(ple, nullptr);
        // Each object holds one use of its source, which deleting the track has to release: 2
        // before, 0 after.
        ple->ple_SampleInfo = LockSample(source);
        ListAddTail(&track->si_PlayListEntryList, reinterpret_cast<ListNode*>(ple), &track->si_PlayListEntryCount,
                    kListLockGlobal);
    }
    // The pool fixes a class's element size at its first use: a smaller one
    // here would leave later envelope points without room.
    auto* point = static_cast<ListNode*>(
        AllocElement(CommonEntryPool(), kRubberEntryPoolClass, sizeof(RubberListEntry), __FILE__, __LINE__));
    ASSERT_NE(point, nullptr);
    ListAddTail(&track->si_TrackCurves[7].tec_Points, point, &track->si_TrackCurves[7].tec_PointCount,
                kListLockGlobal);
    EXPECT_EQ(source->si_Users, 2);
    // Taken once both objects exist, so the expected drop is exactly 2.
    const int32_t objectsBefore = CommonEntryPool()->Stats(kPlayListEntryPoolClass).elementsInUse;
    DeleteSample(nullptr, track);
    EXPECT_EQ(source->si_Users, 0);
    EXPECT_EQ(CommonEntryPool()->Stats(kPlayListEntryPoolClass).elementsInUse, objectsBefore - 2);
    EXPECT_TRUE(boxes.texts.empty());
    // The source goes last, because deleting the track still unlocks it through the objects.
    DeleteSample(nullptr, source);
}

TEST_F(SampleTest, NullSamplesAreReportedAsInternalErrors) {
    DeleteSample(nullptr, nullptr);
    DeleteOneSample(nullptr, nullptr);
    EXPECT_TRUE(boxes.Saw("No SampleInfo in DeleteSample"));
    EXPECT_TRUE(boxes.Saw("List Error in DeleteOneSample"));
    EXPECT_EQ(CreateSample(nullptr, nullptr, "", 1), nullptr);
}

TEST_F(SampleTest, CreateAndFreeCyclesGiveEverythingBack) {
    for (int round = 0; round < 3; ++round) {
        // The last round uses 24 bits, 4 bytes in memory, so its blocks hold 8192 elements instead
        // of 16384.
        SampleParams p = Params(70000 + round * 1000, round == 2 ? 24 : 16, SI_FLAG_RAM | SI_FLAG_STEREO);
        SampleInfo* si = CreateSample(nullptr, &p, "", 1);
        ASSERT_NE(si, nullptr);
        ASSERT_EQ(SetSampleSize(nullptr, si, 150001), 1);
        // Ends inside a block at either width, 565 elements past 32768, so the next growth must
        // first fill up a cut block.
        ASSERT_EQ(SetSampleSize(nullptr, si, 33333), 1);
        ASSERT_EQ(SetSampleSize(nullptr, si, 90000), 1);
        ExpectConsistentBlocks(si);
        DeleteOneSample(nullptr, si);
    }
    // TearDown compares counted memory and block entries with the start.
}

TEST_F(SampleTest, PositionPairsStartUnset) {
    // No starting value is -1, so every entry must really be written.
    int32_t pairs[3][2] = {{1, 2}, {3, 4}, {5, 6}};
    EXPECT_EQ(InitPositionPairs(pairs, 3), 0);
    for (auto& pair : pairs) {
        EXPECT_EQ(pair[0], -1);
        EXPECT_EQ(pair[1], -1);
    }
}

TEST_F(SampleTest, ChannelFileNames) {
    char name[64];
    // Folders with no separator, a slash or a backslash at the end; just the last seven characters
    // are compared, since the joined front part differs.
    for (const char* folder : {"/tmp/proj", "/tmp/proj/", "C:\\proj\\"}) {
        // Channel digits go on with letters after 9: 10 gives a, 11 gives b.
        ASSERT_TRUE(MakeChannelFilePath(folder, "Song", 11, name, sizeof name, false)) << folder;
        EXPECT_EQ(std::string(name).substr(std::string(name).size() - 7), "Song.Hb") << folder;
    }
    ASSERT_TRUE(MakeChannelFilePath("/tmp/proj", "Song.wav", 11, name, sizeof name, false));
    EXPECT_STREQ(name, "/tmp/proj/Song.Hb");
    // The last argument set to true adds a two-byte mark behind the extension.
    ASSERT_TRUE(MakeChannelFilePath("/tmp/proj/", "Song", 11, name, sizeof name, true));
    EXPECT_STREQ(name, "/tmp/proj/Song.Hb\xC2\xB0");
    // Only the last extension is replaced; the dots in the folder and in the middle of the name
    // stay.
    ASSERT_TRUE(MakeChannelFileName("/a.b/take.two.wav", 0, name, sizeof name, false));
    EXPECT_STREQ(name, "/a.b/take.two.H0");
    // The name has no extension, so the dot in the folder must not be taken for one.
    ASSERT_TRUE(MakeChannelFileName("/a.b/take", 2, name, sizeof name, true));
    EXPECT_STREQ(name, "/a.b/take.H2\xC2\xB0");

    ASSERT_TRUE(MakeSampleFileName("/p", "Song.vip", 0, name, sizeof name, SI_FLAG_WAVFILE, 1, nullptr, nullptr));
    EXPECT_STREQ(name, "/p/Song.WAV");
    // With 12 instead of 1 after the flags, the channel replaces the last letter of the extension:
    // 10 gives WAa.
    ASSERT_TRUE(MakeSampleFileName("/p", "Song", 10, name, sizeof name, SI_FLAG_WAVFILE, 12, nullptr, nullptr));
    EXPECT_STREQ(name, "/p/Song.WAa");
    ASSERT_TRUE(MakeSampleFileName("/p", "Song", 1, name, sizeof name, SI_FLAG_DISK, 2, nullptr, nullptr));
    EXPECT_STREQ(name, "/p/Song.S1\xC2\xB0");
    // A given extension replaces the derived one together with its mark.
    ASSERT_TRUE(MakeSampleFileName("/p", "Song", 1, name, sizeof name, SI_FLAG_DISK, 2, ".XYZ", nullptr));
    EXPECT_STREQ(name, "/p/Song.XYZ");
    // A given full path wins over folder, name and channel.
    ASSERT_TRUE(MakeSampleFileName("/p", "Song", 1, name, sizeof name, SI_FLAG_DISK, 2, nullptr, "/q/whole.raw"));
    EXPECT_STREQ(name, "/q/whole.raw");
    ASSERT_TRUE(MakeSampleFileNameFromPath("/q/clip.avi", 3, name, sizeof name, SI_FLAG_WAVFILE, 4));
    EXPECT_STREQ(name, "/q/clip.WA3");

    // A name that does not fit is an error, and the buffer stays as it was.
    char small[12] = "untouched";
    // The result /tmp/proj/Song.H1 needs 18 bytes with its terminator, and the buffer has 12.
    EXPECT_FALSE(MakeChannelFilePath("/tmp/proj", "Song", 1, small, sizeof small, false));
    EXPECT_STREQ(small, "untouched");
    // A negative channel is refused although the buffer is large enough.
    EXPECT_FALSE(MakeSampleFileName("/p", "Song", -1, name, sizeof name, 0, 1, nullptr, nullptr));
}

}  // namespace
