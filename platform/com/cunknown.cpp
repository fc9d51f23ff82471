#include "platform/com/cunknown.h"

namespace {

std::atomic<LONG> g_objectsActive{0};

}  // namespace

CBaseObject::CBaseObject(const char* name) : name_(name) { ++g_objectsActive; }

CBaseObject::~CBaseObject() { --g_objectsActive; }

LONG CBaseObject::ObjectsActive() { return g_objectsActive.load(); }

CUnknown::CUnknown(const char* name, IUnknown* outer)
    : CBaseObject(name), owner_(outer ? outer : static_cast<IUnknown*>(&identity_)) {}

CUnknown::~CUnknown() = default;

HRESULT CUnknown::NonDelegatingQueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown)) return GetInterface(&identity_, out);
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG CUnknown::NonDelegatingAddRef() { return static_cast<ULONG>(++m_cRef); }

ULONG CUnknown::NonDelegatingRelease() {
    const LONG before = m_cRef.fetch_sub(1);
    if (before == 1) {
        // A destructor that hands itself around (AddRef/Release on its own
        // interfaces) must not reach 0 a second time.
        m_cRef.store(1);
        delete this;
        return 0;
    }
    if (before <= 0) {
        // One Release too many: keep the count at 0 rather than wrapping, so the
        // object is not deleted twice.
        m_cRef.fetch_add(1);
        return 0;
    }
    return static_cast<ULONG>(before - 1);
}

HRESULT GetInterface(IUnknown* p, void** out) {
    if (!out) return E_POINTER;
    *out = p;
    p->AddRef();
    return S_OK;
}
