#include "core/config/config_manager.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "core/config/config_manager_paths.h"
#include "core/config/logon_census.h"
#include "core/log/logger.h"
#include "platform/base/hresult.h"
#include "platform/config/profile.h"
#include "platform/config/registry.h"
#include "platform/fs/special_folders.h"
#include "platform/text/nocase.h"

namespace {

using config_paths::Join;
using config_paths::WithSlash;

// Installation texts longer than this are not taken: the installer's fields
// hold at most 260 characters, and a cut path would name another folder.
constexpr size_t kMaxInstallText = 259;

constexpr const char* kInstallCfg = "Install.cfg";
constexpr const char* kProfilesSection = "UserProfiles";
constexpr const char* kProfilesKey = "UseUserProfiles";
constexpr const char* kUserDirectories = "UserDirectories";

// The program file's title ("vidcraft" for /usr/bin/vidcraft).
std::string ProgramTitle() { return GetProgramTitle(); }

std::string TovekFolder(const std::string& base) { return WithSlash(base) + "Tovek/"; }

}  // namespace

// ---- the program-wide manager ----

namespace {

std::atomic<CConfigManFactory*> g_factory{nullptr};

// Holds the default manager and deletes it at exit, which writes its INI files back.
struct DefaultManagerHolder {
    std::atomic<CConfigurationManager*> manager{nullptr};
    ~DefaultManagerHolder() { delete manager.exchange(nullptr); }
};
DefaultManagerHolder g_default;

}  // namespace

CConfigurationManager* GetConfigurationManager()
{
    if (CConfigManFactory* factory = g_factory.load()) {
        if (CConfigurationManager* m = factory->GetConfigManager()) {
            return m;
        }
    }
    CConfigurationManager* current = g_default.manager.load();
    if (current != nullptr) {
        return current;
    }
    auto* made = new CConfigurationManager;
    if (g_default.manager.compare_exchange_strong(current, made)) {
        return made;
    }
    delete made;  // another thread stored one first
    return current;
}

void SetConfigManFactory(CConfigManFactory* factory) { g_factory.store(factory); }

// ---- construction and reset ----

CConfigurationManager::CConfigurationManager() = default;

CConfigurationManager::~CConfigurationManager()
{
    Reset();
}

void CConfigurationManager::Reset()
{
    PLAT_LOCK_GUARD(hold, lock_);
    if (profileFlags_ & kProfileFlagLoaded) {
        SaveProfileFlags(false);
    }
    sharedIni_.reset();
    userIni_.reset();
    profileFlags_ = 0;
    useProfiles_ = false;
    contentFolder_.clear();
    sharedDataFolder_.clear();
    sharedIniPath_.clear();
    commonDataFolder_.clear();
    userDataFolder_.clear();
    userConfigFolder_.clear();
    userIniPath_.clear();
    installCfgPath_.clear();
    ClearSharedIniFiles();
}

// ---- hooks ----

void CConfigurationManager::OnMissingDefaultFile(const char* /*name*/) {}
void CConfigurationManager::OnFolderError(const char* /*path*/, DWORD /*error*/) {}
bool CConfigurationManager::ConfirmProfileCopy(bool /*newSetting*/) { return false; }

// ---- installation file and names ----

std::string CConfigurationManager::GetProgramFolder() const { return WithSlash(plat::ProgramDataFolder()); }

std::string CConfigurationManager::GetInstallCfg()
{
    PLAT_LOCK_GUARD(hold, lock_);
    if (installCfgPath_.empty()) {
        installCfgPath_ = config_paths::FindInFolderNoCase(GetProgramFolder(), kInstallCfg);
    }
    return installCfgPath_;
}

std::string CConfigurationManager::ReadInstallText(const char* section, const char* key)
{
    const std::string value = plat::ProfileGetString(GetInstallCfg(), section, key, "");
    if (value.size() > kMaxInstallText) {
        TraceLine("Install.cfg: value of %s/%s is too long and is ignored\n", section, key);
        return {};
    }
    return value;
}

std::string CConfigurationManager::GetRegisteredProgramName()
{
    const std::string regKey = ReadInstallText("install", "RegKey");
    if (regKey.empty()) {
        return {};
    }
    const auto key = plat::RegistryKey::Open(plat::Hive::LocalMachine, "Software\\Tovek\\" + regKey, false);
    if (!key) {
        return {};
    }
    const std::optional<std::string> path = key->GetString("ProgramPath");
    return path ? config_paths::LastComponent(*path) : std::string();
}

