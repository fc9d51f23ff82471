// Gaps of picture material across the tracks of an arrangement: single and
// overlapping tracks, frame-short gaps, equal lengths, projects that are not
// shown, the jump of the play cursor and the sum over all arrangements.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/memory/entry_pool.h"
#include "model/arrangement/arranger_services.h"
#include "model/editing/gap_detection.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t S(double seconds) { return static_cast<int32_t>(seconds * kRate); }

// Sets the movie to 48000 samples and 25 frames and gives it a non-null pi_View, without which no
// gaps are reported. The count of gap nodes in use is compared before and after each test, so a
// detector that fails to return its nodes to the pool shows up in TearDown.
class GapDetectionTest : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        movie_->pi_Periods = kRate;
        movie_->pi_FrameRate = 25.0;  // a frame is 1920 samples
        movie_->pi_View = &view_;
        gapNodesBefore_ = CommonEntryPool()->Stats(kGapNodePoolClass).elementsInUse;
    }
    void TearDown() override {
        EXPECT_EQ(CommonEntryPool()->Stats(kGapNodePoolClass).elementsInUse, gapNodesBefore_);
        movie_->pi_View = nullptr;
        QueryFixture::TearDown();
    }

    // Copies the detector's gap list into start and end pairs in list order. The list is filled by
    // FindGaps, so call that first.
    static std::vector<std::pair<int32_t, int32_t>> Gaps(CGapDetector& d) {
        std::vector<std::pair<int32_t, int32_t>> v;
        for (auto* g = ListFirstAs<GapNode>(d.GapList()); g != nullptr; g = ListNextAs(g))
            v.emplace_back(g->gn_Start, g->gn_End);
        return v;
    }

    int view_ = 0;
    int32_t gapNodesBefore_ = 0;
};

TEST_F(GapDetectionTest, OneGapBetweenTwoPictures) {
    Add(0, S(0), S(10), SI_FLAG_PICTURE);
    Add(0, S(12), S(20), SI_FLAG_PICTURE);
    CGapDetector d(movie_, SI_FLAG_PICTURE, 0, S(20));
    const GapResult r = d.FindGaps();
    EXPECT_EQ(r.gr_Count, 1);
    EXPECT_EQ(r.gr_LongestStart, S(10));
    EXPECT_EQ(r.gr_LongestEnd, S(12));
    EXPECT_EQ(Gaps(d), (std::vector<std::pair<int32_t, int32_t>>{{S(10), S(12)}}));
    // Audio is not picture material: it fills nothing.
    Add(1, S(0), S(20), SI_FLAG_RAM);
    // Searching again with the same detector gives 1 and not 2, so a new search does not add to
    // the result of the last one.
    EXPECT_EQ(d.FindGaps().gr_Count, 1);
}

TEST_F(GapDetectionTest, MaterialOnAnyTrackFillsTheSpan) {
    Add(0, S(0), S(10), SI_FLAG_PICTURE);
    Add(1, S(5), S(15), SI_FLAG_PICTURE);
    EXPECT_EQ(CountGapsInProject(movie_, SI_FLAG_PICTURE, 0, S(15)).gr_Count, 0);
    // Without the second track's picture, [10 s, 15 s) is empty.
    const GapResult r = CountGapsInProject(movie_, SI_FLAG_VIDEO, 0, S(15));
    EXPECT_EQ(r.gr_Count, 1);
    EXPECT_EQ(r.gr_LongestStart, 0);
    EXPECT_EQ(r.gr_LongestEnd, S(15));
}

TEST_F(GapDetectionTest, GapsShorterThanAFrameDoNotCount) {
    Add(0, 0, 10000, SI_FLAG_PICTURE);
    Add(0, 11919, 20000, SI_FLAG_PICTURE);  // 1919 samples: below one frame
    Add(0, 21920, 30000, SI_FLAG_PICTURE);  // 1920 samples: exactly one frame
    // The span ends where the last picture ends, so no gap follows it. Of the two gaps inside,
    // 10000 to 11919 is dropped and 20000 to 21920 counts.
    const GapResult r = CountGapsInProject(movie_, SI_FLAG_PICTURE, 0, 30000);
    EXPECT_EQ(r.gr_Count, 1);
    EXPECT_EQ(r.gr_LongestStart, 20000);
}

TEST_F(GapDetectionTest, LaterOfEqualGapsIsTheLongest) {
    Add(0, S(1), S(2), SI_FLAG_PICTURE);
    Add(0, S(3), S(4), SI_FLAG_PICTURE);
    // The span starts before the first picture and ends after the last, so the empty stretches at
    // both edges count as gaps as well.
    CGapDetector d(movie_, SI_FLAG_PICTURE, 0, S(5));
    const GapResult r = d.FindGaps();
    // [0,1), [2,3), [4,5): all one second long.
    EXPECT_EQ(r.gr_Count, 3);
    EXPECT_EQ(r.gr_LongestStart, S(4));
    EXPECT_EQ(r.gr_LongestEnd, S(5));
}

// The two short pictures end at 3 s and 6 s while the long one runs to 10 s. Taking the end of the
// latest object as the covered end would wrongly report 6 s to 10 s as a gap.
TEST_F(GapDetectionTest, ObjectInsideALongerOneLeavesNoGap) {
    Add(0, S(0), S(10), SI_FLAG_PICTURE);
    Add(0, S(2), S(3), SI_FLAG_PICTURE);
    Add(0, S(5), S(6), SI_FLAG_PICTURE);
    EXPECT_EQ(CountGapsInProject(movie_, SI_FLAG_PICTURE, 0, S(10)).gr_Count, 0);
}

