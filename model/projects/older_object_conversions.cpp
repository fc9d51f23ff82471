// Conversions of objects of older files.

#include "model/projects/older_object_conversions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "core/log/logger.h"
#include "core/text/round_to_int.h"
#include "platform/base/guid.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/plugin_curve_map.h"
#include "model/arrangement/sample_info.h"
#include "model/projects/object_picture_services.h"
#include "model/records/effect_parameter_table.h"
#include "model/records/file_version.h"
#include "model/records/older_effect_defaults.h"

namespace {

// Converts the positions, sizes, zoom, title placement and colour curves of objects from older
// files into the values and curves used now. The geometry conversions share one path: RectAt turns
// an object's effects into a rectangle, ValuesForRect turns a rectangle back into effect values,
// and SetSwitchedValue or the curve calls store them. Measuring comes before storing, because
// RectAt reads the same values and curves that are being replaced. A CURVE_OLD_SIZE_SCALE mark on
// one size curve selects the older scale for the sizes of the whole object. When a frame is needed
// and ObjectPictureServices cannot give one, the object keeps its geometry.
constexpr int32_t kNoWaggleWidth = 82;
constexpr int32_t kNoWaggleHeight = 83;
constexpr int32_t kAntiCropping = 84;

// Gives the curve only when it exists, is switched on and has points. Callers may therefore use
// front() and back() without testing for an empty list, and null means that the static value
// counts.
const ObjectCurve* LiveCurve(PlayListEntry* ple, int32_t effectId) {
    const ObjectCurve* c = ORFXFindCurve(ple, effectId);
    return c != nullptr && ORFXIsActive(ple, effectId) && !c->oc_Points.empty() ? c : nullptr;
}

}  // namespace

// One marked curve is enough, and a curve that is switched off counts too. The const_cast is there
// only because the curve lookup takes a non-const object; nothing is changed.
bool HasFlaggedSizeCurve(const PlayListEntry* ple) {
    auto* p = const_cast<PlayListEntry*>(ple);
    for (int32_t id : {RFX_WIDTH, RFX_HEIGHT, RFX_Z_POSITION, kNoWaggleWidth, kNoWaggleHeight, kAntiCropping}) {
        const ObjectCurve* c = ORFXFindCurve(p, id);
        if (c != nullptr && (c->oc_Flags & CURVE_OLD_SIZE_SCALE) != 0) return true;
    }
    return false;
}

// Without a live curve this returns the stored static value even when the effect is switched off,
// so callers that want a neutral value test the switch themselves. With points (0, 0) and (100,
// 1000), curve position 25 gives 250.
int32_t ObjectEffectValueAt(PlayListEntry* ple, int32_t effectId, int32_t arrangementPosition) {
    const ObjectCurve* c = LiveCurve(ple, effectId);
    if (c == nullptr) return ple->ple_FXValues[effectId];
    const int32_t position = CurveTimeFromArrangement(ple, arrangementPosition);
    const std::vector<CurvePoint>& pts = c->oc_Points;
    // Outside the curve the end levels hold. These two returns also guarantee that the search
    // below finds neither the first point nor the end, so both neighbours exist.
    if (position <= pts.front().Position) return pts.front().Level;
    if (position >= pts.back().Position) return pts.back().Level;
    // Finds the first point strictly after the position. The point before it lies at or before the
    // position, so the divisor below is above zero even when several points share a position.
    auto next = std::upper_bound(pts.begin(), pts.end(), position,
                                 [](int32_t p, const CurvePoint& q) { return p < q.Position; });
    auto prev = next - 1;
    const double t = static_cast<double>(position - prev->Position) / (next->Position - prev->Position);
    return static_cast<int32_t>(std::lround(prev->Level + t * (next->Level - prev->Level)));
}

// Factor 1 gives 0, 0.5 gives -16384 and 0 gives -32768. Nothing is clamped here: factor 2 gives
// 32768, and SetSwitchedValue later limits values to the range of the effect.
int32_t UnitToSigned16(double x) { return RoundToInt(x * 32768.0, kRoundNearest) - 32768; }

// Linear up to factor 1, a square root above it, and both parts meet at 0. For example 0.5 gives
// -16384, 1.25 gives (3 - 1) / 16 * 32768 = 4096, and 10 gives 32768.
int32_t SizeFactorToEffectValue(double x) {
    const double v = x <= 1.0 ? x - 1.0 : (std::sqrt(1.0 + 32.0 * (x - 1.0)) - 1.0) / 16.0;
    return RoundToInt(32768.0 * v, kRoundNearest);
}

namespace {

// The size factor of an effect value, on the older scale or today's.
double SizeFactorOf(double v, bool oldScale) {
    // On the older scale -26215 is factor 1 and 0 is about 5; on the newer scale 0 is factor 1 and
    // -16384 is 0.5. Reading a value on the wrong scale therefore changes the size about fivefold.
    return oldScale ? (v + 32768.0) / 6553.0 : std::max((v + 32768.0) / 32768.0, 0.0);
}

// A size effect that is neither switched on nor animated is neutral.
double SizeFactorAt(PlayListEntry* ple, int32_t id, int32_t position, bool oldScale) {
    // The stored value of a switched-off effect must not be read here: a leftover 0 on the older
    // scale would enlarge the object about five times.
    if (!SFXIsActive(ple, id) && LiveCurve(ple, id) == nullptr) return 1.0;
    return SizeFactorOf(ObjectEffectValueAt(ple, id, position), oldScale);
}

}  // namespace

