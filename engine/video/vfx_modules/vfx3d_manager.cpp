/*
 * Connects the program with the 3D effect manager module. Events arriving on the module's threads
 * pass a one-at-a-time gate in OnManagerEvent, are posted to the message window, and reach the
 * host services through HandleWindowMessage and OnManagerMessage on the window's thread. Device
 * resource calls go another way, straight to the registered instances under their own lock. The
 * free functions at the end find the communicator through the sample base and treat its absence as
 * 3D not being available.
 */
#include "engine/video/vfx_modules/vfx3d_manager.h"

#include <algorithm>
#include <cstring>

#include "engine/video/export/module_pool.h"
#include "engine/video/vfx_modules/vfx_description.h"
#include "engine/video/vfx_modules/vfx_host_services.h"
#include "engine/video/vfx_modules/vfx_instance.h"
#include "core/memory/node_list.h"
#include "engine/video/transitions/transition_info.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "platform/module/own_symbol.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace {

constexpr const char* kManagerModule = "QZ3dVfx_Manager.dll";
constexpr const char* kWindowName = "Vfx3dErrorMsgWindow";
constexpr UINT kMsgEvent = WM_USER + 1;
constexpr UINT kMsgKeptEvent = WM_USER + 2;
constexpr UINT kMsgModeOn = WM_USER + 3;
constexpr UINT kMsgModeOff = WM_USER + 4;
constexpr int32_t k3dVideoMode = 6;

// Guards the list below; each use of Instances() must hold it.
std::mutex g_instanceLock;
std::vector<VfxInstance*>& Instances() {
    // Allocated and never deleted, so an instance that unregisters while the program's static
    // objects are being destroyed still finds a valid list.
    static auto* instances = new std::vector<VfxInstance*>();
    return *instances;
}

// Tells every registered instance's plug-in; the list stays locked so that
// no instance goes away meanwhile.
void TellInstances(int32_t operation) {
    // The mutex is not recursive: a plug-in that registers or unregisters an instance on this
    // thread during the call would block forever.
    std::lock_guard<std::mutex> hold(g_instanceLock);
    for (VfxInstance* instance : Instances()) instance->SetDeviceResources(operation);
}

}  // namespace

void RegisterVfxInstance(VfxInstance* instance) {
    std::lock_guard<std::mutex> hold(g_instanceLock);
    Instances().push_back(instance);
}

void UnregisterVfxInstance(VfxInstance* instance) {
    std::lock_guard<std::mutex> hold(g_instanceLock);
    auto& list = Instances();
    auto it = std::find(list.begin(), list.end(), instance);
    // An unknown instance is ignored. One that was registered twice loses one entry per call.
    if (it != list.end()) list.erase(it);
}

size_t RegisteredVfxInstanceCount() {
    std::lock_guard<std::mutex> hold(g_instanceLock);
    return Instances().size();
}

Vfx3dManagerCommunicator::~Vfx3dManagerCommunicator() { Unload(); }

bool Vfx3dManagerCommunicator::LoadModule() {
    if (module_.IsLoaded()) return true;
    if (!module_.Load(VfxRegModuleFolder(), kManagerModule)) {
        VfxLog("Error - Library <%s> not found\n", (VfxRegModuleFolder() + "/" + kManagerModule).c_str());
        return false;
    }
    // Any of these pointers may be null, so each caller tests the ones it needs before use.
    check_ = plat::OwnModuleFunction<Vfx3dCheckForInitialisationSuccessFn>(module_, "checkForInitialisationSuccess");
    close_ = plat::OwnModuleFunction<Vfx3dCloseFn>(module_, "close");
    logOn_ = plat::OwnModuleFunction<Vfx3dLogOnFn>(module_, "logOnUsingExistingInterface");
    closeForcing_ = plat::OwnModuleFunction<Vfx3dCloseForcingDeInitFn>(module_, "closeForcingDeInit");
    hardwareInfo_ = plat::OwnModuleFunction<Vfx3dGetVideoHardwareInformationFn>(module_, "getVideoHardwareInformation");
    usedResources_ = plat::OwnModuleFunction<Vfx3dGetUsedResourcesFn>(module_, "getUsedResources");
    criticalSection_ = plat::OwnModuleFunction<Vfx3dGetCriticalSectionFn>(module_, "getCriticalSection");
    OfferHostToModule(module_);
    return true;
}

