#pragma once
// What the application asks of export at start-up and exit. Until
// it is built and installs its own services, the stand-ins give the answers
// of a program without it, with one log line at first use.

#include "platform/base/hresult.h"

class IExportServices {
public:
    virtual ~IExportServices() = default;
    // Deletes the export settings registry keys; E_FAIL when that fails.
    virtual HRESULT DeleteExportRegistrySettings() = 0;
    // Releases every module of the module pool.
    virtual void ReleaseModulePool() = 0;
    // Loads the export device presets; false when there are none.
    virtual bool LoadDevicePresets() = 0;
};

// The installed services, else the stand-ins.
IExportServices& ExportServices();
// Installs services (null restores the stand-ins). The caller keeps ownership.
void SetExportServices(IExportServices* services);
