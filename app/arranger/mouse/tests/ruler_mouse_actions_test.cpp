// The ruler and the range under the mouse on a real view of the headless
// window tree with the virtual clock: a click in the ruler strip places the
// play cursor (snapped to frames), the START, END and user markers are
// dragged by their labels (locked ones stay), Ctrl on END zooms, a drag in
// the tracks draws the range and scrolls the view on the heartbeat while
// the pointer is beyond the view's edge, a release without a press and a
// capture lost in the middle of a drag change nothing that was not there.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/arranger/arranger_mouse_services.h"
#include "app/arranger/arranger_view_services.h"
#include "app/arranger/mouse/arranger_mouse_install.h"
#include "app/arranger/mouse/mouse_handler.h"
#include "app/arranger/mouse/range_markers_together.h"
#include "app/arranger/mouse/ruler_mouse_actions.h"
#include "app/arranger/mouse/ruler_mouse_install.h"
#include "app/arranger/mouse/ruler_strip.h"
#include "app/arranger/mouse/tests/mouse_test_layout.h"
#include "app/arranger/views/arranger_view_services.h"
#include "app/arranger/editing/range_preview.h"
#include "app/arranger/editing/snap_positions.h"
#include "app/frame/main_frame_timers.h"
#include "app/views/tests/view_test_support.h"
#include "app/views/view_menus.h"
#include "gui/Spindo/tq_menu.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"
#include "model/views/mouse_mode.h"
#include "platform/base/clock.h"
#include "platform/desktop/input.h"
#include "platform/ui/input_state.h"

namespace ruler_mouse_test {
namespace {

using namespace mouse_test;

class RulerMouse : public view_test::ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(true);
        savedMode_ = GetMouseMode();
        InstallArrangerServices();
        InstallArrangerSnapping();
        InstallRulerMouseActions();
        ForgetRulerStripSkin();
        {
            ProgramSettingsAccess settings;
            settings->GridFlags = 0;
            settings->AlwaysSnapToFrames = 1;
        }
        view = ShowMovie("Ruler", 6);
        Pump();
        pi = view->GetProject();
        LayOut(pi);
        ASSERT_TRUE(SetUpRange(pi, 5000, 30000));
        ResetRulerDrag();
    }
    void TearDown() override {
        ::ReleaseCapture();
        UninstallRulerMouseActions();
        UninstallArrangerSnapping();
        UninstallArrangerServices();
        SetMouseMode(savedMode_);
        ArrangerMouse() = ArrangerMouseState{};
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(false);
        ViewFixture::TearDown();
    }
    static void Pump() {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    }
    // The pointer at a client point of the view, as the mouse moves it.
    void MoveTo(int32_t x, int32_t y) {
        POINT screen{x, y};
        ::ClientToScreen(view->m_hWnd, &screen);
        plat::desktop::MouseMove(screen.x, screen.y);
        Pump();
    }
    void Button(bool down) {
        plat::desktop::MouseButton(VK_LBUTTON, down);
        Pump();
    }
    void Click(int32_t x, int32_t y) {
        MoveTo(x, y);
        Button(true);
        plat::clock::Advance(100);
        Button(false);
    }
    // One heartbeat of the main frame: its auto-scroll step.
    static void Heartbeat() {
        plat::clock::Advance(20);
        IMainFrameTimerServices timers;
        timers.AutoScrollMouseDrag();
        Pump();
    }
    int32_t Start() { return MarkerAt(pi, MARKER_START); }
    int32_t End() { return MarkerAt(pi, MARKER_END); }
    MarkerListEntry* AddPositionMarker(int32_t at) {
        const CursorDescription d{at, at, 0x7FFF, -0x8000, "jump"};
        return NewCursorEntry(pi, MARKER_POSITION, &d, nullptr);
    }

    CWem4View* view = nullptr;
    ProjektInfo* pi = nullptr;
    uint32_t savedMode_ = 0;
};

// The strip reaches 11 pixels beyond the track area; a click snaps to frames.
TEST_F(RulerMouse, ClickInTheRulerPlacesThePlayCursor) {
    struct Case {
        int32_t x;
        int32_t start;
    } cases[] = {
        {X(35000), 35000},        // past END: the range is not reset to the whole movie
        {X(12300), 12000},        // between frames: the nearest frame
        {X(20000), 20000},
        {kAreaLeft - 5, 0},       // left of the view's first pixel, still the ruler
    };
    for (const Case& c : cases) {
        Click(c.x, 20);
        EXPECT_EQ(Start(), c.start) << c.x;
        EXPECT_EQ(pi->pi_RangeInfo.ri_Left, c.start) << c.x;
        EXPECT_FALSE(MouseDrag().active) << c.x;
    }
    // Above the strip's reach and below it (in the tracks) the ruler takes nothing.
    const int32_t before = Start();
    SetMouseMode(0x2);  // the object mode: presses in the tracks are the objects'
    Click(kAreaLeft + kAreaWidth + 12, 20);
    Click(X(15000), kTop + 10);
    EXPECT_EQ(Start(), before);
}

