// The navigation commands step the active view of a real movie, through the
// document's command table, and the play cursor with it where the step
// says so.

#include <gtest/gtest.h>

#include <utility>

#include "app/arranger/editing/step_view_and_cursor.h"
#include "app/arranger/editing/tests/editing_test_support.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"

namespace step_view_and_cursor_test {
namespace {

constexpr UINT kPageRight = 34649;
constexpr UINT kPageLeft = 34650;
constexpr UINT kGridRight = 34651;
constexpr UINT kGridLeft = 34652;
constexpr UINT kPreviousObjectBorder = 33074;
constexpr UINT kNextObjectBorder = 33075;
constexpr UINT kNextChapterMarker = 34653;
constexpr UINT kPreviousChapterMarker = 34654;
constexpr UINT kNextJumpMarker = 34659;

class StepViewAndCursor : public editing_test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // Sets the size of the grid step: the 1920 samples expected below are one frame at 25
        // frames and 48000 samples a second.
        movie_->pi_FrameRate = 25.0;
    }
    void Show(int32_t start, int32_t end) { ShowOnEveryTrack(start, end); }
    // The marker starts and ends at the same sample.
    void Marker(int32_t kind, int32_t at) {
        CursorDescription d{at, at, 0x7FFF, -0x8000, nullptr};
        NewCursorEntry(movie_, kind, &d, nullptr);
    }
};

// A page is the length of the view. The page right from 1000 would end at 3000, so it stops at
// 1500 with the movie's size of 2500, and the cursor moves by the same 500, from 1200 to 1700. In
// the page left row the cursor at 3000 is outside the view and stays.
TEST_F(StepViewAndCursor, EachCommandMovesTheViewAndTheCursorByItsStep) {
    // Steps to a border or marker put the target one eighth into the view: with 8000 samples
    // shown, the border at 4000 gives a view from 3000, and the marker at 6000 one from 5000.
    // Without a jump marker the cursor at 2000 is the reference, which gives 1000.
    struct Case {
        const char* what;
        UINT command;
        int32_t size, start, end, cursor;
        std::pair<int32_t, int32_t> shown;
        int32_t cursorAfter;
    } cases[] = {
        {"a page right stops at the end, the cursor keeps its offset", kPageRight, 2500, 1000, 2000, 1200,
         {1500, 2500}, 1700},
        {"a page left stops at 0", kPageLeft, 5000, 500, 1500, 3000, {0, 1000}, 3000},
        {"a grid step (a video frame here) never moves the cursor", kGridRight, 100000, 0, 10000, 5000, {1920, 11920}, 5000},
        {"a grid step back", kGridLeft, 100000, 5000, 15000, 20000, {3080, 13080}, 20000},
        {"to the next object border from the visible cursor", kNextObjectBorder, 100000, 0, 8000, 1000,
         {3000, 11000}, 4000},
        {"to the previous border from the view's start when the cursor is outside", kPreviousObjectBorder, 100000,
         20000, 28000, 50000, {9000, 17000}, 10000},
        {"to the next chapter marker", kNextChapterMarker, 100000, 0, 8000, 1000, {5000, 13000}, 6000},
        {"to the previous chapter marker", kPreviousChapterMarker, 100000, 0, 8000, 7000, {5000, 13000}, 6000},
        {"no jump marker: the reference one eighth into the view, the cursor stays", kNextJumpMarker, 100000, 0,
         8000, 2000, {1000, 9000}, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one movie. Each begins with just one object, 4000 to 10000, and one
        // chapter marker at 6000; anything left from an earlier row could be the nearer target.
        for (PlayListEntry* o : On(0)) DeleteTrackObject(Track(0), o);
        Add(0, 4000, 10000);
        // The search starts again after each deletion, because the deleted entry can't lead to the
        // next one.
        for (MarkerListEntry* m = FindCursorEntry(movie_, MARKER_CHAPTER, nullptr); m != nullptr;
             m = FindCursorEntry(movie_, MARKER_CHAPTER, nullptr))
            DeleteCursorEntry(movie_, m);
        Marker(MARKER_CHAPTER, 6000);
        // Set before the step, since the movie's size limits how far a page can go.
        movie_->pi_Size = c.size;
        Show(c.start, c.end);
        SetRange(movie_, c.cursor, c.cursor + 10);  // the cursor is the range's start here
        // Checks the starting point, so that a wrong cursor is not mistaken for a wrong step.
        ASSERT_EQ(GetPlayCursorPosition(movie_), c.cursor);
        EXPECT_TRUE(Command(c.command, movie_));
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(FindCursorEntry(movie_, MARKER_START, nullptr)->mle_StartSample, c.cursorAfter);
    }
}

// The same page right as the first row above, with the same 1500 and 1700, but only returned: the
// view and the cursor are read again afterwards and must be where they were.
TEST_F(StepViewAndCursor, ComputeStepAloneChangesNothing) {
    movie_->pi_Size = 2500;
    Show(1000, 2000);
    SetRange(movie_, 1200, 2500);
    StepRequest request;
    request.pi = movie_;
    // Points at the track's live view record, not a copy, so a write through it would show in
    // Shown().
    request.rect = &Track(0)->si_ViewRecords[0].svr_Rect;
    request.kind = kStepPage;
    request.direction = kStepRight;
    const StepResult step = ComputeStep(request);
    EXPECT_TRUE(step.changed);
    EXPECT_TRUE(step.moveCursor);
    EXPECT_EQ(step.viewPosition, 1500);
    EXPECT_EQ(step.cursor, 1700);
    EXPECT_EQ(Shown(), std::make_pair(1000, 2000));
    EXPECT_EQ(GetPlayCursorPosition(movie_), 1200);
    // Without a rectangle there is no view to step, and StepView reports false.
    request.rect = nullptr;
    EXPECT_FALSE(StepView(request));
}

}  // namespace
}  // namespace step_view_and_cursor_test
