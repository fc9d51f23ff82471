// The main window's online rows and messages reach the online route; without
// a route the rows are greyed.

#include <gtest/gtest.h>

#include <vector>

#include "app/frame/main_frame.h"
#include "app/frame/main_frame_messages.h"
#include "app/frame/main_frame_online_route.h"
#include "app/frame/tests/main_frame_window_fixture.h"
#include "app/frame/tests/recording_cmd_ui.h"
#include "platform/afx/cmd_target.h"

namespace {

using MainFrameOnlineRoutes = MainFrameWindowFixture<CMainFrame>;

// Checks that the main frame passes its online commands, update requests and two messages of its
// own to a replaceable route object. This fake notes the id, kind or event it is given and returns
// true, meaning handled. The test first asks for an update with no route set, then installs the
// fake, sends messages to the frame's window and compares the lists.
class RecordingOnlineRoute : public IMainFrameOnlineRoute {
public:
    std::vector<UINT> commands;
    std::vector<UINT> updates;
    std::vector<WPARAM> links;
    std::vector<WPARAM> news;
    bool OnCommand(UINT id) override {
        commands.push_back(id);
        return true;
    }
    bool OnUpdate(CCmdUI* ui) override {
        updates.push_back(ui->m_nID);
        ui->Enable(TRUE);
        return true;
    }
    bool RunLinkAction(WPARAM kind, LPARAM) override {
        links.push_back(kind);
        return true;
    }
    bool OnNewsFeedEvent(WPARAM event, LPARAM, LRESULT*) override {
        news.push_back(event);
        return true;
    }
};

}  // namespace

TEST_F(MainFrameOnlineRoutes, OnlineCommandsAndMessagesGoThroughTheOnlineRoute) {
    GenerateSkin();
    ASSERT_TRUE(Open());
    RecordingCmdUi without(52008);
    EXPECT_TRUE(without.DoUpdate(frame.get(), false));
    EXPECT_EQ(without.enabled, 0);

    RecordingOnlineRoute route;
    SetMainFrameOnlineRoute(&route);
    // SendMessage returns after the frame has handled the command, so the ids are recorded in this
    // order without pumping a queue.
    for (const UINT id : {52000u, 52039u, 52340u, 52369u, 52570u, 52589u, 33409u, 33411u, 33589u, 34502u, 34181u})
        ::SendMessage(frame->m_hWnd, WM_COMMAND, id, 0);
    EXPECT_EQ(route.commands, (std::vector<UINT>{52000, 52039, 52340, 52369, 52570, 52589, 33409, 33411, 33589, 34502,
                                                 34181}));
    RecordingCmdUi workshop(52575);
    EXPECT_TRUE(workshop.DoUpdate(frame.get(), false));
    EXPECT_EQ(workshop.enabled, 1);
    // One past 52039, which the route took above; it stays unhandled even though the fake would
    // have answered true.
    EXPECT_FALSE(frame->OnCmdMsg(52040, CN_COMMAND, nullptr, nullptr));

    ::SendMessage(frame->m_hWnd, kFrameMsgLinkAction, 4, 1234);
    ::SendMessage(frame->m_hWnd, kFrameMsgNewsFeedEvent, 3, 1);
    EXPECT_EQ(route.links, std::vector<WPARAM>{4});
    EXPECT_EQ(route.news, std::vector<WPARAM>{3});
    // The route is a local object, so the frame must be made to forget it before it goes out of
    // scope.
    SetMainFrameOnlineRoute(nullptr);
}
