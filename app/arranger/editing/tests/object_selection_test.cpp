// The selection and flag words of an arrangement's objects: one table of the
// track walk's operations (strict overlap, the colour marks, groups, a split
// the walk does not revisit), the deselection's answer over several tracks, and the document's commands
// on a real movie with the arranger's answers installed: select all and the
// toggle, lock and unlock, the two colours, each skipping locked tracks and
// each recording one undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/arranger/drawing/track_header.h"
#include "app/arranger/editing/object_selection.h"
#include "app/arranger/editing/tests/editing_test_support.h"
#include "gui/controls/colour_dialog_ui.h"
#include "model/arrangement/project_info.h"
#include "model/undo/undo_history.h"

namespace object_selection_test {
namespace {

// Tests place objects in the span units of the arrangement and read the flag words directly. The
// calls in Row's braces run from left to right, so index 0, 1 and 2 of the result are the objects
// in track order.
class ObjectSelection : public editing_test::EditingFixture {
protected:
    // Three objects side by side on track 0: [0, 100), [100, 200), [200, 300).
    std::vector<PlayListEntry*> Row() { return {Add(0, 0, 100), Add(0, 100, 200), Add(0, 200, 300)}; }
    // One digit for each object in the given order: with only the middle one of a row selected the
    // answer is 010.
    static std::string Selection(const std::vector<PlayListEntry*>& objects) {
        std::string s;
        for (const PlayListEntry* o : objects) s += (o->ple_Flags & kObjectSelected) != 0 ? '1' : '0';
        return s;
    }
    // Sets the flag and nothing else, so an object selected beforehand stays selected on the
    // locked track. Several tests rely on this to see what a command does with such an object.
    void Lock(int32_t track) { Track(track)->si_TrackFlags |= kTrackFlagLocked; }
};

TEST_F(ObjectSelection, TrackWalkOperations) {
    struct Case {
        const char* what;
        const char* selectedBefore;
        int op;
        // The meaning depends on the operation: start and end of the span for the span operations,
        // the group number in a for kOpSelectGroup, and unused zeros in the other rows.
        int32_t a, b;
        const char* selectedAfter;
        // True only where a deselection found a selected object; the other operations answer false
        // even when they change something, so changed is the value to count by.
        bool result;
        int32_t changed;
    };
    // Worked through for the first two rows: the first object ends at 100, which is not beyond a
    // span start of 100 but is beyond 99; the third starts at 200, which is not before a span end
    // of 200 but is before 201.
    const Case cases[] = {
        // Strict overlap: the neighbours touching the span's ends are left alone.
        {"select in span", "000", kOpSelectInSpan, 100, 200, "010", false, 1},
        {"select across", "000", kOpSelectInSpan, 99, 201, "111", false, 3},
        {"deselect in span", "111", kOpDeselectInSpan, 100, 200, "101", true, 1},
        {"deselect nothing selected", "010", kOpDeselectInSpan, 200, 300, "010", false, 0},
        {"toggle", "101", kOpToggleSelection, 0, 0, "010", false, 3},
        {"restore group", "110", kOpRestoreGroup, 0, 0, "000", false, 2},
        {"select group 7", "000", kOpSelectGroup, 7, 0, "100", false, 1},
        {"unknown operation", "111", 16, 0, 0, "111", false, 0},
    };
    const std::vector<PlayListEntry*> row = Row();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (size_t i = 0; i < row.size(); ++i) {
            // All cases share one row, so the flag word is overwritten whole; marks left by the
            // previous operation would otherwise satisfy the checks below.
            row[i]->ple_Flags = c.selectedBefore[i] == '1' ? kObjectSelected : 0;
            row[i]->ple_GroupNumber = row[i]->ple_SavedGroupNumber = 0;
        }
        row[0]->ple_GroupNumber = 7;
        // Added to the selection bit just set, so that kOpSelectGroup can be seen taking the mark
        // away again.
        row[0]->ple_Flags |= kObjectGroupMemberMark;
        int32_t changed = 0;
        EXPECT_EQ(ApplyToTrackObjects(movie_, Track(0), c.a, c.b, c.op, nullptr, &changed), c.result);
        EXPECT_EQ(Selection(row), c.selectedAfter);
        EXPECT_EQ(changed, c.changed);
        // The row that finds nothing to deselect is left out by its result. In the remaining one
        // the span 100 to 200 covers row[1], which must ask to be redrawn.
        if (c.op == kOpDeselectInSpan && c.result) {
            EXPECT_NE(row[1]->ple_Flags & kObjectSelectionRedraw, 0u);
        }
        if (c.op == kOpSelectGroup) {
            EXPECT_EQ(row[0]->ple_Flags & kObjectGroupMemberMark, 0u);
        }
        if (c.op == kOpRestoreGroup) {
            EXPECT_EQ(row[1]->ple_GroupNumber, 0);  // it had no saved group
        }
    }
    EXPECT_FALSE(ApplyToTrackObjects(movie_, Track(5), 0, 100, kOpDeselectInSpan));  // no objects
}

TEST_F(ObjectSelection, ColoursMarkEveryObjectButChangeOnlyTheSelected) {
    const std::vector<PlayListEntry*> row = Row();
    for (int op : {kOpSetColour, kOpSetContentColour}) {
        SCOPED_TRACE(op);
        for (PlayListEntry* o : row) {
            o->ple_Flags = 0;
            // Both colours start equal, so a write to the wrong one of the two fields shows up as
            // well.
            o->ple_BackColor = o->ple_ForeColor = 0x111111;
        }
        Select(row[1]);
        int32_t changed = 0;
        ApplyToTrackObjects(movie_, Track(0), 0x00AA55, 0x00AA55, op, nullptr, &changed);
        EXPECT_EQ(changed, 1);
        for (size_t i = 0; i < row.size(); ++i) {
            // The marks are expected on all three objects although changed counts one: the count
            // follows the colour, not the marks.
            EXPECT_EQ(row[i]->ple_Flags & (kObjectChanged | kObjectColourChanged), kObjectChanged | kObjectColourChanged);
            // The two operations mirror each other: kOpSetColour writes ple_BackColor and
            // kOpSetContentColour writes ple_ForeColor, each leaving the other field alone.
            const uint32_t colour = op == kOpSetColour ? row[i]->ple_BackColor : row[i]->ple_ForeColor;
            const uint32_t other = op == kOpSetColour ? row[i]->ple_ForeColor : row[i]->ple_BackColor;
            EXPECT_EQ(colour, i == 1 ? 0x00AA55u : 0x111111u) << i;
            EXPECT_EQ(other, 0x111111u) << i;
        }
    }
}

TEST_F(ObjectSelection, SplitIsNotRevisitedAndNamesAreCut) {
    PlayListEntry* o = Select(Add(0, 0, 1000));
    int32_t changed = 0;
    ApplyToTrackObjects(movie_, Track(0), 400, 400, kOpSplitSelectedAt, nullptr, &changed);
    EXPECT_EQ(changed, 1);  // the second part, which takes the selection, lies behind the walk
    ASSERT_EQ(Track(0)->si_PlayListEntryCount, 2);
    // The existing record becomes the left part [0, 400) and the new one behind it in the list
    // holds the rest, so pointers to the object stay usable after a split.
    EXPECT_EQ(o->ple_EndZeit, 400);
    PlayListEntry* right = ListNextAs(o);
    ASSERT_NE(right, nullptr);
    EXPECT_NE(right->ple_Flags & kObjectSelected, 0u);

    // Single-byte characters fill the field up to its terminator, so here the cut falls at the
    // last possible byte.
    const std::string longName(60, 'n');
    ApplyToTrackObjects(movie_, Track(0), 0, 0, kOpSetName, longName.c_str());
    EXPECT_EQ(std::string(right->ple_Name), std::string(sizeof right->ple_Name - 1, 'n'));
    std::string accents;
    for (int i = 0; i < 20; ++i) accents += "\xC3\xA9";  // twenty times e acute, 40 bytes
    // The field has room for 31 bytes, but byte 31 would be the first half of the sixteenth
    // character, so the cut goes back to 30.
    ApplyToTrackObjects(movie_, Track(0), 0, 0, kOpSetName, accents.c_str());
    EXPECT_EQ(std::string(right->ple_Name), accents.substr(0, 30));  // 15 whole characters, not 31 bytes
    // Naming reaches only selected objects, and the selection went to the right part.
    EXPECT_NE(std::string(o->ple_Name), std::string(right->ple_Name));
}

TEST_F(ObjectSelection, DeselectingAnswersForTheLastTrack) {
    Select(Add(0, 0, 100));
    Add(1, 0, 100);
    // The object on track 0 is deselected all the same; a false answer therefore does not mean
    // that nothing changed.
    EXPECT_FALSE(DeselectObjectsInRange(movie_, 0, 0x7FFFFFFF));  // only an earlier track had one
    Select(Add(0, 200, 300));
    Select(Add(kTrackCount - 1, 0, 100));
    Lock(kTrackCount - 1);
    EXPECT_TRUE(DeselectObjectsInRange(movie_, 0, 0x7FFFFFFF));  // the last track, locked, had one
    // The answer above speaks for one track only, so a search over the whole movie confirms that
    // the selection on track 0 went too.
    EXPECT_EQ(FindFirstSelectedObject(movie_, nullptr), nullptr);
}

TEST_F(ObjectSelection, SelectAllSkipsLockedTracksAfterDeselectingThem) {
    PlayListEntry* free1 = Add(0, 0, 100);
    PlayListEntry* free2 = Add(1, 500, 900);
    // Selected before its track is locked, so the command has a selection to remove there.
    PlayListEntry* locked = Select(Add(2, 0, 100));
    Lock(2);
    const int32_t steps = movie_->pi_UndoCount;
    EXPECT_TRUE(Command(33058, movie_));
    EXPECT_NE(free1->ple_Flags & kObjectSelected, 0u);
    EXPECT_NE(free2->ple_Flags & kObjectSelected, 0u);
    EXPECT_EQ(locked->ple_Flags & kObjectSelected, 0u);
    // Deselecting everything and selecting anew are recorded together as a single step.
    EXPECT_EQ(movie_->pi_UndoCount, steps + 1);

    // The toggle passes the locked track by as well.
    Command(33059, movie_);
    EXPECT_EQ(free1->ple_Flags & kObjectSelected, 0u);
    // It was unselected before the toggle, so it would be selected now if the locked track had
    // been walked.
    EXPECT_EQ(locked->ple_Flags & kObjectSelected, 0u);
    EXPECT_EQ(movie_->pi_UndoCount, steps + 2);
}

TEST_F(ObjectSelection, LockAndUnlockTheSelectedObjects) {
    PlayListEntry* chosen = Select(Add(0, 0, 100));
    PlayListEntry* other = Add(0, 200, 300);
    PlayListEntry* onLocked = Select(Add(1, 0, 100));
    Lock(1);
    const int32_t changes = movie_->pi_ChangeCount, steps = movie_->pi_UndoCount;
    // Three objects tell the conditions apart: one selected, one not selected, and one selected
    // but on a locked track.
    Command(32986, movie_);
    EXPECT_NE(chosen->ple_Flags & kObjectLocked, 0u);
    EXPECT_EQ(other->ple_Flags & kObjectLocked, 0u);
    EXPECT_EQ(onLocked->ple_Flags & kObjectLocked, 0u);
    EXPECT_GT(movie_->pi_ChangeCount, changes);
    EXPECT_EQ(movie_->pi_UndoCount, steps + 1);

    // Read again because locking has already raised the count.
    const int32_t changesAfterLock = movie_->pi_ChangeCount;
    Command(32987, movie_);
    EXPECT_EQ(chosen->ple_Flags & kObjectLocked, 0u);
    EXPECT_EQ(movie_->pi_ChangeCount, changesAfterLock);  // unlocking does not mark the project changed
    EXPECT_EQ(movie_->pi_UndoCount, steps + 2);

    Command(32987, movie_);  // nothing left to unlock: no empty undo step
    EXPECT_EQ(movie_->pi_UndoCount, steps + 2);
}

TEST_F(ObjectSelection, ColourCommandsColourTheSelectedObjectsOfUnlockedTracks) {
    PlayListEntry* chosen = Select(Add(0, 0, 100));
    PlayListEntry* onLocked = Select(Add(1, 0, 100));
    Lock(1);
    CHeadlessColourDialogUi& chooser = GetHeadlessColourDialogUi();
    // The chooser is reached through a global accessor, so answers left in it could be taken by a
    // later command; it is emptied before and after use.
    chooser.Clear();
    const int32_t steps = movie_->pi_UndoCount;
    chooser.Script(0x123456);
    Command(33051, movie_);
    // Each scripted answer serves the command that follows it: 33051 sets the back colour, 33055
    // the fore colour.
    chooser.Script(0x00FF00);
    Command(33055, movie_);
    chooser.Script(-1);  // cancelled: nothing happens
    Command(33051, movie_);
    chooser.Clear();
    EXPECT_EQ(chosen->ple_BackColor, 0x123456u);
    EXPECT_EQ(chosen->ple_ForeColor, 0x00FF00u);
    EXPECT_NE(onLocked->ple_BackColor, 0x123456u);
    // A locked track is skipped as a whole, so its object lacks even the mark that unselected
    // objects on unlocked tracks receive.
    EXPECT_EQ(onLocked->ple_Flags & kObjectColourChanged, 0u);
    // Two steps for three commands: the cancelled one records none.
    EXPECT_EQ(movie_->pi_UndoCount, steps + 2);
}

TEST_F(ObjectSelection, BulkFlagWordsAndQueries) {
    PlayListEntry* a = Add(0, 0, 100);
    PlayListEntry* b = Select(Add(1, 50, 400));
    PlayListEntry* c = Select(Add(1, 500, 600));
    a->ple_Flags3 = 0x80000;
    b->ple_Flags4 = 0x10;

    SetObjectFlagsWhere(movie_, kObjectSelected, 0x400);  // only the selected ones
    EXPECT_EQ(a->ple_Flags & 0x400, 0u);
    EXPECT_NE(b->ple_Flags & 0x400, 0u);
    ClearObjectFlags(movie_, 0x400);
    EXPECT_EQ(b->ple_Flags & 0x400, 0u);
    SetObjectFlags(movie_, 0x10);
    // The combined test holds only if both objects have the bit; a is unselected and c selected,
    // so the selection plays no part here.
    EXPECT_NE(a->ple_Flags & c->ple_Flags & 0x10, 0u);

    // Removes earlier change marks, so that one found below comes from the call that follows.
    ClearObjectFlags(movie_, kObjectChanged);
    ClearObjectStateFlags(movie_, 0x80000, true);  // only an object that had it is marked
    EXPECT_EQ(a->ple_Flags3, 0u);
    EXPECT_NE(a->ple_Flags & kObjectChanged, 0u);
    EXPECT_EQ(c->ple_Flags & kObjectChanged, 0u);
    // With false as the last argument the bit is cleared without marking the object as changed.
    ClearObjectViewFlags(movie_, 0x10, false);
    EXPECT_EQ(b->ple_Flags4, 0u);
    EXPECT_EQ(b->ple_Flags & kObjectChanged, 0u);

    ProjektInfo* second = CreateMovie("Second");
    ASSERT_NE(second, nullptr);
    SetProjectStateFlags(0x100000);
    // Joining the words with AND demands the bit in both movies; the OR after clearing demands
    // that neither still has it.
    EXPECT_NE(movie_->pi_State & second->pi_State & 0x100000, 0u);
    ClearProjectStateFlags(0x100000);
    EXPECT_EQ((movie_->pi_State | second->pi_State) & 0x100000, 0u);
    EXPECT_EQ(Media(SI_FLAG_RAM)->pi_State & 0x100000, 0u);  // wave projects are not arrangements

    // Started at the opposite extremes, so the first selected object sets both ends and later ones
    // can only widen them.
    int32_t from = INT32_MAX, to = INT32_MIN;
    EXPECT_EQ(GetSelectedExtentOfTrack(Track(1), &from, &to), 2);
    EXPECT_EQ(from, 50);
    EXPECT_EQ(to, 600);
    // The longest single object counts, 400 - 50 = 350, and not the extent of 550 from 50 to 600.
    EXPECT_EQ(GetLongestSelectedLength(movie_), 350);
    SampleInfo* track = nullptr;
    // Position 60 lies in a, [0, 100), and in b, [50, 400). Track order decides for a; with the
    // last argument true the answer is b, the selected one.
    EXPECT_EQ(FindObjectSpanningPosition(movie_, 60, &track), a);
    EXPECT_EQ(track, Track(0));
    EXPECT_EQ(FindObjectSpanningPosition(movie_, 60, nullptr, true), b);
    // 450 falls into the gap between b, ending at 400, and c, starting at 500.
    EXPECT_EQ(FindObjectSpanningPosition(movie_, 450, nullptr), nullptr);
    EXPECT_EQ(FindObjectWithSourceKind(movie_, Media(SI_FLAG_RAM)->pi_CreateFlags), a);
    EXPECT_EQ(FindObjectWithSourceKind(movie_, 0xDEAD0000u), nullptr);
}

}  // namespace
}  // namespace object_selection_test
