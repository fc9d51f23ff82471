#pragma once
// The left mouse button in the rulers and the range of a project's views:
// a press in a ruler strip places the play cursor or takes a marker's label,
// a drag moves that marker (with Ctrl on START or END it zooms the view
// around it), a release puts the marker at its snapped place; in a wave
// project, and in an arrangement in the range mouse mode, a press and drag
// in the tracks draws, moves or resizes the range. While a drag runs the
// main frame's heartbeat scrolls the view when the pointer is beyond its
// edge. The scroll bars and view buttons get every press, move and release
// first; what is neither theirs nor the ruler's goes to the object editing.
//
// One mouse action at a time on the user-interface thread: the drag state
// is module-wide and the next press resets it.

#include <cstdint>

#include "model/arrangement/view_rect.h"
#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"

struct MarkerListEntry;
struct ProjektInfo;

// Key flags of the mouse drag record.
inline constexpr uint32_t kDragKeyShift = 0x1;
inline constexpr uint32_t kDragKeyControl = 0x2;
inline constexpr uint32_t kDragKeyRuler = 0x4;

// The record of the running left-button action, from its press to its release.
struct MouseDragRecord {
    ProjektInfo* project = nullptr;
    int view = -1;        // the view of the rectangle under the press (0 for a ruler press)
    HWND window = nullptr;
    bool active = false;
    uint32_t keys = 0;    // kDragKey*
};
const MouseDragRecord& MouseDrag();
// Fills the record for a press (nothing without project or window); the
// key bits come from the keyboard now.
void BeginMouseDrag(ProjektInfo* pi, int view, bool inRuler);
void EndMouseDrag();

// The press: non-zero when the scroll bars or a ruler strip took it. A
// synthetic press (the view's right click) never moves the play cursor: in
// a ruler it puts END there; elsewhere it does nothing.
int RulerButtonDown(HDC dc, ProjektInfo* pi, int32_t x, int32_t y, UINT keys, bool synthetic);
void RulerMouseMove(ProjektInfo* pi, int32_t x, int32_t y, bool shift, UINT keys);
// The release; pressMs is the time since the press (-1 for a synthetic click).
void RulerButtonUp(HDC dc, ProjektInfo* pi, int32_t x, int32_t y, UINT keys, int32_t pressMs);
// The running gesture ends as a cancel (the view lost the capture): the
// range and a dragged marker go back to where the press found them.
void CancelRulerAction(ProjektInfo* pi);

// The ruler strip the press hit (its view; -1 none) and what it did there.
// markerTaken tells whether the press took a marker.
int HitTestRuler(ProjektInfo* pi, int32_t x, int32_t y, UINT keys, bool allowPlayCursor, bool* markerTaken);

// One auto-scroll step of the active drag (the main frame's heartbeat).
void AutoScrollDrag();

// The zoom speed of a Ctrl-drag at y: the last speed within 30 pixels of
// the press, else 4 per 4 pixels beyond them (negative below the press).
int ZoomDragSpeed(int32_t y);
// The rectangle shows `length` samples around the position (at least 2),
// held within 0 .. pi_Size.
void ZoomViewRectAround(ProjektInfo* pi, ViewRect* rect, int32_t length, int32_t position);
// The active view back at the press length around the position, spread and drawn.
void ZoomActiveViewAround(ProjektInfo* pi, int32_t position);

// What the drag holds now (tests and the views' cursor).
struct RulerDragView {
    int rulerView = -1;
    const MarkerListEntry* selected = nullptr;
    bool rangeDrag = false;
    bool inside = false;
    int32_t anchor = 0;
};
RulerDragView RulerDragState();
// Forgets the drag (tests).
void ResetRulerDrag();