TEST_F(RulerMouse, EndIsDraggedByItsLabel) {
    MoveTo(X(30000), 20);
    Button(true);
    EXPECT_EQ(RulerDragState().selected, FindCursorEntry(pi, MARKER_END, nullptr));
    MoveTo(X(35500), 22);
    EXPECT_EQ(End(), 35500);  // during the drag: where the pointer is
    MoveTo(X(36400), 22);
    Button(false);
    // The release snaps to grid lines and objects only, and the time-code
    // format has no grid: END stays where it was let go.
    EXPECT_EQ(End(), 36400);
    EXPECT_EQ(Start(), 5000);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Right, 36400);
}

TEST_F(RulerMouse, UserMarkersMoveUnlessLocked) {
    MarkerListEntry* marker = AddPositionMarker(20000);
    ASSERT_NE(marker, nullptr);
    MoveTo(X(20000), 20);
    Button(true);
    MoveTo(X(25000), 20);
    Button(false);
    EXPECT_EQ(marker->mle_StartSample, 25000);

    pi->pi_Flags |= PI_FLAG_MARKERS_LOCKED;
    MoveTo(X(25000), 20);
    Button(true);
    MoveTo(X(32000), 20);
    Button(false);
    EXPECT_EQ(marker->mle_StartSample, 25000);
    // A click on a locked marker's label puts the play cursor there.
    Click(X(25000) + 1, 20);
    EXPECT_EQ(marker->mle_StartSample, 25000);
    EXPECT_EQ(Start(), 25000);
}

// The view's right click in the ruler is a synthetic click: it sets the
// range's end, leaves the play cursor and draws no range in the tracks.
TEST_F(RulerMouse, RightClickInTheRulerSetsTheRangeEnd) {
    SetMouseMode(0x1);
    IArrangerMouseServices& mouse = ArrangerMouseServices();
    mouse.RulerButtonDown(nullptr, pi, POINT{X(36400), 20}, MK_RBUTTON);
    mouse.RulerButtonUp(nullptr, pi, POINT{X(36400), 20}, MK_RBUTTON, 0);
    EXPECT_EQ(End(), 36000);  // on the grid, here the frames
    EXPECT_EQ(Start(), 5000);
    mouse.RulerButtonDown(nullptr, pi, POINT{X(15000), kTop + 30}, MK_RBUTTON);
    mouse.RulerButtonUp(nullptr, pi, POINT{X(15000), kTop + 30}, MK_RBUTTON, 0);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Left, 5000);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Right, 36000);
}

// While the movie plays, a quick press on START's label released elsewhere
// moves START to the release point, and a quick click in place leaves it;
// stopped, a press without moves leaves START where the press found it.
TEST_F(RulerMouse, QuickStartClicksWhilePlaying) {
    struct Playing : IArrangerServices {
        bool playing = true;
        bool IsPlaying(ProjektInfo*, int) override { return playing; }
    } transport;
    IArrangerServices& before = ArrangerServices();
    SetArrangerServices(&transport);
    struct Case {
        bool playing;
        int32_t releaseX;
        int32_t ms;
        int32_t start;
    } cases[] = {
        {true, X(20000), 300, 20000},  // quick, away from the label: START follows
        {true, X(5000), 300, 5000},    // quick, in place: a click, START stays
        {false, X(20000), 300, 5000},  // stopped and no move: where the press found it
    };
    for (const Case& c : cases) {
        transport.playing = c.playing;
        SetRangeCursors(pi, 5000, 30000);
        ASSERT_EQ(Start(), 5000);
        ASSERT_EQ(RulerButtonDown(nullptr, pi, X(5000), 20, MK_LBUTTON, false), 1);
        ASSERT_EQ(RulerDragState().selected, FindCursorEntry(pi, MARKER_START, nullptr));
        RulerButtonUp(nullptr, pi, c.releaseX, 20, 0, c.ms);
        EXPECT_EQ(Start(), c.start) << c.playing << " " << c.releaseX;
    }
    SetArrangerServices(&before);
}

