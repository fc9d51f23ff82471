#pragma once
// The online side joined to the main frame: its commands, their states and
// the link, help wizard and news feed messages go to app/online.

#include "app/frame/main_frame_online_route.h"

class OnlineFrameRoute : public IMainFrameOnlineRoute {
public:
    bool OnCommand(UINT id) override;
    bool OnUpdate(CCmdUI* ui) override;
    // Kinds 1 to 3: lParam points to the argument text (nothing for null);
    // kinds 4 and 5: lParam is the number.
    bool RunLinkAction(WPARAM kind, LPARAM argument) override;
    // wParam points to the entry number (nothing for null or 0).
    bool OnHelpWizardLink(WPARAM entry, LPARAM) override;
    bool OnNewsFeedEvent(WPARAM event, LPARAM data, LRESULT* answer) override;
};

// Installs the route for the program's run (start-up calls it once).
void InstallOnlineSide();
