/*
 * Loads modules and makes objects from them, either through a pool that keeps one loaded module
 * per path text, or directly, where each successful load is kept for the rest of the run.
 * CreateModuleObject builds the path, loads the file, offers the host object through "QZSetHost"
 * and then asks the module for the object. A pooled module is offered the host only when it is
 * first loaded, so SetHostCommObject has to run before that. The pool map and the shut-down flag
 * are used under g_poolLock; EmptyModulePool closes the pool and RestartModulePool opens it again.
 */
#include "engine/video/export/module_pool.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "core/config/program_folders.h"
#include "core/log/logger.h"
#include "platform/com/module_class_object.h"
#include "platform/module/elf_check.h"
#include "platform/module/module_lookup.h"
#include "platform/module/own_symbol.h"

namespace {

using QZSetHostFn = HRESULT (*)(IUnknown* host, int32_t reserved);

// Stored without a reference of its own, so the host must outlive its use here. Atomic because
// direct loads read it without the pool lock.
std::atomic<IUnknown*> g_hostComm{nullptr};

struct PoolEntry {
    std::unique_ptr<plat::Module> module;
    uint32_t flags = 0;  // kModuleThroughPool: "QZSetHost" was called
};

// Loads, creations and the shut-down run on the user-interface thread; the
// lock keeps a stray call from another thread from tearing the map.
std::mutex g_poolLock;
bool g_shutDown = false;
int g_loads = 0;
int g_lookups = 0;  // module paths built (each may look at the file system)
std::map<std::string, PoolEntry>& Pool() {
    // Allocated and never deleted, so no static destructor takes the entries away at exit; they
    // leave only through UnloadAll.
    static auto* pool = new std::map<std::string, PoolEntry>();
    return *pool;
}
// Modules loaded without the pool: never unloaded.
std::vector<std::unique_ptr<plat::Module>>& Direct() {
    static auto* direct = new std::vector<std::unique_ptr<plat::Module>>();
    return *direct;
}

// Separate from g_poolLock on purpose: BuildModulePath calls RegModuleFolder while the pool lock
// is held, and locking a std::mutex twice on one thread is not allowed.
std::mutex g_folderLock;
std::string g_regModuleFolder;

// The key (the path as the caller's texts give it) and the file it names.
struct ModulePath {
    std::string key;
    std::string file;
};

// The first rule that fits wins, so a folder name beats kModuleFullPath. An empty key means the
// named folder could not be found; a key with an empty file means no loadable file was found, and
// the key still serves the log lines.
ModulePath BuildModulePath(const char* dllName, uint32_t flags, const char* folderName) {
    ++g_lookups;
    ModulePath path;
    if (folderName != nullptr && folderName[0] != '\0') {
        char folder[4096];
        if (GetProgramFolderPath(folder, sizeof folder, folderName, nullptr, false) < 0) return path;
        path.key = std::string(folder) + dllName;
        path.file = plat::FindModuleFile(folder, dllName);
    } else if ((flags & kModuleFullPath) != 0) {
        path.key = dllName;
        if (dllName[0] == '/' && plat::IsLoadableModuleFile(dllName)) path.file = dllName;
    } else {
        const std::string folder = RegModuleFolder();
        path.key = folder + "/" + dllName;
        path.file = plat::FindModuleFile(folder, dllName);
    }
    return path;
}

HRESULT CallSetHost(plat::Module& module, IUnknown* host) {
    auto setHost = plat::OwnModuleFunction<QZSetHostFn>(module, "QZSetHost");
    if (setHost == nullptr) return E_FAIL;
    return setHost(host, 0);
}

// A module of the pool, loaded once; S_FALSE when it has no "QZSetHost" or
// that call failed (the module stays).
HRESULT PoolLoad(const ModulePath& path, plat::Module** out, uint32_t flags) {
    *out = nullptr;
    if (g_shutDown) return E_FAIL;
    if (path.key.empty()) {
        TraceLine("DllPool: %s dll couldn't load (no path)\n", "");
        return E_INVALIDARG;
    }
    // Keys are compared as text, so two spellings of one path make two entries. A hit returns the
    // module as it is, without offering the host again.
    auto found = Pool().find(path.key);
    if (found != Pool().end()) {
        *out = found->second.module.get();
        return S_OK;
    }
    auto module = std::make_unique<plat::Module>();
    // A failed load leaves no entry behind, so the next call for the same key tries the file
    // again.
    if (path.file.empty() || !module->LoadFile(path.file)) {
        TraceLine("DllPool: %s dll couldn't load (GetLastError=%d; Path=%s)\n", path.key.c_str(),
                  static_cast<int>(module->Error()), module->ErrorText().c_str());
        return E_FAIL;
    }
    ++g_loads;
    // The entry is stored before "QZSetHost" is called, so a module that lacks the function or
    // refuses the host still stays in the pool.
    PoolEntry& entry = Pool()[path.key];
    entry.module = std::move(module);
    entry.flags = flags;
    *out = entry.module.get();
    if ((flags & kModuleThroughPool) == 0) return S_OK;
    if (plat::OwnModuleFunction<QZSetHostFn>(**out, "QZSetHost") == nullptr) {
        TraceLine("DllPool: %s function QZSetHost not found in \"%s\" !\n", "", path.key.c_str());
        return S_FALSE;
    }
    // S_FALSE passes FAILED() as a success, so CreateModuleObject goes on to make the object.
    return FAILED(CallSetHost(**out, GetHostCommObject())) ? S_FALSE : S_OK;
}

}  // namespace

