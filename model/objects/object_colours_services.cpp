/*
 * Hands out the installed colour services through an atomic pointer, or a built-in default object
 * while that pointer is null.
 */
#include "model/objects/object_colours_services.h"

#include <atomic>

namespace {
IObjectColourServices g_defaultObjectColourServices;
std::atomic<IObjectColourServices*> g_installedObjectColourServices{nullptr};
}  // namespace

IObjectColourServices& ObjectColourServices() {
    IObjectColourServices* s = g_installedObjectColourServices.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaultObjectColourServices;
}

// The release store pairs with the acquire load above, so a thread that sees the new pointer also
// sees the object as it was set up before the call. References already handed out still point to
// the earlier object.
void SetObjectColourServices(IObjectColourServices* services) {
    g_installedObjectColourServices.store(services, std::memory_order_release);
}
