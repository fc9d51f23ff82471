/*
 * Converts between stored effect values and the sizes and positions they stand for, and writes
 * values that put an object into a wanted rectangle. Two scales are in use: static sizes are on
 * the level scale, curve sizes on the zoom scale, and both are turned into factors before they are
 * combined. Geometry comes from an exchangeable service that each operation loads once and then
 * keeps. Setting a rectangle measures, writes and measures again, because each written value
 * changes the next measurement. The key functions at the end merge the points of the resize curves
 * into one view in arrangement time.
 */
#include "engine/video/effectvalues/resize_values.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>

#include "core/text/round_to_int.h"
#include "engine/video/geometry/media_properties.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"

namespace bwds_compat {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int32_t kLow = -32768;

// The second column is the id that lookups search for, the first its parent group, with -1 for the
// two top groups. Callers address rows by index, so the order is part of the table's meaning.
const EffectCurveTableRow kCurveRows[] = {
    {-1, 209, 1805, 0, 0},           {-1, 210, 1806, 0, 0},           {210, 200, 1807, 0, 0},
    {210, 201, 1808, 0, 0},          {210, 202, 1809, 0, 0},          {210, 203, 1810, 0, 0},
    {209, 0, 1811, kWhite, 32767},   {209, 3, 1814, kWhite, kLow},    {209, 4, 1815, kWhite, 0},
    {209, 5, 1816, kWhite, 0},       {209, 1, 1812, kWhite, 32767},   {209, 2, 1813, kWhite, 0},
    {209, 30, 1841, kWhite, 0},      {200, 6, 1817, kWhite, 0},       {200, 7, 1818, kWhite, 0},
    {200, 8, 1819, kWhite, 0},       {200, 9, 1820, kWhite, 0},       {200, 10, 1821, kWhite, 0},
    {200, 11, 1826, kWhite, 0},      {200, 101, 6208, kWhite, 0},     {200, 102, 6183, kWhite, 0},
    {200, 103, 2144, kWhite, 0},     {200, 104, 2145, kWhite, 0},     {200, 105, 2155, kWhite, 0},
    {200, 106, 2156, kWhite, 0},     {200, 80, 1895, 0x00FF80, 0},    {200, 81, 1896, 0xFF8080, 0},
    {200, 82, 1897, 0x00FF80, 0},    {200, 83, 1898, 0xFF8080, 0},    {201, 12, 1822, kWhite, 0},
    {201, 13, 1823, kWhite, 0},      {201, 14, 1824, kWhite, 0},      {201, 15, 1825, kWhite, 0},
    {201, 76, 3272, kWhite, 0},      {201, 65, 1869, kWhite, 0},      {201, 66, 1870, kWhite, 0},
    {201, 67, 1871, kWhite, 0},      {201, 47, 1840, kWhite, 32767},  {201, 78, 3308, 0x00FF80, 0},
    {201, 79, 3309, 0xFF8080, 0},    {202, 16, 1827, kWhite, 0},      {202, 17, 1828, kWhite, 0},
    {202, 18, 1829, kWhite, kLow},   {202, 19, 1832, kWhite, kLow},   {202, 20, 1830, kWhite, kLow},
    {202, 21, 1834, kWhite, kLow},   {202, 22, 1831, kWhite, kLow},   {202, 24, 1835, kWhite, kLow},
    {202, 26, 1837, kWhite, kLow},   {202, 23, 1833, kWhite, kLow},   {202, 25, 1836, kWhite, kLow},
    {202, 27, 1838, kWhite, kLow},   {203, 28, 1839, kWhite, 0},
};
static_assert(std::size(kCurveRows) == 53, "the curve table holds 53 rows");

// The stand-by service while none is installed; with it g_geometry is not null, and the functions
// below use the pointer without a test.
IResizeGeometryServices g_noGeometry;
std::atomic<IResizeGeometryServices*> g_geometry{&g_noGeometry};

// The level that is factor 1, made once.
int32_t UnityLevel() {
    static const int32_t k = RoundToInt(-26214.5, kRoundNearest);
    return k;
}

// Below this factor growth by ratio breaks down, since a ratio to 0 has no meaning;
// InterpolateResizeFactor uses it as its floor.
constexpr double kMinExponential = 1.0 / 16.0;

// Guards the index into ple_FXValues. It also turns away -1, the answer for an effect without a
// companion.
bool ValidEffect(int32_t id) { return id >= 0 && id < kEffectIdCount; }

// What an active companion stabiliser curve adds to the position fraction of effect 6 or 7.
double CompanionShare(IResizeGeometryServices* engine, PlayListEntry* object, int32_t position, int32_t effectId,
                      bool* animated) {
    const int32_t companion = engine->GetCompanionStabiliserEffect(effectId);
    if (!ValidEffect(companion) || !ORFXIsActive(object, companion)) return 0.0;
    // Only ever raised here, so the caller must clear it first.
    if (animated != nullptr) *animated = true;
    // Takes off the centre to leave a signed shift: curve 80 or 81 at 32767 adds about 0.2.
    return StabiliserValueToFraction(companion, ORFXGetValueAt(object, position, companion)) - 0.5;
}

// The position value that gives the fraction, the companion's share taken off.
int32_t FractionToPositionValue(IResizeGeometryServices* engine, PlayListEntry* object, int32_t position,
                                int32_t effectId, double fraction) {
    // The companion's share is added again when the position is read, so it must not also go into
    // the value.
    fraction -= CompanionShare(engine, object, position, effectId, nullptr);
    // Scaled by 65534 to be even on both sides: fraction 0 gives -32767, 0.5 gives 0 and 1 gives
    // 32767.
    return RoundToInt((fraction - 0.5) * 65534, kRoundNearest);
}

}  // namespace

