// Creating and deleting projects: defaults, lists, bad inputs, files on disk
// and the counted memory they leave behind.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_disk_space.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_pages.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/records/program_settings.h"
#include "model/records/project_options.h"
#include "platform/base/tests/file_bytes.h"

namespace {

using projekt_test::ProjektFixture;
using projekt_test::MemorySnapshot;
using projekt_test::TakeMemorySnapshot;

// The fixture takes before_ at the end of SetUp, after the root record exists, so a test that
// deletes its projects can compare a new snapshot with it to show that nothing stays allocated.
// Projects still open at the end are deleted in TearDown, but only those linked in one of the
// root's two lists. A project kept out of both lists has to be deleted by the test itself or
// through its parent.
class ProjektInfoTest : public ProjektFixture {};

std::string ReadFile(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

// A mono 16-bit PCM wave file of `frames` frames at 48 kHz, as the user might have recorded it.
std::string MonoWave16(uint32_t frames) {
    std::string out;
    // RIFF stores numbers with the least significant byte first, whatever the machine's own order:
    // 48000 is 0xBB80 and goes out as 80 BB 00 00.
    auto put32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [&out](uint16_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    };
    const uint32_t dataBytes = frames * 2;
    out += "RIFF";
    // The RIFF size leaves out its own tag and size field, 8 bytes. The 36 are the WAVE tag (4),
    // the whole format chunk (24) and the data chunk's header (8). For 100 frames it is 236, in a
    // file of 244 bytes.
    put32(36 + dataBytes);
    out += "WAVEfmt ";
    // The format chunk has 16 bytes: PCM, one channel, the rate, bytes per second (48000 * 2 =
    // 96000), bytes per frame and bits per sample. The derived fields must be changed along with
    // rate or width.
    put32(16);
    put16(1);
    put16(1);
    put32(48000);
    put32(96000);
    put16(2);
    put16(16);
    out += "data";
    put32(dataBytes);
    // The ramp gives neighbouring frames different values, so lost or shifted samples show up in a
    // byte comparison. With 100 frames the last value is 29700, still a positive 16-bit sample;
    // longer files wrap around.
    for (uint32_t i = 0; i < frames; ++i) put16(static_cast<uint16_t>(i * 300));
    return out;
}

TEST(ProjektParamsTest, InitGivesTheDefaults) {
    ProjektParams p;
    p.Init();
    // VirtualParams and WaveParams both start from Init and change only some fields, so other
    // tests rest on these values: one track, 48000 Hz and 16 bits unless a test sets them.
    EXPECT_EQ(p.pp_TrackCount, 1);
    EXPECT_EQ(p.pp_Type, PI_TYPE_VIRTUAL);
    EXPECT_EQ(p.pp_Rate, 48000);
    EXPECT_EQ(GetDefaultSampleRate(), 48000);
    EXPECT_DOUBLE_EQ(p.pp_Tempo, 120.0);
    EXPECT_EQ(p.pp_Ticks, 384);
    EXPECT_EQ(p.pp_FileName, nullptr);
    EXPECT_EQ(p.pp_DirName, nullptr);
    EXPECT_EQ(p.pp_ListFlags, 0);
    EXPECT_EQ(p.sp_Size, 0);
    EXPECT_EQ(p.sp_Bits, 16);
    EXPECT_EQ(p.sp_Flags, 1u);
    EXPECT_EQ(p.sp_Name[0], '\0');
}

TEST_F(ProjektInfoTest, DefaultVirtualProjectHasOneTrackMasterAndMusicalDefaults) {
    // A project made beforehand shows that the new one is added at the tail: with a single
    // project, head and tail would be the same node.
    ProjektParams first = VirtualParams("first.VIP");
    ProjektInfo* other = CreateProjekt(&first, 0);
    ASSERT_NE(other, nullptr);
    ProjektParams p = VirtualParams("Movie.VIP");
    ProjektInfo* pi = CreateProjekt(&p, 0);
    ASSERT_NE(pi, nullptr);

    SampleBase* root = GetSampleBase();
    EXPECT_EQ(ListLast(&root->sb_PLProjektList), &pi->pi_Node);
    EXPECT_EQ(root->sb_PLProjektCount, 2);
    EXPECT_EQ(root->sb_ProjektCount, 0);

    EXPECT_EQ(pi->pi_Type, PI_TYPE_VIRTUAL);
    EXPECT_EQ(pi->pi_CreateFlags, PI_CREATE_VIRTUAL);
    ASSERT_EQ(pi->pi_SampleInfoCount, 1);
    SampleInfo* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->si_Flags, SI_FLAG_VIRTUAL_TRACK | SI_FLAG_STEREO);
    // si_Size counts single values, not frames, so a stereo track of 10 frames has 20. The track
    // gets this length although sp_Size is 0 and the project's own pi_Size stays 0.
    EXPECT_EQ(track->si_Size, 2 * 10);  // 10 stereo frames
    EXPECT_EQ(track->si_Rate, 48000);
    EXPECT_EQ(track->si_TrackNumber, 0);
    EXPECT_EQ(track->si_ProjectValue, -1);

    ASSERT_EQ(pi->pi_MasterCount, 1);
    EXPECT_NE(GetMasterTrack(pi), nullptr);
    EXPECT_EQ(GetMasterTrack(pi)->si_Rate, 48000);
    EXPECT_EQ(GetFirstMasterObject(pi), nullptr);
    EXPECT_NE(pi->pi_MasterMixerChannel, nullptr);

    EXPECT_EQ(pi->pi_BarMeasures[0], 4);
    EXPECT_EQ(pi->pi_BarMeasures[1], 4);
    EXPECT_DOUBLE_EQ(pi->pi_BPM, 120.0);
    EXPECT_EQ(pi->pi_GridDivision, 4);
    EXPECT_EQ(pi->pi_GridMode, 6);
    EXPECT_EQ(pi->pi_RasterOn, 1);
    EXPECT_EQ(pi->pi_RasterUnit, 1);
    EXPECT_EQ(pi->pi_Periods, 48000);
    EXPECT_EQ(pi->pi_Size, 0);
    EXPECT_EQ(pi->pi_BytesPerSample, 2);
    EXPECT_EQ(pi->pi_ViewCount, 1);
    for (int v = 0; v < kProjektViewCount; ++v) {
        // With one track, first 0 and end 1 cover just track 0: the end is one past the last track
        // shown. Each view starts with the full range, not only the one in use.
        EXPECT_EQ(pi->pi_ViewFirstTrack[v], 0);
        EXPECT_EQ(pi->pi_ViewEndTrack[v], 1);
    }
    EXPECT_EQ(pi->pi_NewProjekt, 1);
    EXPECT_EQ(pi->pi_ChangeCount, 0);
    EXPECT_EQ(pi->pi_DefaultBits, 16);
    EXPECT_EQ(pi->pi_SourceValues[0], -1);
    EXPECT_EQ(pi->pi_Positions[1], -1);
    EXPECT_STREQ(pi->pi_FileName, "Movie.VIP");
    EXPECT_STREQ(pi->pi_OrigFileName, "Movie.VIP");
    for (int s = 0; s < kProjektNameSlotCount; ++s) EXPECT_EQ(pi->pi_NameSlots[s].pns_Number, s);
    // New-project video settings (a 50 Hz country): 720 x 576 at 25 frames.
    EXPECT_EQ(pi->pi_Res[0], 720);
    // The fixture overrides the territory with "DE", so these video values don't depend on the
    // locale of the machine that runs the test.
    EXPECT_EQ(pi->pi_Res[1], 576);
    EXPECT_DOUBLE_EQ(pi->pi_FrameRate, 25.0);
    // A unit is one video frame here: 48000 / 25 = 1920 samples.
    EXPECT_DOUBLE_EQ(pi->pi_SamplesPerUnit, 48000.0 / 25.0);
    EXPECT_NE(pi->pi_DisplayFlags & PI_DISPLAY_NO_LOOP, 0u);  // "PlayLoop" is 0
    EXPECT_EQ(pi->pi_TimeDisplayFormat, 3);
    EXPECT_EQ(pi->pi_EngineValue, root->sb_EngineValue);
    EXPECT_GT(pi->pi_CreationTime, 0);
}

TEST_F(ProjektInfoTest, CreationLeavesTheCallersParametersAlone) {
    ProjektParams p = VirtualParams("Movie.VIP");
    p.pp_TrackCount = 3;
    p.sp_Size = 96000;
    // CreateProjekt gets a pointer to the caller's block, so a copy made before the call is needed
    // to notice a change to it.
    const ProjektParams copy = p;
    ProjektInfo* pi = CreateProjekt(&p, 0);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(p.sp_Size, copy.sp_Size);
    EXPECT_EQ(p.sp_Flags, copy.sp_Flags);
    EXPECT_EQ(pi->pi_Size, 96000);
    EXPECT_EQ(pi->pi_SampleInfoCount, 3);
    int n = 0;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t), ++n)
        EXPECT_EQ(t->si_TrackNumber, n);
}

