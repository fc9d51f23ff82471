// Owning wrappers of drawing objects and device contexts. An object deletes
// the handle it made or was given by Attach; Detach hands it back. Contexts:
// CDC over any context, CClientDC/CWindowDC/CPaintDC for a window's client
// area, whole window, or paint cycle (released when they go out of scope).
#pragma once

#include <utility>

#include "platform/afx/archive.h"
#include "platform/afx/geometry.h"
#include "platform/afx/object.h"
#include "platform/desktop/painting.h"

class CWnd;

// Thrown where a drawing object the framework makes cannot be made (the
// constructors of CBrush that take what to make); the Create members answer
// false instead.
class CResourceException : public CException {
    DECLARE_DYNAMIC(CResourceException)
};
[[noreturn]] void AfxThrowResourceException();

class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override { DeleteObject(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    // False when the object already holds a handle or `h` is null.
    bool Attach(HGDIOBJ h);
    HGDIOBJ Detach();
    // Deletes the held handle; false when there is none or it is still selected.
    bool DeleteObject();
    int GetObject(int size, void* out) const { return ::GetObject(m_hObject, size, out); }
    void AttachTemporary(HGDIOBJ h) { m_hObject = h; }
};

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    bool CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    static CPen* FromHandle(HPEN h);
};

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    // These throw CResourceException when the brush cannot be made.
    explicit CBrush(COLORREF color);
    CBrush(int hatch, COLORREF color);
    explicit CBrush(class CBitmap* pattern);
    bool CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
    bool CreateHatchBrush(int hatch, COLORREF color) { return Attach(::CreateHatchBrush(hatch, color)); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    static CBrush* FromHandle(HBRUSH h);
};

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    bool CreateFontIndirect(const LOGFONT* font) { return Attach(::CreateFontIndirect(font)); }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    static CFont* FromHandle(HFONT h);
};

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    bool CreateCompatibleBitmap(class CDC* dc, int width, int height);
    bool CreateBitmap(int width, int height, UINT planes, UINT bits, const void* data) {
        return Attach(::CreateBitmap(width, height, planes, bits, data));
    }
    // From the program's resources (AfxGetResourceHandle).
    bool LoadBitmap(UINT id);
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP h);
};

class CRgn : public CGdiObject {
    DECLARE_DYNAMIC(CRgn)
public:
    bool CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
    bool CreateRectRgnIndirect(const RECT* r) { return Attach(::CreateRectRgnIndirect(r)); }
    bool CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
        return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
    }
    bool CreatePolygonRgn(const POINT* points, int count, int mode) {
        return Attach(::CreatePolygonRgn(points, count, mode));
    }
    int CombineRgn(const CRgn* a, const CRgn* b, int mode) {
        return ::CombineRgn(*this, a ? static_cast<HRGN>(a->m_hObject) : nullptr,
                            b ? static_cast<HRGN>(b->m_hObject) : nullptr, mode);
    }
    int OffsetRgn(int dx, int dy) { return ::OffsetRgn(*this, dx, dy); }
    int GetRgnBox(RECT* box) const { return ::GetRgnBox(*this, box); }
    bool PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    static CRgn* FromHandle(HRGN h);
};

class CPalette : public CGdiObject {
    DECLARE_DYNAMIC(CPalette)
public:
    bool CreatePalette(const LOGPALETTE* palette) { return Attach(::CreatePalette(palette)); }
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const {
        return ::GetPaletteEntries(*this, start, count, entries);
    }
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
    static CPalette* FromHandle(HPALETTE h);
};

