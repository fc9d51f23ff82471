// Cursor entries: sorted insertion, the range rules of moves, position
// markers, keyboard nudges, names, colours and the failure paths.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/events/program_listener.h"
#include "core/memory/entry_pool.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/records/legacy_skin.h"
#include "model/records/model_entry_pool.h"
#include "model/records/model_text.h"

namespace {

using ple_test::ObjectMemory;
using ple_test::TakeObjectMemory;

// Runs each test on movie_ with an emptied cursor list and a project length of 6000, so counts and
// clamped positions start from known values. Entries go in through Add, come back in list order
// through Entries, and position markers are looked up by name through Position. The base fixture
// is set up first and torn down last, because both steps here work on top of it.
class CursorEntriesTest : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        // Entries already in the list would upset the exact counts and indexes that the tests
        // check.
        FreeCursorList(&movie_->pi_CursorList, &movie_->pi_CursorCount);
        movie_->pi_Size = 6000;
    }
    // The separate play cursor mode is queried without a project, so it would carry over into the
    // next test if it stayed on.
    void TearDown() override {
        SetSeparatePlayCursorMode(nullptr, false);
        ObjectFixture::TearDown();
    }

    // Places the entry without a template. The result is nullptr when the entry is refused, which
    // the failure tests rely on.
    MarkerListEntry* Add(int32_t kind, int32_t position, const char* name = nullptr) {
        CursorDescription d{position, position, 0x7FFF, -0x8000, name};
        return NewCursorEntry(movie_, kind, &d, nullptr);
    }

    // Walks the list from its head, so an index in the vector is the entry's place in the list.
    std::vector<MarkerListEntry*> Entries() {
        std::vector<MarkerListEntry*> entries;
        for (auto* m = ListFirstAs<MarkerListEntry>(&movie_->pi_CursorList); m != nullptr; m = ListNextAs(m)) {
            entries.push_back(m);
        }
        return entries;
    }

    MarkerListEntry* Position(const char* name) { return FindCursorEntry(movie_, MARKER_POSITION, name); }
};

TEST_F(CursorEntriesTest, EqualPositionsPutTheNewestFirst) {
    MarkerListEntry* first = Add(MARKER_SCENE, 100);
    MarkerListEntry* lower = Add(MARKER_SCENE, 50);
    MarkerListEntry* second = Add(MARKER_SCENE, 100);
    // The entry at 50 goes in front of the first 100, and the second 100 lands before the older
    // one: 50, second, first.
    const auto entries = Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], lower);
    EXPECT_EQ(entries[1], second);
    EXPECT_EQ(entries[2], first);
    EXPECT_EQ(movie_->pi_CursorCount, 3);
}

TEST_F(CursorEntriesTest, NewEntriesTakeTheKindsNameOrTheCallersCutTo29) {
    // START has a fixed name, so the caller's text is dropped; GENERAL entries below keep the
    // caller's name.
    MarkerListEntry* start = Add(MARKER_START, 0, "ignored");
    EXPECT_STREQ(start->mle_Name, "S");
    EXPECT_EQ(movie_->pi_FocusCursor, start);
    EXPECT_STREQ(Add(MARKER_COMM_MID, 0)->mle_Name, "CM");
    MarkerListEntry* scene = Add(MARKER_SCENE, 0);
    EXPECT_STREQ(scene->mle_Name, "Sc");
    EXPECT_EQ(movie_->pi_FocusCursor, start);  // a scene does not take the focus
    EXPECT_STREQ(Add(MARKER_GENERAL, 0, "0123456789012345678901234567890123")->mle_Name,
                 "01234567890123456789012345678");
    // 28 bytes and a two-byte character: the character is not split.
    EXPECT_STREQ(Add(MARKER_GENERAL, 0, "0123456789012345678901234567\xC3\xA9")->mle_Name,
                 "0123456789012345678901234567");
    // No name at all, also over a named template: an empty name.
    EXPECT_STREQ(Add(MARKER_GENERAL, 0, nullptr)->mle_Name, "");
    MarkerListEntry* named = Add(MARKER_GENERAL, 0, "named");
    // The description's null name wins over the template's "named"; the template does not fill the
    // gap.
    CursorDescription unnamed{5, 5, 0x7FFF, -0x8000, nullptr};
    MarkerListEntry* copy = NewCursorEntry(movie_, MARKER_GENERAL, &unnamed, named);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->mle_Name, "");
    // With neither description nor template an entry is still made.
    EXPECT_STREQ(NewCursorEntry(movie_, MARKER_GENERAL, nullptr, nullptr)->mle_Name, "");
    EXPECT_STREQ(GetCursorKindName(MARKER_BPM_QUARTER), "BPM QUARTER");
    EXPECT_STREQ(GetCursorKindName(99), "(unknown)");
}

