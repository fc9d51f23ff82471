// A single-effect plug-in that copies its input frame to the output and
// takes 20 parameters: the cost of the host around a plug-in that does
// nothing of its own.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "engine/video/vfx_modules/vfx_description.h"
#include "engine/video/vfx_modules/vfx_plugin_interfaces.h"
#include "platform/com/class_factory.h"

// C linkage keeps the symbol name unmangled so that it can be looked up by its plain name, and
// default visibility keeps it exported even when the build hides symbols.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kParameters = 20;
// A GUID is 16 bytes without padding, so comparing the raw memory compares the value.
bool Same(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Bytes of the colour bitmap alone (an alpha plane is not part of it).
int64_t ColourBytes(IQZVideoFrame* frame) {
    const BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
    if (h == nullptr) return 0;
    // Rows are rounded up to whole 32-bit words. For 1920 pixels of 24 bits that is 46080 bits,
    // 1440 words, 5760 bytes a row.
    const int64_t stride = (int64_t{h->biWidth} * h->biBitCount + 31) / 32 * 4;
    // A negative height marks a top-down bitmap and counts by its size. Widening before the
    // negation keeps the lowest 32-bit value from overflowing.
    return stride * (h->biHeight < 0 ? -int64_t{h->biHeight} : int64_t{h->biHeight});
}
constexpr GUID kEffectId = {0x51A0C2E7, 0x3B1D, 0x4E0A, {0x9C, 0x11, 0x6F, 0x20, 0x41, 0x7A, 0x00, 0x01}};
// The parameter number is the last byte. The byte before it is 1 here and 0 in kEffectId, so no
// parameter shares the effect's id.
GUID Param(int n) {
    return {0x51A0C2E7, 0x3B1D, 0x4E0A, {0x9C, 0x11, 0x6F, 0x20, 0x41, 0x7A, 0x01, static_cast<uint8_t>(n)}};
}

// One object serves three interfaces under one reference count. A frame set by SetInputFrame is
// copied by ProduceOutput and forgotten in End, so those calls have to come in that order.
class PassThrough final : public IQZVFXPlugin, IQZVFXEngine, IQZVFXParameterReflection {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        // IUnknown is answered through the IQZVFXPlugin base, so each query for it yields the same
        // pointer, as COM's identity rule asks.
        if (Same(iid, IID_IUnknown) || Same(iid, IID_IQZVFXPlugin)) *out = static_cast<IQZVFXPlugin*>(this);
        else if (Same(iid, IID_IQZVFXEngine)) *out = static_cast<IQZVFXEngine*>(this);
        else if (Same(iid, IID_IQZVFXParameterReflection)) *out = static_cast<IQZVFXParameterReflection*>(this);
        else return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        // The result of the atomic decrement is kept in a local, because refs_ must not be read
        // again once another thread may have deleted the object.
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT Init(int32_t) override { return S_OK; }
    HRESULT GetProperty(int32_t, VfxPropertyRequest* r) override {
        if (r == nullptr || r->value == nullptr) return E_POINTER;
        if (r->id == 31 && r->type == kVfxTypeIdentifier) {
            // The caller's value has to have room for the 16 bytes of a GUID.
            std::memcpy(r->value, &kEffectId, sizeof kEffectId);
            return S_OK;
        }
        return E_NOTIMPL;
    }
    HRESULT SettingsWindow(int32_t) override { return S_OK; }
    HRESULT DeviceResources(int32_t) override { return S_OK; }
    HRESULT Begin(REFGUID) override { return S_OK; }
    HRESULT End(REFGUID) override {
        input_ = nullptr;
        return S_OK;
    }
    HRESULT Reserved5(REFGUID) override { return E_NOTIMPL; }
    HRESULT SetValue(REFGUID, int32_t, int32_t) override { return S_OK; }
    HRESULT SetParameterValue(REFGUID, REFGUID, REFGUID, int32_t, int32_t, const VfxValueRecord* record) override {
        if (record != nullptr && record->value != nullptr) sum_ += *record->value;
        return S_OK;
    }
    HRESULT SetInputFrame(REFGUID, IQZVideoFrame* frame) override {
        // No reference is taken, so the frame must stay alive until End or until another frame
        // replaces it.
        input_ = frame;
        return S_OK;
    }
    HRESULT Reserved9(REFGUID) override { return E_NOTIMPL; }
    HRESULT SetFramePool(REFGUID, IQZVideoAllocator*) override { return S_OK; }
    HRESULT Reserved11(REFGUID) override { return E_NOTIMPL; }
    HRESULT ProduceOutput(REFGUID, IQZVideoFrame* output) override {
        if (input_ == nullptr || output == nullptr) return E_POINTER;
        // The smaller size bounds the copy, so neither buffer is overrun. A frame without a header
        // counts as 0 bytes and the call still succeeds. The block is copied flat, so the picture
        // is right only when both frames share width, depth and row direction.
        const int64_t bytes = std::min(ColourBytes(input_), ColourBytes(output));
        std::memcpy(output->GetBits(), input_->GetBits(), static_cast<size_t>(bytes));
        return S_OK;
    }
    HRESULT GetParameterInfo(int32_t next, REFGUID parent, VfxParameterInfo* info) override {
        if (!Same(parent, GUID_NULL)) return E_FAIL;
        // Asking with 0 restarts the listing; with another number the object continues from its
        // own cursor and does not use the number. The calls give Param(0) to Param(19), and the
        // one after that fails, which ends the listing.
        cursor_ = next == 0 ? 0 : cursor_;
        if (cursor_ >= kParameters) return E_FAIL;
        info->id = Param(cursor_);
        info->flags = 0;
        std::snprintf(info->name, sizeof info->name, "Parameter %d", cursor_);
        ++cursor_;
        return S_OK;
    }
    HRESULT GetParameterValue(REFGUID, int32_t kind, VfxParameterValue* value) override {
        value->type = kVfxTypeDouble;
        // Kind 0 gives 0, kind 1 gives 100 and the others give 50, the same for each parameter.
        value->value = kind == 0 ? 0.0 : kind == 1 ? 100.0 : 50.0;
        return S_OK;
    }

private:
    // Private, so that the object ends through Release and cannot be placed on the stack or
    // deleted from outside.
    ~PassThrough() = default;
    std::atomic<ULONG> refs_{1};
    IQZVideoFrame* input_ = nullptr;
    int cursor_ = 0;
    double sum_ = 0;
};

// A single static object with constant counts: references to it are not tracked and Release does
// not destroy it.
class Factory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID, void** out) override {
        *out = this;
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown*, REFIID iid, void** out) override {
        // The new object starts with one reference and a successful query adds the caller's. The
        // Release below drops the first one, which leaves the caller as owner, or deletes the
        // object when the interface is unknown.
        auto* p = new PassThrough();
        const HRESULT hr = p->QueryInterface(iid, out);
        p->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};
Factory g_factory;

}  // namespace

// The requested interface id is not looked at; the caller gets the factory for the one accepted
// class id.
EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID, void** out) {
    if (out == nullptr || !Same(clsid, CLSID_VfxComDllPlugin)) return E_FAIL;
    *out = &g_factory;
    return S_OK;
}
