#pragma once
// The folder settings of the program: path fields of at most 259 characters
// that the settings reader fills and the media and export code read. A text
// that does not fit a field is refused, never cut (a cut path names another
// folder). One lock guards them all; getters give copies. The application
// loads them at start-up and saves them at shut-down.

#include <cstddef>
#include <string>

enum class FolderSetting {
    MyVideo,          // profile "VideoPath"
    MyAudio,          // "AudioPath"
    MyPicture,        // "PicturePath"
    ImageFX,
    EffectPreset,     // offered for effect preset files (".ifx", ".moc")
    FolderA,          // shown by the media explorer
    Border,
    Title,
    Synth,
    AlternateHD,
    AlternateImport,
    Visuals,
    Slide,
    Downloads,        // "DownloadDirectory"
    OnlineDownload,   // "LastDownloadDirectory"
    FolderB,          // used by the media explorer configuration
    FolderC,          // used when a registered module cannot be found
};

// Start-up: every setting kept in the program's settings is read from its
// entry ("ContentPath"/"VideoPath", "Paths"/"IFXDirectory", ...). A missing,
// empty or too long entry gives the default: the user's XDG folders for
// videos, music and pictures, "Tovek downloads/" in the documents folder, the
// download folder for the online services, the content folder's sub-folders
// (made when missing) for effects, borders, titles, synthesizer and
// transitions, the given audio temp folder for the alternate audio and
// import folders. Settings without an entry are left alone.
void LoadFolderSettings(const std::string& audioTempFolder);
// Shut-down: writes the entry of every setting that changed since it was
// loaded. False when an entry could not be written.
bool SaveFolderSettings();

std::string GetFolderSetting(FolderSetting which);
// The bytes stored with the terminator; 0 (and nothing changed) for a null
// text or one longer than 259 characters.
int SetFolderSetting(FolderSetting which, const char* text);

std::string GetMyVideoDirectory();
int SetMyVideoDirectory(const char* text);
int SetMyAudioDirectory(const char* text);
int SetMyPictureDirectory(const char* text);
int SetImageFXDirectory(const char* text);
// The effect preset folder into the buffer; false (buffer emptied) when it does not fit.
bool CopyEffectPresetFolder(char* buffer, size_t size);
std::string GetFolderSettingA();
std::string GetFolderSettingB();
std::string GetFolderSettingC();
int SetBorderDirectory(const char* text);
std::string GetTitleDirectory();
std::string GetSynthDirectory();
std::string GetAlternateHDDirectory();
std::string GetAlternateImportDirectory();
int SetAlternateImportDirectory(const char* text);
std::string GetVisualsDirectory();
int SetVisualsDirectory(const char* text);
std::string GetSlideDirectory();
std::string GetDownloadsFolder();
int SetDownloadsFolder(const char* text);
std::string GetOnlineDownloadFolder();
// Stores the text when it fits, then makes the stored folder end with '/'
// (refused when that would no longer fit).
int SetOnlineDownloadFolder(const char* text);

// The user data folder "Velmo Song Templates".
std::string GetTemplateSongsFolder();

// "Paths"/"ExportDirectoryDirect" of the program's settings.
std::string GetExportDirectoryDirect();
// Ignores a null text; refuses one longer than 259 characters. True when stored.
bool SetExportDirectoryDirect(const char* text);
bool SetExportDirectoryDirectWrap(const char* text);
