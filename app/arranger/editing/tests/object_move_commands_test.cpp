// The commands that nudge, trim and roll the selected objects by frames: one
// undo step each, undone by the document's Undo command.

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "app/arranger/editing/object_move_commands.h"
#include "app/arranger/editing/tests/editing_test_support.h"
#include "model/arrangement/project_lookup.h"
#include "model/editing/tests/transition_count_test_support.h"
#include "model/markers/cursor_entries.h"
#include "model/undo/undo_history.h"

namespace {

constexpr UINT kUndoCommand = 33070;
constexpr uint32_t kTrackLocked = 0x40;

// Positions in these tests are multiples of frame_, and edits are judged by comparing whole copies
// of the arrangement rather than single objects.
class ObjectMoveCommands : public editing_test::EditingFixture {
protected:
    void SetUp() override {
        EditingFixture::SetUp();
        // The step length is cut to a whole number, so multiples of it stay exact in the integer
        // positions.
        frame_ = static_cast<int32_t>(GetStepLength(movie_, 2));
    }
    void TearDown() override {
        EditingFixture::TearDown();
    }

    // Track, start, end and start sample of every object, track by track.
    using State = std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>>;
    // Copies values instead of keeping pointers, because Undo replaces the object records; a copy
    // taken before an edit can still be compared afterwards. Selection and flags are not part of
    // the copy.
    State Arrangement() {
        State s;
        for (int32_t n = 0; n < kTrackCount; ++n) {
            for (auto* o = ListFirstAs<PlayListEntry>(&Track(n)->si_PlayListEntryList); o != nullptr;
                 o = ListNextAs(o))
                s.emplace_back(n, o->ple_StartZeit, o->ple_EndZeit, o->ple_StartSample);
        }
        return s;
    }

    move_test::TransitionRebuilds rebuilds_;
    int32_t frame_ = 0;
};

TEST_F(ObjectMoveCommands, EachEditIsOneUndoStepAndUndoRestoresTheArrangement) {
    // With a step of zero every object below would be empty and no edit could show a change.
    ASSERT_GT(frame_, 0);
    Select(Add(0, 10 * frame_, 20 * frame_));
    Select(Add(1, 10 * frame_, 14 * frame_));
    // Left unselected and starting at frame 14, where the selected object on track 1 ends: this
    // gives the roll case a cut with an object on both sides.
    Add(1, 14 * frame_, 30 * frame_);
    // Undo needs a recorded state to return to, so the starting arrangement is recorded before the
    // first edit.
    ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);

    struct Case {
        const char* name;
        ObjectEdit edit;
        int32_t frames, tracks;
    } const cases[] = {
        {"nudge later", ObjectEdit::Move, 1, 0},
        {"nudge earlier and down", ObjectEdit::Move, -2, 1},
        {"trim start", ObjectEdit::TrimStart, 3, 0},
        {"trim end", ObjectEdit::TrimEnd, -1, 0},
        {"roll the cut", ObjectEdit::RollEnd, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const State before = Arrangement();
        // Read after the snapshot that ends the previous round, so the difference below counts the
        // steps of this edit alone.
        const int32_t steps = movie_->pi_UndoCount;
        const int32_t changes = movie_->pi_ChangeCount;
        rebuilds_.Reset();
        ASSERT_TRUE(EditSelectedObjects(movie_, c.edit, c.frames, c.tracks));
        EXPECT_NE(Arrangement(), before);
        EXPECT_EQ(movie_->pi_UndoCount, steps + 1);
        EXPECT_GT(movie_->pi_ChangeCount, changes);
        // Two objects on two tracks are edited, yet the transitions are rebuilt once for the whole
        // edit.
        EXPECT_EQ(rebuilds_.Count(), 1);
        EXPECT_TRUE(Command(kUndoCommand, movie_));
        EXPECT_EQ(Arrangement(), before);
        // The restored objects are new records: select them again for the next edit.
        for (int32_t n = 0; n < 2; ++n) {
            // The selected objects were the first on tracks 0 and 1, and the arrangement has just
            // been shown equal to the one before, so the first entries are their successors.
            auto* first = ListFirstAs<PlayListEntry>(&Track(n)->si_PlayListEntryList);
            if (first != nullptr) Select(first);
        }
        ASSERT_NE(CreateUndoSnapshot(movie_), nullptr);
    }
}

TEST_F(ObjectMoveCommands, AMoveThatCannotHappenTakesNoUndoStep) {
    Select(Add(0, 0, 4 * frame_));
    PlayListEntry* onLocked = Select(Add(2, frame_, 4 * frame_));
    const int32_t steps = movie_->pi_UndoCount;
    const State before = Arrangement();
    // The object on track 2 could move from frame 1 to 0 by itself, but a move is all or nothing:
    // one object that cannot go holds back the others.
    EXPECT_FALSE(EditSelectedObjects(movie_, ObjectEdit::Move, -1, 0));  // the first one is at 0
    // Locked only now, so that the refusal above is owed to the position alone.
    Track(2)->si_TrackFlags |= kTrackLocked;
    EXPECT_FALSE(EditSelectedObjects(movie_, ObjectEdit::Move, 1, 0));  // one lies on a locked track
    EXPECT_EQ(Arrangement(), before);
    EXPECT_EQ(movie_->pi_UndoCount, steps);
    EXPECT_EQ(onLocked->ple_StartZeit, frame_);
    EXPECT_FALSE(EditSelectedObjects(nullptr, ObjectEdit::Move, 1, 0));
}

TEST_F(ObjectMoveCommands, ALoopOfEditsCanTakeOneSnapshotAtTheEnd) {
    Select(Add(0, 0, 4 * frame_));
    const int32_t steps = movie_->pi_UndoCount;
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(EditSelectedObjects(movie_, ObjectEdit::Move, 1, 0, kObjectEditNoRedraw | kObjectEditNoSnapshot));
    // Without a snapshot per call the five edits leave the history as it was, and the caller
    // decides when to record them.
    EXPECT_EQ(movie_->pi_UndoCount, steps);
    EXPECT_EQ(ListFirstAs<PlayListEntry>(&Track(0)->si_PlayListEntryList)->ple_StartZeit, 5 * frame_);
}

}  // namespace
