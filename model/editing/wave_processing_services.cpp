/*
 * Routes the wave processing commands to the installed engine services, or to defaults that trace
 * the command and report failure.
 */
#include "model/editing/wave_processing_services.h"

#include <atomic>

#include "core/log/logger.h"

namespace {

IWaveProcessingServices g_defaultWaveProcessingServices;
std::atomic<IWaveProcessingServices*> g_installedWaveProcessingServices{nullptr};

// Returns false so that each default command can trace and fail in a single expression.
bool NotAvailable(const char* command) {
    TraceLevel(4, "%s: not available\n", command);
    return false;
}

}  // namespace

bool IWaveProcessingServices::NormaliseProject(ProjektInfo*) { return NotAvailable("NormaliseProject"); }
bool IWaveProcessingServices::NormaliseObjectVolume(ProjektInfo*) { return NotAvailable("NormaliseObjectVolume"); }
bool IWaveProcessingServices::MakeSurround(ProjektInfo*) { return NotAvailable("MakeSurround"); }
bool IWaveProcessingServices::ReverseRange(ProjektInfo*) { return NotAvailable("ReverseRange"); }
bool IWaveProcessingServices::SplitStereo(ProjektInfo*) { return NotAvailable("SplitStereo"); }

IWaveProcessingServices& WaveProcessingServices() {
    // The acquire load pairs with the release store in SetWaveProcessingServices, so a thread that
    // sees the new pointer also sees the object set up before it was installed.
    IWaveProcessingServices* s = g_installedWaveProcessingServices.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaultWaveProcessingServices;
}

void SetWaveProcessingServices(IWaveProcessingServices* services) {
    g_installedWaveProcessingServices.store(services, std::memory_order_release);
}
