#pragma once
// What start-up asks of the settings dialogs and shell services: the usage
// statistics, the crash guard, the new-project dialog and the AutoPlay
// server. Until they are built and install their own, the stand-ins answer as
// a program without them (no backup restored, the new-project dialog switched
// off, nothing counted), with one log line at first use.

#include <string>

class IShellServices {
public:
    virtual ~IShellServices() = default;
    // Builds the usage statistics file's path.
    virtual void PrepareUsageStatisticsPath() = 0;
    // Starts the statistics of this run and counts the start.
    virtual void StartUsageStatistics() = 0;
    virtual void CountProgramStart(int count) = 0;
    // Handles the crash log of an earlier run; bit 1 (value 2) of the result:
    // the backup project of the crashed run was restored.
    virtual int RunCrashGuard() = 0;
    // 1 when switched off or confirmed, 0 when cancelled, -1 when an existing
    // file was chosen (its path in `chosen`).
    virtual int ShowNewProjectDialog(std::string& chosen) = 0;
    // Opens the file chosen in the new-project dialog by its content kind.
    virtual void OpenChosenProject(const std::string& path) = 0;
};

// The installed services, else the stand-ins.
IShellServices& ShellServices();
// Installs services (null restores the stand-ins). The caller keeps ownership.
void SetShellServices(IShellServices* services);
