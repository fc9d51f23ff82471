#pragma once
// The launch of the software update: the online services are told once, the
// use is counted, the usage statistics are unpacked for the update module
// beside their archive, the module runs, and when it installed an update the
// program restarts. The update module is not part of this build: it is
// reported as missing in the log, never with a box (the update check at
// start calls this too).

#include <string>
#include <vector>

enum class AutoUpdateResult { Missing, NothingInstalled, Installed };

class ISoftwareUpdateServices {
public:
    virtual ~ISoftwareUpdateServices() = default;
    // The online album bridge: opened with the registration address, then a
    // second one refreshes the service data.
    virtual void OpenServiceBridge(const std::string& address);
    virtual void RefreshServiceData();
    virtual void RecordFeatureUse(const char* section, const char* key);
    // A file of the user configuration folder (empty without that folder).
    virtual std::string UserConfigFile(const char* name);
    // The outside auto-update module; on Installed `restartArguments` are the update's.
    virtual AutoUpdateResult RunAutoUpdate(std::vector<std::string>* restartArguments);
    virtual bool RequestRestart(const std::vector<std::string>& arguments);
};

ISoftwareUpdateServices& SoftwareUpdateServices();
// Null restores the defaults. The caller keeps ownership.
void SetSoftwareUpdateServices(ISoftwareUpdateServices* services);

// The statistics archive and the file the update module reads.
inline constexpr const char* kUsageArchiveName = "crm.dat";
inline constexpr const char* kUsageFileName = "crm.ini";

void RunSoftupdate(ISoftwareUpdateServices& services);
void LaunchSoftupdate();
