// Transition entries and placement over a fake arranger that answers the
// neighbour search as told and records the room it was asked for.

#include <gtest/gtest.h>

#include <vector>

#include "engine/video/transitions/transition_entries.h"
#include "engine/video/transitions/transition_files.h"
#include "engine/video/transitions/transition_info.h"
#include "engine/video/transitions/transition_services.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace {

// Checks how transition entries are built, how moving a transition object pulls its neighbours'
// edges along, and how a place and room are found for a new transition object. The fixture
// installs the fake arranger, a 25 frame grid and a slide folder for each test and uninstalls both
// services afterwards. A test adds objects, tells the fake which pair to report, calls the code
// under test, and reads back flags, edges or the arguments the fake recorded.
class FakeArranger : public ITransitionArranger {
public:
    bool FindTransitionNeighbours(ProjektInfo*, int32_t track, int32_t, int32_t from, int32_t to,
                                  TransitionNeighbours* out, bool) override {
        // Counted before the refusal below, so a search that finds nothing is still seen by the
        // tests.
        ++searches;
        lastTrack = track;
        lastFrom = from;
        lastTo = to;
        if (!found) return false;
        *out = answer;
        return true;
    }
    bool MakeRoomForTransition(ProjektInfo*, const int32_t* rows, int32_t count, PlayListEntry*, int32_t,
                               PlayListEntry*, int32_t, int32_t) override {
        // Copied, so the rows can be checked after the call has returned, and recorded even when
        // the answer is that no room was made.
        blocked.assign(rows, rows + count);
        return roomMade;
    }
    bool found = false;
    TransitionNeighbours answer;
    int searches = 0;
    int32_t lastTrack = -1, lastFrom = 0, lastTo = 0;
    std::vector<int32_t> blocked;
    bool roomMade = false;
};

class EntryFixture : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        SetTransitionArranger(&arranger_);
        // Transition files only from the test's folder, never the program's settings.
        TransitionFolders folders;
        folders.slide = TempFolder();
        SetTransitionFolders(&folders);
        movie_->pi_FrameRate = 25.0;
        rate_ = movie_->pi_Periods;
        // With 44100 periods a second one frame is 1764. Tests give their positions as multiples
        // of it, so edges lie on frame borders.
        frame_ = rate_ / 25;
    }
    void TearDown() override {
        // Both globals are reset before the base tears down, so nothing points at arranger_ once
        // the fixture is gone.
        SetTransitionFolders(nullptr);
        SetTransitionArranger(nullptr);
        QueryFixture::TearDown();
    }
    // Every later search reports this pair until the next call. The fake does not check that the
    // objects really lie on the given rows, which the test of rows too far apart makes use of.
    void Answer(PlayListEntry* a, int32_t rowA, PlayListEntry* b, int32_t rowB) {
        arranger_.found = true;
        arranger_.answer = TransitionNeighbours{nullptr, a, nullptr, rowA, b, nullptr, rowB};
    }
    FakeArranger arranger_;
    int32_t rate_ = 0;
    int32_t frame_ = 0;
};

TEST_F(EntryFixture, ObjectWithoutNeighboursGivesNoEntry) {
    Add(0, 0, 100 * frame_, SI_FLAG_VIDEO);
    CTransitions list;
    list.Build(movie_, 0);
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(arranger_.searches, 1);
    // Audio objects are never asked about.
    Add(1, 0, 100 * frame_, SI_FLAG_RAM);
    // The second build searches once more for the video object and brings the count to 2; a search
    // for the audio object would make it 3.
    list.Build(movie_, 0);
    EXPECT_EQ(arranger_.searches, 2);
}

