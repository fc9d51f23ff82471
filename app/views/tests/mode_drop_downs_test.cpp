// The mouse, cut and insert mode drop-downs of the arranger's window, as
// real headless windows: the window's layout is the shipped one with the
// main screen's mode buttons added (as a skin places them), the drop-downs'
// layouts are the shipped ones, and every choice is a scripted click on the
// opener and then on a button of the drop-down.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/views/arranger_window.h"
#include "app/views/mode_drop_downs.h"
#include "app/views/tests/arranger_test_host.h"
#include "app/widgets/toolbars/toolbar_services.h"
#include "core/memory/list_access.h"
#include "core/messages/tests/message_box_test_support.h"
#include "gui/controls/gui_library_object.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/controls/uni_button.h"
#include "gui/dropdown/drop_down_dialog.h"
#include "gui/library/library_settings.h"
#include "gui/templates/control_templates.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/views/mouse_mode.h"
#include "platform/afx/mdi.h"
#include "platform/ui/window_tree.h"

namespace mode_drop_downs_test {

namespace fs = std::filesystem;

// The main frame: the commands and tooltip requests that reach it.
class CommandFrame : public CMDIFrameWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_COMMAND) commands.push_back(static_cast<int>(LOWORD(wParam)));
        if (message == WM_NOTIFY) {
            tips.push_back(static_cast<int>(wParam));
            return answerTips ? 1 : 0;
        }
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<int> commands;
    std::vector<int> tips;
    bool answerTips = true;
};

// A skin's buttons of the cuts and insert modes in the arranger's window (the
// shipped layout has their openers only): each group shows its chosen one.
std::string ModeButtons() {
    const char* names[] = {"ID_OBJECTS_SPLIT", "ID_DELETE_SCENE_START", "ID_DELETE_SCENE_END",
                           "ID_DELETE_SCENE",  "ID_SPLIT_MOVIE",        "ID_FILE2ARRNGR_APPEND",
                           "ID_FILE2ARRNGR_INSERT"};
    std::string text;
    int x = 8;
    for (const char* name : names) {
        text += std::string("\n[") + name + "]\ntype=CQZ_UniButton\ntemplate=ArrangerButton\ncreate=create\n"
                "style=WS_VISIBLE\nposition=" + std::to_string(x) + ",24," + std::to_string(x + 40) + ",44\n";
        x += 44;
    }
    return text;
}

class ModeDropDowns : public testing::Test {
protected:
    void SetUp() override {
        // The shipped skin, copied, with the groups' own buttons added to the arranger's layout.
        data = fs::temp_directory_path() / ("vidcraft_mode_drop_downs_" + std::to_string(::getpid()));
        fs::remove_all(data);
        fs::create_directories(data / "Bitmaps");
        fs::copy(VIDCRAFT_SHIPPED_SKIN_FOLDER, data / "Bitmaps" / "qzgui.4.0", fs::copy_options::recursive);
        const fs::path layout = data / "Bitmaps" / "qzgui.4.0" / "mainscreen" / "CArrangerDrawModeWindow.ini";
        std::ofstream(layout, std::ios::app) << ModeButtons();
        ::setenv("VIDCRAFT_DATA_DIR", data.c_str(), 1);
        ASSERT_NO_FATAL_FAILURE(host.OpenProgram(&boxes));
        mouseMode_ = GetMouseMode();
        SetMouseMode(MouseModeFromCommand(kMouseCommandIntelligent));
        SetCurrentCutCommand(33481);
        ToolBarServices().ClearRecords();
        ASSERT_NO_FATAL_FAILURE(host.ShowView(frame, view, project));
    }
    void TearDown() override {
        if (window != nullptr) window->Release();
        host.CloseView(frame, view);
        SetMouseMode(mouseMode_);
        SetCurrentCutCommand(ID_OBJECTS_SPLIT);
        ToolBarServices().ClearRecords();
        host.CloseProgram();
        fs::remove_all(data);
    }

