// The selection's move engine: whole moves (also across tracks), trims,
// rolls and region lengths as the move-state words ask, with the limits of
// position 0, locked tracks and the material, and one transition rebuild per
// edit; and the transitions between neighbours it rebuilds.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/track_object_index.h"
#include "model/editing/object_moves.h"
#include "model/editing/object_moves_engine.h"
#include "model/editing/tests/transition_count_test_support.h"
#include "model/editing/object_transitions.h"
#include "model/editing/tests/ripple_test_support.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"

namespace {

constexpr uint32_t kTrackLockedFlag = 0x40;

class MoveObjectsTest : public ripple_test::RippleFixture {
protected:
    void SetUp() override {
        RippleFixture::SetUp();
        ResetMoveState();
    }
    void TearDown() override {
        ResetMoveState();
        RippleFixture::TearDown();
    }

    // Every object record of every track, byte for byte, in list order.
    std::vector<std::string> Records() {
        std::vector<std::string> r;
        for (int32_t n = 0; n < kTrackCount; ++n) {
            for (auto* o = ListFirstAs<PlayListEntry>(&Track(n)->si_PlayListEntryList); o != nullptr;
                 o = ListNextAs(o))
                r.emplace_back(reinterpret_cast<const char*>(o), sizeof(PlayListEntry));
        }
        return r;
    }

