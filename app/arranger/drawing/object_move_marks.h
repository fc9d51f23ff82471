#pragma once
// While an object or one of its edges is dragged, the arranger marks the
// new start (and end) in the ruler above the first track and shows the
// position in a small tooltip that follows the edit. The marks are drawn
// into the view's window at once (outside painting): the ruler band as it
// was before the first mark is kept, each mark is drawn over a copy of that
// picture in an off-screen buffer (which removes the earlier marks), and the
// buffer is copied to the window; the end of the drag puts the picture back. The tooltip is the
// program's own (one for the whole run), created on first use.
// User-interface thread only.

#include <cstdint>
#include <string>

#include "platform/gdi/gdi.h"

struct ProjektInfo;
class CQZTuvo_ToolTip;
class CWnd;

// Section "TIMELINE" of the skin, read once per run.
struct GridObjectBordersOffsetRect {
    int32_t left = -5, top = -18, right = 11, bottom = -1;
};
struct GridObjectBordersOffsetLine {
    int32_t top = -15, bottom = -2;
};
GridObjectBordersOffsetRect GetGridObjectBordersOffsetRect();
GridObjectBordersOffsetLine GetGridObjectBordersOffsetLine();
// The next call reads the skin again (tests).
void ForgetGridObjectBordersOffsets();

// The band the marks are drawn in, in the view window's coordinates; empty
// without tracks.
RECT ObjectBorderMarkBand(ProjektInfo* pi);
// The x pixel of a position in the first visible track of view 0 (held to its span).
int32_t ObjectBorderMarkX(ProjektInfo* pi, int32_t position);
// end -1: only a start mark. With bufferWholeRuler the buffer covers the
// whole ruler band. False when nothing was drawn (no window, no tracks).
bool DrawObjectBorderMarks(ProjektInfo* pi, int32_t start, int32_t end, bool bufferWholeRuler);
// The band as it was before the first mark (the end of the drag).
void EraseObjectBorderMarks(ProjektInfo* pi);
// The kept picture freed without drawing it (the program's exit).
void ForgetObjectBorderMarks();

// The position as a time code at the position's x above the first track.
// True when the tooltip was shown anew; false when the same text stands at
// the same point already, or without window, tracks or tooltip.
bool ShowObjectMoveTooltip(ProjektInfo* pi, int32_t position);
// The same with a text of the caller's (the drag feedback's).
bool ShowObjectMoveTooltipText(ProjektInfo* pi, int32_t position, const std::string& text);
// Hides the tooltip (the end of the drag).
void HideObjectMoveTooltip();
// The program-wide tooltip, null before its first use; destroyed at exit.
CQZTuvo_ToolTip* ObjectMoveTooltip();
void DestroyObjectMoveTooltip();
// Tests without a main frame or a project view name the windows (null: the program's).
void SetObjectMoveTooltipWindows(HWND view, CWnd* owner);
// The last text shown and its screen point.
const std::string& LastObjectMoveTooltipText();
POINT LastObjectMoveTooltipPoint();
