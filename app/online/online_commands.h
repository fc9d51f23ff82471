#pragma once
// The main frame's online side: the online services menu (52000-52039 and
// 52340-52369), the home and workshop links of the menus, the update check
// command, link actions (help wizard entries, workshops, project windows'
// links), and the news feed's events and commands.
//
// The online album module and the news feed control are not part of this
// build: their commands do nothing (said once in the log) and their menu
// entries are disabled. Every address that comes from the network or the
// installation settings is opened only when it is an http or https address.

#include <string>

#include "platform/ui/ui_types.h"

class CCmdUI;

inline constexpr UINT kFirstOnlineServiceCommand = 52000;
inline constexpr UINT kLastOnlineServiceCommand = 52039;
inline constexpr UINT kFirstOnlineServiceCommand2 = 52340;
inline constexpr UINT kLastOnlineServiceCommand2 = 52369;
inline constexpr UINT kFirstWorkshopCommand = 52570;
inline constexpr UINT kLastWorkshopCommand = 52589;
inline constexpr UINT kCheckForUpdatesCommand = 34181;

bool IsOnlineServiceCommand(UINT id);

// The online services menu; true for the ids of its ranges (handled or not).
bool OnOnlineService(UINT id);
// Every entry is enabled but the two uploads, which need the online album.
void OnUpdateOnlineService(CCmdUI* ui);

// Link action kinds: 1 tutorial video (file of the "Tutorials" folder),
// 2 and 3 a document or address, 4 a help topic, 5 a program command.
int RunLinkAction(int kind, const std::string& argument);

// A help wizard entry: its action from the skin's surface.ini ("SECTION_n"),
// else the built-in command of the entry.
void OnHelpWizardLink(int entry);

// Workshop commands: the action named by section "SHOW_WORKSHOP" of the
// skin's surface.ini. The update enables an entry only when its argument
// names a file of the "Tutorials" folder.
bool OnWorkshopCommand(UINT id);
void OnUpdateWorkshopCommand(CCmdUI* ui);

// The home and workshop links of the menus (33409-33411, 33589, 34502) and
// the update check (34181). True for those ids.
bool OnOnlineLinkCommand(UINT id);
bool OnUpdateOnlineLinkCommand(CCmdUI* ui);

// A news item as the news feed control hands it over.
struct NewsFeedItem {
    int kind = 0;          // 1 workshop, 2 update, 3 sale
    int action = 0;        // 1 open the link, 2 run the command
    std::string link;
    std::string command;
};
// The news feed's commands ("CMD_AUTOUPDATE", ...; any case). True when known.
bool RunNewsFeedCommand(const std::string& command);
// A news feed event (the control's message to the frame); the answer.
LRESULT OnNewsFeedEvent(WPARAM event, LPARAM data);
