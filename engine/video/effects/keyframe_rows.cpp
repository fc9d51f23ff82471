// Timeline rows of the key frames of one effect curve and of the
// size/position group.

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "core/events/program_events.h"
#include "engine/video/effects/effect_ui_services.h"
#include "engine/video/effects/marker_data.h"
#include "engine/video/effects/size_pos_curves.h"
#include "model/arrangement/object_curves.h"

using namespace vidcraft::video::effects;

namespace {

// A key with this flag makes GetFirst, GetLast and GetNext answer false. The Select calls and the
// hit test do not look at it.
bool Hidden(const CurvePoint& p) { return (p.Flags & POINT_START_VALUE) != 0; }

// The first real key at index i or after it, -1 when none.
int RealFrom(const ObjectCurve* curve, int i) {
    // The index may equal the size, as when GetNext searches past the last point; the loop is then
    // skipped and the answer is -1.
    const int n = static_cast<int>(curve->oc_Points.size());
    while (i >= 0 && i < n && IsBoundaryPoint(curve->oc_Points[static_cast<size_t>(i)])) ++i;
    return i >= 0 && i < n ? i : -1;
}

// The last real key at index i or before it, -1 when none.
int RealUpTo(const ObjectCurve* curve, int i) {
    while (i >= 0 && IsBoundaryPoint(curve->oc_Points[static_cast<size_t>(i)])) --i;
    // With nothing but boundary points the loop runs down to -1, which is the answer for none.
    // There is no upper check, so the caller must pass an index below the size.
    return i;
}

}  // namespace

// Each non-null key pointer must give 16 readable bytes, which are copied. A null pointer leaves
// that half of the key as it was initialised.
CTimeLineKeyframesFX::CTimeLineKeyframesFX(int32_t effectId, const uint8_t* key1, const uint8_t* key2) {
    key_.id = effectId;
    if (key1 != nullptr) std::copy(key1, key1 + 16, key_.key1.begin());
    if (key2 != nullptr) std::copy(key2, key2 + 16, key_.key2.begin());
}

// Looked up afresh at each call instead of being kept, since Delete can remove the whole curve.
// Null while the row is unbound, so the methods check the curve or an index derived from it first.
ObjectCurve* CTimeLineKeyframesFX::Curve() const { return Bound() ? FindParamCurve(object_, key_) : nullptr; }

// Curve points hold global positions and markers local ones; this is where a reported point is
// converted. The selected field is taken from the flags, so a caller that selects a point sets its
// flag before calling this.
void CTimeLineKeyframesFX::Fill(TimeLineMarker* out, const CurvePoint& point) const {
    out->position = ToLocal(point.Position);
    out->kind = TimeLineMarker::kKeyframe;
    out->selected = (point.Flags & POINT_SELECTED) != 0 ? 1 : 0;
    out->value = point.Level;
    out->flags = static_cast<int32_t>(point.Flags);
}

// A null curve also gives -1, so a caller that has tested the index may use the curve without a
// test of its own.
int CTimeLineKeyframesFX::FirstKeyIndex(const ObjectCurve* curve) const {
    return curve == nullptr || curve->oc_Points.empty() ? -1 : RealFrom(curve, 0);
}

int CTimeLineKeyframesFX::LastKeyIndex(const ObjectCurve* curve) const {
    return curve == nullptr || curve->oc_Points.empty() ? -1
                                                        : RealUpTo(curve, static_cast<int>(curve->oc_Points.size()) - 1);
}

bool CTimeLineKeyframesFX::GetFirst(TimeLineMarker* out) {
    const ObjectCurve* curve = Curve();
    const int i = FirstKeyIndex(curve);
    // The index test must come first, because it also covers a null curve. Only the first real key
    // is examined: if it is hidden the answer is false, even when other keys follow.
    if (i < 0 || out == nullptr || Hidden(curve->oc_Points[static_cast<size_t>(i)])) return false;
    // Lets a GetNext call with this marker start from the known index instead of searching.
    hint_ = static_cast<size_t>(i);
    Fill(out, curve->oc_Points[static_cast<size_t>(i)]);
    return true;
}

