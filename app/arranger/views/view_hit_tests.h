#pragma once
// Finding the track under a point of a project's arranger window: views 0,
// 1 and 2 are walked in order, each over its visible tracks, and a track's
// view rectangle of that view is tested. View 1 is skipped while it is the
// timeline overview beneath a storyboard. Points are client coordinates of
// the window the views draw into. A missing project gives null or -1.

#include <cstdint>

#include "model/arrangement/view_rect.h"
#include "platform/ui/ui_types.h"

struct ProjektInfo;
struct SampleInfo;

// The rectangle (and its track) holding the point; null when none.
ViewRect* HitTestTrack(ProjektInfo* pi, int32_t x, int32_t y, SampleInfo** track = nullptr);
// The same walk, giving the track's index; -1 when none.
int32_t HitTestTrackIndex(ProjektInfo* pi, int32_t x, int32_t y);
// Flag of HitTestTrackIndexInWindow: the point is in screen coordinates.
inline constexpr uint32_t kHitTestScreenPoint = 0x1;
// The index of the track under the point of the window (the project's view
// window when null); -1 when there is no window.
int32_t HitTestTrackIndexInWindow(ProjektInfo* pi, int32_t x, int32_t y, HWND window, uint32_t flags);
// The track under the mouse pointer in the project's view window; -1 without window.
int32_t TrackIndexUnderMouse(ProjektInfo* pi);
// The first visible track whose header strip holds the point: x from 0 to
// the last pixel before the track's own area (Left + HeaderWidth - 1; Left
// for a record without a header) and Top <= y <= Top + Height; null when none.
SampleInfo* HitTestTrackHeader(ProjektInfo* pi, int32_t x, int32_t y);
// The index of the visible track nearest to the point (DistanceToViewRect;
// a track holding the point ends the search, on equal distances the first
// found wins), over one view or all of them (view -1); -1 when no view has
// visible tracks.
int32_t FindNearestTrack(ProjektInfo* pi, int view, int32_t x, int32_t y, SampleInfo** track, ViewRect** rect);
// The visible track of the view whose Top (respectively Top + Height) is
// nearest to y; the tracks run from top to bottom, so the walk stops once
// the distance grows. 0 for an invalid view.
int32_t FindTrackByTop(ProjektInfo* pi, int view, int32_t y, SampleInfo** track);
int32_t FindTrackByBottom(ProjektInfo* pi, int view, int32_t y, SampleInfo** track);