// Ctrl-dragging END 34 pixels down zooms to e^-0.2 of the length around the
// range end; back within 30 pixels the press length returns.
TEST_F(RulerMouse, ControlDragOfEndZooms) {
    ASSERT_EQ(HitTestRuler(pi, X(30000), 20, 0, true, nullptr), 0);
    ResetRulerDrag();
    ASSERT_EQ(RulerButtonDown(nullptr, pi, X(30000), 20, MK_LBUTTON | MK_CONTROL, false), 1);
    RulerMouseMove(pi, X(30000), 54, false, MK_LBUTTON | MK_CONTROL);
    const ViewRect& shown = View0(pi);
    const int32_t expected = static_cast<int32_t>(std::exp(-0.2) * kVisibleEnd);
    EXPECT_EQ(shown.EndSample - shown.StartSample, expected);
    EXPECT_LE(shown.StartSample, 30000);
    EXPECT_GE(shown.EndSample, 30000);
    EXPECT_EQ(GetTrack(pi, 3)->si_ViewRecords[0].svr_Rect.EndSample, shown.EndSample);  // spread to the tracks
    RulerMouseMove(pi, X(30000), 30, false, MK_LBUTTON | MK_CONTROL);
    EXPECT_EQ(shown.EndSample - shown.StartSample, kVisibleEnd);
    RulerButtonUp(nullptr, pi, X(30000), 30, MK_CONTROL, 300);
    EXPECT_EQ(End(), 30000);
}

TEST(RulerZoom, ZoomViewRectAroundStaysInTheMovie) {
    ProjektInfo pi{};
    pi.pi_Size = 1000;
    struct Case {
        int32_t start, end, length, position;
        int32_t wantStart, wantEnd;
    } cases[] = {
        {0, 400, 5000, 200, 0, 1000},    // longer than the movie: all of it
        {0, 400, 200, 100, 50, 250},     // a quarter in: the position keeps its place
        {100, 300, 100, 900, 150, 250},  // outside the view: around the middle
        {800, 1000, 400, 990, 600, 1000},  // past the end: shifted back
    };
    for (const Case& c : cases) {
        ViewRect r{};
        r.StartSample = c.start;
        r.EndSample = c.end;
        pi.pi_RangeInfo.ri_Left = -1;
        ZoomViewRectAround(&pi, &r, c.length, c.position);
        EXPECT_EQ(r.StartSample, c.wantStart) << c.length << " at " << c.position;
        EXPECT_EQ(r.EndSample, c.wantEnd) << c.length << " at " << c.position;
    }
}

// In the range mode a drag in the tracks draws the range; a drag from right
// to left is put in order at the release.
TEST_F(RulerMouse, DragInTheTracksDrawsTheRange) {
    SetMouseMode(0x1);
    MoveTo(X(32000), kTop + 30);
    Button(true);
    EXPECT_TRUE(RulerDragState().rangeDrag);
    MoveTo(X(12000), kTop + 90);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Left, 32000);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Right, 12000);  // reversed while dragging
    Button(false);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Left, 12000);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Right, 32000);
    EXPECT_EQ(Start(), 12000);
    EXPECT_EQ(End(), 32000);
}

// Starting inside the range and leaving it to the left turns the old right
// end into the anchor.
TEST_F(RulerMouse, LeavingTheRangeToTheLeftAnchorsItsRightEnd) {
    SetMouseMode(0x1);
    MoveTo(X(20000), kTop + 30);
    Button(true);
    EXPECT_TRUE(RulerDragState().inside);
    MoveTo(X(21000), kTop + 30);  // still inside: nothing changes
    EXPECT_EQ(pi->pi_RangeInfo.ri_Left, 5000);
    MoveTo(X(2000), kTop + 30);
    Button(false);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Left, 2000);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Right, 30000);
}

// Beyond the right edge the heartbeat scrolls the view and the range's end
// goes with it; the scrolling stops with the release.
TEST_F(RulerMouse, RangeDragScrollsPastTheViewsEdge) {
    SetMouseMode(0x1);
    MoveTo(X(30000), kTop + 30);
    Button(true);
    MoveTo(X(39000), kTop + 30);
    Heartbeat();  // inside the view: no scrolling
    EXPECT_EQ(View0(pi).StartSample, 0);
    MoveTo(kAreaLeft + kAreaWidth + 20, kTop + 30);  // 20 pixels beyond: 2 * 20 / 400 of the length a step
    const int32_t rightBefore = pi->pi_RangeInfo.ri_Right;
    for (int i = 0; i < 5; ++i) Heartbeat();
    EXPECT_EQ(View0(pi).StartSample, 5 * 4000);
    EXPECT_EQ(View0(pi).EndSample, kVisibleEnd + 5 * 4000);
    EXPECT_EQ(GetTrack(pi, 2)->si_ViewRecords[0].svr_Rect.StartSample, 5 * 4000);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Right, rightBefore + 5 * 4000);
    Button(false);
    Heartbeat();
    EXPECT_EQ(View0(pi).StartSample, 5 * 4000);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Left, 30000);
    EXPECT_EQ(End(), pi->pi_RangeInfo.ri_Right);
}