TEST_F(ProjektInfoTest, NoMasterTrackOption) {
    ProjektParams p = VirtualParams("NoMaster.VIP");
    ProjektInfo* pi = CreateProjekt(&p, CPO_NO_MASTER_TRACK);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->pi_MasterCount, 0);
    EXPECT_EQ(GetMasterTrack(pi), nullptr);
    // Without a master track there is no master mixer channel either, so code that uses
    // pi_MasterMixerChannel has to allow for null.
    EXPECT_EQ(pi->pi_MasterMixerChannel, nullptr);
}

TEST_F(ProjektInfoTest, WaveProjectWithListFlagIsInNoList) {
    ProjektParams p = WaveParams("ram.wav", "", SI_FLAG_RAM | SI_FLAG_STEREO, 1, 1000);
    // The flag keeps the project out of both root lists and their counters. TearDown finds
    // projects through those lists, so this test has to delete it itself.
    p.pp_ListFlags = PP_LIST_NOT_IN_PROJEKTLIST;
    ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(pi, nullptr);
    SampleBase* root = GetSampleBase();
    EXPECT_EQ(root->sb_ProjektCount, 0);
    EXPECT_EQ(root->sb_PLProjektCount, 0);
    EXPECT_TRUE(ListIsEmpty(&root->sb_ProjektList));
    EXPECT_EQ(pi->pi_WaveMark, 1);
    EXPECT_EQ(pi->pi_RasterOn, 0);
    EXPECT_EQ(pi->pi_RasterUnit, 3);
    // Wave projects start with other grid values than arrangements: the raster is off and a unit
    // is half a second, 24000 samples at the default 48000 Hz.
    EXPECT_DOUBLE_EQ(pi->pi_SamplesPerUnit, 24000.0);
    EXPECT_EQ(pi->pi_Size, 1000);
    EXPECT_EQ(pi->pi_MasterCount, 0);
    EXPECT_EQ(pi->pi_MarkerSub.msr_Values[0], 1);
    DeleteProjekt(pi);
    // Deleting a project that was never listed must not lower the counter, which would go to -1.
    EXPECT_EQ(root->sb_ProjektCount, 0);
    EXPECT_EQ(TakeMemorySnapshot(), before_);
}

