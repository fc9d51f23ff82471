// The index of a track's objects by position against a fresh walk of the
// track's list, after seeded random sequences of the edits that place, move,
// copy, free and split objects (overlapping objects, equal starts, moves
// across objects and between tracks), and the lookups that use it.

#include "model/arrangement/track_object_index.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/editing/object_moves.h"
#include "model/editing/ripple.h"
#include "model/objects/partner_objects.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace {

class TrackObjectIndexTest : public query_test::QueryFixture {
protected:
    std::vector<PlayListEntry*> Objects(int32_t track) {
        return projekt_test::ListItems<PlayListEntry>(&Track(track)->si_PlayListEntryList);
    }
    PlayListEntry* AnyObject(int32_t track, std::mt19937& random) {
        const std::vector<PlayListEntry*> all = Objects(track);
        return all.empty() ? nullptr : all[random() % all.size()];
    }
    // The object at a position as the list gives it: the first one holding it.
    PlayListEntry* HoldingByWalk(int32_t track, int32_t position) {
        for (PlayListEntry* o : Objects(track)) {
            if (o->ple_StartZeit <= position && position < o->ple_EndZeit &&
                position < o->ple_TempEndZeit)
                return o;
        }
        return nullptr;
    }
    // One random edit; its name for the trace.
    std::string Edit(std::mt19937& random) {
        const auto track = static_cast<int32_t>(random() % kTrackCount);
        const auto position = static_cast<int32_t>(random() % 60000);
        const auto length = static_cast<int32_t>(100 + random() % 8000);
        PlayListEntry* some = AnyObject(track, random);
        switch (random() % 8) {
            case 0: Add(track, position, position + length); return "place";
            case 1:
                // Equal starts: a second object where one already starts.
                if (some != nullptr) Add(track, some->ple_StartZeit, some->ple_StartZeit + length);
                return "place at a start";
            case 2:
                if (some != nullptr)
                    MoveObject(movie_, static_cast<int32_t>(random() % 20000) - 10000, 0, some, 0);
                return "move";
            case 3:
                if (some != nullptr) DeleteTrackObject(Track(track), some);
                return "free";
            case 4:
                if (some != nullptr)
                    SplitObjectOrGroupAt(some, Track(track), movie_,
                                         some->ple_StartZeit + length / 20);
                return "split";
            case 5: SplitTrackAt(Track(track), movie_, position); return "split track";
            case 6:
                if (some != nullptr)
                    MoveObjectToTrack(Track(track), Track((track + 1) % kTrackCount), some,
                                      static_cast<int32_t>(random() % 2000) - 1000);
                return "move to track";
            default:
                CopyTrackObjectsInRange(Track(track), Track((track + 2) % kTrackCount), position,
                                        position + length, 0);
                return "copy range";
        }
    }
};

TEST_F(TrackObjectIndexTest, StaysTheListAfterRandomEdits) {
    for (const unsigned seed : {1u, 2u, 3u}) {
        std::mt19937 random(seed);
        for (int step = 0; step < 300; ++step) {
            const std::string edit = Edit(random);
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step) + ": " +
                         edit);
            for (int32_t n = 0; n < kTrackCount; ++n) {
                ASSERT_TRUE(TrackObjectIndexMatchesList(Track(n))) << "track " << n;
                const std::vector<PlayListEntry*> all = Objects(n);
                for (int probe = 0; probe < 4; ++probe) {
                    const auto position = static_cast<int32_t>(random() % 70000);
                    ASSERT_EQ(FindObjectAtTrackPosition(movie_, position, n),
                              HoldingByWalk(n, position))
                        << position;
                    // Nothing before the first object that may reach the position reaches it.
                    PlayListEntry* from = FirstTrackObjectReaching(Track(n), position);
                    for (PlayListEntry* o : all) {
                        if (o == from) break;
                        ASSERT_LT(o->ple_EndZeit, position);
                    }
                }
                for (size_t i = 0; i < all.size(); i += 7)
                    ASSERT_EQ(TrackObjectPlace(Track(n), all[i]), int32_t(i));
            }
        }
    }
}

TEST_F(TrackObjectIndexTest, ListChangedBehindItsBackIsIndexedAfresh) {
    PlayListEntry* a = Add(0, 0, 1000);
    Add(0, 2000, 3000);
    ASSERT_EQ(FindObjectAtTrackPosition(movie_, 500, 0), a);
    // Linked by hand, as older code does: the count tells the index.
    PlayListEntry* tail = CreatePlayListEntry(__FILE__, __LINE__, false);
    tail->ple_SampleInfo =
        LockSample(ListFirstAs<SampleInfo>(&Media(SI_FLAG_RAM)->pi_SampleInfoList));
    tail->ple_Projekt = Media(SI_FLAG_RAM);
    tail->ple_StartZeit = 5000;
    tail->ple_EndZeit = tail->ple_TempEndZeit = 90000;
    ListAddTail(&Track(0)->si_PlayListEntryList, &tail->ple_Node, &Track(0)->si_PlayListEntryCount,
                kListLockGlobal);
    EXPECT_TRUE(TrackObjectIndexMatchesList(Track(0)));
    EXPECT_EQ(FindObjectAtTrackPosition(movie_, 80000, 0), tail);
    EXPECT_EQ(TrackObjectPlace(Track(0), tail), 2);
    EXPECT_EQ(TrackObjectPlace(Track(1), tail), -1);
}

TEST_F(TrackObjectIndexTest, LongObjectsHoldPositionsFarBehindTheirStart) {
    PlayListEntry* longest = Add(0, 0, 50000);
    PlayListEntry* inner = Add(0, 10000, 11000);
    Add(0, 30000, 31000);
    EXPECT_EQ(FindObjectAtTrackPosition(movie_, 10500, 0), longest);
    EXPECT_EQ(FindObjectAtTrackPosition(movie_, 40000, 0), longest);
    EXPECT_EQ(FindObjectAtTrackPosition(movie_, 50000, 0), nullptr);
    // The working end counts too.
    longest->ple_TempEndZeit = 10000;
    EXPECT_EQ(FindObjectAtTrackPosition(movie_, 10500, 0), inner);
    EXPECT_EQ(FindObjectAtTrackPosition(movie_, -1, 0), nullptr);
    // The partner below is found by overlap however far back it starts.
    PlayListEntry* audio = Add(4, 0, 50000);
    Add(4, 21000, 22000);
    PlayListEntry* video = Add(3, 20000, 60000, SI_FLAG_VIDEO);
    EXPECT_EQ(FindAudioPartnerOfVideo(video, Track(3), kPartnerByOverlap, -1), audio);
}

}  // namespace
