#pragma once
// Closing a project that is shown goes through its window: the model's close
// sends WM_CLOSE to the project's child frame, whose document then frees the
// project (or keeps it, when the user keeps the window open). Without this,
// closing all projects would free a shown project under its document.
// The source monitor's project is kept too: closing unused wave projects
// must not free the media the source preview shows.

#include "model/projects/project_close_services.h"

class ProjectWindowCloseServices : public IProjektCloseServices {
public:
    bool CloseFrameWindow(ProjektInfo* pi, void* frame) override;
    ProjektInfo* GetPreviewSourceProject() override;
    void ClearPreviewSourceProject() override;
    void ResetSourcePreview() override;
};

// Installs the program's one instance for the model's close (null: the
// model's defaults again).
void InstallProjectWindowCloseServices(bool install);
