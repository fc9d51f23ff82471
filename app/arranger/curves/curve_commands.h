#pragma once
// What the document's curve commands do in the arranger: the selected
// audio objects' effect curves switched on and shown, hidden, or shown
// again; a track's volume curve and its curves shown or hidden; the
// selected points of the track and object curves deleted. User-interface
// thread only.

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;

// For every selected object whose media sounds: a curve that is off is
// switched on and becomes the edited one; one that is on and shown is
// switched off; one on but hidden is shown again. One undo step when any
// object was handled; false when none was (or for a bad id).
bool ToggleObjectEffectCurve(ProjektInfo* pi, int32_t id);
// The curve is switched on and shown on the object.
bool IsObjectCurveShown(PlayListEntry* object, int32_t id);
// Track `n` shows its volume curve (its curves shown), or, when it shows
// it, none. The track is redrawn. False for a missing track.
bool ToggleTrackVolumeCurve(ProjektInfo* pi, int32_t n);
// Track `n`'s curves shown or hidden (the curve it shows is kept).
bool ToggleTrackCurveDisplay(ProjektInfo* pi, int32_t n);
// The selected points of the shown track curves of ids below `curves`
// removed, the arrangement redrawn and one undo step taken; the count.
int32_t DeleteSelectedTrackCurvePoints(ProjektInfo* pi, int32_t curves);
// The selected entries of every object's edited curve removed (a point
// with its control points; a control point only when the curve stays
// single-valued without it, else the user is told) and the objects marked
// for drawing; the count.
// The redraw and undo step are the caller's.
int32_t DeleteSelectedObjectCurvePoints(ProjektInfo* pi);
