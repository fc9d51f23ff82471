// Class factories: the object a module or the class table hands out for a
// class identifier, which then makes objects of that class.
#pragma once

#include <atomic>
#include <functional>

#include "platform/com/com_ptr.h"
#include "platform/com/unknown.h"

// {00000001-0000-0000-C000-000000000046}
inline constexpr IID IID_IClassFactory = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IClassFactory : IUnknown {
    // Makes a new object and hands out its interface `iid` in *out (nulled on
    // failure). `outer` is an aggregating object or null.
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) = 0;
    // Keeps the module loaded while a caller holds a lock (TRUE) or gives one up.
    virtual HRESULT LockServer(BOOL lock) = 0;

protected:
    ~IClassFactory() = default;
};

namespace plat {

// Makes one object of a class: the body of CreateInstance.
using ComCreateFn = std::function<HRESULT(IUnknown* outer, REFIID iid, void** out)>;

// A class factory over a creation function. Its LockServer counts in the
// module-wide server lock count below.
class ClassFactory final : public IClassFactory {
public:
    // A factory with one reference, owned by the caller.
    static ComPtr<IClassFactory> Make(ComCreateFn create);

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override;
    HRESULT LockServer(BOOL lock) override;

private:
    explicit ClassFactory(ComCreateFn create) : create_(std::move(create)) {}
    ~ClassFactory() = default;

    std::atomic<LONG> refs_{1};
    const ComCreateFn create_;
};

// Locks taken through LockServer of this module's factories and not yet given up.
LONG ComServerLocks();

// The DllCanUnloadNow answer of a module built on this layer: S_OK when no
// object derived from CBaseObject lives and no server lock is held, else S_FALSE.
HRESULT ComCanUnloadNow();

}  // namespace plat
