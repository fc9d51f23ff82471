/*
 * Decides how much of an entry's rendering a hardware mixer takes over, and makes the calls that
 * hand it over. NegotiateHardwareMixer comes first and leaves its verdict in entry.hwFlags; the
 * layer functions then do nothing, or answer E_FAIL, unless kHwMixesLayer is set there. One render
 * runs BeginEntryLayer, MixOnMixer or SetAsDstOnMixer, then EndEntryLayer, with the chosen layer
 * id kept in the entry between them. The functions accept a null mixer, and the engine-wide
 * pointer is the one piece of state outside the entry.
 */
#include "engine/video/hardware/hardware_mixer.h"

#include <atomic>

#include "engine/video/frames/frame_copies.h"
#include "engine/video/mixing/mix_modes.h"
#include "model/arrangement/object_effects.h"
#include "model/objects/object_queries.h"
#include "model/records/effect_parameter_table.h"

namespace {

// Not reference-counted: neither the setter nor the getter calls AddRef or Release, so whoever
// installs a mixer must keep it alive while it can still be used.
std::atomic<IHardwareMixer*> g_mixer{nullptr};

// Categories and kinds of the mixer's values and properties.
constexpr uint32_t kCategoryMixType = 1;
constexpr uint32_t kCategoryLevel = 2;
constexpr uint32_t kCategoryFieldFlag = 3;
constexpr uint32_t kCategorySourceRect = 5;
constexpr uint32_t kCategoryEffectValue = 7;
constexpr uint32_t kCategoryLayer = 9;
constexpr uint32_t kCategoryBackgroundDefault = 18;
constexpr uint32_t kKindSourceRect = 4;
constexpr uint32_t kKindQuad = 6;
constexpr uint32_t kKindEffectSet = 11;

// The visual effects among the object's (or track's) active ones: the set
// the mixer must render for the entry's single effects to go there.
CEffFlags VisualEffectsOf(const CEffFlags& active) {
    // Effect ids and flag numbers are different numberings, so each id is converted before it
    // joins the set.
    CEffFlags visual;
    for (int32_t id = 0; id <= 118; ++id)
        if (SFXGetMediaClass(id) == kMediaClassVisual) visual.UniteWith(CEffFlags::FromFlagNumber(EffectIdToFlagNumber(id)));
    return active.Intersection(visual);
}

CEffFlags ActiveCurveEffects(const PlayListEntry* object) {
    CEffFlags set;
    for (int32_t id = 0; id <= 118; ++id)
        if (ORFXIsActive(object, id)) set.UniteWith(CEffFlags::FromFlagNumber(EffectIdToFlagNumber(id)));
    return set;
}

}  // namespace

// The acquire load pairs with the release store below: a thread that sees the new pointer also
// sees everything written to the mixer before it was installed.
IHardwareMixer* GetEngineHardwareMixer() { return g_mixer.load(std::memory_order_acquire); }
void SetEngineHardwareMixer(IHardwareMixer* mixer) { g_mixer.store(mixer, std::memory_order_release); }

bool MixerAcceptsMixType(const PlayListEntry* object) {
    if (object == nullptr) return true;
    const int32_t type = GetVideoMixType(object);
    if (type == kMixTypeGhost || type == kMixTypeWater || type == kMixTypeRelief) return false;
    // A key mix alone is acceptable; it is refused only together with GRAPHIC_COLOR_KEYING in flag
    // word 0.
    return !(type == kMixTypeKey && (VideoMixFlagWord(object, 0) & GRAPHIC_COLOR_KEYING) != 0);
}

// Any single refusal is final. Both sides of a cross fade must be acceptable, since a partner with
// a refused mix type also keeps this entry off the mixer.
bool MixerAcceptsEntry(const MixerEntry& entry, const MixerEntryFacts& facts) {
    if (facts.nextToTransitionMixed) return false;
    if (facts.next3DTransition && !facts.next3DOnMixer) return false;
    if (!MixerAcceptsMixType(entry.object)) return false;
    return facts.crossFadePartner == nullptr || MixerAcceptsMixType(facts.crossFadePartner);
}

CEffFlags QueryMixerEffects(IHardwareMixer* mixer) {
    CEffFlags set;
    if (mixer == nullptr) return set;
    MixerRequest request;
    request.valueSize = 16;
    request.category = kCategoryLayer;
    request.kind = kKindEffectSet;
    request.value = &set;
    // The mixer writes straight into the local set through request.value. The result is not looked
    // at, so a call that writes nothing leaves the set empty and the mixer counts as having no
    // effects.
    mixer->LayerProperty(kMixerDefaultLayer, nullptr, nullptr, kMixerPropertyGet, 0, &request);
    return set;
}

