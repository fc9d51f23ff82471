#pragma once
// Setting a view's visible range and its window of tracks from outside (the
// ruler's auto-scroll, the scroll bars, the views that follow another one),
// and showing every track. The range is set on the view's first track and
// spread to the others. User-interface thread only.

#include <cstdint>

struct ProjektInfo;

// View `view` (0..2) shows start..end and the tracks first..endTrack. False,
// and nothing changes, for a missing project or tracks, a view outside 0..2,
// negative values, start >= end or first >= endTrack. The window is held in
// 0 .. the plain track count (a window that keeps its size is shifted rather
// than cut). With redraw the views are drawn again; without, the tracks are
// marked for their next drawing. True when the range or the tracks changed.
bool SetViewRange(ProjektInfo* pi, int view, int32_t start, int32_t end, int32_t first, int32_t endTrack,
                  bool redraw);

// The moves of the views: set by every range or track window change here,
// read and cleared by whoever redraws after a series of them.
bool TakeViewChanged();
void NoteViewChanged();
