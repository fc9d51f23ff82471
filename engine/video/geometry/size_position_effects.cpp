/*
 * Computes where an object's picture lies in the frame at a given position, and works back from a
 * wanted place to the effect or curve values that give it. ComputeResizePosGeometry takes the base
 * rectangle, fits the picture, gathers the size and position effects in a record and applies it;
 * the rectangle getters go through it. The setters of a single size or edge measure through the
 * same path, change a value and measure again, so they return what was reached, not what was
 * asked. Sizes multiply, positions add, and size must be set before position.
 */
#include "engine/video/geometry/size_position_effects.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "core/text/round_to_int.h"
#include "engine/video/geometry/rotation_units.h"
#include "engine/video/geometry/media_properties.h"
#include "engine/video/options/video_engine_options.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/markers/track_curve_values.h"
#include "model/objects/object_queries.h"
#include "model/projects/older_object_conversions.h"
#include "model/records/effect_parameter_table.h"

namespace {

// A position value of 32767 is a shift by the full base width or height.
constexpr double kPositionScale = 1.0 / 32767.0;

// -32768 gives 0, 0 gives 1.0 and 16384 gives 1.5; anything below -32768 stays at 0, so the factor
// cannot turn negative.
double CurveFactor(int32_t value) { return std::max(0.0, (value + 32768.0) / 32768.0); }

// An object's curve counts when it is switched on and the effect is not
// disabled for the object under the flags.
bool CurveOn(const PlayListEntry* o, int32_t id, uint32_t disableFlags) {
    return o != nullptr && ORFXIsActive(o, id) && !SFXIsDisabled(o, id, disableFlags);
}

void Mark(bool* animated) {
    if (animated != nullptr) *animated = true;
}

// The older model: sizes on the scale their curves carry, positions 0..1
// with 0.5 centred; no track curves.
void EvaluateOlderSizePos(SizePosEffectRecord* r, const PlayListEntry* object, int32_t t) {
    auto* o = const_cast<PlayListEntry*>(object);
    // Selects the scale for all three size effects: with a flagged curve -32768 is 0 and -26215 is
    // 1.0; without one CurveFactor applies and 0 is 1.0.
    const bool oldScale = HasFlaggedSizeCurve(o);
    const auto moves = [&](int32_t id) { return SFXIsActive(o, id) || ORFXIsActive(o, id); };
    const auto size = [&](int32_t id) {
        // An effect with neither its value nor its curve on is neutral: 1.0 for a size and, in the
        // next helper, 0.5 for a position.
        if (!moves(id)) return 1.0;
        const double v = ObjectEffectValueAt(o, id, t);
        return oldScale ? (v + 32768.0) / 6553.0 : CurveFactor(static_cast<int32_t>(v));
    };
    const auto relative = [&](int32_t id) {
        // 0 gives 0.5 and 32767 gives 1.0; -32768 would fall just below 0 and is clamped.
        return moves(id) ? std::clamp(ObjectEffectValueAt(o, id, t) / 65534.0 + 0.5, 0.0, 1.0) : 0.5;
    };
    *r = SizePosEffectRecord{};
    // This bit makes ApplySizePosEffects use the 0..1 placement formula instead of the one that
    // shifts the centre.
    r->flags = kSizePosOlderRule;
    r->widthFactor = size(RFX_WIDTH);
    r->heightFactor = size(RFX_HEIGHT);
    r->zoom = size(RFX_Z_POSITION);
    r->x = relative(RFX_X_POSITION);
    r->y = relative(RFX_Y_POSITION);
    if (ORFXIsActive(o, RFX_WIDTH)) r->flags |= kSizePosWidthAnimated;
    if (ORFXIsActive(o, RFX_HEIGHT)) r->flags |= kSizePosHeightAnimated;
    // Zoom multiplies both sizes, so its curve marks both as animated.
    if (ORFXIsActive(o, RFX_Z_POSITION)) r->flags |= kSizePosWidthAnimated | kSizePosHeightAnimated;
    if (ORFXIsActive(o, RFX_X_POSITION)) r->flags |= kSizePosXAnimated;
    if (ORFXIsActive(o, RFX_Y_POSITION)) r->flags |= kSizePosYAnimated;
}

DoubleRect ToDoubleRect(const DibRect& r) { return {double(r.left), double(r.top), double(r.right), double(r.bottom)}; }

// Only anti-cropping reads the arrangement: the walk that finds it is made only then.
ProjektInfo* ArrangementOf(PlayListEntry* object) {
    return object != nullptr && SFXIsActive(object, RFX_ANTI_CROPPING) ? FindVirtualProjektOfObject(object)
                                                                         : nullptr;
}

double Width(const DoubleRect& r) { return r.right - r.left; }
double Height(const DoubleRect& r) { return r.bottom - r.top; }

DoubleRect CurrentRect(PlayListEntry* o, SampleInfo* k, int32_t t, FrameSize z, double fa, uint32_t mode) {
    // No disable flags are passed and no animation bits are asked for: the setters need only the
    // edges.
    return GetResizePosDoubleRect(o, k, t, z, fa, nullptr, mode, 0);
}

// Width (9) or height (10) set to the wanted size; returns the resulting size.
double SetSizeFor(PlayListEntry* o, SampleInfo* k, int32_t t, FrameSize z, double fa, int32_t id, double wanted) {
    const auto sizeOf = [id](const DoubleRect& r) { return id == RFX_WIDTH ? Width(r) : Height(r); };
    DoubleRect g = CurrentRect(o, k, t, z, fa, 0);
    // Objects under the older rule are not changed here, only measured.
    if (o == nullptr || UsesOlderSizePosEvaluation(o, 0)) return sizeOf(g);
    if (std::fabs(wanted - sizeOf(g)) < 0.001) return sizeOf(g);
    // The ratio below needs the size before rounding, or the rounding error would go into the
    // stored factor.
    DoubleRect u = CurrentRect(o, k, t, z, fa, kGeometryNoRounding);
    if (std::fabs(sizeOf(u)) < 1e-6) {
        // A size of 0 from the effect itself cannot be scaled: start again from the effect off.
        if (SFXIsActive(o, id) && o->ple_FXValues[id] == -32768) {
            SFXSetPassive(o, id);
            g = CurrentRect(o, k, t, z, fa, 0);
            u = CurrentRect(o, k, t, z, fa, kGeometryNoRounding);
        }
        if (std::fabs(sizeOf(u)) < 1e-6) return sizeOf(g);
    }
    // The own factor is scaled by wanted over present size, which leaves the share of the track
    // and the curves in place: own 0.5 at a width of 200 with 300 wanted becomes 0.75.
    const double f = SFXIsActive(o, id) ? GetEffectFactor(o, id) : 1.0;
    const int32_t v = UnitToSigned16(f * wanted / sizeOf(u));
    // The rectangle is measured again only when a new value was written; otherwise the first
    // measurement still holds.
    if (v != SFXGetValue(o, id)) {
        SetEffectValueByDefault(o, id, v);
        g = CurrentRect(o, k, t, z, fa, 0);
    }
    return sizeOf(g);
}

// The width (9) or height (10) curve scaled so that the object gets the wanted size.
double SetCurveSizeFor(PlayListEntry* o, SampleInfo* k, int32_t t, FrameSize z, double fa, int32_t id,
                       double wanted) {
    const auto sizeOf = [id](const DoubleRect& r) { return id == RFX_WIDTH ? Width(r) : Height(r); };
    DoubleRect g = CurrentRect(o, k, t, z, fa, 0);
    if (o == nullptr) return sizeOf(g);
    DoubleRect u = CurrentRect(o, k, t, z, fa, kGeometryNoRounding);
    bool switchedOff = false;
    if (std::fabs(sizeOf(u)) < 1e-6) {
        // -32768 is factor 0, which no scale can lift. With the curve off the size can be
        // measured, and ScaleCurveSizeAt then starts from the effect's default value.
        if (ORFXIsActive(o, id) && ORFXGetValueAt(o, t, id) == -32768) {
            ORFXSetActive(o, id, false);
            switchedOff = true;
            g = CurrentRect(o, k, t, z, fa, 0);
            u = CurrentRect(o, k, t, z, fa, kGeometryNoRounding);
        }
        if (std::fabs(sizeOf(u)) < 1e-6) return sizeOf(g);
    }
    ScaleCurveSizeAt(id, o, t, wanted / sizeOf(u));
    g = CurrentRect(o, k, t, z, fa, 0);
    // The curve was off only for the measurement; it is turned on again unless writing the point
    // has already done so.
    if (switchedOff && !ORFXIsActive(o, id)) {
        ORFXSetActive(o, id, true);
        g = CurrentRect(o, k, t, z, fa, 0);
    }
    return sizeOf(g);
}

// Same order as the values array in SetStabiliserCurvePoints, which pairs the two by index.
constexpr int32_t kStabiliserIds[4] = {RFX_NO_WAGGLE_X, RFX_NO_WAGGLE_Y, RFX_NO_WAGGLE_WIDTH, RFX_NO_WAGGLE_HEIGHT};
// The second stabiliser point lies this many samples after the first.
constexpr int32_t kStabiliserSecondPointOffset = 1762;

}  // namespace

