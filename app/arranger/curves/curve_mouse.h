#pragma once
// The arranger's curve mouse mode: one gesture from a press to its release
// over the envelope curves of an arranger view. A press on an object's
// edited curve (or within reach of one of its points) edits that curve; a
// press on a point's handle of a track curve selects it and a drag moves
// the selected points; a click elsewhere on a track curve adds a point, a
// click on a point removes it. A gesture that changed a curve records one
// undo step when it ends; a cancel puts a dragged selection back. Points are
// client coordinates of the arranger window. User-interface thread only.

#include <cstdint>

#include "platform/ui/ui_types.h"

struct ProjektInfo;

// The press; true when it was taken (a gesture now runs).
bool CurveGestureDown(ProjektInfo* pi, int32_t x, int32_t y, UINT keys);
bool CurveGestureMove(ProjektInfo* pi, int32_t x, int32_t y, UINT keys);
// The release: the gesture ends, with an undo step when it changed a curve.
bool CurveGestureUp(ProjektInfo* pi, int32_t x, int32_t y, UINT keys);
// The gesture ends without an undo step; a dragged selection goes back.
void CurveGestureCancel(ProjektInfo* pi);
bool IsCurveGestureActive();
// The cursor of the curve mode at the point: the envelope point cursor over
// a point of an object's edited curve or a shown track curve's handle, the
// envelope add cursor over such a curve, 0 elsewhere (the view's arrow).
inline constexpr uint16_t kCursorEnvelopePoint = 863;
inline constexpr uint16_t kCursorEnvelopeAdd = 9309;
uint16_t CurveCursorAt(ProjektInfo* pi, int32_t x, int32_t y);
// A double click on an object's edited curve (reset a point or add one),
// with its undo step; false when it was not on one.
bool CurveDoubleClick(ProjektInfo* pi, int32_t x, int32_t y);
