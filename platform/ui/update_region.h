// What a window has to paint: invalidation, validation and the flags of
// RedrawWindow. WM_PAINT is generated for a visible window with an invalid
// area when its thread looks for messages and nothing is posted (before due
// timers); it stays until the area is validated (BeginPaint/EndPaint,
// ValidateRect, or DefWindowProc's WM_PAINT). The invalid area is kept as its
// bounding rectangle.
#pragma once

#include "platform/ui/window_tree.h"

inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_INTERNALPAINT = 0x0002;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_VALIDATE = 0x0008;
inline constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
inline constexpr UINT RDW_NOERASE = 0x0020;
inline constexpr UINT RDW_NOCHILDREN = 0x0040;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_ERASENOW = 0x0200;
inline constexpr UINT RDW_FRAME = 0x0400;
inline constexpr UINT RDW_NOFRAME = 0x0800;

// Class values of GetClassLongPtr / SetClassLongPtr.
inline constexpr int GCLP_HBRBACKGROUND = -10;
inline constexpr int GCLP_HCURSOR = -12;
inline constexpr int GCLP_HICON = -14;
inline constexpr int GCL_STYLE = -26;

// Adds `rect` (client coordinates; null: the whole client area) to the
// window's invalid area; `erase` asks for WM_ERASEBKGND before the painting.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// The bounding rectangle of the invalid area (client coordinates); FALSE
// when nothing is invalid. `erase` is accepted (the erasing happens in BeginPaint).
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// Invalidates or validates (RDW_INVALIDATE/RDW_VALIDATE, RDW_ERASE,
// RDW_FRAME, RDW_INTERNALPAINT) the window and, with RDW_ALLCHILDREN, its
// descendants; RDW_UPDATENOW then sends WM_PAINT (parents before children)
// at once. Children keep their own pixels, so they are left out unless asked for.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, void* region, UINT flags);
// Sends WM_PAINT at once when the window has something to paint.
BOOL UpdateWindow(HWND hwnd);
// Holds the painting of one window and its descendants (what becomes invalid
// meanwhile waits); null ends the lock and invalidates the window and its
// descendants whole. FALSE while another window is locked.
BOOL LockWindowUpdate(HWND hwnd);

// The per-window copy of the class background brush (an HBRUSH), cursor,
// icon and the class style.
intptr_t GetClassLongPtr(HWND hwnd, int index);
intptr_t SetClassLongPtr(HWND hwnd, int index, intptr_t value);

namespace plat::ui {

// What the painting layer asks of the window: BeginPaint takes the invalid
// area and its flags and validates the window.
struct PendingPaint {
    RECT rect{};
    bool erase = false;
    bool frame = false;
};
PendingPaint TakeUpdate(HWND hwnd);
// DefWindowProc's WM_SETREDRAW: off holds the painting of the window and its
// descendants; on again invalidates them whole, once.
void SetRedraw(HWND hwnd, bool on);

// Painting hooks the drawing layer installs for DefWindowProc: WM_PAINT
// (BeginPaint and EndPaint), WM_ERASEBKGND with the class brush (answers
// whether it erased) and WM_NCPAINT (the standard frame). Without them
// WM_PAINT only validates, WM_ERASEBKGND answers 0 (not erased) and no frame
// is drawn.
struct PaintHooks {
    void (*paint)(HWND hwnd) = nullptr;
    LRESULT (*erase)(HWND hwnd, WPARAM hdc) = nullptr;
    void (*frame)(HWND hwnd) = nullptr;
    // SetVirtualScreen tells the pixels of the screen its new size.
    void (*screenSize)(int width, int height) = nullptr;
};
void SetPaintHooks(PaintHooks hooks);
PaintHooks GetPaintHooks();

}  // namespace plat::ui