TEST_F(ProjektInfoTest, WaveProjectGoesToTheTailOfTheWaveList) {
    ProjektParams a = WaveParams("a.wav", "", SI_FLAG_RAM, 1, 10);
    ProjektParams b = WaveParams("b.wav", "", SI_FLAG_RAM, 2, 10);
    ProjektInfo* pa = CreateProjekt(&a, CPO_NO_OVERVIEWS);
    ProjektInfo* pb = CreateProjekt(&b, CPO_NO_OVERVIEWS);
    ASSERT_NE(pa, nullptr);
    ASSERT_NE(pb, nullptr);
    SampleBase* root = GetSampleBase();
    EXPECT_EQ(root->sb_ProjektCount, 2);
    EXPECT_EQ(ListLast(&root->sb_ProjektList), &pb->pi_Node);
    EXPECT_EQ(pb->pi_SampleInfoCount, 2);
    DeleteProjekt(pa);
    // Removing the head has to relink the list, so that the second project becomes the first, and
    // lower the count with it.
    EXPECT_EQ(ListFirst(&root->sb_ProjektList), &pb->pi_Node);
    EXPECT_EQ(root->sb_ProjektCount, 1);
}

TEST_F(ProjektInfoTest, UnknownTypeOrOverlongNameIsRefused) {
    ProjektParams p = VirtualParams("x.VIP");
    p.pp_Type = 3;
    EXPECT_EQ(CreateProjekt(&p, 0), nullptr);
    // A name of kProjektPathSize characters leaves no room for the terminating zero, so it is the
    // shortest one that cannot fit. It is refused, not cut. The parameters only point at the text,
    // so longName must outlive the call.
    const std::string longName(kProjektPathSize, 'n');
    ProjektParams q = VirtualParams(longName.c_str());
    EXPECT_EQ(CreateProjekt(&q, 0), nullptr);
    EXPECT_EQ(CreateProjekt(nullptr, 0), nullptr);
    EXPECT_EQ(GetSampleBase()->sb_PLProjektCount, 0);
    // The refused calls must give back whatever they had allocated before they failed.
    EXPECT_EQ(TakeMemorySnapshot(), before_);
}

