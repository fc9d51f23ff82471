/*
 * Maps class identifiers to factories under one mutex and creates objects through them.
 * CoCreateInstance looks up the factory, asks it for the object and drops its own reference on
 * return. The lock covers only the map: factory calls during lookup and creation run after it is
 * released, so a factory may use the table itself.
 */
#include "platform/com/class_table.h"

#include <map>
#include <mutex>

namespace plat {

namespace {

struct ClassTable {
    std::mutex lock;  // guards classes
    std::map<GUID, ComPtr<IClassFactory>> classes;
};

ClassTable& Table() {
    // Never destroyed: objects may still be created from static destructors.
    static ClassTable* table = new ClassTable;
    return *table;
}

}  // namespace

bool RegisterComClass(REFCLSID clsid, IClassFactory* factory) {
    if (!factory) return false;
    ClassTable& t = Table();
    std::lock_guard lk(t.lock);
    // A taken identifier keeps its first factory; emplace then gives false and the temporary
    // reference is released.
    return t.classes.emplace(clsid, ComPtr<IClassFactory>(factory)).second;
}

bool RegisterComClass(REFCLSID clsid, ComCreateFn create) {
    if (!create) return false;
    ComPtr<IClassFactory> factory = ClassFactory::Make(std::move(create));
    return RegisterComClass(clsid, factory.Get());
}

bool RevokeComClass(REFCLSID clsid) {
    ComPtr<IClassFactory> doomed;  // released outside the lock: Release may run any code
    ClassTable& t = Table();
    // Declared after doomed, so it is destroyed first and the mutex is free when the factory is
    // released.
    std::lock_guard lk(t.lock);
    auto it = t.classes.find(clsid);
    if (it == t.classes.end()) return false;
    doomed = std::move(it->second);
    t.classes.erase(it);
    return true;
}

HRESULT GetComClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IClassFactory> factory;
    {
        ClassTable& t = Table();
        std::lock_guard lk(t.lock);
        auto it = t.classes.find(clsid);
        if (it == t.classes.end()) return REGDB_E_CLASSNOTREG;
        // The copy takes a reference under the lock, so a concurrent revoke cannot destroy the
        // factory before the call below.
        factory = it->second;
    }
    return factory->QueryInterface(iid, out);
}

}  // namespace plat

HRESULT CoGetClassObject(REFCLSID clsid, DWORD /*clsctx*/, void* /*reserved*/, REFIID iid,
                         void** out) {
    return plat::GetComClassObject(clsid, iid, out);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD /*clsctx*/, REFIID iid,
                         void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    plat::ComPtr<IClassFactory> factory;
    const HRESULT hr =
        plat::GetComClassObject(clsid, IID_IClassFactory, factory.ReleaseAndGetVoidAddressOf());
    if (FAILED(hr)) return hr;
    return factory->CreateInstance(outer, iid, out);
}
