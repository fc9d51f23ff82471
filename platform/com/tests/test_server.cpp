// A module that serves one class through DllGetClassObject, as the program's
// exporter and reader modules do.
#include "platform/com/class_factory.h"
#include "test_interfaces.h"

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid,
                                                                            REFIID iid,
                                                                            void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsEqualCLSID(clsid, CLSID_TestCounter)) return CLASS_E_CLASSNOTAVAILABLE;
    plat::ComPtr<IClassFactory> factory =
        plat::ClassFactory::Make(plat::CreateCUnknownInstance<TestCounterObject>);
    return factory->QueryInterface(iid, out);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
    return plat::ComCanUnloadNow();
}