void SetHostCommObject(IUnknown* host) { g_hostComm.store(host); }
IUnknown* GetHostCommObject() { return g_hostComm.load(); }

HRESULT OfferHostToModule(plat::Module& module) {
    auto setHost = plat::OwnModuleFunction<QZSetHostFn>(module, "QZSetHost");
    if (setHost == nullptr) return E_FAIL;
    // The module's own result is dropped: S_OK says only that the function exists and was called.
    setHost(GetHostCommObject(), 0);
    return S_OK;
}

void SetRegModuleFolder(const std::string& folder) {
    std::lock_guard<std::mutex> hold(g_folderLock);
    g_regModuleFolder = folder;
}

std::string RegModuleFolder() {
    {
        std::lock_guard<std::mutex> hold(g_folderLock);
        if (!g_regModuleFolder.empty()) return g_regModuleFolder;
    }
    return GetProgramFolder() + "RegModule";
}

HRESULT CreateModuleObject(const char* dllName, REFCLSID clsid, REFIID iid, void** out, uint32_t flags,
                           const char* folderName) {
    if (dllName == nullptr || out == nullptr) return E_POINTER;
    *out = nullptr;
    if ((flags & kModuleThroughPool) == 0) {
        const ModulePath path = BuildModulePath(dllName, flags, folderName);
        auto module = std::make_unique<plat::Module>();
        if (path.file.empty() || !module->LoadFile(path.file)) return E_FAIL;
        // On the direct way the host is offered without a look at kModuleSetHost, and a failure
        // does not stop the creation.
        CallSetHost(*module, GetHostCommObject());
        const HRESULT hr = plat::CreateModuleObject(*module, clsid, iid, out);
        std::lock_guard<std::mutex> hold(g_poolLock);
        // Kept even when no object was made; hr carries that failure to the caller.
        Direct().push_back(std::move(module));
        return hr;
    }
    // Held through loading, "QZSetHost" and the creation of the object. Module code that runs in
    // these steps must not ask for a pooled object on the same thread, as the lock is not
    // recursive.
    std::lock_guard<std::mutex> hold(g_poolLock);
    // After the shut-down nothing is looked for.
    if (g_shutDown) return E_FAIL;
    const ModulePath path = BuildModulePath(dllName, flags, folderName);
    plat::Module* module = nullptr;
    // Translates the caller's flags into the entry's mark: flags 0x03 give 0x01, flags 0x01 alone
    // give 0, and then the host is neither offered at loading nor withdrawn at unloading.
    const uint32_t setHost = (flags & kModuleSetHost) != 0 ? kModuleThroughPool : 0;
    HRESULT hr = PoolLoad(path, &module, setHost);
    if (FAILED(hr)) {
        TraceLine("DllPool: %s (0x%08X)\n", path.key.c_str(), static_cast<unsigned>(hr));
        return hr;
    }
    hr = plat::CreateModuleObject(*module, clsid, iid, out);
    if (FAILED(hr)) TraceLine("DllPool: no object from %s (0x%08X)\n", path.key.c_str(), static_cast<unsigned>(hr));
    return hr;
}

namespace {

void UnloadAll() {
    std::map<std::string, PoolEntry> pool;
    // The entries move to a local map first, so the pool is already empty while the modules are
    // being called.
    pool.swap(Pool());
    for (auto& [key, entry] : pool) {
        if (!entry.module) {
            TraceLine("DllPool: %s dll couldn't freed (HINSTANCE hDll = NULL !)\n", key.c_str());
            continue;
        }
        // Must come before Unload, after which the module's code can no longer be called. For a
        // marked module without the function the call just returns E_FAIL.
        if ((entry.flags & kModuleThroughPool) != 0) CallSetHost(*entry.module, nullptr);
        entry.module->Unload();
    }
}

}  // namespace

void EmptyModulePool() {
    std::lock_guard<std::mutex> hold(g_poolLock);
    // A second call finds the flag set and unloads nothing.
    if (!g_shutDown) UnloadAll();
    g_shutDown = true;
}

void RestartModulePool() {
    std::lock_guard<std::mutex> hold(g_poolLock);
    UnloadAll();
    g_shutDown = false;
    g_loads = 0;
    g_lookups = 0;
}

int ModulePoolLoadCount() {
    std::lock_guard<std::mutex> hold(g_poolLock);
    return g_loads;
}

int ModulePoolLookupCount() {
    std::lock_guard<std::mutex> hold(g_poolLock);
    return g_lookups;
}