TEST_F(ProjektInfoTest, DiskBytesCountTracksFramesChannelsAndFileBytes) {
    // The expected size is tracks * frames * bytes per sample in the file, doubled for a stereo
    // track. So 2 * 100 * 2 = 400, and one stereo track of 24 bits gives 100 * 2 * 3 = 600. No
    // tracks or no frames give 0.
    struct Case {
        int32_t tracks, frames;
        uint32_t flags;
        int32_t bits;
        // The result needs 64 bits: INT32_MAX squared is about 4.6e18 and still fits. Stereo at 32
        // bits multiplies that by 8, and the result then stops at INT64_MAX instead of wrapping to
        // a small or negative size that would seem to fit on the disk.
        int64_t bytes;
    } cases[] = {
        {2, 100, SI_FLAG_DISK, 16, 400},
        {1, 100, SI_FLAG_DISK | SI_FLAG_STEREO, 24, 600},  // 24-bit samples take 3 bytes in the file
        {3, 1000, SI_FLAG_DISK, 32, 12000},
        {1, 10, SI_FLAG_DISK, 8, 10},
        {0, 100, SI_FLAG_DISK, 16, 0},
        {2, 0, SI_FLAG_DISK, 16, 0},
        {INT32_MAX, INT32_MAX, SI_FLAG_DISK, 8, int64_t{INT32_MAX} * INT32_MAX},
        {INT32_MAX, INT32_MAX, SI_FLAG_DISK | SI_FLAG_STEREO, 32, INT64_MAX},  // beyond 64 bits
    };
    for (const Case& c : cases) {
        ProjektParams p = WaveParams("Take.wav", "", c.flags, c.tracks, c.frames);
        p.sp_Bits = c.bits;
        EXPECT_EQ(DiskBytesForProjekt(p), c.bytes) << c.tracks << " x " << c.frames << " x " << c.bits;
    }
}

TEST_F(ProjektInfoTest, ANewDiskProjectThatDoesNotFitIsAskedAboutBeforeAnyFileIsWritten) {
    const std::string folder = TempFolder();
    ProjektParams p = WaveParams("Take.wav", folder.c_str(), SI_FLAG_DISK, 2, 100);  // 400 bytes
    // One byte less than the 2 * 100 * 2 = 400 needed. The object replaces the real volume's
    // answer from here until it goes out of scope.
    projekt_test::FakeFreeSpace disk(399);

    // No answer (a run without a user) and "Cancel" both refuse the project.
    for (const bool scripted : {false, true}) {
        // Each pass starts with an empty record, so the single requester expected below belongs to
        // this pass.
        requesters_.Reset();
        // Buttons count from 1 in the order shown, so 2 is "Cancel". The first pass scripts
        // nothing, which must not be taken for consent.
        if (scripted) requesters_.Script(RequesterAction::Press(2));
        EXPECT_EQ(CreateProjekt(&p, CPO_NO_OVERVIEWS), nullptr);
        const std::vector<ShownRequester> shown = requesters_.Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].text.find("The free disk space on drive"), std::string::npos) << shown[0].text;
        EXPECT_NE(shown[0].text.find("399 bytes, but this project requires\n400 bytes!"), std::string::npos)
            << shown[0].text;
        EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Continue", "Cancel"}));
        // The question comes before anything is built, so a refusal leaves no file, no list entry
        // and no counted memory.
        EXPECT_TRUE(FilesInTempFolder().empty());
        EXPECT_EQ(GetSampleBase()->sb_ProjektCount, 0);
        EXPECT_EQ(TakeMemorySnapshot(), before_);
    }
    ASSERT_FALSE(disk.asked.empty());
    // The space is asked for by folder, not by the path of the file to be made, which doesn't
    // exist yet.
    EXPECT_EQ(disk.asked[0], folder);

    // "Continue" goes on although the space is short.
    requesters_.Reset();
    requesters_.Script(RequesterAction::Press(1));
    ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(pi, nullptr);
    // Each channel has its own data file, so two channels make two files.
    EXPECT_EQ(FilesInTempFolder().size(), 2u);
    // The project has to go before the next creation: a disk project of the same name that is
    // still open would be refused as already open, whatever the free space.
    DeleteProjekt(pi);

    // Exactly enough room: nothing is asked.
    requesters_.Reset();
    // The limit is inclusive: 400 free bytes are enough for 400 needed.
    disk.free = 400;
    pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(pi, nullptr);
    EXPECT_TRUE(requesters_.Shown().empty());
}