    // The arranger's window, made and shown in the view.
    CArrangerDrawModeWindow& Arranger() {
        EXPECT_EQ(CreateDrawModeWindowObject(CLSID_ArrangerDrawModeWindow, &window), S_OK);
        EXPECT_EQ(window->Create(project, view.m_hWnd, 0), S_OK);
        window->Move(RECT{10, 20, 650, 260});
        window->Show(SW_SHOW);
        Pump();
        return *dynamic_cast<CArrangerDrawModeWindow*>(window);
    }
    static void Pump() {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    }
    static void Click(HWND button) {
        ASSERT_NE(button, nullptr);
        ::SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        ::SendMessage(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        Pump();
    }
    static bool Shown(const CQZ_DropDownContainer* c) {
        return c != nullptr && c->GetDropDownWindow() != nullptr && c->GetDropDownWindow()->IsWindowVisible();
    }
    static HWND ContentItem(const CQZ_DropDownContainer* c, int id) {
        CQZ_BeautyDialog* content = c != nullptr ? c->GetContentDialog() : nullptr;
        return content != nullptr ? ::GetDlgItem(content->m_hWnd, id) : nullptr;
    }
    // Which of the window's items `ids` are visible.
    static std::vector<int> VisibleOf(HWND window, std::initializer_list<int> ids) {
        std::vector<int> visible;
        for (int id : ids)
            if (const HWND item = ::GetDlgItem(window, id); item != nullptr && ::IsWindowVisible(item))
                visible.push_back(id);
        return visible;
    }

    fs::path data;
    message_box_test::RecordingMessageBoxUi boxes;
    CommandFrame frame;
    CWem4View view;
    ProjektInfo* project = nullptr;
    IDrawModeWindow* window = nullptr;

private:
    arranger_test::ArrangerHost host;
    uint32_t mouseMode_ = 0;
};

TEST_F(ModeDropDowns, TheThreeAreMadeFromTheirLayoutsBelowTheirOpeners) {
    CArrangerDrawModeWindow& arranger = Arranger();
    const HWND self = arranger.m_hWnd;
    struct Case {
        const char* what;
        CQZ_DropDownContainer* dropDown;
        int opener;
        std::vector<int> buttons;
    } cases[] = {
        {"mouse", arranger.MouseModeDropDown(), 482, {482, 483, 484, 485, 486, 487, 488}},
        {"cut", arranger.CutModeDropDown(), IDC_CUT_MODE_ARROW, {33060, 33483, 33484, 35210, 33481}},
        {"insert", arranger.InsertModeDropDown(), IDC_INSERT_MODE_ARROW,
         {34558, 34559, 34560, 34561, 34562, 34563, 34564, 34566, 34567, 34568, 34569}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.dropDown->GetContentDialog(), nullptr);
        EXPECT_EQ(c.dropDown->GetOwnerValue(), static_cast<uint32_t>(c.opener));
        EXPECT_EQ(c.dropDown->GetOpener(),
                  static_cast<CQZ_DropDownContainerOpener*>(
                      dynamic_cast<CQZ_UniButton*>(CWnd::FromHandlePermanent(::GetDlgItem(self, c.opener)))));
        EXPECT_EQ(c.dropDown->GetDropDownWindow()->GetFadeDuration(), kModeDropDownFadeMs);
        // Every button named in the layout is a skinned button entered in the application's set.
        for (int id : c.buttons) {
            const HWND item = ContentItem(c.dropDown, id);
            ASSERT_NE(item, nullptr) << id;
            EXPECT_NE(dynamic_cast<CQZ_UniButton*>(CWnd::FromHandlePermanent(item)), nullptr) << id;
            EXPECT_EQ(ToolBarServices().SkinnedButtons().count(item), 1u) << id;
        }
        // A click on the opener opens it below, left edges aligned.
        EXPECT_FALSE(Shown(c.dropDown));
        Click(::GetDlgItem(self, c.opener));
        ASSERT_TRUE(Shown(c.dropDown));
        RECT o{}, d{};
        ::GetWindowRect(::GetDlgItem(self, c.opener), &o);
        c.dropDown->GetDropDownWindow()->GetWindowRect(&d);
        EXPECT_EQ(d.left, o.left);
        EXPECT_EQ(d.top, o.bottom);
        c.dropDown->ShowDropDown(false);
    }
    // The shipped layout puts the openers in the top band between the zoom
    // button and the CPU label; of the mouse modes' buttons on one place only
    // the current mode's is shown.
    RECT zoom{}, cpu{};
    ::GetWindowRect(::GetDlgItem(self, IDC_VIP_ZOOM_MENU_BUTTON), &zoom);
    ::GetWindowRect(::GetDlgItem(self, IDC_EDIT_CPU_LOAD_TEXT), &cpu);
    int left = zoom.right;
    for (int id : {482, IDC_CUT_MODE_ARROW, IDC_INSERT_MODE_ARROW}) {
        RECT r{};
        ASSERT_TRUE(::GetWindowRect(::GetDlgItem(self, id), &r)) << id;
        EXPECT_GE(r.left, left) << id;
        EXPECT_LE(r.right, cpu.left) << id;
        EXPECT_EQ(r.top, zoom.top) << id;
        EXPECT_EQ(r.bottom, zoom.bottom) << id;
        EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(self, id))) << id;
        left = r.right;
    }
    EXPECT_EQ(VisibleOf(self, {482, 483, 484, 485, 486, 487, 488}), std::vector<int>{482});
    // The text of the template's button stays on the skinned one.
    char text[64] = {};
    ::GetWindowText(ContentItem(arranger.CutModeDropDown(), 33484), text, sizeof text);
    EXPECT_STREQ(text, "Remove end");
    // Making them: the main frame was asked to apply the mouse mode once more, and the cut is the split.
    EXPECT_NE(std::find(frame.commands.begin(), frame.commands.end(), 482), frame.commands.end());
    EXPECT_EQ(GetCurrentCutCommand(), ID_OBJECTS_SPLIT);
}