// Pairs a position or size effect with the curve that corrects it. 0 means there is none, as for
// zoom, and callers test for it before they look the curve up.
int32_t GetStabiliserCurveId(int32_t id) {
    switch (id) {
        case RFX_X_POSITION: return RFX_NO_WAGGLE_X;
        case RFX_Y_POSITION: return RFX_NO_WAGGLE_Y;
        case RFX_WIDTH: return RFX_NO_WAGGLE_WIDTH;
        case RFX_HEIGHT: return RFX_NO_WAGGLE_HEIGHT;
        default: return 0;
    }
}

// Positions get an offset to add, sizes a factor to multiply by: 32767 gives 0.1 for a position
// and 1.1 for a size, and a value of 0 changes nothing in either case.
double GetStabiliserCorrection(int32_t s, int32_t value) {
    if (s == RFX_NO_WAGGLE_X || s == RFX_NO_WAGGLE_Y) return value / 32767.0 * 0.1;
    if (s == RFX_NO_WAGGLE_WIDTH || s == RFX_NO_WAGGLE_HEIGHT) return 1.0 + value / 65534.0 * (20 * 0.01);
    return 0.5;
}

// Multiplies the object's own factor, the track's curve, the object's curve and the stabiliser,
// leaving out those that are off; own 0.5 with a track curve value of 16384 gives 0.75. An active
// curve sets the animated flag even when its value is constant, while the own value alone does
// not.
double GetSizeFactor(const PlayListEntry* o, SampleInfo* k, int32_t t, int32_t id, uint32_t d, bool* animated) {
    double f = 1.0;
    if (o != nullptr && SFXIsActive(o, id, d)) f = GetEffectFactor(o, id);
    if (MasterFXIsActive(k, id)) {
        f *= CurveFactor(GetTrackCurveValue(k, t, id));
        Mark(animated);
    }
    if (CurveOn(o, id, d)) {
        f *= CurveFactor(ORFXGetValueAt(o, t, id));
        Mark(animated);
    }
    if (const int32_t s = GetStabiliserCurveId(id); s != 0 && CurveOn(o, s, d)) {
        f *= GetStabiliserCorrection(s, ORFXGetValueAt(o, t, s));
        Mark(animated);
    }
    return f;
}