// Below the last visible track the distance adds up over the heartbeats and
// the tracks scroll a whole track at a time.
TEST_F(RulerMouse, RangeDragScrollsTheTracksBelowTheLastOne) {
    SetMouseMode(0x1);
    MoveTo(X(10000), kTop + 30);
    Button(true);
    MoveTo(X(20000), kTop + kShownTracks * kTrackHeight + 30);  // 30 pixels below track 3
    Heartbeat();
    EXPECT_EQ(pi->pi_ViewFirstTrack[0], 0);
    Heartbeat();
    EXPECT_EQ(pi->pi_ViewFirstTrack[0], 1);
    EXPECT_EQ(pi->pi_ViewEndTrack[0], 1 + kShownTracks);
    EXPECT_EQ(View0(pi).StartSample, 0);  // no sideways scroll inside the view's width
    Button(false);
}

// Ctrl pressed during the drag (not at its press) widens the view instead of
// scrolling it: both ends move out by 1.5 times the distance's share of the
// width, and the range's end takes the new view end.
TEST_F(RulerMouse, ControlDuringARangeDragWidensTheView) {
    SetMouseMode(0x1);
    MoveTo(X(10000), kTop + 30);
    Button(true);
    MoveTo(kAreaLeft + kAreaWidth + 40, kTop + 30);
    plat::desktop::Key(VK_CONTROL, true);
    Pump();
    EXPECT_TRUE(ArrangerServices().IsCtrlDown());
    Heartbeat();
    EXPECT_EQ(View0(pi).StartSample, 0);
    EXPECT_EQ(View0(pi).EndSample, kVisibleEnd + 6000);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Right, kVisibleEnd + 6000);
    plat::desktop::Key(VK_CONTROL, false);
    Pump();
    EXPECT_FALSE(ArrangerServices().IsCtrlDown());
    Button(false);
}

// The movie's view closed in the middle of a drag: the heartbeat ends the drag.
TEST_F(RulerMouse, ViewClosedMidDragEndsTheAutoScroll) {
    SetMouseMode(0x1);
    MoveTo(X(10000), kTop + 30);
    Button(true);
    ASSERT_TRUE(MouseDrag().active);
    MoveTo(kAreaLeft + kAreaWidth + 40, kTop + 30);
    CloseView(view);
    Heartbeat();
    EXPECT_FALSE(MouseDrag().active);
    EXPECT_EQ(View0(pi).StartSample, 0);
}

// A ruler drag of START past the edge: the view scrolls and START follows to its new edge.
TEST_F(RulerMouse, MarkerDragScrollsPastTheViewsEdge) {
    MoveTo(X(5000), 20);
    Button(true);
    MoveTo(kAreaLeft + kAreaWidth + 40, 20);
    Heartbeat();
    Heartbeat();
    EXPECT_EQ(View0(pi).StartSample, 2 * 8000);
    EXPECT_EQ(Start(), View0(pi).EndSample);
    Button(false);
    EXPECT_EQ(Start(), View0(pi).EndSample);
}

// An object dragged past the view's edge: the heartbeat scrolls the view as
// it does for the range, and the object keeps its place under the pointer.
TEST_F(RulerMouse, AnObjectDraggedPastTheViewsEdgeScrollsTheViewAndFollows) {
    SetMouseMode(0x2);  // the object mode: presses in the tracks are the objects'
    InstallArrangerMouse();
    struct Uninstall {
        ~Uninstall() { UninstallArrangerMouse(); }
    } uninstall;
    const std::string folder = TempFolder();
    ProjektParams w = WaveParams("dragged", folder.c_str(), SI_FLAG_RAM, 1, 100000);
    ProjektInfo* media = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    PlayListEntry* o = projekt_test::AddObjectOfMedia(GetTrack(pi, 0), media, 10000, 20000);
    ASSERT_NE(o, nullptr);
    MoveTo(X(15000), kTop + 30);
    Button(true);
    MoveTo(X(25000), kTop + 30);
    EXPECT_EQ(o->ple_StartZeit, 20000);
    ASSERT_TRUE(MouseDrag().active);
    MoveTo(kAreaLeft + kAreaWidth + 40, kTop + 30);
    const int32_t under = o->ple_StartZeit;
    Heartbeat();
    const int32_t scrolled = View0(pi).StartSample;
    EXPECT_GT(scrolled, 0);
    EXPECT_EQ(o->ple_StartZeit, under + scrolled);
    Heartbeat();
    EXPECT_EQ(o->ple_StartZeit, under + View0(pi).StartSample) << "and at every beat";
    Button(false);
    EXPECT_FALSE(MouseDrag().active);
    Heartbeat();
    EXPECT_EQ(o->ple_StartZeit, under + View0(pi).StartSample) << "the release ends the scrolling";
    EXPECT_EQ(CMouseHandler::LiveCount(), 0);
}

