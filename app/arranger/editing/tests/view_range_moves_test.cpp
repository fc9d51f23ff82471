// Setting a view's range and window of tracks from outside, showing every
// plain track and scrolling a view to a position at an anchor: invalid
// arguments change nothing, a window keeps its size at the ends, an
// arrangement grows only when asked and never past 2^30 samples (message
// 381, once per request).
#include <gtest/gtest.h>

#include "app/arranger/editing/scroll_view_to_position.h"
#include "app/arranger/editing/set_view_range.h"
#include "app/arranger/editing/show_all_tracks.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"

namespace view_range_moves_test {
namespace {

class ViewRangeMoves : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        ProjektParams p = VirtualParams("Moves");
        p.pp_TrackCount = 6;
        pi = CreateProjekt(&p, 0);
        ASSERT_NE(pi, nullptr);
        pi->pi_Size = 100000;
        pi->pi_CurrentView = 0;
        pi->pi_ViewFirstTrack[0] = 0;
        pi->pi_ViewEndTrack[0] = 2;
        for (int32_t i = 0; i < 6; ++i) {
            ViewRect& r = GetTrack(pi, i)->si_ViewRecords[0].svr_Rect;
            r = ViewRect{};
            r.Width = 500;
            r.Height = 50;
            r.EndSample = 10000;
            r.Depth = kViewDepthTrack;
        }
        TakeViewChanged();
    }
    ViewRect& First() { return GetViewTrackRecord(pi, 0)->svr_Rect; }
    ProjektInfo* pi = nullptr;
};

TEST_F(ViewRangeMoves, SetViewRangeRefusesInvalidArgumentsAndChangesNothing) {
    struct Case {
        int view;
        int32_t start, end, first, endTrack;
    } refused[] = {
        {0, 500, 500, 0, 2}, {0, 600, 500, 0, 2}, {0, -1, 500, 0, 2}, {3, 0, 500, 0, 2},
        {-1, 0, 500, 0, 2},  {0, 0, 500, 2, 2},   {0, 0, 500, -1, 2},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(SetViewRange(pi, c.view, c.start, c.end, c.first, c.endTrack, false)) << c.start << ".." << c.end;
        EXPECT_EQ(First().StartSample, 0);
        EXPECT_EQ(First().EndSample, 10000);
        EXPECT_EQ(pi->pi_ViewEndTrack[0], 2);
    }
    EXPECT_FALSE(TakeViewChanged());
    EXPECT_FALSE(SetViewRange(nullptr, 0, 0, 500, 0, 2, false));
    EXPECT_FALSE(SetViewRange(pi, 0, 0, 10000, 0, 2, false));  // nothing to change
}

TEST_F(ViewRangeMoves, SetViewRangeSpreadsAndHoldsTheWindow) {
    EXPECT_TRUE(SetViewRange(pi, 0, 2000, 7000, 0, 2, false));
    EXPECT_TRUE(TakeViewChanged());
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(GetTrack(pi, i)->si_ViewRecords[0].svr_Rect.StartSample, 2000) << i;
    // A window of two moved past the last track stays two tracks: the last two.
    EXPECT_TRUE(SetViewRange(pi, 0, 2000, 7000, 5, 7, false));
    EXPECT_EQ(pi->pi_ViewFirstTrack[0], 4);
    EXPECT_EQ(pi->pi_ViewEndTrack[0], 6);
    // A larger window is cut at the last track.
    EXPECT_TRUE(SetViewRange(pi, 0, 2000, 7000, 1, 9, false));
    EXPECT_EQ(pi->pi_ViewFirstTrack[0], 1);
    EXPECT_EQ(pi->pi_ViewEndTrack[0], 6);
}

// Six tracks, two of them aux returns: all tracks are the four plain ones.
TEST_F(ViewRangeMoves, ShowAllTracksShowsThePlainTracks) {
    GetTrack(pi, 4)->si_TrackFlags |= 0x4;
    GetTrack(pi, 5)->si_TrackFlags |= 0x4;
    EXPECT_TRUE(ShowAllTracks(pi, false));
    EXPECT_EQ(pi->pi_ViewFirstTrack[0], 0);
    EXPECT_EQ(pi->pi_ViewEndTrack[0], 4);
    EXPECT_FALSE(ShowAllTracks(pi, false));
}

TEST_F(ViewRangeMoves, ScrollViewToPositionByAnchor) {
    struct Case {
        int32_t position;
        int anchor;
        uint32_t flags;
        int32_t start, end, size;
    } cases[] = {
        {100, kViewAnchorAtMiddle, 0, 0, 10000, 100000},      // before the start: from 0
        {50000, kViewAnchorAtMiddle, 0, 45000, 55000, 100000},
        {50000, kViewAnchorAtRight, 0, 40000, 50000, 100000},
        {50000, kViewAnchorAtEighth, 0, 48750, 58750, 100000},
        {95000, kViewAnchorAtLeft, 0, 90000, 100000, 100000},  // flags 0: stops at the end
        {95000, kViewAnchorAtLeft, 1, 95000, 105000, 105000},  // an arrangement may grow
    };
    for (const Case& c : cases) {
        ViewRect& r = First();
        r.StartSample = 0;
        r.EndSample = 10000;
        pi->pi_Size = 100000;
        ScrollViewToPosition(pi, &r, c.position, c.anchor, c.flags);
        EXPECT_EQ(r.StartSample, c.start) << c.position << " anchor " << c.anchor;
        EXPECT_EQ(r.EndSample, c.end) << c.position << " anchor " << c.anchor;
        EXPECT_EQ(pi->pi_Size, c.size) << c.position << " anchor " << c.anchor;
        EXPECT_EQ(GetTrack(pi, 1)->si_ViewRecords[0].svr_Rect.StartSample, c.start);
    }
    EXPECT_TRUE(boxes_.texts.empty());
}

TEST_F(ViewRangeMoves, GrowingPastTwoToTheThirtyShowsMessage381Once) {
    ViewRect& r = First();
    const int32_t limit = 1 << 30;
    pi->pi_Size = limit - 5000;
    r.StartSample = limit - 15000;
    r.EndSample = limit - 5000;
    EXPECT_FALSE(ScrollViewToPosition(pi, &r, limit - 2000, kViewAnchorAtLeft, 1));
    EXPECT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(pi->pi_Size, limit - 5000);
    EXPECT_EQ(GetTrack(pi, 1)->si_ViewRecords[0].svr_Rect.StartSample, 0);  // nothing spread
}

}  // namespace
}  // namespace view_range_moves_test