int32_t GetEffectCurveTableSize() { return int32_t(std::size(kCurveRows)); }

// A row outside the table is moved to the nearest end: -1 gives the first row, 99 the last.
const EffectCurveTableRow& GetEffectCurveTableRow(int32_t row) {
    return kCurveRows[std::clamp(row, 0, GetEffectCurveTableSize() - 1)];
}

int32_t FindEffectCurveTableRow(int32_t id) {
    for (int32_t i = 0; i < GetEffectCurveTableSize(); ++i)
        if (kCurveRows[i].id == id) return i;
    // An unknown id gives the same answer as id 209, which really is in row 0.
    return 0;
}

int32_t GetEffectCurveTableId(int32_t row) { return GetEffectCurveTableRow(row).id; }

// Shrinking is linear, enlarging is quadratic: -32768 gives 0, -16384 gives 0.5, 0 gives 1, 16384
// gives 3.5 and the top end almost 10.
double ZoomValueToFactor(int32_t value) {
    const double x = value / 32768.0;
    return x > 0 ? x * (8 * x + 1) + 1 : x + 1;
}

int32_t FactorToZoomValue(double factor) {
    double x = factor - 1;
    // Solves 8x² + x + 1 = factor for x. Factor 3.5 gives sqrt(81) = 9, so x = 8 / 16 = 0.5 and
    // the value 16384. Factor 1 and below use the linear part.
    if (factor > 1) x = std::max((std::sqrt(32 * factor - 31) - 1) / 16, 0.0);
    return std::clamp(RoundToInt(x * 32768, kRoundNearest), -32768, 32767);
}

// Linear from 0 at -32768. Factor 1 lies 6553 steps above that, so the top end reaches about 10.
double LevelValueToFactor(int32_t value) { return (value + 32768.0) / (UnityLevel() + 32768.0); }

// The inverse, limited to the stored range: factor 2 is 13106 steps, which gives -19662.
int32_t FactorToLevelValue(double factor) {
    return std::clamp(RoundToInt((UnityLevel() + 32768.0) * factor, kRoundNearest) - 32768, -32768, 32767);
}

// 80 and 81 give a position fraction of 0.5 plus or minus about 0.2; 82 and 83 give a size factor
// of 1 plus or minus about 0.4.
double StabiliserValueToFraction(int32_t effectId, int32_t value) {
    if (effectId == 80 || effectId == 81) return value / 65535.0 * 0.4 + 0.5;
    if (effectId == 82 || effectId == 83) return value / 65535.0 * 0.8 + 1;
    return 0.5;
}