void Vfx3dManagerCommunicator::UnloadModule() {
    // The module has to be closed while its code is still loaded. Clearing the pointers afterwards
    // keeps them from leading into freed code and makes a second call skip the close.
    if (close_ != nullptr) close_(this, 0);
    check_ = nullptr;
    close_ = nullptr;
    logOn_ = nullptr;
    closeForcing_ = nullptr;
    hardwareInfo_ = nullptr;
    usedResources_ = nullptr;
    criticalSection_ = nullptr;
    module_.Unload();
}

bool Vfx3dManagerCommunicator::Load() {
    // Log-on happens only when the functions for checking and closing are there too. The result
    // does not depend on it: without the module, Load still makes the window and succeeds.
    if (LoadModule() && logOn_ != nullptr && closeForcing_ != nullptr && check_ != nullptr && close_ != nullptr)
        logOn_(this);
    // A repeated Load keeps the existing window. Its handler captures `this`, so the window must
    // be destroyed before the communicator, which the destructor does through Unload.
    if (window_.load() == nullptr) {
        HWND window = plat::ui::CreateMessageWindow(
            [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                HandleWindowMessage(message, wParam, lParam);
                return DefWindowProc(hwnd, message, wParam, lParam);
            },
            kWindowName);
        if (window == nullptr) return false;
        window_.store(window);
    }
    state_ = 0;
    return true;
}

bool Vfx3dManagerCommunicator::Unload() {
    UnloadModule();
    // The exchange takes the handle away before the window is destroyed, so later readers of
    // window_ see null and a second Unload destroys nothing.
    if (HWND window = window_.exchange(nullptr)) DestroyWindow(window);
    state_ = 0;
    return true;
}

int32_t Vfx3dManagerCommunicator::CheckInitialisation(int32_t width, int32_t height) {
    // Remembers whether the module was loaded just for this check; a module that was already in
    // use stays loaded.
    const bool loadedHere = !module_.IsLoaded();
    if (loadedHere && !LoadModule()) return kVfx3dNotAvailable;
    int32_t result = kVfx3dNotAvailable;
    if (check_ != nullptr && close_ != nullptr) {
        // The manager is closed before it is checked. If either function is missing, the answer
        // stays -8.
        close_(this, 0);
        result = check_(width, height, VfxHostServices().GetMainFrameHwnd(), this, 1);
    }
    if (loadedHere) UnloadModule();
    return result;
}

void Vfx3dManagerCommunicator::RestartManager() {
    const bool loadedHere = !module_.IsLoaded();
    if (loadedHere && !LoadModule()) return;
    // Without a log-on function nothing is closed either, since the manager could not be started
    // again.
    if (logOn_ != nullptr) {
        if (closeForcing_ != nullptr) closeForcing_(this);
        logOn_(this);
    }
    if (loadedHere) UnloadModule();
}

bool Vfx3dManagerCommunicator::Switch3dVideoModeOn() {
    HWND window = window_.load();
    // SendMessage returns after the window's thread has handled the message. True therefore means
    // the request was delivered and answered; whether the mode was activated is not passed back.
    return window != nullptr && SendMessage(window, kMsgModeOn, 0, 0) >= 0;
}

bool Vfx3dManagerCommunicator::Switch3dVideoModeOff() {
    HWND window = window_.load();
    // The 1 in wParam selects the direct switch to mode 0 in HandleWindowMessage.
    return window != nullptr && SendMessage(window, kMsgModeOff, 1, 0) >= 0;
}

