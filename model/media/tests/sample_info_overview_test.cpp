// Overview samples, the project-wide size change, and the pages of the paged
// sample memory that show blocks of disk samples.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/memory/entry_pool.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/sample_pages.h"
#include "model/arrangement/tests/sample_info_test_support.h"
#include "model/arrangement/wave_data_file.h"
#include "model/media/wave_import_services.h"
#include "model/records/sample_info_services.h"

namespace sample_test {
namespace {

// Tests how samples get their two levels of overview, how these follow a size change, and how
// memory pages are written back to disk samples. A recording host stands in for the overview
// builder: it computes nothing and notes each request, so the tests can count builds and check
// their ranges. The fixture installs that host, sets up a bare project by hand and deletes the
// channels left in its list at the end. A second fixture adds the root record, whose first page
// the tests let show a block and mark dirty.
class RecordingSampleHost : public ISampleInfoServices {
public:
    struct Build {
        SampleInfo* si;
        int64_t first, count;
        bool progress;
    };
    int BuildSubSampleData(SampleInfo* si, int64_t first, int64_t count, bool progress) override {
        builds.push_back({si, first, count, progress});
        // A failing build is still recorded above, so the tests can count attempts and results
        // apart. With failing left null, a build for a real sample succeeds.
        return si == failing ? 0 : 1;
    }
    int UpdateSubSampleDataFrom(SampleInfo* si, int64_t oldSize) override {
        updates.emplace_back(si, oldSize);
        return 1;
    }
    std::vector<Build> builds;
    std::vector<std::pair<SampleInfo*, int64_t>> updates;
    SampleInfo* failing = nullptr;  // the channel whose build fails
};

class OverviewTest : public SampleTest {
protected:
    // The project is a bare record that did not come from CreateProjekt, so its lists have to be
    // initialised here before a channel can be linked in.
    void SetUp() override {
        SampleTest::SetUp();
        SetSampleInfoServices(&host);
        pi = std::make_unique<ProjektInfo>();
        ListInit(&pi->pi_SampleInfoList, &pi->pi_SampleInfoCount);
        ListInit(&pi->pi_CursorList, &pi->pi_CursorCount);
        pi->pi_Periods = 44100;
    }
    // Channels go while the host is still installed; the host is a member of the fixture, so the
    // global pointer to it must be reset before the fixture is destroyed.
    void TearDown() override {
        while (auto* si = reinterpret_cast<SampleInfo*>(
                   ListRemoveHead(&pi->pi_SampleInfoList, &pi->pi_SampleInfoCount, kListLockGlobal))) {
            // The node was unlinked by the loop condition, so the list no longer refers to the
            // sample when it is deleted.
            DeleteOneSample(pi.get(), si);
        }
        SetSampleInfoServices(nullptr);
        SampleTest::TearDown();
    }
    // CreateSample does not link the sample into the project, so this does. From then on TearDown
    // deletes it; a test that deletes a channel itself must unlink it first, or it would be
    // deleted twice.
    SampleInfo* AddChannel(SampleParams p, const std::string& name) {
        SampleInfo* si = CreateSample(pi.get(), &p, name.c_str(), 1);
        if (si != nullptr) ListAddTail(&pi->pi_SampleInfoList, &si->si_Node, &pi->pi_SampleInfoCount, kListLockGlobal);
        return si;
    }

