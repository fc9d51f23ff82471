// The main screen's window layouts in the running program: the start-up
// reads the layouts shipped beside the program and makes the layout manager,
// whose first switch makes the preview window docked at its place in the
// main window. Without a readable layout of the editing screen (no layout
// folder, a damaged file) the log and the standard error say so, and the
// program starts with the preview window standing by itself.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame/current_project.h"
#include "app/frame/main_frame_access.h"
#include "app/preview/display_arrangements.h"
#include "app/preview/ui/graphics_window.h"
#include "app/preview/ui/output_arrangement_dialog.h"
#include "app_preview_ui_resource_ids.h"
#include "gui/widgets/object_dialog/tests/modal_script.h"
#include "app/program_start_steps.h"
#include "app/tests/running_program.h"
#include "app/shell/wem4_app.h"
#include "engine/audio/play/play_unit.h"
#include "layout/layout_services.h"
#include "layout/layouts/layout.h"
#include "layout/manager/layout_manager.h"
#include "platform/afx/app.h"
#include "platform/afx/mdi.h"
#include "platform/audio/pcm_sink.h"
#include "platform/base/clock.h"
#include "platform/ui/input_state.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window.h"

namespace main_screen_layout_test {

namespace fs = std::filesystem;
using layout::CLayoutWndManager;

constexpr const char* kNoLayoutLine = "no window layout of the editing screen could be read";

class MainScreenLayout : public app_test::RunningProgram {
protected:
    void SetUp() override {
        ClearInstalledLayouts();
        data_ = std::string(std::getenv("XDG_CONFIG_HOME")) + "/../mainscreendata" + std::to_string(getpid());
        fs::remove_all(data_);
    }
    void TearDown() override {
        RunningProgram::TearDown();
        std::error_code ec;
        fs::remove_all(data_, ec);
    }
    // The presets an earlier start installed in the shared content folder.
    static void ClearInstalledLayouts() {
        const char* data = std::getenv("XDG_DATA_HOME");
        if (data != nullptr) fs::remove_all(fs::path(data) / "Tovek" / "vidcraft" / "Default" / "layout");
    }
    void Start(const std::string& dataFolder) {
        StartProgram("mainscreenlayout", dataFolder);
        PumpQueue();
    }
    // The program's exit, ready for another start.
    void Stop() {
        StopPlaybackNow(0);
        app_->ExitInstance();
        app_.reset();
        steps_.reset();
        err_.str("");
        ClearInstalledLayouts();
        fs::remove_all(data_);
    }
    // The shipped data with its preset layout folder replaced: every entry
    // linked, the "Default" folder rebuilt of links but for its "layout"
    // folder, which holds `layouts` (none: no layout folder at all).
    std::string DataWithLayouts(const std::vector<std::pair<std::string, std::string>>& layouts, bool folder) {
        const fs::path shipped = VIDCRAFT_SHIPPED_DATA_FOLDER;
        const fs::path data = data_;
        fs::create_directories(data / "Default");
        for (const auto& e : fs::directory_iterator(shipped))
            if (e.path().filename() != "Default") fs::create_directory_symlink(e.path(), data / e.path().filename());
        for (const auto& e : fs::directory_iterator(shipped / "Default"))
            if (e.path().filename() != "layout") fs::create_symlink(e.path(), data / "Default" / e.path().filename());
        if (folder) fs::create_directories(data / "Default" / "layout");
        for (const auto& [name, text] : layouts) std::ofstream(data / "Default" / "layout" / name) << text;
        return data.string();
    }
    static RECT ScreenRect(HWND window) {
        RECT r{};
        ::GetWindowRect(window, &r);
        return r;
    }
    static RECT ClientOnScreen(HWND window) {
        RECT r{};
        ::GetClientRect(window, &r);
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        ::ClientToScreen(window, &corners[0]);
        ::ClientToScreen(window, &corners[1]);
        return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    static RECT Overlap(const RECT& a, const RECT& b) {
        return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom)};
    }
    static bool Inside(const RECT& inner, const RECT& outer) {
        return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
               inner.bottom <= outer.bottom;
    }

    std::string data_;
};

