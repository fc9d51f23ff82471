// Bezier control points of object curves and the limits of point moves.

#include "model/arrangement/object_curve_bezier.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>
#include <cmath>
#include <cstdlib>

#include "core/log/logger.h"
#include "core/memory/list_access.h"
#include "core/messages/message_box.h"
#include "core/text/numeric_helpers.h"
#include "model/arrangement/play_list_entry.h"
#include "model/records/effect_count.h"
#include "model/records/effect_parameter_table.h"

namespace {

constexpr const char* kCurveSource = "RubbBandObject";
// The smallest int32_t, used as a marker: ORFXSetRLE ignores a move to this value, and ClampValue
// takes it as "the effect has no such limit".
constexpr int32_t kNoCurveValue = static_cast<int32_t>(0x80000000u);

// The index of a point of the curve, -1 when it is none of its points.
ptrdiff_t IndexOf(const ObjectCurve* curve, const CurvePoint* point) {
    // The result rests on the address alone, so a pointer kept from before an insertion or removal
    // may give -1 or the index of a different entry.
    if (curve == nullptr || point == nullptr || curve->oc_Points.empty()) return -1;
    const CurvePoint* first = curve->oc_Points.data();
    if (point < first || point >= first + curve->oc_Points.size()) return -1;
    return point - first;
}

// Any index may be asked for, so callers can step one before or after a point without testing for
// the ends of the list.
CurvePoint* At(ObjectCurve* curve, ptrdiff_t i) {
    if (curve == nullptr || i < 0 || static_cast<size_t>(i) >= curve->oc_Points.size()) return nullptr;
    return &curve->oc_Points[static_cast<size_t>(i)];
}

bool IsIncoming(const CurvePoint& p) { return (p.Flags & POINT_HANDLE_BEFORE) != 0; }
bool IsOutgoing(const CurvePoint& p) { return (p.Flags & POINT_HANDLE_AFTER) != 0; }

// The segment's four points from real point a to real point b.
struct Segment {
    // Times in x, levels in y; 0 and 3 are the real end points, 1 and 2 the inner control points.
    double x[4];
    double y[4];
};

Segment SegmentOf(ObjectCurve* curve, const CurvePoint* a, const CurvePoint* b) {
    const CurvePoint* out = OutgoingControlPoint(curve, a);
    const CurvePoint* in = IncomingControlPoint(curve, b);
    // A side without a control point uses its end point twice, so a segment with no control points
    // at all is the straight line from a to b.
    const CurvePoint* p1 = out != nullptr ? out : a;
    const CurvePoint* p2 = in != nullptr ? in : b;
    return {{double(a->Position), double(p1->Position), double(p2->Position), double(b->Position)},
            {double(a->Level), double(p1->Level), double(p2->Level), double(b->Level)}};
}

int32_t ClampValue(const ObjectCurve* curve, int32_t v) {
    // Plugin parameters pass unclamped, as does an effect without a usable range; the lo > hi test
    // also matters because std::clamp is undefined for crossed limits.
    if (curve == nullptr || curve->oc_EffectId == FX_GENERAL_VFX_PLUGIN_EFFECT) return v;
    const int32_t lo = SFXGetMinValue(curve->oc_EffectId);
    const int32_t hi = SFXGetMaxValue(curve->oc_EffectId);
    if (lo == kNoCurveValue || hi == kNoCurveValue || lo > hi) return v;
    return std::clamp(v, lo, hi);
}

}  // namespace

CurvePoint* GetNodeRLE(ObjectCurve* curve, CurvePoint* point) {
    const ptrdiff_t i = IndexOf(curve, point);
    if (i < 0) return nullptr;
    if (!IsControlPoint(*point)) return point;
    // Relies on control points lying directly beside their real point: with incoming, real and
    // outgoing at 3, 4 and 5, both 3 and 5 lead to 4. If that neighbour is missing or is itself a
    // control point, the list is broken and the result is null.
    CurvePoint* real = IsIncoming(*point) ? At(curve, i + 1) : At(curve, i - 1);
    if (real == nullptr || IsControlPoint(*real)) {
        TraceLevel(2, "%s(%ld) GetNodeRLE ERROR couldn't find node for control point\n", kCurveSource,
                   static_cast<long>(__LINE__));
        return nullptr;
    }
    return real;
}

