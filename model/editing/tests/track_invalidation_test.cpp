// Marking tracks for redraw: the redraw word, the change marks, the redraw
// bits of the three view records, the has-objects and header bits, the
// flagged-object variants and the whole-arrangement forms.

#include "model/editing/track_invalidation.h"

#include <gtest/gtest.h>

#include <vector>

#include "model/arrangement/track_object_index.h"
#include "model/editing/project_length_services.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace {

class TrackInvalidationTest : public query_test::QueryFixture {
protected:
    // Clears every mark of every track of the project and the flags of its objects.
    static void ClearMarks(ProjektInfo* pi) {
        for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
            t->si_RedrawFlags = t->si_PlayListEntryCount > 0 ? SI_REDRAW_HAS_OBJECTS : 0;
            ClearTrackChanges(t);
            for (SampleViewRecord& r : t->si_ViewRecords) r.svr_Rect.RedrawBits = 0;
            for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
                o->ple_Flags &= ~(PLE_NEEDS_REDRAW | kObjectRedrawFlags);
        }
        pi->pi_RedrawAllTracks = 0;
    }
    // Which of the three views of the track carry the redraw bit, as bits 0..2.
    static int RedrawnViews(const SampleInfo* track) {
        int views = 0;
        for (int v = 0; v < kSampleViewCount; ++v)
            if ((track->si_ViewRecords[v].svr_Rect.RedrawBits & kViewRectMustRedraw) != 0) views |= 1 << v;
        return views;
    }
    static bool Invalidated(const SampleInfo* track) {
        return (track->si_RedrawFlags & SI_REDRAW_CHANGED) != 0 && track->si_ChangeCount[0] == 1 &&
               track->si_ChangeCount[1] == 1;
    }
};

TEST_F(TrackInvalidationTest, InvalidatingMarksTheTrackAndTheViewsAsked) {
    Add(1, 0, 1000);
    const struct {
        int32_t view;
        int views;
    } cases[] = {{0, 0b001}, {1, 0b010}, {2, 0b100}, {-1, 0b111}, {3, 0b111}, {kSampleViewCount + 40, 0b111}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.view);
        ClearMarks(movie_);
        Track(1)->si_ViewRecords[0].svr_Rect.RedrawBits = kViewRectQuickDrawn;
        InvalidateTrackView(Track(1), c.view);
        EXPECT_TRUE(Invalidated(Track(1)));
        EXPECT_EQ(RedrawnViews(Track(1)), c.views);
        EXPECT_NE(Track(1)->si_ViewRecords[0].svr_Rect.RedrawBits & kViewRectQuickDrawn, 0);  // other bits stay
        EXPECT_FALSE(Invalidated(Track(0)));
        EXPECT_EQ(RedrawnViews(Track(0)), 0);
    }
    EXPECT_TRUE(HasTrackChanges(Track(1)));
    ClearTrackChanges(Track(1));
    EXPECT_FALSE(HasTrackChanges(Track(1)));
    EXPECT_NE(Track(1)->si_RedrawFlags & SI_REDRAW_CHANGED, 0u);  // the redraw word is the drawing's to clear
    InvalidateTrackView(nullptr, 0);
    EXPECT_FALSE(HasTrackChanges(nullptr));
}

TEST_F(TrackInvalidationTest, TheHasObjectsBitFollowsTheTrackAndAChangeRedrawsTheHeader) {
    PlayListEntry* only = Add(2, 0, 1000);
    const struct {
        const char* what;
        bool objects;
        uint32_t before;
        uint32_t after;
    } cases[] = {
        {"objects, bit set", true, SI_REDRAW_HAS_OBJECTS, SI_REDRAW_HAS_OBJECTS},
        {"objects, bit missing", true, 0, SI_REDRAW_HAS_OBJECTS | SI_REDRAW_HEADER},
        {"empty, bit left over", false, SI_REDRAW_HAS_OBJECTS, SI_REDRAW_HEADER},
        {"empty, no bit", false, 0, 0},
        {"header bit stays", false, SI_REDRAW_HEADER, SI_REDRAW_HEADER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.objects && Track(2)->si_PlayListEntryCount > 0) DeleteTrackObject(Track(2), only);
        Track(2)->si_RedrawFlags = c.before;
        UpdateTrackHasObjects(Track(2));
        EXPECT_EQ(Track(2)->si_RedrawFlags, c.after);
    }
    Track(3)->si_RedrawFlags = SI_REDRAW_CURRENT_TRACK;
    MarkTrackHeaderChanged(Track(3));
    EXPECT_EQ(Track(3)->si_RedrawFlags, SI_REDRAW_CURRENT_TRACK | SI_REDRAW_HEADER);
    // Invalidation brings the bit up to date as well.
    Add(4, 0, 10);
    Track(4)->si_RedrawFlags = 0;
    InvalidateTrackView(Track(4), 0);
    EXPECT_EQ(Track(4)->si_RedrawFlags, SI_REDRAW_CHANGED | SI_REDRAW_HAS_OBJECTS | SI_REDRAW_HEADER);
}

