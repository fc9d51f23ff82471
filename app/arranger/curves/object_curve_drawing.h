#pragma once
// Drawing of an object's envelope curves over its media part: every curve
// the object shows, the one being edited in its full colour with handles on
// its points and Bezier control points, the others pale and without
// handles. Each line is drawn twice, a darker copy one pixel lower and the
// line itself, so curves stay visible on any picture. Only the points
// between the visible start and end are drawn; the walk starts at the last
// point at or before the visible start. User-interface thread only.

#include <cstdint>

#include "model/arrangement/view_rect.h"
#include "platform/gdi/gdi.h"

struct ObjectCurve;
struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// ObjectCurve::oc_Flags bits the drawing reads (the model's CURVE_SELECTED
// is both together).
inline constexpr uint32_t kCurveShown = 0x20;
inline constexpr uint32_t kCurveEdited = 0x40;

// The object's shown curves into dc, in the coordinates of `area` (the
// object's curve area, curve_geometry.h). Nothing unless the project is an
// arrangement and the area is wider and higher than 2 pixels.
void DrawObjectCurves(HDC dc, ProjektInfo* pi, SampleInfo* track, PlayListEntry* object, const ViewRect* area);
// One curve; nothing unless it is shown.
void DrawObjectCurve(HDC dc, PlayListEntry* object, ObjectCurve* curve, const ViewRect* area);
// The object's edited curve (shown and edited, and switched on); null when none.
ObjectCurve* EditedObjectCurve(PlayListEntry* object);
// The pens of a curve: its colour and shade, paled when it is not edited.
void ObjectCurveColours(int32_t id, const void* owner, bool edited, COLORREF* colour, COLORREF* shade);