CurvePoint* FirstRealPoint(ObjectCurve* curve) {
    if (curve == nullptr) return nullptr;
    for (CurvePoint& p : curve->oc_Points)
        if (!IsControlPoint(p)) return &p;
    return nullptr;
}

CurvePoint* LastRealPoint(ObjectCurve* curve) {
    if (curve == nullptr) return nullptr;
    // The decrement sits in the condition so that the unsigned index stops at 0 instead of
    // wrapping round; an empty list is not entered.
    for (size_t i = curve->oc_Points.size(); i-- > 0;)
        if (!IsControlPoint(curve->oc_Points[i])) return &curve->oc_Points[i];
    return nullptr;
}

// Also accepts a control point: from an incoming one the next real point is the very point it
// belongs to, so callers that want the following segment go through GetNodeRLE first.
CurvePoint* NextRealPoint(ObjectCurve* curve, const CurvePoint* point) {
    const ptrdiff_t i = IndexOf(curve, point);
    if (i < 0) return nullptr;
    for (size_t j = static_cast<size_t>(i) + 1; j < curve->oc_Points.size(); ++j)
        if (!IsControlPoint(curve->oc_Points[j])) return &curve->oc_Points[j];
    return nullptr;
}

CurvePoint* PrevRealPoint(ObjectCurve* curve, const CurvePoint* point) {
    // An unknown point has index -1, the loop then starts at -2 and does not run, and the result
    // is null.
    const ptrdiff_t i = IndexOf(curve, point);
    for (ptrdiff_t j = i - 1; j >= 0; --j)
        if (!IsControlPoint(curve->oc_Points[static_cast<size_t>(j)])) return &curve->oc_Points[static_cast<size_t>(j)];
    return nullptr;
}

CurvePoint* IncomingControlPoint(ObjectCurve* curve, const CurvePoint* real) {
    // For the first entry the index asked for is -1 and for an unknown point -2; At turns both
    // into null.
    CurvePoint* p = At(curve, IndexOf(curve, real) - 1);
    return real != nullptr && IndexOf(curve, real) >= 0 && p != nullptr && IsIncoming(*p) ? p : nullptr;
}

CurvePoint* OutgoingControlPoint(ObjectCurve* curve, const CurvePoint* real) {
    const ptrdiff_t i = IndexOf(curve, real);
    CurvePoint* p = i >= 0 ? At(curve, i + 1) : nullptr;
    // The flag test is what tells this point's own handle from the next real point or that point's
    // incoming control point, either of which may follow directly.
    return p != nullptr && IsOutgoing(*p) ? p : nullptr;
}

CurvePoint* SiblingControlPoint(ObjectCurve* curve, CurvePoint* control) {
    if (control == nullptr || !IsControlPoint(*control)) return nullptr;
    CurvePoint* real = GetNodeRLE(curve, control);
    if (real == nullptr) return nullptr;
    return IsIncoming(*control) ? OutgoingControlPoint(curve, real) : IncomingControlPoint(curve, real);
}

bool IsCurvedSegment(ObjectCurve* curve, const CurvePoint* a, const CurvePoint* b) {
    // One control point on either side is enough, since SegmentOf fills the other side with the
    // end point.
    return (a != nullptr && OutgoingControlPoint(curve, a) != nullptr) ||
           (b != nullptr && IncomingControlPoint(curve, b) != nullptr);
}

bool IsSegmentMultivalued(ObjectCurve* curve, const CurvePoint* a, const CurvePoint* b) {
    if (curve == nullptr || a == nullptr || b == nullptr) return false;
    const Segment s = SegmentOf(curve, a, b);
    return IsBezierMultivalued(s.x[0], s.y[0], s.x[1], s.y[1], s.x[2], s.y[2], s.x[3], s.y[3]);
}

