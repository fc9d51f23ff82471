/*
 * Wraps a data object of the desktop layer and runs drags with it. CacheGlobalData hands blocks to
 * the data object and sets cached_, without which DoDragDrop returns at once. The drag loop then
 * puts its questions to a SourceFace on the stack, which passes them to the caller's
 * COleDropSource or to a standard one. Empty replaces the data object, so a pointer taken earlier
 * from GetDataObject must not be used after it without a reference of its own.
 */
#include "platform/afx/ole.h"

#include "platform/ui/input_state.h"

IMPLEMENT_DYNAMIC(COleDropSource, CCmdTarget)
IMPLEMENT_DYNAMIC(COleDataSource, CCmdTarget)

namespace {

// The drag loop's view of a COleDropSource; it lives as long as the drag.
class SourceFace final : public IDropSource {
public:
    explicit SourceFace(COleDropSource& source) : source_(source) {}
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropSource)) {
            *out = static_cast<IDropSource*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++refs_; }
    // Counts without deleting: the object lives on the stack of COleDataSource::DoDragDrop, which
    // ends its life.
    ULONG Release() override { return --refs_; }
    HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override { return source_.QueryContinueDrag(escape, keys); }
    HRESULT GiveFeedback(DWORD effect) override { return source_.GiveFeedback(effect); }

private:
    COleDropSource& source_;
    ULONG refs_ = 1;
};

}  // namespace

HRESULT COleDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
    if (escapePressed) return DRAGDROP_S_CANCEL;
    return (keyState & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
}

HRESULT COleDropSource::GiveFeedback(DROPEFFECT) { return DRAGDROP_S_USEDEFAULTCURSORS; }

COleDataSource::COleDataSource() {
    if (plat::desktop::CreateDataObject(&data_) != S_OK) data_ = nullptr;
}

COleDataSource::~COleDataSource() {
    if (data_) data_->Release();
}

bool COleDataSource::CacheGlobalData(CLIPFORMAT cf, HGLOBAL block, const FORMATETC* format) {
    FORMATETC f = format ? *format : FORMATETC{cf, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    // The cf argument wins over the cfFormat inside a format the caller passed.
    f.cfFormat = cf;
    STGMEDIUM medium{TYMED_HGLOBAL, block, nullptr};
    // TRUE gives the block to the data object when SetData succeeds. Otherwise it is freed here,
    // so the caller has lost it either way.
    if (!data_ || !block || data_->SetData(&f, &medium, TRUE) != S_OK) {
        if (block) GlobalFree(block);
        return false;
    }
    cached_ = true;
    return true;
}

void COleDataSource::Empty() {
    if (data_) data_->Release();
    data_ = nullptr;
    cached_ = false;
    if (plat::desktop::CreateDataObject(&data_) != S_OK) data_ = nullptr;
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD okEffects, const RECT*, COleDropSource* source) {
    if (!data_ || !cached_) return DROPEFFECT_NONE;
    COleDropSource standard;
    SourceFace face(source ? *source : standard);
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT hr = ::DoDragDrop(data_, &face, okEffects, &effect);
    // A cancel or an error code becomes DROPEFFECT_NONE, whatever was left in effect.
    return hr == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
}
