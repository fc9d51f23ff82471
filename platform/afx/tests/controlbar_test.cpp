/*
 * Docks two dialog bars and a view in a frame and checks the layout, then the two ways a bar's
 * buttons and the frame talk. A click goes up from the bar to the frame's command handler, which
 * writes to g_barLog; the idle update goes down to the bars and asks the frame for each button's
 * state.
 */
#include "platform/afx/controlbar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform_afx_test_resources_resource_ids.h"

using namespace platform_afx_test_resources_ids;

namespace {

std::vector<std::string> g_barLog;

class CBarFrame : public CFrameWnd {
    DECLARE_MESSAGE_MAP()
public:
    void OnPlay() { g_barLog.push_back("play"); }
    // Changes only the text. The button stays enabled because the frame has a command handler for
    // it.
    void OnUpdatePlay(CCmdUI* ui) { ui->SetText("Pause"); }
};

// CView leaves OnDraw pure virtual, so even a view that paints nothing needs a class of its own.
class CBarView : public CView {
public:
    void OnDraw(CDC*) override {}
};

}  // namespace

BEGIN_MESSAGE_MAP(CBarFrame, CFrameWnd)
    ON_COMMAND(IDC_BAR_PLAY, OnPlay)
    ON_UPDATE_COMMAND_UI(IDC_BAR_PLAY, OnUpdatePlay)
END_MESSAGE_MAP()

TEST(AfxControlBar, BarsDockAtTheEdgesAndReportToTheirFrame) {
    g_barLog.clear();
    CBarFrame frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr));
    CBarView view;
    // The 1 by 1 size is a placeholder: the frame's layout finds the view by AFX_IDW_PANE_FIRST
    // and stretches it.
    ASSERT_TRUE(view.Create(nullptr, "view", WS_VISIBLE, CRect(0, 0, 1, 1), &frame, AFX_IDW_PANE_FIRST));
    CDialogBar top, bottom, refused;
    ASSERT_TRUE(top.Create(&frame, IDD_BAR, CBRS_TOP, 0xE800));
    ASSERT_TRUE(bottom.Create(&frame, IDD_BAR, CBRS_BOTTOM, 0xE801));
    EXPECT_FALSE(refused.Create(&frame, IDD_NUMBER, CBRS_TOP, 0xE802));  // a pop-up template
    EXPECT_FALSE(refused.Create(&frame, 9999, CBRS_TOP, 0xE802));       // no template
    EXPECT_EQ(top.GetParentFrame(), &frame);

    CRect client, t, b, v;
    frame.GetClientRect(&client);
    // Window rectangles come in screen coordinates; mapping both corners, hence the 2, makes them
    // comparable with the frame's client area.
    auto inFrame = [&](CWnd& w, CRect& r) {
        w.GetWindowRect(&r);
        ::MapWindowPoints(nullptr, frame.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    };
    inFrame(top, t);
    inFrame(bottom, b);
    inFrame(view, v);
    // With a height of zero the layout checks below would prove little.
    ASSERT_GT(top.FixedHeight(), 0);
    EXPECT_EQ(t, CRect(0, 0, client.right, top.FixedHeight()));
    EXPECT_EQ(b, CRect(0, client.bottom - bottom.FixedHeight(), client.right, client.bottom));
    EXPECT_EQ(v, CRect(0, t.bottom, client.right, b.top));  // the view takes what is left

    // The bar's button reports to the frame; idle time sets the buttons' states.
    const HWND play = ::GetDlgItem(top.m_hWnd, IDC_BAR_PLAY);
    top.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BAR_PLAY, BN_CLICKED), reinterpret_cast<LPARAM>(play));
    EXPECT_EQ(g_barLog, std::vector<std::string>{"play"});
    // The TRUE asks for buttons without a handler to be disabled, which is what greys Stop in the
    // bottom bar.
    frame.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE);
    char text[16] = {};
    ::GetWindowText(play, text, sizeof text);
    EXPECT_STREQ(text, "Pause");
    EXPECT_TRUE(::IsWindowEnabled(play));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(bottom.m_hWnd, IDC_BAR_STOP)));  // nobody handles Stop
    CWnd::DeleteTempMap();
}
