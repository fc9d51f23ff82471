// The active shortcuts of each main screen mode, worked through the main
// frame's stand-in: a real window receiving the commands of a real
// accelerator table built from menu resources (the other screens' menus of
// the library, the edit screen's menu-bar menus of shortcut_test_menus.rsrc
// in place of the main window's), the gate with its trace lines, and the
// shortcut names in menu texts (through the skinned menus) and tooltips.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/dialogs/shortcuts/shortcut_frame_stand_in.h"
#include "app/dialogs/shortcuts/tests/shortcut_fixture.h"
#include "core/log/logger.h"
#include "core/log/tests/logger_test_support.h"
#include "layout/records/layout_symbols.h"
#include "platform/desktop/input.h"
#include "platform/ui/window.h"

namespace shortcut_activation_test {

using layout::LAYOUT_NUM_BURN;
using layout::LAYOUT_NUM_BURN_DVDAUDIO;
using layout::LAYOUT_NUM_EDIT;
using layout::LAYOUT_NUM_IMPORT;

constexpr WORD kUndo = 33070;        // Edit menu (420), edit screen only
constexpr WORD kNewMovie = 36790;    // File menus of the edit (105) and the burn screen (2474)
constexpr WORD kBurnDisc = 34411;    // the burn screen's File menu only
constexpr WORD kPlay = 52377;        // in no menu
constexpr WORD kZoomIn = 33325;      // Window menu (422), hidden by the skinned menus' filter
constexpr WORD kAvOffset = 33625;    // Effects menu (421); its string carries an old hint
constexpr WORD kF2 = 0x71;

LRESULT FocusProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProc(hwnd, message, wParam, lParam);
}

