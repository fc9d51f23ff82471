// The index of a track's objects by position against a fresh walk of the
// track's list, after seeded random sequences of the edits that place, move,
// copy, free and split objects (overlapping objects, equal starts, moves
// across objects and between tracks), and the lookups that use it.

#include "model/arrangement/track_object_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/sample_base.h"
#include "model/editing/object_moves.h"
#include "model/objects/object_transition_bounds.h"
#include "model/records/marker_list_entry.h"
#include "model/undo/undo_history.h"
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
    // The first object of the list whose end or working end lies after the position.
    PlayListEntry* EndingAfterByWalk(int32_t track, int32_t position) {
        for (PlayListEntry* o : Objects(track))
            if (std::max(o->ple_EndZeit, o->ple_TempEndZeit) > position) return o;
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

// Splits, moves, undo steps and deletions in a seeded random order, each
// checked against a fresh walk of every object: a split's new parts take the
// smallest chapter ids no object or cursor entry uses, a move shifts exactly
// the object and its group (and keeps every object's selection), and the
// working bounds it leaves are those of a walk over the whole track.
class EditSequenceTest : public TrackObjectIndexTest {
protected:
    struct State {
        int32_t start, end;
        bool selected;
    };
    std::vector<PlayListEntry*> AllObjects() {
        std::vector<PlayListEntry*> all;
        for (int32_t n = 0; n < kTrackCount; ++n) {
            const std::vector<PlayListEntry*> on = Objects(n);
            all.insert(all.end(), on.begin(), on.end());
        }
        return all;
    }
    // The k smallest ids from 1 that no object or cursor entry of a loaded
    // arrangement uses.
    std::vector<int32_t> FreeIdsByWalk(size_t k) {
        std::set<int32_t> used;
        for (auto* pi = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_PLProjektList); pi != nullptr;
             pi = ListNextAs(pi)) {
            for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
                for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
                    used.insert(o->ple_ChapterId);
            }
            for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m))
                used.insert(m->mle_ChapterId);
        }
        std::vector<int32_t> free;
        for (int32_t id = 1; free.size() < k; ++id) {
            if (used.count(id) == 0) free.push_back(id);
        }
        return free;
    }
    void UpdateAllBounds() {
        for (int32_t n = 0; n < kTrackCount; ++n) UpdateObjectTransitionBounds(movie_, Track(n));
    }
    // Every object's working bounds, and the same after a walk of each whole track.
    void ExpectBoundsOfAWholeWalk() {
        std::vector<std::vector<int32_t>> now;
        for (PlayListEntry* o : AllObjects())
            now.push_back({o->ple_TempEndZeit, o->ple_TempEndOffset, o->ple_TempStartOffset});
        UpdateAllBounds();
        size_t i = 0;
        for (PlayListEntry* o : AllObjects()) {
            const std::vector<int32_t> walked{o->ple_TempEndZeit, o->ple_TempEndOffset, o->ple_TempStartOffset};
            ASSERT_EQ(now[i++], walked) << "object at " << o->ple_StartZeit;
        }
    }

    void Split(std::mt19937& random) {
        const auto track = static_cast<int32_t>(random() % kTrackCount);
        PlayListEntry* some = AnyObject(track, random);
        if (some == nullptr || some->ple_EndZeit - some->ple_StartZeit < 2) return;
        const int32_t at = some->ple_StartZeit + 1 + static_cast<int32_t>(random() % (some->ple_EndZeit - some->ple_StartZeit - 1));
        const std::vector<PlayListEntry*> before = AllObjects();
        const std::set<PlayListEntry*> old(before.begin(), before.end());
        const std::vector<int32_t> free = FreeIdsByWalk(before.size() + 1);
        SplitObjectOrGroupAt(some, Track(track), movie_, at);
        std::vector<int32_t> made;
        for (PlayListEntry* o : AllObjects()) {
            if (old.count(o) == 0) made.push_back(o->ple_ChapterId);
        }
        std::sort(made.begin(), made.end());
        // The parts are made one after another, each taking the smallest free id.
        ASSERT_EQ(made, std::vector<int32_t>(free.begin(), free.begin() + static_cast<std::ptrdiff_t>(made.size())));
    }

    void Move(std::mt19937& random) {
        const auto track = static_cast<int32_t>(random() % kTrackCount);
        PlayListEntry* some = AnyObject(track, random);
        if (some == nullptr) return;
        const uint32_t flags = random() % 2 == 0 ? 0 : kMoveNoGroupSelect;
        const auto delta = static_cast<int32_t>(random() % 20000) - 10000;
        UpdateAllBounds();
        std::map<PlayListEntry*, State> before;
        int64_t possible = delta;
        std::set<PlayListEntry*> moving;
        for (PlayListEntry* o : AllObjects()) {
            before[o] = {o->ple_StartZeit, o->ple_EndZeit, (o->ple_Flags & PLE_SELECTED) != 0};
            const bool along = o == some || ((flags & kMoveNoGroupSelect) == 0 && some->ple_GroupNumber != 0 &&
                                             o->ple_GroupNumber == some->ple_GroupNumber);
            if (!along) continue;
            moving.insert(o);
            possible = std::max<int64_t>(possible, -int64_t{o->ple_StartZeit});
        }
        const int32_t applied = MoveObject(movie_, delta, 0, some, flags);
        ASSERT_EQ(applied, possible);
        for (PlayListEntry* o : AllObjects()) {
            const State& was = before.at(o);
            const int32_t shift = moving.count(o) != 0 ? applied : 0;
            ASSERT_EQ(o->ple_StartZeit, was.start + shift);
            ASSERT_EQ(o->ple_EndZeit, was.end + shift);
            ASSERT_EQ((o->ple_Flags & PLE_SELECTED) != 0, was.selected);
            ASSERT_EQ(o->ple_Flags & PLE_WAS_SELECTED, 0u);
        }
        ExpectBoundsOfAWholeWalk();
    }
};

