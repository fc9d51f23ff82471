// Key-frame curves of objects.

#include "model/arrangement/object_curves.h"

#include "model/arrangement/curve_values.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/events/program_events.h"
#include "core/memory/list_access.h"
#include "core/memory/eff_flags.h"
#include "core/text/numeric_helpers.h"
#include "platform/base/hresult.h"
#include "model/arrangement/object_curve_bezier.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/plugin_curve_map.h"
#include "model/records/effect_count.h"
#include "model/records/effect_parameter_table.h"

namespace {

// A null key yields the value-initialized key, so a search with null finds curves that were
// created with null. A non-null key must have as many readable bytes as a CurveKey holds.
CurveKey KeyOf(const uint8_t* key) {
    CurveKey k{};
    if (key != nullptr) std::memcpy(k.data(), key, k.size());
    return k;
}

// The lists link curves through oc_Node, so this cast holds as long as that member sits at the
// very start of ObjectCurve.
ObjectCurve* AsCurve(ListNode* n) { return reinterpret_cast<ObjectCurve*>(n); }

// NaN fails the comparison with itself and becomes 0. The limits are tested before the cast
// because converting an out-of-range double to int32_t is undefined.
int32_t Clamp32(double v) {
    if (!(v == v)) return 0;
    return v <= INT32_MIN ? INT32_MIN : v >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Factors within 1e-6 of 1 count as 1, so the conversions pass whole positions through without any
// rounding.
bool IsUnityFactor(double factor) { return std::fabs(factor - 1.0) < 1e-6; }

}  // namespace

// A missing entry or a factor that is infinite or NaN gives 1.0, which leaves positions unscaled
// instead of spreading a bad number through the conversions.
double ObjectCurveTempoFactor(const PlayListEntry* ple) {
    if (ple == nullptr) return 1.0;
    const double f = GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_TOTAL_FACTORS, nullptr);
    return std::isfinite(f) ? f : 1.0;
}

// Curve time is media position times factor, cut toward zero: 1001 at factor 1.5 is 1501.5 and
// becomes 1501. Results beyond 32 bits stop at the limits.
int32_t CurveTimeFromMedia(double factor, int64_t mediaPosition) {
    if (IsUnityFactor(factor)) return Clamp32(mediaPosition);
    return Clamp32(std::trunc(static_cast<double>(mediaPosition) * factor));
}

int32_t CurveTimeFromMedia(const PlayListEntry* ple, int64_t mediaPosition) {
    return CurveTimeFromMedia(ObjectCurveTempoFactor(ple), mediaPosition);
}

// The way back divides and cuts toward zero as well, so a round trip can lose a unit: 1501 at
// factor 1.5 gives 1000, not 1001. A factor of 0 returns the time unchanged and avoids the
// division.
int32_t MediaFromCurveTime(double factor, int64_t curveTime) {
    if (IsUnityFactor(factor) || factor == 0.0) return Clamp32(curveTime);
    return Clamp32(std::trunc(static_cast<double>(curveTime) / factor));
}

int32_t MediaFromCurveTime(const PlayListEntry* ple, int64_t curveTime) {
    return MediaFromCurveTime(ObjectCurveTempoFactor(ple), curveTime);
}

// The offset from the object's start is added to its start in the media, then scaled. With
// ple_StartZeit 1000, ple_StartSample 200 and factor 2, position 1500 is media 700 and curve time
// 1400. Without an entry the position comes back unscaled.
int32_t CurveTimeFromArrangement(const PlayListEntry* ple, double factor, int64_t position) {
    if (ple == nullptr) return Clamp32(position);
    return CurveTimeFromMedia(factor, int64_t{ple->ple_StartSample} + position - ple->ple_StartZeit);
}

int32_t CurveTimeFromArrangement(const PlayListEntry* ple, int64_t position) {
    return CurveTimeFromArrangement(ple, ObjectCurveTempoFactor(ple), position);
}

// Reverses CurveTimeFromArrangement: with the same numbers, curve time 1400 is media 700 and
// arrangement position 1000 + 700 - 200 = 1500. Without an entry the factor is still applied.
int32_t ArrangementFromCurveTime(const PlayListEntry* ple, double factor, int64_t curveTime) {
    const int64_t media = MediaFromCurveTime(factor, curveTime);
    if (ple == nullptr) return Clamp32(media);
    return Clamp32(int64_t{ple->ple_StartZeit} + media - ple->ple_StartSample);
}

int32_t ArrangementFromCurveTime(const PlayListEntry* ple, int64_t curveTime) {
    return ArrangementFromCurveTime(ple, ObjectCurveTempoFactor(ple), curveTime);
}

// Param becomes the point's share of the object's length: in an object from 1000 to 3000, a point
// at 1500 gets 0.25. A point outside the object gets a share below 0 or above 1.
void UpdateRelativePosition(CurvePoint* point, const PlayListEntry* ple) {
    // An object without length would make the division below meaningless, so the point keeps its
    // old Param.
    if (point == nullptr || ple == nullptr || ple->ple_StartZeit >= ple->ple_EndZeit) return;
    const int64_t at = ArrangementFromCurveTime(ple, point->Position);
    point->Param = static_cast<double>(at - ple->ple_StartZeit) /
                   static_cast<double>(int64_t{ple->ple_EndZeit} - ple->ple_StartZeit);
}

