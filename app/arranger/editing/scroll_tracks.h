#pragma once
// The vertical side of an arrangement's active view: its window of visible
// tracks scrolled by one track or a page, one track fewer or more, or all
// plain tracks (aux return tracks are not shown in the window). A wave
// project's view shows a window of sample values instead: the same calls
// move it by its height, narrow it by a quarter or widen it by a half of its
// height at each edge, or show the whole value range, always within the
// first channel's value range. User-interface thread only.

struct ProjektInfo;

// step 1: one track; any other step: a page (the window's size). False when
// the window did not move.
bool ScrollTracksUp(ProjektInfo* pi, int step, int redrawMode);
bool ScrollTracksDown(ProjektInfo* pi, int step, int redrawMode);
// One track fewer (at least one stays) or one more (moving the window up
// when it would pass the last plain track).
bool ZoomTracksIn(ProjektInfo* pi);
bool ZoomTracksOut(ProjektInfo* pi);
// Every plain track, or a wave project's whole value range: ShowAllTracks
// (show_all_tracks.h).
