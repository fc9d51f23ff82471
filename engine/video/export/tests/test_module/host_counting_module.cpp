// A module of the kind the module pool loads: it exports only
// "DllGetClassObject" and "QZSetHost" (everything else is hidden), counts the
// "QZSetHost" calls and keeps the last host, and makes one class whose object
// tells the pool's tests what the module saw.
#include <atomic>

#include "engine/video/export/tests/test_module/host_counting_probe.h"
#include "platform/com/class_factory.h"

namespace {

std::atomic<int> g_setHostCalls{0};
std::atomic<IUnknown*> g_host{nullptr};

class Probe final : public IHostCountingProbe {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IHostCountingProbe) return E_NOINTERFACE;
        *out = static_cast<IHostCountingProbe*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG Release() override {
        const int left = --refs_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }
    HRESULT GetSetHostCalls(int32_t* calls) override {
        if (calls == nullptr) return E_POINTER;
        *calls = g_setHostCalls.load();
        return S_OK;
    }
    HRESULT GetHost(IUnknown** host) override {
        if (host == nullptr) return E_POINTER;
        *host = g_host.load();
        return S_OK;
    }

private:
    std::atomic<int> refs_{0};
};

HRESULT MakeProbe(IUnknown* outer, REFIID iid, void** out) {
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    auto* probe = new Probe();
    probe->AddRef();
    const HRESULT hr = probe->QueryInterface(iid, out);
    probe->Release();
    return hr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT QZSetHost(IUnknown* host, int32_t) {
    ++g_setHostCalls;
    g_host.store(host);
    return S_OK;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid,
                                                                            void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!IsEqualCLSID(clsid, CLSID_HostCountingProbe)) return CLASS_E_CLASSNOTAVAILABLE;
    plat::ComPtr<IClassFactory> factory = plat::ClassFactory::Make(MakeProbe);
    return factory->QueryInterface(iid, out);
}
