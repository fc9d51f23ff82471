/*
 * Ties the points of the volume and filter curves to the track's faders and edits curves for the
 * mixer and for automation recording. StoreTrackCurveLevel derives a level from a point's value
 * and the fader; TrackVolumeChanged and RederiveBalanceCurve go the other way and compute the
 * value from that level, which they leave alone once kTrackCurveLevelStored is set. Recording
 * inserts through InsertTrackCurveNode, which stores the level, and then thins out with
 * RemoveRedundantPoint. The functions that walk a list take CListAccess themselves, while the
 * helpers marked as caller locked must run inside it.
 */
#include "model/markers/track_curve_levels.h"

#include <algorithm>
#include <cmath>

#include "core/memory/list_access.h"
#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/envelope_points.h"
#include "model/markers/track_curve_edits.h"
#include "model/markers/track_curve_values.h"
#include "model/records/effect_count.h"

namespace {

constexpr int32_t kLevelVolumeCurve = 0;
constexpr int32_t kLevelFilterCurve = 1;
constexpr double kLevelBiasOffset = 32768.1;

bool IsLevelCurveId(int32_t id) { return id >= 0 && id < kEffectIdCount; }

bool LevelCurvesShown(const SampleInfo* track) { return (track->si_TrackFlags & kTrackEffectsOn) != 0; }

TrackEffectCurve& LevelCurveOf(SampleInfo* track, int32_t id) { return track->si_TrackCurves[id]; }

// Clamps before the conversion, since casting a double beyond the int32_t range is undefined.
int32_t ClampLevelValue(double value) {
    return static_cast<int32_t>(std::clamp(value, static_cast<double>(kTrackCurveMinValue), static_cast<double>(kTrackCurveMaxValue)));
}

bool HasStoredLevel(const RubberListEntry* p) { return (p->rle_State & kTrackCurveLevelStored) != 0; }

// Unlinks and frees a point of the curve (caller locked).
void DropLevelPoint(TrackEffectCurve& curve, RubberListEntry* p) {
    ListRemove(&p->rle_Node, &curve.tec_PointCount, kListCallerLocked);
    FreeRubberListEntry(p);
}

// Whether the point belongs to the curve's list (caller locked).
bool LevelCurveHolds(TrackEffectCurve& curve, const RubberListEntry* point) {
    // Compares addresses only, so the point is not read before it is known to be in this curve.
    for (auto* p = ListFirstAs<RubberListEntry>(&curve.tec_Points); p != nullptr; p = ListNextAs(p))
        if (p == point) return true;
    return false;
}

// The casts need the list node at the very start of RubberListEntry. RemoveRedundantPoint takes
// null to mean that there is no earlier point.
RubberListEntry* PointBefore(RubberListEntry* p) {
    return reinterpret_cast<RubberListEntry*>(ListPrev(reinterpret_cast<ListNode*>(p)));
}

// Removes the points with first < position <= last (caller locked).
int32_t DropLevelPointsAfter(TrackEffectCurve& curve, int64_t first, int64_t last) {
    int32_t removed = 0;
    for (auto* p = ListFirstAs<RubberListEntry>(&curve.tec_Points); p != nullptr;) {
        RubberListEntry* next = ListNextAs(p);
        if (p->rle_StartZeit > first && p->rle_StartZeit <= last) {
            DropLevelPoint(curve, p);
            ++removed;
        }
        p = next;
    }
    return removed;
}

}  // namespace

void StoreTrackCurveLevel(const SampleInfo* track, RubberListEntry* point, int32_t id) {
    if (track == nullptr || point == nullptr) return;
    if (id == kLevelVolumeCurve) {
        // A point at 0 under volume 0 stores 1.0; with the fader at -16384, TrackVolumeChanged
        // then computes trunc(16384.1) - 32768 = -16384.
        point->rle_ScaledLevel = (point->rle_Upper + kLevelBiasOffset) / (track->si_Mix.tms_Volume + kLevelBiasOffset);
    } else if (id == kLevelFilterCurve) {
        // A point at 1000 with pan 200 stores 1200, which RederiveBalanceCurve turns into 700 for
        // an offset of 500.
        point->rle_ScaledLevel = static_cast<double>(point->rle_Upper) + track->si_Mix.tms_Pan;
    } else {
        return;
    }
    point->rle_State |= kTrackCurveLevelStored;
}

