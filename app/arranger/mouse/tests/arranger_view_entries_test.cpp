// The view's own entries on a real view with the arranger's own answers
// installed. The arrow keys step the play cursor. The right button: a
// START, END or PLAY label in the ruler opens the zoom menu, a chapter or
// jump marker the chapter menu, an ad break's marker the ad-break menu,
// without moving any marker; the marker becomes the movie's focus marker,
// which the menu's rename and delete act on. A point of the strip with no
// label under it opens no menu (the press goes on to the ruler's click,
// which puts END there; the marker strip has no menu). A track head opens
// the disc audio track menu when the movie names its disc audio tracks,
// else nothing; a view's zoom button opens the zoom menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/mouse/arranger_mouse_install.h"
#include "app/arranger/mouse/ruler_mouse_actions.h"
#include "app/arranger/mouse/ruler_mouse_install.h"
#include "app/arranger/mouse/ruler_strip.h"
#include "app/arranger/mouse/tests/mouse_test_layout.h"
#include "app/arranger/views/arranger_view_services.h"
#include "app/views/tests/view_test_support.h"
#include "app/views/view_keys.h"
#include "app/views/view_menus.h"
#include "gui/Spindo/tq_menu.h"
#include "model/arrangement/arranger_services.h"
#include "model/markers/cursor_entries.h"
#include "model/projects/virtual_project_file.h"
#include "model/records/marker_list_entry.h"
#include "model/views/mouse_mode.h"
#include "platform/desktop/input.h"
#include "platform/ui/input_state.h"

namespace arranger_view_entries_test {
namespace {

using namespace mouse_test;

class MenuLog : public IContextMenuTracker {
public:
    std::vector<uint32_t> shown;
    BOOL Track(TQ_Menu& menu, UINT, POINT, HWND) override {
        shown.push_back(menu.GetResourceId());
        return TRUE;
    }
};

class ArrangerViewEntries : public view_test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        plat::desktop::ResetInput();
        plat::ui::SetVirtualScreen(1280, 1024);
        savedMode_ = GetMouseMode();
        InstallArrangerServices();
        InstallRulerMouseActions();
        InstallArrangerMouse();
        ForgetRulerStripSkin();
        SetContextMenuTracker(&menus);
        view = ShowMovie("Right", 6);
        pi = view->GetProject();
        LayOut(pi);
        ASSERT_TRUE(SetUpRange(pi, 5000, 15000));
        ResetRulerDrag();
    }
    void TearDown() override {
        ::ReleaseCapture();
        SetContextMenuTracker(nullptr);
        UninstallArrangerMouse();
        UninstallRulerMouseActions();
        UninstallArrangerServices();
        SetMouseMode(savedMode_);
        ArrangerMouse() = ArrangerMouseState{};
        plat::desktop::ResetInput();
        ViewFixture::TearDown();
    }
    // The right button pressed and let go at a client point of the view.
    void RightClick(int32_t x, int32_t y) {
        ViewRightButtonDown(view, MK_RBUTTON, POINT{x, y});
        ViewRightButtonUp(view, 0, POINT{x, y});
    }
    MarkerListEntry* AddMarker(int32_t kind, int32_t at) {
        const CursorDescription d{at, at, 0x7FFF, -0x8000, "m"};
        return NewCursorEntry(pi, kind, &d, nullptr);
    }
    // Where every marker is, to show that a right click moved none.
    std::vector<int32_t> Positions() {
        std::vector<int32_t> at;
        for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m))
            at.push_back(m->mle_StartSample);
        return at;
    }

    MenuLog menus;
    CWem4View* view = nullptr;
    ProjektInfo* pi = nullptr;
    uint32_t savedMode_ = 0;
};

TEST_F(ArrangerViewEntries, AMarkersLabelOpensItsMenuAndMovesNothing) {
    MarkerListEntry* chapter = AddMarker(MARKER_CHAPTER, 20000);
    MarkerListEntry* jump = AddMarker(MARKER_POSITION, 25000);
    MarkerListEntry* ad = AddMarker(MARKER_COMM_START, 30000);
    ASSERT_NE(chapter, nullptr);
    ASSERT_NE(jump, nullptr);
    ASSERT_NE(ad, nullptr);
    struct Case {
        int32_t at;
        uint32_t menu;
        const MarkerListEntry* focus;
    } cases[] = {
        {5000, IDR_MENU_ZOOM, FindCursorEntry(pi, MARKER_START, nullptr)},
        {15000, IDR_MENU_ZOOM, FindCursorEntry(pi, MARKER_END, nullptr)},
        {20000, IDR_MENU_CHAPTER_CURSOR, chapter},
        {25000, IDR_MENU_CHAPTER_CURSOR, jump},
        {30000, IDR_MENU_CUT_AD, ad},
    };
    const std::vector<int32_t> before = Positions();
    const RangeInfo range = pi->pi_RangeInfo;
    for (const Case& c : cases) {
        menus.shown.clear();
        pi->pi_FocusCursor = nullptr;
        RightClick(X(c.at), 20);
        ASSERT_EQ(menus.shown.size(), 1u) << c.at;
        EXPECT_EQ(menus.shown[0], c.menu) << c.at;
        EXPECT_EQ(pi->pi_FocusCursor, c.focus) << c.at;
        EXPECT_EQ(Positions(), before) << c.at;
        EXPECT_EQ(pi->pi_RangeInfo.ri_Left, range.ri_Left) << c.at;
        EXPECT_EQ(pi->pi_RangeInfo.ri_Right, range.ri_Right) << c.at;
        EXPECT_FALSE(MouseDrag().active) << c.at;
    }
}

