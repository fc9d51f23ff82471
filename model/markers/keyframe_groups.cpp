// Key-frame groups of object curves.

#include "model/markers/keyframe_groups.h"

#include <cstdlib>
#include <new>
#include <utility>

#include "core/memory/list_access.h"
#include "model/arrangement/object_curve_bezier.h"
#include "model/arrangement/object_curve_navigation.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/envelope_points.h"
#include "model/records/effect_count.h"
#include "model/records/effect_parameter_table.h"
#include "model/records/rubber_list_entry.h"

namespace {

// Ids index si_TrackCurves directly, so this check has to come before each such access.
bool ValidGroupId(int32_t id) { return id >= 0 && id < kEffectIdCount; }

ObjectCurve* MemberCurve(const KeyframeGroup& g, int32_t id) {
    return g.kg_Object != nullptr && ValidGroupId(id) ? ORFXFindCurve(g.kg_Object, id) : nullptr;
}

template <class Visit>
void ForEachMemberCurve(const KeyframeGroup& g, Visit visit) {
    // Ids without a curve on the object are passed over, so the group operations built on this
    // change existing curves and create none.
    for (int32_t id : g.kg_Ids)
        if (ObjectCurve* c = MemberCurve(g, id)) visit(id, c);
}

TrackEffectCurve* TrackCurveOf(const KeyframeGroup& g, int32_t id) {
    return g.kg_Track != nullptr && ValidGroupId(id) ? &g.kg_Track->si_TrackCurves[id] : nullptr;
}

// The track point within 50 samples of the position, or null.
RubberListEntry* TrackPointNear(TrackEffectCurve* tc, int32_t position) {
    if (tc == nullptr) return nullptr;
    // The first match in list order wins, not the closest: with points at 100 and 140, position
    // 130 gives the one at 100. The comparison is strict, so a point exactly at the limit does not
    // match, and the difference is taken in 64 bits so that distant positions cannot overflow.
    for (auto* p = ListFirstAs<RubberListEntry>(&tc->tec_Points); p != nullptr; p = ListNextAs(p))
        if (std::llabs(int64_t{p->rle_StartZeit} - position) < kPointNearDistance50) return p;
    return nullptr;
}

int32_t KeyOf(const CurvePoint* p, uint32_t* flags) {
    // A missing key is reported as position -1 with flags 0, so the caller's flags never keep an
    // old value.
    if (flags != nullptr) *flags = p != nullptr ? p->Flags : 0;
    return p != nullptr ? p->Position : -1;
}

void MakeCurveSmooth(PlayListEntry* ple, ObjectCurve* curve) {
    // The control points are placed first because the relative positions are then updated from
    // where the points ended up.
    AutoControlPoints(curve);
    UpdateRelativePositions(ple, curve);
    if (ple != nullptr) ple->ple_Flags |= PLE_NEEDS_REDRAW;
}

}  // namespace

KeyframeGroup::KeyframeGroup(PlayListEntry* object, SampleInfo* track, std::vector<int32_t> ids)
    : kg_Object(object), kg_Track(track), kg_Ids(std::move(ids)) {
    RebuildMergedKeys(*this);
}

KeyframeGroup::~KeyframeGroup() { ORFXFreeCurve(kg_MergedKeys); }

