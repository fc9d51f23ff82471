/*
 * Passes the pointer on unchanged, null included, to SetLoopStretchServices.
 */
#include "engine/audio/offline/offline_services.h"

#include "engine/audio/offline/loop_finder.h"

void InstallOfflineServices(const OfflineServices& services) {
    SetLoopStretchServices(services.loopStretchServices);
}
