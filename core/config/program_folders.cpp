#include "core/config/program_folders.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

#include "core/config/config_manager.h"
#include "core/config/config_manager_paths.h"
#include "core/files/file_access_folders.h"
#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "core/messages/app_services.h"
#include "core/text/text_helpers.h"
#include "platform/fs/folders.h"
#include "platform/fs/special_folders.h"
#include "platform/text/nocase.h"

namespace {

using config_paths::WithSlash;

// A path field holds this many characters before its terminator.
constexpr size_t kMaxPathText = MAX_PATH - 1;

// The user's own media folders are made like any folder the user makes.
bool MakeFolders(const std::string& folder) { return plat::CreateFolders(config_paths::WithoutSlash(folder)); }

// A user directory, or nothing when the user has none of that kind (the
// lookup then answers with the home folder).
std::string UserDirOrNothing(plat::UserDirKind kind)
{
    const std::string dir = plat::UserDir(kind);
    if (dir.empty() || dir == plat::HomeFolder()) {
        return {};
    }
    return WithSlash(dir);
}

bool StoreText(const std::string& text, char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0 || text.size() >= size) {
        return false;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

// ---- system folders ----

ShellFolder GetSpecialFolderCsidl(int kind, long* fallbackString)
{
    long fallback = 0;
    ShellFolder folder = ShellFolder::Desktop;
    switch (kind & ~kFolderCreate) {
    case kFolderDocuments:
        folder = ShellFolder::Documents;
        break;
    case kFolderPictures:
        folder = ShellFolder::Pictures;
        fallback = 2608;
        break;
    case kFolderMusic:
        folder = ShellFolder::Music;
        fallback = 2609;
        break;
    case kFolderVideos:
        folder = ShellFolder::Videos;
        fallback = 2610;
        break;
    case kFolderSendTo:
        folder = ShellFolder::SendTo;
        fallback = 5041;
        break;
    case kFolderCommonPrograms:
        folder = ShellFolder::CommonPrograms;
        break;
    case kFolderCommonProgramFiles:
        folder = ShellFolder::CommonProgramFiles;
        break;
    case kFolderCommonAppData:
        folder = ShellFolder::CommonAppData;
        break;
    case kFolderProfile:
        folder = ShellFolder::Profile;
        break;
    case kFolderComputer:
        folder = ShellFolder::Computer;
        break;
    default:
        TraceLine("unknown foldertype specified in call to GetSpecialWindowsFolder\n");
        break;
    }
    if (fallbackString != nullptr) {
        *fallbackString = fallback;
    }
    return folder;
}

std::string GetShellFolderPath(ShellFolder folder)
{
    switch (folder) {
    case ShellFolder::Desktop:
        return WithSlash(plat::UserDir(plat::UserDirKind::Desktop));
    case ShellFolder::Documents:
        return WithSlash(plat::UserDir(plat::UserDirKind::Documents));
    case ShellFolder::Pictures:
        return UserDirOrNothing(plat::UserDirKind::Pictures);
    case ShellFolder::Music:
        return UserDirOrNothing(plat::UserDirKind::Music);
    case ShellFolder::Videos:
        return UserDirOrNothing(plat::UserDirKind::Videos);
    case ShellFolder::SendTo:
        return {};
    case ShellFolder::CommonPrograms:
        return WithSlash(plat::DataHome()) + "applications/";
    case ShellFolder::CommonProgramFiles:
        return WithSlash(plat::DataHome());
    case ShellFolder::CommonAppData:
        return WithSlash(plat::ConfigHome());
    case ShellFolder::Profile:
        return WithSlash(plat::HomeFolder());
    case ShellFolder::Computer:
        return "/";
    }
    return {};
}

std::string GetDownloadDirectory() { return WithSlash(plat::UserDir(plat::UserDirKind::Download)); }

int GetSpecialWindowsFolder(char* buffer, size_t size, int kind)
{
    const bool create = (kind & kFolderCreate) != 0;
    if ((kind & ~kFolderCreate) == kFolderDownloads) {
        StoreText(GetDownloadDirectory(), buffer, size);
        return 1;
    }
    long fallback = 0;
    const ShellFolder id = GetSpecialFolderCsidl(kind, &fallback);
    std::string path = GetShellFolderPath(id);
    if (!path.empty() && (!create || MakeFolders(path))) {
        StoreText(path, buffer, size);
        return 1;
    }
    const std::string name = fallback != 0 ? LoadStringTemp(fallback) : std::string();
    if (name.empty()) {
        return 1;
    }
    const std::string documents = GetShellFolderPath(ShellFolder::Documents);
    MakeFolders(documents);
    path = documents + name + "/";
    if (StoreText(path, buffer, size) && create) {
        MakeFolders(path);
    }
    return 1;
}

// ---- configuration file paths ----

std::string GetConfigFilePath(const char* name, int mode, ConfigFileOperation operation)
{
    CConfigurationManager* manager = GetConfigurationManager();
    if (name == nullptr || manager == nullptr || operation == nullptr || manager->GetUserIniPath().empty()) {
        return {};
    }
    const int kind = mode == 1   ? kConfigPrepareFolder
                     : mode == 2 ? kConfigPrepareFile
                     : mode == 3 ? kConfigPrepareDefaultOnly
                                 : kConfigPrepareNothing;
    std::string path = (manager->*operation)(name, kind);
    if (mode == 3 && !config_paths::IsExistingFile(path)) {
        path = (manager->*operation)(name, kConfigPrepareFile);
    }
    return path;
}

std::string GetContentPath(const char* name, int mode)
{
    return GetConfigFilePath(name, mode, &CConfigurationManager::GetContentFile);
}

std::string GetUserDataPath(const char* name, int mode)
{
    return GetConfigFilePath(name, mode, &CConfigurationManager::GetUserDataFile);
}

std::string GetUserConfigPath(const char* name, int mode)
{
    return GetConfigFilePath(name, mode, &CConfigurationManager::GetUserConfigFile);
}

std::string GetSharedDataPath(const char* name, int mode)
{
    return GetConfigFilePath(name, mode, &CConfigurationManager::GetSharedDataFile);
}

bool CopyUserConfigPath(const char* name, char* buffer, size_t size, int mode)
{
    if (buffer == nullptr || size == 0) {
        return false;
    }
    if (!StoreText(GetUserConfigPath(name, mode), buffer, size)) {
        buffer[0] = '\0';
        return false;
    }
    return true;
}

bool CopySharedDataPath(const char* name, char* buffer, size_t size, int mode)
{
    if (buffer == nullptr || size == 0) {
        return false;
    }
    if (!StoreText(GetSharedDataPath(name, mode), buffer, size)) {
        buffer[0] = '\0';
        return false;
    }
    return true;
}

std::string ReadFolderSetting(IAppServices& app, const char* section, const char* key, const std::string& def)
{
    const std::string value = app.GetIniText(section, key, def);
    // An empty entry names no folder (files would land in the working folder),
    // and one that does not fit a path field would be cut into another one.
    if (value.empty()) {
        return def;
    }
    const std::string folder = WithSlash(value);
    return folder.size() <= kMaxPathText ? folder : def;
}

namespace {

bool InitFolderSetting(CConfigurationManager* manager, IAppServices* app, std::string& folder,
                       const char* defaultName, const char* section, const char* key, bool prepare, bool user)
{
    if (manager == nullptr || app == nullptr || defaultName == nullptr) {
        return false;
    }
    const std::string path =
        WithSlash(user ? manager->GetUserDataFile(defaultName, kConfigPrepareNothing)
                       : manager->GetContentFile(defaultName, kConfigPrepareNothing));
    const bool named = section != nullptr && *section != '\0' && key != nullptr && *key != '\0';
    folder = named ? ReadFolderSetting(*app, section, key, path) : path;
    if (prepare) {
        if (user) {
            manager->PrepareUserFolder(folder.c_str());
        } else {
            manager->PrepareSharedFolder(folder.c_str());
        }
    }
    return true;
}

}  // namespace

bool InitContentFolderSetting(CConfigurationManager* manager, IAppServices* app, std::string& folder,
                              const char* defaultName, const char* section, const char* key, bool prepare)
{
    return InitFolderSetting(manager, app, folder, defaultName, section, key, prepare, false);
}

bool InitUserFolderSetting(CConfigurationManager* manager, IAppServices* app, std::string& folder,
                           const char* defaultName, const char* section, const char* key, bool prepare)
{
    return InitFolderSetting(manager, app, folder, defaultName, section, key, prepare, true);
}

int InitProjectFolderSettings(std::string& playListDirectory, std::string& hdDirectory)
{
    CConfigurationManager* manager = GetConfigurationManager();
    IAppServices* app = &AppServices();
    if (manager == nullptr) {
        return 0;
    }
    InitUserFolderSetting(manager, app, playListDirectory, "", "Paths", "VipDirectory", true);
    InitUserFolderSetting(manager, app, hdDirectory, "AudioTemp/", "Paths", "HDDirectory", true);
    return 1;
}

// ---- program folders ----

std::string GetProgramFolder() { return WithSlash(plat::ProgramDataFolder()); }

std::string GetModuleLongPath()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) {
        return WithSlash(plat::TempFolder());
    }
    return std::string(path, static_cast<size_t>(n));
}

