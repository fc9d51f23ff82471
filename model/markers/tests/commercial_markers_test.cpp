// Commercial markers and span lists: partners, the searches strictly before
// and after a position, deletion with and without the MID markers, sorted
// span insertion and the black-frame runs that go with their project.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/memory/tracked_alloc.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/markers/commercial_markers.h"
#include "model/markers/cursor_entries.h"

namespace {

// Works on the fixture's project with its cursor list emptied first, so a test can compare the
// whole list with just the entries it made.
class CommercialMarkersTest : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        FreeCursorList(&movie_->pi_CursorList, &movie_->pi_CursorCount);
    }
    // Kind and position pairs in list order, so a comparison checks the sorting as well as the
    // contents.
    std::vector<std::pair<int32_t, int32_t>> Markers() {
        std::vector<std::pair<int32_t, int32_t>> out;
        for (auto* m = ListFirstAs<MarkerListEntry>(&movie_->pi_CursorList); m != nullptr; m = ListNextAs(m))
            out.emplace_back(m->mle_Kind, m->mle_StartSample);
        return out;
    }
    // Finds by kind and position, so a test must not put two markers of one kind at the same
    // place.
    MarkerListEntry* At(int32_t kind, int32_t position) {
        for (auto* m = ListFirstAs<MarkerListEntry>(&movie_->pi_CursorList); m != nullptr; m = ListNextAs(m))
            if (m->mle_Kind == kind && m->mle_StartSample == position) return m;
        return nullptr;
    }
};

TEST_F(CommercialMarkersTest, PartnersAndSearches) {
    ASSERT_TRUE(AddCommercialMarker(movie_, 100, true));
    ASSERT_TRUE(AddCommercialMarker(movie_, 300, false));
    ASSERT_TRUE(AddCommercialMarker(movie_, 500, true));
    ASSERT_TRUE(AddCommercialMarker(movie_, 900, false));
    // Lies between the START at 100 and its END at 300, so the partner search has to step over it.
    ASSERT_TRUE(AddCommercialMidMarker(movie_, 200));
    // A lone END at the start has no START before it.
    ASSERT_TRUE(AddCommercialMarker(movie_, 50, false));

    EXPECT_EQ(FindCommercialPartner(movie_, At(MARKER_COMM_START, 100)), At(MARKER_COMM_END, 300));
    // The search runs backwards from an END: 900 pairs with 500, the nearest START before it, not
    // with 100.
    EXPECT_EQ(FindCommercialPartner(movie_, At(MARKER_COMM_END, 900)), At(MARKER_COMM_START, 500));
    EXPECT_EQ(FindCommercialPartner(movie_, At(MARKER_COMM_END, 50)), nullptr);
    // A MID marker belongs to no pair, even though it stands inside one.
    EXPECT_EQ(FindCommercialPartner(movie_, At(MARKER_COMM_MID, 200)), nullptr);
    EXPECT_EQ(FindCommercialPartner(nullptr, At(MARKER_COMM_START, 100)), nullptr);

    EXPECT_TRUE(IsCommercialMarker(At(MARKER_COMM_START, 100)));
    EXPECT_TRUE(IsCommercialMarker(At(MARKER_COMM_END, 300)));
    EXPECT_FALSE(IsCommercialMarker(At(MARKER_COMM_MID, 200)));
    EXPECT_FALSE(IsCommercialMarker(nullptr));

    // Strictly after and strictly before.
    EXPECT_EQ(FindNextMarkerOfKind(movie_, 100, MARKER_COMM_START), At(MARKER_COMM_START, 500));
    // One sample decides: from 99 the marker at 100 is found, from 100 itself the search goes on
    // to 500.
    EXPECT_EQ(FindNextMarkerOfKind(movie_, 99, MARKER_COMM_START), At(MARKER_COMM_START, 100));
    EXPECT_EQ(FindNextMarkerOfKind(movie_, 500, MARKER_COMM_START), nullptr);
    EXPECT_EQ(FindPrevMarkerOfKind(movie_, 500, MARKER_COMM_START), At(MARKER_COMM_START, 100));
    // The same edge backwards: 501 finds the START at 500, while 500 finds the one at 100.
    EXPECT_EQ(FindPrevMarkerOfKind(movie_, 501, MARKER_COMM_START), At(MARKER_COMM_START, 500));
    EXPECT_EQ(FindPrevMarkerOfKind(movie_, 100, MARKER_COMM_START), nullptr);
    EXPECT_EQ(FindNextMarkerOfKind(nullptr, 0, MARKER_COMM_START), nullptr);
    EXPECT_TRUE(HasCommercialMarkers(movie_));
}

