// Project length and the movie overview: the length follows the last object
// (four bars at least, never shrinking without force), the automatic START
// and END markers follow the ends, the overview view spans the movie, and
// the page list shrinks back when the last project goes.

#include <gtest/gtest.h>

#include <vector>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_pages.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/editing/project_length.h"
#include "model/editing/project_length_services.h"
#include "model/editing/project_length_view_records.h"
#include "model/markers/cursor_entries.h"
#include "model/records/program_settings.h"

namespace {

// Runs project length updates and the overview layer on real projects, with the view and arranger
// services replaced by recorders. A test builds a movie with objects and markers, calls an update
// or a switch, then compares the project's fields with what the recorders counted or stored. The
// recorders keep adding up through a test, so an expected count covers everything since its start
// unless the test clears it. The fixture installs both recorders before it creates the movie and
// removes them after the base teardown. The overview flag in the program settings outlives a
// single test, so it is cleared on both sides.
struct LengthChange {
    int32_t oldLength;
    int32_t a;
    int32_t b;
    int kind;
};

// Takes the place of the view layer and leaves the project alone, except for the optional START
// move. Vectors are used where order or arguments matter, plain counters where only the number of
// calls does.
class RecordingLengthServices : public IProjectLengthServices {
public:
    void AdjustViewsToLengthChange(ProjektInfo* pi, int32_t oldLength, int32_t a, int32_t b, int kind) override {
        changes.push_back({oldLength, a, b, kind});
        // A view that adapts may drag a range marker along.
        if (moveStartTo >= 0) {
            // Changes the position in place, in the middle of the length update and without
            // re-sorting the cursor list, so the caller has to cope with a marker that moved under
            // it.
            if (MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr)) start->mle_StartSample = moveStartTo;
        }
    }
    void SetTracksRedrawState(ProjektInfo*) override { ++trackRedrawMarks; }
    void DrawInvalidatedTracks(ProjektInfo*) override { ++invalidatedDraws; }
    void FreeViewBitmaps(ProjektInfo*, int view) override { freedViews.push_back(view); }
    void RebuildViewWindows(ProjektInfo*) override { ++viewRebuilds; }
    void RefreshPreviewGraphicsWindow() override { ++previewRefreshes; }
    void EmptyAviFrameCaches() override { ++cacheEmptied; }
    void ShowOverviewWindow(bool on) override { overviewShown.push_back(on); }
    void RefreshVideoPreview(ProjektInfo*, int32_t) override { ++videoPreviews; }

    std::vector<LengthChange> changes;
    // Negative switches the START move off; zero could not do that, being a valid marker position.
    int32_t moveStartTo = -1;
    int trackRedrawMarks = 0;
    int invalidatedDraws = 0;
    std::vector<int> freedViews;
    int viewRebuilds = 0;
    int previewRefreshes = 0;
    int cacheEmptied = 0;
    std::vector<bool> overviewShown;
    int videoPreviews = 0;
};

// The two counters are results to check, while playing and current are answers a test sets
// beforehand. IsPlaying gives the same answer for every project.
class RecordingArranger : public IArrangerServices {
public:
    void DrawMarkers(ProjektInfo*) override { ++markerDraws; }
    void RedrawArrangement(ProjektInfo*, int) override { ++arrangementRedraws; }
    bool IsPlaying(ProjektInfo*, int) override { return playing; }
    ProjektInfo* GetCurrentPI() override { return current; }

    int markerDraws = 0;
    int arrangementRedraws = 0;
    bool playing = false;
    ProjektInfo* current = nullptr;
};

class ProjectLengthTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        SetProjectLengthServices(&views_);
        SetArrangerServices(&arranger_);
        {
            // The inner block ends the settings access before the project is created.
            ProgramSettingsAccess settings;
            settings->Flags &= ~kMovieOverviewFlag;
        }
        movie_ = NewMovie("Movie");
        ASSERT_NE(movie_, nullptr);
    }
    // The base teardown still runs with the recorders installed. They must be unregistered
    // afterwards because they are members of the fixture, and the registered pointers would dangle
    // once it is destroyed.
    void TearDown() override {
        ProjektFixture::TearDown();
        SetArrangerServices(nullptr);
        SetProjectLengthServices(nullptr);
        ProgramSettingsAccess settings;
        settings->Flags &= ~kMovieOverviewFlag;
    }

    // A virtual project at 44.1 kHz, 120 BPM, 4/4: 22050 samples per beat.
    ProjektInfo* NewMovie(const char* name) {
        ProjektParams v = VirtualParams(name);
        v.pp_Rate = 44100;
        v.pp_TrackCount = 2;
        ProjektInfo* pi = CreateProjekt(&v, 0);
        // Drops whatever markers creation may have brought, so the START and END a test adds are
        // the only ones.
        if (pi != nullptr) FreeCursorList(&pi->pi_CursorList, &pi->pi_CursorCount);
        return pi;
    }

    // Puts an object on the first track, whatever the number of tracks. The media length equals
    // the timeline length: 400000 to 500000 gives an end sample of 100000. Returns null if no
    // entry could be created.
    PlayListEntry* AddObject(ProjektInfo* pi, int32_t start, int32_t end) {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        if (ple == nullptr) return nullptr;
        ple->ple_StartZeit = start;
        ple->ple_EndZeit = ple->ple_TempEndZeit = end;
        ple->ple_EndSample = ple->ple_OrigEndSample = end - start;
        InsertObjectSorted(ple, ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList), true);
        return ple;
    }

    // Only fits objects of movie_, and looks in the first track because AddObject inserts there.
    void RemoveObject(PlayListEntry* ple) { DeleteTrackObject(ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList), ple); }

    // The range-block flag is what makes a marker automatic here. Without it the marker is a plain
    // one, which a length update treats differently.
    MarkerListEntry* AddMarker(ProjektInfo* pi, int32_t kind, int32_t position, bool automatic) {
        CursorDescription d{position, position, 0x7FFF, -0x8000, nullptr};
        MarkerListEntry* mle = NewCursorEntry(pi, kind, &d, nullptr);
        if (mle != nullptr && automatic) mle->mle_Flags |= kMarkerFlagRangeBlock;
        return mle;
    }

    // View record 1 of a track holds the overview, record 0 the normal view. The pointer leads
    // into the track itself, so writing through it changes the project.
    static ViewRect* View1(ProjektInfo* pi, int track = 0) {
        auto* si = reinterpret_cast<SampleInfo*>(ListNth(&pi->pi_SampleInfoList, pi->pi_SampleInfoCount, track));
        return &si->si_ViewRecords[1].svr_Rect;
    }

    static constexpr int32_t kFourBars = 352800;  // 4 beats x 22050 x 4
    RecordingLengthServices views_;
    RecordingArranger arranger_;
    ProjektInfo* movie_ = nullptr;
};

TEST_F(ProjectLengthTest, LengthFollowsTheLastObjectWithFourBarsAtLeast) {
    // 44100 samples a second at 120 beats a minute is two beats a second, hence 22050 samples
    // each.
    EXPECT_DOUBLE_EQ(GetSamplesPerBeat(movie_), 22050.0);
    EXPECT_EQ(GetFourBarLength(movie_), kFourBars);
    AddObject(movie_, 0, 400);
    AddObject(movie_, 300, 1000);
    // Starting from zero makes the first update a growth with known bounds, 0 to 1000.
    movie_->pi_Size = 0;
    // The three switches are, in order: allow shrinking, update the markers, and apply the
    // four-bar minimum. With the minimum off, the length is just the latest object end, 1000; the
    // next call turns it on and gets 352800.
    UpdateProjektSize(movie_, false, false, false);
    EXPECT_EQ(movie_->pi_Size, 1000);
    UpdateProjektSize(movie_, false, false, true);
    EXPECT_EQ(movie_->pi_Size, kFourBars);
    ASSERT_EQ(views_.changes.size(), 2u);
    EXPECT_EQ(views_.changes[0].kind, kLengthGrown);
    // For a growth, a and b bound the added stretch: the old length 0 and the new length 1000.
    EXPECT_EQ(views_.changes[0].a, 0);
    EXPECT_EQ(views_.changes[0].b, 1000);
    EXPECT_EQ(views_.changes[1].b, kFourBars);

    // Content beyond four bars sets the length itself.
    AddObject(movie_, 400000, 500000);
    UpdateProjektSize(movie_, false, false, true);
    EXPECT_EQ(movie_->pi_Size, 500000);
}

