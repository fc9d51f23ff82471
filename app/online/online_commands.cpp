/*
 * Carries out menu commands, link actions and news feed events by looking their numbers up in
 * fixed tables or in the skin's surface.ini, then calling the object behind OnlineServices(). Help
 * wizard entries and workshop commands are first read into a LinkDefinition, and RunLinkAction
 * then carries it out. Some paths lead back into OnOnlineService, because command 52000 can also
 * come from a link action or a news item. The state kept here is two flags that hold back repeated
 * log lines.
 */
#include "app/online/online_commands.h"

#include <strings.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/online/online_services.h"
#include "app/online/redirect_links.h"
#include "core/log/logger.h"
#include "platform/afx/cmd_target.h"
#include "platform/config/profile.h"

namespace {

constexpr uint32_t kWebLinkSettingsKind = 0x3000b;
constexpr long kMessageNeedsPictures = 328;
constexpr uint32_t kOnlineHelpTopic = 117880;
constexpr uint32_t kNewsHelpTopicBase = 0x20000;
constexpr UINT kUploadProjectCommand = 52345;
constexpr UINT kUploadMediaCommand = 52346;

// exchange hands back the earlier value, so just the first caller sees false and logs, even when
// two threads arrive together.
std::atomic<bool> g_albumNoted{false};
std::atomic<bool> g_newsNoted{false};

void NoteNoAlbum(UINT id) {
    if (!g_albumNoted.exchange(true))
        TraceLine("Online services: no online album module in this build; command %u and its kind do nothing\n", id);
}

struct WebLinkRow {
    UINT command;
    const char* key;
    const char* usageKey;  // counted in "ONLINE_SERVICES", or null
};
constexpr WebLinkRow kWebLinks[] = {
    {52001, "ServicesSecurity", nullptr},
    {52003, "URLMoviesDownloadPortal", "OpenOnlineMoviesPortal"},
    {52004, "URLShopDevicesBluetooth", nullptr},
    {52005, "URLShopDevicesInfrared", nullptr},
    {52006, "URLShopSoundPoolDVD", nullptr},
    {52007, "URLShopUpdateToParentProduct", nullptr},
    {52008, "CommunityLink", "OpenOnlineCommunity"},
};

// The commands that run through the online album module.
constexpr UINT kAlbumCommands[] = {52000, 52009, 52010, 52012, 52013, 52014, 52016, 52017, 52018, 52019,
                                   52020, 52022, 52026, 52027, 52028, 52029, 52340, 52343, 52345, 52346};

void OpenInstalledLink(const WebLinkRow& row) {
    IOnlineServices& s = OnlineServices();
    // The address is cut to 2047 characters. A missing setting comes back as the empty default and
    // ends the command before a use is counted.
    const std::string address = s.ReadInstallSetting(kWebLinkSettingsKind, "WEB", row.key, "").substr(0, 2047);
    if (address.empty()) return;
    if (row.usageKey) s.RecordFeatureUse("ONLINE_SERVICES", row.usageKey);
    OpenUrl(address.c_str());
}

// Kind and argument of a link definition of the skin's surface.ini.
struct LinkDefinition {
    // Kind 0 stands for no definition: RunLinkAction does nothing of its own for it, and
    // OnHelpWizardLink takes it as the sign to use its built-in table.
    int kind = 0;
    std::string argument;
};

std::string SurfaceIni() { return OnlineServices().ProgramFile("Bitmaps/Default", "surface.ini"); }

// A missing section or key is no error here: the defaults give kind 0 and an empty argument. The
// buffer holds up to 2048 characters and the closing NUL.
LinkDefinition ReadLinkDefinition(const std::string& section) {
    const std::string ini = SurfaceIni();
    LinkDefinition link;
    link.kind = static_cast<int>(GetPrivateProfileInt(section.c_str(), "LNK_ACTIONFLAG", 0, ini.c_str()));
    char text[2049] = {};
    GetPrivateProfileString(section.c_str(), "LNK_ACTION", "", text, sizeof text, ini.c_str());
    link.argument = text;
    return link;
}

// The lookup takes two steps. For id 52570 the key "52570" of "SHOW_WORKSHOP" gives a section
// name, and that section holds the kind and the argument. An id without an entry gives an empty
// definition.
LinkDefinition WorkshopDefinition(UINT id) {
    char section[256] = {};
    GetPrivateProfileString("SHOW_WORKSHOP", std::to_string(id).c_str(), "", section, sizeof section,
                            SurfaceIni().c_str());
    if (!section[0]) return {};
    return ReadLinkDefinition(section);
}

// The name must be a plain file name, since a slash or a dot name would lead out of the
// "Tutorials" folder. The error code overload makes a failed file query answer false instead of
// throwing.
bool IsTutorialFile(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(OnlineServices().ProgramFile("Tutorials", name.c_str()), ec);
}

// Ties a help wizard entry to the command posted when surface.ini gives that entry no usable
// action.
struct WizardRow {
    int entry;
    UINT command;
};
constexpr WizardRow kWizardCommands[] = {
    {102, 33211}, {104, 34175}, {105, 33192}, {106, 33311}, {107, 33405}, {203, 34289}, {312, 34178},
    {402, 34291}, {403, 34292}, {404, 34287}, {405, 34282}, {407, 34285}, {408, 34290}, {409, 34179},
    {501, 33402}, {502, 33625}, {503, 32824}, {504, 33438}, {601, 32827}, {602, 33169},
};

struct LinkRow {
    UINT command;
    const char* key;
};
// The defaults are empty: the installation settings (or the redirect script) name the pages.
constexpr LinkRow kMenuLinks[] = {
    {33409, "TovekHome"}, {33410, "BrindleHome"}, {33411, "KorvelHome"}, {33589, "KorvelGalerieAccountLink"},
    {34502, "OnlineWorkshop"},
};

}  // namespace

