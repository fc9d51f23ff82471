#pragma once
// The ground of the main window's tests: the main screen's skin as the
// generator writes it (with single files or keys left out) and the tool
// bars' layouts of the build beside it, the GUI library, recorded message
// boxes and the main frame's services, and a frame of the class under test
// made on the headless screen.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "app/frame/main_frame_services.h"
#include "app/skin/tests/main_screen_skin_fixture.h"
#include "core/messages/tests/message_box_test_support.h"
#include "gui/controls/gui_library_object.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "platform/ui/message_queue.h"

// Outside a namespace: the test paths the build gives are global names.
template <class Frame>
class MainFrameWindowFixture : public skin_test::MainScreenSkin {
protected:
    void SetUp() override {
        MainScreenSkin::SetUp();
        ASSERT_TRUE(InitGuiLibraryObject());
        SetMessageBoxUi(&boxes);
        InstallMainFrameServices();
    }
    void TearDown() override {
        frame.reset();
        // What the frame's end posted leaves with the test: a frame that was
        // the application's main window posts the loop's end, and a later
        // test's loop would otherwise end on it at once.
        MSG left;
        while (::PeekMessage(&left, nullptr, 0, 0, PM_REMOVE)) {
        }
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
        frame = std::make_unique<Frame>();
        return frame->LoadFrame() != FALSE;
    }
    // A frame of the class `Made` (derived from the one under test), made and
    // shown with its first messages run; null when it could not be made.
    template <class Made>
    Made* OpenShown() {
        auto made = std::make_unique<Made>();
        Made* shown = made.get();
        frame = std::move(made);
        if (!frame->LoadFrame()) return nullptr;
        frame->ShowWindow(SW_SHOW);
        Pump();
        return shown;
    }
    static void Pump() {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    }
    message_box_test::RecordingMessageBoxUi boxes;
    std::unique_ptr<Frame> frame;
};
