/*
 * Serves video effect plug-ins as a reference-counted COM-style host that hands out memory, the
 * parent window and a progress callback. Each allocated block is recorded with its size, so it can
 * be freed by pointer alone or at the latest when the host is destroyed. The window services and
 * the progress receiver are process-wide atomic pointers shared by all hosts.
 */
#include "model/records/vfx_plugin_host.h"

#include <cstring>

#include "core/memory/tracked_alloc.h"

namespace {
constexpr int32_t kHostMemType = 22;
IVfxParentWindowServices g_noParentWindow;
std::atomic<IVfxParentWindowServices*> g_parentWindow{&g_noParentWindow};
std::atomic<IQZUserInterfaceCallback2*> g_userInterface{nullptr};
}  // namespace

CVFXPluginHost::~CVFXPluginHost() {
    for (auto& [block, size] : blocks_) TrackedFree(block, size, kHostMemType);
}

HRESULT CVFXPluginHost::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IQZVFXPluginHost || iid == IID_IUnknown) *out = static_cast<IQZVFXPluginHost*>(this);
    else if (iid == IID_IQZUserInterfaceCallback2) *out = static_cast<IQZUserInterfaceCallback2*>(&ui_);
    else return E_NOINTERFACE;
    // The reference is counted on the host, also when the pointer handed out is to its member ui_.
    AddRef();
    return S_OK;
}

ULONG CVFXPluginHost::AddRef() { return ++refs_; }

ULONG CVFXPluginHost::Release() {
    // The count is kept in a local because refs_ no longer exists after the delete.
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT CVFXPluginHost::Alloc(void** out, int32_t size) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (size <= 0) return E_INVALIDARG;
    void* block = TrackedAlloc(size, kHostMemType);
    if (block == nullptr) return E_OUTOFMEMORY;
    std::memset(block, 0, static_cast<size_t>(size));
    std::lock_guard<std::mutex> hold(blockLock_);
    blocks_[block] = size;
    *out = block;
    return S_OK;
}

HRESULT CVFXPluginHost::Free(void** block) {
    if (block != nullptr && *block != nullptr) {
        // Size 0 marks an unknown block, since Alloc records only positive sizes. The entry is
        // erased under the lock, so of two calls with the same pointer only one finds it.
        int32_t size = 0;
        {
            std::lock_guard<std::mutex> hold(blockLock_);
            auto it = blocks_.find(*block);
            if (it != blocks_.end()) {
                size = it->second;
                blocks_.erase(it);
            }
        }
        // A block this host never gave out is not freed here.
        if (size > 0) {
            TrackedFree(*block, size, kHostMemType);
            *block = nullptr;
        }
    }
    return E_NOTIMPL;
}

HRESULT CVFXPluginHost::GetParentWindow(void** out) {
    if (out == nullptr) return E_POINTER;
    void* window = g_parentWindow.load()->ParentWindow();
    if (window == nullptr) return E_POINTER;
    *out = window;
    return S_OK;
}

HRESULT CVFXPluginHost::UserInterface::Progress(int32_t operation, int32_t value, const char* text) {
    // Loaded once, so the null test and the call use the same pointer even if another thread
    // replaces it.
    IQZUserInterfaceCallback2* ui = g_userInterface.load();
    return ui != nullptr ? ui->Progress(operation, value, text) : E_NOTIMPL;
}

void* IVfxParentWindowServices::ParentWindow() { return nullptr; }

void SetVfxParentWindowServices(IVfxParentWindowServices* services) {
    // Null selects the built-in object, whose window is null, so GetParentWindow can call through
    // the pointer without a check.
    g_parentWindow.store(services != nullptr ? services : &g_noParentWindow);
}
void SetVfxUserInterface(IQZUserInterfaceCallback2* ui) { g_userInterface.store(ui); }
