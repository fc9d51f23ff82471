#pragma once
// The drop target of the tree-list views and of the program's windows: it
// reads what a drag offers into drop data once when the drag enters (files
// from CF_HDROP, else text from CF_TEXT or CF_UNICODETEXT), asks the window
// for the effect while the drag moves, and hands the data and the point to
// the window's OnDrop. A derived target may understand further formats by
// extending ExtractDropData. An attached drag listener hears every step.
//
// Reference counted: made with one reference, the maker's; RegisterDragDrop
// adds one for as long as the window is registered.

#include <atomic>

#include "gui/treelist/drop_data.h"
#include "platform/desktop/dragdrop.h"

class IQzDragListener {
public:
    virtual ~IQzDragListener() = default;
    virtual void OnQzDragEnter(IDropData* /*data*/, DWORD /*effect*/) {}
    virtual void OnQzDragOver(POINTL /*point*/, DWORD /*effect*/) {}
    virtual void OnQzDragLeave() {}
    virtual void OnQzDrop(IDropData* /*data*/, POINTL /*point*/) {}
};

class CQzDragDrop : public IDropTarget {
public:
    CQzDragDrop() = default;
    CQzDragDrop(const CQzDragDrop&) = delete;
    CQzDragDrop& operator=(const CQzDragDrop&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // Extracts the drop data, then asks QueryDragEnterEffect.
    HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    // QueryDragOverEffect while there is drop data; E_FAIL with no effect otherwise.
    HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    // Releases the drop data.
    HRESULT DragLeave() override;
    // Extracts again and hands data and point to OnDrop; the effect is the
    // one last answered while dragging when OnDrop took the data, else none.
    HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    virtual ~CQzDragDrop();

    // The window's drop handler: true when it took the data.
    virtual bool OnDrop(IDropData* data, POINTL point) = 0;
    // No drop data: no effect. Otherwise the effect passed in stands.
    virtual HRESULT QueryDragEnterEffect(DWORD keyState, IDropData* data, DWORD* effect);
    virtual HRESULT QueryDragOverEffect(DWORD keyState, LONG x, LONG y, DWORD* effect, IDropData* data);
    // Releases the data held in *dropData, then makes files or text from the
    // data object (one reference, stored in *dropData). False, *dropData
    // null, when the object offers neither or its block is malformed.
    virtual bool ExtractDropData(IDataObject* data, IDropData** dropData);

    IDropData* GetDropData() const { return dropData_; }
    POINTL GetLastPoint() const { return lastPoint_; }
    void SetDragListener(IQzDragListener* listener) { listener_ = listener; }

protected:
    void ReleaseDropData();

private:
    std::atomic<ULONG> references_{1};
    IDropData* dropData_ = nullptr;
    IQzDragListener* listener_ = nullptr;
    POINTL lastPoint_{0, 0};
    DWORD lastEffect_ = DROPEFFECT_NONE;
};

// The bytes of one format of a data object (the blocks of TYMED_HGLOBAL
// only). False when the object does not offer it.
bool GetDataObjectBytes(IDataObject* data, CLIPFORMAT format, std::vector<uint8_t>* bytes);