TEST_F(EditSequenceTest, SplitsMovesAndUndoMatchAFreshWalk) {
    movie_->pi_Size = 400000;
    for (const unsigned seed : {11u, 12u, 13u}) {
        std::mt19937 random(seed);
        // Dense enough that objects overlap; some joined to the one before,
        // some linked parts, with fades, so that the working bounds differ
        // from the plain ones.
        for (int i = 0; i < 60; ++i) {
            const auto start = static_cast<int32_t>(random() % 40000);
            PlayListEntry* o = Add(static_cast<int32_t>(random() % kTrackCount), start,
                                   start + 500 + static_cast<int32_t>(random() % 6000), SI_FLAG_RAM,
                                   static_cast<int32_t>(random() % 4));
            if (random() % 3 == 0) Select(o);
            if (random() % 3 == 0) o->ple_Flags |= PLE_JOINED_PREV;
            if (random() % 8 == 0) o->ple_Flags2 |= PLE2_LINKED_PART;
            o->ple_StartOffset = static_cast<int32_t>(random() % 400);
            o->ple_EndOffset = static_cast<int32_t>(random() % 400);
        }
        for (int step = 0; step < 200; ++step) {
            const unsigned kind = random() % 10;
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step) + " edit " +
                         std::to_string(kind));
            if (kind < 4) {
                Split(random);
            } else if (kind < 8) {
                Move(random);
            } else if (kind == 8) {
                if (random() % 2 == 0) {
                    CreateUndoSnapshot(movie_);
                } else {
                    UndoProjekt(movie_);
                }
            } else if (PlayListEntry* o = AnyObject(static_cast<int32_t>(random() % kTrackCount), random)) {
                if (random() % 2 == 0) {
                    SetObjectChapterId(o, static_cast<int32_t>(1 + random() % 50));
                } else {
                    DeleteTrackObject(FindTrackOfObjectIn(movie_, o), o);
                }
            }
            if (HasFatalFailure()) return;
            ASSERT_EQ(GetFreeChapterId(), FreeIdsByWalk(1)[0]);
            for (int32_t n = 0; n < kTrackCount; ++n) ASSERT_TRUE(TrackObjectIndexMatchesList(Track(n)));
        }
        for (int32_t n = 0; n < kTrackCount; ++n) {
            while (PlayListEntry* o = ListFirstAs<PlayListEntry>(&Track(n)->si_PlayListEntryList))
                DeleteTrackObject(Track(n), o);
        }
        DeleteAllUndoSnapshots(movie_);
    }
}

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
                // The edit's redraw invalidates the track; the lookup by end
                // then answers as a walk does.
                NoteTrackObjectsChanged(Track(n));
                for (int probe = 0; probe < 4; ++probe) {
                    const auto position = static_cast<int32_t>(random() % 70000);
                    ASSERT_EQ(FirstObjectEndingAfter(Track(n), position), EndingAfterByWalk(n, position)) << position;
                }
            }
        }
    }
}

// Enough objects on one track that the index keeps them in several runs,
// which fill, split and empty again.
TEST_F(TrackObjectIndexTest, ManyObjectsFillAndEmptyTheIndex) {
    std::mt19937 random(5);
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(TrackObjectIndexMatchesList(Track(0)));
        const std::vector<PlayListEntry*> all = Objects(0);
        for (size_t i = 0; i < all.size(); i += 97) ASSERT_EQ(TrackObjectPlace(Track(0), all[i]), int32_t(i));
        // Every object left is still found as the track's after the removals
        // around it; another track's objects are not.
        for (PlayListEntry* o : all) ASSERT_TRUE(TrackHoldsObject(Track(0), o));
        for (PlayListEntry* o : Objects(1)) ASSERT_FALSE(TrackHoldsObject(Track(0), o));
        for (int probe = 0; probe < 50; ++probe) {
            const auto position = static_cast<int32_t>(random() % 1100000);
            ASSERT_EQ(FindObjectAtTrackPosition(movie_, position, 0), HoldingByWalk(0, position)) << position;
        }
    };
    for (int i = 0; i < 20; ++i) Add(1, 3000 * i, 3000 * i + 1000);
    for (int i = 0; i < 1500; ++i) {
        const auto start = static_cast<int32_t>(random() % 1000000);
        Add(0, start, start + 200 + static_cast<int32_t>(random() % 2000));
    }
    check("filled");
    for (int i = 0; i < 1000; ++i) DeleteTrackObject(Track(0), AnyObject(0, random));
    check("half emptied");
    while (PlayListEntry* o = ListFirstAs<PlayListEntry>(&Track(0)->si_PlayListEntryList)) DeleteTrackObject(Track(0), o);
    check("emptied");
    Add(0, 10, 20);
    check("one again");
}

