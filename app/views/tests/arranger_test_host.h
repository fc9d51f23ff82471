#pragma once
// What a draw-mode window needs of the program in these tests: a virtual
// screen of 1280 x 1024, the model's root on this thread, the GUI library
// with the program's skinned controls, recorded message boxes, and a main
// frame holding a project's view with the project "Holiday" shown in it.
// The skin is the one VIDCRAFT_DATA_DIR names, set by the test beforehand.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/frame/main_frame_access.h"
#include "core/memory/list_access.h"
#include "core/messages/message_box_ui.h"
#include "gui/controls/gui_library_object.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "platform/afx/mdi.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_tree.h"

namespace arranger_test {

class ArrangerHost {
public:
    // The screen, the root, the library with its controls and the message boxes.
    void OpenProgram(IMessageBoxUi* boxes) {
        screenWidth_ = ::GetSystemMetrics(SM_CXSCREEN);
        screenHeight_ = ::GetSystemMetrics(SM_CYSCREEN);
        plat::ui::SetVirtualScreen(1280, 1024);
        ASSERT_TRUE(CreateSampleBase());
        GetSampleBase()->sb_UiThreadId = plat::ui::CurrentThreadId();
        ASSERT_TRUE(InitGuiLibraryObject());
        InstallGuiControls();  // the skinned controls the layout names, as the program has them
        SetMessageBoxUi(boxes);
    }
    // The frame as the main frame, the view in it, the project shown by the view.
    void ShowView(CMDIFrameWnd& frame, CView& view, ProjektInfo*& project) {
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 600, nullptr,
                                   nullptr));
        ASSERT_TRUE(SetMainFrame(MainFrameParts{nullptr, &frame, nullptr, nullptr}));
        ASSERT_TRUE(view.Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 700, 300), &frame, 100));
        project = CreateProjektLike("Holiday", nullptr);
        ASSERT_NE(project, nullptr);
        project->pi_View = &view;
    }
    // The windows, every project, the root and the message boxes.
    void CloseView(CMDIFrameWnd& frame, CView& view) {
        view.DestroyWindow();
        ClearMainFrame();
        frame.DestroyWindow();
        while (ProjektInfo* pi = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_PLProjektList)) {
            pi->pi_View = nullptr;
            DeleteProjekt(pi);
        }
        ReleaseSampleBase();
        SetMessageBoxUi(nullptr);
    }
    // The library, the screen and the skin's folder as they were.
    void CloseProgram() {
        ReleaseAllControlTemplateFiles();
        UninstallGuiControls();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        plat::ui::SetVirtualScreen(screenWidth_, screenHeight_);
        ::unsetenv("VIDCRAFT_DATA_DIR");
        CWnd::DeleteTempMap();
    }

private:
    int screenWidth_ = 0, screenHeight_ = 0;
};

}  // namespace arranger_test
