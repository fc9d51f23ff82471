// The docking object over headless windows: the edge graph, snapping a moved
// window, pushing the neighbours of a dragged edge, growing a window in the
// dock, and moving floating windows along with the main frame and the MDI client.
#include "layout/docking/layout_dock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/log/logger.h"
#include "core/log/tests/logger_test_support.h"
#include "layout/windows/tests/layout_wnd_test_support.h"
#include "layout/windows/layout_wnd_tmpl.h"
#include "platform/desktop/input.h"
#include "platform/ui/monitors.h"

namespace layout_dock_test {

using namespace layout_test;

// Checks the edge graph and the side tables on their own, then the docking object against windows
// that take real messages. A CDockWnd enters itself in the DockingManager's list, from which the
// dock works, and the masks of FakeDockingLayout decide which IDs count as shown or maximised.
// Joins come from RebuildAdjacency or CaptureLayout, so a test calls one of them after adding its
// windows and before relying on a join. A drag then runs as BeginDrag followed by OnMoving or
// OnSizing, and the outcome is read back from the proposed rectangle or from the windows
// themselves.
constexpr _tLayoutWndID kMain = LAYOUT_WINDOW_VISIBLE_MAINFRAME;
constexpr _tLayoutWndID kMdi = LAYOUT_WINDOW_VISIBLE_MDICLIENT;
constexpr _tLayoutWndID kVideo = LAYOUT_WINDOW_VISIBLE_VIDEO;
constexpr _tLayoutWndID kExplorer = LAYOUT_WINDOW_VISIBLE_EXPLORER;
constexpr _tLayoutWndID kBin = LAYOUT_WINDOW_VISIBLE_BIN;
constexpr _tLayoutWndID kFree = LAYOUT_WINDOW_VISIBLE_PROJECT_FREE;

TEST(LayoutDockInfoTest, JoinsAreSymmetricWithOneEdgePerOtherWindow) {
    CLayoutDockInfo g;
    EXPECT_FALSE(g.IsConnected(kVideo, kSideLeft, kBin, kSideRight, 0, true));  // neither has edges
    EXPECT_TRUE(g.Connect(kVideo, kSideLeft, kBin, kSideRight));
    EXPECT_FALSE(g.Connect(kVideo, kSideLeft, kBin, kSideRight));  // already joined
    EXPECT_TRUE(g.IsConnected(kBin, kSideRight, kVideo, kSideLeft, 0, false));
    // A second join of the same edge with the bin replaces the first, both ways.
    EXPECT_TRUE(g.Connect(kVideo, kSideLeft, kBin, kSideLeft));
    EXPECT_FALSE(g.IsConnected(kVideo, kSideLeft, kBin, kSideRight, 0, false));
    // Index 2 is the right edge: DockEdges::Of divides the side code by 4, and kSideRight is 8.
    // The replaced join has to vanish from the bin's end too, or the graph would no longer be
    // symmetric.
    EXPECT_TRUE(g.EdgesOf(kBin)->edges[2].joined.empty());
    EXPECT_TRUE(g.Disconnect(kBin, kSideLeft, kVideo, kSideLeft));
    EXPECT_FALSE(g.Disconnect(kBin, kSideLeft, kVideo, kSideLeft));
    EXPECT_FALSE(g.IsConnected(kVideo, kSideLeft, kBin, kSideLeft, 0, true));
    // kNoSide has to be refused before it is used as an index: 0xFFF / 4 is 1023, far outside the
    // four edges of a window.
    EXPECT_FALSE(g.Connect(kVideo, kNoSide, kBin, kSideLeft));
}

TEST(LayoutDockInfoTest, ASearchFollowsChainsOfEdgesOnOneLine) {
    CLayoutDockInfo g;
    // Three right edges on one line: the ends are joined already, through the bin.
    ASSERT_TRUE(g.Connect(kVideo, kSideRight, kBin, kSideRight));
    ASSERT_TRUE(g.Connect(kBin, kSideRight, kExplorer, kSideRight));
    // False here means that no direct join was added: the explorer's right edge already reaches
    // the video's through the bin, so Connect treats the pair as joined.
    EXPECT_FALSE(g.Connect(kExplorer, kSideRight, kVideo, kSideRight));
    // A fourth window joined only with the explorer's left edge.
    ASSERT_TRUE(g.Connect(kExplorer, kSideLeft, kFree, kSideRight));
    EXPECT_TRUE(g.IsConnected(kVideo, kSideRight, kExplorer, kSideRight, 0, true));
    // The search walks from edge to joined edge and does not cross a window. It reaches the
    // explorer's right edge, but the free window hangs on the explorer's left edge, so the chain
    // stops there.
    EXPECT_FALSE(g.IsConnected(kVideo, kSideRight, kFree, kSideRight, 0, true));  // ends: no such path
    EXPECT_FALSE(g.IsConnected(kVideo, kSideRight, kFree, kSideRight, 0, false));
    // Through the bin only, when the explorer itself is joined nowhere else.
    CLayoutDockInfo chain;
    ASSERT_TRUE(chain.Connect(kVideo, kSideTop, kBin, kSideTop));
    ASSERT_TRUE(chain.Connect(kBin, kSideTop, kExplorer, kSideTop));
    EXPECT_TRUE(chain.IsConnected(kVideo, kSideTop, kExplorer, kSideTop, 0, true));
    // Without the search flag a direct join is needed, and these two edges share just the bin as a
    // neighbour.
    EXPECT_FALSE(chain.IsConnected(kVideo, kSideTop, kExplorer, kSideTop, 0, false));
    EXPECT_FALSE(chain.IsConnected(kVideo, kSideTop, kExplorer, kSideTop, kBin, true));  // the bin is excluded
}

// A corner code yields its top or bottom side first and its left or right side second, and the
// arrays are compared in that order. The inputs 3, 0 and 9 are the misfits: 3 is no side code,
// while 0 and 9 lie just outside the WMSZ range of 1 to 8.
TEST(LayoutDockTablesTest, SidesAndSizingEdges) {
    EXPECT_EQ(OppositeSide(kSideLeft), kSideRight);
    EXPECT_EQ(OppositeSide(kSideRight), kSideLeft);
    EXPECT_EQ(OppositeSide(kSideTop), kSideBottom);
    EXPECT_EQ(OppositeSide(kSideBottom), kSideTop);
    EXPECT_EQ(OppositeSide(3), kNoSide);
    EXPECT_EQ(OppositeSide(kNoSide), kNoSide);
    const struct {
        WPARAM edge;
        std::array<int32_t, 4> sides;
    } rows[] = {
        {WMSZ_LEFT, {kSideLeft, kNoSide, kNoSide, kNoSide}},       {WMSZ_TOP, {kSideTop, kNoSide, kNoSide, kNoSide}},
        {WMSZ_RIGHT, {kSideRight, kNoSide, kNoSide, kNoSide}},     {WMSZ_BOTTOM, {kSideBottom, kNoSide, kNoSide, kNoSide}},
        {WMSZ_TOPLEFT, {kSideTop, kSideLeft, kNoSide, kNoSide}},   {WMSZ_TOPRIGHT, {kSideTop, kSideRight, kNoSide, kNoSide}},
        {WMSZ_BOTTOMLEFT, {kSideBottom, kSideLeft, kNoSide, kNoSide}},
        {WMSZ_BOTTOMRIGHT, {kSideBottom, kSideRight, kNoSide, kNoSide}},
        {0, {kNoSide, kNoSide, kNoSide, kNoSide}},                 {9, {kNoSide, kNoSide, kNoSide, kNoSide}},
    };
    for (const auto& r : rows) EXPECT_EQ(SidesForSizingEdge(r.edge), r.sides) << r.edge;
}

// Turns a rectangle into one string, so a single comparison covers the four coordinates and a
// failure shows both rectangles in full.
std::string BoxText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A scripted key press, taken in by the message loop.
void PressKey(int key, bool down) {
    // GetKeyState follows the key messages a thread has taken from its queue, so the queue is
    // emptied here before the next step looks at the keyboard. A key stays down until a matching
    // call with false.
    plat::desktop::Key(key, down);
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
}

struct FakeDockingLayout : IDockingLayout {
    _tLayoutWndID GetVisibleWindows() const override { return visible; }
    _tLayoutWndID GetAllowedWindows() const override { return allowed; }
    _tLayoutWndID GetMaximizedWindows() const override { return maximized; }
    // Window IDs are single bits, so these masks combine them: 0xFFFF admits the IDs in the low 16
    // bits, and clearing one bit hides one window.
    _tLayoutWndID visible = 0xFFFF;
    _tLayoutWndID allowed = 0xFFFF;
    _tLayoutWndID maximized = 0;
};

// A manager whose current layout docks.
struct DockingManager : FakeLayoutManager {
    ILayoutDock* GetCurrentLayoutDock() const override { return dock; }
    // Not owned. The fixture points it at its dock once both exist and clears it before the
    // windows are destroyed.
    ILayoutDock* dock = nullptr;
};

// A frameless pop-up layout window (window and client rectangle agree) with
// a minimum tracking size, routed through the layout hooks, that logs its
// moves and paints into a shared log.
class CDockWnd : public CLayoutWndTmpl<CWnd> {
public:
    // The ID and the manager are set after CreateEx, so messages sent during creation are handled
    // without this manager. The log pointer is already set by then, which means creation can leave
    // entries in the log.
    CDockWnd(DockingManager* manager, _tLayoutWndID id, RECT r, std::vector<std::string>* log = nullptr,
             DWORD style = WS_POPUP | WS_VISIBLE, HWND parent = nullptr)
        : m_log(log) {
        // CreateEx takes a position and a size, so the corners are converted: {100, 100, 300, 300}
        // becomes a window of 200 by 200 at 100,100. With a child style the position counts from
        // the parent's client area.
        CreateEx(0, nullptr, "w", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent, nullptr);
        m_id = id;
        m_manager = manager;
        m_tracking = 1;
        // The list holds a plain pointer. The window takes itself out again when it is destroyed,
        // so the manager has to outlive it.
        manager->windows.push_back(this);
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Filled in before the base class handles the message. The default of 0,0 sets no lower
        // limit; a test that needs a neighbour to resist being pushed sets its own value.
        if (message == WM_GETMINMAXINFO) reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = minimum;
        // Logged on arrival, before the base class acts on the message. As the windows of a test
        // share one log, its order shows how moves and paints of different windows interleave.
        if (m_log != nullptr && message == WM_WINDOWPOSCHANGED) m_log->push_back("pos " + std::to_string(m_id));
        if (m_log != nullptr && message == WM_PAINT) m_log->push_back("paint " + std::to_string(m_id));
        return CLayoutWndTmpl<CWnd>::WindowProc(message, wParam, lParam);
    }
    RECT Rect() const {
        // Starts as zeros, so a failed GetWindowRect gives an empty rectangle and not leftover
        // stack contents.
        RECT r{};
        ::GetWindowRect(m_hWnd, &r);
        return r;
    }
    POINT minimum{0, 0};

private:
    // Not owned; null switches logging off for this window.
    std::vector<std::string>* m_log;
};

// Puts one 1280 by 1024 monitor and a reset keyboard and cursor under each test, so results don't
// depend on the machine or on an earlier test. Both are put back at the end.
class LayoutDockTest : public ::testing::Test {
protected:
    LayoutDockTest() : dock(&manager, &layout) {
        plat::ui::Monitor screen;
        screen.area = screen.work = RECT{0, 0, 1280, 1024};
        screen.primary = true;
        plat::ui::SetMonitors({screen});
        manager.dock = &dock;
        plat::desktop::ResetInput();
    }
    ~LayoutDockTest() override {
        // The order matters: with the dock detached first, messages sent while the windows are
        // destroyed can't reach it through the manager. The windows go next, while the manager
        // they unregister from still exists.
        manager.dock = nullptr;
        windows.clear();
        plat::desktop::ResetInput();
        plat::ui::SetMonitors({});
    }
    CDockWnd& Add(_tLayoutWndID id, RECT r, DWORD style = WS_POPUP | WS_VISIBLE, HWND parent = nullptr) {
        // The vector holds pointers, so the returned reference stays valid when later windows make
        // the vector grow. It ends when the entry is removed.
        windows.push_back(std::make_unique<CDockWnd>(&manager, id, r, &log, style, parent));
        return *windows.back();
    }
    // Asks for a direct join: no search along chains, and 0 excludes no window.
    bool Joined(_tLayoutWndID a, int32_t sa, _tLayoutWndID b, int32_t sb) const {
        return dock.GetDockInfo().IsConnected(a, sa, b, sb, 0, false);
    }