// The new curve is in no list yet and belongs to the caller until it is linked to an entry. An
// effect id out of range or a failed allocation gives null.
ObjectCurve* ORFXCreateCurve(int32_t effectId, const uint8_t* key1, const uint8_t* key2) {
    if (effectId < 0 || effectId >= kEffectIdCount) return nullptr;
    auto* curve = new (std::nothrow) ObjectCurve{};
    if (curve == nullptr) return nullptr;
    curve->oc_EffectId = effectId;
    curve->oc_Key1 = KeyOf(key1);
    curve->oc_Key2 = KeyOf(key2);
    return curve;
}

void ORFXFreeCurve(ObjectCurve* curve) { delete curve; }

// Everything but oc_Node is copied, so the duplicate is not linked to the source's list and the
// caller must insert or free it.
ObjectCurve* ORFXDuplicateCurve(const ObjectCurve* curve) {
    if (curve == nullptr) return nullptr;
    auto* copy = new (std::nothrow) ObjectCurve{};
    if (copy == nullptr) return nullptr;
    copy->oc_EffectId = curve->oc_EffectId;
    copy->oc_Flags = curve->oc_Flags;
    copy->oc_Key1 = curve->oc_Key1;
    copy->oc_Key2 = curve->oc_Key2;
    copy->oc_Points = curve->oc_Points;
    return copy;
}

// The upper bound places the point behind those already at its position, so repeated positions
// keep their order of insertion. The search needs the points sorted by position.
void AddCurvePoint(ObjectCurve* curve, const CurvePoint& point) {
    if (curve == nullptr) return;
    CListAccess lock;
    auto at = std::upper_bound(curve->oc_Points.begin(), curve->oc_Points.end(), point.Position,
                               [](int32_t p, const CurvePoint& q) { return p < q.Position; });
    curve->oc_Points.insert(at, point);
}

// The first point exactly at the position takes the level and keeps its flags and Param; without
// one, a point with an uncomputed place is added.
void SetCurvePointAt(ObjectCurve* curve, int32_t position, int32_t level) {
    if (curve == nullptr) return;
    CListAccess lock;
    for (CurvePoint& p : curve->oc_Points) {
        if (p.Position == position) {
            p.Level = level;
            return;
        }
    }
    // AddCurvePoint takes the list lock again while this method holds it, so the lock has to allow
    // nested use by one thread.
    AddCurvePoint(curve, {position, level, 0, -1.0});
}

// The list node is left out of the comparison, so a linked curve and its unlinked duplicate
// compare equal.
bool SameCurve(const ObjectCurve& a, const ObjectCurve& b) {
    return a.oc_EffectId == b.oc_EffectId && a.oc_Flags == b.oc_Flags && a.oc_Key1 == b.oc_Key1 &&
           a.oc_Key2 == b.oc_Key2 && a.oc_Points == b.oc_Points;
}

// Effect id and both keys together identify a curve, and the first match in list order is
// returned. It stays owned by the entry.
ObjectCurve* ORFXFindCurve(PlayListEntry* ple, int32_t effectId, const uint8_t* key1, const uint8_t* key2) {
    if (ple == nullptr) return nullptr;
    const CurveKey k1 = KeyOf(key1);
    const CurveKey k2 = KeyOf(key2);
    for (ListNode* n = ListFirst(&ple->ple_CurveList); n != nullptr; n = ListNext(n)) {
        ObjectCurve* c = AsCurve(n);
        if (c->oc_EffectId == effectId && c->oc_Key1 == k1 && c->oc_Key2 == k2) return c;
    }
    return nullptr;
}

ObjectCurve* ORFXFindOrCreateCurve(PlayListEntry* ple, int32_t effectId, const uint8_t* key1, const uint8_t* key2) {
    if (ple == nullptr) return nullptr;
    if (ObjectCurve* c = ORFXFindCurve(ple, effectId, key1, key2)) return c;
    ObjectCurve* c = ORFXCreateCurve(effectId, key1, key2);
    // Linking hands the curve to the entry, which frees it in ORFXDeleteCurve or
    // ORFXFreeAllCurves.
    if (c != nullptr) ListAddTail(&ple->ple_CurveList, &c->oc_Node, &ple->ple_CurveCount, kListLockGlobal);
    return c;
}

// The entry takes over the curve, and one with the same effect id and keys is deleted first. The
// curve passed in must not be in this list already, since the search would find it and free it.
void ORFXInsertCurve(PlayListEntry* ple, ObjectCurve* curve) {
    if (ple == nullptr || curve == nullptr) return;
    if (ObjectCurve* old = ORFXFindCurve(ple, curve->oc_EffectId, curve->oc_Key1.data(), curve->oc_Key2.data())) {
        ORFXDeleteCurve(ple, old);
    }
    ListAddTail(&ple->ple_CurveList, &curve->oc_Node, &ple->ple_CurveCount, kListLockGlobal);
}