int GetProgramFolderPath(char* buffer, size_t size, const char* folderName, const char* fileName, bool create)
{
    static const char* const kContentFolders[] = {"Default", "VideoPlugins", "Plugins",
                                                  "HistoricContent\\MusicTitles", "HistoricContent\\AudioComment"};
    static const char* const kUserFolders[] = {"EPG", "Mediacenter", "Crash"};
    CConfigurationManager* manager = GetConfigurationManager();
    enum class Place { Program, Content, User } place = Place::Program;
    std::string folder;
    if (folderName != nullptr && manager != nullptr) {
        for (const char* name : kContentFolders) {
            if (plat::EqualsNoCase(name, folderName)) {
                place = Place::Content;
                folder = manager->GetContentFile(name, kConfigPrepareNothing);
            }
        }
        for (const char* name : kUserFolders) {
            if (plat::EqualsNoCase(name, folderName)) {
                place = Place::User;
                folder = manager->GetUserConfigFile(name, kConfigPrepareNothing);
            }
        }
    }
    if (place == Place::Program) {
        folder = folderName != nullptr ? config_paths::Join(GetProgramFolder(), folderName) : GetProgramFolder();
    }
    folder = config_paths::WithoutSlash(folder);
    const std::string path = fileName != nullptr ? config_paths::Join(folder, fileName) : folder + "/";
    if (path.size() > kMaxPathText || !StoreText(path, buffer, size)) {
        return -1;
    }
    if (!create) {
        return 0;
    }
    const std::string folderPart = GetFolderOfPath(buffer);
    if (place == Place::Content) {
        manager->PrepareSharedFolder(folderPart.c_str());
    } else if (place == Place::User) {
        manager->PrepareUserFolder(folderPart.c_str());
    }
    char made[MAX_PATH] = {};
    return EnsureFolderOfPath(buffer, made, sizeof made);
}

DWORD GetProgramFilePath(char* buffer, const char* name, DWORD size)
{
    const std::string path = config_paths::Join(GetProgramFolder(), name != nullptr ? name : "");
    // Room for the terminator too: a buffer of exactly the path's length would overflow.
    if (buffer == nullptr || size < path.size() + 1) {
        return size;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size() + 1);
}