TEST_F(ProjektInfoTest, ADiskProjectOnAVolumeThatCannotBeAskedIsRefused) {
    const std::string folder = TempFolder();
    // With answers set to false the query itself fails, which is different from a full disk: a
    // message box reports the path and the user gets no choice to continue.
    projekt_test::FakeFreeSpace disk(0, false);
    ProjektParams p = WaveParams("Take.wav", folder.c_str(), SI_FLAG_DISK, 1, 100);
    EXPECT_EQ(CreateProjekt(&p, CPO_NO_OVERVIEWS), nullptr);
    EXPECT_EQ(boxes_.texts, std::vector<std::string>{folder + ": Path not found !"});
    EXPECT_TRUE(requesters_.Shown().empty());
    EXPECT_TRUE(FilesInTempFolder().empty());
    EXPECT_EQ(TakeMemorySnapshot(), before_);
}

TEST_F(ProjektInfoTest, OnlyNewDiskProjectsNeedRoom) {
    const std::string folder = TempFolder();
    {
        // The project below is opened with SI_FLAG_EXISTING, so its file must be on disk first.
        // The temporary stream is closed at the end of this statement, which writes out all bytes.
        std::ofstream(TempPath("Song.WAV"), std::ios::binary) << MonoWave16(100);
    }
    projekt_test::FakeFreeSpace disk(0);
    ProjektParams ram = WaveParams("ram.wav", "", SI_FLAG_RAM, 1, 100);
    ProjektParams existing =
        WaveParams("Song.WAV", folder.c_str(), SI_FLAG_DISK | SI_FLAG_EXISTING | SI_FLAG_WAVFILE, 1, 100);
    ProjektParams movie = VirtualParams("Movie.VIP");
    for (ProjektParams* p : {&ram, &existing, &movie}) EXPECT_NE(CreateProjekt(p, CPO_NO_OVERVIEWS), nullptr);
    // With 0 bytes free, a check would have shown a requester. The empty record goes further: the
    // volume wasn't even queried for RAM projects, existing files or arrangements.
    EXPECT_TRUE(disk.asked.empty());
    EXPECT_TRUE(requesters_.Shown().empty());
}

TEST_F(ProjektInfoTest, DiskProjectOpenedTwiceUnderAnyCaseIsRefusedWith1495) {
    const std::string folder = TempFolder();
    ProjektParams p = WaveParams("Take.wav", folder.c_str(), SI_FLAG_DISK, 1, 100);
    ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(FindWaveProjektByParams(&p), pi);

    // The first project stays open, so the refused second attempt is measured against this state
    // and not against before_.
    const MemorySnapshot withOne = TakeMemorySnapshot();
    ProjektParams again = WaveParams("TAKE.WAV", folder.c_str(), SI_FLAG_DISK, 1, 100);
    EXPECT_EQ(CreateProjekt(&again, CPO_NO_OVERVIEWS), nullptr);
    const auto& texts = boxes_.texts;
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("is already open! Please use a different name."), std::string::npos);
    // The message shows the path as the caller spelled it, not the spelling of the project already
    // open.
    EXPECT_NE(texts[0].find(folder + "/TAKE.WAV"), std::string::npos);
    EXPECT_EQ(GetSampleBase()->sb_ProjektCount, 1);
    EXPECT_EQ(TakeMemorySnapshot(), withOne);

    // A RAM project of that name is no clash: only disk projects are checked.
    ProjektParams ram = WaveParams("TAKE.WAV", folder.c_str(), SI_FLAG_RAM, 1, 100);
    ProjektInfo* inRam = CreateProjekt(&ram, CPO_NO_OVERVIEWS);
    EXPECT_NE(inRam, nullptr);
}

TEST_F(ProjektInfoTest, FailedTrackLeavesNothingHalfBuilt) {
    // The folder does not exist: the channel's data file cannot be created.
    const std::string missing = TempPath("missing/deeper");
    ProjektParams p = WaveParams("Take.wav", missing.c_str(), SI_FLAG_DISK, 2, 100);
    EXPECT_EQ(CreateProjekt(&p, CPO_NO_OVERVIEWS), nullptr);
    EXPECT_EQ(GetSampleBase()->sb_ProjektCount, 0);
    EXPECT_TRUE(ListIsEmpty(&GetSampleBase()->sb_ProjektList));
    EXPECT_EQ(TakeMemorySnapshot(), before_);

    // The second channel fails after the first was made: the first goes too.
    const std::string folder = TempFolder();
    ProjektParams q = WaveParams("Take.wav", folder.c_str(), SI_FLAG_DISK, 2, 100);
    // This is the name of channel 1's data file: the extension is S1 and a degree sign, written as
    // its two UTF-8 bytes. A directory under that name makes the second channel fail after the
    // first has its file.
    const std::string blocker = TempPath("Take.S1\xC2\xB0");
    std::filesystem::create_directory(blocker);  // a folder where channel 1's file would go
    EXPECT_EQ(CreateProjekt(&q, CPO_NO_OVERVIEWS), nullptr);
    EXPECT_EQ(GetSampleBase()->sb_ProjektCount, 0);
    EXPECT_EQ(TakeMemorySnapshot(), before_);
    // The file made for channel 0 was the program's own and is gone again.
    EXPECT_EQ(FilesInTempFolder(), std::vector<std::string>{"Take.S1\xC2\xB0"});
}

