#pragma once
// The program-wide map of draw-mode windows. The program keeps one window per
// draw-mode key and shares it between the views of all open projects: each
// view that uses a window holds one reference, and the windows are moved into
// whichever view's container becomes active. Draw modes 0 and 2 share key 0,
// the arranger's window; the storyboard's window is kept under the key of the
// first draw mode shown by the storyboard's window. User-interface thread only.

#include <cstdint>
#include <vector>

#include "app/views/draw_mode_window.h"
#include "platform/gdi/gdi.h"

class CWem4View;
struct ProjektInfo;

// Makes sure both windows exist and are used by this view (nothing without a
// project). A class the factory cannot make leaves its key out of the map.
void CreateDrawModeWindows(CWem4View* view);
// Drops this view's reference to every window; a window others still use is
// detached from this view's container and hidden, the last reference
// destroys it and takes its key out of the map.
void ReleaseDrawModeWindows(CWem4View* view);

// The window of the draw mode (AddRef'd) when its parent is the view's
// container or the view: E_POINTER for a null out, E_FAIL otherwise.
HRESULT FindDrawModeWindow(CWem4View* view, int32_t drawMode, IDrawModeWindow** out);
HRESULT GetDrawModeWindowHandler(CWem4View* view, int32_t drawMode, IDrawModeWindowHandler** out);
HRESULT GetDrawModeWindowNotification(CWem4View* view, int32_t drawMode, IDrawModeWindowNotification** out);
HRESULT GetDrawModeWindowMouseHandler(CWem4View* view, int32_t drawMode, IDrawModeWindowMouseHandler** out);
// The same for the project's view and its draw mode: E_POINTER for a null
// project or out, E_FAIL when the project has no view.
HRESULT FindProjectDrawModeWindow(ProjektInfo* pi, IDrawModeWindow** out);
HRESULT GetProjectDrawModeWindow(ProjektInfo* pi, IDrawModeWindowHandler** out);
HRESULT GetProjectDrawModeNotification(ProjektInfo* pi, IDrawModeWindowNotification** out);
HRESULT GetProjectDrawModeMouseHandler(ProjektInfo* pi, IDrawModeWindowMouseHandler** out);

// The window has a window handle whose parent is the view's container.
bool IsInViewContainer(CWem4View* view, IDrawModeWindow* window);
// Control IDC_PLACEHOLDER of the container (its client coordinates), else the
// container's client rectangle; empty without a container.
RECT GetDrawModeWindowRect(CWem4View* view);
// Moves every window in the view's container onto GetDrawModeWindowRect.
void PlaceDrawModeWindows(CWem4View* view);
// Shows the draw mode's window and hides the others of the container; a real
// switch notifies (when asked), gives the focus and lays the panes out again.
void SwitchDrawModeWindow(CWem4View* view, int32_t drawMode, bool notify);
// Moves every window into the view's container and shows the project's mode.
void AttachDrawModeWindows(CWem4View* view, bool attach);

// The window handle of FindDrawModeWindow, or null.
HWND GetDrawModeWnd(CWem4View* view, int32_t drawMode);
// The window's own device context when the view has a project, else null.
HDC GetDrawModeDC(CWem4View* view, int32_t drawMode);
void ReleaseDrawModeDC(CWem4View* view, HDC dc, int32_t drawMode);
// The same for the project's draw mode; a mode shown by the storyboard's
// window draws into draw mode 0's window.
HDC GetViewDrawModeDC(CWem4View* view);
void ReleaseViewDrawModeDC(CWem4View* view, HDC dc);
// The drawing context of one of a project's views: the arranger's window
// (through the draw mode's window, as GetViewDrawModeDC), except view 1 of a
// movie, which draws into the preview's graphics window of key slot 1. Null
// without the project's view, for an index outside 0 .. view count - 1, and
// for view 1 while the preview has no such window. User-interface thread only.
HDC GetViewDC(ProjektInfo* pi, int32_t viewIndex);
void ReleaseViewDC(ProjektInfo* pi, int32_t viewIndex, HDC dc);

// The client rectangle of the project's draw-mode window, else the view's.
void GetViewClientRect(CWem4View* view, RECT* out);
// Appends every control with the id among the view's direct children and
// their children, then in the windows of the map, each once.
void FindControlsInViewWindows(CWem4View* view, int controlId, std::vector<HWND>& windows);
// The window under the screen point when it is some arrangement's child
// frame, view or a window inside its draw-mode window; else null.
HWND ProjectWindowFromPoint(POINT screenPoint);

// The draw-mode key of a draw mode: 0 for the modes 0 and 2.
int32_t DrawModeKey(int32_t drawMode);
// What the map holds now, for the views' own checks and tests.
int DrawModeWindowCount();
IDrawModeWindow* PeekDrawModeWindow(int32_t key);  // no reference taken
IDrawModeWindow* DrawModeWindowAt(int index);      // 0 .. count - 1; no reference taken

// Test seam: the factory the map makes its windows with (null: the
// program's CreateDrawModeWindowObject).
using DrawModeWindowFactory = HRESULT (*)(REFCLSID clsid, IDrawModeWindow** out);
void SetDrawModeWindowFactoryForTests(DrawModeWindowFactory factory);
