// Drag and drop inside the program, in the shape of OLE: data objects,
// drop sources, drop targets registered per window, and the DoDragDrop loop.
// Nothing crosses the process: the program's own formats carry pointers.
#pragma once

#include "platform/com/unknown.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/input_state.h"

using CLIPFORMAT = WORD;

inline constexpr DWORD DVASPECT_CONTENT = 1;
inline constexpr DWORD TYMED_HGLOBAL = 1;
inline constexpr DWORD DROPEFFECT_NONE = 0;
inline constexpr DWORD DROPEFFECT_COPY = 1;
inline constexpr DWORD DROPEFFECT_MOVE = 2;
inline constexpr DWORD DROPEFFECT_LINK = 4;
inline constexpr WPARAM MK_ALT = 0x0020;

inline constexpr HRESULT DRAGDROP_S_DROP = 0x00040100;
inline constexpr HRESULT DRAGDROP_S_CANCEL = 0x00040101;
inline constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x00040102;
inline constexpr HRESULT DRAGDROP_E_NOTREGISTERED = static_cast<HRESULT>(0x80040100);
inline constexpr HRESULT DRAGDROP_E_ALREADYREGISTERED = static_cast<HRESULT>(0x80040101);
inline constexpr HRESULT DRAGDROP_E_INVALIDHWND = static_cast<HRESULT>(0x80040102);
inline constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064);

// {0000010E-0000-0000-C000-000000000046}
inline constexpr IID IID_IDataObject = {0x0000010E, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00000103-0000-0000-C000-000000000046}
inline constexpr IID IID_IEnumFORMATETC = {0x00000103, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00000121-0000-0000-C000-000000000046}
inline constexpr IID IID_IDropSource = {0x00000121, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {00000122-0000-0000-C000-000000000046}
inline constexpr IID IID_IDropTarget = {0x00000122, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct POINTL {
    LONG x;
    LONG y;
};

// A format asked for: the format, no target device, DVASPECT_CONTENT (or 0),
// index -1 and TYMED_HGLOBAL are the forms in use.
struct FORMATETC {
    CLIPFORMAT cfFormat;
    void* ptd;
    DWORD dwAspect;
    LONG lindex;
    DWORD tymed;
};
struct STGMEDIUM {
    DWORD tymed;
    HGLOBAL hGlobal;
    IUnknown* pUnkForRelease;  // released instead of freeing the block when set
};
// Frees the block (or releases its holder) and empties the medium.
void ReleaseStgMedium(STGMEDIUM* medium);

// Walks a list of formats.
struct IEnumFORMATETC : IUnknown {
    // Copies up to `count` formats on; S_OK when all came, else S_FALSE
    // (`fetched` may be null only when asking for one).
    virtual HRESULT Next(ULONG count, FORMATETC* formats, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;  // S_FALSE when fewer were left
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFORMATETC** copy) = 0;  // at the same place
};
inline constexpr DWORD DATADIR_GET = 1;
inline constexpr DWORD DATADIR_SET = 2;
// An enumerator over a copy of `formats`.
HRESULT SHCreateStdEnumFmtEtc(UINT count, const FORMATETC* formats, IEnumFORMATETC** enumerator);

// The methods of the data object the drag loop and the targets use.
struct IDataObject : IUnknown {
    // A block the caller owns (ReleaseStgMedium); DV_E_FORMATETC when absent.
    virtual HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) = 0;
    virtual HRESULT QueryGetData(FORMATETC* format) = 0;
    // `release` TRUE hands the block over.
    virtual HRESULT SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) = 0;
    // The formats GetData offers (DATADIR_GET); E_NOTIMPL for DATADIR_SET.
    virtual HRESULT EnumFormatEtc(DWORD direction, IEnumFORMATETC** enumerator) = 0;
};
struct IDropSource : IUnknown {
    // S_OK goes on, DRAGDROP_S_DROP drops, DRAGDROP_S_CANCEL stops.
    virtual HRESULT QueryContinueDrag(BOOL escapePressed, DWORD keyState) = 0;
    virtual HRESULT GiveFeedback(DWORD effect) = 0;
};
struct IDropTarget : IUnknown {
    virtual HRESULT DragEnter(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) = 0;
    virtual HRESULT DragOver(DWORD keyState, POINTL pt, DWORD* effect) = 0;
    virtual HRESULT DragLeave() = 0;
    virtual HRESULT Drop(IDataObject* data, DWORD keyState, POINTL pt, DWORD* effect) = 0;
};

namespace plat::desktop {

// A data object of the program's own: SetData keeps a block per format (its
// own copy unless `release` hands it over), GetData gives a copy, and
// EnumFormatEtc lists the formats in the order they were first set. Only
// HGLOBAL blocks; E_OUTOFMEMORY when no copy can be made.
HRESULT CreateDataObject(IDataObject** object);

// A drop coming from another program (the screen back-end's drag protocol):
// the target under the screen point `at` gets DragEnter and, when it takes
// one of `okEffects`, Drop (else DragLeave). DRAGDROP_S_DROP with the effect
// taken, DRAGDROP_S_CANCEL when refused, DRAGDROP_E_NOTREGISTERED without a
// target there.
// When a hover (below) reached the target there, that target gets DragOver
// at the point and Drop, without a second DragEnter.
HRESULT DropFromOutside(IDataObject* data, POINT at, DWORD okEffects, DWORD* effect);

// A drag from another program moving over our windows: the target of the
// window under the screen point `at` gets DragEnter when the drag comes to
// it, DragOver while it stays (the window it left gets DragLeave); *effect
// is its answer within okEffects, none without a target. User-interface
// thread; one outside drag at a time.
HRESULT DragOverFromOutside(IDataObject* data, POINT at, DWORD okEffects, DWORD* effect);
// The outside drag left our windows or ended: the target it was over gets
// DragLeave. Nothing when no hover runs.
void DragLeaveFromOutside();

}  // namespace plat::desktop

// One target per window, kept with a reference until revoked; revoke it
// before the window goes (a target left behind is released the next time a
// drag looks for targets).
HRESULT RegisterDragDrop(HWND hwnd, IDropTarget* target);
HRESULT RevokeDragDrop(HWND hwnd);
// Runs the drag: each round asks the source whether to go on (Escape, the
// key and button state), finds the registered target under the pointer (the
// window or its nearest ancestor with one) and tells it DragEnter, DragOver
// or DragLeave, gives the source the effect for feedback, then waits for the
// next input; the pointer's messages belong to the drag meanwhile. The effect
// of a drop is what the target answers within `okEffects`.
HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD okEffects, DWORD* effect);
