/*
 * Checks CEffFlags, a set of 128 flags held in four 32-bit words, where flag n is bit n % 32 of
 * word n / 32. The cases cover the mapping at word borders, indexes out of range, the set
 * operations in their returning and in-place forms, and equality over all the flags.
 */
#include <gtest/gtest.h>

#include "core/memory/eff_flags.h"

namespace {

TEST(EffFlags, FlagNumbersMapToWordAndBit) {
    struct Case {
        int32_t n;
        CEffFlags expected;
    };
    const Case cases[] = {
        {0, {1, 0, 0, 0}},
        {31, {0x80000000u, 0, 0, 0}},
        {32, {0, 1, 0, 0}},
        {127, {0, 0, 0, 0x80000000u}},
        {128, {}},  // refused (bounds message), empty
        {130, {}},
        {-1, {}},   // refused silently
    };
    for (const Case& c : cases) EXPECT_TRUE(CEffFlags::FromFlagNumber(c.n).Equals(c.expected)) << c.n;
}

TEST(EffFlags, FromWordAndGetDWordRefuseIndexesOutside0To3) {
    EXPECT_TRUE(CEffFlags::FromWord(5, 2).Equals({0, 0, 5, 0}));
    EXPECT_FALSE(CEffFlags::FromWord(5, 4).IsAnySet());
    EXPECT_FALSE(CEffFlags::FromWord(5, -1).IsAnySet());
    const CEffFlags set(1, 2, 3, 4);
    EXPECT_EQ(set.GetDWord(3), 4u);
    EXPECT_EQ(set.GetDWord(4), 0u);
    EXPECT_EQ(set.GetDWord(-1), 0u);
}

TEST(EffFlags, SetOperations) {
    const CEffFlags a(0x0F, 0, 0xF0, 0);
    const CEffFlags b(0x3C, 1, 0, 0);
    EXPECT_TRUE(a.Intersection(b).Equals({0x0C, 0, 0, 0}));
    EXPECT_TRUE(a.Union(b).Equals({0x3F, 1, 0xF0, 0}));
    EXPECT_TRUE(a.Intersects(b));
    // 0x30 lies within the 0xF0 of the third word but not in the first word's 0x0F, so words must
    // be compared only with their counterparts.
    EXPECT_FALSE(a.Intersects(CEffFlags(0x30, 0, 0, 0)));
    CEffFlags c = a;
    c.Exclude(b);
    // 0x0F without the bits of 0x3C leaves 0x03; the third word is untouched because b has nothing
    // there.
    EXPECT_TRUE(c.Equals({0x03, 0, 0xF0, 0}));
    c.Exclude(c);
    EXPECT_FALSE(c.IsAnySet());  // a set excluded from itself is empty
    CEffFlags d = a;
    d.Include(kEmptyEffFlags);
    EXPECT_TRUE(d.Equals(a));    // including the empty set changes nothing
    d.IntersectWith(b);
    EXPECT_TRUE(d.Equals({0x0C, 0, 0, 0}));
    d.UniteWith(CEffFlags::FromFlagNumber(100));
    // 100 = 3 * 32 + 4, hence bit 4 of the last word.
    EXPECT_EQ(d.GetDWord(3), 1u << 4);
}

TEST(EffFlags, ComplementAndEqualsCoverAll128Flags) {
    const CEffFlags all = kEmptyEffFlags.Complement();
    EXPECT_TRUE(all.IsAnySet());
    for (int n = 0; n < 128; ++n) EXPECT_TRUE(all.Intersects(CEffFlags::FromFlagNumber(n))) << n;
    // Flags above 118 (no effect ids) still count for equality.
    EXPECT_FALSE(CEffFlags::FromFlagNumber(120).Equals(kEmptyEffFlags));
}

}  // namespace