// Adds the own value, the track's curve and the object's curve in 64 bits and clamps the sum, so
// large values stop at the 32-bit limits instead of wrapping. The disable flags do not reach the
// track's curve.
int32_t GetPositionValue(const PlayListEntry* o, SampleInfo* k, int32_t t, int32_t id, uint32_t d, bool* animated) {
    int64_t v = 0;
    if (o != nullptr && SFXIsActive(o, id, d)) v += o->ple_FXValues[id];
    if (MasterFXIsActive(k, id)) {
        v += GetTrackCurveValue(k, t, id);
        Mark(animated);
    }
    if (CurveOn(o, id, d)) {
        v += ORFXGetValueAt(o, t, id);
        Mark(animated);
    }
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

double GetPositionFactor(const PlayListEntry* o, SampleInfo* k, int32_t t, int32_t id, uint32_t d, bool* animated) {
    double p = GetPositionValue(o, k, t, id, d, animated) * kPositionScale;
    if (const int32_t s = GetStabiliserCurveId(id); s != 0 && CurveOn(o, s, 0)) {
        // PositionFactorToValue takes this same correction off again, so the two must change
        // together.
        p += GetStabiliserCorrection(s, ORFXGetValueAt(o, t, s));
        Mark(animated);
    }
    return p;
}

bool UsesOlderSizePosEvaluation(const PlayListEntry* o, uint32_t mode) {
    return (mode & kGeometryForceOlder) != 0 || (o != nullptr && HasFlaggedSizeCurve(o));
}

void EvaluateSizePosEffects(SizePosEffectRecord* r, const PlayListEntry* o, SampleInfo* k, int32_t t, uint32_t d,
                            uint32_t mode) {
    if (r == nullptr) return;
    // The older rule reads the object's values, so without an object the newer rule runs even when
    // mode forces the older one; track curves can still count then.
    if (o != nullptr && UsesOlderSizePosEvaluation(o, mode)) {
        EvaluateOlderSizePos(r, o, t);
        return;
    }
    *r = SizePosEffectRecord{};
    // The helpers set this flag but never clear it, so it is reset before each further effect;
    // otherwise one curve would mark everything after it.
    bool a = false;
    r->widthFactor = GetSizeFactor(o, k, t, RFX_WIDTH, d, &a);
    if (a) r->flags |= kSizePosWidthAnimated;
    a = false;
    r->heightFactor = GetSizeFactor(o, k, t, RFX_HEIGHT, d, &a);
    if (a) r->flags |= kSizePosHeightAnimated;
    a = false;
    r->zoom = GetSizeFactor(o, k, t, RFX_Z_POSITION, d, &a);
    if (a) r->flags |= kSizePosWidthAnimated | kSizePosHeightAnimated;
    a = false;
    r->x = GetPositionFactor(o, k, t, RFX_X_POSITION, d, &a);
    if (a) r->flags |= kSizePosXAnimated;
    a = false;
    r->y = GetPositionFactor(o, k, t, RFX_Y_POSITION, d, &a);
    if (a) r->flags |= kSizePosYAnimated;
}

// Takes the fitted size in w and h and overwrites x and y, which are placed from the base alone
// and not from their values on entry.
void ApplySizePosEffects(const SizePosEffectRecord& r, double* x, double* y, double* w, double* h,
                         const DoubleRect& base, uint32_t mode) {
    const double bx = base.left, by = base.top, bw = Width(base), bh = Height(base);
    *w = std::max(0.0, r.widthFactor * r.zoom * *w);
    *h = std::max(0.0, r.heightFactor * r.zoom * *h);
    // The newer rule shifts the centre by a share of the base, upwards for positive y: base 0 to
    // 1000, width 400 and x 0.25 give 500 + 250 - 200 = 550. The older one runs from just outside
    // one side to just outside the other: for the same sizes x 0 gives -400, 0.5 gives 300 and 1
    // gives 1000.
    if ((r.flags & kSizePosOlderRule) == 0) {
        *x = bx + bw * 0.5 + bw * r.x - *w * 0.5;
        *y = by + bh * 0.5 - bh * r.y - *h * 0.5;
    } else {
        *x = bx + (bw + *w) * r.x - *w;
        *y = by + bh - (bh + *h) * r.y;
    }
    if ((mode & kGeometryNoRounding) != 0) return;
    // Animated objects keep their fractions when the option asks, so they move smoothly.
    const bool smooth = (GetVEFlags() & VIDENG_FLAG_SUBPIXEL_DYN_SIZE_POS) != 0;
    const auto keep = [&](uint32_t bits) { return smooth && (r.flags & bits) != 0; };
    // The left edge follows from the width, so an animated width keeps x fractional too; rounding
    // x alone would make the centre jitter.
    if (!keep(kSizePosXAnimated | kSizePosWidthAnimated)) *x = RoundToInt(*x, kRoundNearest);
    if (!keep(kSizePosYAnimated | kSizePosHeightAnimated)) *y = RoundToInt(*y, kRoundNearest);
    if (!keep(kSizePosWidthAnimated)) *w = RoundToInt(*w, kRoundNearest);
    if (!keep(kSizePosHeightAnimated)) *h = RoundToInt(*h, kRoundNearest);
}

// Builds the rectangle in stages, and each early return leaves the last finished one: the base
// rectangle for a null object, an empty frame or an object that does not match
// kMaterialVisualCore, the fitted one with kGeometrySkipSizePos. Otherwise the effects are applied
// on top.
void ComputeResizePosGeometry(PlayListEntry* o, SampleInfo* k, int32_t t, FrameSize z, double fa, double* x,
                              double* y, double* w, double* h, uint32_t* n, uint32_t mode, uint32_t d) {
    // Cleared before any return so that bits of an earlier call cannot remain; the caller's other
    // bits are kept.
    if (n != nullptr) *n &= ~kAnimationBits;
    const DibRect b = GetObjectBaseRect(o, ArrangementOf(o), z, d);
    *x = b.left;
    *y = b.top;
    *w = b.right - b.left;
    *h = b.bottom - b.top;
    if (o == nullptr || z.width <= 0 || z.height <= 0) return;
    // The changed mode goes to the fitting as well as to ApplySizePosEffects, which then returns
    // before its rounding.
    if (IsEffectInUse(o, k, kRotationZ, d) || UsesPerspective(o, k, d)) mode |= kGeometryNoRounding;
    if (!ObjectMatches(o, kMaterialVisualCore)) return;
    const DibRect f = GetObjectFittedRect(o, mode, d, b, GetPixelAspect(z, fa));
    *x = f.left;
    *y = f.top;
    *w = f.right - f.left;
    *h = f.bottom - f.top;
    if ((mode & kGeometrySkipSizePos) != 0) return;
    SizePosEffectRecord r;
    EvaluateSizePosEffects(&r, o, k, t, d, mode);
    ApplySizePosEffects(r, x, y, w, h, ToDoubleRect(b), mode);
    if (n == nullptr) return;
    if ((r.flags & kSizePosXAnimated) != 0) *n |= kAnimatedX;
    if ((r.flags & kSizePosYAnimated) != 0) *n |= kAnimatedY;
    if ((r.flags & (kSizePosWidthAnimated | kSizePosHeightAnimated)) != 0) *n |= kAnimatedSize;
}

DoubleRect GetResizePosDoubleRect(PlayListEntry* o, SampleInfo* k, int32_t t, FrameSize z, double fa, uint32_t* n,
                                  uint32_t mode, uint32_t d) {
    double x = 0, y = 0, w = 0, h = 0;
    ComputeResizePosGeometry(o, k, t, z, fa, &x, &y, &w, &h, n, mode, d);
    return {x, y, x + w, y + h};
}

DoubleRect GetResizePosDoubleRectForProject(PlayListEntry* o, SampleInfo* k, ProjektInfo* project, int32_t t,
                                            uint32_t* n, uint32_t mode, uint32_t d) {
    // Without a project there is no frame size to place the object in: the result is all zero and
    // the animation bits are left untouched.
    if (project == nullptr) return {};
    return GetResizePosDoubleRect(o, k, t, {project->pi_Res[0], project->pi_Res[1]}, GetAspectRatio(project), n,
                                  mode, d);
}

// Chooses the mode for RoundDoubleRect. 0.5 is neither 0.0 nor 1.0 and so rounds to nearest when
// nothing is animated. With animation the covering rectangle is taken, unless the bits under 0x700
// equal 0x100, which gives the covered one.
double GetRectRoundingMode(uint32_t n) {
    if ((n & kAnimationBits) == 0) return 0.5;
    return (n & 0x700) == 0x100 ? 0.0 : 1.0;
}

DibRect GetResizePosRect(PlayListEntry* o, SampleInfo* k, int32_t t, FrameSize z, double fa) {
    // Must start at 0: ComputeResizePosGeometry clears only the animation bits, and the others
    // also steer the rounding mode.
    uint32_t n = 0;
    double x = 0, y = 0, w = 0, h = 0;
    ComputeResizePosGeometry(o, k, t, z, fa, &x, &y, &w, &h, &n, 0, 0);
    return RoundDoubleRect(x, y, w, h, GetRectRoundingMode(n));
}

DibRect GetResizePosRectForProject(PlayListEntry* o, SampleInfo* k, ProjektInfo* project, int32_t t) {
    if (project == nullptr) return {0, 0, 0, 0};
    return GetResizePosRect(o, k, t, {project->pi_Res[0], project->pi_Res[1]}, GetAspectRatio(project));
}

// Measures the object at its start, at the points of its width, height and zoom curves strictly
// inside it, and at its end. The largest width and height are kept separately and may come from
// different positions. Nothing between these positions is measured, so a peak of a track curve
// there does not count.
FrameSize GetMaxResizePosSize(PlayListEntry* o, SampleInfo* k, FrameSize z, double fa) {
    if (o == nullptr) return {};
    FrameSize best{};
    const auto see = [&](int32_t t) {
        // Hostile effect values saturate the edges: measure in 64 bits.
        const DibRect r = GetResizePosRect(o, k, t, z, fa);
        // Edges at both 32-bit limits differ by 4294967295, which is cut to INT32_MAX.
        const auto size = [](int32_t a, int32_t b) {
            return static_cast<int32_t>(std::min<int64_t>(int64_t{b} - a, INT32_MAX));
        };
        best.width = std::max(best.width, size(r.left, r.right));
        best.height = std::max(best.height, size(r.top, r.bottom));
    };
    see(o->ple_StartZeit);
    static constexpr int32_t kSizeIds[3] = {RFX_WIDTH, RFX_HEIGHT, RFX_Z_POSITION};
    // The merged list has to be released with ORFXFreeCurve after the walk; when there is none,
    // only the start is measured.
    ObjectCurve* merged = ORFXMergePointLists(o, 3, kSizeIds);
    if (merged == nullptr) return best;
    int32_t previous = o->ple_StartZeit;
    const double factor = ObjectCurveTempoFactor(o);
    for (const CurvePoint& p : merged->oc_Points) {
        const int32_t at = ArrangementFromCurveTime(o, factor, p.Position);
        // Points of the three curves can fall on the same position, which is then measured once;
        // the start and the end are handled outside the loop.
        if (at <= previous || at >= o->ple_EndZeit) continue;
        see(at);
        previous = at;
    }
    ORFXFreeCurve(merged);
    see(o->ple_EndZeit);
    return best;
}

double SetWidthForSize(PlayListEntry* o, SampleInfo* k, int32_t t, FrameSize z, double fa, double width) {
    return SetSizeFor(o, k, t, z, fa, RFX_WIDTH, width);
}

double SetHeightForSize(PlayListEntry* o, SampleInfo* k, int32_t t, FrameSize z, double fa, double height) {
    return SetSizeFor(o, k, t, z, fa, RFX_HEIGHT, height);
}

// Solves the newer placement rule for x: the present centre, moved by the wanted change of the
// left edge, as a share of the base width from the base centre. With base 0 to 1000, the object at
// 300 to 700 and left 550, the centre goes to 750 and the factor is 0.25. The present width is
// used, so a new one must be set first.
double GetXFactorForLeft(PlayListEntry* o, SampleInfo* k, int32_t t, FrameSize z, double fa, double left) {
    const DoubleRect b = ToDoubleRect(GetObjectBaseRect(o, ArrangementOf(o), z, 0));
    // An empty base (anti-cropping margins summing to 200) has no position scale.
    if (Width(b) == 0.0) return GetPositionFactor(o, k, t, RFX_X_POSITION, 0, nullptr);
    const DoubleRect g = CurrentRect(o, k, t, z, fa, 0);
    return ((g.left + g.right) / 2 + (left - g.left) - (b.left + b.right) / 2) / Width(b);
}

double GetYFactorForTop(PlayListEntry* o, SampleInfo* k, int32_t t, FrameSize z, double fa, double top) {
    const DoubleRect b = ToDoubleRect(GetObjectBaseRect(o, ArrangementOf(o), z, 0));
    // Returning the present factor makes the set that follows leave the place as it is.
    if (Height(b) == 0.0) return GetPositionFactor(o, k, t, RFX_Y_POSITION, 0, nullptr);
    const DoubleRect g = CurrentRect(o, k, t, z, fa, 0);
    // The sign is turned against x because a positive factor moves the object up.
    return ((b.top + b.bottom) / 2 - ((g.top + g.bottom) / 2 + (top - g.top))) / Height(b);
}

// Turns a factor back into the sum that own value, track and curve must reach. The stabiliser's
// share comes off first, since GetPositionFactor adds it outside that sum; without a stabiliser
// 0.25 gives 8192.
int32_t PositionFactorToValue(const PlayListEntry* o, int32_t t, int32_t id, double p) {
    if (const int32_t s = GetStabiliserCurveId(id); s != 0 && CurveOn(o, s, 0))
        p -= GetStabiliserCorrection(s, ORFXGetValueAt(o, t, s));
    return RoundToInt(p * 32767.0, kRoundNearest);
}

void SetPositionValue(PlayListEntry* o, SampleInfo* k, int32_t t, int32_t id, double p) {
    if (o == nullptr) return;
    const int64_t v = PositionFactorToValue(o, t, id, p);
    const int64_t total = GetPositionValue(o, k, t, id, 0, nullptr);
    // An effect that is off adds nothing to the total, so its stored value must not count as the
    // own share either.
    const int64_t own = SFXIsActive(o, id) ? o->ple_FXValues[id] : 0;
    // The own value takes up the difference: own 1000, total 3000 and wanted 8192 give 6192, and
    // the sum is then 8192.
    SetEffectValueByDefault(o, id, static_cast<int32_t>(std::clamp<int64_t>(own + v - total, INT32_MIN, INT32_MAX)));
}

double SetLeft(PlayListEntry* o, SampleInfo* k, int32_t t, FrameSize z, double fa, double left) {
    // The factor comes from the newer placement rule, so objects under the older one are not
    // moved, only measured.
    if (o != nullptr && !UsesOlderSizePosEvaluation(o, 0))
        SetPositionValue(o, k, t, RFX_X_POSITION, GetXFactorForLeft(o, k, t, z, fa, left));
    return CurrentRect(o, k, t, z, fa, 0).left;
}

double SetTop(PlayListEntry* o, SampleInfo* k, int32_t t, FrameSize z, double fa, double top) {
    if (o != nullptr && !UsesOlderSizePosEvaluation(o, 0))
        SetPositionValue(o, k, t, RFX_Y_POSITION, GetYFactorForTop(o, k, t, z, fa, top));
    return CurrentRect(o, k, t, z, fa, 0).top;
}

void SetResizePosRect(PlayListEntry* o, SampleInfo* k, int32_t t, FrameSize z, double fa, double left, double top,
                      double width, double height) {
    // Written as negated comparisons so that a NaN size is refused along with zero and negative
    // ones.
    if (z.width <= 0 || z.height <= 0 || !(width > 0) || !(height > 0)) return;
    // A new width or height keeps the centre and so moves the edges, which would undo a left or
    // top set before it.
    SetWidthForSize(o, k, t, z, fa, width);
    SetHeightForSize(o, k, t, z, fa, height);
    SetLeft(o, k, t, z, fa, left);
    SetTop(o, k, t, z, fa, top);
}

void SetResizePosRectForProject(PlayListEntry* o, SampleInfo* k, ProjektInfo* project, int32_t t, double left,
                                double top, double width, double height) {
    if (project == nullptr) return;
    SetResizePosRect(o, k, t, {project->pi_Res[0], project->pi_Res[1]}, GetAspectRatio(project), left, top, width,
                     height);
}

// Clears only the object's own values; its curves and those of the track still act on size and
// position afterwards.
void ResetEffects6To10(PlayListEntry* o) {
    if (o == nullptr) return;
    for (int32_t id : {RFX_WIDTH, RFX_HEIGHT, RFX_X_POSITION, RFX_Y_POSITION, RFX_Z_POSITION}) {
        SFXSetPassive(o, id);
        SFXSetValue(o, id, 0, 0);
    }
}

// The default stands in for a curve that is off, so the curve setters have a value to start from.
int32_t CurveValueOrDefault(int32_t id, const PlayListEntry* o, int32_t t) {
    return o != nullptr && ORFXIsActive(o, id) ? ORFXGetValueAt(o, t, id) : SFXGetDefaultValue(id);
}

// The scale is applied to the factor and not to the stored value: a stored 0 stands for 1.0 in
// CurveFactor, and multiplying that 0 would change nothing.
void ScaleCurveSizeAt(int32_t id, PlayListEntry* o, int32_t t, double scale) {
    ORFXSetValueAt(o, id, t, UnitToSigned16(EffectValueToFactor(CurveValueOrDefault(id, o, t)) * scale));
}

double SetCurveWidthAt(PlayListEntry* o, SampleInfo* k, int32_t t, FrameSize z, double fa, double width) {
    return SetCurveSizeFor(o, k, t, z, fa, RFX_WIDTH, width);
}

double SetCurveHeightAt(PlayListEntry* o, SampleInfo* k, int32_t t, FrameSize z, double fa, double height) {
    return SetCurveSizeFor(o, k, t, z, fa, RFX_HEIGHT, height);
}

// Does for the curve what SetPositionValue does for the own value: curve 500, total 3000 and
// wanted 8192 give a curve value of 5692 at this position.
void SetCurvePositionAt(PlayListEntry* o, SampleInfo* k, int32_t t, int32_t id, double p) {
    if (o == nullptr) return;
    const int64_t v = int64_t{CurveValueOrDefault(id, o, t)} + PositionFactorToValue(o, t, id, p) -
                      GetPositionValue(o, k, t, id, 0, nullptr);
    ORFXSetValueAt(o, id, t, static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)));
}