TEST_F(CursorEntriesTest, OnlyWaveAndVirtualProjectsHoldEntries) {
    EXPECT_EQ(NewCursorEntry(nullptr, MARKER_SCENE, nullptr, nullptr), nullptr);
    // The type is put back before the pool check below, which would otherwise fail for the wrong
    // reason.
    const int32_t type = movie_->pi_Type;
    movie_->pi_Type = 3;
    EXPECT_EQ(Add(MARKER_SCENE, 10), nullptr);
    movie_->pi_Type = type;
    EXPECT_TRUE(BoxesMention("NewCursorEntry"));
    // The box text is compared literally, so this file tag and line number are part of the
    // expected message.
    EXPECT_TRUE(BoxesMention("File: Intern_MLE\nLine: 291"));
    EXPECT_EQ(movie_->pi_CursorCount, 0);

    EntryPool small;
    // A 16 byte block already occupies the cursor entry class of this small pool. Once the pool is
    // installed, the entry's own allocation fails and Add returns nullptr.
    ASSERT_NE(small.Alloc(kCursorEntryPoolClass, 16, __FILE__, __LINE__, 1), nullptr);
    SetModelEntryPool(&small);
    EXPECT_EQ(Add(MARKER_SCENE, 10), nullptr);
    // The pool is a local object and must be uninstalled before it goes out of scope.
    SetModelEntryPool(nullptr);
    EXPECT_TRUE(BoxesMention("List error in AllocElement"));
}

TEST_F(CursorEntriesTest, GroupedEndStopsAtTheProjectEndAndHoldsStartBack) {
    MarkerListEntry* start = Add(MARKER_START, 1000);
    MarkerListEntry* end = Add(MARKER_END, 5000);
    ASSERT_GT(JoinCursorGroup(start, end), 0);
    EXPECT_TRUE(RangeCursorsGrouped(movie_));
    // START asks for +2000, which would take END from 5000 to 7000. END stops at 6000, a move of
    // only 1000, so START also moves by 1000 to 2000 and the range keeps its length of 4000.
    MoveCursorEntry(movie_, start, 3000, -1, 0, nullptr);
    EXPECT_EQ(end->mle_StartSample, 6000);
    EXPECT_EQ(start->mle_StartSample, 2000);
    EXPECT_EQ(start->mle_PrevStartSample, 1000);
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Left, 2000);
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, 6000);

    // With 0x80 START still goes where it was sent.
    MoveCursorEntry(movie_, start, 2500, -1, MCE_KEEP_REQUESTED_START, nullptr);
    // END is already at the project end, so the range shrinks to 3500 instead of holding START
    // back.
    EXPECT_EQ(start->mle_StartSample, 2500);
    // A leftward START pulls its grouped END along.
    MoveCursorEntry(movie_, start, 1500, -1, 0, nullptr);
    // START went back by 1000, from 2500 to 1500, and END follows by the same amount, from 6000 to
    // 5000.
    EXPECT_EQ(end->mle_StartSample, 5000);
}

TEST_F(CursorEntriesTest, PositionsBeyondTheProjectAreClampedOrExtendIt) {
    MarkerListEntry* scene = Add(MARKER_SCENE, 100);
    MoveCursorEntry(movie_, scene, 9000, -1, 0, nullptr);
    EXPECT_EQ(scene->mle_StartSample, 6000);
    EXPECT_EQ(movie_->pi_Size, 6000);
    // With this flag the project grows to the requested position instead of limiting it.
    MoveCursorEntry(movie_, scene, 9000, -1, MCE_EXTEND_PROJECT, nullptr);
    EXPECT_EQ(scene->mle_StartSample, 9000);
    EXPECT_EQ(movie_->pi_Size, 9000);
    EXPECT_EQ(MoveCursorEntry(movie_, nullptr, 1, -1, 0, nullptr), 0);
    EXPECT_EQ(MoveCursorEntry(nullptr, scene, 1, -1, 0, nullptr), 0);
}