// With the separate play cursor Ctrl on the range drags START and END as
// one: the length stays, the movie's start holds it, the release lands it on
// the grid and a lost capture takes it back.
TEST_F(RulerMouse, CtrlOnTheRangeDragsStartAndEndAsOne) {
    SetSeparatePlayCursorMode(pi, true);
    struct Off {
        ProjektInfo* pi;
        ~Off() { SetSeparatePlayCursorMode(pi, false); }
    } off{pi};
    MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    const int32_t y = GetMarkerRow(start) == 1 ? 10 : 30;  // START's row of the strip
    const UINT ctrl = MK_LBUTTON | MK_CONTROL;
    RulerButtonDown(nullptr, pi, X(15000), y, ctrl, false);
    EXPECT_TRUE(AreRangeMarkersTogether());
    EXPECT_NE(start->mle_Group, 0);
    EXPECT_EQ(start->mle_Group, end->mle_Group) << "the two are grouped";
    RulerMouseMove(pi, X(20000), y, false, ctrl);
    EXPECT_EQ(Start(), 10000);
    EXPECT_EQ(End(), 35000);
    RulerMouseMove(pi, X(0), y, false, ctrl);
    EXPECT_EQ(Start(), 0) << "held at the movie's start";
    EXPECT_EQ(End(), 25000) << "with its length";
    RulerMouseMove(pi, X(12000), y, false, ctrl);
    RulerButtonUp(nullptr, pi, X(12000), y, MK_CONTROL, 400);
    EXPECT_FALSE(AreRangeMarkersTogether());
    EXPECT_EQ(Start(), 12000);
    EXPECT_EQ(End(), 37000);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Left, 12000);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Right, 37000);

    RulerButtonDown(nullptr, pi, X(20000), y, ctrl, false);
    RulerMouseMove(pi, X(30000), y, false, ctrl);
    ASSERT_EQ(Start(), 22000);
    CancelRulerAction(pi);
    EXPECT_EQ(Start(), 12000) << "a lost capture takes the range back whole";
    EXPECT_EQ(End(), 37000);
    EXPECT_FALSE(AreRangeMarkersTogether());

    // Without Ctrl the press between them places START alone.
    RulerButtonDown(nullptr, pi, X(20000), y, MK_LBUTTON, false);
    RulerButtonUp(nullptr, pi, X(20000), y, 0, 100);
    EXPECT_EQ(Start(), 20000);
    EXPECT_EQ(End(), 37000);
}

// A START dragged right takes its grouped END along; once END stops at the
// movie's end and the pointer is more than a twentieth of the view beyond
// START, END is let go, automatic at the end, and START goes on alone.
TEST_F(RulerMouse, StartDraggedOnLetsItsStoppedEndGo) {
    pi->pi_Size = 40000;
    ASSERT_TRUE(SetUpRange(pi, 5000, 35000));
    MarkerListEntry* start = FindCursorEntry(pi, MARKER_START, nullptr);
    MarkerListEntry* end = FindCursorEntry(pi, MARKER_END, nullptr);
    JoinCursorGroup(start, end);
    end->mle_Flags &= ~kMarkerFlagRangeBlock;
    RulerButtonDown(nullptr, pi, X(5000), 20, MK_LBUTTON, false);
    RulerMouseMove(pi, X(8000), 20, false, MK_LBUTTON);
    EXPECT_EQ(Start(), 8000);
    EXPECT_EQ(End(), 38000) << "END follows START";
    EXPECT_EQ(start->mle_Group, end->mle_Group);
    RulerMouseMove(pi, X(10000), 20, false, MK_LBUTTON);
    EXPECT_EQ(End(), 40000);
    EXPECT_EQ(Start(), 10000) << "stopped with END, the pointer 0 pixels beyond";
    RulerMouseMove(pi, X(15000), 20, false, MK_LBUTTON);
    EXPECT_EQ(Start(), 15000) << "50 pixels beyond (a twentieth is 20): START goes on";
    EXPECT_EQ(End(), 40000);
    EXPECT_NE(end->mle_Flags & kMarkerFlagRangeBlock, 0u) << "END at the end of the content is automatic";
    RulerButtonUp(nullptr, pi, X(15000), 20, 0, 400);
}

