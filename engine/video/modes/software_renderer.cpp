/*
 * Draws the frames it receives by handing them to a DIB drawer mode that it creates and owns.
 * Connect builds the drawer, and the frame, format and output calls are forwarded to it until
 * Disconnect, a later Connect or the last Release closes it. The drawer_ pointer is the whole
 * connection state: while it is null, frames and formats are refused with E_FAIL.
 */
#include "engine/video/modes/software_renderer.h"

#include <atomic>

#include "engine/video/modes/video_mode_lock.h"
#include "engine/video/modes/vfw_video_mode.h"

namespace {

class SoftwareVideoRenderer final : public IQzVideoRendererInput {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IQzVideoRendererInput) {
            *out = static_cast<IQzVideoRendererInput*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        // The count is kept in a local because refs_ must not be read once the object is deleted.
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT Connect(const VideoModeParams* params, IQzVideoModeLock* lock) override {
        if (params == nullptr) return E_POINTER;
        if ((params->mask & VMP_WINDOW) == 0 || params->window == 0) return E_INVALIDARG;
        VideoModeLockHold hold(lock);
        // The drawer is a kind-0 mode of its own over the same window and lock.
        VideoModeParams p = *params;
        p.kind = kVideoModeVfW;
        p.graphKind = kGraphKindPlayback;
        auto* drawer = new CQzVfWVideoMode();
        const HRESULT hr = drawer->Initialize(&p, nullptr, lock);
        // A drawer that initializes but is not ready counts as a failure too, reported as E_FAIL.
        if (FAILED(hr) || !drawer->IsReady()) {
            drawer->Release();
            return FAILED(hr) ? hr : E_FAIL;
        }
        // The old drawer goes only once the new one is ready, so a failed Connect leaves the
        // earlier connection working.
        Drop();
        drawer_ = drawer;
        return S_OK;
    }
    HRESULT ApplyOutput(const VideoModeParams* params) override {
        if (params == nullptr) return E_POINTER;
        // Without a drawer the change is accepted but not stored; Connect brings a full record of
        // its own.
        if (drawer_ == nullptr) return S_OK;
        VideoModeParams p = *params;
        // These fields are masked out so that the mode's own kind, graph kind and usage do not
        // overwrite what the drawer was set up with in Connect.
        p.mask &= ~(VMP_KIND | VMP_GRAPH_KIND | VMP_USAGE);
        return drawer_->SetParams(&p);
    }
    HRESULT ReceiveFrame(IQZVideoFrame* frame) override {
        if (frame == nullptr) return E_POINTER;
        if (drawer_ == nullptr) return E_FAIL;
        return drawer_->PaintFrame(frame, 0);
    }
    HRESULT SetFormat(const VideoFrameFormat* format, uint32_t flags) override {
        if (format == nullptr) return E_POINTER;
        if (drawer_ == nullptr) return E_FAIL;
        return drawer_->SetRenderDescription(format, flags);
    }
    HRESULT GetFormat(VideoFrameFormat* format) override {
        if (format == nullptr) return E_POINTER;
        if (drawer_ == nullptr) return E_FAIL;
        return drawer_->GetFrameFormat(format);
    }
    void Disconnect() override { Drop(); }
    bool IsConnected() override { return drawer_ != nullptr; }
    HWND OutputWindow() override { return drawer_ != nullptr ? drawer_->ActiveDeviceWindow() : nullptr; }

private:
    ~SoftwareVideoRenderer() { Drop(); }
    void Drop() {
        if (drawer_ == nullptr) return;
        CQzVfWVideoMode* drawer = drawer_;
        // Cleared before closing, so a repeated Drop finds nothing to do.
        drawer_ = nullptr;
        drawer->Close(kCloseAll);
        drawer->Release();
    }

    std::atomic<ULONG> refs_{1};
    CQzVfWVideoMode* drawer_ = nullptr;
};

}  // namespace

HRESULT CreateSoftwareVideoRenderer(IUnknown* outer, REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    auto* renderer = new SoftwareVideoRenderer();
    const HRESULT hr = renderer->QueryInterface(iid, out);
    // Gives up the creation reference: the count goes from 1 to 2 and back to 1, or, when the
    // interface was refused, from 1 to 0, which deletes the renderer.
    renderer->Release();
    return hr;
}
