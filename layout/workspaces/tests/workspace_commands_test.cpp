// The workspaces of the edit screen through the application's manager: the
// menu block and the command map over shipped presets and user workspaces,
// saving a workspace into the user layout folder of a temporary XDG tree,
// choosing one by command, and the removal of the user layout files.
#include "layout/workspaces/workspace_commands.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/dialogs/small_dialogs_ui.h"
#include "gui/Spindo/tq_menu.h"
#include "layout/calculators/tests/layout_screen_fixture.h"
#include "layout/layout_services.h"
#include "layout/manager/layout_manager.h"
#include "platform/afx/cmd_target.h"
#include "platform/afx/menu.h"

namespace workspace_commands_test {

namespace fs = std::filesystem;
using namespace layout;
using namespace layout_test;

class Services : public ILayoutServices {
public:
    ILayoutWndManager* GetLayoutManager() override { return manager; }
    CLayoutWndManager* manager = nullptr;
};

class EnableRecorder : public CCmdUI {
public:
    void Enable(BOOL on) override { enabled = on != FALSE; }
    bool enabled = false;
};

class WorkspaceTest : public LayoutScreenTest {
protected:
    WorkspaceTest() {
        const std::string head = LayoutHead("LAYOUT_NUM_EDIT", "LAYOUT_WINDOW_VISIBLE_MAINFRAME", "LAYOUT_OPT_EMBEDDED");
        PresetFile("Standard.pmly", head);
        PresetFile("compact.pmly", head);
        PresetFile("Burning.pmly", LayoutHead("LAYOUT_NUM_BURN", "LAYOUT_WINDOW_VISIBLE_MAINFRAME", "LAYOUT_OPT_EMBEDDED"));
        PresetFile("translation.ini", "[Standard]\nname=Standard view\n[compact]\nname=Compact view\n");
        InstallLayoutServices(&services);
        SetSmallDialogsUi(&dialogs);
    }
    ~WorkspaceTest() override {
        SetSmallDialogsUi(nullptr);
        InstallLayoutServices(nullptr);
        LayoutCommandMap().clear();
        managers.clear();
    }
    CLayoutWndManager& Start() {
        managers.push_back(std::make_unique<CLayoutWndManager>());
        managers.back()->Init({}, LAYOUT_NUM_EDIT);
        services.manager = managers.back().get();
        return *managers.back();
    }
    CLayoutWndManager& manager() { return *services.manager; }
    CLayout* Named(const std::string& name) const {
        for (CLayout* l : services.manager->GetLayouts())
            if (l->GetName() == name) return l;
        return nullptr;
    }
    void AddWorkspaces(int count) {
        for (int i = 0; i < count; ++i) {
            const std::string name = "W" + std::to_string(100 + i);
            ASSERT_NE(manager().CreateLayoutCopy(manager().GetCurrentLayout(), name.c_str(), name.c_str()), nullptr);
        }
    }
    static std::string UserLayoutPath(const char* file) { return GetLayoutFilePath(LayoutLocationUser, file); }

    // The ids and texts of a plain menu's items ("-" for a separator).
    static std::vector<std::pair<UINT, std::string>> Items(HMENU menu) {
        std::vector<std::pair<UINT, std::string>> items;
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            char text[256] = {};
            ::GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
            const bool separator = (::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) != 0;
            items.emplace_back(::GetMenuItemID(menu, i), separator ? "-" : text);
        }
        return items;
    }

    // A menu bar whose "View" pop-up holds the placeholder between two commands.
    struct PlainMenu {
        PlainMenu() {
            bar.CreateMenu();
            view = ::CreatePopupMenu();
            ::AppendMenu(view, MF_STRING, 100, "Save workspace...");
            ::AppendMenu(view, MF_STRING, kLayoutCommandFirst, "(workspaces)");
            ::AppendMenu(view, MF_STRING, 101, "Delete workspace...");
            ::AppendMenu(bar.m_hMenu, MF_POPUP, reinterpret_cast<uintptr_t>(view), "View");
        }
        CMenu bar;
        HMENU view = nullptr;
    };

    Services services;
    HeadlessSmallDialogs dialogs;
    std::vector<std::unique_ptr<CLayoutWndManager>> managers;
};