// Multiplies the zoom into width and height and then removes it. An animated zoom becomes points
// on the width and height curves; only when that did not happen is a static zoom multiplied into
// the static sizes.
void ConvertZoomCurve(PlayListEntry* ple) {
    if (ple == nullptr) return;
    // The scale is fixed before any change, since deleting a marked zoom curve further down could
    // alter the answer.
    const bool oldScale = HasFlaggedSizeCurve(ple);
    const auto factorOf = [&](double v) { return SizeFactorOf(v, oldScale); };
    const auto factorAt = [&](int32_t id, int32_t position) { return SizeFactorAt(ple, id, position, oldScale); };
    const auto curveValue = [&](double x) { return oldScale ? SizeFactorToEffectValue(x) : UnitToSigned16(x); };

    ObjectCurve* zoom = ORFXFindCurve(ple, RFX_Z_POSITION);
    const bool zoomOn = ORFXIsActive(ple, RFX_Z_POSITION);
    bool converted = false;
    if (zoom != nullptr && zoomOn && !zoom->oc_Points.empty()) {
        std::vector<CurvePoint> widths, heights;
        for (const CurvePoint& z : zoom->oc_Points) {
            // Curve points are stored in curve time while the effect values are asked for by
            // arrangement position, so each point is translated first.
            const int32_t at = ArrangementFromCurveTime(ple, z.Position);
            const double zf = factorAt(RFX_Z_POSITION, at);
            // The product of both factors at the zoom point. On the newer scale a width of 0.5
            // under a zoom of 0.5 gives 0.25, stored as 8192 - 32768 = -24576.
            widths.push_back({z.Position, curveValue(factorAt(RFX_WIDTH, at) * zf), 0, -1.0});
            heights.push_back({z.Position, curveValue(factorAt(RFX_HEIGHT, at) * zf), 0, -1.0});
        }
        // The switches change only after both point lists are complete, because SizeFactorAt
        // returns 1 for an effect that is neither on nor animated.
        for (int32_t id : {RFX_WIDTH, RFX_HEIGHT, RFX_Z_POSITION}) SFXSetPassive(ple, id);
        ORFXSetActive(ple, RFX_Z_POSITION, false);
        for (auto [id, points] : {std::pair{RFX_WIDTH, &widths}, std::pair{RFX_HEIGHT, &heights}}) {
            ObjectCurve* curve = ORFXFindOrCreateCurve(ple, id, nullptr, nullptr);
            if (curve == nullptr) continue;
            ORFXSetActive(ple, id, true);
            // Width and height take over the flags of the zoom curve, and with them its scale
            // mark, before that curve is deleted below.
            curve->oc_Flags = zoom->oc_Flags;
            for (const CurvePoint& p : *points) SetCurvePointAt(curve, p.Position, p.Level);
            ComputeCurvePointPlaces(curve);
        }
        converted = true;
    }
    // A zoom curve that is on but has no points is removed here too, without any conversion, and
    // the static zoom is then looked at. A zoom curve that is off stays.
    if (zoom != nullptr && zoomOn) ORFXDeleteCurve(ple, zoom);
    if (zoomOn) ORFXSetActive(ple, RFX_Z_POSITION, false);
    // A converted zoom curve already holds the whole zoom, and a zoom that is off has nothing to
    // fold in.
    if (converted || !SFXIsActive(ple, RFX_Z_POSITION)) return;

    // A static zoom multiplies the static sizes, on the object's scale.
    const double z = factorOf(ple->ple_FXValues[RFX_Z_POSITION]);
    SFXSetPassive(ple, RFX_Z_POSITION);
    for (int32_t id : {RFX_WIDTH, RFX_HEIGHT}) {
        // A size that is off counts as factor 1, so a zoom alone still ends up in both sizes.
        const double f = SFXIsActive(ple, id) ? factorOf(ple->ple_FXValues[id]) : 1.0;
        // Written back on the scale it was read on. On the older scale factor 1 with zoom 2 gives
        // 13106 - 32768 = -19662; on the newer scale 0.5 with zoom 0.5 gives -24576.
        const int32_t value = oldScale ? RoundToInt(6553.0 * f * z, kRoundNearest) - 32768 : UnitToSigned16(f * z);
        const bool on = value != SFXGetDefaultValue(id);
        SFXSetValue(ple, id, value, on ? 1 : 0);
        if (!on) SFXSetPassive(ple, id);
    }
}

// When some but not all of the four position and size effects are animated, the others get curves
// holding their static value at every point of the existing ones. With width points at 0 and 100
// and height points at 100 and 200, X and Y each get points at 0, 100 and 200.
void AddNeutralResizePosCurves(PlayListEntry* ple) {
    if (ple == nullptr) return;
    const int32_t ids[] = {RFX_X_POSITION, RFX_Y_POSITION, RFX_WIDTH, RFX_HEIGHT};
    std::vector<int32_t> missing;
    std::vector<int32_t> positions;
    uint32_t flags = 0;
    bool first = true, differ = false;
    for (int32_t id : ids) {
        const ObjectCurve* c = ORFXFindCurve(ple, id);
        if (c == nullptr || !ORFXIsActive(ple, id)) {
            missing.push_back(id);
            continue;
        }
        for (const CurvePoint& p : c->oc_Points) positions.push_back(p.Position);
        // The scale mark is masked out, so it neither causes the warning about differing flags nor
        // passes to the new curves. When the other flags differ, those of the last curve in the
        // list count.
        const uint32_t f = c->oc_Flags & ~CURVE_OLD_SIZE_SCALE;
        differ = differ || (!first && f != flags);
        flags = f;
        first = false;
    }
    // With nothing missing the set is complete, and with all four missing there are no points to
    // copy positions from.
    if (missing.empty() || missing.size() == std::size(ids)) return;
    if (differ) TraceLevel(2, "AddNeutralResizePosCurves WARNING: input rubber flags do not match\n");
    // Sorting has to come first, because std::unique only removes equal neighbours.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (int32_t id : missing) {
        ObjectCurve* c = ORFXCreateCurve(id, nullptr, nullptr);
        if (c == nullptr) continue;
        c->oc_Flags = flags;
        for (int32_t at : positions) AddCurvePoint(c, {at, ple->ple_FXValues[id], 0, -1.0});
        ComputeCurvePointPlaces(c);
        ORFXInsertCurve(ple, c);
        ORFXSetActive(ple, id, true);
    }
}

