/*
 * Connects the resize arithmetic to the engine's geometry and effect functions. Each method checks
 * its arguments, asks the engine and translates the answer into the interface's own types and
 * conventions. Most failures are reported as false with the output left unwritten, so callers can
 * keep their own value. The class holds no state, which lets one instance serve all callers.
 */
#include "engine/video/effectvalues/engine_resize_geometry.h"

#include "engine/video/geometry/object_geometry.h"
#include "engine/video/geometry/size_position_effects.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_lookup.h"
#include "model/markers/track_curve_values.h"
#include "model/projects/older_object_conversions.h"

namespace bwds_compat {

namespace {

ResizeRect ToResizeRect(const DoubleRect& r) { return {r.left, r.top, r.right, r.bottom}; }

class EngineGeometry final : public IResizeGeometryServices {
public:
    // Measured at the object's start. Modes other than 0 and 1 are refused; mode 1 asks the engine
    // to leave out the rounding.
    bool GetDestinationRect(PlayListEntry* o, SampleInfo* k, int32_t w, int32_t h, double aspect, int32_t mode,
                            ResizeRect* out) override {
        if (o == nullptr || out == nullptr || w <= 0 || h <= 0 || (mode != 0 && mode != 1)) return false;
        const uint32_t geometryMode = mode == 1 ? kGeometryNoRounding : 0;
        *out = ToResizeRect(GetResizePosDoubleRect(o, k, o->ple_StartZeit, {w, h}, aspect, nullptr, geometryMode, 0));
        return true;
    }
    // Track and aspect do not enter here: the base rectangle depends on the object, the output
    // size and, with anti-cropping on, the arrangement.
    bool GetFreeArea(PlayListEntry* o, SampleInfo*, int32_t w, int32_t h, double, ResizeRect* out) override {
        if (o == nullptr || out == nullptr || w <= 0 || h <= 0) return false;
        // Only anti-cropping reads the arrangement.
        ProjektInfo* arrangement = SFXIsActive(o, RFX_ANTI_CROPPING) ? FindVirtualProjektOfObject(o) : nullptr;
        const DibRect b = GetObjectBaseRect(o, arrangement, {w, h}, 0);
        *out = {double(b.left), double(b.top), double(b.right), double(b.bottom)};
        return true;
    }
    // Uses the method below at the object's start and without a track. A failure reads as 0, the
    // centre position.
    int32_t GetPositionBaseValue(PlayListEntry* o, int32_t id) override {
        int32_t value = 0;
        return o != nullptr && GetPositionValue(o, nullptr, o->ple_StartZeit, id, &value) ? value : 0;
    }
    // False means no active track curve, which is different from a curve whose value is 0.
    bool GetTrackCurveValue(SampleInfo* k, int32_t position, int32_t id, int32_t* value) override {
        if (k == nullptr || value == nullptr || !MasterFXIsActive(k, id)) return false;
        *value = ::GetTrackCurveValue(k, position, id);
        return true;
    }
    int32_t GetCompanionStabiliserEffect(int32_t id) override {
        // The engine's 0 for "none" becomes -1, because 0 would pass as an ordinary effect number
        // in the callers' range check.
        const int32_t s = GetStabiliserCurveId(id);
        return s != 0 ? s : -1;
    }
    // Only the two position effects are answered. The leading :: below is needed, since this
    // method's name hides the engine function of the same name.
    bool GetPositionValue(PlayListEntry* o, SampleInfo* k, int32_t position, int32_t id, int32_t* value) override {
        if (o == nullptr || value == nullptr || (id != RFX_X_POSITION && id != RFX_Y_POSITION)) return false;
        if (UsesOlderSizePosEvaluation(o, 0)) {
            // The older rule reads the curve when it is live, else the value; nothing when off.
            const bool moves = SFXIsActive(o, id) || ORFXIsActive(o, id);
            *value = moves ? ObjectEffectValueAt(o, id, position) : 0;
        } else {
            *value = ::GetPositionValue(o, k, position, id, 0, nullptr);
        }
        return true;
    }
    // Rounded like mode 0 of GetDestinationRect, but at any position, so curves can be followed
    // over time.
    bool GetGeometryAt(PlayListEntry* o, SampleInfo* k, int32_t position, int32_t w, int32_t h, double aspect,
                       ResizeRect* out) override {
        if (o == nullptr || out == nullptr || w <= 0 || h <= 0) return false;
        *out = ToResizeRect(GetResizePosDoubleRect(o, k, position, {w, h}, aspect, nullptr, 0, 0));
        return true;
    }
};

}  // namespace

IResizeGeometryServices& EngineResizeGeometry() {
    // Made on the first call and kept to the end of the program, so the reference may be stored;
    // callers do not own it.
    static EngineGeometry engine;
    return engine;
}

}  // namespace bwds_compat
