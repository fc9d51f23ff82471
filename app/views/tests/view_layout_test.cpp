// The view's panes, visible tracks and track and pane controls laid out from
// a small skin of the tests' own (some keys left out on purpose).
#include "app/views/tests/view_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/arranger/track_controls.h"
#include "model/projects/track_chunks.h"
#include "app/views/view_layout.h"
#include "model/arrangement/project_lookup.h"

namespace view_test {
namespace {

// Edges inset the pane by 4 (left), 22 (top), 4 + 4 (right) and 4 (bottom).
// Of the pane controls only three elements are there, one with an offset
// key; of the track controls the scroll bars and zoom outs are missing.
constexpr const char* kSkin =
    "[ARRANGER]\n"
    "LEFTTOPEDGE=0,240,8,248\n"
    "RIGHTBOTTOMEDGE=632,472,640,480\n"
    "LEFTEDGE=0,248,8,472\n"
    "TOPEDGE_CONTROLS_BKG=8,248,200,270\n"
    "RIGHTEDGE=632,248,640,472\n"
    "BOTTOMEDGE=8,472,632,480\n"
    "TRACK_PEAKMETER=8,280,14,330\n"
    "TRACK_SOLO=24,280,40,296\n"
    "TRACK_MUTE=40,282,56,300\n"
    "TRACK_LOCK=92,280,108,296\n"
    "TRACK_FRAMEBKG=8,336,160,386\n"
    "SCROLL_LEFT=200,450,216,466\n"
    "HORIZONTAL_ZOOMIN=400,450,416,466\n"
    "VERTICAL_ZOOMIN=610,440,626,456\n"
    "[Arranger]\n"
    "HORIZONTAL_ZOOMIN_OFFSET=-30,-20\n";

class PaneLayout : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        const std::string data = TempPath("data");
        std::filesystem::create_directories(data + "/Bitmaps/Default");
        std::ofstream(data + "/Bitmaps/Default/surface.ini") << kSkin;
        setenv("VIDCRAFT_DATA_DIR", data.c_str(), 1);
        ForgetViewLayoutSkin();
    }
    void TearDown() override {
        ForgetViewLayoutSkin();
        unsetenv("VIDCRAFT_DATA_DIR");
        ViewFixture::TearDown();
    }
    // Sizes the view so that pane 0 is `height` pixels tall (WM_SIZE lays it out).
    static void SizeForPane(CWem4View* view, int height) {
        ::SetWindowPos(view->m_hWnd, nullptr, 0, 0, 640, height + 22 + 4, SWP_NOZORDER);
    }
    static SampleInfo* Track(ProjektInfo* pi, int n) {
        auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        while (si != nullptr && n-- > 0) si = ListNextAs(si);
        return si;
    }
    static int32_t Height(SampleInfo* si, int pane = 0) {
        return si->si_ViewRecords[pane].svr_Values[kSampleViewTrackHeight];
    }
    static int32_t Top(SampleInfo* si, int pane = 0) { return si->si_ViewRecords[pane].svr_Values[kViewTop]; }
    // A movie of `tracks` tracks with a pane 1 where `services` puts it,
    // showing tracks 0 to `end1`.
    CWem4View* ShowPaneOne(IProjectViewServices& services, int tracks, int32_t end1) {
        SetProjectViewServices(&services);
        CWem4View* view = ShowMovie("Holiday", tracks);
        ProjektInfo* pi = view->GetProject();
        pi->pi_ViewCount = 2;
        pi->pi_ViewFirstTrack[1] = 0;
        pi->pi_ViewEndTrack[1] = end1;
        return view;
    }
};

