/*
 * Drawing handles and device contexts pass through one ownership rule here: what the system
 * creates goes to an Attach, which refuses null and refuses to replace a held handle, so its
 * answer doubles as the result of creation. Handles owned elsewhere are instead wrapped by the
 * FromHandle functions, which take their wrappers from maps kept per thread. Selecting into a
 * context joins the two, since the object selected before comes back as such a temporary wrapper.
 * Contexts obtained for a window are detached and released by their own destructors before the
 * base class could delete them.
 */
#include "platform/afx/gdi_objects.h"

#include <utility>

#include "platform/afx/app.h"
#include "platform/afx/temp_map.h"
#include "platform/afx/wnd.h"

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CResourceException, CException)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CImageList, CObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)
IMPLEMENT_DYNAMIC(CDC, CObject)

namespace {

// One map per wrapper class, because the object returned must have the exact type asked for, even
// though all but the contexts share the HGDIOBJ key type.
struct TempGdi {
    afx_detail::TempMap<CPen, HGDIOBJ> pens;
    afx_detail::TempMap<CBrush, HGDIOBJ> brushes;
    afx_detail::TempMap<CFont, HGDIOBJ> fonts;
    afx_detail::TempMap<CBitmap, HGDIOBJ> bitmaps;
    afx_detail::TempMap<CRgn, HGDIOBJ> regions;
    afx_detail::TempMap<CPalette, HGDIOBJ> palettes;
    afx_detail::TempMap<CDC, HDC> dcs;
};
// Being per thread, the maps need no lock, and AfxDeleteTempGdiMaps leaves other threads' wrappers
// alone.
thread_local TempGdi t_temp;

}  // namespace

// Pointers from FromHandle, SelectObject or SelectPalette must not be kept across this call.
void AfxDeleteTempGdiMaps() {
    t_temp.pens.Clear();
    t_temp.brushes.Clear();
    t_temp.fonts.Clear();
    t_temp.bitmaps.Clear();
    t_temp.regions.Clear();
    t_temp.palettes.Clear();
    t_temp.dcs.Clear();
}

bool CGdiObject::Attach(HGDIOBJ h) {
    if (!h || m_hObject) return false;
    m_hObject = h;
    return true;
}

HGDIOBJ CGdiObject::Detach() { return std::exchange(m_hObject, nullptr); }

bool CGdiObject::DeleteObject() {
    if (!m_hObject) return false;
    // A selected object stays with the object (the context still uses it).
    if (!::DeleteObject(m_hObject)) return false;
    // Forgetting the handle keeps the destructor from deleting it again and lets Attach accept a
    // new one.
    m_hObject = nullptr;
    return true;
}

void AfxThrowResourceException() { throw CResourceException(); }

CBrush::CBrush(COLORREF color) {
    if (!CreateSolidBrush(color)) AfxThrowResourceException();
}

CBrush::CBrush(int hatch, COLORREF color) {
    if (!CreateHatchBrush(hatch, color)) AfxThrowResourceException();
}

CBrush::CBrush(CBitmap* pattern) {
    // The null test comes first, so a missing pattern throws instead of being dereferenced.
    if (!pattern || !Attach(::CreatePatternBrush(*pattern))) AfxThrowResourceException();
}

CPen* CPen::FromHandle(HPEN h) { return h ? t_temp.pens.Get(h) : nullptr; }
CBrush* CBrush::FromHandle(HBRUSH h) { return h ? t_temp.brushes.Get(h) : nullptr; }
CFont* CFont::FromHandle(HFONT h) { return h ? t_temp.fonts.Get(h) : nullptr; }
CBitmap* CBitmap::FromHandle(HBITMAP h) { return h ? t_temp.bitmaps.Get(h) : nullptr; }
CRgn* CRgn::FromHandle(HRGN h) { return h ? t_temp.regions.Get(h) : nullptr; }
CPalette* CPalette::FromHandle(HPALETTE h) { return h ? t_temp.palettes.Get(h) : nullptr; }
CDC* CDC::FromHandle(HDC h) { return h ? t_temp.dcs.Get(h) : nullptr; }

bool CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}

bool CBitmap::LoadBitmap(UINT id) { return Attach(::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(id))); }

