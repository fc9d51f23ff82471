#pragma once
// The subsystems that follow the active project window (mixer, playback,
// graphics windows, live output, range display): a project's child frame
// tells them when it becomes active, in a fixed order.

struct ProjektInfo;

// What follows the active project, told in this order when a child frame
// becomes active; each step waits for its subsystem, and the default tells
// the log once that they are not joined yet.
class IProjectActivationServices {
public:
    virtual ~IProjectActivationServices() = default;
    // Playback stops for every change of the active child (reason 65).
    virtual void StopPlayback();
    // A child frame with a project became active.
    virtual void SetMixerProject(ProjektInfo* pi);
    virtual void SetPlayingProject(ProjektInfo* pi);
    virtual void NotifyGraphicsWindows(ProjektInfo* pi);
    virtual void ReleaseOtherProjectObjects(ProjektInfo* pi);
    virtual void ShowProjectTitle(ProjektInfo* pi);
    virtual void ProjectActivatedEvent(ProjektInfo* pi);      // project event 23
    virtual void UpdateStoryboardFlag(ProjektInfo* pi);
    virtual void UpdateDVLiveOutput(ProjektInfo* pi);
    virtual void NotifyPlayPositionChanged(ProjektInfo* pi);
    virtual void UpdateRangeInfoDisplay(ProjektInfo* pi);
    // Last, for activation and deactivation alike (null: deactivated).
    virtual void ActiveProjectWindowChanged(ProjektInfo* pi);  // project event 39
};
IProjectActivationServices& ProjectActivationServices();
// Null puts the default back. The caller keeps ownership.
void SetProjectActivationServices(IProjectActivationServices* services);
