// What the selection and colour commands draw, on real DIB sections: a
// movie laid out in one view draws into a memory context standing for the
// arranger window, and the drawing counts say how many objects were drawn
// anew and how many came from their kept pixels after each command.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/track_header.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/editing/object_selection.h"
#include "app/arranger/editing/tests/editing_test_support.h"
#include "app/arranger/views/tests/view_layout_test_support.h"
#include "gui/controls/colour_dialog_ui.h"
#include "gui/widgets/object_dialog/object_dialog_arranger.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_lookup.h"
#include "model/undo/undo_history.h"

namespace object_redraw_test {
namespace {

constexpr int kWindowWidth = 1100, kWindowHeight = 900;

MemoryCanvas* g_window = nullptr;
HDC WindowDC(ProjektInfo*, int32_t) { return g_window != nullptr ? g_window->dc() : nullptr; }
void ReleaseWindowDC(ProjektInfo*, int32_t, HDC) {}
constexpr ViewDCSource kWindowSource{WindowDC, ReleaseWindowDC};

// The model's redraw requests reach the arranger's drawing.
class DrawingArranger : public IArrangerServices {
public:
    void RedrawArrangement(ProjektInfo* pi, int option) override { ::RedrawArrangement(pi, option); }
    // An object freed (by an undo step, say) gives back the pixels it kept.
    void ReleaseObjectBitmap(void* bitmap) override { FreeSavedBits(static_cast<SavedBitmapBits*>(bitmap)); }
};

class ObjectRedraw : public editing_test::EditingFixture {
protected:
    void SetUp() override {
        EditingFixture::SetUp();
        SetArrangerServices(&arranger_);
        movie_->pi_Periods = 48000;
        std::vector<SampleInfo*> tracks;
        for (int32_t n = 0; n < 4; ++n) tracks.push_back(Track(n));
        view_layout_test::LayOutViews(movie_, tracks, 1);
        window_ = std::make_unique<MemoryCanvas>(nullptr, kWindowWidth, kWindowHeight);
        ASSERT_NE(window_->dc(), nullptr);
        g_window = window_.get();
        SetViewDCSource(&kWindowSource);
    }
    void TearDown() override {
        SetViewDCSource(nullptr);
        g_window = nullptr;
        FreeViewBitmaps(movie_, 0);
        window_.reset();
        SetArrangerServices(nullptr);
        EditingFixture::TearDown();
    }
    // Objects a (selected) and b on track 0, c on track 1, d (selected) on
    // track 2, which is locked; everything drawn once and settled.
    void DrawFourObjects() {
        a_ = Select(Add(0, 0, 48000));
        b_ = Add(0, 96000, 144000);
        c_ = Add(1, 24000, 72000);
        d_ = Select(Add(2, 0, 48000));
        Track(2)->si_TrackFlags |= kTrackFlagLocked;
        ::RedrawArrangement(movie_, 0);
        MarkSelectionChangesForRedraw(movie_);
        ResetDrawingCounts();
    }
    COLORREF BodyPixel(int32_t track, const PlayListEntry* o) const {
        const int x = view_layout_test::kViewLeft + view_layout_test::kHeader + o->ple_StartZeit / 500 + 40;
        const int y = view_layout_test::kTrackTop[0] + track * view_layout_test::kTrackHeight + 30;
        return ::GetPixel(window_->dc(), x, y);
    }

    DrawingArranger arranger_;
    std::unique_ptr<MemoryCanvas> window_;
    PlayListEntry *a_ = nullptr, *b_ = nullptr, *c_ = nullptr, *d_ = nullptr;
};

TEST_F(ObjectRedraw, SelectAllDrawsOnlyTheObjectsWhoseSelectionChanged) {
    DrawFourObjects();
    Command(33058, movie_);
    // b and c are drawn selected; a stays as it was drawn; the locked track's
    // d loses its selection and is drawn too. Nothing else is drawn anew.
    EXPECT_EQ(DrawingCounts().objectsDrawn, 3);
    EXPECT_EQ(DrawingCounts().objectsCopied, 1);
    EXPECT_EQ(d_->ple_Flags & kObjectSelected, 0u);

    ResetDrawingCounts();
    Command(33058, movie_);  // again: nothing changed, nothing drawn anew
    EXPECT_EQ(DrawingCounts().objectsDrawn, 0);
}

TEST_F(ObjectRedraw, AColourCommandDrawsTheMarkedObjectsOfUnlockedTracks) {
    DrawFourObjects();
    CHeadlessColourDialogUi& chooser = GetHeadlessColourDialogUi();
    chooser.Clear();
    chooser.Script(RGB(12, 200, 99));
    Command(33051, movie_);
    chooser.Clear();
    // a and b of track 0 and c of track 1 carry the colour mark and are drawn;
    // the locked track's d comes from its kept pixels.
    EXPECT_EQ(DrawingCounts().objectsDrawn, 3);
    EXPECT_EQ(DrawingCounts().objectsCopied, 1);
    EXPECT_EQ(BodyPixel(0, a_), RGB(12, 200, 99));
    EXPECT_NE(BodyPixel(0, b_), RGB(12, 200, 99));
    EXPECT_NE(BodyPixel(2, d_), RGB(12, 200, 99));
}

TEST_F(ObjectRedraw, TheObjectDialogsHaveTheirSelectionChangesDrawn) {
    DrawFourObjects();
    // A dialog stepping on to the next object selects it and asks for the drawing.
    a_->ple_Flags &= ~kObjectSelected;
    b_->ple_Flags |= kObjectSelected;
    EXPECT_TRUE(ObjectDialogArranger().MarkSelectionChangesForRedraw(movie_));
    EXPECT_EQ(DrawingCounts().objectsDrawn, 2);  // a and b; the other tracks are not drawn
    EXPECT_EQ(DrawingCounts().objectsCopied, 0);
}

// Split and Duplicate change the picture; the Undo command after each gives
// back the picture from before the command, pixel for pixel.
TEST_F(ObjectRedraw, SplitAndDuplicateAreUndoneToTheSamePicture) {
    constexpr UINT kSplitAtRangeStart = 33259, kDuplicate = 33121, kUndo = 33070;
    DrawFourObjects();
    auto picture = [this] {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < kWindowHeight; y += 2)
            for (int x = 0; x < kWindowWidth; x += 2) pixels.push_back(::GetPixel(window_->dc(), x, y));
        return pixels;
    };
    movie_->pi_Size = 1 << 20;
    SetRange(movie_, 24000, 24000);
    CreateUndoSnapshot(movie_);
    const std::vector<COLORREF> before = picture();
    for (UINT id : {kSplitAtRangeStart, kDuplicate}) {
        SCOPED_TRACE(id);
        const int32_t objects = Track(0)->si_PlayListEntryCount;
        ASSERT_TRUE(Command(id, movie_));
        EXPECT_EQ(Track(0)->si_PlayListEntryCount, objects + 1);
        EXPECT_NE(picture(), before);
        ASSERT_TRUE(Command(kUndo, movie_));
        EXPECT_EQ(Track(0)->si_PlayListEntryCount, objects);
        EXPECT_TRUE(picture() == before);
    }
}

}  // namespace
}  // namespace object_redraw_test
