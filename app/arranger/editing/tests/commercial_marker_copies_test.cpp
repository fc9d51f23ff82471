// The ad markers a movie shows: copies of its selected video objects' media
// markers at the positions the objects play them, only inside the media
// span each object uses, rebuilt by the marker drawing's renewal and left
// alone while an ad marker is being dragged.
#include "app/arranger/editing/commercial_marker_copies.h"

#include <gtest/gtest.h>

#include <string>

#include "app/arranger/editing/tests/editing_test_support.h"
#include "app/views/markers/marker_drawing.h"
#include "model/arrangement/play_list_entry.h"
#include "model/markers/commercial_markers.h"
#include "model/markers/cursor_entries.h"

namespace commercial_marker_copies_test {

using editing_test::EditingFixture;

class CommercialMarkerCopies : public EditingFixture {
protected:
    void SetUp() override {
        EditingFixture::SetUp();
        movie_->pi_View = &view_;  // a shown movie
        video_ = Add(0, 10000, 70000, SI_FLAG_VIDEO);
        // The object plays its media from 5000 on.
        video_->ple_StartSample = video_->ple_OrigStartSample = 5000;
        video_->ple_EndSample = video_->ple_OrigEndSample = 65000;
        for (auto [kind, at] : {std::pair{MARKER_COMM_START, 19200}, std::pair{MARKER_COMM_END, 57600},
                                std::pair{MARKER_COMM_START, 80000}, std::pair{MARKER_COMM_END, 90000}}) {
            const CursorDescription d{at, at, 0x7FFF, -0x8000, ""};
            NewCursorEntry(video_->ple_Projekt, kind, &d, nullptr);
        }
    }
    void TearDown() override {
        movie_->pi_View = nullptr;
        EditingFixture::TearDown();
    }
    // "S@position/source" and "E@..." of the movie's ad markers.
    std::string AdMarkers() {
        std::string text;
        for (auto* m = ListFirstAs<MarkerListEntry>(&movie_->pi_CursorList); m != nullptr; m = ListNextAs(m))
            if (IsCommercialMarker(m))
                text += std::string(text.empty() ? "" : " ") + (m->mle_Kind == MARKER_COMM_START ? "S@" : "E@") +
                        std::to_string(m->mle_StartSample) + "/" + std::to_string(m->mle_SourcePos);
        return text;
    }
    int view_ = 1;
    PlayListEntry* video_ = nullptr;
};

TEST_F(CommercialMarkerCopies, SelectedObjectsShowTheirMediaMarkersInsideTheirSpan) {
    EXPECT_EQ(RefreshCommercialMarkers(movie_, false), 0) << "nothing selected, nothing shown";
    EXPECT_EQ(AdMarkers(), "");
    Select(video_);
    EXPECT_EQ(RefreshCommercialMarkers(movie_, false), 2);
    EXPECT_EQ(AdMarkers(), "S@24200/24200 E@62600/62600") << "the block at 80000 lies past the used media";
    // A second renewal replaces the copies instead of adding to them.
    RefreshCommercialMarkers(movie_, false);
    EXPECT_EQ(AdMarkers(), "S@24200/24200 E@62600/62600");
    // While an ad marker is selected (dragged) the copies stay as they are.
    movie_->pi_FocusCursor = ListFirstAs<MarkerListEntry>(&movie_->pi_CursorList);
    while (!IsCommercialMarker(movie_->pi_FocusCursor)) movie_->pi_FocusCursor = ListNextAs(movie_->pi_FocusCursor);
    movie_->pi_FocusCursor->mle_StartSample = 30000;
    EXPECT_EQ(RefreshCommercialMarkers(movie_, false), 0);
    EXPECT_EQ(AdMarkers(), "S@30000/24200 E@62600/62600");
    movie_->pi_FocusCursor = nullptr;
}

TEST_F(CommercialMarkerCopies, TheMarkerDrawingsRenewalRebuildsThem) {
    // Drawn into a memory context of its own (the movie has no view window here).
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, 300, 30);
    HGDIOBJ before = ::SelectObject(dc, bitmap);
    Select(video_);
    DrawMarkers(movie_, dc, -1, 0, 0);
    EXPECT_EQ(AdMarkers(), "S@24200/24200 E@62600/62600");
    video_->ple_Flags &= ~PLE_SELECTED;
    DrawMarkers(movie_, dc, -1, 1, 0);
    EXPECT_EQ(AdMarkers(), "") << "the copies go with the selection";
    ::SelectObject(dc, before);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
}

}  // namespace commercial_marker_copies_test
