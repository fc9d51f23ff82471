// The ripple behind a replaced object: what moves, and that refusals are reported.

#include <gtest/gtest.h>


#include "model/ripple.h"
#include "model/tests/ripple_test_support.h"
#include "platform/base/hresult.h"

namespace {

using ripple_test::Snapshot;

class RippleAfterEndTest : public ripple_test::RippleFixture {};

TEST_F(RippleAfterEndTest, NothingToMoveOrRefusedLeavesAllAlone) {
    Add(0, 0, 1000);
    Select(Add(0, 1000, 2000));
    const Snapshot before = Take();
    EXPECT_EQ(RippleAfterObjectEnd(nullptr, 1000, 10, false, nullptr, 0, nullptr, -1, -1), E_INVALIDARG);
    EXPECT_EQ(RippleAfterObjectEnd(movie_, 1000, 0, false, nullptr, 0, nullptr, -1, -1), S_FALSE);
    EXPECT_EQ(RippleAfterObjectEnd(movie_, 1500, 10, false, nullptr, 0, nullptr, -1, -1), S_FALSE);
    EXPECT_EQ(Take(), before);
    // The object ending at 1000 cannot move 2000 to the left: refused, not success.
    EXPECT_EQ(RippleAfterObjectEnd(movie_, 1000, -2000, false, nullptr, 0, nullptr, -1, -1), E_FAIL);
    EXPECT_EQ(Take(), before);
}

TEST_F(RippleAfterEndTest, ObjectsEndingThereMoveAndTheirFollowersWithGroups) {
    PlayListEntry* a = Add(0, 0, 1000);
    PlayListEntry* b = Add(0, 1000, 2000, SI_FLAG_RAM, 3);
    PlayListEntry* bAudio = Add(2, 1000, 2000, SI_FLAG_RAM, 3);
    PlayListEntry* lone = Add(3, 0, 1000);   // ends there too: moves
    PlayListEntry* selected = Select(Add(4, 0, 500));
    EXPECT_EQ(RippleAfterObjectEnd(movie_, 1000, 500, false, nullptr, 0, nullptr, 0, 0), S_OK);
    EXPECT_EQ(a->ple_StartZeit, 500);
    EXPECT_EQ(lone->ple_StartZeit, 0);   // outside the range
    EXPECT_EQ(b->ple_StartZeit, 1000);   // without group partners the followers stay
    EXPECT_EQ(RippleAfterObjectEnd(movie_, 1500, 500, true, nullptr, 0, nullptr, -1, -1), S_OK);
    EXPECT_EQ(a->ple_StartZeit, 1000);
    EXPECT_EQ(b->ple_StartZeit, 1500);
    EXPECT_EQ(bAudio->ple_StartZeit, 1500);
    EXPECT_EQ(lone->ple_StartZeit, 0);
    EXPECT_NE(selected->ple_Flags & PLE_SELECTED, 0u);
    for (PlayListEntry* o : {a, b, bAudio, lone}) EXPECT_EQ(o->ple_Flags & PLE_SELECTED, 0u);
    EXPECT_GE(movie_->pi_Size, 2500);
}

}  // namespace
