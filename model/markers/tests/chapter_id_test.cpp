// Chapter ids of new objects: unique among every live object and cursor entry
// of every loaded arrangement, also after deletions, after ids were put in
// from elsewhere and after the program-wide counter wrapped around.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

#include "core/memory/list_access.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/markers/cursor_entries.h"

namespace {

class ChapterIdTest : public ple_test::ObjectFixture {
protected:
    void TearDown() override {
        SetChapterIdCounterForTesting(1);
        ObjectFixture::TearDown();
    }

    // Every chapter id in use; fails the test when one is used twice.
    std::multiset<int32_t> LiveIds() {
        std::multiset<int32_t> ids;
        CListAccess hold;
        for (auto* pi = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_PLProjektList); pi != nullptr;
             pi = ListNextAs(pi)) {
            for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
                for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
                    ids.insert(o->ple_ChapterId);
            }
            for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m)) {
                if (m->mle_ChapterId != 0) ids.insert(m->mle_ChapterId);
            }
        }
        return ids;
    }

    void ExpectUnique() {
        const std::multiset<int32_t> ids = LiveIds();
        for (int32_t id : ids) EXPECT_EQ(ids.count(id), 1u) << "chapter id " << id << " used twice";
    }

    MarkerListEntry* AddChapterMarker(int32_t id) {
        CursorDescription d{0, 0, 0x7FFF, -0x8000, "Chapter"};
        MarkerListEntry* m = NewCursorEntry(movie_, MARKER_CHAPTER, &d, nullptr);
        if (m != nullptr) m->mle_ChapterId = id;
        return m;
    }
};

TEST_F(ChapterIdTest, ObjectsMadeOneByOneInTwoArrangementsGetUniqueIds) {
    ProjektParams v = VirtualParams("Second");
    ProjektInfo* second = CreateProjekt(&v, 0);
    ASSERT_NE(second, nullptr);
    SampleInfo* secondTrack = GetTrack(second, 0);
    for (int i = 0; i < 200; ++i) {
        ASSERT_NE(AddObject(i * 100, i * 100 + 50, 0), nullptr);
        PlayListEntry* o = CreatePlayListEntry(__FILE__, __LINE__, false);
        ASSERT_NE(o, nullptr);
        o->ple_StartZeit = i * 100;
        InsertObjectSorted(o, secondTrack, true);
    }
    EXPECT_EQ(LiveIds().size(), 400u);
    ExpectUnique();
}

TEST_F(ChapterIdTest, DeletingObjectsNeverLetsANewIdCollide) {
    std::vector<PlayListEntry*> made;
    for (int i = 0; i < 20; ++i) made.push_back(AddObject(i * 100, i * 100 + 50, 0));
    // The newest and some in between go; new objects fill in behind.
    for (size_t k : {19u, 10u, 3u}) DeleteTrackObject(track_, made[k]);
    for (int i = 0; i < 10; ++i) ASSERT_NE(AddObject(5000 + i * 100, 5050 + i * 100, 0), nullptr);
    EXPECT_EQ(LiveIds().size(), 27u);
    ExpectUnique();
    // The smallest free id is the lowest gap, whatever the counter holds.
    for (PlayListEntry* o : TrackObjects()) SetObjectChapterId(o, o->ple_ChapterId + 1000);
    SetObjectChapterId(TrackObjects()[0], 1);
    EXPECT_EQ(GetFreeChapterId(), 2);
}

TEST_F(ChapterIdTest, IdsPutInFromElsewhereAreSkipped) {
    PlayListEntry* a = AddObject(0, 100, 0);
    PlayListEntry* b = CreatePlayListEntry(__FILE__, __LINE__, false);  // linked further down
    ASSERT_NE(b, nullptr);
    b->ple_StartZeit = 100;
    b->ple_EndZeit = b->ple_TempEndZeit = 200;
    const int32_t next = NextFreeChapterId();

    // Announced, as a loader restoring stored ids does.
    a->ple_ChapterId = next + 1;
    NoteChapterIdInUse(next + 1);
    EXPECT_EQ(NextFreeChapterId(), next + 2);

    // Set before the object was linked, as a copy or a loader does: seen by a
    // search of the smallest free id.
    b->ple_ChapterId = next + 3;
    InsertObjectSorted(b, track_, true);
    GetFreeChapterId();
    EXPECT_EQ(NextFreeChapterId(), next + 4);

    // A cursor entry's id counts as well.
    ASSERT_NE(AddChapterMarker(next + 5), nullptr);
    NoteChapterIdInUse(next + 5);
    EXPECT_EQ(NextFreeChapterId(), next + 6);
    ExpectUnique();
}

TEST_F(ChapterIdTest, AfterTheCounterWrapsTakenIdsAreSkipped) {
    // Taken: 1, 2 and 4 by objects, 5 by a chapter marker.
    std::vector<PlayListEntry*> taken;
    for (int32_t id : {1, 2, 4}) {
        taken.push_back(AddObject(id * 100, id * 100 + 50, 0));
        SetObjectChapterId(taken.back(), id);
    }
    ASSERT_NE(AddChapterMarker(5), nullptr);

    SetChapterIdCounterForTesting(INT_MAX - 1);
    EXPECT_EQ(AddObject(300, 400, 0)->ple_ChapterId, INT_MAX - 1);
    // The counter held INT_MAX: it starts at 1 again and steps over what is taken.
    EXPECT_EQ(AddObject(400, 500, 0)->ple_ChapterId, 3);
    EXPECT_EQ(AddObject(500, 600, 0)->ple_ChapterId, 6);
    DeleteTrackObject(track_, taken[1]);  // frees 2
    EXPECT_EQ(AddObject(600, 700, 0)->ple_ChapterId, 7);  // the counter does not go back
    for (int i = 0; i < 50; ++i) ASSERT_NE(AddObject(1000 + i * 100, 1050 + i * 100, 0), nullptr);
    ExpectUnique();
}

TEST_F(ChapterIdTest, CounterAtTheLastIdHandsItOutAndWraps) {
    SetObjectChapterId(AddObject(0, 100, 0), 1);
    SetChapterIdCounterForTesting(INT_MAX);  // held as it stands: restarts at once
    EXPECT_EQ(NextFreeChapterId(), 2);
    EXPECT_EQ(NextFreeChapterId(), 3);
}

}  // namespace