bool CTimeLineKeyframesFX::GetLast(TimeLineMarker* out) {
    const ObjectCurve* curve = Curve();
    const int i = LastKeyIndex(curve);
    if (i < 0 || out == nullptr || Hidden(curve->oc_Points[static_cast<size_t>(i)])) return false;
    Fill(out, curve->oc_Points[static_cast<size_t>(i)]);
    return true;
}

// The marker is both input and output: its position says where to continue, and on success it is
// overwritten with the next key. On false, marker and hint stay unchanged.
bool CTimeLineKeyframesFX::GetNext(TimeLineMarker* marker) {
    const ObjectCurve* curve = Curve();
    if (curve == nullptr || marker == nullptr) return false;
    // The first real key later than the marker; none after the last real key,
    // so a walk always ends (handle entries are never reported).
    const int32_t global = ToGlobal(marker->position);
    const auto& pts = curve->oc_Points;
    size_t from;
    // The hint is only a guess, as the curve may have been edited since. It counts only if it is
    // within range and its point still has the marker's position; otherwise the binary search
    // below runs.
    if (hint_ < pts.size() && pts[hint_].Position == global) {
        // A walk: the marker is the point reported last, so the search is a step.
        from = hint_ + 1;
        while (from < pts.size() && pts[from].Position <= global) ++from;
    } else {
        // Relies on the points being sorted by position. With points at 0, 100 and 200 and a
        // marker at 100 this gives index 2, the same as the hinted route, which skips further
        // points at an equal position.
        from = static_cast<size_t>(std::upper_bound(pts.begin(), pts.end(), global,
                                                    [](int32_t p, const CurvePoint& c) { return p < c.Position; }) -
                                   pts.begin());
    }
    const int i = RealFrom(curve, static_cast<int>(from));
    if (i < 0 || Hidden(pts[static_cast<size_t>(i)])) return false;
    hint_ = static_cast<size_t>(i);
    Fill(marker, pts[static_cast<size_t>(i)]);
    return true;
}

// Adds the key to the selection without clearing other keys, and asks for no redraw. The same
// holds for the other Select calls of this row.
bool CTimeLineKeyframesFX::SelectFirst(TimeLineMarker* out) {
    ObjectCurve* curve = Curve();
    const int i = FirstKeyIndex(curve);
    if (i < 0 || out == nullptr) return false;
    CurvePoint& p = curve->oc_Points[static_cast<size_t>(i)];
    p.Flags |= POINT_SELECTED;
    Fill(out, p);
    return true;
}

bool CTimeLineKeyframesFX::SelectLast(TimeLineMarker* out) {
    ObjectCurve* curve = Curve();
    const int i = LastKeyIndex(curve);
    if (i < 0 || out == nullptr) return false;
    CurvePoint& p = curve->oc_Points[static_cast<size_t>(i)];
    p.Flags |= POINT_SELECTED;
    Fill(out, p);
    return true;
}

// Selects the first key strictly later than the local position, so a key exactly at that position
// is passed over.
bool CTimeLineKeyframesFX::SelectNextAfter(TimeLineMarker* out, int32_t position) {
    ObjectCurve* curve = Curve();
    if (curve == nullptr || out == nullptr) return false;
    const int32_t global = ToGlobal(position);
    int found = -1;
    for (size_t i = 0; i < curve->oc_Points.size(); ++i) {
        const CurvePoint& p = curve->oc_Points[i];
        if (!IsBoundaryPoint(p) && p.Position > global) {
            found = static_cast<int>(i);
            break;
        }
    }
    // With nothing later, the last key is taken. For keys at global 100 and 200, a position of 150
    // selects 200, and 250 selects 200 as well.
    if (found < 0) found = LastKeyIndex(curve);
    if (found < 0) return false;
    CurvePoint& p = curve->oc_Points[static_cast<size_t>(found)];
    p.Flags |= POINT_SELECTED;
    Fill(out, p);
    return true;
}