    // Declaration order counts: the dock is built from the addresses of the layout and the
    // manager, and the windows come last so that they are destroyed before the log and the manager
    // they point to.
    FakeDockingLayout layout;
    DockingManager manager;
    CLayoutDock dock;
    std::vector<std::string> log;
    std::vector<std::unique_ptr<CDockWnd>> windows;
};

// A join needs two edges on one line and a stretch they share. The flush tops both lie at 100 and
// share 200 to 300; the corner case has both edges at 300, but their heights meet in the single
// point 300, which is no overlap. The last row repeats the first row's rectangles, so its result
// comes from the pair of IDs alone.
TEST_F(LayoutDockTest, EdgesJoinOnlyWhenTheyTouchAlongAnOverlap) {
    struct Row {
        const char* what;
        RECT other;
        _tLayoutWndID otherId;
        bool shown;
        int32_t side, otherSide;
        bool joined;
    } rows[] = {
        {"abutting on the right", {300, 150, 500, 350}, kBin, true, kSideRight, kSideLeft, true},
        {"flush tops", {200, 100, 400, 200}, kBin, true, kSideTop, kSideTop, true},
        {"abutting but a gap along the edge", {300, 320, 500, 400}, kBin, true, kSideRight, kSideLeft, false},
        {"corner contact only", {300, 300, 500, 400}, kBin, true, kSideRight, kSideLeft, false},
        {"abutting but not shown", {300, 150, 500, 350}, kBin, false, kSideRight, kSideLeft, false},
        {"the MDI client with the main frame", {300, 150, 500, 350}, kMdi, true, kSideRight, kSideLeft, false},
    };
    for (const Row& r : rows) {
        windows.clear();
        manager.windows.clear();
        // A fresh graph for each row, so a join found for one row can't pass for a result of the
        // next.
        dock.GetDockInfo() = CLayoutDockInfo();
        const _tLayoutWndID id = r.otherId == kMdi ? kMain : kVideo;
        layout.visible = r.shown ? 0xFFFF : (0xFFFF & ~r.otherId);
        Add(id, {100, 100, 300, 300});
        Add(r.otherId, r.other);
        dock.RebuildAdjacency();
        EXPECT_EQ(Joined(id, r.side, r.otherId, r.otherSide), r.joined) << r.what;
        EXPECT_EQ(Joined(r.otherId, r.otherSide, id, r.side), r.joined) << r.what;
    }
    // A join goes when the windows part.
    layout.visible = 0xFFFF;
    windows.clear();
    manager.windows.clear();
    CDockWnd& a = Add(kVideo, {100, 100, 300, 300});
    Add(kBin, {300, 100, 500, 300});
    dock.RebuildAdjacency();
    ASSERT_TRUE(Joined(kVideo, kSideRight, kBin, kSideLeft));
    ::MoveWindow(a.m_hWnd, 50, 100, 200, 200, TRUE);
    // The video now spans 50 to 250, so its right edge lies 50 pixels short of the bin's left edge
    // at 300 and the join has to go.
    dock.UpdateAdjacency(&a, a.Rect());
    EXPECT_FALSE(Joined(kVideo, kSideRight, kBin, kSideLeft));
}

// The limit is exclusive. With a width of 100, a left of 181 puts the right edge at 281, 19 from
// the bin's edge at 300, and it snaps; 180 gives a distance of 20 and it doesn't. An edge already
// on the line, at 200, also counts as snapped. The rectangle lies at 400 to 500 and the bin at 0
// to 200, so snapping goes by the line of an edge and needs no contact.
TEST_F(LayoutDockTest, AMovedWindowSnapsBelowTwentyPixels) {
    CDockWnd& moved = Add(kVideo, {0, 0, 100, 100});
    Add(kBin, {300, 0, 500, 200});
    struct Row {
        LONG left;
        bool snaps;
    } rows[] = {{181, true}, {180, false}, {219, true}, {220, false}, {200, true}};
    for (const Row& r : rows) {
        RECT rect{r.left, 400, r.left + 100, 500};
        EXPECT_EQ(dock.SnapMovingRect(&moved, rect), r.snaps) << r.left;
        if (r.snaps) {
            // The right edge lies on the bin's left; the size stays.
            EXPECT_EQ(BoxText(rect), "200,400,300,500") << r.left;
        } else {
            EXPECT_EQ(rect.left, r.left);
        }
    }
}

TEST_F(LayoutDockTest, MovingWithShiftOrTheMainFrameKeepsTheProposedRectangle) {
    CDockWnd& moved = Add(kVideo, {0, 0, 100, 100});
    CDockWnd& main = Add(kMain, {0, 0, 100, 100});
    Add(kBin, {300, 0, 500, 200});
    SetCursorPos(50, 50);
    dock.BeginDrag(&moved, 0, 0);
    SetCursorPos(235, 50);  // 185 to the right: 15 pixels short of the bin
    // Filler values that show where the result comes from. OnMoving builds the rectangle from the
    // window's place at BeginDrag and the cursor's travel: 0 + 185 gives 185 to 285, and the snap
    // adds 15, giving 200 to 300.
    RECT proposed{1, 2, 3, 4};
    EXPECT_EQ(dock.OnMoving(&moved, 0, &proposed), 0);
    EXPECT_EQ(BoxText(proposed), "200,0,300,100");
    PressKey(VK_SHIFT, true);
    proposed = RECT{1, 2, 3, 4};
    dock.OnMoving(&moved, 0, &proposed);
    EXPECT_EQ(BoxText(proposed), "1,2,3,4");
    PressKey(VK_SHIFT, false);
    dock.BeginDrag(&main, 0, 0);
    dock.OnMoving(&main, 0, &proposed);
    EXPECT_EQ(BoxText(proposed), "1,2,3,4");
}

// The pushed bin keeps its right edge at 500 and gives up width. In the second step its left edge
// stops at 500 - 120 = 380 while the dragged edge goes on to 460, so the two windows overlap by 80
// pixels.
TEST_F(LayoutDockTest, ADraggedEdgePushesItsNeighboursWithinTheirMinimum) {
    CDockWnd& a = Add(kVideo, {100, 100, 300, 300});
    CDockWnd& b = Add(kBin, {300, 100, 500, 300});
    CDockWnd& c = Add(kExplorer, {300, 300, 500, 400});  // flush with a's right edge? no: its left is on a's right
    b.minimum = {120, 50};
    dock.RebuildAdjacency();
    ASSERT_TRUE(Joined(kVideo, kSideRight, kBin, kSideLeft));
    dock.BeginDrag(&a, 0, 0);
    RECT r{100, 100, 340, 300};
    EXPECT_TRUE(dock.OnSizing(&a, WMSZ_RIGHT, &r));
    ASSERT_EQ(dock.GetAttachedWindows().size(), 1u);  // the explorer touches only at a corner
    EXPECT_EQ(BoxText(a.Rect()), "100,100,340,300");
    EXPECT_EQ(BoxText(b.Rect()), "340,100,500,300");
    // The explorer does adjoin the bin's bottom edge, but that edge isn't the one being dragged,
    // so the push doesn't reach it.
    EXPECT_EQ(BoxText(c.Rect()), "300,300,500,400");
    // The neighbour stops at its minimum width; the dragged edge goes on over it.
    r = RECT{100, 100, 460, 300};
    dock.OnSizing(&a, WMSZ_RIGHT, &r);
    EXPECT_EQ(BoxText(a.Rect()), "100,100,460,300");
    EXPECT_EQ(BoxText(b.Rect()), "380,100,500,300");
}

TEST_F(LayoutDockTest, CtrlSnapsTheEdgeAloneAndShiftDoesNothing) {
    CDockWnd& a = Add(kVideo, {100, 100, 300, 300});
    CDockWnd& b = Add(kBin, {300, 100, 500, 300});
    Add(kExplorer, {350, 400, 600, 500});
    dock.RebuildAdjacency();
    PressKey(VK_CONTROL, true);
    dock.BeginDrag(&a, 0, 0);
    // The proposed right edge at 340 is 10 pixels from the explorer's left edge at 350, within the
    // snap distance. The same rectangle is used again with Shift, where it has to stay at 340.
    RECT r{100, 100, 340, 300};
    EXPECT_TRUE(dock.OnSizing(&a, WMSZ_RIGHT, &r));
    EXPECT_EQ(r.right, 350);  // snapped to the explorer's left edge
    EXPECT_TRUE(dock.GetAttachedWindows().empty());
    EXPECT_EQ(BoxText(b.Rect()), "300,100,500,300");  // the neighbour stays
    EXPECT_EQ(BoxText(a.Rect()), "100,100,300,300");  // Ctrl leaves the move to the loop
    PressKey(VK_CONTROL, false);
    PressKey(VK_SHIFT, true);
    dock.BeginDrag(&a, 0, 0);
    r = RECT{100, 100, 340, 300};
    EXPECT_TRUE(dock.OnSizing(&a, WMSZ_RIGHT, &r));
    EXPECT_EQ(r.right, 340);
    EXPECT_EQ(BoxText(b.Rect()), "300,100,500,300");
    PressKey(VK_SHIFT, false);
    // A valid rectangle, so the second refusal can be due to the null window alone.
    RECT none{};
    EXPECT_FALSE(dock.OnSizing(&a, WMSZ_RIGHT, nullptr));
    EXPECT_FALSE(dock.OnSizing(nullptr, WMSZ_RIGHT, &none));
}

TEST_F(LayoutDockTest, OneSizingStepIsOneBatchAndOnePaintEach) {
    CDockWnd& a = Add(kVideo, {100, 100, 300, 300});
    Add(kBin, {300, 100, 500, 300});
    Add(kExplorer, {100, 300, 300, 500});
    dock.RebuildAdjacency();
    dock.BeginDrag(&a, 0, 0);
    // Drops the entries left by creating the windows; the first three entries read below have to
    // belong to the sizing step.
    log.clear();
    RECT r{100, 100, 330, 330};
    dock.OnSizing(&a, WMSZ_BOTTOMRIGHT, &r);
    // Every window is placed before any is painted, and each is painted once.
    const std::vector<std::string> moves(log.begin(), log.begin() + 3);
    // The IDs are those of the dragged window and its two neighbours. Just three entries are
    // examined, so one move for each leaves no room for a paint among them.
    EXPECT_EQ(std::count(moves.begin(), moves.end(), "pos 2"), 1) << ::testing::PrintToString(log);
    EXPECT_EQ(std::count(moves.begin(), moves.end(), "pos 4"), 1) << ::testing::PrintToString(log);
    EXPECT_EQ(std::count(moves.begin(), moves.end(), "pos 32768"), 1) << ::testing::PrintToString(log);
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("paint 2")), 1) << ::testing::PrintToString(log);
    // Dragging the corner pushes in both directions: the bin loses 30 pixels of width and the
    // explorer 30 of height, while their far edges stay at 500.
    EXPECT_EQ(BoxText(windows[1]->Rect()), "330,100,500,300");
    EXPECT_EQ(BoxText(windows[2]->Rect()), "100,330,300,500");
}

