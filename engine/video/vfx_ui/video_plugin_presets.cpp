#include "engine/video/vfx_ui/video_plugin_presets.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "core/config/config_manager.h"
#include "core/config/program_folders.h"
#include "core/dialogs/requester_flex.h"
#include "core/text/text_format.h"
#include "core/text/text_helpers.h"
#include "engine/video/geometry/object_geometry.h"
#include "engine/video/vfx_chains/plugin_chain_storage.h"
#include "engine/video/vfx_chains/video_plugin_search_settings.h"
#include "engine/video/vfx_ui/video_plugin_manager_dialog.h"
#include "platform/fs/special_folders.h"
#include "platform/text/nocase.h"

namespace vidcraft::video::vfx {

namespace {

namespace fs = std::filesystem;

constexpr const char* kPresetFolderName = "VideoPluginPresets";
constexpr const char* kPresetExtension = ".vdp";
constexpr const char* kUserDefined = "User defined:";
constexpr long kTextUserDefined = 3922;
constexpr long kTextResolution = 6010;
constexpr uint32_t kResolutionStyle = 0x402400;
constexpr const char* kResolutionKey = "TEXT_DONT_SHOW_VIDEO_PLUGIN_VIDEO_RES_WARNING";
constexpr int kAnswerYes = 0;
constexpr int kAnswerNo = 1;

std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// Makes the missing folders of a path, each readable by the user alone.
void MakePrivateFolders(const std::string& folder) {
    fs::path made;
    for (const fs::path& part : fs::path(folder)) {
        made /= part;
        std::error_code ec;
        if (!part.empty() && !fs::exists(made, ec)) ::mkdir(made.c_str(), 0700);
    }
}

bool HasPresetExtension(const fs::path& file) {
    return plat::EqualsNoCase(file.extension().string(), kPresetExtension);
}

}  // namespace

std::string UserVideoPluginPresetFolder() {
    std::string defaults;
    if (GetConfigurationManager() != nullptr) {
        char buffer[4096] = {};
        if (GetProgramFolderPath(buffer, sizeof buffer, "Default", nullptr, false) == 0) defaults = buffer;
    }
    if (defaults.empty()) defaults = plat::DataHome() + "/Tovek/vidcraft/Default/";
    return WithSlash(defaults) + kPresetFolderName + "/";
}

std::string ShippedVideoPluginPresetFolder() {
    return WithSlash(plat::ProgramDataFolder()) + "Default/" + kPresetFolderName + "/";
}

void VideoPluginPresetList::Scan() {
    table_.clear();
    ScanFolder(UserVideoPluginPresetFolder());
    const std::string shipped = ShippedVideoPluginPresetFolder();
    if (shipped != UserVideoPluginPresetFolder()) ScanFolder(shipped);
}

void VideoPluginPresetList::ScanFolder(const std::string& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& file = it->path();
        if (!HasPresetExtension(file)) continue;
        int32_t info[3] = {};
        if (!ReadVideoPluginPresetInfo(file.string(), info)) continue;
        VideoPluginPresetInfo preset;
        preset.reserved = info[0];
        preset.width = info[1];
        preset.height = info[2];
        preset.path = file.string();
        table_.emplace(file.stem().string(), preset);
    }
}

const VideoPluginPresetInfo* VideoPluginPresetList::Find(const std::string& name) const {
    auto it = table_.find(name);
    return it != table_.end() ? &it->second : nullptr;
}

std::vector<std::string> VideoPluginPresetList::ComboEntries() const {
    std::vector<std::string> entries{LoadStringTempOr(kTextUserDefined, kUserDefined)};
    for (const auto& [name, info] : table_) entries.push_back(name);
    return entries;
}

// ---------------------------------------------------------------------------
// The dialog's preset commands.

void VideoPluginManagerDlg::ScanPresetFolder() {
    presets_.Scan();
    combo_ = presets_.ComboEntries();
}

void VideoPluginManagerDlg::OnSavePreset() {
    const std::string folder = UserVideoPluginPresetFolder();
    MakePrivateFolders(folder);
    std::string path;
    if (!VideoPluginManagerDialogUi().ChooseSaveFile(folder, std::string("(") + kPresetExtension + ")|*" +
                                                                 kPresetExtension + "||",
                                                     path) ||
        path.empty()) {
        return;
    }
    if (!fs::path(path).has_extension()) path += kPresetExtension;
    PlayListEntry* object = Object();
    if (object == nullptr) return;
    const FrameSize size = GetObjectSourceSize(object);
    SaveVideoPluginPreset(path, object, size.width, size.height);
    ScanPresetFolder();
    const std::string stem = fs::path(path).stem().string();
    for (size_t i = 0; i < combo_.size(); ++i) {
        if (combo_[i].size() >= stem.size() && plat::EqualsNoCase(combo_[i].substr(0, stem.size()), stem)) {
            SelectCombo(static_cast<int32_t>(i));
            break;
        }
    }
}

void VideoPluginManagerDlg::OnDeletePreset() {
    if (comboSelection_ > 0 && static_cast<size_t>(comboSelection_) < combo_.size() &&
        !combo_[static_cast<size_t>(comboSelection_)].empty()) {
        // Only the user's own presets can go; the program's folder is not ours to change.
        std::error_code ec;
        fs::remove(UserVideoPluginPresetFolder() + combo_[static_cast<size_t>(comboSelection_)] + kPresetExtension,
                   ec);
    }
    ScanPresetFolder();
    SelectCombo(0);
}

void VideoPluginManagerDlg::OnPresetSelected(int32_t index) {
    comboSelection_ = index;
    if (index <= 0 || static_cast<size_t>(index) >= combo_.size()) return;
    const std::string name = combo_[static_cast<size_t>(index)];
    if (name.empty()) return;
    PlayListEntry* object = Object();
    if (object == nullptr) return;
    const VideoPluginPresetInfo* preset = presets_.Find(name);
    const std::string path = preset != nullptr ? preset->path : UserVideoPluginPresetFolder() + name + kPresetExtension;
    if (preset != nullptr) {
        const FrameSize size = GetObjectSourceSize(object);
        if (size.width != preset->width || size.height != preset->height) {
            CFlexReq question(nullptr, 2);
            question.SetStyle(kResolutionStyle);
            const std::string format = LoadStringTempOr(
                kTextResolution,
                "The template you selected has been created for a resolution of %d x %d, but the resolution of the "
                "current object is %d x %d. Do you want to load the template anyway?");
            question.SetText(
                FormatRuntimeArgs(format.c_str(), preset->width, preset->height, size.width, size.height));
            question.SetButtonText(0, LoadStringTempOr(1638, "Yes"));
            question.SetButtonText(1, LoadStringTempOr(1940, "No"));
            question.SetCheckMode(kCheckRemember, kResolutionKey);
            const int answer = question.DoModal();
            if (answer == kAnswerNo) {
                SelectCombo(0);
                return;
            }
            if (answer != kAnswerYes) return;
        }
    }
    Enable(kIdVpmDeletePreset, true);
    // The file is opened and checked before the chain is emptied: a preset
    // that does not read leaves the chain as it was.
    if (!LoadVideoPluginPreset(path, *connection_)) {
        FillChainList();
        return;
    }
    if (GetVideoPluginSearchPathCount() != static_cast<int>(folders_.size())) {
        GetVideoPluginSearchSettings(&folders_, &subFolders_, &extensionOnly_);
        RunScan();
        RebuildPluginList();
    }
    FillChainList();
}

}  // namespace vidcraft::video::vfx