// Builds one sorted list of keys in arrangement time out of the object and track curves of the
// given ids. The caller owns the result and frees it with ORFXFreeCurve. Null means no object, no
// memory or no points at all; a track alone is not enough.
ObjectCurve* BuildMergedKeyList(PlayListEntry* object, SampleInfo* track, const std::vector<int32_t>& ids) {
    if (object == nullptr) return nullptr;
    auto* merged = new (std::nothrow) ObjectCurve{};
    if (merged == nullptr) return nullptr;
    // An id outside the valid range, since the merged list belongs to no single effect.
    merged->oc_EffectId = -1;
    const double factor = ObjectCurveTempoFactor(object);
    for (int32_t id : ids) {
        const ObjectCurve* c = ValidGroupId(id) ? ORFXFindCurve(object, id) : nullptr;
        if (c == nullptr) continue;
        for (const CurvePoint& p : c->oc_Points) {
            // Curve points are stored in curve time, which includes the tempo factor. They are
            // converted before comparing, so that keys of the object and the track share one time
            // scale.
            const int32_t at = ArrangementFromCurveTime(object, factor, p.Position);
            // Points of several curves close to each other become one key. The key keeps the
            // position and level of the point that came first in id order; later ones add only
            // their selection. With points at 1000 and 1020, one key at 1000 remains, selected if
            // either point was.
            if (CurvePoint* key = FindPointNear50(merged, at, false)) {
                key->Flags |= p.Flags & POINT_SELECTED;
                continue;
            }
            InsertSortedPoint(merged, at, p.Level, p.Flags & ~(POINT_HANDLE_BEFORE | POINT_HANDLE_AFTER), -1.0);
        }
    }
    for (int32_t id : ids) {
        if (track == nullptr || !ValidGroupId(id)) continue;
        for (auto* p = ListFirstAs<RubberListEntry>(&track->si_TrackCurves[id].tec_Points); p != nullptr;
             p = ListNextAs(p))
            InsertSortedPoint(merged, p->rle_StartZeit, p->rle_Upper, static_cast<uint32_t>(p->rle_State) & POINT_SELECTED,
                              -1.0);
    }
    if (merged->oc_Points.empty()) {
        ORFXFreeCurve(merged);
        return nullptr;
    }
    return merged;
}

// Has to run after any change to the positions or number of the member points, since the merged
// list is a copy. Pointers to its old keys are invalid afterwards.
void RebuildMergedKeys(KeyframeGroup& group) {
    ObjectCurve* old = group.kg_MergedKeys;
    {
        // The old list is detached under the lock and freed outside it, and the new one is built
        // outside and then attached. Code that reads the pointer under the lock finds null or a
        // complete list, and the lock is held only for the assignments.
        CListAccess lock;
        group.kg_MergedKeys = nullptr;
    }
    ORFXFreeCurve(old);
    ObjectCurve* fresh = BuildMergedKeyList(group.kg_Object, group.kg_Track, group.kg_Ids);
    CListAccess lock;
    group.kg_MergedKeys = fresh;
}

void SetGroupActive(KeyframeGroup& group, bool on) {
    if (group.kg_Object == nullptr) return;
    for (int32_t id : group.kg_Ids) {
        if (!ValidGroupId(id)) continue;
        // Switching off applies to each valid id, with or without a curve. Switching on applies
        // only to effects whose curve has at least one point away from the effect's default value;
        // a curve lying entirely on the default leaves the active state as it was.
        if (!on) {
            ORFXSetActive(group.kg_Object, id, false);
            continue;
        }
        const ObjectCurve* c = MemberCurve(group, id);
        if (c == nullptr) continue;
        const int32_t neutral = SFXGetDefaultValue(id, static_cast<int32_t>(0x80000000u));
        for (const CurvePoint& p : c->oc_Points) {
            if (p.Level != neutral) {
                ORFXSetActive(group.kg_Object, id, true);
                break;
            }
        }
    }
}

bool GroupHasControlPoints(const KeyframeGroup& group) {
    bool any = false;
    ForEachMemberCurve(group, [&](int32_t, ObjectCurve* c) { any = any || (c->oc_Flags & CURVE_HAS_CONTROL_POINTS) != 0; });
    return any;
}

bool GroupHasAutoControlPoints(const KeyframeGroup& group) {
    bool any = false;
    ForEachMemberCurve(group, [&](int32_t, ObjectCurve* c) { any = any || (c->oc_Flags & CURVE_AUTO_CONTROL_POINTS) != 0; });
    return any;
}

void SetGroupAutoControlPoints(KeyframeGroup& group, bool on) {
    ForEachMemberCurve(group, [&](int32_t, ObjectCurve* c) {
        // Changes only the flag; the points stay as they are until GroupMakeSmooth computes the
        // control points.
        c->oc_Flags = on ? c->oc_Flags | CURVE_AUTO_CONTROL_POINTS : c->oc_Flags & ~CURVE_AUTO_CONTROL_POINTS;
    });
}

void GroupMakeSmooth(KeyframeGroup& group) {
    ForEachMemberCurve(group, [&](int32_t, ObjectCurve* c) { MakeCurveSmooth(group.kg_Object, c); });
}