bool IsPointMultivalued(ObjectCurve* curve, CurvePoint* point) {
    CurvePoint* real = GetNodeRLE(curve, point);
    if (real == nullptr) return false;
    // Moving a real point or one of its control points can bend the segments on both sides, so
    // both are tested; at the ends of the curve only the existing one counts.
    if (CurvePoint* next = NextRealPoint(curve, real); next != nullptr && IsSegmentMultivalued(curve, real, next))
        return true;
    CurvePoint* prev = PrevRealPoint(curve, real);
    return prev != nullptr && IsSegmentMultivalued(curve, prev, real);
}

CurvePoint* AddControlPoint(ObjectCurve* curve, CurvePoint* real, uint32_t flags) {
    const ptrdiff_t i = IndexOf(curve, real);
    if (i < 0) return nullptr;
    // Copied before the insertion, because inserting may move the storage and leave `real`
    // dangling. The caller must fetch every other point pointer anew as well; only the returned
    // one is valid afterwards.
    CurvePoint copy = *real;
    copy.Flags |= flags;
    const ptrdiff_t at = (flags & POINT_HANDLE_BEFORE) != 0 ? i : i + 1;
    CListAccess lock;
    return &*curve->oc_Points.insert(curve->oc_Points.begin() + at, copy);
}

CurvePoint* PullOutControlPoints(ObjectCurve* curve, CurvePoint* point, int32_t x) {
    CurvePoint* real = GetNodeRLE(curve, point);
    if (real == nullptr) return point;
    CurvePoint* in = IncomingControlPoint(curve, real);
    CurvePoint* out = OutgoingControlPoint(curve, real);
    if (in == nullptr && out == nullptr) {
        // Set along with the pair, since ORFXSetRLE skips its fold test on curves without this
        // flag.
        curve->oc_Flags |= CURVE_HAS_CONTROL_POINTS;
        // The selection passes from the real point to the new pair, so that what is dragged next
        // is a control point.
        real->Flags &= ~POINT_SELECTED;
        const ptrdiff_t r = IndexOf(curve, real);
        CurvePoint pair = *real;
        pair.Flags = (real->Flags & ~(POINT_HANDLE_BEFORE | POINT_HANDLE_AFTER)) | POINT_SELECTED | POINT_MIRRORED;
        CurvePoint before = pair, after = pair;
        before.Flags |= POINT_HANDLE_BEFORE;
        after.Flags |= POINT_HANDLE_AFTER;
        // Read before the insertions, after which `real` may dangle; from there on only the index
        // r is used.
        const int32_t realAt = real->Position;
        {
            CListAccess lock;
            curve->oc_Points.insert(curve->oc_Points.begin() + r, before);
            // The first insertion pushed the real point to r + 1, so its outgoing control point
            // belongs at r + 2.
            curve->oc_Points.insert(curve->oc_Points.begin() + r + 2, after);
        }
        return x < realAt ? &curve->oc_Points[static_cast<size_t>(r)] : &curve->oc_Points[static_cast<size_t>(r + 2)];
    }
    // With the mirror flag gone, the two control points can be dragged apart; the selection is
    // cleared on both so that only the picked one carries it afterwards.
    for (CurvePoint* c : {in, out})
        if (c != nullptr) c->Flags &= ~(POINT_MIRRORED | POINT_SELECTED);
    CurvePoint* pick = in == nullptr ? out : out == nullptr ? in : nullptr;
    // Distances are taken in 64 bits because the difference of two int32_t times can overflow. The
    // strict comparison lets the outgoing point win a tie, as when the pair still lies on its real
    // point.
    if (pick == nullptr) pick = std::llabs(int64_t{x} - in->Position) < std::llabs(int64_t{x} - out->Position) ? in : out;
    pick->Flags |= POINT_SELECTED;
    return pick;
}