TEST_F(ArrangerViewEntries, NoMarkerMenuAwayFromTheLabels) {
    const MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    struct Case {
        POINT at;
        std::vector<uint32_t> menus;
    } cases[] = {
        {{X(35000), 20}, {}},                           // the strip between labels: the marker strip's, no menu
        {{X(36000), kTop + 10}, {IDR_POPUPMENU_TRACK}},  // the tracks with nothing there
    };
    for (const Case& c : cases) {
        menus.shown.clear();
        pi->pi_FocusCursor = nullptr;
        RightClick(c.at.x, c.at.y);
        EXPECT_EQ(menus.shown, c.menus) << c.at.x << "," << c.at.y;
        EXPECT_EQ(pi->pi_FocusCursor, nullptr);
        EXPECT_EQ(start->mle_StartSample, 5000);
    }
    // The ruler's own click of the press in the strip put END there.
    EXPECT_EQ(MarkerAt(pi, MARKER_END), 35000);
}

TEST_F(ArrangerViewEntries, ATrackHeadOpensTheDiscAudioMenuOfTheNamedTracks) {
    const int32_t y = kTop + kTrackHeight + 10;  // the head of track 1
    RightClick(kLeft + 20, y);
    EXPECT_TRUE(menus.shown.empty()) << "a movie that names no disc audio track has no head menu";

    ProjectFileSettings& settings = GetProjectFileSettings(pi);
    settings.audioSlots[0].name = "English";
    settings.audioSlots[2].name = "Deutsch";
    RightClick(kLeft + 20, y);
    ASSERT_EQ(menus.shown, (std::vector<uint32_t>{IDR_POPUP_GADGETAREA}));
    EXPECT_NE(GetTrack(pi, 1)->si_TrackFlags & kTrackFlagMenuTarget, 0u);
    EXPECT_EQ(GetTrack(pi, 0)->si_TrackFlags & kTrackFlagMenuTarget, 0u);

    // Beside the head, in the track's own area, the head menu does not open.
    menus.shown.clear();
    RightClick(X(36000), y);
    EXPECT_EQ(menus.shown, (std::vector<uint32_t>{IDR_POPUPMENU_TRACK}));
}

TEST_F(ArrangerViewEntries, AViewsZoomButtonOpensTheZoomMenu) {
    ViewRect& zoomIn = pi->pi_ViewButtons[0][kViewButtonHorizontalZoomIn];
    zoomIn.Left = 600;
    zoomIn.Top = 300;
    zoomIn.Width = zoomIn.Height = 12;
    RightClick(605, 305);
    EXPECT_EQ(menus.shown, (std::vector<uint32_t>{IDR_MENU_ZOOM}));
    menus.shown.clear();
    zoomIn.Height = 0;  // hidden
    RightClick(605, 305);
    EXPECT_EQ(menus.shown, (std::vector<uint32_t>{IDR_POPUPMENU_TRACK}));
}

// The view's key handling steps the play cursor through the arranger: right
// and back again to where it was; other keys leave it.
TEST_F(ArrangerViewEntries, TheArrowKeysStepThePlayCursor) {
    const MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    MSG msg{};
    msg.hwnd = view->m_hWnd;
    msg.message = WM_KEYDOWN;
    msg.lParam = 1;
    msg.wParam = VK_RIGHT;
    view->PreTranslateMessage(&msg);
    const int32_t stepped = start->mle_StartSample;
    EXPECT_GT(stepped, 5000);
    msg.wParam = 'Q';
    view->PreTranslateMessage(&msg);
    EXPECT_EQ(start->mle_StartSample, stepped);
    msg.wParam = VK_LEFT;
    view->PreTranslateMessage(&msg);
    EXPECT_EQ(start->mle_StartSample, 5000);
}

}  // namespace
}  // namespace arranger_view_entries_test