// Replaces a stored value only when the effect is off and the value is exactly the older default.
// An effect that is on keeps its value even if it equals that default.
void MigrateDefaultValues(PlayListEntry* ple) {
    if (ple == nullptr) return;
    for (int32_t id = 0; id < kEffectIdCount; ++id) {
        int32_t older = 0;
        if (SFXIsActive(ple, id) || !GetOldEffectDefault(id, &older)) continue;
        if (ple->ple_FXValues[id] == older) ple->ple_FXValues[id] = SFXGetDefaultValue(id, older);
    }
}

namespace {

// The effect value, clamped to its range, switched on when it differs from
// its default and off when it equals it.
void SetSwitchedValue(PlayListEntry* ple, int32_t id, double value) {
    // Clamping comes before the comparison with the default, so the on/off decision is made on the
    // very number that is stored. A size factor of 3 arrives as 65536 and is cut to the maximum of
    // the effect.
    const double clamped = std::clamp(value, static_cast<double>(SFXGetMinValue(id)),
                                      static_cast<double>(SFXGetMaxValue(id)));
    const int32_t v = RoundToInt(clamped, kRoundNearest);
    const bool on = v != SFXGetDefaultValue(id, 0);
    SFXSetValue(ple, id, v, on ? 1 : 0);
    if (!on) SFXSetPassive(ple, id);
}

// A relative position 0..1 in the value of a position effect.
double PositionValue(double relative) { return (relative - 0.5) * 65534.0; }

}  // namespace

namespace {

// Held as doubles so that positions are rounded only when stored; width and height are already
// whole numbers from UnitToSigned16.
struct RectValues {
    double x, y, width, height;  // effect values of RFX_X_POSITION, RFX_Y_POSITION, RFX_WIDTH, RFX_HEIGHT
};

// Rules out zero divisors in ValuesForRect. Code that changes the object size in a copied frame
// has to check the copy again.
bool UsableFrame(const ObjectFrame& f) {
    return f.frameWidth > 0.0 && f.frameHeight > 0.0 && f.objectWidth > 0.0 && f.objectHeight > 0.0;
}

// The effect values that show the rectangle: left = px (Fw + w) - w and
// top = Fh - py (Fh + h) in the frame's own coordinates, sizes as factors of
// the object's own rectangle.
RectValues ValuesForRect(const ObjectFrame& f, double left, double top, double width, double height) {
    // A 500 x 250 rectangle at (250, 125) in a 1000 x 500 frame at the origin, with an object of
    // 1000 x 500, gives x = 750 / 1500 and y = 375 / 750, both 0.5 and so value 0, and -16384 for
    // both sizes. Relative x 0 lies just left of the frame and 1 just right of it; y counts
    // upwards, from just below to just above.
    return {PositionValue((left - f.frameLeft + width) / (f.frameWidth + width)),
            PositionValue((f.frameHeight - (top - f.frameTop)) / (f.frameHeight + height)),
            static_cast<double>(UnitToSigned16(width / f.objectWidth)),
            static_cast<double>(UnitToSigned16(height / f.objectHeight))};
}

// The rectangle the position and size effects (values and curves) give at a
// position: the inverse of ValuesForRect, with the zoom on both sizes.
void RectAt(PlayListEntry* ple, const ObjectFrame& f, int32_t position, bool oldScale, double* left, double* top,
            double* width, double* height) {
    // The zoom multiplies both sizes, and the sizes have to be known before the edges, which
    // depend on them.
    const double z = SizeFactorAt(ple, RFX_Z_POSITION, position, oldScale);
    *width = std::max(f.objectWidth * SizeFactorAt(ple, RFX_WIDTH, position, oldScale) * z, 0.0);
    *height = std::max(f.objectHeight * SizeFactorAt(ple, RFX_HEIGHT, position, oldScale) * z, 0.0);
    const auto relative = [&](int32_t id) {
        const bool moves = SFXIsActive(ple, id) || LiveCurve(ple, id) != nullptr;
        // An effect that is off counts as value 0, the middle. Value 32767 gives exactly 1, while
        // -32768 falls slightly below 0 and is clamped.
        return std::clamp((moves ? ObjectEffectValueAt(ple, id, position) : 0) / 65534.0 + 0.5, 0.0, 1.0);
    };
    *left = f.frameLeft + relative(RFX_X_POSITION) * (f.frameWidth + *width) - *width;
    *top = f.frameTop + f.frameHeight - relative(RFX_Y_POSITION) * (f.frameHeight + *height);
}

}  // namespace

