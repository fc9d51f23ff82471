/*
 * Hands out the installed player kit services through an atomic pointer, or a built-in object that
 * refuses to play while none is installed.
 */
#include "gui/Spindo/player_kit_services.h"

#include <atomic>

#include "core/log/logger.h"

namespace {

class NoPreListen final : public IPlayerKitServices {
public:
    bool PlayWave(const std::string& file) override {
        TraceLine("PlayWave: pre-listening is not available (%s)\n", file.c_str());
        return false;
    }
};

NoPreListen g_default;
std::atomic<IPlayerKitServices*> g_services{nullptr};

}  // namespace

IPlayerKitServices& PlayerKitServices() {
    // Loaded once, so the null check and the result use the same pointer.
    IPlayerKitServices* services = g_services.load();
    return services != nullptr ? *services : g_default;
}

void SetPlayerKitServices(IPlayerKitServices* services) { g_services.store(services); }