void ORFXDeleteCurve(PlayListEntry* ple, ObjectCurve* curve) {
    if (ple == nullptr || curve == nullptr) return;
    // The node is unlinked before the memory goes, so the neighbours and the count no longer refer
    // to the curve when it is freed.
    ListRemove(&curve->oc_Node, &ple->ple_CurveCount, kListLockGlobal);
    ORFXFreeCurve(curve);
}

void* ORFXFindCurveLike(PlayListEntry* ple, const void* likeCurve) {
    const auto* like = static_cast<const ObjectCurve*>(likeCurve);
    if (like == nullptr) return nullptr;
    return ORFXFindOrCreateCurve(ple, like->oc_EffectId, like->oc_Key1.data(), like->oc_Key2.data());
}

// Flags and points are replaced, while effect id, keys and list node stay, so the target keeps its
// identity and its place in the list. Pointers to the target's old points become invalid.
bool ORFXCopyCurve(void* target, const void* source) {
    auto* to = static_cast<ObjectCurve*>(target);
    const auto* from = static_cast<const ObjectCurve*>(source);
    if (to == nullptr || from == nullptr) return false;
    if (to == from) return true;
    CListAccess lock;
    to->oc_Flags = from->oc_Flags;
    to->oc_Points = from->oc_Points;
    return true;
}

void ORFXFreeAllCurves(PlayListEntry* ple) {
    if (ple == nullptr) return;
    // Taking the head each time means that no link is read from a curve that was already freed.
    while (ListNode* n = ListRemoveHead(&ple->ple_CurveList, &ple->ple_CurveCount, kListLockGlobal)) {
        ORFXFreeCurve(AsCurve(n));
    }
}

bool ORFXIsActive(const PlayListEntry* ple, int32_t effectId, const uint8_t* key1, const uint8_t* key2) {
    if (ple == nullptr || effectId < 0 || effectId >= kEffectIdCount) return false;
    // The plug-in effect id is shared by many parameters, so its switch is looked up by the key
    // pair. For other effects one flag per effect id decides and the keys are ignored.
    if (effectId == kFxIdGeneralVfxPlugin) return IsPluginCurveActive(ple, KeyOf(key1), KeyOf(key2));
    return ple->ple_CurveFXFlags.Intersects(CEffFlags::FromFlagNumber(effectId));
}

void ORFXSetActive(PlayListEntry* ple, int32_t effectId, bool on, const uint8_t* key1, const uint8_t* key2) {
    if (ple == nullptr || effectId < 0 || effectId >= kEffectIdCount) return;
    // The old state has to be read before the switch is set; afterwards the two would agree and a
    // change could not be noticed.
    const bool was = ORFXIsActive(ple, effectId, key1, key2);
    if (effectId == kFxIdGeneralVfxPlugin) {
        SetPluginCurveActive(ple, KeyOf(key1), KeyOf(key2), on);
    } else if (on) {
        ple->ple_CurveFXFlags.Include(CEffFlags::FromFlagNumber(effectId));
    } else {
        ple->ple_CurveFXFlags.Exclude(CEffFlags::FromFlagNumber(effectId));
    }
    // A switch that changed is announced with the effect id: 33 on, 35 off.
    if (was != on) BroadcastObjectParameterEvent(nullptr, ple, on ? 33 : 35, effectId);
}

// The selection of all curves is cleared first, so at most one stays selected. A negative effect
// id or a curve that is not found therefore acts as a plain deselect and returns false.
bool ORFXSelectCurve(PlayListEntry* ple, int32_t effectId, const uint8_t* key1, const uint8_t* key2) {
    if (ple == nullptr) return false;
    for (ListNode* n = ListFirst(&ple->ple_CurveList); n != nullptr; n = ListNext(n))
        reinterpret_cast<ObjectCurve*>(n)->oc_Flags &= ~CURVE_SELECTED;
    ObjectCurve* curve = effectId >= 0 ? ORFXFindCurve(ple, effectId, key1, key2) : nullptr;
    if (curve == nullptr) return false;
    curve->oc_Flags |= CURVE_SELECTED;
    // Selecting a curve also switches it on, which broadcasts an event if it was off.
    ORFXSetActive(ple, effectId, true, curve->oc_Key1.data(), curve->oc_Key2.data());
    return true;
}

// Fills in missing places relative to the curve's own extent: unplaced points at 100, 300 and 500
// get 0, 0.5 and 1. The extent is found by a full scan, so the order of the points does not
// matter.
void ComputeCurvePointPlaces(ObjectCurve* curve) {
    if (curve == nullptr || curve->oc_Points.empty()) return;
    int64_t lo = curve->oc_Points.front().Position;
    int64_t hi = lo;
    for (const CurvePoint& p : curve->oc_Points) {
        lo = std::min<int64_t>(lo, p.Position);
        hi = std::max<int64_t>(hi, p.Position);
    }
    for (CurvePoint& p : curve->oc_Points) {
        // Zero or more means that the place is already known and is kept.
        if (p.Param >= 0.0) continue;
        // A single point, or several at one position, has no extent to divide by and gets 0.
        p.Param = hi > lo ? static_cast<double>(p.Position - lo) / static_cast<double>(hi - lo) : 0.0;
    }
}