// Stores a rectangle as static values and returns false without changes when the frame or the size
// is unusable. Curves are left alone, so a live curve still takes precedence over the values set
// here.
bool SetObjectStaticDestRect(PlayListEntry* ple, const ObjectFrame& f, double left, double top, double width,
                             double height) {
    // The negated comparisons also refuse NaN, which a test for width <= 0 would let through.
    if (ple == nullptr || !UsableFrame(f) || !(width > 0.0) || !(height > 0.0)) return false;
    // ValuesForRect puts the full size into width and height, so a remaining zoom would scale the
    // object a second time.
    SFXSetPassive(ple, RFX_Z_POSITION);
    ple->ple_FXValues[RFX_Z_POSITION] = SFXGetDefaultValue(RFX_Z_POSITION, 0);
    const RectValues v = ValuesForRect(f, left, top, width, height);
    SetSwitchedValue(ple, RFX_WIDTH, v.width);
    SetSwitchedValue(ple, RFX_HEIGHT, v.height);
    SetSwitchedValue(ple, RFX_X_POSITION, v.x);
    SetSwitchedValue(ple, RFX_Y_POSITION, v.y);
    return true;
}

namespace {

bool NeutralValue(const PlayListEntry* ple, int32_t id) {
    return !SFXIsActive(ple, id) || ple->ple_FXValues[id] == SFXGetDefaultValue(id, 0);
}

// Off, missing, or holding only the default.
bool NeutralCurve(PlayListEntry* ple, int32_t id) {
    const ObjectCurve* c = ORFXFindCurve(ple, id);
    if (c == nullptr || !ORFXIsActive(ple, id)) return true;
    const int32_t d = SFXGetDefaultValue(id, 0);
    // An active curve without points also counts as neutral, since all_of is true for an empty
    // list.
    return std::all_of(c->oc_Points.begin(), c->oc_Points.end(), [d](const CurvePoint& p) { return p.Level == d; });
}

}  // namespace

// Applies only to pictures from program kind 16 with an effect record of version 5 and a product
// version of 7.5 whose next number is at most 1. The version words hold two 16-bit numbers each,
// so 7.5 is 0x00070005. Without a version record nothing is converted.
bool ConvertRelease75Geometry(PlayListEntry* ple, ProjektInfo* vip, int32_t effectVersion,
                              const FileVersionRecord* version) {
    if (ple == nullptr || effectVersion != 5 || version == nullptr || version->fvr_ProgramKind != 16 ||
        version->fvr_ProductVersion[0] != (7u << 16 | 5u) || (version->fvr_ProductVersion[1] >> 16) > 1 ||
        ple->ple_SampleInfo == nullptr || (ple->ple_SampleInfo->si_Flags & SI_FLAG_PICTURE) == 0)
        return false;
    // Only values 1 and 3, the quarter turns, exchange width and height.
    const uint32_t turns = ple->ple_GeometryFlags & 3;
    if (turns != 1 && turns != 3) return false;
    // In the order the edges depend on the sizes.
    const int32_t ids[] = {RFX_WIDTH, RFX_HEIGHT, RFX_X_POSITION, RFX_Y_POSITION};
    bool curveCounts[4], staticCounts[4], any = false;
    for (int i = 0; i < 4; ++i) {
        // An active curve takes precedence over the static value, so each effect is handled as a
        // curve, as a static value or not at all.
        curveCounts[i] = ORFXFindCurve(ple, ids[i]) != nullptr && ORFXIsActive(ple, ids[i]);
        staticCounts[i] = SFXIsActive(ple, ids[i]) && !curveCounts[i];
        any = any || curveCounts[i] || staticCounts[i];
    }
    if (!any) return false;
    ObjectFrame f;
    if (!ObjectPictureServices().GetObjectFrame(ple, vip, &f) || !UsableFrame(f)) {
        TraceLevel(2, "ConvertRelease75Geometry: no frame for the arrangement; the turned picture keeps its sizes\n");
        return false;
    }
    const bool oldScale = HasFlaggedSizeCurve(ple);
    // A quarter turn on square pixels about the rectangle's centre: (w, h) -> (h / a, w a).
    const double a = f.pixelAspect > 0.0 ? f.pixelAspect : 1.0;
    ObjectFrame turnedBack = f;
    // The exchanged sides make the two factors change places. With square pixels, a 400 x 300
    // object, width factor 0.5 and height factor 1, RectAt gives 150 x 400; turned about its
    // centre that is 400 x 150, which reads as width factor 1 and height factor 0.5.
    turnedBack.objectWidth = f.objectHeight / a;
    turnedBack.objectHeight = f.objectWidth * a;
    // The values that show, today, the rectangle release 7.5 showed at t.
    const auto valuesAt = [&](int32_t t, RectValues* out) {
        double l, top, w, h;
        RectAt(ple, turnedBack, t, oldScale, &l, &top, &w, &h);
        const double cx = l + w * 0.5, cy = top + h * 0.5, tw = h / a, th = w * a;
        // The zoom stays on the object and is applied again when it is shown. Scaling the object
        // size by it here keeps it out of the new width and height.
        const double z = SizeFactorAt(ple, RFX_Z_POSITION, t, oldScale);
        ObjectFrame now = f;
        now.objectWidth *= z;
        now.objectHeight *= z;
        // A zoom or size of 0 leaves no rectangle to express, so the caller keeps the old value
        // for that point.
        if (!UsableFrame(now) || !(tw > 0.0) || !(th > 0.0)) return false;
        *out = ValuesForRect(now, cx - tw * 0.5, cy - th * 0.5, tw, th);
        return true;
    };
    const auto field = [](const RectValues& v, int i) {
        // The index follows the order of ids above: width, height, x, y. Both have to change
        // together.
        return RoundToInt(i == 0 ? v.width : i == 1 ? v.height : i == 2 ? v.x : v.y, kRoundNearest);
    };
    // Measured on the object as read, then applied.
    RectValues still{};
    const bool stillKnown = valuesAt(ple->ple_StartZeit, &still);
    std::vector<std::pair<int32_t, int32_t>> points[4];
    for (int i = 0; i < 4; ++i) {
        if (!curveCounts[i]) continue;
        // Each level depends on all the effects at that moment, so the points of every curve are
        // collected before the first one is changed. Each curve is measured only at its own
        // points.
        for (const CurvePoint& p : ORFXFindCurve(ple, ids[i])->oc_Points) {
            RectValues v{};
            if (valuesAt(ArrangementFromCurveTime(ple, p.Position), &v)) points[i].emplace_back(p.Position, field(v, i));
        }
    }
    for (int i = 0; i < 4; ++i) {
        if (staticCounts[i] && stillKnown) SetSwitchedValue(ple, ids[i], field(still, i));
        if (!curveCounts[i]) continue;
        // An animated effect has its static value switched off, and its points get new levels at
        // the positions they already have.
        SFXSetPassive(ple, ids[i]);
        ObjectCurve* c = ORFXFindCurve(ple, ids[i]);
        for (const auto& [at, level] : points[i]) SetCurvePointAt(c, at, level);
    }
    return true;
}

