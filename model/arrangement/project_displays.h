#pragma once
// Display settings of a project kept for the preview and transport, and the
// project bin's refresh, as the project code calls them.

#include <cstdint>

struct ProjektInfo;

// The time display format of the project (3 for new virtual projects).
void SetTimeDisplayFormat(ProjektInfo* pi, int32_t format);
int32_t GetTimeDisplayFormat(const ProjektInfo* pi);
// Every project bin window refreshes its contents.
void RefreshProjectBinWindows();
