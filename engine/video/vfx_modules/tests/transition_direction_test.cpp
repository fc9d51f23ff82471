/*
 * Checks how a transition picks its direction from the picture objects on neighbouring tracks.
 * Each test places a picture and a 3D effect in a movie of three tracks, lets
 * AutoSetTransitionDirection decide and reads the result back. The same placements serve to check
 * FindVisualObjectAt. The fixture builds the sample base, the movie and both media afresh for each
 * test.
 */
#include "engine/video/vfx_modules/transition_direction.h"

#include <gtest/gtest.h>

#include "core/memory/node_list.h"
#include "engine/video/pictures/picture_objects.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"

namespace transition_direction_test {

class TransitionDirectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateSampleBase());
        ProjektParams p;
        p.Init();
        p.pp_FileName = "Movie.VIP";
        p.pp_TrackCount = 3;
        movie_ = CreateProjekt(&p, 0);
        ASSERT_NE(movie_, nullptr);
        picture_ = CreateMediaProjektRecord("/tmp", "picture.jpg", 48000, 48000, PI_TYPE_WAVE, SI_FLAG_PICTURE);
        effect_ = CreateMediaProjektRecord("/tmp", "cube.T3D", 48000, 48000, PI_TYPE_WAVE, SI_FLAG_3D_EFFECT);
        ASSERT_NE(picture_, nullptr);
        ASSERT_NE(effect_, nullptr);
    }
    void TearDown() override {
        // Both lists are emptied before the base that holds them is released. The loops take the
        // first project each time, so they rely on DeleteProjekt unlinking it.
        if (SampleBase* root = GetSampleBase()) {
            while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList)) DeleteProjekt(pi);
            while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList)) DeleteProjekt(pi);
        }
        ReleaseSampleBase();
    }
    // Returns an entry that its track already holds. The sample, media and times are filled in
    // first because the sorted insertion places the entry by its data.
    PlayListEntry* Add(ProjektInfo* media, int32_t track, int32_t start, int32_t end) {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
        ple->ple_Projekt = media;
        ple->ple_StartZeit = start;
        ple->ple_EndZeit = end;
        ple->ple_TempEndZeit = end;
        InsertObjectSorted(ple, GetTrack(movie_, track), true);
        return ple;
    }
    ProjektInfo* movie_ = nullptr;
    ProjektInfo* picture_ = nullptr;
    ProjektInfo* effect_ = nullptr;
};

TEST_F(TransitionDirectionTest, NeighboursAboveAndBelowDecide) {
    struct Case {
        int32_t track;  // of the picture
        int32_t start;  // of the picture; the transition starts at 1000
        int32_t direction;
    };
    const Case cases[] = {
        {0, 1000, 2},  // above, starting with it
        {0, 500, 1},   // above, starting earlier
        {2, 1000, 1},  // below, starting with it
        {2, 500, 2},   // below, starting earlier
        {0, 3000, 1},  // not at the transition's start: none
    };
    for (const Case& c : cases) {
        PlayListEntry* picture = Add(picture_, c.track, c.start, 5000);
        PlayListEntry* fade = Add(effect_, 1, 1000, 2000);
        AutoSetTransitionDirection(fade);
        EXPECT_EQ(GetTransitionDirection(fade), c.direction) << c.track << " " << c.start;
        // Searched from the transition's track at 1000: a picture starting at 500 or 1000 is
        // found, one starting at 3000 is not.
        EXPECT_EQ(FindVisualObjectAt(movie_, 1, 1000, true), c.start <= 1000 ? picture : nullptr);
        // Both objects go, so the next case starts with empty tracks and no earlier picture can
        // influence it.
        DeleteTrackObject(GetTrack(movie_, c.track), picture);
        DeleteTrackObject(GetTrack(movie_, 1), fade);
    }
}

TEST_F(TransitionDirectionTest, FixedLinkedAndLooseObjects) {
    Add(picture_, 0, 1000, 5000);
    PlayListEntry* fade = Add(effect_, 1, 1000, 2000);
    SetTransitionDirection(fade, 1);
    fade->ple_Flags |= kTransitionDirectionFixed;
    AutoSetTransitionDirection(fade);
    EXPECT_EQ(GetTransitionDirection(fade), 1);  // kept though the picture above asks for 2

    fade->ple_Flags &= ~kTransitionDirectionFixed;
    fade->ple_Flags2 |= PLE2_LINKED_PART;
    // Set to 2 first, so the 1 expected below must come from the call. The picture above, starting
    // at 1000 as well, would by itself give 2.
    SetTransitionDirection(fade, 2);
    AutoSetTransitionDirection(fade);
    EXPECT_EQ(GetTransitionDirection(fade), 1);

    // Never inserted in a track and without a sample, so there are no neighbours to look at and
    // the direction falls back to 1.
    PlayListEntry* loose = CreatePlayListEntry(__FILE__, __LINE__, false);
    SetTransitionDirection(loose, 2);
    AutoSetTransitionDirection(loose);
    EXPECT_EQ(GetTransitionDirection(loose), 1);
    DeleteUnlinkedPlayListEntry(loose);
    EXPECT_EQ(FindVisualObjectAt(nullptr, 0, 0, true), nullptr);
    // The movie has three tracks, so track 7 does not exist and nothing is found.
    EXPECT_EQ(FindVisualObjectAt(movie_, 7, 0, false), nullptr);
    // Without an object the direction reads as 2, unlike the 1 that the automatic choice falls
    // back to.
    EXPECT_EQ(GetTransitionDirection(nullptr), 2);
}

}  // namespace transition_direction_test