// Places are measured against the object's range when it has a length, otherwise against the
// curve's own extent. Points with a Param of 0 or more are left alone; UpdateRelativePositions
// recomputes them all.
void ComputeObjectPointPlaces(const PlayListEntry* ple, ObjectCurve* curve) {
    if (curve == nullptr) return;
    if (ple == nullptr || ple->ple_StartZeit >= ple->ple_EndZeit) {
        ComputeCurvePointPlaces(curve);
        return;
    }
    for (CurvePoint& p : curve->oc_Points)
        if (p.Param < 0.0) UpdateRelativePosition(&p, ple);
}

// Recomputes positions from the stored places after the object's media range changed, so Param
// must be valid beforehand. An object without length leaves the curves as they are and still
// returns true; false means a null entry or another mode.
bool RescaleObjectCurves(PlayListEntry* ple, int32_t mode) {
    if (ple == nullptr || mode != kRescaleToObject) return false;
    const int64_t start = ple->ple_StartSample;
    const int64_t length = int64_t{ple->ple_EndSample} - start;
    if (length <= 0) return true;
    const double factor = ObjectCurveTempoFactor(ple);
    CListAccess lock;
    for (ListNode* n = ListFirst(&ple->ple_CurveList); n != nullptr; n = ListNext(n)) {
        ObjectCurve* curve = reinterpret_cast<ObjectCurve*>(n);
        if ((curve->oc_Flags & CURVE_FIT_TO_OBJECT) == 0) continue;
        for (CurvePoint& p : curve->oc_Points) {
            // With a media range from 1000 to 3000, a Param of 0.25 gives 1500, and at factor 2 a
            // curve time of 3000.
            const double media = std::round(static_cast<double>(length) * p.Param + static_cast<double>(start));
            p.Position = CurveTimeFromMedia(factor, Clamp32(media));
        }
        // Places out of order (a damaged file) keep the list sorted by position.
        std::stable_sort(curve->oc_Points.begin(), curve->oc_Points.end(),
                         [](const CurvePoint& a, const CurvePoint& b) { return a.Position < b.Position; });
    }
    return true;
}

int32_t ORFXGetValueAt(const PlayListEntry* ple, int32_t position, int32_t effectId, const uint8_t* key1,
                       const uint8_t* key2) {
    // The user-interface thread changes points under the list lock.
    CListAccess lock;
    // The const_cast is needed because ORFXFindCurve takes a mutable entry, though it just reads
    // the list. The lock is held until the value is computed, so the curve cannot change in
    // between.
    const ObjectCurve* curve = ORFXFindCurve(const_cast<PlayListEntry*>(ple), effectId, key1, key2);
    if (curve == nullptr || curve->oc_Points.empty()) return SFXGetDefaultValue(effectId, 0);
    return ObjectCurveValueAt(ple, curve, position, ObjectCurveTempoFactor(ple));
}

// The position is an arrangement position. The factor comes in ready made, so one computed factor
// can serve many positions of the same object.
int32_t ObjectCurveValueAt(const PlayListEntry* ple, const ObjectCurve* curve, int32_t position, double factor) {
    if (curve == nullptr || curve->oc_Points.empty())
        return SFXGetDefaultValue(curve != nullptr ? curve->oc_EffectId : -1, 0);
    return CurveValueAt(curve, CurveTimeFromArrangement(ple, factor, position), 0);
}

namespace {

// The segment a thread found last: the points' storage and the index of the
// left end. Only a hint: it is checked against the points before use.
struct CurveSegmentHint {
    // This address is compared and not dereferenced, so it may outlive the storage it once pointed
    // to.
    const CurvePoint* points = nullptr;
    size_t left = 0;
};
// One hint per thread means that threads evaluating curves at the same time neither race for it
// nor need a lock.
thread_local CurveSegmentHint t_curveHint;

// The index of the last point at or before the time, for a time inside
// [first, last) of the points.
size_t LeftPointOf(const std::vector<CurvePoint>& pts, int32_t time) {
    CurveSegmentHint& hint = t_curveHint;
    const size_t n = pts.size();
    if (hint.points == pts.data() && hint.left + 1 < n) {
        for (size_t i = hint.left, steps = 0; i + 1 < n && steps < 4; ++i, ++steps) {
            // The time lies before the hinted segment, as after a jump back, so walking forward
            // cannot find it.
            if (pts[i].Position > time) break;
            if (time < pts[i + 1].Position) {
                hint.left = i;
                return i;
            }
        }
    }
    const auto next = std::upper_bound(pts.begin(), pts.end(), time,
                                       [](int32_t p, const CurvePoint& c) { return p < c.Position; });
    // The subtraction does not wrap because the time is at or after the first point, so the upper
    // bound lies past the beginning.
    const size_t left = static_cast<size_t>(next - pts.begin()) - 1;
    hint.points = pts.data();
    hint.left = left;
    return left;
}

}  // namespace