TEST_F(TrackInvalidationTest, FlaggedObjectsInvalidateTheirTrackOnlyWhereTheyCount) {
    PlayListEntry* early = Add(0, 0, 1000);
    PlayListEntry* late = Add(0, 50000, 60000);
    ViewRect view{};
    view.StartSample = 10000;
    view.EndSample = 40000;

    ClearMarks(movie_);
    InvalidateTrackForFlaggedObjects(Track(0), 1);
    EXPECT_FALSE(Invalidated(Track(0)));
    InvalidateTrackIfObjectsFlagged(Track(0), PLE_SELECTED, 1);
    EXPECT_FALSE(Invalidated(Track(0)));
    for (uint32_t flag : {uint32_t{PLE_NEEDS_REDRAW}, uint32_t{0x800000}}) {
        ClearMarks(movie_);
        late->ple_Flags |= flag;
        InvalidateTrackForFlaggedObjects(Track(0), 1);
        EXPECT_TRUE(Invalidated(Track(0))) << flag;
        EXPECT_EQ(RedrawnViews(Track(0)), 0b010);
    }

    // Only visible objects count: both lie outside the view's range.
    ClearMarks(movie_);
    early->ple_Flags |= PLE_NEEDS_REDRAW;
    late->ple_Flags |= PLE_NEEDS_REDRAW;
    InvalidateTrackIfVisibleObjectsFlagged(movie_, Track(0), &view, PLE_NEEDS_REDRAW, 0);
    EXPECT_FALSE(Invalidated(Track(0)));
    // A flagged object reaching into the range (its end touches the start) counts.
    early->ple_EndZeit = early->ple_TempEndZeit = 10000;
    NoteTrackObjectsChanged(Track(0));
    InvalidateTrackIfVisibleObjectsFlagged(movie_, Track(0), &view, PLE_NEEDS_REDRAW, 0);
    EXPECT_TRUE(Invalidated(Track(0)));
    EXPECT_EQ(RedrawnViews(Track(0)), 0b001);
    // A track already changed is invalidated again whatever its objects.
    ClearMarks(movie_);
    Track(0)->si_RedrawFlags |= SI_REDRAW_CHANGED;
    InvalidateTrackIfVisibleObjectsFlagged(movie_, Track(0), &view, PLE_SELECTED, 2);
    EXPECT_EQ(RedrawnViews(Track(0)), 0b100);

    // The views' own visibility test replaces the timeline's.
    ClearMarks(movie_);
    late->ple_Flags |= PLE_NEEDS_REDRAW;
    static const PlayListEntry* s_visible = nullptr;
    s_visible = late;
    InvalidateTrackIfVisibleObjectsFlagged(
        movie_, Track(0), &view, PLE_NEEDS_REDRAW, 0,
        [](const ViewRect*, const PlayListEntry* ple, SampleInfo*, ProjektInfo*) { return ple == s_visible; });
    EXPECT_TRUE(Invalidated(Track(0)));
    ClearMarks(movie_);
    InvalidateTrackIfVisibleObjectsFlagged(movie_, Track(0), nullptr, PLE_NEEDS_REDRAW, 0);  // no rectangle
    EXPECT_FALSE(Invalidated(Track(0)));
}

TEST_F(TrackInvalidationTest, WholeArrangementFormsMarkEveryTrackAndEveryObject) {
    std::vector<PlayListEntry*> objects = {Add(0, 0, 100), Add(0, 200, 300), Add(3, 0, 50)};
    ClearMarks(movie_);
    InvalidateAllTracks(movie_, 1);
    for (int32_t n = 0; n < kTrackCount; ++n) {
        EXPECT_TRUE(Invalidated(Track(n))) << n;
        EXPECT_EQ(RedrawnViews(Track(n)), 0b010) << n;
    }
    for (PlayListEntry* o : objects) EXPECT_EQ(o->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    EXPECT_EQ(movie_->pi_RedrawAllTracks, 0);

    ClearMarks(movie_);
    SetTracksRedrawState(movie_, -1);
    EXPECT_EQ(movie_->pi_RedrawAllTracks, 1);
    for (int32_t n = 0; n < kTrackCount; ++n) EXPECT_EQ(RedrawnViews(Track(n)), 0b111) << n;
    for (PlayListEntry* o : objects) EXPECT_NE(o->ple_Flags & PLE_NEEDS_REDRAW, 0u);

    // The project length's seam does the same by default.
    ClearMarks(movie_);
    ProjectLengthServices().SetTracksRedrawState(movie_);
    EXPECT_EQ(movie_->pi_RedrawAllTracks, 1);
    EXPECT_TRUE(Invalidated(Track(5)));

    // Only arrangements: a wave project's channels are left alone.
    ProjektInfo* wave = Media(SI_FLAG_RAM);
    SampleInfo* channel = ListFirstAs<SampleInfo>(&wave->pi_SampleInfoList);
    ClearMarks(wave);
    InvalidateAllTracks(wave, -1);
    SetTracksRedrawState(wave, -1);
    EXPECT_FALSE(Invalidated(channel));
    EXPECT_EQ(wave->pi_RedrawAllTracks, 0);
    InvalidateAllTracks(nullptr, 0);
    SetTracksRedrawState(nullptr, 0);
}

// An end moved in place is seen by the lookup of the track's objects by end
// once the track is invalidated, as the drawing after every edit does.
TEST_F(TrackInvalidationTest, InvalidationRenewsTheTracksLookupByEnd) {
    PlayListEntry* first = Add(0, 0, 1000);
    PlayListEntry* second = Add(0, 2000, 3000);
    EXPECT_EQ(FirstObjectEndingAfter(Track(0), 1500), second);
    first->ple_EndZeit = first->ple_TempEndZeit = 5000;
    InvalidateTrackView(Track(0), 0);
    EXPECT_EQ(FirstObjectEndingAfter(Track(0), 1500), first);
    first->ple_EndZeit = first->ple_TempEndZeit = 1000;
    InvalidateTrackFully(Track(0), -1);
    EXPECT_EQ(FirstObjectEndingAfter(Track(0), 1500), second);
}

}  // namespace
