// Everything on a movie's timeline follows a range edit: the views of every
// track, a numbered range, a marker, the range selection and a track curve
// point, for each of the six edit kinds.

#include <gtest/gtest.h>

#include "app/arranger/editing/adjust_after_range_edit.h"
#include "app/arranger/editing/tests/editing_test_support.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/track_curve_edits.h"
#include "model/records/range_list_entry.h"
#include "model/records/rubber_list_entry.h"
#include "model/undo/numbered_ranges.h"
#include "model/undo/range_list.h"

namespace adjust_after_range_edit_test {
namespace {

// Stands for a marker or curve point that no longer exists; real positions in these cases are 0 or
// more.
constexpr int32_t kGone = -1;

// A start and end compared as one value, so that a failed check prints both ends together through
// the operator below.
struct Span {
    int32_t start;
    int32_t end;
    bool operator==(const Span&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Span& s) { return out << "[" << s.start << ", " << s.end << "]"; }

class AdjustAfterRangeEdit : public editing_test::EditingFixture {
protected:
    // Reads the first scene marker only, which is why each case must remove its own before the
    // next one runs.
    int32_t MarkerAt() {
        const MarkerListEntry* m = FindCursorEntry(movie_, MARKER_SCENE, nullptr);
        return m != nullptr ? m->mle_StartSample : kGone;
    }
    // Looks at the first point of curve 0 on track 1, the curve the cases insert their single
    // point into.
    int32_t CurvePoint() {
        const auto* p = ListFirstAs<RubberListEntry>(&Track(1)->si_TrackCurves[0].tec_Points);
        return p != nullptr ? p->rle_StartZeit : kGone;
    }
};

// Each case sets up the old state, runs one edit and compares what is left. The cases pin down the
// boundaries: with 200 samples inserted at 300, a marker at 300 moves to 500 but a curve point at
// 300 stays. With 200 to 600 kept, a marker at 600 goes, while a point at 700 lands on the new
// end, 400.
TEST_F(AdjustAfterRangeEdit, EveryKindMovesViewsRangesMarkersSelectionAndCurves) {
    // The fields follow the order of the call and then of the checks: the edit, the state before
    // it, the state after it. For the removed and inserted kinds the selection is expected to
    // become from..to, for the kept kind the whole new movie, and for the scaling kinds to stay.
    // Scaling also leaves the marker and the point alone, but scales views and ranges: 101 times
    // 1.5 is 151.5, expected as 151.
    struct Case {
        const char* what;
        int kind;
        int32_t from, to;
        double factor;
        int32_t oldLength, newLength;
        Span view, range, selection;
        int32_t marker, point;
        Span viewAfter, rangeAfter, selectionAfter;
        int32_t markerAfter, pointAfter;
    } cases[] = {
        {"removed: behind the cut moves left, a marker at its end to its start", 1, 100, 200, 0, 1000, 900,
         {150, 400}, {50, 250}, {300, 400}, 200, 300, {50, 300}, {50, 150}, {100, 200}, 100, 200},
        {"removed: what lay inside collapses, a marker at its start goes", 1, 100, 200, 0, 1000, 900,
         {120, 180}, {120, 180}, {300, 400}, 100, 150, {20, 80}, {0, 900}, {100, 200}, kGone, kGone},
        {"removed from the start: a view that shows nothing shows it all", 1, 0, 100, 0, 1000, 900, {10, 60},
         {500, 600}, {0, 50}, 50, 50, {0, 900}, {400, 500}, {0, 100}, kGone, kGone},
        {"inserted: a view of all of it shows all of the longer movie", 2, 300, 500, 0, 1000, 1200, {0, 1000},
         {400, 600}, {300, 500}, 300, 400, {0, 1200}, {600, 800}, {300, 500}, 500, 600},
        {"inserted: a zoomed view stays, a range of all of it grows", 2, 300, 500, 0, 1000, 1200, {100, 300},
         {0, 1000}, {300, 500}, 299, 300, {100, 300}, {0, 1200}, {300, 500}, 299, 300},
        {"kept: the span moves to 0, what lay outside goes", 3, 200, 600, 0, 1000, 400, {700, 900}, {300, 500},
         {300, 500}, 300, 300, {0, 400}, {100, 300}, {0, 400}, 100, 100},
        {"kept: a marker outside goes, a point behind goes to the end", 3, 200, 600, 0, 1000, 400, {0, 100},
         {100, 300}, {300, 500}, 600, 700, {0, 400}, {0, 100}, {0, 400}, kGone, 400},
        {"halved: toward zero", 4, 0, 0, 0, 1000, 500, {101, 301}, {11, 21}, {300, 500}, 300, 300, {50, 150},
         {5, 10}, {300, 500}, 300, 300},
        {"doubled", 5, 0, 0, 0, 1000, 2000, {100, 300}, {10, 20}, {300, 500}, 300, 300, {200, 600}, {20, 40},
         {300, 500}, 300, 300},
        {"scaled by a factor, truncated", 6, 0, 0, 1.5, 1000, 1500, {101, 301}, {11, 21}, {300, 500}, 300, 300,
         {151, 451}, {16, 31}, {300, 500}, 300, 300},
    };
    for (const Case& c : cases) {
        // All cases share the same check lines, so the case's text is needed to tell which one
        // failed.
        SCOPED_TRACE(c.what);
        movie_->pi_Size = c.oldLength;
        for (int32_t t = 0; t < kTrackCount; ++t)
            for (int32_t v = 0; v < kProjektViewCount; ++v) {
                ViewRect& r = Track(t)->si_ViewRecords[v].svr_Rect;
                r.StartSample = c.view.start;
                r.EndSample = c.view.end;
                // Cleared so that a redraw bit found afterwards can only come from the steps of
                // this case.
                r.RedrawBits = 0;
            }
        // The numbered range is made from the selection, so the selection first takes the range's
        // ends and gets the case's own values only after the entry exists.
        SetRange(movie_, c.range.start, c.range.end);
        RangeListEntry* range = AddNumberedRangeFromSelection(movie_, 1);
        ASSERT_NE(range, nullptr);
        SetRange(movie_, c.selection.start, c.selection.end);
        CursorDescription d{c.marker, c.marker, 0x7FFF, -0x8000, nullptr};
        ASSERT_NE(NewCursorEntry(movie_, MARKER_SCENE, &d, nullptr), nullptr);
        ASSERT_NE(InsertTrackCurveNode(Track(1), c.point, 100, 0), nullptr);

        // The movie already has its new length when the adjustment runs, and the old one is passed
        // along. The leading :: on the call is needed because the plain name means the fixture
        // class here.
        movie_->pi_Size = c.newLength;
        ::AdjustAfterRangeEdit(movie_, c.oldLength, c.from, c.to, c.kind, c.factor);

        for (int32_t t = 0; t < kTrackCount; ++t)
            for (int32_t v = 0; v < kProjektViewCount; ++v) {
                const ViewRect& r = Track(t)->si_ViewRecords[v].svr_Rect;
                EXPECT_EQ((Span{r.StartSample, r.EndSample}), c.viewAfter) << "track " << t << " view " << v;
                EXPECT_EQ(r.DrawnStartSample, r.StartSample);
                // The redraw bit is checked only for removing and inserting, and only where the
                // view really changed; a zoomed view that stays put need not have it.
                if (c.kind <= 2 && !(c.view == c.viewAfter)) {
                    EXPECT_NE(r.RedrawBits & kViewRectMustRedraw, 0);
                }
            }
        // The entry made before the edit is read again, so it has to survive even when its whole
        // span was cut: 120 to 180 inside a cut of 100 to 200 is expected as 0 to 900, the whole
        // movie.
        EXPECT_EQ((Span{range->ble_StartPos, range->ble_EndPos}), c.rangeAfter);
        EXPECT_EQ((Span{movie_->pi_RangeInfo.ri_Left, movie_->pi_RangeInfo.ri_Right}), c.selectionAfter);
        // The start and end markers must agree with the selection after the kinds that set it
        // anew.
        if (c.kind <= 3) {
            EXPECT_EQ(FindCursorEntry(movie_, MARKER_START, nullptr)->mle_StartSample, c.selectionAfter.start);
            EXPECT_EQ(FindCursorEntry(movie_, MARKER_END, nullptr)->mle_StartSample, c.selectionAfter.end);
        }
        EXPECT_EQ(MarkerAt(), c.markerAfter);
        EXPECT_EQ(CurvePoint(), c.pointAfter);

        // The next case starts from nothing.
        ClearTrackCurve(Track(1), 0);
        while (MarkerListEntry* m = FindCursorEntry(movie_, MARKER_SCENE, nullptr)) DeleteCursorEntry(movie_, m);
        // Each entry is unlinked before it is freed, and ri_Range is reset so that it cannot keep
        // pointing at a freed entry in the next case.
        while (auto* r = ListFirstAs<RangeListEntry>(&movie_->pi_RangeList)) {
            ListRemove(&r->ble_Node, nullptr, kListLockGlobal);
            FreeRangeEntry(r);
            movie_->pi_RangeInfo.ri_Range = nullptr;
        }
    }
}

// Calls the view adjustment alone, with the movie growing from 1000 to 3000. The view of 0 to 1000
// showed everything and must grow too, while the zoomed one keeps 200 to 400.
TEST_F(AdjustAfterRangeEdit, AGrowingMovieWidensTheViewsThatShowedAllOfIt) {
    movie_->pi_Size = 1000;
    ViewRect& whole = Track(0)->si_ViewRecords[0].svr_Rect;
    ViewRect& zoomed = Track(0)->si_ViewRecords[1].svr_Rect;
    whole.StartSample = 0, whole.EndSample = 1000;
    zoomed.StartSample = 200, zoomed.EndSample = 400;
    SetRange(movie_, 100, 200);
    // As in the test above, the new length is in place before the call.
    movie_->pi_Size = 3000;
    AdjustViewsToLengthChange(movie_, 1000, 1000, 3000, kRangeEditInserted);
    EXPECT_EQ(whole.EndSample, 3000);
    EXPECT_EQ((Span{zoomed.StartSample, zoomed.EndSample}), (Span{200, 400}));
    // The selection and its markers are the length change's own.
    EXPECT_EQ((Span{movie_->pi_RangeInfo.ri_Left, movie_->pi_RangeInfo.ri_Right}), (Span{100, 200}));
}

}  // namespace
}  // namespace adjust_after_range_edit_test