namespace {

bool IsHandle(const CurvePoint& p) { return (p.Flags & (POINT_HANDLE_BEFORE | POINT_HANDLE_AFTER)) != 0; }

// A curve with control points: linear between real points, the cubic Bezier
// through the control points on a curved segment. Control points need not
// lie in position order, so the real points are walked.
int32_t CurvedValueAt(const ObjectCurve* curve, int32_t position, int32_t fallback) {
    const std::vector<CurvePoint>& pts = curve->oc_Points;
    ptrdiff_t left = -1, right = -1, first = -1, last = -1;
    for (size_t i = 0; i < pts.size(); ++i) {
        if (IsHandle(pts[i])) continue;
        if (first < 0) first = static_cast<ptrdiff_t>(i);
        last = static_cast<ptrdiff_t>(i);
        // A later real point at the same position replaces the earlier one, so at a step the
        // second value applies: levels 10 and 50 both at 100 give 50 there.
        if (pts[i].Position <= position) {
            left = static_cast<ptrdiff_t>(i);
        } else if (right < 0) {
            right = static_cast<ptrdiff_t>(i);
        }
    }
    if (first < 0) return fallback;
    // Before the first real point its level holds, and the next line does the same after the last
    // one.
    if (left < 0) return pts[static_cast<size_t>(first)].Level;
    if (right < 0 || left == last) return pts[static_cast<size_t>(left)].Level;
    const CurvePoint& a = pts[static_cast<size_t>(left)];
    const CurvePoint& b = pts[static_cast<size_t>(right)];
    if (position == a.Position) return a.Level;
    // A control point belongs to the segment by adjacency: the outgoing one directly follows the
    // left point, the incoming one directly precedes the right point. Code that inserts points
    // must not separate these pairs.
    const CurvePoint* out = static_cast<size_t>(left) + 1 < pts.size() && (pts[static_cast<size_t>(left) + 1].Flags & POINT_HANDLE_AFTER) != 0
                                ? &pts[static_cast<size_t>(left) + 1]
                                : nullptr;
    const CurvePoint* in = right > 0 && (pts[static_cast<size_t>(right) - 1].Flags & POINT_HANDLE_BEFORE) != 0 ? &pts[static_cast<size_t>(right) - 1] : nullptr;
    if (out == nullptr && in == nullptr) {
        const int64_t span = static_cast<int64_t>(b.Position) - a.Position;
        if (span <= 0) return b.Level;
        return static_cast<int32_t>(a.Level + (static_cast<int64_t>(b.Level) - a.Level) * (position - a.Position) / span);
    }
    // With one control point missing, the real point at that end takes its role, so a segment with
    // a single control point is still a cubic.
    const CurvePoint& p1 = out != nullptr ? *out : a;
    const CurvePoint& p2 = in != nullptr ? *in : b;
    double y = 0.0;
    // If no value can be computed for this position, the effect's default stands in.
    if (FAILED(BezierValueAtX(&y, position, 0.0, a.Position, a.Level, p1.Position, p1.Level, p2.Position, p2.Level,
                              b.Position, b.Level)))
        return SFXGetDefaultValue(curve->oc_EffectId, fallback);
    // Halves round upwards: 2.5 becomes 3 and -2.5 becomes -2.
    return Clamp32(std::floor(y + 0.5));
}

}  // namespace

// Here the position is in curve time. Curves flagged with control points are walked by
// CurvedValueAt; the others need their points sorted by position, as the ends and the segment
// search rely on it.
int32_t CurveValueAt(const ObjectCurve* curve, int32_t position, int32_t fallback) {
    if (curve == nullptr || curve->oc_Points.empty()) return fallback;
    if ((curve->oc_Flags & CURVE_HAS_CONTROL_POINTS) != 0) return CurvedValueAt(curve, position, fallback);
    const std::vector<CurvePoint>& pts = curve->oc_Points;
    if (position <= pts.front().Position) return pts.front().Level;
    // Handling both ends first leaves a time strictly inside the points, which LeftPointOf
    // requires and which guarantees a right neighbour.
    if (position >= pts.back().Position) return pts.back().Level;
    const size_t left = LeftPointOf(pts, position);
    const CurvePoint& a = pts[left];
    const CurvePoint& b = pts[static_cast<size_t>(left) + 1];
    const int64_t span = static_cast<int64_t>(b.Position) - a.Position;
    if (span <= 0) return b.Level;
    // The product is formed in 64 bits and the quotient cut toward zero. From level 1000 at 0 to
    // level 2000 at 400, position 100 gives 1000 + 1000 * 100 / 400 = 1250.
    return static_cast<int32_t>(a.Level + (static_cast<int64_t>(b.Level) - a.Level) * (position - a.Position) / span);
}

