/*
 * Keeps a set of folder paths in memory, filled from the program's settings at load and written
 * back at save. One table ties settings to their profile entries and drives both passes, while the
 * settings outside it live only in memory. Beside each current value stands the value as loaded,
 * which the save passes along so that unchanged entries stay unwritten. Named getters and setters
 * mostly forward to one general pair, and a single mutex guards the stored values. Loading
 * replaces what was set before, so it has to come before the first change. The direct export
 * folder bypasses this store and goes straight to the profile.
 */
#include "core/config/program_folders_settings.h"

#include <array>
#include <cstring>
#include <mutex>

#include "core/config/config_manager.h"
#include "core/config/program_folders.h"
#include "core/messages/app_services.h"
#include "core/text/text_helpers.h"
#include "platform/base/wintypes.h"

namespace {

// One place of MAX_PATH is kept for the terminator, so 259 characters fit and 260 are refused.
constexpr size_t kMaxFolderText = MAX_PATH - 1;
// Relies on FolderC being the last enumerator with the values running up from 0. A setting added
// after it would index past the end of both arrays.
constexpr size_t kSettingCount = static_cast<size_t>(FolderSetting::FolderC) + 1;

struct FolderSettings {
    std::mutex lock;  // guards values and loaded
    std::array<std::string, kSettingCount> values;
    std::array<std::string, kSettingCount> loaded;  // as the last load left them
};

FolderSettings& Settings()
{
    // Built on first use, and the language makes that initialization safe between threads, so no
    // start-up order is needed.
    static FolderSettings settings;
    return settings;
}

// Gives a reference into the guarded array, so the caller must hold the lock for as long as it
// uses the result.
std::string& Slot(FolderSettings& s, FolderSetting which) { return s.values[static_cast<size_t>(which)]; }

// Where each setting is kept in the program's settings. The effect preset
// folder and the further folders A to C have no entry: they hold what their
// owners set while the program runs.
struct FolderKey {
    FolderSetting which;
    const char* section;
    const char* key;
};
// Loading and saving both walk this table, so a setting added here is restored and stored without
// further code.
constexpr FolderKey kFolderKeys[] = {
    {FolderSetting::MyVideo, "ContentPath", "VideoPath"},
    {FolderSetting::MyAudio, "ContentPath", "AudioPath"},
    {FolderSetting::MyPicture, "ContentPath", "PicturePath"},
    {FolderSetting::ImageFX, "Paths", "IFXDirectory"},
    {FolderSetting::Border, "Paths", "BorderDirectory"},
    {FolderSetting::Title, "Paths", "TitleDirectory"},
    {FolderSetting::Synth, "Paths", "SynthDirectory"},
    {FolderSetting::AlternateHD, "Paths", "AltHDDirectory"},
    {FolderSetting::AlternateImport, "Paths", "AlternateImportDirectory"},
    {FolderSetting::Visuals, "Paths", "VisualsDirectory"},
    {FolderSetting::Slide, "Paths", "SlideDirectory"},
    {FolderSetting::Downloads, "Paths", "DownloadDirectory"},
    {FolderSetting::OnlineDownload, "OCL", "LastDownloadDirectory"},
};

// The content folders of the program, made when missing like the program's
// other data folders.
const char* ContentSubfolder(FolderSetting which)
{
    switch (which) {
    case FolderSetting::ImageFX:
        return "VideoEffects";
    case FolderSetting::Border:
        return "Borders";
    case FolderSetting::Title:
        return "Titles";
    case FolderSetting::Synth:
        return "Synth";
    case FolderSetting::Slide:
        return "Plugins";
    // Null tells LoadedFolder that the setting has no content sub-folder and takes its default
    // from DefaultFolder instead.
    default:
        return nullptr;
    }
}

std::string SystemFolder(int kind)
{
    // Starts empty because the call below may leave the buffer alone and still return 1; the
    // result is then an empty string instead of stray bytes.
    char buffer[MAX_PATH] = "";
    GetSpecialWindowsFolder(buffer, sizeof buffer, kind);
    return buffer;
}

// The folder a setting has while the user has chosen none: the user's own
// media folders for the media, below the documents folder for the program's
// downloads, the user's download folder for the online services. A missing
// media or download folder is not made here.
std::string DefaultFolder(FolderSetting which, const std::string& audioTemp)
{
    switch (which) {
    case FolderSetting::MyVideo:
        return SystemFolder(kFolderVideos);
    case FolderSetting::MyAudio:
        return SystemFolder(kFolderMusic);
    case FolderSetting::MyPicture:
        return SystemFolder(kFolderPictures);
    case FolderSetting::AlternateHD:
        return audioTemp;
    case FolderSetting::AlternateImport:
        // Another entry stands between this setting and the temp folder: AlternateImportDirectory
        // is tried first, then ImportDirectory1, then the audio temp folder.
        return ReadFolderSetting(AppServices(), "Paths", "ImportDirectory1", audioTemp);
    case FolderSetting::Visuals:
        return GetProgramFolder() + "Visuals/";
    case FolderSetting::Downloads:
        return SystemFolder(kFolderDocuments) + LoadStringTemp(6358) + "/";
    case FolderSetting::OnlineDownload:
        return GetDownloadDirectory();
    // The settings with a content sub-folder do not get here, since LoadedFolder handles them
    // before asking for a default.
    default:
        return {};
    }
}

// The setting's folder from the program's settings; empty when it cannot be had.
std::string LoadedFolder(const FolderKey& entry, const std::string& audioTemp)
{
    if (const char* sub = ContentSubfolder(entry.which)) {
        std::string folder;
        // The result is not tested: without a configuration manager the call returns false and the
        // folder is still the empty string it started as.
        InitContentFolderSetting(GetConfigurationManager(), &AppServices(), folder, sub, entry.section, entry.key,
                                 true);
        return folder;
    }
    // The default is an argument, so it is worked out even when the entry exists.
    return ReadFolderSetting(AppServices(), entry.section, entry.key, DefaultFolder(entry.which, audioTemp));
}

}  // namespace

