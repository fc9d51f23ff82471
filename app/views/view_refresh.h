#pragma once
// Bringing every window of a project up to date after a change, the
// deferred full drawing after zooming, and the question whether a waiting
// input message interrupts a long drawing. User-interface thread only.

#include <cstdint>

#include "platform/ui/ui_types.h"

struct ProjektInfo;
struct PlayListEntry;

// The project's view shows its draw mode's window again, its child frame and
// free project window are redrawn, and, for the current project, its caption
// and play position displays; then the preview's video mode. Null project:
// only the preview part.
void RefreshProjectViews(ProjektInfo* pi, int unused);
// Draws the project's views quickly now and the full drawing 250 ms later:
// each call within that time restarts the view's timer, so a series of
// zooms ends in one full drawing. Without a timer the full drawing runs now.
void DrawAllViewsFastThenSlow(ProjektInfo* pi);
// The current view of every track shows the whole project (0 to its
// length); with `redraw` the project's windows are refreshed.
void ZoomViewToProject(ProjektInfo* pi, bool redraw);
// Whether the waiting message must interrupt a long drawing of the
// project that holds the object (the message is only looked at).
bool ShouldInterruptDrawing(PlayListEntry* object, const MSG& message);
// The registered message raised when the screen's layout changed.
UINT DisplayChangeNoTopmostMessage();