// Grows by equal ratios, so halfway between 1 and 4 is 2, not 2.5. The two ends return their exact
// factor before any floor is applied, and equal positions return f0, which also avoids a division
// by 0.
double InterpolateResizeFactor(double p, double p0, double f0, double p1, double f1) {
    if (p == p0 || p0 == p1 || f0 == f1) return f0;
    if (p == p1) return f1;
    const double t = (p - p0) / (p1 - p0);
    // When both ends are tiny the way between them is linear. If only one is, it is raised to the
    // floor: halfway from 0 to 1 gives sqrt(1/16) = 0.25.
    if (f0 < kMinExponential && f1 < kMinExponential) return f0 + (f1 - f0) * t;
    f0 = std::max(f0, kMinExponential);
    f1 = std::max(f1, kMinExponential);
    return f0 * std::pow(f1 / f0, t);
}

// Moves the value in step with the size, so that a position keeps pace with a zoom. From value 0
// at factor 1 to value 300 at factor 4, the halfway factor is 2, a third of the way, and the value
// is 100.
double InterpolateResizeValue(double p, ResizeValuePair a, double p0, ResizeValuePair b, double p1) {
    double t;
    // Almost equal factors would make the division below useless, so time alone decides here. The
    // other branch needs no test for p0 == p1, as the factor then comes back as a.factor and t is
    // 0.
    if (std::fabs(a.factor - b.factor) <= 1e-6) {
        if (p0 == p1) return a.value;
        t = (p - p0) / (p1 - p0);
    } else {
        t = (InterpolateResizeFactor(p, p0, a.factor, p1, b.factor) - a.factor) / (b.factor - a.factor);
    }
    return a.value + (b.value - a.value) * t;
}

// Reads the static value whether or not the effect is active; callers that care test SFXIsActive
// first.
double GetObjectEffectFactor(const PlayListEntry* object, int32_t effectId) {
    if (object == nullptr || !ValidEffect(effectId)) return 1.0;
    return LevelValueToFactor(object->ple_FXValues[effectId]);
}

// What counts is the CURVE_OLD_SIZE_SCALE flag on one of these curves; ORFXIsActive is not asked.
bool HasActiveResizeCurve(PlayListEntry* object) {
    if (object == nullptr) return false;
    for (int32_t id : {9, 10, 8, 82, 83, 84}) {
        const ObjectCurve* curve = ORFXFindCurve(object, id);
        if (curve != nullptr && (curve->oc_Flags & CURVE_OLD_SIZE_SCALE) != 0) return true;
    }
    return false;
}

// The service is not owned and must live as long as it is installed. Null goes back to the
// stand-by one.
void SetResizeGeometryServices(IResizeGeometryServices* services) {
    g_geometry.store(services != nullptr ? services : &g_noGeometry);
}

// Multiplies up to four parts: static value, track curve, the object's own curve and the companion
// stabiliser. A static factor of 2 with an own curve at 16384 gives 2 * 3.5 = 7. A part that is
// off counts as 1, and animated reports only the three curve parts.
double GetObjectSizeFactor(PlayListEntry* object, SampleInfo* track, int32_t position, int32_t effectId,
                           bool* animated) {
    if (animated != nullptr) *animated = false;
    if (object == nullptr || !ValidEffect(effectId)) return 1.0;
    IResizeGeometryServices* engine = g_geometry.load();
    double factor = 1.0;
    bool curves = false;
    // The static value is on the level scale, the curves below on the zoom scale; mixing up the
    // two conversions would give wrong sizes.
    if (SFXIsActive(object, effectId)) factor = GetObjectEffectFactor(object, effectId);
    int32_t trackValue = 0;
    if (engine->GetTrackCurveValue(track, position, effectId, &trackValue)) {
        factor *= ZoomValueToFactor(trackValue);
        curves = true;
    }
    if (ORFXIsActive(object, effectId)) {
        factor *= ZoomValueToFactor(ORFXGetValueAt(object, position, effectId));
        curves = true;
    }
    const int32_t companion = engine->GetCompanionStabiliserEffect(effectId);
    if (ValidEffect(companion) && ORFXIsActive(object, companion)) {
        factor *= StabiliserValueToFraction(companion, ORFXGetValueAt(object, position, companion));
        curves = true;
    }
    if (animated != nullptr) *animated = curves;
    return factor;
}

