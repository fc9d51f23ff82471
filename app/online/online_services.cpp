/*
 * Gives the online code one replaceable object through which it reaches settings, the main frame,
 * help, the desktop and the current project. Callers go through OnlineServices(), which returns
 * the installed object or else the built-in defaults. Those defaults mostly pass the call on to
 * the program's own functions, with a few adding a check or a conversion.
 */
#include "app/online/online_services.h"

#include "app/frame/current_project.h"
#include "app/frame/main_frame_access.h"
#include "app/frame/main_frame_monitor_commands.h"
#include "app/frame/software_update.h"
#include "app/shell/application_profile.h"
#include "core/config/program_folders.h"
#include "core/dialogs/requester_questions.h"
#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "core/messages/message_box.h"
#include "core/text/text_helpers.h"
#include "core/usage/feature_use.h"
#include "platform/afx/app.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/objects/object_queries.h"
#include "platform/fs/desktop_open.h"

namespace {

// The installed pointer is not owned: whoever sets it keeps the object alive and passes null to
// return to the defaults.
IOnlineServices g_defaults;
IOnlineServices* g_installed = nullptr;

// The reminder's texts and the key its remembered answer is kept under.
constexpr long kUpdateButtonText = 3926;
constexpr long kContinueButtonText = 1633;
constexpr long kUpdateReminderText = 2879;
constexpr const char* kUpdateReminderKey = "CheckAutoupdateOnStart";

}  // namespace

IOnlineServices& OnlineServices() { return g_installed ? *g_installed : g_defaults; }
void SetOnlineServices(IOnlineServices* services) { g_installed = services; }

std::string IOnlineServices::ReadInstallSetting(uint32_t kind, const char* section, const char* key, const char* def) {
    // The leading :: is needed, because the plain name would find this member and call itself
    // without end.
    return ::ReadInstallSetting(kind, section, key, def);
}
std::string IOnlineServices::InstallationIniPath(uint32_t kind) { return ::GetInstallationIniPath(kind); }

std::optional<int> IOnlineServices::ProfileInt(const char* section, const char* key) {
    if (!HasApplicationProfile()) return std::nullopt;
    // Two different defaults tell a stored value from a missing key.
    const int a = AppGetIniInt(section, key, 0);
    // A stored 7 reads as 7 both times and is returned, and so is a stored 0. A missing key reads
    // as 0 and then 1, which gives no value.
    const int b = AppGetIniInt(section, key, 1);
    if (a != b) return std::nullopt;
    return a;
}
void IOnlineServices::WriteProfileInt(const char* section, const char* key, int value) {
    AppWriteIniInt(section, key, value, nullptr);
}

// The texts are held in three separate strings so that the pointers passed below are all valid at
// once.
bool IOnlineServices::AskToUpdate() {
    const std::string update = LoadStringTemp(kUpdateButtonText);
    const std::string carryOn = LoadStringTemp(kContinueButtonText);
    const std::string text = LoadStringTemp(kUpdateReminderText);
    return AskHiddenDialogYesNo(update.c_str(), carryOn.c_str(), text.c_str(), kUpdateReminderKey, false);
}
void IOnlineServices::LaunchSoftwareUpdate() { LaunchSoftupdate(); }

bool IOnlineServices::OpenWithDesktop(const std::string& target) { return plat::OpenUrlOrDocument(target); }
// The order of the arguments changes here: this interface takes the section first, the called
// function the key.
void IOnlineServices::RecordFeatureUse(const char* section, const char* key) { vidcraft::RecordFeatureUse(key, section); }
bool IOnlineServices::PostCommand(UINT command) { return PostToMainFrame(WM_COMMAND, command, 0); }
void IOnlineServices::OpenHelpTopic(uint32_t topic) {
    if (CWinApp* app = AfxGetApp()) app->WinHelp(topic);
}
// A path that cannot be built comes back empty, so callers such as the tutorial check find no
// file.
std::string IOnlineServices::ProgramFile(const char* folder, const char* name) {
    char path[4096] = {};
    if (GetProgramFolderPath(path, sizeof path, folder, name, false) < 0) return {};
    return path;
}

void IOnlineServices::SwitchToEditingScreen() { PostCommand(1074); }
bool IOnlineServices::ShowTutorialVideo(const std::string& path) { return MainFrameMonitorServices().PlayVideo(path); }
// Walks the entries of each sample info of the current project and stops at the first picture. No
// open project counts as no pictures.
bool IOnlineServices::CurrentMovieHasPictures() {
    ProjektInfo* pi = GetCurrentPI();
    if (!pi) return false;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o; o = ListNextAs(o))
            if (ObjectMatches(o, kMaterialPicture)) return true;
    return false;
}
void IOnlineServices::ShowMessage(long id) { ShowMessageID(id, 0); }
void IOnlineServices::FocusFrame() { FocusMainFrame(); }