// Turns the older title centre and alignment into position values. All requests to the services
// and all size checks come before the first change, so a false result leaves the title as it was.
bool ConvertToJan06TitlePositioning(PlayListEntry* ple, ProjektInfo* vip, int32_t effectVersion) {
    if (ple == nullptr || vip == nullptr) {
        TraceLevel(2, "ConvertToJan06TitlePositioning ERROR: no PLE or no VIP\n");
        return false;
    }
    if (effectVersion > 2 || ple->ple_SampleInfo == nullptr || (ple->ple_SampleInfo->si_Flags & SI_FLAG_TITLE) == 0)
        return false;
    IObjectPictureServices& services = ObjectPictureServices();
    TitleLayout title;
    int32_t W = 0, H = 0;
    ObjectFrame f;
    if (!services.GetTitleLayout(ple, vip, &title) || !services.GetProjectFrameSize(vip, &W, &H) ||
        !services.GetObjectFrame(ple, vip, &f) || !UsableFrame(f)) {
        TraceLevel(2, "ConvertToJan06TitlePositioning: no title layout or frame; the title keeps its older place\n");
        return false;
    }
    const double aw = title.textWidth, ah = title.textHeight;
    if (!(aw > 0.0) || !(ah > 0.0) || W <= 0 || H <= 0) {
        TraceLevel(2, "ConvertToJan06TitlePositioning ERROR: invalid TTL res or invalid VIP res\n");
        return false;
    }
    const bool oldScale = HasFlaggedSizeCurve(ple);
    const auto relative = [&](int32_t id, int32_t at) {
        const bool moves = SFXIsActive(ple, id) || LiveCurve(ple, id) != nullptr;
        return std::clamp((moves ? ObjectEffectValueAt(ple, id, at) : 0) / 65534.0 + 0.5, 0.0, 1.0);
    };
    // The X value that puts the left edge at x (the width at that position),
    // and the Y value for a top edge y.
    const auto xValueFor = [&](double x, int32_t at) {
        // The width at that moment matters, because the same left edge needs another value at
        // another width. In a frame 1000 wide at 0, left edge 0 is relative 0.333 at width 500 but
        // 0.5 at width 1000.
        double l, t, w, h;
        RectAt(ple, f, at, oldScale, &l, &t, &w, &h);
        return RoundToInt(PositionValue((x - f.frameLeft + w) / (f.frameWidth + w)), kRoundNearest);
    };
    const int32_t start = ple->ple_StartZeit;
    double l, t, rw, rh;
    // Measured before either axis is changed; both the static horizontal case and the vertical
    // case use this rectangle at the object's start.
    RectAt(ple, f, start, oldScale, &l, &t, &rw, &rh);
    const uint32_t keep = static_cast<uint32_t>(ple->ple_Value6);

    // Horizontal.
    if ((keep & 0x10) != 0) {
        // Bit 0x10 discards the X position, static and animated, in place of converting it; the
        // width follows further down.
        SFXSetPassive(ple, RFX_X_POSITION);
        ORFXSetActive(ple, RFX_X_POSITION, false);
    } else if (aw < W || title.centreX != 0.5) {
        const double B = std::max(aw, static_cast<double>(W));
        const auto leftEdge = [&](double c, double width) {
            // With frame width W = 1000, text width 600 and both centres neutral, B is 1000 and x0
            // is 0. A title 600 wide then has its left edge at 0 when left aligned, 400 when right
            // aligned and 200 when centred.
            double x0 = (1.0 - title.centreX) * (B + W) - B;
            // A quadratic in c that passes through -B at 0, the neutral x0 at 0.5 and B + W at 1.
            // At 0.5 it would give x0 again, so the step is skipped there.
            if (c != 0.5) x0 = c * (c * (2.0 * W - 4.0 * x0) + 4.0 * x0 + 2.0 * B - W) - B;
            return title.alignment == 1 ? x0 : title.alignment == 2 ? B + x0 - width : (B - width) * 0.5 + x0;
        };
        ObjectCurve* curve = ORFXFindCurve(ple, RFX_X_POSITION);
        if (curve != nullptr && ORFXIsActive(ple, RFX_X_POSITION) && aw < W) {
            // The new levels are gathered first, because relative and RectAt read the curve that
            // is about to be rewritten.
            std::vector<std::pair<int32_t, int32_t>> levels;
            for (const CurvePoint& p : curve->oc_Points) {
                const int32_t at = ArrangementFromCurveTime(ple, p.Position);
                // Points outside the time span of the object keep their level.
                if (at < ple->ple_StartZeit || at > ple->ple_EndZeit) continue;
                double pl, pt, pw, ph;
                RectAt(ple, f, at, oldScale, &pl, &pt, &pw, &ph);
                levels.emplace_back(p.Position, xValueFor(leftEdge(relative(RFX_X_POSITION, at), pw), at));
            }
            for (const auto& [at, level] : levels) SetCurvePointAt(curve, at, level);
        } else if ((SFXIsActive(ple, RFX_X_POSITION) && aw < W) || title.centreX != 0.5) {
            SetSwitchedValue(ple, RFX_X_POSITION, xValueFor(leftEdge(relative(RFX_X_POSITION, start), rw), start));
        }
    }
    // Vertical.
    if ((keep & 0x20) != 0) {
        SFXSetPassive(ple, RFX_HEIGHT);
    } else if (title.centreY != 0.5) {
        // With H = 500, rh = 100 and centreY = 0.25 the top edge is 0.75 * 600 - 100 = 350. In a
        // frame of that height at 0 it reads back as 150 / 600 = 0.25, so the older centre becomes
        // the relative Y position.
        double y0 = (1.0 - title.centreY) * (rh + H) - rh;
        const double c = relative(RFX_Y_POSITION, start);
        // The vertical counterpart of the quadratic above: rh + H at c = 0, y0 at 0.5 and -rh at
        // 1, since Y counts upwards.
        if (c != 0.5) y0 = rh + H + c * (4.0 * y0 - 2.0 * rh - 3.0 * H + c * (2.0 * H - 4.0 * y0));
        SetSwitchedValue(ple, RFX_Y_POSITION, PositionValue((f.frameHeight - (y0 - f.frameTop)) / (f.frameHeight + rh)));
    }
    // Comes after both axes have used the older centre; the result of the call does not affect the
    // return value.
    services.ResetTitleCentre(ple);
    if ((keep & 0x10) != 0) {
        SFXSetPassive(ple, RFX_WIDTH);
        ORFXSetActive(ple, RFX_WIDTH, false);
    }
    if ((keep & 0x20) != 0) {
        SFXSetPassive(ple, RFX_HEIGHT);
        ORFXSetActive(ple, RFX_HEIGHT, false);
    }
    return true;
}