// Objects linked in start order (as a load links them) over several runs of
// the index: one starting with the last goes behind it from the end and
// before it otherwise, and the index answers for the long track as a walk.
TEST_F(TrackObjectIndexTest, ObjectsLinkedInStartOrderKeepTheSideOfEqualStarts) {
    std::vector<PlayListEntry*> expected;
    for (int32_t i = 0; i < 700; ++i) {
        const int32_t start = (i / 2) * 100;  // pairs of equal starts
        const bool fromEnd = i % 3 != 0;
        PlayListEntry* o = Add(1, start, start + 150);
        ASSERT_NE(o, nullptr);
        UnlinkTrackObject(Track(1), o);
        InsertObjectSorted(o, Track(0), fromEnd);
        if (!fromEnd && !expected.empty() && expected.back()->ple_StartZeit == start)
            expected.insert(expected.end() - 1, o);
        else
            expected.push_back(o);
        ASSERT_EQ(Objects(0).back()->ple_StartZeit, start) << i;
    }
    ASSERT_EQ(Objects(0), expected);
    ASSERT_TRUE(TrackObjectIndexMatchesList(Track(0)));
    for (size_t i = 0; i < expected.size(); i += 37) EXPECT_EQ(TrackObjectPlace(Track(0), expected[i]), int32_t(i));
    for (int32_t position = 0; position < 36000; position += 173)
        EXPECT_EQ(FindObjectAtTrackPosition(movie_, position, 0), HoldingByWalk(0, position)) << position;
    // One linked into the middle afterwards lands at its place.
    PlayListEntry* middle = Add(0, 12345, 12400);
    const std::vector<PlayListEntry*> after = Objects(0);
    const auto at = std::find(after.begin(), after.end(), middle) - after.begin();
    ASSERT_LT(at, static_cast<std::ptrdiff_t>(after.size()));
    EXPECT_LE(after[static_cast<size_t>(at - 1)]->ple_StartZeit, 12345);
    EXPECT_GT(after[static_cast<size_t>(at + 1)]->ple_StartZeit, 12345);
    EXPECT_TRUE(TrackObjectIndexMatchesList(Track(0)));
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

// The lookup by end: a long early object keeps the walk's start before every
// later object it covers; an end that moves in place counts once the track is
// invalidated, a link or an unlink counts at once.
TEST_F(TrackObjectIndexTest, FirstObjectEndingAfterFollowsTheRunningEnd) {
    PlayListEntry* early = Add(0, 0, 1000);
    PlayListEntry* wide = Add(0, 2000, 40000);
    PlayListEntry* inside = Add(0, 3000, 4000);
    PlayListEntry* late = Add(0, 50000, 51000);
    struct Case {
        int32_t position;
        PlayListEntry* first;
    };
    for (const Case& c : {Case{-1, early}, Case{999, early}, Case{1000, wide}, Case{3500, wide},
                          Case{39999, wide}, Case{40000, late}, Case{50999, late}, Case{51000, nullptr}})
        EXPECT_EQ(FirstObjectEndingAfter(Track(0), c.position), c.first) << c.position;
    EXPECT_EQ(FirstObjectEndingAfter(Track(0), 1500), wide);

    // Grown in place (a gesture's working end): seen after the invalidation.
    early->ple_TempEndZeit = 45000;
    NoteTrackObjectsChanged(Track(0));
    EXPECT_EQ(FirstObjectEndingAfter(Track(0), 42000), early);
    early->ple_TempEndZeit = early->ple_EndZeit;
    NoteTrackObjectsChanged(Track(0));

    DeleteTrackObject(Track(0), wide);
    EXPECT_EQ(FirstObjectEndingAfter(Track(0), 1500), inside);
    PlayListEntry* longer = Add(0, 2500, 60000);
    EXPECT_EQ(FirstObjectEndingAfter(Track(0), 55000), longer);
    EXPECT_EQ(FirstObjectEndingAfter(Track(5), 0), nullptr);  // an empty track
    EXPECT_EQ(FirstObjectEndingAfter(nullptr, 0), nullptr);
}

}  // namespace