bool IsOnlineServiceCommand(UINT id) {
    return (id >= kFirstOnlineServiceCommand && id <= kLastOnlineServiceCommand) ||
           (id >= kFirstOnlineServiceCommand2 && id <= kLastOnlineServiceCommand2);
}

// Ids are tried against the web links, then the help topic, then the album commands. An id of the
// ranges that matches none, such as 52011, still returns true, so the caller does not offer it to
// other handlers.
bool OnOnlineService(UINT id) {
    if (!IsOnlineServiceCommand(id)) return false;
    for (const WebLinkRow& row : kWebLinks)
        if (row.command == id) {
            OpenInstalledLink(row);
            return true;
        }
    if (id == 52344) {
        OnlineServices().OpenHelpTopic(kOnlineHelpTopic);
        return true;
    }
    // Just the first album command of a run reaches the log, because they share one flag.
    for (const UINT album : kAlbumCommands)
        if (album == id) NoteNoAlbum(id);
    return true;
}

void OnUpdateOnlineService(CCmdUI* ui) {
    if (!ui) return;
    // The uploads follow the online album's rules: without it they cannot run.
    ui->Enable(ui->m_nID != kUploadProjectCommand && ui->m_nID != kUploadMediaCommand);
}

int RunLinkAction(int kind, const std::string& argument) {
    IOnlineServices& s = OnlineServices();
    const bool discMaker = s.DiscMakerVisible();
    // This comes before the switch because the actions below are meant for the editing screen.
    // Tutorials are left out and play with the disc maker still showing.
    if (discMaker && kind != 1) s.SwitchToEditingScreen();
    switch (kind) {
        case 1:
            // The file is checked before the use is counted, so a definition naming a missing
            // tutorial leaves a log line and no count.
            if (IsTutorialFile(argument)) {
                s.RecordFeatureUse("TUTORIALS", argument.c_str());
                s.ShowTutorialVideo(s.ProgramFile("Tutorials", argument.c_str()));
            } else {
                TraceLine("Link action: no tutorial \"%s\"\n", argument.c_str());
            }
            break;
        case 2:
        case 3:
            // Program data (the skin, the project windows): a document or an address.
            s.OpenWithDesktop(argument);
            break;
        case 4: s.OpenHelpTopic(static_cast<uint32_t>(std::atoi(argument.c_str()))); break;
        case 5: {
            const UINT command = static_cast<UINT>(std::atoi(argument.c_str()));
            // These two commands need a picture in the current movie. Without one the user gets a
            // message and nothing is posted.
            if ((command == 34282 || command == 34285) && !s.CurrentMovieHasPictures()) {
                s.ShowMessage(kMessageNeedsPictures);
                break;
            }
            // 52000 is handled by a direct call, while the other commands are posted to the frame.
            if (command == 52000) {
                OnOnlineService(command);
                break;
            }
            // atoi gives 0 for text that does not start with a number, so an empty or damaged
            // argument posts nothing.
            if (command != 0) s.PostCommand(command);
            break;
        }
        default: break;
    }
    return 0;
}