TEST_F(EntryFixture, RelationAndEditStateOfAnEntry) {
    PlayListEntry* a = Add(1, 0, 100 * frame_, SI_FLAG_VIDEO);
    PlayListEntry* b = Add(1, 90 * frame_, 200 * frame_, SI_FLAG_VIDEO);
    Answer(a, 1, b, 1);
    TransitionInfoStruct e;
    // A ends at frame 100 and B starts at 90 on the same row, and this overlap reads as a
    // crossfade. In this test 2 stands for an entry without edit state, 3 for one edited together
    // across rows, and 1 for no entry.
    EXPECT_EQ(BuildTransitionEntry(movie_, b, 1, &e, 0), 2);
    EXPECT_EQ(e.kind, kTransitionCrossfade);
    EXPECT_EQ(a->ple_TransitionEditState, 0);
    EXPECT_EQ(b->ple_TransitionEditState, 0);
    // The search ran from just before B's start to just past its middle.
    EXPECT_EQ(arranger_.lastFrom, 90 * frame_ - 1);
    // B runs from frame 90 to 200, so its middle is (90 + 200) / 2 = 145.
    EXPECT_EQ(arranger_.lastTo, 145 * frame_ + 1);

    PlayListEntry* below = Add(2, 90 * frame_, 200 * frame_, SI_FLAG_VIDEO);
    below->ple_Flags |= kPleEditedTogether;
    Answer(a, 1, below, 2);
    EXPECT_EQ(BuildTransitionEntry(movie_, below, 1, &e, 0), 3);
    // The edited-together flag was set on the lower object only, yet A, the other side of the
    // pair, carries the state.
    EXPECT_EQ(a->ple_TransitionEditState, kEditStateOtherRows | kEditStateTogether);
    // Options bit 1 keeps only entries with a transition object off the row.
    EXPECT_EQ(BuildTransitionEntry(movie_, below, 1, &e, kEntryOnlyOtherRows), 1);
    // Rows too far apart, or both starting together: no entry.
    Answer(a, 1, below, 3);
    // Row 1 against the claimed row 3 is a distance of two; the object itself still lies on row 2.
    EXPECT_EQ(BuildTransitionEntry(movie_, below, 1, &e, 0), 1);
    Answer(b, 1, below, 2);
    // Both objects start at frame 90, so neither can be the outgoing one.
    EXPECT_EQ(BuildTransitionEntry(movie_, below, 1, &e, 0), 1);
}

// F13: clearing the modes clears the slide mode too.
TEST_F(EntryFixture, ClearingEditModesAlsoClearsSlide) {
    PlayListEntry* a = Add(1, 0, 100 * frame_, SI_FLAG_VIDEO);
    PlayListEntry* b = Add(2, 90 * frame_, 200 * frame_, SI_FLAG_VIDEO);
    a->ple_Flags |= kPleEditedTogether;
    Answer(a, 1, b, 2);
    CTransitions list;
    ASSERT_EQ(list.AddForObject(movie_, b, 1, 0), 3);
    SetFollowSlide(a);
    SetFollowEnd(b);
    EXPECT_EQ(a->ple_TransitionEditState & kEditStateSlide, kEditStateSlide);
    list.ClearEditModes();
    EXPECT_EQ(a->ple_TransitionEditState & kEditStateModes, 0);
    EXPECT_EQ(b->ple_TransitionEditState & kEditStateModes, 0);
    EXPECT_NE(a->ple_TransitionEditState, 0);  // the entry's own bits stay
    list.Clear();
    EXPECT_EQ(a->ple_TransitionEditState, 0);
    // Without the edited-together bit the setters change nothing.
    SetFollowMove(a);
    // A still has kPleEditedTogether in its flags, but Clear has emptied its edit state, so the
    // flag alone is not enough for the setter.
    EXPECT_EQ(a->ple_TransitionEditState, 0);
}

TEST_F(EntryFixture, MovedTransitionObjectTakesItsNeighboursEdgesAlong) {
    PlayListEntry* a = Add(1, 0, 100 * frame_, SI_FLAG_VIDEO);
    // The transition object covers exactly the overlap of A and B, frames 90 to 100.
    PlayListEntry* m = Add(2, 90 * frame_, 100 * frame_, SI_FLAG_3D_EFFECT);
    PlayListEntry* b = Add(1, 90 * frame_, 200 * frame_, SI_FLAG_VIDEO);
    m->ple_Flags |= kPleEditedTogether;
    Answer(a, 1, b, 1);
    CTransitions list;
    ASSERT_EQ(list.AddForObject(movie_, m, 2, 0), 3);  // A above the transition row
    SetFollowMove(m);
    // The edit moved M by 5 frames; A's end and B's start follow.
    const int32_t d = 5 * frame_;
    int32_t clamped = d;
    list.ClampDelta(&clamped);
    EXPECT_EQ(clamped, d);
    m->ple_Flags |= PLE_SELECTED;
    // M is moved by hand with its working end, as an edit would do it. If ApplyDelta moved it
    // again, its start would be at frame 100 and not 95.
    m->ple_StartZeit += d, m->ple_EndZeit += d, m->ple_TempEndZeit += d;
    list.ApplyDelta(d);
    EXPECT_EQ(a->ple_EndZeit, 105 * frame_);
    EXPECT_EQ(b->ple_StartZeit, 95 * frame_);
    EXPECT_EQ(m->ple_StartZeit, 95 * frame_);  // the edit's own, not moved twice
}

