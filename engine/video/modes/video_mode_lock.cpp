/*
 * A mode lock is a reference-counted wrapper around one critical section: Lock and Unlock forward
 * to it, and the Release that brings the count to zero deletes the object.
 */
#include "engine/video/modes/video_mode_lock.h"

#include <atomic>

#include "platform/ui/msg_critical_section.h"

namespace {

class CQzVideoModeLock final : public IQzVideoModeLock {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IQzVideoModeLock) {
            *out = static_cast<IQzVideoModeLock*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT Lock() override {
        section_.Lock(__FILE__, __LINE__);
        return S_OK;
    }
    HRESULT Unlock() override {
        section_.Unlock();
        return S_OK;
    }
    CMsgCriticalSection& Section() { return section_; }

private:
    // Private, so the object can end only through Release and not by a plain delete.
    ~CQzVideoModeLock() = default;
    std::atomic<ULONG> refs_{1};
    CMsgCriticalSection section_;
};

}  // namespace

IQzVideoModeLock* CreateVideoModeLock() { return new CQzVideoModeLock(); }

// A null lock also gives null. The result is borrowed: it carries no reference and is valid only
// as long as the lock lives.
CMsgCriticalSection* VideoModeLockSection(IQzVideoModeLock* lock) {
    auto* ours = dynamic_cast<CQzVideoModeLock*>(lock);
    return ours != nullptr ? &ours->Section() : nullptr;
}