TEST_F(CursorEntriesTest, AnInvertedRangeIsResetOrRepaired) {
    MarkerListEntry* start = Add(MARKER_START, 1000);
    MarkerListEntry* end = Add(MARKER_END, 2000);
    // START at 3000 would lie behind END at 2000. Without a special flag the range falls back to
    // the whole project, 0 to 6000, and both markers get the range block flag.
    MoveCursorEntry(movie_, start, 3000, -1, 0, nullptr);
    EXPECT_EQ(start->mle_StartSample, 0);
    EXPECT_EQ(end->mle_StartSample, 6000);
    EXPECT_NE(start->mle_Flags & kMarkerFlagRangeBlock, 0u);
    EXPECT_NE(end->mle_Flags & kMarkerFlagRangeBlock, 0u);

    // Both group links are cleared so that the next two moves can place each marker by itself.
    ClearCursorGroup(start);
    ClearCursorGroup(end);
    MoveCursorEntry(movie_, start, 3000, -1, MCE_START_ALONE, nullptr);
    // END goes to 2000 while START is at 3000. With the reset suppressed, END keeps its requested
    // place and START drops to 0, which gives the range 0 to 2000.
    MoveCursorEntry(movie_, end, 2000, -1, MCE_NO_RANGE_RESET, nullptr);
    EXPECT_EQ(start->mle_StartSample, 0);
    EXPECT_EQ(end->mle_StartSample, 2000);
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Left, 0);
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, 2000);
}

TEST_F(CursorEntriesTest, SetRangeCursorsIgnoresAnEmptyOrInvertedRange) {
    MarkerListEntry* start = Add(MARKER_START, 1000);
    MarkerListEntry* end = Add(MARKER_END, 2000);
    SetRangeCursors(movie_, 500, 400);
    SetRangeCursors(movie_, 500, 500);
    EXPECT_EQ(start->mle_StartSample, 1000);
    EXPECT_EQ(end->mle_StartSample, 2000);
    // Earlier moves may have counted redraws too, so only the growth from here on is checked.
    const int redraws = arranger_.markerRedraws;
    // Moving START to 4000 first would pass END at 2000 and set off the reset to the whole
    // project.
    SetRangeCursors(movie_, 4000, 5000);  // behind the range: END moves first
    EXPECT_EQ(start->mle_StartSample, 4000);
    EXPECT_EQ(end->mle_StartSample, 5000);
    // The opposite case: END at 300 would fall below START at 4000 if it moved first.
    SetRangeCursors(movie_, 100, 300);
    EXPECT_EQ(start->mle_StartSample, 100);
    EXPECT_EQ(end->mle_StartSample, 300);
    // The reset sets this flag, so its absence shows that neither order of moves inverted the
    // range on the way.
    EXPECT_FALSE(start->mle_Flags & kMarkerFlagRangeBlock);
    EXPECT_GT(arranger_.markerRedraws, redraws);
}

TEST_F(CursorEntriesTest, PositionMarkersKeepTheirNumberAsDisplayName) {
    movie_->pi_RangeInfo.ri_Left = 700;  // without the separate play cursor the marker goes to the range start
    MarkerListEntry* marker = SetPositionMarker(movie_, 3, false);
    ASSERT_NE(marker, nullptr);
    // The number is kept apart from the ordinary name, which stays empty; display and lookup by
    // name still find "3".
    EXPECT_STREQ(marker->mle_PositionName, "3");
    EXPECT_STREQ(marker->mle_Name, "");
    EXPECT_STREQ(GetCursorDisplayName(marker), "3");
    EXPECT_EQ(marker->mle_StartSample, 700);
    EXPECT_EQ(FindCursorEntryByName(movie_, "3"), marker);
    // Again: the same entry moves.
    arranger_.playing = true;
    // During playback the marker takes the playback position, 1200, instead of the range start.
    arranger_.playbackPosition = 1200;
    EXPECT_EQ(SetPositionMarker(movie_, 3, false), marker);
    EXPECT_EQ(marker->mle_StartSample, 1200);
    arranger_.playing = false;
    // Above 10 the user names it; a cancelled or empty answer makes none.
    EXPECT_EQ(SetPositionMarker(movie_, 11, false), nullptr);
    arranger_.askAnswer = true;
    arranger_.askedName = "Chorus";
    ASSERT_NE(SetPositionMarker(movie_, 11, false), nullptr);
    EXPECT_NE(Position("Chorus"), nullptr);
}