TEST_F(PaneLayout, TheVisibleTrackRangeFollowsThePaneHeight) {
    struct Case {
        const char* what;
        int tracks, height;
        bool recompute;
        int32_t first, end;
        bool visible;
    } cases[] = {
        {"500 px, 30 tracks: truncate(500 / 52.5)", 30, 500, true, 0, 9, true},
        {"fewer than 8 tracks, halved while under 42 px", 5, 150, true, 0, 3, true},
        {"99 tracks", 99, 454, true, 0, 8, true},
        {"one pixel per track", 3, 2, true, 0, 2, true},
    };
    for (const Case& c : cases) {
        ProjektParams p = VirtualParams(c.what);
        p.pp_TrackCount = c.tracks;
        ProjektInfo* pi = CreateProjekt(&p, 0);
        ASSERT_NE(pi, nullptr);
        EXPECT_EQ(ComputeVisibleTracks(pi, c.height, 42, c.recompute), c.visible) << c.what;
        EXPECT_EQ(pi->pi_ViewFirstTrack[0], c.first) << c.what;
        EXPECT_EQ(pi->pi_ViewEndTrack[0], c.end) << c.what;
    }
}

TEST_F(PaneLayout, AProjectWithoutPlainTracksShowsNoneAndDividesByNothing) {
    ProjektParams p = VirtualParams("Special");
    p.pp_TrackCount = 2;
    ProjektInfo* pi = CreateProjekt(&p, 0);
    ASSERT_NE(pi, nullptr);
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        si->si_TrackFlags |= kNotPlainTrack;
    ASSERT_EQ(CountPlainTracks(pi), 0);
    EXPECT_FALSE(ComputeVisibleTracks(pi, 500, 42, true));
    EXPECT_FALSE(ComputeVisibleTracks(nullptr, 500, 42, true));
    EXPECT_FALSE(ComputeVisibleTracks(pi, 500, 0, true));
}

TEST_F(PaneLayout, ThirtyTracksInFiveHundredPixelsBelowTheRulerGetFiftyFiveAndTheLastTheRest) {
    CWem4View* view = ShowMovie("Holiday", 30);
    SizeForPane(view, 500 + kRulerRows);
    const RECT& pane = view->PaneRect(0);
    EXPECT_EQ(pane.left, 4);
    EXPECT_EQ(pane.top, 22);
    EXPECT_EQ(pane.right, 632);
    EXPECT_EQ(pane.bottom, 552);
    ProjektInfo* pi = view->GetProject();
    EXPECT_EQ(view->TrackHeight(), 55);
    // The ruler's rows above the first track stay free.
    for (int j = 0; j < 8; ++j) {
        EXPECT_EQ(Height(Track(pi, j)), 55) << j;
        EXPECT_EQ(Top(Track(pi, j)), 22 + kRulerRows + 55 * j) << j;
    }
    EXPECT_EQ(Height(Track(pi, 8)), 60);
}