    bool OnTrack(int32_t n, const PlayListEntry* ple) {
        for (auto* o = ListFirstAs<PlayListEntry>(&Track(n)->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (o == ple) return true;
        }
        return false;
    }

    move_test::TransitionRebuilds rebuilds_;
};

// One object as a case expects it: track, start, end, start sample.
struct Expected {
    int32_t track, start, end, startSample;
    bool operator==(const Expected&) const = default;
};

struct MoveCase {
    const char* name;
    int word;  // -1: a whole move
    int32_t delta, trackDelta;
    uint32_t flags;
    int lockedTrack;  // -1: none
    int32_t wantDelta, wantTrackDelta;
    std::vector<Expected> after;  // A, B, C (see the fixture below)
};

// A [1000, 3000) and B [3000, 5000) touch on track 0, both selected with B
// the reference unless a trim of A is meant; C [6000, 7000) on track 2 is not selected.
TEST_F(MoveObjectsTest, DeltasAreLimitedAndAppliedAsTheWordsSay) {
    const MoveCase cases[] = {
        {"whole move later", -1, 250, 0, 0, -1, 250, 0, {{0, 1250, 3250, 0}, {0, 3250, 5250, 0}, {2, 6000, 7000, 0}}},
        {"whole move stops at 0", -1, -5000, 0, 0, -1, -1000, 0,
         {{0, 0, 2000, 0}, {0, 2000, 4000, 0}, {2, 6000, 7000, 0}}},
        {"to the next track", -1, 0, 1, 0, -1, 0, 1, {{1, 1000, 3000, 0}, {1, 3000, 5000, 0}, {2, 6000, 7000, 0}}},
        {"not onto a locked track", -1, 100, 1, 0, 1, 100, 0,
         {{0, 1100, 3100, 0}, {0, 3100, 5100, 0}, {2, 6000, 7000, 0}}},
        {"nothing from a locked track", -1, 100, 1, 0, 0, 0, 0,
         {{0, 1000, 3000, 0}, {0, 3000, 5000, 0}, {2, 6000, 7000, 0}}},
        {"flag 2 only computes", -1, -5000, 1, kMoveObjectsComputeOnly, -1, -1000, 1,
         {{0, 1000, 3000, 0}, {0, 3000, 5000, 0}, {2, 6000, 7000, 0}}},
        {"trim start inwards", kMoveStateTrimStart, 500, 0, 0, -1, 500, 0,
         {{0, 1000, 3000, 0}, {0, 3500, 5000, 500}, {2, 6000, 7000, 0}}},
        {"trim start cannot pass the media start", kMoveStateTrimStart, -500, 0, 0, -1, 0, 0,
         {{0, 1000, 3000, 0}, {0, 3000, 5000, 0}, {2, 6000, 7000, 0}}},
        {"trim end", kMoveStateTrimEnd, -600, 0, 0, -1, -600, 0,
         {{0, 1000, 3000, 0}, {0, 3000, 4400, 0}, {2, 6000, 7000, 0}}},
        {"roll start moves the cut", kMoveStateRollStart, 400, 0, 0, -1, 400, 0,
         {{0, 1000, 3400, 0}, {0, 3400, 5000, 400}, {2, 6000, 7000, 0}}},
        {"roll without a neighbour is a trim", kMoveStateRollEnd, -300, 0, 0, -1, -300, 0,
         {{0, 1000, 3000, 0}, {0, 3000, 4700, 0}, {2, 6000, 7000, 0}}},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlayListEntry* a = Add(0, 1000, 3000);
        PlayListEntry* b = Add(0, 3000, 5000);
        PlayListEntry* cObj = Add(2, 6000, 7000);
        // The curve column: B's curve, read at its media positions (0..2000).
        ORFXSetValueAt(b, 12, 3500, 1000);
        ORFXSetValueAt(b, 12, 4500, -1000);
        const auto mediaValues = [&] {
            std::vector<int32_t> v;
            for (int32_t m = b->ple_StartSample; m < b->ple_EndSample; m += 100)
                v.push_back(ORFXGetValueAt(b, m + b->ple_StartZeit - b->ple_StartSample, 12));
            return v;
        };
        const std::vector<int32_t> curveBefore = mediaValues();
        const bool roll = c.word == kMoveStateRollStart || c.word == kMoveStateRollEnd;
        if (!roll) Select(a);
        Select(b);
        if (c.lockedTrack >= 0) Track(c.lockedTrack)->si_TrackFlags |= kTrackLockedFlag;
        ResetMoveState();
        if (c.word >= 0) SetMoveOptionWord(c.word, 1);
        const std::vector<std::string> before = Records();
        rebuilds_.Reset();

        int32_t delta = c.delta, trackDelta = c.trackDelta;
        ASSERT_TRUE(MoveObjects(movie_, movie_, &delta, &trackDelta, b, nullptr, c.flags));
        EXPECT_EQ(delta, c.wantDelta);
        EXPECT_EQ(trackDelta, c.wantTrackDelta);
        std::vector<Expected> got;
        for (PlayListEntry* o : {a, b, cObj}) {
            int32_t track = 0;
            while (track < kTrackCount && !OnTrack(track, o)) ++track;
            got.push_back({track, o->ple_StartZeit, o->ple_EndZeit, o->ple_StartSample});
        }
        EXPECT_EQ(got, c.after);
        // Moved, trimmed or rolled, the curve stays with the material.
        const std::vector<int32_t> curveAfter = mediaValues();
        ASSERT_LE(curveAfter.size() + b->ple_StartSample / 100, curveBefore.size());
        for (size_t i = 0; i < curveAfter.size(); ++i)
            EXPECT_EQ(curveAfter[i], curveBefore[i + b->ple_StartSample / 100]) << "media " << b->ple_StartSample + 100 * i;
        if ((c.flags & kMoveObjectsComputeOnly) != 0) {
            EXPECT_EQ(Records(), before);
        }
        EXPECT_EQ(rebuilds_.Count(), (c.flags & kMoveObjectsComputeOnly) == 0 && delta + trackDelta != 0 ? 1 : 0);
        // The words are the caller's again.
        EXPECT_EQ(GetMoveOptionWord(c.word < 0 ? 0 : c.word), c.word < 0 ? 0 : 1);

        for (int32_t n = 0; n < kTrackCount; ++n) Track(n)->si_TrackFlags &= ~kTrackLockedFlag;
        for (PlayListEntry* o : {a, b, cObj}) {
            for (int32_t n = 0; n < kTrackCount; ++n) {
                if (OnTrack(n, o)) DeleteTrackObject(Track(n), o);
            }
        }
    }
}

TEST_F(MoveObjectsTest, EqualStartsKeepTheirOrderAndSharedStartsStayShared) {
    PlayListEntry* first = Select(Add(0, 1000, 4000));
    PlayListEntry* second = Select(Add(0, 1000, 2000));
    PlayListEntry* still = Add(0, 1500, 1600);
    int32_t delta = 700, tracks = 0;
    ASSERT_TRUE(MoveObjects(movie_, movie_, &delta, &tracks, first, nullptr, 0));
    EXPECT_EQ(ListFirstAs<PlayListEntry>(&Track(0)->si_PlayListEntryList), still);
    EXPECT_EQ(ListNextAs(still), first);
    EXPECT_EQ(ListNextAs(first), second);

    // A trim of the shared start: both start together afterwards.
    SetMoveOptionWord(kMoveStateTrimStart, 1);
    delta = 300;
    ASSERT_TRUE(MoveObjects(movie_, movie_, &delta, &tracks, first, nullptr, 0));
    EXPECT_EQ(delta, 300);
    EXPECT_EQ(first->ple_StartZeit, 2000);
    EXPECT_EQ(second->ple_StartZeit, 2000);
    EXPECT_EQ(ListNextAs(first), second);
}

TEST_F(MoveObjectsTest, RegionLengthsStayInsideTheObject) {
    PlayListEntry* a = Select(Add(0, 0, 1000));
    a->ple_StartOffset = 200;
    a->ple_EndOffset = 300;
    SetMoveOptionWord(kMoveStateEndOffset, 1);
    int32_t delta = 500, tracks = 0;
    ASSERT_TRUE(MoveObjects(movie_, movie_, &delta, &tracks, a, nullptr, 0));
    EXPECT_EQ(delta, 300);  // the end region cannot be shorter than nothing
    EXPECT_EQ(a->ple_EndOffset, 0);
    ResetMoveState();
    SetMoveOptionWord(kMoveStateStartOffset, 1);
    delta = 5000;
    ASSERT_TRUE(MoveObjects(movie_, movie_, &delta, &tracks, a, nullptr, 0));
    EXPECT_EQ(delta, 800);  // up to the end region
    EXPECT_EQ(a->ple_StartOffset, 1000);
}

TEST_F(MoveObjectsTest, LockedObjectsStayUnlessTheCallerIgnoresTheLocks) {
    PlayListEntry* a = Select(Add(0, 1000, 2000));
    PlayListEntry* locked = Select(Add(1, 1000, 2000));
    locked->ple_Flags |= kObjectFlagLocked;
    int32_t delta = 100, tracks = 0;
    ASSERT_TRUE(MoveObjects(movie_, movie_, &delta, &tracks, a, nullptr, 0));
    EXPECT_EQ(a->ple_StartZeit, 1100);
    EXPECT_EQ(locked->ple_StartZeit, 1000);
    delta = 100;
    ASSERT_TRUE(MoveObjects(movie_, movie_, &delta, &tracks, a, nullptr, kMoveObjectsIgnoreLocks));
    EXPECT_EQ(locked->ple_StartZeit, 1100);
}

// Markers a ripple flagged follow the move, not before 0; the others stay.
TEST_F(MoveObjectsTest, FlaggedMarkersFollowTheMove) {
    movie_->pi_Size = 100000;
    PlayListEntry* a = Select(Add(0, 3000, 5000));
    MarkerListEntry* follows = SetCursorEntry(movie_, "Follows", MARKER_POSITION, 4000, 0);
    MarkerListEntry* stays = SetCursorEntry(movie_, "Stays", MARKER_POSITION, 4500, 0);
    ASSERT_NE(follows, nullptr);
    ASSERT_NE(stays, nullptr);
    follows->mle_Flags |= kMarkerFollowsMove;
    int32_t delta = 1000, tracks = 0;
    ASSERT_TRUE(MoveObjects(movie_, movie_, &delta, &tracks, a, nullptr, 0));
    EXPECT_EQ(follows->mle_StartSample, 5000);
    EXPECT_EQ(stays->mle_StartSample, 4500);
    a->ple_StartZeit = 7000;  // the object may go back further than the marker can
    a->ple_EndZeit = a->ple_TempEndZeit = 9000;
    delta = -6000;
    ASSERT_TRUE(MoveObjects(movie_, movie_, &delta, &tracks, a, nullptr, 0));
    EXPECT_EQ(delta, -6000);
    EXPECT_EQ(follows->mle_StartSample, 0);
}

TEST_F(MoveObjectsTest, NothingSelectedOrNoDeltaIsRefused) {
    Add(0, 0, 1000);
    int32_t delta = 100;
    EXPECT_FALSE(MoveObjects(movie_, movie_, &delta, nullptr, nullptr, nullptr, 0));
    EXPECT_FALSE(MoveObjects(nullptr, nullptr, &delta, nullptr, nullptr, nullptr, 0));
    EXPECT_FALSE(MoveObjects(movie_, movie_, nullptr, nullptr, nullptr, nullptr, 0));
}

// A whole move of a selection with visual objects lands them on frames,
// although the selection has left its tracks while it moves.
TEST_F(MoveObjectsTest, MovedVideoObjectsLandOnFrames) {
    PlayListEntry* video = Select(Add(0, 1920, 5760, SI_FLAG_VIDEO));
    PlayListEntry* audio = Select(Add(1, 1920, 5760));
    int32_t delta = 1000, tracks = 0;
    ASSERT_TRUE(MoveObjects(movie_, movie_, &delta, &tracks, video, nullptr, 0));
    EXPECT_EQ(video->ple_StartZeit, 3840);  // 2920 is nearer the next frame
    EXPECT_EQ(video->ple_EndZeit, 7680);
    EXPECT_EQ(audio->ple_StartZeit, 3840);
}

// Video objects overlap into a transition by a move and lose it, with the
// offsets it had set, when pulled apart.
TEST_F(MoveObjectsTest, OverlappingVideoObjectsGetATransitionAndLoseIt) {
    PlayListEntry* a = Add(0, 0, 3840, SI_FLAG_VIDEO);
    PlayListEntry* b = Select(Add(0, 5760, 9600, SI_FLAG_VIDEO));
    int32_t delta = -3840, tracks = 0;  // a frame (1920 samples) into a
    ASSERT_TRUE(MoveObjects(movie_, movie_, &delta, &tracks, b, nullptr, 0));
    ASSERT_EQ(b->ple_StartZeit, 1920);
    EXPECT_NE(a->ple_Flags & PLE_JOINED_NEXT, 0u);
    EXPECT_NE(b->ple_Flags & PLE_JOINED_PREV, 0u);
    EXPECT_EQ(b->ple_TempStartOffset, 1920);  // the overlap
    EXPECT_EQ(a->ple_TempEndZeit, 3840);

    ValidateTransitionFlags(movie_);
    CommitTransitionBounds(movie_);
    ValidateTransitionFlags(movie_);
    EXPECT_EQ(b->ple_StartOffset, 1920);
    delta = 3840;
    rebuilds_.Reset();
    ASSERT_TRUE(MoveObjects(movie_, movie_, &delta, &tracks, b, nullptr, 0));
    EXPECT_EQ(rebuilds_.Count(), 1);
    EXPECT_EQ(a->ple_Flags & PLE_JOINED_NEXT, 0u);
    EXPECT_EQ(b->ple_Flags & PLE_JOINED_PREV, 0u);
    EXPECT_EQ(b->ple_StartOffset, 0);
    EXPECT_EQ(a->ple_EndOffset, 0);
}

class TransitionsTest : public ripple_test::RippleFixture {};

TEST_F(TransitionsTest, AnOverlapOfOneSampleMakesOneTouchingMakesNone) {
    PlayListEntry* a = Add(0, 0, 2000);
    PlayListEntry* b = Add(0, 2000, 4000);
    UpdateProjectTransitions(movie_, false);
    EXPECT_EQ(a->ple_Flags & PLE_JOINED_NEXT, 0u);
    EXPECT_EQ(b->ple_Flags & PLE_JOINED_PREV, 0u);
    b->ple_StartZeit = 1999;
    UpdateProjectTransitions(movie_, false);
    EXPECT_NE(a->ple_Flags & PLE_JOINED_NEXT, 0u);
    EXPECT_NE(b->ple_Flags & PLE_JOINED_PREV, 0u);
    EXPECT_EQ(b->ple_TempStartOffset, 1);
}

TEST_F(TransitionsTest, VideoOverAudioMakesNone) {
    PlayListEntry* video = Add(0, 0, 2000, SI_FLAG_VIDEO);
    PlayListEntry* audio = Add(0, 1000, 3000, SI_FLAG_MIDI);
    UpdateProjectTransitions(movie_, false);
    EXPECT_EQ(video->ple_Flags & PLE_JOINED_NEXT, 0u);
    EXPECT_EQ(audio->ple_Flags & PLE_JOINED_PREV, 0u);
}

TEST_F(TransitionsTest, PulledApartOnlyTheTransitionsOffsetsReturnToZero) {
    PlayListEntry* a = Add(0, 0, 2000);
    PlayListEntry* b = Add(0, 1500, 4000);
    UpdateProjectTransitions(movie_, false);
    a->ple_EndOffset = 500;
    a->ple_Flags3 |= PLE3_END_OFFSET_OF_TRANSITION;
    b->ple_StartOffset = 500;
    b->ple_Flags3 |= PLE3_START_OFFSET_OF_TRANSITION;
    PlayListEntry* c = Add(0, 5000, 6000);
    c->ple_StartOffset = 300;  // the user's, no transition
    b->ple_StartZeit = 2500;
    UpdateProjectTransitions(movie_, false);
    EXPECT_EQ(a->ple_EndOffset, 0);
    EXPECT_EQ(b->ple_StartOffset, 0);
    EXPECT_EQ(c->ple_StartOffset, 300);
    EXPECT_NE(a->ple_Flags & PLE_NEEDS_REDRAW, 0u);
}

TEST_F(TransitionsTest, ALinkedPartFitsTheOverlapAndGoesWithIt) {
    PlayListEntry* a = Add(0, 0, 2000, SI_FLAG_VIDEO);
    PlayListEntry* linked = Add(0, 1000, 1900, SI_FLAG_3D_EFFECT);
    linked->ple_Flags2 |= PLE2_LINKED_PART;
    PlayListEntry* b = Add(0, 1000, 3000, SI_FLAG_VIDEO);
    // In list order the part lies between its two objects.
    UnlinkTrackObject(Track(0), linked);
    LinkTrackObjectAfter(Track(0), linked, a);
    UpdateProjectTransitions(movie_, false);
    EXPECT_EQ(linked->ple_StartZeit, 1000);
    EXPECT_EQ(linked->ple_EndZeit, 2000);
    EXPECT_NE(b->ple_Flags & PLE_JOINED_PREV, 0u);

    b->ple_StartZeit = 2000;
    UpdateProjectTransitions(movie_, false);
    EXPECT_EQ(Track(0)->si_PlayListEntryCount, 2);
    EXPECT_EQ(ListNextAs(a), b);
    EXPECT_EQ(b->ple_Flags & PLE_JOINED_PREV, 0u);
}

// A linked part left behind the object it starts with goes back in front of
// it, between the two objects it joins, and spans their overlap.
TEST_F(TransitionsTest, ALinkedPartBehindItsObjectGoesBackInFront) {
    PlayListEntry* a = Add(0, 0, 2000, SI_FLAG_VIDEO);
    PlayListEntry* b = Add(0, 1000, 3000, SI_FLAG_VIDEO);
    PlayListEntry* linked = Add(0, 1000, 1500, SI_FLAG_3D_EFFECT);
    linked->ple_Flags2 |= PLE2_LINKED_PART;
    UnlinkTrackObject(Track(0), linked);
    LinkTrackObjectAfter(Track(0), linked, b);
    ReorderLinkedParts(movie_);
    EXPECT_EQ(ListNextAs(a), linked);
    EXPECT_EQ(ListNextAs(linked), b);
    EXPECT_EQ(linked->ple_StartZeit, 1000);
    EXPECT_EQ(linked->ple_EndZeit, 2000);
}

// A group that shares its fades: the member at the transition's edge takes
// the object's working region length with the transition and loses it with
// it; a group that does not share them keeps the member's own lengths.
TEST_F(TransitionsTest, AGroupSharingItsFadesFollowsTheTransition) {
    struct Case {
        const char* what;
        bool shared;
        int32_t joined, apart;  // the member's end region length
    };
    for (const Case& c : {Case{"shared", true, 500, 0}, Case{"own", false, 300, 300}}) {
        SCOPED_TRACE(c.what);
        for (int32_t t = 0; t < 2; ++t)
            while (auto* o = ListFirstAs<PlayListEntry>(&Track(t)->si_PlayListEntryList)) DeleteTrackObject(Track(t), o);
        PlayListEntry* a = Add(0, 0, 2000, SI_FLAG_VIDEO, 7);
        if (c.shared) a->ple_Flags2 |= PLE2_FADES_WITH_GROUP;
        PlayListEntry* b = Add(0, 1500, 4000, SI_FLAG_VIDEO);
        PlayListEntry* member = Add(1, 0, 2000, SI_FLAG_RAM, 7);
        member->ple_EndOffset = 300;
        PlayListEntry* elsewhere = Add(1, 2500, 3000, SI_FLAG_RAM, 7);  // shares no edge with a
        UpdateProjectTransitions(movie_, false);
        EXPECT_EQ(member->ple_EndOffset, c.joined);
        EXPECT_EQ(member->ple_StartOffset, 0);
        EXPECT_EQ(elsewhere->ple_EndOffset, 0);
        if (c.shared) {
            EXPECT_EQ(member->ple_TempEndOffset, c.joined);  // its track's bounds followed
        }
        b->ple_StartZeit = 2500;
        UpdateProjectTransitions(movie_, false);
        EXPECT_EQ(member->ple_EndOffset, c.apart);
    }
}

TEST_F(TransitionsTest, StaleEdgeFlagsAtTheTrackEndsGo) {
    PlayListEntry* a = Add(0, 0, 2000);
    a->ple_Flags |= PLE_JOINED_PREV | PLE_JOINED_NEXT;
    UpdateProjectTransitions(movie_, false);
    EXPECT_EQ(a->ple_Flags & (PLE_JOINED_PREV | PLE_JOINED_NEXT), 0u);
}

}  // namespace
