// Before the arranger draws a track it asks the project's draw-mode window
// to draw it. The timeline's window has no drawing of its own and declines,
// so the arranger draws; a window that draws tracks itself is asked for the
// complete drawing (RedrawObject) and for the quick one (RedrawObjectIfNeeded)
// with the track's own view record, and the arranger then draws nothing.
#include "app/views/tests/view_test_support.h"

#include "app/arranger/drawing/drawing_install.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/views/tests/view_layout_test_support.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"

namespace draw_mode_window_drawing_test {
namespace {

MemoryCanvas* g_screen = nullptr;
HDC ScreenDC(ProjektInfo*, int32_t) { return g_screen != nullptr ? g_screen->dc() : nullptr; }
void ReleaseScreenDC(ProjektInfo*, int32_t, HDC) {}
constexpr ViewDCSource kScreenSource{ScreenDC, ReleaseScreenDC};

class DrawModeWindowDrawing : public view_test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        InstallArrangerDrawing();
        screen_ = std::make_unique<MemoryCanvas>(nullptr, 800, 300);
        g_screen = screen_.get();
        SetViewDCSource(&kScreenSource);
        ResetDrawingCounts();
    }
    void TearDown() override {
        if (pi_ != nullptr)
            for (int v = 0; v < kProjektViewCount; ++v) FreeViewBitmaps(pi_, v);
        UninstallArrangerDrawing();
        g_screen = nullptr;
        screen_.reset();
        ViewFixture::TearDown();
    }
    // One track in view 0 with one object on screen.
    SampleInfo* ShowOneTrack() {
        CWem4View* view = ShowMovie("Trip", 1);
        CreateDrawModeWindows(view);
        pi_ = view->GetProject();
        SampleInfo* track = GetTrack(pi_, 0);
        view_layout_test::LayOutViews(pi_, {track}, 1);
        PlayListEntry* o = projekt_test::PlaceObject(pi_, track, 0, 48000, 0);
        o->ple_TempEndZeit = o->ple_EndZeit;
        o->ple_SampleInfo = nullptr;
        return track;
    }
    ProjektInfo* pi_ = nullptr;
    std::unique_ptr<MemoryCanvas> screen_;
};

TEST_F(DrawModeWindowDrawing, TheTimelinesWindowDeclinesAndTheArrangerDrawsTheTrack) {
    SampleInfo* track = ShowOneTrack();
    ASSERT_NE(Arranger(), nullptr);
    IDrawModeWindowHandler* handler = nullptr;
    EXPECT_EQ(GetProjectDrawModeWindow(pi_, &handler), E_NOINTERFACE);
    EXPECT_EQ(handler, nullptr);

    ViewRect* rect = &track->si_ViewRecords[0].svr_Rect;
    EXPECT_EQ(DrawOneCompleteView(nullptr, pi_, track, rect, true, 0, 0, __FILE__, __LINE__), 1);
    EXPECT_EQ(DrawingCounts().completeViews, 1);
    EXPECT_EQ(DrawingCounts().objectsDrawn, 1);
    EXPECT_TRUE(Arranger()->drawnRects.empty());
}

TEST_F(DrawModeWindowDrawing, AWindowThatDrawsTracksItselfIsAskedAndTheArrangerDrawsNothing) {
    view_test::Choice().arrangerDrawsTracks = true;
    SampleInfo* track = ShowOneTrack();
    view_test::FakeDrawModeWindow* window = Arranger();
    ASSERT_NE(window, nullptr);
    const ULONG references = window->Refs();
    ViewRect* rect = &track->si_ViewRecords[0].svr_Rect;

    EXPECT_EQ(DrawOneCompleteView(nullptr, pi_, track, rect, true, 0, 0, __FILE__, __LINE__), 1);
    ASSERT_EQ(window->drawnRects.size(), 1u);
    EXPECT_EQ(window->drawnRects[0], rect);
    EXPECT_EQ(DrawOneCompleteViewQuick(nullptr, pi_, track, rect, true, 0), 1);
    ASSERT_EQ(window->drawnIfNeededRects.size(), 1u);
    EXPECT_EQ(window->drawnIfNeededRects[0], rect);
    EXPECT_EQ(DrawingCounts().completeViews, 0);
    EXPECT_EQ(DrawingCounts().objectsDrawn, 0);
    EXPECT_EQ(DrawingCounts().dcsFetched, 0);
    EXPECT_EQ(window->Refs(), references) << "every interface asked for is given back";

    // A window that fails its drawing leaves the track to the arranger.
    window->drawAnswer = E_FAIL;
    EXPECT_EQ(DrawOneCompleteView(nullptr, pi_, track, rect, true, 0, 0, __FILE__, __LINE__), 1);
    EXPECT_EQ(DrawingCounts().completeViews, 1);
}

}  // namespace
}  // namespace draw_mode_window_drawing_test
