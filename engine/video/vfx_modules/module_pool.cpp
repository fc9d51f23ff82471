/*
 * Creates objects from plug-in modules that are loaded on first use and kept in a pool keyed by
 * resolved path. A request is resolved to an allowed file, loaded and offered the host object if
 * new, then asked for the object. A host pointer set after a module was loaded is not offered to
 * it again by the pool.
 */
#include "engine/video/vfx_modules/module_pool.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "engine/video/vfx_modules/vfx_description.h"
#include "engine/video/vfx_modules/vfx_host_services.h"
#include "platform/com/module_class_object.h"
#include "platform/module/module_lookup.h"
#include "platform/module/own_symbol.h"

namespace fs = std::filesystem;

namespace {

using QZSetHostFn = HRESULT (*)(IUnknown* host, int32_t reserved);

std::atomic<IUnknown*> g_hostComm{nullptr};

// Modules by real path; each is loaded once and offered the host once.
std::mutex g_poolLock;
std::map<std::string, std::unique_ptr<plat::Module>>& Pool() {
    static auto* pool = new std::map<std::string, std::unique_ptr<plat::Module>>();
    return *pool;
}

// The module file the name stands for, or "" when it is not allowed.
std::string ResolveModulePath(const std::string& path) {
    if (path.empty()) return std::string();
    // The canonical form gives different spellings of one file the same pool key.
    if (path[0] == '/') return IsVfxModuleFile(path) ? fs::weakly_canonical(path).string() : std::string();
    return plat::FindModuleFile(VfxRegModuleFolder(), path);
}

}  // namespace

void SetHostCommObject(IUnknown* host) { g_hostComm.store(host); }
IUnknown* GetHostCommObject() { return g_hostComm.load(); }

HRESULT OfferHostToModule(plat::Module& module) {
    auto setHost = plat::OwnModuleFunction<QZSetHostFn>(module, "QZSetHost");
    if (setHost == nullptr) return E_FAIL;
    setHost(GetHostCommObject(), 0);
    return S_OK;
}

HRESULT CreateModuleObject(const std::string& path, REFCLSID clsid, REFIID iid, void** out, uint32_t /*options*/) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    const std::string file = ResolveModulePath(path);
    if (file.empty()) return E_ACCESSDENIED;
    plat::Module* module = nullptr;
    {
        std::lock_guard<std::mutex> hold(g_poolLock);
        // The lookup creates an empty slot. A failed load erases it, so the next request tries
        // again. The lock covers the load, so two threads cannot load one file twice.
        std::unique_ptr<plat::Module>& slot = Pool()[file];
        if (!slot) {
            auto loaded = std::make_unique<plat::Module>();
            if (!loaded->LoadFile(file)) {
                VfxLog("effect module %s not loaded: %s\n", file.c_str(), loaded->ErrorText().c_str());
                Pool().erase(file);
                return HRESULT_FROM_WIN32(loaded->Error());
            }
            // The result is not checked: a module without QZSetHost is still pooled and used.
            OfferHostToModule(*loaded);
            slot = std::move(loaded);
        }
        module = slot.get();
    }
    return plat::CreateModuleObject(*module, clsid, iid, out);
}

void EmptyModulePool() {
    std::map<std::string, std::unique_ptr<plat::Module>> pool;
    {
        // The swap empties the pool under the lock; the modules are destroyed when the local map
        // ends, after the lock is released.
        std::lock_guard<std::mutex> hold(g_poolLock);
        pool.swap(Pool());
    }
}