bool CTimeLineKeyframesFX::SelectPrevBefore(TimeLineMarker* out, int32_t position) {
    ObjectCurve* curve = Curve();
    if (curve == nullptr || out == nullptr) return false;
    const int32_t global = ToGlobal(position);
    int found = -1;
    // The test compares before it decrements, so the unsigned index visits size - 1 down to 0 and
    // an empty curve is skipped.
    for (size_t i = curve->oc_Points.size(); i-- > 0;) {
        const CurvePoint& p = curve->oc_Points[i];
        if (!IsBoundaryPoint(p) && p.Position < global) {
            found = static_cast<int>(i);
            break;
        }
    }
    // With nothing earlier, the first key is taken, mirroring SelectNextAfter.
    if (found < 0) found = FirstKeyIndex(curve);
    if (found < 0) return false;
    CurvePoint& p = curve->oc_Points[static_cast<size_t>(found)];
    p.Flags |= POINT_SELECTED;
    Fill(out, p);
    return true;
}

// Takes the first key in curve order that lies closer than kPointNearDistance, not necessarily the
// nearest one. The marker keeps the position it came with; only its selection, value and flags are
// updated.
bool CTimeLineKeyframesFX::SelectAt(TimeLineMarker* marker) {
    ObjectCurve* curve = Curve();
    if (curve == nullptr || marker == nullptr) return false;
    const int32_t global = ToGlobal(marker->position);
    for (CurvePoint& p : curve->oc_Points) {
        // The difference is formed in 64 bits, since two distant 32-bit positions could overflow
        // it.
        if (IsBoundaryPoint(p) || std::llabs(static_cast<int64_t>(p.Position) - global) >= kPointNearDistance) continue;
        p.Flags |= POINT_SELECTED;
        marker->selected = 1;
        marker->value = p.Level;
        marker->flags = static_cast<int32_t>(p.Flags);
        return true;
    }
    return false;
}

void CTimeLineKeyframesFX::ClearSelection() {
    if (ObjectCurve* curve = Curve()) {
        // Handle and other boundary entries are cleared too, not just the real keys.
        for (CurvePoint& p : curve->oc_Points) p.Flags &= ~POINT_SELECTED;
    }
}

