/*
 * Keeps one process-wide table of modules and their functions, and answers both the direct lookups
 * and the LoadLibrary family from it. Registration fills the table; LoadLibrary raises a module's
 * reference count and hands out the address of its entry as the handle, which GetProcAddress and
 * FreeLibrary accept only while the count is above 0. Entries are never erased, so a handle stays
 * tied to the same module. Each entry point takes the table's mutex once, and the helpers that
 * work on the table expect it to be held.
 */
#include "platform/module/built_in_modules.h"

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "platform/base/hresult.h"

namespace {

struct BuiltIn {
    std::map<std::string, void*> functions;
    // Kept beside the functions instead of erasing them, so clearing the switch brings the same
    // address back.
    std::set<std::string> absentFunctions;
    bool absent = false;
    int loads = 0;  // LoadLibrary references not yet given back
    int loadsEver = 0;  // successful LoadLibrary calls
};

struct Table {
    std::mutex lock;  // guards modules
    // Handles are addresses of these values, so the container must not move them; std::map leaves
    // its nodes in place when others are inserted.
    std::map<std::string, BuiltIn> modules;
};

Table& TheTable() {
    static Table* table = new Table;  // entered from static initialisers, read until exit
    return *table;
}

// The module's key: lower case, without a final ".dll".
std::string ModuleKey(std::string_view module) {
    std::string key(module);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // "USER32.DLL" becomes "user32". The size test keeps a name that is just ".dll" from turning
    // into an empty key.
    if (key.size() > 4 && key.ends_with(".dll")) key.resize(key.size() - 4);
    return key;
}

// The present module of `module`; null (and the error set) otherwise. Table lock held.
const BuiltIn* PresentLocked(Table& t, std::string_view module) {
    auto it = t.modules.find(ModuleKey(module));
    if (it == t.modules.end() || it->second.absent) {
        plat::SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return &it->second;
}

HMODULE HandleOf(const BuiltIn& m) { return reinterpret_cast<HMODULE>(const_cast<BuiltIn*>(&m)); }

// The module a handle names while it holds a reference; null (ERROR_INVALID_HANDLE) otherwise. Table lock held.
BuiltIn* LoadedLocked(Table& t, HMODULE module) {
    // Compares the handle with the entries' addresses instead of casting it back, so a null or
    // foreign handle is never dereferenced. The absent switch is not looked at, so a module
    // switched absent after loading can still be freed.
    for (auto& [key, m] : t.modules)
        if (HandleOf(m) == module && m.loads > 0) return &m;
    plat::SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

}  // namespace

namespace plat {

void AddBuiltInModule(std::string_view module) {
    Table& t = TheTable();
    std::lock_guard lk(t.lock);
    // An existing entry keeps its functions, switches and counts.
    t.modules.try_emplace(ModuleKey(module));
}

void AddBuiltInFunction(std::string_view module, std::string_view name, void* function) {
    Table& t = TheTable();
    std::lock_guard lk(t.lock);
    // Creates the module's entry when there is none, so the two registration calls may come in
    // either order.
    t.modules[ModuleKey(module)].functions.try_emplace(std::string(name), function);
}

bool IsBuiltInModule(std::string_view module) {
    Table& t = TheTable();
    std::lock_guard lk(t.lock);
    return PresentLocked(t, module) != nullptr;
}

void* BuiltInFunction(std::string_view module, std::string_view name) {
    Table& t = TheTable();
    std::lock_guard lk(t.lock);
    const BuiltIn* m = PresentLocked(t, module);
    if (!m) return nullptr;
    const std::string key(name);
    auto it = m->functions.find(key);
    if (it == m->functions.end() || m->absentFunctions.count(key)) {
        plat::SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return it->second;
}

void SetBuiltInAbsent(std::string_view module, std::string_view function, bool absent) {
    Table& t = TheTable();
    std::lock_guard lk(t.lock);
    auto it = t.modules.find(ModuleKey(module));
    // An unknown module is ignored rather than created, so a switch only takes hold after
    // registration.
    if (it == t.modules.end()) return;
    if (function.empty())
        it->second.absent = absent;
    else if (absent)
        it->second.absentFunctions.insert(std::string(function));
    else
        it->second.absentFunctions.erase(std::string(function));
}

int BuiltInModuleLoads(std::string_view module) {
    Table& t = TheTable();
    std::lock_guard lk(t.lock);
    auto it = t.modules.find(ModuleKey(module));
    return it == t.modules.end() ? 0 : it->second.loadsEver;
}

int BuiltInModuleReferences(std::string_view module) {
    Table& t = TheTable();
    std::lock_guard lk(t.lock);
    auto it = t.modules.find(ModuleKey(module));
    return it == t.modules.end() ? 0 : it->second.loads;
}

}  // namespace plat

HMODULE LoadLibrary(const char* name) {
    Table& t = TheTable();
    std::lock_guard lk(t.lock);
    const BuiltIn* m = PresentLocked(t, name ? name : "");
    if (!m) return nullptr;
    // PresentLocked gives a const entry, so it is fetched again to be changed; the key is known to
    // exist and nothing is added.
    BuiltIn& loaded = t.modules[ModuleKey(name)];
    ++loaded.loads;
    ++loaded.loadsEver;
    return HandleOf(loaded);
}

HMODULE GetModuleHandle(const char* name) {
    Table& t = TheTable();
    std::lock_guard lk(t.lock);
    const BuiltIn* m = PresentLocked(t, name ? name : "");
    if (!m) return nullptr;
    // A registered module that nobody has loaded gives the same error as an unknown one.
    if (m->loads == 0) {
        plat::SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return HandleOf(*m);
}

BOOL FreeLibrary(HMODULE module) {
    Table& t = TheTable();
    std::lock_guard lk(t.lock);
    BuiltIn* m = LoadedLocked(t, module);
    if (!m) return FALSE;
    // Only the held count drops. Two loads and one free leave loads at 1 and loadsEver at 2, and
    // the handle still works.
    --m->loads;
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
    Table& t = TheTable();
    std::lock_guard lk(t.lock);
    const BuiltIn* m = LoadedLocked(t, module);
    if (!m) return nullptr;
    // A module switched absent while loaded keeps its handle but no longer gives out functions.
    if (m->absent) {
        plat::SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    const std::string key(name ? name : "");
    auto it = m->functions.find(key);
    if (it == m->functions.end() || m->absentFunctions.count(key)) {
        plat::SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(it->second);
}
