#pragma once
// The fixture of the tests that make the real main frame on the headless
// screen from the main screen's skin as the generator writes it (with single
// files or keys left out), the tool bars' layouts of the build beside it.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/frame/main_frame.h"
#include "app/frame/main_frame_services.h"
#include "app/skin/tests/main_screen_skin_fixture.h"
#include "core/messages/tests/message_box_test_support.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "platform/ui/message_queue.h"

namespace main_frame_test {

// The frame the program makes records the commands that reach its map (all
// but the menu buttons', which open their menus).
class MenuFrame : public CMainFrame {
    DECLARE_MESSAGE_MAP()
public:
    std::vector<UINT> commands;
    void OnChosen(UINT id) { commands.push_back(id); }
};

class MainFrameFixture : public skin_test::MainScreenSkin {
protected:
    void SetUp() override {
        MainScreenSkin::SetUp();
        ASSERT_TRUE(InitGuiLibraryObject());
        SetMessageBoxUi(&boxes);
        InstallMainFrameServices();
    }
    void TearDown() override {
        frame.reset();
        UninstallMainFrameServices();
        SetMessageBoxUi(nullptr);
        ReleaseAllControlTemplateFiles();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        CWnd::DeleteTempMap();
        MainScreenSkin::TearDown();
    }
    // The generated skin with the tool bars' layouts of the build beside it.
    void GenerateSkin(std::set<std::string> files = {}, std::set<std::string> keys = {}) {
        GenerateWithout(std::move(files), std::move(keys));
        std::filesystem::create_symlink(VIDCRAFT_SHIPPED_SKIN_FOLDER, root_ + "/Bitmaps/qzgui.4.0");
    }
    bool Open() {
        frame = std::make_unique<CMainFrame>();
        return frame->LoadFrame() != FALSE;
    }
    static void Pump() {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    }
    message_box_test::RecordingMessageBoxUi boxes;
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace main_frame_test
