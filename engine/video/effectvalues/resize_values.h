#pragma once
// The object effect curves a user can show and edit (53 rows with their
// groups, names, curve colours and default levels), and the arithmetic that
// turns an object's resize and position values into factors and fractions
// and back. Values are signed 16-bit quantities (-32768 .. 32767).
//
// What only the video engine knows (an object's destination rectangle as
// shown and at factor 1, the free area its position moves in, the base of its
// position value, the track curves and the companion stabiliser curve) comes
// through IResizeGeometryServices; until the engine installs its answers the
// default knows nothing, and the functions that need it change nothing.

#include <cstdint>
#include <vector>

#include "model/arrangement/object_curves.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

namespace bwds_compat {

struct EffectCurveTableRow {
    int32_t parent;   // parent group, -1 for a top group
    int32_t id;       // group identifier (200..210) or effect parameter identifier
    int32_t nameId;   // string id
    uint32_t colour;  // 0x00BBGGRR
    int32_t level;    // default level
};

int32_t GetEffectCurveTableSize();  // 53
const EffectCurveTableRow& GetEffectCurveTableRow(int32_t row);
// The first row whose identifier equals `id`; 0 when none.
int32_t FindEffectCurveTableRow(int32_t id);
int32_t GetEffectCurveTableId(int32_t row);

// Zoom values: -32768 is factor 0, 0 is 1, 32767 about 10.
double ZoomValueToFactor(int32_t value);
int32_t FactorToZoomValue(double factor);
// Level values: factor 1 at RoundToInt(-26214.5), 0 at -32768.
double LevelValueToFactor(int32_t value);
int32_t FactorToLevelValue(double factor);
// Image stabiliser values: X and Y (80, 81) around 0.5, width and height (82, 83) around 1.
double StabiliserValueToFraction(int32_t effectId, int32_t value);
// A value between two key frames that each carry a size factor: linear by
// the positions when the two factors are equal (within 1e-6), else the value
// follows the factor's own course between them (InterpolateResizeFactor), so
// edges move in step with the size.
struct ResizeValuePair {
    double value;
    double factor;
};
double InterpolateResizeValue(double position, ResizeValuePair first, double p0, ResizeValuePair second, double p1);
// Between two key frames: exponential when both factors are at least 1/16
// (one below is raised to 1/16), linear when both are below.
double InterpolateResizeFactor(double position, double p0, double f0, double p1, double f1);

// The level factor of the object's static value of the effect.
double GetObjectEffectFactor(const PlayListEntry* object, int32_t effectId);
// A curve of 9, 10, 8, 82, 83 or 84 with the old size-scale mark (0x10).
bool HasActiveResizeCurve(PlayListEntry* object);

struct ResizeRect {
    double left, top, right, bottom;
    double Width() const { return right - left; }
    double Height() const { return bottom - top; }
};

class IResizeGeometryServices {
public:
    virtual ~IResizeGeometryServices() = default;
    // The object's destination rectangle in output pixels: mode 0 as shown,
    // mode 1 at size factor 1. False when not known.
    virtual bool GetDestinationRect(PlayListEntry*, SampleInfo*, int32_t /*outputWidth*/, int32_t /*outputHeight*/,
                                    double /*aspect*/, int32_t /*mode*/, ResizeRect*) {
        return false;
    }
    // The area the object's position value moves it in. False when not known.
    virtual bool GetFreeArea(PlayListEntry*, SampleInfo*, int32_t, int32_t, double, ResizeRect*) { return false; }
    // The engine's base of the position value of effect 6 or 7.
    virtual int32_t GetPositionBaseValue(PlayListEntry*, int32_t /*effectId*/) { return 0; }
    // The track's curve value of the effect at the position; false without an active one.
    virtual bool GetTrackCurveValue(SampleInfo*, int32_t /*position*/, int32_t /*effectId*/, int32_t*) { return false; }
    // The stabiliser effect that accompanies a size or position effect, -1 for none.
    virtual int32_t GetCompanionStabiliserEffect(int32_t /*effectId*/) { return -1; }
    // The object's position value of effect 6 or 7 at the position as the
    // engine computes it (base, static value and curves); false when not known.
    virtual bool GetPositionValue(PlayListEntry*, SampleInfo*, int32_t /*position*/, int32_t /*effectId*/,
                                  int32_t*) {
        return false;
    }
    // The object's destination rectangle at an arrangement position; false when not known.
    virtual bool GetGeometryAt(PlayListEntry*, SampleInfo*, int32_t /*position*/, int32_t /*outputWidth*/,
                               int32_t /*outputHeight*/, double /*aspect*/, ResizeRect*) {
        return false;
    }
};
// Null restores the default (which knows nothing).
void SetResizeGeometryServices(IResizeGeometryServices* services);

// 1, times the static value's level factor when it is active, times the zoom
// factor of an active track curve and of an active object curve at the
// position, times the stabiliser companion's fraction when its curve is
// active. `animated` (when given) tells whether a curve took part.
double GetObjectSizeFactor(PlayListEntry* object, SampleInfo* track, int32_t position, int32_t effectId,
                           bool* animated);
// Rewrites the width, height and position values (9, 10, 6, 7) so that the
// object fills the rectangle (output pixels) in an output of the size.
// Nothing for a non-positive output or rectangle size or without the engine's answers.
void SetObjectOutputRect(PlayListEntry* object, SampleInfo* track, int32_t outputWidth, int32_t outputHeight,
                         double aspect, double left, double top, double width, double height);
// The same in the project's output size and aspect ratio; nothing without a project.
void SetObjectOutputRectForProject(PlayListEntry* object, SampleInfo* track, ProjektInfo* project, double left,
                                   double top, double width, double height);

// The key-frame form of placing the object: the fraction (0..1, 0.5 the
// centre; an active companion stabiliser curve's share taken off) becomes the
// value of the object's curve of effect 6 or 7 at the position that gives the
// engine that position value. Nothing without the engine's position value.
void SetObjectCurvePosition(PlayListEntry* object, SampleInfo* track, int32_t position, int32_t effectId,
                            double fraction);
// The zoom factor of the object's curve of the effect at the position
// multiplied by `factor` and written back as a point there; false for a
// missing object or an unknown effect.
bool ScaleObjectCurveValue(int32_t effectId, PlayListEntry* object, int32_t position, double factor);

// The position value of effect 6 or 7 as a fraction 0..1 (0.5 the centre),
// with an active companion stabiliser curve's share; clamped. Without the
// engine's answer the object's static value stands for the position value.
double GetObjectPositionFraction(PlayListEntry* object, SampleInfo* track, int32_t position, int32_t effectId,
                                 bool* animated);

// The key frames of the resize and position curves (9, 10, 8, 6, 7, 80 to
// 83, those switched on): the point at or before the position with the
// greatest position (a point exactly there wins at once), or the point at
// or after it with the smallest; null when none.
const CurvePoint* FindResizePointBefore(PlayListEntry* object, int32_t position);
const CurvePoint* FindResizePointAfter(PlayListEntry* object, int32_t position);
// Those points' positions, else the object's start (end) when the position
// is at or after its start (at or before its end), else -1.
int32_t GetResizeKeyBefore(PlayListEntry* object, int32_t position);
int32_t GetResizeKeyAfter(PlayListEntry* object, int32_t position);

struct ResizeKeyNode {
    int32_t position;
    double left, top, right, bottom;
};
// One node per key-frame position of those curves within the object's span,
// sorted, with the object's geometry there as the engine gives it (a
// position the engine cannot answer is left out).
std::vector<ResizeKeyNode> BuildResizeKeyList(PlayListEntry* object, SampleInfo* track, int32_t outputWidth,
                                              int32_t outputHeight, double aspect);

}  // namespace bwds_compat
