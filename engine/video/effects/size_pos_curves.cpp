// The size/position curves of an object as one group of key frames.

#include "engine/video/effects/size_pos_curves.h"

#include <algorithm>
#include <climits>

#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"

namespace vidcraft::video::effects {

namespace {

// Presents up to twelve separate curves as one list of keys. Nothing is cached: each search goes
// through FindKey, which scans every existing curve, and each edit touches all curves with a point
// at the given position. Key searches skip boundary points, and position -1 means that no key was
// found. The order of the ids is part of the contract, because callers index into it.
constexpr int32_t kGroupIds[kSizePosCurveCount] = {6, 7, 9, 10, 8, 11, 101, 102, 103, 104, 105, 106};

// Calls f(curve) for every existing curve of the group.
template <class F>
void ForEachCurve(PlayListEntry* object, F&& f) {
    // A null object means no calls at all, so searches report -1, counts 0 and flag queries false.
    if (object == nullptr) return;
    for (int32_t id : kGroupIds) {
        if (ObjectCurve* curve = ORFXFindCurve(object, id)) f(*curve);
    }
}

// The key nearest the position in the given direction (strict), the state
// of every real point there merged.
template <class Better>
SizePosKey FindKey(PlayListEntry* object, Better better) {
    SizePosKey key;
    ForEachCurve(object, [&](ObjectCurve& curve) {
        for (const CurvePoint& p : curve.oc_Points) {
            // The comparison is strict, so a second curve's point at the current best position
            // changes nothing in this pass.
            if (IsBoundaryPoint(p) || !better(p.Position, key.position)) continue;
            if (p.Position != key.position) key = SizePosKey{p.Position, 0};
        }
    });
    if (key.position == -1) return key;
    // The selection needs a second pass: only now is the winning position final, and a curve
    // scanned early may hold a selected point there.
    ForEachCurve(object, [&](ObjectCurve& curve) {
        for (const CurvePoint& p : curve.oc_Points) {
            if (!IsBoundaryPoint(p) && p.Position == key.position) key.state |= p.Flags & POINT_SELECTED;
        }
    });
    return key;
}

}  // namespace

const int32_t* SizePosCurveIds() { return kGroupIds; }

int CountSizePosKeys(PlayListEntry* object) {
    int count = 0;
    // Each step asks for a strictly later position, so points of several curves at one position
    // count once. Every step rescans all curves, which makes a full walk quadratic in the points.
    for (SizePosKey k = FirstSizePosKey(object); k.position != -1; k = NextSizePosKey(object, k.position)) ++count;
    return count;
}

SizePosKey FirstSizePosKey(PlayListEntry* object) {
    return FindKey(object, [](int32_t p, int32_t best) { return best == -1 || p < best; });
}

SizePosKey LastSizePosKey(PlayListEntry* object) {
    return FindKey(object, [](int32_t p, int32_t best) { return best == -1 || p > best; });
}

SizePosKey NextSizePosKey(PlayListEntry* object, int32_t position) {
    // With points at 100 and 300 in one curve and 100 and 200 in another, the search after 100
    // first takes 300, then replaces it with 200.
    return FindKey(object, [position](int32_t p, int32_t best) { return p > position && (best == -1 || p < best); });
}

SizePosKey PrevSizePosKey(PlayListEntry* object, int32_t position) {
    return FindKey(object, [position](int32_t p, int32_t best) { return p < position && (best == -1 || p > best); });
}

SizePosKey NextSelectedSizePosKey(PlayListEntry* object, int32_t position) {
    SizePosKey k = position == INT32_MIN ? FirstSizePosKey(object) : NextSizePosKey(object, position);
    while (k.position != -1 && (k.state & POINT_SELECTED) == 0) k = NextSizePosKey(object, k.position);
    return k;
}

void SelectSizePosKeyAt(PlayListEntry* object, int32_t position) {
    ForEachCurve(object, [&](ObjectCurve& curve) {
        for (CurvePoint& p : curve.oc_Points) {
            if (!IsBoundaryPoint(p) && p.Position == position) p.Flags |= POINT_SELECTED;
        }
    });
}

void ClearSizePosKeySelection(PlayListEntry* object) {
    ForEachCurve(object, [](ObjectCurve& curve) {
        // Clears boundary points too, although SelectSizePosKeyAt never marks them.
        for (CurvePoint& p : curve.oc_Points) p.Flags &= ~POINT_SELECTED;
    });
}

void DeleteSizePosKeyAt(PlayListEntry* object, int32_t position) {
    ForEachCurve(object, [&](ObjectCurve& curve) {
        // Boundary points at the same position stay, and so does a curve that loses its last real
        // point.
        std::erase_if(curve.oc_Points, [&](const CurvePoint& p) { return !IsBoundaryPoint(p) && p.Position == position; });
    });
}

bool MoveSizePosKey(PlayListEntry* object, int32_t from, int32_t to) {
    if (object == nullptr || from == to) return false;
    // A key never passes its neighbours.
    if (to > from) {
        const SizePosKey next = NextSizePosKey(object, from);
        // With keys at 100 and 200, moving 100 to 250 stops at 199; moving 200 down to 50 stops at
        // 101. Two keys therefore never merge into one.
        if (next.position != -1) to = std::min(to, next.position - 1);
    } else {
        const SizePosKey prev = PrevSizePosKey(object, from);
        if (prev.position != -1) to = std::max(to, prev.position + 1);
    }
    // A key directly beside its neighbour has no room: with keys at 100 and 101, moving 100 to 150
    // is held to 100 and reports false.
    if (to == from) return false;
    bool moved = false;
    ForEachCurve(object, [&](ObjectCurve& curve) {
        for (CurvePoint& p : curve.oc_Points) {
            if (!IsBoundaryPoint(p) && p.Position == from) {
                p.Position = to;
                p.Param = -1.0;
                moved = true;
            }
        }
        // The limits above look at real keys only, so the moved point may have passed boundary
        // points and the order must be restored. The stable sort keeps points at equal positions
        // in their previous order.
        std::stable_sort(curve.oc_Points.begin(), curve.oc_Points.end(),
                         [](const CurvePoint& a, const CurvePoint& b) { return a.Position < b.Position; });
        ComputeCurvePointPlaces(&curve);
    });
    return moved;
}

void DeleteSizePosCurves(PlayListEntry* object) {
    if (object == nullptr) return;
    for (int32_t id : kGroupIds) {
        DeleteParamCurve(object, BuiltInParam(id));
        // Runs for all twelve ids, with or without a curve, which is why ForEachCurve is not used
        // here.
        ORFXSetActive(object, id, false);
    }
}

void SetSizePosSmoothed(PlayListEntry* object, bool on) {
    if (object == nullptr) return;
    for (int32_t id : kGroupIds) {
        if (on) {
            SmoothParamCurve(object, BuiltInParam(id));
        } else {
            RemoveCurveSmoothing(ORFXFindCurve(object, id));
        }
    }
}

bool IsSizePosSmoothed(PlayListEntry* object) { return SizePosCurvesHaveFlag(object, kCurveSmoothed); }

void SetSizePosCurveFlag(PlayListEntry* object, uint32_t bits, bool on) {
    ForEachCurve(object, [&](ObjectCurve& curve) {
        if (on) {
            curve.oc_Flags |= bits;
        } else {
            curve.oc_Flags &= ~bits;
        }
    });
}

bool SizePosCurvesHaveFlag(PlayListEntry* object, uint32_t bits) {
    bool any = false;
    // One curve must carry all the bits by itself; two curves holding one bit each do not add up
    // to a match for both.
    ForEachCurve(object, [&](ObjectCurve& curve) { any = any || (curve.oc_Flags & bits) == bits; });
    return any;
}

}  // namespace vidcraft::video::effects