std::string CConfigurationManager::MakeDerivedFolderName() const
{
    // There are no drives here: the name of the program folder itself.
    const std::string name = config_paths::LastComponent(GetProgramFolder());
    return config_paths::IsPlainName(name) ? name : std::string("vidcraft");
}

std::string CConfigurationManager::GetProgramFolderName()
{
    // Each candidate becomes a folder name below the configuration roots: only a plain name is taken.
    for (const std::string& name : {GetRegisteredProgramName(), ReadInstallText("WEB", "ProgName")}) {
        if (config_paths::IsPlainName(name)) {
            return name;
        }
    }
    return MakeDerivedFolderName();
}

std::string CConfigurationManager::DataFolderName()
{
    const std::string dir = ReadInstallText("install", "UserDataDir");
    return config_paths::IsPlainName(dir) ? dir : MakeDerivedFolderName();
}

std::string CConfigurationManager::GetUserName()
{
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* result = nullptr;
    if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
        result->pw_name != nullptr) {
        return result->pw_name;
    }
    for (const char* var : {"USER", "LOGNAME"}) {
        if (const char* v = std::getenv(var); v != nullptr && *v != '\0') {
            return v;
        }
    }
    return {};
}

bool CConfigurationManager::GetUserSidString(std::string& sid)
{
    sid = std::to_string(static_cast<unsigned long>(::geteuid()));
    return true;
}

// ---- profile flags ----

uint32_t CConfigurationManager::LoadProfileFlags()
{
    PLAT_LOCK_GUARD(hold, lock_);
    if (profileFlags_ & kProfileFlagLoaded) {
        return profileFlags_;
    }
    uint32_t flags = 1;
    if (CQZIniFilePtr ini = GetSharedIni()) {
        flags = static_cast<uint32_t>(ini->GetInt(kProfilesSection, kProfilesKey, 1));
    }
    flags |= kProfileFlagLoaded;
    if (!(flags & kProfileFlagChoiceMade)) {
        const std::string share = ReadInstallText("install", "UserShareConfigAndData");
        const int value = share.empty() ? -1 : std::atoi(share.c_str());
        if (value != -1) {
            flags |= kProfileFlagChoiceMade;
            if (value == 1) {
                flags |= kProfileFlagUseProfiles;
            }
        }
    }
    profileFlags_ = flags;
    useProfiles_ = (flags & kProfileFlagUseProfiles) != 0;
    return profileFlags_;
}

void CConfigurationManager::SaveProfileFlags(bool writeFile)
{
    PLAT_LOCK_GUARD(hold, lock_);
    uint32_t flags = profileFlags_ & ~static_cast<uint32_t>(kProfileFlagUseProfiles);
    if (useProfiles_) {
        flags |= kProfileFlagUseProfiles;
    }
    CQZIniFilePtr ini = GetSharedIni();
    if (!ini) {
        return;
    }
    ini->WriteUInt(kProfilesSection, kProfilesKey, flags);
    if (writeFile) {
        ini->Save();
    }
}

bool CConfigurationManager::UsesUserProfiles() { return (LoadProfileFlags() & kProfileFlagUseProfiles) != 0; }

bool CConfigurationManager::IsProfileChoiceMade() { return (LoadProfileFlags() & kProfileFlagChoiceMade) != 0; }

bool CConfigurationManager::SetUseUserProfiles(bool use)
{
    PLAT_LOCK_GUARD(hold, lock_);
    LoadProfileFlags();
    profileFlags_ |= kProfileFlagChoiceMade;
    if (use == useProfiles_) {
        return false;
    }
    if (ConfirmProfileCopy(use)) {
        RequestProfileCopy(GetUserConfigFolder(), MakeUserConfigFolder(use));
    }
    useProfiles_ = use;
    if (use) {
        profileFlags_ |= kProfileFlagUseProfiles;
    } else {
        profileFlags_ &= ~static_cast<uint32_t>(kProfileFlagUseProfiles);
    }
    SaveProfileFlags(true);
    return true;
}

void CConfigurationManager::DetectSeveralLogonUsers()
{
    PLAT_LOCK_GUARD(hold, lock_);
    LoadProfileFlags();
    if (profileFlags_ & kProfileFlagSeveralUsers) {
        return;
    }
    if (CountVisibleLogonUsers() >= 2) {
        TraceLine("There are more than one user on Logon\r\n");
        profileFlags_ |= kProfileFlagSeveralUsers;
    }
}

bool CConfigurationManager::HasSeveralLogonUsers()
{
    DetectSeveralLogonUsers();
    PLAT_LOCK_GUARD(hold, lock_);
    return (profileFlags_ & kProfileFlagSeveralUsers) != 0;
}

// ---- folders ----