// The join stays in the graph; the maximised mask is consulted when the attached windows are
// collected. That is why clearing the mask is enough to get the bin back, with no rebuild in
// between.
TEST_F(LayoutDockTest, AMaximisedWindowIsNeverAttached) {
    CDockWnd& a = Add(kVideo, {100, 100, 300, 300});
    CDockWnd& b = Add(kBin, {300, 100, 500, 300});
    dock.RebuildAdjacency();
    layout.maximized = kBin;
    std::vector<CLayoutDock::tTempDockInfo> attached;
    dock.CollectTempDockInfo(&a, SidesForSizingEdge(WMSZ_RIGHT), attached);
    EXPECT_TRUE(attached.empty());
    layout.maximized = 0;
    dock.CollectTempDockInfo(&a, SidesForSizingEdge(WMSZ_RIGHT), attached);
    ASSERT_EQ(attached.size(), 1u);
    EXPECT_EQ(attached[0].window, &b);
    EXPECT_EQ(attached[0].side, kSideRight);
    EXPECT_EQ(attached[0].attachedSide, kSideLeft);
}

// A side counts as fixed when it lies on the main frame's edge, here 0 and 1000 across, 0 and 800
// down. With one side fixed the other takes the whole change: 30 more pixels move the left edge
// from 800 to 770. Otherwise each side takes half in whole pixels: a growth of 3 moves both by 1,
// giving 299 to 501. A side is reported as free even when its direction doesn't change.
TEST_F(LayoutDockTest, PlanResizeGrowsTheFreeSides) {
    Add(kMain, {0, 0, 1000, 800});
    struct Row {
        const char* what;
        RECT window;
        LayoutSize size;
        const char* grown;
        CLayoutDock::Sides free;
    } rows[] = {
        {"left fixed", {0, 100, 200, 300}, {230, 200}, "0,100,230,300", {kNoSide, kSideTop, kSideRight, kSideBottom}},
        {"right fixed", {800, 100, 1000, 300}, {230, 200}, "770,100,1000,300", {kSideLeft, kSideTop, kNoSide, kSideBottom}},
        {"both free, odd growth", {300, 100, 500, 300}, {203, 200}, "299,100,501,300",
         {kSideLeft, kSideTop, kSideRight, kSideBottom}},
        {"both fixed", {0, 300, 1000, 500}, {1010, 204}, "-5,298,1005,502", {kNoSide, kSideTop, kNoSide, kSideBottom}},
        {"top fixed, shrinking", {300, 0, 500, 200}, {200, 150}, "300,0,500,150", {kSideLeft, kNoSide, kSideRight, kSideBottom}},
    };
    for (const Row& r : rows) {
        CDockWnd& w = Add(kVideo, r.window);
        // Needed for each new window, since whether a side is fixed is read from the joins with
        // the main frame.
        dock.RebuildAdjacency();
        RECT rect = w.Rect();
        EXPECT_EQ(dock.PlanResize(&w, &rect, r.size), r.free) << r.what;
        EXPECT_EQ(BoxText(rect), r.grown) << r.what;
        windows.pop_back();  // unregisters itself
    }
    RECT rect{};
    EXPECT_EQ(dock.PlanResize(nullptr, &rect, {1, 1}), (CLayoutDock::Sides{kNoSide, kNoSide, kNoSide, kNoSide}));
}

