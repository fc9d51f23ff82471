// What the window layout engine takes from the application: the one layout
// manager of the program. The application installs it at start-up; until
// then (and in tests that install none) there is no manager, and every
// service that needs one answers as it does without a manager.
#pragma once

namespace layout {

class ILayoutWndManager;

class ILayoutServices {
public:
    virtual ~ILayoutServices() = default;
    // The application's layout manager; null when it has none (yet).
    virtual ILayoutWndManager* GetLayoutManager() = 0;
};

// Installs the services (null: none). The caller keeps ownership and
// uninstalls before destroying them.
void InstallLayoutServices(ILayoutServices* services);
// The installed manager; null without services.
ILayoutWndManager* GetLayoutManager();

}  // namespace layout