TEST_F(RulerMouse, TheRangeStripIsRowOneBetweenStartAndEnd) {
    EXPECT_FALSE(IsOverRangeStrip(pi, X(15000), 10)) << "only with the separate play cursor";
    SetSeparatePlayCursorMode(pi, true);
    EXPECT_TRUE(IsOverRangeStrip(pi, X(15000), 10));
    EXPECT_FALSE(IsOverRangeStrip(pi, X(15000), 30)) << "row 3";
    EXPECT_FALSE(IsOverRangeStrip(pi, X(32000), 10)) << "right of END";
    EXPECT_FALSE(IsOverRangeStrip(pi, X(15000), kTop + 10)) << "the tracks";
    // Its double click changes neither the view nor the range.
    SetMouseMode(0x1);
    const ViewRect shown = View0(pi);
    ArrangerMouseServices().ArrangerDoubleClick(pi, POINT{X(15000), 10});
    EXPECT_EQ(View0(pi).StartSample, shown.StartSample);
    EXPECT_EQ(View0(pi).EndSample, shown.EndSample);
    EXPECT_EQ(Start(), 5000);
    EXPECT_EQ(End(), 30000);
    SetSeparatePlayCursorMode(pi, false);
}

// The menus the view shows, by resource.
class MenuResources final : public IContextMenuTracker {
public:
    std::vector<uint32_t> shown;
    BOOL Track(TQ_Menu& menu, UINT, POINT, HWND) override {
        shown.push_back(menu.GetResourceId());
        return TRUE;
    }
};

// The view's right button over an object shows the menu of the object's
// material, the object picked first; over empty track space the track's menu.
TEST_F(RulerMouse, TheRightButtonShowsTheMenuOfTheObjectUnderIt) {
    SetMouseMode(0x2);
    InstallArrangerMouse();
    MenuResources menus;
    SetContextMenuTracker(&menus);
    struct Uninstall {
        ~Uninstall() {
            SetContextMenuTracker(nullptr);
            UninstallArrangerMouse();
        }
    } uninstall;
    const std::string folder = TempFolder();
    ProjektParams audio = WaveParams("menu sound", folder.c_str(), SI_FLAG_RAM, 1, 100000);
    ProjektParams video = WaveParams("menu video", folder.c_str(), SI_FLAG_VIDEO, 1, 100000);
    PlayListEntry* sound = projekt_test::AddObjectOfMedia(GetTrack(pi, 0), CreateProjekt(&audio, CPO_NO_OVERVIEWS), 10000, 20000);
    PlayListEntry* clip = projekt_test::AddObjectOfMedia(GetTrack(pi, 1), CreateProjekt(&video, CPO_NO_OVERVIEWS), 10000, 20000);
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(clip, nullptr);
    auto rightClick = [&](int32_t x, int32_t y) {
        ::SendMessage(view->m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
        ::SendMessage(view->m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(x, y));
        Pump();
    };
    rightClick(X(15000), kTop + kTrackHeight + 30);
    rightClick(X(15000), kTop + 30);
    rightClick(X(30000), kTop + 30);
    EXPECT_EQ(menus.shown, (std::vector<uint32_t>{IDR_MENU_VIDEO_OBJECT, IDR_MENU_AUDIO_OBJECT, IDR_POPUPMENU_TRACK}));
    EXPECT_NE(sound->ple_Flags & PLE_SELECTED, 0u) << "the sound stays picked for its menu";
    EXPECT_EQ(clip->ple_Flags & PLE_SELECTED, 0u);
    EXPECT_EQ(CMouseHandler::LiveCount(), 0);
}

TEST_F(RulerMouse, ReleaseWithoutPressChangesNothing) {
    SetMouseMode(0x1);
    const RangeInfo before = pi->pi_RangeInfo;
    MoveTo(X(20000), 20);
    Button(false);
    RulerButtonUp(nullptr, pi, X(25000), kTop + 30, 0, 50);
    RulerMouseMove(pi, X(26000), kTop + 30, false, MK_LBUTTON);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Left, before.ri_Left);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Right, before.ri_Right);
    EXPECT_EQ(Start(), 5000);
    EXPECT_EQ(End(), 30000);
    EXPECT_FALSE(MouseDrag().active);
}