TEST_F(CursorEntriesTest, DistributingSpreadsTheRangeLengthAndDropsWhatDoesNotFit) {
    Add(MARKER_START, 0);
    Add(MARKER_END, 1000);
    // Markers are 1000 apart. Number 3 covers 2000 to 3000 and fits; number 4 would start at 3000,
    // inside the project, but its length would run to 4000, past 3500.
    movie_->pi_Size = 3500;
    SetPositionMarker(movie_, 7, false);  // an older marker that no longer fits
    DistributePositionMarkers(movie_);
    for (int n = 1; n <= 10; ++n) {
        const std::string name = std::to_string(n);
        MarkerListEntry* m = Position(name.c_str());
        if (n <= 3) {
            ASSERT_NE(m, nullptr) << n;
            EXPECT_EQ(m->mle_StartSample, (n - 1) * 1000);
        } else {
            EXPECT_EQ(m, nullptr) << n;
        }
    }
    DistributePositionMarkers(movie_);  // found again by name: no second set
    // Five entries are START, END and markers 1 to 3.
    EXPECT_EQ(movie_->pi_CursorCount, 5);
    DeletePositionMarkers(movie_);
    EXPECT_EQ(movie_->pi_CursorCount, 2);
}

TEST_F(CursorEntriesTest, ShiftArrowAcceleratesFromFramesToRulerUnits) {
    // Long enough that the 100000 sample step is not cut off at the project end.
    movie_->pi_Size = 1000000;
    MarkerListEntry* start = Add(MARKER_START, 0);
    Add(MARKER_END, 500000);
    arranger_.shift = true;
    arranger_.hasRuler = true;
    arranger_.ruler[1] = 100000;  // kind 4: 1000 samples, kind 5: 100000
    const int32_t frame = GetFrameLengthSamples(movie_);
    // A frame of one sample could not be told apart from the plain nudge at the end of the test.
    ASSERT_GT(frame, 1);

    // A handled arrow key returns 0; any other key code comes back unchanged, as 38 does below.
    EXPECT_EQ(ArrowKeyNudge(movie_, kKeyRight, 1, 0, -1, nullptr), 0);  // fresh press: one frame
    EXPECT_EQ(start->mle_StartSample, frame);
    const int32_t before = start->mle_StartSample;
    ArrowKeyNudge(movie_, kKeyRight, 10, kKeyWasDown, -1, nullptr);  // count 10: 14 steps of 1000
    // The position is rounded to the nearest 1000 before the steps are added. For a frame of 1764
    // samples, (1764 + 500) / 1000 is 2, so START lands on 2 + 14 = 16 units, or 16000.
    EXPECT_EQ(start->mle_StartSample, (14 + (before + 500) / 1000) * 1000);
    // Repeat counts add up while the key is held: 10 + 40 = 50. START rounds down to unit 0 of
    // 100000, and one step brings it to 100000.
    ArrowKeyNudge(movie_, kKeyRight, 40, kKeyWasDown, -1, nullptr);  // count 50: one step of 100000
    EXPECT_EQ(start->mle_StartSample, 100000);
    ArrowKeyNudge(movie_, kKeyLeft, 1, 0, -1, nullptr);  // fresh again: one frame back on the frame grid
    // 100000 is first rounded to the nearest whole frame and then moved back by one, so the result
    // lies on the frame grid.
    EXPECT_EQ(start->mle_StartSample, ((100000 + frame / 2) / frame - 1) * frame);
    EXPECT_EQ(ArrowKeyNudge(movie_, 38, 1, 0, -1, nullptr), 38);

    arranger_.shift = false;
    const int32_t at = start->mle_StartSample;
    ArrowKeyNudge(movie_, kKeyLeft, 1, 0, -1, nullptr);  // grid off: one sample
    EXPECT_EQ(start->mle_StartSample, at - 1);
}

