#pragma once
// What the project code asks of the layers above the model (main frame,
// views, dialogs, the video and picture engines, the project bin). The
// application installs its implementation at start-up; until then, and in
// tests, the defaults below answer: nothing shown, nothing to release.

#include <cstdint>
#include <string>

struct ProjektInfo;
struct PlayListEntry;

class IProjectServices {
public:
    virtual ~IProjectServices() = default;

    // Main frame and views.
    virtual ProjektInfo* GetCurrentPI() { return nullptr; }
    // The track of the project that new material goes to (the arranger's
    // current track); the first track while no arranger shows the project.
    virtual int32_t GetTargetTrack(ProjektInfo* /*pi*/) { return 0; }
    // Sets the title of every window that shows the project's name.
    virtual void SetProjektWindowTitles(ProjektInfo* /*pi*/, const std::string& /*title*/) {}
    virtual void UpdateMainFrameTitle() {}
    virtual void SetMainFrameRefreshBit(int /*bit*/) {}
    virtual void AddToRecentFileList(const std::string& /*path*/) {}
    // The entry of the program's project style table, or null.
    virtual const void* GetStyleTableEntry(uint32_t /*index*/) { return nullptr; }
    // The disc authoring part's own project, or null.
    virtual ProjektInfo* GetDiscProject() { return nullptr; }
    virtual void RedrawArrangement(ProjektInfo* /*pi*/, int /*option*/) {}
    // Zooms the project's current view out to the whole project.
    virtual void ZoomViewToProject(ProjektInfo* /*pi*/, bool /*redraw*/) {}
    // Saves the project under its own name (the projects part's SaveProjekt);
    // false when nothing was written.
    virtual bool SaveProjekt(ProjektInfo* /*pi*/) { return false; }
    // Displays that depend on the grid unit.
    virtual void RefreshGridDisplays(ProjektInfo* /*pi*/) {}
    virtual void ResetProjectViews(ProjektInfo* /*pi*/) {}

    // Per-project state that other subsystems keep in the record.
    virtual void DestroyProjektToolTip(ProjektInfo* /*pi*/) {}
    virtual void LeaveMulticamMode(ProjektInfo* /*pi*/) {}
    virtual void CloseDynamicFxDialogFor(ProjektInfo* /*pi*/, PlayListEntry* /*ple*/) {}
    // Frame caches, pictures, video engine and session, media info, loaded
    // and instrument libraries, the preview frame and the soundtrack state.
    virtual void ReleaseProjektMediaState(ProjektInfo* /*pi*/) {}
    virtual void RefreshProjectBinWindows() {}
};

// The installed host, or the process-wide default.
IProjectServices& ProjectServices();
// Installs a host (null restores the default). The caller keeps ownership.
void SetProjectServices(IProjectServices* host);
