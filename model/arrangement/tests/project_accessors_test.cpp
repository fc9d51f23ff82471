// Names, the change counter and the small project tests.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/memory/entry_pool.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/project_test_support.h"

namespace {

using projekt_test::ProjektFixture;

class ProjektAccessorsTest : public ProjektFixture {
protected:
    // Tests need not delete the result, since the fixture closes projects that are still open. It
    // can be null, which is why the callers check it.
    ProjektInfo* NewVirtual(const char* name) {
        ProjektParams p = VirtualParams(name);
        return CreateProjekt(&p, 0);
    }
};

TEST_F(ProjektAccessorsTest, ChangeCounterSetsTheStateBitsAndRefreshesTitles) {
    ProjektInfo* pi = NewVirtual("dir/Movie.VIP");
    ASSERT_NE(pi, nullptr);
    MarkProjektChanged(pi);
    MarkProjektChanged(pi);
    EXPECT_EQ(GetChangeCount(pi), 2);
    EXPECT_EQ(pi->pi_State & PI_STATE_CHANGED, PI_STATE_CHANGED);
    ASSERT_FALSE(host_.titles.empty());
    // The title is the bare name: "dir/Movie.VIP" loses both its folder and its extension.
    EXPECT_EQ(host_.titles.back(), "Movie");
    EXPECT_EQ(host_.refreshBits.back(), 2);

    // Cleared by hand, so that the check below would notice if unmarking set the bits again.
    pi->pi_State = 0;
    UnmarkProjektChanged(pi);
    EXPECT_EQ(GetChangeCount(pi), 1);
    EXPECT_EQ(pi->pi_State, 0u);  // unmarking leaves the state alone

    SetChangeCount(pi, 0);  // saving
    EXPECT_EQ(GetChangeCount(pi), 0);
    // The state was 0 before this call, so setting the counter raises the changed bits even when
    // the new count is 0. Counter and bits are therefore not two views of one value.
    EXPECT_EQ(pi->pi_State & PI_STATE_CHANGED, PI_STATE_CHANGED);

    // Null projects are ignored.
    MarkProjektChanged(nullptr);
    SetChangeCount(nullptr, 5);
    UnmarkProjektChanged(nullptr);
    EXPECT_EQ(GetChangeCount(nullptr), 0);
    EXPECT_STREQ(GetProjektName(nullptr), "No VIP");
    // Unlike the title, the project name comes back as stored, with folder and extension.
    EXPECT_STREQ(GetProjektName(pi), "dir/Movie.VIP");
}

TEST_F(ProjektAccessorsTest, RenamingRefreshesTitlesAndMarksTheDiscProject) {
    ProjektInfo* pi = NewVirtual("Old.VIP");
    ProjektInfo* disc = NewVirtual("Disc.DIP");
    ASSERT_NE(pi, nullptr);
    ASSERT_NE(disc, nullptr);
    host_.disc = disc;
    SetProjektFileName(pi, "Holiday.final.VIP");
    EXPECT_STREQ(pi->pi_FileName, "Holiday.final.VIP");
    EXPECT_EQ(GetChangeCount(disc), 1);
    ASSERT_GE(host_.titles.size(), 2u);
    // Only the last extension is cut, so the inner ".final" stays. Being the first title recorded,
    // it also shows that creating the two projects refreshed none.
    EXPECT_EQ(host_.titles[0], "Holiday.final");

    // A name that does not fit the field is refused, the old one stays.
    const std::string tooLong(kProjektPathSize, 'x');
    SetProjektFileName(pi, tooLong.c_str());
    EXPECT_STREQ(pi->pi_FileName, "Holiday.final.VIP");
    SetProjektFileName(nullptr, "x");
}

TEST_F(ProjektAccessorsTest, NameTestsIgnoreCaseAndNeedAVirtualProject) {
    struct Case {
        const char* name;
        bool preview, take, effect, smart;
    };
    // The smart preview counts as an ordinary preview too, so two columns are true for it. The
    // bare "prv" matches nothing, because the test needs a real extension with its dot.
    const Case cases[] = {
        {"clip.prv", true, false, false, false},  {"Clip.TAK", false, true, false, false},
        {"fx.Afx", false, false, true, false},    {"SMART.PRV", true, false, false, true},
        {"movie.VIP", false, false, false, false}, {"prv", false, false, false, false},
    };
    for (const Case& c : cases) {
        ProjektInfo* pi = NewVirtual(c.name);
        ASSERT_NE(pi, nullptr);
        EXPECT_EQ(IsPreviewProjekt(pi), c.preview) << c.name;
        EXPECT_EQ(IsTakeProjekt(pi), c.take) << c.name;
        EXPECT_EQ(IsEffectProjekt(pi), c.effect) << c.name;
        EXPECT_EQ(IsSmartPreviewProject(pi), c.smart) << c.name;
        DeleteProjekt(pi);
    }
    // The name alone would pass as a preview, but this is a wave project, so the answer must be
    // no.
    ProjektParams w = WaveParams("a.prv", "", SI_FLAG_RAM, 1, 10);
    ProjektInfo* wave = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    ASSERT_NE(wave, nullptr);
    EXPECT_FALSE(IsPreviewProjekt(wave));
    EXPECT_FALSE(IsPreviewProjekt(nullptr));
}

TEST_F(ProjektAccessorsTest, ShownBinAndDiscMakerTests) {
    ProjektInfo* pi = NewVirtual("Movie.VIP");
    ProjektInfo* clip = NewVirtual("virtclip");
    ASSERT_NE(pi, nullptr);
    ASSERT_NE(clip, nullptr);
    int view = 0;
    EXPECT_FALSE(IsShownProjekt(pi));
    pi->pi_View = &view;
    clip->pi_View = &view;
    EXPECT_TRUE(IsShownProjekt(pi));
    // Has a view just like the other project, yet its name "virtclip" keeps it from counting as
    // shown.
    EXPECT_FALSE(IsShownProjekt(clip));
    EXPECT_FALSE(IsShownProjekt(nullptr));
    // The views point to a local variable, so they are cleared before the fixture closes the
    // projects, when that variable is gone.
    pi->pi_View = clip->pi_View = nullptr;

    EXPECT_FALSE(IsBinProjekt(pi));
    EXPECT_EQ(IsDiscMakerProjekt(pi), 0u);
    pi->pi_VideoFlags |= PI_VIDEO_BIN | PI_VIDEO_DISC_MAKER;
    EXPECT_TRUE(IsBinProjekt(pi));
    // The result is a bit mask and not a bool: with both flags set it is 0x20001, so callers
    // should test it against zero and not compare it with 1.
    EXPECT_EQ(IsDiscMakerProjekt(pi), 0x20001u);
}

TEST_F(ProjektAccessorsTest, WaveMaterialTestsReadTheFirstChannel) {
    ProjektParams p = WaveParams("v.wav", "", SI_FLAG_RAM, 1, 10);
    ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(pi, nullptr);
    SampleInfo* channel = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(GetProjektSampleFlags(pi), SI_FLAG_RAM);
    EXPECT_FALSE(IsVideoWaveProjekt(pi));
    // The flags are written straight into the channel, with no such file behind them, because
    // these tests look only at the first channel's fields.
    channel->si_Flags = SI_FLAG_DISK | SI_FLAG_WAVFILE | SI_FLAG_EXTERNAL_READER | SI_FLAG_VIDEO;
    EXPECT_TRUE(IsVideoWaveProjekt(pi));
    EXPECT_TRUE(IsWavFileProjekt(pi));
    EXPECT_TRUE(IsExternalWaveProjekt(pi));
    EXPECT_TRUE(IsPlainWavFileProjekt(pi));
    EXPECT_FALSE(IsMusicWavFileProjekt(pi));
    int music = 0;
    // Only the pointer being set matters here. It alone moves the same WAV file from plain to
    // music, and the two tests exclude each other.
    channel->si_MusicData = &music;
    EXPECT_FALSE(IsPlainWavFileProjekt(pi));
    EXPECT_TRUE(IsMusicWavFileProjekt(pi));
    // Both fields go back to what they were before the project is closed: the pointer leads to a
    // local variable, and the material really lies in RAM.
    channel->si_MusicData = nullptr;
    channel->si_Flags = SI_FLAG_RAM;

    // Virtual projects have no material flags.
    ProjektInfo* v = NewVirtual("m.VIP");
    EXPECT_EQ(GetProjektSampleFlags(v), 0u);
    EXPECT_FALSE(IsWavFileProjekt(v));
}

TEST_F(ProjektAccessorsTest, FullPathJoinsFolderAndNameWithOneSeparator) {
    struct Case {
        const char* folder;
        const char* name;
        const char* path;
    };
    // A separator is added only where the folder doesn't already end in one, and a backslash
    // counts as well as a slash. An empty folder gives the name alone, without a leading
    // separator.
    const Case cases[] = {
        {"/home/u/Videos", "a.VIP", "/home/u/Videos/a.VIP"},
        {"/home/u/Videos/", "a.VIP", "/home/u/Videos/a.VIP"},
        {"C:\\Movies\\", "a.VIP", "C:\\Movies\\a.VIP"},
        {"", "a.VIP", "a.VIP"},
    };
    for (const Case& c : cases) {
        ProjektParams p = VirtualParams(c.name);
        p.pp_DirName = c.folder;
        ProjektInfo* pi = CreateProjekt(&p, 0);
        ASSERT_NE(pi, nullptr);
        char buffer[300];
        ASSERT_TRUE(GetProjektFullPath(pi, buffer, sizeof buffer));
        EXPECT_STREQ(buffer, c.path);
        // The shortest path in the table, "a.VIP", has 5 characters and needs 6 bytes with its
        // null, so 5 bytes are too few for every case.
        char small[5];
        EXPECT_FALSE(GetProjektFullPath(pi, small, sizeof small));  // never a shortened path
        DeleteProjekt(pi);
    }
    ProjektInfo* unnamed = NewVirtual("");
    char buffer[16];
    // Without a name there is no path, even though the buffer would be large enough.
    EXPECT_FALSE(GetProjektFullPath(unnamed, buffer, sizeof buffer));
    EXPECT_FALSE(GetProjektFullPath(nullptr, buffer, sizeof buffer));
}

TEST_F(ProjektAccessorsTest, WaveProjectFullPathIsItsChannelFile) {
    const std::string folder = TempFolder();
    ProjektParams p = WaveParams("Take.wav", folder.c_str(), SI_FLAG_DISK, 1, 10);
    ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(pi, nullptr);
    char buffer[600];
    ASSERT_TRUE(GetProjektFullPath(pi, buffer, sizeof buffer));
    // For a wave project the file name is that of the first channel, with a channel suffix in
    // place of ".wav", and not the project name given at creation.
    EXPECT_EQ(std::string(buffer), folder + "/Take.S0\xC2\xB0");
}

TEST_F(ProjektAccessorsTest, FreeWindowNumbers) {
    EXPECT_EQ(FindFreeWindowNumber("Movie"), 1);
    ProjektInfo* a = NewVirtual("Movie");
    ProjektInfo* b = NewVirtual("movie");
    ProjektInfo* other = NewVirtual("Other");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->pi_WindowNumber = 1;
    b->pi_WindowNumber = 3;
    other->pi_WindowNumber = 2;
    // Names are compared without case, so "Movie" holds 1 and "movie" holds 3. The 2 belongs to
    // "Other" and doesn't count, which leaves 2 as the lowest free number.
    EXPECT_EQ(FindFreeWindowNumber("MOVIE"), 2);
    // Fills the gaps: with 1 and 3 already taken, the loop adds 2 and 4 to 99, so every number
    // from 1 to 99 is in use.
    for (int n = 2; n <= 99; ++n) {
        if (n == 3) continue;
        ProjektInfo* pi = NewVirtual("Movie");
        ASSERT_NE(pi, nullptr);
        pi->pi_WindowNumber = n;
    }
    // 0 means that no number is free, so callers must not take it for a window number.
    EXPECT_EQ(FindFreeWindowNumber("Movie"), 0);
    // Numbers are kept per name: "Other" uses only 2, so 1 is still free there despite the full
    // "Movie" range.
    EXPECT_EQ(FindFreeWindowNumber("Other"), 1);
}

TEST_F(ProjektAccessorsTest, TrackNumbersAndMasterAccessors) {
    EXPECT_EQ(GetMasterTrack(nullptr), nullptr);
    EXPECT_EQ(GetFirstMasterObject(nullptr), nullptr);
    // A null track is ignored, just as the two look-ups above answer null for a null project.
    SetTrackNumber(nullptr, 3);
    ProjektInfo* pi = NewVirtual("m.VIP");
    SampleInfo* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    SetTrackNumber(track, 7);
    EXPECT_EQ(track->si_TrackNumber, 7);
}

}  // namespace