// Returns true when the object was converted or its size curves were marked. It folds zoom, sizes
// and positions into new values and curves, except for an object that is not pasted and has
// animated sizes, which keeps its curves.
bool ConvertResizePosV1ToResizePosV2(PlayListEntry* ple, ProjektInfo* vip, bool pasted) {
    if (ple == nullptr) return false;
    const int32_t all[] = {RFX_X_POSITION, RFX_Y_POSITION, RFX_WIDTH, RFX_HEIGHT, RFX_Z_POSITION};
    const int32_t sizes[] = {RFX_WIDTH, RFX_HEIGHT, RFX_Z_POSITION};
    const bool valuesNeutral = std::all_of(std::begin(all), std::end(all), [&](int32_t id) { return NeutralValue(ple, id); });
    const bool curvesNeutral = std::all_of(std::begin(all), std::end(all), [&](int32_t id) { return NeutralCurve(ple, id); });
    if (valuesNeutral && curvesNeutral) return false;
    if (!pasted && !std::all_of(std::begin(sizes), std::end(sizes), [&](int32_t id) { return NeutralCurve(ple, id); })) {
        // Animated sizes stay in the older model, read on the older scale.
        for (int32_t id : sizes) {
            // The mark is what HasFlaggedSizeCurve looks for later, so ConvertZoomCurve reads
            // these sizes on the older scale.
            if (ObjectCurve* c = ORFXFindCurve(ple, id)) c->oc_Flags |= CURVE_OLD_SIZE_SCALE;
        }
        return true;
    }

    // Titles are placed without their safe-area margin while converting.
    const bool title = ple->ple_SampleInfo != nullptr && (ple->ple_SampleInfo->si_Flags & SI_FLAG_TITLE) != 0 &&
                       SFXIsActive(ple, kAntiCropping);
    if (title) SFXSetPassive(ple, kAntiCropping);
    ObjectFrame frame;
    const bool known = ObjectPictureServices().GetObjectFrame(ple, vip, &frame) && UsableFrame(frame);
    // Restored before the test for a known frame, so the early return below leaves the title
    // switched as it was found.
    if (title) SFXSetActive(ple, kAntiCropping);
    if (!known) {
        TraceLevel(2, "ConvertResizePosV1ToResizePosV2: no frame for the arrangement; the object keeps its older "
                      "position and size\n");
        return false;
    }

    const bool oldScale = HasFlaggedSizeCurve(ple);
    // Everything is measured before anything changes.
    double l, t, w, h;
    RectAt(ple, frame, ple->ple_StartZeit, oldScale, &l, &t, &w, &h);
    // The rectangle at the object's start supplies the static values; the curve points are
    // measured separately below.
    const RectValues still = ValuesForRect(frame, l, t, w, h);
    std::vector<int32_t> positions;
    uint32_t flags = 0;
    bool first = true, differ = false, had[kEffectIdCount] = {};
    for (int32_t id : all) {
        const ObjectCurve* c = ORFXFindCurve(ple, id);
        if (c == nullptr) continue;
        had[id] = true;
        for (const CurvePoint& p : c->oc_Points) positions.push_back(p.Position);
        differ = differ || (!first && c->oc_Flags != flags);
        flags = c->oc_Flags;
        first = false;
    }
    std::sort(positions.begin(), positions.end());
    // Every new curve gets a point at every position, because a change of zoom or width at one
    // moment also alters the values of the other effects.
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    std::vector<RectValues> atPoints;
    for (int32_t at : positions) {
        RectAt(ple, frame, ArrangementFromCurveTime(ple, at), oldScale, &l, &t, &w, &h);
        // Entry i belongs to positions[i]; the loop that builds the curves relies on the equal
        // order and length.
        atPoints.push_back(ValuesForRect(frame, l, t, w, h));
    }

    // Switched off only after all measuring, since RectAt would otherwise no longer see the
    // curves.
    for (int32_t id : all) ORFXSetActive(ple, id, false);
    // A value of -32768 means size factor 0. Such a collapsed rectangle is not stored, and the
    // static values stay as they are.
    if (!valuesNeutral && still.width > -32768.0 && still.height > -32768.0) {
        SFXSetPassive(ple, RFX_Z_POSITION);
        ple->ple_FXValues[RFX_Z_POSITION] = SFXGetDefaultValue(RFX_Z_POSITION, 0);
        SetSwitchedValue(ple, RFX_WIDTH, still.width);
        SetSwitchedValue(ple, RFX_HEIGHT, still.height);
        SetSwitchedValue(ple, RFX_X_POSITION, still.x);
        SetSwitchedValue(ple, RFX_Y_POSITION, still.y);
    }
    if (positions.empty()) return true;
    if (differ) TraceLevel(2, "ConvertResizePosV1ToResizePosV2 WARNING: input rubber flags do not match\n");
    // The zoom is already contained in the measured widths and heights, so its curve goes.
    ORFXDeleteCurve(ple, ORFXFindCurve(ple, RFX_Z_POSITION));
    // Pairs each effect with its member of RectValues, so one loop can fill all four curves.
    const std::pair<int32_t, double RectValues::*> targets[] = {{RFX_X_POSITION, &RectValues::x},
                                                               {RFX_Y_POSITION, &RectValues::y},
                                                               {RFX_WIDTH, &RectValues::width},
                                                               {RFX_HEIGHT, &RectValues::height}};
    for (const auto& [id, field] : targets) {
        ObjectCurve* c = ORFXCreateCurve(id, nullptr, nullptr);
        if (c == nullptr) continue;
        // The new points are on today's scale.
        c->oc_Flags = flags & ~CURVE_OLD_SIZE_SCALE;
        for (size_t i = 0; i < positions.size(); ++i)
            AddCurvePoint(c, {positions[i], RoundToInt(atPoints[i].*field, kRoundNearest), 0, -1.0});
        ComputeCurvePointPlaces(c);
        ORFXInsertCurve(ple, c);
    }
    const bool zoom = had[RFX_Z_POSITION];
    ORFXSetActive(ple, RFX_X_POSITION, had[RFX_X_POSITION]);
    ORFXSetActive(ple, RFX_Y_POSITION, had[RFX_Y_POSITION]);
    // An animated zoom now lives in both sizes, so both curves are switched on even if only the
    // zoom had one before. X and Y are switched on only where they had a curve.
    ORFXSetActive(ple, RFX_WIDTH, zoom || had[RFX_WIDTH]);
    ORFXSetActive(ple, RFX_HEIGHT, zoom || had[RFX_HEIGHT]);
    return true;
}

