// What the standard controls share: their state behind the first extra
// value of the window, notifications and colour requests to the parent, the
// font, and the classic 3-D edges.
#pragma once

#include <functional>
#include <string>

#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"

namespace plat::desktop::ctl {

// Each control class keeps a pointer to its state in extra value 0.
inline constexpr int kStateBytes = static_cast<int>(sizeof(intptr_t));

template <class State>
State* StateOf(HWND hwnd) {
    return reinterpret_cast<State*>(GetWindowLongPtr(hwnd, 0));
}
template <class State>
State* MakeState(HWND hwnd) {
    auto* s = new State;
    SetWindowLongPtr(hwnd, 0, reinterpret_cast<intptr_t>(s));
    return s;
}
template <class State>
void DropState(HWND hwnd) {
    delete reinterpret_cast<State*>(SetWindowLongPtr(hwnd, 0, 0));
}

DWORD StyleOf(HWND hwnd);
inline bool Contains(const RECT& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
// WM_COMMAND (id, code) with the control as lParam to its parent.
void Notify(HWND control, WORD code);
// WM_NOTIFY to the parent: fills the header (the control, its id, `code`) and
// answers the parent's answer (0 without parent).
LRESULT NotifyParent(HWND control, UINT code, NMHDR* header);
// Asks the parent for the colours of `message` (WM_CTLCOLOR*): the answer
// brush, or the default colours and brush when the parent gives none.
HBRUSH ControlColors(HWND control, HDC dc, UINT message);
// The colours when nobody answers a WM_CTLCOLOR* request: window colours for
// edits and lists, the face colour for the rest.
HBRUSH DefaultColors(HDC dc, UINT message);
// The font the control was given (WM_SETFONT), else the default GUI font.
HFONT FontOr(HFONT font);
// The height of a text line in `font`.
int LineHeight(HFONT font);
// A raised (push button) or sunken (edit) 2-pixel edge inside `r`.
void DrawEdge3D(HDC dc, const RECT& r, bool sunken);
// Fills with a system colour.
void FillSys(HDC dc, const RECT& r, int color);
// Fills with `colour`, or the system colour `sys` for CLR_DEFAULT (0xFF000000).
void FillColourOr(HDC dc, const RECT& r, COLORREF colour, int sys);
// Sets a colour a control keeps, repaints, answers the old one.
LRESULT SwapColour(HWND hwnd, COLORREF& kept, LPARAM colour);
// The window text as a string.
std::string TextOf(HWND hwnd);
// Copies `text` into a caller's buffer of WM_GETTEXT style (size counts the 0).
LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buffer);
// Owner drawing: WM_DRAWITEM to the parent.
void SendDrawItem(HWND control, UINT type, UINT item, UINT action, UINT state, HDC dc,
                  const RECT& r, ULONG_PTR data);
// The top row (or line) a WM_VSCROLL code asks for, kept within 0 .. last;
// `top` unchanged for codes that move nothing.
int ScrolledTop(WORD code, int top, int page, int last, int thumb);
// The same in pixels: a line code moves by `line`, a page code by `page`.
int ScrolledPixels(WORD code, int at, int line, int page, int last, int thumb);
// Asks for the control's client area to be painted again (erased first).
void Repaint(HWND hwnd);
// What every control answers alike: WM_SETFONT/WM_GETFONT with `font`,
// WM_SETTEXT and WM_ENABLE repaint, WM_ERASEBKGND is left to the painting
// (which covers the whole control), WM_PAINT calls `paint`, and so does
// WM_PRINTCLIENT with the caller's context. True when handled.
bool CommonMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, HFONT& font,
                   const std::function<void(HDC)>& paint, LRESULT* result);

}  // namespace plat::desktop::ctl