TEST_F(PaneLayout, NinetyNineTracksGetOneControlSetPerVisibleTrackFromTheSkin) {
    CWem4View* view = ShowMovie("Holiday", 99);
    ProjektInfo* pi = view->GetProject();
    SizeForPane(view, 454 + kRulerRows);  // 454 rows of tracks below the ruler
    SetTrackName(pi, Track(pi, 1), "Voice over");
    view->SetMyViews(0);  // as every repaint of the arranger window does
    ASSERT_EQ(pi->pi_ViewEndTrack[0], 8);
    for (int j = 0; j < 8; ++j) {
        TrackControls* tc = GetTrackControls(pi, Track(pi, j));
        ASSERT_NE(tc, nullptr);
        const int top = 22 + kRulerRows + 56 * j;
        // The element's place in the skin's track head, relative to the row's top.
        EXPECT_EQ(tc->controls[kTrackSoloControl].rect.left, 20) << j;
        EXPECT_EQ(tc->controls[kTrackSoloControl].rect.top, top) << j;
        EXPECT_EQ(tc->controls[kTrackSoloControl].rect.bottom, top + 16) << j;
        // On/off takes its own width and place but the solo's height.
        EXPECT_EQ(tc->controls[kTrackOnOff].rect.top, top + 2) << j;
        EXPECT_EQ(tc->controls[kTrackOnOff].rect.bottom - tc->controls[kTrackOnOff].rect.top, 16) << j;
        EXPECT_EQ(tc->controls[kTrackLock].rect.left, 88) << j;
        EXPECT_EQ(tc->areaOrigin.x, 4) << j;
        EXPECT_TRUE(tc->shown);
        EXPECT_EQ(tc->controls[kTrackSoloControl].flags & (kControlHasToolTip | kControlPlaced),
                  kControlHasToolTip | kControlPlaced);
        EXPECT_EQ(std::string(tc->controls[kTrackSoloControl].text),
                  "Switch track " + std::to_string(j + 1) + " in solo/normal");
    }
    EXPECT_EQ(std::string(GetTrackControls(pi, Track(pi, 2))->controls[kTrackLock].text),
              "Locks all objects on track 3");
    // The name control of each track keeps the track and its name.
    EXPECT_EQ(std::string(GetTrackControls(pi, Track(pi, 1))->controls[kTrackHead5].text), "Voice over");
    EXPECT_EQ(GetTrackControls(pi, Track(pi, 1))->controls[kTrackHead5].track, 1);
    EXPECT_EQ(std::string(GetTrackControls(pi, Track(pi, 0))->controls[kTrackHead5].text), "");
    EXPECT_EQ(Height(Track(pi, 7)), 454 - 7 * 56);
    EXPECT_EQ(Height(Track(pi, 8)), 0);  // not laid out

    // The pane's buttons: an offset key, a default from the element's place,
    // and missing elements with no size.
    const PaneControls& controls = *GetPaneControls(pi, 0);
    const RECT& zoomIn = controls[kPaneZoomInHorizontal].rect;
    EXPECT_EQ(zoomIn.left, 632 - 30);
    EXPECT_EQ(zoomIn.top, 476 + kRulerRows - 20);
    EXPECT_EQ(zoomIn.right - zoomIn.left, 16);
    const RECT& left = controls[kPaneScrollLeft].rect;
    EXPECT_EQ(left.left, 4 + 200);
    EXPECT_EQ(left.top, 476 + kRulerRows - 30);
    const RECT& zoomOut = controls[kPaneZoomOutVertical].rect;
    EXPECT_EQ(zoomOut.right - zoomOut.left, 0);
    EXPECT_FALSE(IsPointInViewRecord(controls[kPaneZoomOutVertical], POINT{zoomOut.left, zoomOut.top}));
    EXPECT_TRUE(IsPointInViewRecord(controls[kPaneZoomInHorizontal], POINT{zoomIn.left, zoomIn.top}));
}

// Pane 0's track records on the timeline begin with the heads' strip: its
// header width reaches from the pane's left to the right end of the head's
// frame as the heads are painted (the frame's element 8..160, placed 4 left
// of its skin x, in a pane inset 4 by the left edge), so the track's own
// area, where time starts, begins right of the heads. The storyboard has no
// heads' strip: its records keep only a scroll margin, never the timeline's
// header.
TEST_F(PaneLayout, TheTimelinesHeaderWidthIsTheTrackHeadsStripAndTheStoryboardDropsIt) {
    SetDrawModeTable({{{0x53, 0}, {kDrawModeStoryboard, 0}, {0, 0}, {0, 0}}});
    CWem4View* view = ShowMovie("Holiday", 4);
    ProjektInfo* pi = view->GetProject();
    SizeForPane(view, 400);
    view->SetMyViews(0);
    for (int j = 0; j < pi->pi_ViewEndTrack[0]; ++j) {
        const ViewRect& r = Track(pi, j)->si_ViewRecords[0].svr_Rect;
        const TrackControls* tc = GetTrackControls(pi, Track(pi, j));
        ASSERT_NE(tc, nullptr);
        EXPECT_EQ(r.Left, 4) << j;
        EXPECT_EQ(r.HeaderWidth, 152) << j;
        EXPECT_EQ(r.Left + r.HeaderWidth, tc->areaOrigin.x + (160 - 8)) << "the heads' right end, track " << j;
    }

    pi->pi_DrawMode = 1;
    view->SetMyViews(0);
    EXPECT_EQ(Track(pi, 0)->si_ViewRecords[0].svr_Rect.HeaderWidth, 0);
    pi->pi_DrawMode = 0;
    view->SetMyViews(0);
    EXPECT_EQ(Track(pi, 0)->si_ViewRecords[0].svr_Rect.HeaderWidth, 152);
}

