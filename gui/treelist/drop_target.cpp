/*
 * Follows a drag over a window from entry to drop, for a derived class that supplies OnDrop.
 * DragEnter fills dropData_ through ExtractDropData, DragOver consults the window with that data
 * and records lastPoint_, and DragLeave releases the data. Drop extracts afresh and keeps the
 * result until the next extraction, DragLeave or destruction. The listener is told last in each
 * step, and sees null data when nothing was readable. dropData_ holds one counted reference, while
 * the listener pointer is borrowed.
 */
#include "gui/treelist/drop_target.h"

#include <cstring>
#include <new>

#include "platform/ui/clipboard.h"

bool GetDataObjectBytes(IDataObject* data, CLIPFORMAT format, std::vector<uint8_t>* bytes) {
    if (data == nullptr || bytes == nullptr) return false;
    FORMATETC f{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data->GetData(&f, &medium) != S_OK) return false;
    bool ok = false;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal != nullptr) {
        const size_t size = GlobalSize(medium.hGlobal);
        if (const void* p = GlobalLock(medium.hGlobal)) {
            // Copied while locked, since the memory may go with the medium released below.
            bytes->assign(static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + size);
            GlobalUnlock(medium.hGlobal);
            ok = true;
        }
    }
    // Reached for an unsuitable medium too: after a successful GetData the caller has to release
    // whatever it got.
    ReleaseStgMedium(&medium);
    return ok;
}

CQzDragDrop::~CQzDragDrop() { ReleaseDropData(); }

HRESULT CQzDragDrop::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_NOINTERFACE;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDropTarget)) {
        *out = static_cast<IDropTarget*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG CQzDragDrop::AddRef() { return ++references_; }

ULONG CQzDragDrop::Release() {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
}

HRESULT CQzDragDrop::Register(HWND window) {
    window_ = window;
    return RegisterDragDrop(window, this);
}

HRESULT CQzDragDrop::Revoke(HWND window) {
    // Cleared first, because RevokeDragDrop gives back the registration's reference, and that may
    // delete this object.
    window_ = nullptr;
    return RevokeDragDrop(window);
}

void CQzDragDrop::ReleaseDropData() {
    if (dropData_ != nullptr) dropData_->Release();
    // Nulling lets the destructor run after DragLeave without a second Release.
    dropData_ = nullptr;
}

HRESULT CQzDragDrop::DragEnter(IDataObject* data, DWORD keyState, POINTL, DWORD* effect) {
    if (data == nullptr || effect == nullptr) return E_INVALIDARG;
    *effect = DROPEFFECT_NONE;
    HRESULT result = E_FAIL;
    if (ExtractDropData(data, &dropData_)) {
        // The handler writes to a local, so an effect it sets along with an error answer never
        // reaches the source.
        DWORD chosen = DROPEFFECT_NONE;
        result = QueryDragEnterEffect(keyState, dropData_, &chosen);
        if (SUCCEEDED(result)) *effect = chosen;
    }
    if (listener_ != nullptr) listener_->OnQzDragEnter(dropData_, *effect);
    return result;
}

HRESULT CQzDragDrop::DragOver(DWORD keyState, POINTL point, DWORD* effect) {
    if (effect == nullptr) return E_INVALIDARG;
    *effect = DROPEFFECT_NONE;
    HRESULT result = E_FAIL;
    if (dropData_ != nullptr) result = QueryDragOverEffect(keyState, point.x, point.y, effect, dropData_);
    lastPoint_ = point;
    if (listener_ != nullptr) listener_->OnQzDragOver(point, *effect);
    return result;
}

HRESULT CQzDragDrop::DragLeave() {
    ReleaseDropData();
    if (listener_ != nullptr) listener_->OnQzDragLeave();
    return S_OK;
}

HRESULT CQzDragDrop::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    // The effect is both input and output, so the source's offer is saved before the answer
    // overwrites it. A null effect counts as nothing offered, yet OnDrop still runs.
    const DWORD offered = effect != nullptr ? *effect : DROPEFFECT_NONE;
    const bool taken = ExtractDropData(data, &dropData_) && OnDrop(dropData_, lastPoint_);
    // What was taken was copied (or linked): never a move, so the source
    // keeps what it dragged.
    DWORD done = DROPEFFECT_NONE;
    if (taken) done = (offered & DROPEFFECT_COPY) != 0 ? DROPEFFECT_COPY : offered & DROPEFFECT_LINK;
    if (effect != nullptr) *effect = done;
    if (listener_ != nullptr) listener_->OnQzDrop(dropData_, lastPoint_);
    return S_OK;
}

HRESULT CQzDragDrop::QueryDragEnterEffect(DWORD, IDropData* data, DWORD* effect) {
    if (effect == nullptr) return E_INVALIDARG;
    // With data the effect stays as it came, none from DragEnter, so a window that does not
    // override this accepts nothing on entry.
    if (data == nullptr) *effect = DROPEFFECT_NONE;
    return S_OK;
}

HRESULT CQzDragDrop::QueryDragOverEffect(DWORD, LONG, LONG, DWORD* effect, IDropData*) {
    return effect != nullptr ? S_OK : E_INVALIDARG;
}

bool CQzDragDrop::ExtractDropData(IDataObject* data, IDropData** dropData) {
    if (dropData == nullptr) return false;
    // On entry *dropData must be null or a live reference, never uninitialised. It is nulled right
    // after, so an early return leaves no released pointer behind.
    if (*dropData != nullptr) (*dropData)->Release();
    *dropData = nullptr;
    if (data == nullptr) return false;
    std::vector<uint8_t> bytes;
    if (GetDataObjectBytes(data, CF_HDROP, &bytes)) {
        DropFileList list;  // a list without one readable path is no data
        // A bad file list ends the extraction here; text offered beside it is not tried.
        if (!ReadDropFilesBlock(bytes.data(), bytes.size(), &list)) return false;
        *dropData = new (std::nothrow) CDroppedFiles(std::move(list.files), list.point, list.nonClient);
        return *dropData != nullptr;
    }
    std::string text;
    // CF_UNICODETEXT is asked for only when CF_TEXT is missing or unreadable.
    if ((GetDataObjectBytes(data, CF_TEXT, &bytes) && ReadTextBlock(bytes.data(), bytes.size(), &text)) ||
        (GetDataObjectBytes(data, CF_UNICODETEXT, &bytes) && ReadUnicodeTextBlock(bytes.data(), bytes.size(), &text))) {
        *dropData = new (std::nothrow) CDroppedText(std::move(text));
        return *dropData != nullptr;
    }
    return false;
}
