// The preview's refresh requests reach the main frame through the window
// queue and a burst of them runs one idle pass.
#include "app/frame/preview_host.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/frame/main_frame.h"
#include "app/frame/tests/main_frame_window_fixture.h"
#include "app/preview/preview_state.h"
#include "platform/afx/app.h"

namespace preview_host_test {

// Returning FALSE asks for no further pass, so each idle run leaves one entry in the list, and a
// second run would show as a second entry.
class IdlePassCounter : public CWinApp {
public:
    BOOL OnIdle(LONG count) override {
        passes.push_back(count);
        return FALSE;
    }
    std::vector<LONG> passes;
};

using PreviewHostFrame = MainFrameWindowFixture<CMainFrame>;

TEST_F(PreviewHostFrame, TenStateRequestsRunOneIdlePass) {
    GenerateSkin();
    IdlePassCounter app;
    ASSERT_TRUE(Open());
    ASSERT_TRUE(frame->BecomeMainFrame());
    InstallPreviewHost();
    ResetPreviewFileModel();
    SetCurrentPreviewFile("/media/clip.mov", true);
    // The two requests alternate, five of each, so no call merely repeats the one before it.
    for (int i = 0; i < 10; ++i) {
        if (i % 2 == 0)
            RequestPreviewStateChange(PREVIEW_STATE_NONE, PREVIEW_STATECLASS_PENDING, false);
        else
            RequestPreviewStateChange(PREVIEW_STATE_PREVIEW_PENDING, PREVIEW_STATECLASS_NONE, false);
    }
    // PM_NOREMOVE leaves the message queued: taken out here, it would never reach the frame
    // through Pump and no pass would run.
    MSG waiting;
    EXPECT_TRUE(::PeekMessage(&waiting, frame->m_hWnd, CMainFrame::kIdleOnceMessage, CMainFrame::kIdleOnceMessage,
                              PM_NOREMOVE));
    Pump();
    EXPECT_EQ(app.passes, std::vector<LONG>{0});
    UninstallPreviewHost();
    ResetPreviewFileModel();
    // The frame goes before the body ends, because the local app is destroyed there, ahead of
    // TearDown.
    frame.reset();
}

TEST_F(PreviewHostFrame, WithoutAMainFrameTheRefreshIsDropped) {
    InstallPreviewHost();
    RequestPreviewStateChange(PREVIEW_STATE_NONE, PREVIEW_STATECLASS_PENDING, false);
    RequestPreviewStateChange(PREVIEW_STATE_PREVIEW_PENDING, PREVIEW_STATECLASS_NONE, false);
    MSG waiting;
    // A null window matches messages for any window of this thread, so a request posted elsewhere
    // would be found too.
    EXPECT_FALSE(::PeekMessage(&waiting, nullptr, CMainFrame::kIdleOnceMessage, CMainFrame::kIdleOnceMessage, PM_NOREMOVE));
    UninstallPreviewHost();
    ResetPreviewFileModel();
}

}  // namespace preview_host_test