double SetCurveLeftAt(PlayListEntry* o, SampleInfo* k, int32_t t, FrameSize z, double fa, double left) {
    SetCurvePositionAt(o, k, t, RFX_X_POSITION, GetXFactorForLeft(o, k, t, z, fa, left));
    return CurrentRect(o, k, t, z, fa, 0).left;
}

double SetCurveTopAt(PlayListEntry* o, SampleInfo* k, int32_t t, FrameSize z, double fa, double top) {
    SetCurvePositionAt(o, k, t, RFX_Y_POSITION, GetYFactorForTop(o, k, t, z, fa, top));
    return CurrentRect(o, k, t, z, fa, 0).top;
}

// Changes the curves at one position and leaves the own values alone. The size goes first for the
// same reason as in SetResizePosRect, and an empty rectangle or frame changes nothing.
void SetCurveResizePosRect(PlayListEntry* o, SampleInfo* k, int32_t t, FrameSize z, double fa, const DoubleRect& r) {
    if (z.width <= 0 || z.height <= 0 || !(Width(r) > 0) || !(Height(r) > 0)) return;
    SetCurveWidthAt(o, k, t, z, fa, Width(r));
    SetCurveHeightAt(o, k, t, z, fa, Height(r));
    SetCurveLeftAt(o, k, t, z, fa, r.left);
    SetCurveTopAt(o, k, t, z, fa, r.top);
}

