// Link numbers: new numbers are never in use, a group gets one number and
// one leader, renumbering moves the whole group, collecting finds it.

#include "model/objects/object_link_numbers.h"

#include <gtest/gtest.h>

#include "model/arrangement/tests/play_list_entry_test_support.h"

namespace link_number_test {

// Checks how objects are tied into groups by a shared link number, where 0 means not linked.
// Numbers are searched upwards among those in use, and linking, collecting and renumbering all
// rely on the number stored in each object.
class LinkNumberTest : public ple_test::ObjectFixture {};

TEST_F(LinkNumberTest, NewNumbersAreNeverInUse) {
    PlayListEntry* a = AddObject(0, 100, 0);
    PlayListEntry* b = AddObject(200, 300, 0);
    a->ple_LinkNumber = 5000;
    b->ple_LinkNumber = 5001;
    EXPECT_EQ(NewLinkNumberFrom(5000), 5002);
    EXPECT_EQ(NewLinkNumberFrom(4999), 4999);
    // The search does not wrap past the largest int32_t; it gives 0, which is no link number.
    EXPECT_EQ(NewLinkNumberFrom(0x7FFFFFFF), 0);
    EXPECT_TRUE(ObjectHasLinkNumber(movie_, 5001));
    EXPECT_FALSE(ObjectHasLinkNumber(movie_, 0));
    EXPECT_FALSE(ObjectHasLinkNumber(nullptr, 5001));
}

TEST_F(LinkNumberTest, GroupsAreLinkedRenumberedAndCollected) {
    PlayListEntry* a = AddObject(0, 100, 0);
    PlayListEntry* b = AddObject(200, 300, 0);
    PlayListEntry* c = AddObject(400, 500, 0);
    PlayListEntry* group[] = {a, nullptr, c};
    EXPECT_EQ(LinkObjects(group, 0, nullptr), 0);
    // The null entry is skipped, and the third argument names the leader.
    const int32_t n = LinkObjects(group, 3, c);
    ASSERT_NE(n, 0);
    EXPECT_EQ(a->ple_LinkNumber, n);
    EXPECT_EQ(c->ple_LinkNumber, n);
    EXPECT_EQ(b->ple_LinkNumber, 0);
    EXPECT_EQ(c->ple_LinkMaster, 1);
    EXPECT_EQ(a->ple_LinkMaster, 0);
    EXPECT_EQ(CollectLinkedObjects(a), (std::vector<PlayListEntry*>{a, c}));
    EXPECT_TRUE(CollectLinkedObjects(b).empty());

    // Afterwards both members must share one new number, and the old one must be unused.
    RenumberLinkGroup(n);
    EXPECT_NE(a->ple_LinkNumber, n);
    EXPECT_EQ(a->ple_LinkNumber, c->ple_LinkNumber);
    EXPECT_FALSE(ObjectHasLinkNumber(movie_, n));
}

}  // namespace link_number_test
