// Shortcut and key names as the lists and menus show them, the built-in
// table of the program's resources, and the menu path of a command through
// the menus of the main screen modes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/dialogs/shortcuts/tests/shortcut_fixture.h"
#include "platform/afx/menu.h"
#include "platform/ui/keyboard.h"

namespace shortcut_names_test {

TEST(ShortcutNames, ModifiersComeAsCtrlAltShiftThenTheKey) {
    struct Case {
        BYTE fVirt;
        WORD key;
        const char* name;
    };
    const Case cases[] = {
        {FVIRTKEY | FSHIFT | FALT | FCONTROL, 116, "Ctrl+Alt+Shift+F5"},
        {FVIRTKEY | FNOINVERT | FSHIFT, 'Z', "Shift+Z"},
        {FVIRTKEY | FALT, '7', "Alt+7"},
        {FVIRTKEY, 34, "Page down"},          // from the string table
        {FVIRTKEY | FCONTROL, 40, "Ctrl+Downwards"},
        {FVIRTKEY, 97, "NumPad '1'"},
        {FVIRTKEY, 16, "Shift"},
        {FVIRTKEY, 0x5B, "Unknown"},          // no name, no character
        {FVIRTKEY, 0xFFFF, "Unknown"},            // not the answer for "no key types it"
        {FCONTROL | FSHIFT, 0x61, "Ctrl+Shift+a"},  // a character, not a key
        {FALT, 0xE4, "Alt+\xC3\xA4"},              // a Latin-1 character in UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetShortcutName(ACCEL{c.fVirt, c.key, 1}), c.name);
    }
}

TEST(ShortcutNames, AKeyWithoutANameIsTheCharacterItTypes) {
    // The fixed US layout without a screen: 191 types "/", Shift+191 "?".
    const int slash = ::VkKeyScan('/');
    ASSERT_GT(slash, 0);
    std::string name;
    AppendKeyName(name, static_cast<uint16_t>(slash));
    EXPECT_EQ(name, "/");
    name.clear();
    AppendKeyName(name, static_cast<uint16_t>(::VkKeyScan('?')));
    EXPECT_EQ(name, "?");
    EXPECT_EQ(GetShortcutName(ACCEL{FVIRTKEY | FCONTROL, 220, 1}), "Ctrl+\\");
}

TEST(ShortcutNames, AMissingKeyStringFallsBackToTheFixedEnglishName) {
    // This set names only "Page up" (in German) and lacks the modifier words.
    SetShortcutResourceModule(plat::res::ResourceModule("app_dialogs_tests"));
    ASSERT_NE(ShortcutResourceModule(), nullptr);
    EXPECT_EQ(GetShortcutName(ACCEL{FVIRTKEY | FCONTROL, 33, 1}), "Ctrl+Bild auf");
    EXPECT_EQ(GetShortcutName(ACCEL{FVIRTKEY | FALT | FSHIFT, 34, 1}), "Alt+Shift+Page Down");
    EXPECT_EQ(GetShortcutName(ACCEL{FVIRTKEY, 37, 1}), "Cursor Left");
    EXPECT_EQ(GetShortcutName(ACCEL{FVIRTKEY, 107, 1}), "'+'");
    SetShortcutResourceModule(nullptr);
    EXPECT_EQ(GetShortcutName(ACCEL{FVIRTKEY, 37, 1}), "To the left");
}

TEST(ShortcutTables, TheBuiltInTableIsTheResourceOf288Entries) {
    ShortcutTable table;
    ASSERT_TRUE(LoadBuiltInShortcutTable(table));
    ASSERT_EQ(table.size(), 288u);
    for (const ACCEL& e : table) EXPECT_EQ(e.fVirt & (FVIRTKEY | FNOINVERT), FVIRTKEY | FNOINVERT) << e.cmd;
    // Rows by position, with the names the lists show.
    struct Row {
        size_t index;
        const char* name;
        WORD cmd;
    };
    const Row rows[] = {
        {0, "Ctrl+0", 33075},          {1, "Ctrl+Alt+Shift+0", 34270}, {7, "/", 52373},
        {127, "Ctrl+Alt+M", 33497},    {128, "Ctrl+Alt+M", 34963},     {197, "NumPad +", 33325},
        {287, "Ctrl+Alt+Shift+Z", 33319},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(GetShortcutName(table[r.index]), r.name);
        EXPECT_EQ(table[r.index].cmd, r.cmd);
    }
    // Exactly two shortcuts appear twice: Ctrl+Alt+M and Alt+S.
    std::multiset<uint32_t> keys;
    for (const ACCEL& e : table) keys.insert(ShortcutKeyOf(e));
    std::vector<std::string> twice;
    for (uint32_t key : std::set<uint32_t>(keys.begin(), keys.end()))
        if (keys.count(key) > 1)
            twice.push_back(GetShortcutName(ACCEL{static_cast<BYTE>(key >> 16), static_cast<WORD>(key), 0}));
    std::sort(twice.begin(), twice.end());
    EXPECT_EQ(twice, (std::vector<std::string>{"Alt+S", "Ctrl+Alt+M"}));
}

// The test sets stand beside the library's own, and a lookup of every set
// would give either: the only id they share is the translated key name,
// which the names test reads through its test set alone.
TEST(ShortcutTables, TheTestSetsShareOnlyTheTranslatedKeyNameWithTheLibrary) {
    std::vector<std::string> shared;
    for (plat::res::ResourceClash c : plat::res::FindResourceClashes()) {
        std::sort(c.sets.begin(), c.sets.end());  // their order is the link order
        std::string text = std::to_string(c.type) + "/" + std::to_string(c.id);
        for (const std::string& set : c.sets) text += " " + set;
        shared.push_back(text);
    }
    EXPECT_EQ(shared, std::vector<std::string>{"6/6481 app_dialogs app_dialogs_tests"});
}

TEST(ShortcutTables, MenuListsAreSortedByOrderAndOnlyEditScreenMenusAreListed) {
    BuildShortcutMenuTable();
    EXPECT_EQ(ShortcutMenuTable().size(), 37u);
    std::vector<_tMenuEntry> listed, named;
    CollectShortcutMenus(listed, false);
    CollectShortcutMenus(named, true);
    EXPECT_EQ(listed.size(), 27u);
    ASSERT_EQ(named.size(), 12u);
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(),
                               [](const _tMenuEntry& a, const _tMenuEntry& b) { return a.order < b.order; }));
    EXPECT_EQ(named.front().menuId, 105u);
    EXPECT_EQ(named.back().menuId, 8978u);
    EXPECT_EQ(listed[7].menuId, 6370u);
}

