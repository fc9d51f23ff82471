#pragma once
// The main frame's online commands and messages reach the online side of
// the program (a part above the frame) through this route: the online
// services menu, the workshops, the menus' web links and the update check,
// link actions, help wizard links and the news feed's events. Until the
// program installs the online side the route answers "not taken", and the
// frame says so once in the log.

#include "platform/ui/ui_types.h"

class CCmdUI;

class IMainFrameOnlineRoute {
public:
    virtual ~IMainFrameOnlineRoute() = default;
    // True when the command was taken.
    virtual bool OnCommand(UINT /*id*/) { return false; }
    // True when the route set the state.
    virtual bool OnUpdate(CCmdUI* /*ui*/) { return false; }
    // The frame's messages; false when not taken.
    virtual bool RunLinkAction(WPARAM /*kind*/, LPARAM /*argument*/) { return false; }
    virtual bool OnHelpWizardLink(WPARAM /*entry*/, LPARAM) { return false; }
    virtual bool OnNewsFeedEvent(WPARAM /*event*/, LPARAM /*data*/, LRESULT* /*answer*/) { return false; }
};

IMainFrameOnlineRoute& MainFrameOnlineRoute();
// Null restores the one that takes nothing. The caller keeps ownership.
void SetMainFrameOnlineRoute(IMainFrameOnlineRoute* route);
