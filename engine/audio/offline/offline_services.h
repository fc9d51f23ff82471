#pragma once
// The index of the offline processing library's seams: what the loop finder asks
// of the arranger. The program's start-up installs them through InstallOfflineServices.

class ILoopStretchServices;

// One member per seam of the library; null (or empty) leaves the head-less default.
struct OfflineServices {
    ILoopStretchServices* loopStretchServices = nullptr;  // engine/audio/offline/loop_finder.h
};

// Installs every seam of the library at once: the given answers, and the
// head-less defaults for the null members. Installing an empty record resets them.
void InstallOfflineServices(const OfflineServices& services);