// Places a picture from a file older than kind 14 version 2.0 by its older sizes, which are
// factors of the whole frame and not of the fitted picture. The result is stored as static values.
bool ConvertOldPictureGeometry(PlayListEntry* ple, SampleInfo* track, ProjektInfo* vip,
                               const FileVersionRecord* version) {
    if (ple == nullptr || version == nullptr || ple->ple_SampleInfo == nullptr ||
        (ple->ple_SampleInfo->si_Flags & SI_FLAG_PICTURE) == 0 || CompareFileVersion(version, 14, 2, 0, 0, 0) >= 0)
        return false;
    const int32_t ids[] = {RFX_X_POSITION, RFX_Y_POSITION, RFX_Z_POSITION, RFX_WIDTH, RFX_HEIGHT};
    if (version->fvr_ProgramKind == 12 || version->fvr_ProgramKind == 13) {
        const bool trackMoves =
            track != nullptr && (track->si_EffectFlags.Intersects(CEffFlags::FromFlagNumber(
                                     EffectIdToFlagNumber(RFX_X_POSITION))) ||
                                 track->si_EffectFlags.Intersects(CEffFlags::FromFlagNumber(
                                     EffectIdToFlagNumber(RFX_Y_POSITION))));
        const bool curvesMove = ORFXFindCurve(ple, RFX_X_POSITION) != nullptr ||
                                ORFXFindCurve(ple, RFX_Y_POSITION) != nullptr ||
                                ORFXFindCurve(ple, RFX_Z_POSITION) != nullptr;
        // For kinds 12 and 13, when X or Y is off and neither the track nor a curve moves the
        // picture, all five effects are switched off without a conversion. The result tells
        // whether one of them was on.
        if ((!SFXIsActive(ple, RFX_X_POSITION) || !SFXIsActive(ple, RFX_Y_POSITION)) && !trackMoves && !curvesMove) {
            const bool any = std::any_of(std::begin(ids), std::end(ids), [&](int32_t id) { return SFXIsActive(ple, id); });
            for (int32_t id : ids) SFXSetPassive(ple, id);
            return any;
        }
    }
    if (std::none_of(std::begin(ids), std::end(ids), [&](int32_t id) { return SFXIsActive(ple, id); })) return false;

    int32_t W = 0, H = 0;
    ObjectFrame frame;
    if (!ObjectPictureServices().GetProjectFrameSize(vip, &W, &H) || W <= 0 || H <= 0 ||
        !ObjectPictureServices().GetObjectFrame(ple, vip, &frame)) {
        TraceLevel(2, "ConvertOldPictureGeometry: no frame for the arrangement; the picture keeps its older sizes\n");
        return false;
    }
    // Older sizes: factor (v + 32768) * 10 / 65535 of the frame.
    const auto factor = [&](int32_t id) {
        // Value 32767 gives factor 10 and -26215 gives about 1; an effect that is off counts as 1.
        return SFXIsActive(ple, id) ? (ple->ple_FXValues[id] + 32768) * 0.00015259021896696422 : 1.0;
    };
    const auto relative = [&](int32_t id) {
        const double v = SFXIsActive(ple, id) ? ple->ple_FXValues[id] : 0.0;
        return std::clamp(v / 65534.0 + 0.5, 0.0, 1.0);
    };
    const double z = factor(RFX_Z_POSITION);
    const double bw = std::max(factor(RFX_WIDTH) * W, 0.0) * z;
    const double bh = std::max(factor(RFX_HEIGHT) * H, 0.0) * z;
    // In a frame 1000 wide a picture 500 wide at relative 0.5 starts at 0.5 * 1500 - 500 = 250.
    const double left = relative(RFX_X_POSITION) * (W + bw) - bw;
    const double top = H - relative(RFX_Y_POSITION) * (H + bh);
    // Here the sizes change their base: a picture 500 wide in a frame 1000 wide, whose fitted
    // width is also 500, had factor 0.5 and now gets factor 1, value 0.
    return SetObjectStaticDestRect(ple, frame, left, top, bw, bh);
}

