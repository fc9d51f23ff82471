// The plug-in search set-up over a temporary tree: the folder list and check
// boxes edited in the dialog, the manager's "Advanced..." with and without a
// new scan, and scans that probe real filter modules through a registry.

#include "engine/video/vfx_ui/video_plugin_search_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "core/config/config_manager.h"
#include "core/config/program_folders.h"
#include "core/config/tests/config_manager_test_support.h"
#include "core/messages/message_box_ui.h"
#include "engine/video/vfx_chains/video_plugin_chain.h"
#include "engine/video/vfx_chains/video_plugin_manager.h"
#include "engine/video/vfx_chains/video_plugin_search_settings.h"
#include "engine/video/vfx_ui/vfx_ui_services.h"
#include "engine/video/vfx_ui/video_plugin_probe.h"
#include "model/arrangement/play_list_entry.h"
#include "platform/base/dialog_results.h"

namespace video_plugin_search_dialog_test {

using namespace vidcraft::video::vfx;
namespace fs = std::filesystem;

fs::path TestProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

// Folders chosen in the browser, one per "Add"; the modal run plays the
// script on the dialog and answers with the given button.
class ScriptedHost : public IVideoPluginSetupHost {
public:
    bool ChooseFolder(const std::string& title, std::string& folder) override {
        titles.push_back(title);
        if (chosen.empty()) return false;
        folder = chosen.front();
        chosen.erase(chosen.begin());
        return true;
    }
    int RunSetupDialog(VideoPluginAdvancedSetupDlg& dialog) override {
        dialog.OnInitDialog();
        if (script) script(dialog);
        return answer;
    }
    void RunScanDialog(VideoPluginScanProgressDlg& scan) override {
        ++scans;
        scan.RunScan();
    }
    void RebuildPluginList(bool showFileNames) override { rebuilt.push_back(showFileNames); }

    std::vector<std::string> chosen;
    std::vector<std::string> titles;
    std::function<void(VideoPluginAdvancedSetupDlg&)> script;
    int answer = IDOK;
    int scans = 0;
    std::vector<bool> rebuilt;
};

class SilentBoxes final : public IMessageBoxUi {
public:
    SilentBoxes() { SetMessageBoxUi(this); }
    ~SilentBoxes() override { SetMessageBoxUi(nullptr); }
    int ShowPlainMessageBox(const std::string&, const std::string&, unsigned) override { return IDOK; }
    int ShowSkinnedMessageBox(const std::string&, unsigned, unsigned) override { return IDOK; }
};

class SearchSetup : public config_test::ConfigEnvironment {
protected:
    SearchSetup() {
        SetConfigManFactory(&factory);
        ResetVideoPluginSearchSettings();
    }
    ~SearchSetup() override {
        ResetVideoPluginSearchSettings();
        SetConfigManFactory(nullptr);
    }

    std::string Folder(const std::string& name) {
        const std::string path = dir.Root() + "/" + name;
        fs::create_directories(path);
        return path;
    }
    static void Copy(const fs::path& from, const std::string& to) {
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    }
    static fs::path Filter(const char* kind) {
        return TestProgramFolder() / TEST_FILTER_FOLDER / (std::string(kind) + ".vdf");
    }
    static std::vector<std::string> Shown(const std::vector<FoundVideoPluginRecord>& found) {
        std::vector<std::string> names;
        for (const auto& r : found) names.push_back(r.fileName + "=" + r.displayName + ":" + std::to_string(r.type));
        std::sort(names.begin(), names.end());
        return names;
    }

