// The neighbours of a drop span on a real track.

#include <gtest/gtest.h>

#include "model/arrangement/play_list_entry.h"
#include "model/objects/drop_neighbours.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace drop_neighbours_test {

using DropNeighbourSearch = query_test::QueryFixture;

TEST_F(DropNeighbourSearch, FindsTheObjectsAroundASpanWithinTheTolerance) {
    PlayListEntry* a = Add(0, 0, 1000);
    PlayListEntry* b = Add(0, 1000, 2000);
    PlayListEntry* c = Add(0, 3000, 4000);
    PlayListEntry* part = Add(0, 4000, 4500);
    part->ple_Flags2 |= PLE2_LINKED_PART;
    PlayListEntry* d = Add(0, 4500, 5000);
    struct Case {
        int32_t start, end, tolerance;
        PlayListEntry *before, *after;
        bool adjacent;
    };
    const Case cases[] = {
        {2000, 3000, 0, b, c, true},       // the gap exactly
        {2010, 2990, 0, b, c, true},       // inside the gap
        {1990, 3010, 20, b, c, true},      // reaching into both within the tolerance
        {1990, 3010, 5, a, d, false},  // beyond the tolerance: b is not before, c not after
        {1000, 1000, 0, a, b, true},       // an empty span at a cut
        {-500, -100, 0, nullptr, a, false},  // before everything
        {5000, 6000, 0, d, nullptr, false},  // behind everything
        {500, 2500, 0, nullptr, c, false},   // the span covers objects: none before it
        {4000, 4500, 0, c, d, true},         // a linked part is no neighbour
        {2000, 3000, -7, b, c, true},        // a negative tolerance is none
    };
    for (const Case& k : cases) {
        const DropNeighbours n = FindDropNeighbours(Track(0), k.start, k.end, k.tolerance);
        EXPECT_EQ(n.before, k.before) << k.start << ".." << k.end << " +-" << k.tolerance;
        EXPECT_EQ(n.after, k.after) << k.start << ".." << k.end << " +-" << k.tolerance;
        EXPECT_EQ(n.adjacent, k.adjacent) << k.start << ".." << k.end << " +-" << k.tolerance;
    }
    // Not adjacent: another object lies between the two.
    PlayListEntry* far = Add(1, 0, 100);
    Add(1, 200, 300);
    PlayListEntry* behind = Add(1, 900, 1000);
    const DropNeighbours n = FindDropNeighbours(Track(1), 100, 900, 0);
    EXPECT_EQ(n.before, far);
    EXPECT_EQ(n.after, behind);
    EXPECT_FALSE(n.adjacent);  // the one at 200 lies between them
    const DropNeighbours m = FindDropNeighbours(Track(1), 300, 900, 0);
    EXPECT_EQ(m.after, behind);
    EXPECT_TRUE(m.adjacent);
    EXPECT_FALSE(FindDropNeighbours(Track(1), 900, 100, 0).before);  // end before start
    EXPECT_FALSE(FindDropNeighbours(nullptr, 0, 10, 0).after);
}

}  // namespace drop_neighbours_test