TEST(ShortcutTables, MenuPathsNameThePopupsDownToTheCommand) {
    BuildShortcutMenuTable();
    struct Case {
        uint32_t cmd;
        const char* path;
    };
    const Case cases[] = {
        {33070, "Edit -> Undo"},
        {34663, "File -> Export -> Print..."},
        {33480, "File -> Export -> Disc -> Close disc"},
        {33275, "Split"},  // a context menu: no title
        {34411, ""},       // only in the burn screen's menu, which is not listed
        {52377, ""},       // in no menu
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmd);
        std::string path;
        GetCommandMenuPath(path, c.cmd);
        EXPECT_EQ(path, c.path);
    }
    std::string name = "x ";
    AppendMenuName(name, "Save &as...\tShift+S");
    EXPECT_EQ(name, "x Save as...");
    CMenu menu;
    ASSERT_TRUE(LoadMenuResource(&menu, 420));
    EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemID(0), 33070u);
    EXPECT_FALSE(LoadMenuResource(&menu, 882));  // not among the program's menus
    EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemID(0), 33070u);
    EXPECT_FALSE(LoadMenuResource(nullptr, 420));
}

TEST(ShortcutTables, ListableCommandsAreTheShownOnesBelowTheReservedIds) {
    EXPECT_TRUE(IsCommandListable(33070));
    EXPECT_FALSE(IsCommandListable(34312));
    EXPECT_FALSE(IsCommandListable(0xFF00));
    EXPECT_FALSE(IsCommandListable(33325));  // the skinned menus hide it
}

}  // namespace shortcut_names_test