void LoadFolderSettings(const std::string& audioTempFolder)
{
    for (const FolderKey& entry : kFolderKeys) {
        // Read before the lock is taken, so getters on other threads do not wait for profile
        // access or the making of folders. The lock is taken anew for each entry, so a reader
        // during loading can see some settings new and others old.
        std::string folder = LoadedFolder(entry, audioTempFolder);
        if (folder.size() > kMaxFolderText) {
            folder.clear();  // a default too long for its field names no folder
        }
        FolderSettings& s = Settings();
        std::lock_guard<std::mutex> hold(s.lock);
        Slot(s, entry.which) = folder;
        // Stored under the same lock as the value, so both start equal and a later difference
        // means that the setting was changed.
        s.loaded[static_cast<size_t>(entry.which)] = folder;
    }
}

// Copies each pair under the lock and writes it after releasing it. A failed write is remembered
// but does not stop the loop, so the remaining entries still get their turn. The comparison value
// is the one from the last load; saving does not move it.
bool SaveFolderSettings()
{
    bool saved = true;
    for (const FolderKey& entry : kFolderKeys) {
        std::string folder;
        std::string loaded;
        {
            FolderSettings& s = Settings();
            std::lock_guard<std::mutex> hold(s.lock);
            folder = Slot(s, entry.which);
            loaded = s.loaded[static_cast<size_t>(entry.which)];
        }
        // What the user did not change stays unwritten, so a default keeps
        // following the system (a new videos folder, a moved documents folder).
        if (!AppServices().WriteIniText(entry.section, entry.key, folder, &loaded)) {
            saved = false;
        }
    }
    return saved;
}

// The copy is made before the lock is released, so the caller's string is unaffected by later
// changes. Before loading or setting, it is empty.
std::string GetFolderSetting(FolderSetting which)
{
    FolderSettings& s = Settings();
    std::lock_guard<std::mutex> hold(s.lock);
    return Slot(s, which);
}

// The text is stored as given, with no '/' added. "/a/" returns 4, an empty text clears the
// setting and returns 1, so 0 always means refused.
int SetFolderSetting(FolderSetting which, const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    const size_t length = std::strlen(text);
    if (length > kMaxFolderText) {
        return 0;
    }
    FolderSettings& s = Settings();
    std::lock_guard<std::mutex> hold(s.lock);
    Slot(s, which).assign(text, length);
    return static_cast<int>(length + 1);
}