void NegotiateHardwareMixer(IHardwareMixer* mixer, MixerEntry& entry, const MixerEntryFacts& facts) {
    // Clearing first means a refused entry keeps no bits from an earlier negotiation.
    entry.hwFlags = 0;
    if (mixer == nullptr || !MixerAcceptsEntry(entry, facts)) return;
    entry.hwFlags |= kHwMixesLayer | kHwLevelLeftToMixer;
    // Each early return from here on keeps what was granted so far. An entry that already holds a
    // frame stops at 0x5: layer and level only.
    if (entry.frame != nullptr) return;
    if (facts.pluginChainActive) {
        if (!facts.pluginChainOnMixer) return;
        entry.hwFlags |= kHwPluginChain;
    }
    if (facts.readerHasAlpha) return;
    if ((entry.alphaMode & (0x80 | 0x100)) == 0) {
        entry.mixerEffects = QueryMixerEffects(mixer);
        const CEffFlags e1 = entry.object != nullptr ? VisualEffectsOf(GetEffectiveActiveSet(entry.object, 0)) : CEffFlags{};
        const CEffFlags e2 = entry.object != nullptr ? VisualEffectsOf(ActiveCurveEffects(entry.object)) : CEffFlags{};
        const CEffFlags e3;  // track effects are not kept per track yet
        const bool chainMayRun = !facts.pluginChainActive || facts.pluginChainOnMixer;
        // An effect set fits the mixer when it shares nothing with the complement. With a mixer
        // offering {12, 15}, an object using {12, 13} meets the complement in 13, so
        // kHwSingleEffects stays off.
        const CEffFlags outside = entry.mixerEffects.Complement();
        if (!e1.IsAnySet() && !e2.IsAnySet() && !e3.IsAnySet() && chainMayRun)
            entry.hwFlags |= kHwSingleEffects;
        else if (!e1.Intersects(outside) && !e2.Intersects(outside) && !e3.Intersects(outside) && chainMayRun)
            entry.hwFlags |= kHwSingleEffects;
    }
    if (entry.object != nullptr && ObjectMatches(entry.object, kMaterialTitle)) return;
    // 0x15 is layer, level and single effects; 0x115 adds the plug-in chain. Geometry therefore
    // goes to the mixer only when the single effects do too. A picture ends at 0x35, plain video
    // at 0xF5, or 0x1F5 with a chain.
    if (entry.hwFlags == 0x15 || entry.hwFlags == 0x115) {
        entry.hwFlags |= kHwGeometry;
        const bool picture = entry.object != nullptr && ObjectMatches(entry.object, kMaterialPicture);
        if (!picture && !facts.needsSourcePreparation) entry.hwFlags |= kHwInterlace | kHwFieldsAsTheyAre;
    }
}

HRESULT SetMixerLevel(IHardwareMixer* mixer, const MixerEntry& entry) {
    if (mixer == nullptr) return E_FAIL;
    return mixer->SetLayerValue(kMixerDefaultLayer, nullptr, nullptr, kCategoryLevel, 0, entry.mixLevel);
}

HRESULT SetMixerLayerFlag(IHardwareMixer* mixer) {
    if (mixer == nullptr) return E_FAIL;
    return mixer->SetLayerValue(kMixerDefaultLayer, nullptr, nullptr, kCategoryLayer, 0, 1);
}

void SetMixerBackground(IHardwareMixer* mixer, const MixerEntry& entry) {
    if (mixer == nullptr || entry.object == nullptr) return;
    // An active background effect wins over the white of a keyed title; with neither, nothing is
    // sent.
    if (SFXIsActive(entry.object, FX_COLOR_BACKGROUND)) {
        mixer->SetLayerValue(kMixerDefaultLayer, nullptr, nullptr, kCategoryEffectValue, FX_COLOR_BACKGROUND,
                             SFXGetValue(entry.object, FX_COLOR_BACKGROUND));
    } else if (ObjectMatches(entry.object, kMaterialTitle) &&
               (VideoMixFlagWord(entry.object, 0) & GRAPHIC_WHITE_KEYING) != 0) {
        mixer->SetLayerValue(kMixerDefaultLayer, nullptr, nullptr, kCategoryBackgroundDefault, FX_COLOR_BACKGROUND,
                             0xFFFFFF);
    }
}

