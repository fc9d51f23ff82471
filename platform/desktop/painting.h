// Windows with pixels: every window of the tree keeps its own 32-bit surface
// for the client area (and one for the frame when it has one); window contexts
// draw into them, the paint cycle goes through BeginPaint and EndPaint, and
// ComposeScreen puts the visible windows onto the screen surface in z-order,
// each clipped to its parent's client area and to its window region.
//
// Linking this layer installs the window contexts of GetDC/GetWindowDC and
// DefWindowProc's painting (erasing with the class brush, the standard frame),
// and enters the system modules the layer answers (system_modules.h).
//
// Any thread may take a window's context (GetDC, GetWindowDC, BeginPaint):
// it holds the window's pixels lock until the same thread gives it back with
// ReleaseDC (another thread's ReleaseDC is refused), and composing the window
// takes the lock too, so one thread at a time draws into a window and nobody
// shows it half drawn. The lock nests for its holder and a thread waiting for
// it runs the messages sent to it meanwhile. A thread holding one window's
// context does not wait for another window's held by a thread that may wait
// for its own; painting threads take one window at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/ui/update_region.h"

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase;   // TRUE when WM_ERASEBKGND did not erase: the painter must
    RECT rcPaint;  // the area to paint (client coordinates)
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
};

// Takes the window's invalid area (validating it), sends WM_NCPAINT when the
// frame is due and WM_ERASEBKGND when erasing was asked for, and hands out a
// context of the client area clipped to the invalid area. Null for an invalid window.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

// A window context with choices: DCX_WINDOW the whole window (else the
// client area); DCX_INTERSECTRGN / DCX_EXCLUDERGN clip to `clip` or to all
// but it (the call takes the region over and deletes it). The other flags
// (DCX_CACHE, DCX_PARENTCLIP, DCX_CLIPSIBLINGS, DCX_CLIPCHILDREN,
// DCX_LOCKWINDOWUPDATE) change nothing here: each window draws into its own
// surface. A null window gives the screen. Given back with ReleaseDC.
inline constexpr DWORD DCX_WINDOW = 0x00000001;
inline constexpr DWORD DCX_CACHE = 0x00000002;
inline constexpr DWORD DCX_CLIPCHILDREN = 0x00000008;
inline constexpr DWORD DCX_CLIPSIBLINGS = 0x00000010;
inline constexpr DWORD DCX_PARENTCLIP = 0x00000020;
inline constexpr DWORD DCX_EXCLUDERGN = 0x00000040;
inline constexpr DWORD DCX_INTERSECTRGN = 0x00000080;
inline constexpr DWORD DCX_LOCKWINDOWUPDATE = 0x00000400;
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);

// The window region (window coordinates) limits where the window is drawn on
// the screen and where it is hit; the window takes the region over (null
// removes it). `redraw` repaints the window.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);
// Copies the window region into `region`: the region type, ERROR without one.
int GetWindowRgn(HWND hwnd, HRGN region);

// The visible window under a screen point: the top-most top-level window whose
// rectangle and region hold it, then its deepest visible child there.
// Disabled children give their parent. A layered window is passed over where
// it lets the pointer through: while it is not shown, everywhere with
// WS_EX_TRANSPARENT, on its key-colour pixels, and where the alpha of
// UpdateLayeredWindow's content is 0.
HWND WindowFromPoint(POINT point);
// The child of `parent` at a point of its client area (the parent itself
// when no visible child is there; null outside).
HWND ChildWindowFromPoint(HWND parent, POINT point);

// Layered windows (WS_EX_LAYERED) show nothing until they are told how:
// SetLayeredWindowAttributes blends their own painting with a constant alpha
// (LWA_ALPHA) and leaves out the pixels of the key colour (LWA_COLORKEY);
// UpdateLayeredWindow gives them fixed content instead (ULW_ALPHA with the
// blend's constant alpha, and with AC_SRC_ALPHA the content's premultiplied
// alpha; ULW_COLORKEY; ULW_OPAQUE), and may move and size them. After
// SetLayeredWindowAttributes, UpdateLayeredWindow fails.
inline constexpr DWORD LWA_COLORKEY = 0x1;
inline constexpr DWORD LWA_ALPHA = 0x2;
inline constexpr DWORD ULW_COLORKEY = 0x1;
inline constexpr DWORD ULW_ALPHA = 0x2;
inline constexpr DWORD ULW_OPAQUE = 0x4;
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* key, BYTE* alpha, DWORD* flags);
BOOL UpdateLayeredWindow(HWND hwnd, HDC screen, const POINT* position, const SIZE* size, HDC source,
                         const POINT* sourceAt, COLORREF key, const BLENDFUNCTION* blend, DWORD flags);