// The bin's left edge is held by the main frame, so the 60 extra pixels go to the right. Unlike a
// neighbour pushed by a dragged edge, the explorer moves as a whole, from 200 to 400 over to 260
// to 460.
TEST_F(LayoutDockTest, ResizeInDockShiftsTheWindowsOnTheGrowingSide) {
    Add(kMain, {0, 0, 1000, 800});
    CDockWnd& bin = Add(kBin, {0, 100, 200, 300});        // left edge on the main frame's
    CDockWnd& explorer = Add(kExplorer, {200, 100, 400, 300});  // attached on the bin's right
    dock.RebuildAdjacency();
    dock.ResizeInDock(&bin, LayoutSize{260, 200});
    EXPECT_EQ(BoxText(bin.Rect()), "0,100,260,300");
    EXPECT_EQ(BoxText(explorer.Rect()), "260,100,460,300");  // shifted, its size kept
}

TEST_F(LayoutDockTest, FloatingWindowsOnTheMainFrameMoveWithIt) {
    CDockWnd& main = Add(kMain, {0, 0, 1000, 800});
    CDockWnd& inside = Add(kBin, {100, 100, 300, 300});
    CDockWnd& across = Add(kExplorer, {900, 100, 1100, 300});
    // Records the frame's position; the later move is measured against it, which gives the shift
    // of 50,20 applied to the inside window.
    dock.CaptureLayout();
    ::MoveWindow(main.m_hWnd, 50, 20, 1000, 800, TRUE);  // WM_MOVE reaches the dock through PostMove
    EXPECT_EQ(BoxText(inside.Rect()), "150,120,350,320");
    EXPECT_EQ(BoxText(across.Rect()), "900,100,1100,300");  // not wholly inside: stays
}

