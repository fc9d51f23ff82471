#pragma once
// Folders of the system and of the program, configuration file paths,
// installation settings, and the folder settings the program keeps.
//
// The system's folders map to the XDG conventions: documents, pictures,
// music, videos, desktop and downloads are the user's XDG user directories;
// "common application data" is $XDG_CONFIG_HOME (where the configuration
// manager keeps the shared configuration), "common program files" is
// $XDG_DATA_HOME, the common start menu is $XDG_DATA_HOME/applications, the
// profile folder is the home folder and the computer is "/". There is no
// "send to" folder. Folders end with '/'.
//
// The program folder is the program's delivered data (plat::ProgramDataFolder);
// its files are found exactly, else without regard to case.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/base/hresult.h"
#include "platform/base/wintypes.h"

class CConfigurationManager;
class IAppServices;

// ---- system folders ----

// Folder kinds; kFolderCreate may be added to make a missing folder.
enum : int {
    kFolderDocuments = 1,
    kFolderPictures = 2,
    kFolderMusic = 3,
    kFolderVideos = 4,
    kFolderSendTo = 5,
    kFolderDownloads = 6,
    kFolderCommonPrograms = 7,
    kFolderCommonProgramFiles = 8,
    kFolderCommonAppData = 9,
    kFolderProfile = 16,
    kFolderComputer = 32,
    kFolderCreate = 0x8000,
};

enum class ShellFolder {
    Desktop,
    Documents,
    Pictures,
    Music,
    Videos,
    SendTo,
    CommonPrograms,
    CommonProgramFiles,
    CommonAppData,
    Profile,
    Computer,
};

// The system folder of a kind (the create flag ignored) and the string id
// of its fallback name (0 when none). An unknown kind is logged and gives
// the desktop.
ShellFolder GetSpecialFolderCsidl(int kind, long* fallbackString);
// The folder with '/' appended; empty when the system has no such folder.
std::string GetShellFolderPath(ShellFolder folder);
// Writes the folder of the kind into the buffer; when the system has none,
// the documents folder + the fallback name + '/' (made with the create
// flag), or the buffer is left alone without a fallback name. A folder that
// does not fit the buffer leaves it alone too. Always 1.
int GetSpecialWindowsFolder(char* buffer, size_t size, int kind);
// The download folder of the user.
std::string GetDownloadDirectory();

// ---- configuration file paths ----

// A file operation of the configuration manager (GetContentFile, ...).
using ConfigFileOperation = std::string (CConfigurationManager::*)(const char* name, int kind);
// Modes: 0 the path only, 1 make the folder, 2 copy the default file or
// create it empty, 3 copy the default file, else as 2. Empty for a null
// name, before the program's settings file is known, or without a manager.
std::string GetConfigFilePath(const char* name, int mode, ConfigFileOperation operation);
std::string GetContentPath(const char* name, int mode);
std::string GetUserDataPath(const char* name, int mode);
std::string GetUserConfigPath(const char* name, int mode);
std::string GetSharedDataPath(const char* name, int mode);
// The path into the buffer; false (and an empty buffer) when it does not
// fit, false for a null buffer.
bool CopyUserConfigPath(const char* name, char* buffer, size_t size, int mode);
bool CopySharedDataPath(const char* name, char* buffer, size_t size, int mode);

// The folder of a profile entry with its closing '/'; the default for an
// entry that is missing, empty or longer than a path field holds.
std::string ReadFolderSetting(IAppServices& app, const char* section, const char* key, const std::string& def);
// A folder setting: the profile folder of section/key when both are given
// (ReadFolderSetting with the default folder), else the default folder: the
// content folder (or user data folder) + the default name + '/'. With
// prepare the folder is made. False unless manager and application are given.
bool InitContentFolderSetting(CConfigurationManager* manager, IAppServices* app, std::string& folder,
                              const char* defaultName, const char* section, const char* key, bool prepare);
bool InitUserFolderSetting(CConfigurationManager* manager, IAppServices* app, std::string& folder,
                           const char* defaultName, const char* section, const char* key, bool prepare);
// The project folder ("Paths"/"VipDirectory", default the user data folder)
// and the audio temporary folder ("Paths"/"HDDirectory", default
// "AudioTemp/" in it), both made. 1, or 0 without manager or application.
int InitProjectFolderSettings(std::string& playListDirectory, std::string& hdDirectory);

// ---- program folders ----

// The program folder, ending with '/'.
std::string GetProgramFolder();
// A named folder of the program: "Default", "VideoPlugins", "Plugins",
// "HistoricContent\MusicTitles", "HistoricContent\AudioComment" in the
// content folder; "EPG", "Mediacenter", "Crash" in the user configuration
// folder; any other name (or none) in the program folder. Names compare
// without regard to case. With a file name the file's path, else the folder
// with '/'. Without create 0; with create the folder is made and the result
// tells whether it exists. -1 when the path does not fit the buffer.
int GetProgramFolderPath(char* buffer, size_t size, const char* folderName, const char* fileName, bool create);
// Program folder + name into the buffer when it fits with its terminator:
// the length copied with the terminator; else the buffer is untouched and
// the size is returned.
DWORD GetProgramFilePath(char* buffer, const char* name, DWORD size);
// The full path of the program file.
std::string GetModuleLongPath();

// ---- installation settings ----

// Kind bits: 0-1 sources (1 default file, 2 installation file, 3 both),
// 2-3 value 4: the installation file is the program's own settings file,
// 16-23 the area choosing the files.
std::string GetInstallFolder(uint32_t kind);
std::string GetInstallationIniPath(uint32_t kind);
std::string GetInstallationIniPathWrap(uint32_t kind);
std::string GetInstallCfgPath(uint32_t kind);
// The installation file's entry over the default file's over the default.
std::string ReadInstallSetting(uint32_t kind, const char* section, const char* key, const char* def);
bool WriteInstallSetting(uint32_t kind, const char* section, const char* key, const char* text);
// The text "default" (and a missing key) gives the default; other texts their
// decimal value.
int ReadInstallSettingInt(uint32_t kind, const char* section, const char* key, int def);
DWORD ReadInstallSettingBuf(char* buffer, DWORD length, uint32_t kind, const char* section, const char* key,
                            const char* def);
HRESULT ReadInstallSettingBinary(uint32_t kind, const char* section, const char* key, void* buffer, int* size);
HRESULT WriteInstallSettingBinary(uint32_t kind, const char* section, const char* key, const void* data,
                                  int size);
