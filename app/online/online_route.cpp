/*
 * Adapts the main frame's route interface to the free functions of the online commands, turning
 * raw message parameters into typed arguments. InstallOnlineSide must run before the frame can
 * reach any of it.
 */
#include "app/online/online_route.h"

#include <string>

#include "app/online/online_commands.h"
#include "platform/afx/cmd_target.h"

bool OnlineFrameRoute::OnCommand(UINT id) {
    // The first handler that claims the id ends the chain. Their id ranges do not overlap.
    if (OnOnlineService(id) || OnWorkshopCommand(id) || OnOnlineLinkCommand(id)) return true;
    return false;
}

bool OnlineFrameRoute::OnUpdate(CCmdUI* ui) {
    if (!ui) return false;
    const UINT id = ui->m_nID;
    if (IsOnlineServiceCommand(id)) {
        OnUpdateOnlineService(ui);
        return true;
    }
    if (id >= kFirstWorkshopCommand && id <= kLastWorkshopCommand) {
        OnUpdateWorkshopCommand(ui);
        return true;
    }
    return OnUpdateOnlineLinkCommand(ui);
}

bool OnlineFrameRoute::RunLinkAction(WPARAM kind, LPARAM argument) {
    const int k = static_cast<int>(kind);
    std::string text;
    if (k >= 1 && k <= 3) {
        if (argument == 0) return true;
        text = reinterpret_cast<const char*>(argument);
    } else {
        // The number travels as text because the link action takes a string and reads it back with
        // atoi.
        text = std::to_string(static_cast<long>(argument));
    }
    ::RunLinkAction(k, text);
    return true;
}

bool OnlineFrameRoute::OnHelpWizardLink(WPARAM entry, LPARAM) {
    const int* number = reinterpret_cast<const int*>(entry);
    if (number && *number != 0) ::OnHelpWizardLink(*number);
    return true;
}

bool OnlineFrameRoute::OnNewsFeedEvent(WPARAM event, LPARAM data, LRESULT* answer) {
    const LRESULT result = ::OnNewsFeedEvent(event, data);
    if (answer) *answer = result;
    return true;
}

void InstallOnlineSide() {
    // Static, so the pointer handed to the frame stays valid after this function returns.
    static OnlineFrameRoute route;
    SetMainFrameOnlineRoute(&route);
}