TEST_F(ProjectLengthTest, LengthShrinksOnlyWhenForced) {
    AddObject(movie_, 0, 1000);
    PlayListEntry* last = AddObject(movie_, 5000, 600000);
    UpdateProjektSize(movie_, false, false, true);
    ASSERT_EQ(movie_->pi_Size, 600000);
    RemoveObject(last);
    // Forgets the growth to 600000, so the checks below see only what happens after the removal.
    views_.changes.clear();
    UpdateProjektSize(movie_, false, false, true);
    EXPECT_EQ(movie_->pi_Size, 600000) << "removing objects never shrinks without force";
    EXPECT_TRUE(views_.changes.empty());
    // The remaining content ends at 1000, but the minimum holds the forced length at 352800. Only
    // the later call without the minimum gets down to 1000.
    UpdateProjektSize(movie_, true, false, true);
    EXPECT_EQ(movie_->pi_Size, kFourBars);
    ASSERT_EQ(views_.changes.size(), 1u);
    EXPECT_EQ(views_.changes[0].kind, kLengthShrunk);
    EXPECT_EQ(views_.changes[0].oldLength, 600000);
    // For a shrink the lower bound still comes first, so a is the new length and b the old one:
    // the stretch cut off runs from 352800 to 600000.
    EXPECT_EQ(views_.changes[0].a, kFourBars);
    EXPECT_EQ(views_.changes[0].b, 600000);
    UpdateProjektSize(movie_, true, false, false);
    EXPECT_EQ(movie_->pi_Size, 1000);
    UpdateProjektSize(nullptr, true, true, true);  // nothing
}

TEST_F(ProjectLengthTest, AutomaticMarkersFollowTheEnds) {
    MarkerListEntry* start = AddMarker(movie_, MARKER_START, 500, true);
    MarkerListEntry* end = AddMarker(movie_, MARKER_END, 900, true);
    ASSERT_TRUE(start != nullptr && end != nullptr);
    UpdateProjektSize(movie_, true, true, true);
    EXPECT_EQ(start->mle_StartSample, 0);
    EXPECT_EQ(end->mle_StartSample, kFourBars) << "an empty project's END goes to four bars";
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Left, 0);
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, kFourBars);
    EXPECT_EQ(arranger_.markerDraws, 1);

    AddObject(movie_, 0, 7000);
    UpdateProjektSize(movie_, true, true, true);
    // The length and the END marker part ways here: the minimum keeps the length at 352800, while
    // the marker and the range's right edge take the object end, 7000.
    EXPECT_EQ(end->mle_StartSample, 7000) << "the END follows the content, not the four bars";
    EXPECT_EQ(movie_->pi_Size, kFourBars);
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, 7000);
}

TEST_F(ProjectLengthTest, PlainStartBeyondTheEndGoesToZero) {
    MarkerListEntry* start = AddMarker(movie_, MARKER_START, 5000, false);
    MarkerListEntry* end = AddMarker(movie_, MARKER_END, 3000, false);
    ASSERT_TRUE(start != nullptr && end != nullptr);
    UpdateProjektSize(movie_, true, true, true);
    EXPECT_EQ(start->mle_StartSample, 0);
    // A plain END keeps its place even though the project is four bars long; only the START, at
    // 5000 behind an END at 3000, is out of order and gives way.
    EXPECT_EQ(end->mle_StartSample, 3000);
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Left, 0);
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, 3000);
    // At 5000 the START sorted behind the END; at 0 it has to head the list again.
    EXPECT_EQ(ListFirstAs<MarkerListEntry>(&movie_->pi_CursorList), start) << "re-sorted";
}

TEST_F(ProjectLengthTest, WithoutMarkerUpdateMarkersMovedByTheViewsGoBack) {
    MarkerListEntry* start = AddMarker(movie_, MARKER_START, 100, false);
    AddMarker(movie_, MARKER_END, 200000, false);
    ASSERT_NE(start, nullptr);
    AddObject(movie_, 0, 400000);
    // The recorder will drag the START to 5555 when the growth is reported. As the update is told
    // to leave markers alone, it must put back 100 and redraw them.
    views_.moveStartTo = 5555;
    const int drawsBefore = arranger_.markerDraws;
    UpdateProjektSize(movie_, false, false, true);
    EXPECT_EQ(start->mle_StartSample, 100);
    EXPECT_GT(arranger_.markerDraws, drawsBefore);
}

