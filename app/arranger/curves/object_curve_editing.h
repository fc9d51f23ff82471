#pragma once
// Mouse editing of the curve being edited on an object: a press on a point
// or control point grabs it, a press on the curve adds a point on it (the
// curve keeps its shape) and grabs that; dragging moves the grabbed entry in
// time (snapped to video frames) and value, Shift keeping the time and Ctrl
// the value; with Shift and Ctrl a drag pulls Bezier control points out of a
// point and a click without a move deletes a point the press did not create
// (a control point only when the curve stays single-valued). Moves keep
// within the model's limits (ORFXSetRLE). A double click resets a point or adds one. Every
// `area` is the object's curve area in window coordinates
// (ObjectCurveArea). User-interface thread only.

#include <cstdint>

#include "model/arrangement/view_rect.h"
#include "platform/ui/ui_types.h"

struct ObjectCurve;
struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// A press within this many pixels of an entry grabs it.
inline constexpr int32_t kObjectPointHitRadius = 9;

// The entry (point or control point) of the curve nearest the pointer
// within the hit radius and the visible samples; -1 when none.
int32_t FindPointUnderMouse(const ViewRect* area, PlayListEntry* object, ObjectCurve* curve, int32_t x, int32_t y);
// The object's edited curve runs less than 4 pixels from the pointer, or an
// entry of it lies within the hit radius.
bool HitObjectCurve(const ViewRect* area, PlayListEntry* object, int32_t x, int32_t y);
// A click on the edited curve: an entry within -4..3 pixels both ways is
// removed with its control points (-1 answered, *removed set); otherwise a
// point is added at the snapped time with the curve's value there and its
// index answered (-1, logged, inside a curved segment, whose split keeping
// its shape is not available). The object is redrawn; the undo step is the caller's.
int32_t ClickObjectCurve(ProjektInfo* pi, const ViewRect* area, PlayListEntry* object, int32_t x, int32_t y,
                         bool* removed = nullptr);
// A real point under the pointer goes back to the effect's default, a
// control point to its point's level; elsewhere on the curve a click.
// True when something changed.
bool DoubleClickObjectCurve(ProjektInfo* pi, const ViewRect* area, PlayListEntry* object, int32_t x, int32_t y);
// Marks the object for drawing anew and draws the tracks marked.
void RedrawObjectWithCurves(ProjektInfo* pi, PlayListEntry* object);

// One gesture on one object's edited curve, from the press to the release.
class ObjectCurveMouseHandler {
public:
    // Flags of the gesture.
    static constexpr uint32_t kActive = 0x01, kMovedTime = 0x02, kMovedValue = 0x04, kCreated = 0x08,
                              kPulled = 0x10;

    // False (and idle) when the object has no edited curve or the press
    // hits neither an entry nor the curve.
    bool OnButtonDown(ProjektInfo* pi, PlayListEntry* object, const ViewRect* area, UINT keys, int32_t x, int32_t y);
    bool OnMouseMove(ProjektInfo* pi, UINT keys, int32_t x, int32_t y);
    // Ends the gesture (the caller takes the undo step when it answers true).
    bool OnButtonUp(ProjektInfo* pi, UINT keys, int32_t x, int32_t y);
    bool IsActive() const { return (flags_ & kActive) != 0; }
    uint32_t flags() const { return flags_; }
    int32_t entry() const { return entry_; }
    void Reset();

private:
    // The object is still in the project and the curve still its edited one.
    bool StillHeld(ProjektInfo* pi) const;

    ViewRect area_{};
    PlayListEntry* object_ = nullptr;
    ObjectCurve* curve_ = nullptr;
    int32_t entry_ = -1;  // index of the grabbed entry in the curve's points
    int32_t startX_ = -1, startY_ = -1;
    uint32_t flags_ = 0;
};