// Finds the visible key closest to the mouse along x and returns its index in the curve, or -1.
// The distance is in pixels, so the reach in time depends on the zoom.
int CTimeLineKeyframesFX::HitIndex(TimeLinePoint pt, const TimeLineView& view) const {
    const ObjectCurve* curve = Curve();
    if (curve == nullptr || !InRow(pt, view)) return -1;
    int best = -1;
    int bestDistance = INT_MAX;
    for (size_t i = 0; i < curve->oc_Points.size(); ++i) {
        const CurvePoint& p = curve->oc_Points[i];
        if (IsBoundaryPoint(p)) continue;
        const int32_t local = ToLocal(p.Position);
        if (local < view.first || local > view.last) continue;
        const int d = std::abs(SampleToPixel(view, local) - pt.x);
        // The strict comparison keeps the earlier key when two are equally far away.
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return bestDistance <= kCurveHitDistance ? best : -1;
}

bool CTimeLineKeyframesFX::HitTest(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) {
    const int i = HitIndex(pt, view);
    if (i < 0 || out == nullptr) return false;
    // The second lookup needs no null test: an index of 0 or more means HitIndex has just found
    // the curve.
    Fill(out, Curve()->oc_Points[static_cast<size_t>(i)]);
    return true;
}

bool CTimeLineKeyframesFX::OnButtonDown(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) {
    // Stored before the hit test, so that a following drag measures from this press even when it
    // misses every key.
    last_ = pt;
    const int i = HitIndex(pt, view);
    if (i < 0 || out == nullptr) return false;
    CurvePoint& p = Curve()->oc_Points[static_cast<size_t>(i)];
    // A redraw is requested only when the press changes the selection. Other selected keys stay
    // selected, so a drag moves them together.
    if ((p.Flags & POINT_SELECTED) == 0) {
        p.Flags |= POINT_SELECTED;
        EffectUiServices().RedrawObject(object_, project_);
    }
    Fill(out, p);
    out->selected = 1;
    return true;
}

// Nothing is left to commit here, because OnDrag has already written each move into the curve.
bool CTimeLineKeyframesFX::OnButtonUp(TimeLineMarker* /*out*/, TimeLinePoint pt, const TimeLineView& /*view*/) {
    last_ = pt;
    return false;
}

bool CTimeLineKeyframesFX::OnDrag(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) {
    ObjectCurve* curve = Curve();
    if (curve == nullptr) {
        last_ = pt;
        return false;
    }
    const int32_t mouseTime = PixelToSample(view, pt.x);
    // The step since the last mouse event, not since the press; both ends are converted with the
    // current view.
    const int64_t diff = static_cast<int64_t>(mouseTime) - PixelToSample(view, last_.x);
    const bool smoothed = (curve->oc_Flags & (kCurveSmoothed | kCurveAutoSmooth)) == (kCurveSmoothed | kCurveAutoSmooth);
    // Smoothing comes off before the points are indexed and is put back after the loop, even if no
    // key moved. Both flags must be set for this.
    if (smoothed) RemoveCurveSmoothing(curve);
    bool moved = false;
    auto& pts = curve->oc_Points;
    for (size_t i = 0; diff != 0 && i < pts.size(); ++i) {
        CurvePoint& p = pts[i];
        if (IsBoundaryPoint(p) || (p.Flags & POINT_SELECTED) == 0) continue;
        // Summed in 64 bits; the result is narrowed only after the clamp below. For a rightward
        // step, a key at 100 with a neighbour at 110 and a step of 30 aims at 130 and is held at
        // 109.
        int64_t target = static_cast<int64_t>(ToLocal(p.Position)) + diff;
        // Never past a neighbour.
        if (diff > 0 && i + 1 < pts.size()) target = std::min<int64_t>(target, ToLocal(pts[i + 1].Position) - 1);
        // The same limit leftwards: a key at 100 with a neighbour at 80 and a step of -30 aims at
        // 70 and is held at 81. Boundary entries count as neighbours too.
        if (diff < 0 && i > 0) target = std::max<int64_t>(target, ToLocal(pts[i - 1].Position) + 1);
        // The left limit tests the key's target, the right limit the mouse itself. In either case
        // the key stays where it is.
        if (target < view.first || mouseTime > view.last) continue;
        const int32_t global = ToGlobal(static_cast<int32_t>(std::clamp<int64_t>(target, INT32_MIN, INT32_MAX)));
        // A key held in place by its neighbour does not count as moved.
        if (global == p.Position) continue;
        p.Position = global;
        p.Param = -1.0;
        moved = true;
        // Each moved key overwrites the marker, so it ends up describing the last one.
        if (out != nullptr) {
            Fill(out, p);
        }
    }
    if (moved) ComputeCurvePointPlaces(curve);
    if (smoothed) {
        SmoothParamCurve(object_, key_);
        if (moved) EffectUiServices().RedrawObject(object_, project_);
    }
    // Advances even when no key could move, so the next call sees only the further travel of the
    // mouse.
    last_ = pt;
    return moved;
}

void CTimeLineKeyframesFX::Delete(const TimeLineMarker& marker) {
    ObjectCurve* curve = Curve();
    if (curve == nullptr) return;
    const int32_t global = ToGlobal(marker.position);
    auto& pts = curve->oc_Points;
    // The size stands for "not found"; in that case the method returns without an edit or an
    // event.
    size_t at = pts.size();
    for (size_t i = 0; i < pts.size(); ++i) {
        if (!IsBoundaryPoint(pts[i]) && std::llabs(static_cast<int64_t>(pts[i].Position) - global) < kPointNearDistance) {
            at = i;
            break;
        }
    }
    if (at == pts.size()) return;
    // The key takes its handle entries with it.
    size_t from = at;
    // The range is half open. For a key at index 4 with handles at 3 and 5, from becomes 3 and to
    // becomes 6, and three entries go.
    size_t to = at + 1;
    if (from > 0 && (pts[from - 1].Flags & POINT_HANDLE_BEFORE) != 0) --from;
    if (to < pts.size() && (pts[to].Flags & POINT_HANDLE_AFTER) != 0) ++to;
    pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(from), pts.begin() + static_cast<std::ptrdiff_t>(to));
    // Boundary entries are not keys, so a curve holding nothing else counts as empty and is
    // deleted. The curve and its points must not be used after that.
    const bool noKeyLeft = FirstKeyIndex(curve) < 0;
    if (noKeyLeft) {
        DeleteParamCurve(object_, key_);
        SetParamCurvePassive(object_, key_);
    }
    BroadcastObjectParameterEvent(nullptr, object_, 34, key_.id);
}