void SetObjectOutputRect(PlayListEntry* object, SampleInfo* track, int32_t outputWidth, int32_t outputHeight,
                         double aspect, double left, double top, double width, double height) {
    // Written as !(width > 0) so that a NaN is turned away too.
    if (object == nullptr || outputWidth <= 0 || outputHeight <= 0 || !(width > 0) || !(height > 0)) return;
    IResizeGeometryServices* engine = g_geometry.load();
    // Both measurements are taken: the rounded one is compared with the wanted size and used for
    // the position, the unrounded one gives a precise ratio for the size.
    auto rects = [&](ResizeRect* shown, ResizeRect* unit) {
        return engine->GetDestinationRect(object, track, outputWidth, outputHeight, aspect, 0, shown) &&
               engine->GetDestinationRect(object, track, outputWidth, outputHeight, aspect, 1, unit);
    };
    // The active state is set even when the value is unchanged, so a passive effect that already
    // holds the wanted value still takes effect.
    auto write = [&](int32_t id, int32_t value) {
        if (value != object->ple_FXValues[id]) SFXSetValue(object, id, value, 0);
        if (value != 0)
            SFXSetActive(object, id);
        else
            SFXSetPassive(object, id);
    };
    // Width (9), then height (10).
    for (int32_t id : {9, 10}) {
        const double wanted = id == 9 ? width : height;
        auto extent = [id](const ResizeRect& r) { return id == 9 ? r.Width() : r.Height(); };
        ResizeRect shown{}, unit{};
        if (!rects(&shown, &unit)) return;
        // A size that already fits is left alone, so repeated calls do not shift the value by
        // rounding.
        if (std::fabs(extent(shown) - wanted) < 0.001) continue;
        // No factor can enlarge an extent of 0. If the static value of -32768 is the cause, the
        // effect is switched off and the object measured again; otherwise this axis is skipped.
        if (std::fabs(extent(unit)) < 1e-6) {
            if (!(SFXIsActive(object, id) && object->ple_FXValues[id] == -32768)) continue;
            SFXSetPassive(object, id);
            if (!rects(&shown, &unit) || std::fabs(extent(unit)) < 1e-6) continue;
        }
        const double current = SFXIsActive(object, id) ? GetObjectEffectFactor(object, id) : 1.0;
        // Corrects the static factor by wanted over measured. With factor 1, a measured width of
        // 640 and a wanted 1280, the new factor is 2 and the value -19662. Curves are part of the
        // measurement and stay as they are.
        write(id, FactorToLevelValue(current * wanted / extent(unit)));
    }
    // Left (6), then top (7).
    for (int32_t id : {6, 7}) {
        // Sizes must be done before this point, because the fraction depends on the size now
        // shown.
        ResizeRect shown{}, unit{}, free{};
        if (!rects(&shown, &unit) ||
            !engine->GetFreeArea(object, track, outputWidth, outputHeight, aspect, &free))
            return;
        double fraction;
        if (id == 6) {
            // The object travels from just outside the left edge to just outside the right, so its
            // own width adds to the way. Width 480 in an area of 1920 with left at 720 gives (480
            // + 720) / 2400 = 0.5.
            const double span = shown.Width() + free.Width();
            if (std::fabs(span) < 1e-9) continue;
            fraction = (shown.Width() + (left - free.left)) / span;
        } else {
            // Vertically the fraction runs the other way: 1 is just above the area, 0 just below
            // it.
            const double span = free.Height() + shown.Height();
            if (std::fabs(span) < 1e-9) continue;
            fraction = (free.Height() - (top - free.top)) / span;
        }
        // Only the static value is changed, so what the engine adds from elsewhere is taken off.
        // If 5000 is wanted and the engine reports 3000, of which 1000 is static, the new static
        // value is 5000 - 3000 + 1000 = 3000.
        const int32_t value = FractionToPositionValue(engine, object, object->ple_StartZeit, id, fraction) -
                              engine->GetPositionBaseValue(object, id) + object->ple_FXValues[id];
        write(id, std::clamp(value, -32768, 32767));
    }
}

