// The split, duplicate and clip commands through the document's command
// table on a real movie with the arranger's editing installed: each changes
// the arrangement as asked and one Undo gives the project back.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "app/arranger/editing/object_split_commands.h"
#include "app/arranger/editing/tests/editing_test_support.h"
#include "core/text/string_table.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/markers/play_cursor.h"
#include "model/projects/clips/clip_projects.h"
#include "model/undo/undo_history.h"

namespace object_split_commands_test {
namespace {

constexpr UINT kCutScene = 33482;
constexpr UINT kSplitAtRangeStart = 33259;
constexpr UINT kDuplicate = 33121;
constexpr UINT kDuplicateInPlace = 33057;
constexpr UINT kCopyObjects = 32981;
constexpr UINT kCutObjects = 32982;
constexpr UINT kInsertObjects = 32985;
constexpr UINT kUndo = 33070;
constexpr int32_t kTimeCodeGrid = 3;

// (track, start, end, selected) of every object, track by track.
using Record = std::tuple<int32_t, int32_t, int32_t, bool>;

class ObjectSplitCommands : public editing_test::EditingFixture {
protected:
    std::vector<Record> Records(ProjektInfo* pi = nullptr) {
        std::vector<Record> all;
        int32_t n = 0;
        for (auto* si = ListFirstAs<SampleInfo>(&(pi != nullptr ? pi : movie_)->pi_SampleInfoList); si != nullptr;
             si = ListNextAs(si), ++n)
            for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
                all.emplace_back(n, o->ple_StartZeit, o->ple_EndZeit, (o->ple_Flags & PLE_SELECTED) != 0);
        return all;
    }
    // Runs the command; it must record exactly one undo step, and one Undo
    // must give back the objects as they were.
    std::vector<Record> RunAndUndo(UINT id) {
        CreateUndoSnapshot(movie_);
        const std::vector<Record> before = Records();
        const int32_t steps = movie_->pi_UndoCount;
        EXPECT_TRUE(Command(id, movie_));
        const std::vector<Record> after = Records();
        EXPECT_EQ(movie_->pi_UndoCount, steps + 1) << id;
        UndoProjekt(movie_);
        EXPECT_EQ(Records(), before) << id;
        return after;
    }
};

TEST_F(ObjectSplitCommands, CutSceneSnapsToAFrameOnlyWhenAVisualObjectIsCut) {
    movie_->pi_RasterOn = 1;
    movie_->pi_GridMode = kTimeCodeGrid;
    const int32_t frame = GetFrameLengthSamples(movie_);
    ASSERT_GT(frame, 1);
    const int32_t cursor = 2 * frame + frame / 3;
    struct Case {
        const char* what;
        uint32_t material;
        int32_t cutAt;
    } cases[] = {
        {"audio: at the cursor", SI_FLAG_RAM, cursor},
        {"video: on the frame", SI_FLAG_VIDEO, 2 * frame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (PlayListEntry* o : On(1)) DeleteTrackObject(Track(1), o);
        Add(1, 0, 10 * frame, c.material);
        SetRange(movie_, 0, 1 << 19);  // the cursor (the START marker here) stays before END
        SetPlayCursorPosition(movie_, cursor, 0, 0);
        ASSERT_EQ(GetPlayCursorPosition(movie_), cursor);
        EXPECT_EQ(SplitPositionAtPlayCursor(movie_), c.cutAt);
        // Nothing selected: every object there is cut and the right halves are selected.
        EXPECT_EQ(RunAndUndo(kCutScene),
                  (std::vector<Record>{{1, 0, c.cutAt, false}, {1, c.cutAt, 10 * frame, true}}));
    }
}

TEST_F(ObjectSplitCommands, SplitDuplicateAndDuplicateInPlaceAreOneUndoStepEach) {
    Select(Add(0, 1000, 2000));
    Select(Add(0, 5000, 5500));
    Add(1, 0, 3000);
    SetRange(movie_, 1500, 1500);
    // The selected object the range start cuts; the unselected one there is
    // left alone; the left half loses the selection, the right half and the
    // other selected object keep it.
    EXPECT_EQ(RunAndUndo(kSplitAtRangeStart),
              (std::vector<Record>{{0, 1000, 1500, false}, {0, 1500, 2000, true}, {0, 5000, 5500, true},
                                   {1, 0, 3000, false}}));
    // Duplicate: a fifth of the longest selected object (1000) behind each.
    EXPECT_EQ(RunAndUndo(kDuplicate),
              (std::vector<Record>{{0, 1000, 2000, false}, {0, 1200, 2200, true}, {0, 5000, 5500, false},
                                   {0, 5200, 5700, true}, {1, 0, 3000, false}}));
    // In place: each copy right behind its object, the copies selected.
    EXPECT_EQ(RunAndUndo(kDuplicateInPlace),
              (std::vector<Record>{{0, 1000, 2000, false}, {0, 1000, 2000, true}, {0, 5000, 5500, false},
                                   {0, 5000, 5500, true}, {1, 0, 3000, false}}));
    // A split at exact edges only: nothing to do, nothing recorded.
    SetRange(movie_, 3000, 3000);
    const int32_t steps = movie_->pi_UndoCount;
    const std::vector<Record> before = Records();
    Command(kSplitAtRangeStart, movie_);
    EXPECT_EQ(Records(), before);
    EXPECT_EQ(movie_->pi_UndoCount, steps);
}

// A duplicate that an object allocation stops keeps the copies it made and
// still records its undo step: Undo takes them out again.
TEST_F(ObjectSplitCommands, ADuplicateStoppedByAFailedAllocationIsUndone) {
    Select(Add(0, 1000, 2000));
    Select(Add(0, 5000, 5500));
    Select(Add(1, 0, 3000));
    CreateUndoSnapshot(movie_);
    const std::vector<Record> before = Records();
    const int32_t steps = movie_->pi_UndoCount;
    FailObjectAllocationAfter(1);
    EXPECT_TRUE(Command(kDuplicate, movie_));
    FailObjectAllocationAfter(-1);
    EXPECT_EQ(Records(), (std::vector<Record>{{0, 1000, 2000, false}, {0, 1600, 2600, true}, {0, 5000, 5500, true},
                                             {1, 0, 3000, true}}));
    EXPECT_EQ(movie_->pi_UndoCount, steps + 1);
    ASSERT_TRUE(Command(kUndo, movie_));
    EXPECT_EQ(Records(), before);
}

TEST_F(ObjectSplitCommands, CopyAndInsertGoThroughTheArrangementsClip) {
    Select(Add(0, 1000, 2000));
    Select(Add(1, 1500, 2500));
    Add(2, 0, 100);
    EXPECT_TRUE(Command(kCopyObjects, movie_));
    ProjektInfo* clip = FindClipProjekt(kClipVirtual);
    ASSERT_NE(clip, nullptr);
    EXPECT_STREQ(clip->pi_FileName, "VirtClip");
    EXPECT_EQ(clip->pi_Size, 1500);
    EXPECT_EQ(Records(clip), (std::vector<Record>{{0, 0, 1000, true}, {1, 500, 1500, true}}));
    EXPECT_EQ(GetLongestTrackSpan(movie_, clip), 1000);

    // Inserted at the play cursor as new, selected objects; one Undo takes them out.
    SetRange(movie_, 0, 1 << 19);
    SetPlayCursorPosition(movie_, 10000, 0, 0);
    ASSERT_EQ(GetPlayCursorPosition(movie_), 10000);
    const std::vector<Record> after = RunAndUndo(kInsertObjects);
    EXPECT_EQ(after, (std::vector<Record>{{0, 1000, 2000, false}, {0, 10000, 11000, true}, {1, 1500, 2500, false},
                                         {1, 10500, 11500, true}, {2, 0, 100, false}}));

    // A clip of length 0 is refused with its message; nothing changes.
    clip->pi_Size = 0;
    const std::vector<Record> before = Records();
    boxes_.texts.clear();
    Command(kInsertObjects, movie_);
    EXPECT_EQ(Records(), before);
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(boxes_.texts[0], LoadMessageText(kStringClipIsEmpty));
    EXPECT_NE(boxes_.texts[0].find("clip is empty"), std::string::npos);
}

// Cut: the selection goes into the clip and out of the movie in one undo
// step; inside the clip itself it is refused with its message.
TEST_F(ObjectSplitCommands, CutMovesTheSelectionIntoTheClip) {
    Select(Add(0, 1000, 2000));
    Add(0, 3000, 4000);
    Select(Add(1, 1500, 2500));
    const std::vector<Record> after = RunAndUndo(kCutObjects);
    EXPECT_EQ(after, (std::vector<Record>{{0, 3000, 4000, false}}));
    ProjektInfo* clip = FindClipProjekt(kClipVirtual);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(Records(clip), (std::vector<Record>{{0, 0, 1000, true}, {1, 500, 1500, true}}));

    // Without a selection nothing is cut and no undo step is taken.
    for (auto* si = ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            o->ple_Flags &= ~PLE_SELECTED;
    const int32_t steps = movie_->pi_UndoCount;
    const std::vector<Record> unselected = Records();
    Command(kCutObjects, movie_);
    EXPECT_EQ(Records(), unselected);
    EXPECT_EQ(movie_->pi_UndoCount, steps);

    const std::vector<Record> inClip = Records(clip);
    boxes_.texts.clear();
    Command(kCutObjects, clip);
    EXPECT_EQ(Records(clip), inClip);
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(boxes_.texts[0], LoadMessageText(1503));
}

// Copied in one movie and inserted into one of half its sample rate, the
// objects keep their lengths in seconds: their times and region lengths
// are converted, their media ranges stay.
TEST_F(ObjectSplitCommands, AnInsertIntoAMovieOfAnotherRateConvertsTheCopies) {
    PlayListEntry* source = Select(Add(0, 1000, 3000));
    source->ple_StartOffset = 200;
    source->ple_EndOffset = 400;
    const int32_t firstSample = source->ple_StartSample, lastSample = source->ple_EndSample;
    ASSERT_TRUE(Command(kCopyObjects, movie_));
    ProjektInfo* clip = FindClipProjekt(kClipVirtual);
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->pi_Periods, movie_->pi_Periods);

    ProjektInfo* other = CreateMovie("other rate");
    ASSERT_NE(other, nullptr);
    other->pi_Periods = movie_->pi_Periods / 2;
    other->pi_Size = 1 << 19;
    SetRange(other, 5000, 1 << 19);  // the range start is the play cursor
    ASSERT_EQ(GetPlayCursorPosition(other), 5000);
    ASSERT_TRUE(Command(kInsertObjects, other));
    auto* copy = ListFirstAs<PlayListEntry>(&ListFirstAs<SampleInfo>(&other->pi_SampleInfoList)->si_PlayListEntryList);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->ple_StartZeit, 5000);  // the play cursor is the other movie's own
    EXPECT_EQ(copy->ple_EndZeit, 6000);
    EXPECT_EQ(copy->ple_StartOffset, 100);
    EXPECT_EQ(copy->ple_EndOffset, 200);
    EXPECT_EQ(copy->ple_StartSample, firstSample);
    EXPECT_EQ(copy->ple_EndSample, lastSample);

    // Inserted into a movie of the clip's own rate the copies are not converted.
    SetRange(movie_, 10000, 1 << 19);
    ASSERT_TRUE(Command(kInsertObjects, movie_));
    EXPECT_EQ(Records(), (std::vector<Record>{{0, 1000, 3000, false}, {0, 10000, 12000, true}}));
    DeleteProjekt(other);
}

}  // namespace
}  // namespace object_split_commands_test