// Another window taking the capture ends the drag as a cancel: the range and
// a dragged marker are back where the press found them, and the heartbeat no
// longer scrolls.
TEST_F(RulerMouse, CaptureLostMidDragCancels) {
    SetMouseMode(0x1);
    MoveTo(X(32000), kTop + 30);
    Button(true);
    MoveTo(kAreaLeft + kAreaWidth + 20, kTop + 30);
    Heartbeat();
    ASSERT_NE(pi->pi_RangeInfo.ri_Left, 5000);
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr));
    ::SetCapture(other.m_hWnd);
    Pump();
    EXPECT_FALSE(MouseDrag().active);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Left, 5000);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Right, 30000);
    const int32_t start = View0(pi).StartSample;
    Heartbeat();
    EXPECT_EQ(View0(pi).StartSample, start);
    ::ReleaseCapture();
    other.DestroyWindow();

    // The same for a marker drag.
    LayOut(pi);
    MoveTo(X(30000), 20);
    Button(true);
    MoveTo(X(20000), 20);
    ASSERT_EQ(End(), 20000);
    ::SetCapture(parent.m_hWnd);
    Pump();
    EXPECT_EQ(End(), 30000);
    ::ReleaseCapture();
}

// With the separate play cursor the strip has rows: the top half is row 1
// (the skin gives no heights here), the rest row 3 (no row 2 without its height).
TEST_F(RulerMouse, RowsOfTheStrip) {
    const RECT strip{99, 0, 521, 39};
    EXPECT_EQ(RulerRowAt(strip, 200, 10), 1);
    EXPECT_EQ(RulerRowAt(strip, 200, 39), 1);
    EXPECT_EQ(RulerRowAt(strip, 200, 40), 0);
    EXPECT_EQ(RulerRowAt(strip, 522, 10), 0);
    SetSeparatePlayCursorMode(pi, true);
    EXPECT_EQ(RulerRowAt(strip, 200, 19), 1);
    EXPECT_EQ(RulerRowAt(strip, 200, 20), 3);
    EXPECT_EQ(ArrangerServices().GetRulerRowAt(pi, 5), 1);
    EXPECT_EQ(ArrangerServices().GetRulerRowAt(pi, 45), -1);
    SetSeparatePlayCursorMode(pi, false);
}

// The model's question whether the range's scrub preview plays (the markers'
// moves ask it) is answered by the preview itself once the rulers are installed.
TEST_F(RulerMouse, TheModelSeesTheRangePreviewPlay) {
    EXPECT_FALSE(ArrangerServices().IsRangePreviewPlaying());
    StartRangePreview(pi, 1000, 2000);
    EXPECT_TRUE(ArrangerServices().IsRangePreviewPlaying());
    StopRangePreview(pi);
    EXPECT_FALSE(ArrangerServices().IsRangePreviewPlaying());
}

// Shift inside the range moves it with the pointer; at the movie's start it
// stops there and keeps its length.
TEST_F(RulerMouse, ShiftDragInsideTheRangeMovesItUpToTheStart) {
    SetMouseMode(0x1);
    ASSERT_EQ(RulerButtonDown(nullptr, pi, X(10000), kTop + 30, MK_LBUTTON | MK_SHIFT, false), 0);
    ASSERT_TRUE(RulerDragState().inside);
    RulerMouseMove(pi, X(13000), kTop + 30, true, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Left, 8000);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Right, 33000);
    RulerMouseMove(pi, X(0), kTop + 30, true, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Left, 0);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Right, 25000);
    RulerButtonUp(nullptr, pi, X(0), kTop + 30, MK_SHIFT, 400);
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(End(), 25000);
}

