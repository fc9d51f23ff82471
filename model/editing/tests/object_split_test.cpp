// A split of an object in the arrangement with the stretch code repairing the
// parts' unstretched positions, as the model's index wires the two.

#include <gtest/gtest.h>

#include <string>

#include "model/arrangement/object_effects.h"
#include "model/arrangement/object_split_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/editing/object_stretch.h"

namespace object_split_test {

using ple_test::ObjectFixture;

// Expected media ranges are {start sample, end sample} of the part left and right of the cut. The
// object plays 4000 samples from media position 0, and the cut at 3000 lies 2000 samples behind
// its start at 1000.
struct SplitCase {
    const char* name;
    bool reverse;
    int32_t leftMedia[2];
    int32_t rightMedia[2];
};

class SplitTest : public ObjectFixture, public ::testing::WithParamInterface<SplitCase> {
protected:
    // The repair goes in through a setter outside the fixture, so it outlives a single test unless
    // TearDown clears it again.
    void SetUp() override {
        ObjectFixture::SetUp();
        SetObjectSplitServices(&StretchObjectSplitRepair());
    }
    void TearDown() override {
        SetObjectSplitServices(nullptr);
        ObjectFixture::TearDown();
    }
};

TEST_P(SplitTest, SplitsAtThePositionAndMovesTheSelection) {
    const SplitCase& c = GetParam();
    PlayListEntry* ple = AddObject(1000, 5000, 0);
    ple->ple_Flags |= PLE_SELECTED;
    // Both offsets are longer than the 2000 samples either half will have, which makes the
    // clamping visible below: the outer offsets shrink from 2500 to 2000.
    ple->ple_StartOffset = 2500;
    ple->ple_EndOffset = 2500;
    if (c.reverse) SFXSetActive(ple, kFxIdReverse);

    PlayListEntry* right = SplitPlayListEntry(track_, ple, 3000);
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(ple->ple_StartZeit, 1000);
    EXPECT_EQ(ple->ple_EndZeit, 3000);
    EXPECT_EQ(ple->ple_StartSample, c.leftMedia[0]);
    EXPECT_EQ(ple->ple_EndSample, c.leftMedia[1]);
    EXPECT_EQ(right->ple_StartZeit, 3000);
    EXPECT_EQ(right->ple_EndZeit, 5000);
    EXPECT_EQ(right->ple_StartSample, c.rightMedia[0]);
    EXPECT_EQ(right->ple_EndSample, c.rightMedia[1]);
    EXPECT_EQ(ple->ple_Flags & (PLE_SELECTED | PLE_SPLIT_PART), 0u);
    EXPECT_EQ(right->ple_Flags & (PLE_SELECTED | PLE_SPLIT_PART), PLE_SELECTED | PLE_SPLIT_PART);
    EXPECT_EQ(ple->ple_StartOffset, 2000);
    // The cut edges get no offset, so each part keeps only the one at its outer edge.
    EXPECT_EQ(ple->ple_EndOffset, 0);
    EXPECT_EQ(right->ple_StartOffset, 0);
    EXPECT_EQ(right->ple_EndOffset, 2000);
    // No stretch factor is set here, so the unstretched position at the cut has to equal the
    // stretched one in both parts.
    EXPECT_EQ(ple->ple_OrigEndSample, ple->ple_EndSample);
    EXPECT_EQ(right->ple_OrigStartSample, right->ple_StartSample);
    EXPECT_NE(right->ple_ChapterId, ple->ple_ChapterId);
    EXPECT_NE(right->ple_ID, ple->ple_ID);
    // One user of the media track for each of the two parts.
    EXPECT_EQ(mediaTrack_->si_Users, 2);
    const auto objects = TrackObjects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0], ple);
    EXPECT_EQ(objects[1], right);
    EXPECT_EQ(track_->si_PlayListEntryCount, 2);
}

// A reversed object plays from the media's end, so its left part keeps 2000..4000 and its right
// part 0..2000.
INSTANTIATE_TEST_SUITE_P(Media, SplitTest,
                         ::testing::Values(SplitCase{"Forward", false, {0, 2000}, {2000, 4000}},
                                           SplitCase{"Reverse", true, {2000, 4000}, {0, 2000}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace object_split_test