// An image list (ImageList_*): pictures of one size drawn by index. The
// object destroys the list it made or was given by Attach.
class CImageList : public CObject {
    DECLARE_DYNAMIC(CImageList)
public:
    CImageList() = default;
    ~CImageList() override { DeleteImageList(); }
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }
    operator HIMAGELIST() const { return m_hImageList; }
    // False when the object already holds a list or `h` is null.
    bool Attach(HIMAGELIST h);
    HIMAGELIST Detach() { return std::exchange(m_hImageList, nullptr); }
    bool Create(int cx, int cy, UINT flags, int initial, int grow) {
        return Attach(::ImageList_Create(cx, cy, flags, initial, grow));
    }
    // The pictures of a bitmap resource (AfxGetResourceHandle), `cx` wide
    // each, masked by `mask` (CLR_NONE: no mask).
    bool Create(UINT bitmapId, int cx, int grow, COLORREF mask);
    bool DeleteImageList();
    int GetImageCount() const { return ::ImageList_GetImageCount(m_hImageList); }
    int Add(CBitmap* image, CBitmap* mask) {
        return ::ImageList_Add(m_hImageList, image ? HBITMAP(*image) : nullptr, mask ? HBITMAP(*mask) : nullptr);
    }
    int Add(CBitmap* image, COLORREF mask) {
        return ::ImageList_AddMasked(m_hImageList, image ? HBITMAP(*image) : nullptr, mask);
    }
    bool Remove(int image) { return ::ImageList_Remove(m_hImageList, image) != FALSE; }
    COLORREF SetBkColor(COLORREF colour) { return ::ImageList_SetBkColor(m_hImageList, colour); }
    COLORREF GetBkColor() const { return ::ImageList_GetBkColor(m_hImageList); }
    bool Draw(class CDC* dc, int image, POINT at, UINT style);
    // A new icon of one picture, for the caller to destroy.
    HICON ExtractIcon(int image) { return ::ImageList_GetIcon(m_hImageList, image, ILD_NORMAL); }
};

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    CDC() = default;
    ~CDC() override { DeleteDC(); }
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    HDC m_hDC = nullptr;
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    bool Attach(HDC h);
    HDC Detach();
    bool CreateCompatibleDC(CDC* other) { return Attach(::CreateCompatibleDC(other ? other->m_hDC : nullptr)); }
    // Deletes a context this object made or was given; false when none.
    bool DeleteDC();
    static CDC* FromHandle(HDC h);
    void AttachTemporary(HDC h) { m_hDC = h; }

    // Selection answers the object selected before (a temporary object), null on failure.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    // A region becomes the clip region: answers its kind (ERROR on failure).
    int SelectObject(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr); }
    // The palette selected before (a temporary object).
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    UINT RealizePalette() { return ::RealizePalette(m_hDC); }
    HGDIOBJ SelectStockObject(int index) { return ::SelectObject(m_hDC, ::GetStockObject(index)); }

    // Sets the background colour to `color` (it stays so, as the fill uses it).
    void FillSolidRect(const RECT* rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
        const CRect r(x, y, x + cx, y + cy);
        FillSolidRect(&r, color);
    }
    void FillRect(const RECT* rect, CBrush* brush) { ::FillRect(m_hDC, rect, brush ? HBRUSH(*brush) : nullptr); }
    bool BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop) {
        return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
    }
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    int DrawText(const char* text, int count, RECT* rect, UINT format) {
        return ::DrawText(m_hDC, text, count, rect, format);
    }
    bool TextOut(int x, int y, const char* text, int count) { return ::TextOut(m_hDC, x, y, text, count); }
    int ExcludeClipRect(const RECT* r) { return ::ExcludeClipRect(m_hDC, r->left, r->top, r->right, r->bottom); }
    int GetClipBox(RECT* box) const { return ::GetClipBox(m_hDC, box); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }
    bool MoveTo(int x, int y) { return ::MoveToEx(m_hDC, x, y, nullptr); }
    bool LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    bool Rectangle(const RECT* r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }

private:
    template <class T, class H>
    T* Select(T* object);
};

// GetDC of the window's client area; released on destruction.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;
    HWND m_hWnd = nullptr;
};

class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd);
    ~CWindowDC() override;
    HWND m_hWnd = nullptr;
};

// BeginPaint on construction, EndPaint on destruction.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    HWND m_hWnd = nullptr;
    PAINTSTRUCT m_ps{};
};

// Throws away the temporary drawing objects of the calling thread.
void AfxDeleteTempGdiMaps();
