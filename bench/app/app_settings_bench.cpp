// The whole settings table loaded from and saved to the program's settings
// file (its one document in memory, as at start-up and exit), against the
// same number of plain private-profile reads of the file's keys.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/shell/program_settings_file.h"
#include "core/config/config_manager.h"
#include "platform/config/profile.h"
#include "platform/fs/folders.h"
#include "platform/fs/special_folders.h"

namespace {

struct OwnManager : CConfigManFactory {
    CConfigurationManager* GetConfigManager() override { return &manager; }
    CConfigurationManager manager;
};

// A user tree of its own with a settings file that holds every key, written
// by a save of the table as a run leaves it.
class SettingsTree {
public:
    SettingsTree() {
        std::string pattern = plat::TempFolder() + "/vidcraft-settings-bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) return;
        root_ = pattern;
        setenv("HOME", root_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ + "/.local/share").c_str(), 1);
        SetConfigManFactory(&own_);
        path_ = own_.manager.GetUserIniPath();
        std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
        std::ofstream(path_) << "\n";
        own_.manager.Reset();

        SetProgramSettingsDefaults(defaults, false);
        ProgramSettings settings = defaults;
        LoadProgramSettingsTable(file, settings);
        settings.RecentFileDialogFolders = {"/home/user/Videos/", "/home/user/Music/"};
        settings.NewsFeedItems = {{1, 2}, {3, 4}};
        ProgramSettings nothing{};  // every value differs from it: every key is written
        SaveProgramSettingsTable(file, settings, nothing, kApplicationStateRunning);
        ok_ = file.SaveIni();
    }
    ~SettingsTree() {
        SetConfigManFactory(nullptr);
        if (!root_.empty()) plat::DeleteFolderTree(root_);
    }
    bool Ok() const { return ok_; }
    const std::string& Path() const { return path_; }

    CProgramIniAppServices file;
    ProgramSettings defaults{};

private:
    OwnManager own_;
    std::string root_, path_;
    bool ok_ = false;
};

// The keys one load reads: the table's rows, the recent folders and the news feed's count.
int64_t KeysRead() { return static_cast<int64_t>(ProgramSettingKeys().size()) + 16 + 1; }

void BM_SettingsTableLoadAndSave(benchmark::State& state) {
    SettingsTree tree;
    if (!tree.Ok()) {
        state.SkipWithError("no settings file");
        return;
    }
    ProgramSettings settings = tree.defaults;
    for (auto _ : state) {
        settings = tree.defaults;
        LoadProgramSettingsTable(tree.file, settings);
        const ProgramSettings snapshot = settings;
        settings.TrackNumber ^= 1;
        benchmark::DoNotOptimize(SaveProgramSettingsTable(tree.file, settings, snapshot, kApplicationStateRunning));
    }
    if (settings.RecentFileDialogFolders.size() != 2) state.SkipWithError("lists not read back");
    state.counters["keys"] = static_cast<double>(KeysRead());
}
BENCHMARK(BM_SettingsTableLoadAndSave);

void BM_PlainProfileReadsOfAsManyKeys(benchmark::State& state) {
    SettingsTree tree;
    if (!tree.Ok()) {
        state.SkipWithError("no settings file");
        return;
    }
    char buffer[1024] = {};
    const char* file = tree.Path().c_str();
    for (auto _ : state) {
        for (const ProgramSettingKey& k : ProgramSettingKeys())
            benchmark::DoNotOptimize(GetPrivateProfileStringA(k.section, k.key, "", buffer, sizeof buffer, file));
        for (int i = 0; i < 16; ++i) {
            const std::string key = "FormatFileDialog_RecentDir" + std::to_string(i);
            benchmark::DoNotOptimize(GetPrivateProfileStringA("Paths", key.c_str(), "", buffer, sizeof buffer, file));
        }
        benchmark::DoNotOptimize(GetPrivateProfileStringA("NewsFeedControl", "ItemCount", "", buffer, sizeof buffer, file));
    }
    state.counters["keys"] = static_cast<double>(KeysRead());
}
BENCHMARK(BM_PlainProfileReadsOfAsManyKeys);

}  // namespace