// A wave project's range covers part of the height: the drag sets the lower
// bound from the pointer and the release orders both; a click without a
// drag leaves an empty range at half the track's bounds.
TEST_F(RulerMouse, WaveProjectRangeHasVerticalBounds) {
    const std::string folder = TempFolder();
    ProjektParams params = WaveParams("take", folder.c_str(), SI_FLAG_RAM, 1, kMovieLength);
    ProjektInfo* wave = CreateProjekt(&params, CPO_NO_OVERVIEWS);
    ASSERT_NE(wave, nullptr);
    LayOut(wave, 0, 1);
    ASSERT_TRUE(SetUpRange(wave, 5000, 30000));
    // y 40 .. 100 maps 0x7FFF .. -0x8000: a quarter down is about half the top value.
    ASSERT_EQ(RulerButtonDown(nullptr, wave, X(2000), kTop + 15, MK_LBUTTON, false), 0);
    EXPECT_EQ(wave->pi_RangeInfo.ri_Upper, wave->pi_RangeInfo.ri_Lower);
    const int32_t pressed = wave->pi_RangeInfo.ri_Upper;
    EXPECT_GT(pressed, 0);
    RulerMouseMove(wave, X(9000), kTop + 50, false, MK_LBUTTON);
    EXPECT_LT(wave->pi_RangeInfo.ri_Lower, 0);
    RulerButtonUp(nullptr, wave, X(9000), kTop + 50, 0, 400);
    EXPECT_EQ(wave->pi_RangeInfo.ri_Left, 2000);
    EXPECT_EQ(wave->pi_RangeInfo.ri_Right, 9000);
    EXPECT_EQ(wave->pi_RangeInfo.ri_Upper, pressed);
    EXPECT_LT(wave->pi_RangeInfo.ri_Lower, wave->pi_RangeInfo.ri_Upper);
    // Upwards from below: the release puts the bounds in order.
    RulerButtonDown(nullptr, wave, X(2000), kTop + 50, MK_LBUTTON, false);
    RulerMouseMove(wave, X(9000), kTop + 10, false, MK_LBUTTON);
    RulerButtonUp(nullptr, wave, X(9000), kTop + 10, 0, 400);
    EXPECT_GT(wave->pi_RangeInfo.ri_Upper, 0);
    EXPECT_LT(wave->pi_RangeInfo.ri_Lower, 0);
    // A click: an empty range at half the bounds. START goes there; END,
    // which never lies on START, keeps the range the markers' rule gives.
    RulerButtonDown(nullptr, wave, X(20000), kTop + 30, MK_LBUTTON, false);
    RulerButtonUp(nullptr, wave, X(20000), kTop + 30, 0, 100);
    EXPECT_EQ(wave->pi_RangeInfo.ri_Left, 20000);
    EXPECT_EQ(MarkerAt(wave, MARKER_START), 20000);
    EXPECT_EQ(wave->pi_RangeInfo.ri_Right, MarkerAt(wave, MARKER_END));
    EXPECT_EQ(wave->pi_RangeInfo.ri_Upper, 0x7FFF / 2);
    EXPECT_EQ(wave->pi_RangeInfo.ri_Lower, -0x8000 / 2);
}

// With the separate play cursor a ruler click moves the play cursor and the range stays.
TEST_F(RulerMouse, SeparatePlayCursorTakesTheClick) {
    SetSeparatePlayCursorMode(pi, true);
    ASSERT_NE(FindCursorEntry(pi, MARKER_PLAY, nullptr), nullptr);
    Click(X(15000), 10);
    EXPECT_EQ(MarkerAt(pi, MARKER_PLAY), 15000);
    SetSeparatePlayCursorMode(pi, false);
}

// A double click inside the range zooms to it and collapses the range onto
// its start; anywhere else in the tracks it zooms out.
TEST_F(RulerMouse, DoubleClickInTheTracksZoomsToTheRangeOrOut) {
    SetMouseMode(0x1);
    ArrangerMouseServices().ArrangerDoubleClick(pi, POINT{X(20000), kTop + 30});
    EXPECT_EQ(View0(pi).StartSample, 5000);
    EXPECT_EQ(View0(pi).EndSample, 30000);
    EXPECT_EQ(pi->pi_RangeInfo.ri_Right, pi->pi_RangeInfo.ri_Left);
    EXPECT_EQ(pi->pi_LastRangeInfo.ri_Right, 30000);
    const int32_t shown = View0(pi).EndSample - View0(pi).StartSample;
    ArrangerMouseServices().ArrangerDoubleClick(pi, POINT{kAreaLeft + 5, kTop + 30});
    EXPECT_EQ(View0(pi).EndSample - View0(pi).StartSample, 2 * shown);
}

// The view's right button reaches the scroll bars: beside the horizontal
// thumb it steps to the next object edge, and no menu comes up.
TEST_F(RulerMouse, RightPressBesideTheHorizontalThumbStepsToAnObjectEdge) {
    struct Steps : IArrangerViewServices {
        std::vector<std::string> steps;
        bool ScrollViewByStep(ProjektInfo*, int mode, int direction, int32_t, int32_t) override {
            steps.push_back(std::to_string(mode) + (direction == kStepRight ? " right" : " left"));
            return true;
        }
    } steps;
    SetArrangerViewServices(&steps);
    MoveTo(kAreaLeft + 200, kTop + kShownTracks * kTrackHeight + 8);
    plat::desktop::MouseButton(VK_RBUTTON, true);
    Pump();
    plat::desktop::MouseButton(VK_RBUTTON, false);
    Pump();
    SetArrangerViewServices(nullptr);
    EXPECT_EQ(steps.steps, std::vector<std::string>{"3 right"});
}

}  // namespace
}  // namespace ruler_mouse_test