// Halving the client's width from 800 to 400 halves the horizontal coordinates: 400 to 600 becomes
// 200 to 300. The height stays at 600, so the vertical ones don't change. The bin's left edge
// remains on the client's edge at 0.
TEST_F(LayoutDockTest, WindowsInTheMdiClientKeepTheirProportionsAndJoinedEdges) {
    Add(kMain, {0, 0, 1000, 800});
    CDockWnd& mdi = Add(kMdi, {0, 0, 800, 600});
    CDockWnd& joined = Add(kBin, {0, 100, 200, 300});      // on the MDI client's left edge
    CDockWnd& loose = Add(kExplorer, {400, 100, 600, 300});
    dock.CaptureLayout();
    CLayoutDock::CDblRect d;
    ASSERT_TRUE(dock.GetRelativeRect(&loose, &d));
    EXPECT_EQ(d.left, 400.0);
    ::MoveWindow(mdi.m_hWnd, 0, 0, 400, 600, TRUE);
    EXPECT_EQ(BoxText(joined.Rect()), "0,100,100,300");
    EXPECT_EQ(BoxText(loose.Rect()), "200,100,300,300");
    // A client of no size leaves everything where it is, and is no size to scale from.
    ::MoveWindow(mdi.m_hWnd, 0, 0, 0, 600, TRUE);
    EXPECT_EQ(BoxText(loose.Rect()), "200,100,300,300");
    ::MoveWindow(mdi.m_hWnd, 0, 0, 800, 600, TRUE);
    // The step from width 0 to 800 has no ratio, so the windows keep the place they had before and
    // are not doubled.
    EXPECT_EQ(BoxText(loose.Rect()), "200,100,300,300");
}