TEST_F(CommercialMarkersTest, DeletionKeepsOtherKindsAndTheFocus) {
    CursorDescription d{700, 700, 0x7FFF, -0x8000, "user"};
    MarkerListEntry* user = NewCursorEntry(movie_, MARKER_GENERAL, &d, nullptr);
    ASSERT_NE(user, nullptr);
    // Set before the commercial markers are added, so the check below shows that adding them does
    // not take the focus.
    movie_->pi_FocusCursor = user;
    AddCommercialMarker(movie_, 100, true);
    AddCommercialMarker(movie_, 300, false);
    AddCommercialMidMarker(movie_, 200);
    EXPECT_EQ(movie_->pi_FocusCursor, user);

    DeleteCommercialMarkers(movie_, false);
    // Without the MID option only the START and END go. The MID at 200 also stands before the user
    // marker at 700, although it was added later.
    EXPECT_EQ(Markers(), (std::vector<std::pair<int32_t, int32_t>>{{MARKER_COMM_MID, 200}, {MARKER_GENERAL, 700}}));
    // A MID marker alone does not count as having commercial markers.
    EXPECT_FALSE(HasCommercialMarkers(movie_));
    DeleteCommercialMarkers(movie_, true);
    EXPECT_EQ(Markers(), (std::vector<std::pair<int32_t, int32_t>>{{MARKER_GENERAL, 700}}));

    EXPECT_FALSE(AddCommercialMarker(nullptr, 1, true));
    EXPECT_FALSE(AddCommercialMidMarker(nullptr, 1));
    // Has no result to check; the call only has to return for a null project.
    DeleteCommercialMarkers(nullptr, true);
}

TEST_F(CommercialMarkersTest, SpansInsertSortedNewBeforeEqualStarts) {
    SpanEntryList spans;
    SpanEntry* a = InsertSpanSorted(spans, 50, 60);
    SpanEntry* b = InsertSpanSorted(spans, 10, 20);
    SpanEntry* c = InsertSpanSorted(spans, 50, 55);  // same start: goes in front of a
    // The shortest span accepted; the 30..29 below, whose end lies before its start, is refused.
    SpanEntry* d = InsertSpanSorted(spans, 90, 90);  // a span of length 0 is kept
    ASSERT_TRUE(a && b && c && d);
    EXPECT_EQ(InsertSpanSorted(spans, 30, 29), nullptr);
    // The overload taking list and counter by pointer answers null when they are missing.
    EXPECT_EQ(InsertSpanSorted(nullptr, nullptr, 1, 2), nullptr);
    std::vector<SpanEntry*> order;
    for (auto* s = ListFirstAs<SpanEntry>(&spans.sl_List); s != nullptr; s = ListNextAs(s)) order.push_back(s);
    EXPECT_EQ(order, (std::vector<SpanEntry*>{b, c, a, d}));
    // The two refused insertions must not have been counted.
    EXPECT_EQ(spans.sl_Count, 4);
    EXPECT_EQ(a->se_Flags, 0);

    // Freeing a span also takes it off the list's count, here from 4 to 3.
    FreeSpan(spans, c);
    EXPECT_EQ(spans.sl_Count, 3);
    FreeSpanList(spans);
    EXPECT_EQ(spans.sl_Count, 0);
    EXPECT_TRUE(ListIsEmpty(&spans.sl_List));
}

TEST_F(CommercialMarkersTest, BlackFrameRunsGoWithTheirProject) {
    ProjektParams v = VirtualParams("Other");
    ProjektInfo* other = CreateProjekt(&v, 0);
    ASSERT_NE(other, nullptr);
    // Taken after the project exists but before its runs are first asked for, so the list and its
    // spans are what must be gone again at the end.
    const int64_t before = MemTypeBytes[kSpanMemType].load();
    SpanEntryList* runs = BlackFrameRuns(other);
    ASSERT_NE(runs, nullptr);
    // Asking again gives the same list, so callers may fetch it each time instead of keeping the
    // pointer.
    EXPECT_EQ(BlackFrameRuns(other), runs);
    InsertSpanSorted(*runs, 10, 20);
    InsertSpanSorted(*runs, 40, 45);
    // Each project has its own list.
    EXPECT_NE(BlackFrameRuns(movie_), runs);
    EXPECT_EQ(BlackFrameRuns(nullptr), nullptr);

    DeleteProjekt(other);
    // The runs were freed with the project; a project at the same address starts empty.
    EXPECT_EQ(MemTypeBytes[kSpanMemType].load(), before);
    ProjektInfo* again = CreateProjekt(&v, 0);
    ASSERT_NE(again, nullptr);
    // Must hold whether or not the new project got the old address: runs left behind under that
    // address would show up here as a count of 2.
    EXPECT_EQ(BlackFrameRuns(again)->sl_Count, 0);
    DeleteProjekt(again);
}

}  // namespace
