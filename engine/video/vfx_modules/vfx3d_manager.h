#pragma once
// The program's link to the 3D effect manager module: it loads the module
// from the "RegModule" folder and logs on, answers the module's events on
// the user-interface thread through a message-only window, and tells the
// registered plug-in instances to release or restore their graphics-card
// resources. A missing module is the normal state of this build: one log
// line, and every check answers "not available" (-8).

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/video/vfx_modules/vfx3d_manager_abi.h"
#include "model/records/root_objects.h"
#include "platform/base/hresult.h"
#include "platform/module/module.h"
#include "platform/ui/ui_types.h"

class VfxInstance;
struct ProjektInfo;

inline constexpr int32_t kVfx3dNotAvailable = -8;

// The root record holds the program's communicator as its base class.
class Vfx3dManagerCommunicator final : public QZ3dManagerCommunicator, public Vfx3dManagerListener {
public:
    Vfx3dManagerCommunicator() = default;
    ~Vfx3dManagerCommunicator() override;

    // Loads and logs on (when the module is there), then makes the message
    // window on the calling thread, which becomes the thread events are
    // handled on. False when no window can be made.
    bool Load();
    // Closes the module (once), unbinds and frees it, destroys the window.
    bool Unload();
    bool IsLoaded() const { return module_.IsLoaded(); }
    HWND MessageWindow() const { return window_; }

    int32_t CheckInitialisation(int32_t width, int32_t height);
    void RestartManager();
    void ResetManagerReport() { reported_.store(false); }
    bool Switch3dVideoModeOn();
    bool Switch3dVideoModeOff();
    bool QueryVideoHardwareInformation(void* record);
    int32_t QueryUsedResources(int32_t argument);
    // On the user-interface thread: the reaction to one reported event.
    void OnManagerMessage(bool show, int32_t stringId, bool keep);

    // Vfx3dManagerListener
    int32_t ReleaseDeviceResources() override;
    int32_t Answer1() override { return 1; }
    int32_t ReleaseDeviceResources2() override { return ReleaseDeviceResources(); }
    int32_t Answer3() override { return 1; }
    int32_t GetHostName(char* buffer, int32_t size) override;
    void Reserved5() override {}
    void OnManagerEvent(int32_t event) override;
    int32_t RestoreDeviceResources() override;

private:
    bool LoadModule();
    void UnloadModule();
    void HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);

    plat::Module module_;
    Vfx3dCheckForInitialisationSuccessFn check_ = nullptr;
    Vfx3dCloseFn close_ = nullptr;
    Vfx3dLogOnFn logOn_ = nullptr;
    Vfx3dCloseForcingDeInitFn closeForcing_ = nullptr;
    Vfx3dGetVideoHardwareInformationFn hardwareInfo_ = nullptr;
    Vfx3dGetUsedResourcesFn usedResources_ = nullptr;
    Vfx3dGetCriticalSectionFn criticalSection_ = nullptr;
    std::atomic<HWND> window_{nullptr};
    int32_t state_ = 0;
    // At most one event message until a video mode change clears it.
    std::atomic<bool> reported_{false};
};

// The instances holding graphics-card resources (each plug-in instance
// registers while it lives); the list lock is held while their plug-ins are
// told to release or restore, so an instance never goes during that call.
void RegisterVfxInstance(VfxInstance* instance);
void UnregisterVfxInstance(VfxInstance* instance);
size_t RegisteredVfxInstanceCount();

// A virtual project holds a 3D effect object (".M3D" or ".T3D" media) on any track.
bool ProjectHas3dEffectObjects(ProjektInfo* pi);
// False after the notice (string 6555) when 3D is not running and a loaded
// project holds 3D effect objects; else true.
bool Check3dEffectsAllowed();
// Before an export of `kind` at width x height: S_OK to go on, E_ABORT when
// the user cancels, E_FAIL when a needed requester cannot be shown.
HRESULT Check3dForExport(int32_t kind, int32_t width, int32_t height);

// The root's communicator: loaded at start-up, unloaded at exit.
Vfx3dManagerCommunicator* Get3dManager();
bool Start3dManager();
void Stop3dManager();
// The root's communicator is made as this one (installed through the model's index).
QZ3dManagerCommunicator* NewVfx3dManagerCommunicator();
IRoot3dManagerServices& Vfx3dManagerLink();
