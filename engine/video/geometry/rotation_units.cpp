/*
 * Converts between degrees, radians and effect values counted in units per turn, and reads or sets
 * an object's rotation at a position. GetRotationValue sums the sources in 64 bits, and the degree
 * and radian readers of the total build on it. SetRotationDegrees inverts that sum to find the
 * object's own share. Several turns survive as long as the value fits 32 bits.
 */
#include "engine/video/geometry/rotation_units.h"

#include <cmath>
#include <numbers>
#include <cstdint>

#include "core/text/round_to_int.h"
#include "engine/video/geometry/object_geometry.h"
#include "engine/video/frames/engine_traces.h"
#include "engine/video/frames/video_allocator.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/markers/track_curve_values.h"

int32_t RotationUnitsOf(int32_t effectId) { return effectId == kRotationZ ? kRotationZUnits : kRotationXYUnits; }

bool IsRotationEffect(int32_t effectId) {
    return effectId == kRotationZ || effectId == FX_ROTATION_X || effectId == FX_ROTATION_Y;
}

double DegreesToRadians(double degrees) { return degrees * std::numbers::pi / 180.0; }
double RadiansToDegrees(double radians) { return radians * 180.0 / std::numbers::pi; }

double NormaliseDegrees(double d) {
    // Lifts a negative angle by one turn more than its whole turns: -30 becomes 330, and -360
    // gains 720 and ends at 360.
    if (d < 0) d += (1.0 - std::trunc(d / 360.0)) * 360.0;
    if (d > 360.0) d -= std::trunc(d / 360.0) * 360.0;
    return d;
}

int32_t PositiveModulo(int64_t v, int32_t m) {
    if (m <= 0) return 0;
    // For m = 65536, -1 gives 65535, and -65536 gains two turns and gives 65536, which the next
    // test returns as it is.
    if (v < 0) v += (1 - v / m) * int64_t{m};  // integer division cuts toward zero
    if (v <= m) return static_cast<int32_t>(v);
    return static_cast<int32_t>(v - v / m * int64_t{m});
}

int32_t ReduceRotationValue(int64_t v, int32_t effectId) {
    // Values that fit keep their extra turns; only a sum outside 32 bits loses them.
    if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int32_t>(v);
    VideoEngineTrace("%s(%ld) ROTATION EFFECT VALUE ERROR: %s - reducing to 0->360 range\n", __FILE__,
                     static_cast<long>(__LINE__), v > INT32_MAX ? "OVERFLOW" : "UNDERFFLOW");
    return PositiveModulo(v, RotationUnitsOf(effectId));
}

double EffectValueToDegrees(int32_t value, int32_t units) {
    return units != 0 ? static_cast<double>(value) / units * 360.0 : 0.0;
}

int32_t DegToEffectValue(double d, int32_t units) {
    const double lo = EffectValueToDegrees(INT32_MIN, units);
    const double hi = EffectValueToDegrees(INT32_MAX, units);
    // 90 degrees at 65536 units give 16384; with units 0 both limits are 0 and so is the result.
    if (d >= lo && d <= hi) return RoundToInt(d / 360.0 * units, kRoundNearest);
    VideoEngineTrace("%s(%ld) DegToEffectValue ERROR: %s - reducing to 0->360 range\n", __FILE__,
                     static_cast<long>(__LINE__), d > hi ? "OVERFLOW" : "UNDERFFLOW");
    return RoundToInt(NormaliseDegrees(d) / 360.0 * units, kRoundNearest);
}

int32_t GetRotationValue(const PlayListEntry* o, SampleInfo* track, int32_t t, int32_t id) {
    if (!IsRotationEffect(id)) return 0;
    // Three 32-bit parts cannot overflow a 64-bit sum; a source that is off adds nothing.
    int64_t sum = 0;
    if (o != nullptr && SFXIsActive(o, id)) sum += SFXGetValue(o, id);
    if (MasterFXIsActive(track, id)) sum += GetTrackCurveValue(track, t, id);
    if (o != nullptr && ORFXIsActive(o, id)) sum += ORFXGetValueAt(o, t, id);
    return ReduceRotationValue(sum, id);
}

double GetRotationDegrees(const PlayListEntry* o, SampleInfo* track, int32_t t, int32_t id) {
    if (!IsRotationEffect(id)) return 0.0;
    return EffectValueToDegrees(GetRotationValue(o, track, t, id), RotationUnitsOf(id));
}

double GetNormalisedRotationDegrees(const PlayListEntry* o, SampleInfo* track, int32_t t, int32_t id) {
    return NormaliseDegrees(GetRotationDegrees(o, track, t, id));
}

double GetRotationRadians(const PlayListEntry* o, SampleInfo* track, int32_t t, int32_t id) {
    return DegreesToRadians(GetRotationDegrees(o, track, t, id));
}

double GetRotationZDegrees(const PlayListEntry* o, SampleInfo* track, int32_t t) {
    return GetRotationDegrees(o, track, t, kRotationZ);
}

double GetRotationZRadians(const PlayListEntry* o, SampleInfo* track, int32_t t) {
    return GetRotationRadians(o, track, t, kRotationZ);
}

double GetOwnRotationDegrees(const PlayListEntry* o, int32_t id) {
    if (!IsRotationEffect(id)) return 0.0;
    return EffectValueToDegrees(SFXGetValue(o, id), RotationUnitsOf(id));
}

void SetRotationDegrees(PlayListEntry* o, SampleInfo* track, int32_t t, int32_t id, double degrees) {
    if (o == nullptr || !IsRotationEffect(id)) return;
    const int64_t total = GetRotationValue(o, track, t, id);
    const int64_t own = SFXGetValue(o, id);
    const int64_t target = DegToEffectValue(degrees, RotationUnitsOf(id));
    // total - own is what the track and the curve supply. With target 16384, total 5096 and own
    // 1000 they supply 4096, so the new own value is 12288.
    const int32_t value = ReduceRotationValue(target - (total - own), id);
    SetEffectValueByDefault(o, id, value);
}
