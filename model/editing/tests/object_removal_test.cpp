// Removing objects in the model: event 53 heard while the object is still
// linked and whole, the range deletions of one track (an empty range only
// splits), the objects linked to a master, and the group numbers across the
// loaded arrangements (fresh ones from the counter, pasted objects regrouped
// together, the clip project's clashing numbers replaced).

#include <gtest/gtest.h>

#include <vector>

#include "core/events/program_listener.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/group_numbers.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/editing/object_removal.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace {

// What the listener of event 53 finds: the project given, the object still on its track.
struct BeforeRemoval : IObjectListener {
    // Taken down inside the callback, while the object is still on its track. The test reads the
    // records only after both removals, so the track lookup and the end have to be stored here.
    void OnObjectEvent53(ProjektInfo* pi, PlayListEntry* ple) override {
        heard.push_back({pi, ple, FindTrackOfObjectIn(pi, ple) != nullptr, ple->ple_EndZeit});
    }
    struct Heard {
        ProjektInfo* pi;
        // Compared only as an address afterwards, never followed, because the removal has gone
        // ahead by the time the test looks at it.
        PlayListEntry* object;
        bool linked;
        int32_t end;
    };
    std::vector<Heard> heard;
};

class ObjectRemoval : public query_test::QueryFixture {
protected:
    // Spans come in list order and are not sorted, so a comparison with them checks the order of
    // the objects on the track as well as their positions.
    std::vector<std::pair<int32_t, int32_t>> Spans(int32_t n) {
        std::vector<std::pair<int32_t, int32_t>> spans;
        for (auto* o = ListFirstAs<PlayListEntry>(&Track(n)->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            spans.emplace_back(o->ple_StartZeit, o->ple_EndZeit);
        return spans;
    }
    // Fetches the first object anew on each turn instead of stepping on from one that has just
    // been deleted. The loop ends because each deletion takes the head off the list.
    void Clear(int32_t n) {
        while (auto* o = ListFirstAs<PlayListEntry>(&Track(n)->si_PlayListEntryList)) DeleteTrackObject(Track(n), o);
    }
};

TEST_F(ObjectRemoval, EventBeforeRemovalFindsTheObjectWholeAndLinked) {
    BeforeRemoval listener;
    // The listener lives on the stack, so it has to be deregistered before the test returns; that
    // happens ahead of the first ASSERT, which could leave early.
    GetSampleBase()->sb_ListenerAccu->AddObjectListener(&listener);
    PlayListEntry* a = Add(0, 0, 100);
    PlayListEntry* b = Add(0, 100, 250);
    // One removal through the track and one through the project: both must raise the event once.
    // The null call adds none, hence two records, with b first.
    DeleteTrackObject(Track(0), b);
    EXPECT_TRUE(DeleteProjectObject(movie_, a));
    EXPECT_FALSE(DeleteProjectObject(movie_, nullptr));
    GetSampleBase()->sb_ListenerAccu->RemoveObjectListener(&listener);
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[0].object, b);
    EXPECT_EQ(listener.heard[0].end, 250);
    for (const auto& h : listener.heard) {
        EXPECT_EQ(h.pi, movie_);
        EXPECT_TRUE(h.linked);
    }
    EXPECT_EQ(Track(0)->si_PlayListEntryCount, 0);
}

TEST_F(ObjectRemoval, TrackRangeOperations) {
    using SpanList = std::vector<std::pair<int32_t, int32_t>>;
    struct Case {
        const char* what;
        void (*run)(SampleInfo*);
        // Expected spans in list order. For "delete and close", cutting out 150 to 250 leaves
        // [250, 300) and [300, 400), which move back by 100 to [150, 200) and [200, 300). For
        // "keep", 150 to 350 moves to the start: [150, 300) becomes [0, 150) and [300, 350)
        // becomes [150, 200).
        SpanList after;
    };
    // Objects [0, 100), [100, 300), [300, 400) and the operation's span cutting the middle one.
    const Case cases[] = {
        {"delete, from = to only splits", [](SampleInfo* t) { DeleteTrackRange(t, 200, 200, true); },
         {{0, 100}, {100, 200}, {200, 300}, {300, 400}}},
        {"delete without closing", [](SampleInfo* t) { DeleteTrackRange(t, 150, 250, false); },
         {{0, 100}, {100, 150}, {250, 300}, {300, 400}}},
        {"delete and close", [](SampleInfo* t) { DeleteTrackRange(t, 150, 250, true); },
         {{0, 100}, {100, 150}, {150, 200}, {200, 300}}},
        {"keep", [](SampleInfo* t) { KeepTrackRange(t, 150, 350); }, {{0, 150}, {150, 200}}},
        {"shift from", [](SampleInfo* t) { ShiftTrackObjectsFrom(t, 200, 260); },
         {{0, 100}, {100, 200}, {260, 360}, {360, 460}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case cuts or moves objects, so the three are built again for every run.
        Clear(0);
        Add(0, 0, 100);
        Add(0, 100, 300);
        Add(0, 300, 400);
        c.run(Track(0));
        EXPECT_EQ(Spans(0), c.after);
        // The stored count must follow the list through splits as well as deletions.
        EXPECT_EQ(Track(0)->si_PlayListEntryCount, static_cast<int32_t>(c.after.size()));
    }
}

TEST_F(ObjectRemoval, LinkedObjectsGoOnlyWithTheirMaster) {
    PlayListEntry* master = Add(0, 0, 100);
    PlayListEntry* copy = Add(1, 0, 100);
    PlayListEntry* groupCopy = Add(2, 0, 100, SI_FLAG_RAM, 3);
    PlayListEntry* stranger = Add(3, 0, 100);
    master->ple_LinkMaster = 1;
    for (PlayListEntry* o : {master, copy, groupCopy}) o->ple_LinkNumber = 7;
    stranger->ple_LinkNumber = 8;
    // Sharing the link number is not enough to count as a group copy; this flag sets groupCopy
    // apart from copy.
    groupCopy->ple_Flags2 |= kObjectFlag2GroupedLinkedCopy;
    EXPECT_TRUE(IsLinkedCopyInGroup(groupCopy));
    EXPECT_FALSE(IsLinkedCopyInGroup(copy));

    EXPECT_EQ(DeleteLinkedObjects(movie_, copy), 0);  // not a master
    EXPECT_TRUE(HasLinkedGroupCopies(movie_, master));
    // Only groupCopy goes here. The unflagged copy stays, which is why the next call still finds
    // one object to delete.
    EXPECT_EQ(DeleteLinkedGroupCopies(movie_, master), 1);
    EXPECT_FALSE(HasLinkedGroupCopies(movie_, master));
    EXPECT_EQ(DeleteLinkedObjects(movie_, master), 1);
    // The master itself survives, and so does the stranger with link number 8.
    EXPECT_EQ(Track(0)->si_PlayListEntryCount, 1);
    EXPECT_EQ(Track(1)->si_PlayListEntryCount, 0);
    EXPECT_EQ(Track(3)->si_PlayListEntryCount, 1);
    master->ple_LinkNumber = 0;
    EXPECT_EQ(DeleteLinkedObjects(movie_, master), 0);
}

TEST_F(ObjectRemoval, GroupNumbersAcrossTheLoadedArrangements) {
    ProjektInfo* clip = CreateMovie("Clip", 2);
    ASSERT_NE(clip, nullptr);
    Add(0, 0, 100, SI_FLAG_RAM, 1);
    PlayListEntry* saved = Add(1, 0, 100, SI_FLAG_RAM, 0);
    // A saved number counts as used even though the object's current group is 0. With 1 and 2
    // taken, the first free number is 3.
    saved->ple_SavedGroupNumber = 2;
    EXPECT_TRUE(ProjectUsesGroupNumber(movie_, 2));
    EXPECT_FALSE(ProjectUsesGroupNumber(clip, 2));
    EXPECT_EQ(GetFreeGroupNumber(), 3);

    // Starts the counter afresh, so that the two results below do not depend on numbers handed out
    // earlier.
    ResetGroupNumberCounter();
    EXPECT_EQ(NextFreeGroupNumber(), 3);
    EXPECT_EQ(NextFreeGroupNumber(), 4);  // the counter moved on; 3 is still free

    // The clip's group 1 clashes with the movie's; its group 9 does not.
    PlayListEntry* c1 = Add(0, 0, 100, SI_FLAG_RAM, 1, clip);
    // Shares group 1 with c1, so both must receive the same replacement or the clip's group would
    // fall apart. They get 3, which no object holds, although the counter has already gone past
    // it.
    PlayListEntry* c2 = Add(1, 0, 100, SI_FLAG_RAM, 1, clip);
    PlayListEntry* c9 = Add(1, 200, 300, SI_FLAG_RAM, 9, clip);
    EXPECT_TRUE(OtherProjectUsesGroupNumber(clip, 1));
    MakeProjectGroupsUnique(clip);
    EXPECT_EQ(c1->ple_GroupNumber, 3);
    EXPECT_EQ(c2->ple_GroupNumber, 3);
    EXPECT_EQ(c9->ple_GroupNumber, 9);

    // Pasted objects (flag 0x10) sharing a number share a fresh one, even one no other project uses.
    PlayListEntry* p1 = Add(2, 0, 100, SI_FLAG_RAM, 1);
    PlayListEntry* p2 = Add(3, 0, 100, SI_FLAG_RAM, 1);
    PlayListEntry* lone = Add(4, 0, 100, SI_FLAG_RAM, 50);
    // The movie's first object is also in group 1 but is not marked; p1 and p2 must leave that
    // number so they do not join its group.
    for (PlayListEntry* o : {p1, p2, lone}) o->ple_Flags |= kObjectGroupsToRenumber;
    RenumberPastedGroups(movie_);
    // Checks how the numbers relate, not their exact values: the pair stays together, and lone
    // gets a number of its own.
    EXPECT_EQ(p1->ple_GroupNumber, p2->ple_GroupNumber);
    EXPECT_NE(p1->ple_GroupNumber, 1);
    EXPECT_NE(lone->ple_GroupNumber, 50);
    EXPECT_NE(lone->ple_GroupNumber, p1->ple_GroupNumber);
    for (PlayListEntry* o : {p1, p2, lone}) EXPECT_EQ(o->ple_Flags & kObjectGroupsToRenumber, 0u);
    DeleteProjekt(clip);
}

}  // namespace
