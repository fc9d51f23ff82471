/*
 * Answers what value a track's effect curve has at a position and whether an effect is on for an
 * object or its track. A value lookup checks its arguments, walks the point list under CListAccess
 * and falls back to a default when the list is empty. The position lookup calls the start and end
 * lookups while it holds the lock, so CListAccess has to allow nesting within a thread. One atomic
 * function pointer is shared by all tracks and feeds the defaults of curves 69 and 70.
 */
#include "model/markers/track_curve_values.h"

#include <algorithm>
#include <atomic>

#include "core/memory/list_access.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/records/effect_count.h"
#include "model/records/rubber_list_entry.h"

namespace {

std::atomic<TrackSurroundPositionSource> g_surroundSource{nullptr};

constexpr int32_t kSurroundX = 69;
constexpr int32_t kSurroundY = 70;

bool ValidId(int32_t id) { return id >= 0 && id < kEffectIdCount; }

NodeList* PointsOf(SampleInfo* track, int32_t id) { return &track->si_TrackCurves[id].tec_Points; }

}  // namespace

void SetTrackSurroundPositionSource(TrackSurroundPositionSource source) { g_surroundSource.store(source); }

int32_t GetTrackCurveDefault(const SampleInfo* track, int32_t id) {
    if (id == kSurroundX || id == kSurroundY) {
        int32_t x = 500;
        int32_t y = 333;
        // The pointer is loaded once, so a source swapped by another thread cannot turn null
        // between the test and the call.
        if (TrackSurroundPositionSource source = g_surroundSource.load(); source != nullptr && track != nullptr)
            source(track, &x, &y);
        // x runs against the value: 0 gives 32768, 500 gives 0 and 1000 gives -32768.
        if (id == kSurroundX) return static_cast<int32_t>(32768.0 - x * 0.001 * 65536.0);
        return static_cast<int32_t>(-((y - 666) * (1.0 / 666.0) * 65536.0) - 32768.0);
    }
    return SFXGetDefaultValue(id);
}

int32_t GetTrackStartValue(SampleInfo* track, int32_t id) {
    if (track == nullptr || !ValidId(id)) return 0;
    CListAccess lock;
    const auto* first = ListFirstAs<RubberListEntry>(PointsOf(track, id));
    return first != nullptr ? first->rle_Upper : GetTrackCurveDefault(track, id);
}

int32_t GetTrackEndValue(SampleInfo* track, int32_t id) {
    if (track == nullptr || !ValidId(id)) return 0;
    CListAccess lock;
    const RubberListEntry* last = nullptr;
    for (auto* p = ListFirstAs<RubberListEntry>(PointsOf(track, id)); p != nullptr; p = ListNextAs(p)) last = p;
    return last != nullptr ? last->rle_Upper : GetTrackCurveDefault(track, id);
}

int32_t GetTrackCurveValueAt(const ProjektInfo* pi, SampleInfo* track, int32_t position, int32_t id) {
    if (pi == nullptr || track == nullptr || position < 0 || !ValidId(id)) return 0;
    CListAccess lock;
    const int32_t endValue = GetTrackEndValue(track, id);
    // The walk starts as if a point with the start value stood at 0, which keeps the curve level
    // up to its first point.
    int64_t before = 0;
    int64_t u = GetTrackStartValue(track, id);
    int64_t value = endValue;
    auto* p = ListFirstAs<RubberListEntry>(PointsOf(track, id));
    bool found = false;
    // The points in order, then one more step at the project's end.
    for (bool tail = false; !found && (p != nullptr || !tail);) {
        int64_t d;
        int64_t v;
        if (p != nullptr) {
            d = p->rle_StartZeit;
            v = p->rle_Upper;
            p = ListNextAs(p);
        } else {
            d = pi->pi_Size;
            v = endValue;
            tail = true;
        }
        // Skipping d == before avoids a division by zero and lets the later of two points at 0
        // win. With points 1000/0 and 2000/100, position 1500 gives 0 + 100 * 500 / 1000 = 50.
        if (d >= position && d != before) {
            value = before < position ? u + (v - u) * (position - before) / (d - before) : u;
            found = true;
        }
        before = d;
        u = v;
    }
    // A surround default can be 32768, one above the 16-bit range, when x or y is 0.
    if (id == kSurroundX || id == kSurroundY) value = std::clamp<int64_t>(value, -32768, 32767);
    return static_cast<int32_t>(value);
}

int32_t GetTrackCurveValue(SampleInfo* track, int32_t position, int32_t id) {
    ProjektInfo* pi = FindVirtualProjektOfTrack(track);
    return pi != nullptr ? GetTrackCurveValueAt(pi, track, position, id) : 0;
}

bool MasterFXIsActive(const SampleInfo* track, int32_t id) {
    if (track == nullptr || !ValidId(id) || (track->si_TrackFlags & kTrackEffectsOn) == 0) return false;
    return track->si_EffectFlags.Intersects(CEffFlags::FromFlagNumber(EffectIdToFlagNumber(id)));
}

bool IsEffectInUse(const PlayListEntry* object, const SampleInfo* track, int32_t id, uint32_t flags) {
    // A disabled effect ends the question before the object or track is asked. The track may be
    // null, as MasterFXIsActive then answers false.
    if (object == nullptr || !ValidId(id) || SFXIsDisabled(object, id, flags)) return false;
    return SFXIsActive(object, id) || ORFXIsActive(object, id) || MasterFXIsActive(track, id);
}
