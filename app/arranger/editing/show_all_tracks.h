#pragma once
// The active view of an arrangement shows all plain tracks; a wave project's
// view shows the whole value range of its first track. User-interface thread.

struct ProjektInfo;

// False when nothing changed (no project, no tracks, everything shown already).
bool ShowAllTracks(ProjektInfo* pi, bool redraw);