class ShortcutActivation : public ::testing::Test {
protected:
    void SetUp() override {
        ClearShortcutLookup();
        plat::desktop::ResetInput();
        ASSERT_TRUE(frame_.Create());
        // The window the keys go to; the frame's loop sees every message of its thread.
        plat::ui::RegisterWindowClass("ShortcutTestFocus", 0, FocusProc);
        focus_ = ::CreateWindowEx(0, "ShortcutTestFocus", "focus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                                  nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(focus_, nullptr);
        ::SetFocus(focus_);
    }
    void TearDown() override {
        ::DestroyWindow(focus_);
        plat::ui::UnregisterWindowClass("ShortcutTestFocus");
        frame_.Destroy();
        ClearShortcutLookup();
        plat::desktop::ResetInput();
    }
    void Use(const ShortcutTable& table) {
        frame_.GetShortcutTable() = table;
        RebuildShortcutLookup(table.size(), table.data());
    }
    // The commands of the frame's active accelerator table.
    std::vector<WORD> ActiveCommands() {
        std::vector<WORD> commands;
        HACCEL active = frame_.GetAcceleratorTable();
        const int count = active != nullptr ? ::CopyAcceleratorTable(active, nullptr, 0) : 0;
        std::vector<ACCEL> entries(static_cast<size_t>(count));
        if (count > 0) ::CopyAcceleratorTable(active, entries.data(), count);
        for (const ACCEL& e : entries) commands.push_back(e.cmd);
        return commands;
    }
    bool IsActive(WORD cmd) {
        const std::vector<WORD> commands = ActiveCommands();
        return std::find(commands.begin(), commands.end(), cmd) != commands.end();
    }
    // The key pressed with the modifiers held, as the frame's loop hands it on.
    bool Press(WORD key, std::initializer_list<int> held) {
        for (int k : held) plat::desktop::Key(k, true);
        plat::desktop::Key(key, true);
        plat::desktop::Key(key, false);
        for (int k : held) plat::desktop::Key(k, false);
        bool translated = false;
        MSG message;
        while (::PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (frame_.TranslateKey(message)) {
                translated = true;
                continue;
            }
            ::DispatchMessage(&message);
        }
        return translated;
    }
    LRESULT Command(WORD cmd, WORD source) {
        return ::SendMessage(frame_.GetFrameWindow(), WM_COMMAND, (WPARAM{source} << 16) | cmd, 0);
    }
    ShortcutFrameStandIn frame_;
    HWND focus_ = nullptr;
};

TEST_F(ShortcutActivation, EachScreenKeepsOnlyTheShortcutsOfItsMenusAndOfCommandsInNoMenu) {
    ShortcutTable table;
    ASSERT_TRUE(LoadBuiltInShortcutTable(table));
    Use(table);
    EXPECT_TRUE(IsActive(kUndo));
    EXPECT_TRUE(IsActive(kNewMovie));
    EXPECT_FALSE(IsActive(kBurnDisc));
    EXPECT_TRUE(IsActive(kPlay));
    EXPECT_FALSE(IsActive(kZoomIn));
    EXPECT_EQ(CommandStateMap().at(kPlay), ACCSTATE_TABLE_ONLY);

    frame_.SwitchMainScreen(LAYOUT_NUM_BURN);
    EXPECT_FALSE(IsActive(kUndo));
    EXPECT_TRUE(IsActive(kNewMovie));
    EXPECT_TRUE(IsActive(kBurnDisc));
    EXPECT_TRUE(IsActive(kPlay));
    EXPECT_FALSE(Press('Z', {VK_CONTROL}));
    EXPECT_TRUE(Press(kF2, {}));

    // A mode without menus: only commands that no menu holds keep their keys.
    frame_.SwitchMainScreen(LAYOUT_NUM_BURN_DVDAUDIO);
    EXPECT_FALSE(IsActive(kNewMovie));
    EXPECT_FALSE(IsActive(kUndo));
    EXPECT_TRUE(IsActive(kPlay));

    frame_.SwitchMainScreen(LAYOUT_NUM_EDIT);
    EXPECT_TRUE(IsActive(kUndo));
    EXPECT_FALSE(IsActive(kBurnDisc));
    frame_.ClearRanCommands();
    EXPECT_TRUE(Press('Z', {VK_CONTROL}));
    EXPECT_TRUE(Press(VK_SPACE, {}));
    EXPECT_EQ(frame_.RanCommands(), (std::vector<uint32_t>{kUndo, kPlay}));
}

TEST_F(ShortcutActivation, OfOneShortcutTwiceThePassingEntryFiresAndTheLastNamesIt) {
    Use({{FVIRTKEY | FCONTROL, 'Q', kBurnDisc}, {FVIRTKEY | FCONTROL, 'Q', kUndo}});
    EXPECT_TRUE(Press('Q', {VK_CONTROL}));
    EXPECT_EQ(frame_.RanCommands(), std::vector<uint32_t>{kUndo});
    EXPECT_EQ(ShortcutTextForCommand(kUndo), "Ctrl+Q");
    EXPECT_EQ(ShortcutTextForCommand(kBurnDisc), "");
}

TEST_F(ShortcutActivation, TheGateRefusesHiddenMenuCommandsByShortcutButNeverAMenuClick) {
    logger_test::TraceLineCapture trace;
    ASSERT_TRUE(trace.Ready());

    ShortcutTable table;
    ASSERT_TRUE(LoadBuiltInShortcutTable(table));
    Use(table);
    frame_.SwitchMainScreen(LAYOUT_NUM_BURN);
    Command(kUndo, 1);    // by shortcut: its menu is not on this screen
    Command(kUndo, 0);    // by a menu click
    Command(kZoomIn, 1);  // this screen's menu hides it
    Command(kZoomIn, 0);
    Command(kPlay, 1);    // in no menu
    ::SendMessage(frame_.GetFrameWindow(), WM_COMMAND, (WPARAM{1} << 16) | kUndo,
                  reinterpret_cast<LPARAM>(frame_.GetFrameWindow()));  // from a control
    EXPECT_EQ(frame_.RanCommands(), (std::vector<uint32_t>{kUndo, kZoomIn, kPlay, kUndo}));
    EXPECT_TRUE(IsShortcutCommandEnabled(WM_KEYDOWN, (WPARAM{1} << 16) | kUndo, 0));

    const std::string text = trace.Text();
    EXPECT_NE(text.find("Editaccl("), std::string::npos);
    const size_t other = text.find("): the menu for menuitem command id 33070 is not visible");
    ASSERT_NE(other, std::string::npos);
    const std::string otherLine = text.substr(other, text.find('\n', other) - other);
    EXPECT_EQ(otherLine.find("hidden"), std::string::npos) << otherLine;
    EXPECT_NE(text.find("): the menu for menuitem command id 33325 is not visible (hidden by CheckMenuItemForVersion)"),
              std::string::npos);
    EXPECT_EQ(text.find("command id 52377"), std::string::npos);
}

TEST_F(ShortcutActivation, MenuTextsShowEveryShortcutOfTheirCommandAfterATab) {
    Use({{FVIRTKEY | FCONTROL, 'Z', kUndo}, {FVIRTKEY | FALT, VK_BACK, kUndo}, {FVIRTKEY, kF2, kBurnDisc}});
    std::string text = "Undo\tCtrl+Z";
    DecorateMenuText(text, kUndo);
    EXPECT_TRUE(text == "Undo\tCtrl+Z, Alt+Backspace" || text == "Undo\tAlt+Backspace, Ctrl+Z") << text;
    text = "Redo\tCtrl+Y";
    DecorateMenuText(text, 33071);
    EXPECT_EQ(text, "Redo");
    std::string appended = "x";
    EXPECT_EQ(AppendShortcutNames(appended, kBurnDisc), 1);
    EXPECT_EQ(appended, "x\tF2");

    // The skinned menus decorate the items they fill from a resource.
    TQ_Menu menu;
    menu.LoadFromResource(420, 0);
    char item[128] = {};
    ASSERT_GT(menu.GetItemText(kUndo, item, sizeof item, 0), 0);
    EXPECT_TRUE(std::string(item) == "&Undo\tCtrl+Z, Alt+Backspace" || std::string(item) == "&Undo\tAlt+Backspace, Ctrl+Z")
        << item;
    ASSERT_GT(menu.GetItemText(33485, item, sizeof item, 0), 0);
    EXPECT_STREQ(item, "Cu&t");
}

TEST_F(ShortcutActivation, TooltipsNameTheCurrentShortcutInPlaceOfTheOldHint) {
    Use({{FVIRTKEY | FSHIFT, 'E', kAvOffset}});
    EXPECT_EQ(GetTooltipWithShortcuts(kAvOffset), "Adjusts the audio video offset\nAudio video offset (Shift+E)");
    Use({{FVIRTKEY | FCONTROL | FALT, 'O', kAvOffset}});
    EXPECT_EQ(GetTooltipWithShortcuts(kAvOffset), "Adjusts the audio video offset\nAudio video offset (Ctrl+Alt+O)");
    Use({});
    EXPECT_EQ(GetTooltipWithShortcuts(kAvOffset), "Adjusts the audio video offset\nAudio video offset ");
    EXPECT_EQ(GetTooltipWithShortcuts(kUndo), "Takes back the last change\nUndo");
    EXPECT_EQ(GetTooltipWithShortcuts(9999), "");
    // A transport button's tooltip also names its command's and alternative command's keys.
    Use({{FVIRTKEY, VK_SPACE, kPlay}});
    frame_.SetTransportControlTable({{"Play", kAvOffset, kPlay, 0}});
    EXPECT_EQ(GetTooltipWithShortcuts(kAvOffset), "Adjusts the audio video offset\nAudio video offset (Spacebar)");
}

TEST_F(ShortcutActivation, TransportCommandsAndMenuButtonsAreFoundByTheirTables) {
    frame_.SetTransportControlTable({{"Play", 9001, 52377, 52378}, {"Stop", 9002, 9001, 0}, {"", 9003, 1, 2}, {"Late", 9004, 3, 4}});
    EXPECT_EQ(MapTransportCommand(9001, false), 52377u);
    EXPECT_EQ(MapTransportCommand(52377, true), 52378u);
    EXPECT_EQ(MapTransportCommand(9001, true), 52377u);  // the first row matches by its control
    EXPECT_EQ(MapTransportCommand(9003, false), 9003u);  // rows after the empty name are not read
    EXPECT_EQ(MapTransportCommand(9004, false), 9004u);
    struct Case {
        uint32_t button;
        int mode;
        uint32_t menu;
    };
    const Case cases[] = {{5820, LAYOUT_NUM_EDIT, 420}, {5820, LAYOUT_NUM_IMPORT, 5743}, {5820, LAYOUT_NUM_BURN, 0},
                          {5819, LAYOUT_NUM_BURN, 2474}, {5823, LAYOUT_NUM_BURN_DVDAUDIO, 0}, {1234, LAYOUT_NUM_EDIT, 0}};
    for (const Case& c : cases) EXPECT_EQ(FindMenuForButton(c.button, c.mode), c.menu) << c.button << " " << c.mode;
}

}  // namespace shortcut_activation_test
