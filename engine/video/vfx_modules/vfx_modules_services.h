#pragma once
// The index of the effect modules library's seams: what the effect hosts ask of
// the playback and the frames around them. The program's start-up installs them
// all through InstallVfxModulesServices.

class IVfxFrameServices;
class IVfxHostServices;

// One member per seam of the library; null leaves the head-less default.
struct VfxModulesServices {
    IVfxHostServices* vfxHostServices = nullptr;  // engine/video/vfx_modules/vfx_host_services.h
    IVfxFrameServices* vfxFrameServices = nullptr;  // engine/video/vfx_modules/vfx_plugin_objects.h
};

// Installs every seam of the library at once: the given answers, and the
// head-less defaults for the null members. Installing an empty record resets them.
void InstallVfxModulesServices(const VfxModulesServices& services);
