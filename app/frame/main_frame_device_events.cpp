/*
 * Answers the questions the device-event logic asks about the running program, using the
 * registered main frame and the current screen mode. The frame's window procedure passes device
 * broadcasts to OnMainFrameDeviceMessage, which hands them to the single DeviceEvents object; that
 * object is built over the services here. With no main frame registered, the window questions
 * answer false and nothing is posted.
 */
#include "app/frame/main_frame_device_events.h"

#include "app/frame/main_frame.h"
#include "app/frame/main_frame_access.h"
#include "app/frame/screen_modes.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_tree.h"

namespace {

// What the frame knows; the media explorer, the disc maker and the capture
// are not in this build, so their questions keep the defaults ("not there").
class FrameDeviceServices : public IDeviceEventServices {
public:
    // Stricter than ActiveApplication: the frame itself must be the active window, so while a
    // dialog is active this is false and ActiveApplication still holds.
    bool ProgramInFront() override {
        const HWND frame = FrameWindow();
        const HWND active = GetActiveWindow();
        return frame != nullptr && active == frame;
    }
    bool ActiveApplication() override { return FrameWindow() != nullptr && GetActiveWindow() != nullptr; }
    void PostBlankDiscAction(int state, const std::string&) override {
        if (const HWND frame = FrameWindow()) PostMessage(frame, kBlankDiscMessage, static_cast<WPARAM>(state), 0);
    }
    bool OnBurningScreen() override { return GetMainScreenMode() == kMainScreenBurn; }
    void SwitchToBurningScreen() override { SetMainScreenModeGlobal(kMainScreenBurn, kSwitchScreen); }
    void SwitchToEditingScreen() override { SetMainScreenModeGlobal(kMainScreenEdit, kSwitchScreen); }

private:
    static HWND FrameWindow() {
        CMainFrame* frame = GetMainFrame();
        return frame != nullptr ? frame->m_hWnd : nullptr;
    }
};

}  // namespace

DeviceEvents& MainFrameDeviceEvents() {
    // The services are constructed before the events object and therefore destroyed after it, so
    // the events never outlive what they were given.
    static FrameDeviceServices services;
    static DeviceEvents events(services);
    return events;
}

bool OnMainFrameDeviceMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == kWmDeviceChange) {
        // A null lParam becomes an empty mount point. For any other message *result stays
        // untouched, and false lets the caller go on handling it.
        const char* mountPoint = reinterpret_cast<const char*>(lParam);
        MainFrameDeviceEvents().OnDeviceChange(static_cast<unsigned>(wParam), mountPoint ? mountPoint : "");
        *result = 1;
        return true;
    }
    return false;
}