bool Vfx3dManagerCommunicator::QueryVideoHardwareInformation(void* record) {
    // Unlike CheckInitialisation, this does not load the module, so it answers false until Load
    // has bound the function.
    if (hardwareInfo_ == nullptr) return false;
    hardwareInfo_(record);
    return true;
}

int32_t Vfx3dManagerCommunicator::QueryUsedResources(int32_t argument) {
    return usedResources_ != nullptr ? usedResources_(argument) : 0;
}

int32_t Vfx3dManagerCommunicator::ReleaseDeviceResources() {
    // Operation 1 releases the resources; RestoreDeviceResources passes 2.
    TellInstances(1);
    return 1;
}

int32_t Vfx3dManagerCommunicator::RestoreDeviceResources() {
    TellInstances(2);
    return 1;
}

int32_t Vfx3dManagerCommunicator::GetHostName(char* buffer, int32_t size) {
    static constexpr char kName[] = "tuvo";
    // The size includes the terminator: "tuvo" needs 5 bytes, so a buffer of 4 is left untouched
    // and 0 is returned. On success the result is 5.
    if (buffer == nullptr || size < static_cast<int32_t>(sizeof kName)) return 0;
    std::memcpy(buffer, kName, sizeof kName);
    return static_cast<int32_t>(sizeof kName);
}

// Runs on the module's threads: it only decides the message and posts it.
// The video-mode test waits for the user-interface thread.
void Vfx3dManagerCommunicator::OnManagerEvent(int32_t event) {
    HWND window = window_.load();
    if (window == nullptr) return;
    bool expected = false;
    // Only the caller that changes the gate from false to true goes on, so events reported by
    // several threads at once give one message.
    if (!reported_.compare_exchange_strong(expected, true)) return;
    const bool applyingSettings = VfxHostServices().IsApplyingProgramSettings();
    // Events without a case of their own use this string and are shown. Events 6 and 18 are shown
    // only while program settings are being applied; otherwise they are handled silently.
    int32_t id = 7587;
    bool show = true;
    UINT message = kMsgEvent;
    switch (event) {
        case 6:
            id = 7588;
            show = applyingSettings;
            break;
        case 13:
            id = 7586;
            break;
        case 18:
            id = 7589;
            show = applyingSettings;
            break;
        case 19:
            id = 7394;
            message = kMsgKeptEvent;
            break;
        default:
            break;
    }
    // If posting fails, no handler will ever run for this event, so the gate is opened again;
    // otherwise later events would be dropped.
    if (!PostMessage(window, message, static_cast<WPARAM>(id), show ? 1 : 0)) reported_.store(false);
}

void Vfx3dManagerCommunicator::HandleWindowMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    IVfxHostServices& host = VfxHostServices();
    switch (message) {
        case kMsgEvent:
        case kMsgKeptEvent:
            // Only with a video mode that mixes in hardware, or none at all.
            if (host.HasVideoMode() && !host.VideoModeSupportsHardwareMixer()) {
                // The event is dropped without a mode change, so the gate must be opened here for
                // the next one.
                reported_.store(false);
                return;
            }
            OnManagerMessage(lParam == 1, static_cast<int32_t>(wParam), message == kMsgKeptEvent);
            return;
        case kMsgModeOn:
            host.PrepareVideoModeChange();
            ResetManagerReport();
            // The set-up route is the fallback when direct activation fails. After a direct
            // success the mode still has to be stored.
            if (!host.ActivateVideoMode(k3dVideoMode)) host.SetVideoModeThroughSetUp(k3dVideoMode, false);
            else host.StoreVideoMode(k3dVideoMode);
            return;
        case kMsgModeOff:
            if (wParam & 1) {
                host.PrepareVideoModeChange();
                ResetManagerReport();
                host.ActivateVideoMode(0);
            } else {
                host.SetVideoModeThroughSetUp(k3dVideoMode, false);
            }
            return;
        default:
            return;
    }
}

