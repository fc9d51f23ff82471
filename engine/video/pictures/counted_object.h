#pragma once
// The IUnknown part of the pictures' small reference-counted objects: one
// interface besides IUnknown, an atomic count starting at 1, deletion at 0.

#include <atomic>
#include <cstdint>

#include "platform/com/unknown.h"

template <class Interface, const IID& kIid>
class CountedObject : public Interface {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid != kIid && iid != IID_IUnknown) return E_NOINTERFACE;
        AddRef();
        *out = static_cast<Interface*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(refs_.fetch_add(1) + 1); }
    ULONG Release() override {
        const int32_t left = refs_.fetch_sub(1) - 1;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

protected:
    virtual ~CountedObject() = default;

private:
    std::atomic<int32_t> refs_{1};
};
