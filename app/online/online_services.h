#pragma once
// What the online side of the program (web links, the redirect script, the
// update reminder, the online services menu, link actions and the news feed's
// events) uses of the rest of the program. The defaults are the real ones:
// the installation settings, the program's profile, the desktop opener, the
// software update, the usage statistics and the main frame. Tests install
// their own (the caller keeps ownership; null restores the defaults).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/net/http.h"
#include "platform/ui/ui_types.h"

class IOnlineServices {
public:
    virtual ~IOnlineServices() = default;

    // Installation settings (kinds as ReadInstallSetting takes them).
    virtual std::string ReadInstallSetting(uint32_t kind, const char* section, const char* key, const char* def);
    virtual std::string InstallationIniPath(uint32_t kind);
    // How the redirect script is fetched (the answer's cap is the caller's).
    virtual plat::HttpsGetOptions FetchOptions() { return {}; }

    // The program's profile; nullopt for a key that is not stored.
    virtual std::optional<int> ProfileInt(const char* section, const char* key);
    virtual void WriteProfileInt(const char* section, const char* key, int value);

    // The update reminder's question (a remembered answer applies); true: update.
    virtual bool AskToUpdate();
    virtual void LaunchSoftwareUpdate();

    // Opens an address or a document with the desktop; true when it opened.
    virtual bool OpenWithDesktop(const std::string& target);
    virtual void RecordFeatureUse(const char* section, const char* key);
    // A command to the main frame (posted); false without a frame.
    virtual bool PostCommand(UINT command);
    virtual void OpenHelpTopic(uint32_t topic);
    // The program folder's file (or folder) "name" below "folder".
    virtual std::string ProgramFile(const char* folder, const char* name);

    // Link actions: whether the disc maker's window shows (it is not part of
    // this build), the editing screen, a tutorial video shown in the preview,
    // whether the current movie holds a picture object, a message by id, and
    // the main frame taking the keyboard focus.
    virtual bool DiscMakerVisible() { return false; }
    virtual void SwitchToEditingScreen();
    virtual bool ShowTutorialVideo(const std::string& path);
    virtual bool CurrentMovieHasPictures();
    virtual void ShowMessage(long id);
    virtual void FocusFrame();
};

IOnlineServices& OnlineServices();
void SetOnlineServices(IOnlineServices* services);