void GroupRemoveControlPoints(KeyframeGroup& group) {
    ForEachMemberCurve(group, [&](int32_t, ObjectCurve* c) { RemoveAllControlPoints(c); });
}

void SetGroupCurveFlags(KeyframeGroup& group, uint32_t bits) {
    if (group.kg_Object == nullptr) return;
    // Unlike the other flag functions, this one creates a missing curve so that the bits have
    // somewhere to be stored.
    for (int32_t id : group.kg_Ids)
        if (ObjectCurve* c = ORFXFindOrCreateCurve(group.kg_Object, id, nullptr, nullptr)) c->oc_Flags |= bits;
}

void ClearGroupCurveFlags(KeyframeGroup& group, uint32_t bits) {
    ForEachMemberCurve(group, [&](int32_t, ObjectCurve* c) { c->oc_Flags &= ~bits; });
}

uint32_t GetGroupCurveFlags(const KeyframeGroup& group) {
    // The first id speaks for the whole group; flags that differ in later curves are not seen, and
    // an empty group or a first id without a curve gives 0.
    const ObjectCurve* c = group.kg_Ids.empty() ? nullptr : MemberCurve(group, group.kg_Ids.front());
    return c != nullptr ? c->oc_Flags : 0;
}

void GroupUpdateRelativePositions(KeyframeGroup& group) {
    ForEachMemberCurve(group, [&](int32_t, ObjectCurve* c) { UpdateRelativePositions(group.kg_Object, c); });
}

void DeleteGroupCurves(KeyframeGroup& group) {
    for (int32_t id : group.kg_Ids) {
        if (!ValidGroupId(id)) continue;
        if (group.kg_Object != nullptr) {
            ORFXDeleteCurve(group.kg_Object, ORFXFindCurve(group.kg_Object, id));
            ORFXSetActive(group.kg_Object, id, false);
        }
        if (TrackEffectCurve* tc = TrackCurveOf(group, id)) {
            // The points go back to the pool while the curve itself stays, as it is a member of
            // the track; the effect is then set passive.
            FreeRubberList(tc);
            MasterFXSetPassive(group.kg_Track, id);
        }
    }
    // With the member curves gone, the rebuild frees the old merged list, which still held keys
    // for them.
    RebuildMergedKeys(group);
}

int32_t FirstKey(const KeyframeGroup& group, uint32_t* flags) {
    return KeyOf(FirstRealPoint(group.kg_MergedKeys), flags);
}

int32_t LastKey(const KeyframeGroup& group, uint32_t* flags) { return KeyOf(LastRealPoint(group.kg_MergedKeys), flags); }

int32_t NextKey(const KeyframeGroup& group, int32_t position, uint32_t* flags) {
    return KeyOf(NextKeyAfterOrLast(group.kg_MergedKeys, position), flags);
}

int32_t PrevKey(const KeyframeGroup& group, int32_t position, uint32_t* flags) {
    return KeyOf(PrevKeyBeforeOrFirst(group.kg_MergedKeys, position), flags);
}

int32_t SelectKeyAt(KeyframeGroup& group, int32_t position) {
    // The merged key is marked directly as well, so the selection shows there without a rebuild.
    if (CurvePoint* key = FindPointNear50(group.kg_MergedKeys, position, false)) key->Flags |= POINT_SELECTED;
    for (int32_t id : group.kg_Ids) {
        if (CurvePoint* p = FindPointAtArrangementPos(group.kg_Object, MemberCurve(group, id), position, false))
            p->Flags |= POINT_SELECTED;
        if (RubberListEntry* t = TrackPointNear(TrackCurveOf(group, id), position))
            t->rle_State |= static_cast<int32_t>(POINT_SELECTED);
    }
    // Counts the ids of the group, not the points that were found and marked.
    return static_cast<int32_t>(group.kg_Ids.size());
}

void ClearGroupSelection(KeyframeGroup& group) {
    ForEachMemberCurve(group, [](int32_t, ObjectCurve* c) { ClearPointSelection(c); });
    ClearPointSelection(group.kg_MergedKeys);
}