void Vfx3dManagerCommunicator::OnManagerMessage(bool show, int32_t stringId, bool keep) {
    IVfxHostServices& host = VfxHostServices();
    host.SwitchReadersToProcessor();
    if (keep) {
        // A kept event, such as event 19, leaves the video mode and the manager as they are and
        // sets only this option.
        host.SetVideoOptionBits(0x80);
    } else {
        // True for strings 7588 and 7589, which come from events 6 and 18. The manager is
        // restarted after the mode has been reset.
        host.ResetVideoMode(stringId == 7588 || stringId == 7589);
        RestartManager();
    }
    // Comes last, when the readers, the video mode and the manager have already been dealt with.
    if (show) host.ShowMessage(stringId);
}

Vfx3dManagerCommunicator* Get3dManager() {
    SampleBase* root = GetSampleBase();
    // The root stores the base class. A missing root, an empty pointer or a communicator of
    // another class all give null, which callers must expect.
    return root != nullptr ? dynamic_cast<Vfx3dManagerCommunicator*>(root->sb_3dManager) : nullptr;
}

bool Start3dManager() {
    Vfx3dManagerCommunicator* manager = Get3dManager();
    return manager != nullptr && manager->Load();
}

void Stop3dManager() {
    if (Vfx3dManagerCommunicator* manager = Get3dManager()) manager->Unload();
}

bool ProjectHas3dEffectObjects(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    for (int32_t n = 0; n < pi->pi_SampleInfoCount; ++n) {
        SampleInfo* track = GetTrack(pi, n);
        if (track == nullptr) continue;
        for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr;
             ple = ListNextAs(ple)) {
            if (Is3DEffectObject(ple)) return true;
        }
    }
    return false;
}

bool Check3dEffectsAllowed() {
    // With 3D running the projects need not be searched.
    if (Is3dRunning()) return true;
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return true;
    bool has3d = false;
    // The walk ends at the first project that holds a 3D effect object.
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr && !has3d; pi = ListNextAs(pi))
        has3d = ProjectHas3dEffectObjects(pi);
    if (!has3d) return true;
    VfxHostServices().ShowNotice(6555, "IDS_3DVFX_OGL_THREADED_ERROR_3");
    return false;
}

HRESULT Check3dForExport(int32_t kind, int32_t width, int32_t height) {
    Vfx3dManagerCommunicator* manager = Get3dManager();
    const int32_t check = manager != nullptr ? manager->CheckInitialisation(width, height) : kVfx3dNotAvailable;
    // Turns the requester's answer into a result: 0 goes on, 1 cancels, and any other value counts
    // as a failure to ask.
    auto ask = [](int32_t id, const char* key) -> HRESULT {
        const int32_t answer = VfxHostServices().AskIgnoreOrCancel(id, key);
        return answer == 0 ? S_OK : answer == 1 ? E_ABORT : E_FAIL;
    };
    // A failed check does not end the export by itself, because the user may ignore it. With check
    // -8, answer 0 and kind 2, the second question below then decides.
    if (check != 0) {
        const HRESULT hr = ask(5271, nullptr);
        if (hr != S_OK) return hr;
    }
    if (kind == 2) return ask(5273, "TEXT_DONT_SHOW_MSGBOX_QUICKTIME_AND_3DVFX_PROBLEM");
    return S_OK;
}

QZ3dManagerCommunicator* NewVfx3dManagerCommunicator() { return new Vfx3dManagerCommunicator; }

namespace {
class ManagerLink final : public IRoot3dManagerServices {
public:
    QZ3dManagerCommunicator* NewCommunicator() override { return NewVfx3dManagerCommunicator(); }
};
}  // namespace

IRoot3dManagerServices& Vfx3dManagerLink() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static ManagerLink link;
    return link;
}