TEST_F(CursorEntriesTest, KindsMatchWithTheWildcard) {
    // 23 accepts kind 5 but not kind 0. The two last arguments are alternatives, so kind 9 matches
    // when either of them names it.
    EXPECT_TRUE(CursorKindMatches(5, 23, -1));
    EXPECT_FALSE(CursorKindMatches(0, 23, -1));
    EXPECT_TRUE(CursorKindMatches(9, 10, 9));
    EXPECT_FALSE(CursorKindMatches(9, 10, -1));
    Add(MARKER_COMM_START, 100);
    Add(MARKER_SCENE, 200);
    Add(MARKER_COMM_END, 300);
    // The search starts beside the given position: COMM_END at 300 is not returned, although its
    // kind is asked for.
    EXPECT_EQ(FindNeighbourCursorPos(movie_, 300, -1, MARKER_COMM_START, MARKER_COMM_END), 100);
    EXPECT_EQ(FindNeighbourCursorPos(movie_, 300, -1, kMarkerKindAnyButGeneral, -1), 200);
    // No neighbour gives -1 as position.
    EXPECT_EQ(FindNeighbourCursorPos(movie_, 300, 1, kMarkerKindAnyButGeneral, -1), -1);
    EXPECT_EQ(DistanceToPrevCursor(movie_, 300, 1), 200);
    EXPECT_EQ(DistanceToNextCursor(movie_, 0, 0), 100);
    // The last argument changes what counts: 0 finds the marker at 100, while 2 gives 0 although
    // three markers lie ahead.
    EXPECT_EQ(DistanceToNextCursor(movie_, 0, 2), 0);
    // A missing START reads as -1 but a missing END as 0, so callers cannot share one check for
    // both.
    EXPECT_EQ(GetStartCursorPos(movie_), -1);
    EXPECT_EQ(GetFirstEndCursorPos(movie_), 0);
}

TEST_F(CursorEntriesTest, SeparatePlayCursorFollowsStartAndLeavesWithTheMode) {
    MarkerListEntry* start = Add(MARKER_START, 400);
    Add(MARKER_END, 2000);
    EXPECT_EQ(SetPlayCursor(movie_, 10, -1, 0), 0);  // mode off: nothing
    EXPECT_EQ(FindCursorEntry(movie_, MARKER_PLAY, nullptr), nullptr);
    // Switching the mode on creates the play cursor at START; switching it off below removes the
    // entry, and the position then comes from the left edge of the range.
    SetSeparatePlayCursorMode(movie_, true);
    EXPECT_TRUE(UsesSeparatePlayCursor());
    EXPECT_EQ(GetPlayCursorPos(movie_), 400);
    EXPECT_EQ(GetPlayStartCursor(movie_)->mle_Kind, MARKER_PLAY);
    MoveCursorEntry(movie_, start, 800, -1, 0, nullptr);
    EXPECT_EQ(GetPlayCursorPos(movie_), 800);
    EXPECT_EQ(GetPlayCursorPosition(movie_), 800);
    SetSeparatePlayCursorMode(movie_, false);
    EXPECT_EQ(FindCursorEntry(movie_, MARKER_PLAY, nullptr), nullptr);
    EXPECT_EQ(GetPlayCursorPosition(movie_), movie_->pi_RangeInfo.ri_Left);
    EXPECT_GT(arranger_.arrangementRedraws, 0);
}

