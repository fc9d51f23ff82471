/*
 * Turns the description of an effect plug-in into a record and decides which files on disk count
 * as effect modules. An effect file check goes one of two ways: a ".VXX" path is parsed by
 * ReadVfxDescription, and other paths must pass IsVfxModuleFile, which asks IsInVfxPluginFolder,
 * which in turn walks the list from VfxPluginFolders. The three folder settings are shared state
 * under one lock, and an empty setting means that the default is worked out on each call. Nothing
 * here loads a module.
 */
#include "engine/video/vfx_modules/vfx_description.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sstream>

#include "core/config/ini_file_reader.h"
#include "core/config/program_folders.h"
#include "core/files/path_helpers.h"
#include "engine/video/import_table/file_import_controller.h"
#include "platform/fs/special_folders.h"
#include "platform/module/elf_check.h"
#include "platform/text/nocase.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSection = "Tovek VFX Plugin";
// The texts of the file are read into buffers of this many characters.
constexpr size_t kTextBuffer = 1024;

// Guards the three settings below. It is not recursive, so no function may call a folder getter
// while holding it.
std::mutex g_folderLock;
std::vector<std::string> g_pluginFolders;  // empty: the default list
std::string g_regModuleFolder;
std::string g_commonFolder;

std::string ReadText(CQZIniFileReader& ini, const char* key) {
    // The buffer starts zeroed, so the text is terminated even if nothing is written to it.
    std::vector<char> value(kTextBuffer);
    ini.GetString(kSection, key, "", value.data(), static_cast<DWORD>(value.size()));
    return value.data();
}

int ReadInt(CQZIniFileReader& ini, const char* key) { return ini.GetInt(kSection, key, 0); }

// Copies the text with its terminator when it fits the field.
bool CopyField(char* field, size_t size, const std::string& text) {
    // The terminator needs a place too: DisplayName with its 255 bytes takes 254 characters and
    // refuses 255. A refused text leaves the field as it was.
    if (text.size() >= size || text.find('\0') != std::string::npos) return false;
    std::memcpy(field, text.c_str(), text.size() + 1);
    return true;
}

std::string SharedPluginFolderUnder(const std::string& dataFolder) {
    return dataFolder + "/Tovek/Common/VfxPlugins";
}

std::vector<std::string> DefaultPluginFolders() {
    std::vector<std::string> folders;
    folders.push_back(SharedPluginFolderUnder(plat::DataHome()));
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    // The fallback stands in for an unset and for an empty variable. Empty and relative entries
    // are dropped below: "/opt/share::data:/usr/share" gives two folders, under /opt/share and
    // /usr/share.
    std::stringstream list(dirs != nullptr && *dirs != '\0' ? dirs : "/usr/local/share:/usr/share");
    std::string dir;
    while (std::getline(list, dir, ':')) {
        if (!dir.empty() && dir[0] == '/') folders.push_back(SharedPluginFolderUnder(dir));
    }
    folders.push_back(VfxRegModuleFolder());
    const std::string common = GetCommonVfxPluginFolder();
    if (!common.empty()) folders.push_back(common);
    return folders;
}

}  // namespace