// With the scroll bars in the skin: the project's records of the bars and
// buttons that the arranger draws take the controls' places, and follow the
// view when it is resized; each track's record of the pane is a whole view.
TEST_F(PaneLayout, TheProjectsScrollBarAndButtonRecordsFollowTheViewsSize) {
    std::ofstream(TempPath("data") + "/Bitmaps/Default/surface.ini")
        << kSkin << "[ARRANGER]\nHORIZONTAL_SCROLLBAR=216,450,384,466\nVERTICAL_SCROLLBAR=610,296,626,424\n";
    ForgetViewLayoutSkin();
    CWem4View* view = ShowMovie("Holiday", 99);
    ProjektInfo* pi = view->GetProject();
    auto same = [](const ViewRect& record, const RECT& r) {
        return record.Left == r.left && record.Top == r.top && record.Width == r.right - r.left &&
               record.Height == r.bottom - r.top;
    };
    int32_t barHeight = 0, barTop = 0;
    for (int height : {454, 300}) {
        SizeForPane(view, height);
        view->SetMyViews(0);
        const PaneControls& controls = *GetPaneControls(pi, 0);
        const ViewRect& vertical = pi->pi_ScrollBars[0];
        const ViewRect& horizontal = pi->pi_ScrollBars[kProjektViewCount];
        EXPECT_TRUE(same(vertical, controls[kPaneScrollVertical].rect)) << height;
        EXPECT_TRUE(same(horizontal, controls[kPaneScrollHorizontal].rect)) << height;
        EXPECT_TRUE(same(pi->pi_ViewButtons[0][kViewButtonHorizontalZoomIn], controls[kPaneZoomInHorizontal].rect));
        EXPECT_TRUE(same(pi->pi_ViewButtons[0][kViewButtonScrollLeft], controls[kPaneScrollLeft].rect));
        EXPECT_EQ(pi->pi_ViewButtons[0][kViewButtonVerticalZoomOut].Height, 0) << "missing in the skin";
        EXPECT_GT(vertical.Height, 0);
        EXPECT_GT(horizontal.Width, 0);
        if (barHeight != 0) {
            EXPECT_EQ(vertical.Height, barHeight - 154) << "the bar follows the pane's height";
            EXPECT_EQ(horizontal.Top, barTop - 154) << "the bar stays under the tracks";
        }
        barHeight = vertical.Height;
        barTop = horizontal.Top;
        const ViewRect& first = Track(pi, 0)->si_ViewRecords[0].svr_Rect;
        EXPECT_EQ(first.Depth, kViewDepthView);
        EXPECT_EQ(first.Origin, kViewOriginWindow);
        EXPECT_EQ(first.ViewIndex, 0);
        EXPECT_EQ(first.Left, view->PaneRect(0).left);
        EXPECT_EQ(first.Width, view->PaneRect(0).right - view->PaneRect(0).left);
        EXPECT_NE(first.RedrawBits & kViewRectMustRedraw, 0);
    }
}

TEST_F(PaneLayout, ShortTracksShowNoControls) {
    CWem4View* view = ShowMovie("Holiday", 5);
    SizeForPane(view, 30);  // the range shrinks to one track, still short
    ProjektInfo* pi = view->GetProject();
    ASSERT_LT(view->TrackHeight(), 42);
    TrackControls* tc = GetTrackControls(pi, Track(pi, 0));
    EXPECT_EQ(tc->controls[kTrackSoloControl].rect.bottom - tc->controls[kTrackSoloControl].rect.top, 0);
    EXPECT_FALSE(tc->shown);
}

TEST_F(PaneLayout, InAStoryboardModeOnlyTheFirstTrackHasThePaneBelowTheRuler) {
    SetDrawModeTable({{{0x53, 0}, {kDrawModeStoryboard, 0}, {0, 0}, {0, 0}}});
    CWem4View* view = ShowMovie("Holiday", 4);
    ProjektInfo* pi = view->GetProject();
    pi->pi_DrawMode = 1;
    SizeForPane(view, 400);
    // The storyboard's own edges are not in this skin: the pane is the whole client area.
    EXPECT_EQ(view->PaneRect(0).bottom - view->PaneRect(0).top, 426);
    EXPECT_EQ(Height(Track(pi, 0)), 426 - kRulerRows);
    EXPECT_EQ(Top(Track(pi, 0)), view->PaneRect(0).top + kRulerRows);
    for (int j = 1; j < 4; ++j) EXPECT_EQ(Height(Track(pi, j)), 0) << j;
    TrackControls* tc = GetTrackControls(pi, Track(pi, 0));
    EXPECT_EQ(tc->controls[kTrackSoloControl].rect.bottom, tc->controls[kTrackSoloControl].rect.top);
    const PaneControls& controls = *GetPaneControls(pi, 0);
    EXPECT_GT(controls[kPaneScrollLeft].rect.bottom, controls[kPaneScrollLeft].rect.top);
    EXPECT_EQ(controls[kPaneZoomInVertical].rect.bottom, controls[kPaneZoomInVertical].rect.top);
    EXPECT_EQ(controls[kPaneZoomInHorizontal].rect.bottom, controls[kPaneZoomInHorizontal].rect.top);
}

