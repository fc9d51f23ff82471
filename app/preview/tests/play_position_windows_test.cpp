// The windows that follow the play position, on real headless windows: a
// published position runs the command update of each window that says it
// follows the position, first through its parents' handlers and then the
// main window's; other windows in the set are left alone, and a destroyed
// window leaves the set by itself, also while the updates run.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/preview/play_position_windows.h"
#include "app/preview/tests/transport_test_support.h"
#include "app/preview/transport_commands.h"
#include "platform/afx/app.h"
#include "platform/afx/frame.h"
#include "platform/afx/wnd.h"
#include "platform/ui/window.h"

namespace {

constexpr UINT kFollowingId = 4101;
constexpr UINT kPanelFollowingId = 4102;
constexpr UINT kPlainId = 4103;

class CFollowing : public CWnd, public IControlIsPlayPositionDependant {};

class CPositionFrame : public CFrameWnd {
    DECLARE_MESSAGE_MAP()
public:
    void OnUpdateFollowing(CCmdUI* ui) {
        ++updates;
        ui->SetText(("at " + std::to_string(updates)).c_str());
        ui->Enable(updates % 2 == 0);
        if (onUpdate) onUpdate();
    }
    void OnUpdatePlain(CCmdUI*) { ++plainUpdates; }
    int updates = 0;
    int plainUpdates = 0;
    std::function<void()> onUpdate;
};

BEGIN_MESSAGE_MAP(CPositionFrame, CFrameWnd)
    ON_UPDATE_COMMAND_UI(kFollowingId, OnUpdateFollowing)
    ON_UPDATE_COMMAND_UI(kPanelFollowingId, OnUpdateFollowing)
    ON_UPDATE_COMMAND_UI(kPlainId, OnUpdatePlain)
END_MESSAGE_MAP()

// A panel between the controls and the frame that answers for one id itself.
class CPanel : public CWnd {
    DECLARE_MESSAGE_MAP()
public:
    void OnUpdatePanelFollowing(CCmdUI* ui) {
        ++updates;
        ui->SetText("panel");
    }
    int updates = 0;
};

BEGIN_MESSAGE_MAP(CPanel, CWnd)
    ON_UPDATE_COMMAND_UI(kPanelFollowingId, OnUpdatePanelFollowing)
END_MESSAGE_MAP()

class FollowingApp : public CWinApp {
public:
    FollowingApp() : CWinApp("following") {}
};

class PlayPositionWindows : public preview_test::TransportFixture {
protected:
    void SetUp() override {
        TransportFixture::SetUp();
        SetPreviewHostServices(nullptr);  // the program's own set of windows
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr));
        app.m_pMainWnd = &frame;
        ASSERT_TRUE(panel.Create(nullptr, "panel", WS_CHILD | WS_VISIBLE, RECT{0, 0, 300, 200}, &frame, 1));
        ASSERT_TRUE(following.Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 20}, &frame, kFollowingId));
        ASSERT_TRUE(inPanel.Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 50, 20}, &panel, kPanelFollowingId));
        ASSERT_TRUE(plain.Create(nullptr, "", WS_CHILD | WS_VISIBLE, RECT{0, 30, 50, 50}, &frame, kPlainId));
        for (CWnd* w : {static_cast<CWnd*>(&following), static_cast<CWnd*>(&inPanel), &plain})
            EXPECT_TRUE(AddPlayPositionDependentWindow(w->m_hWnd));
    }
    void TearDown() override {
        for (CWnd* w : {static_cast<CWnd*>(&following), static_cast<CWnd*>(&inPanel), &plain})
            RemovePlayPositionDependentWindow(w->m_hWnd);
        app.m_pMainWnd = nullptr;
        if (frame.m_hWnd != nullptr) frame.DestroyWindow();
        SetPreviewHostServices(&host);
        TransportFixture::TearDown();
    }
    static std::string Text(CWnd& w) {
        char text[32] = {};
        ::GetWindowText(w.m_hWnd, text, sizeof text);
        return text;
    }

    FollowingApp app;
    CPositionFrame frame;
    CPanel panel;
    CFollowing following;
    CFollowing inPanel;
    CWnd plain;
};

TEST_F(PlayPositionWindows, APublishedPositionUpdatesTheFollowersThroughTheirParentsThenTheMainWindow) {
    ProjektInfo* pi = Shown();
    EXPECT_EQ(PlayPositionDependentWindowCount(), 3u);
    NotifyPlayPositionChanged(pi, 4800, false);
    // The frame's handler for the control on the frame, the panel's own for the one inside it.
    EXPECT_EQ(frame.updates, 1);
    EXPECT_EQ(panel.updates, 1);
    EXPECT_EQ(Text(following), "at 1");
    EXPECT_FALSE(::IsWindowEnabled(following.m_hWnd));
    EXPECT_EQ(Text(inPanel), "panel");
    // A window that does not say it follows the position is not updated.
    EXPECT_EQ(frame.plainUpdates, 0);
    EXPECT_EQ(UpdatePlayPositionDependentWindows(), 2u);
    EXPECT_EQ(Text(following), "at 2");
    EXPECT_TRUE(::IsWindowEnabled(following.m_hWnd));
    // Added twice, held once; dead or null windows are refused.
    EXPECT_TRUE(AddPlayPositionDependentWindow(following.m_hWnd));
    EXPECT_EQ(PlayPositionDependentWindowCount(), 3u);
    EXPECT_FALSE(AddPlayPositionDependentWindow(nullptr));
}

TEST_F(PlayPositionWindows, ADestroyedWindowLeavesTheSetAlsoDuringTheUpdates) {
    Shown();
    ASSERT_TRUE(inPanel.DestroyWindow());
    EXPECT_EQ(PlayPositionDependentWindowCount(), 2u);
    // The first update destroys the other follower before its turn.
    CFollowing second;
    ASSERT_TRUE(second.Create(nullptr, "", WS_CHILD, RECT{0, 60, 50, 80}, &frame, kFollowingId));
    ASSERT_TRUE(AddPlayPositionDependentWindow(second.m_hWnd));
    frame.onUpdate = [&] {
        if (second.m_hWnd != nullptr) second.DestroyWindow();
        if (following.m_hWnd != nullptr && frame.updates == 1 && second.m_hWnd == nullptr) following.DestroyWindow();
    };
    EXPECT_EQ(UpdatePlayPositionDependentWindows(), 1u);
    EXPECT_EQ(PlayPositionDependentWindowCount(), 1u);  // only the plain window stays
    frame.onUpdate = nullptr;
    EXPECT_EQ(UpdatePlayPositionDependentWindows(), 0u);
}

}  // namespace
