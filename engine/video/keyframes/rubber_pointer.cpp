// The cursor on an object's key-frame curve.

#include "engine/video/keyframes/rubber_pointer.h"

#include <algorithm>
#include <cmath>

#include "core/text/round_to_int.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"

namespace vidcraft::video::keyframes {

// Full scale is not symmetric: 0.5 gives 16384 and -1.0 gives -32768, but 1.0 would give 32768 and
// is held at 32767. A value of 1.0 therefore reads back as 32767/32768, slightly below 1.
int32_t RubberLevelOf(double value) {
    return std::clamp(RoundToInt(value * 32768.0, kRoundNearest), -32768, 32767);
}

double RubberValueOf(int32_t level) { return std::clamp(level / 32768.0, -1.0, 1.0); }

// An object of zero length gets the same substitute length as no object at all. The ends are
// widened to 64 bits before subtracting, so the difference cannot overflow.
double CRubberPointerOnPLE::Length() const {
    if (object_ == nullptr) return kNoObjectLength;
    const int64_t l = static_cast<int64_t>(object_->ple_EndSample) - object_->ple_StartSample;
    return l == 0 ? kNoObjectLength : static_cast<double>(l);
}

ObjectCurve* CRubberPointerOnPLE::Curve() const {
    return object_ == nullptr ? nullptr : ORFXFindCurve(object_, effectId_);
}

int64_t CRubberPointerOnPLE::ToSampleOffset(double r) const { return RoundToInt64(r * Length(), kRoundNearest); }

// Needs an attached object. It works with the object's real length instead of Length(), so in an
// object of zero length every position lands on the start sample. With start 1000 and end 5000,
// 0.25 gives 2000.
int32_t CRubberPointerOnPLE::SampleAt(double r) const {
    const double length = static_cast<double>(object_->ple_EndSample) - object_->ple_StartSample;
    const int64_t at = object_->ple_StartSample + RoundToInt64(r * length, kRoundNearest);
    return static_cast<int32_t>(std::clamp<int64_t>(at, INT32_MIN, INT32_MAX));
}

void CRubberPointerOnPLE::MarkChanged() const { MarkProjektChanged(FindVirtualProjektOfObject(object_)); }

// Inserting can move the curve's points in memory, so CurvePoint pointers found earlier must be
// looked up again afterwards. Marking the project as changed is left to the calling method.
void CRubberPointerOnPLE::InsertKey(int32_t samplePosition, int32_t level) {
    // The curve holds curve time: the media position times the tempo factor.
    ORFXInsertUnplacedPoint(object_, effectId_, CurveTimeFromMedia(object_, samplePosition), level);
}

void CRubberPointerOnPLE::Attach(PlayListEntry* object, int32_t effectId) {
    object_ = object;
    effectId_ = effectId;
    ObjectCurve* curve = object != nullptr && effectId >= 0 ? Curve() : nullptr;
    if (curve == nullptr) return;
    for (CurvePoint& p : curve->oc_Points) {
        // Param caches the relative position, and a value outside 0..1 means it is not known.
        // Resetting it makes the next line compute it from the object's present start and end,
        // which may have moved since the cache was filled.
        p.Param = -1.0;
        RelativePositionOf(&p);
    }
}

// The position is rounded to a whole sample offset, so it lies on the same grid as the keys that
// SetValue inserts there.
void CRubberPointerOnPLE::SetPosition(double r) {
    r = std::clamp(r, 0.0, 1.0);
    position_ = FromSampleOffset(ToSampleOffset(r));
}

// Returns the cached Param when it lies in 0..1, otherwise computes and stores it. For an object
// from 1000 to 5000, a key at media position 3000 gives 0.5. A key at 500 gives -0.125, which
// never passes as cached and is computed anew on each call.
double CRubberPointerOnPLE::RelativePositionOf(CurvePoint* point) const {
    if (point == nullptr || object_ == nullptr) return 0.0;
    if (point->Param >= 0.0 && point->Param <= 1.0) return point->Param;
    const int64_t length = static_cast<int64_t>(object_->ple_EndSample) - object_->ple_StartSample;
    point->Param = length > 0 ? static_cast<double>(MediaFromCurveTime(object_, ORFXPointPosition(point)) -
                                                        int64_t{object_->ple_StartSample}) /
                                    static_cast<double>(length)
                              : 0.0;
    return point->Param;
}

// Walks the whole curve once and reports the neighbours of r; callers pass null for results they
// don't need. The pointers lead into the curve's own points and hold only until keys are inserted
// or removed.
void CRubberPointerOnPLE::FindKeys(double r, CurvePoint** previous, CurvePoint** at, CurvePoint** next,
                                   ObjectCurve** curveOut) const {
    CurvePoint* before = nullptr;
    CurvePoint* on = nullptr;
    CurvePoint* after = nullptr;
    double beforeAt = 0.0;
    double afterAt = 0.0;
    ObjectCurve* curve = Curve();
    if (curveOut != nullptr) *curveOut = curve;
    for (CurvePoint* k = ORFXFirstPoint(curve); k != nullptr; k = ORFXNextPoint(curve, k)) {
        const double p = RelativePositionOf(k);
        // Of several keys at one place (a step) the last is the one before r
        // and the first the one after it, as the renderer reads the curve.
        if (p < r && (before == nullptr || p >= beforeAt)) {
            before = k;
            beforeAt = p;
        }
        // No break here: when several keys share the place, the last one in list order wins, so
        // the value after a step is the one read and edited.
        if (IsNearlyEqual(p, r)) on = k;
        if (p > r && (after == nullptr || p < afterAt)) {
            after = k;
            afterAt = p;
        }
    }
    // A key within 1e-12 of r is "at" r even when it is also below or above.
    if (before != nullptr && before == on) before = ORFXPrevPoint(curve, on);
    if (after != nullptr && after == on) after = ORFXNextPoint(curve, on);
    if (previous != nullptr) *previous = before;
    if (at != nullptr) *at = on;
    if (next != nullptr) *next = after;
}

bool CRubberPointerOnPLE::IsOnKey() {
    CurvePoint* at = nullptr;
    FindKeys(position_, nullptr, &at, nullptr, nullptr);
    return at != nullptr;
}

// Both ends belong to the range, and the keys of a step count one by one.
int CRubberPointerOnPLE::CountKeys(double from, double to) {
    ObjectCurve* curve = Curve();
    int n = 0;
    for (CurvePoint* k = ORFXFirstPoint(curve); k != nullptr; k = ORFXNextPoint(curve, k)) {
        const double p = RelativePositionOf(k);
        if (from <= p && p <= to) ++n;
    }
    return n;
}

// Standing on a key, it walks back past keys that share the place, so that repeated calls make
// progress. Without an earlier key the result is the object's start, 0.0.
double CRubberPointerOnPLE::GetPrevKeyPosition() {
    CurvePoint* previous = nullptr;
    CurvePoint* at = nullptr;
    ObjectCurve* curve = nullptr;
    FindKeys(position_, &previous, &at, nullptr, &curve);
    if (at == nullptr) return previous != nullptr ? RelativePositionOf(previous) : 0.0;
    const double here = RelativePositionOf(at);
    for (CurvePoint* k = previous; k != nullptr; k = ORFXPrevPoint(curve, k)) {
        if (!IsNearlyEqual(RelativePositionOf(k), here)) return RelativePositionOf(k);
    }
    return 0.0;
}

double CRubberPointerOnPLE::GetNextKeyPosition() {
    CurvePoint* at = nullptr;
    CurvePoint* next = nullptr;
    ObjectCurve* curve = nullptr;
    FindKeys(position_, nullptr, &at, &next, &curve);
    if (at == nullptr) return next != nullptr ? RelativePositionOf(next) : 1.0;
    const double here = RelativePositionOf(at);
    for (CurvePoint* k = next; k != nullptr; k = ORFXNextPoint(curve, k)) {
        if (!IsNearlyEqual(RelativePositionOf(k), here)) return RelativePositionOf(k);
    }
    return 1.0;
}

double CRubberPointerOnPLE::GetValue() {
    CurvePoint* previous = nullptr;
    CurvePoint* at = nullptr;
    CurvePoint* next = nullptr;
    FindKeys(position_, &previous, &at, &next, nullptr);
    if (at != nullptr) return RubberValueOf(at->Level);
    if (previous == nullptr && next == nullptr) return 0.0;
    // A missing neighbour is replaced by a point at the object's edge with the other neighbour's
    // level, which holds the curve flat there. Between keys at 0.2 with level 0 and 0.6 with level
    // 16384, position 0.3 gives level 4096, hence 0.125.
    const double x1 = previous != nullptr ? RelativePositionOf(previous) : 0.0;
    const double y1 = previous != nullptr ? previous->Level : next->Level;
    const double x2 = next != nullptr ? RelativePositionOf(next) : 1.0;
    const double y2 = next != nullptr ? next->Level : previous->Level;
    return std::clamp(InterpolateLinear(x1, y1, x2, y2, position_) / 32768.0, -1.0, 1.0);
}

// Sets the key at the position or creates one, and sees to it that the curve also has a key at the
// object's start.
void CRubberPointerOnPLE::SetValue(double v) {
    if (object_ == nullptr) return;
    const int32_t level = RubberLevelOf(v);
    CurvePoint* previous = nullptr;
    CurvePoint* at = nullptr;
    FindKeys(position_, &previous, &at, nullptr, nullptr);
    if (at != nullptr) {
        // Changing the first key would shift the flat stretch before it as well, so the old level
        // is first pinned at the start. The test uses the sample offset because a position that
        // rounds to offset 0 is the start itself.
        if (previous == nullptr && ToSampleOffset(position_) > 0) {
            InsertKey(object_->ple_StartSample, at->Level);
            FindKeys(position_, nullptr, &at, nullptr, nullptr);  // the insertion moved the points
        }
        if (at != nullptr) at->Level = level;
    } else {
        if (previous == nullptr) {
            // With no key before the position, the start gets the new level too. The second lookup
            // shows whether that key already sits at the position; if so, no further one is
            // inserted. On an empty curve, 0.5 set at position 0.5 leaves keys at 0 and 0.5, both
            // with level 16384.
            InsertKey(object_->ple_StartSample, level);
            FindKeys(position_, nullptr, &at, nullptr, nullptr);
        }
        if (at != nullptr) {
            at->Level = level;
        } else {
            InsertKey(SampleAt(position_), level);
        }
    }
    MarkChanged();
}

// Holds the value from the position to the object's end: the later keys go and a closing key is
// added. With keys at 0 and 0.5, setting 0.5 at position 0.25 leaves keys at 0, 0.25 and 1, the
// last two with level 16384.
void CRubberPointerOnPLE::SetValueToEnd(double v) {
    if (object_ == nullptr) return;
    const int32_t level = RubberLevelOf(v);
    CurvePoint* previous = nullptr;
    CurvePoint* at = nullptr;
    FindKeys(position_, &previous, &at, nullptr, nullptr);
    if (at != nullptr) {
        if (previous == nullptr && position_ > 0.0) InsertKey(object_->ple_StartSample, at->Level);
    } else {
        if (previous == nullptr) InsertKey(object_->ple_StartSample, level);
        InsertKey(SampleAt(position_), level);
    }
    // The key now at the position: the last one there in list order.
    ObjectCurve* curve = nullptr;
    FindKeys(position_, nullptr, &at, nullptr, &curve);
    if (at != nullptr && curve != nullptr) {
        at->Level = level;
        // The pointer's distance from the first point gives the key's index; everything behind
        // that key in list order is dropped.
        curve->oc_Points.erase(curve->oc_Points.begin() + (at - curve->oc_Points.data()) + 1, curve->oc_Points.end());
    }
    if (position_ < 1.0) InsertKey(object_->ple_EndSample, level);
    MarkChanged();
}

// Returns the number of keys removed, 0 or 1. Of several keys at one place, one goes per call, the
// last in the list first.
int CRubberPointerOnPLE::DeleteKey() {
    if (object_ == nullptr) return 0;
    CurvePoint* at = nullptr;
    ObjectCurve* curve = nullptr;
    FindKeys(position_, nullptr, &at, nullptr, &curve);
    if (at == nullptr || !ORFXRemovePoint(curve, at)) return 0;
    MarkChanged();
    return 1;
}

void CRubberPointerOnPLE::DeleteKeys(double from, double to) {
    ObjectCurve* curve = Curve();
    if (curve == nullptr) return;
    const size_t before = curve->oc_Points.size();
    std::erase_if(curve->oc_Points, [&](CurvePoint& k) {
        const double p = RelativePositionOf(&k);
        return from <= p && p <= to;
    });
    // The project is marked only when a key really went, so deleting in an empty stretch does not
    // count as a change.
    if (curve->oc_Points.size() != before) MarkChanged();
}

double CRubberPointerOnPLE::GetDuration() const {
    if (object_ == nullptr) return 0.0;
    const ProjektInfo* project = FindVirtualProjektOfObject(object_);
    const int32_t rate = project != nullptr && project->pi_Periods > 0 ? project->pi_Periods : GetDefaultSampleRate();
    if (rate <= 0) return 0.0;
    const double samples = static_cast<double>(object_->ple_EndSample) - object_->ple_StartSample;
    // Rounded down to whole milliseconds: 100000 samples at 44100 per second give 2267.57 ms,
    // returned as 2.267.
    return std::floor(samples * 1000.0 / rate) * 0.001;
}

void CRubberPointerOnPLE::DeleteAllKeys() {
    ObjectCurve* curve = Curve();
    if (curve == nullptr || curve->oc_Points.empty()) return;
    curve->oc_Points.clear();
    MarkChanged();
}

// Without a range, keys lying outside the object come along too, with positions below 0 or above
// 1. The pairs keep the list order of the curve.
void CRubberPointerOnPLE::GetKeys(RubberPairs& out, bool inRange, double from, double to) {
    out.clear();
    ObjectCurve* curve = Curve();
    if (curve == nullptr) return;
    out.reserve(curve->oc_Points.size());
    for (CurvePoint& k : curve->oc_Points) {
        const double p = RelativePositionOf(&k);
        if (inRange && !(from <= p && p <= to)) continue;
        out.push_back({p, RubberValueOf(k.Level)});
    }
}

// Replaces the keys, or just those within the range. The old keys go first so that they don't mix
// with the new ones. Positions are rounded to samples and values to levels, so reading back can
// differ slightly from the input.
void CRubberPointerOnPLE::SetKeys(const RubberPairs& in, bool inRange, double from, double to) {
    if (object_ == nullptr) return;
    if (inRange) {
        DeleteKeys(from, to);
    } else {
        DeleteAllKeys();
    }
    for (const TRubberPair& pair : in) {
        // Pairs outside the range are skipped because the keys there were not deleted and would
        // otherwise be doubled.
        if (inRange && !(from <= pair.position && pair.position <= to)) continue;
        InsertKey(SampleAt(pair.position), RubberLevelOf(pair.value));
    }
    MarkChanged();
}

// Moves the keys from r to the end of the curve into the list. When several keys share the place
// r, the cut starts at the last of them and the earlier ones stay on the curve.
void CRubberPointerOnPLE::CutKeysFrom(double r, CurvePointList& list) {
    list.clear();
    CurvePoint* at = nullptr;
    CurvePoint* next = nullptr;
    ObjectCurve* curve = nullptr;
    FindKeys(r, nullptr, &at, &next, &curve);
    CurvePoint* first = at != nullptr ? at : next;
    if (curve == nullptr || first == nullptr) return;
    const auto from = curve->oc_Points.begin() + (first - curve->oc_Points.data());
    list.assign(from, curve->oc_Points.end());
    curve->oc_Points.erase(from, curve->oc_Points.end());
}

void CRubberPointerOnPLE::PasteKeysAfter(double r, CurvePointList& list) {
    ObjectCurve* curve = Curve();
    if (curve != nullptr) {
        std::erase_if(curve->oc_Points, [&](CurvePoint& k) {
            const double p = RelativePositionOf(&k);
            // A key at r itself stays, even if rounding puts it a hair above r.
            return p > r && !IsNearlyEqual(p, r);
        });
        for (const CurvePoint& k : list) {
            // Only a key strictly behind the curve's last one is appended, which keeps the
            // positions ascending. If the curve ends at Position 500 and the list holds 500 and
            // 700, only 700 is added.
            if (curve->oc_Points.empty() || k.Position > curve->oc_Points.back().Position)
                curve->oc_Points.push_back(k);
        }
    }
    // The list is emptied even when there is no curve to take its keys.
    list.clear();
}

}  // namespace vidcraft::video::keyframes
