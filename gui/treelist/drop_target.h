#pragma once
// The drop target of the tree-list views and of the program's windows: it
// reads what a drag offers into drop data when the drag enters (files from
// CF_HDROP, else text from CF_TEXT or CF_UNICODETEXT), asks the window for
// the effect while the drag moves, and hands the data read again at the drop
// to the window's OnDrop with the point of the last DragOver. A source whose
// drop the window took hears "copy" (or "link" when it offered only that),
// never "move", so it never deletes what it dragged; a drop the window
// refused is "no effect". A derived target may understand further formats by
// extending ExtractDropData. An attached drag listener hears every step.
//
// Reference counted: made with one reference, the maker's; Register (the
// platform's RegisterDragDrop) adds one for as long as the window is
// registered.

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
    using IDropData = ::IDropData;
    using CDroppedFiles = ::CDroppedFiles;
    using CDroppedText = ::CDroppedText;

    CQzDragDrop() = default;
    CQzDragDrop(const CQzDragDrop&) = delete;
    CQzDragDrop& operator=(const CQzDragDrop&) = delete;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    // Registers this target for the window (remembered until Revoke); the
    // platform's answer.
    HRESULT Register(HWND window);
    HRESULT Revoke(HWND window);
    HWND GetRegisteredWindow() const { return window_; }

    // E_INVALIDARG for a null data object or effect, nothing changed. Else
    // the effect is none and the answer E_FAIL unless drop data is read;
    // then QueryDragEnterEffect chooses from no effect, and its effect is
    // passed on when its answer is not an error.
    HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    // QueryDragOverEffect while there is drop data; E_FAIL with no effect
    // otherwise. The point is kept as the last DragOver point either way.
    HRESULT DragOver(DWORD keyState, POINTL point, DWORD* effect) override;
    // Releases the drop data.
    HRESULT DragLeave() override;
    // Extracts again and, with drop data, hands it and the last DragOver
    // point (not the drop's) to OnDrop. The effect is copy when OnDrop took
    // the data and copy was offered, else link when that was offered, else
    // none; S_OK.
    HRESULT Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) override;
    virtual ~CQzDragDrop();

    // The window's drop handler: true when it took the data.
    virtual bool OnDrop(IDropData* data, POINTL point) = 0;
    // The effect arrives as none: the window sets the one it takes.
    virtual HRESULT QueryDragEnterEffect(DWORD keyState, IDropData* data, DWORD* effect);
    virtual HRESULT QueryDragOverEffect(DWORD keyState, LONG x, LONG y, DWORD* effect, IDropData* data);
    // Releases the data held in *dropData, then makes files or text from the
    // data object (one reference, stored in *dropData). False, *dropData
    // null, when the object offers neither or its block is malformed.
    virtual bool ExtractDropData(IDataObject* data, IDropData** dropData);

    IDropData* GetDropData() const { return dropData_; }
    // The point of the last DragOver, kept from drag to drag; (0, 0) before the first.
    POINTL GetLastPoint() const { return lastPoint_; }
    void SetDragListener(IQzDragListener* listener) { listener_ = listener; }

protected:
    void ReleaseDropData();

private:
    std::atomic<ULONG> references_{1};
    IDropData* dropData_ = nullptr;
    IQzDragListener* listener_ = nullptr;
    POINTL lastPoint_{0, 0};
    HWND window_ = nullptr;
};

// The bytes of one format of a data object (the blocks of TYMED_HGLOBAL
// only). False when the object does not offer it.
bool GetDataObjectBytes(IDataObject* data, CLIPFORMAT format, std::vector<uint8_t>* bytes);
