/*
 * Drives the manager dialog without real windows or user input. SetUp points the configuration at
 * temporary folders, installs the scripted layer and fills a plug-in folder before the search
 * settings name it; a test then gives ScriptedUi its answers and an act callback, which runs where
 * the modal loop would. The helpers click rows and send commands in the dialog, and read the
 * result both from its lists and from the object's chain. TearDown has to withdraw the registered
 * pointers before the members behind them go.
 */
#pragma once
// The manager dialog's tests share an arrangement with one video object, the
// real test filters in a plug-in folder, requesters through a main window
// and a scripted window layer.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config/config_manager.h"
#include "core/config/tests/ini_file_test_support.h"
#include "engine/video/vfx_chains/tests/chain_test_support.h"
#include "engine/video/vfx_chains/video_plugin_manager_entry.h"
#include "engine/video/vfx_chains/video_plugin_search_settings.h"
#include "engine/video/vfx_chains/vfx_chains_services.h"
#include "engine/video/vfx_ui/vfx_ui_services.h"
#include "engine/video/vfx_ui/video_plugin_manager_dialog.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/projects/tests/app_main_frame_test_support.h"

namespace manager_dialog_test {

using namespace vidcraft::video::vfx;

// Answers for the user: a test sets the answer fields first, and the calls leave counters and
// recorded arguments behind for it to check afterwards.
class ScriptedUi final : public IVideoPluginManagerDialogUi {
public:
    bool LoadDialogLayout(VideoPluginManagerDlg& dialog, const std::string& file) override {
        // The file name is recorded before the failure switch is looked at, so a test with
        // layoutLoads off can still see which layout was asked for.
        layouts.push_back(file);
        if (!layoutLoads) return false;
        // Both lists get rows 10 pixels high and share no x position: plug-ins at 0 to 99, the
        // chain at 200 to 299. ChainRowPoint relies on these numbers.
        dialog.InstantiateUnknownControl("IDC_VPM_QZTLC")->SetScreenRect({0, 0, 100, 400}, 10);
        dialog.InstantiateUnknownControl("IDC_VPM_OBJECT_FILTER_QZTLC")->SetScreenRect({200, 0, 300, 400}, 10);
        return true;
    }
    void RunModal(VideoPluginManagerDlg& dialog) override {
        ++runs;
        if (act) act(dialog);
    }
    bool ChooseSaveFile(const std::string& folder, const std::string& filter, std::string& path) override {
        saveFolder = folder;
        filters.push_back(filter);
        // The folder and the name are joined without a separator, so the folder passed in must
        // bring its own. A cancelled dialog clears the path as well as returning false.
        path = saveAs.empty() ? "" : folder + saveAs;
        return !saveAs.empty();
    }
    bool BrowseForFolder(const std::string&, std::string& folder) override {
        ++browsed;
        folder = browseTo;
        return !browseTo.empty();
    }
    int RunSetupDialog(VideoPluginAdvancedSetupDlg& dialog) override {
        ++setups;
        // Without a setup callback the dialog counts as cancelled, but the call still shows in
        // setups.
        return setup ? setup(dialog) : IDCANCEL;
    }
    void OpenOnlineVideoPlugins() override { ++online; }
    void ShowToolTip(const std::string& text) override { tips.push_back(text); }

