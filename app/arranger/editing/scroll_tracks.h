#pragma once
// The vertical side of an arrangement's active view: its window of visible
// tracks scrolled by one track or a page, one track fewer or more, or all
// plain tracks (aux return tracks are not shown in the window). A wave
// project's value window is not scrolled here yet: those calls log that
// and change nothing. User-interface thread only.

struct ProjektInfo;

// step 1: one track; any other step: a page (the window's size). False when
// the window did not move.
bool ScrollTracksUp(ProjektInfo* pi, int step, int redrawMode);
bool ScrollTracksDown(ProjektInfo* pi, int step, int redrawMode);
// One track fewer (at least one stays) or one more (moving the window up
// when it would pass the last plain track).
bool ZoomTracksIn(ProjektInfo* pi);
bool ZoomTracksOut(ProjektInfo* pi);
// The window shows every plain track.
bool ShowAllTracks(ProjektInfo* pi, bool redraw);
