#pragma once
// What the automatic shut-down of the computer asks of the parts around the
// application: counting the use (the program's usage statistics), saving the
// open projects for the next start, and asking the system to power off.
// Until saving for a restart is joined, the default says so in the log; the
// computer is never powered off (this build has no way to ask the system for
// it: logged), so the shut-down reports that it did not happen.

class IShutDownServices {
public:
    virtual ~IShutDownServices() = default;
    // The usage statistics' count of one use of a feature.
    virtual void RecordFeatureUse(const char* section, const char* key);
    // The open projects, saved so that the next start offers them again.
    virtual void SaveProjectsForRestart();
    // Asks the system to power off with every program forced to close; false
    // when it refused or cannot be asked.
    virtual bool PowerOffComputer();
};

// The installed services, or the process-wide defaults.
IShutDownServices& ShutDownServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetShutDownServices(IShutDownServices* services);

// The 120-second countdown owned by the main window; after it ran out: one
// use of "MODULES"/"AutoShutDownComputer" counted, the projects saved for the
// next start and the system asked to power off. 1 when it agreed; 0 when the
// user cancelled (nothing else happens) or the power-off was not done.
int ShutDownComputerAfterCountdown();
