// The plug-in search settings in section "VideoPlugins" and the folder rule
// for plug-in files.
#include "engine/video/vfx_chains/video_plugin_search_settings.h"

#include <gtest/gtest.h>

#include <map>

#include "core/messages/app_services.h"
#include "engine/video/vfx_chains/tests/chain_test_support.h"

namespace video_plugin_search_settings_test {

// The settings file as a map of "section/key" to text.
class MapSettings final : public IAppServices {
public:
    // Installs itself as the program's services for its lifetime, so the settings code under test
    // reads and writes this map. Only one can be in place at a time.
    MapSettings() { SetAppServices(this); }
    ~MapSettings() override { SetAppServices(nullptr); }
    // A missing key gives the default. Stored text must be a number, since std::stoi throws on
    // anything else.
    int GetIniInt(const std::string& section, const std::string& key, int def) override {
        auto it = values.find(section + "/" + key);
        return it == values.end() ? def : std::stoi(it->second);
    }
    bool WriteIniInt(const std::string& section, const std::string& key, int value, const int*) override {
        values[section + "/" + key] = std::to_string(value);
        return true;
    }
    // An entry stored as empty text is returned empty; the default is used only when the key is
    // missing.
    std::string GetIniText(const std::string& section, const std::string& key, const std::string& def) override {
        auto it = values.find(section + "/" + key);
        return it == values.end() ? def : it->second;
    }
    bool WriteIniText(const std::string& section, const std::string& key, const std::string& text,
                      const std::string*) override {
        values[section + "/" + key] = text;
        return true;
    }
    bool HasApplication() const override { return true; }
    std::string GetProgramTextShort() override { return "vidcraft"; }
    std::string GetDefaultProjectName() override { return ""; }
    bool HasMainFrame() override { return false; }
    void FocusMainFrame() override {}
    void SetMainFrameHintText(const std::string&) override {}

    std::map<std::string, std::string> values;
};

// The search settings are program-wide, so they are reset before and after each test and no test
// sees another's folders.
class SearchSettingsTest : public ::testing::Test {
protected:
    SearchSettingsTest() { ResetVideoPluginSearchSettings(); }
    ~SearchSettingsTest() override { ResetVideoPluginSearchSettings(); }
    // As a member it is built before the fixture's constructor body and destroyed after the
    // destructor body, so both resets run with the services installed.
    MapSettings settings_;
};

TEST_F(SearchSettingsTest, AnEmptyEntryEndsTheListAndOnlyOneMeansTrue) {
    // SearchPath2 is missing on purpose: reading stops there, so "/c" under number 3 is not taken.
    settings_.values = {{"VideoPlugins/SearchPath1", "/a"},
                        {"VideoPlugins/SearchPath3", "/c"},
                        {"VideoPlugins/SearchRecursive", "2"},
                        {"VideoPlugins/ScanFileExtOnly", "1"}};
    LoadVideoPluginSearchSettings();
    std::vector<std::string> folders;
    // Both start as the opposite of what is expected, so a call that wrote nothing would fail the
    // checks.
    bool recursive = true, extensionOnly = false;
    EXPECT_TRUE(GetVideoPluginSearchSettings(&folders, &recursive, &extensionOnly));
    EXPECT_EQ(folders, std::vector<std::string>{"/a"});
    EXPECT_FALSE(recursive);
    EXPECT_TRUE(extensionOnly);
    EXPECT_EQ(GetVideoPluginSearchPathCount(), 1);

    // Loading from empty settings must replace the earlier folder and fall back to the defaults:
    // recursive on, extension-only off.
    settings_.values.clear();
    LoadVideoPluginSearchSettings();
    GetVideoPluginSearchSettings(&folders, &recursive, &extensionOnly);
    EXPECT_TRUE(folders.empty());
    EXPECT_TRUE(recursive);
    EXPECT_FALSE(extensionOnly);
}

// Five old folders are replaced by three. Numbers 4 and 5 must be blanked, or the next load would
// read on past "/z" and bring "/old4" and "/old5" back.
TEST_F(SearchSettingsTest, SavingFewerFoldersClearsTheOldOnes) {
    for (int n = 1; n <= 5; ++n) settings_.values["VideoPlugins/SearchPath" + std::to_string(n)] = "/old" + std::to_string(n);
    SetVideoPluginSearchSettings({"/x", "/y", "/z"}, false, true);
    SaveVideoPluginSearchSettings();
    EXPECT_EQ(settings_.values["VideoPlugins/SearchPath1"], "/x");
    EXPECT_EQ(settings_.values["VideoPlugins/SearchPath3"], "/z");
    // The map's operator[] gives empty text for a missing key as well, so a removed entry would
    // pass like a blanked one.
    EXPECT_EQ(settings_.values["VideoPlugins/SearchPath4"], "");
    EXPECT_EQ(settings_.values["VideoPlugins/SearchPath5"], "");
    EXPECT_EQ(settings_.values["VideoPlugins/SearchRecursive"], "0");
    EXPECT_EQ(settings_.values["VideoPlugins/ScanFileExtOnly"], "1");
    // Read back as written.
    ResetVideoPluginSearchSettings();
    // The reset dropped the folders held in memory, so a count of 3 can come only from the stored
    // entries.
    LoadVideoPluginSearchSettings();
    EXPECT_EQ(GetVideoPluginSearchPathCount(), 3);
}

// Checks the folder rule with real files: inside, nested, outside, through a link and through a
// path with "..".
TEST_F(SearchSettingsTest, OnlyFilesInsideThePluginFoldersCount) {
    chain_test_support::PluginFolder folder;   // now the one search folder
    const std::string inside = folder.Add("passthrough");
    std::filesystem::create_directories(folder.Path() + "/sub");
    const std::string nested = folder.Add("passthrough", "sub/nested.vdf");
    chain_test_support::PluginFolder other;
    const std::string outside = other.Add("passthrough");
    // Sets the list after both folders exist, so that only the first one counts, with its
    // subfolders.
    SetVideoPluginSearchSettings({folder.Path()}, true, false);
    // A link inside the folder pointing out of it does not count.
    std::filesystem::create_symlink(outside, folder.Path() + "/link.vdf");

    EXPECT_TRUE(IsInVideoPluginFolder(inside));
    EXPECT_TRUE(IsInVideoPluginFolder(nested));
    EXPECT_FALSE(IsInVideoPluginFolder(outside));
    EXPECT_FALSE(IsInVideoPluginFolder(folder.Path() + "/link.vdf"));
    // The text of this path begins with the plug-in folder, but "sub/../.." climbs out of it into
    // the other one. Comparing prefixes without resolving the path would accept it.
    EXPECT_FALSE(IsInVideoPluginFolder(folder.Path() + "/sub/../../" + std::filesystem::path(other.Path()).filename().string() + "/passthrough.vdf"));
    // A bare file name names no folder, and the folder itself is not a file inside it; both are
    // refused.
    EXPECT_FALSE(IsInVideoPluginFolder("passthrough.vdf"));
    EXPECT_FALSE(IsInVideoPluginFolder(folder.Path()));
    // A folder found by manual search joins them.
    AddVideoPluginManualSearchFolder(other.Path());
    // The same file was refused above, so only the added manual folder can have changed the
    // answer.
    EXPECT_TRUE(IsInVideoPluginFolder(outside));
    EXPECT_EQ(GetVideoPluginManualSearchFolders(), std::vector<std::string>{other.Path()});
}

}  // namespace video_plugin_search_settings_test