RubberListEntry* InsertTrackCurvePair(SampleInfo* track, SampleInfo* partner, int32_t position, int32_t value,
                                      int32_t id) {
    if (track == nullptr || !IsLevelCurveId(id) || !LevelCurvesShown(track)) return nullptr;
    // InsertTrackCurveNode refuses negative positions, so this has to come first.
    position = std::max(position, 0);
    RubberListEntry* point = InsertTrackCurveNode(track, position, value, id);
    // The partner is tried only after the track's own point was made, and its failure does not
    // show in the result. A partner equal to the track would get the point twice.
    if (point != nullptr && partner != nullptr && partner != track && LevelCurvesShown(partner))
        InsertTrackCurveNode(partner, position, value, id);
    return point;
}

bool RemoveRedundantPoint(SampleInfo* track, RubberListEntry* point, int32_t id) {
    if (track == nullptr || point == nullptr || !IsLevelCurveId(id)) return false;
    CListAccess lock;
    TrackEffectCurve& curve = LevelCurveOf(track, id);
    if (!LevelCurveHolds(curve, point)) return false;
    // With the value 500 at 0, 1000 and 2000 and the last one as `point`, the one at 1000 goes and
    // the line stays flat. `point` itself survives, so the caller can go on using it.
    RubberListEntry* middle = PointBefore(point);
    RubberListEntry* before = middle != nullptr ? PointBefore(middle) : nullptr;
    if (before == nullptr || middle->rle_Upper != point->rle_Upper || before->rle_Upper != point->rle_Upper)
        return false;
    DropLevelPoint(curve, middle);
    return true;
}

int32_t RemoveTrackPointsInRange(SampleInfo* track, int32_t a, int32_t b, int32_t id) {
    if (track == nullptr || !IsLevelCurveId(id) || !LevelCurvesShown(track)) return 0;
    CListAccess lock;
    TrackEffectCurve& curve = LevelCurveOf(track, id);
    // In both directions a is included and b is not: a = 100 and b = 300 removes 100 to 299, the
    // reverse 101 to 300. Equal bounds remove nothing.
    if (a < b) {
        int32_t removed = 0;
        for (auto* p = ListFirstAs<RubberListEntry>(&curve.tec_Points); p != nullptr;) {
            RubberListEntry* next = ListNextAs(p);
            if (p->rle_StartZeit >= a && p->rle_StartZeit < b) {
                DropLevelPoint(curve, p);
                ++removed;
            }
            p = next;
        }
        return removed;
    }
    return DropLevelPointsAfter(curve, b, a);
}

int32_t DeleteSelectedTrackPoints(ProjektInfo* pi, int32_t id) {
    if (pi == nullptr || !IsLevelCurveId(id)) return 0;
    int32_t removed = 0;
    CListAccess lock;
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track)) {
        // Reset before the type and visibility tests, so that marks from an earlier call also
        // vanish on tracks skipped below.
        track->si_ChangeCount[0] = track->si_ChangeCount[1] = 0;
        if (pi->pi_Type != PI_TYPE_VIRTUAL || !LevelCurvesShown(track)) continue;
        TrackEffectCurve& curve = LevelCurveOf(track, id);
        bool changed = false;
        for (auto* p = ListFirstAs<RubberListEntry>(&curve.tec_Points); p != nullptr;) {
            RubberListEntry* next = ListNextAs(p);
            if ((p->rle_State & kTrackCurvePointSelected) != 0) {
                DropLevelPoint(curve, p);
                ++removed;
                changed = true;
            }
            p = next;
        }
        if (changed) track->si_ChangeCount[0] = track->si_ChangeCount[1] = 1;
    }
    return removed;
}

void TrackVolumeChanged(SampleInfo* track, int32_t oldLevel, int32_t newLevel, int32_t id) {
    if (track == nullptr) return;
    // Handed on before the lock is taken here, since RederiveBalanceCurve takes it itself.
    if (id == kLevelFilterCurve) {
        RederiveBalanceCurve(track, oldLevel, newLevel, id);
        return;
    }
    if (id != kLevelVolumeCurve || !LevelCurvesShown(track)) return;
    CListAccess lock;
    for (auto* p = ListFirstAs<RubberListEntry>(&LevelCurveOf(track, id).tec_Points); p != nullptr; p = ListNextAs(p)) {
        // The old fader value counts once per point; after that the level is stored and later
        // calls ignore oldLevel.
        if (!HasStoredLevel(p)) {
            p->rle_ScaledLevel = (p->rle_Upper + kLevelBiasOffset) / (oldLevel + kLevelBiasOffset);
            p->rle_State |= kTrackCurveLevelStored;
        }
        // Only the value is clamped, the level keeps its full size. A point at 16384 stored under
        // volume 0 has a level of about 1.5: volume 16384 asks for 40960 and gives 32767, yet back
        // at volume 0 the point is at 16384 again.
        p->rle_Upper = ClampLevelValue(std::trunc((newLevel + kLevelBiasOffset) * p->rle_ScaledLevel) - 32768.0);
    }
}