TEST_F(ModeDropDowns, RemoveEndIsSentToTheFrameAndBecomesTheVisibleCut) {
    CArrangerDrawModeWindow& arranger = Arranger();
    const HWND self = arranger.m_hWnd;
    CQZ_DropDownContainer* cut = arranger.CutModeDropDown();
    Click(::GetDlgItem(self, IDC_CUT_MODE_ARROW));
    ASSERT_TRUE(Shown(cut));
    frame.commands.clear();
    Click(ContentItem(cut, 33484));
    EXPECT_EQ(frame.commands, std::vector<int>{33484});
    EXPECT_FALSE(Shown(cut));
    EXPECT_EQ(GetCurrentCutCommand(), 33484);
    EXPECT_EQ(VisibleOf(self, {33060, 33483, 33484, 35210, 33481}), std::vector<int>{33484});
    // Back to the split.
    Click(::GetDlgItem(self, IDC_CUT_MODE_ARROW));
    Click(ContentItem(cut, 33060));
    EXPECT_EQ(GetCurrentCutCommand(), 33060);
    EXPECT_EQ(VisibleOf(self, {33060, 33483, 33484, 35210, 33481}), std::vector<int>{33060});
}

TEST_F(ModeDropDowns, AChosenMouseModeMovesTheOpenerToItsButton) {
    CArrangerDrawModeWindow& arranger = Arranger();
    const HWND self = arranger.m_hWnd;
    CQZ_DropDownContainer* mouse = arranger.MouseModeDropDown();
    Click(::GetDlgItem(self, 482));
    ASSERT_TRUE(Shown(mouse));
    frame.commands.clear();
    Click(ContentItem(mouse, 483));
    EXPECT_EQ(frame.commands, std::vector<int>{483});
    EXPECT_FALSE(Shown(mouse));
    EXPECT_EQ(VisibleOf(self, {482, 483, 484}), std::vector<int>{483});
    const HWND object = ::GetDlgItem(self, 483);
    EXPECT_EQ(mouse->GetOpener(),
              static_cast<CQZ_DropDownContainerOpener*>(dynamic_cast<CQZ_UniButton*>(CWnd::FromHandlePermanent(object))));
    // It opens from the button now shown; the cut is not touched.
    Click(object);
    EXPECT_TRUE(Shown(mouse));
    EXPECT_EQ(GetCurrentCutCommand(), ID_OBJECTS_SPLIT);
    mouse->ShowDropDown(false);

    // A mode the window has no button for changes nothing and says so.
    EXPECT_FALSE(arranger.SelectMouseModeButton(489, nullptr));
    EXPECT_EQ(VisibleOf(self, {482, 483, 484}), std::vector<int>{483});
    EXPECT_TRUE(arranger.SelectMouseModeButton(33060, nullptr));
}

TEST_F(ModeDropDowns, AnInsertModeIsSentAndShownAlone) {
    CArrangerDrawModeWindow& arranger = Arranger();
    const HWND self = arranger.m_hWnd;
    Click(::GetDlgItem(self, IDC_INSERT_MODE_ARROW));
    frame.commands.clear();
    Click(ContentItem(arranger.InsertModeDropDown(), 34560));
    EXPECT_EQ(frame.commands, std::vector<int>{34560});
    EXPECT_EQ(VisibleOf(self, {34559, 34560}), std::vector<int>{34560});
    EXPECT_EQ(GetCurrentCutCommand(), ID_OBJECTS_SPLIT);
}