void SetStabiliserCurvePoints(PlayListEntry* o, int32_t t, FrameSize s, const DoubleRect& r, bool second) {
    if (o == nullptr || s.width <= 0 || s.height <= 0) return;
    const double fw = Width(r), fh = Height(r), w = s.width, h = s.height;
    const auto n = [](double v) { return RoundToInt(v, kRoundNearest); };
    // Stored negated, so that the picture moves against the rectangle's shift: with frame and
    // rectangle 1000 wide and left 10, x is 3277, and GetStabiliserCorrection reads -3277 as about
    // -0.01, ten pixels to the left.
    const int32_t x = n(((r.left + fw) / (fw + w) - 0.5) * 10 * 65534);
    const int32_t y = n(((h - r.top) / (h + fh) - 0.5) * 10 * 65534);
    // Scaled so that the correction read back equals fw / w: 1100 against 1000 gives 32767, which
    // is read as 1.1.
    const int32_t wv = n((fw / w - 1) * 5 * 65534);
    const int32_t hv = n((fh / h - 1) * 5 * 65534);
    const int32_t values[4] = {-x, -y, wv, hv};
    for (int i = 0; i < 4; ++i) {
        ORFXSetActive(o, kStabiliserIds[i], true);
        ORFXInsertPoint(o, kStabiliserIds[i], CurveTimeFromArrangement(o, t), values[i]);
        // The second point repeats the values, so the correction is the same at both places; the
        // 64-bit sum keeps the offset from overflowing near the end of the range.
        if (second)
            ORFXInsertPoint(o, kStabiliserIds[i], CurveTimeFromArrangement(o, int64_t{t} + kStabiliserSecondPointOffset),
                            values[i]);
    }
}