// Returns the level of a point without interpolating. At a repeated position the last point
// answers, and a time before the first point gets that point's level. A negative time gives the
// default.
int32_t ORFXValueAtOrBefore(const PlayListEntry* ple, int32_t effectId, int32_t curveTime) {
    const ObjectCurve* curve = ORFXFindCurve(const_cast<PlayListEntry*>(ple), effectId);
    if (curve == nullptr || curve->oc_Points.empty() || curveTime < 0) return SFXGetDefaultValue(effectId, 0);
    const std::vector<CurvePoint>& pts = curve->oc_Points;
    const auto next = std::upper_bound(pts.begin(), pts.end(), curveTime,
                                       [](int32_t p, const CurvePoint& c) { return p < c.Position; });
    return next == pts.begin() ? pts.front().Level : (next - 1)->Level;
}

int32_t ORFXValueAfter(const PlayListEntry* ple, int32_t effectId, int32_t curveTime) {
    const ObjectCurve* curve = ORFXFindCurve(const_cast<PlayListEntry*>(ple), effectId);
    if (curve == nullptr || curve->oc_Points.empty()) return SFXGetDefaultValue(effectId, 0);
    // A time of 0 or less is answered like any time before the first point.
    const std::vector<CurvePoint>& pts = curve->oc_Points;
    // Walking backwards finds the last point at or before the time. With points at 100 and 200,
    // time 100 answers the first, 150 the second, and 250 the second again because nothing
    // follows.
    for (size_t i = pts.size(); i-- > 0;) {
        if (pts[i].Position > curveTime) continue;
        if (pts[i].Position == curveTime) return pts[i].Level;
        return i + 1 < pts.size() ? pts[i + 1].Level : pts[i].Level;
    }
    return pts.front().Level;
}

void ORFXSetValueAt(PlayListEntry* ple, int32_t effectId, int32_t position, int32_t value) {
    ObjectCurve* curve = ple != nullptr ? ORFXFindOrCreateCurve(ple, effectId, nullptr, nullptr) : nullptr;
    if (curve == nullptr) return;
    {
        // The block ends before the broadcast, so this method's lock is released when the
        // listeners run.
        CListAccess lock;
        SetCurvePointAt(curve, CurveTimeFromArrangement(ple, position), value);
        // A point just added by SetCurvePointAt carries -1.0, and this gives it its place within
        // the object.
        ComputeObjectPointPlaces(ple, curve);
    }
    // Writing the default value does not switch the curve on; a curve that is already on stays on.
    if (value != SFXGetDefaultValue(effectId, 0)) ORFXSetActive(ple, effectId, true);
    BroadcastObjectParameterEvent(nullptr, ple, 34, effectId);
}

// The match is exact in curve time, not within a distance. Below a factor of 1 neighbouring
// positions can meet the same point: at 0.5, media positions 100 and 101 both become 50.
CurvePoint* ORFXFindPointAt(PlayListEntry* ple, int32_t effectId, int32_t position) {
    ObjectCurve* curve = ORFXFindCurve(ple, effectId);
    if (curve == nullptr) return nullptr;
    const int32_t at = CurveTimeFromArrangement(ple, position);
    for (CurvePoint& p : curve->oc_Points)
        if (p.Position == at) return &p;
    return nullptr;
}

// The position is stored as curve time, whereas ORFXSetValueAt converts an arrangement position. A
// point is added even where one exists already, which makes a step.
bool ORFXInsertPoint(PlayListEntry* ple, int32_t effectId, int32_t position, int32_t value) {
    ObjectCurve* curve = ORFXFindOrCreateCurve(ple, effectId, nullptr, nullptr);
    if (curve == nullptr) return false;
    AddCurvePoint(curve, {position, value, 0, -1.0});
    ComputeObjectPointPlaces(ple, curve);
    return true;
}

CurvePoint* ORFXFirstPoint(ObjectCurve* curve) {
    return curve == nullptr || curve->oc_Points.empty() ? nullptr : curve->oc_Points.data();
}

namespace {

// The index of a point of the curve, or -1 when it is not one of them.
ptrdiff_t PointIndex(const ObjectCurve* curve, const CurvePoint* point) {
    if (curve == nullptr || point == nullptr || curve->oc_Points.empty()) return -1;
    const CurvePoint* first = curve->oc_Points.data();
    if (point < first || point >= first + curve->oc_Points.size()) return -1;
    return point - first;
}

}  // namespace

CurvePoint* ORFXNextPoint(ObjectCurve* curve, const CurvePoint* point) {
    const ptrdiff_t i = PointIndex(curve, point);
    if (i < 0 || static_cast<size_t>(i + 1) >= curve->oc_Points.size()) return nullptr;
    return &curve->oc_Points[static_cast<size_t>(i + 1)];
}

