// The tracker monitor over the headless window layer: the tracker made and
// dropped by the mode word, its operations without a tracker, rubber bands
// and drags through the tracker's real modal loop with scripted input (a
// band below the minimum is no change), and the pipette and click point.
#include "app/preview/ui/tracker_preview_monitor.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/preview/ui/graphics_window.h"

namespace tracker_preview_monitor_test {

// The monitor's parent: logs what the monitor sends it.
class Parent : public CWnd {
public:
    bool Open() { return CreateEx(0, nullptr, "Parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr) != FALSE; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message >= kMonitorTrackerChangedMessage && message <= kMonitorClickPointMessage)
            sent.push_back({message, POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}});
        if (message == WM_LBUTTONDOWN) ++presses;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    struct Sent {
        UINT message;
        POINT at;
    };
    std::vector<Sent> sent;
    int presses = 0;
};

class Listener : public CTrackerOwnerListener, public CPipetteListener {
public:
    void OnTrackerChanged(CQZ_Sender*, const CQuadrangle&, const CQuadrangle& after, int32_t) override {
        changed.push_back(after.GetBoundingRect());
    }
    void OnOwnerClick(CQZ_Sender*, POINT, const RECT&) override { ++clicks; }
    void OnPipettePick(CQZ_Sender*, int x, int y) override { picks.push_back(POINT{x, y}); }
    std::vector<RECT> changed;
    std::vector<POINT> picks;
    int clicks = 0;
};

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

class TrackerMonitor : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.Open());
        ASSERT_TRUE(monitor.CreateMonitor(&parent, RECT{10, 10, 330, 250}, 2267));
        monitor.CTrackerOwnerListenerAccu::AddListenerForEvents(&listener, 0);
        monitor.CPipetteOwnerListenerAccu::AddListenerForEvents(&listener, 0);
    }
    void TearDown() override {
        monitor.CTrackerOwnerListenerAccu::RemoveListenerIfSet(&listener);
        monitor.CPipetteOwnerListenerAccu::RemoveListenerIfSet(&listener);
        monitor.DestroyWindow();
        parent.DestroyWindow();
    }
    // Presses at `from`, moves to `to` and releases there, through the tracker's loop.
    void Drag(POINT from, POINT to) {
        ::PostMessage(monitor.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((from.x + to.x) / 2, (from.y + to.y) / 2));
        ::PostMessage(monitor.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        ::PostMessage(monitor.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
        ::SendMessage(monitor.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    }

    Parent parent;
    CTrackerPreviewMonitor monitor{CPreviewMonitor::kModeNever};
    Listener listener;
};

TEST_F(TrackerMonitor, TheModeWordMakesAndDropsTheTrackerAndWithoutOneNothingHappens) {
    // No tracker yet: every tracker operation answers false, the aspect the largest double.
    CQuadrangle q;
    EXPECT_EQ(monitor.Tracker(), nullptr);
    EXPECT_FALSE(monitor.GetQuadrangle(&q));
    EXPECT_FALSE(monitor.SetQuadrangle(CQuadrangle(0, 0, 50, 50), true));
    EXPECT_FALSE(monitor.SetTrackerBounds(RECT{0, 0, 10, 10}));
    EXPECT_EQ(monitor.SetTrackerAspect(1.5), kNoTrackerAspect);
    RECT client{};
    ASSERT_TRUE(monitor.GetTrackerClientRect(&client));
    EXPECT_EQ(Text(client), "0,0,320,240");
    // A press without a tracker only reaches the parent.
    Drag({20, 20}, {200, 150});
    EXPECT_EQ(parent.presses, 1);
    EXPECT_TRUE(listener.changed.empty());

    struct Case {
        uint32_t mode;
        bool made;
    } cases[] = {{kTrackerModeKeepCursor, false}, {kTrackerModeRubberBand, true}, {0, false},
                 {kTrackerModeShown, true},       {kTrackerModeRubberBandInside, true}, {0, false}};
    uint32_t before = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(monitor.SetTrackerMode(c.mode), before) << c.mode;
        EXPECT_EQ(monitor.Tracker() != nullptr, c.made) << c.mode;
        before = c.mode;
    }
    monitor.SetTrackerStyle(1, 1, 1, 7, 0x3386FF);
    monitor.SetTrackerMode(kTrackerModeShown);
    ASSERT_NE(monitor.Tracker(), nullptr);
    EXPECT_EQ(monitor.Tracker()->GetHandleSize(), 7);
    COLORREF handles = 0;
    monitor.Tracker()->GetColors(&handles, nullptr);
    EXPECT_EQ(handles, 0x3386FFu);
    EXPECT_EQ(monitor.SetTrackerAspect(1.5), -1.0);
    EXPECT_EQ(monitor.SetTrackerAspect(-1.0), 1.5);
}

TEST_F(TrackerMonitor, ARubberBandSpansANewShapeUnlessItStaysBelowTheMinimum) {
    monitor.SetTrackerMode(kTrackerModeRubberBand);
    Drag({20, 20}, {140, 100});
    ASSERT_EQ(listener.changed.size(), 1u);
    EXPECT_EQ(Text(listener.changed[0]), "20,20,140,100");
    ASSERT_EQ(parent.sent.size(), 1u);
    EXPECT_EQ(parent.sent[0].message, kMonitorTrackerChangedMessage);
    EXPECT_EQ(parent.presses, 1);  // the press goes on to the parent after the drag
    // Smaller than the tracker's 20 x 20: no change, a click instead.
    Drag({200, 150}, {210, 160});
    EXPECT_EQ(listener.changed.size(), 1u);
    EXPECT_EQ(parent.sent.size(), 1u);
    EXPECT_EQ(listener.clicks, 1);
    CQuadrangle q;
    ASSERT_TRUE(monitor.GetQuadrangle(&q));
    EXPECT_EQ(Text(q.GetBoundingRect()), "20,20,140,100");
}

TEST_F(TrackerMonitor, AShownTrackerMovesByItsInsideAndTheParentHearsTheChange) {
    monitor.SetTrackerMode(kTrackerModeShown);
    ASSERT_TRUE(monitor.SetQuadrangle(CQuadrangle(40, 40, 140, 120), true));
    Drag({90, 80}, {120, 100});  // inside: the whole shape moves by 30, 20
    ASSERT_EQ(listener.changed.size(), 1u);
    EXPECT_EQ(Text(listener.changed[0]), "70,60,170,140");
    EXPECT_EQ(parent.sent.size(), 1u);
    // Outside a tracker that draws no rubber band: nothing changes, a click.
    Drag({300, 230}, {310, 235});
    EXPECT_EQ(listener.changed.size(), 1u);
    EXPECT_EQ(listener.clicks, 1);
}

TEST_F(TrackerMonitor, PipetteAndClickPointTellTheParentWhereTheButtonWasReleased) {
    monitor.SetPipetteMode(true);
    monitor.SetClickPointMode(true);
    ::SendMessage(monitor.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(33, 44));
    ASSERT_EQ(parent.sent.size(), 2u);
    EXPECT_EQ(parent.sent[0].message, kMonitorClickPointMessage);
    EXPECT_EQ(parent.sent[1].message, kMonitorPipetteMessage);
    EXPECT_EQ(parent.sent[1].at.x, 33);
    EXPECT_EQ(parent.sent[1].at.y, 44);
    ASSERT_EQ(listener.picks.size(), 1u);
    EXPECT_EQ(listener.picks[0].x, 33);
    EXPECT_EQ(monitor.LastClick().y, 44);
    monitor.SetPipetteMode(false);
    monitor.SetClickPointMode(false);
    ::SendMessage(monitor.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    EXPECT_EQ(parent.sent.size(), 2u);
}

// The preview window's monitor is the main tracker monitor, styled and in mode 1.
TEST(GraphicsTrackerMonitor, ThePreviewWindowsMonitorDrawsRubberBandsInOrange) {
    EXPECT_EQ(GetMainTrackerMonitor(), nullptr);
    CGraphics* g = OpenGraphics(nullptr, RECT{20, 20, 420, 320}, "Preview");
    ASSERT_NE(g, nullptr);
    CGraphicsPreviewMonitor* m = g->GetMonitor();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(GetMainTrackerMonitor(), m);
    EXPECT_EQ(m->TrackerMode(), kTrackerModeRubberBand);
    EXPECT_EQ(m->Style().handleSize, 7);
    EXPECT_EQ(m->Style().colour, 0x3386FFu);
    EXPECT_EQ(g->SetTrackerAspect(4.0 / 3.0), -1.0);
    // A key reaches the tracker's listeners first; one that takes it ends it there.
    struct Keys : CTrackerOwnerListener {
        void OnOwnerKeyDown(CQZ_Sender*, UINT key, bool* handled) override {
            keys.push_back(key);
            *handled = key == VK_DELETE;
        }
        std::vector<UINT> keys;
    } keys;
    m->CTrackerOwnerListenerAccu::AddListenerForEvents(&keys, kOwnerKeyDownEvent);
    EXPECT_EQ(::SendMessage(g->m_hWnd, WM_KEYDOWN, VK_DELETE, 0), 0);
    ::SendMessage(g->m_hWnd, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_EQ(keys.keys, (std::vector<UINT>{VK_DELETE, VK_LEFT}));
    m->CTrackerOwnerListenerAccu::RemoveListenerIfSet(&keys);
    m->SetTrackerMode(0);
    EXPECT_EQ(g->SetTrackerAspect(1.0), kNoTrackerAspect);
    CloseGraphics();
    EXPECT_EQ(GetMainTrackerMonitor(), nullptr);
}

}  // namespace tracker_preview_monitor_test