// Deletes the points between the object's start and end and leaves each curve off, so that
// GetSizeFactor and GetPositionFactor pass over it.
void ResetStabiliserCurves(PlayListEntry* o) {
    if (o == nullptr) return;
    for (int32_t id : kStabiliserIds) {
        ORFXSetActive(o, id, true);
        ORFXDeletePointsInRange(o, id, CurveTimeFromArrangement(o, o->ple_StartZeit),
                                CurveTimeFromArrangement(o, o->ple_EndZeit));
        ORFXSetActive(o, id, false);
    }
}

// Scales the picture so that r fills the view, and returns where the whole cw by ch area then
// lies: view width 100, r from 25 to 75 and cw 100 give -50 to 150. An empty r or area gives an
// all-zero rectangle, which also keeps the divisions away from zero.
DoubleRect GetStabiliserViewRect(FrameSize view, const DoubleRect& r, double cw, double ch) {
    const double rw = Width(r), rh = Height(r);
    if (!(rw > 0) || !(rh > 0) || !(cw > 0) || !(ch > 0)) return {};
    return {-r.left * view.width / rw, -r.top * view.height / rh, (cw - r.left) * view.width / rw,
            (ch - r.top) * view.height / rh};
}

// Mirrors r through the centre of the frame before scaling: in a frame 100 wide, 10 to 70 becomes
// 30 to 90. GetStabiliserViewRect then takes the frame as both the view and the whole area.
DoubleRect CentreStabiliserRect(const DoubleRect& r, FrameSize s) {
    const double a = (s.width - Width(r)) / 2, b = (s.height - Height(r)) / 2;
    const DoubleRect c{2 * a - r.left, 2 * b - r.top, Width(r) + 2 * a - r.left, Height(r) + 2 * b - r.top};
    return GetStabiliserViewRect(s, c, s.width, s.height);
}

// True for each of the three rotations as well as for the FX_3D_VIDEO effects tested here; the
// flags reach only the rotation tests. ComputeResizePosGeometry relies on it to leave the
// rectangle unrounded.
bool UsesPerspective(const PlayListEntry* o, const SampleInfo* k, uint32_t flags) {
    if (o == nullptr) return false;
    if (IsEffectInUse(o, k, kRotationZ, flags) || SFXIsActive(o, FX_3D_VIDEO_LEFT)) return true;
    for (int32_t id = FX_3D_VIDEO_LEFT; id <= FX_3D_VIDEO_BOT; ++id)
        if (ORFXIsActive(o, id)) return true;
    return MasterFXIsActive(k, FX_3D_VIDEO_BOT) || IsEffectInUse(o, k, FX_ROTATION_X, flags) ||
           IsEffectInUse(o, k, FX_ROTATION_Y, flags);
}