CurvePoint* ORFXPrevPoint(ObjectCurve* curve, const CurvePoint* point) {
    const ptrdiff_t i = PointIndex(curve, point);
    // This covers both a point that is not in the curve and the first point, which has no
    // predecessor.
    if (i <= 0) return nullptr;
    return &curve->oc_Points[static_cast<size_t>(i - 1)];
}

// The point keeps a Param of -1.0, unlike one from ORFXInsertPoint, so a later call must compute
// its place. The returned pointer holds until the points are next changed.
CurvePoint* ORFXInsertUnplacedPoint(PlayListEntry* ple, int32_t effectId, int32_t position, int32_t level) {
    ObjectCurve* curve = ORFXFindOrCreateCurve(ple, effectId, nullptr, nullptr);
    if (curve == nullptr) return nullptr;
    CListAccess lock;
    auto at = std::upper_bound(curve->oc_Points.begin(), curve->oc_Points.end(), position,
                               [](int32_t p, const CurvePoint& q) { return p < q.Position; });
    return &*curve->oc_Points.insert(at, CurvePoint{position, level, 0, -1.0});
}

// Later points move down by one, so pointers to them no longer refer to the same points. The curve
// stays in its list even when its last point goes.
bool ORFXRemovePoint(ObjectCurve* curve, const CurvePoint* point) {
    const ptrdiff_t i = PointIndex(curve, point);
    if (i < 0) return false;
    CListAccess lock;
    curve->oc_Points.erase(curve->oc_Points.begin() + i);
    return true;
}

int32_t ORFXPointPosition(const CurvePoint* point) { return point == nullptr ? 0 : point->Position; }

// Both ends are curve times and belong to the range, so 100 to 200 removes points at 100 and at
// 200. The number removed is returned, and an emptied curve stays listed.
int32_t ORFXDeletePointsInRange(PlayListEntry* ple, int32_t effectId, int32_t first, int32_t last) {
    ObjectCurve* curve = ORFXFindCurve(ple, effectId);
    if (curve == nullptr) return 0;
    CListAccess lock;
    return static_cast<int32_t>(std::erase_if(
        curve->oc_Points, [&](const CurvePoint& p) { return p.Position >= first && p.Position <= last; }));
}

// Collects the points of several curves into one sorted curve, which is in no list and must be
// freed by the caller. Points at the same position are all kept, in the order of the ids.
ObjectCurve* ORFXMergePointLists(const PlayListEntry* ple, int32_t count, const int32_t* effectIds) {
    if (ple == nullptr || effectIds == nullptr) return nullptr;
    ObjectCurve* merged = nullptr;
    for (int32_t i = 0; i < count; ++i) {
        const ObjectCurve* c = ORFXFindCurve(const_cast<PlayListEntry*>(ple), effectIds[i]);
        if (c == nullptr || c->oc_Points.empty()) continue;
        // The merged curve is created at the first curve with points and takes its effect id, so
        // the result is null when there is nothing to merge.
        if (merged == nullptr && (merged = ORFXCreateCurve(effectIds[i], nullptr, nullptr)) == nullptr) return nullptr;
        for (const CurvePoint& p : c->oc_Points) AddCurvePoint(merged, p);
    }
    return merged;
}

// --- Curves following object edits -------------------------------------------

namespace {

// These two return unrounded doubles, so a conversion between factors is rounded once at its end
// and not after each step.
double DivideByFactor(double v, double factor) { return IsUnityFactor(factor) || factor == 0.0 ? v : v / factor; }
double MultiplyByFactor(double v, double factor) { return IsUnityFactor(factor) ? v : v * factor; }

template <class Visit>
void ForEachListedCurve(NodeList* curves, int32_t count, Visit visit) {
    // The count serves as an emptiness test; the walk itself ends at the end of the list.
    if (curves == nullptr || count <= 0) return;
    for (ListNode* n = ListFirst(curves); n != nullptr; n = ListNext(n)) visit(AsCurve(n));
}

// A stable sort keeps points at equal positions in order, so a step does not swap its two levels.
void SortPoints(ObjectCurve* curve) {
    std::stable_sort(curve->oc_Points.begin(), curve->oc_Points.end(),
                     [](const CurvePoint& a, const CurvePoint& b) { return a.Position < b.Position; });
}

}  // namespace

void UpdateRelativePositions(const PlayListEntry* ple, ObjectCurve* curve) {
    if (ple == nullptr || curve == nullptr || ple->ple_StartZeit >= ple->ple_EndZeit) return;
    for (CurvePoint& p : curve->oc_Points) UpdateRelativePosition(&p, ple);
}

void ScaleCurveList(NodeList* curves, int32_t count, double factor) {
    if (IsUnityFactor(factor)) return;
    CListAccess lock;
    ForEachListedCurve(curves, count, [&](ObjectCurve* c) {
        // Both flagged kinds keep their positions. For curves fitted to the object,
        // RescaleObjectCurves derives them from Param instead.
        if (c->oc_Points.empty() || (c->oc_Flags & (CURVE_FIT_TO_OBJECT | CURVE_FOLLOWS_TRANSITION)) != 0) return;
        // Rounds to the nearest unit with halves away from zero: 101 at factor 1.5 is 151.5 and
        // becomes 152. Param stays untouched.
        for (CurvePoint& p : c->oc_Points) p.Position = Clamp32(std::round(static_cast<double>(p.Position) * factor));
    });
}

