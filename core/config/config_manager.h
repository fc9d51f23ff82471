#pragma once
// Where the program keeps its configuration and data, and its two INI files.
//
// Folders on this system (every folder ends with '/'; <name> is the program
// folder name, normally "vidcraft"; nothing is ever made accessible to other
// users: folders are created 0700, files 0600):
//
//   program folder       plat::ProgramDataFolder(): the program's delivered
//                        data, with "Install.cfg" and the default files
//   content folder       "UserContentPath" of Install.cfg, else
//                        <program>/_Content/ when present, else
//                        $XDG_DATA_HOME/Tovek/<name>/
//   shared data folder   <program>/content/<name>/ when present, else
//                        $XDG_CONFIG_HOME/Tovek/<name>/ (the shared INI file
//                        "<title>.ini" lives here)
//   common data folder   $XDG_DATA_HOME/Tovek/("UserDataDir" or <name>)/
//   user data folder     without profiles: "UserDataPath" of Install.cfg,
//                        else <program>/_User/ when present, else
//                        $XDG_DATA_HOME/Tovek/("UserDataDir" or <name>)/;
//                        with profiles the documents folder replaces
//                        $XDG_DATA_HOME/Tovek
//   user config folder   without profiles: <shared data>/UserData/; with
//                        profiles: the user's entry of "UserDirectories" in
//                        the shared INI, else $XDG_CONFIG_HOME/Tovek/<user>/<name>/
//   the program's own INI  <user config folder>/<title>.ini
//
// When the content folder's base cannot be made at all, content, shared data
// and user data move into the program folder (a portable installation).
//
// Folders named by settings files ("UserDirectories", "CopyProfilesSrc",
// "CopyProfilesDst", "UserDataPath") are taken only when they lie below one
// of the configuration roots ($XDG_CONFIG_HOME/Tovek, $XDG_DATA_HOME/Tovek,
// the documents folder) without ".." and without a symbolic link on the way,
// and every existing folder on the way belongs to the user and is writable
// by nobody else. Anything else is logged and ignored: a settings file can
// never make the program create, copy or delete elsewhere.
//
// Every value is computed on first request under the manager's re-entrant
// lock and kept until Reset.

#include <atomic>
#include <cstdint>
#include <string>

#include "core/config/ini_file.h"
#include "core/config/security_attributes.h"
#include "platform/base/lock.h"
#include "platform/base/wintypes.h"

// Kinds of PrepareConfigPath.
enum : int {
    kConfigPrepareNothing = 0,
    kConfigPrepareFolder = 1,        // make the folder
    kConfigPrepareFile = 2,          // copy the default file, else create it empty
    kConfigPrepareDefaultOrHook = 3, // copy the default file, else OnMissingDefaultFile
    kConfigPrepareDefaultOnly = 4,   // copy the default file
};

// Bits of the profile flags word ("UserProfiles"/"UseUserProfiles").
enum : uint32_t {
    kProfileFlagLoaded = 1,
    kProfileFlagSeveralUsers = 2,
    kProfileFlagChoiceMade = 4,
    kProfileFlagUseProfiles = 8,
};

class CConfigurationManager {
public:
    CConfigurationManager();
    virtual ~CConfigurationManager();
    CConfigurationManager(const CConfigurationManager&) = delete;
    CConfigurationManager& operator=(const CConfigurationManager&) = delete;

    // Saves the profile flags (in memory), releases both INI files, forgets
    // every cached folder and the flags, and writes back every INI copy.
    virtual void Reset();
    virtual bool UsesUserProfiles();
    // False when the value does not change; otherwise stores and saves it
    // (asking ConfirmProfileCopy whether to copy the configuration over at
    // the next start).
    virtual bool SetUseUserProfiles(bool use);
    virtual bool IsProfileChoiceMade();
    virtual bool HasSeveralLogonUsers();
    virtual void DetectSeveralLogonUsers();

