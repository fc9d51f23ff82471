#pragma once
// What the application asks of disc authoring at start-up and exit. Until
// it is built and installs its own services, the stand-ins give the answers
// of a program without it, with one log line at first use.

struct ProjektInfo;

class IDiscServices {
public:
    virtual ~IDiscServices() = default;
    // Creates the video disc of the start project.
    virtual void InitDiscProject(ProjektInfo* pi) = 0;
    // Deletes the disc module's video disc.
    virtual void DeleteDiscModuleDisc() = 0;
    // Frees the disc module library.
    virtual void FreeDiscModule() = 0;
    // Grants run-time access to the optical drives.
    virtual void GrantDriveAccess() = 0;
    // True while the disc module works.
    virtual bool IsDiscModuleBusy() = 0;

    // The disc maker's screen of the main window. Without disc authoring it
    // never opens: the openings answer 0 (the main screen stays where it was)
    // and hiding it does nothing.
    // Hides the disc maker window (destroys it with `destroy`); nothing
    // without the disc module or its window.
    virtual void LeaveDiscMaker(ProjektInfo* pi, bool destroy);
    // Asks to save unsaved movies, loads the disc module, makes the disc
    // maker window and activates the burning layout; 1 on success, 0 on failure.
    virtual int OpenDiscMakerScreen(int flags);
    // The same for the project, with a request passed to the disc maker; 1 on success, 0 on failure.
    virtual int OpenDiscMaker(ProjektInfo* pi, int flags, int request, int value);
};

// The installed services, else the stand-ins.
IDiscServices& DiscServices();
// Installs services (null restores the stand-ins). The caller keeps ownership.
void SetDiscServices(IDiscServices* services);
