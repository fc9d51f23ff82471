/*
 * Exercises the life of the one sample root: creation with its defaults, folders and pages, growth
 * of the page list, and release. Tests put their inputs (territory, profile paths, project name,
 * old settings) in place before CreateSampleBase, then check the root through GetSampleBase and
 * the settings through a snapshot taken after creation. The root, the program settings and the
 * memory counters are shared by the whole process, so the fixture resets services and territory
 * around each test and releases the root afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "core/audio/dither_noise.h"
#include "core/config/config_manager.h"
#include "core/events/program_listener.h"
#include "core/memory/tracked_alloc.h"
#include "core/messages/app_services_memory.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_pages.h"
#include "model/records/ntsc_country.h"
#include "model/records/program_settings.h"
#include "platform/fs/special_folders.h"

namespace {

class SampleBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        InMemoryAppServices().Reset();
        // A fixed territory keeps the video defaults independent of the machine's own locale.
        SetLocaleTerritoryOverride("DE");
    }
    void TearDown() override {
        // Runs after a failed ASSERT too, so the next test can create its own root. The root goes
        // while the services and territory it was made under are still set.
        ReleaseSampleBase();
        SetLocaleTerritoryOverride(std::nullopt);
        InMemoryAppServices().Reset();
    }
    // Counts by following the links, giving a figure independent of sb_PageCount, so a page linked
    // without being counted shows up. A root must exist.
    int WalkPages() {
        int n = 0;
        for (ListNode* p = ListFirst(&GetSampleBase()->sb_PageList); p != nullptr; p = ListNext(p)) ++n;
        return n;
    }
};

TEST_F(SampleBaseTest, RootStartsWithEmptyProjectListsAndTwoPages) {
    EXPECT_EQ(GetSampleBase(), nullptr);
    ASSERT_TRUE(CreateSampleBase());
    SampleBase* root = GetSampleBase();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(ListIsEmpty(&root->sb_ProjektList));
    EXPECT_TRUE(ListIsEmpty(&root->sb_PLProjektList));
    EXPECT_EQ(root->sb_ProjektCount, 0);
    EXPECT_EQ(root->sb_PLProjektCount, 0);
    EXPECT_EQ(root->sb_MaxPages, 8);
    // Creation uses two of the eight allowed pages, which leaves six for unforced requests.
    EXPECT_EQ(root->sb_PageCount, 2);
    EXPECT_EQ(WalkPages(), 2);
    EXPECT_EQ(root->sb_DefaultRate, 44100);
    EXPECT_EQ(root->sb_ViewValue, 22);
    EXPECT_EQ(root->sb_EngineValue, 1);
    EXPECT_EQ(root->sb_RenderSequence, -1);
    EXPECT_EQ(root->sb_EngineMaps[0][0], 255);
    EXPECT_EQ(root->sb_EngineMaps[1][127], 255);
    EXPECT_EQ(root->sb_OsVersion.dwMajorVersion, 6u);
    EXPECT_EQ(root->sb_OsVersion.dwMinorVersion, 1u);
    EXPECT_STREQ(root->sb_NewProjectName, "Untitled");
    // ASSERT rather than EXPECT, because the next line dereferences the pointer.
    ASSERT_NE(root->sb_ListenerAccu, nullptr);
    EXPECT_TRUE(root->sb_ListenerAccu->IsEnabled());
    EXPECT_NE(root->sb_3dManager, nullptr);
    EXPECT_NE(root->sb_VfxPluginHost, nullptr);
    EXPECT_NE(root->sb_EffectPageCenter, nullptr);
    // Every page has its page memory and is free.
    for (ListNode* n = ListFirst(&root->sb_PageList); n != nullptr; n = ListNext(n)) {
        // The cast holds only while the list node is the first member of PageEntry.
        auto* page = reinterpret_cast<PageEntry*>(n);
        EXPECT_NE(page->pe_Memory, nullptr);
        EXPECT_EQ(page->pe_Owner, nullptr);
    }
    EXPECT_FALSE(CreateSampleBase());  // only once
    // The refused second call must leave the existing root in place, not replace it.
    EXPECT_EQ(GetSampleBase(), root);
}

TEST_F(SampleBaseTest, PagesStopAtTheMaximumUnlessForced) {
    ASSERT_TRUE(CreateSampleBase());
    SampleBase* root = GetSampleBase();
    while (root->sb_PageCount < root->sb_MaxPages) ASSERT_NE(NewPageEntry(0), nullptr);
    // With the list full at eight, argument 0 is refused and the count stays put, while argument 1
    // goes past the limit to nine.
    EXPECT_EQ(NewPageEntry(0), nullptr);
    EXPECT_EQ(root->sb_PageCount, 8);
    EXPECT_NE(NewPageEntry(1), nullptr);
    EXPECT_EQ(root->sb_PageCount, 9);
    EXPECT_EQ(WalkPages(), 9);
}

TEST_F(SampleBaseTest, FreeingAPageWithoutMemoryOrNoPageIsReported) {
    ASSERT_TRUE(CreateSampleBase());
    FreePageRecord(nullptr);  // "No Page": reported, nothing freed
    PageEntry* page = NewPageEntry(1);
    ASSERT_NE(page, nullptr);
    // Unlinked first, with the count lowered, so the root no longer reaches the page when it is
    // released later.
    ListRemove(&page->pe_Node, &GetSampleBase()->sb_PageCount, kListLockGlobal);
    // Read after the page was made, so the difference below shows the free alone: exactly one
    // PAGE_SIZE.
    const int64_t pages = MemTypeBytes[kPageMemoryMemType].load();
    FreePageRecord(page);
    EXPECT_EQ(MemTypeBytes[kPageMemoryMemType].load(), pages - PAGE_SIZE);
}

TEST_F(SampleBaseTest, WithoutPathSettingsTheFoldersLieInTheUserDataFolder) {
    ASSERT_TRUE(CreateSampleBase());
    const ProgramSettings s = ProgramSettingsSnapshot();
    const std::string project = GetConfigurationManager()->GetUserDataFolder();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(project.rfind(plat::DataHome() + "/", 0), 0u) << project;
    EXPECT_TRUE(std::filesystem::is_directory(project + "AudioTemp"));
    EXPECT_EQ(s.ssb_PlayListDirectory, project);
    EXPECT_EQ(s.ssb_HDDirectory, project + "AudioTemp/");
    for (const std::string* f : {&s.ssb_ExportDirectory, &s.ssb_TakeDirectory, &s.ssb_CaptureDirectory,
                                 &s.ssb_CustomImportDirectory0, &s.ssb_CustomImportDirectory1,
                                 &s.ssb_CustomImportDirectory2, &s.ProjectPath}) {
        EXPECT_EQ(*f, project);
    }
    EXPECT_EQ(s.ssb_ImportDirectory0, project + "AudioTemp/");
    EXPECT_EQ(s.PlaySessionFileName, plat::DataHome() + "/Tovek/vidcraft/HDP/PlaySession.wav");
    EXPECT_EQ(s.ssb_PlayListDirectory.find('\\'), std::string::npos);
}

TEST_F(SampleBaseTest, PathSettingsOfTheProfileAreTakenAndMade) {
    const std::string films = plat::DataHome() + "/media/films";
    const std::string audio = plat::DataHome() + "/scratch/audio/";
    // One path lacks the trailing slash and the other has it: the first must gain one, the second
    // must not get another.
    AppServices().WriteIniText("Paths", "VipDirectory", films, nullptr);
    AppServices().WriteIniText("Paths", "HDDirectory", audio, nullptr);
    ASSERT_TRUE(CreateSampleBase());
    const ProgramSettings s = ProgramSettingsSnapshot();
    EXPECT_EQ(s.ssb_PlayListDirectory, films + "/");
    EXPECT_EQ(s.ssb_HDDirectory, audio);
    // Folders without a setting of their own follow these two: export goes with VipDirectory,
    // import with HDDirectory.
    EXPECT_EQ(s.ssb_ExportDirectory, films + "/");
    EXPECT_EQ(s.ssb_ImportDirectory0, audio);
    EXPECT_TRUE(std::filesystem::is_directory(films));
    EXPECT_TRUE(std::filesystem::is_directory(audio));
}

TEST_F(SampleBaseTest, VideoDefaultsFollowTheCountry) {
    struct Case {
        const char* territory;
        int resY;
        double frameRate;
        int smpte;
    };
    // The US rate is written as a quotient because EXPECT_DOUBLE_EQ allows only a few units in the
    // last place; 29.97 would fail.
    const Case cases[] = {{"US", 480, 30000.0 / 1001.0, 6}, {"DE", 576, 25.0, 4}};
    for (const Case& c : cases) {
        SetLocaleTerritoryOverride(c.territory);
        ASSERT_TRUE(CreateSampleBase());
        const ProgramSettings s = ProgramSettingsSnapshot();
        EXPECT_EQ(s.ResX, 720);
        EXPECT_EQ(s.ResY, c.resY) << c.territory;
        EXPECT_DOUBLE_EQ(s.FrameRate, c.frameRate);
        EXPECT_EQ(s.SyncSMPTEType, c.smpte);
        // Needed inside the loop, since CreateSampleBase returns false while a root exists.
        ReleaseSampleBase();
    }
}

TEST_F(SampleBaseTest, SettingsDefaultsAndDitherTableAreSet) {
    {
        // The inner block ends the access object's life before creation works on the settings.
        ProgramSettingsAccess s;
        // Values unlike the defaults, here and for the dither below, prove that creation
        // overwrites old state: 99 must become 3, and dither mode 1 must become 3.
        s->TrackNumber = 99;
        s->MaxGPUFrameCaches = 5;
    }
    SetDitherSettings(1, 0.0);
    ASSERT_TRUE(CreateSampleBase());
    const ProgramSettings s = ProgramSettingsSnapshot();
    EXPECT_EQ(s.TrackNumber, 3);
    EXPECT_EQ(s.MaxGPUFrameCaches, -1);
    EXPECT_EQ(s.VideoCacheWidth, INT32_MIN);
    EXPECT_EQ(s.VideoCacheHeight, 72);
    EXPECT_EQ(s.SampleRate, 48000);
    EXPECT_DOUBLE_EQ(s.AspectRatio, 1.3333333333);
    EXPECT_EQ(s.UndoMax, 10);
    EXPECT_EQ(s.VEFlags, 0x10000007);
    EXPECT_EQ(s.DrawModeTable[0], 0x53);
    EXPECT_EQ(s.RecordValues[11], 220500);
    EXPECT_EQ(GetDitherMode(), 3);
    EXPECT_EQ(GetDitherLevel(), 2.0);
    // A single entry may be zero, so one non-zero value anywhere is enough.
    bool noise = false;
    for (float v : *GetDitherNoiseTable()) noise = noise || v != 0.0f;
    EXPECT_TRUE(noise);
}

TEST_F(SampleBaseTest, DefaultProjectNameIsCutToItsField) {
    // 300 letters and a two-byte character make 302 bytes; the cut at 259 falls among the letters.
    InMemoryAppServices().SetDefaultProjectName(std::string(300, 'a') + "\xC3\xA9");
    ASSERT_TRUE(CreateSampleBase());
    EXPECT_EQ(std::strlen(GetSampleBase()->sb_NewProjectName), 259u);
}

TEST_F(SampleBaseTest, CreateAndReleaseLeaveTheCountersWhereTheyWere) {
    // Compared with a baseline instead of zero, as other code in the process may hold memory of
    // its own.
    int64_t before[kMemTypeCount];
    for (int i = 0; i < kMemTypeCount; ++i) before[i] = MemTypeBytes[i].load();
    const int64_t blocks = AllocationCount.load();
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(CreateSampleBase());
        // A third page beyond the two from creation, so release must free whatever the list holds.
        NewPageEntry(1);
        ReleaseSampleBase();
        EXPECT_EQ(GetSampleBase(), nullptr);
    }
    for (int i = 0; i < kMemTypeCount; ++i) EXPECT_EQ(MemTypeBytes[i].load(), before[i]) << "type " << i;
    EXPECT_EQ(AllocationCount.load(), blocks);
    ReleaseSampleBase();  // nothing without a root
}

TEST_F(SampleBaseTest, MemoryReportShowsTheFrameCacheCount) {
    ASSERT_TRUE(CreateSampleBase());
    ListNode entry{};
    ListAddTail(&GetSampleBase()->sb_OutCacheList, &entry, &GetSampleBase()->sb_OutCacheCount, kListLockGlobal);
    int32_t length = 0;
    // The call without a buffer yields the length, which sizes the string for the second call.
    BuildMemoryReport(nullptr, &length, 3);
    std::string report(static_cast<size_t>(length), '\0');
    BuildMemoryReport(report.data(), &length, 3);
    // The 1 in brackets is the count raised by the single entry added above.
    EXPECT_NE(report.find("Video Cache:\t0(1)"), std::string::npos);
    // The entry lives on the stack, so it must leave the list before the test returns and TearDown
    // releases the root.
    ListRemove(&entry, &GetSampleBase()->sb_OutCacheCount, kListLockGlobal);
}

}  // namespace
