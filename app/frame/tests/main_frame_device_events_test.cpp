/*
 * Sends device-change messages to a real main frame window and checks what the shared device
 * events object then holds. One test walks through an arrival, a removal and a device-node change,
 * then blocks the object and sends one more arrival. The order matters, because each check builds
 * on the state left by the message before it.
 */
#include "app/frame/main_frame_device_events.h"

#include <gtest/gtest.h>

#include "app/frame/main_frame.h"
#include "app/frame/tests/main_frame_window_fixture.h"
#include "platform/ui/window.h"

namespace {

// Device broadcasts sent to the real frame on the headless screen.
class MainFrameDeviceMessages : public MainFrameWindowFixture<CMainFrame> {
protected:
    void TearDown() override {
        // The test ends with the shared object blocked, and a block left on would carry over to
        // whatever uses the object next.
        MainFrameDeviceEvents().Unblock();
        MainFrameWindowFixture::TearDown();
    }
};

TEST_F(MainFrameDeviceMessages, TheFramesBroadcastsKeepTheStateAndTheVolumesMountPoint) {
    GenerateSkin();
    ASSERT_TRUE(Open());
    DeviceEvents& events = MainFrameDeviceEvents();
    ::SendMessage(frame->m_hWnd, kWmDeviceChange, kDbtDeviceArrival, reinterpret_cast<LPARAM>("/media/stick"));
    EXPECT_EQ(events.State(), kDeviceArrived);
    // The broadcast named "/media/stick" without a final slash; the stored mount point has one
    // added.
    EXPECT_EQ(events.ArrivalMountPoint(), "/media/stick/");
    ::SendMessage(frame->m_hWnd, kWmDeviceChange, kDbtDeviceRemoveComplete, 0);
    EXPECT_EQ(events.State(), kDeviceIdle);
    ::SendMessage(frame->m_hWnd, kWmDeviceChange, kDbtDevNodesChanged, 0);
    EXPECT_EQ(events.State(), kDeviceNodesChanged);

    // While the disc module works on a drive, broadcasts change nothing.
    events.Block();
    ::SendMessage(frame->m_hWnd, kWmDeviceChange, kDbtDeviceArrival, reinterpret_cast<LPARAM>("/media/dvd"));
    EXPECT_EQ(events.State(), kDeviceEventsBlocked);
    EXPECT_EQ(events.ArrivalMountPoint(), "/media/stick/");
}

}  // namespace
