// A movie's properties written back as the dialog's OK does: the track count
// grown or cut to the choice, the name given its extension, autosave's bits,
// the video format taken only from valid values, and the movie marked
// changed only when its record differs.
#include "app/dialogs/properties/project_properties.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/records/program_settings.h"

namespace project_properties_test {

// Movie() gives every test the same start: the asked track count, 720 x 576, 4:3, 25 frames and no
// shift bits. Tests that expect a value to be refused compare against these numbers, so changing
// one here means changing the expectations below.
class ProjectProperties : public projekt_test::ProjektFixture {
protected:
    ProjektInfo* Movie(int32_t tracks) {
        ProjektParams p = VirtualParams("Holiday.ZUZ");
        p.pp_TrackCount = tracks;
        ProjektInfo* pi = CreateProjekt(&p, 0);
        // Google Test's ASSERT macros return without a value and can't be used in a function that
        // returns a pointer. The failure is recorded here, and each caller stops on the null with
        // its own ASSERT_NE.
        EXPECT_NE(pi, nullptr);
        if (pi == nullptr) return nullptr;
        pi->pi_Res[0] = 720;
        pi->pi_Res[1] = 576;
        pi->pi_AspectRatio = 4.0 / 3.0;
        pi->pi_FrameRate = 25.0;
        // ApplyProjectProperties clears these bits and counts that as a change, so a movie
        // starting with bits set would break the test that expects false for an OK without
        // changes.
        pi->pi_ShiftBits = 0;
        return pi;
    }
};

TEST_F(ProjectProperties, OnlyTheEightCountsSelectARadio) {
    // The match is exact, with no rounding to a neighbour: 99 gives choice 7 while 100 gives -1,
    // and 10 does not fall back to the choice for 8.
    const std::pair<int32_t, int> cases[] = {{4, 0}, {8, 1}, {16, 2}, {32, 3}, {48, 4}, {64, 5}, {96, 6},
                                             {99, 7}, {0, -1}, {10, -1}, {100, -1}};
    for (const auto& [count, choice] : cases) EXPECT_EQ(TrackChoiceOfCount(count), choice) << count;
}

TEST_F(ProjectProperties, ATenTrackMovieShowsNoRadioAndChoosingEightCutsTheLastTwo) {
    ProjektInfo* pi = Movie(10);
    ASSERT_NE(pi, nullptr);
    ProjectPropertyValues v = ReadProjectProperties(pi);
    EXPECT_EQ(v.trackChoice, -1);
    EXPECT_EQ(v.width, "720");
    EXPECT_EQ(v.height, "576");
    EXPECT_EQ(v.ratio, "4:3");
    EXPECT_EQ(v.frameRate, "25");
    // The track pointers are noted before the cut. Comparing them afterwards proves that the same
    // eight objects stay in the same order, which a count of 8 alone would not show.
    std::vector<SampleInfo*> firstEight;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr && firstEight.size() < 8;
         t = ListNextAs(t))
        firstEight.push_back(t);
    // Choice 1 stands for 8 tracks, so 10 - 8 = 2 tracks have to leave from the end of the list.
    v.trackChoice = 1;
    EXPECT_TRUE(ApplyProjectProperties(pi, v));
    EXPECT_EQ(CountChoosableTracks(pi), 8);
    std::vector<SampleInfo*> kept;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) kept.push_back(t);
    EXPECT_EQ(kept, firstEight);  // tracks 8 and 9 went

    v.trackChoice = 2;  // 16: eight appended
    EXPECT_TRUE(ApplyProjectProperties(pi, v));
    EXPECT_EQ(CountChoosableTracks(pi), 16);
    EXPECT_EQ(ReadProjectProperties(pi).trackChoice, 2);
}

TEST_F(ProjectProperties, ANameWithoutExtensionGetsTheMovieExtension) {
    // An extension already typed is kept, whatever its case or kind. The last pair shows that a
    // dot in the folder part does not count as one: "my.folder/Trip" still gets ".ZUZ".
    const std::pair<const char*, const char*> cases[] = {
        {"Trip", "Trip.ZUZ"}, {"Trip.zuz", "Trip.zuz"}, {"Trip.mov", "Trip.mov"}, {"my.folder/Trip", "my.folder/Trip.ZUZ"}};
    for (const auto& [typed, stored] : cases) EXPECT_EQ(ProjectFileNameWithExtension(typed), stored) << typed;
    ProjektInfo* pi = Movie(4);
    ASSERT_NE(pi, nullptr);
    ProjectPropertyValues v = ReadProjectProperties(pi);
    v.name = "Summer";
    v.folder = "/films/2026/";
    EXPECT_TRUE(ApplyProjectProperties(pi, v));
    EXPECT_STREQ(pi->pi_FileName, "Summer.ZUZ");
    EXPECT_STREQ(pi->pi_DirName, "/films/2026/");
}

