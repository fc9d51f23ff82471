#pragma once
// What the application asks of capture at start-up and exit. Until
// it is built and installs its own services, the stand-ins give the answers
// of a program without it, with one log line at first use.

#include "platform/base/hresult.h"

struct ProjektInfo;

class ICaptureServices {
public:
    virtual ~ICaptureServices() = default;
    // Starts (or stops) the DV live output for the project; false when it is not running.
    virtual bool SetDVLiveOutput(ProjektInfo* pi, bool start, bool redraw) = 0;
    // Stops the DV output and releases its players.
    virtual void StopDVOutput(int release) = 0;
    // Registers the maker's filter modules.
    virtual void RegisterTovekFilters() = 0;
    // Unregisters them.
    virtual void UnregisterTovekFilters() = 0;
    // Deletes the capture settings key under the program's key; E_FAIL when that fails.
    virtual HRESULT DeleteCaptureRegistrySettings() = 0;
};

// The installed services, else the stand-ins.
ICaptureServices& CaptureServices();
// Installs services (null restores the stand-ins). The caller keeps ownership.
void SetCaptureServices(ICaptureServices* services);