bool NextSelectedKeyAfter(const KeyframeGroup& group, int32_t position, int32_t* out) {
    bool found = false;
    ForEachMemberCurve(group, [&](int32_t, ObjectCurve* c) {
        // The visitor cannot end the loop, so later curves return at once. The answer comes from
        // the first curve in id order that has a selected point beyond the position.
        if (found) return;
        for (CurvePoint* p = FirstRealPoint(c); p != nullptr; p = NextRealPoint(c, p)) {
            if ((p->Flags & POINT_SELECTED) == 0) continue;
            // Through curve time: the tempo factor is part of the stored position.
            const int32_t at = ArrangementFromCurveTime(group.kg_Object, p->Position);
            if (at > position) {
                if (out != nullptr) *out = at;
                found = true;
                return;
            }
        }
    });
    return found;
}

bool FirstSelectedKeyPosition(const KeyframeGroup& group, int32_t* out) {
    // The search takes only positions greater than its start, so it begins at the lowest value to
    // include keys at 0 and before.
    return NextSelectedKeyAfter(group, INT32_MIN, out);
}

bool MoveKey(KeyframeGroup& group, int32_t from, int32_t to) {
    if (group.kg_Object == nullptr || group.kg_Ids.empty()) return false;
    PlayListEntry* ple = group.kg_Object;
    const double factor = ObjectCurveTempoFactor(ple);
    bool moved = false;
    ForEachMemberCurve(group, [&](int32_t, ObjectCurve* c) {
        const bool automatic = (c->oc_Flags & (CURVE_AUTO_CONTROL_POINTS | CURVE_HAS_CONTROL_POINTS)) ==
                               (CURVE_AUTO_CONTROL_POINTS | CURVE_HAS_CONTROL_POINTS);
        // Automatic control points are derived from the real points, so they are dropped before
        // the move and computed again afterwards. Curves that do not have both flags keep theirs.
        if (automatic) RemoveAllControlPoints(c);
        CurvePoint* p = FindPointNear50(c, CurveTimeFromArrangement(ple, factor, from), false);
        if (p != nullptr) {
            int64_t b = CurveTimeFromArrangement(ple, factor, to);
            if (to > from) {
                // A key may not pass or meet its neighbour, which keeps the points in order. If
                // the next point is at 1000 in curve time, a target of 1500 becomes 999; moving
                // left past a point at 200 stops at 201. The arithmetic is 64-bit so that the step
                // of one cannot overflow at the ends of the range.
                if (const CurvePoint* next = NextRealPoint(c, p)) b = std::min<int64_t>(b, int64_t{next->Position} - 1);
            } else if (to < from) {
                if (const CurvePoint* prev = PrevRealPoint(c, p)) b = std::max<int64_t>(b, int64_t{prev->Position} + 1);
            }
            const int32_t before = p->Position;
            ORFXSetRLE(ple, c, p, static_cast<int32_t>(std::clamp<int64_t>(b, INT32_MIN, INT32_MAX)), p->Level);
            // Compared with the stored position, because the limit can hold a key where it was:
            // next to a neighbour one unit away it does not move, and the call may return false.
            moved = moved || p->Position != before;
        }
        if (automatic) {
            // Set again before smoothing, so the curve stays automatic whatever the removal and
            // the move did to its flags.
            c->oc_Flags |= CURVE_AUTO_CONTROL_POINTS;
            MakeCurveSmooth(ple, c);
        }
    });
    if (moved) RebuildMergedKeys(group);
    return moved;
}

void DeleteKey(KeyframeGroup& group, int32_t position) {
    for (int32_t id : group.kg_Ids) {
        ObjectCurve* c = MemberCurve(group, id);
        // Object points are looked up by arrangement position and removed together with their
        // control points, so no handles stay behind without their key.
        if (CurvePoint* p = FindPointAtArrangementPos(group.kg_Object, c, position, false))
            RemovePointWithControlPoints(c, p);
        TrackEffectCurve* tc = TrackCurveOf(group, id);
        if (RubberListEntry* t = TrackPointNear(tc, position)) {
            // Unlinked first, with the count kept in step, because FreeRubberListEntry expects a
            // point that is in no list. At most one point per track curve goes in each call.
            ListRemove(&t->rle_Node, &tc->tec_PointCount, kListLockGlobal);
            FreeRubberListEntry(t);
        }
    }
    RebuildMergedKeys(group);
}
