#pragma once
// How the rest of the program opens a movie's photo overview (the storyboard
// window, the object dialogs, a command) without reaching the window's
// layer: until the overview's window is installed the stand-in shows
// nothing, answers false and logs once.

struct ProjektInfo;

class IPhotoOverviewServices {
public:
    virtual ~IPhotoOverviewServices() = default;
    // Shows the movie's overview (brought to the front when it is open);
    // false when it cannot be shown (no movie, no window).
    virtual bool OpenPhotoOverview(ProjektInfo* movie) = 0;
    // Whether the movie's overview is open.
    virtual bool IsPhotoOverviewOpen(const ProjektInfo* movie) = 0;
};

// The installed services, else the stand-in.
IPhotoOverviewServices& PhotoOverviewServices();
// Installs services (null restores the stand-in). The caller keeps ownership.
void SetPhotoOverviewServices(IPhotoOverviewServices* services);