TEST_F(ProjectLengthTest, RedrawFollowsAChangedLengthOrADirtyOverview) {
    AddObject(movie_, 0, 1000);
    UpdateProjektSizeAndRedraw(movie_, false);
    EXPECT_EQ(movie_->pi_Size, kFourBars);
    EXPECT_EQ(views_.trackRedrawMarks, 1);
    EXPECT_EQ(arranger_.arrangementRedraws, 1);
    // The length is already 352800 and the overview is off, so neither kind of redraw is due.
    UpdateProjektSizeAndRedraw(movie_, false);
    EXPECT_EQ(views_.trackRedrawMarks, 1) << "unchanged length: no full redraw";
    EXPECT_EQ(views_.invalidatedDraws, 0);

    SetProjektOverviewLayer(movie_, true);
    // Marks the first track's overview by hand. With the length unchanged, this leads to a draw of
    // the invalidated tracks only.
    View1(movie_)->RedrawBits |= kViewRectMustRedraw;
    EXPECT_TRUE(IsOverviewViewDirty(movie_));
    UpdateProjektSizeAndRedraw(movie_, false);
    EXPECT_EQ(views_.invalidatedDraws, 1);
    UpdateProjektSizeAndRedraw(nullptr, true);
}

TEST_F(ProjectLengthTest, OverviewLayerSpansTheMovie) {
    AddObject(movie_, 0, 500000);
    UpdateProjektSize(movie_, false, true, true);
    // Only being non-null counts here; the pointer is no real view, so it is reset before the test
    // ends.
    movie_->pi_View = &views_;  // a shown project
    ViewRect* view0 = movie_->pi_SampleInfoList.lh_Head != nullptr
                          ? &ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList)->si_ViewRecords[0].svr_Rect
                          : nullptr;
    ASSERT_NE(view0, nullptr);
    // An excerpt in the normal view shows that the overview takes its span from the movie and not
    // from view 0.
    view0->StartSample = 1000;
    view0->EndSample = 9000;

    EXPECT_FALSE(IsProjektOverviewLayerOn(movie_));
    // The return value is the previous state: 0 for was off, 1 for was on.
    EXPECT_EQ(SetProjektOverviewLayer(movie_, true), 0);
    EXPECT_TRUE(IsProjektOverviewLayerOn(movie_));
    EXPECT_EQ(movie_->pi_ViewCount, 2);
    EXPECT_EQ(views_.viewRebuilds, 1);
    // The second track holds no object, yet its overview must span the same 500000 samples.
    for (int track : {0, 1}) {
        EXPECT_EQ(View1(movie_, track)->StartSample, 0) << track;
        EXPECT_EQ(View1(movie_, track)->EndSample, 500000) << track;
        EXPECT_NE(View1(movie_, track)->RedrawBits & kViewRectMustRedraw, 0) << track;
    }
    EXPECT_EQ(SetProjektOverviewLayer(movie_, true), 1);

    // The overview follows a longer movie.
    AddObject(movie_, 0, 700000);
    UpdateProjektSize(movie_, false, true, true);
    EXPECT_EQ(View1(movie_, 1)->EndSample, 700000);

    EXPECT_EQ(SetProjektOverviewLayer(movie_, false), 1);
    EXPECT_EQ(movie_->pi_ViewCount, 1);
    EXPECT_EQ(views_.freedViews, std::vector<int>{1});
    EXPECT_FALSE(IsOverviewViewDirty(movie_));
    movie_->pi_View = nullptr;
    EXPECT_EQ(SetProjektOverviewLayer(nullptr, true), 0);
    EXPECT_FALSE(IsOverviewViewDirty(nullptr));
}