TEST_F(ProjektInfoTest, DeletingANewDiskProjectRemovesOnlyItsOwnFiles) {
    const std::string folder = TempFolder();
    {
        std::ofstream(TempPath("Other.wav")) << "user data";
    }
    ProjektParams p = WaveParams("Take.wav", folder.c_str(), SI_FLAG_DISK, 2, 100);
    ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(pi, nullptr);
    EXPECT_TRUE(requesters_.Shown().empty()) << "the real volume has room for 400 bytes";
    // Two channel files and the user's own one.
    EXPECT_EQ(FilesInTempFolder().size(), 3u);
    DeleteProjekt(pi);
    EXPECT_EQ(FilesInTempFolder(), std::vector<std::string>{"Other.wav"});
    EXPECT_EQ(ReadFile(TempPath("Other.wav")), "user data");
}

TEST_F(ProjektInfoTest, DeletingAProjectOpenedOnAUserWaveNeverDeletesIt) {
    const std::string folder = TempFolder();
    const std::string wav = TempPath("Song.WAV");
    const std::string recording = MonoWave16(100);
    {
        std::ofstream(wav, std::ios::binary) << recording;
    }
    ProjektParams p = WaveParams("Song.WAV", folder.c_str(), SI_FLAG_DISK | SI_FLAG_EXISTING | SI_FLAG_WAVFILE, 1, 100);
    ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->pi_NewProjekt, 0);
    // SI_FLAG_EXISTING is not kept in the creation flags; pi_NewProjekt being 0 is what records
    // that the file was there before.
    EXPECT_EQ(pi->pi_CreateFlags, SI_FLAG_DISK | SI_FLAG_WAVFILE);
    DeleteProjekt(pi);
    ASSERT_TRUE(std::filesystem::exists(wav));
    // Closing fixes up the wave file (sizes, loop and cue chunks behind the
    // data) but keeps its format and every sample of the recording.
    const std::string after = ReadFile(wav);
    ASSERT_GE(after.size(), recording.size());
    EXPECT_EQ(after.substr(0, 4), "RIFF");
    // The comparison starts at byte 8 because the size in bytes 4 to 7 may change when chunks are
    // added at the end. For 100 frames, bytes 8 to 243 have to be unchanged. The length check
    // above keeps both substr calls in range.
    EXPECT_EQ(after.substr(8, recording.size() - 8), recording.substr(8));
    EXPECT_EQ(TakeMemorySnapshot(), before_);
}

TEST_F(ProjektInfoTest, KeepFilesFlagKeepsTheProjectsFiles) {
    const std::string folder = TempFolder();
    ProjektParams p = WaveParams("Kept.wav", folder.c_str(), SI_FLAG_DISK, 1, 100);
    ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(pi, nullptr);
    // The flag is set after creation, so deletion has to look at the project's state at that
    // moment. One channel leaves one file.
    pi->pi_Flags |= PI_FLAG_KEEP_FILES;
    DeleteProjekt(pi);
    EXPECT_EQ(FilesInTempFolder().size(), 1u);
}

TEST_F(ProjektInfoTest, DeleteNullShowsTheInternalError) {
    DeleteProjekt(nullptr);
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_NE(boxes_.texts[0].find("No PI in DeleteProjekt"), std::string::npos);
    EXPECT_NE(boxes_.texts[0].find("Intern_PI"), std::string::npos);
    EXPECT_NE(boxes_.texts[0].find("152"), std::string::npos);
}

