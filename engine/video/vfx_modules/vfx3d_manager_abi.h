#pragma once
// The 3D effect manager module ("QZ3dVfx_Manager") and the program: the
// listener the module calls back, in slot order, and its seven functions as
// the program binds them by name. Shared by the program and the modules built
// against it (pointers pointer-sized).

#include <cstdint>

struct Vfx3dManagerListener {
    virtual int32_t ReleaseDeviceResources() = 0;  // 0
    virtual int32_t Answer1() = 0;                 // 1
    virtual int32_t ReleaseDeviceResources2() = 0; // 2: the same as 0
    virtual int32_t Answer3() = 0;                 // 3
    // Writes the host name with its terminator; its length plus one.
    virtual int32_t GetHostName(char* buffer, int32_t size) = 0;  // 4
    virtual void Reserved5() = 0;                  // 5
    virtual void OnManagerEvent(int32_t event) = 0;  // 6: from the module's own threads
    virtual int32_t RestoreDeviceResources() = 0;  // 7

protected:
    ~Vfx3dManagerListener() = default;
};

extern "C" {
using Vfx3dCheckForInitialisationSuccessFn = int32_t (*)(int32_t width, int32_t height, void* parent,
                                                          Vfx3dManagerListener* listener, int32_t flags);
using Vfx3dCloseFn = void (*)(Vfx3dManagerListener* listener, int32_t flags);
using Vfx3dLogOnFn = void (*)(Vfx3dManagerListener* listener);
using Vfx3dCloseForcingDeInitFn = void (*)(Vfx3dManagerListener* listener);
using Vfx3dGetVideoHardwareInformationFn = void (*)(void* record);
using Vfx3dGetUsedResourcesFn = int32_t (*)(int32_t argument);
using Vfx3dGetCriticalSectionFn = void* (*)();
}