// The preview window's place, as the preview reports it.
class PreviewAt : public IProjectViewServices {
public:
    RECT preview{};
    bool GetMainGraphicsWindowRect(HWND, RECT* out) override {
        *out = preview;
        return true;
    }
};

TEST_F(PaneLayout, APaneOneWithMoreTracksThanPixelsShowsTracksUpToItsHeight) {
    PreviewAt services;
    services.preview = RECT{10, 100, 110, 106};
    CWem4View* view = ShowPaneOne(services, 10, 10);
    ProjektInfo* pi = view->GetProject();
    view->SetMyViews(1);
    EXPECT_EQ(pi->pi_ViewFirstTrack[1], 0);
    EXPECT_EQ(pi->pi_ViewEndTrack[1], 6);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(Top(Track(pi, k), 1), 100 + k) << k;
        EXPECT_EQ(Height(Track(pi, k), 1), 1) << k;
    }
    SetProjectViewServices(nullptr);
}

TEST_F(PaneLayout, PaneOneKeepsTheRulersRowsUnlessItIsTheOverviewUnderAStoryboard) {
    PreviewAt services;
    services.preview = RECT{10, 100, 110, 200};
    CWem4View* view = ShowPaneOne(services, 4, 2);
    ProjektInfo* pi = view->GetProject();
    struct Case {
        uint32_t flags2;
        int32_t firstTop;
    };
    for (const Case& c : {Case{0, 100 + kRulerRows}, Case{PI_FLAG2_OVERVIEW_VIEW, 100}}) {
        pi->pi_Flags2 = c.flags2;
        view->SetMyViews(1);
        EXPECT_EQ(Top(Track(pi, 0), 1), c.firstTop) << c.flags2;
        // The two tracks share what is left down to the pane's bottom.
        EXPECT_EQ(Top(Track(pi, 1), 1) + Height(Track(pi, 1), 1), 200) << c.flags2;
        EXPECT_EQ(Height(Track(pi, 0), 1), (200 - c.firstTop) / 2) << c.flags2;
    }
    SetProjectViewServices(nullptr);
}

// A window that lays out its own panes.
TEST_F(PaneLayout, AWindowWithItsOwnPanesSkipsTheLegacyLayout) {
    Choice().storyboard = true;
    SetDrawModeTable({{{0x53, 0}, {kDrawModeStoryboard, kDrawModeStoryboardWindow}, {0, 0}, {0, 0}}});
    CWem4View* view = ShowMovie("Holiday", 3);
    CreateDrawModeWindows(view);
    ProjektInfo* pi = view->GetProject();
    pi->pi_DrawMode = 1;
    view->SetMyViews(1);
    EXPECT_EQ(view->PaneRect(2).left, 20);
    EXPECT_EQ(view->PaneRect(0).bottom, 50);
    CloseView(view);
}

TEST_F(PaneLayout, AViewWithoutTracksLaysOutNothing) {
    CWem4View* view = ShowMovie("Empty", 0);
    ProjektInfo* pi = view->GetProject();
    while (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList)) {
        ListRemove(&si->si_Node, &pi->pi_SampleInfoCount, 0);
        DeleteSample(pi, si);
    }
    view->PaneRect(0) = RECT{1, 2, 3, 4};
    view->SetMyViews(1);
    EXPECT_EQ(view->PaneRect(0).left, 1);
}

}  // namespace
}  // namespace view_test