TEST_F(WorkspaceTest, TheMenuListsUpToFiftyWorkspacesOldestFirstAndThePresetsByNameAfterThem) {
    Start();
    struct Case {
        int workspaces;
        size_t listed;
        UINT firstPreset;
    };
    for (const Case c : {Case{0, 0, 52474}, Case{3, 3, 52474}, Case{50, 50, 52520}, Case{60, 50, 52520}}) {
        SCOPED_TRACE(c.workspaces);
        Start();
        AddWorkspaces(c.workspaces);
        PlainMenu menu;
        ASSERT_TRUE(FillLayoutMenu(&menu.bar));
        const auto items = Items(menu.view);
        const size_t separator = c.listed > 0 ? 1 : 0;
        ASSERT_EQ(items.size(), 2 + c.listed + separator + 2);
        EXPECT_EQ(items.front(), (std::pair<UINT, std::string>{100, "Save workspace..."}));
        EXPECT_EQ(items.back(), (std::pair<UINT, std::string>{101, "Delete workspace..."}));
        for (size_t i = 0; i < c.listed; ++i)
            EXPECT_EQ(items[1 + i], (std::pair<UINT, std::string>{static_cast<UINT>(52470 + i), "W" + std::to_string(100 + i)}));
        if (separator != 0) { EXPECT_EQ(items[1 + c.listed].second, "-"); }
        // The presets of the edit screen by display name, without case; never the burn screen's.
        const size_t p = 1 + c.listed + separator;
        EXPECT_EQ(items[p], (std::pair<UINT, std::string>{c.firstPreset, "Compact view"}));
        EXPECT_EQ(items[p + 1], (std::pair<UINT, std::string>{c.firstPreset + 1, "Standard view"}));

        // The map gives the same identifiers to the same layouts.
        BuildLayoutCommandMap();
        EXPECT_EQ(LayoutCommandMap().size(), c.listed + 2);
        EXPECT_EQ(LayoutCommandMap()[c.firstPreset], Named("compact"));
        if (c.listed > 0) { EXPECT_EQ(LayoutCommandMap()[52470], Named("W100")); }
        EnableRecorder deleteCommand;
        UpdateDeleteLayoutCommand(&deleteCommand);
        EXPECT_EQ(deleteCommand.enabled, c.workspaces > 0);
    }
}

TEST_F(WorkspaceTest, WorkspacesReadFromTheUserFolderAreNumberedByTheirFilesAgeNotByName) {
    const std::string head = LayoutHead("LAYOUT_NUM_EDIT", "LAYOUT_WINDOW_VISIBLE_MAINFRAME", "LAYOUT_OPT_EMBEDDED");
    UserFile("Zebra.pmly", head);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    UserFile("Apple.pmly", head);
    // An invisible workspace is never listed.
    UserFile("Hidden.pmly", LayoutHead("LAYOUT_NUM_EDIT", "LAYOUT_WINDOW_VISIBLE_MAINFRAME",
                                       "LAYOUT_OPT_EMBEDDED|LAYOUT_OPT_INVISBLE"));
    Start();
    ASSERT_NE(Named("Hidden"), nullptr);
    BuildLayoutCommandMap();
    auto& map = LayoutCommandMap();
    ASSERT_EQ(map.size(), 4u);
    EXPECT_EQ(map[52470], Named("Zebra"));
    EXPECT_EQ(map[52471], Named("Apple"));
    EXPECT_EQ(map[52474], Named("compact"));
    EXPECT_EQ(map[52475], Named("Standard"));
}