    struct Factory : CConfigManFactory {
        CConfigurationManager* GetConfigManager() override { return &manager; }
        CConfigurationManager manager;
    } factory;
};

TEST_F(SearchSetup, FolderListAndCheckBoxesExchangeWithTheCallersVariables) {
    std::vector<std::string> folders{"/b", "/A", "/c", "/b"};
    bool sub = true, ext = false, perFrame = true;
    ScriptedHost host;
    host.chosen = {"/a2", "/" + std::string(PATH_MAX, 'x'), "/b"};
    VideoPluginAdvancedSetupDlg dlg(folders, sub, ext, perFrame, host);
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.ListEntries(), (std::vector<std::string>{"/A", "/b", "/b", "/c"}));  // the list box sorts
    EXPECT_EQ(dlg.CheckState(kIdSearchSubFolders), 1);
    EXPECT_EQ(dlg.CheckState(kIdCheckExtensionOnly), 0);
    EXPECT_EQ(dlg.CheckState(kIdRecalculatePerFrame), 1);

    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> folders;  // the caller's list, in its own order
        std::vector<std::string> entries;  // the list box
    };
    const Step steps[] = {
        {"add", [&] { EXPECT_TRUE(dlg.OnAddSearchPath()); }, {"/b", "/A", "/c", "/b", "/a2"},
         {"/A", "/a2", "/b", "/b", "/c"}},
        {"too long: refused whole", [&] { EXPECT_FALSE(dlg.OnAddSearchPath()); }, {"/b", "/A", "/c", "/b", "/a2"},
         {"/A", "/a2", "/b", "/b", "/c"}},
        {"a third /b", [&] { EXPECT_TRUE(dlg.OnAddSearchPath()); }, {"/b", "/A", "/c", "/b", "/a2", "/b"},
         {"/A", "/a2", "/b", "/b", "/b", "/c"}},
        {"nothing chosen", [&] { EXPECT_FALSE(dlg.OnAddSearchPath()); }, {"/b", "/A", "/c", "/b", "/a2", "/b"},
         {"/A", "/a2", "/b", "/b", "/b", "/c"}},
        {"delete without selection", [&] { dlg.OnDeleteSearchPath(); }, {"/b", "/A", "/c", "/b", "/a2", "/b"},
         {"/A", "/a2", "/b", "/b", "/b", "/c"}},
        {"delete /b: its first occurrence",
         [&] {
             dlg.SelectEntry(3);
             dlg.OnDeleteSearchPath();
         },
         {"/A", "/c", "/b", "/a2", "/b"}, {"/A", "/a2", "/b", "/b", "/c"}},
        {"delete /A",
         [&] {
             dlg.SelectEntry(0);
             dlg.OnDeleteSearchPath();
         },
         {"/c", "/b", "/a2", "/b"}, {"/a2", "/b", "/b", "/c"}},
        {"selection beyond the list", [&] {
             dlg.SelectEntry(9);
             dlg.OnDeleteSearchPath();
         },
         {"/c", "/b", "/a2", "/b"}, {"/a2", "/b", "/b", "/c"}},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(folders, s.folders) << s.what;
        EXPECT_EQ(dlg.ListEntries(), s.entries) << s.what;
    }
    EXPECT_EQ(host.titles.size(), 4u);
    EXPECT_EQ(host.titles.front(), "Set path for plug-ins search...");

    // A click reads all three boxes at once.
    dlg.OnCheckBox(kIdCheckExtensionOnly, true);
    EXPECT_TRUE(sub && ext && perFrame);
    dlg.OnCheckBox(kIdSearchSubFolders, false);
    dlg.OnCheckBox(kIdRecalculatePerFrame, false);
    EXPECT_TRUE(!sub && ext && !perFrame);

    // A box the layout lacks leaves its flag alone.
    bool sub2 = true, ext2 = true, perFrame2 = false;
    VideoPluginAdvancedSetupDlg partial(folders, sub2, ext2, perFrame2, host);
    partial.OnInitDialog({kIdRecalculatePerFrame});
    EXPECT_EQ(partial.CheckState(kIdSearchSubFolders), -1);
    partial.OnCheckBox(kIdSearchSubFolders, false);
    partial.OnCheckBox(kIdRecalculatePerFrame, true);
    EXPECT_TRUE(sub2 && ext2 && perFrame2);
}