// Missing openers: the drop-down of a missing arrow is not made (the cut
// stays as it was), the others still are; a mouse mode without its button
// opens from button 493 when there is one, else there is no mouse drop-down.
TEST_F(ModeDropDowns, WhatALayoutLacksIsNotMadeAndTheRestStill) {
    CArrangerDrawModeWindow& arranger = Arranger();
    const HWND self = arranger.m_hWnd;
    for (int id : {IDC_CUT_MODE_ARROW, 482, 483, 484}) ::DestroyWindow(::GetDlgItem(self, id));
    SetCurrentCutCommand(33484);
    frame.commands.clear();
    EXPECT_TRUE(arranger.InitModeDropDowns(&arranger));
    EXPECT_EQ(arranger.CutModeDropDown()->GetContentDialog(), nullptr);
    EXPECT_EQ(GetCurrentCutCommand(), 33484);
    EXPECT_EQ(arranger.MouseModeDropDown()->GetContentDialog(), nullptr);
    EXPECT_TRUE(frame.commands.empty()) << "no mouse mode applied without its drop-down";
    ASSERT_NE(arranger.InsertModeDropDown()->GetContentDialog(), nullptr);

    // Button 493 of the layout serves when the current mode has none.
    CQZ_UniButton last;
    ASSERT_TRUE(last.CreateButton(RECT{600, 24, 640, 44}, &arranger, kMouseModeLast));
    EXPECT_TRUE(arranger.InitModeDropDowns(&arranger));
    CQZ_DropDownContainer* mouse = arranger.MouseModeDropDown();
    ASSERT_NE(mouse->GetContentDialog(), nullptr);
    EXPECT_EQ(mouse->GetOpener(), static_cast<CQZ_DropDownContainerOpener*>(&last));
    EXPECT_EQ(mouse->GetOwnerValue(), static_cast<uint32_t>(kMouseModeLast));
    EXPECT_EQ(frame.commands, std::vector<int>{kMouseModeLast});
    // Nothing without a folder, or before a window was given.
    CDrawModeWndBase alone;
    EXPECT_TRUE(alone.CreateMouseModeDropDown("/tmp/"));
    EXPECT_FALSE(alone.CreateCutModeDropDown("/tmp/"));
    EXPECT_FALSE(alone.CreateInsertModeDropDown("/tmp/"));
    EXPECT_FALSE(arranger.CreateCutModeDropDown(""));
    CQZ_Sender stranger(&alone, 0);
    EXPECT_FALSE(alone.OnDropDownCommand(&stranger, 33484));
    EXPECT_FALSE(arranger.OnDropDownCommand(nullptr, 33484));
    arranger.InitModeDropDowns(&arranger);  // let go of the button before it goes
    last.DestroyWindow();
}

TEST_F(ModeDropDowns, ATooltipRequestGoesToTheMainFrameOnlyWhenThereIsOne) {
    CArrangerDrawModeWindow& arranger = Arranger();
    NMTTDISPINFO info{};
    info.hdr.idFrom = 33484;
    info.hdr.code = TTN_NEEDTEXT;
    LRESULT result = 0;
    EXPECT_TRUE(arranger.OnDesignerToolTipNeeded(&info, &result));
    EXPECT_EQ(frame.tips, std::vector<int>{33484});
    frame.answerTips = false;
    EXPECT_FALSE(arranger.OnDesignerToolTipNeeded(&info, &result));
    EXPECT_FALSE(arranger.OnDesignerToolTipNeeded(nullptr, &result));
    ClearMainFrame();
    EXPECT_FALSE(arranger.OnDesignerToolTipNeeded(&info, &result));
    EXPECT_EQ(frame.tips.size(), 2u);
}

// A display change reloads the window's layout, whose buttons are new
// windows: the drop-downs are made again on them, and the cut chosen before
// stays the current one and the one shown.
TEST_F(ModeDropDowns, AReloadedLayoutGetsItsDropDownsAgainAndKeepsTheCut) {
    CArrangerDrawModeWindow& arranger = Arranger();
    const HWND self = arranger.m_hWnd;
    Click(::GetDlgItem(self, IDC_CUT_MODE_ARROW));
    Click(ContentItem(arranger.CutModeDropDown(), 33483));
    ASSERT_EQ(GetCurrentCutCommand(), 33483);
    const HWND before = ::GetDlgItem(self, IDC_CUT_MODE_ARROW);
    ::SendMessage(self, ::RegisterWindowMessage(kDisplayChangeMessageName), 0, 0);
    Pump();
    const HWND after = ::GetDlgItem(self, IDC_CUT_MODE_ARROW);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before) << "the layout's buttons are made anew";
    EXPECT_EQ(GetCurrentCutCommand(), 33483);
    EXPECT_EQ(VisibleOf(self, {33060, 33483, 33484, 35210, 33481}), std::vector<int>{33483});
    for (CQZ_DropDownContainer* dropDown :
         {arranger.MouseModeDropDown(), arranger.CutModeDropDown(), arranger.InsertModeDropDown()})
        EXPECT_NE(dropDown->GetOpener(), nullptr);
    Click(after);
    EXPECT_TRUE(Shown(arranger.CutModeDropDown()));
}

}  // namespace mode_drop_downs_test
