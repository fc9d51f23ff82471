// The limits of object edits as tables over one object whose fields each
// row sets: media and loop limits of the sample ends, the position limits
// with their fade regions, stretching, whole and cross-track moves, and
// the reference position of a drag.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>

#include "core/log/tests/logger_test_support.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/edit_limits.h"
#include "model/editing/object_times.h"
#include "model/editing/tests/object_times_test_support.h"
#include "model/objects/object_kinds.h"
#include "model/views/mouse_mode.h"

namespace {

// Adds a picture medium to a movie of three tracks and pins the mouse mode, because the limits for
// moves across tracks depend on it. The mode outlives a test, so the earlier one is kept in mode_
// and put back in TearDown.
class EditLimitsTest : public object_times_test::MovieFixture {
protected:
    void SetUp() override {
        MovieFixture::SetUp();
        SetUpMovie(3);
        picture_ = MakeMedia("picture", SI_FLAG_RAM | SI_FLAG_PICTURE);
        ASSERT_NE(picture_, nullptr);
        mode_ = GetMouseMode();
        SetMouseMode(MouseModeFromCommand(483));  // plain object mode
    }
    void TearDown() override {
        SetMouseMode(mode_);
        MovieFixture::TearDown();
    }

    ProjektInfo* picture_ = nullptr;
    uint32_t mode_ = 0;
};

// One row of the limit table. setUp may be null for an unchanged object; it is a std::function
// because some rows capture other set-up steps, while clamp is a plain pointer that takes the
// object and the delta to be limited in place.
struct LimitRow {
    const char* what;
    std::function<void(PlayListEntry*)> setUp;
    void (*clamp)(const PlayListEntry*, int32_t*);
    int32_t request;
    int32_t expected;
};

// These wrappers fix the third argument to false, which gives the sample clamps the two-parameter
// signature that LimitRow::clamp expects.
void StartSamples(const PlayListEntry* p, int32_t* d) { ClampStartSampleDelta(p, d, false); }
void EndSamples(const PlayListEntry* p, int32_t* d) { ClampEndSampleDelta(p, d, false); }
void StartEdgeSamples(const PlayListEntry* p, int32_t* d) { ClampStartEdgeSampleDelta(p, d, false); }

// Object [10000, 14000) showing media [3000, 7000) of 8000 unless the row changes it.
TEST_F(EditLimitsTest, DeltasStopAtTheMediaTheLoopAndThePositions) {
    // The range covers media 1000 to 5000 while the object shows 3000 to 7000. The start can
    // therefore go back by 2000, and the end is already beyond the range, so its delta becomes 0
    // and not -2000.
    const auto loopRange = [](PlayListEntry* p) {
        p->ple_LoopStart = 1000;
        p->ple_LoopEnd = 5000;
    };
    const auto reversed = [](PlayListEntry* p) { SFXSetActive(p, kFxIdReverse); };
    // With 500 and 700 samples taken by the two fade regions, 2800 of the object's 4000 samples
    // are left for a start or end to move through. Joining one side removes that side's region
    // from the sum, giving 3300 or 3500.
    const auto offsets = [](PlayListEntry* p) {
        p->ple_StartOffset = 500;
        p->ple_EndOffset = 700;
    };
    // The numbers follow from the base object: 3000 media samples lie before its start, 1000 after
    // its end, and its start is 10000 from position 0. Where two limits apply the nearer one wins,
    // so a start edge moved by -20000 stops at -3000 because the media runs out before the
    // position does.
    const LimitRow rows[] = {
        {"start sample stops at 0", nullptr, StartSamples, -5000, -3000},
        {"a loop range bounds a plain object", loopRange, StartSamples, -5000, -2000},
        {"a looped object has no sample limits",
         [&](PlayListEntry* p) {
             // The loop range is set as well, to show that the flag lifts the limit even though a
             // range exists.
             loopRange(p);
             p->ple_Flags |= PLE_LOOP_ON;
         },
         StartSamples, -5000, -5000},
        {"end sample stops at the media end", nullptr, EndSamples, 5000, 1000},
        {"and at the loop end", loopRange, EndSamples, 5000, 0},
        {"a picture has no media end", nullptr, EndSamples, 5000, 5000},
        {"a reversed start edge runs into the media end", reversed, StartEdgeSamples, -5000, -1000},
        {"a reversed start edge moved in shortens", reversed, StartEdgeSamples, 2000, 2000},
        {"a start past the end keeps both fade regions and a sample", offsets, ClampStartPositionDelta, 20000,
         4000 - 700 - 500},
        {"a joined start counts no fade-in",
         [&](PlayListEntry* p) {
             offsets(p);
             p->ple_Flags |= PLE_JOINED_PREV;
         },
         ClampStartPositionDelta, 20000, 4000 - 700},
        {"without fade regions one sample stays", nullptr, ClampStartPositionDelta, 20000, 3999},
        {"the start stops at 0", nullptr, ClampStartPositionDelta, -20000, -10000},
        {"an end before the start keeps both fade regions", offsets, ClampEndPositionDelta, -20000,
         -(4000 - 500 - 700)},
        {"an end transition counts no fade-out",
         [&](PlayListEntry* p) {
             offsets(p);
             p->ple_Flags |= PLE_JOINED_NEXT;
         },
         ClampEndPositionDelta, -20000, -(4000 - 500)},
        {"an end move takes samples then positions", nullptr, ClampObjectEndDelta, -20000, -3999},
        {"and stops at the media end", nullptr, ClampObjectEndDelta, 20000, 1000},
        {"a start edge stops at media sample 0", nullptr, ClampStartEdgeDelta, -20000, -3000},
        {"content drag: the media start limits", nullptr, ClampContentDragDelta, 5000, 3000},
        {"content drag that would empty the window", nullptr, ClampContentDragDelta, -4000, 0},
    };
    for (const LimitRow& row : rows) {
        // The medium is chosen by the row's text: a row whose description contains "picture" gets
        // the picture medium. Rewording a description can therefore change what the row tests.
        const bool isPicture = std::string(row.what).find("picture") != std::string::npos;
        PlayListEntry* ple = Add(10000, 3000, 7000, isPicture ? picture_ : nullptr);
        ASSERT_NE(ple, nullptr);
        if (row.setUp) row.setUp(ple);
        int32_t delta = row.request;
        row.clamp(ple, &delta);
        EXPECT_EQ(delta, row.expected) << row.what;
        // Removed before the next row, so that flags, offsets and effects do not carry over and no
        // neighbour is left on the track.
        DeleteTrackObject(track_, ple);
    }
}

// Nothing passes INT_MAX - 1, and an object already beyond a bound is never
// pushed back across it: the delta only shrinks.
TEST_F(EditLimitsTest, PositionsAndSamplesStopBelowIntMax) {
    PlayListEntry* free = Add(INT_MAX - 1000, 0, 100, picture_);
    ASSERT_NE(free, nullptr);
    // The sample fields are set by hand and no longer match the object's length in positions. A
    // picture is used because it has no media end that would stop the delta earlier.
    free->ple_StartSample = INT_MAX - 10;
    free->ple_EndSample = INT_MAX - 5;
    int32_t delta = 100;
    ClampStartSampleDelta(free, &delta, false);
    // INT_MAX - 10 plus 9 is INT_MAX - 1, the highest value allowed; the end sample at INT_MAX - 5
    // has 4 left in the same way.
    EXPECT_EQ(delta, 9);
    delta = INT_MAX;
    ClampEndSampleDelta(free, &delta, false);
    EXPECT_EQ(delta, 4);
    delta = INT_MAX;
    ClampEndPositionDelta(free, &delta);
    EXPECT_EQ(delta, INT_MAX - 1 - free->ple_EndZeit);
    delta = INT_MAX;
    ClampObjectMove(free, &delta);
    // Summed in 64 bits so that a delta that is too large fails the comparison instead of
    // overflowing in the test itself.
    EXPECT_EQ(static_cast<int64_t>(free->ple_EndZeit) + delta, INT_MAX - 1);

    PlayListEntry* beyond = Add(0, 0, 9000);  // already 1000 past its media
    ASSERT_NE(beyond, nullptr);
    delta = 500;
    ClampEndSampleDelta(beyond, &delta, false);
    // The bare distance to the media end would be 8000 - 9000 = -1000. A request to lengthen must
    // not come back as a shortening, so it ends at 0, while the request of -300 below passes
    // unchanged.
    EXPECT_EQ(delta, 0) << "not turned into a shortening";
    delta = -300;
    ClampEndSampleDelta(beyond, &delta, false);
    EXPECT_EQ(delta, -300);
    ClampStartEdgeDelta(nullptr, &delta);
    ClampObjectEndDelta(beyond, nullptr);  // null arguments are left alone
    EXPECT_EQ(delta, -300);
}

// An audio object being stretched stops at half and at double its media
// length; an end that would overflow is brought back with a trace line.
TEST_F(EditLimitsTest, StretchingStaysBetweenHalfAndDouble) {
    PlayListEntry* ple = Add(1000, 0, 4000);
    ASSERT_NE(ple, nullptr);
    ple->ple_Flags |= PLE_FOLLOWS_STRETCH;
    struct Case {
        void (*clamp)(const PlayListEntry*, int32_t*);
        int32_t request, expected;
    };
    // The object lies at [1000, 5000) with 4000 media samples, so its length may run from 2000 to
    // 8000. That allows the end +4000 or -2000 and the start +2000. Doubling would also allow the
    // start -4000, but position 0 stops it at -1000.
    for (const Case& c : {Case{ClampObjectEndDelta, 10000, 4000}, Case{ClampObjectEndDelta, -3000, -2000},
                          Case{ClampObjectEndDelta, 1000, 1000}, Case{ClampStartEdgeDelta, 3000, 2000},
                          Case{ClampStartEdgeDelta, -10000, -1000}}) {
        int32_t delta = c.request;
        c.clamp(ple, &delta);
        EXPECT_EQ(delta, c.expected) << c.request;
    }

    struct Ratio {
        double length;
        int64_t n, expected;
        bool changed;
    };
    // The result tells whether n was changed, so a value exactly on the limit, 500 for 1000,
    // returns false. Half of 1001 is 500.5 and becomes 501, since 500 would already be less than
    // half.
    for (const Ratio& r : {Ratio{1000, 400, 500, true}, Ratio{1000, 3000, 2000, true}, Ratio{1000, 1000, 1000, false},
                           Ratio{1000, 0, 500, true}, Ratio{1001, 200, 501, true}, Ratio{1000, 500, 500, false}}) {
        int64_t n = r.n;
        EXPECT_EQ(LimitStretchRatio(r.length, &n), r.changed) << r.n;
        EXPECT_EQ(n, r.expected) << r.n;
    }

    // A stretched video (no ratio limit) whose end would pass INT_MAX - 1:
    // the length is cut to the largest that keeps the end safe.
    ProjektInfo* video = MakeMedia("video", SI_FLAG_RAM | SI_FLAG_VIDEO);
    ASSERT_NE(video, nullptr);
    // Media [5e8, 1.5e9) stretched to 1.6e9 samples would end at 2.4e9.
    PlayListEntry* wide = Add(0, 500000000, 1500000000, video);
    ASSERT_NE(wide, nullptr);
    wide->ple_Flags |= PLE_FOLLOWS_STRETCH;
    // Growing from 1e9 to 1.6e9 scales the end sample by 1.6, from 1.5e9 to 2.4e9. The object
    // starts at 0, so its end position of 1.6e9 would still fit; it is the scaled sample that sets
    // the limit.
    int32_t longer = 600000000;
    ClampObjectEndDelta(wide, &longer);
    EXPECT_EQ(longer, 1431655595 - 1000000000);  // 1e9 x 2147483392 / 1.5e9, rounded

    int64_t n = 10000000;
    EXPECT_TRUE(CheckDeltaStretchEndSample(1000.0, &n, 1000000.0));
    // The end sample scales to 1000000 x n / 1000. With 2147483 that is 2147483000, which fits;
    // one more would give 2147484000 and pass INT_MAX.
    EXPECT_EQ(n, 2147483);
    EXPECT_LE(1000000.0 * n / 1000.0, INT_MAX - 1.0);
    n = 1000;
    EXPECT_FALSE(CheckDeltaStretchEndSample(1000.0, &n, 1000000.0));
    EXPECT_EQ(n, 1000);
    logger_test::TraceLineCapture trace;
    n = 10;
    EXPECT_TRUE(CheckDeltaStretchEndSample(1.0, &n, 3e9));  // even one sample ends too late
    EXPECT_NE(trace.Text().find("CheckDeltaStretchEndSample:  ERROR overflow prevention failed"), std::string::npos);
}

TEST_F(EditLimitsTest, WholeAndCrossTrackMoves) {
    PlayListEntry* a = Add(1000, 0, 4000);   // [1000, 5000)
    PlayListEntry* b = Add(6000, 0, 2000);   // [6000, 8000)
    ASSERT_TRUE(a && b);
    struct Case {
        uint32_t aMarks, bMarks;
        PlayListEntry* moved;
        int32_t request, expected;
    };
    // The gap between a and b is 1000 samples. A roll mark on either side of the shared edge holds
    // the moved object to that gap; without one, neighbours do not count and just position 0
    // limits b. The clamps change the delta and not the objects, so all rows can use the same
    // pair.
    const Case cases[] = {
        {0, 0, b, -10000, -6000},                                  // not before 0
        {0, 0, a, 10000, 10000},                                   // neighbours are passed
        {0, PLE4_ROLL_AT_START, b, -10000, -1000},                 // rolls with its predecessor
        {PLE4_ROLL_AT_END, 0, b, -10000, -1000},                   // its predecessor rolls with it
        {PLE4_ROLL_AT_END, 0, a, 10000, 1000},                     // a's end rolls with b's start
        {0, PLE4_ROLL_AT_START, a, 10000, 1000},
    };
    for (const Case& c : cases) {
        a->ple_Flags4 = c.aMarks;
        b->ple_Flags4 = c.bMarks;
        int32_t delta = c.request;
        ClampObjectMove(c.moved, &delta);
        EXPECT_EQ(delta, c.expected) << c.aMarks << " " << c.bMarks << " " << c.request;
    }

    // Across tracks: without the intelligent mode the target is a track of
    // the project (three here); with it, only the hot object is held.
    struct TrackCase {
        uint32_t mode;
        bool hot;
        int32_t index, request, expected;
    };
    // The track index plus the delta has to stay within 0 to 2: from track 1 a request of 5
    // becomes 1 and -5 becomes -1, while from track 0 a request of 2 is allowed. With command 482
    // and no hot flag, 5 passes even though no such track exists.
    const TrackCase tracks[] = {
        {MouseModeFromCommand(483), false, 1, 5, 1},  {MouseModeFromCommand(483), false, 1, -5, -1},
        {MouseModeFromCommand(482), false, 1, 5, 5},  {MouseModeFromCommand(482), true, 1, 5, 1},
        {MouseModeFromCommand(483), false, 0, 2, 2},
    };
    for (const TrackCase& t : tracks) {
        SetMouseMode(t.mode);
        SetIntelligentEditing(movie_, true);
        a->ple_Flags = t.hot ? 0x400000 : 0;
        int32_t delta = t.request;
        ClampTrackDelta(movie_, a, t.index, &delta);
        EXPECT_EQ(delta, t.expected) << t.mode << " " << t.hot << " " << t.request;
    }
}

TEST_F(EditLimitsTest, DragReferencePositionByMode) {
    PlayListEntry* prev = Add(0, 0, 1500);
    PlayListEntry* ple = Add(1000, 2000, 6000);  // [1000, 5000)
    ASSERT_TRUE(prev && ple);
    // The start and end regions are read from the temporary offsets, which give 1000 + 300 = 1300
    // and 5000 - 400 = 4600. Content and sample drags refer to media samples, 2000 and 6000, and
    // not to track positions.
    ple->ple_TempStartOffset = 300;
    ple->ple_TempEndOffset = 400;
    struct Case {
        DragMode mode;
        int32_t expected;
    };
    for (const Case& c : {Case{DragMode::TrimStart, 1000}, Case{DragMode::RollStart, 1000},
                          Case{DragMode::TrimEnd, 5000}, Case{DragMode::RollEnd, 5000},
                          Case{DragMode::StartOffset, 1300}, Case{DragMode::EndOffset, 4600},
                          Case{DragMode::ContentDrag, 2000}, Case{DragMode::SampleDrag, 6000},
                          Case{DragMode::WholeObject, 1000}}) {
        EXPECT_EQ(GetDragReferencePosition(ple, c.mode), c.expected) << static_cast<int>(c.mode);
    }
    // A linked part before the object ends its start region.
    prev->ple_Flags2 |= PLE2_LINKED_PART;
    // The previous object ends at 1500, inside this one. Once it is a linked part, that end
    // replaces the 1300 reached by the object's own offset.
    EXPECT_EQ(GetDragReferencePosition(ple, DragMode::StartOffset), 1500);
    SFXSetActive(ple, kFxIdReverse);
    EXPECT_EQ(GetDragReferencePosition(ple, DragMode::WholeObject), 5000) << "a reversed object moves by its end";
    EXPECT_EQ(GetDragReferencePosition(nullptr, DragMode::TrimEnd), 0);
}

// The active view's grid as a fake: multiples of 1000, the request kept.
class ThousandsGrid final : public IArrangerServices {
public:
    int32_t SnapToGridInActiveView(ProjektInfo*, int32_t position, double, int request) override {
        lastRequest = request;
        // Adds 500 before the whole-number division to round to the nearest thousand. The sum is
        // 64 bits wide because positions near INT_MAX are passed in, and the cap of 2147483000 is
        // the last thousand that fits an int32.
        return static_cast<int32_t>(std::min<int64_t>((int64_t{position} + 500) / 1000 * 1000, INT_MAX / 1000 * 1000));
    }
    int lastRequest = -1;
};

// The drag's reference position plus the delta snaps; the content drag
// moves the media the other way.
TEST_F(EditLimitsTest, DragDeltaSnapsTheReferencePosition) {
    ThousandsGrid grid;
    SetArrangerServices(&grid);
    PlayListEntry* ple = Add(1000, 2000, 6000);  // [1000, 5000)
    ASSERT_NE(ple, nullptr);
    struct Case {
        DragMode mode;
        int32_t delta, expected;
    };
    // Trimming the end by 1400 takes 5000 to 6400, which snaps to 6000, so the delta is 1000. The
    // content drag goes the other way: 2000 - 700 = 1300 snaps to 1000, again a delta of 1000. A
    // whole move by -10000 ends at position 0, which leaves -1000.
    for (const Case& c : {Case{DragMode::TrimEnd, 1400, 1000}, Case{DragMode::WholeObject, 1400, 1000},
                          Case{DragMode::WholeObject, -10000, -1000}, Case{DragMode::ContentDrag, 700, 1000},
                          Case{DragMode::TrimStart, INT_MAX, 2147483000 - 1000}}) {
        EXPECT_EQ(SnapDragDelta(movie_, ple, c.delta, c.mode), c.expected) << static_cast<int>(c.mode) << " " << c.delta;
    }
    EXPECT_EQ(grid.lastRequest, static_cast<int>(kSnapRequestFrames)) << "no picture selected: frames too";
    PlayListEntry* still = Add(20000, 0, 100, picture_);
    ASSERT_NE(still, nullptr);
    still->ple_Flags |= PLE_SELECTED;
    // The selected picture alone changes the request from frames to 0, although the object being
    // dragged is another one.
    SnapDragDelta(movie_, ple, 100, DragMode::TrimEnd);
    EXPECT_EQ(grid.lastRequest, 0);
    EXPECT_EQ(SnapDragDelta(nullptr, ple, 123, DragMode::TrimEnd), 123);
    // The grid is local to this test, so the registered pointer must be cleared before it goes out
    // of scope.
    SetArrangerServices(nullptr);
}

}  // namespace