TEST_F(SearchSetup, ToolTipsBreakAtTheFirstSpaceAfterFortyCharacters) {
    const std::string forty(40, 'a');
    const struct {
        std::string text;
        std::string wrapped;
    } cases[] = {
        {forty + " b", forty + " b"},                 // a space as 41st character stays
        {forty + "a b", forty + "a\nb"},              // the 42nd breaks
        {forty + "a " + std::string(39, 'c') + " d",  // the 40th after a break stays
         forty + "a\n" + std::string(39, 'c') + " d"},
        {forty + "a " + std::string(40, 'c') + " d",  // the 41st after a break breaks
         forty + "a\n" + std::string(40, 'c') + "\nd"},
        {std::string(100, 'x'), std::string(100, 'x')},
        {std::string(2000, 'y'), std::string(1023, 'y')},
    };
    for (const auto& c : cases) EXPECT_EQ(WrapVideoPluginToolTip(c.text), c.wrapped) << c.text.size();

    std::vector<std::string> folders;
    bool a = false, b = false, p = false;
    ScriptedHost host;
    VideoPluginAdvancedSetupDlg dlg(folders, a, b, p, host);
    EXPECT_EQ(dlg.ToolTipText(kIdDeleteSearchPath), "Deletes the selected search path from the\nlist.");
    EXPECT_EQ(dlg.ToolTipText(kIdAddSearchPath),
              "Opens a folder selection dialog and adds the\npath as a new search path for plug-ins.");
    EXPECT_EQ(dlg.ToolTipText(kIdSearchPathList), "");
}

TEST_F(SearchSetup, AdvancedScansAgainOnlyWhenTheSearchChanged) {
    const std::string plugins = Folder("plugins");
    std::ofstream(plugins + "/a.vdf") << "x";
    char programFolder[PATH_MAX];
    ASSERT_GE(GetProgramFolderPath(programFolder, sizeof programFolder, "VideoPlugins", nullptr, false), 0);
    const std::string gone = dir.Root() + "/gone";  // a search folder deleted on disk

    VideoPluginSearchState state;
    state.folders = {plugins, gone, programFolder};
    state.extensionOnly = true;
    state.found = {{"old.vdf", "/old/old.vdf", "old.vdf", 1}};
    PlayListEntry object{};
    ScriptedHost host;

    // Only the per-frame flag: stored without a scan.
    host.script = [](VideoPluginAdvancedSetupDlg& d) { d.OnCheckBox(kIdRecalculatePerFrame, true); };
    EXPECT_FALSE(OnAdvanced(state, &object, host));
    EXPECT_EQ(host.scans, 0);
    EXPECT_EQ(state.found.size(), 1u);
    EXPECT_EQ(object.ple_VideoPluginPerFrame, 1);
    std::vector<std::string> stored;
    bool sub = false, ext = false;
    GetVideoPluginSearchSettings(&stored, &sub, &ext);
    EXPECT_EQ(stored, state.folders);
    EXPECT_TRUE(sub && ext);

    // A folder added and Cancel: it stays in the manager, unscanned, unstored.
    const std::string more = Folder("more");
    std::ofstream(more + "/b.VSX") << "x";
    host.chosen = {more};
    host.script = [](VideoPluginAdvancedSetupDlg& d) { d.OnAddSearchPath(); };
    host.answer = IDCANCEL;
    EXPECT_FALSE(OnAdvanced(state, &object, host));
    EXPECT_EQ(state.folders.back(), more);
    EXPECT_EQ(host.scans, 0);
    GetVideoPluginSearchSettings(&stored, nullptr, nullptr);
    EXPECT_EQ(stored.size(), 3u);

    // OK without a change against the opening: no scan. A changed flag: a
    // new scan with the found list emptied; the deleted folder leaves, the
    // program's own folder stays though it does not exist.
    host.script = nullptr;
    host.answer = IDOK;
    EXPECT_FALSE(OnAdvanced(state, &object, host));
    EXPECT_EQ(host.scans, 0);
    host.script = [](VideoPluginAdvancedSetupDlg& d) { d.OnCheckBox(kIdSearchSubFolders, false); };
    EXPECT_TRUE(OnAdvanced(state, &object, host));
    EXPECT_EQ(host.scans, 1);
    EXPECT_EQ(host.rebuilt, std::vector<bool>{true});
    EXPECT_EQ(Shown(state.found), (std::vector<std::string>{"a.vdf=a.vdf:1", "b.VSX=b.VSX:2"}));
    EXPECT_EQ(state.folders, (std::vector<std::string>{plugins, programFolder, more}));
    GetVideoPluginSearchSettings(&stored, &sub, &ext);
    EXPECT_EQ(stored, state.folders);
    EXPECT_FALSE(sub);

    // Every folder deleted in the dialog: the found list is emptied, no scan.
    host.script = [](VideoPluginAdvancedSetupDlg& d) {
        while (!d.ListEntries().empty()) {
            d.SelectEntry(0);
            d.OnDeleteSearchPath();
        }
    };
    EXPECT_FALSE(OnAdvanced(state, &object, host));
    EXPECT_EQ(host.scans, 1);
    EXPECT_TRUE(state.found.empty());
    GetVideoPluginSearchSettings(&stored, nullptr, nullptr);
    EXPECT_TRUE(stored.empty());
}