// Short neighbours whose edges follow a moved transition grow in place: a
// lookup by position still finds the one that grew in its new part.
TEST_F(EntryFixture, NeighboursLengthenedByTheirTransitionAreFoundByPosition) {
    PlayListEntry* a = Add(1, 0, 10 * frame_, SI_FLAG_VIDEO);
    PlayListEntry* m = Add(2, 9 * frame_, 10 * frame_, SI_FLAG_3D_EFFECT);
    PlayListEntry* b = Add(1, 9 * frame_, 20 * frame_, SI_FLAG_VIDEO);
    m->ple_Flags |= kPleEditedTogether;
    Answer(a, 1, b, 1);
    CTransitions list;
    ASSERT_EQ(list.AddForObject(movie_, m, 2, 0), 3);
    SetFollowMove(m);
    const int32_t d = 5 * frame_;
    m->ple_StartZeit += d, m->ple_EndZeit += d, m->ple_TempEndZeit += d;
    list.ApplyDelta(d);
    ASSERT_EQ(a->ple_EndZeit, 15 * frame_);
    ASSERT_EQ(b->ple_StartZeit, 14 * frame_);
    // Frame 12 lies behind A's old end at 10 and before B's new start at 14, so only A covers it,
    // and only with its new end.
    EXPECT_EQ(FindObjectAtTrackPosition(movie_, 12 * frame_, 1), a);
}

TEST_F(EntryFixture, PlacementTakesASensibleOverlapAsTheLength) {
    struct Case {
        // The cases lie on both sides of the limits: 100 ms is still too short, 2000 and 9960 are
        // taken, 12000 is too long.
        int32_t overlapMs;
        bool taken;
    } cases[] = {{2000, true}, {50, false}, {12000, false}, {100, false}, {9960, true}};
    for (const Case& c : cases) {
        PlayListEntry* a = Add(3, 0, 20 * rate_, SI_FLAG_VIDEO);
        // Multiplied in 64 bits, since 12000 times a high sample rate can pass the int32 range. At
        // 44100 an overlap of 2000 ms is 88200 samples.
        const int32_t overlap = static_cast<int32_t>(static_cast<int64_t>(c.overlapMs) * rate_ / 1000);
        PlayListEntry* b = Add(3, 20 * rate_ - overlap, 40 * rate_, SI_FLAG_VIDEO);
        // The length goes in as one second, so finding it unchanged shows that the overlap was not
        // taken.
        int32_t start = 0, track = -1, length = rate_;
        ASSERT_TRUE(PlaceTransitionObject(a, b, &start, &track, &length, kTransitionPlugin)) << c.overlapMs;
        EXPECT_EQ(track, 2) << c.overlapMs;
        // B has left row 3 for row 1, which leaves row 2 between the two pictures for the
        // transition object.
        EXPECT_EQ(FindTrackIndexOfObject(movie_, b), 1) << c.overlapMs;
        if (c.taken) {
            EXPECT_EQ(length, overlap) << c.overlapMs;
        } else {
            EXPECT_EQ(length, rate_) << c.overlapMs;
        }
        EXPECT_EQ(start, b->ple_StartZeit);
        DeleteTrackObject(Track(3), a);
        // B is deleted from row 1, where the placement put it, so the next case starts with clear
        // rows.
        DeleteTrackObject(Track(1), b);
    }
    PlayListEntry* a = Add(3, 0, 20 * rate_, SI_FLAG_VIDEO);
    PlayListEntry* b = Add(3, 18 * rate_, 40 * rate_, SI_FLAG_VIDEO);
    int32_t start = 0, track = -1, length = rate_;
    // The same two second overlap was accepted for a plug-in above; here the kind alone makes the
    // difference.
    EXPECT_FALSE(PlaceTransitionObject(a, b, &start, &track, &length, kTransitionAlphaVideo));
}

TEST_F(EntryFixture, BlockingTransitionObjectAtTheRangeEndIsRemovedAndStillCounts) {
    PlayListEntry* a = Add(3, 0, 20 * rate_, SI_FLAG_VIDEO);
    PlayListEntry* b = Add(3, 20 * rate_, 40 * rate_, SI_FLAG_VIDEO);
    // The old object ends exactly where the wanted range ends, so this is the border case of lying
    // in the way.
    PlayListEntry* old = Add(2, 19 * rate_, 20 * rate_, SI_FLAG_3D_EFFECT);
    ASSERT_NE(old, nullptr);
    arranger_.roomMade = false;
    EXPECT_FALSE(MakeSpaceForTransition(movie_, a, 3, 3, b, 3, 1, 0, 2, 19 * rate_, 20 * rate_));
    // The old object is gone although the call failed, and its row is still reported as blocked.
    EXPECT_EQ(Track(2)->si_PlayListEntryCount, 0);
    EXPECT_EQ(arranger_.blocked, (std::vector<int32_t>{2}));
    // Nothing in the way: no room asked for.
    arranger_.blocked.clear();
    // The fake would still refuse to make room, so success shows that it was not asked.
    EXPECT_TRUE(MakeSpaceForTransition(movie_, a, 3, 3, b, 3, 1, 0, 2, 19 * rate_, 20 * rate_));
    EXPECT_TRUE(arranger_.blocked.empty());
}

}  // namespace
