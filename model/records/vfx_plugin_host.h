#pragma once
// The program-wide host object of the video effect plug-ins, kept by the
// model's root record: plug-ins invited to it allocate memory through it and
// ask it for the window to put their dialogs on. Its second interface passes
// progress reports to the program's user-interface object.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "platform/com/unknown.h"

// {AF24BF1F-A006-491D-8B72-E0927297D509}
inline constexpr IID IID_IQZVFXPluginHost = {
    0xAF24BF1F, 0xA006, 0x491D, {0x8B, 0x72, 0xE0, 0x92, 0x72, 0x97, 0xD5, 0x09}};
// {3D3ABAA9-324F-4367-879E-64E6A0EA29D3}
inline constexpr IID IID_IQZUserInterfaceCallback2 = {
    0x3D3ABAA9, 0x324F, 0x4367, {0x87, 0x9E, 0x64, 0xE6, 0xA0, 0xEA, 0x29, 0xD3}};

struct IQZVFXPluginHost : IUnknown {
    virtual HRESULT Reserved3() = 0;
    virtual HRESULT Alloc(void** out, int32_t size) = 0;
    virtual HRESULT Free(void** block) = 0;
    virtual HRESULT GetParentWindow(void** out) = 0;

protected:
    ~IQZVFXPluginHost() = default;
};

struct IQZUserInterfaceCallback2 : IUnknown {
    virtual HRESULT Reserved3() = 0;
    virtual HRESULT Progress(int32_t operation, int32_t value, const char* text) = 0;

protected:
    ~IQZUserInterfaceCallback2() = default;
};

class CVFXPluginHost final : public IQZVFXPluginHost {
public:
    CVFXPluginHost() = default;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Reserved3() override { return E_NOTIMPL; }
    // A zero-filled block (memory type 22).
    HRESULT Alloc(void** out, int32_t size) override;
    // Frees a block of this host by its allocated size; answers E_NOTIMPL.
    HRESULT Free(void** block) override;
    // The window the plug-in host names (IVfxParentWindowServices); E_POINTER
    // for a null out pointer or while there is none.
    HRESULT GetParentWindow(void** out) override;

private:
    class UserInterface final : public IQZUserInterfaceCallback2 {
    public:
        explicit UserInterface(CVFXPluginHost* owner) : owner_(owner) {}
        HRESULT QueryInterface(REFIID iid, void** out) override { return owner_->QueryInterface(iid, out); }
        ULONG AddRef() override { return owner_->AddRef(); }
        ULONG Release() override { return owner_->Release(); }
        HRESULT Reserved3() override { return E_NOTIMPL; }
        HRESULT Progress(int32_t operation, int32_t value, const char* text) override;

    private:
        CVFXPluginHost* owner_;
    };
    ~CVFXPluginHost();
    std::atomic<ULONG> refs_{1};
    UserInterface ui_{this};
    std::mutex blockLock_;
    std::unordered_map<void*, int32_t> blocks_;
};

// Where GetParentWindow's answer comes from (the plug-in manager's dialog
// while open, else the main frame). The default knows no window (null).
class IVfxParentWindowServices {
public:
    virtual ~IVfxParentWindowServices() = default;
    virtual void* ParentWindow();
};
// Null puts the default back.
void SetVfxParentWindowServices(IVfxParentWindowServices* services);
// The program's user-interface object the second interface forwards to;
// none: E_NOTIMPL.
void SetVfxUserInterface(IQZUserInterfaceCallback2* ui);