TEST_F(LayoutDockTest, CapturingAgainForgetsWindowsThatWentAway) {
    Add(kVideo, {100, 100, 300, 300});
    Add(kBin, {300, 100, 500, 300});
    dock.CaptureLayout();
    ASSERT_TRUE(Joined(kVideo, kSideRight, kBin, kSideLeft));
    windows.pop_back();  // the bin goes (and unregisters)
    dock.CaptureLayout();
    // Asked by ID, which works although the window is gone. The search flag is on, so a leftover
    // chain would show up as well.
    EXPECT_FALSE(dock.GetDockInfo().IsConnected(kVideo, kSideRight, kBin, kSideLeft, 0, true));
    EXPECT_EQ(dock.GetDockInfo().EdgesOf(kBin), nullptr);
}

TEST_F(LayoutDockTest, AForgottenWindowKeepsNothingForAWindowMadeLaterAtItsAddress) {
    Add(kMain, {0, 0, 1000, 800});
    Add(kMdi, {0, 0, 800, 600});
    CDockWnd& loose = Add(kExplorer, {400, 100, 600, 300});
    dock.CaptureLayout();
    CLayoutDock::CDblRect d;
    ASSERT_TRUE(dock.GetRelativeRect(&loose, &d));
    // The kept rectangles are looked up by window address. The window still exists here, so asking
    // for it again stands for a new window at the same address.
    dock.ForgetWindow(&loose);
    EXPECT_FALSE(dock.GetRelativeRect(&loose, &d));
}

