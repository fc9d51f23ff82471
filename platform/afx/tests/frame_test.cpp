/*
 * Checks the route a command takes from a frame window to its handler, the idle updates that use
 * the same route to enable or grey buttons, and how a view follows its frame and document.
 * Handlers append a word to the shared g_route, so a test compares the order of calls with a list
 * of strings. The fixture links fresh objects in order for each test: the view is created inside
 * the frame, the document takes the view, then the frame is told that this view is active.
 */
#include "platform/afx/frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/afx/app.h"

namespace {

std::vector<std::string> g_route;
enum : UINT { kDocCmd = 100, kViewCmd, kFrameCmd, kAppCmd, kNobodyCmd };

class CRouteDoc : public CDocument {
    DECLARE_MESSAGE_MAP()
public:
    void OnDocCmd() { g_route.push_back("document"); }
    void OnViewCmdToo() { g_route.push_back("document (never: the view is first)"); }
    void OnUpdateDocCmd(CCmdUI* ui) { ui->Enable(FALSE); }
};

class CRouteView : public CView {
    DECLARE_MESSAGE_MAP()
public:
    explicit CRouteView(const char* name) : name_(name) {}
    void OnDraw(CDC* dc) override {
        g_route.push_back(name_ + " draw" + (dc->GetSafeHdc() ? "" : " without context"));
    }
    void OnUpdate(CView* sender, LPARAM hint, CObject* obj) override {
        g_route.push_back(name_ + " update " + std::to_string(hint));
        CView::OnUpdate(sender, hint, obj);
    }
    void OnViewCmd() { g_route.push_back(name_); }
    std::string name_;
};

class CRouteFrame : public CFrameWnd {
    DECLARE_MESSAGE_MAP()
public:
    void OnFrameCmd() { g_route.push_back("frame"); }
};

class CRouteFrameApp : public CWinApp {
    DECLARE_MESSAGE_MAP()
public:
    void OnAppCmd() { g_route.push_back("application"); }
};

}  // namespace

BEGIN_MESSAGE_MAP(CRouteDoc, CDocument)
    ON_COMMAND(kDocCmd, OnDocCmd)
    ON_COMMAND(kViewCmd, OnViewCmdToo)
    ON_UPDATE_COMMAND_UI(kDocCmd, OnUpdateDocCmd)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CRouteView, CView)
    ON_COMMAND(kViewCmd, OnViewCmd)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CRouteFrame, CFrameWnd)
    ON_COMMAND(kFrameCmd, OnFrameCmd)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CRouteFrameApp, CWinApp)
    ON_COMMAND(kAppCmd, OnAppCmd)
END_MESSAGE_MAP()

namespace {

class AfxFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is a global and outlives the fixture, so entries of an earlier test would
        // otherwise stay in it.
        g_route.clear();
        plat::desktop::RegisterStandardControls();
        ASSERT_TRUE(frame_.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                    nullptr));
        // The 10 by 10 rectangle is only a start: the frame stretches the child with this pane id
        // over its client area, which the layout test relies on.
        ASSERT_TRUE(view_.Create(nullptr, "view", WS_VISIBLE, CRect(0, 0, 10, 10), &frame_, AFX_IDW_PANE_FIRST));
        doc_.AddView(&view_);
        frame_.SetActiveView(&view_);
    }
    void TearDown() override { CWnd::DeleteTempMap(); }
    // Members are destroyed in reverse order, so the view goes first, while the frame and document
    // it is linked to still exist.
    CRouteFrameApp app_;
    CRouteDoc doc_;
    CRouteFrame frame_;
    CRouteView view_{"view"};
};

}  // namespace

TEST_F(AfxFrameTest, CommandsGoViewDocumentFrameApplication) {
    // Five commands give four entries, since kNobodyCmd is in no message map. kViewCmd is mapped
    // by both view and document, yet logs only "view".
    for (UINT id : {kAppCmd, kFrameCmd, kDocCmd, kViewCmd, kNobodyCmd}) frame_.SendMessage(WM_COMMAND, id, 0);
    EXPECT_EQ(g_route, (std::vector<std::string>{"application", "frame", "document", "view"}));
    EXPECT_EQ(frame_.GetActiveDocument(), &doc_);
}

TEST_F(AfxFrameTest, IdleUpdatesFollowTheSameRoute) {
    CWnd docButton, frameButton, orphanButton;
    ASSERT_TRUE(docButton.Create("Button", "d", WS_VISIBLE, CRect(0, 0, 5, 5), &frame_, kDocCmd));
    ASSERT_TRUE(frameButton.Create("Button", "f", WS_VISIBLE, CRect(0, 0, 5, 5), &frame_, kFrameCmd));
    ASSERT_TRUE(orphanButton.Create("Button", "n", WS_VISIBLE, CRect(0, 0, 5, 5), &frame_, kNobodyCmd));
    frame_.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_FALSE(docButton.IsWindowEnabled());     // the document's update handler
    EXPECT_TRUE(frameButton.IsWindowEnabled());    // a command handler exists
    EXPECT_FALSE(orphanButton.IsWindowEnabled());  // nobody handles it
}

TEST_F(AfxFrameTest, LayoutDocumentChangesAndPainting) {
    CRect client;
    frame_.GetClientRect(&client);
    CRect pane;
    view_.GetClientRect(&pane);
    EXPECT_EQ(pane.Size(), client.Size());
    ::MoveWindow(frame_.m_hWnd, 0, 0, 400, 300, TRUE);
    frame_.GetClientRect(&client);
    view_.GetClientRect(&pane);
    EXPECT_EQ(pane.Size(), client.Size());

    auto* second = new CRouteView("second");
    ASSERT_TRUE(second->Create(nullptr, "second", WS_VISIBLE, CRect(0, 0, 10, 10), &frame_, 7));
    doc_.AddView(second);
    g_route.clear();
    // The sender is left out, so only the second view logs hint 5. The later call names no sender
    // and reaches the one view still attached.
    doc_.UpdateAllViews(&view_, 5);
    delete second;  // leaves the document
    doc_.UpdateAllViews(nullptr, 6);
    // Paints at once instead of waiting for the message loop, so "view draw" comes last; the
    // missing suffix shows that OnDraw got a real context.
    view_.UpdateWindow();
    EXPECT_EQ(g_route, (std::vector<std::string>{"second update 5", "view update 6", "view draw"}));
    EXPECT_EQ(doc_.Views().size(), 1u);
    doc_.SetPathName("/tmp/clips/holiday.vcp");
    EXPECT_EQ(doc_.GetTitle(), "holiday.vcp");
}
