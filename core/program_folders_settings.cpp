/*
 * Keeps the program's folder paths in memory, one text per FolderSetting, behind a single mutex.
 * The named getters and setters mostly pass a fixed setting to GetFolderSetting or
 * SetFolderSetting, which lock, check and copy. The online download folder has its own setter
 * because its text must end in a separator, and the direct export folder lives in the
 * application's settings and not in the array.
 */
#include "core/program_folders_settings.h"

#include <array>
#include <cstring>
#include <mutex>

#include "core/app_services.h"
#include "core/program_folders.h"
#include "platform/base/wintypes.h"

namespace {

// Longest accepted path in bytes; with its terminator it just fills a MAX_PATH buffer.
constexpr size_t kMaxPathText = MAX_PATH - 1;
// Counts on FolderC being the last enumerator: one added after it would index past the end of the
// array.
constexpr size_t kSettingCount = static_cast<size_t>(FolderSetting::FolderC) + 1;

struct FolderSettings {
    std::mutex lock;  // guards values
    std::array<std::string, kSettingCount> values;
};

FolderSettings& Settings()
{
    // Created on first use, so a call made while other globals are still being initialised finds a
    // ready object.
    static FolderSettings settings;
    return settings;
}

// Takes no lock itself: the caller must hold s.lock for as long as it uses the reference.
std::string& Slot(FolderSettings& s, FolderSetting which) { return s.values[static_cast<size_t>(which)]; }

}  // namespace

std::string GetFolderSetting(FolderSetting which)
{
    FolderSettings& s = Settings();
    std::lock_guard<std::mutex> hold(s.lock);
    // The result is copied while the lock is still held, so a later change cannot reach the
    // caller's text.
    return Slot(s, which);
}

// Returns the bytes stored including the terminator, or 0 when the text is refused and the old
// value stays. An empty text is accepted, clears the setting and returns 1, so it can be told from
// a refusal.
int SetFolderSetting(FolderSetting which, const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    const size_t length = std::strlen(text);
    if (length > kMaxPathText) {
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

bool CopyEffectPresetFolder(char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0) {
        return false;
    }
    const std::string folder = GetFolderSetting(FolderSetting::EffectPreset);
    // Equal sizes fail too, because the terminator needs a byte: a folder of 10 bytes needs a
    // buffer of 11. On failure the buffer holds an empty text and not a cut path.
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

// Holds the lock from reading the old value to writing the new one, so it uses Slot directly;
// calling GetFolderSetting here would lock the same mutex twice.
int SetOnlineDownloadFolder(const char* text)
{
    FolderSettings& s = Settings();
    std::lock_guard<std::mutex> hold(s.lock);
    // Starts from the stored folder, so a null or too long text keeps it; a missing separator is
    // still added to it, and the result is 0.
    std::string folder = Slot(s, FolderSetting::OnlineDownload);
    int copied = 0;
    if (text != nullptr && std::strlen(text) <= kMaxPathText) {
        folder = text;
        // Counted before the separator is added: "/tmp/dl" is stored as "/tmp/dl/" but returns 8,
        // its 7 bytes and a terminator.
        copied = static_cast<int>(folder.size() + 1);
    }
    // An empty folder stays empty, since a lone separator would name the root.
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    if (folder.size() > kMaxPathText) {
        return 0;  // the separator would not fit: nothing is changed
    }
    Slot(s, FolderSetting::OnlineDownload) = folder;
    return copied;
}

std::string GetTemplateSongsFolder() { return GetUserDataPath("Velmo Song Templates", 0); }

std::string GetExportDirectoryDirect() { return AppServices().GetIniText("Paths", "ExportDirectoryDirect", ""); }

bool SetExportDirectoryDirect(const char* text)
{
    if (text == nullptr || std::strlen(text) > kMaxPathText) {
        return false;
    }
    // The null old value means the write is not skipped as unchanged.
    return AppServices().WriteIniText("Paths", "ExportDirectoryDirect", text, nullptr);
}

bool SetExportDirectoryDirectWrap(const char* text) { return SetExportDirectoryDirect(text); }