// Minimising moves the frame away and leaves the client without a size, and restoring undoes both.
// Neither the frame's jump nor the passage through size 0 may shift or scale the floating window.
TEST_F(LayoutDockTest, RestoringTheMainFrameFromMinimisedLeavesFloatingWindowsWhereTheyWere) {
    CDockWnd& main = Add(kMain, {0, 0, 1000, 800});
    // The MDI client is the frame's child; the frame's own layout sizes it.
    CDockWnd& mdi = Add(kMdi, {0, 0, 800, 600}, WS_CHILD | WS_VISIBLE, main.m_hWnd);
    CDockWnd& floating = Add(kExplorer, {400, 100, 600, 300});
    dock.CaptureLayout();
    ::ShowWindow(main.m_hWnd, SW_MINIMIZE);
    ::MoveWindow(mdi.m_hWnd, 0, 0, 0, 0, TRUE);  // no client area while minimised
    ::ShowWindow(main.m_hWnd, SW_RESTORE);
    ::MoveWindow(mdi.m_hWnd, 0, 0, 800, 600, TRUE);
    EXPECT_EQ(BoxText(floating.Rect()), "400,100,600,300");
}

TEST_F(LayoutDockTest, AFailedDeferredMoveEndsTheBatchAndIsTraced) {
    CDockWnd& a = Add(kVideo, {100, 100, 300, 300});
    CDockWnd& b = Add(kBin, {300, 100, 500, 300});
    dock.RebuildAdjacency();
    // The bin's handle goes stale: its window is gone, the object stays.
    CDockWnd gone(&manager, kExplorer, {0, 0, 10, 10});
    const HWND stale = gone.m_hWnd;
    gone.DestroyWindow();
    // DestroyWindow clears the handle in the object, so the old value is put back to make the
    // object refer to a window that no longer exists.
    gone.m_hWnd = stale;
    logger_test::TempFolder logs;
    const std::string before = GetLogFile();
    ASSERT_EQ(SetLogFile(logs.File("dock.log").c_str()), 0);
    const int level = GetLoggerLevel();
    // Raised to the trace level so that the failure line gets written; the earlier log file and
    // level are restored further down.
    SetLoggerLevel(GetTraceLineLevel());
    // Built by hand, with the stale window ahead of the bin: the bin's own move is valid, yet it
    // must not take effect once the batch has failed.
    std::vector<CLayoutDock::tTempDockInfo> attached{{kSideRight, &gone, kSideLeft}, {kSideRight, &b, kSideLeft}};
    dock.ApplyDockInfo(&a, RECT{100, 100, 350, 300}, SidesForSizingEdge(WMSZ_RIGHT), attached);
    // The log is written in the background, so the file is read after the pending lines are out,
    // with a limit of 60 seconds.
    ASSERT_TRUE(WaitUntilLogWritten(60000));
    const std::string text = logger_test::ReadText(logs.File("dock.log"));
    SetLogFile(before.c_str());
    SetLoggerLevel(level);
    // Cleared so that the destructor doesn't act on a handle that belongs to no window.
    gone.m_hWnd = nullptr;
    // Hexadecimal 578 is 1400, ERROR_INVALID_WINDOW_HANDLE, which ties the line to the stale
    // handle and not to some other failure.
    EXPECT_NE(text.find("ERROR: DeferWindowPos returns 00000578"), std::string::npos) << text;
    // Nothing of the batch was applied.
    EXPECT_EQ(BoxText(a.Rect()), "100,100,300,300");
    EXPECT_EQ(BoxText(b.Rect()), "300,100,500,300");
}

}  // namespace layout_dock_test