void BeginEntryLayer(IHardwareMixer* mixer, MixerEntry& entry) {
    if (mixer == nullptr || (entry.hwFlags & kHwMixesLayer) == 0) return;
    const uint32_t both = kHwPluginChain | kHwSingleEffects;
    // The plug-in layer needs both bits; a chain without the single effects begins the default
    // layer. The id is stored because EndEntryLayer has to name it again.
    entry.mixerLayerId = (entry.hwFlags & both) == both ? kMixerPluginLayer : kMixerDefaultLayer;
    mixer->BeginLayer(entry.mixerLayerId, nullptr, 0, 0);
}

// The level and mix type must precede the frame they apply to. Only the frame's result is
// returned, and all three calls address the default layer even when the entry began the plug-in
// layer.
HRESULT MixOnMixer(IHardwareMixer* mixer, const MixerEntry& entry) {
    if (mixer == nullptr || (entry.hwFlags & kHwMixesLayer) == 0) return E_FAIL;
    if ((entry.hwFlags & kHwAppliesLevel) != 0) SetMixerLevel(mixer, entry);
    mixer->SetLayerValue(kMixerDefaultLayer, nullptr, nullptr, kCategoryMixType, 0, entry.mixType);
    return mixer->SetLayerFrame(kMixerDefaultLayer, nullptr, entry.frame);
}

// Unlike MixOnMixer, it sends no mix type and drops the frame's result.
void SetAsDstOnMixer(IHardwareMixer* mixer, const MixerEntry& entry) {
    if (mixer == nullptr || (entry.hwFlags & kHwMixesLayer) == 0) return;
    if ((entry.hwFlags & kHwAppliesLevel) != 0) SetMixerLevel(mixer, entry);
    mixer->SetLayerFrame(kMixerDefaultLayer, nullptr, entry.frame);
}

void EndEntryLayer(IHardwareMixer* mixer, const MixerEntry& entry, bool rendered) {
    if (mixer == nullptr || (entry.hwFlags & kHwMixesLayer) == 0) return;
    // Without a rendered frame the default layer is named, whatever layer was begun.
    mixer->EndLayer(rendered ? entry.mixerLayerId : kMixerDefaultLayer, 0);
}

void HandGeometryToMixer(IHardwareMixer* mixer, const MixerEntry& entry, const DibRect& sourceRect,
                         const double (&quad)[4][2]) {
    if (mixer == nullptr) return;
    // This array and the corners below live on the stack, so the mixer has to read them during the
    // call.
    int32_t rect[4] = {sourceRect.left, sourceRect.top, sourceRect.right, sourceRect.bottom};
    MixerRequest source;
    source.valueSize = 16;
    source.category = kCategorySourceRect;
    source.kind = kKindSourceRect;
    source.value = rect;
    mixer->LayerProperty(kMixerDefaultLayer, nullptr, nullptr, kMixerPropertySet, 0, &source);
    double corners[8];
    // Flattens the quad to x, y pairs in corner order: corner 2 lands in corners[4] and
    // corners[5]. Eight doubles make the 64 bytes declared below.
    for (int i = 0; i < 4; ++i) {
        corners[2 * i] = quad[i][0];
        corners[2 * i + 1] = quad[i][1];
    }
    MixerRequest corner;
    corner.valueSize = 64;
    corner.category = kCategoryLayer;
    corner.kind = kKindQuad;
    corner.value = corners;
    mixer->LayerProperty(kMixerDefaultLayer, nullptr, nullptr, kMixerPropertySet, 0, &corner);
    SetMixerBackground(mixer, entry);
}

void HandFieldFlagToMixer(IHardwareMixer* mixer, int32_t fieldFlag) {
    if (mixer != nullptr) mixer->SetLayerValue(kMixerDefaultLayer, nullptr, nullptr, kCategoryFieldFlag, 0, fieldFlag);
}

void FitToMixerMaxSize(const MixerEntry& entry, int32_t maxWidth, int32_t maxHeight, int32_t* width,
                       int32_t* height) {
    if (width == nullptr || height == nullptr) return;
    int32_t w = *width, h = *height;
    // Halving stops before either side would reach zero, so a very flat frame can stay above the
    // limit: 8000 × 3 against 1920 × 1080 ends at 4000 × 1.
    if ((entry.hwFlags & kHwGeometry) != 0 && maxWidth > 0 && maxHeight > 0)
        while ((w > maxWidth || h > maxHeight) && w / 2 > 0 && h / 2 > 0) {
            w /= 2;
            h /= 2;
        }
    if (w == *width && h == *height) w = h = 0;
    *width = w;
    *height = h;
}