bool ReadVfxDescription(const std::string& path, VfxPluginDescription* out) {
    if (out == nullptr) return false;
    *out = VfxPluginDescription();
    CQZIniFileReader ini;
    const bool loaded = ini.Load(path.c_str());
    // A bad entry only clears this flag and reading goes on, so the record holds whatever else
    // could be read, and the fallback at the end can keep it.
    bool usable = loaded;
    if (loaded) {
        out->Version = ReadInt(ini, "Version");
        out->CompatibleVersion = ReadInt(ini, "CompatibleVersion");
        const std::string type = ReadText(ini, "PluginType");
        if (plat::EqualsNoCase(type, "Transition")) out->PluginType = kVfxPluginTransition;
        else if (plat::EqualsNoCase(type, "SingleFx")) out->PluginType = kVfxPluginSingleFx;
        else usable = false;

        const std::string creation = ReadText(ini, "Creation");
        if (plat::EqualsNoCase(creation, "ComDll")) {
            out->Creation = kVfxCreationComDll;
            const std::string module = ReadText(ini, "ComDll");
            if (module.empty() || !CopyField(out->ComDll, sizeof out->ComDll, module)) usable = false;
        } else if (plat::EqualsNoCase(creation, "CoCreate")) {
            out->Creation = kVfxCreationCoCreate;
            if (!plat::GuidFromString(ReadText(ini, "RegKey"), out->ClassId)) usable = false;
        } else {
            usable = false;
        }

        if (plat::EqualsNoCase(ReadText(ini, "Interface"), "IQZVFXPlugin")) out->InterfaceId = IID_IQZVFXPlugin;
        else usable = false;

        // A missing name reads as empty text, which fits, so it does not make the description
        // unusable.
        if (!CopyField(out->DisplayName, sizeof out->DisplayName, ReadText(ini, "DisplayName"))) {
            out->DisplayName[0] = '\0';
            usable = false;
        }
    }
    if (usable) return true;
    // Reached also when the file could not be loaded at all, so for these two extensions the
    // result is true either way. Version and DisplayName keep what was read.
    const bool t3d = HasExtension(path.c_str(), ".T3D");
    if (!t3d && !HasExtension(path.c_str(), ".M3D")) return false;
    // The two 3D transition modules stand behind their files when the
    // description does not say otherwise.
    out->PluginType = kVfxPluginTransition;
    out->Creation = kVfxCreationComDll;
    // Clears the whole field first, because CopyField writes only the new name and its terminator
    // and would leave the tail of a longer one.
    std::memset(out->ComDll, 0, sizeof out->ComDll);
    CopyField(out->ComDll, sizeof out->ComDll, t3d ? "tiles.dll" : "morph.dll");
    out->InterfaceId = IID_IQZVFXPlugin;
    return true;
}

void SetVfxPluginFolders(std::vector<std::string> folders) {
    std::lock_guard<std::mutex> hold(g_folderLock);
    g_pluginFolders = std::move(folders);
}

std::vector<std::string> VfxPluginFolders() {
    {
        // The inner block lets go of the lock before DefaultPluginFolders runs, since that calls
        // two getters which take the same lock and would deadlock. Callers get a copy they can
        // walk without locking.
        std::lock_guard<std::mutex> hold(g_folderLock);
        if (!g_pluginFolders.empty()) return g_pluginFolders;
    }
    return DefaultPluginFolders();
}

void SetVfxRegModuleFolder(const std::string& folder) {
    std::lock_guard<std::mutex> hold(g_folderLock);
    g_regModuleFolder = folder;
}

std::string VfxRegModuleFolder() {
    {
        std::lock_guard<std::mutex> hold(g_folderLock);
        if (!g_regModuleFolder.empty()) return g_regModuleFolder;
    }
    // No separator is added, so the program folder has to end with one.
    return GetProgramFolder() + "RegModule";
}

void SetCommonVfxPluginFolder(const std::string& folder) {
    std::lock_guard<std::mutex> hold(g_folderLock);
    g_commonFolder = folder;
}

std::string GetCommonVfxPluginFolder() {
    std::lock_guard<std::mutex> hold(g_folderLock);
    return g_commonFolder;
}

bool IsInVfxPluginFolder(const std::string& path) {
    std::error_code ec;
    // Resolving the path needs an existing file, so a missing one ends here as false.
    const fs::path real = fs::canonical(path, ec);
    if (ec || !fs::is_regular_file(real, ec)) return false;
    for (const std::string& folder : VfxPluginFolders()) {
        const fs::path realFolder = fs::canonical(folder, ec);
        // The parent must match exactly: with the folder /plug, the file /plug/sub/a.so has the
        // parent /plug/sub and is refused. A folder that cannot be resolved is skipped and the
        // search goes on.
        if (!ec && real.parent_path() == realFolder) return true;
    }
    return false;
}

bool IsVfxModuleFile(const std::string& path) {
    if (!IsInVfxPluginFolder(path)) return false;
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    return !ec && plat::IsLoadableModuleFile(real.string());
}

bool IsVfxEffectFile(const std::string& path) {
    // A description may lie in any folder; only the module branch is tied to the plug-in folders.
    if (HasExtension(path.c_str(), ".VXX")) {
        VfxPluginDescription description;
        return ReadVfxDescription(path, &description);
    }
    return IsVfxModuleFile(path);
}

namespace {
class DescriptionProbe final : public IVideoEffectFileProbe {
public:
    bool IsEffectFile(const std::string& path) override { return IsVfxEffectFile(path); }
};
}  // namespace

IVideoEffectFileProbe& VfxEffectFileProbe() {
    // Made on the first call and kept until exit, so callers may hold on to the reference.
    static DescriptionProbe probe;
    return probe;
}
