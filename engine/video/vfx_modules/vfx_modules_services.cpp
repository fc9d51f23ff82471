/*
 * Hands both members to their setters without a null test, because null is itself the request for
 * the default.
 */
#include "engine/video/vfx_modules/vfx_modules_services.h"

#include "engine/video/vfx_modules/vfx_host_services.h"
#include "engine/video/vfx_modules/vfx_plugin_objects.h"

void InstallVfxModulesServices(const VfxModulesServices& services) {
    SetVfxHostServices(services.vfxHostServices);
    SetVfxFrameServices(services.vfxFrameServices);
}