void RederiveBalanceCurve(SampleInfo* track, int32_t oldOffset, int32_t offset, int32_t id) {
    if (track == nullptr || !IsLevelCurveId(id) || !LevelCurvesShown(track)) return;
    CListAccess lock;
    for (auto* p = ListFirstAs<RubberListEntry>(&LevelCurveOf(track, id).tec_Points); p != nullptr; p = ListNextAs(p)) {
        if (!HasStoredLevel(p)) {
            // Mirrors the subtraction below, so a point keeps its value as long as offset equals
            // oldOffset.
            p->rle_ScaledLevel = static_cast<double>(p->rle_Upper) + oldOffset;
            p->rle_State |= kTrackCurveLevelStored;
        }
        p->rle_Upper = ClampLevelValue(std::trunc(p->rle_ScaledLevel - offset));
    }
}

int32_t InvertTrackCurves(SampleInfo* track) {
    if (track == nullptr) return 0;
    int32_t changed = 0;
    CListAccess lock;
    for (int32_t id = 0; id < kEffectIdCount; ++id) {
        for (auto* p = ListFirstAs<RubberListEntry>(&LevelCurveOf(track, id).tec_Points); p != nullptr;
             p = ListNextAs(p)) {
            p->rle_Upper = ClampLevelValue(-static_cast<double>(p->rle_Upper));
            // The level must follow the new value, or the next fader change would compute the old
            // sign back.
            StoreTrackCurveLevel(track, p, id);
            ++changed;
        }
    }
    return changed;
}

bool WriteTrackAutomation(const TrackAutomationPlayback& play, const ProjektInfo* pi, SampleInfo* track,
                          int32_t value, int32_t lastPosition, int32_t position, int32_t id) {
    if (pi == nullptr || track == nullptr || !IsLevelCurveId(id) || !LevelCurvesShown(track)) return false;
    const int64_t rate = pi->pi_Periods;
    const int64_t last = lastPosition;
    const int64_t now = position;
    TrackEffectCurve& curve = LevelCurveOf(track, id);
    // A new point can make the one before it redundant: a fader held at one value leaves a point
    // at the start and the end of the flat stretch instead of one per call.
    const auto insert = [&](int64_t at) {
        RubberListEntry* p = InsertTrackCurveNode(track, static_cast<int32_t>(at), value, id);
        if (p != nullptr) RemoveRedundantPoint(track, p, id);
        return p != nullptr;
    };
    // Normal progress is more than 10 ms and less than eight blocks since the last write. At 44100
    // samples per second, with blocks of 1024 and a last position of 10000, that means 10442 to
    // 18191.
    if (last + rate / 100 < now && now < last + 8 * int64_t{play.blockSamples}) {
        {
            // Held for the removal only, because the functions insert calls take the lock
            // themselves.
            CListAccess lock;
            // The lower bound is exclusive, which keeps the point written at `last`. With the
            // numbers above and now = 12000, points from 10001 to 16410 go.
            DropLevelPointsAfter(curve, last, now + rate / 10);
        }
        return insert(now);
    }
    const auto inRange = [&](int64_t at) { return at >= play.rangeStart && at <= play.rangeEnd; };
    // A wrap shows as a jump back by more than one play buffer. `last` may lie up to one block
    // past the range's end, so a block is taken off before the test.
    if (now + play.playBufferSamples < last && inRange(now) && inRange(last - play.blockSamples)) {
        {
            CListAccess lock;
            for (auto* p = ListFirstAs<RubberListEntry>(&curve.tec_Points); p != nullptr;) {
                RubberListEntry* next = ListNextAs(p);
                if (p->rle_StartZeit >= play.rangeStart && p->rle_StartZeit < now) DropLevelPoint(curve, p);
                p = next;
            }
        }
        const bool first = insert(play.rangeStart);
        // insert(now) stands on the left so that this point is tried even if the one at the start
        // failed.
        return insert(now) && first;
    }
    return false;
}