TEST_F(ProjektInfoTest, CreateDeleteCyclesReturnEveryCountedByte) {
    const std::string folder = TempFolder();
    for (int cycle = 0; cycle < 3; ++cycle) {
        ProjektParams v = VirtualParams("Cycle.VIP");
        v.pp_TrackCount = 4;
        ProjektParams ram = WaveParams("ram.wav", "", SI_FLAG_RAM | SI_FLAG_STEREO, 1, 40000);
        ProjektParams disk = WaveParams("disk.wav", folder.c_str(), SI_FLAG_DISK, 2, 5000);
        ProjektInfo* a = CreateProjekt(&v, 0);
        ProjektInfo* b = CreateProjekt(&ram, 0);
        ProjektInfo* c = CreateProjekt(&disk, 0);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(c, nullptr);
        // Entries 0 and 1 of the snapshot hold memory types 7 and 8, in the order of kTypes in
        // TakeMemorySnapshot. These checks show that the projects do use counted memory; otherwise
        // the comparison after deletion would prove nothing.
        EXPECT_GT(MemTypeBytes[7].load(), before_.types[0]);
        EXPECT_GT(MemTypeBytes[8].load(), before_.types[1]);
        DeleteProjekt(c);
        DeleteProjekt(b);
        DeleteProjekt(a);
        // Comparing in each cycle with the state before the first one shows a leak at once, even
        // one that happens only the first time. The next cycle also reuses the name disk.wav,
        // which needs this one's project to be closed.
        EXPECT_EQ(TakeMemorySnapshot(), before_) << "cycle " << cycle;
    }
    EXPECT_TRUE(FilesInTempFolder().empty());
}

TEST_F(ProjektInfoTest, SubProjectsGoWithTheirArrangement) {
    ProjektParams v = VirtualParams("Parent.VIP");
    ProjektInfo* parent = CreateProjekt(&v, 0);
    ASSERT_NE(parent, nullptr);
    ProjektParams w = WaveParams("sub.wav", "", SI_FLAG_RAM, 1, 100);
    // A project has a single pi_Node and so can be linked in one list at a time. It must stay out
    // of the root's lists to be added to the parent's list below.
    w.pp_ListFlags = PP_LIST_NOT_IN_PROJEKTLIST;
    ProjektInfo* sub = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    ASSERT_NE(sub, nullptr);
    sub->pi_VideoFlags |= PI_VIDEO_SUB_PROJEKT;
    ListAddTail(&parent->pi_MidiProjects, &sub->pi_Node, &parent->pi_MidiProjectCount, kListLockGlobal);
    // The parent owns the projects in its list and deletes them too, so sub must not be used or
    // deleted after this.
    DeleteProjekt(parent);
    EXPECT_EQ(TakeMemorySnapshot(), before_);
    EXPECT_EQ(host_.binRefreshes, 1);
}

TEST_F(ProjektInfoTest, LastProjectShrinksThePageCacheToTwoPages) {
    SampleBase* root = GetSampleBase();
    ProjektParams a = VirtualParams("a.VIP");
    ProjektParams b = VirtualParams("b.VIP");
    ProjektInfo* pa = CreateProjekt(&a, 0);
    ProjektInfo* pb = CreateProjekt(&b, 0);
    ASSERT_NE(NewPageEntry(1), nullptr);
    ASSERT_NE(NewPageEntry(1), nullptr);
    // Adding two pages brings the cache to 4, above the 2 that remain at the end, so the shrinking
    // can be seen.
    ASSERT_EQ(root->sb_PageCount, 4);
    DeleteProjekt(pa);
    EXPECT_EQ(root->sb_PageCount, 4);  // another project is still loaded
    DeleteProjekt(pb);
    EXPECT_EQ(root->sb_PageCount, 2);
}

TEST_F(ProjektInfoTest, DeletingAShownProjectAddsItsFileToTheRecentList) {
    const std::string folder = TempFolder();
    {
        // Only this file exists on disk. The three projects differ in one point each: a file that
        // exists, a file that doesn't, and the existing file again but with the flag that keeps it
        // off the list.
        std::ofstream(TempPath("Saved.VIP")) << "x";
    }
    ProjektParams p = VirtualParams("Saved.VIP");
    p.pp_DirName = folder.c_str();
    ProjektInfo* pi = CreateProjekt(&p, 0);
    ProjektParams q = VirtualParams("Unsaved.VIP");
    q.pp_DirName = folder.c_str();
    ProjektInfo* unsaved = CreateProjekt(&q, 0);
    ProjektParams r = VirtualParams("Saved.VIP");
    r.pp_DirName = folder.c_str();
    ProjektInfo* hidden = CreateProjekt(&r, 0);
    ASSERT_NE(pi, nullptr);
    ASSERT_NE(unsaved, nullptr);
    ASSERT_NE(hidden, nullptr);
    hidden->pi_State |= PI_STATE_NO_RECENT_FILE;
    DeleteProjekt(pi);
    DeleteProjekt(unsaved);
    DeleteProjekt(hidden);
    // The host records each call without removing duplicates, so a second entry for the same path
    // would show that the flag on the hidden project was ignored.
    EXPECT_EQ(host_.recentFiles, std::vector<std::string>{folder + "/Saved.VIP"});
}

