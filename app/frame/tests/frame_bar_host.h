#pragma once
// The menu bar's host in the frame's tests: the frame's window, and menu
// buttons that open nothing of their own.

#include "gui/Spindo/main_menu_bar.h"
#include "platform/afx/wnd.h"

namespace frame_test {

class FrameBarHost final : public IMainMenuBarHost {
public:
    explicit FrameBarHost(CWnd& frame) : frame_(frame) {}
    HWND MainFrameWindow() override { return frame_.m_hWnd; }
    void OpenMenuOfButton(uint32_t) override {}

private:
    CWnd& frame_;
};

}  // namespace frame_test