double GetObjectPositionFraction(PlayListEntry* object, SampleInfo* track, int32_t position, int32_t effectId,
                                 bool* animated) {
    if (animated != nullptr) *animated = false;
    if (object == nullptr || (effectId != 6 && effectId != 7)) return 0.5;
    IResizeGeometryServices* engine = g_geometry.load();
    int32_t value = 0;
    // Without an answer from the service the object's static value is used, or the centre when the
    // effect is off.
    if (!engine->GetPositionValue(object, track, position, effectId, &value))
        value = SFXIsActive(object, effectId) ? object->ple_FXValues[effectId] : 0;
    const double fraction = value / 65535.0 + 0.5 + CompanionShare(engine, object, position, effectId, animated);
    return std::clamp(fraction, 0.0, 1.0);
}

// Takes the output size and aspect from the project; without a project nothing is changed.
void SetObjectOutputRectForProject(PlayListEntry* object, SampleInfo* track, ProjektInfo* project, double left,
                                   double top, double width, double height) {
    if (project == nullptr) return;
    SetObjectOutputRect(object, track, project->pi_Res[0], project->pi_Res[1], GetAspectRatio(project), left, top,
                        width, height);
}

void SetObjectCurvePosition(PlayListEntry* object, SampleInfo* track, int32_t position, int32_t effectId,
                            double fraction) {
    if (object == nullptr || (effectId != 6 && effectId != 7)) return;
    IResizeGeometryServices* engine = g_geometry.load();
    int32_t current = 0;
    // Without the engine's current value the difference cannot be formed, so no point is written.
    if (!engine->GetPositionValue(object, track, position, effectId, &current)) return;
    // The curve takes the difference between the wanted and the engine's current value.
    const int32_t own = ORFXIsActive(object, effectId) ? ORFXGetValueAt(object, position, effectId) : 0;
    // Summed in 64 bits and only then limited. If 8000 is wanted and the engine reports 5000, of
    // which the curve gives 2000, the curve gets 5000.
    const int64_t curve =
        int64_t{FractionToPositionValue(engine, object, position, effectId, fraction)} + own - current;
    ORFXSetValueAt(object, effectId, position, int32_t(std::clamp<int64_t>(curve, -32768, 32767)));
}

bool ScaleObjectCurveValue(int32_t effectId, PlayListEntry* object, int32_t position, double factor) {
    if (object == nullptr || !ValidEffect(effectId)) return false;
    // The scale is not linear, so the factor is multiplied and not the value: value 0 scaled by
    // 3.5 becomes 16384.
    const double scaled = ZoomValueToFactor(ORFXGetValueAt(object, position, effectId)) * factor;
    ORFXSetValueAt(object, effectId, position, FactorToZoomValue(scaled));
    return true;
}

namespace {

constexpr int32_t kResizeCurveIds[] = {9, 10, 8, 6, 7, 80, 81, 82, 83};

// Visits only active curves with at least one point. The visitor gets the object's own curve, so
// it must not change the points while it runs.
template <typename Visit>
void ForEachResizeCurve(PlayListEntry* object, Visit visit) {
    for (int32_t id : kResizeCurveIds) {
        if (!ORFXIsActive(object, id)) continue;
        const ObjectCurve* curve = ORFXFindCurve(object, id);
        if (curve != nullptr && !curve->oc_Points.empty()) visit(*curve);
    }
}

}  // namespace