TEST_F(MainScreenLayout, TheShippedLayoutDocksThePreviewWindowAtItsPlaceInTheMainWindow) {
    Start(VIDCRAFT_SHIPPED_DATA_FOLDER);
    auto* manager = dynamic_cast<CLayoutWndManager*>(layout::GetLayoutManager());
    ASSERT_NE(manager, nullptr) << err_.str();
    layout::CLayout* current = manager->GetCurrentLayout();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetNumber(), layout::LAYOUT_NUM_EDIT);
    // The first start's basic settings apply the default output
    // arrangement's preset, the editing screen as it ships.
    EXPECT_EQ(fs::path(current->GetPath()).filename(), "_default.pmly");
    EXPECT_NE(current->GetVisibleWindows() & layout::LAYOUT_WINDOW_VISIBLE_VIDEO, 0u);

    // The main frame and the preview window made by the manager are its windows.
    CWnd* frame = GetMainFrameWindow();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(manager->FindRegisteredWindow(layout::LAYOUT_WINDOW_VISIBLE_MAINFRAME)->GetLayoutHwnd(), frame->m_hWnd);
    CGraphics* preview = FindGraphicsWindow(kGraphicsRoleMain);
    ASSERT_NE(preview, nullptr);
    layout::CLayoutWnd* video = manager->FindRegisteredWindow(layout::LAYOUT_WINDOW_VISIBLE_VIDEO);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->GetLayoutHwnd(), preview->m_hWnd);
    EXPECT_EQ(GetMainGraphicsWindow(), preview->m_hWnd);

    // Docked: a shown child of the main window, inside its client area at
    // the layout's rectangle (240 x 200, 16 pixels in from the right, 120
    // below the top of the main window).
    EXPECT_TRUE(::IsWindowVisible(preview->m_hWnd));
    EXPECT_NE(::GetWindowLongPtr(preview->m_hWnd, GWL_STYLE) & WS_CHILD, 0);
    EXPECT_EQ(::GetParent(preview->m_hWnd), frame->m_hWnd);
    const RECT main = ScreenRect(frame->m_hWnd);
    const RECT at = ScreenRect(preview->m_hWnd);
    EXPECT_TRUE(Inside(at, ClientOnScreen(frame->m_hWnd)));
    RECT want{};
    ASSERT_TRUE(current->GetWindowPosition(layout::LAYOUT_WINDOW_VISIBLE_VIDEO, &want, 0));
    EXPECT_EQ(at.left, want.left);
    EXPECT_EQ(at.top, want.top);
    EXPECT_EQ(at.right, want.right);
    EXPECT_EQ(at.bottom, want.bottom);
    EXPECT_EQ(at.right, main.right - 16);
    EXPECT_EQ(at.top, main.top + 120);
    EXPECT_EQ(at.right - at.left, 240);
    EXPECT_EQ(at.bottom - at.top, 200);

    // The main window moved: the docked preview moves with it.
    ::MoveWindow(frame->m_hWnd, main.left + 30, main.top + 10, main.right - main.left, main.bottom - main.top, TRUE);
    const RECT moved = ScreenRect(preview->m_hWnd);
    EXPECT_EQ(moved.left, at.left + 30);
    EXPECT_EQ(moved.top, at.top + 10);
}

// The project windows' area (the MDI client) takes what the tool bars and
// the docked preview leave: beside the preview, never under it, again after
// the main window is resized, and the whole width once the preview hides.
TEST_F(MainScreenLayout, TheProjectWindowsTakeTheAreaBesideTheDockedPreviewAndFollowAResize) {
    Start(VIDCRAFT_SHIPPED_DATA_FOLDER);
    auto* frame = dynamic_cast<CMDIFrameWnd*>(GetMainFrameWindow());
    ASSERT_NE(frame, nullptr);
    CGraphics* preview = FindGraphicsWindow(kGraphicsRoleMain);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(::IsWindowVisible(preview->m_hWnd));
    const HWND client = frame->m_hWndMDIClient;
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const RECT area = ScreenRect(client);
        const RECT docked = ScreenRect(preview->m_hWnd);
        const RECT inner = ClientOnScreen(frame->m_hWnd);
        EXPECT_EQ(area.right, docked.left) << "the client stops where the preview starts";
        EXPECT_EQ(area.left, inner.left);
        EXPECT_LT(area.top, docked.top);
        EXPECT_GT(area.bottom, docked.bottom);
        EXPECT_EQ(docked.right, ScreenRect(frame->m_hWnd).right - 16) << "the preview keeps its place";
        // A maximised project window fills the client and no more.
        CWnd* child = frame->MDIGetActive();
        ASSERT_NE(child, nullptr);
        EXPECT_LE(ScreenRect(child->m_hWnd).right, docked.left) << "the project window lies beside the preview";
        ::SendMessage(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
        const RECT covered = Overlap(area, ScreenRect(child->m_hWnd));
        EXPECT_EQ(covered.right - covered.left, area.right - area.left);
        const RECT under = Overlap(covered, docked);
        EXPECT_TRUE(under.right <= under.left || under.bottom <= under.top) << "nothing of it lies under the preview";
        ::SendMessage(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child->m_hWnd), 0);
    };
    check("after the start");

    const RECT main = ScreenRect(frame->m_hWnd);
    ::MoveWindow(frame->m_hWnd, main.left, main.top, main.right - main.left + 200, main.bottom - main.top + 100, TRUE);
    PumpQueue();
    check("wider and taller");
    ::MoveWindow(frame->m_hWnd, main.left, main.top, main.right - main.left - 40, main.bottom - main.top, TRUE);
    PumpQueue();
    check("narrower");

    // Hidden, the preview leaves the whole width; shown, it takes its part again.
    ::ShowWindow(preview->m_hWnd, SW_HIDE);
    EXPECT_EQ(ScreenRect(client).right, ClientOnScreen(frame->m_hWnd).right);
    ::ShowWindow(preview->m_hWnd, SW_SHOWNA);
    check("shown again");
}

