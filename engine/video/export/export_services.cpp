/*
 * Keeps the services that export code reaches through ExportServices(): the object given to
 * SetExportServices, or the built-in defaults while the pointer is null. The pointer is atomic, so
 * it can be swapped while other threads ask. The defaults log what they cannot do and change
 * nothing else.
 */
#include "engine/video/export/export_services.h"

#include <atomic>

#include "core/log/logger.h"

namespace video_export {
namespace {

IExportServices g_defaultExportServices;
std::atomic<IExportServices*> g_exportServices{nullptr};

}  // namespace

// No DV play-out device is driven here: turning it off is what already
// holds, turning it on is said once.
void IExportServices::SetDVLiveOutput(ProjektInfo*, int on, int) {
    static std::atomic<bool> said{false};
    // The exchange lets just one of several threads write the line.
    if (on != 0 && !said.exchange(true)) TraceLine("DV live output: playing out to a DV device is not available\n");
}

void IExportServices::FlushFrameCaches() {
    static std::atomic<bool> said{false};
    if (!said.exchange(true)) TraceLine("SetExportRunning: no frame cache is installed to flush\n");
}

HRESULT IExportServices::SetProjectVideoFormat(ProjektInfo*, int32_t, int32_t, double, double) {
    TraceLine("CheckAspectRatio: adapting the project's video format is not available\n");
    return E_NOTIMPL;
}

bool IExportServices::AnimateBackgroundWork(HWND, bool) {
    static std::atomic<bool> said{false};
    if (!said.exchange(true)) TraceLine("Background work display: the animated indicator is not available\n");
    return false;
}

IExportServices& ExportServices() {
    IExportServices* s = g_exportServices.load();
    return s != nullptr ? *s : g_defaultExportServices;
}

// ExportServices() hands out a plain reference, so a replaced object must outlive the callers
// still using it.
void SetExportServices(IExportServices* services) { g_exportServices.store(services); }

}  // namespace video_export
