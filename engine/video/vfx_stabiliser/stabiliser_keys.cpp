/*
 * Turns stabiliser rectangles into keys on four curves of an object: horizontal and vertical
 * position, width and height. A run clears the old range, may reserve room, writes the keys frame
 * by frame and then calls FinishStabiliserKeys, which computes the point places once for all.
 * Positions come in as media samples and are converted to curve time here, so callers never deal
 * with the object's tempo.
 */
#include "engine/video/vfx_stabiliser/stabiliser_keys.h"

#include <cstddef>
#include <cstdint>

#include "core/text/round_to_int.h"
#include "engine/video/geometry/size_position_effects.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"

namespace vidcraft::video::stabiliser {

namespace {

// The order must match values[0] to values[3] of ComputeStabiliserKeys, since the two are paired
// by index.
constexpr int32_t kCurveIds[4] = {RFX_NO_WAGGLE_X, RFX_NO_WAGGLE_Y, RFX_NO_WAGGLE_WIDTH, RFX_NO_WAGGLE_HEIGHT};

// Appends a key; keys arrive in ascending order, so this lands at (or near)
// the end of the curve.
void AppendKey(ObjectCurve* curve, int32_t position, int32_t level) {
    // Appending avoids a sorted insert. A hold key can lie beyond the next frame's key, which then
    // takes the other branch to keep the order.
    if (curve->oc_Points.empty() || curve->oc_Points.back().Position <= position) {
        curve->oc_Points.push_back(CurvePoint{position, level, 0, -1.0});
    } else {
        AddCurvePoint(curve, CurvePoint{position, level, 0, -1.0});
    }
}

}  // namespace

StabiliserRect FitStabiliserRect(const StabiliserRect& correction, int32_t width, int32_t height) {
    // The geometry's centring of a stabiliser rectangle is this fit.
    const DoubleRect fitted = CentreStabiliserRect(
        DoubleRect{correction.left, correction.top, correction.right, correction.bottom}, FrameSize{width, height});
    return StabiliserRect{fitted.left, fitted.top, fitted.right, fitted.bottom};
}

// Positions are scaled so that a rectangle just outside the frame gives 327670 on one side and
// -327670 on the other, with 0 when centred. In a 720 wide frame, a 720 wide rectangle at left 10
// gives 730 / 1440 - 0.5, times 655340, rounded to 4551 and stored as -4551.
bool ComputeStabiliserKeys(const StabiliserRect& rect, int32_t width, int32_t height, int32_t values[4]) {
    for (int i = 0; i < 4; ++i) values[i] = 0;
    if (width <= 0 || height <= 0) return false;
    const double w = width;
    const double h = height;
    const double f = rect.right - rect.left;
    const double g = rect.bottom - rect.top;
    // RoundToInt saturates and maps NaN to 0: no rectangle makes the
    // conversion undefined.
    const int32_t x = RoundToInt(((rect.left + f) / (f + w) - 0.5) * 10.0 * 65534.0, kRoundNearest);
    // Measured from the bottom, so the sign runs against the horizontal one: a rectangle moved
    // down ends up positive after the negation.
    const int32_t y = RoundToInt(((h - rect.top) / (h + g) - 0.5) * 10.0 * 65534.0, kRoundNearest);
    // Negating INT32_MIN would overflow, so that saturated value maps to INT32_MAX.
    values[0] = x == INT32_MIN ? INT32_MAX : -x;
    values[1] = y == INT32_MIN ? INT32_MAX : -y;
    // Sizes are stored relative to the frame: equal size gives 0, a width of 792 in 720 gives 0.1
    // x 5 x 65534 = 32767.
    values[2] = RoundToInt((f / w - 1.0) * 5.0 * 65534.0, kRoundNearest);
    values[3] = RoundToInt((g / h - 1.0) * 5.0 * 65534.0, kRoundNearest);
    return true;
}

bool WriteStabiliserKeys(PlayListEntry* object, int32_t position, int32_t width, int32_t height,
                         const StabiliserRect& rect, bool hold) {
    int32_t values[4];
    if (object == nullptr || !ComputeStabiliserKeys(rect, width, height, values)) return false;
    // Media positions; the curves hold curve time.
    const double factor = ObjectCurveTempoFactor(object);
    const int32_t at = CurveTimeFromMedia(factor, position);
    // Added in 64 bits, as a position near the end of the int range would overflow; such a key
    // gets no hold key.
    const int64_t later = static_cast<int64_t>(position) + kStabiliserHoldSamples;
    for (int i = 0; i < 4; ++i) {
        ORFXSetActive(object, kCurveIds[i], true);
        ObjectCurve* curve = ORFXFindOrCreateCurve(object, kCurveIds[i], nullptr, nullptr);
        // Curves handled earlier in the loop keep their new keys when this one fails.
        if (curve == nullptr) return false;
        AppendKey(curve, at, values[i]);
        if (hold && later <= INT32_MAX) AppendKey(curve, CurveTimeFromMedia(factor, later), values[i]);
    }
    return true;
}

void ReserveStabiliserKeys(PlayListEntry* object, size_t keys) {
    if (object == nullptr) return;
    for (int32_t id : kCurveIds) {
        ObjectCurve* curve = ORFXFindOrCreateCurve(object, id, nullptr, nullptr);
        if (curve != nullptr) curve->oc_Points.reserve(curve->oc_Points.size() + keys);
    }
}

void FinishStabiliserKeys(PlayListEntry* object) {
    if (object == nullptr) return;
    for (int32_t id : kCurveIds) ComputeCurvePointPlaces(ORFXFindCurve(object, id));
}

void ClearStabiliserKeys(PlayListEntry* object, int32_t first, int32_t last) {
    if (object == nullptr) return;
    for (int32_t id : kCurveIds) {
        ORFXSetActive(object, id, true);
        ORFXDeletePointsInRange(object, id, CurveTimeFromMedia(object, first), CurveTimeFromMedia(object, last));
    }
}

void RemoveStabiliserKeys(PlayListEntry* object) {
    if (object == nullptr) return;
    ClearStabiliserKeys(object, object->ple_StartSample, object->ple_EndSample);
    // Must follow the clearing, which switches the same curves on.
    for (int32_t id : kCurveIds) ORFXSetActive(object, id, false);
}

}  // namespace vidcraft::video::stabiliser