// Applies no limits and makes no fold test; ORFXSetRLE does that around it. Nothing is inserted or
// removed here, so point pointers stay valid.
void SetPointPosition(ObjectCurve* curve, CurvePoint* point, int32_t position, int32_t value, double relative) {
    if (point == nullptr) return;
    CListAccess lock;
    if (IsControlPoint(*point)) {
        if ((point->Flags & POINT_MIRRORED) != 0) {
            CurvePoint* real = GetNodeRLE(curve, point);
            CurvePoint* sibling = SiblingControlPoint(curve, point);
            if (real != nullptr && sibling != nullptr) {
                // Reflected through the real point: with the real point at 100 and the control
                // point going to 130, the sibling lands on 70. The sum is formed in 64 bits and
                // cut to the int32_t range.
                sibling->Position = static_cast<int32_t>(
                    std::clamp<int64_t>(2 * int64_t{real->Position} - position, INT32_MIN, INT32_MAX));
                sibling->Level = static_cast<int32_t>(
                    std::clamp<int64_t>(2 * int64_t{real->Level} - value, INT32_MIN, INT32_MAX));
                sibling->Param = real->Param - (relative - real->Param);
            }
        }
    } else {
        // The differences must be taken before the point itself is overwritten below. Its control
        // points shift by the same amounts, which keeps the shape of the handles: a point going
        // from 100 to 120 takes a control point at 90 to 110.
        const int64_t dp = int64_t{position} - point->Position;
        const int64_t dv = int64_t{value} - point->Level;
        const double dr = relative - point->Param;
        for (CurvePoint* c : {IncomingControlPoint(curve, point), OutgoingControlPoint(curve, point)}) {
            if (c == nullptr) continue;
            c->Position = static_cast<int32_t>(std::clamp<int64_t>(c->Position + dp, INT32_MIN, INT32_MAX));
            c->Level = static_cast<int32_t>(std::clamp<int64_t>(c->Level + dv, INT32_MIN, INT32_MAX));
            c->Param += dr;
        }
    }
    point->Position = position;
    point->Level = value;
    point->Param = relative;
}

void SetPointSelected(ObjectCurve* curve, CurvePoint* point, bool on) {
    if (point == nullptr) return;
    const auto set = [on](CurvePoint* p) {
        if (p != nullptr) p->Flags = on ? p->Flags | POINT_SELECTED : p->Flags & ~POINT_SELECTED;
    };
    set(point);
    // A real point takes both its control points along, but selecting a control point never
    // selects its real point; the sibling follows only while the pair is mirrored.
    if (!IsControlPoint(*point)) {
        set(IncomingControlPoint(curve, point));
        set(OutgoingControlPoint(curve, point));
    } else if ((point->Flags & POINT_MIRRORED) != 0) {
        set(SiblingControlPoint(curve, point));
    }
}

