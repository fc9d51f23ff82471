/*
 * Runs an object's video effects on one frame in place, in a fixed order: geometry, colour,
 * border, blend with the saved picture, mix level and anti-flicker, with the keying alpha made
 * just before or just after the geometry. A RunView gathers which effects are on, and HasWork uses
 * it both to answer NeedsRenderEffects and for the early return of ApplyRenderEffects. Later steps
 * work on what earlier ones left in the same pixels, so the order decides the result. Optional
 * probe steps are shared program-wide through an atomic pointer, and an adapter offers the run to
 * the master effects.
 */
#include "engine/video/vfx/render_effects.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <new>

#include "core/text/round_to_int.h"
#include "engine/video/vfx/blur_sharpen.h"
#include "engine/video/vfx/classic_effects.h"
#include "engine/video/vfx/colour_adjust.h"
#include "engine/video/vfx/imaging_effects.h"
#include "engine/video/vfx/frame_effects.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "model/effects/master_video_effects_services.h"
#include "model/markers/track_curve_values.h"

namespace vidcraft::video::vfx {

namespace {

constexpr int32_t kBlend = 28;
constexpr int32_t kAntiFlicker = 77;
constexpr int32_t kBorder = 108;
// These bits are tested in ple_KeyingFlags; kGhost and kWater below reuse two of the values but
// belong to ple_EffectFlagsC.
constexpr uint32_t kSolid = 0x400, kRenderBlueBox = 0x800, kColourKey = 0x1000, kBlackKey = 0x2000, kWhiteKey = 0x4000;
constexpr uint32_t kRelief = 0x2000000, kRenderGreenBox = 0x20000000, kAlphaKey = 0x40000000;
constexpr uint32_t kGhost = 0x1000, kWater = 0x2000;
constexpr uint32_t kMaterialEffectObject = 0x4000, kMaterialTitleKind = 0x10000;

std::atomic<const RenderEffectSteps*> g_steps{nullptr};

void Step(void (*RenderEffectSteps::*which)(const RenderEffectsArgs&), const RenderEffectsArgs& a) {
    const RenderEffectSteps* s = g_steps.load(std::memory_order_acquire);
    if (s != nullptr && s->*which != nullptr) (s->*which)(a);
}

uint32_t MaterialOf(const PlayListEntry* o) {
    return o != nullptr && o->ple_SampleInfo != nullptr ? o->ple_SampleInfo->si_Flags : 0;
}

// The render's view of the object: its switched-on effects (none while the
// strength is 0), its curves and its track's effects.
struct RunView {
    const PlayListEntry* object;
    CEffFlags active;  // object-active set, disabled ones removed under activity bit 0
    CEffFlags curves;  // object curves and track effects
};

// Only the object's own switched-on effects are dropped by effectsOff or thinned by the disabled
// set; curves and track effects stay in the view.
RunView ViewOf(const PlayListEntry* o, const SampleInfo* track, uint32_t mode, bool effectsOff) {
    RunView v{o, kEmptyEffFlags, o->ple_CurveFXFlags.Union(TrackActiveSet(track))};
    if (!effectsOff) {
        v.active = o->ple_ActiveFXFlags;
        if ((mode & kSfxCountDisabled) != 0) v.active.Exclude(o->ple_FXDisabled);
    }
    return v;
}

bool OnIn(const RunView& v, const CEffFlags& set) { return v.active.Intersects(set) || v.curves.Intersects(set); }

bool IsFXExemptObject(const PlayListEntry* o) {
    // Stills that bring their own frame source and videos read as RGB24 are
    // not told apart yet; titles are.
    return o != nullptr && (MaterialOf(o) & kMaterialTitleKind) != 0;
}

bool IsKeyingObject(const PlayListEntry* o) {
    return o != nullptr && !IsFXExemptObject(o) && (o->ple_KeyingFlags & (kRenderGreenBox | kWhiteKey | kBlackKey | kRenderBlueBox)) != 0;
}

bool NeedsPointColour(const RunView& v) { return OnIn(v, EffectClassPointColour()); }

// Decides whether the alpha plane must be made before the geometry steps. kSolid is tested first
// and wins over the other keys: kSolid with kBlackKey gives true, kBlackKey alone false.
bool WantsEarlyAlpha(const PlayListEntry* o, const RunView& v, bool noEarly) {
    if (IsFXExemptObject(o) || noEarly) return false;
    const uint32_t w0 = o->ple_KeyingFlags;
    if ((w0 & kSolid) != 0) return true;
    if ((w0 & (kAlphaKey | kRenderGreenBox | kRelief | kWhiteKey | kBlackKey | kColourKey | kRenderBlueBox)) != 0) return false;
    if ((o->ple_EffectFlagsC & (kGhost | kWater)) != 0) return false;
    return NeedsPointColour(v);
}

DibRect WholeFrame(const BitmapInfoHeader* h) { return {0, 0, h->biWidth, h->biHeight}; }

// A filter effect other than the strength, or the mix level; never for effect objects.
bool HasWork(const PlayListEntry* o, const SampleInfo* track, const RunView& view, const CEffFlags& excluded,
             int32_t position, uint32_t runFlags, uint32_t mode) {
    if ((MaterialOf(o) & kMaterialEffectObject) != 0) return false;
    CEffFlags filters = EffectClassFilter();
    // A change of strength alone has nothing to blend, so it does not count as work.
    filters.Exclude(CEffFlags::FromFlagNumber(kBlend));
    filters.Exclude(excluded);
    if (OnIn(view, filters)) return true;
    return (runFlags & kRunNoVideoLevel) == 0 && IsMixLevelChanged(o, track, position, runFlags, mode);
}

}  // namespace

int32_t GetBlendAmount(const PlayListEntry* object, int32_t position) { return GetBlendAmount(nullptr, object, position); }

int32_t GetBlendAmount(SampleInfo* track, const PlayListEntry* object, int32_t position) {
    double b = 0.0;
    if (track != nullptr) b += GetTrackCurveValue(track, position, kBlend);
    if (object != nullptr) b += ORFXGetValueAt(object, position, kBlend);
    // Maps a sum of -32767..32767 to 0..32768, where 32768 is full strength: a sum of 0 gives
    // 16384. Track and object together can leave that range, hence the limits below; the negated
    // test also sends a NaN to 0.
    const double amount = (b + 32767.0) * 0.500015259254738;
    if (!(amount > 0.0)) return 0;
    if (amount >= 32768.0) return 32768;
    return RoundToInt(amount, kRoundNearest);
}

bool NeedsRenderEffects(const PlayListEntry* object, int32_t position, uint32_t runFlags, bool alphaPending) {
    return NeedsRenderEffects(object, nullptr, position, runFlags, alphaPending);
}

bool NeedsRenderEffects(const PlayListEntry* object, SampleInfo* track, int32_t position, uint32_t runFlags,
                        bool alphaPending) {
    if (object == nullptr) return false;
    CEffFlags excluded;
    if (!SFXIsActiveForRender(object, kAntiFlicker) || (runFlags & kRunNoAntiFlicker) != 0)
        excluded = CEffFlags::FromFlagNumber(kAntiFlicker);
    // Mode 0 keeps disabled effects in the view, so this can answer yes for a frame on which
    // ApplyRenderEffects, given another mode, finds nothing to do. The anti-flicker bit is cleared
    // because the exclusion set already carries it.
    return HasWork(object, track, ViewOf(object, track, 0, false), excluded, position, runFlags & ~kRunNoAntiFlicker,
                   0) ||
           (alphaPending && IsKeyingObject(object));
}

void SetRenderEffectSteps(const RenderEffectSteps& steps) {
    static RenderEffectSteps held[2];
    static std::atomic<int> next{0};
    // The slots take turns, so a Step that has just loaded the current pointer is not disturbed
    // while this call fills the other slot.
    RenderEffectSteps* slot = &held[next.fetch_add(1) & 1];
    *slot = steps;
    g_steps.store(slot, std::memory_order_release);
}

void ApplyRenderEffects(const RenderEffectsArgs& in) {
    const BitmapInfoHeader* h = in.colourHeader;
    uint8_t* bits = in.colourBits;
    PlayListEntry* o = in.object;
    if (!IsEffectFrame(h, bits) || o == nullptr) return;
    // The copy lets flags and exclusions change without touching the caller's, but validRect still
    // points to the caller's rectangle, which is written through below.
    RenderEffectsArgs a = in;
    const uint32_t mode = in.activityMode;
    const uint32_t material = MaterialOf(o);

    // Anti-flicker counts only for exported frames.
    const bool antiFlicker = SFXIsActiveForRender(o, kAntiFlicker) && (a.runFlags & kRunNoAntiFlicker) == 0;
    if (!antiFlicker) {
        // From here on the bit is clear in either case; the exclusion set tells the later calls
        // instead.
        a.runFlags &= ~kRunNoAntiFlicker;
        a.excluded.Include(CEffFlags::FromFlagNumber(kAntiFlicker));
    }
    // Stays true until the plane is made, so GenAlpha runs at most once.
    bool alphaPending = (a.alphaFlags & kAlphaGenerate) != 0 && IsMatchingAlphaPlane(h, a.alphaHeader, a.alphaBits);

    SampleInfo* track = a.track;
    RunView view = ViewOf(o, track, mode, false);
    if (!HasWork(o, track, view, a.excluded, a.position, a.runFlags, mode) && !(alphaPending && IsKeyingObject(o)))
        return;

    // Effect strength: a copy to blend back, or no effects at all this run.
    const bool blendCurve = MasterFXIsActive(track, kBlend) || ORFXIsActive(o, kBlend);
    const int32_t amount = blendCurve ? GetBlendAmount(MasterFXIsActive(track, kBlend) ? track : nullptr, o, a.position)
                                      : 32768;
    const size_t bytes = FrameStride(h->biWidth, 24) * static_cast<size_t>(h->biHeight);
    std::unique_ptr<uint8_t[]> saved;
    bool effectsOff = false;
    if (amount != 32768) {
        if (amount > 0) {
            // If the memory is refused, the run goes on without a blend and the effects show at
            // full strength.
            saved.reset(new (std::nothrow) uint8_t[bytes]);
            if (saved) std::memcpy(saved.get(), bits, bytes);
        } else {
            effectsOff = true;
            view = ViewOf(o, track, mode, true);
        }
    }
    // Called here on the untouched picture and again after the colour group.
    Step(&RenderEffectSteps::probe, a);

    ColourRun run;
    run.object = o;
    run.track = track;
    run.position = a.position;
    for (int i = 0; i < 4; ++i) run.excludedWords[i] = a.excluded.GetDWord(i);
    run.activityMode = mode;
    run.objectEffectsOff = effectsOff;
    const EffectFrame frame{h, bits, a.alphaHeader, a.alphaBits};

    // Geometry group: mirrors, blur and sharpen, the distortions, the
    // mosaic and the echo; afterwards the picture fills the frame.
    if (OnIn(view, EffectClassDistortion())) {
        // Early alpha is keyed from the picture before the geometry changes it; the frame then
        // carries the plane through the next four steps.
        if (alphaPending && WantsEarlyAlpha(o, view, (a.alphaFlags & kAlphaNoEarly) != 0)) {
            GenAlpha(a.alphaHeader, a.alphaBits, h, bits, o->ple_KeyingFlags, ObjectKeyingParams(o),
                     a.validRect != nullptr ? *a.validRect : WholeFrame(h));
            alphaPending = false;
        }
        DoMirrorFX(frame, a.validRect, run);
        DoBlurSharpenFX(frame, run);
        DoIntelGeomFX(frame, run);
        DoLeadGeomFX(frame, run, IsFXExemptObject(o));
        DoEchoFX(h, bits, run);
        // The later alpha and the border then use the full frame, and the caller sees the wider
        // rectangle too.
        if (a.validRect != nullptr) *a.validRect = WholeFrame(h);
    }
    if (alphaPending) {
        // Reached when no early alpha was made, and placed before the colour steps change the
        // pixels to be keyed. A kSolid object without a keying bit needs a point colour effect
        // here and no kAlphaNoEarly; kBlackKey with such an effect matters for titles, which
        // IsKeyingObject leaves out.
        const uint32_t w0 = o->ple_KeyingFlags;
        const bool pointColourKey = NeedsPointColour(ViewOf(o, track, 0, effectsOff)) &&
                                    (((w0 & kSolid) != 0 && (a.alphaFlags & kAlphaNoEarly) == 0) || (w0 & kBlackKey) != 0);
        if (IsKeyingObject(o) || pointColourKey)
            GenAlpha(a.alphaHeader, a.alphaBits, h, bits, w0, ObjectKeyingParams(o),
                     a.validRect != nullptr ? *a.validRect : WholeFrame(h));
    }
    DoMotionDetectFX(h, bits, run);

    DoMaskedColorFX(h, bits, run);
    // Colour group: palette, colour shifts, quantising, edge filters.
    DoPaletteFX(h, bits, run);
    DoColorShiftFX(h, bits, run);
    DoColorQuantizeFX(h, bits, run);
    DoIntelColorFX(h, bits, run);
    Step(&RenderEffectSteps::probe, a);

    const auto borderFlag = CEffFlags::FromFlagNumber(kBorder);
    // Drawn after the colour group, so those steps do not recolour it, and before the blend, so a
    // reduced strength weakens the border as well.
    if (!effectsOff && SFXIsActive(o, kBorder, mode) && !a.excluded.Intersects(borderFlag) && a.validRect != nullptr)
        DrawFrameBorder(h, bits, *a.validRect, static_cast<uint32_t>(SFXGetValue(o, kBorder)));

    if (saved) DoBlendFX(h, bits, saved.get(), amount);

    if ((a.runFlags & kRunNoVideoLevel) == 0 && !IsFXExemptObject(o) && (material & kMaterialEffectObject) == 0) {
        const int32_t level = GetObjectMixLevel(o, track, a.position, a.runFlags, mode);
        // Only the low word decides: 128 fades, 256 leaves the picture as it is. Coming after the
        // blend, the level acts on the saved part too.
        if ((level & 0xFFFF) < 256) FadeBitmap(h, bits, level, true);
    }
    if (antiFlicker && !a.excluded.Intersects(CEffFlags::FromFlagNumber(kAntiFlicker))) DoAntiFlimmer(h, bits);
}

namespace {

class PipelineMasterServices : public IMasterEffectServices {
public:
    // The rectangle is copied, so its widening during the run does not reach the caller. Track and
    // alpha plane keep their defaults, and S_OK is also returned when no effect was due.
    int32_t ApplyRenderEffects(PlayListEntry* ple, void* /*frame*/, void* frameBits, const void* frameFormat,
                               const int32_t* rect, uint32_t flags) override {
        const auto* h = static_cast<const BitmapInfoHeader*>(frameFormat);
        auto* bits = static_cast<uint8_t*>(frameBits);
        if (ple == nullptr || !IsEffectFrame(h, bits)) return E_INVALIDARG;
        DibRect valid{};
        RenderEffectsArgs a;
        a.colourHeader = h;
        a.colourBits = bits;
        if (rect != nullptr) {
            valid = {rect[0], rect[1], rect[2], rect[3]};
            a.validRect = &valid;
        }
        a.object = ple;
        a.runFlags = flags;
        // The qualifier is needed: the member of the same name hides the free function.
        vfx::ApplyRenderEffects(a);
        return S_OK;
    }
};

}  // namespace

IMasterEffectServices& PipelineMasterEffects() {
    static PipelineMasterServices services;
    return services;
}

}  // namespace vidcraft::video::vfx