// Entry 405, for example, reads "SECTION_405". With a kind from 1 to 5 there, RunLinkAction takes
// over; otherwise the table gives command 34282, which is posted. An entry that has neither does
// nothing beyond moving the focus to the frame.
void OnHelpWizardLink(int entry) {
    if (entry == 0) return;
    IOnlineServices& s = OnlineServices();
    s.FocusFrame();
    const LinkDefinition link = ReadLinkDefinition("SECTION_" + std::to_string(entry));
    const bool valid = link.kind >= 1 && link.kind <= 5;
    if (!valid) {
        for (const WizardRow& row : kWizardCommands)
            if (row.entry == entry) s.PostCommand(row.command);
        return;
    }
    RunLinkAction(link.kind, link.argument);
}

// Returns true for the whole id range, even when surface.ini names no action, since the id belongs
// to this handler either way.
bool OnWorkshopCommand(UINT id) {
    if (id < kFirstWorkshopCommand || id > kLastWorkshopCommand) return false;
    const LinkDefinition link = WorkshopDefinition(id);
    RunLinkAction(link.kind, link.argument);
    return true;
}

void OnUpdateWorkshopCommand(CCmdUI* ui) {
    if (!ui) return;
    // An id without a definition has an empty argument, which IsTutorialFile refuses, so its entry
    // is greyed. The kind is not looked at.
    ui->Enable(IsTutorialFile(WorkshopDefinition(ui->m_nID).argument));
}

bool OnOnlineLinkCommand(UINT id) {
    if (id == kCheckForUpdatesCommand) {
        OnlineServices().LaunchSoftwareUpdate();
        return true;
    }
    for (const LinkRow& row : kMenuLinks)
        if (row.command == id) {
            // A link that cannot be opened is logged, yet the command still counts as handled.
            if (!OpenWebLinkPlain(row.key, ""))
                TraceLine("Web links: \"%s\" names no web address in the installation settings\n", row.key);
            return true;
        }
    return false;
}

// Answers true for the same ids as OnOnlineLinkCommand. Both walk kMenuLinks, so a new row there
// reaches the command and its state together.
bool OnUpdateOnlineLinkCommand(CCmdUI* ui) {
    if (!ui) return false;
    if (ui->m_nID == kCheckForUpdatesCommand) {
        ui->Enable(TRUE);
        return true;
    }
    for (const LinkRow& row : kMenuLinks)
        if (row.command == ui->m_nID) {
            ui->Enable(TRUE);
            return true;
        }
    return false;
}

bool RunNewsFeedCommand(const std::string& command) {
    IOnlineServices& s = OnlineServices();
    const char* text = command.c_str();
    if (::strcasecmp(text, "CMD_AUTOUPDATE") == 0) {
        s.LaunchSoftwareUpdate();
    } else if (::strcasecmp(text, "CMD_OPEN_KVB") == 0) {
        s.PostCommand(34408);
    } else if (::strcasecmp(text, "CMD_OPEN_TORLU") == 0) {
        OnOnlineService(52000);
    } else if (::strcasecmp(text, "CMD_OPEN_FLENDA") == 0) {
        s.PostCommand(34178);
    } else if (::strcasecmp(text, "CMD_PLAY_MAINTUTORIAL") == 0) {
        s.PostCommand(33338);
    } else {
        return false;
    }
    return true;
}

// The meaning of data depends on the event: a pointer to a NewsFeedItem for event 1, and a number
// for event 3.
LRESULT OnNewsFeedEvent(WPARAM event, LPARAM data) {
    IOnlineServices& s = OnlineServices();
    switch (event) {
        case 1: {
            const auto* item = reinterpret_cast<const NewsFeedItem*>(data);
            // The step through int32_t keeps the code negative where LRESULT is wider than 32
            // bits.
            if (!item) return static_cast<LRESULT>(static_cast<int32_t>(0x80004005));  // E_FAIL
            static const char* const kClicked[] = {"NFCWorkshopClicked", "NFCUpdateClicked", "NFCSaleClicked"};
            // The range test guards the array index: kind 2 picks "NFCUpdateClicked", and a kind
            // outside 1 to 3 is not counted but its action still runs.
            if (item->kind >= 1 && item->kind <= 3) s.RecordFeatureUse("NEWSFEED", kClicked[item->kind - 1]);
            // News items come from the network: only web addresses open.
            if (item->action == 1) OpenUrl(item->link.c_str());
            if (item->action == 2) RunNewsFeedCommand(item->command);
            return 0;
        }
        // The number is an offset from the base, so data 5 opens topic 0x20005.
        case 3: s.OpenHelpTopic(kNewsHelpTopicBase + static_cast<uint32_t>(data)); return 0;
        case 5:
        case 6:
            // Both need the news feed control, which this build does not have.
            if (!g_newsNoted.exchange(true))
                TraceLine("News feed: no news feed control in this build; event %lu is dropped\n",
                          static_cast<unsigned long>(event));
            return 0;
        default: return 0;
    }
}