namespace plat::desktop {

// Draws every visible top-level window, bottom of the z-order first, onto the
// screen surface (GetDC(null)); layered ones blended with what is below.
void ComposeScreen();
// Draws one top-level window with its children (its own painting, without
// layering or what lies below) into `target`, the window's top-left corner at
// 0, 0: what a screen back-end shows in the window's own place. False for a
// window that is not top-level.
bool ComposeTopLevel(HWND hwnd, HDC target);
// ComposeTopLevel inside `area` only (window coordinates): the target's
// pixels outside it stay as they were. Windows wholly outside it are not
// read (nor their pixels locks waited for).
bool ComposeTopLevelArea(HWND hwnd, HDC target, HRGN area);
// Goes up whenever a window context is given back (painting ended) or a
// window region or layering is set: a screen back-end composes again only then.
uint32_t PaintGeneration();
// What of it a top-level window shows: the changes any window may show and
// the contexts of its own windows given back. Goes up as PaintGeneration
// does, except for contexts of other top-level windows.
uint32_t PaintGenerationOf(HWND topLevel);
// Counts a change of pixels a screen could show (PaintGeneration goes up):
// for pixels changed other than through a window context given back.
void MarkPainted();
// Counts a change of one window's pixels only, as a context of it given
// back does: its top-level window's generation goes up and the window is
// among the changes TakeChangedArea reports. For a window presented after
// it was drawn.
void MarkWindowPainted(HWND hwnd);
// What a screen back-end must compose again of a top-level window since it
// last asked (each call takes the changes and starts counting anew). True
// when only children of the window changed (contexts given back, windows
// marked painted) and no window of it moved, was sized, shown, hidden or
// restacked: `area` (window coordinates of the top-level window) is then
// where those children show, each child's rectangle cut to its ancestors'
// client areas and less the siblings drawn over it (empty when nothing
// changed). False, with `area` empty, when the whole window is to be
// composed: on the first call, when its own pixels changed, after a change
// any window may show (regions, layering, MarkPainted), and when more
// children changed than are kept count of. Allocates nothing after the
// first calls; call it from one thread.
bool TakeChangedArea(HWND topLevel, HRGN area);
// Called with the top-level window when a context of one of its windows
// that was fetched outside painting (GetDC, not BeginPaint) is given back:
// a screen back-end shows what was drawn at once instead of at its next
// pass of the message loop. Null: none.
using ContextReleasedHook = void (*)(HWND topLevel);
void SetContextReleasedHook(ContextReleasedHook hook);
// A layered top-level window's picture as it should stand over whatever is
// below it: premultiplied 0xAARRGGBB pixels of the window's size, the
// layering (constant alpha, key colour, the content's own alpha) applied.
// False (and clear pixels) while the window has not been told how to show.
bool LayeredPicture(HWND hwnd, std::vector<uint32_t>* pixels);
// A layered top-level window for a screen that cannot blend windows (X
// without a compositing manager), by its layering flags alone: its picture
// opaque (0xFFRRGGBB; content with its own alpha un-premultiplied) and which
// pixels it covers: per-pixel content (ULW_ALPHA with AC_SRC_ALPHA) where its
// alpha is 128 or more, a colour key (LWA_COLORKEY, ULW_COLORKEY) all but the
// key's pixels, opaque content (no alpha flag) all. False, with nothing to
// show, while the window has not been told how to show and for a constant
// alpha without a key (LWA_ALPHA, or ULW_ALPHA without AC_SRC_ALPHA), which
// would be an opaque sheet over what it should only tint.
bool OpaqueLayeredPicture(HWND hwnd, std::vector<uint32_t>* pixels, std::vector<uint8_t>* covered);
// Whether OpaqueLayeredPicture would show the window, from its flags alone
// (nothing is composed).
bool ShowsWithoutBlending(HWND hwnd);

}  // namespace plat::desktop