TEST_F(CursorEntriesTest, TheWholeRangeToggleSavesAndRestores) {
    MarkerListEntry* start = Add(MARKER_START, 1000);
    MarkerListEntry* end = Add(MARKER_END, 2000);
    // The first toggle remembers 1000 to 2000 and selects everything; the second brings the
    // remembered range back. While markers are locked the toggle does nothing and returns 0.
    EXPECT_EQ(ToggleWholeProjectRange(movie_), 1);
    EXPECT_EQ(start->mle_StartSample, 0);
    EXPECT_EQ(end->mle_StartSample, 6000);
    EXPECT_EQ(end->mle_Group, 0);
    EXPECT_EQ(ToggleWholeProjectRange(movie_), 1);
    EXPECT_EQ(start->mle_StartSample, 1000);
    EXPECT_EQ(end->mle_StartSample, 2000);
    movie_->pi_Flags |= PI_FLAG_MARKERS_LOCKED;
    EXPECT_EQ(ToggleWholeProjectRange(movie_), 0);
    EXPECT_FALSE(IsCursorEntryDraggable(movie_, FindCursorEntry(movie_, MARKER_SCENE, nullptr)));
    EXPECT_TRUE(IsCursorEntryDraggable(movie_, start));
}

TEST_F(CursorEntriesTest, CopiesAndListFreesGiveTheirMemoryBack) {
    ProjektParams v = VirtualParams("Other");
    ProjektInfo* other = CreateProjekt(&v, 0);
    ASSERT_NE(other, nullptr);
    FreeCursorList(&other->pi_CursorList, &other->pi_CursorCount);
    // Taken with both lists empty and before the first Add, so every entry and text made later
    // must be freed for the final comparison to hold.
    const ObjectMemory empty = TakeObjectMemory();
    MarkerListEntry* chapter = Add(MARKER_CHAPTER, 1500, "Intro");
    chapter->mle_Album = DuplicateModelText("Album");
    Add(MARKER_START, 1000);
    Add(MARKER_SCENE, 3000);
    // START at 1000 and the chapter at 1500 lie in the range, the scene at 3000 does not.
    // Positions become relative to the range start: 1500 - 1000 = 500.
    CopyCursorEntriesInRange(movie_, other, 1000, 2000);
    ASSERT_EQ(other->pi_CursorCount, 2);
    MarkerListEntry* copied = FindCursorEntry(other, MARKER_CHAPTER, "Intro");
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->mle_StartSample, 500);
    // Each entry needs its own album text, since both lists are freed separately.
    EXPECT_NE(copied->mle_Album, chapter->mle_Album);
    EXPECT_STREQ(copied->mle_Album, "Album");
    CopyCursorEntriesShifted(movie_, other, 10, 0, 5);
    EXPECT_EQ(other->pi_CursorCount, 4);
    // A forward search skips an entry at the start position itself, so a scene found from 3014
    // lies at 3015 or later, which fits 3000 + 10 + 5.
    EXPECT_NE(FindNeighbourCursorEntry(other, 3014, 1, MARKER_SCENE, -1), nullptr);
    // "Int" is only the beginning of "Intro", and the chapter is still deleted.
    DeleteCursorEntriesInRange(movie_, 0, 6000, "Int", true);
    EXPECT_EQ(FindCursorEntry(movie_, MARKER_CHAPTER, nullptr), nullptr);
    FreeCursorList(&movie_->pi_CursorList, &movie_->pi_CursorCount);
    FreeCursorList(&other->pi_CursorList, &other->pi_CursorCount);
    EXPECT_EQ(TakeObjectMemory(), empty);
    EXPECT_EQ(movie_->pi_CursorCount, 0);
    // The project existed when the memory snapshot was taken, so it may go only after the
    // comparison.
    DeleteProjekt(other);
}

TEST_F(CursorEntriesTest, MarkerListenersHearAddMoveAndRemove) {
    // Records one number per callback, so the final vector checks both the order and the absence
    // of repeats.
    struct Listener : IMarkerListener {
        void OnMarkerAdded(ProjektInfo*, MarkerListEntry*) override { events.push_back(0); }
        void OnMarkerRemoved(ProjektInfo*, MarkerListEntry*) override { events.push_back(1); }
        void OnMarkerEvent4(ProjektInfo*, MarkerListEntry*) override { events.push_back(4); }
        std::vector<int> events;
    } listener;
    GetSampleBase()->sb_ListenerAccu->AddMarkerListener(&listener);
    MarkerListEntry* scene = Add(MARKER_SCENE, 10);
    MoveCursorEntry(movie_, scene, 20, -1, 0, nullptr);
    DeleteCursorEntry(movie_, scene);
    // The listener lives on the stack and must be unregistered before the test returns.
    GetSampleBase()->sb_ListenerAccu->RemoveMarkerListener(&listener);
    EXPECT_EQ(listener.events, (std::vector<int>{0, 4, 1}));
    EXPECT_EQ(DeleteCursorEntry(movie_, nullptr), 0);
}

