#include "engine/video/modes/capture_graph_builder.h"

#include <atomic>

#include "platform/com/class_table.h"

namespace {

class CQzCaptureGraphBuilder final : public IQzCaptureGraphBuilder {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IQzCaptureGraphBuilder && iid != IID_ICaptureGraphBuilder)
            return E_NOINTERFACE;
        *out = static_cast<IQzCaptureGraphBuilder*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) {
            ReleaseInnerBuilder();
            delete this;
        }
        return left;
    }

    HRESULT SetFiltergraph(IQzFilterGraph* graph) override {
        return inner_ != nullptr ? inner_->SetFiltergraph(graph) : E_FAIL;
    }
    HRESULT GetFiltergraph(IQzFilterGraph** graph) override {
        return inner_ != nullptr ? inner_->GetFiltergraph(graph) : E_UNEXPECTED;
    }
    HRESULT SetOutputFileName(const GUID* type, const char* file, IUnknown** multiplexer, IUnknown** sink) override {
        return inner_ != nullptr ? inner_->SetOutputFileName(type, file, multiplexer, sink) : E_UNEXPECTED;
    }
    HRESULT FindInterface(const GUID* category, IUnknown* filter, REFIID iid, void** out) override {
        return inner_ != nullptr ? inner_->FindInterface(category, filter, iid, out) : E_FAIL;
    }
    HRESULT RenderStream(const GUID* category, IUnknown* source, IUnknown* intermediate, IUnknown* sink) override {
        return inner_ != nullptr ? inner_->RenderStream(category, source, intermediate, sink) : E_UNEXPECTED;
    }
    HRESULT ControlStream(const GUID* category, IUnknown* filter, const int64_t* start, const int64_t* stop,
                          uint16_t startCookie, uint16_t stopCookie) override {
        return inner_ != nullptr ? inner_->ControlStream(category, filter, start, stop, startCookie, stopCookie)
                                 : E_UNEXPECTED;
    }
    HRESULT AllocCapFile(const char* file, uint64_t bytes) override {
        return inner_ != nullptr ? inner_->AllocCapFile(file, bytes) : E_UNEXPECTED;
    }
    HRESULT CopyCaptureFile(const char* from, const char* to, int32_t allowAbort, IUnknown* callback) override {
        return inner_ != nullptr ? inner_->CopyCaptureFile(from, to, allowAbort, callback) : E_UNEXPECTED;
    }

    HRESULT CreateInnerBuilder() override {
        ReleaseInnerBuilder();
        return CoCreateInstance(CLSID_CaptureGraphBuilder, nullptr, CLSCTX_INPROC_SERVER, IID_ICaptureGraphBuilder,
                                reinterpret_cast<void**>(&inner_));
    }
    HRESULT RenderStreamToVideoMode(const GUID* category, IUnknown* source, IUnknown* intermediate,
                                    IUnknown* mode) override {
        if (mode == nullptr) return E_POINTER;
        IQzDShowVideoMode* graphMode = nullptr;
        HRESULT hr = mode->QueryInterface(IID_IQzDShowVideoMode, reinterpret_cast<void**>(&graphMode));
        if (FAILED(hr)) return hr;
        IUnknown* input = nullptr;
        hr = graphMode->GetInputFilter(&input);
        if (SUCCEEDED(hr)) {
            hr = RenderStream(category, source, intermediate, input);
            input->Release();
            if (FAILED(hr)) {
                IUnknown* renderer = nullptr;
                if (SUCCEEDED(graphMode->GetRendererFilter(&renderer))) {
                    hr = RenderStream(category, source, intermediate, renderer);
                    renderer->Release();
                }
            }
        }
        graphMode->Release();
        return hr;
    }
    HRESULT ReleaseInnerBuilder() override {
        if (inner_ == nullptr) return E_FAIL;
        inner_->Release();
        inner_ = nullptr;
        return S_OK;
    }

private:
    ~CQzCaptureGraphBuilder() = default;
    ICaptureGraphBuilder* inner_ = nullptr;
    std::atomic<ULONG> refs_{1};
};

}  // namespace

HRESULT CreateCaptureGraphBuilder(IQzCaptureGraphBuilder** out, void** second) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (second != nullptr) *second = nullptr;
    auto* builder = new CQzCaptureGraphBuilder();
    const HRESULT hr = builder->CreateInnerBuilder();
    if (SUCCEEDED(hr)) {
        builder->AddRef();
        *out = builder;
    }
    builder->Release();
    return hr;
}
