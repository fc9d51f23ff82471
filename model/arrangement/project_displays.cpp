/*
 * Reads and writes a project's time display format, with 0 for no project, and passes bin
 * refreshes to the project services.
 */
#include "model/arrangement/project_displays.h"

#include "model/arrangement/project_info.h"
#include "model/records/project_services.h"

void SetTimeDisplayFormat(ProjektInfo* pi, int32_t format) {
    if (pi != nullptr) pi->pi_TimeDisplayFormat = format;
}

int32_t GetTimeDisplayFormat(const ProjektInfo* pi) { return pi != nullptr ? pi->pi_TimeDisplayFormat : 0; }

void RefreshProjectBinWindows() { ProjectServices().RefreshProjectBinWindows(); }
