// Conversions of objects of older files.

#include "model/projects/older_object_conversions.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "core/log/logger.h"
#include "core/text/round_to_int.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/records/effect_parameter_table.h"

namespace {

constexpr int32_t kNoWaggleWidth = 82;
constexpr int32_t kNoWaggleHeight = 83;
constexpr int32_t kAntiCropping = 84;

const ObjectCurve* LiveCurve(PlayListEntry* ple, int32_t effectId) {
    const ObjectCurve* c = ORFXFindCurve(ple, effectId);
    return c != nullptr && ORFXIsActive(ple, effectId) && !c->oc_Points.empty() ? c : nullptr;
}

// Sets or replaces the curve's point at the position.
void SetPointAt(ObjectCurve* curve, int32_t position, int32_t level) {
    for (CurvePoint& p : curve->oc_Points) {
        if (p.Position == position) {
            p.Level = level;
            return;
        }
    }
    AddCurvePoint(curve, {position, level, 0, -1.0});
}

}  // namespace

bool HasFlaggedSizeCurve(const PlayListEntry* ple) {
    auto* p = const_cast<PlayListEntry*>(ple);
    for (int32_t id : {RFX_WIDTH, RFX_HEIGHT, RFX_Z_POSITION, kNoWaggleWidth, kNoWaggleHeight, kAntiCropping}) {
        const ObjectCurve* c = ORFXFindCurve(p, id);
        if (c != nullptr && (c->oc_Flags & CURVE_OLD_SIZE_SCALE) != 0) return true;
    }
    return false;
}

int32_t ObjectEffectValueAt(PlayListEntry* ple, int32_t effectId, int32_t position) {
    const ObjectCurve* c = LiveCurve(ple, effectId);
    if (c == nullptr) return ple->ple_FXValues[effectId];
    const std::vector<CurvePoint>& pts = c->oc_Points;
    if (position <= pts.front().Position) return pts.front().Level;
    if (position >= pts.back().Position) return pts.back().Level;
    auto next = std::upper_bound(pts.begin(), pts.end(), position,
                                 [](int32_t p, const CurvePoint& q) { return p < q.Position; });
    auto prev = next - 1;
    const double t = static_cast<double>(position - prev->Position) / (next->Position - prev->Position);
    return static_cast<int32_t>(std::lround(prev->Level + t * (next->Level - prev->Level)));
}

int32_t UnitToSigned16(double x) { return RoundToInt(x * 32768.0, kRoundNearest) - 32768; }

int32_t SizeFactorToEffectValue(double x) {
    const double v = x <= 1.0 ? x - 1.0 : (std::sqrt(1.0 + 32.0 * (x - 1.0)) - 1.0) / 16.0;
    return RoundToInt(32768.0 * v, kRoundNearest);
}

void ConvertZoomCurve(PlayListEntry* ple) {
    if (ple == nullptr) return;
    const bool oldScale = HasFlaggedSizeCurve(ple);
    // A size effect that is neither switched on nor animated is neutral.
    const auto factorOf = [&](double v) {
        return oldScale ? (v + 32768.0) / 6553.0 : std::max((v + 32768.0) / 32768.0, 0.0);
    };
    const auto factorAt = [&](int32_t id, int32_t position) {
        if (!SFXIsActive(ple, id) && LiveCurve(ple, id) == nullptr) return 1.0;
        return factorOf(ObjectEffectValueAt(ple, id, position));
    };
    const auto curveValue = [&](double x) { return oldScale ? SizeFactorToEffectValue(x) : UnitToSigned16(x); };

    ObjectCurve* zoom = ORFXFindCurve(ple, RFX_Z_POSITION);
    const bool zoomOn = ORFXIsActive(ple, RFX_Z_POSITION);
    bool converted = false;
    if (zoom != nullptr && zoomOn && !zoom->oc_Points.empty()) {
        std::vector<CurvePoint> widths, heights;
        for (const CurvePoint& z : zoom->oc_Points) {
            const double zf = factorAt(RFX_Z_POSITION, z.Position);
            widths.push_back({z.Position, curveValue(factorAt(RFX_WIDTH, z.Position) * zf), 0, -1.0});
            heights.push_back({z.Position, curveValue(factorAt(RFX_HEIGHT, z.Position) * zf), 0, -1.0});
        }
        for (int32_t id : {RFX_WIDTH, RFX_HEIGHT, RFX_Z_POSITION}) SFXSetPassive(ple, id);
        ORFXSetActive(ple, RFX_Z_POSITION, false);
        for (auto [id, points] : {std::pair{RFX_WIDTH, &widths}, std::pair{RFX_HEIGHT, &heights}}) {
            ObjectCurve* curve = ORFXFindOrCreateCurve(ple, id, nullptr, nullptr);
            if (curve == nullptr) continue;
            ORFXSetActive(ple, id, true);
            curve->oc_Flags = zoom->oc_Flags;
            for (const CurvePoint& p : *points) SetPointAt(curve, p.Position, p.Level);
            ComputeCurvePointPlaces(curve);
        }
        converted = true;
    }
    if (zoom != nullptr && zoomOn) ORFXDeleteCurve(ple, zoom);
    if (zoomOn) ORFXSetActive(ple, RFX_Z_POSITION, false);
    if (converted || !SFXIsActive(ple, RFX_Z_POSITION)) return;

    // A static zoom multiplies the static sizes, on the object's scale.
    const double z = factorOf(ple->ple_FXValues[RFX_Z_POSITION]);
    SFXSetPassive(ple, RFX_Z_POSITION);
    for (int32_t id : {RFX_WIDTH, RFX_HEIGHT}) {
        const double f = SFXIsActive(ple, id) ? factorOf(ple->ple_FXValues[id]) : 1.0;
        const int32_t value = oldScale ? RoundToInt(6553.0 * f * z, kRoundNearest) - 32768 : UnitToSigned16(f * z);
        const bool on = value != SFXGetDefaultValue(id);
        SFXSetValue(ple, id, value, on ? 1 : 0);
        if (!on) SFXSetPassive(ple, id);
    }
}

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
        const uint32_t f = c->oc_Flags & ~CURVE_OLD_SIZE_SCALE;
        differ = differ || (!first && f != flags);
        flags = f;
        first = false;
    }
    if (missing.empty() || missing.size() == std::size(ids)) return;
    if (differ) TraceLevel(2, "AddNeutralResizePosCurves WARNING: input rubber flags do not match\n");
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
