// Freeing objects announces each removal once to the object listeners, in
// the order the objects go, with the virtual project that still holds the
// object at that moment (none, once it has been unlinked) - whether a single
// object, a track's list or a whole arrangement is deleted.

#include <gtest/gtest.h>

#include <vector>

#include "core/events/program_listener.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/arrangement/track_object_lists.h"

namespace {

struct Removal {
    ProjektInfo* given;
    ProjektInfo* holder;  // the project a look-up finds during the broadcast
    PlayListEntry* object;
};

struct RemovalLog : IObjectListener {
    void OnObjectRemoved(ProjektInfo* pi, PlayListEntry* ple) override {
        removals.push_back({pi, FindVirtualProjektOfObject(ple), ple});
    }
    std::vector<Removal> removals;
};

class ObjectRemovalEventsTest : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        GetSampleBase()->sb_ListenerAccu->AddObjectListener(&log_);
        // A second loaded arrangement whose objects a look-up would walk too.
        ProjektParams v = VirtualParams("Other");
        other_ = CreateProjekt(&v, 0);
        ASSERT_NE(other_, nullptr);
        for (int i = 0; i < 5; ++i) otherObjects_.push_back(AddTo(GetTrack(other_, 0), i * 100));
    }
    void TearDown() override {
        GetSampleBase()->sb_ListenerAccu->RemoveObjectListener(&log_);
        ObjectFixture::TearDown();
    }

    PlayListEntry* AddTo(SampleInfo* track, int32_t start) {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        if (ple == nullptr) return nullptr;
        ple->ple_StartZeit = start;
        ple->ple_EndZeit = start + 50;
        InsertObjectSorted(ple, track, true);
        return ple;
    }

    void ExpectRemoved(const std::vector<PlayListEntry*>& objects) {
        ASSERT_EQ(log_.removals.size(), objects.size());
        for (size_t i = 0; i < objects.size(); ++i) {
            const Removal& r = log_.removals[i];
            EXPECT_EQ(r.object, objects[i]) << i;
            EXPECT_EQ(r.given, r.holder) << i;
            EXPECT_EQ(r.given, nullptr) << i;  // each was unlinked before it was freed
        }
    }

    RemovalLog log_;
    ProjektInfo* other_ = nullptr;
    std::vector<PlayListEntry*> otherObjects_;
};

TEST_F(ObjectRemovalEventsTest, DeletingAnArrangementAnnouncesEveryObjectInTrackOrder) {
    ProjektParams v = VirtualParams("Two tracks");
    v.pp_TrackCount = 2;
    ProjektInfo* pi = CreateProjekt(&v, 0);
    ASSERT_NE(pi, nullptr);
    std::vector<PlayListEntry*> expected;
    for (int32_t t = 0; t < 2; ++t) {
        for (int i = 0; i < 4; ++i) expected.push_back(AddTo(GetTrack(pi, t), i * 100));
    }
    DeleteProjekt(pi);
    ExpectRemoved(expected);
    EXPECT_EQ(GetTrack(other_, 0)->si_PlayListEntryCount, 5);
}

TEST_F(ObjectRemovalEventsTest, DeletingObjectsOfALoadedTrackOneByOne) {
    std::vector<PlayListEntry*> expected;
    for (int i = 0; i < 4; ++i) expected.push_back(AddObject(i * 100, i * 100 + 50, 0));
    DeleteTrackObject(track_, expected[2]);
    DeleteTrackObject(track_, expected[0]);
    DeleteTrackObject(track_, expected[3]);
    ExpectRemoved({expected[2], expected[0], expected[3]});
    EXPECT_EQ(TrackObjects(), std::vector<PlayListEntry*>{expected[1]});
}

TEST_F(ObjectRemovalEventsTest, FreeingATrackListAndAnUnlinkedObject) {
    SampleInfo* track = GetTrack(other_, 0);
    FreeObjectList(&track->si_PlayListEntryList, &track->si_PlayListEntryCount);
    EXPECT_EQ(track->si_PlayListEntryCount, 0);
    PlayListEntry* loose = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(DeletePlayListEntry(loose), 1);
    std::vector<PlayListEntry*> expected = otherObjects_;
    expected.push_back(loose);
    ExpectRemoved(expected);
}

}  // namespace
