// The tool and monitor commands reach the main window's rows: a mode chosen
// through the window, an update asked of it, a command next to them left to
// the rest of the road.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/dialogs/shortcuts/shortcut_activation.h"
#include "app/dialogs/shortcuts/shortcut_names.h"
#include "app/frame/main_frame.h"
#include "app/frame/main_frame_menus.h"
#include "app/frame/main_frame_services.h"
#include "app/frame/tests/frame_bar_host.h"
#include "app/frame/tests/main_frame_window_fixture.h"
#include "app/frame/tests/recording_cmd_ui.h"
#include "gui/Spindo/main_menu_bar.h"
#include "layout/layout_services.h"
#include "layout/manager/layout_manager.h"
#include "layout/records/layout_files.h"
#include "layout/workspaces/workspace_commands.h"
#include "model/records/program_settings.h"
#include "model/views/mouse_mode.h"
#include "platform/afx/cmd_target.h"
#include "platform/desktop/input.h"
#include "platform/ui/window.h"

namespace {

using MainFrameToolRoutes = MainFrameWindowFixture<CMainFrame>;

class RecordingMonitorSize : public IMainFrameMonitorServices {
public:
    int width = 0, height = 0;
    bool SetMonitorSize(int w, int h) override {
        width = w, height = h;
        return true;
    }
    bool MonitorVideoSize(int* w, int* h) override {
        *w = width, *h = height;
        return true;
    }
};

class WorkspaceLayoutServices : public MainFrameLayoutServices {
public:
    layout::ILayoutWndManager* GetLayoutManager() override { return manager; }
    layout::ILayoutWndManager* manager = nullptr;
};

// A layout file of the edit screen in the preset or the user folder.
void WriteLayoutFile(uint32_t location, const char* file, const std::string& text) {
    const std::string path = layout::GetLayoutFilePath(location, file);
    ASSERT_FALSE(path.empty());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}
// Removes, when it goes, the user's layout files a test leaves: the
// workspace it wrote and the working copy of the edit screen that its
// manager saves at its end once a workspace was chosen. The user folder is
// the process's, so a later manager would take that copy as its own layout.
class UserLayoutFilesRemoved {
public:
    explicit UserLayoutFilesRemoved(std::vector<std::string> names) : names_(std::move(names)) {}
    ~UserLayoutFilesRemoved() {
        for (const std::string& name : names_) {
            std::error_code ignored;
            std::filesystem::remove(layout::GetLayoutFilePath(layout::LayoutLocationUser, name.c_str()), ignored);
        }
    }

private:
    std::vector<std::string> names_;
};

std::string EditLayoutText(const char* visible) {
    return std::string("[LAYOUT]\nnumber=LAYOUT_NUM_EDIT\nflags=") + visible +
           "\noptions=LAYOUT_OPT_EMBEDDED\nallowedWindows=0xFFFF\n";
}

constexpr UINT kKeyF11 = 0x7A;  // the virtual-key code after F10

// A key pressed and released, its messages run as the program's loop runs
// them: the frame's accelerators first.
void PressThroughTheFrame(UINT key, CWnd& frame) {
    plat::desktop::Key(key, true);
    plat::desktop::Key(key, false);
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (frame.PreTranslateMessage(&msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

}  // namespace

TEST_F(MainFrameToolRoutes, TheWindowMenuListsTheWorkspacesAndItsItemsChooseThem) {
    using namespace layout;
    GenerateSkin();
    constexpr layout::_tLayoutWndID kPlain = LAYOUT_WINDOW_VISIBLE_MAINFRAME | LAYOUT_WINDOW_VISIBLE_MDICLIENT;
    constexpr layout::_tLayoutWndID kCompact = LAYOUT_WINDOW_VISIBLE_MAINFRAME;
    constexpr layout::_tLayoutWndID kMine = LAYOUT_WINDOW_VISIBLE_MAINFRAME | LAYOUT_WINDOW_VISIBLE_VIDEO;
    // Declared before the manager: its files go after the manager has saved.
    const UserLayoutFilesRemoved removed({"Cutting desk.pmly", "0_0.umly"});
    // A shipped preset and a workspace the user saved.
    WriteLayoutFile(LayoutLocationPreset, "compact.pmly", EditLayoutText("LAYOUT_WINDOW_VISIBLE_MAINFRAME"));
    WriteLayoutFile(LayoutLocationPreset, "translation.ini", "[compact]\nname=Compact view\n");
    WriteLayoutFile(LayoutLocationUser, "Cutting desk.pmly",
                    EditLayoutText("LAYOUT_WINDOW_VISIBLE_MAINFRAME|LAYOUT_WINDOW_VISIBLE_VIDEO"));
    _tLayoutDescription edit;
    edit.name = "edit";
    edit.number = LAYOUT_NUM_EDIT;
    edit.options = LAYOUT_OPT_EMBEDDED;
    edit.visibleWindows = kPlain;
    edit.allowedWindows = 0xFFFF;
    CLayoutWndManager manager;
    manager.Init({edit}, LAYOUT_NUM_EDIT);
    ASSERT_NE(manager.GetCurrentLayout(), nullptr);
    WorkspaceLayoutServices services;
    services.manager = &manager;
    layout::InstallLayoutServices(&services);
    ASSERT_NE(OpenShown<CMainFrame>(), nullptr);
    // The program's frame: its shortcuts work through it, gated by the
    // edit screen's menus as at start-up.
    ASSERT_TRUE(frame->BecomeMainFrame());
    ShortcutTable& table = ShortcutMainFrame()->GetShortcutTable();
    RebuildShortcutLookup(table.size(), table.data());

    // The placeholder gives way to the workspace, a separator and the preset.
    frame_test::FrameBarHost host(*frame);
    CMainMenuBar bar(&host);
    plat::desktop::Key(VK_ESCAPE, true);
    plat::desktop::Key(VK_ESCAPE, false);
    ASSERT_TRUE(ShowMainFramePopupMenu(bar, frame.get(), kWindowMenu, RECT{10, 10, 60, 30}, false));
    const MainFramePopupRecord& shown = LastMainFramePopup();
    EXPECT_EQ(shown.ids, (std::vector<uint32_t>{57650, 57651, 0, 36841, 52470, 0, 52474, 36842, 36890}));
    ASSERT_EQ(shown.texts.size(), 9u);
    // The first workspace's item names its shortcut.
    EXPECT_EQ(shown.texts[4], "Cutting desk\tF10");
    EXPECT_EQ(shown.texts[6], "Compact view");

    // The items' commands, sent to the main window, change the current layout.
    ::SendMessage(frame->m_hWnd, WM_COMMAND, 52474, 0);
    EXPECT_EQ(manager.GetCurrentLayout()->GetVisibleWindows(), kCompact);
    ::SendMessage(frame->m_hWnd, WM_COMMAND, 52470, 0);
    EXPECT_EQ(manager.GetCurrentLayout()->GetVisibleWindows(), kMine);
    // A number the menu did not give out changes nothing.
    ::SendMessage(frame->m_hWnd, WM_COMMAND, 52471, 0);
    EXPECT_EQ(manager.GetCurrentLayout()->GetVisibleWindows(), kMine);
    // F10 and F11 are the first two workspace commands of the shortcut
    // table: F10 brings the first workspace back after a preset, F11 has none.
    ::SendMessage(frame->m_hWnd, WM_COMMAND, 52474, 0);
    PressThroughTheFrame(VK_F10, *frame);
    EXPECT_EQ(manager.GetCurrentLayout()->GetVisibleWindows(), kMine);
    ::SendMessage(frame->m_hWnd, WM_COMMAND, 52474, 0);
    PressThroughTheFrame(kKeyF11, *frame);
    EXPECT_EQ(manager.GetCurrentLayout()->GetVisibleWindows(), kCompact);
    // One meaning per number: the video monitor's full screen is the main
    // window's maximise command, and 52470 is found in the Window menu only.
    std::string place;
    GetCommandMenuPath(place, 33280);
    EXPECT_EQ(place, "Video monitor -> Full screen");
    place.clear();
    GetCommandMenuPath(place, 52470);
    EXPECT_EQ(place.rfind("Window -> ", 0), 0u) << place;
    RecordingCmdUi remove(36842);
    EXPECT_TRUE(remove.DoUpdate(frame.get(), false));
    EXPECT_EQ(remove.enabled, 1);

    frame.reset();
    layout::InstallLayoutServices(&MainFrameLayout());
}

TEST_F(MainFrameToolRoutes, ModesAndPresetsRunThroughTheMainWindow) {
    GenerateSkin();
    ASSERT_TRUE(Open());
    const uint32_t saved = GetMouseMode();
    const int32_t remembered = ProgramSettingsSnapshot().MouseMode;
    RecordingMonitorSize monitor;
    SetMainFrameMonitorServices(&monitor);

    SetMouseMode(0x4);
    ::SendMessage(frame->m_hWnd, WM_COMMAND, 483, 0);
    EXPECT_EQ(GetMouseMode(), 0x2u);
    ::SendMessage(frame->m_hWnd, WM_COMMAND, 34216, 0);
    EXPECT_EQ(GetMouseMode(), 0x402u);

    ::SendMessage(frame->m_hWnd, WM_COMMAND, 34993, 0);
    EXPECT_EQ(monitor.width, 1280);
    EXPECT_EQ(monitor.height, 720);
    RecordingCmdUi preset(34993);
    EXPECT_TRUE(preset.DoUpdate(frame.get(), false));
    EXPECT_EQ(preset.check, 1);

    // 52375 lies between the transport's commands and is none of them.
    EXPECT_FALSE(frame->OnCmdMsg(52375, CN_COMMAND, nullptr, nullptr));

    SetMainFrameMonitorServices(nullptr);
    SetMouseMode(saved);
    ProgramSettingsAccess settings;
    settings->MouseMode = remembered;
}
