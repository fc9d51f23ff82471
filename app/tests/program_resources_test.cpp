// The program's resource sets, as this test program enters them at start: it
// links the program's libraries as vidcraft does, so it holds the same sets.
// A lookup without a module takes the first set that defines a (type, id), so
// an id defined by two sets gives a menu, dialog or string that depends on the
// order the libraries were linked in.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "app/dialogs/shortcuts/shortcut_activation.h"
#include "app/frame/main_frame_menus.h"
#include "app/startup.h"
#include "layout/records/layout_symbols.h"
#include "platform/afx/app.h"
#include "platform/resources/resources.h"

namespace {

const char* TypeName(uint16_t type) {
    switch (type) {
        case 1: return "cursor";
        case 2: return "bitmap";
        case 3: return "icon";
        case 4: return "menu";
        case 5: return "dialog";
        case 6: return "string";
        case 9: return "accelerators";
        case 240: return "dialog init";
        default: return "type";
    }
}

// (type, id) pairs that more than one of the program's sets may define, each
// with the reason it is meant. None is meant so far.
struct MeantClash {
    uint16_t type;
    uint16_t id;
    const char* reason;
};
constexpr std::array<MeantClash, 0> kMeantClashes{};

bool IsMeant(const plat::res::ResourceClash& clash) {
    for (const MeantClash& meant : kMeantClashes)
        if (meant.type == clash.type && meant.id == clash.id) return true;
    return false;
}

TEST(ProgramResources, NoTwoSetsDefineTheSameResource) {
    // The check sees the program's sets, not an empty registry.
    for (const char* set : {"app_frame", "app_dialogs", "app_widgets", "gui_resources"})
        EXPECT_NE(plat::res::ResourceModule(set), nullptr) << set;
    std::string found;
    for (const plat::res::ResourceClash& clash : plat::res::FindResourceClashes()) {
        if (IsMeant(clash)) continue;
        found += std::string(TypeName(clash.type)) + " " + std::to_string(clash.id) + " in";
        for (const std::string& set : clash.sets) found += " " + set;
        found += "\n";
    }
    EXPECT_TRUE(found.empty()) << "defined by more than one set (the first named is what a lookup gets):\n" << found;
}

// The commands of a menu as the main window's skinned menus load it, popups walked.
void CollectCommands(HMENU menu, std::vector<uint32_t>& commands) {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            CollectCommands(sub, commands);
        } else if (const UINT id = ::GetMenuItemID(menu, i); id != 0 && id != 0xFFFFFFFFu) {
            commands.push_back(id);
        }
    }
}
std::vector<uint32_t> CommandsOfMenu(uint32_t id) {
    std::vector<uint32_t> commands;
    HMENU menu = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
    if (menu == nullptr) return commands;
    CollectCommands(menu, commands);
    ::DestroyMenu(menu);
    return commands;
}

// The running program's shortcuts are judged by the menus its main window
// opens from the menu buttons: each command there is one of the edit screen,
// and a command of the edit screen's File menu that the burning screen's own
// File menu lacks is refused by shortcut there.
TEST(ProgramResources, TheShortcutsAreJudgedByTheMenusTheMainWindowShows) {
    std::ostringstream err;
    ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
    ASSERT_NE(ShortcutMainFrame(), nullptr);
    const auto stateOf = [](uint32_t cmd) {
        const auto it = CommandStateMap().find(cmd);
        return it != CommandStateMap().end() ? static_cast<uint32_t>(it->second) : 99u;  // 99: not marked
    };

    UpdateShortcutsForScreen(layout::LAYOUT_NUM_EDIT);
    for (uint32_t menu : {kFileMenu, kEditMenu, kEffectsMenu, kWindowMenu, kHelpMenu}) {
        const std::vector<uint32_t> commands = CommandsOfMenu(menu);
        EXPECT_FALSE(commands.empty()) << "menu " << menu;
        for (uint32_t cmd : commands) EXPECT_EQ(stateOf(cmd), ACCSTATE_THIS_SCREEN) << cmd << " of menu " << menu;
    }

    constexpr uint32_t kBurnScreenFileMenu = 2474;
    const std::vector<uint32_t> burnFile = CommandsOfMenu(kBurnScreenFileMenu);
    ASSERT_FALSE(burnFile.empty());
    std::vector<uint32_t> editOnly;
    for (uint32_t cmd : CommandsOfMenu(kFileMenu))
        if (std::find(burnFile.begin(), burnFile.end(), cmd) == burnFile.end()) editOnly.push_back(cmd);
    ASSERT_FALSE(editOnly.empty());
    UpdateShortcutsForScreen(layout::LAYOUT_NUM_BURN);
    for (uint32_t cmd : editOnly) {
        EXPECT_EQ(stateOf(cmd), ACCSTATE_OTHER_SCREEN) << cmd;
        EXPECT_FALSE(IsShortcutCommandEnabled(WM_COMMAND, (WPARAM{1} << 16) | cmd, 0)) << cmd;
    }
    for (uint32_t cmd : burnFile) EXPECT_EQ(stateOf(cmd), ACCSTATE_THIS_SCREEN) << cmd;
    UpdateShortcutsForScreen(layout::LAYOUT_NUM_EDIT);
    vidcraft::ShutDownProgram();
}

}  // namespace