std::string GetMyVideoDirectory() { return GetFolderSetting(FolderSetting::MyVideo); }
int SetMyVideoDirectory(const char* text) { return SetFolderSetting(FolderSetting::MyVideo, text); }
int SetMyAudioDirectory(const char* text) { return SetFolderSetting(FolderSetting::MyAudio, text); }
int SetMyPictureDirectory(const char* text) { return SetFolderSetting(FolderSetting::MyPicture, text); }
int SetImageFXDirectory(const char* text) { return SetFolderSetting(FolderSetting::ImageFX, text); }

// A folder of 10 characters needs a size of 11. A preset folder that was never set is empty and
// still counts as success; a null buffer or a size of 0 is refused with nothing written.
bool CopyEffectPresetFolder(char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0) {
        return false;
    }
    const std::string folder = GetFolderSetting(FolderSetting::EffectPreset);
    if (folder.size() >= size) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return true;
}

std::string GetFolderSettingA() { return GetFolderSetting(FolderSetting::FolderA); }
std::string GetFolderSettingB() { return GetFolderSetting(FolderSetting::FolderB); }
std::string GetFolderSettingC() { return GetFolderSetting(FolderSetting::FolderC); }
int SetBorderDirectory(const char* text) { return SetFolderSetting(FolderSetting::Border, text); }
std::string GetTitleDirectory() { return GetFolderSetting(FolderSetting::Title); }
std::string GetSynthDirectory() { return GetFolderSetting(FolderSetting::Synth); }
std::string GetAlternateHDDirectory() { return GetFolderSetting(FolderSetting::AlternateHD); }
std::string GetAlternateImportDirectory() { return GetFolderSetting(FolderSetting::AlternateImport); }
int SetAlternateImportDirectory(const char* text) { return SetFolderSetting(FolderSetting::AlternateImport, text); }
std::string GetVisualsDirectory() { return GetFolderSetting(FolderSetting::Visuals); }
int SetVisualsDirectory(const char* text) { return SetFolderSetting(FolderSetting::Visuals, text); }
std::string GetSlideDirectory() { return GetFolderSetting(FolderSetting::Slide); }
std::string GetDownloadsFolder() { return GetFolderSetting(FolderSetting::Downloads); }
int SetDownloadsFolder(const char* text) { return SetFolderSetting(FolderSetting::Downloads, text); }
std::string GetOnlineDownloadFolder() { return GetFolderSetting(FolderSetting::OnlineDownload); }

// Does its own locking instead of calling SetFolderSetting: the mutex is not recursive, and the
// text and its separator must appear in one step. The result counts the text as passed, so "/a" is
// stored as "/a/" but returns 3. A null or too long text returns 0, yet the folder already stored
// still gets its separator if it lacks one.
int SetOnlineDownloadFolder(const char* text)
{
    FolderSettings& s = Settings();
    std::lock_guard<std::mutex> hold(s.lock);
    // Works on a copy, so the refusal further down leaves the stored folder as it was.
    std::string folder = Slot(s, FolderSetting::OnlineDownload);
    int copied = 0;
    if (text != nullptr && std::strlen(text) <= kMaxFolderText) {
        folder = text;
        copied = static_cast<int>(folder.size() + 1);
    }
    // The empty test must come first, as back() is undefined on an empty string; it also keeps a
    // cleared setting from turning into "/".
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    // A text of 258 characters without a separator grows to 259 and is kept; one of 259 grows to
    // 260 and is refused.
    if (folder.size() > kMaxFolderText) {
        return 0;  // the separator would not fit: nothing is changed
    }
    Slot(s, FolderSetting::OnlineDownload) = folder;
    return copied;
}

// Mode 0 only builds the path; the folder is not made.
std::string GetTemplateSongsFolder() { return GetUserDataPath("Velmo Song Templates", 0); }

// Read from the profile on each call, so no load is needed first; a missing entry gives an empty
// string.
std::string GetExportDirectoryDirect() { return AppServices().GetIniText("Paths", "ExportDirectoryDirect", ""); }

bool SetExportDirectoryDirect(const char* text)
{
    // The null test has to precede strlen. The limit is the same 259 characters as for the stored
    // settings.
    if (text == nullptr || std::strlen(text) > kMaxFolderText) {
        return false;
    }
    // No loaded value exists to compare with, hence the null last argument, where
    // SaveFolderSettings passes one.
    return AppServices().WriteIniText("Paths", "ExportDirectoryDirect", text, nullptr);
}

bool SetExportDirectoryDirectWrap(const char* text) { return SetExportDirectoryDirect(text); }
