#pragma once
// What the main frame's accessors ask of parts of the program that are not
// built yet: the project of the main preview window (the preview) and the
// location the media explorer shows. The owners install their answers at
// start-up; until then the defaults answer as a program without them: no
// preview window, so no project, and no explorer, so no location.

#include <string>

struct ProjektInfo;

class IFrameServices {
public:
    virtual ~IFrameServices() = default;
    // The project shown in the main preview graphics window, or null.
    virtual ProjektInfo* GetGraphicsProject() { return nullptr; }
    // The current location of the media explorer's active page (empty: none).
    virtual std::string GetCurrentExplorerLocation() { return std::string(); }
};

// The installed answers, else the defaults; never null.
IFrameServices& FrameServices();
// Installs answers (null: the defaults); the caller keeps ownership.
void InstallFrameServices(IFrameServices* services);
