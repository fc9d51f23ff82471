/*
 * Bundles pictures, each under a GUID key, behind the ordinary frame interface: plain frame calls
 * are forwarded to the first entry, while GetFrameForArea searches the keys. Each entry owns one
 * reference, taken in AddArea and dropped in the destructor. The free functions at the end accept
 * any IQZVideoFrame and recognise a device frame by asking it for the addon interface.
 */
#include "engine/video/output/device_frame.h"

CQZDeviceVideoFrame::~CQZDeviceVideoFrame() {
    for (Area& a : areas_) a.frame->Release();
}

HRESULT CQZDeviceVideoFrame::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // IUnknown is answered through the IQZVideoFrame base, since COM wants one identity pointer
    // per object although two interfaces are inherited.
    if (iid == IID_IUnknown || iid == IID_IQZVideoFrame)
        *out = static_cast<IQZVideoFrame*>(this);
    else if (iid == IID_IQZVideoFrameDeviceAddon)
        *out = static_cast<IQZVideoFrameDeviceAddon*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

ULONG CQZDeviceVideoFrame::AddRef() { return static_cast<ULONG>(++refs_); }

ULONG CQZDeviceVideoFrame::Release() {
    // The new count is kept in a local because refs_ is gone after the delete.
    const int32_t left = --refs_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

BitmapInfoHeader* CQZDeviceVideoFrame::GetBitmapInfoHeader() {
    return First() != nullptr ? First()->GetBitmapInfoHeader() : nullptr;
}
uint8_t* CQZDeviceVideoFrame::GetBits() { return First() != nullptr ? First()->GetBits() : nullptr; }
BitmapInfoHeader* CQZDeviceVideoFrame::GetAlphaBitmapInfoHeader() {
    return First() != nullptr ? First()->GetAlphaBitmapInfoHeader() : nullptr;
}
uint8_t* CQZDeviceVideoFrame::GetAlphaBits() { return First() != nullptr ? First()->GetAlphaBits() : nullptr; }
int64_t CQZDeviceVideoFrame::GetSize() { return First() != nullptr ? First()->GetSize() : 0; }
HRESULT CQZDeviceVideoFrame::GetFormat(VideoFrameFormat* out) {
    return First() != nullptr ? First()->GetFormat(out) : E_POINTER;
}
// Without an area the caller's buffer stays as it was, as in GetValidRect.
void CQZDeviceVideoFrame::GetDimensions(int32_t* widthHeight) {
    if (First() != nullptr) First()->GetDimensions(widthHeight);
}
double CQZDeviceVideoFrame::GetAspectRatio() { return First() != nullptr ? First()->GetAspectRatio() : -1.0; }
int32_t CQZDeviceVideoFrame::GetRowLength() { return First() != nullptr ? First()->GetRowLength() : 0; }
void CQZDeviceVideoFrame::GetValidRect(DibRect* out) {
    if (First() != nullptr) First()->GetValidRect(out);
}
uint32_t CQZDeviceVideoFrame::GetFlags() { return First() != nullptr ? First()->GetFlags() : 0; }
HRESULT CQZDeviceVideoFrame::SetValidRect(const DibRect* rect) {
    return First() != nullptr ? First()->SetValidRect(rect) : E_POINTER;
}
HRESULT CQZDeviceVideoFrame::SetFlags(uint32_t flags) {
    return First() != nullptr ? First()->SetFlags(flags) : E_POINTER;
}

HRESULT CQZDeviceVideoFrame::GetFrameForArea(const GUID* area, IQZVideoFrame** frame) {
    if (area == nullptr || frame == nullptr) return E_POINTER;
    // The first match wins. AddArea does not reject duplicate keys, so a picture added at the head
    // hides an older one with the same key.
    for (const Area& a : areas_)
        if (a.key == *area) {
            // Added before the old frame is released, because *frame may already be this picture.
            // On entry *frame must be null or hold a reference that can be given up.
            a.frame->AddRef();
            if (*frame != nullptr) (*frame)->Release();
            *frame = a.frame;
            return S_OK;
        }
    return E_FAIL;
}

// The frame must not be null. Adding at the head also changes which picture the plain frame calls
// answer for.
void CQZDeviceVideoFrame::AddArea(const GUID& area, IQZVideoFrame* frame, bool atHead) {
    frame->AddRef();
    if (atHead)
        areas_.insert(areas_.begin(), Area{frame, area});
    else
        areas_.push_back(Area{frame, area});
}

IQZVideoFrame* CreateDeviceVideoFrame(const GUID& area, IQZVideoFrame* frame) {
    if (frame == nullptr) return nullptr;
    auto* device = new CQZDeviceVideoFrame();
    // The area takes its own reference, so the caller still has to release the frame it passed in.
    device->AddArea(area, frame, false);
    return device;
}

namespace {
// The device frame behind a frame, without a reference; null for another frame.
CQZDeviceVideoFrame* AsDeviceFrame(IQZVideoFrame* frame) {
    void* addon = nullptr;
    if (frame == nullptr || frame->QueryInterface(IID_IQZVideoFrameDeviceAddon, &addon) != S_OK) return nullptr;
    // The void pointer holds the addon base's address, so the cast must pass through that type to
    // reach the whole object.
    auto* device = static_cast<CQZDeviceVideoFrame*>(static_cast<IQZVideoFrameDeviceAddon*>(addon));
    device->Release();
    return device;
}
}  // namespace

HRESULT AddDeviceFrame(IQZVideoFrame** deviceFrame, const GUID& area, IQZVideoFrame* frame, bool atHead) {
    if (deviceFrame == nullptr || frame == nullptr) return E_POINTER;
    if (*deviceFrame == nullptr) {
        *deviceFrame = CreateDeviceVideoFrame(area, frame);
        return S_OK;
    }
    CQZDeviceVideoFrame* device = AsDeviceFrame(*deviceFrame);
    if (device == nullptr) return E_FAIL;
    device->AddArea(area, frame, atHead);
    return S_OK;
}

HRESULT GetFrameForArea(const GUID* area, IQZVideoFrame** frame) {
    if (area == nullptr || frame == nullptr) return E_POINTER;
    CQZDeviceVideoFrame* device = AsDeviceFrame(*frame);
    if (device == nullptr) return E_FAIL;
    device->AddRef();  // *frame is replaced (and released) below
    const HRESULT hr = device->GetFrameForArea(area, frame);
    // On success the caller's reference to the device frame was already given up, so this release
    // may destroy it; on E_FAIL *frame still holds it.
    device->Release();
    return hr;
}
