// The storyboard's move lists and slot commands on a real movie: slots on
// the first track with their audio partners below and titles over them.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/editing/object_deletion.h"
#include "app/arranger/editing/tests/editing_test_support.h"
#include "app/arranger/storyboard/storyboard_clipboard.h"
#include "app/arranger/storyboard/storyboard_move_lists.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/arranger_services.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"

namespace storyboard_move_lists_test {

constexpr int32_t kSlot = 1000;
constexpr UINT kRemoveSceneId = 35210;
constexpr UINT kCopyId = 32981;
constexpr UINT kCutId = 32982;
constexpr UINT kInsertId = 32985;
constexpr UINT kDuplicateId = 33121;

class StoryboardMoves : public editing_test::EditingFixture {
protected:
    void TearDown() override {
        ClearStoryboardClipboard();
        EditingFixture::TearDown();
    }
    // n video slots of kSlot each, named "V0".., each with its audio partner
    // "A0".. below (in the slot's group when given).
    void MakeRow(int n, const std::vector<int32_t>& groups = {}) {
        for (int i = 0; i < n; ++i) {
            const int32_t g = i < static_cast<int>(groups.size()) ? groups[i] : 0;
            Name(Add(0, i * kSlot, (i + 1) * kSlot, SI_FLAG_VIDEO, g), "V" + std::to_string(i));
            Name(Add(1, i * kSlot, (i + 1) * kSlot, SI_FLAG_RAM, g), "A" + std::to_string(i));
        }
        SetEnd(n * kSlot);
    }
    static PlayListEntry* Name(PlayListEntry* ple, const std::string& name) {
        snprintf(ple->ple_Name, sizeof ple->ple_Name, "%s", name.c_str());
        return ple;
    }
    // "name@start" of each object of the track, in list order.
    std::string Row(int32_t track) {
        std::string out;
        for (PlayListEntry* o : On(track))
            out += (out.empty() ? "" : " ") + std::string(o->ple_Name) + "@" + std::to_string(o->ple_StartZeit);
        return out;
    }
    PlayListEntry* Slot(int i) { return On(0).at(i); }
    void SetEnd(int32_t at) {
        MarkerListEntry* end = FindCursorEntry(movie_, MARKER_END, nullptr);
        ASSERT_NE(end, nullptr);
        MoveCursorEntry(movie_, end, at, -1, 0, nullptr);
    }
    int32_t End() { return FindCursorEntry(movie_, MARKER_END, nullptr)->mle_StartSample; }
    void DeselectAll() {
        for (int32_t t = 0; t < kTrackCount; ++t)
            for (PlayListEntry* o : On(t)) o->ple_Flags &= ~PLE_SELECTED;
    }
};

TEST_F(StoryboardMoves, SlotTwoBehindSlotFourTakesItsPartnerAndTitleAlong) {
    MakeRow(5);
    Name(Add(2, 1200, 1800, SI_FLAG_TITLE), "T1");  // the title over slot 1
    const int32_t steps = movie_->pi_UndoCount;
    // Released between slots 3 and 4: the boundary 4.
    ASSERT_TRUE(MoveStoryboardSlots(movie_, Slot(1), 4));
    EXPECT_EQ(Row(0), "V0@0 V2@1000 V3@2000 V1@3000 V4@4000");
    EXPECT_EQ(Row(1), "A0@0 A2@1000 A3@2000 A1@3000 A4@4000");
    EXPECT_EQ(Row(2), "T1@3200");
    EXPECT_EQ(End(), 5 * kSlot);
    EXPECT_EQ(movie_->pi_UndoCount, steps + 1);

    // At its own place (the boundary before or after it) nothing moves.
    for (int32_t boundary : {3, 4}) {
        EXPECT_FALSE(MoveStoryboardSlots(movie_, Slot(3), boundary)) << boundary;
        EXPECT_EQ(Row(0), "V0@0 V2@1000 V3@2000 V1@3000 V4@4000");
    }
    // The last slot to the front; the END marker stays at the row's end.
    DeselectAll();
    ASSERT_TRUE(MoveStoryboardSlots(movie_, Slot(4), 0));
    EXPECT_EQ(Row(0), "V4@0 V0@1000 V2@2000 V3@3000 V1@4000");
    EXPECT_EQ(Row(1), "A4@0 A0@1000 A2@2000 A3@3000 A1@4000");
    EXPECT_EQ(End(), 5 * kSlot);
}

// A slot overlapping the one before it (a transition at its start) keeps
// that overlap wherever it goes; the row's first slot has none.
TEST_F(StoryboardMoves, ATransitionAtASlotsStartTravelsWithIt) {
    Name(Add(0, 0, 1000, SI_FLAG_VIDEO), "A");
    Name(Add(0, 800, 1800, SI_FLAG_VIDEO), "B");  // 200 over A
    Name(Add(0, 1800, 2800, SI_FLAG_VIDEO), "C");
    ASSERT_TRUE(MoveStoryboardSlots(movie_, Slot(2), 0));
    EXPECT_EQ(Row(0), "C@0 A@1000 B@1800");
    DeselectAll();
    Select(Slot(0));
    ASSERT_TRUE(CutSelectedToClipboard(movie_, false, false));
    EXPECT_EQ(Row(0), "A@0 B@800");
    DeselectAll();
    ASSERT_TRUE(PasteClipboard(movie_, false));
    EXPECT_EQ(Row(0), "A@0 B@800 C@1800");
    // Cut from the front, the second slot becomes the first: no overlap left.
    DeselectAll();
    Select(Slot(0));
    ASSERT_TRUE(CutSelectedToClipboard(movie_, false, false));
    EXPECT_EQ(Row(0), "B@0 C@1000");
}

TEST_F(StoryboardMoves, TwoSelectedSlotsMoveTogetherInRowOrder) {
    MakeRow(5);
    Select(Slot(0));
    Select(Slot(2));
    ASSERT_TRUE(MoveStoryboardSlots(movie_, Slot(0), 5));
    EXPECT_EQ(Row(0), "V1@0 V3@1000 V4@2000 V0@3000 V2@4000");
    EXPECT_EQ(Row(1), "A1@0 A3@1000 A4@2000 A0@3000 A2@4000");
}

// The edge cases of the move lists and the clipboard, one row each.
TEST_F(StoryboardMoves, EdgeCases) {
    struct Case {
        const char* what;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"cutting the first slot moves the next to 0 and keeps END at the end",
         [this] {
             MakeRow(3);
             Select(Slot(0));
             ASSERT_TRUE(CutSelectedToClipboard(movie_, true, false));
             EXPECT_EQ(Row(0), "V1@0 V2@1000");
             EXPECT_EQ(Row(1), "A1@0 A2@1000");
             EXPECT_EQ(End(), 2 * kSlot);
             EXPECT_TRUE(HasClipboardObjects());
             EXPECT_NE(Slot(0)->ple_Flags & PLE_SELECTED, 0u);  // the neighbour takes the selection
         }},
        {"two pastes give two independent copies",
         [this] {
             MakeRow(2);
             Select(Slot(0));
             ASSERT_TRUE(CopySelectedToClipboard(movie_));
             DeselectAll();
             ASSERT_TRUE(PasteClipboard(movie_, false));
             ASSERT_TRUE(PasteClipboard(movie_, false));
             EXPECT_EQ(Row(0), "V0@0 V1@1000 V0@2000 V0@3000");
             EXPECT_EQ(Row(1), "A0@0 A1@1000 A0@2000 A0@3000");
             std::set<const PlayListEntry*> distinct;
             for (PlayListEntry* o : On(0)) distinct.insert(o);
             EXPECT_EQ(distinct.size(), 4u);
             snprintf(Slot(2)->ple_Name, sizeof Slot(2)->ple_Name, "X");
             EXPECT_STREQ(Slot(3)->ple_Name, "V0");
             EXPECT_EQ(End(), 4 * kSlot);
         }},
        {"two group numbers in one move group come out as one new number",
         [this] {
             MakeRow(2, {5, 0});
             // The title over the slot is in another group; it moves with the slot.
             Name(Add(2, 0, kSlot, SI_FLAG_TITLE, 6), "T0");
             Select(Slot(0));
             ASSERT_TRUE(CopySelectedToClipboard(movie_));
             DeselectAll();
             ASSERT_TRUE(PasteClipboard(movie_, false));
             EXPECT_EQ(Row(0), "V0@0 V1@1000 V0@2000");
             EXPECT_EQ(Row(2), "T0@0 T0@2000");
             PlayListEntry* video = Slot(2);
             EXPECT_NE(video->ple_GroupNumber, 0);
             EXPECT_NE(video->ple_GroupNumber, 5);
             EXPECT_NE(video->ple_GroupNumber, 6);
             EXPECT_EQ(On(1).at(2)->ple_GroupNumber, video->ple_GroupNumber);
             EXPECT_EQ(On(2).at(1)->ple_GroupNumber, video->ple_GroupNumber);
             EXPECT_EQ(On(1).at(1)->ple_GroupNumber, 0);  // ungrouped stays ungrouped
             EXPECT_EQ(Slot(0)->ple_GroupNumber, 5);      // the originals keep theirs
             EXPECT_EQ(On(2).at(0)->ple_GroupNumber, 6);
         }},
        {"mixed numbers in a pasted group join; group 0 stays 0",
         [this] {
             StoryboardMoveGroup g;
             MakeRow(1);
             PlayListEntry* a = Slot(0);
             PlayListEntry* b = On(1).at(0);
             a->ple_GroupNumber = 3;
             b->ple_GroupNumber = 4;
             PlayListEntry* c = Name(Add(3, 0, kSlot), "C");
             g.entries = {{a, nullptr, 0}, {b, nullptr, 1}, {c, nullptr, 3}};
             RenumberPastedGroup(g);
             EXPECT_EQ(a->ple_GroupNumber, b->ple_GroupNumber);
             EXPECT_NE(a->ple_GroupNumber, 0);
             EXPECT_EQ(c->ple_GroupNumber, 0);
         }},
        {"an object partnering two members is collected once",
         [this] {
             MakeRow(1, {8});
             // One audio object is the video's partner and a member of its group.
             StoryboardMoveGroup group;
             ASSERT_TRUE(BuildMoveGroup(group, Slot(0), movie_, false));
             EXPECT_EQ(group.entries.size(), 2u);
             // Two selected slots sharing one title: the title goes with the first only.
             PlayListEntry* v1 = Name(Add(0, kSlot, 2 * kSlot, SI_FLAG_VIDEO), "V1");
             Name(Add(2, 0, 2 * kSlot, SI_FLAG_TITLE), "T");
             Select(Slot(0));
             Select(v1);
             StoryboardMoveList list;
             ASSERT_TRUE(CollectSelectedForMove(list, movie_, false));
             EXPECT_EQ(list.ObjectCount(), 4u);  // V0 A0 T, V1 (the title counted once)
             FreeMoveList(list, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int32_t track = 0; track < kTrackCount; ++track)
            for (PlayListEntry* o : On(track)) DeleteTrackObject(Track(track), o);
        ClearStoryboardClipboard();
        c.run();
    }
}

TEST_F(StoryboardMoves, CutCopyAndPasteOfTwoSlotsKeepTheirGroups) {
    MakeRow(4, {7, 7, 0, 9});
    Select(Slot(1));
    Select(Slot(2));
    ASSERT_TRUE(CopySelectedToClipboard(movie_));
    DeselectAll();
    Select(Slot(0));
    ASSERT_TRUE(PasteClipboard(movie_, false));  // before the selected slot
    EXPECT_EQ(Row(0), "V1@0 V2@1000 V0@2000 V1@3000 V2@4000 V3@5000");
    EXPECT_EQ(Row(1), "A1@0 A2@1000 A0@2000 A1@3000 A2@4000 A3@5000");
    const int32_t pasted = Slot(0)->ple_GroupNumber;
    EXPECT_NE(pasted, 0);
    EXPECT_NE(pasted, 7);
    EXPECT_NE(pasted, 9);
    EXPECT_EQ(On(1).at(0)->ple_GroupNumber, pasted);  // the partner shares its slot's number
    EXPECT_EQ(Slot(1)->ple_GroupNumber, 0);
    EXPECT_EQ(Slot(3)->ple_GroupNumber, 7);
    EXPECT_EQ(End(), 6 * kSlot);

    // Cut the two originals and paste them at the end.
    DeselectAll();
    Select(Slot(3));
    Select(Slot(4));
    ASSERT_TRUE(CutSelectedToClipboard(movie_, true, false));
    EXPECT_EQ(Row(0), "V1@0 V2@1000 V0@2000 V3@3000");
    DeselectAll();
    ASSERT_TRUE(PasteClipboard(movie_, false));
    EXPECT_EQ(Row(0), "V1@0 V2@1000 V0@2000 V3@3000 V1@4000 V2@5000");
    EXPECT_EQ(Row(1), "A1@0 A2@1000 A0@2000 A3@3000 A1@4000 A2@5000");
    const int32_t again = Slot(4)->ple_GroupNumber;
    EXPECT_NE(again, 0);
    EXPECT_NE(again, pasted);
    EXPECT_EQ(On(1).at(4)->ple_GroupNumber, again);
    EXPECT_EQ(Slot(5)->ple_GroupNumber, 0);
    EXPECT_EQ(End(), 6 * kSlot);
}

TEST_F(StoryboardMoves, InsertingAtASlotMakesRoomAndSlotsClampToTheRow) {
    MakeRow(2);
    PlayListEntry* video = DuplicatePlayListEntry(Slot(0));
    PlayListEntry* sound = DuplicatePlayListEntry(On(1).at(0));
    Name(video, "N");
    Name(sound, "S");
    ASSERT_TRUE(InsertObjectsAtSlot(video, sound, movie_, 1, kInsertAtSlotNoRedraw));
    EXPECT_EQ(Row(0), "V0@0 N@1000 V1@2000");
    EXPECT_EQ(Row(1), "A0@0 S@1000 A1@2000");
    PlayListEntry* last = Name(DuplicatePlayListEntry(Slot(0)), "L");
    ASSERT_TRUE(InsertObjectsAtSlot(last, nullptr, movie_, 99, kInsertAtSlotNoRedraw));
    EXPECT_EQ(Row(0), "V0@0 N@1000 V1@2000 L@3000");
    EXPECT_EQ(End(), 4 * kSlot);
}

TEST_F(StoryboardMoves, DeletionRemovesTheSelectedSlotsThroughTheDeletionCode) {
    MakeRow(3);
    movie_->pi_DrawMode = kStoryboardMode;
    InstallStoryboardEditing();
    Select(Slot(1));
    const int32_t steps = movie_->pi_UndoCount;
    Command(kRemoveSceneId, movie_);
    UninstallStoryboardEditing();
    movie_->pi_DrawMode = 0;
    EXPECT_EQ(Row(0), "V0@0 V2@1000");
    EXPECT_EQ(Row(1), "A0@0 A2@1000");
    EXPECT_EQ(movie_->pi_UndoCount, steps + 1);
    EXPECT_NE(Slot(1)->ple_Flags & PLE_SELECTED, 0u);
    EXPECT_FALSE(HasClipboardObjects());
    // Nothing selected: nothing to delete.
    DeselectAll();
    EXPECT_FALSE(DeleteSelectedStoryboardObjects(movie_, true));
}

// The document's clipboard commands in a storyboard reach the slot commands
// once they are installed; before, nothing is done and Insert stays off.
TEST_F(StoryboardMoves, TheDocumentsCommandsActOnSlotsOnceInstalled) {
    MakeRow(3);
    movie_->pi_DrawMode = kStoryboardMode;
    Select(Slot(0));
    Command(kCopyId, movie_);
    EXPECT_FALSE(HasClipboardObjects());
    EXPECT_EQ(Update(kInsertId, movie_).enabled, 0);

    InstallStoryboardEditing();
    Command(kCopyId, movie_);
    EXPECT_EQ(Update(kInsertId, movie_).enabled, 1);
    DeselectAll();
    Select(Slot(2));
    const int32_t steps = movie_->pi_UndoCount;
    Command(kInsertId, movie_);  // before the selected slot
    EXPECT_EQ(Row(0), "V0@0 V1@1000 V0@2000 V2@3000");
    EXPECT_EQ(movie_->pi_UndoCount, steps + 1);
    Command(kDuplicateId, movie_);  // the selection copied and put in before itself
    EXPECT_EQ(Row(0), "V0@0 V1@1000 V0@2000 V2@3000 V2@4000");
    DeselectAll();
    Select(Slot(1));
    Command(kCutId, movie_);
    EXPECT_EQ(Row(0), "V0@0 V0@1000 V2@2000 V2@3000");
    EXPECT_EQ(Row(1), "A0@0 A0@1000 A2@2000 A2@3000");

    // A drop at a sample position lands on the slot boundary it lies in.
    IArrangerMouseServices& mouse = ArrangerMouseServices();
    struct Drop {
        int32_t track, at, lands;
    };
    for (const Drop& d : {Drop{0, 1500, 1000}, Drop{0, -20, 0}, Drop{0, 3999, 3000}, Drop{0, 9000, 4000},
                          Drop{1, 1500, 1500}}) {
        int32_t position = d.at;
        mouse.AdjustStoryboardInsertPosition(movie_, &position, d.track);
        EXPECT_EQ(position, d.lands) << d.track << " " << d.at;
    }
    EXPECT_EQ(mouse.NextStoryboardSlot(movie_, 1000), 2000);
    UninstallStoryboardEditing();
    movie_->pi_DrawMode = 0;
    EXPECT_FALSE(HasClipboardObjects());  // the exit empties the clipboard
}

// The clipboard's copies hold their medium's track: when the medium goes
// (its movie's object deleted first), the clipboard lets its copies go with
// it, so nothing later frees them against a track that is gone.
TEST_F(StoryboardMoves, TheClipboardLetsGoOfCopiesWhoseMediumIsDeleted) {
    const std::string folder = TempFolder();
    ProjektParams w = WaveParams("short-lived", folder.c_str(), SI_FLAG_VIDEO, 1, 100000);
    ProjektInfo* medium = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    ASSERT_NE(medium, nullptr);
    PlayListEntry* slot = projekt_test::AddObjectOfMedia(Track(0), medium, 0, kSlot);
    ASSERT_NE(slot, nullptr);
    Select(slot);
    ASSERT_TRUE(CopySelectedToClipboard(movie_));
    ASSERT_TRUE(HasClipboardObjects());
    ListRemove(&slot->ple_Node, &Track(0)->si_PlayListEntryCount, kListLockGlobal);
    DeletePlayListEntry(slot);
    DeleteProjekt(medium);
    EXPECT_FALSE(HasClipboardObjects());
}

}  // namespace storyboard_move_lists_test
