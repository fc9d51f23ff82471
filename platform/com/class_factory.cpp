/*
 * Wraps a creation function as a reference-counted class factory. Two counts are kept apart: refs_
 * decides when one factory is deleted, while g_serverLocks is shared by all factories and, with
 * the count of live objects, decides the unload answer.
 */
#include "platform/com/class_factory.h"

#include "platform/com/cunknown.h"

namespace plat {

namespace {

std::atomic<LONG> g_serverLocks{0};

}  // namespace

ComPtr<IClassFactory> ClassFactory::Make(ComCreateFn create) {
    // The factory starts with count 1, so it is adopted; sharing it would add a second reference
    // that nobody releases.
    return ComPtr<IClassFactory>::Adopt(new ClassFactory(std::move(create)));
}

HRESULT ClassFactory::QueryInterface(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
        *out = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG ClassFactory::AddRef() { return static_cast<ULONG>(++refs_); }

ULONG ClassFactory::Release() {
    const LONG left = --refs_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left < 0 ? 0 : left);
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Calling an empty std::function would throw, so it becomes an error code here.
    if (!create_) return E_UNEXPECTED;
    return create_(outer, iid, out);
}

HRESULT ClassFactory::LockServer(BOOL lock) {
    if (lock) {
        ++g_serverLocks;
    } else {
        // An unlock without a lock is the caller's fault; never go below zero.
        LONG n = g_serverLocks.load();
        // A failed exchange reloads n, so the test against zero is repeated with the current
        // count.
        while (n > 0 && !g_serverLocks.compare_exchange_weak(n, n - 1)) {
        }
    }
    return S_OK;
}

LONG ComServerLocks() { return g_serverLocks.load(); }

HRESULT ComCanUnloadNow() {
    return CBaseObject::ObjectsActive() == 0 && ComServerLocks() == 0 ? S_OK : S_FALSE;
}

}  // namespace plat