TEST_F(SearchSetup, ProbedScanListsOnlyFilesThatLoadAsFilters) {
    SilentBoxes boxes;
    const std::string plugins = Folder("plugins");
    Copy(Filter("passthrough"), plugins + "/good.vdf");
    Copy(Filter("passthrough"), plugins + "/LOUD.VDF");  // examined as type 1
    Copy(Filter("version9"), plugins + "/newer.vdf");
    Copy(TestProgramFolder() / FAKE_DEWOBBLE_FILE, plugins + "/library.vdf");  // an ELF, not a filter
    std::ofstream(plugins + "/text.vdf") << "not a module\n";
    std::ofstream(plugins + "/script.vsx") << "not a module\n";
    const std::string outside = Folder("outside");
    Copy(Filter("passthrough"), outside + "/stray.vdf");

    VideoPluginManager registry;
    VideoPluginTuvoConnection connection(nullptr, &registry);
    RegistryVideoPluginProbe probe(connection);

    // The folder is new to the registry: the set-up's OK makes it a plug-in
    // folder before its files are probed.
    VideoPluginSearchState state;
    ScriptedHost host;
    host.chosen = {plugins};
    host.script = [](VideoPluginAdvancedSetupDlg& d) { d.OnAddSearchPath(); };
    EXPECT_TRUE(OnAdvanced(state, nullptr, host, &probe));
    EXPECT_EQ(Shown(state.found),
              (std::vector<std::string>{"LOUD.VDF=Test filter:1", "good.vdf=Test filter:1"}));
    EXPECT_EQ(host.rebuilt, std::vector<bool>{false});

    // A file outside every plug-in folder is refused unread.
    std::string name;
    EXPECT_FALSE(probe.ProbePluginFile(outside + "/stray.vdf", 1, name));
    EXPECT_FALSE(registry.IsRegistered("stray.vdf"));

    // The installed probe is the one a scan takes when its caller names none.
    InstallVfxUiServices({.videoPluginProbe = &probe});
    host.script = [](VideoPluginAdvancedSetupDlg& d) { d.OnCheckBox(kIdSearchSubFolders, false); };
    EXPECT_TRUE(OnAdvanced(state, nullptr, host));
    InstallVfxUiServices({});
    EXPECT_EQ(state.found.size(), 2u);
}

}  // namespace video_plugin_search_dialog_test