void ScaleObjectCurves(PlayListEntry* ple, double factor) {
    if (ple != nullptr) ScaleCurveList(&ple->ple_CurveList, ple->ple_CurveCount, factor);
}

// Each point keeps its distance from the media start while start and factor change. With old start
// 1000 and factor 2, position 3000 is media 1500; with new start 4000 and factor 1 it becomes
// 4500.
void ShiftCurveList(NodeList* curves, int32_t count, int64_t oldStart, double oldFactor, int64_t newStart,
                    double newFactor) {
    CListAccess lock;
    ForEachListedCurve(curves, count, [&](ObjectCurve* c) {
        for (CurvePoint& p : c->oc_Points) {
            const double media = DivideByFactor(p.Position, oldFactor);
            p.Position = Clamp32(std::trunc(
                MultiplyByFactor(static_cast<double>(newStart) + media - static_cast<double>(oldStart), newFactor)));
        }
    });
}

// The earlier half of the points keeps its distance from the start, the later half its distance
// from the end. When 0 to 1000 becomes 100 to 1500, media position 200 moves to 300 and 800 to
// 1300. An empty old or new range changes nothing.
void RemapCurveListByEnds(NodeList* curves, int32_t count, int64_t oldStart, int64_t oldEnd, double oldFactor,
                          int64_t newStart, int64_t newEnd, double newFactor) {
    if (oldStart >= oldEnd || newStart >= newEnd) return;
    // The later half begins at the old range's midpoint: half the old length
    // from the old start, not from media position 0.
    const double middle = static_cast<double>(oldStart) + static_cast<double>(oldEnd - oldStart) / 2.0;
    CListAccess lock;
    ForEachListedCurve(curves, count, [&](ObjectCurve* c) {
        for (CurvePoint& p : c->oc_Points) {
            const double m = DivideByFactor(p.Position, oldFactor);
            if (m >= middle) {
                const double moved = m + static_cast<double>(newEnd - oldEnd);
                p.Position = Clamp32(std::trunc(MultiplyByFactor(moved, newFactor)));
                p.Param = (moved - static_cast<double>(newStart)) / static_cast<double>(newEnd - newStart);
            } else {
                p.Position = Clamp32(
                    std::trunc(MultiplyByFactor(m + static_cast<double>(newStart - oldStart), newFactor)));
            }
        }
        // The halves can cross when the range shrinks: from 0 to 1000 down to 0 to 400, a point at
        // 450 stays while one at 600 moves to 0.
        SortPoints(c);
    });
}

// Divides the curves at the start of the right entry. Both entries must already have their new
// bounds, and the right one its own copies of the curves, since none are created here. The left
// curves are cut at the same curve time.
void SplitObjectCurves(PlayListEntry* left, PlayListEntry* right) {
    if (left == nullptr || right == nullptr) return;
    const int32_t cut = CurveTimeFromMedia(right, right->ple_StartSample);
    // Keeps the points on one side of the cut (those at it included); when
    // points on the other side went, the value there becomes a point at the cut.
    const auto keep = [cut](ObjectCurve* c, bool before, int32_t level) {
        const auto other = [&](const CurvePoint& p) { return before ? p.Position > cut : p.Position < cut; };
        const bool held = std::any_of(c->oc_Points.begin(), c->oc_Points.end(),
                                      [&](const CurvePoint& p) { return p.Position == cut; });
        // The removal stands first in the condition so that it runs even when a point at the cut
        // exists. Nothing is added if no point was removed.
        if (std::erase_if(c->oc_Points, other) == 0 || held) return;
        const CurvePoint at{cut, level, 0, -1.0};
        // All remaining points lie on one side of the cut, so adding at that end keeps the list
        // sorted.
        c->oc_Points.insert(before ? c->oc_Points.end() : c->oc_Points.begin(), at);
    };
    CListAccess lock;
    for (ListNode* n = ListFirst(&left->ple_CurveList); n != nullptr; n = ListNext(n)) {
        ObjectCurve* a = AsCurve(n);
        if (a->oc_Points.empty()) continue;
        // The level is read before any point goes, because it depends on the points on both sides.
        // With level 0 at 0 and 100 at 1000, a cut at 400 gives 40, and both halves get a point
        // with that level.
        const int32_t level = CurveValueAt(a, cut, 0);
        if (ObjectCurve* b = ORFXFindCurve(right, a->oc_EffectId, a->oc_Key1.data(), a->oc_Key2.data());
            b != nullptr && !b->oc_Points.empty()) {
            keep(b, false, CurveValueAt(b, cut, 0));
            // Each half has its own length, so the places of all its points are computed anew.
            UpdateRelativePositions(right, b);
        }
        keep(a, true, level);
        UpdateRelativePositions(left, a);
    }
}