TEST_F(ProjectProperties, TheVideoFormatTakesOnlyValidValues) {
    struct Case {
        const char* what;
        const char* width;
        const char* height;
        const char* ratio;
        const char* rate;
        int32_t w, h;
        double aspect, frameRate;
    };
    // A refused value shows up as the start value from Movie(). Width and height are taken
    // together or not at all: 1280 with a height of 0 leaves 720 x 576, although 1280 alone would
    // be valid.
    const Case cases[] = {
        {"16:9 stored as its quotient", "720", "576", "16:9", "25", 720, 576, 16.0 / 9.0, 25.0},
        {"20:1 is outside 0.1 to 10", "720", "576", "20:1", "25", 720, 576, 4.0 / 3.0, 25.0},
        {"a plain ratio", "720", "576", "1.5", "25", 720, 576, 1.5, 25.0},
        {"a frame rate with a comma", "720", "576", "4:3", "29,97", 720, 576, 4.0 / 3.0, 29.97},
        {"an invalid frame rate is ignored", "720", "576", "4:3", "fast", 720, 576, 4.0 / 3.0, 25.0},
        {"a new size", "1280", "720", "4:3", "25", 1280, 720, 4.0 / 3.0, 25.0},
        {"a zero height changes no size", "1280", "0", "4:3", "25", 720, 576, 4.0 / 3.0, 25.0},
        {"a negative width changes no size", "-5", "576", "4:3", "25", 720, 576, 4.0 / 3.0, 25.0},
        {"a width that is no number", "wide", "576", "4:3", "25", 720, 576, 4.0 / 3.0, 25.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new movie for each case keeps a value accepted by one case from passing as the
        // unchanged value of the next.
        ProjektInfo* pi = Movie(4);
        ASSERT_NE(pi, nullptr);
        ProjectPropertyValues v = ReadProjectProperties(pi);
        v.width = c.width;
        v.height = c.height;
        v.ratio = c.ratio;
        v.frameRate = c.rate;
        // The result is not checked, because some cases change the movie and others leave it as it
        // was.
        ApplyProjectProperties(pi, v);
        EXPECT_EQ(pi->pi_Res[0], c.w);
        EXPECT_EQ(pi->pi_Res[1], c.h);
        EXPECT_DOUBLE_EQ(pi->pi_AspectRatio, c.aspect);
        EXPECT_DOUBLE_EQ(pi->pi_FrameRate, c.frameRate);
    }
}

TEST_F(ProjectProperties, AutosaveSetsItsBitsByTheProgramsAutosave) {
    ProjektInfo* pi = Movie(4);
    ASSERT_NE(pi, nullptr);
    ProjectPropertyValues v = ReadProjectProperties(pi);
    // Both passes use the same movie, so the second one also proves that the active bit set by the
    // first is removed when the inactive bit is set.
    for (int active : {1, 0}) {
        {
            // The inner block ends this access object before ApplyProjectProperties runs.
            ProgramSettingsAccess settings;
            settings->AutoSaveActive = active;
        }
        v.autosave = true;
        ApplyProjectProperties(pi, v);
        EXPECT_EQ(pi->pi_Flags & (kProjectAutosave | kProjectAutosaveActive | kProjectAutosaveInactive),
                  kProjectAutosave | (active ? kProjectAutosaveActive : kProjectAutosaveInactive))
            << active;
        EXPECT_TRUE(ReadProjectProperties(pi).autosave);
    }
    v.autosave = false;
    ApplyProjectProperties(pi, v);
    EXPECT_EQ(pi->pi_Flags & (kProjectAutosave | kProjectAutosaveActive | kProjectAutosaveInactive), 0u);
    // The loop's last pass left the program's setting at 0, so it is set to 1 before the test
    // ends.
    ProgramSettingsAccess settings;
    settings->AutoSaveActive = 1;
}

TEST_F(ProjectProperties, OkWithoutChangesClearsTheShiftBitsAndMarksOnlyWhenTheyWereSet) {
    ProjektInfo* pi = Movie(4);
    ASSERT_NE(pi, nullptr);
    const ProjectPropertyValues v = ReadProjectProperties(pi);
    const int32_t changes = GetChangeCount(pi);
    EXPECT_FALSE(ApplyProjectProperties(pi, v));
    EXPECT_EQ(GetChangeCount(pi), changes);

    // The values are still those read at the start, so the shift bits are the one thing that can
    // make this second call report a change.
    pi->pi_ShiftBits = 3;
    EXPECT_TRUE(ApplyProjectProperties(pi, v));
    EXPECT_EQ(pi->pi_ShiftBits, 0);
    EXPECT_NE(GetChangeCount(pi), changes);

    // The copy differs from the movie in this one flag, which ties the reported change to it.
    ProjectPropertyValues fill = v;
    fill.fillScreen = true;
    EXPECT_TRUE(ApplyProjectProperties(pi, fill));
    EXPECT_NE(pi->pi_Flags2 & kProjectFillScreen, 0u);
}

TEST_F(ProjectProperties, NoMovieChangesNothing) {
    // Both functions accept a null movie: applying reports no change, and reading gives values
    // with no track radio chosen.
    EXPECT_FALSE(ApplyProjectProperties(nullptr, ProjectPropertyValues{}));
    EXPECT_EQ(ReadProjectProperties(nullptr).trackChoice, -1);
}

}  // namespace project_properties_test
