// The views of a project's tracks: showing the whole project (after the
// range selection is cleared), copying view ranges between tracks and views,
// and marking the project's active view.
#include <gtest/gtest.h>

#include "core/memory/list_access.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/editing/project_length_view_records.h"

namespace view_records_test {

class ViewRecordsTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        ProjektParams p = VirtualParams("Views");
        p.pp_TrackCount = 3;
        pi_ = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        ASSERT_NE(pi_, nullptr);
        ASSERT_EQ(pi_->pi_SampleInfoCount, 3);
    }
    template <class Each>
    void ForEachView(Each each) {
        int32_t track = 0;
        for (auto* si = ListFirstAs<SampleInfo>(&pi_->pi_SampleInfoList); si != nullptr; si = ListNextAs(si), ++track)
            for (int32_t view = 0; view < kSampleViewCount; ++view) each(track, view, si->si_ViewRecords[view].svr_Rect);
    }
    ProjektInfo* pi_ = nullptr;
};

TEST_F(ViewRecordsTest, EveryViewOfEveryTrackShowsTheWholeProjectAndTheRangeGoes) {
    pi_->pi_Size = 96000;
    pi_->pi_RangeInfo.ri_Left = 100;
    pi_->pi_RangeInfo.ri_Right = 5000;
    // Scattered ranges; one view already shows the whole project and keeps its flags.
    ForEachView([](int32_t track, int32_t view, ViewRect& values) {
        values.StartSample = 10 * track + view;
        values.EndSample = 2000 + track;
        values.IsActiveView = 1;
        values.RedrawBits = 0;
        values.Height = 40;
        values.TopValue = 77;
        values.HeaderWidth = 5;
    });
    auto* second = ListNextAs(ListFirstAs<SampleInfo>(&pi_->pi_SampleInfoList));
    second->si_ViewRecords[2].svr_Rect.StartSample = 0;
    second->si_ViewRecords[2].svr_Rect.EndSample = 96000;

    ShowWholeProjectInViews(pi_);

    EXPECT_EQ(pi_->pi_RangeInfo.ri_Left, 0);
    EXPECT_EQ(pi_->pi_RangeInfo.ri_Right, 0);
    ForEachView([](int32_t track, int32_t view, const ViewRect& values) {
        SCOPED_TRACE(testing::Message() << "track " << track << " view " << view);
        EXPECT_EQ(values.StartSample, 0);
        EXPECT_EQ(values.EndSample, 96000);
        EXPECT_EQ(values.Height, 40);  // the layout stays
        EXPECT_EQ(values.TopValue, 77);  // and so do the values and the header
        EXPECT_EQ(values.HeaderWidth, 5);
        EXPECT_NE(values.IsActiveView, 0);
        const bool moved = !(track == 1 && view == 2);
        EXPECT_EQ((values.RedrawBits & kViewRectMustRedraw) != 0, moved);
    });

    ShowWholeProjectInViews(nullptr);  // nothing to do, nothing read
}

// A view's range is five values: spreading it from the first track and
// copying it from one view into another take all five (a scrolled storyboard
// keeps its margin, a zoomed value scale its values); the layout and the
// last drawn copies stay, and only a record that changed is marked.
TEST_F(ViewRecordsTest, SpreadingAndCopyingARangeTakeItsFiveValuesAndMarkOnlyWhatChanged) {
    ForEachView([](int32_t track, int32_t view, ViewRect& r) {
        r = ViewRect{};
        r.Left = 100 * view;
        r.Height = 30 + track;
        r.DrawnStartSample = 7;
    });
    auto* first = ListFirstAs<SampleInfo>(&pi_->pi_SampleInfoList);
    auto* third = ListNextAs(ListNextAs(first));
    const ViewRange master{900, -900, 4800, 96000, 12};
    CopyViewRangeFrom(&first->si_ViewRecords[1].svr_Rect, master);
    CopyViewRangeFrom(&third->si_ViewRecords[1].svr_Rect, master);  // already showing it
    third->si_ViewRecords[1].svr_Rect.RedrawBits = 0;

    SpreadViewRange(pi_, 1);
    ForEachView([&](int32_t track, int32_t view, const ViewRect& r) {
        SCOPED_TRACE(testing::Message() << "spread: track " << track << " view " << view);
        const ViewRange got = ViewRangeOf(r);
        if (view == 1) {
            EXPECT_EQ(got.TopValue, 900);
            EXPECT_EQ(got.BottomValue, -900);
            EXPECT_EQ(got.StartSample, 4800);
            EXPECT_EQ(got.EndSample, 96000);
            EXPECT_EQ(got.HeaderWidth, 12);
            EXPECT_EQ((r.RedrawBits & kViewRectMustRedraw) != 0, track != 2);
        } else {
            EXPECT_EQ(got.EndSample, 0);
            EXPECT_EQ(r.RedrawBits, 0);
        }
        EXPECT_EQ(r.Left, 100 * view);
        EXPECT_EQ(r.Height, 30 + track);
        EXPECT_EQ(r.DrawnStartSample, 7);
    });

    CopyViewRecords(pi_, 1, 2);
    ForEachView([&](int32_t track, int32_t view, const ViewRect& r) {
        if (view != 2) return;
        SCOPED_TRACE(testing::Message() << "copy: track " << track);
        EXPECT_EQ(ViewRangeOf(r).TopValue, 900);
        EXPECT_EQ(ViewRangeOf(r).HeaderWidth, 12);
        EXPECT_EQ(r.Left, 200);
        EXPECT_NE(r.RedrawBits & kViewRectMustRedraw, 0);
    });

    // A range copied onto itself changes nothing and marks nothing.
    ViewRect& same = first->si_ViewRecords[2].svr_Rect;
    same.RedrawBits = 0;
    CopyViewRange(&same, &same);
    EXPECT_EQ(same.RedrawBits, 0);
    // Missing arguments do nothing.
    CopyViewRange(nullptr, &same);
    CopyViewRange(&same, nullptr);
    SpreadViewRange(nullptr, 0);
    SpreadViewRange(pi_, kSampleViewCount);
    CopyViewRecords(pi_, 0, kSampleViewCount);
}

TEST_F(ViewRecordsTest, TheActiveViewFlagFollowsTheProjectsCurrentView) {
    ForEachView([](int32_t, int32_t, ViewRect& values) { values.RedrawBits = kViewRectMustRedraw; });
    // A current view out of range counts as the first view.
    const struct {
        int32_t current;
        int32_t active;
    } cases[] = {{1, 1}, {2, 2}, {0, 0}, {-1, 0}, {kSampleViewCount, 0}, {1, 1}};
    for (const auto& c : cases) {
        pi_->pi_CurrentView = c.current;
        MarkActiveViewFlags(pi_);
        ForEachView([&](int32_t track, int32_t view, const ViewRect& values) {
            SCOPED_TRACE(testing::Message() << "current " << c.current << " track " << track << " view " << view);
            EXPECT_EQ(values.IsActiveView != 0, view == c.active);
            EXPECT_NE(values.RedrawBits & kViewRectMustRedraw, 0);  // other bits stay
        });
    }
    MarkActiveViewFlags(nullptr);
}

}  // namespace view_records_test