    RecordingSampleHost host;
    std::unique_ptr<ProjektInfo> pi;
};

TEST_F(OverviewTest, AProjectsOverviewsCountAsBuiltOnlyWhenEveryChannelsWere) {
    SampleInfo* first = AddChannel(Params(1000, 16, SI_FLAG_RAM), "");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(AddChannel(Params(1000, 16, SI_FLAG_RAM), ""), nullptr);
    IWaveImportServices import;  // the model's own
    EXPECT_EQ(import.BuildSubSampleDataForProjekt(pi.get(), 0, 100, false), 1);
    EXPECT_EQ(host.builds.size(), 2u);
    // The first channel fails, the last succeeds: not built.
    host.failing = first;
    // A result taken from the last channel alone would be 1 here; the failure of the first has to
    // survive the later success.
    EXPECT_EQ(import.BuildSubSampleDataForProjekt(pi.get(), 0, 100, false), 0);
    // Without an overview builder nothing is built, and nothing says it was.
    SetSampleInfoServices(nullptr);
    EXPECT_EQ(import.BuildSubSampleDataForProjekt(pi.get(), 0, 100, false), 0);
    // With no host set, SampleInfoServices() still gives a usable object, whose default answers 0.
    EXPECT_EQ(SampleInfoServices().UpdateSubSampleDataFrom(first, 0), 0);
    SetSampleInfoServices(&host);
}

TEST_F(OverviewTest, RamOverviewsHoldOneValuePer128AndFollowTheSize) {
    SampleParams p = Params(40000, 16, SI_FLAG_RAM | SI_FLAG_STEREO);
    SampleInfo* si = AddChannel(p, "");
    ASSERT_NE(si, nullptr);
    ASSERT_EQ(AttachOverviewSamples(pi.get(), si, &p, "", 0, 0), 1);
    SampleInfo* level1 = si->si_Overview;
    ASSERT_NE(level1, nullptr);
    SampleInfo* level2 = level1->si_Overview;
    ASSERT_NE(level2, nullptr);
    EXPECT_EQ(si->si_OverviewLevel, 0);
    EXPECT_EQ(level1->si_OverviewLevel, 1);
    EXPECT_EQ(level2->si_OverviewLevel, 2);
    // 40000 / 128 is 312 whole steps for each of the two channels; level 2 divides again, 312 /
    // 128 = 2.
    EXPECT_EQ(level1->si_Size, 312 * 2);
    EXPECT_EQ(level2->si_Size, 2 * 2);
    // Compares the low three bits alone, so other flags of the overview do not matter here.
    EXPECT_EQ(level1->si_Flags & 0x7u, SI_FLAG_RAM);
    EXPECT_TRUE(host.builds.empty());  // new overviews of new samples: nothing to compute yet

    ASSERT_EQ(SetSampleSize(pi.get(), si, 320000), 1);
    // SetSampleSize counts values, not frames: 320000 / 128 = 2500, then 2500 / 128 = 19, rounded
    // down.
    EXPECT_EQ(level1->si_Size, 2500);
    EXPECT_EQ(level2->si_Size, 19);
    ASSERT_EQ(SetSampleSize(pi.get(), si, 1000), 1);
    // 1000 / 128 = 7, and 7 / 128 leaves nothing for level 2, so an overview may have size 0.
    EXPECT_EQ(level1->si_Size, 7);
    EXPECT_EQ(level2->si_Size, 0);
}

TEST_F(OverviewTest, RebuildComputesTheOverviewsOnce) {
    SampleParams p = Params(40000, 16, SI_FLAG_RAM);
    SampleInfo* si = AddChannel(p, "");
    ASSERT_NE(si, nullptr);
    // The last argument asks for the rebuild. One request over the whole sample, 0 to 40000,
    // serves both levels, and AOS_NO_PROGRESS arrives at the builder as progress false.
    ASSERT_EQ(AttachOverviewSamples(pi.get(), si, &p, "", AOS_NO_PROGRESS, 1), 1);
    ASSERT_EQ(host.builds.size(), 1u);
    EXPECT_EQ(host.builds[0].si, si);
    EXPECT_EQ(host.builds[0].first, 0);
    EXPECT_EQ(host.builds[0].count, 40000);
    EXPECT_FALSE(host.builds[0].progress);
}

TEST_F(OverviewTest, SamplesWithoutStorageOrWithoutMatchingFileGetNone) {
    SampleParams none = Params(10, 16, SI_FLAG_VIRTUAL_TRACK);
    SampleInfo* track = AddChannel(none, "");
    ASSERT_NE(track, nullptr);
    // Having nothing to draw from is no error: the call returns 1 and leaves the overview null.
    EXPECT_EQ(AttachOverviewSamples(pi.get(), track, &none, "", 0, 0), 1);
    EXPECT_EQ(track->si_Overview, nullptr);

    // Only an existing matching file is taken: a RAM sample has none.
    SampleParams ram = Params(40000, 16, SI_FLAG_RAM);
    SampleInfo* si = AddChannel(ram, "");
    ASSERT_NE(si, nullptr);
    EXPECT_EQ(AttachOverviewSamples(pi.get(), si, &ram, Path("x.H0").c_str(), AOS_CHECK_EXISTING, 0), 1);
    EXPECT_EQ(si->si_Overview, nullptr);
    // The missing overview is noted in the state, since the return value of 1 does not tell it.
    EXPECT_NE(si->si_OverviewState & SI_OVERVIEW_MISSING, 0u);
}

TEST_F(OverviewTest, DiskOverviewFileIsMadeThenReused) {
    // The data name ends in a degree sign, written as its two UTF-8 bytes; the overview name has H
    // in place of S and no such sign.
    const std::string data = Path("Song.S0\xC2\xB0");
    const std::string overview = Path("Song.H0");
    {
        SampleParams p = Params(128 * 100, 16, SI_FLAG_DISK);
        SampleInfo* si = AddChannel(p, data);
        ASSERT_NE(si, nullptr);
        ASSERT_EQ(AttachOverviewSamples(pi.get(), si, &p, overview.c_str(), 0, 0), 1);
        ASSERT_NE(si->si_Overview, nullptr);
        EXPECT_EQ(SampleDataFileName(si->si_Overview), overview);
        // 12800 / 128 = 100 values, which at 16 bits make the 200 bytes checked below. The second
        // level has no file and lies in RAM.
        EXPECT_EQ(si->si_Overview->si_Size, 100);
        EXPECT_EQ(si->si_Overview->si_Overview->si_Flags & 0x7u, SI_FLAG_RAM);
        EXPECT_EQ(std::filesystem::file_size(overview), 200u);
        // Unlinked by hand because the sample is deleted here, ahead of TearDown.
        ListRemove(&si->si_Node, &pi->pi_SampleInfoCount, kListLockGlobal);
        DeleteOneSample(pi.get(), si);
    }
    EXPECT_TRUE(std::filesystem::exists(overview));  // files stay; deleting them is the project's business

    // Opened again: the matching file is taken as it is; only level 2 is computed.
    SampleParams existing = Params(128 * 100, 16, SI_FLAG_DISK | SI_FLAG_EXISTING);
    SampleInfo* si = AddChannel(existing, data);
    ASSERT_NE(si, nullptr);
    EXPECT_TRUE(OverviewFileMatches(si, overview.c_str(), 0));
    ASSERT_EQ(AttachOverviewSamples(pi.get(), si, &existing, overview.c_str(), AOS_CHECK_EXISTING, 0), 1);
    EXPECT_EQ(si->si_OverviewState & SI_OVERVIEW_MISSING, 0u);
    ASSERT_NE(si->si_Overview, nullptr);
    EXPECT_EQ(SampleDataFileName(si->si_Overview), overview);
    EXPECT_EQ(host.builds.size(), 1u);
}

TEST_F(OverviewTest, OverviewFileOfTheWrongLengthIsMadeAgain) {
    const std::string data = Path("Take.S1\xC2\xB0");
    const std::string overview = Path("Take.H1");
    // 6400 mono samples of 16 bits are 12800 bytes, so a matching overview has 50 values or 100
    // bytes; the 7 bytes written next cannot match.
    WriteBytes(data, std::vector<uint8_t>(2 * 128 * 50, 0));
    WriteBytes(overview, std::vector<uint8_t>(7, 0));
    SampleParams existing = Params(128 * 50, 16, SI_FLAG_DISK | SI_FLAG_EXISTING);
    SampleInfo* si = AddChannel(existing, data);
    ASSERT_NE(si, nullptr);
    EXPECT_FALSE(OverviewFileMatches(si, overview.c_str(), 0));
    // With 0x1 the same 7-byte file is accepted, so this flag drops the length check.
    EXPECT_TRUE(OverviewFileMatches(si, overview.c_str(), 0x1));
    ASSERT_EQ(AttachOverviewSamples(pi.get(), si, &existing, overview.c_str(), 0, 0), 1);
    ASSERT_NE(si->si_Overview, nullptr);
    EXPECT_EQ(std::filesystem::file_size(overview), 100u);
    // Although the last argument asked for no rebuild, replacing the file makes one necessary,
    // over all 6400 samples. Without AOS_NO_PROGRESS it runs with progress shown.
    ASSERT_EQ(host.builds.size(), 1u);
    EXPECT_EQ(host.builds[0].count, 128 * 50);
    EXPECT_TRUE(host.builds[0].progress);
}

TEST_F(OverviewTest, OverviewMatchNeedsAFrameSize) {
    const std::string overview = Path("any.H0");
    WriteBytes(overview, std::vector<uint8_t>(64, 0));
    SampleInfo broken{};
    broken.si_Size = 1000;  // no channels, no bytes per sample: nothing to divide by
    // The file exists, so the refusal comes from the zero frame size; the next line adds the case
    // of no file at all.
    EXPECT_FALSE(OverviewFileMatches(&broken, overview.c_str(), 0));
    EXPECT_FALSE(OverviewFileMatches(&broken, Path("missing.H0").c_str(), 0));
}

TEST_F(OverviewTest, WaveProjektChannelsGetOverviewsNamedAfterTheirProject) {
    // Folder and file name must be in place before the overviews are attached, because the name
    // Mix.H1 is made from them.
    std::strcpy(pi->pi_DirName, folder.Path().c_str());
    std::strcpy(pi->pi_FileName, "Mix.hdp");
    SampleInfo* left = AddChannel(Params(128 * 20, 16, SI_FLAG_RAM), "");
    SampleInfo* right = AddChannel(Params(128 * 20, 16, SI_FLAG_DISK), Path("Mix.S1\xC2\xB0"));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(AttachOverviewsOfWaveProjekt(pi.get(), left), 1);
    EXPECT_EQ(AttachOverviewsOfWaveProjekt(pi.get(), right), 1);
    ASSERT_NE(left->si_Overview, nullptr);
    ASSERT_NE(right->si_Overview, nullptr);
    EXPECT_EQ(left->si_Overview->si_Size, 20);
    // The second channel's file is named with its index 1, matching the S1 of its data file.
    EXPECT_EQ(SampleDataFileName(right->si_Overview), Path("Mix.H1"));
    EXPECT_EQ(host.builds.size(), 2u);  // both computed from their samples
    // A second call finds the overviews in place.
    SampleInfo* level1 = left->si_Overview;
    EXPECT_EQ(AttachOverviewsOfWaveProjekt(pi.get(), left), 1);
    // The same pointer shows that the first overview was kept, not replaced by an equal one.
    EXPECT_EQ(left->si_Overview, level1);
}

TEST_F(OverviewTest, ShownArrangementGivesOverviewsToTheMediaOfItsObjects) {
    std::strcpy(pi->pi_DirName, folder.Path().c_str());
    std::strcpy(pi->pi_FileName, "Voice.hdp");
    SampleInfo* channel = AddChannel(Params(128 * 30, 16, SI_FLAG_RAM), "");
    ASSERT_NE(channel, nullptr);

    auto movie = std::make_unique<ProjektInfo>();
    ListInit(&movie->pi_SampleInfoList, &movie->pi_SampleInfoCount);
    ListInit(&movie->pi_MidiProjects, &movie->pi_MidiProjectCount);
    std::strcpy(movie->pi_FileName, "Movie");
    SampleParams trackParams = Params(10, 16, SI_FLAG_VIRTUAL_TRACK);
    SampleInfo* track = CreateSample(movie.get(), &trackParams, "", 1);
    ASSERT_NE(track, nullptr);
    ListAddTail(&movie->pi_SampleInfoList, &track->si_Node, &movie->pi_SampleInfoCount, kListLockGlobal);
    // The project joins the movie's list through a node inside its own record, so it has to be
    // unlinked before the movie goes out of scope.
    ListAddTail(&movie->pi_MidiProjects, &pi->pi_Node, &movie->pi_MidiProjectCount, kListLockGlobal);
    auto* ple = static_cast<PlayListEntry*>(
        AllocElement(CommonEntryPool(), kPlayListEntryPoolClass, sizeof(PlayListEntry), __FILE__, __LINE__));
    ASSERT_NE(ple, nullptr);
    // The entry counts as a user of the channel; deleting the track has to give that up, which the
    // si_Users check at the end shows.
    ple->ple_SampleInfo = LockSample(channel);
    ListAddTail(&track->si_PlayListEntryList, reinterpret_cast<ListNode*>(ple), &track->si_PlayListEntryCount,
                kListLockGlobal);

    // Not shown: nothing to draw, nothing made.
    EXPECT_EQ(AttachOverviewsOfProjekt(movie.get()), 1);
    EXPECT_EQ(channel->si_Overview, nullptr);
    int view = 0;
    // What counts is that the pointer is not null; the address of a local int is enough to make
    // the movie shown.
    movie->pi_View = &view;
    EXPECT_EQ(AttachOverviewsOfProjekt(movie.get()), 1);
    ASSERT_NE(channel->si_Overview, nullptr);
    EXPECT_EQ(channel->si_Overview->si_Size, 30);

    ListRemove(&pi->pi_Node, &movie->pi_MidiProjectCount, kListLockGlobal);
    ListRemove(&track->si_Node, &movie->pi_SampleInfoCount, kListLockGlobal);
    DeleteSample(movie.get(), track);
    EXPECT_EQ(channel->si_Users, 0);
}

TEST_F(OverviewTest, ProjektSampleSizeResizesEveryChannel) {
    SampleInfo* a = AddChannel(Params(1000, 16, SI_FLAG_RAM), "");
    SampleInfo* b = AddChannel(Params(1000, 16, SI_FLAG_RAM | SI_FLAG_STEREO), "");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    SetProjektSampleSize(pi.get(), 50000);
    EXPECT_EQ(pi->pi_Size, 50000);
    EXPECT_EQ(a->si_Size, 50000);
    // The project size is in frames and a sample's size in values, so the stereo channel gets 2 *
    // 50000.
    EXPECT_EQ(b->si_Size, 100000);
    ASSERT_EQ(host.updates.size(), 2u);
    // The builder is told the old size, also in values: 1000 for mono, 2000 for stereo, in the
    // order of the list.
    EXPECT_EQ(host.updates[0], std::make_pair(a, int64_t{1000}));
    EXPECT_EQ(host.updates[1], std::make_pair(b, int64_t{2000}));
}

// Pages need the root record.
class PageTest : public OverviewTest {
protected:
    void SetUp() override {
        OverviewTest::SetUp();
        // A root record left over from another test would bring its own pages, so the fixture
        // insists on starting with none.
        ASSERT_EQ(GetSampleBase(), nullptr);
        ASSERT_TRUE(CreateSampleBase());
        page = ListFirstAs<PageEntry>(&GetSampleBase()->sb_PageList);
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override {
        // Deleting a disk sample writes its pages and lets them go, so the channels must be gone
        // before the root record is released.
        OverviewTest::TearDown();
        ReleaseSampleBase();
    }
    // Lets the page show a block, as the audio engine would.
    void ShowBlock(SampleInfo* si, BlockEntry* be, bool dirty) {
        AssignPage(page, si, be);
        // Overwrites the page's other flags as well.
        if (dirty) page->pe_Flags = kPageDirty;
    }

    PageEntry* page = nullptr;
};

TEST_F(PageTest, DirtyPagesOf24BitSamplesAreWrittenInThreeBytes) {
    const std::string path = Path("deep.S0\xC2\xB0");
    SampleInfo* si = AddChannel(Params(10000, 24, SI_FLAG_DISK), path);
    ASSERT_NE(si, nullptr);
    ASSERT_EQ(si->si_BlockCount, 2);  // 8192 values of 4 bytes, then the rest
    BlockEntry* first = ListFirstAs<BlockEntry>(&si->si_Blocks);
    ShowBlock(si, first, true);
    // 24-bit values are floats in memory (full scale 1.0) and three bytes in the file.
    auto* values = reinterpret_cast<float*>(page->pe_Memory);
    // Signs alternate and the size grows: 1 gives -1000, 2 gives 2000. The largest, 8191 * 1000,
    // still fits below 8388607.
    auto expected = [](int i) { return (i % 2 == 0 ? 1 : -1) * i * 1000; };
    for (int i = 0; i < 8192; ++i) values[i] = static_cast<float>(expected(i)) / 8388607.0f;
    EXPECT_EQ(FindthisPage(si, first), page);
    EXPECT_EQ(FindthisPage(si, ListNextAs(first)), nullptr);
    EXPECT_TRUE(WriteAllPagesForSI(pi.get(), si));
    // Writing clears bit 0x2, so a later write has no need to store the page again.
    EXPECT_EQ(page->pe_Flags & 0x2, 0);

    ASSERT_EQ(mmioFlush(si->si_Extension->fsi_File), 0u);  // the handle buffers what it writes
    const std::vector<uint8_t> file = ReadBytes(path);
    // 10000 values of three bytes: the file has its full length though just the first block was
    // shown by a page.
    ASSERT_EQ(file.size(), 30000u);
    // The odd step makes the picks alternate between even and odd values, so both signs are
    // checked.
    for (int i = 0; i < 8192; i += 111) {
        int32_t v = file[i * 3] | (file[i * 3 + 1] << 8) | (file[i * 3 + 2] << 16);
        // Extends the sign from 24 to 32 bits. Value 111 is -111000, stored as 68 4E FE; read
        // unsigned that is 16666216, less 16777216 gives -111000.
        if (v & 0x800000) v -= 0x1000000;
        ASSERT_EQ(v, expected(i)) << i;
    }

    // Cutting inside the block tells the page its new end; cutting the block
    // away lets the page go.
    ASSERT_EQ(SetSampleSize(pi.get(), si, 5000), 1);
    EXPECT_EQ(page->pe_End, 5000);
    // 5000 values of 4 bytes in memory; the physical end is in bytes, not in values or file bytes.
    EXPECT_EQ(page->pe_PhysEnd, 20000);
    ASSERT_EQ(SetSampleSize(pi.get(), si, 0), 1);
    EXPECT_EQ(page->pe_Owner, nullptr);
    EXPECT_EQ(page->pe_Block, nullptr);
}

TEST_F(PageTest, GrowingWritesTheLastBlocksPageFirst) {
    const std::string path = Path("grow.S0\xC2\xB0");
    SampleInfo* si = AddChannel(Params(1000, 16, SI_FLAG_DISK), path);
    ASSERT_NE(si, nullptr);
    ShowBlock(si, FindLastBlockEntry(si), true);
    // Fills all 1000 samples of 2 bytes with a pattern that exists in the page alone, so finding
    // it in the file proves the page was written before it was let go.
    std::memset(page->pe_Memory, 0x5C, 2000);
    ASSERT_EQ(SetSampleSize(pi.get(), si, 3000), 1);
    EXPECT_EQ(page->pe_Owner, nullptr);  // to be read again with the block's new end
    ASSERT_EQ(mmioFlush(si->si_Extension->fsi_File), 0u);
    const std::vector<uint8_t> file = ReadBytes(path);
    ASSERT_EQ(file.size(), 6000u);
    EXPECT_EQ(file[0], 0x5C);
    EXPECT_EQ(file[1999], 0x5C);
    // The first byte behind the old end: the part added by growing is zero.
    EXPECT_EQ(file[2000], 0);
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(PageTest, DeletingADiskSampleWritesAndLetsGoOfItsPages) {
    const std::string path = Path("del.S0\xC2\xB0");
    SampleInfo* si = AddChannel(Params(1000, 8, SI_FLAG_DISK), path);
    ASSERT_NE(si, nullptr);
    ShowBlock(si, FindLastBlockEntry(si), true);
    std::memset(page->pe_Memory, 0x7E, 1000);
    ListRemove(&si->si_Node, &pi->pi_SampleInfoCount, kListLockGlobal);
    DeleteSample(pi.get(), si);
    // 0x7E is 126; moved up by 128 it becomes 254, the 0xFE expected in the file. No flush is
    // asked for here, so the deletion itself has to bring the bytes to disk.
    EXPECT_EQ(page->pe_Owner, nullptr);
    // 8-bit samples are signed in memory and unsigned in the file.
    EXPECT_EQ(ReadBytes(path), std::vector<uint8_t>(1000, 0xFE));
}

}  // namespace
}  // namespace sample_test
