// Deleting objects and scenes, grouping and ungrouping, on a real movie with
// the arranger's answers installed: the track walk's removals (a linked part
// goes with its object and is never visited afterwards) and in-place
// duplicates, the document's Delete, Group, Ungroup and Duplicate commands
// each undone by one Undo, the deletion of everything before the project's
// end, groups nested and dissolved, and the removal of the scene under the
// play cursor, whose end is exclusive (in a storyboard the storyboard's own
// removal is asked, and until it is installed nothing changes), and the
// deletion of a scene's start or end at the play cursor.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/arranger/drawing/track_header.h"
#include "app/arranger/editing/object_deletion.h"
#include "app/arranger/editing/object_selection.h"
#include "app/arranger/editing/tests/editing_test_support.h"
#include "model/arrangement/group_numbers.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_removal.h"
#include "model/editing/virtual_clip_services.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/undo/undo_history.h"

namespace object_deletion_test {
namespace {

constexpr UINT kDeleteCommand = 33120;
constexpr UINT kGroupCommand = 32983;
constexpr UINT kUngroupCommand = 32984;
constexpr UINT kDuplicateInPlaceCommand = 33057;
constexpr UINT kRemoveSceneCommand = 35210;
constexpr UINT kDeleteSceneStartCommand = 33483;
constexpr UINT kDeleteSceneEndCommand = 33484;

// What a user sees of an object: its track, place and groups.
using Record = std::tuple<int, int32_t, int32_t, int32_t, int32_t>;

class ObjectDeletion : public editing_test::EditingFixture {
protected:
    std::vector<Record> Records() {
        std::vector<Record> all;
        int n = 0;
        for (auto* si = ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList); si != nullptr; si = ListNextAs(si), ++n)
            for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
                all.emplace_back(n, o->ple_StartZeit, o->ple_EndZeit, o->ple_GroupNumber, o->ple_SavedGroupNumber);
        return all;
    }
    std::vector<int32_t> Starts(int32_t track) {
        std::vector<int32_t> starts;
        for (auto* o = ListFirstAs<PlayListEntry>(&Track(track)->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            starts.push_back(o->ple_StartZeit);
        return starts;
    }
    PlayListEntry* LinkedPart(int32_t track, int32_t start, int32_t end) {
        PlayListEntry* part = Add(track, start, end);
        part->ple_Flags2 |= PLE2_LINKED_PART;
        return part;
    }
};

TEST_F(ObjectDeletion, TrackWalkRemovesWithLinkedPartsAndDuplicatesInPlace) {
    struct Case {
        const char* what;
        int op;
        const char* selected;  // of the objects at 0, 100, 200 (the one at 100 has a linked part at 150)
        std::vector<int32_t> startsAfter;
        int32_t changed;
    };
    const Case cases[] = {
        {"remove selected", kOpRemoveSelected, "010", {0, 200}, 1},
        {"remove unselected", kOpRemoveUnselected, "010", {100, 150}, 2},
        {"remove all", kOpRemoveSelected, "111", {}, 3},
        {"duplicate selected", kOpDuplicateInPlace, "101", {0, 0, 100, 150, 200, 200}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        while (auto* o = ListFirstAs<PlayListEntry>(&Track(0)->si_PlayListEntryList)) DeleteTrackObject(Track(0), o);
        std::vector<PlayListEntry*> row = {Add(0, 0, 100), Add(0, 100, 150)};
        PlayListEntry* part = LinkedPart(0, 150, 200);
        row.push_back(Add(0, 200, 300));
        for (size_t i = 0; i < row.size(); ++i)
            if (c.selected[i] == '1') Select(row[i]);
        // The part is selected with its object, as a click selects both; a
        // removal of the object takes it along, a duplicate copies it as an object of its own.
        if (c.selected[1] == '1' && c.op != kOpDuplicateInPlace) Select(part);
        int32_t changed = 0;
        // Were the freed linked part visited, the sanitizer would stop here.
        ApplyToTrackObjects(movie_, Track(0), 0, 0, c.op, nullptr, &changed);
        EXPECT_EQ(Starts(0), c.startsAfter);
        EXPECT_EQ(Track(0)->si_PlayListEntryCount, static_cast<int32_t>(c.startsAfter.size()));
        EXPECT_EQ(changed, c.changed);
    }
    // A duplicate: selected for redraw, flagged for new groups, its own chapter id; the source deselected.
    auto* source = ListFirstAs<PlayListEntry>(&Track(0)->si_PlayListEntryList);
    PlayListEntry* copy = ListNextAs(source);
    EXPECT_EQ(source->ple_Flags & kObjectSelected, 0u);
    EXPECT_NE(copy->ple_Flags & 0x10u, 0u);
    EXPECT_NE(copy->ple_ChapterId, source->ple_ChapterId);
}

TEST_F(ObjectDeletion, DeletingTheLastObjectInvalidatesTheTrackInEveryView) {
    Select(Add(2, 0, 100));
    for (SampleViewRecord& r : Track(2)->si_ViewRecords) r.svr_Rect.RedrawBits = 0;
    Track(2)->si_ChangeCount[0] = Track(2)->si_ChangeCount[1] = 0;
    ASSERT_TRUE(DeleteSelectedObjects(movie_, kDeleteSelectedNoRedraw));
    EXPECT_EQ(Track(2)->si_PlayListEntryCount, 0);
    EXPECT_TRUE(ListIsEmpty(&Track(2)->si_PlayListEntryList));
    for (const SampleViewRecord& r : Track(2)->si_ViewRecords) EXPECT_NE(r.svr_Rect.RedrawBits & kViewRectMustRedraw, 0);
    EXPECT_EQ(Track(2)->si_ChangeCount[0], 1);
}

TEST_F(ObjectDeletion, DeleteSkipsLockedTracksAndLeavesTheUnselected) {
    Select(Add(0, 0, 100));
    PlayListEntry* kept = Add(0, 200, 300);
    PlayListEntry* onLocked = Select(Add(1, 0, 100));
    Track(1)->si_TrackFlags |= kTrackFlagLocked;
    const int32_t steps = movie_->pi_UndoCount;
    Command(kDeleteCommand, movie_);
    EXPECT_EQ(Starts(0), std::vector<int32_t>{200});
    EXPECT_EQ(ListFirstAs<PlayListEntry>(&Track(0)->si_PlayListEntryList), kept);
    EXPECT_EQ(ListFirstAs<PlayListEntry>(&Track(1)->si_PlayListEntryList), onLocked);
    EXPECT_EQ(movie_->pi_UndoCount, steps + 1);
}

TEST_F(ObjectDeletion, DeletingTheUnselectedAndEverythingBeforeTheEnd) {
    PlayListEntry* chosen = Select(Add(0, 0, 100));
    Add(0, 200, 300);
    Add(1, 0, 100);
    Command(33031, movie_);  // delete the unselected objects
    EXPECT_EQ(Track(0)->si_PlayListEntryCount, 1);
    EXPECT_EQ(ListFirstAs<PlayListEntry>(&Track(0)->si_PlayListEntryList), chosen);
    EXPECT_EQ(Track(1)->si_PlayListEntryCount, 0);

    // Everything starting before the project's end goes from the unlocked tracks, the gap closed.
    movie_->pi_Size = 1000;
    Add(0, 500, 1200);  // split at the end: its tail stays, moved to 0
    PlayListEntry* onLocked = Add(2, 0, 100);
    Track(2)->si_TrackFlags |= kTrackFlagLocked;
    ASSERT_TRUE(DeleteAllObjectsOfUnlockedTracks(movie_, false));
    EXPECT_EQ(Starts(0), std::vector<int32_t>{0});
    EXPECT_EQ(ListFirstAs<PlayListEntry>(&Track(0)->si_PlayListEntryList)->ple_EndZeit, 200);
    EXPECT_EQ(ListFirstAs<PlayListEntry>(&Track(2)->si_PlayListEntryList), onLocked);
}

TEST_F(ObjectDeletion, TheStoryboardsRemovalIsAskedAndUntilItIsThereNothingChanges) {
    Select(Add(0, 0, 100, SI_FLAG_VIDEO));
    movie_->pi_DrawMode = kStoryboardMode;
    const int32_t steps = movie_->pi_UndoCount;
    Command(kRemoveSceneCommand, movie_);
    EXPECT_EQ(Track(0)->si_PlayListEntryCount, 1);
    EXPECT_EQ(movie_->pi_UndoCount, steps);

    static ProjektInfo* asked = nullptr;
    SetStoryboardRemoval([](ProjektInfo* pi) {
        asked = pi;
        return true;
    });
    Command(kRemoveSceneCommand, movie_);
    SetStoryboardRemoval(nullptr);
    EXPECT_EQ(asked, movie_);
    EXPECT_EQ(movie_->pi_UndoCount, steps + 1);
    movie_->pi_DrawMode = 0;
}

TEST_F(ObjectDeletion, EachObjectCommandIsUndoneByOneUndo) {
    struct Case {
        const char* what;
        UINT id;
    };
    for (const Case& c : {Case{"delete", kDeleteCommand}, Case{"group", kGroupCommand},
                          Case{"ungroup", kUngroupCommand}, Case{"duplicate", kDuplicateInPlaceCommand}}) {
        SCOPED_TRACE(c.what);
        for (int32_t t = 0; t < 2; ++t)
            while (auto* o = ListFirstAs<PlayListEntry>(&Track(t)->si_PlayListEntryList)) DeleteTrackObject(Track(t), o);
        PlayListEntry* a = Select(Add(0, 0, 100, SI_FLAG_RAM, 4));
        a->ple_SavedGroupNumber = 2;
        Select(Add(1, 50, 150));
        Add(0, 300, 400);
        CreateUndoSnapshot(movie_);
        const std::vector<Record> before = Records();
        const int32_t steps = movie_->pi_UndoCount;
        Command(c.id, movie_);
        EXPECT_EQ(movie_->pi_UndoCount, steps + 1);
        EXPECT_NE(Records(), before);
        const int32_t position = movie_->pi_UndoPos;
        UndoProjekt(movie_);
        ASSERT_EQ(movie_->pi_UndoPos, position + 1);
        EXPECT_EQ(Records(), before);
    }
}

TEST_F(ObjectDeletion, GroupingAGroupedObjectTakesItsGroupAndUngroupingRestoresIt) {
    PlayListEntry* a = Select(Add(0, 0, 100, SI_FLAG_RAM, 5));
    PlayListEntry* b = Add(1, 0, 100, SI_FLAG_RAM, 5);  // a's group, not selected
    PlayListEntry* c = Select(Add(2, 0, 100));
    PlayListEntry* members[] = {a, c};
    const int32_t n = GroupObjects(2, members);
    EXPECT_EQ(n, 1);
    for (PlayListEntry* o : {a, b, c}) EXPECT_EQ(o->ple_GroupNumber, n);
    EXPECT_EQ(a->ple_SavedGroupNumber, 5);
    EXPECT_EQ(b->ple_SavedGroupNumber, 5);
    EXPECT_EQ(c->ple_SavedGroupNumber, 0);

    // Ungroup acts on the selected objects: b keeps the new group.
    ASSERT_TRUE(DissolveGroups(movie_, 0));
    EXPECT_EQ(a->ple_GroupNumber, 5);
    EXPECT_EQ(c->ple_GroupNumber, 0);
    EXPECT_EQ(b->ple_GroupNumber, n);
    EXPECT_EQ(a->ple_Flags & kObjectSelected, 0u);

    // Build group through the command: a fresh number above those in use.
    Select(a);
    Select(c);
    Command(kGroupCommand, movie_);
    EXPECT_EQ(a->ple_GroupNumber, c->ple_GroupNumber);
    EXPECT_NE(a->ple_GroupNumber, 5);
    EXPECT_NE(a->ple_GroupNumber, n);
    EXPECT_EQ(a->ple_SavedGroupNumber, 5);
}

TEST_F(ObjectDeletion, ClearingAGroupedSelectionMarksEveryMember) {
    PlayListEntry* a = Select(Add(0, 0, 100, SI_FLAG_RAM, 9));
    PlayListEntry* b = Select(Add(1, 0, 100, SI_FLAG_RAM, 9));
    PlayListEntry* alone = Select(Add(2, 0, 100));
    for (PlayListEntry* o : {a, b, alone}) o->ple_Flags &= ~(kObjectChanged | kObjectSelectionRedraw);
    ClearObjectFlagsWithGroup(movie_, a, kObjectSelected, true);
    ClearObjectFlagsWithGroup(movie_, alone, kObjectSelected, true);
    for (PlayListEntry* o : {a, b}) {
        EXPECT_EQ(o->ple_Flags & (kObjectSelected | kObjectChanged | kObjectSelectionRedraw),
                  kObjectChanged | kObjectSelectionRedraw);
    }
    EXPECT_EQ(alone->ple_Flags & (kObjectSelected | kObjectChanged | kObjectSelectionRedraw), kObjectSelectionRedraw);
}

TEST_F(ObjectDeletion, RemoveSceneUnderThePlayCursorClosesTheGap) {
    struct Case {
        const char* what;
        int32_t cursor;
        bool removed;
        std::vector<int32_t> scenes;  // starts on the first track afterwards
        std::vector<int32_t> sound;   // and on the second: unselected, it stays, the sound behind the gap moves
        int32_t cursorAfter;
    };
    const Case cases[] = {
        {"at the first scene's end: exclusive", 100, true, {0, 100}, {20, 120, 120}, 100},
        {"inside the second", 150, true, {0, 100}, {20, 120, 120}, 100},
        {"at the last scene's end: nothing", 300, false, {0, 100, 200}, {20, 120, 220}, 300},
        {"in the last: nothing behind it moves", 299, true, {0, 100}, {20, 120, 220}, 200},
    };
    // The play cursor of its own (not the range start) follows the removal.
    SetSeparatePlayCursorMode(movie_, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t t = 0; t < 2; ++t)
            while (auto* o = ListFirstAs<PlayListEntry>(&Track(t)->si_PlayListEntryList)) DeleteTrackObject(Track(t), o);
        for (int32_t s : {0, 100, 200}) {
            Add(0, s, s + 100, SI_FLAG_VIDEO);
            Add(1, s + 20, s + 60);
        }
        SetPlayCursor(movie_, c.cursor, 0, 0);
        const int32_t steps = movie_->pi_UndoCount;
        Command(kRemoveSceneCommand, movie_);
        EXPECT_EQ(movie_->pi_UndoCount, steps + (c.removed ? 1 : 0));
        EXPECT_EQ(Starts(0), c.scenes);
        EXPECT_EQ(Starts(1), c.sound);
        EXPECT_EQ(GetPlayCursorPosition(movie_), c.cursorAfter);
    }
    SetSeparatePlayCursorMode(movie_, false);
    {
    }
}

// A virtual clip whose removal of its first object takes the object behind
// it along.
class ClipOfTwo : public IVirtualClipServices {
public:
    bool BelongsToVirtualClip(const PlayListEntry* ple) override { return ple == first; }
    void RemoveObjectOfVirtualClip(SampleInfo* track, PlayListEntry* ple, ProjektInfo* pi) override {
        project = pi;
        DeleteTrackObject(track, ListNextAs(ple));
        DeleteTrackObject(track, ple);
    }
    PlayListEntry* first = nullptr;
    ProjektInfo* project = nullptr;
};

// Delete walks on over what a virtual clip's removal took along (it visits
// none of it again: ASan), and deletes the selected object behind it.
TEST_F(ObjectDeletion, DeleteGoesOnBehindWhatAVirtualClipsRemovalTookAlong) {
    ClipOfTwo clip;
    for (bool installed : {true, false}) {
        SCOPED_TRACE(installed ? "a clip's objects" : "no clips");
        for (int32_t t = 0; t < 2; ++t)
            while (auto* o = ListFirstAs<PlayListEntry>(&Track(t)->si_PlayListEntryList)) DeleteTrackObject(Track(t), o);
        Add(0, 0, 100);
        clip.first = Select(Add(0, 100, 200));
        Add(0, 200, 300);  // the clip's second object
        Select(Add(0, 300, 400));
        Add(1, 0, 100);
        SetVirtualClipServices(installed ? &clip : nullptr);
        Command(kDeleteCommand, movie_);
        SetVirtualClipServices(nullptr);
        const std::vector<int32_t> left = installed ? std::vector<int32_t>{0} : std::vector<int32_t>{0, 200};
        EXPECT_EQ(Starts(0), left);
        EXPECT_EQ(Starts(1), std::vector<int32_t>{0});
        EXPECT_EQ(Track(0)->si_PlayListEntryCount, installed ? 1 : 2);
    }
    EXPECT_EQ(clip.project, movie_);
}

TEST_F(ObjectDeletion, DeletingASceneStartOrEndCutsThereAndClosesTheGap) {
    struct Case {
        const char* what;
        UINT id;
        int32_t cursor;
        int selectScene;  // index of the scene selected first, -1 none
        bool changed;
        std::vector<int32_t> scenes, sceneEnds;  // track 0 afterwards
        std::vector<int32_t> sound;              // track 1 afterwards
        int32_t cursorAfter;
    };
    const Case cases[] = {
        // Nothing selected: everything the cursor cuts is cut, on every track.
        {"start, nothing selected", kDeleteSceneStartCommand, 150, -1, true, {0, 100, 150}, {100, 150, 250},
         {20, 100, 170}, 100},
        {"end, nothing selected", kDeleteSceneEndCommand, 150, -1, true, {0, 100, 150}, {100, 150, 250},
         {20, 120, 170}, 150},
        // The selected scene there: only it is cut and only its track closes up.
        {"start of the selected scene", kDeleteSceneStartCommand, 150, 1, true, {0, 100, 150}, {100, 150, 250},
         {20, 120, 220}, 100},
        // An exact edge cuts nothing: nothing changes, the selection stays.
        {"at an edge", kDeleteSceneStartCommand, 100, 2, false, {0, 100, 200}, {100, 200, 300},
         {20, 120, 220}, 100},
    };
    SetSeparatePlayCursorMode(movie_, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t t = 0; t < 2; ++t)
            while (auto* o = ListFirstAs<PlayListEntry>(&Track(t)->si_PlayListEntryList)) DeleteTrackObject(Track(t), o);
        std::vector<PlayListEntry*> scenes;
        for (int32_t s : {0, 100, 200}) {
            scenes.push_back(Add(0, s, s + 100, SI_FLAG_VIDEO));
            Add(1, s + 20, s + 60);
        }
        if (c.selectScene >= 0) Select(scenes[static_cast<size_t>(c.selectScene)]);
        SetPlayCursor(movie_, c.cursor, 0, 0);
        CreateUndoSnapshot(movie_);
        const std::vector<Record> before = Records();
        const int32_t steps = movie_->pi_UndoCount;
        Command(c.id, movie_);
        EXPECT_EQ(movie_->pi_UndoCount, steps + (c.changed ? 1 : 0));
        EXPECT_EQ(Starts(0), c.scenes);
        std::vector<int32_t> ends;
        for (auto* o = ListFirstAs<PlayListEntry>(&Track(0)->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            ends.push_back(o->ple_EndZeit);
        EXPECT_EQ(ends, c.sceneEnds);
        EXPECT_EQ(Starts(1), c.sound);
        EXPECT_EQ(GetPlayCursorPosition(movie_), c.cursorAfter);
        if (!c.changed) {
            EXPECT_TRUE(IsSelectedObject(scenes[static_cast<size_t>(c.selectScene)]));
            continue;
        }
        UndoProjekt(movie_);
        EXPECT_EQ(Records(), before);
    }
    SetSeparatePlayCursorMode(movie_, false);
}

}  // namespace
}  // namespace object_deletion_test