void ORFXSetRLE(PlayListEntry* ple, ObjectCurve* curve, CurvePoint* point, int32_t position, int32_t value) {
    if (ple == nullptr || point == nullptr || ple->ple_StartSample >= ple->ple_EndSample || value == kNoCurveValue) return;
    // Point times are curve times, so the media range of the object is converted with its tempo
    // factor before it can serve as a limit.
    const double factor = ObjectCurveTempoFactor(ple);
    const int32_t d = CurveTimeFromMedia(factor, ple->ple_StartSample);
    const int32_t e = CurveTimeFromMedia(factor, ple->ple_EndSample);
    // The conversion may shrink a short range to nothing, and relativeOf below divides by e - d.
    if (d >= e) return;
    // The move's limits: between the neighbours, inside the media range.
    int32_t lo = d, hi = e;
    // A control point is held on its own side of its real point. Its far limit is the edge of the
    // media range, not the next real point; beyond that the fold test decides.
    if (curve != nullptr && IsControlPoint(*point)) {
        CurvePoint* real = GetNodeRLE(curve, point);
        if (IsIncoming(*point)) {
            if (real != nullptr) hi = std::min(hi, real->Position);
        } else if (real != nullptr) {
            lo = real->Position;
        }
    } else if (curve != nullptr) {
        if (const CurvePoint* prev = PrevRealPoint(curve, point)) lo = prev->Position;
        if (const CurvePoint* next = NextRealPoint(curve, point)) hi = std::min(hi, next->Position);
    }
    int32_t a = std::max(position, lo);
    a = std::min(a, hi);  // the upper limit wins when they cross
    const int32_t v = ClampValue(curve, value);
    // The place as a fraction of the media range: with d = 1000 and e = 5000, time 2000 gives
    // 0.25. The early return above keeps the divisor positive.
    const auto relativeOf = [&](int32_t at) { return double(int64_t{at} - d) / double(int64_t{e} - d); };
    // Straight segments between points in time order cannot fold, so the limits alone are enough.
    if (curve == nullptr || (curve->oc_Flags & CURVE_HAS_CONTROL_POINTS) == 0) {
        SetPointPosition(curve, point, a, v, relativeOf(a));
        return;
    }
    // A full copy, since the trials below overwrite position, value and relative place, and the
    // failure path has to restore all three.
    const CurvePoint before = *point;
    SetPointPosition(curve, point, a, v, relativeOf(a));
    if ((curve->oc_Flags & CURVE_AUTO_CONTROL_POINTS) != 0) {
        // The control points move with the new place; the pointer may not survive.
        AutoControlPoints(curve);
        return;
    }
    if (!IsPointMultivalued(curve, point)) return;
    int32_t t = a;
    int32_t u = before.Position;
    // Tests the old place with the new value. If it does not fold, it is the sound end from which
    // the bisection can start; if it does, the move is given up altogether.
    SetPointPosition(curve, point, u, v, relativeOf(u));
    if (IsPointMultivalued(curve, point)) {
        TraceLevel(2, "%s(%ld) ORFXSetRLE ERROR: Can't fix multivalued curve\n", kCurveSource,
                   static_cast<long>(__LINE__));
        // Goes through SetPointPosition again so that the control points or the mirrored sibling
        // return together with the point.
        SetPointPosition(curve, point, before.Position, before.Level, before.Param);
        return;
    }
    // Bisect between the good old place u and the folding asked place t.
    while (std::llabs(int64_t{t} - u) > 1) {
        // Throughout the loop u does not fold and t does. With u = 100, t = 108 and folding from
        // 103 on, m is 104 (folds), 102 (holds) and 103 (folds), which leaves u = 102 and t = 103.
        const int32_t m = static_cast<int32_t>((int64_t{u} + t) / 2);
        SetPointPosition(curve, point, m, v, relativeOf(m));
        if (IsPointMultivalued(curve, point)) {
            t = m;
        } else {
            u = m;
        }
    }
    // The last trial may have left the point on a folding place, 103 in that example, so it is put
    // on u once more.
    SetPointPosition(curve, point, u, v, relativeOf(u));
}

void RemoveAllControlPoints(ObjectCurve* curve) {
    if (curve == nullptr) return;
    {
        CListAccess lock;
        std::erase_if(curve->oc_Points, [](const CurvePoint& p) { return IsControlPoint(p); });
    }
    curve->oc_Flags &= ~CURVE_HAS_CONTROL_POINTS;
}