TEST_F(MainScreenLayout, WithoutAReadableLayoutTheProgramStartsWithThePreviewStandingByItself) {
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        bool folder;
        const char* line;  // what the log says
    } cases[] = {
        {"no layout folder", {}, false, kNoLayoutLine},
        {"an empty layout folder", {}, true, kNoLayoutLine},
        {"a file of an unknown layout number", {{"Editing.pmly", "[LAYOUT]\nnumber=LAYOUT_NUM_NONE\n"}}, true,
         kNoLayoutLine},
        // Read as a layout of the editing screen that shows no window.
        {"a file of bytes that are no layout", {{"Editing.pmly", std::string("\x00\xff[[=\n\x01", 7)}}, true,
         "the layout made no preview window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string data = DataWithLayouts(c.files, c.folder);
        Start(data);
        if (c.line == kNoLayoutLine) {
            EXPECT_EQ(layout::GetLayoutManager(), nullptr);
        }
        EXPECT_NE(err_.str().find(c.line), std::string::npos) << err_.str();
        // As without layouts: the preview window is made, owned by the main
        // window, and hidden until a movie plays.
        CGraphics* preview = FindGraphicsWindow(kGraphicsRoleMain);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(::GetWindowLongPtr(preview->m_hWnd, GWL_STYLE) & WS_CHILD, 0);
        EXPECT_FALSE(::IsWindowVisible(preview->m_hWnd));
        // The project windows keep the frame's whole client width.
        auto* mdi = dynamic_cast<CMDIFrameWnd*>(GetMainFrameWindow());
        ASSERT_NE(mdi, nullptr);
        EXPECT_EQ(ScreenRect(mdi->m_hWndMDIClient).right, ClientOnScreen(mdi->m_hWnd).right);
        // The files are left as they were.
        for (const auto& [name, text] : c.files) {
            std::ifstream in(fs::path(data) / "Default" / "layout" / name, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), text);
        }
        Stop();
    }
}

// "Output arrangement..." of the Window menu on two monitors: the
// second-monitor arrangement takes the docked preview out of the main window
// onto the second monitor; the default one docks it again at its place.
TEST_F(MainScreenLayout, TheOutputArrangementMovesThePreviewToTheSecondMonitorAndBack) {
    namespace ids = app_preview_ui_ids;
    constexpr int kWidth = 1280, kHeight = 1024;
    plat::ui::Monitor first, second;
    first.area = first.work = RECT{0, 0, kWidth, kHeight};
    first.primary = true;
    second.area = second.work = RECT{kWidth, 0, 2 * kWidth, kHeight};
    plat::ui::SetMonitors({first, second});
    Start(VIDCRAFT_SHIPPED_DATA_FOLDER);
    auto* manager = dynamic_cast<CLayoutWndManager*>(layout::GetLayoutManager());
    ASSERT_NE(manager, nullptr) << err_.str();
    EXPECT_EQ(manager->GetCurrentLayout()->GetOriginalPreset(), "_default");
    CWnd* frame = GetMainFrameWindow();
    ASSERT_NE(frame, nullptr);
    CGraphics* preview = FindGraphicsWindow(kGraphicsRoleMain);
    ASSERT_NE(preview, nullptr);
    const RECT docked = ScreenRect(preview->m_hWnd);
    const auto choose = [&](int radio) {
        static int chosen;
        chosen = radio;
        modal_script::Script script({[](HWND d) {
            modal_script::Click(d, chosen);
            modal_script::Press(d, IDOK);
        }});
        ::SendMessage(frame->m_hWnd, WM_COMMAND, MAKEWPARAM(kOutputArrangementCommand, 0), 0);
        PumpQueue();
    };

    choose(ids::IDC_ARRANGEMENT_VIDEO_ON_SECOND);
    EXPECT_EQ(RememberedDisplayArrangement(), 3);
    const RECT there = ScreenRect(preview->m_hWnd);
    EXPECT_TRUE(Inside(there, second.area)) << there.left << "," << there.top << "," << there.right << ","
                                            << there.bottom;
    EXPECT_GT(there.right - there.left, kWidth / 2);
    EXPECT_TRUE(::IsWindowVisible(preview->m_hWnd));

    choose(ids::IDC_ARRANGEMENT_DEFAULT);
    EXPECT_EQ(RememberedDisplayArrangement(), 0);
    const RECT back = ScreenRect(preview->m_hWnd);
    EXPECT_EQ(::GetParent(preview->m_hWnd), frame->m_hWnd);
    EXPECT_TRUE(Inside(back, ClientOnScreen(frame->m_hWnd)));
    EXPECT_EQ(back.right - back.left, docked.right - docked.left);
    EXPECT_EQ(back.right, ScreenRect(frame->m_hWnd).right - 16);
    plat::ui::SetMonitors({});
}

}  // namespace main_screen_layout_test