bool CImageList::Attach(HIMAGELIST h) {
    if (!h || m_hImageList) return false;
    m_hImageList = h;
    return true;
}

bool CImageList::DeleteImageList() {
    if (!m_hImageList) return false;
    // The handle is forgotten before the outcome is known, so the object ends up empty even when
    // the answer is false.
    return ::ImageList_Destroy(std::exchange(m_hImageList, nullptr)) != FALSE;
}

bool CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
    // Ruling out a held list here means the final Attach cannot refuse; a positive width also
    // keeps the division below valid.
    if (m_hImageList || cx <= 0) return false;
    HBITMAP bitmap = ::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(bitmapId));
    if (!bitmap) return false;
    BITMAP info{};
    ::GetObject(bitmap, sizeof info, &info);
    // The bitmap is a horizontal strip, as tall as one picture: 64 by 16 pixels with cx 16 gives
    // four initial pictures of 16 by 16.
    HIMAGELIST list = ::ImageList_Create(cx, info.bmHeight, ILC_COLOR24 | (mask != CLR_NONE ? ILC_MASK : 0),
                                         info.bmWidth / cx, grow);
    // A failed list counts as -1, the value the add functions return on failure, so one test
    // covers both. The pictures are copied into the list, so the bitmap can go either way.
    const int first = !list                ? -1
                      : mask != CLR_NONE   ? ::ImageList_AddMasked(list, bitmap, mask)
                                           : ::ImageList_Add(list, bitmap, nullptr);
    ::DeleteObject(bitmap);
    if (first < 0) {
        if (list) ::ImageList_Destroy(list);
        return false;
    }
    return Attach(list);
}

bool CImageList::Draw(CDC* dc, int image, POINT at, UINT style) {
    return dc && ::ImageList_Draw(m_hImageList, image, dc->m_hDC, at.x, at.y, style) != FALSE;
}

bool CDC::Attach(HDC h) {
    if (!h || m_hDC) return false;
    m_hDC = h;
    return true;
}

HDC CDC::Detach() { return std::exchange(m_hDC, nullptr); }

bool CDC::DeleteDC() {
    if (!m_hDC) return false;
    ::DeleteDC(std::exchange(m_hDC, nullptr));
    return true;
}

// The kind of object selected decides the kind returned, which makes the cast to H valid. Callers
// normally select the returned object back before destroying theirs, as DeleteObject fails on one
// still selected.
template <class T, class H>
T* CDC::Select(T* object) {
    if (!object || !m_hDC) return nullptr;
    HGDIOBJ old = ::SelectObject(m_hDC, object->m_hObject);
    return old ? T::FromHandle(static_cast<H>(old)) : nullptr;
}

CPen* CDC::SelectObject(CPen* pen) { return Select<CPen, HPEN>(pen); }
CBrush* CDC::SelectObject(CBrush* brush) { return Select<CBrush, HBRUSH>(brush); }
CFont* CDC::SelectObject(CFont* font) { return Select<CFont, HFONT>(font); }
CBitmap* CDC::SelectObject(CBitmap* bitmap) { return Select<CBitmap, HBITMAP>(bitmap); }

CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground) {
    if (!palette || !m_hDC) return nullptr;
    // A failed selection yields a null handle, which FromHandle turns into a null pointer.
    return CPalette::FromHandle(::SelectPalette(m_hDC, *palette, forceBackground));
}

// Draws no text: an opaque ExtTextOut with an empty string just fills the rectangle with the
// background colour, so no brush has to be made.
void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
    ::SetBkColor(m_hDC, color);
    ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

// A null window gives the context of the whole screen. The window handle is kept because ReleaseDC
// needs it again.
CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }
// Detach empties the object first, so the base destructor finds nothing to pass to DeleteDC; a
// context from GetDC must be released, not deleted.
CClientDC::~CClientDC() { ::ReleaseDC(m_hWnd, Detach()); }

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetWindowDC(m_hWnd)); }
CWindowDC::~CWindowDC() { ::ReleaseDC(m_hWnd, Detach()); }

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::BeginPaint(m_hWnd, &m_ps)); }
CPaintDC::~CPaintDC() {
    // EndPaint is called only when BeginPaint delivered a context, and with the same m_ps it
    // filled.
    if (Detach()) ::EndPaint(m_hWnd, &m_ps);
}