TEST_F(CursorEntriesTest, CursorColourComesFromTheSkinAndStaysInTheTable) {
    const std::string ini = TempPath("skin.ini");
    std::ofstream(ini) << "[ARRANGER]\nCURSOR_COLOR=10,20,30\nCURSOR_COLOR_Skin03=1 2 3\nCURSOR_COLOR_Skin04=300,0\n";
    SetLegacySkinIniPath(ini);
    struct Case {
        int32_t skin;
        uint32_t colour;
    };
    // The first number lands in the low byte: 10, 20, 30 is 0x0A, 0x14, 0x1E and gives 0x1E140A.
    // Skin 5 has no line of its own and yields 0xFF, while 20, -1 and 1000 give the same colour as
    // skin 0.
    for (const Case c : {Case{0, 0x1E140Au}, Case{3, 0x030201u}, Case{4, 0xFFu}, Case{5, 0xFFu}, Case{20, 0x1E140Au},
                         Case{-1, 0x1E140Au}, Case{1000, 0x1E140Au}}) {
        SetSkinNumber(c.skin);
        EXPECT_EQ(GetCursorColor(), c.colour) << c.skin;
    }
    // Skin number and path are set without a project and would otherwise reach later tests.
    SetSkinNumber(0);
    SetLegacySkinIniPath("");
}

TEST_F(CursorEntriesTest, PlayJumpRequestOfOneNeedsPlayback) {
    // The request outlives a test, so it is cleared at the start and again at the end.
    SetPlayJumpRequest(0);
    SetPlayJumpRequest(1);
    EXPECT_EQ(GetPlayJumpRequest(), 0);
    arranger_.playing = true;
    SetPlayJumpRequest(1);
    EXPECT_EQ(GetPlayJumpRequest(), 1);
    arranger_.playing = false;
    // Only a request of 1 is tied to playback; 2 is accepted while stopped.
    SetPlayJumpRequest(2);
    EXPECT_EQ(GetPlayJumpRequest(), 2);
    SetPlayJumpRequest(0);
}

TEST_F(CursorEntriesTest, PlaybackRangeFollowsThePlayMode) {
    Add(MARKER_START, 1000);
    Add(MARKER_END, 3000);
    SetSeparatePlayCursorMode(movie_, true);
    MoveCursorEntry(movie_, FindCursorEntry(movie_, MARKER_PLAY, nullptr), 2000, -1, 0, nullptr);
    struct Case {
        uint32_t displayFlags;
        int mode;
        int32_t from;
        int32_t to;
    };
    // START is 1000, the play cursor 2000, END 3000 and the project end 6000. In mode 1, flags 0
    // play from the play cursor to END, 6 from START to END, and 5 from the play cursor to the
    // project end. In mode 0, flags 0 give START to END, and 5 with 0x8 the whole project.
    for (const Case c : {Case{0, 1, 2000, 3000}, Case{6, 1, 1000, 3000}, Case{5, 1, 2000, 6000}, Case{0, 0, 1000, 3000},
                         Case{5 | 0x8, 0, 0, 6000}}) {
        movie_->pi_DisplayFlags = c.displayFlags;
        PlaybackRange unit{};
        SetPlaybackRange(movie_, &unit, c.mode);
        EXPECT_EQ(unit.pr_Start, c.from) << c.displayFlags << " " << c.mode;
        EXPECT_EQ(unit.pr_End, c.to) << c.displayFlags << " " << c.mode;
        EXPECT_EQ(unit.pr_Current, c.from);
        // The call also writes the project's range. The third case leaves 6000 here and the fourth
        // still expects 3000, so the end cannot simply be taken from the value left behind.
        EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, c.to);
    }
}

}  // namespace