// Starts from the bare real points, so calling it again replaces the earlier control points
// instead of adding to them. Pointers into the list are invalid afterwards, whatever the result.
bool AutoControlPoints(ObjectCurve* curve) {
    if (curve == nullptr) return false;
    RemoveAllControlPoints(curve);
    std::vector<CurvePoint> with;
    try {
        // Room for each point with two control points, so the push_backs below never reallocate
        // and this is the one place that has to catch bad_alloc.
        with.reserve(curve->oc_Points.size() * 3);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const std::vector<CurvePoint>& pts = curve->oc_Points;
    for (size_t i = 0; i < pts.size(); ++i) {
        const CurvePoint& p = pts[i];
        if (i > 0) {
            // The sum is made in 64 bits, and halving truncates. Between neighbours at 10 and 11
            // the middle is 10: the point at 11 gets an incoming control point there, while the
            // one at 10 gets no outgoing one, as it would lie on the point itself.
            const auto mid = static_cast<int32_t>((int64_t{pts[i - 1].Position} + p.Position) / 2);
            if (mid < p.Position) {
                CurvePoint c = p;
                c.Position = mid;
                c.Flags |= POINT_HANDLE_BEFORE;
                with.push_back(c);
            }
        }
        with.push_back(p);
        if (i + 1 < pts.size()) {
            const auto mid = static_cast<int32_t>((int64_t{p.Position} + pts[i + 1].Position) / 2);
            if (mid > p.Position) {
                CurvePoint c = p;
                c.Position = mid;
                c.Flags |= POINT_HANDLE_AFTER;
                with.push_back(c);
            }
        }
    }
    {
        CListAccess lock;
        // Only the swap needs the lock; the old points are freed with `with` after it has been
        // released.
        curve->oc_Points.swap(with);
    }
    curve->oc_Flags |= CURVE_HAS_CONTROL_POINTS;
    return true;
}

CurvePoint* RemovePoint(ObjectCurve* curve, CurvePoint* point) {
    const ptrdiff_t i = IndexOf(curve, point);
    if (i < 0) return nullptr;
    CListAccess lock;
    curve->oc_Points.erase(curve->oc_Points.begin() + i);
    return At(curve, i);
}

CurvePoint* RemovePointWithControlPoints(ObjectCurve* curve, CurvePoint* point) {
    ptrdiff_t first = IndexOf(curve, point);
    if (first < 0) return nullptr;
    ptrdiff_t last = first;
    if (!IsControlPoint(*point)) {
        // A real point at 3 with both control points widens the range to 2 through 4. The tests
        // come before the erase because `point` is no longer valid after it.
        if (IncomingControlPoint(curve, point) != nullptr) --first;
        if (OutgoingControlPoint(curve, point) != nullptr) ++last;
    }
    CListAccess lock;
    curve->oc_Points.erase(curve->oc_Points.begin() + first, curve->oc_Points.begin() + last + 1);
    return At(curve, first);
}

bool DeletePointSafely(ObjectCurve* curve, CurvePoint* point) {
    const ptrdiff_t i = IndexOf(curve, point);
    if (i < 0) return false;
    if (!IsControlPoint(*point)) {
        RemovePointWithControlPoints(curve, point);
        return true;
    }
    CurvePoint* real = GetNodeRLE(curve, point);
    // A control point without a real point shapes no segment of its own, so it goes without a
    // trial.
    if (real == nullptr) {
        RemovePoint(curve, point);
        return true;
    }
    // Tried on a copy of the list: the curve without the control point.
    ObjectCurve trial{};
    trial.oc_EffectId = curve->oc_EffectId;
    trial.oc_Flags = curve->oc_Flags;
    // The trial works on its own copy of the points, so the real list is still untouched when the
    // answer is no.
    trial.oc_Points = curve->oc_Points;
    const ptrdiff_t r = real - curve->oc_Points.data();
    trial.oc_Points.erase(trial.oc_Points.begin() + i);
    // Removing an entry before the real point moves that point down by one: an incoming control
    // point at 3 with its real point at 4 leaves the real point at 3. Removing an outgoing one
    // leaves the index as it was.
    if (IsPointMultivalued(&trial, &trial.oc_Points[static_cast<size_t>(r > i ? r - 1 : r)])) {
        ShowMessageID(kCurveAmbiguousStringId, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    RemovePoint(curve, point);
    return true;
}

// ---- Inserting into a curved segment ----

HRESULT SplitCurvedSegment(PlayListEntry* ple, ObjectCurve* curve, CurvePoint* point) {
    const ptrdiff_t n = IndexOf(curve, point);
    if (ple == nullptr || n < 0 || IsControlPoint(*point)) return E_INVALIDARG;
    auto& pts = curve->oc_Points;
    CurvePoint* a = PrevRealPoint(curve, point);
    CurvePoint* b = NextRealPoint(curve, point);
    // A positive result, so callers testing for < 0 take "nothing to split" as success.
    if (a == nullptr && b == nullptr) return 1;
    const CurvePoint* aOut = a != nullptr ? OutgoingControlPoint(curve, a) : nullptr;
    const CurvePoint* bIn = b != nullptr ? IncomingControlPoint(curve, b) : nullptr;
    if (aOut == nullptr && bIn == nullptr) return 1;
    // A missing neighbour stands just outside the list, at -1 or at the size, so the position test
    // and the copying below need no special case for it.
    const ptrdiff_t ai = a != nullptr ? a - pts.data() : -1;
    const ptrdiff_t bi = b != nullptr ? b - pts.data() : static_cast<ptrdiff_t>(pts.size());
    // The point stands between the left neighbour's handle and the right one's.
    if (n != ai + 1 + (aOut != nullptr ? 1 : 0) || bi != n + 1 + (bIn != nullptr ? 1 : 0)) return E_INVALIDARG;

    double x[4], y[4];
    if (a != nullptr) {
        x[0] = a->Position, y[0] = a->Level;
    } else {
        x[0] = CurveTimeFromArrangement(ple, ple->ple_StartZeit), y[0] = b->Level;
    }
    if (b != nullptr) {
        x[3] = b->Position, y[3] = b->Level;
    } else {
        x[3] = CurveTimeFromArrangement(ple, ple->ple_EndZeit), y[3] = a->Level;
    }
    // A missing control point falls on its end point, the same rule as in SegmentOf.
    x[1] = aOut != nullptr ? aOut->Position : x[0], y[1] = aOut != nullptr ? aOut->Level : y[0];
    x[2] = bIn != nullptr ? bIn->Position : x[3], y[2] = bIn != nullptr ? bIn->Level : y[3];

    double t = 0;
    // Finds the curve parameter t at which the segment reaches the point's time; both splits must
    // use this same t, or times and levels would no longer belong together.
    const HRESULT found = BezierInterpolate(&t, point->Position, 0, x[0], x[1], x[2], x[3]);
    if (found < 0) return found;
    // Each array holds the four control values of the left half in 0 to 3 and of the right half in
    // 4 to 7. For times 0, 50, 50, 100 and levels 0, 0, 100, 100 cut at t = 0.5, hx is 0, 25,
    // 37.5, 50, 50, 62.5, 75, 100 and hy is 0, 0, 25, 50, 50, 75, 100, 100.
    std::array<double, 8> hx{}, hy{};
    HRESULT split = BezierSplit(hx, x[0], x[1], x[2], x[3], t);
    if (split >= 0) split = BezierSplit(hy, y[0], y[1], y[2], y[3], t);
    if (split < 0) return split;
    const auto round = [](double v) { return static_cast<int32_t>(std::lround(v)); };
    const auto handle = [&](const CurvePoint& real, double px, double py, uint32_t flags) {
        CurvePoint c = real;
        c.Position = round(px);
        c.Level = round(py);
        // The other flags are inherited from the real point; selection and mirroring are not,
        // since the two halves generally need handles of different length.
        c.Flags = (real.Flags & ~(POINT_SELECTED | POINT_MIRRORED)) | flags;
        UpdateRelativePosition(&c, ple);
        return c;
    };

    // The new list is made whole before it replaces the old one, so a
    // failure leaves no half-made split behind.
    std::vector<CurvePoint> out;
    // A neighbour's control point moves to the half's outer one, or is made
    // there when that differs from the neighbour itself.
    const auto placeNeighbourHandle = [&](const CurvePoint* existing, const CurvePoint& real, double px, double py,
                                          uint32_t flags) {
        if (existing != nullptr) {
            CurvePoint moved = *existing;
            moved.Position = round(px);
            moved.Level = round(py);
            // The neighbour's two control points are no longer symmetrical once this one is
            // shortened, so a later drag must not mirror it.
            moved.Flags &= ~POINT_MIRRORED;
            UpdateRelativePosition(&moved, ple);
            out.push_back(moved);
        } else if (round(px) != real.Position || round(py) != real.Level) {
            out.push_back(handle(real, px, py, flags));
        }
    };
    try {
        // At most four entries are added: two control points for the new point and one for each
        // neighbour.
        out.reserve(pts.size() + 4);
        // Copies up to and including a, but not its outgoing control point, which the next step
        // writes in its new place; the tail likewise starts at b, after its incoming one.
        out.insert(out.end(), pts.begin(), pts.begin() + (ai + 1));
        if (a != nullptr) placeNeighbourHandle(aOut, *a, hx[1], hy[1], POINT_HANDLE_AFTER);
        CurvePoint mid = *point;
        // The point takes the level of the curve at the cut, 50 in the example above, and the
        // level it came with is dropped.
        mid.Level = round(hy[3]);
        out.push_back(handle(mid, hx[2], hy[2], POINT_HANDLE_BEFORE));
        out.push_back(mid);
        out.push_back(handle(mid, hx[5], hy[5], POINT_HANDLE_AFTER));
        if (b != nullptr) placeNeighbourHandle(bIn, *b, hx[6], hy[6], POINT_HANDLE_BEFORE);
        out.insert(out.end(), pts.begin() + bi, pts.end());
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    CListAccess lock;
    // Invalidates `point` and every other pointer into the list; callers have to look the point up
    // again.
    pts.swap(out);
    curve->oc_Flags |= CURVE_HAS_CONTROL_POINTS;
    return S_OK;
}

int32_t InsertPointKeepingShape(PlayListEntry* ple, ObjectCurve* curve, int32_t time, int32_t value) {
    if (ple == nullptr || curve == nullptr) return -1;
    auto& pts = curve->oc_Points;
    // After the last real point at or before the time, and its outgoing control point.
    ptrdiff_t at = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        // Only real points decide the place. The list order follows them, while a control point's
        // own time may lie on either side of `time`.
        if (IsControlPoint(pts[i]) || pts[i].Position > time) continue;
        if (pts[i].Position == time) {
            CListAccess lock;
            pts[i].Level = value;
            return static_cast<int32_t>(i);
        }
        // Later matches overwrite earlier ones, so the last real point before `time` counts. With
        // that point at 0 and its outgoing control point at 1 the result is 2; with no such point
        // it stays 0.
        at = static_cast<ptrdiff_t>(i) + 1 + (OutgoingControlPoint(curve, &pts[i]) != nullptr ? 1 : 0);
    }
    CurvePoint point{time, value, 0, -1.0, 0};
    UpdateRelativePosition(&point, ple);
    try {
        CListAccess lock;
        pts.insert(pts.begin() + at, point);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    const HRESULT split = SplitCurvedSegment(ple, curve, &pts[static_cast<size_t>(at)]);
    // A straight segment gives 1 and keeps the point with the value asked for; only negative
    // results undo the insertion.
    if (split < 0) {
        TraceLevel(2, "%s(%ld) SplitCurvedSegment failed (0x%08x): no point added\n", kCurveSource,
                   static_cast<long>(__LINE__), static_cast<unsigned>(split));
        RemovePoint(curve, &pts[static_cast<size_t>(at)]);
        return -1;
    }
    // After a split the new point's incoming control point occupies `at` and the point itself
    // follows it, so the index has to be searched for again.
    for (size_t i = static_cast<size_t>(at); i < pts.size(); ++i)
        if (!IsControlPoint(pts[i]) && pts[i].Position == time) return static_cast<int32_t>(i);
    return -1;
}