    std::function<void(VideoPluginManagerDlg&)> act;
    std::function<int(VideoPluginAdvancedSetupDlg&)> setup;
    int setups = 0;
    bool layoutLoads = true;
    std::vector<std::string> layouts;
    std::vector<std::string> tips;
    std::string browseTo;
    std::string saveAs;  // the name the save dialog answers with; empty: cancelled
    std::string saveFolder;
    std::vector<std::string> filters;
    int runs = 0;
    int browsed = 0;
    int online = 0;
};

class ManagerDialogFixture : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        // The program's folders, and the user's data and configuration, in the temporary folder.
        data_.emplace("XDG_DATA_HOME", TempPath("data"));
        config_.emplace("XDG_CONFIG_HOME", TempPath("config"));
        std::filesystem::create_directories(TempPath("program/vidcraft"));
        program_.emplace("VIDCRAFT_DATA_DIR", TempPath("program/vidcraft"));
        factory_ = std::make_unique<Factory>();
        // Only a raw pointer is handed over, so factory_ must stay alive until TearDown has
        // registered null.
        SetConfigManFactory(factory_.get());
        SetAppServices(&app_);  // requesters go through the main window
        SetVideoPluginManagerEntryRegistry(&manager_);
        RegisterVideoPluginChainHooks();
        InstallVfxUiServices({.videoPluginManagerDialogUi = &ui_});
        folder_ = std::make_unique<chain_test_support::PluginFolder>();
        folder_->Add("passthrough");
        folder_->Add("invert");
        // The test filters share one name: their rows show file names.
        SetVideoPluginSearchSettings({folder_->Path()}, true, true);
        mediaTrack_->si_Flags |= SI_FLAG_VIDEO;
        object_ = AddObject(0, 1000, 0);
        ASSERT_NE(object_, nullptr);
        std::strcpy(object_->ple_Name, "Clip");
        object_->ple_SourceWidth = 720;
        object_->ple_SourceHeight = 576;
    }
    // The dialog is released first, while the services, the arrangement and the entry registry it
    // was given are still in place. The factory is unregistered before it is deleted, and the
    // environment scopes end last.
    void TearDown() override {
        ReleaseVideoPluginManagerDialog();
        InstallVfxChainsServices({});
        InstallVfxUiServices({});
        ObjectFixture::TearDown();
        SetAppServices(nullptr);
        UnregisterVideoPluginChainHooks();
        SetVideoPluginManagerEntryRegistry(nullptr);
        SetVideoPluginManagerWindow(nullptr);
        folder_.reset();
        SetConfigManFactory(nullptr);
        factory_.reset();
        program_.reset();
        config_.reset();
        data_.reset();
    }

    // Reads the names from the object through a connection of its own, so a test can compare the
    // stored chain with the rows from ChainRows.
    std::vector<std::string> ChainOf(PlayListEntry* object) {
        std::vector<std::string> names;
        VideoPluginTuvoConnection connection(object, &manager_);
        for (VideoPluginChainEntry* e : connection.GetChainEntries()) names.emplace_back(e->name);
        return names;
    }
    // Searches AllRows, not just the top level, and returns null if no row has that name. Insert
    // needs a name that is listed.
    static PluginRow* PluginRowNamed(VideoPluginManagerDlg& d, const std::string& fileName) {
        for (PluginRow* row : d.PluginList()->AllRows()) {
            if (row->GetName() == fileName) return row;
        }
        return nullptr;
    }
    static std::vector<std::string> ChainRows(VideoPluginManagerDlg& d) {
        std::vector<std::string> names;
        for (const auto& row : d.ChainList()->TopRows()) names.push_back(row->GetName());
        return names;
    }
    static void Insert(VideoPluginManagerDlg& d, const std::string& fileName) {
        d.PluginList()->Click(PluginRowNamed(d, fileName));
        d.OnCommand(kIdVpmInsert);
    }
    // The middle of chain row n: row 2 gives x 250 and y 25, inside the rectangle LoadDialogLayout
    // sets.
    static POINT ChainRowPoint(int n) { return {250, n * 10 + 5}; }

    struct Factory : CConfigManFactory {
        CConfigurationManager* GetConfigManager() override { return &manager; }
        CConfigurationManager manager;
    };
    // Optional, so that each scope begins in SetUp, once the temporary paths can be formed, and
    // ends at a chosen point in TearDown.
    std::optional<ini_test::ScopedEnv> data_;
    std::optional<ini_test::ScopedEnv> config_;
    std::optional<ini_test::ScopedEnv> program_;
    std::unique_ptr<Factory> factory_;
    app_test::AppWithMainFrame app_;
    VideoPluginManager manager_;
    ScriptedUi ui_;
    std::unique_ptr<chain_test_support::PluginFolder> folder_;
    PlayListEntry* object_ = nullptr;
};

}  // namespace manager_dialog_test
