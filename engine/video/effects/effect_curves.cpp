// Parameter curves of objects for the effect user interface.

#include "engine/video/effects/effect_curves.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/events/program_events.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/records/effect_parameter_table.h"

namespace vidcraft::video::effects {

namespace {

// Finds, changes and deletes the curves that hold an object's effect parameters over time, and
// converts between timeline pixels and samples. A parameter is named by its id and two keys.
// Writers of values take arrangement positions, convert them to curve time, change the points,
// have ComputeObjectPointPlaces run on the result, switch the parameter on if a value differs from
// its default, and then send event 34. Reading and clearing work on an existing curve only, while
// setting values or flags creates a missing one.
const uint8_t* KeyOrNull(const CurveKey& key) {
    return std::all_of(key.begin(), key.end(), [](uint8_t b) { return b == 0; }) ? nullptr : key.data();
}

int32_t ParamDefault(const ParamKey& key) {
    // Plug-in parameters share this one id, so their default can be found only with both keys.
    if (key.id == FX_GENERAL_VFX_PLUGIN_EFFECT) {
        GUID plugin{};
        GUID param{};
        static_assert(sizeof(GUID) == 16);
        std::memcpy(&plugin, key.key1.data(), 16);
        std::memcpy(&param, key.key2.data(), 16);
        return SFXGetDefaultValue(key.id, 0, plugin, param);
    }
    return SFXGetDefaultValue(key.id, 0);
}

}  // namespace

int SampleToPixel(const TimeLineView& view, int32_t sample) {
    // The difference of two 32-bit samples may not fit 32 bits.
    const int64_t span = static_cast<int64_t>(view.last) - view.first;
    if (span <= 0 || view.width <= 0) return view.x;
    // For x 10, width 500 and samples 0 to 100000, sample 25000 gives 10 + 125 = 135; samples
    // outside the view land on its edges.
    const double x = view.x + (static_cast<double>(sample) - view.first) * view.width / static_cast<double>(span);
    const double clamped = std::clamp(x, static_cast<double>(view.x), static_cast<double>(view.x + view.width));
    return static_cast<int>(std::lround(clamped));
}

int32_t PixelToSample(const TimeLineView& view, int x) {
    if (view.width <= 0) return std::max(0, view.first);
    const double span = static_cast<double>(view.last) - view.first;
    // The inverse of SampleToPixel, but not held to the view: pixel 135 gives 25000, and a pointer
    // left of the view gives a sample before view.first, down to 0.
    const double s = view.first + (static_cast<double>(x) - view.x) * span / view.width;
    // Held to the 32-bit range before the conversion.
    return static_cast<int32_t>(std::clamp(std::floor(s), 0.0, 2147483647.0));
}

ObjectCurve* FindParamCurve(PlayListEntry* object, const ParamKey& key) {
    if (object == nullptr) return nullptr;
    return ORFXFindCurve(object, key.id, KeyOrNull(key.key1), KeyOrNull(key.key2));
}

ObjectCurve* FindOrCreateParamCurve(PlayListEntry* object, const ParamKey& key) {
    if (object == nullptr) return nullptr;
    return ORFXFindOrCreateCurve(object, key.id, KeyOrNull(key.key1), KeyOrNull(key.key2));
}

uint32_t GetParamCurveFlags(PlayListEntry* object, const ParamKey& key) {
    const ObjectCurve* curve = FindParamCurve(object, key);
    return curve != nullptr ? curve->oc_Flags : 0;
}

void SetParamCurveFlags(PlayListEntry* object, const ParamKey& key, uint32_t bits) {
    if (ObjectCurve* curve = FindOrCreateParamCurve(object, key)) curve->oc_Flags |= bits;
}

void ClearParamCurveFlags(PlayListEntry* object, const ParamKey& key, uint32_t bits) {
    if (ObjectCurve* curve = FindParamCurve(object, key)) curve->oc_Flags &= ~bits;
}

bool IsParamCurveShown(PlayListEntry* object, const ParamKey& key) {
    const ObjectCurve* curve = FindParamCurve(object, key);
    return curve != nullptr && ORFXIsActive(object, key.id, key.key1.data(), key.key2.data()) && (curve->oc_Flags & kCurveShown) != 0;
}

void ShowParamCurve(PlayListEntry* object, const ParamKey& key, bool on) {
    if (object == nullptr) return;
    if (on) {
        ORFXSetActive(object, key.id, true, key.key1.data(), key.key2.data());
        SetParamCurveFlags(object, key, kCurveShown);
    } else {
        // Hiding touches the display flags only; the parameter stays switched on or off as it was.
        ClearParamCurveFlags(object, key, kCurveShown | kCurveEdited);
    }
}

// The curve and its points stay, so it can be switched on again; DeleteParamCurve removes them.
void SetParamCurvePassive(PlayListEntry* object, const ParamKey& key) {
    if (object == nullptr) return;
    // The model announces a switch that changes (35); one that was off already is announced here.
    const bool was = ORFXIsActive(object, key.id, key.key1.data(), key.key2.data());
    ORFXSetActive(object, key.id, false, key.key1.data(), key.key2.data());
    ClearParamCurveFlags(object, key, kCurveShown | kCurveEdited);
    if (!was) BroadcastObjectParameterEvent(nullptr, object, 35, key.id);
}

void DeleteParamCurve(PlayListEntry* object, const ParamKey& key) {
    ObjectCurve* curve = FindParamCurve(object, key);
    if (curve == nullptr) return;
    ORFXDeleteCurve(object, curve);
    BroadcastObjectParameterEvent(nullptr, object, 34, key.id);
}

void SetParamValueAt(PlayListEntry* object, const ParamKey& key, int32_t position, int32_t value) {
    ObjectCurve* curve = FindOrCreateParamCurve(object, key);
    if (curve == nullptr) return;
    SetCurvePointAt(curve, CurveTimeFromArrangement(object, position), value);
    ComputeObjectPointPlaces(object, curve);
    // Writing the default does not switch an inactive parameter on, nor an active one off.
    if (value != ParamDefault(key)) ORFXSetActive(object, key.id, true, key.key1.data(), key.key2.data());
    BroadcastObjectParameterEvent(nullptr, object, 34, key.id);
}

// The keys must come in ascending order of position; a key out of order would be put behind later
// points and leave the curve unsorted.
void SetParamValuesAt(PlayListEntry* object, const ParamKey& key, const std::vector<std::pair<int32_t, int32_t>>& keys) {
    if (keys.empty()) return;
    ObjectCurve* curve = FindOrCreateParamCurve(object, key);
    if (curve == nullptr) return;
    // Merge of two position-ordered sequences: a key at the position of an
    // existing point sets that point's level, the others are inserted.
    std::vector<CurvePoint> merged;
    merged.reserve(curve->oc_Points.size() + keys.size());
    size_t i = 0;
    bool differs = false;
    const double factor = ObjectCurveTempoFactor(object);
    // Points at 0, 100 and 200 with keys (100, 5) and (150, 7) in curve time give 0, 100 with
    // level 5, 150 with level 7, and 200.
    for (const auto& [arrangementPosition, value] : keys) {
        const int32_t position = CurveTimeFromArrangement(object, factor, arrangementPosition);
        differs = differs || value != ParamDefault(key);
        while (i < curve->oc_Points.size() && curve->oc_Points[i].Position < position) merged.push_back(curve->oc_Points[i++]);
        if (!merged.empty() && merged.back().Position == position) {
            // A later key at the same position (or the point taken just before) wins.
            merged.back().Level = value;
        } else if (i < curve->oc_Points.size() && curve->oc_Points[i].Position == position) {
            // The point is copied whole, so its Flags and Param survive and only the level
            // changes.
            merged.push_back(curve->oc_Points[i++]);
            merged.back().Level = value;
        } else {
            merged.push_back(CurvePoint{position, value, 0, -1.0});
        }
    }
    while (i < curve->oc_Points.size()) merged.push_back(curve->oc_Points[i++]);
    curve->oc_Points = std::move(merged);
    ComputeObjectPointPlaces(object, curve);
    if (differs) ORFXSetActive(object, key.id, true, key.key1.data(), key.key2.data());
    // One event for the whole set, where SetParamValueAt sends one per value.
    BroadcastObjectParameterEvent(nullptr, object, 34, key.id);
}

void RemoveCurveSmoothing(ObjectCurve* curve) {
    if (curve == nullptr) return;
    std::erase_if(curve->oc_Points, [](const CurvePoint& p) { return IsBoundaryPoint(p); });
    curve->oc_Flags &= ~kCurveSmoothed;
}

void SmoothParamCurve(PlayListEntry* object, const ParamKey& key) {
    ObjectCurve* curve = FindParamCurve(object, key);
    if (curve == nullptr) return;
    // Boundary points go first, so that new handles are placed between the remaining points and
    // not between old handles.
    RemoveCurveSmoothing(curve);
    std::vector<CurvePoint> smoothed;
    smoothed.reserve(curve->oc_Points.size() * 2);
    for (size_t i = 0; i < curve->oc_Points.size(); ++i) {
        const CurvePoint& p = curve->oc_Points[i];
        smoothed.push_back(p);
        if (i + 1 == curve->oc_Points.size()) break;
        const CurvePoint& q = curve->oc_Points[i + 1];
        // Neighbours less than 2 apart have no whole position between them for a handle.
        if (q.Position - static_cast<int64_t>(p.Position) < 2) continue;
        CurvePoint handle{};
        // Points (100, 10) and (200, 31) get a handle at 150 with level 20; the 64-bit sums cannot
        // overflow.
        handle.Position = static_cast<int32_t>((static_cast<int64_t>(p.Position) + q.Position) / 2);
        handle.Level = static_cast<int32_t>((static_cast<int64_t>(p.Level) + q.Level) / 2);
        handle.Param = -1.0;
        handle.Flags = POINT_HANDLE_AFTER;
        smoothed.push_back(handle);
    }
    curve->oc_Points = std::move(smoothed);
    ComputeObjectPointPlaces(object, curve);
    // RemoveCurveSmoothing cleared this flag above, so it is set again once the handles are in.
    curve->oc_Flags |= kCurveSmoothed;
    object->ple_Flags |= PLE_NEEDS_REDRAW;
}

int FindPointNear(const ObjectCurve* curve, int32_t position) {
    if (curve == nullptr) return -1;
    for (size_t i = 0; i < curve->oc_Points.size(); ++i) {
        // The first point within the distance wins, not the nearest one.
        if (std::llabs(static_cast<int64_t>(curve->oc_Points[i].Position) - position) < kPointNearDistance)
            return static_cast<int>(i);
    }
    return -1;
}

int FindPointAfter(const ObjectCurve* curve, int32_t position) {
    if (curve == nullptr || curve->oc_Points.empty()) return -1;
    for (size_t i = 0; i < curve->oc_Points.size(); ++i) {
        if (curve->oc_Points[i].Position > position) return static_cast<int>(i);
    }
    // With nothing after the position the last point is returned: for points at 0, 100 and 200
    // both 100 and 200 give index 2.
    return static_cast<int>(curve->oc_Points.size()) - 1;
}

int FindPointBefore(const ObjectCurve* curve, int32_t position) {
    if (curve == nullptr || curve->oc_Points.empty()) return -1;
    // The test comes before the decrement, so the unsigned index reaches 0 without wrapping
    // around.
    for (size_t i = curve->oc_Points.size(); i-- > 0;) {
        if (curve->oc_Points[i].Position < position) return static_cast<int>(i);
    }
    // Likewise the first point stands in when none lies before.
    return 0;
}

}  // namespace vidcraft::video::effects