void ClearMixEffectBits(PlayListEntry* ple) {
    if (ple == nullptr) return;
    // Clears bits 10 to 14, 25, 26, 29 and 30 and keeps the others; the next line clears bits 12
    // and 13 of the second flag word.
    ple->ple_KeyingFlags &= 0x99FF83FFu;
    ple->ple_EffectFlagsC &= ~0x3000u;
}

namespace {

CurveKey KeyOf(const char* guid) {
    GUID g{};
    plat::GuidFromString(guid, g);
    CurveKey key{};
    // Copies the GUID as it lies in memory, so keys compare equal only when made the same way, and
    // CurveKey has to hold at least that many bytes.
    std::memcpy(key.data(), &g, sizeof g);
    return key;
}

}  // namespace

// Moves each curve of the effects 110 to 118 to the plug-in effect, where the plug-in key and a
// parameter key identify it. The curve is duplicated, and its on/off state goes with it.
void ConvertColorCorrectionCurves(PlayListEntry* ple) {
    if (ple == nullptr) return;
    // Built once, on first use.
    static const CurveKey plugin = KeyOf("{AADD9EAC-E1AF-4D05-9AE3-DBECEB9AE11C}");
    static const std::pair<int32_t, CurveKey> rows[] = {
        {110, KeyOf("{BC213327-6458-4E0F-BEB1-A1AF3904F00B}")}, {111, KeyOf("{FC10DE36-43EC-4C10-9660-10A79E7832A8}")},
        {112, KeyOf("{2A4997B7-6D4F-4911-BF89-0FCCA494DC5C}")}, {113, KeyOf("{D5A2F0AE-21CB-4C4C-8850-32D500F9489A}")},
        {114, KeyOf("{77090C11-DA9E-4B63-9C67-B2C75C1520AB}")}, {115, KeyOf("{952091D8-822B-4FBF-97A6-011F1F8624AA}")},
        {116, KeyOf("{261628ED-3553-49BD-9264-51B61E9D47C2}")}, {117, KeyOf("{D34E0AFD-0534-4124-BEF0-DCFC148D37E4}")},
        {118, KeyOf("{A7ECBEF6-DA85-4D4C-9B84-E43D761B6DAB}")},
    };
    for (const auto& [id, parameter] : rows) {
        ObjectCurve* old = ORFXFindCurve(ple, id);
        if (old == nullptr) continue;
        ObjectCurve* moved = ORFXDuplicateCurve(old);
        // When no copy can be made the old curve stays in place, since it is deleted only after
        // this test.
        if (moved == nullptr) continue;
        moved->oc_EffectId = FX_GENERAL_VFX_PLUGIN_EFFECT;
        moved->oc_Key1 = plugin;
        moved->oc_Key2 = parameter;
        // Read before the old curve is deleted and its effect switched off, because the state is
        // needed for the new curve at the end.
        const bool on = ORFXIsActive(ple, id);
        ORFXDeleteCurve(ple, old);
        ORFXSetActive(ple, id, false);
        ORFXInsertCurve(ple, moved);
        SetPluginCurveActive(ple, plugin, parameter, on);
    }
}