// Size/position group.

void CTimeLineKeyframesSizePos::SetRangeObject(IRangeObject* range) { PLEBasedTLMarkerData::SetRangeObject(range); }

// Shared ending of the methods that report a key. A position of -1 is the key functions' answer
// for "no key" and becomes false, so callers pass their result on untested.
bool CTimeLineKeyframesSizePos::Report(TimeLineMarker* out, int32_t global, uint32_t state, bool select) {
    if (global == -1 || out == nullptr) return false;
    if (select) {
        SelectSizePosKeyAt(object_, global);
        // The state was read before the key was selected, so the bit is added here for the marker
        // to show it.
        state |= POINT_SELECTED;
    }
    out->position = ToLocal(global);
    out->kind = TimeLineMarker::kKeyframe;
    out->selected = (state & POINT_SELECTED) != 0 ? 1 : 0;
    out->value = 0;
    out->flags = 0;
    return true;
}

bool CTimeLineKeyframesSizePos::GetFirst(TimeLineMarker* out) {
    if (!Bound()) return false;
    const SizePosKey k = FirstSizePosKey(object_);
    return Report(out, k.position, k.state, false);
}

bool CTimeLineKeyframesSizePos::GetLast(TimeLineMarker* out) {
    if (!Bound()) return false;
    const SizePosKey k = LastSizePosKey(object_);
    return Report(out, k.position, k.state, false);
}

// The marker's position is the starting point, and the marker is then overwritten with the key
// found.
bool CTimeLineKeyframesSizePos::GetNext(TimeLineMarker* marker) {
    if (!Bound() || marker == nullptr) return false;
    const SizePosKey k = NextSizePosKey(object_, ToGlobal(marker->position));
    return Report(marker, k.position, k.state, false);
}

bool CTimeLineKeyframesSizePos::SelectFirst(TimeLineMarker* out) {
    if (!Bound()) return false;
    const SizePosKey k = FirstSizePosKey(object_);
    return Report(out, k.position, k.state, true);
}

bool CTimeLineKeyframesSizePos::SelectLast(TimeLineMarker* out) {
    if (!Bound()) return false;
    const SizePosKey k = LastSizePosKey(object_);
    return Report(out, k.position, k.state, true);
}

// Unlike the curve row, no fallback to the last key is made here: an answer of -1 gives false.
bool CTimeLineKeyframesSizePos::SelectNextAfter(TimeLineMarker* out, int32_t position) {
    if (!Bound()) return false;
    const SizePosKey k = NextSizePosKey(object_, ToGlobal(position));
    return Report(out, k.position, k.state, true);
}

bool CTimeLineKeyframesSizePos::SelectPrevBefore(TimeLineMarker* out, int32_t position) {
    if (!Bound()) return false;
    const SizePosKey k = PrevSizePosKey(object_, ToGlobal(position));
    return Report(out, k.position, k.state, true);
}

// Needs an exact position, whereas the curve row accepts a key nearby.
bool CTimeLineKeyframesSizePos::SelectAt(TimeLineMarker* marker) {
    if (!Bound() || marker == nullptr) return false;
    const int32_t global = ToGlobal(marker->position);
    for (SizePosKey k = FirstSizePosKey(object_); k.position != -1; k = NextSizePosKey(object_, k.position)) {
        if (k.position == global) return Report(marker, k.position, k.state, true);
        // The walk goes forward in time, so once a key lies beyond the wanted position no match
        // can follow.
        if (k.position > global) break;
    }
    return false;
}

