/*
 * Gets class factories and new objects out of a module through its exported DllGetClassObject.
 * CreateModuleObject fetches the factory first, lets it make the object, and drops the factory on
 * return.
 */
#include "platform/com/module_class_object.h"

namespace plat {

HRESULT GetModuleClassObject(Module& module, REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto entry = module.Function<DllGetClassObjectFn>("DllGetClassObject");
    if (!entry) return HRESULT_FROM_WIN32(module.Error());
    const HRESULT hr = entry(clsid, iid, out);
    if (FAILED(hr))
        *out = nullptr;  // a module that leaves garbage behind must not leak it to callers
    return hr;
}

HRESULT CreateModuleObject(Module& module, REFCLSID clsid, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IClassFactory> factory;
    const HRESULT hr = GetModuleClassObject(module, clsid, IID_IClassFactory,
                                            factory.ReleaseAndGetVoidAddressOf());
    if (FAILED(hr)) return hr;
    // A module may report success and still leave the pointer null; this stops the call through
    // it.
    if (!factory) return E_UNEXPECTED;
    return factory->CreateInstance(nullptr, iid, out);
}

}  // namespace plat