TEST_F(WorkspaceTest, ASkinnedMenuGetsOwnerDrawnItemsWithItsOwnTextsAndAnOwnerDrawnSeparator) {
    Start();
    AddWorkspaces(1);
    TQ_Menu menu;
    menu.CreatePopupMenu();
    menu.AppendItem(100, "Save workspace...", 0);
    menu.AppendItem(kLayoutCommandFirst, "(workspaces)", 0);
    ASSERT_TRUE(FillLayoutMenu(&menu));
    ASSERT_EQ(menu.GetMenuItemCount(), 5);
    const UINT ids[] = {100, 52470, 0xFFFFFFFF, 52474, 52475};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(menu.GetMenuItemID(i), ids[i]) << i;
        EXPECT_NE(menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_OWNERDRAW, 0u) << i;
    }
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    ASSERT_TRUE(::GetMenuItemInfo(menu.m_hMenu, 2, TRUE, &info));
    EXPECT_STREQ(reinterpret_cast<const char*>(info.dwItemData), "separator");
    char text[64] = {};
    menu.GetItemText(52474, text, sizeof text, 0);
    EXPECT_STREQ(text, "Compact view");

    // A menu without the placeholder is left alone.
    TQ_Menu other;
    other.CreatePopupMenu();
    other.AppendItem(100, "Save workspace...", 0);
    EXPECT_FALSE(FillLayoutMenu(&other));
    EXPECT_EQ(other.GetMenuItemCount(), 1);
    EXPECT_FALSE(FillLayoutMenu(nullptr));
}

TEST_F(WorkspaceTest, SavingCleansTheNameWritesAPmlyFileAndNumbersTheNextOne) {
    Start();
    CLayout* current = manager().GetCurrentLayout();
    ASSERT_NE(current, nullptr);
    dialogs.Script(SmallDialogAnswer::Ok("a/b:c"));
    CLayout* first = SaveLayoutAs();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "abc");
    EXPECT_EQ(first->GetName(true), "a/b:c");
    EXPECT_TRUE(IsWorkspace(*first));
    EXPECT_EQ(first->GetPath(), UserLayoutPath("abc.pmly"));
    EXPECT_TRUE(fs::exists(UserLayoutPath("abc.pmly")));
    // The rename dialog opened empty.
    ASSERT_FALSE(dialogs.Shown().empty());
    EXPECT_EQ(dialogs.Shown().back().edit, "");

    dialogs.Script(SmallDialogAnswer::Ok("a/b:c"));
    CLayout* second = SaveLayoutAs();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetName(), "abc000");
    EXPECT_TRUE(fs::exists(UserLayoutPath("abc000.pmly")));
    EXPECT_EQ(manager().GetCurrentLayout(), current) << "a workspace never becomes the actual layout";

    // Deleting a workspace removes its own file, never its source's.
    const std::string source = current->GetPath();
    ASSERT_TRUE(manager().DeleteLayout(second));
    EXPECT_FALSE(fs::exists(UserLayoutPath("abc000.pmly")));
    EXPECT_TRUE(fs::exists(UserLayoutPath("abc.pmly")));
    if (!source.empty()) { EXPECT_TRUE(fs::exists(source)); }
}

TEST_F(WorkspaceTest, NothingIsSavedWithoutANameAManagerOrACurrentLayout) {
    const size_t filesBefore = 0;
    auto userFiles = [] {
        size_t n = 0;
        const fs::path folder = fs::path(UserLayoutPath("x")).parent_path();
        std::error_code e;
        for (const auto& entry : fs::directory_iterator(folder, e)) n += entry.path().extension() == ".pmly";
        return n;
    };
    // No manager: nothing happens, not even the question.
    dialogs.Script(SmallDialogAnswer::Ok("Mine"));
    EXPECT_EQ(SaveLayoutAs(), nullptr);
    Start();
    const size_t layouts = manager().GetLayouts().size();
    for (const char* typed : {"\\*\"/?:><|.", ""}) {
        SCOPED_TRACE(typed);
        dialogs.Script(SmallDialogAnswer::Ok(typed));
        EXPECT_EQ(SaveLayoutAs(), nullptr);
    }
    dialogs.Script(SmallDialogAnswer::Cancel());
    EXPECT_EQ(SaveLayoutAs(), nullptr);
    // A name another layout already has: the copy fails.
    EXPECT_EQ(SaveLayoutAsNamed("Standard"), nullptr);
    EXPECT_EQ(manager().GetLayouts().size(), layouts);
    EXPECT_EQ(userFiles(), filesBefore);

    // No current layout (a manager started on a number without layouts).
    managers.push_back(std::make_unique<CLayoutWndManager>());
    managers.back()->Init({}, LAYOUT_NUM_IMPORT);
    services.manager = managers.back().get();
    ASSERT_EQ(manager().GetCurrentLayout(), nullptr);
    EXPECT_EQ(SaveLayoutAsNamed("Mine"), nullptr);
    EXPECT_EQ(userFiles(), filesBefore);
}