TEST_F(ProjektInfoTest, MulticamProjectLeavesMulticamModeWhenDeleted) {
    ProjektParams p = VirtualParams("Cam.VIP");
    ProjektInfo* pi = CreateProjekt(&p, 0);
    ASSERT_NE(pi, nullptr);
    pi->pi_Flags2 |= PI_FLAG2_MULTICAM;
    DeleteProjekt(pi);
    EXPECT_EQ(host_.multicamLeaves, 1);
}

TEST_F(ProjektInfoTest, PreviewProjectsTakeTheCurrentShift) {
    ProjektParams cur = VirtualParams("Current.VIP");
    ProjektInfo* current = CreateProjekt(&cur, 0);
    ASSERT_NE(current, nullptr);
    current->pi_ShiftBits = 3;
    // The host answers GetCurrentPI with this project, and creation reads the shift from there.
    // Only the project named with .prv takes the 3; the other keeps 0.
    host_.current = current;
    ProjektParams prv = VirtualParams("preview.prv");
    ProjektParams plain = VirtualParams("plain.VIP");
    ProjektInfo* preview = CreateProjekt(&prv, 0);
    ProjektInfo* other = CreateProjekt(&plain, 0);
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(preview->pi_ShiftBits, 3);
    EXPECT_EQ(other->pi_ShiftBits, 0);
}

TEST_F(ProjektInfoTest, DrawModeOptionFollowsTheNewProjectUnlessAskedNotTo) {
    {
        // The inner block ends the access to the settings before any project is created.
        ProgramSettingsAccess s;
        s->DrawModeTable[0] = 0x4;    // the default mode
        s->DrawModeTable[1] = 0x100;  // shows storyboard slots
        s->DrawModeTable[2] = 0;
        s->DrawModeTable[3] = 0;
    }
    // The options start cleared, so a slots bit found later could only come from creating a
    // project.
    SetDrawModeOptions(0);
    ProjektParams p = VirtualParams("a.VIP");
    ProjektInfo* pi = CreateProjekt(&p, 0);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(GetDrawModeOptions() & kDrawModeOptionSlots, 0u);  // draw mode 0 is the default one

    // Entry 1 of the table has the slots bit. A creation that followed the draw mode would now
    // turn the option on, so its staying clear shows that CreateProjektLike does not touch it.
    ProgramSettingsAccess()->DrawMode = 1;
    ProjektInfo* like = CreateProjektLike("Like.VIP", pi);
    ASSERT_NE(like, nullptr);
    EXPECT_EQ(GetDrawModeOptions() & kDrawModeOptionSlots, 0u);  // CreateProjektLike leaves the option alone
}

TEST_F(ProjektInfoTest, CreateProjektLikeCopiesTheTemplatesShape) {
    ProjektParams t = VirtualParams("Template.VIP");
    t.pp_TrackCount = 2;
    t.pp_Rate = 44100;
    ProjektInfo* templ = CreateProjekt(&t, 0);
    ASSERT_NE(templ, nullptr);
    // These values are set on the finished project and differ from what a new one gets (16 bits,
    // for example), so the copy can only have them from the template itself.
    templ->pi_DrawMode = 2;
    templ->pi_DefaultBits = 24;
    ProjektInfo* pi = CreateProjektLike("Copy.VIP", templ);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->pi_SampleInfoCount, 2);
    EXPECT_EQ(pi->pi_Periods, 44100);
    EXPECT_EQ(pi->pi_DrawMode, 2);
    EXPECT_EQ(pi->pi_DefaultBits, 24);
    EXPECT_STREQ(pi->pi_FileName, "Copy.VIP");

    // Without a template and without a current project: the new-project settings.
    ProjektInfo* plain = CreateProjektLike("Plain.VIP", nullptr);
    ASSERT_NE(plain, nullptr);
    // The host has no current project in this test, so the track count comes from the program
    // settings. It is compared with the settings and not with a fixed number, so a changed default
    // doesn't break the test.
    EXPECT_EQ(plain->pi_SampleInfoCount, ProgramSettingsSnapshot().TrackNumber);
    EXPECT_EQ(plain->pi_Periods, 48000);
}

}  // namespace
