#pragma once
// Shared by the storyboard window's tests: a real movie (the command
// families' fixture, draw mode 1 a storyboard shown by the storyboard's
// window), the GUI library with the program's skinned controls, a main
// frame with the movie's view, and both draw-mode windows made for the view
// through the program's factory and map, as a view makes them. The skin is
// the one the build leaves beside the program.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/arranger/draw_mode_table.h"
#include "app/arranger/editing/tests/editing_test_support.h"
#include "app/arranger/storyboard/storyboard_clipboard.h"
#include "app/arranger/storyboard/ui/storyboard_draw_mode_window.h"
#include "app/arranger/storyboard/ui/storyboard_windows_install.h"
#include "app/frame/main_frame_access.h"
#include "app/views/draw_mode_window_map.h"
#include "app/views/project_view.h"
#include "gui/controls/gui_library_object.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "model/arrangement/sample_base.h"
#include "platform/afx/mdi.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_tree.h"

namespace storyboard_window_support {

// Draw mode 1: slots, shown by the storyboard's window.
inline constexpr int32_t kSlotsMode = 1;
inline constexpr int32_t kSlot = 1000;
// Where the window stands in the view, and its size as the layout gives it.
inline constexpr RECT kWindowRect{0, 0, 640, 296};

class StoryboardWindowFixture : public editing_test::EditingFixture {
protected:
    void SetUp() override {
        EditingFixture::SetUp();
        std::string data = VIDCRAFT_SHIPPED_SKIN_FOLDER;
        data.resize(data.size() - std::string("/Bitmaps/qzgui.4.0").size());
        ::setenv("VIDCRAFT_DATA_DIR", data.c_str(), 1);
        tableBefore_ = GetDrawModeTable();
        DrawModeTableWords table = tableBefore_;
        table[0] = {0x4, 0};
        table[kSlotsMode] = {kDrawModeStoryboard, kDrawModeStoryboardWindow};
        SetDrawModeTable(table);
        screenWidth_ = ::GetSystemMetrics(SM_CXSCREEN);
        screenHeight_ = ::GetSystemMetrics(SM_CYSCREEN);
        plat::ui::SetVirtualScreen(1280, 1024);
        GetSampleBase()->sb_UiThreadId = plat::ui::CurrentThreadId();
        ASSERT_TRUE(InitGuiLibraryObject());
        InstallGuiControls();
        ASSERT_TRUE(frame_.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900,
                                    600, nullptr, nullptr));
        ASSERT_TRUE(SetMainFrame(MainFrameParts{nullptr, &frame_, nullptr, nullptr}));
        ASSERT_TRUE(view_.Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 700, 320),
                                 &frame_, 100));
        movie_->pi_View = &view_;
        movie_->pi_DrawMode = kSlotsMode;
        movie_->pi_ViewCount = 1;
        movie_->pi_CurrentView = 0;
        movie_->pi_ViewFirstTrack[0] = 0;
        movie_->pi_ViewEndTrack[0] = 2;
        InstallStoryboardWindows();
    }
    void TearDown() override {
        if (window_ != nullptr) ReleaseDrawModeWindows(&view_);
        window_ = nullptr;
        Pump();
        UninstallStoryboardWindows();
        ClearStoryboardClipboard();
        movie_->pi_View = nullptr;
        view_.DestroyWindow();
        ClearMainFrame();
        frame_.DestroyWindow();
        SetDrawModeTable(tableBefore_);
        EditingFixture::TearDown();
        ReleaseAllControlTemplateFiles();
        UninstallGuiControls();
        ShutdownGuiLibraryObject();
        ResetGuiLibrarySettings();
        plat::ui::SetVirtualScreen(screenWidth_, screenHeight_);
        ::unsetenv("VIDCRAFT_DATA_DIR");
        CWnd::DeleteTempMap();
    }

    // Both windows made for the view as the view makes them; the
    // storyboard's placed over the view's top left corner and shown.
    CMultiLineSBDrawModeWindow& Storyboard() {
        CreateDrawModeWindows(&view_);
        window_ = dynamic_cast<CMultiLineSBDrawModeWindow*>(PeekDrawModeWindow(kSlotsMode));
        EXPECT_NE(window_, nullptr);
        window_->Move(kWindowRect);
        window_->Show(SW_SHOW);
        Pump();
        return *window_;
    }
    // n video slots of kSlot each, named "V0".., each with its audio partner "A0".. below.
    void MakeRow(int n) {
        for (int i = 0; i < n; ++i) {
            Name(Add(0, i * kSlot, (i + 1) * kSlot, SI_FLAG_VIDEO), "V" + std::to_string(i));
            Name(Add(1, i * kSlot, (i + 1) * kSlot, SI_FLAG_RAM), "A" + std::to_string(i));
        }
    }
    static PlayListEntry* Name(PlayListEntry* ple, const std::string& name) {
        snprintf(ple->ple_Name, sizeof ple->ple_Name, "%s", name.c_str());
        return ple;
    }
    // "name@start" of each object of the track, in list order.
    std::string Row(int32_t track) {
        std::string out;
        for (PlayListEntry* o : On(track))
            out += (out.empty() ? "" : " ") + std::string(o->ple_Name) + "@" +
                   std::to_string(o->ple_StartZeit);
        return out;
    }
    // The centre of slot i in the window's client coordinates.
    POINT SlotCentre(int i) {
        const RECT r = window_->SlotRect(i);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    POINT ToScreen(POINT p) {
        ::ClientToScreen(window_->m_hWnd, &p);
        return p;
    }
    static void Pump() {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    }

    CMDIFrameWnd frame_;
    CWem4View view_;
    CMultiLineSBDrawModeWindow* window_ = nullptr;

private:
    DrawModeTableWords tableBefore_{};
    int screenWidth_ = 0, screenHeight_ = 0;
};

}  // namespace storyboard_window_support
