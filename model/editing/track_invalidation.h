#pragma once
// Marking the tracks of an arrangement for redrawing. A track's redraw word
// (si_RedrawFlags) says that it changed and is drawn completely next time,
// whether it holds objects and whether its header must be drawn again; each
// of its three view records carries the "must be redrawn" bit of that view;
// its two change marks are set whenever it is invalidated and cleared by the
// gestures that collect changed tracks. Every invalidation also tells the
// track's object index that object ends may have moved in place.

#include <cstdint>

#include "model/arrangement/track_redraw_marks.h"
#include "model/arrangement/view_rect.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// The object flags InvalidateTrackForFlaggedObjects looks for: needs redraw
// and the marking of the selection.
inline constexpr uint32_t kObjectRedrawFlags = 0x800800;

// InvalidateTrackView and UpdateTrackHasObjects live with the tracks
// (track_redraw_marks.h): removing an object marks its track.
// InvalidateTrackView of every track of an arrangement (nothing for other projects).
void InvalidateAllTracks(ProjektInfo* pi, int32_t view);
// Invalidates the track when it is marked changed already or one of its
// objects has a flag of the mask.
void InvalidateTrackIfObjectsFlagged(SampleInfo* track, uint32_t mask, int32_t view);
// The same with kObjectRedrawFlags.
void InvalidateTrackForFlaggedObjects(SampleInfo* track, int32_t view);

// Whether an object counts as visible in a view rectangle of its track.
using ObjectVisibleTest = bool (*)(const ViewRect* rect, const PlayListEntry* ple, SampleInfo* track,
                                   ProjektInfo* pi);
// The timeline's test: the object starts before the rectangle's EndSample and
// its working end lies at or after its StartSample.
bool IsObjectInTimelineView(const ViewRect* rect, const PlayListEntry* ple, SampleInfo* track, ProjektInfo* pi);
// InvalidateTrackIfObjectsFlagged counting only the objects visible in the
// rectangle; `visible` null takes the timeline's test (the storyboard's
// needs the views, which pass their own). Nothing without a rectangle.
void InvalidateTrackIfVisibleObjectsFlagged(ProjektInfo* pi, SampleInfo* track, const ViewRect* rect, uint32_t mask,
                                            int32_t view, ObjectVisibleTest visible = nullptr);
// Sets the needs-redraw flag on every object of the track and invalidates it.
void InvalidateTrackFully(SampleInfo* track, int32_t view);
// Every track of an arrangement fully (InvalidateTrackFully), and the
// project's redraw-all-tracks byte; nothing for other projects.
void SetTracksRedrawState(ProjektInfo* pi, int32_t view);

// The track's header must be drawn again.
void MarkTrackHeaderChanged(SampleInfo* track);

// The track's change marks are not both zero.
bool HasTrackChanges(const SampleInfo* track);
// Clears the track's change marks.
void ClearTrackChanges(SampleInfo* track);