std::string CConfigurationManager::FileIn(const std::string& folder, const char* name) const
{
    return Join(folder, name != nullptr ? name : "");
}

std::string CConfigurationManager::GetContentFolder()
{
    PLAT_LOCK_GUARD(hold, lock_);
    if (!contentFolder_.empty()) {
        return contentFolder_;
    }
    std::string folder = ReadInstallText("install", "UserContentPath");
    for (char& c : folder) {
        if (c == '\\') {
            c = '/';
        }
    }
    if (!folder.empty() && folder[0] != '/') {
        TraceLine("Install.cfg: UserContentPath %s is not a full path and is ignored\n", folder.c_str());
        folder.clear();
    }
    if (!folder.empty()) {
        folder = WithSlash(folder);
    } else if (const std::string portable = GetProgramFolder() + "_Content/";
               config_paths::IsExistingFolder(portable)) {
        folder = portable;
    } else {
        folder = TovekFolder(plat::DataHome()) + GetProgramFolderName() + "/";
        // The per-user data folders are made on demand; only when that is
        // impossible does the program folder hold everything.
        if (!EnsureFolder(folder, true, SharedAccess(), false)) {
            folder = GetProgramFolder();
            programFolderFallback_ = true;
        }
    }
    EnsureFolder(folder, false, SharedAccess(), false);
    contentFolder_ = folder;
    return contentFolder_;
}

std::string CConfigurationManager::GetSharedDataFolder()
{
    PLAT_LOCK_GUARD(hold, lock_);
    if (!sharedDataFolder_.empty()) {
        return sharedDataFolder_;
    }
    std::string folder;
    const std::string name = GetProgramFolderName();
    const std::string portable = GetProgramFolder() + "content/" + name + "/";
    if (config_paths::IsExistingFolder(GetProgramFolder() + "content") && config_paths::IsExistingFolder(portable)) {
        folder = portable;
    } else if (programFolderFallback_) {
        folder = GetProgramFolder();
    } else {
        folder = TovekFolder(plat::ConfigHome()) + name + "/";
    }
    EnsureFolder(folder, false, SharedAccess(), false);
    // Kept before the profile copy runs: the copy asks for this folder again.
    sharedDataFolder_ = folder;
    if (!profileCopyDone_) {
        profileCopyDone_ = true;
        RunProfileCopy();
    }
    return folder;
}

std::string CConfigurationManager::GetCommonDataFolder()
{
    PLAT_LOCK_GUARD(hold, lock_);
    if (commonDataFolder_.empty()) {
        const std::string folder = TovekFolder(plat::DataHome()) + DataFolderName() + "/";
        EnsureFolder(folder, true, SharedAccess(), false);
        commonDataFolder_ = folder;
    }
    return commonDataFolder_;
}

std::string CConfigurationManager::MakeUserDataFolder(bool profiles)
{
    PLAT_LOCK_GUARD(hold, lock_);
    std::string folder;
    std::string installPath = ReadInstallText("install", "UserDataPath");
    if (plat::EqualsNoCase(installPath, "none")) {
        installPath.clear();
    }
    if (profiles && !installPath.empty()) {
        // The installer's folder belongs to the user who installed.
        std::string sid;
        const std::string installer = ReadInstallText("install", "UserInstallID");
        if (installer.empty() || !GetUserSidString(sid) || !plat::EqualsNoCase(installer, sid)) {
            installPath.clear();
        }
    }
    if (!installPath.empty()) {
        for (char& c : installPath) {
            if (c == '\\') {
                c = '/';
            }
        }
        if (IsAcceptedSettingsFolder(installPath)) {
            folder = WithSlash(installPath);
        } else {
            TraceLine("Install.cfg: UserDataPath %s is outside the configuration folders and is ignored\n",
                      installPath.c_str());
        }
    }
    if (folder.empty()) {
        if (const std::string portable = GetProgramFolder() + "_User/"; config_paths::IsExistingFolder(portable)) {
            folder = portable;
        } else if (programFolderFallback_) {
            folder = GetProgramFolder() + "My Audio Video/";
        } else if (profiles) {
            folder = WithSlash(plat::UserDir(plat::UserDirKind::Documents)) + DataFolderName() + "/";
        } else {
            folder = TovekFolder(plat::DataHome()) + DataFolderName() + "/";
        }
    }
    EnsureFolder(folder, false, nullptr, false);
    return folder;
}