TEST_F(WorkspaceTest, ACommandFindsItsLayoutInTheMapRebuiltAtEachUse) {
    Start();
    PlainMenu menu;
    ASSERT_TRUE(FillLayoutMenu(&menu.bar));  // no workspaces yet
    // Added after the menu was filled (with the video shown), then chosen
    // after a preset (the main frame alone).
    constexpr _tLayoutWndID kWithVideo = LAYOUT_WINDOW_VISIBLE_MAINFRAME | LAYOUT_WINDOW_VISIBLE_VIDEO;
    ASSERT_TRUE(manager().GetCurrentLayout()->SetVisibleWindows(kWithVideo));
    ASSERT_NE(SaveLayoutAsNamed("Tracking"), nullptr);
    EXPECT_TRUE(SelectLayoutByCommand(52474));
    EXPECT_EQ(manager().GetCurrentLayout()->GetOriginalPreset(), "compact");
    EXPECT_EQ(manager().GetCurrentLayout()->GetVisibleWindows(), LAYOUT_WINDOW_VISIBLE_MAINFRAME);
    EXPECT_TRUE(SelectLayoutByCommand(52470));
    EXPECT_EQ(manager().GetCurrentLayout()->GetVisibleWindows(), kWithVideo);
    // Identifiers outside the map do nothing.
    for (UINT id : {52471u, 52476u, 52568u, 0u}) EXPECT_FALSE(SelectLayoutByCommand(id)) << id;
    EXPECT_EQ(manager().GetCurrentLayout()->GetVisibleWindows(), kWithVideo);

    // Another manager instance reads the workspace back from its file as a workspace.
    CLayoutWndManager& second = Start();
    CLayout* read = Named("Tracking");
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(IsWorkspace(*read));
    EXPECT_EQ(read->GetName(true), "Tracking");
    EXPECT_TRUE(SelectLayoutByCommand(52474));
    EXPECT_EQ(second.GetCurrentLayout()->GetVisibleWindows(), LAYOUT_WINDOW_VISIBLE_MAINFRAME);
    EXPECT_TRUE(SelectLayoutByCommand(52470));
    EXPECT_EQ(second.GetCurrentLayout()->GetVisibleWindows(), kWithVideo);

    services.manager = nullptr;
    EXPECT_FALSE(SelectLayoutByCommand(52470));
    EnableRecorder deleteCommand;
    deleteCommand.enabled = true;
    UpdateDeleteLayoutCommand(&deleteCommand);
    EXPECT_FALSE(deleteCommand.enabled);
}

TEST_F(WorkspaceTest, TheFirstStartDeletesEveryUserLayoutFileAndSkipsWhatCannotGo) {
    const std::string head = LayoutHead("LAYOUT_NUM_EDIT", "LAYOUT_WINDOW_VISIBLE_MAINFRAME", "LAYOUT_OPT_EMBEDDED");
    const std::string a = UserFile("0_0.umly", head);
    const std::string b = UserFile("Mixed.UMLY", head);
    const std::string workspace = UserFile("Mine.pmly", head);
    // A folder named like a layout file matches but cannot be deleted as a
    // file; it is skipped and the other files still go.
    const std::string folder = UserLayoutPath("folder.umly");
    fs::create_directories(folder);
    const std::string c = UserFile("zz.umly", head);
    EXPECT_EQ(DeleteAllUserLayoutFiles(), 3);
    EXPECT_FALSE(fs::exists(c));
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_TRUE(fs::exists(workspace));
    EXPECT_TRUE(fs::is_directory(folder));

    // A file in a folder the user may not change stays; the rest go on.
    if (::geteuid() != 0) {
        const std::string locked = UserFile("Locked.umly", head);
        const fs::path dir = fs::path(locked).parent_path();
        fs::permissions(dir, fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_EQ(DeleteAllUserLayoutFiles(), 0);
        fs::permissions(dir, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_TRUE(fs::exists(locked));
    }
}

}  // namespace workspace_commands_test
