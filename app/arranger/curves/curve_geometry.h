#pragma once
// The pixel geometry that the drawing and the mouse editing of envelope
// curves share: which track curves are shown, the mapping of curve values
// to rows of a track's area and of an object's media area, the handle size,
// and the curve colours (the effect's colour, the skin's override, and the
// shaded and paled variants). User-interface thread only.

#include <cstdint>

#include "model/arrangement/view_rect.h"
#include "platform/gdi/gdi.h"

struct ObjectCurve;
struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// Effect ids of the curves the track curve code treats specially.
inline constexpr int32_t kCurveVolume = 0;
inline constexpr int32_t kCurveFilterSoft = 1;  // bipolar: drawn over the whole 16-bit range
inline constexpr int32_t kCurvePanorama = 30;
inline constexpr int32_t kCurveIdCount = 119;

// Handles are 6 x 6 pixels; a control point's handle has half that size.
inline constexpr int32_t kCurveHandleWidth = 6;
inline constexpr int32_t kCurveHandleHeight = 6;
inline constexpr int32_t kControlHandleHalf = 3;

// rle_State of a track curve point: its selection mark is on the screen now
// (memory only, like the selected bit beside it).
inline constexpr int32_t kTrackCurveMarkDrawn = 0x2;

// The project is an arrangement (the only kind that has curves to edit).
bool IsCurveArrangement(const ProjektInfo* pi);
// The curve is drawn and edited on the track: the track's curves are shown
// and the id is the one the track shows. False for a null track or a bad id.
bool IsTrackCurveShown(const SampleInfo* track, int32_t id);
// The id the track shows; -1 when its curves are hidden or it shows none.
int32_t ShownTrackCurve(const SampleInfo* track);

// A curve value from a row of the track area and back; the row is clamped
// to Top .. Top + Height - 2. The filter curve, and every curve of a track
// whose view record has no value range (top value = bottom value), use the
// whole 16-bit range.
int32_t TrackValueFromY(const ViewRect* area, int32_t y, int32_t id);
int32_t TrackYFromValue(const ViewRect* area, int32_t value, int32_t id);
// A handle of handle size centred on (x, y), clipped to the area.
RECT CurveHandleRect(const ViewRect* area, int32_t x, int32_t y);

// The object's curve area in the coordinates of `trackRect` (a track's view
// record or its area): the media part's pixels with the arrangement samples
// at its edges. False when the object shows no media there.
bool ObjectCurveArea(ViewRect* out, const ViewRect* trackRect, PlayListEntry* object, SampleInfo* track,
                     ProjektInfo* pi);
// The curve's value at a row of the area and the row of a value: the
// curve's maximum one pixel below the top, its minimum one pixel above the
// bottom, rounded to nearest. A curve whose range is empty maps every value
// to the area's top.
int32_t ObjectCurveValueFromY(const ViewRect* area, const ObjectCurve* curve, int32_t y);
int32_t ObjectCurveYFromValue(const ViewRect* area, const ObjectCurve* curve, int32_t value);
// The display range of a curve: at least -32768..32767, widened to its points.
void CurveValueRange(const ObjectCurve* curve, int32_t* minimum, int32_t* maximum);

// The colour a curve of the effect is drawn in: the skin's envelope colour
// when it sets one, else the effect's curve colour, else grey.
COLORREF CurveColour(int32_t id, const void* owner);
// The colour with its channels darkened to `brightness` percent (below 100)
// and its saturation scaled to `saturation` percent.
COLORREF AdjustColour(COLORREF colour, int brightness, int saturation);
// A skin hook that may override curve colours; null restores none.
using EnvelopeColourHook = COLORREF (*)(const void* owner, bool load);
void SetEnvelopeColourHook(EnvelopeColourHook hook);