std::string CConfigurationManager::MakeUserConfigFolder(bool profiles)
{
    PLAT_LOCK_GUARD(hold, lock_);
    if (!profiles) {
        const std::string folder = GetSharedDataFolder() + "UserData/";
        EnsureFolder(folder, false, SharedAccess(), false);
        return folder;
    }
    const std::string user = GetUserName();
    CQZIniFilePtr shared = GetSharedIni();
    if (shared && !user.empty()) {
        std::string recorded = shared->GetStringText(kUserDirectories, user.c_str(), "");
        if (!recorded.empty()) {
            if (IsAcceptedSettingsFolder(recorded)) {
                recorded = WithSlash(recorded);
                EnsureFolder(recorded, false, nullptr, false);
                return recorded;
            }
            TraceLine("UserDirectories: folder %s of %s is outside the configuration folders and is ignored\n",
                      recorded.c_str(), user.c_str());
        }
    }
    // Beside the shared folder, but one per user.
    const std::string folder = TovekFolder(plat::ConfigHome()) + (user.empty() ? std::string("user") : user) + "/" +
                               GetProgramFolderName() + "/";
    if (EnsureFolder(folder, false, nullptr, false) && shared && !user.empty()) {
        shared->SetString(kUserDirectories, user.c_str(), folder.c_str());
    }
    return folder;
}

std::string CConfigurationManager::GetUserDataFolder()
{
    PLAT_LOCK_GUARD(hold, lock_);
    if (userDataFolder_.empty()) {
        userDataFolder_ = MakeUserDataFolder(UsesUserProfiles());
    }
    return userDataFolder_;
}

std::string CConfigurationManager::GetUserConfigFolder()
{
    PLAT_LOCK_GUARD(hold, lock_);
    if (userConfigFolder_.empty()) {
        userConfigFolder_ = MakeUserConfigFolder(UsesUserProfiles());
    }
    return userConfigFolder_;
}

// ---- files ----

void CConfigurationManager::PrepareConfigPath(const std::string& path, const char* name, int kind, bool shared)
{
    const CSecurityAttributes* access = shared ? SharedAccess() : nullptr;
    switch (kind) {
    case kConfigPrepareFolder:
        EnsureFolder(path, false, access, false);
        break;
    case kConfigPrepareFile: {
        CopyDefaultFile(path, name, access);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, FileModeOf(access));
        if (fd >= 0) {
            ::close(fd);
        } else if (errno != EEXIST) {
            TraceLine("Creating configuration file failed. Last Error %u\n", plat::Win32ErrorFromErrno(errno));
        }
        break;
    }
    case kConfigPrepareDefaultOrHook:
        if (!CopyDefaultFile(path, name, access)) {
            OnMissingDefaultFile(name);
        }
        break;
    case kConfigPrepareDefaultOnly:
        CopyDefaultFile(path, name, access);
        break;
    default:
        break;
    }
}

std::string CConfigurationManager::GetContentFile(const char* name, int kind)
{
    const std::string path = FileIn(GetContentFolder(), name);
    PrepareConfigPath(path, name, kind, true);
    return path;
}

std::string CConfigurationManager::GetSharedDataFile(const char* name, int kind)
{
    const std::string path = FileIn(GetSharedDataFolder(), name);
    PrepareConfigPath(path, name, kind, true);
    return path;
}

std::string CConfigurationManager::GetCommonDataFile(const char* name, int kind)
{
    const std::string path = FileIn(GetCommonDataFolder(), name);
    PrepareConfigPath(path, name, kind, true);
    return path;
}

std::string CConfigurationManager::GetUserDataFile(const char* name, int kind)
{
    const std::string path = FileIn(GetUserDataFolder(), name);
    PrepareConfigPath(path, name, kind, !UsesUserProfiles());
    return path;
}

std::string CConfigurationManager::GetUserConfigFile(const char* name, int kind)
{
    const std::string path = FileIn(GetUserConfigFolder(), name);
    PrepareConfigPath(path, name, kind, !UsesUserProfiles());
    return path;
}

void CConfigurationManager::PrepareSharedFolder(const char* path)
{
    if (path != nullptr) {
        PrepareConfigPath(path, nullptr, kConfigPrepareFolder, true);
    }
}

void CConfigurationManager::PrepareSharedFile(const char* path)
{
    if (path != nullptr) {
        PrepareConfigPath(path, config_paths::LastComponent(path).c_str(), kConfigPrepareFile, true);
    }
}

void CConfigurationManager::PrepareUserFolder(const char* path)
{
    if (path != nullptr) {
        PrepareConfigPath(path, nullptr, kConfigPrepareFolder, !UsesUserProfiles());
    }
}