TEST_F(ProjectLengthTest, OverviewOffKeepsThreeViews) {
    // With fewer views the layer raises the count to two and later drops it to one. Three views
    // stay three both ways, so the count does not tell whether the layer is on.
    movie_->pi_ViewCount = 3;
    SetProjektOverviewLayer(movie_, true);
    EXPECT_EQ(movie_->pi_ViewCount, 3);
    SetProjektOverviewLayer(movie_, false);
    EXPECT_EQ(movie_->pi_ViewCount, 3);
    EXPECT_FALSE(IsProjektOverviewLayerOn(movie_));
}

TEST_F(ProjectLengthTest, EmptyMovieOverviewSpansFourBars) {
    SetProjektOverviewLayer(movie_, true);
    EXPECT_EQ(View1(movie_)->EndSample, kFourBars);
}

TEST_F(ProjectLengthTest, SecondDisplayLayerSwitchesEveryProjectAndThePreview) {
    arranger_.current = movie_;
    EXPECT_EQ(SetSecondDisplayLayer(true), 0);
    EXPECT_NE(ProgramSettingsSnapshot().Flags & kMovieOverviewFlag, 0);
    EXPECT_TRUE(IsProjektOverviewLayerOn(movie_));
    EXPECT_EQ(views_.overviewShown, std::vector<bool>{true});
    EXPECT_EQ(arranger_.arrangementRedraws, 1);

    // On again: nothing changes, but projects made since are visited.
    ProjektInfo* later = NewMovie("Later");
    ASSERT_NE(later, nullptr);
    EXPECT_FALSE(IsProjektOverviewLayerOn(later)) << "the program-wide bit alone does not switch new projects";
    EXPECT_EQ(SetSecondDisplayLayer(true), 1);
    EXPECT_TRUE(IsProjektOverviewLayerOn(later));
    // The repeated call reaches the later project but does not show the overview window a second
    // time.
    EXPECT_EQ(views_.overviewShown.size(), 1u);
    EXPECT_EQ(views_.previewRefreshes, 1);

    // Off while playing a movie with enabled objects: the preview is not redrawn.
    AddObject(movie_, 0, 1000);
    arranger_.playing = true;
    EXPECT_EQ(SetSecondDisplayLayer(false), 1);
    EXPECT_FALSE(IsProjektOverviewLayerOn(movie_));
    EXPECT_FALSE(IsProjektOverviewLayerOn(later));
    EXPECT_EQ(views_.overviewShown, (std::vector<bool>{true, false}));
    EXPECT_EQ(views_.videoPreviews, 0);
    // Off while stopped: always redrawn.
    SetSecondDisplayLayer(true);
    // The first switch-on happened while stopped and emptied nothing, so the single count comes
    // from this one.
    EXPECT_EQ(views_.cacheEmptied, 1) << "switched on while playing";
    arranger_.playing = false;
    SetSecondDisplayLayer(false);
    // The count was still 0 after switching off during playback, so this one preview belongs to
    // the stopped case.
    EXPECT_EQ(views_.videoPreviews, 1);
}

TEST_F(ProjectLengthTest, DeletedProjectDoesNotLeaveItsOverviewBitBehind) {
    SetProjektOverviewLayer(movie_, true);
    // If the layer state were remembered by address, a new project in the same place would inherit
    // it.
    DeleteProjekt(movie_);
    movie_ = NewMovie("Again");  // may reuse the address
    ASSERT_NE(movie_, nullptr);
    EXPECT_FALSE(IsProjektOverviewLayerOn(movie_));
}

TEST_F(ProjectLengthTest, PageListShrinksToTwoPagesWhenNoProjectIsLeft) {
    SampleBase* root = GetSampleBase();
    ASSERT_NE(root, nullptr);
    while (root->sb_PageCount < 5) ASSERT_NE(NewPageEntry(1), nullptr);
    TrimPageList();
    EXPECT_EQ(root->sb_PageCount, 5) << "a project is still loaded";
    DeleteProjekt(movie_);
    // Keeps the fixture from holding a pointer to the deleted project. The page count is then
    // topped up to five again, in case deletion already reduced it.
    movie_ = nullptr;
    while (root->sb_PageCount < 5) ASSERT_NE(NewPageEntry(1), nullptr);
    TrimPageList();
    EXPECT_EQ(root->sb_PageCount, 2);
    // Two pages are the floor: trimming again must not remove more.
    TrimPageList();
    EXPECT_EQ(root->sb_PageCount, 2);
}

}  // namespace