    virtual std::string GetContentFolder();
    virtual std::string GetContentFile(const char* name, int kind);
    virtual std::string GetSharedDataFolder();
    virtual std::string GetSharedDataFile(const char* name, int kind);
    virtual std::string GetSharedIniPath();
    virtual std::string GetCommonDataFolder();
    virtual std::string GetCommonDataFile(const char* name, int kind);
    virtual CQZIniFilePtr GetSharedIni();
    virtual CQZIniFilePtr OpenSharedIni(const char* name);
    virtual void PrepareSharedFolder(const char* path);
    virtual void PrepareSharedFile(const char* path);
    virtual std::string GetUserDataFolder();
    virtual std::string GetUserDataFile(const char* name, int kind);
    virtual std::string GetUserConfigFolder();
    virtual std::string GetUserConfigFile(const char* name, int kind);
    // The program's own INI file.
    virtual std::string GetUserIniPath();
    virtual CQZIniFilePtr GetUserIni();
    virtual CQZIniFilePtr OpenUserIni(const char* name);
    virtual void PrepareUserFolder(const char* path);
    virtual uint64_t GetUserDirectoriesSize();
    virtual bool DeleteUserDirectories(bool deleteFolders);
    virtual bool DeleteAllConfiguration();

    // Hooks; they do nothing (or answer false) here.
    virtual void OnMissingDefaultFile(const char* name);
    virtual void OnFolderError(const char* path, DWORD error);
    virtual bool ConfirmProfileCopy(bool newSetting);

    // The program folder (ending with '/') and the names derived from it.
    std::string GetProgramFolder() const;
    std::string GetProgramFolderName();
    std::string GetInstallCfg();
    // The user's account name and the text that stands for the user's
    // identity ("UserInstallID"): the numeric user id.
    static std::string GetUserName();
    static bool GetUserSidString(std::string& sid);

    // Makes the folder (with the attributes, else privately) unless it
    // exists; see the notes on EnsureFolder in the implementation.
    bool EnsureFolder(const std::string& path, bool quiet, const CSecurityAttributes* access, bool testOnly);
    // Copies the program folder's file of that name to path unless path exists.
    bool CopyDefaultFile(const std::string& path, const char* name, const CSecurityAttributes* access);
    // Whether a folder named by a settings file may be used (see above).
    // Without documents, only the program's own configuration and data
    // roots count: what is deleted as configuration never lies among the
    // user's documents, whatever a settings file says.
    static bool IsAcceptedSettingsFolder(const std::string& folder, bool withDocuments = true);

private:
    std::string ReadInstallText(const char* section, const char* key);
    uint32_t LoadProfileFlags();
    void SaveProfileFlags(bool writeFile);
    std::string GetRegisteredProgramName();
    std::string MakeDerivedFolderName() const;
    std::string DataFolderName();
    std::string MakeUserDataFolder(bool profiles);
    std::string MakeUserConfigFolder(bool profiles);
    std::string FileIn(const std::string& folder, const char* name) const;
    void PrepareConfigPath(const std::string& path, const char* name, int kind, bool shared);
    bool DeleteFolderTree(const std::string& folder);
    uint64_t GetFolderSize(const std::string& folder);
    void RequestProfileCopy(const std::string& source, const std::string& destination);
    void RunProfileCopy();
    const CSecurityAttributes* SharedAccess() { return &sharedAccess_; }

    plat::RecursiveLock lock_;  // guards every field below
    bool programFolderFallback_ = false;
    uint32_t profileFlags_ = 0;
    bool useProfiles_ = false;
    bool profileCopyDone_ = false;
    std::string contentFolder_;
    std::string sharedDataFolder_;
    std::string sharedIniPath_;
    std::string commonDataFolder_;
    CQZIniFilePtr sharedIni_;
    std::string userDataFolder_;
    std::string userConfigFolder_;
    std::string userIniPath_;
    CQZIniFilePtr userIni_;
    std::string installCfgPath_;
    CSecurityAttributes sharedAccess_{kSecurityGroupLocalUsers, kSecurityAccessAll, kSecuritySetAccess,
                                      kSecurityInheritAll};
};

// Gives the configuration manager; an application that wants its own installs one.
class CConfigManFactory {
public:
    virtual ~CConfigManFactory() = default;
    virtual CConfigurationManager* GetConfigManager() = 0;
};
// The factory's manager when one is installed, else the program-wide default
// manager, made on first use and deleted at exit.
CConfigurationManager* GetConfigurationManager();
// Installs a factory (null removes it); the caller keeps ownership.
void SetConfigManFactory(CConfigManFactory* factory);