std::string CConfigurationManager::GetSharedIniPath()
{
    PLAT_LOCK_GUARD(hold, lock_);
    if (sharedIniPath_.empty()) {
        const std::string name = ProgramTitle() + ".ini";
        const std::string path = FileIn(GetSharedDataFolder(), name.c_str());
        // A file of that name in the program folder is the first content.
        PrepareConfigPath(path, name.c_str(), kConfigPrepareFile, true);
        sharedIniPath_ = path;
    }
    return sharedIniPath_;
}

std::string CConfigurationManager::GetUserIniPath()
{
    PLAT_LOCK_GUARD(hold, lock_);
    if (userIniPath_.empty()) {
        GetContentFolder();  // settles the program-folder fallback first
        userIniPath_ = FileIn(GetUserConfigFolder(), (ProgramTitle() + ".ini").c_str());
    }
    return userIniPath_;
}

CQZIniFilePtr CConfigurationManager::GetSharedIni()
{
    PLAT_LOCK_GUARD(hold, lock_);
    if (!sharedIni_) {
        const std::string path = GetSharedIniPath();
        if (!sharedIni_) {  // the path's computation may have asked for it already
            sharedIni_ = GetSharedIniFile(path.c_str(), SharedAccess());
        }
    }
    return sharedIni_;
}

CQZIniFilePtr CConfigurationManager::GetUserIni()
{
    PLAT_LOCK_GUARD(hold, lock_);
    if (!userIni_) {
        const std::string path = GetUserIniPath();
        const bool profiles = UsesUserProfiles();
        if (!userIni_) {
            userIni_ = GetSharedIniFile(path.c_str(), profiles ? nullptr : SharedAccess());
        }
    }
    return userIni_;
}

CQZIniFilePtr CConfigurationManager::OpenSharedIni(const char* name)
{
    if (name == nullptr) {
        return {};
    }
    return GetSharedIniFile(FileIn(GetSharedDataFolder(), name).c_str(), SharedAccess());
}

CQZIniFilePtr CConfigurationManager::OpenUserIni(const char* name)
{
    if (name == nullptr) {
        return {};
    }
    return GetSharedIniFile(FileIn(GetUserConfigFolder(), name).c_str(), nullptr);
}

// ---- per-user folders of the shared file ----

uint64_t CConfigurationManager::GetUserDirectoriesSize()
{
    if (UsesUserProfiles()) {
        return 0;
    }
    CQZIniFilePtr shared = GetSharedIni();
    if (!shared) {
        return 0;
    }
    uint64_t total = 0;
    for (const auto& [user, folder] : shared->GetSectionEntries(kUserDirectories)) {
        if (folder.empty()) {
            continue;
        }
        if (IsAcceptedSettingsFolder(folder)) {
            total += GetFolderSize(folder);
        } else {
            TraceLine("UserDirectories: folder %s of %s is not counted\n", folder.c_str(), user.c_str());
        }
    }
    return total;
}

bool CConfigurationManager::DeleteUserDirectories(bool deleteFolders)
{
    CQZIniFilePtr shared = GetSharedIni();
    if (!shared) {
        return true;
    }
    bool ok = true;
    for (const auto& [user, folder] : shared->GetSectionEntries(kUserDirectories)) {
        bool cleared = !deleteFolders || folder.empty();
        if (!cleared) {
            if (IsAcceptedSettingsFolder(folder, false)) {
                cleared = DeleteFolderTree(folder);
            } else {
                TraceLine("UserDirectories: folder %s of %s is outside the configuration folders and is not "
                          "deleted\n",
                          folder.c_str(), user.c_str());
            }
        }
        if (cleared) {
            shared->SetString(kUserDirectories, user.c_str(), "");
        } else {
            ok = false;
        }
    }
    return ok;
}

bool CConfigurationManager::DeleteAllConfiguration()
{
    Reset();
    const bool users = DeleteUserDirectories(true);
    const std::string shared = GetSharedDataFolder();
    Reset();
    bool removed = false;
    if (IsAcceptedSettingsFolder(shared, false)) {
        removed = DeleteFolderTree(shared);
    } else {
        // A portable installation keeps its configuration in the program
        // folder: that folder is never deleted as a whole.
        TraceLine("DeleteAllConfiguration: %s is not deleted\n", shared.c_str());
    }
    return users && removed;
}

// ---- profile copy ----

void CConfigurationManager::RequestProfileCopy(const std::string& source, const std::string& destination)
{
    if (CQZIniFilePtr ini = GetUserIni()) {
        ini->SetString(kProfilesSection, "CopyProfilesSrc", source.c_str());
        ini->SetString(kProfilesSection, "CopyProfilesDst", destination.c_str());
        ini->Save();
    }
}
