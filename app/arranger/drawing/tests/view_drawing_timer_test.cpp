// The fast-then-complete drawing on the virtual clock with the program's own
// pieces: a project view with its draw-mode window, its 250 ms timer, and
// the arranger's drawing installed. The test's fake draw-mode window gives
// no context of its own: a memory picture of the window's size stands for it.
// Counters tell how many tracks were drawn completely, how many objects were
// drawn and copied, and that every context fetched was given back.
#include "app/views/tests/view_test_support.h"

#include "app/arranger/drawing/drawing_install.h"
#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/views/tests/view_layout_test_support.h"
#include "app/views/view_refresh.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "platform/base/clock.h"
#include "platform/ui/message_queue.h"

namespace view_drawing_timer_test {
namespace {

MemoryCanvas* g_window = nullptr;
HDC WindowDC(ProjektInfo*, int32_t) { return g_window != nullptr ? g_window->dc() : nullptr; }
void ReleaseWindowDC(ProjektInfo*, int32_t, HDC) {}
constexpr ViewDCSource kWindowSource{WindowDC, ReleaseWindowDC};

class SlowDrawing : public view_test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        InstallArrangerDrawing();
        window_ = std::make_unique<MemoryCanvas>(nullptr, 1100, 400);
        g_window = window_.get();
        SetViewDCSource(&kWindowSource);
        ResetDrawingCounts();
    }
    void TearDown() override {
        if (pi_ != nullptr)
            for (int v = 0; v < kProjektViewCount; ++v) FreeViewBitmaps(pi_, v);
        UninstallArrangerDrawing();
        g_window = nullptr;
        window_.reset();
        plat::clock::UseVirtual(false);
        ViewFixture::TearDown();
    }
    static void Pump() {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    }
    static void Run(int ms) {
        for (int t = 0; t < ms; t += 10) {
            plat::clock::Advance(10);
            Pump();
        }
    }
    // Two tracks in view 0, each with two objects on screen.
    void ShowTwoTracks() {
        CWem4View* view = ShowMovie("Holiday", 2);
        pi_ = view->GetProject();
        std::vector<SampleInfo*> tracks{GetTrack(pi_, 0), GetTrack(pi_, 1)};
        view_layout_test::LayOutViews(pi_, tracks, 1);
        for (int t = 0; t < 2; ++t)
            for (int i = 0; i < 2; ++i) {
                PlayListEntry* o = projekt_test::PlaceObject(pi_, tracks[t], 100000 * i, 48000, 0);
                o->ple_TempEndZeit = o->ple_EndZeit;
                o->ple_SampleInfo = nullptr;  // no media: the background is the content
            }
    }
    ProjektInfo* pi_ = nullptr;
    std::unique_ptr<MemoryCanvas> window_;
};

TEST_F(SlowDrawing, AScrollShowsKeptPicturesAtOnceAndTheCompleteDrawingFollowsAQuarterSecondLater) {
    ShowTwoTracks();
    plat::clock::UseVirtual(true);
    Pump();
    RedrawArrangement(pi_, 0);
    const ArrangerDrawingCounts first = DrawingCounts();
    ASSERT_GT(first.dcsFetched, 0);
    EXPECT_EQ(first.objectsDrawn, 4);
    ResetDrawingCounts();

    // Three scroll steps 50 ms apart.
    for (int step = 0; step < 3; ++step) {
        for (SampleInfo* t : {GetTrack(pi_, 0), GetTrack(pi_, 1)}) {
            t->si_ViewRecords[0].svr_Rect.StartSample += 1000;
            t->si_ViewRecords[0].svr_Rect.EndSample += 1000;
        }
        DrawAllViewsFastThenSlow(pi_);
        if (step < 2) Run(50);
    }
    // Each step: the object cut at the left edge shows another part and is
    // drawn, the one fully on screen is placed from its kept pixels.
    EXPECT_EQ(DrawingCounts().objectsDrawn, 3 * 2);
    EXPECT_EQ(DrawingCounts().objectsCopied, 3 * 2);
    const int64_t fast = DrawingCounts().completeViews;
    Run(240);
    EXPECT_EQ(DrawingCounts().completeViews, fast) << "nothing more before the quarter second is over";
    Run(30);
    EXPECT_EQ(DrawingCounts().completeViews, fast + 2) << "each track once, completely";
    Run(500);
    EXPECT_EQ(DrawingCounts().completeViews, fast + 2) << "the timer ran once";
    EXPECT_EQ(DrawingCounts().dcsFetched, DrawingCounts().dcsReleased);
}

}  // namespace
}  // namespace view_drawing_timer_test