// Finds the latest point at or before the position over all resize curves: with points at 100 and
// 400 on one and 250 on another, 300 gives 250. The pointer leads into the object's curve and
// holds only until its points change.
const CurvePoint* FindResizePointBefore(PlayListEntry* object, int32_t arrangementPosition) {
    if (object == nullptr) return nullptr;
    // Points are kept in curve time, so the position is converted once before the search.
    const int32_t position = CurveTimeFromArrangement(object, arrangementPosition);
    const CurvePoint* best = nullptr;
    bool exact = false;
    ForEachResizeCurve(object, [&](const ObjectCurve& curve) {
        // The walk cannot be stopped from in here, so after an exact hit the remaining curves are
        // passed over; none could be nearer.
        if (exact) return;
        // The last point at or before the position (points ascend).
        auto it = std::upper_bound(curve.oc_Points.begin(), curve.oc_Points.end(), position,
                                   [](int32_t p, const CurvePoint& c) { return p < c.Position; });
        if (it == curve.oc_Points.begin()) return;
        const CurvePoint* point = &*(it - 1);
        if (best == nullptr || point->Position > best->Position) best = point;
        exact = point->Position == position;
    });
    return best;
}

// The mirror of the search before: the earliest point at or after the position. A point exactly at
// the position is found by both.
const CurvePoint* FindResizePointAfter(PlayListEntry* object, int32_t arrangementPosition) {
    if (object == nullptr) return nullptr;
    const int32_t position = CurveTimeFromArrangement(object, arrangementPosition);
    const CurvePoint* best = nullptr;
    bool exact = false;
    ForEachResizeCurve(object, [&](const ObjectCurve& curve) {
        if (exact) return;
        auto it = std::lower_bound(curve.oc_Points.begin(), curve.oc_Points.end(), position,
                                   [](const CurvePoint& c, int32_t p) { return c.Position < p; });
        if (it == curve.oc_Points.end()) return;
        if (best == nullptr || it->Position < best->Position) best = &*it;
        exact = it->Position == position;
    });
    return best;
}

int32_t GetResizeKeyBefore(PlayListEntry* object, int32_t position) {
    if (object == nullptr) return -1;
    if (const CurvePoint* p = FindResizePointBefore(object, position))
        return ArrangementFromCurveTime(object, p->Position);
    // Without a point the object's start serves as the key; a position before the start has none.
    return position >= object->ple_StartZeit ? object->ple_StartZeit : -1;
}

int32_t GetResizeKeyAfter(PlayListEntry* object, int32_t position) {
    if (object == nullptr) return -1;
    if (const CurvePoint* p = FindResizePointAfter(object, position))
        return ArrangementFromCurveTime(object, p->Position);
    // Likewise the object's end serves as the last key, up to and including the end itself.
    return object->ple_EndZeit >= position ? object->ple_EndZeit : -1;
}

std::vector<ResizeKeyNode> BuildResizeKeyList(PlayListEntry* object, SampleInfo* track, int32_t outputWidth,
                                              int32_t outputHeight, double aspect) {
    std::vector<ResizeKeyNode> list;
    if (object == nullptr) return list;
    IResizeGeometryServices* engine = g_geometry.load();
    // Fetched once, since it is the same for each point converted below.
    const double factor = ObjectCurveTempoFactor(object);
    ForEachResizeCurve(object, [&](const ObjectCurve& curve) {
        for (const CurvePoint& point : curve.oc_Points) {
            const int32_t position = ArrangementFromCurveTime(object, factor, point.Position);
            // Points can lie outside the part of the object that is in use; both ends still count
            // as inside.
            if (position < object->ple_StartZeit || position > object->ple_EndZeit) continue;
            // The list is kept in ascending order at each insertion, which this search relies on
            // as the curves are visited one after another.
            auto at = std::lower_bound(list.begin(), list.end(), position,
                                       [](const ResizeKeyNode& n, int32_t p) { return n.position < p; });
            // One node per position: with width points at 0 and 100 and left points at 50 and 100
            // the list holds 0, 50 and 100. The rectangle covers all effects at once, so a second
            // node would add nothing.
            if (at != list.end() && at->position == position) continue;
            ResizeRect r{};
            // A position the service cannot measure is left out, so the list may have fewer
            // entries than there are points.
            if (!engine->GetGeometryAt(object, track, position, outputWidth, outputHeight, aspect, &r)) continue;
            list.insert(at, ResizeKeyNode{position, r.left, r.top, r.right, r.bottom});
        }
    });
    return list;
}

}  // namespace bwds_compat
