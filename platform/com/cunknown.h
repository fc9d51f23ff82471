// The reference-counting base of the program's COM-style classes: an owner
// pointer (the outer object when aggregated, else the object itself) and an
// atomic count. A class derives from CUnknown and its interfaces, puts
// DECLARE_IUNKNOWN in its body so the interfaces' IUnknown operations forward
// to the owner, and overrides NonDelegatingQueryInterface to answer its own
// interface identifiers, passing everything else to CUnknown's.
#pragma once

#include <atomic>
#include <new>

#include "platform/com/unknown.h"

// Counts the live objects of a module (its CanUnloadNow answer reads this).
class CBaseObject {
public:
    explicit CBaseObject(const char* name);
    ~CBaseObject();
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;

    const char* Name() const { return name_; }
    static LONG ObjectsActive();

private:
    const char* name_;  // a literal, for diagnostics
};

// The IUnknown operations under other names, so that an aggregated object can
// keep its own count while its interfaces forward to the outer object.
struct INonDelegatingUnknown {
    virtual HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) = 0;
    virtual ULONG NonDelegatingAddRef() = 0;
    virtual ULONG NonDelegatingRelease() = 0;

protected:
    ~INonDelegatingUnknown() = default;
};

class CUnknown : public INonDelegatingUnknown, public CBaseObject {
public:
    // A new object has count 0; whoever hands it out adds the first reference.
    // `outer` is the aggregating object, or null.
    CUnknown(const char* name, IUnknown* outer);
    virtual ~CUnknown();

    // IID_IUnknown gives the object's own (non-delegating) identity; anything
    // else E_NOINTERFACE with *out nulled. E_POINTER for a null `out`.
    HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override;
    ULONG NonDelegatingAddRef() override;
    // Deletes the object when the count drops from 1 to 0.
    ULONG NonDelegatingRelease() override;

    // Where the interfaces' IUnknown operations go.
    IUnknown* GetOwner() const { return owner_; }

protected:
    std::atomic<LONG> m_cRef{0};

private:
    // The object's own IUnknown: forwards to the non-delegating operations.
    class Identity final : public IUnknown {
    public:
        explicit Identity(CUnknown* self) : self_(self) {}
        HRESULT QueryInterface(REFIID iid, void** out) override {
            return self_->NonDelegatingQueryInterface(iid, out);
        }
        ULONG AddRef() override { return self_->NonDelegatingAddRef(); }
        ULONG Release() override { return self_->NonDelegatingRelease(); }

    private:
        CUnknown* self_;
    };

    Identity identity_{this};
    IUnknown* const owner_;
};

// Stores `p` in *out with one more reference; for NonDelegatingQueryInterface.
HRESULT GetInterface(IUnknown* p, void** out);

// The IUnknown operations of a CUnknown-derived class, forwarded to its owner.
#define DECLARE_IUNKNOWN                                      \
    HRESULT QueryInterface(REFIID iid, void** out) override { \
        return GetOwner()->QueryInterface(iid, out);          \
    }                                                         \
    ULONG AddRef() override { return GetOwner()->AddRef(); }  \
    ULONG Release() override { return GetOwner()->Release(); }

namespace plat {

// Makes a T (constructed from `outer`) and hands out its interface `iid`; the
// usual body of a class factory's CreateInstance for a CUnknown class. An outer
// object may only ask for IID_IUnknown (CLASS_E_NOAGGREGATION otherwise, as
// aggregation needs the inner object's own identity). The object is deleted
// again when `iid` is not supported.
template <class T>
HRESULT CreateCUnknownInstance(IUnknown* outer, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer && !IsEqualIID(iid, IID_IUnknown)) return CLASS_E_NOAGGREGATION;
    T* object = new (std::nothrow) T(outer);
    if (!object) return E_OUTOFMEMORY;
    object->NonDelegatingAddRef();
    const HRESULT hr = object->NonDelegatingQueryInterface(iid, out);
    object->NonDelegatingRelease();
    return hr;
}

}  // namespace plat