TEST_F(GapDetectionTest, SpanDefaultsAndEmptyTracks) {
    Add(0, S(2), S(4), SI_FLAG_PICTURE);
    Add(0, S(6), S(8), SI_FLAG_PICTURE);
    // -1, -1: from 0 to the end of the content.
    CGapDetector d(movie_, SI_FLAG_PICTURE, -1, -1);
    EXPECT_EQ(d.From(), 0);
    EXPECT_EQ(d.To(), S(8));
    d.FindGaps();
    // The default span ends with the content at 8 s, so there is a gap before the first picture
    // but none after the last.
    EXPECT_EQ(Gaps(d), (std::vector<std::pair<int32_t, int32_t>>{{0, S(2)}, {S(4), S(6)}}));
    // A span with no material at all is one gap.
    const GapResult r = CountGapsInProject(movie_, SI_FLAG_TITLE, S(1), S(3));
    EXPECT_EQ(r.gr_Count, 1);
    EXPECT_EQ(r.gr_LongestStart, S(1));
    EXPECT_EQ(r.gr_LongestEnd, S(3));
}

TEST_F(GapDetectionTest, ProjectNotShownHasNoGaps) {
    Add(0, S(0), S(10), SI_FLAG_PICTURE);
    Add(0, S(12), S(20), SI_FLAG_PICTURE);
    movie_->pi_View = nullptr;
    // The same layout gives one gap in a shown project. Here the count is 0 and both positions are
    // -1, which keeps "no gap" apart from a gap that starts at 0.
    const GapResult r = CountGapsInProject(movie_, SI_FLAG_PICTURE, 0, S(20));
    EXPECT_EQ(r.gr_Count, 0);
    EXPECT_EQ(r.gr_LongestStart, -1);
    EXPECT_EQ(r.gr_LongestEnd, -1);
    EXPECT_EQ(CountGapsInProject(nullptr, SI_FLAG_PICTURE, 0, 1).gr_Count, 0);
}

TEST_F(GapDetectionTest, JumpsThePlayCursorToTheNextAndPreviousGap) {
    movie_->pi_Size = S(1000);
    SetCursorEntry(movie_, nullptr, MARKER_START, S(1), 0);
    SetCursorEntry(movie_, nullptr, MARKER_END, S(30), 0);
    Add(0, S(0), S(10), SI_FLAG_PICTURE);
    Add(0, S(12), S(20), SI_FLAG_PICTURE);
    Add(0, S(25), S(30), SI_FLAG_PICTURE);
    // The pictures leave two gaps, 10 s to 12 s and 20 s to 25 s. A jump puts the cursor on the
    // start of a gap.
    CGapDetector d(movie_, SI_FLAG_PICTURE, 0, S(30));
    // Without the separate play cursor mode the play cursor is the START entry.
    ASSERT_TRUE(d.JumpToGap(S(1), true));
    EXPECT_EQ(GetStartCursorPos(movie_), S(10));
    // A gap that starts at the given position does not count as the next one, so from 10 s the
    // jump goes on to 20 s. With no further gap in that direction the call returns false and the
    // cursor stays where it was.
    ASSERT_TRUE(d.JumpToGap(S(10), true));
    EXPECT_EQ(GetStartCursorPos(movie_), S(20));
    EXPECT_FALSE(d.JumpToGap(S(20), true));
    EXPECT_EQ(GetStartCursorPos(movie_), S(20));
    ASSERT_TRUE(d.JumpToGap(S(20), false));
    EXPECT_EQ(GetStartCursorPos(movie_), S(10));
    EXPECT_FALSE(d.JumpToGap(S(10), false));
}

TEST_F(GapDetectionTest, AllShownProjectsAddUpAndNameTheLongest) {
    Add(0, S(0), S(10), SI_FLAG_PICTURE);
    Add(0, S(12), S(20), SI_FLAG_PICTURE);  // gap of 2 s
    ProjektInfo* second = CreateMovie("Second", 2);
    ASSERT_NE(second, nullptr);
    second->pi_Periods = kRate;
    second->pi_FrameRate = 25.0;
    second->pi_View = &view_;
    Add(0, S(0), S(1), SI_FLAG_PICTURE, 0, second);
    Add(0, S(3), S(4), SI_FLAG_PICTURE, 0, second);  // gap of 2 s, later in the list
    ProjektInfo* hidden = CreateMovie("Hidden", 1);
    ASSERT_NE(hidden, nullptr);
    Add(0, S(0), S(1), SI_FLAG_PICTURE, 0, hidden);
    // This gap of 49 s would be the longest by far, but the project has no view and so adds
    // neither to the count nor to the longest gap.
    Add(0, S(50), S(51), SI_FLAG_PICTURE, 0, hidden);  // longer, but not shown

    ProjektInfo* where = nullptr;
    const GapResult r = CountGapsInAllProjects(SI_FLAG_PICTURE, &where);
    EXPECT_EQ(r.gr_Count, 2);
    // Both shown projects have one gap of 2 s. On a tie the later project wins, as the later gap
    // does within a project.
    EXPECT_EQ(where, second);
    EXPECT_EQ(r.gr_LongestStart, S(1));
    EXPECT_EQ(r.gr_LongestEnd, S(3));
    // TearDown resets the view of movie_ alone, so the second project's pointer to the fixture's
    // view_ is cleared here.
    second->pi_View = nullptr;
}

}  // namespace