void CTimeLineKeyframesSizePos::ClearSelection() {
    if (Bound()) ClearSizePosKeySelection(object_);
}

void CTimeLineKeyframesSizePos::Delete(const TimeLineMarker& marker) {
    if (Bound()) DeleteSizePosKeyAt(object_, ToGlobal(marker.position));
}

// Returns the key's global position, not an index, or -1 when no visible key is within
// kCurveHitDistance pixels.
int32_t CTimeLineKeyframesSizePos::HitKey(TimeLinePoint pt, const TimeLineView& view) const {
    if (!Bound() || !InRow(pt, view)) return -1;
    int32_t best = -1;
    int bestDistance = INT_MAX;
    for (SizePosKey k = FirstSizePosKey(object_); k.position != -1; k = NextSizePosKey(object_, k.position)) {
        const int32_t local = ToLocal(k.position);
        if (local < view.first || local > view.last) continue;
        const int d = std::abs(SampleToPixel(view, local) - pt.x);
        if (d < bestDistance) {
            bestDistance = d;
            best = k.position;
        }
    }
    return bestDistance <= kCurveHitDistance ? best : -1;
}

bool CTimeLineKeyframesSizePos::HitTest(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) {
    const int32_t key = HitKey(pt, view);
    if (key == -1) return false;
    uint32_t state = 0;
    // HitKey hands back only a position, so the keys are walked again to fetch the state of that
    // key.
    for (SizePosKey k = FirstSizePosKey(object_); k.position != -1; k = NextSizePosKey(object_, k.position)) {
        if (k.position == key) state = k.state;
    }
    return Report(out, key, state, false);
}

bool CTimeLineKeyframesSizePos::OnButtonDown(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) {
    last_ = pt;
    const int32_t key = HitKey(pt, view);
    if (key == -1) return false;
    // The state can be passed as 0 because selecting adds the selected bit. With a null marker,
    // Report returns before it selects anything.
    const bool reported = Report(out, key, 0, true);
    Refresh();
    return reported;
}

bool CTimeLineKeyframesSizePos::OnButtonUp(TimeLineMarker* /*out*/, TimeLinePoint pt, const TimeLineView& /*view*/) {
    last_ = pt;
    return false;
}

bool CTimeLineKeyframesSizePos::OnDrag(TimeLineMarker* out, TimeLinePoint pt, const TimeLineView& view) {
    if (!Bound()) {
        last_ = pt;
        return false;
    }
    const int32_t from = PixelToSample(view, last_.x);
    const int32_t now = PixelToSample(view, pt.x);
    // Starting at the lowest value places the search before every key, so it finds the first
    // selected one.
    SizePosKey k = NextSelectedSizePosKey(object_, INT32_MIN);
    const bool hadSelection = k.position != -1;
    // Keys move only while the mouse is inside the view; outside it the step is dropped, though
    // last_ still advances.
    if (now >= view.first && now <= view.last && now != from) {
        const int64_t diff = static_cast<int64_t>(ToGlobal(now)) - ToGlobal(from);
        bool first = true;
        while (k.position != -1) {
            // The following selected key is found before this one moves.
            const SizePosKey following = NextSelectedSizePosKey(object_, k.position);
            // The lower limit keeps a moved key from reaching -1, which means "no key": position
            // 50 with a step of -80 becomes 0.
            const int32_t to = static_cast<int32_t>(std::clamp<int64_t>(k.position + diff, 0, INT32_MAX));
            const bool moved = MoveSizePosKey(object_, k.position, to);
            if (moved && out != nullptr) Report(out, to, POINT_SELECTED, false);
            // If the first key cannot move, the later ones are still tried; a failure after that
            // ends the loop.
            if (!moved && !first) break;
            first = false;
            k = following;
        }
    }
    last_ = pt;
    // True whenever a key was selected, even if none moved; the curve row answers whether
    // something moved.
    return hadSelection;
}
